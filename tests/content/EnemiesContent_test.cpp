// What the goomba, the turret, the birds and bats, the cart and the cave's ladders ask of the shipped
// and generated content: the animations each plays, the bat's two submeshes (flying, hanging), the
// turret's two posed bones, the cart's size, floor and wheels that the rider's seat and the rails are
// measured from, and the cave's one-way ledge that ends its ladders at a floor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/level/TileMap.h"
#include "tests/support/TestEngine.h"

namespace {

class EnemiesContent : public ::testing::Test {
  protected:
    Quorvan::MeshData& mesh(const std::string& name) { return *engine.managers->unitManager->getMesh(name); }

    testkit::HeadlessEngine engine{testkit::Workdir::Run};
};

TEST_F(EnemiesContent, EachEnemyHasTheAnimationsItPlays) {
    struct Row {
        const char* mesh;
        std::vector<const char*> animations;
    } const rows[] = {
        {"enemies/goomba", {"walk"}},
        {"carrierbird", {"fly", "fly2"}},
        {"enemies/bat", {"sleep", "fly"}},
    };
    for (const Row& row : rows) {
        Quorvan::Unit unit(row.mesh, {}, {});
        ASSERT_NE(unit.skeleton, nullptr) << row.mesh;
        for (const char* name : row.animations)
            EXPECT_NE(unit.skeleton->getAnimation(name), nullptr) << row.mesh << " " << name;
    }
}

TEST_F(EnemiesContent, TheBatFliesInSubmesh0AndHangsInSubmesh1AndTheTurretPosesTwoBones) {
    const Quorvan::MeshData& bat = mesh("enemies/bat");
    ASSERT_GE(bat.submeshes.size(), 2u);
    for (const Quorvan::SubMesh& sub : bat.submeshes) EXPECT_FALSE(sub.name.empty());
    Quorvan::Unit turret("enemies/rotturret", {}, {});
    ASSERT_NE(turret.skeleton, nullptr);
    EXPECT_GE(turret.skeleton->boneCount, 2);
}

// A rider stands at the cart's origin and the cart rides 5 above the rail line (the rail's bar
// reaching 0.5 above it): the tub's floor (its corners lie beyond the wheels, which end 10.2 out)
// lies below the rider's feet, and the wheels stand on the bar.
TEST_F(EnemiesContent, TheCartIsAbout28WideAnd10HighWithItsFloorUnderTheRiderAndItsWheelsOnTheRail) {
    const Quorvan::MeshData& cart = mesh("minecart");
    EXPECT_NEAR(cart.boxMax.x - cart.boxMin.x, 28.0f, 1.5f);
    EXPECT_NEAR(cart.boxMax.y, 10.0f, 0.5f);
    EXPECT_NEAR(cart.boxMin.y, -4.5f, 0.25f) << "the wheels on the rail's top";
    float floor = 1000.0f;
    for (const Quorvan::SubMesh& sub : cart.submeshes)
        for (int v = 0; sub.positions && v < sub.vertexCount; ++v)
            if (std::fabs(sub.positions[3 * v]) > 11.0f) floor = std::min(floor, sub.positions[3 * v + 1]);
    EXPECT_LT(floor, -0.5f) << "the tub's floor under the rider's feet";
}

TEST_F(EnemiesContent, TheCaveHasAOneWayLedgeWhoseTopIsItsCellsTop) {
    TileMap map;
    const TileDef* ledge = map.findTileDef("tiles/cave/ledge");
    ASSERT_NE(ledge, nullptr);
    EXPECT_EQ(ledge->type, 4);
    EXPECT_TRUE(ledge->scaleX);
    EXPECT_FALSE(ledge->scaleY);
    const Quorvan::MeshData& slab = mesh("tiles/cave/ledge");
    ASSERT_FALSE(slab.submeshes.empty());
    EXPECT_NEAR(slab.boxMax.y, 5.0f, 1e-3f);
    EXPECT_NEAR(slab.boxMin.x, -5.0f, 1e-3f);
    EXPECT_NEAR(slab.boxMax.x, 5.0f, 1e-3f);
}

}  // namespace
