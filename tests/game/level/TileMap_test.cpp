// The tile map with its units: layouts placed into the level scene, merged runs, skinned tiles,
// scenery off the play plane, breaking and restoring tiles, blasts, the breakable tiles that come
// down with the ones under them, and the bridge's planks.
#include "game/level/TileMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/render/Material.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/SceneKit.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

class TileMapTest : public ::testing::Test {
  protected:
    TileMapTest() {
        engine.writeRaw("data/units/tiles/area1/tiledef.txt", bytes("ground scaleX ;\n"
                                                                    "column scaleY ;\n"
                                                                    "crate type 257 ;\n"
                                                                    "planks type 257 scaleX ;\n"
                                                                    "wide size 1.5 1 1 ;\n"
                                                                    "dirt scaleX scaleY ;\n"
                                                                    "flag ;\n"
                                                                    "boards type 257 scaleY ;\n"));
        engine.writeRaw("data/units/tiles/tiles6/tiledef.txt", bytes("bridge type 257 scaleX ;\n"));
        for (const char* name : {"ground", "column", "crate", "planks", "wide", "dirt", "boards"})
            engine.writeMesh(std::string("tiles/area1/") + name,
                             testkit::boxMesh(std::string("tilemat_") + name, {-5, -5, -5}, {5, 5, 5}));
        engine.writeMesh("tiles/tiles6/bridge", testkit::boxMesh("bridgemat", {-5, -5, -5}, {5, 5, 5}));
        writeSkinnedFlag();
        map = std::make_unique<TileMap>();
        scene.reset(map->loadLevel("none"));  // a missing layout: an empty scene and grid
    }
    ~TileMapTest() override {
        map.reset();
        scene.reset();
    }

    static std::vector<std::uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

    void writeSkinnedFlag() {
        Writers::SkeletonSource skeleton;
        skeleton.bones.push_back({"root", -1, {}, 0, {1, 0, 0}});
        skeleton.animations.push_back({"wave", 1.0f, {{{0, {}, {}, {1, 1, 1}}}}});
        skeleton.animations.push_back({"default", 2.0f, {{{0, {}, {}, {1, 1, 1}}}}});
        engine.writeSkeleton("tiles/area1/flag.skeleton", skeleton);
        Writers::MeshSource mesh = testkit::boxMesh("flagmat", {-5, -5, -5}, {5, 5, 5});
        mesh.skeletonName = "tiles/area1/flag.skeleton";
        engine.writeMesh("tiles/area1/flag", mesh);
    }

    int unitsNamed(const std::string& mesh) const {
        int n = 0;
        for (Quorvan::Unit* u : scene->units) n += u->getMeshName() == mesh;
        return n;
    }
    Quorvan::Unit* firstUnit(const std::string& mesh) const {
        for (Quorvan::Unit* u : scene->units)
            if (u->getMeshName() == mesh) return u;
        return nullptr;
    }
    // No cell may hold a record whose unit the scene no longer has.
    bool everyCellUnitLives() const {
        for (TileDef* tile : map->cells)
            if (tile && tile->unit &&
                std::find(scene->units.begin(), scene->units.end(), tile->unit) == scene->units.end())
                return false;
        return true;
    }
    void place(const char* mesh, float x, float y = 0, float z = 0) { map->placeByName(mesh, Vec3{x, y, z}); }

    testkit::SceneEngine engine;
    Quorvan::Timer* game = Quorvan::TimerManager::instance()->addTimer("game");
    std::unique_ptr<TileMap> map;
    std::unique_ptr<Quorvan::Scene> scene;
};

TEST_F(TileMapTest, LoadsTheTenTileSets) {
    const TileDef* bridge = map->findTileDef("tiles/tiles6/bridge");
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->type, 257);
    EXPECT_TRUE(bridge->scaleX);
    EXPECT_EQ(map->findTileDef("tiles/area1/wide")->size.x, 1.5f);
    EXPECT_EQ(map->findTileDef("tiles/area1/missing"), nullptr);
    EXPECT_EQ(map->tileDefs.front().name, "tiles/area1/ground");  // in load order, area1 first
    EXPECT_EQ(map->width, 0);
    EXPECT_TRUE(scene->units.empty());
}

TEST_F(TileMapTest, LoadLevelPlacesTheLayoutAndItsScenery) {
    engine.writeRaw("data/levels/level001.level",
                    bytes("-10 0 3 2\n"
                          "tiles/area1/crate -10 0 0\n"
                          "tiles/area1/crate 10 10 0\n"
                          "tiles/area1/bush 0 0 -40\n"     // scenery: drawn, never in the grid
                          "tiles/area1/crate -40 -20 0\n"  // outside the header's grid: it grows
                          "tiles/area1/crate 40 30 0"));   // the last entry, without a line end
    TileMap level;
    std::unique_ptr<Quorvan::Scene> levelScene(level.loadLevel("level001"));
    ASSERT_NE(levelScene, nullptr);
    EXPECT_EQ(level.scene, levelScene.get());
    EXPECT_EQ(levelScene->units.size(), 5u);
    for (Vec3 p : {Vec3{-10, 0, 0}, Vec3{10, 10, 0}, Vec3{-40, -20, 0}, Vec3{40, 30, 0}})
        EXPECT_NE(level.getTileAt(p.x, p.y, 0, kTileBreakable), nullptr) << p.x << "," << p.y;
    EXPECT_EQ(level.getTileAt(0, 0, 0, kTileAny), nullptr);
    EXPECT_EQ(level.originX, -40.0f);
    EXPECT_EQ(level.originY, -20.0f);
    EXPECT_EQ(level.width, 9);
    EXPECT_EQ(level.height, 6);
}

TEST_F(TileMapTest, EqualNeighboursMergeIntoOneStretchedRun) {
    place("tiles/area1/ground", 0);
    place("tiles/area1/ground", 10);
    place("tiles/area1/ground", 30);
    place("tiles/area1/ground", 20);  // joins the run on its left and the tile on its right
    ASSERT_EQ(unitsNamed("tiles/area1/ground"), 1);
    Quorvan::Unit* run = firstUnit("tiles/area1/ground");
    EXPECT_FLOAT_EQ(run->position.x, 15.0f);  // the middle of the run
    EXPECT_FLOAT_EQ(run->scale.x, 4.0f);
    EXPECT_FLOAT_EQ(run->scale.y, 1.0f);
    EXPECT_FLOAT_EQ(run->scale.z, 1.0f);
    TileDef* tile = map->getTileAt(0, 0, 0, kTileSolid);
    ASSERT_NE(tile, nullptr);
    for (float x : {10.0f, 20.0f, 30.0f}) EXPECT_EQ(map->getTileAt(x, 0, 0, kTileSolid), tile);
    EXPECT_EQ(tile->unit, run);
    EXPECT_FLOAT_EQ(tile->size.x, 4.0f);
    EXPECT_FLOAT_EQ(tile->position.x, 0.0f);
    // Its materials are its own, tiled by the count.
    EXPECT_TRUE(run->materialsUnique);
    Quorvan::Material* material = run->submeshes[0].material;
    ASSERT_FALSE(material->textureUnits.empty());
    EXPECT_FLOAT_EQ(material->textureUnits[0].scaleU, 0.25f);
    EXPECT_FLOAT_EQ(material->textureUnits[0].scaleV, 1.0f);
    ASSERT_NE(material->findShaderParam("scaleX"), nullptr);
    EXPECT_FLOAT_EQ(material->findShaderParam("scaleX")->value, 4.0f);
    ASSERT_NE(material->findShaderParam("scaleY"), nullptr);
    EXPECT_FLOAT_EQ(material->findShaderParam("scaleY")->value, 1.0f);
    EXPECT_TRUE(everyCellUnitLives());

    // Different meshes and tiles off the row do not merge; a column merges upward.
    place("tiles/area1/crate", 40);
    place("tiles/area1/ground", 0, 10);
    place("tiles/area1/column", 60, 0);
    place("tiles/area1/column", 60, 10);
    place("tiles/area1/ground", 100, 0);  // merging only sideways: a stack stays two tiles
    place("tiles/area1/ground", 100, 10);
    EXPECT_EQ(unitsNamed("tiles/area1/ground"), 4);
    EXPECT_EQ(unitsNamed("tiles/area1/column"), 1);
    EXPECT_FLOAT_EQ(firstUnit("tiles/area1/column")->position.y, 5.0f);
    EXPECT_FLOAT_EQ(firstUnit("tiles/area1/column")->scale.y, 2.0f);
    EXPECT_FALSE(firstUnit("tiles/area1/crate")->materialsUnique);
    EXPECT_TRUE(everyCellUnitLives());
}

TEST_F(TileMapTest, TilesMergingBothWaysNeverLoseACell) {
    // A block of four placed row by row, then a column with a tile beside it: a run that reaches past
    // the new one across the probe is left alone, so every cell keeps a live tile.
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{0, 10, 0}, Vec3{10, 10, 0}, Vec3{40, 0, 0},
                   Vec3{40, 10, 0}, Vec3{50, 0, 0}})
        place("tiles/area1/dirt", p.x, p.y);
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{10, 0, 0}, Vec3{0, 10, 0}, Vec3{10, 10, 0}, Vec3{40, 0, 0},
                   Vec3{40, 10, 0}, Vec3{50, 0, 0}})
        EXPECT_NE(map->getTileAt(p.x, p.y, 0, kTileSolid), nullptr) << p.x << "," << p.y;
    EXPECT_TRUE(everyCellUnitLives());
    EXPECT_EQ(map->getTileAt(0, 0, 0, kTileSolid), map->getTileAt(10, 0, 0, kTileSolid));    // the bottom row
    EXPECT_EQ(map->getTileAt(0, 10, 0, kTileSolid), map->getTileAt(10, 10, 0, kTileSolid));  // the top row
    EXPECT_EQ(map->getTileAt(40, 0, 0, kTileSolid), map->getTileAt(40, 10, 0, kTileSolid));  // the column
    EXPECT_NE(map->getTileAt(40, 0, 0, kTileSolid), map->getTileAt(50, 0, 0, kTileSolid));
    EXPECT_EQ(unitsNamed("tiles/area1/dirt"), 4);
}

TEST_F(TileMapTest, SkinnedTilesPlayDefaultAndSceneryStaysOutOfTheGrid) {
    place("tiles/area1/flag", 0);
    Quorvan::Unit* flag = firstUnit("tiles/area1/flag");
    ASSERT_NE(flag->skeleton, nullptr);
    ASSERT_EQ(flag->skeleton->activeAnimations.size(), 1u);
    EXPECT_EQ(flag->skeleton->activeAnimations[0]->name(), "default");

    place("tiles/area1/crate", 50, 0, -30);
    place("tiles/area1/crate", 50, 0, 12);
    EXPECT_EQ(unitsNamed("tiles/area1/crate"), 2);
    EXPECT_EQ(map->getTileAt(50, 0, 0, kTileAny), nullptr);
    map->destroyTilesInRadius(50, 0, 0, 30, 20000);  // never broken either
    EXPECT_EQ(unitsNamed("tiles/area1/crate"), 2);

    place("tiles/area1/wide", 100);  // a size of 1.5 covers two cells
    EXPECT_NE(map->getTileAt(110, 0, 0, kTileSolid), nullptr);
    EXPECT_EQ(map->getTileAt(120, 0, 0, kTileAny), nullptr);
}

TEST_F(TileMapTest, BreakingByPower) {
    place("tiles/area1/crate", 0);    // solid and breakable
    place("tiles/area1/column", 10);  // solid only
    map->addTileAt(20, 0, 0);         // a door's cell: no unit
    map->destroyTileAt(10, 0, 0, 1);
    map->destroyTileAt(10, 0, 0, 10000);  // exactly 10000 still breaks breakable tiles only
    EXPECT_NE(map->getTileAt(10, 0, 0, kTileSolid), nullptr);
    map->destroyTileAt(20, 0, 0, 50000);  // a cell without a unit never breaks
    EXPECT_NE(map->getTileAt(20, 0, 0, kTileSolid), nullptr);
    map->destroyTileAt(0, 0, 0, 1);
    EXPECT_EQ(map->getTileAt(0, 0, 0, kTileAny), nullptr);
    map->destroyTileAt(10, 0, 0, 10001);
    EXPECT_EQ(map->getTileAt(10, 0, 0, kTileAny), nullptr);
    EXPECT_EQ(unitsNamed("tiles/area1/crate") + unitsNamed("tiles/area1/column"), 0);
    EXPECT_EQ(map->destroyedNames, (std::vector<std::string>{"tiles/area1/crate", "tiles/area1/column"}));
    EXPECT_FLOAT_EQ(map->destroyedPositions[1].x, 10.0f);
}

TEST_F(TileMapTest, BreakingRemovesTheRecordItBrokeWhateverSharesItsCells) {
    place("tiles/area1/planks", 0);
    place("tiles/area1/planks", 10);  // one run, its unit at x = 5, which lies in the second cell
    map->addTileAt(10, 0, 0);         // a door's cell over the run's second cell
    map->destroyTileAt(0, 0, 0, 1);
    EXPECT_EQ(map->getTileAt(0, 0, 0, kTileAny), nullptr);
    EXPECT_EQ(map->getTileAt(10, 0, 0, kTileAny), nullptr);  // the whole rectangle is cleared
    EXPECT_TRUE(everyCellUnitLives());
    map->destroyTilesInRadius(5, 0, 0, 30, 20000);  // nothing left to reach a freed unit through
}

TEST_F(TileMapTest, BlastsBreakEveryCellWithinTheRadiusOnBothSides) {
    for (float x : {-30.0f, -20.0f, -10.0f, 0.0f, 10.0f, 20.0f, 30.0f}) {
        place("tiles/area1/crate", x, 0);
        place("tiles/area1/crate", x, 20);
    }
    map->destroyTilesInRadius(0, 0, 0, 0, 1);  // a radius of 0 breaks nothing
    EXPECT_EQ(unitsNamed("tiles/area1/crate"), 14);
    map->destroyTilesInRadius(0, 0, 0, 16, 1);
    // Cells at +-20 lie 15 away (their near faces): broken, on both sides; +-30 lie 25 away.
    for (float x : {-20.0f, -10.0f, 0.0f, 10.0f, 20.0f})
        EXPECT_EQ(map->getTileAt(x, 0, 0, kTileAny), nullptr) << x;
    for (float x : {-30.0f, 30.0f}) EXPECT_NE(map->getTileAt(x, 0, 0, kTileAny), nullptr) << x;
    // The row above: its cells' lower faces lie at y 15, so those within 16 of the centre break.
    for (float x : {-10.0f, 0.0f, 10.0f}) EXPECT_EQ(map->getTileAt(x, 20, 0, kTileAny), nullptr) << x;
    for (float x : {-30.0f, -20.0f, 20.0f, 30.0f})
        EXPECT_NE(map->getTileAt(x, 20, 0, kTileAny), nullptr) << x;
}

// A blast breaks a cell when the point of the cell's box (10 square, z from -5 to 5) nearest to its
// centre lies closer than the radius: held just inside and exactly at the radius off each of the six
// faces. The lone crate is the grid's first and last column and row at once.
TEST_F(TileMapTest, BlastsReachACellThroughEachFaceOfItsBox) {
    const Vec3 centres[] = {{-10, 0, 0}, {10, 0, 0}, {0, -10, 0}, {0, 10, 0}, {0, 0, -10}, {0, 0, 10}};
    const std::pair<float, bool> radii[] = {{5.5f, true}, {5.0f, false}};  // each centre is 5 off a face
    for (Vec3 centre : centres)
        for (auto [radius, breaks] : radii) {
            SCOPED_TRACE(::testing::Message()
                         << centre.x << "," << centre.y << "," << centre.z << " r " << radius);
            map.reset();
            scene.reset();
            map = std::make_unique<TileMap>();
            scene.reset(map->loadLevel("none"));
            place("tiles/area1/crate", 0);
            map->destroyTilesInRadius(centre.x, centre.y, centre.z, radius, 1);
            EXPECT_EQ(map->getTileAt(0, 0, 0, kTileAny) == nullptr, breaks);
        }
}

// A breakable tile left standing on nothing breaks with the tiles under it, up the whole stack;
// one still standing on something solid (or a ladder top) stays, and so does a tile that is not
// breakable. A reset brings the stack back.
TEST_F(TileMapTest, BreakableTilesLeftStandingOnNothingComeDownWithTheOnesUnderThem) {
    engine.writeRaw("data/units/tiles/area1/tiledef.txt", bytes("ground scaleX ;\n"
                                                                "crate type 257 ;\n"
                                                                "planks type 257 scaleX ;\n"
                                                                "ledge type 4 ;\n"
                                                                "stone ;\n"));
    for (const char* name : {"ledge", "stone"})
        engine.writeMesh(std::string("tiles/area1/") + name,
                         testkit::boxMesh(std::string("tilemat_") + name, {-5, -5, -5}, {5, 5, 5}));
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // C crate, P planks (one run), G ground, L ladder top, S stone
        float blastX, blastY;           // a blast of radius 5 (a rocket's) at this point, the ground at y 0
        float power;
        std::vector<std::string> left;  // the rows after the blast
    };
    const Case cases[] = {
        {"a stack of three, the lower two blasted",
         {"C..", "C..", "C..", "GGG"},
         0,
         15,
         1,
         {"...", "...", "...", "GGG"}},
        {"a crate still standing on a crate beside the broken one",
         {".C.", "CC.", "GGG"},
         0,
         10,
         1,
         {".C.", ".C.", "GGG"}},
        {"a crate on the crate a neighbour's blast took",
         {"CC.", "CC.", "GGG"},
         0,
         10,
         1,
         {".C.", ".C.", "GGG"}},
        {"a crate on a ladder top beside the broken one, and one on a stone",
         {"CCC", "LCS", "GGG"},
         10,
         10,
         1,
         {"C.C", "L.S", "GGG"}},
        {"a stone over a broken crate is no breakable tile: it stays",
         {"S..", "C..", "GGG"},
         0,
         10,
         1,
         {"S..", "...", "GGG"}},
        {"a run of planks still held at its other end stays",
         {"PPP", "C.C", "GGG"},
         0,
         10,
         1,
         {"PPP", "..C", "GGG"}},
        {"a crate hanging beside the cell over the broken one stays",
         {".C.", "C..", "GGG"},
         0,
         10,
         1,
         {".C.", "...", "GGG"}},
        {"a run of planks held by the broken crate alone goes",
         {"PP.", "C..", "GGG"},
         0,
         10,
         1,
         {"...", "...", "GGG"}},
        {"a crate on ground that a stronger blast breaks",
         {"C..", "C..", "GGG"},
         0,
         0,
         20000,
         {"...", "...", "..."}},
    };
    const char* const names[] = {"crate", "planks", "ground", "ledge", "stone"};
    const char kinds[] = "CPGLS";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        map.reset();
        scene.reset();
        map = std::make_unique<TileMap>();
        scene.reset(map->loadLevel("none"));
        const int rows = static_cast<int>(c.rows.size());
        // Row 0 is the top; the bottom row stands at y 0, one cell a column at x 0, 10, 20.
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < 3; ++col)
                if (const char* at = std::strchr(kinds, c.rows[r][col]))
                    place(("tiles/area1/" + std::string(names[at - kinds])).c_str(), 10.0f * col,
                          10.0f * (rows - 1 - r));
        const size_t placed = scene->units.size();
        map->destroyTilesInRadius(c.blastX, c.blastY, 0, 5, c.power);
        for (int r = 0; r < rows; ++r) {
            std::string row;
            for (int col = 0; col < 3; ++col) {
                const TileDef* tile = map->getTileAt(10.0f * col, 10.0f * (rows - 1 - r), 0, kTileAny);
                char kind = '.';
                for (int k = 0; tile && k < 5; ++k)
                    if (tile->unit && tile->unit->getMeshName() == "tiles/area1/" + std::string(names[k]))
                        kind = kinds[k];
                row += kind;
            }
            EXPECT_EQ(row, c.left[r]) << "row " << r;
        }
        EXPECT_TRUE(everyCellUnitLives());
        map->reset();
        EXPECT_EQ(scene->units.size(), placed) << "the reset brings every broken tile back";
    }
}

TEST_F(TileMapTest, ResetBringsABrokenRunBackAsTheRunItWas) {
    for (float x : {0.0f, 10.0f, 20.0f}) place("tiles/area1/planks", x);
    place("tiles/area1/crate", 50);
    map->destroyTileAt(10, 0, 0, 1);
    map->destroyTileAt(50, 0, 0, 1);
    EXPECT_EQ(unitsNamed("tiles/area1/planks"), 0);
    map->reset();
    EXPECT_TRUE(map->destroyedNames.empty());
    EXPECT_TRUE(map->destroyedPositions.empty());
    ASSERT_EQ(unitsNamed("tiles/area1/planks"), 1);
    Quorvan::Unit* run = firstUnit("tiles/area1/planks");
    EXPECT_FLOAT_EQ(run->position.x, 10.0f);
    EXPECT_FLOAT_EQ(run->scale.x, 3.0f);
    TileDef* tile = map->getTileAt(0, 0, 0, kTileBreakable);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(map->getTileAt(20, 0, 0, kTileBreakable), tile);
    EXPECT_FLOAT_EQ(firstUnit("tiles/area1/crate")->position.x, 50.0f);
    EXPECT_TRUE(everyCellUnitLives());

    // A run merged upward comes back the same way.
    for (float y : {0.0f, 10.0f, 20.0f}) place("tiles/area1/boards", 80, y);
    map->destroyTileAt(80, 10, 0, 1);
    EXPECT_EQ(unitsNamed("tiles/area1/boards"), 0);
    map->reset();
    ASSERT_EQ(unitsNamed("tiles/area1/boards"), 1);
    Quorvan::Unit* column = firstUnit("tiles/area1/boards");
    EXPECT_FLOAT_EQ(column->position.x, 80.0f);
    EXPECT_FLOAT_EQ(column->position.y, 10.0f);
    EXPECT_FLOAT_EQ(column->scale.y, 3.0f);
    TileDef* boards = map->getTileAt(80, 0, 0, kTileBreakable);
    ASSERT_NE(boards, nullptr);
    EXPECT_EQ(map->getTileAt(80, 20, 0, kTileBreakable), boards);
    EXPECT_TRUE(everyCellUnitLives());
}

TEST_F(TileMapTest, OwnedTilesNeverMergeBreakOrComeBack) {
    // Two objects' units of a merging, breakable tile side by side, and a layout tile of the same mesh
    // beside them.
    Quorvan::Unit* first = scene->createUnit("tiles/area1/planks", Vec3{0, 0, 0}, Quat{});
    Quorvan::Unit* second = scene->createUnit("tiles/area1/planks", Vec3{10, 0, 0}, Quat{});
    TileDef* firstTile = map->addOwnedTile(first);
    TileDef* secondTile = map->addOwnedTile(second);
    place("tiles/area1/planks", 20);
    EXPECT_EQ(unitsNamed("tiles/area1/planks"), 3);
    EXPECT_EQ(map->getTileAt(0, 0, 0, kTileAny), firstTile);
    EXPECT_EQ(map->getTileAt(10, 0, 0, kTileAny), secondTile);
    EXPECT_NE(map->getTileAt(20, 0, 0, kTileAny), secondTile);
    EXPECT_FLOAT_EQ(second->scale.x, 1.0f);
    EXPECT_EQ(map->findOwnedTile(second), secondTile);
    EXPECT_EQ(map->findOwnedTile(scene->units.back()), nullptr);  // the layout tile is the map's

    map->destroyTilesInRadius(10, 0, 0, 30, 200000);  // breaks any solid tile but the owned ones
    map->destroyTileAt(0, 0, 0, 1);
    EXPECT_EQ(map->getTileAt(0, 0, 0, kTileAny), firstTile);
    EXPECT_EQ(map->getTileAt(10, 0, 0, kTileAny), secondTile);
    EXPECT_EQ(map->getTileAt(20, 0, 0, kTileAny), nullptr);
    EXPECT_EQ(map->destroyedNames, std::vector<std::string>{"tiles/area1/planks"});
    map->reset();  // brings back the layout tile only
    EXPECT_EQ(unitsNamed("tiles/area1/planks"), 3);
    EXPECT_EQ(map->getTileAt(0, 0, 0, kTileAny), firstTile);

    map->removeTile(map->findOwnedTile(first));  // the owner's destructor
    scene->destroyUnit(first);
    EXPECT_EQ(map->getTileAt(0, 0, 0, kTileAny), nullptr);
    EXPECT_EQ(map->findOwnedTile(first), nullptr);
    EXPECT_EQ(map->getTileAt(10, 0, 0, kTileAny), secondTile);
    EXPECT_TRUE(everyCellUnitLives());
}

std::vector<Vec3> gPlanks;
Thingy* makePlank(Quorvan::Unit* unit) {
    gPlanks.push_back(unit->position);
    return new Thingy(unit, ThingyGroup::Props);
}

TEST_F(TileMapTest, ABrokenBridgeDropsTwoPlanksLeftThenRight) {
    Game game;
    game.world->levelScene = scene.get();
    testkit::ClassOverride planks(ThingyType::TileFallThingy, makePlank);
    gPlanks.clear();
    place("tiles/tiles6/bridge", 100, 20);
    map->destroyTilesInRadius(100, 20, 0, 5, 1);
    ASSERT_EQ(gPlanks.size(), 2u);
    EXPECT_FLOAT_EQ(gPlanks[0].x, 97.5f);
    EXPECT_FLOAT_EQ(gPlanks[1].x, 102.5f);
    EXPECT_FLOAT_EQ(gPlanks[0].y, 23.0f);
    EXPECT_FLOAT_EQ(gPlanks[1].y, 23.0f);
    EXPECT_EQ(game.world->groups[ThingyGroup::Props].size(), 2u);
    EXPECT_EQ(game.world->groups[ThingyGroup::Props][0]->unit->getMeshName(), "tiles/tiles6/bridge_plank");
    game.world->clear();
}

}  // namespace
