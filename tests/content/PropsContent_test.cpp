// What the props, pickups and platforms ask of the generated content: the meshes they spawn, the
// cakes' box as large as the pickup's touch square, the door one cell wide and two high on its bottom
// centre, the platform's second bone, the decals' first submesh with a material.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Managers.h"
#include "engine/scene/UnitManager.h"
#include "tests/support/TestEngine.h"

namespace {

class PropsContent : public ::testing::Test {
  protected:
    Quorvan::MeshData& mesh(const std::string& name) { return *engine.managers->unitManager->getMesh(name); }

    testkit::HeadlessEngine engine{testkit::Workdir::Run};
};

TEST_F(PropsContent, EveryMeshThePropsSpawnIsThere) {
    const char* const names[] = {
        "pickups/cake1",
        "pickups/cake2",
        "spreadgun",
        "hominggun",
        "rocketgun",
        "lasergun",
        "bouncegun",
        "blood1",
        "blood2",
        "blood3",
        "props/door",
        "tiles/tiles6/bridge_plank",
        "platforms/platform",
        "platforms/shroom",
        "platforms/fallplatform",
        "tiles/forest/p1shroom",
    };
    for (const char* name : names) EXPECT_FALSE(mesh(name).submeshes.empty()) << name;
}

TEST_F(PropsContent, TheBoxesAndBonesTheClassesRelyOn) {
    // A cake is taken when the square of +-3 around it touches the player: its mesh fills that square.
    for (const char* cake : {"pickups/cake1", "pickups/cake2"}) {
        const Quorvan::MeshData& m = mesh(cake);
        EXPECT_LE(m.boxMin.x, -3.0f) << cake;
        EXPECT_GE(m.boxMax.x, 3.0f) << cake;
        EXPECT_LE(m.boxMin.y, -3.0f) << cake;
        EXPECT_GE(m.boxMax.y, 3.0f) << cake;
    }
    // The door fills its two cells from its origin at the bottom centre.
    const Quorvan::MeshData& door = mesh("props/door");
    EXPECT_NEAR(door.boxMin.x, -5.0f, 0.5f);
    EXPECT_NEAR(door.boxMax.x, 5.0f, 0.5f);
    EXPECT_NEAR(door.boxMin.y, 0.0f, 0.5f);
    EXPECT_NEAR(door.boxMax.y, 20.0f, 0.5f);
    // The moving platform spins its second bone.
    ASSERT_NE(mesh("platforms/platform").skeleton, nullptr);
    EXPECT_GE(mesh("platforms/platform").skeleton->boneCount, 2);
    // The decal scrolls its first submesh's material.
    for (const char* blood : {"blood1", "blood2", "blood3"}) {
        ASSERT_FALSE(mesh(blood).submeshes.empty()) << blood;
        EXPECT_EQ(mesh(blood).submeshes[0].name, "blood") << blood;
    }
}

}  // namespace
