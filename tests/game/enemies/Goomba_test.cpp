// The goomba over small tile grids at a fixed step: its walk from its local x axis, the one still
// step at a turn, a wall one cell high turning it, the fall off a ledge and the landing, a turn at a
// moving platform, the body box from the origin to +4, and one death to three hits.
#include "game/enemies/Goomba.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 32.0f;  // exact in binary

// A floor at y 0 (its top at 5) from x 0 to 190 and a wall one cell high at x 100.
const std::vector<std::string> kWallAhead = {
    "..........#.........",
    "####################",
};
// A ledge at y 100 (its top at 105) up to x 50 over the floor at y 0.
const std::vector<std::string> kLedge = {
    "######..............",  // y 100
    "....................", "....................", "....................", "....................",
    "....................", "....................", "....................", "....................",
    "....................",  // y 10
    "####################",  // y 0
};

class GoombaTest : public ::testing::Test {
  protected:
    ~GoombaTest() override { Quorvan::setRandomSource(nullptr); }

    Goomba& goomba(Vec3 at, bool turned = false) {
        Quat rotation;
        if (turned) Quorvan::quatFromAxisAngle(rotation, 3.14159265f, Vec3{0, 1, 0});
        return *bed.spawnAs<Goomba>(ThingyType::Goomba, "enemies/goomba", at, rotation);
    }

    testkit::LevelBed bed;
};

TEST_F(GoombaTest, WalksItsLocalXAxisAt20AndStandsOneStepWhereAWallTurnsIt) {
    testkit::fillTileGrid(bed.tiles, kWallAhead);
    Goomba& left = goomba({150, 5, 0}, true);
    EXPECT_EQ(left.facing, -1);
    EXPECT_FLOAT_EQ(left.velocity.x, -20.0f);
    Goomba& g = goomba({50, 5, 0});
    EXPECT_EQ(g.facing, 1);
    EXPECT_FLOAT_EQ(g.velocity.x, 20.0f);
    EXPECT_FLOAT_EQ(g.unit->scale.x, 1.1f);

    int turnStep = -1;
    for (int i = 0; i < 200 && turnStep < 0; ++i) {
        const float before = g.unit->position.x;
        bed.step(kStep);
        if (g.facing < 0) {
            turnStep = i;
            EXPECT_FLOAT_EQ(g.unit->position.x, before) << "it stands for the turning step";
            EXPECT_FLOAT_EQ(g.velocity.x, -40.0f * kStep);
            // Its body starts the half turn in the same step, 7 x dt of the way: 180 x 7 / 60 degrees.
            const Quat& q = g.unit->rotation;
            EXPECT_NEAR(2.0f * std::atan2(q.y, q.w) * 57.29578f, -180.0f * 7.0f * kStep, 0.05f);
        } else {
            EXPECT_NEAR(g.unit->position.x - before, 20.0f * kStep, 1e-4f);
        }
        EXPECT_FLOAT_EQ(g.unit->position.y, 5.0f);
    }
    ASSERT_GE(turnStep, 0);
    // Turned where the point 4 ahead and 3 up first entered the wall's cell (x 95 on).
    EXPECT_GE(g.unit->position.x + 4.0f + 20.0f * kStep, 95.0f);
    EXPECT_LT(g.unit->position.x + 4.0f, 95.0f);
    // From standstill to full speed the other way in half a second; it never climbed the step.
    bed.run(0.5f, kStep);
    EXPECT_FLOAT_EQ(g.velocity.x, -20.0f);
    EXPECT_FLOAT_EQ(g.unit->position.y, 5.0f);
    // The body turns half a turn about y, toward -x.
    bed.run(2.0f, kStep);
    Vec3 forward;
    Quorvan::quatAxisX(forward, g.unit->rotation);
    EXPECT_LT(forward.x, -0.99f);
}

TEST_F(GoombaTest, WalksOffALedgeFallsWithGravity200UpTo150AndLandsOnTheFloorBelow) {
    testkit::fillTileGrid(bed.tiles, kLedge);
    Goomba& g = goomba({40, 105, 0});
    // On the ledge (its feet on the top face, where the cells meet) it keeps its height while either
    // foot, 3 behind and 3 ahead, stands over it: to 3 past the ledge's end at x 55. The step past
    // 58 finds no ground, and the next sinks below the top.
    int guard = 0;
    while (g.unit->position.x < 58.0f && ++guard < 100) {
        bed.step(kStep);
        EXPECT_EQ(g.unit->position.y, 105.0f);
    }
    float fastest = 0.0f, sankAt = 0.0f;
    bool fell = false;
    for (int i = 0; i < 200; ++i) {
        const float vy = g.velocity.y;
        bed.step(kStep);
        if (sankAt == 0.0f && g.unit->position.y < 105.0f) sankAt = g.unit->position.x;
        if (g.velocity.y < 0.0f) {
            fell = true;
            // Gravity 200 a second, held at 150.
            EXPECT_FLOAT_EQ(g.velocity.y, std::fmax(vy - 200.0f * kStep, -150.0f));
        }
        fastest = std::fmin(fastest, g.velocity.y);
        if (g.unit->position.y < 50.0f && g.velocity.y == 0.0f) break;
    }
    EXPECT_TRUE(fell);
    EXPECT_GT(sankAt, 58.0f + 20.0f * kStep);
    EXPECT_LE(sankAt, 58.0f + 40.0f * kStep);
    EXPECT_FLOAT_EQ(fastest, -150.0f);
    EXPECT_FLOAT_EQ(g.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(g.unit->position.y, 5.0f) << "on the floor's top";
    bed.run(0.5f, kStep);
    EXPECT_FLOAT_EQ(g.unit->position.y, 5.0f);
    EXPECT_FLOAT_EQ(g.velocity.x, 20.0f) << "walking on";
}

TEST_F(GoombaTest, AMovingPlatformAheadTurnsItAsAWallDoes) {
    testkit::fillTileGrid(bed.tiles, {"####################"});
    testkit::StandInPlatforms platforms(ThingyType::MovingPlatform);
    testkit::StandInPlatform& platform = platforms.spawn({90, 5, 0});
    platform.boxAnchor = Vec3{20, 0, 0};  // its box from x 70 to 110, y 5 to 25
    platform.boxSize = Vec3{40, 20, 10};
    Goomba& g = goomba({40, 5, 0});
    int guard = 0;
    while (g.facing > 0 && ++guard < 200) bed.step(kStep);
    EXPECT_EQ(g.facing, -1);
    EXPECT_LT(g.unit->position.x + 4.0f, 70.0f);
    EXPECT_GE(g.unit->position.x + 4.0f + 20.0f * kStep, 70.0f);
}

TEST_F(GoombaTest, ItsBodyRunsFromTheOriginTo4TowardPlusXWhicheverWayItFaces) {
    struct Case {
        Vec3 min, max;
        int answer;
    } const cases[] = {
        {{40, 6, 0}, {49.9f, 8, 0}, 0},  // ending left of the origin, over the mesh
        {{40, 6, 0}, {50.1f, 8, 0}, 1},  // just past the origin
        {{53.9f, 6, 0}, {60, 8, 0}, 1},  // starting inside +4
        {{54.0f, 6, 0}, {60, 8, 0}, 0},  // starting at +4
        {{51, 13.9f, 0}, {52, 20, 0}, 1}, {{51, 14.0f, 0}, {52, 20, 0}, 0},  // the top at 9 above
        {{51, -10, 0}, {52, 1.1f, 0}, 1}, {{51, -10, 0}, {52, 1.0f, 0}, 0},  // the bottom 4 below
    };
    for (const bool turned : {false, true}) {
        Goomba& g = goomba({50, 5, 0}, turned);
        g.health = 100.0f;
        for (const Case& c : cases)
            EXPECT_EQ(g.hit(nullptr, c.min, c.max, 1, 0, {}), c.answer)
                << c.min.x << " " << c.min.y << turned;
        g.dead = true;
        bed.step(kStep);
    }
}

TEST_F(GoombaTest, ThreePointsOfDamageKillItOnceIntoAnExplosionAndADrop4AboveItsOrigin) {
    bed.spawnTarget({500, 0, 0});  // a player, so that the drop is drawn
    // The first draw decides the cake: 0 always gives one.
    Quorvan::setRandomSource([] { return 0; });
    int index = 0;
    for (const float damage : {1.0f, 3.0f}) {
        bed.events.addEvent(new testkit::RecordingEvent());
        const float x = 50.0f + 100.0f * static_cast<float>(index);
        Goomba& g = goomba({x, 5, 0});
        g.linkedEvent = index;
        testkit::StartRecorder recorder;
        const int hits = damage < 3.0f ? 3 : 1;
        for (int i = 0; i < hits; ++i)
            EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, {x + 1, 6, -1}, {x + 3, 8, 1}, damage,
                                         0, {1, 0, 0}, false),
                      1);
        EXPECT_TRUE(g.dead);
        // The hits' sounds, then the explosion (which plays a sound of its own).
        std::vector<std::string> expected(static_cast<size_t>(hits), "sound hit");
        expected.push_back("effect bomb1_explosion");
        std::vector<std::string> names = recorder.names();
        names.resize(std::min(names.size(), expected.size()));
        EXPECT_EQ(names, expected) << damage;
        std::vector<Thingy*> pickups;
        bed.world().collectGroup(ThingyGroup::Pickups, pickups);
        ASSERT_EQ(pickups.size(), static_cast<size_t>(index + 1));
        EXPECT_FLOAT_EQ(pickups.back()->unit->position.x, x);
        EXPECT_FLOAT_EQ(pickups.back()->unit->position.y, 9.0f);
        EXPECT_EQ(g.hit(nullptr, {x + 1, 6, -1}, {x + 3, 8, 1}, damage, 0, {}), 0) << "dead already";
        EXPECT_EQ(static_cast<testkit::RecordingEvent*>(bed.events.getEvent(index))->spawnDones, 1);
        ++index;
    }
}

TEST_F(GoombaTest, TouchingAPlayerHurtsIt) {
    testkit::fillTileGrid(bed.tiles, {"####################"});
    testkit::Target* player = bed.spawnTarget({56, 5, 0}, {-1, 0, -1}, {1, 10, 1});
    goomba({50, 5, 0});
    bed.step(kStep);
    EXPECT_EQ(player->hits, 0) << "6 away: outside its contact box";
    bed.run(0.2f, kStep);
    EXPECT_GT(player->hits, 0);
    EXPECT_FLOAT_EQ(player->damageTaken / static_cast<float>(player->hits), 1.0f);
}

}  // namespace
