// The Thingy base and the helpers every game object shares: the base hit, the "edge" colour rule, the
// hit flash, blood decals and the box-against-tiles push.
#include "game/world/Thingy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/level/TileMap.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/SceneKit.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

class ThingyTest : public ::testing::Test {
  protected:
    Quorvan::Unit* unitOf(const std::string& mesh, Vec3 at = {}) {
        return scene.createUnit(mesh, at, Quat{});
    }

    testkit::SceneEngine engine;
    Quorvan::Timer* game = Quorvan::TimerManager::instance()->addTimer("game");
    Quorvan::Scene scene;
};

TEST_F(ThingyTest, BaseConstructionAndOperations) {
    Thingy t(unitOf("probe"), ThingyGroup::Props);
    EXPECT_EQ(t.group, ThingyGroup::Props);
    EXPECT_EQ(t.linkedEvent, -1);
    EXPECT_EQ(t.hitFlash, -1.0f);
    EXPECT_EQ(t.boxOffset.y, 5.0f);
    EXPECT_EQ(t.boxHalfExtents.x, 0.0f);
    EXPECT_FALSE(t.dead);
    EXPECT_FALSE(t.removeWhenOffScreen);
    EXPECT_EQ(t.colour[0], 1.0f);
    // The base hit: struck by any box, with a flash.
    EXPECT_EQ(t.hit(nullptr, {}, {}, 1.0f, 0, {}), 1);
    EXPECT_EQ(t.hitFlash, 1.0f);
    EXPECT_EQ(ignoreHit(&t, nullptr, {}, {}, 1.0f, 0, {}), 0);
}

TEST_F(ThingyTest, EdgeColourIsTheLastNonWhiteEdgeMaterial) {
    Writers::MeshSource mesh = testkit::boxMesh("edge", {-1, -1, -1}, {1, 1, 1});
    for (const char* name : {"edge", "edgeX", "EDGE"}) {
        mesh.submeshes.push_back(mesh.submeshes[0]);
        mesh.submeshes.back().name = name;
    }
    engine.writeMesh("painted", mesh);
    Quorvan::Unit* unit = unitOf("painted");
    unit->makeMaterialsUnique();  // each submesh its own copy, so two "edge" materials can differ
    ASSERT_EQ(unit->submeshes.size(), 4u);
    auto paint = [&](int i, float r, float g, float b) {
        float* c = unit->submeshes[i].material->colour;
        c[0] = r, c[1] = g, c[2] = b, c[3] = 1.0f;
    };
    paint(0, 1, 0, 0);  // red "edge"
    paint(1, 1, 1, 1);  // white "edge": changes nothing
    paint(2, 0, 0, 1);  // "edgeX" and "EDGE" are not "edge"
    paint(3, 0, 1, 0);
    Thingy t(unit, ThingyGroup::Enemies);
    EXPECT_EQ(t.colour[0], 1.0f);
    EXPECT_EQ(t.colour[1], 0.0f);
    EXPECT_EQ(t.colour[2], 0.0f);
    paint(1, 0.2f, 0.4f, 0.6f);  // a later non-white "edge" wins
    t.initMaterialColours();
    EXPECT_FLOAT_EQ(t.colour[2], 0.6f);
}

TEST_F(ThingyTest, HitFlashFadesIntoTheMaterials) {
    engine.writeMesh("flashing", testkit::boxMesh("flashmat", {-1, -1, -1}, {1, 1, 1}));
    Quorvan::Unit* unit = unitOf("flashing");
    unit->makeMaterialsUnique();
    float* c = unit->submeshes[0].material->colour;
    Thingy t(unit, ThingyGroup::Enemies);
    t.colour[0] = 0.8f, t.colour[1] = 0.6f, t.colour[2] = 0.4f, t.colour[3] = 0.5f;

    c[0] = 9;
    t.updateHitFlash(0, 0.1f);  // a new object's -1 writes the base colour once
    EXPECT_EQ(t.hitFlash, 0.0f);
    EXPECT_FLOAT_EQ(c[0], 0.8f);
    EXPECT_FLOAT_EQ(c[3], 0.5f);
    c[0] = 9;
    t.updateHitFlash(0, 0.1f);  // exactly 0: the materials are left alone
    EXPECT_EQ(c[0], 9.0f);

    t.hit(nullptr, {}, {}, 1, 0, {});
    t.updateHitFlash(0, 0.1f);
    EXPECT_FLOAT_EQ(t.hitFlash, 0.7f);
    const float f = 0.21f;
    EXPECT_NEAR(c[0], 0.8f * (1 - f) + 0.5f * f, 1e-6);
    EXPECT_NEAR(c[1], 0.6f * (1 - f), 1e-6);
    EXPECT_NEAR(c[2], 0.4f * (1 - f), 1e-6);
    EXPECT_NEAR(c[3], 0.5f * (1 - f) + f, 1e-6);
    t.updateHitFlash(0, 1.0f);  // clamped at 0, back to the base colour
    EXPECT_EQ(t.hitFlash, 0.0f);
    EXPECT_FLOAT_EQ(c[0], 0.8f);
}

Quat gLastBloodTurn;
std::string gLastBloodMesh;
Thingy* makeDecal(Quorvan::Unit* unit) {
    gLastBloodTurn = unit->rotation;
    gLastBloodMesh = unit->getMeshName();
    return new Thingy(unit, ThingyGroup::Props);
}

TEST_F(ThingyTest, BloodDecalsTurnByTheSideOfTheHit) {
    World world{findThingyClass};
    world.levelScene = &scene;
    testkit::ClassOverride decals(ThingyType::BloodSplatter, makeDecal);
    struct Case {
        int side;
        Quat turn;
        int draw;  // the decal is "blood" + (1 + draw % 3)
        const char* mesh;
    };
    const float h = std::sqrt(0.5f);
    const Case cases[] = {
        {1, {1, 0, 0, 0}, 0, "blood1"}, {-1, {0, 0, -1, 0}, 2, "blood3"}, {0, {h, 0, -h, 0}, 3, "blood1"}};
    testkit::ScriptedDraws draws;
    for (const Case& c : cases) {
        draws.script({c.draw});
        spawnBlood(&world, 1, 2, 3, c.side);
        EXPECT_EQ(draws.drawn(), 1u) << c.side;
        EXPECT_NEAR(gLastBloodTurn.w, c.turn.w, 1e-6) << c.side;
        EXPECT_NEAR(gLastBloodTurn.y, c.turn.y, 1e-6) << c.side;
        EXPECT_EQ(gLastBloodMesh, c.mesh) << c.side;
    }
    EXPECT_EQ(world.groups[ThingyGroup::Props].size(), 3u);
    EXPECT_FLOAT_EQ(world.groups[ThingyGroup::Props][0]->unit->position.z, 3.0f);
    world.clear();
}

// collideBoxWithTiles against grids drawn in rows (top row first, the last row is y = 0).
class TileCollision : public ThingyTest {
  protected:
    Thingy* boxAt(Vec3 unitPosition, Vec3 velocity = {}) {
        thing = std::make_unique<Thingy>(unitOf("box", unitPosition), 2);
        thing->velocity = velocity;
        return thing.get();
    }
    std::unique_ptr<Thingy> thing;
    TileMap map;
};

TEST_F(TileCollision, AFastFallLandsOnTopEvenNearerTheSideFace) {
    testkit::fillTileGrid(map, {"#"});
    engine.mainTimer().dt = 1.0f / 30.0f;
    // An 8 x 10 box whose bottom-left corner sample lies in the floor cell, 0.5 from its side face.
    Vec3 normal;
    Thingy* falling = boxAt({8.5f, 4.0f, 0}, {0, -150, 0});
    collideBoxWithTiles(&map, falling, normal, {8, 10, 0}, {});
    EXPECT_EQ(normal.x, 0.0f);
    EXPECT_EQ(normal.y, 1.0f);
    EXPECT_FLOAT_EQ(falling->unit->position.x, 8.5f);
    EXPECT_NEAR(falling->unit->position.y, 4.99f, 1e-4);  // resting 0.01 inside the floor

    // Without the fall the same corner is nearer the side face: pushed off sideways.
    Thingy* resting = boxAt({8.5f, 4.0f, 0});
    collideBoxWithTiles(&map, resting, normal, {8, 10, 0}, {});
    EXPECT_EQ(normal.x, 1.0f);
    EXPECT_EQ(normal.y, 0.0f);
    EXPECT_FLOAT_EQ(resting->unit->position.x, 9.0f);
    EXPECT_FLOAT_EQ(resting->unit->position.y, 4.0f);
}

TEST_F(TileCollision, AWallAtTheRightMiddleSamplePushesLeft) {
    const std::vector<std::vector<std::string>> grids = {
        {"...", "..#", "..."},  // the wall cell alone
        {"..#", "..#", "..#"},  // whatever lies above or below it
    };
    for (const auto& rows : grids) {
        TileMap walls;
        testkit::fillTileGrid(walls, rows);
        Vec3 normal;
        Thingy* t = boxAt({13, 4, 0});  // an 8 x 12 box centred at (13, 10)
        collideBoxWithTiles(&walls, t, normal, {8, 12, 0}, {});
        EXPECT_EQ(normal.x, -1.0f);
        EXPECT_FLOAT_EQ(t->unit->position.x, 11.0f);
        EXPECT_FLOAT_EQ(t->unit->position.y, 4.0f);
    }
}

TEST_F(TileCollision, FloorsCeilingsAndTheLimitsOfOnePush) {
    testkit::fillTileGrid(map, {
                                   "#####",
                                   ".....",
                                   ".....",
                                   "#####",
                               });
    Vec3 normal;
    Thingy* standing = boxAt({20, 3, 0});  // sunk 2 into the floor row
    collideBoxWithTiles(&map, standing, normal, {8, 10, 0}, {});
    EXPECT_EQ(normal.y, 1.0f);
    EXPECT_NEAR(standing->unit->position.y, 4.99f, 1e-4);

    Thingy* head = boxAt({20, 17, 0});  // head 2 into the ceiling row (which starts at 25)
    collideBoxWithTiles(&map, head, normal, {8, 10, 0}, {});
    EXPECT_EQ(normal.y, -1.0f);
    EXPECT_NEAR(head->unit->position.y, 14.99f, 1e-4);

    TileMap solid;
    testkit::fillTileGrid(solid, {"#####", "#####", "#####", "#####", "#####"});
    Thingy* buried = boxAt({20, 15, 0});
    collideBoxWithTiles(&solid, buried, normal, {8, 10, 0}, {});
    EXPECT_LE(std::fabs(buried->unit->position.x - 20), 4 + 5 + 1e-4);
    EXPECT_LE(std::fabs(buried->unit->position.y - 15), 5 + 5 + 1e-4);
}

// Cells lie at the map's origin plus multiples of 10: a floor row centred at y 7 has its top at 12.
TEST_F(TileCollision, AFloorUnderAnOriginOffTheMultiplesOf10HoldsTheBoxOnItsTop) {
    testkit::fillTileGrid(map, {"....", "####"}, 3.0f, 7.0f);
    Vec3 normal;
    Thingy* t = boxAt({18, 11, 0});
    collideBoxWithTiles(&map, t, normal, {8, 10, 0}, {});
    EXPECT_EQ(normal.y, 1.0f);
    EXPECT_NEAR(t->unit->position.y, 11.99f, 1e-4);
    EXPECT_FLOAT_EQ(t->unit->position.x, 18.0f);
}

TEST_F(TileCollision, OutsideTheMapNothingMovesButZ) {
    testkit::fillTileGrid(map, {"#"});
    Vec3 normal{7, 7, 7};
    Thingy* t = boxAt({500, 500, 2});
    collideBoxWithTiles(&map, t, normal, {8, 10, 0}, {0, 0, 1});
    EXPECT_EQ(normal.x, 0.0f);
    EXPECT_EQ(normal.y, 0.0f);
    EXPECT_FLOAT_EQ(t->unit->position.x, 500.0f);
    EXPECT_FLOAT_EQ(t->unit->position.y, 500.0f);
    EXPECT_FLOAT_EQ(t->unit->position.z, 3.0f);               // offset.z is added, as both callers pass 0
    collideBoxWithTiles(nullptr, t, normal, {8, 10, 0}, {});  // no map: nothing is solid
    EXPECT_FLOAT_EQ(t->unit->position.x, 500.0f);
}

}  // namespace
