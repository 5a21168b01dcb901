// The props at a fixed step of 1/16 s (exact in binary): the timed tile's timelines and the player
// standing in it, the door's cells and slide, one record per cell, the blood decal's scroll, the
// thrown gun and the bridge planks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/props/BloodSplatter.h"
#include "game/world/props/DisappearingTile.h"
#include "game/world/props/Door.h"
#include "game/world/props/TileFallThingy.h"
#include "game/world/props/WeaponDropThingy.h"
#include "tests/support/LevelBed.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 16.0f;

class PropsTest : public ::testing::Test {
  protected:
    bool solidAt(float x, float y) { return bed.tiles.getTileAt(x, y, 0, kTileSolid) != nullptr; }
    TileDef* cellAt(float x, float y) { return bed.tiles.getTileAt(x, y, 0, kTileAny); }
    int bullethits() {
        return static_cast<int>(starts.of(testkit::StartRecorder::Kind::Sound, "bullethit").size());
    }

    testkit::LevelBed bed;
    testkit::StartRecorder starts;
};

// A timed tile's state after each step of a run: shown, solid, the sounds so far.
struct Sample {
    int step;
    bool shown, solid;
    int sounds;
};

TEST_F(PropsTest, TimedTilesShowAndVanishOnTheirCycle) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> keys;
        bool shownAtFirst;  // right after the parameters, before any update
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        // Start 0, duration 1, cycle 3: shows in the first update, hidden from 1 s to 3 s.
        {"the defaults",
         {},
         false,
         {{1, true, true, 1},
          {14, true, true, 1},
          {15, false, false, 1},
          {47, false, false, 1},
          {48, true, true, 2},
          {62, true, true, 2},
          {63, false, false, 2}}},
        // Start 2.5: shown at once with 0.5 s left, and again at 2.5 s over the cycle's end.
        {"shown time over the cycle's end",
         {{0, 2.5f}},
         true,
         {{1, true, true, 0},
          {7, true, true, 0},
          {8, false, false, 0},
          {39, false, false, 0},
          {40, true, true, 1},
          {50, true, true, 1},
          {54, true, true, 1},
          {55, false, false, 1}}},
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        x += 100.0f;
        starts.clear();
        auto* tile =
            bed.spawnAs<DisappearingTile>(ThingyType::DisappearingTile, "tiles/area1/block", {x, 20, 0});
        EXPECT_EQ(tile->unit->position.z, -10.0f) << c.what;
        for (auto [key, value] : c.keys) tile->setParam(key, value);
        EXPECT_EQ(tile->shown, c.shownAtFirst) << c.what;
        EXPECT_EQ(tile->scale, c.shownAtFirst ? 1.0f : 0.2f) << c.what;
        EXPECT_FALSE(solidAt(x, 20)) << c.what;  // the parameters leave the tile map alone
        int step = 0;
        for (const Sample& s : c.samples) {
            while (step < s.step) {
                bed.step(kStep);
                ++step;
            }
            EXPECT_EQ(tile->shown, s.shown) << c.what << " at step " << step;
            EXPECT_EQ(solidAt(x, 20), s.solid) << c.what << " at step " << step;
            EXPECT_EQ(bullethits(), s.sounds) << c.what << " at step " << step;
        }
        tile->dead = true;
        bed.step(kStep);
    }

    // It moves toward the play plane and grows when shown, and back when hidden: at 700 a second, 7
    // in a step of 1/100 s, and the rest of its 10 in the next.
    starts.clear();
    auto* tile = bed.spawnAs<DisappearingTile>(ThingyType::DisappearingTile, "tiles/area1/block", {0, 20, 0});
    bed.step(0.01f);
    EXPECT_NEAR(tile->unit->position.z, -3.0f, 1e-4f);
    EXPECT_NEAR(tile->scale, 0.2f + 10.0f * 0.01f, 1e-6f);
    bed.step(kStep);
    EXPECT_EQ(tile->unit->position.z, 0.0f);
    EXPECT_NEAR(tile->scale, 0.3f + 10.0f * kStep, 1e-6f);
    bed.step(kStep);
    EXPECT_EQ(tile->unit->scale.y, 1.0f);
    EXPECT_EQ(bullethits(), 1);
}

TEST_F(PropsTest, ATimedTileStaysPassableUntilThePlayerHasLeftItsCell) {
    testkit::Target* player = bed.spawnTarget({3, 10, 0});  // feet in the tile's cell at (0, 20)
    auto* tile = bed.spawnAs<DisappearingTile>(ThingyType::DisappearingTile, "tiles/area1/block", {0, 20, 0});
    struct Case {
        Vec3 feet;
        bool solid;
    };
    const Case cases[] = {
        {{3, 10, 0}, false},
        {{-6.9f, 2.1f, 0}, false},
        {{0, 22.9f, 0}, false},
        {{7, 10, 0}, true},  // |dx| 7 is out of the blocking range
    };
    for (const Case& c : cases) {
        player->unit->position = c.feet;
        bed.step(kStep);
        EXPECT_TRUE(tile->shown);
        EXPECT_EQ(solidAt(0, 20), c.solid) << c.feet.x << ", " << c.feet.y;
    }
    EXPECT_EQ(bullethits(), 1);  // it showed once, passable or not

    // Feet exactly on the lower edge of the range do not block.
    tile->dead = true;
    bed.step(kStep);
    player->unit->position = Vec3{0, 2, 0};
    bed.spawnAs<DisappearingTile>(ThingyType::DisappearingTile, "tiles/area1/block", {0, 20, 0});
    bed.step(kStep);
    EXPECT_TRUE(solidAt(0, 20));
}

TEST_F(PropsTest, ADeletedTimedTileLeavesNoCellBehind) {
    for (int shownSteps : {3, 20}) {  // deleted while shown and solid, and while hidden
        auto* tile =
            bed.spawnAs<DisappearingTile>(ThingyType::DisappearingTile, "tiles/area1/block", {0, 20, 0});
        for (int i = 0; i < shownSteps; ++i) bed.step(kStep);
        EXPECT_EQ(solidAt(0, 20), shownSteps < 15);
        tile->dead = true;
        bed.step(kStep);
        EXPECT_EQ(cellAt(0, 20), nullptr) << shownSteps;
    }
    // Off screen its event lets it go: it is gone in that update, its cell with it. It is never
    // struck.
    auto* tile = bed.spawnAs<DisappearingTile>(ThingyType::DisappearingTile, "tiles/area1/block", {0, 20, 0});
    bed.step(kStep);
    EXPECT_EQ(
        bed.world().hitBox(ThingyGroup::Props, nullptr, {-1000, -1000, 0}, {1000, 1000, 0}, 1, 0, {}, true),
        0);
    const int slot = tile->slot;
    tile->removeWhenOffScreen = true;
    bed.step(kStep);
    EXPECT_EQ(bed.world().groups[ThingyGroup::Props][slot], nullptr);
    EXPECT_EQ(cellAt(0, 20), nullptr);
}

TEST_F(PropsTest, DoorsStartOpenAndChangeTheirCellsAtOnceWhileTheySlide) {
    // A door standing on the floor at y 5: its cells are centred at (100, 10) and (100, 20).
    auto* door = bed.spawnAs<Door>(ThingyType::Door, "props/door", {100, 5, 0});
    EXPECT_TRUE(door->open);
    EXPECT_EQ(door->unit->position.y, 23.0f);
    EXPECT_FALSE(solidAt(100, 10));
    EXPECT_FALSE(solidAt(100, 20));

    testkit::Target* player = bed.spawnTarget({100, 5, 0});  // in the doorway: the cells close all the same
    door->activate();
    EXPECT_FALSE(door->open);
    EXPECT_TRUE(solidAt(100, 10));
    EXPECT_TRUE(solidAt(100, 20));
    EXPECT_FALSE(solidAt(100, 30));
    const float slide[] = {18.5f, 14.0f, 9.5f, 5.0f, 5.0f};  // 18 units in a quarter second
    for (float y : slide) {
        bed.step(kStep);
        EXPECT_FLOAT_EQ(door->unit->position.y, y);
    }
    player->unit->position = Vec3{0, 5, 0};
    door->activate();  // opens: the cells go at once, the door slides up
    EXPECT_FALSE(solidAt(100, 10));
    EXPECT_FALSE(solidAt(100, 20));
    bed.step(kStep);
    EXPECT_FLOAT_EQ(door->unit->position.y, 9.5f);

    door->setParam(0, 0);  // closed at once
    EXPECT_EQ(door->unit->position.y, 5.0f);
    EXPECT_TRUE(solidAt(100, 10));
    TileDef* lower = cellAt(100, 10);
    TileDef* upper = cellAt(100, 20);
    door->setParam(5, 3);  // the state again: still closed, one record per cell
    EXPECT_FALSE(door->open);
    EXPECT_EQ(cellAt(100, 10), lower);
    EXPECT_EQ(cellAt(100, 20), upper);
    door->setParam(0, 1);  // open at once
    EXPECT_EQ(door->unit->position.y, 23.0f);
    EXPECT_EQ(cellAt(100, 10), nullptr);
    door->setParam(7, 0);  // the state again: still open
    EXPECT_TRUE(door->open);

    // A closed door leaves its cells behind when it is deleted; a door closed over them keeps them.
    door->setParam(0, 0);
    lower = cellAt(100, 10);
    door->dead = true;
    bed.step(kStep);
    EXPECT_EQ(cellAt(100, 10), lower);
    bed.tiles.addTileAt(100, 10, 0);  // as a closed door or a shown tile over that cell does
    EXPECT_EQ(cellAt(100, 10), lower);

    // Any object's base hit: a door is struck and flashes.
    auto* other = bed.spawnAs<Door>(ThingyType::Door, "props/door", {200, 5, 0});
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Props, nullptr, {195, 0, 0}, {205, 40, 0}, 1, 0, {}, false), 1);
    EXPECT_EQ(other->hitFlash, 1.0f);
}

TEST_F(PropsTest, BloodScrollsAndIsGoneAfterHalfASecondWithOrWithoutAMaterial) {
    spawnBlood(&bed.world(), 30, 5, 0, -1);  // a hit from the left: turned half a turn about y
    ASSERT_EQ(bed.world().groups[ThingyGroup::Props].size(), 1u);
    auto* blood = dynamic_cast<BloodSplatter*>(bed.world().groups[ThingyGroup::Props][0]);
    ASSERT_NE(blood, nullptr);
    EXPECT_EQ(blood->typeId, ThingyType::BloodSplatter);
    EXPECT_NEAR(std::fabs(blood->unit->rotation.y), 1.0f, 1e-6f);
    ASSERT_FALSE(blood->unit->submeshes.empty());
    Quorvan::Material* material = blood->unit->submeshes[0].material;
    ASSERT_NE(material, nullptr);
    EXPECT_TRUE(blood->unit->materialsUnique);
    auto* bare = bed.spawnAs<BloodSplatter>(ThingyType::BloodSplatter, "blood-without-file", {0, 0, 0});
    ASSERT_TRUE(bare->unit->submeshes.empty());

    const float scroll[] = {-0.15625f, -0.3125f, -0.46875f, -0.625f, -0.7f, -0.7f, -0.7f, -0.7f};
    for (float s : scroll) {
        bed.step(kStep);
        ASSERT_NE(material->findShaderParam("scroll"), nullptr);
        EXPECT_FLOAT_EQ(material->findShaderParam("scroll")->value, s);
    }
    EXPECT_FALSE(blood->dead);  // 0.5 s: still there
    EXPECT_FALSE(bare->dead);
    bed.step(kStep);
    EXPECT_EQ(bed.world().groups[ThingyGroup::Props][0], nullptr);
    EXPECT_EQ(bed.world().groups[ThingyGroup::Props][1], nullptr);
}

TEST_F(PropsTest, TheThrownGunTumblesAwayForOneAndAHalfSeconds) {
    auto* gun = bed.spawnAs<WeaponDropThingy>(ThingyType::WeaponDropThingy, "rocketgun", {0, 50, 0});
    EXPECT_EQ(gun->unit->scale.x, 1.3f);
    Vec3 axis;
    Quorvan::vec3Normalized(axis, Vec3{0.4f, 0.1f, 0.7f});
    for (int i = 0; i < 8; ++i) bed.step(kStep);  // half a second: 4 radians about its axis
    const Quat& q = gun->unit->rotation;
    EXPECT_NEAR(std::fabs(q.w), std::fabs(std::cos(2.0f)), 1e-4f);
    const float s = q.w * std::cos(2.0f) > 0 ? 1.0f : -1.0f;
    EXPECT_NEAR(s * q.x, axis.x * std::sin(2.0f), 1e-4f);
    EXPECT_NEAR(s * q.z, axis.z * std::sin(2.0f), 1e-4f);
    EXPECT_NEAR(gun->unit->position.x, 20.0f, 1e-4f);
    EXPECT_NEAR(gun->unit->position.z, 10.0f, 1e-4f);
    EXPECT_NEAR(gun->velocity.y, 60.0f - 300.0f * 0.5f, 1e-3f);
    const int slot = gun->slot;
    for (int i = 8; i < 24; ++i) bed.step(kStep);
    EXPECT_FALSE(gun->dead);  // 1.5 s
    EXPECT_LT(gun->unit->position.y, -100.0f);
    EXPECT_NEAR(gun->velocity.y, 60.0f - 300.0f * 1.5f, 1e-3f);
    bed.step(kStep);
    EXPECT_EQ(bed.world().groups[ThingyGroup::Props][slot], nullptr);
}

std::vector<int> gDraws;
size_t gDrawn = 0;
int queuedDraw() {
    return gDrawn < gDraws.size() ? gDraws[gDrawn++] : 0;
}

TEST_F(PropsTest, ABrokenBridgeDropsTwoTumblingPlanksThatDrawTheirThrowInOrder) {
    struct Throw {
        std::vector<int> draws;  // U1 .. U5, each (r & 2047) / 2047
        float vx, spin;
        Vec3 axis;  // the axis takes U5, U4, U3 for x, y, z
    };
    // Each draw at its lowest and its highest end; U4 in the middle.
    const float h = 1.0f / std::sqrt(2.0f);
    const Throw throws[] = {{{2047, 0, 0, 1023, 2047}, 40, -9, {h, 0, -h}},
                            {{0, 2047, 2047, 1023, 0}, -40, 9, {-h, 0, h}}};
    for (const Throw& t : throws) {
        gDraws = t.draws;
        gDrawn = 0;
        Quorvan::setRandomSource(queuedDraw);
        auto* plank =
            bed.spawnAs<TileFallThingy>(ThingyType::TileFallThingy, "tiles/tiles6/bridge_plank", {0, 0, 0});
        Quorvan::setRandomSource(nullptr);
        EXPECT_EQ(gDrawn, 5u);
        EXPECT_FLOAT_EQ(plank->velocity.x, t.vx);
        EXPECT_FLOAT_EQ(plank->velocity.y, 20.0f);
        EXPECT_FLOAT_EQ(plank->velocity.z, 20.0f);
        EXPECT_FLOAT_EQ(plank->spinRate, t.spin);
        EXPECT_NEAR(plank->spinAxis.x, t.axis.x, 1e-3f);
        EXPECT_NEAR(plank->spinAxis.y, t.axis.y, 1e-3f);
        EXPECT_NEAR(plank->spinAxis.z, t.axis.z, 1e-3f);
        plank->dead = true;
    }

    bed.tiles.placeByName("tiles/tiles6/bridge", {50, 10, 0});
    ASSERT_NE(cellAt(50, 10), nullptr);
    bed.tiles.destroyTileAt(50, 10, 0, 1);
    EXPECT_EQ(cellAt(50, 10), nullptr);
    std::vector<TileFallThingy*> planks;
    for (Thingy* t : bed.world().groups[ThingyGroup::Props])
        if (auto* p = dynamic_cast<TileFallThingy*>(t); p && !p->dead) planks.push_back(p);
    ASSERT_EQ(planks.size(), 2u);
    EXPECT_EQ(planks[0]->unit->getMeshName(), "tiles/tiles6/bridge_plank");
    EXPECT_FLOAT_EQ(planks[0]->unit->position.x, 47.5f);
    EXPECT_FLOAT_EQ(planks[1]->unit->position.x, 52.5f);
    EXPECT_FLOAT_EQ(planks[1]->unit->position.y, 13.0f);
    for (int i = 0; i < 24; ++i) bed.step(kStep);
    EXPECT_FALSE(planks[0]->dead);
    EXPECT_LT(planks[0]->unit->position.y, 13.0f);
    bed.step(kStep);
    for (Thingy* t : bed.world().groups[ThingyGroup::Props]) EXPECT_EQ(t, nullptr);
}

}  // namespace
