// The bunny at a fixed step: it wakes for a player nearer than 87 (not at 88), hops after 0.1 s, bounces
// back from a wall in mid-air at half speed facing the other way, rests 0.25 s after each landing, and
// dies once.
#include "game/enemies/EnemyBunny.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 64.0f;

// A floor at y 0 (top face 5) and a wall at x 70 (left face 65), higher than a hop.
const std::vector<std::string> kRoom = {
    ".......#", ".......#", ".......#", ".......#", ".......#", "########",
};

class EnemyBunnyTest : public ::testing::Test {
  protected:
    // A bunny on the floor facing +x (its forward z turned onto +x) or -x.
    EnemyBunny& bunny(float x, bool right = true) {
        Quat rotation;
        Quorvan::quatFromAxisAngle(rotation, right ? 1.5707963f : -1.5707963f, Vec3{0, 1, 0});
        return *bed.spawnAs<EnemyBunny>(ThingyType::EnemyBunny, "enemies/bunny", {x, 5, 0}, rotation);
    }
    // The time from now until the bunny leaves the ground.
    float untilHop(EnemyBunny& b, float limit) {
        const float start = bed.now();
        while (b.onGround && bed.now() - start < limit) bed.step(kStep);
        return bed.now() - start;
    }

    testkit::LevelBed bed;
};

TEST_F(EnemyBunnyTest, WakesForAPlayerNearerThan87) {
    testkit::fillTileGrid(bed.tiles, kRoom);
    EnemyBunny& b = bunny(20);
    EXPECT_EQ(b.facing, 1.0f);
    EXPECT_EQ(bunny(40, false).facing, -1.0f);
    testkit::Target& player = *bed.spawnTarget({20 - 88, 5, 0});
    bed.run(3.0f, kStep);
    EXPECT_TRUE(b.waiting);
    EXPECT_TRUE(b.onGround);

    player.unit->position.x = 20 - 86.9f;
    bed.step(kStep);
    EXPECT_FALSE(b.waiting);
    EXPECT_NEAR(untilHop(b, 1), 0.1f, kStep + 1e-4f);
    EXPECT_FLOAT_EQ(b.velocity.x, 46.0f);
}

TEST_F(EnemyBunnyTest, AWallInMidAirSendsItBackAtHalfSpeed) {
    testkit::fillTileGrid(bed.tiles, kRoom);
    EnemyBunny& b = bunny(40);
    bed.spawnTarget({0, 5, 0});
    bed.step(kStep);
    untilHop(b, 1);
    float vx = b.velocity.x;
    while (b.facing > 0 && bed.now() < 3) {
        vx = b.velocity.x;
        bed.step(kStep);
    }
    ASSERT_EQ(b.facing, -1.0f);
    EXPECT_FALSE(b.onGround);
    EXPECT_FLOAT_EQ(vx, 46.0f);
    EXPECT_FLOAT_EQ(b.velocity.x, -23.0f);
    // Its body turns from the quarter turn facing +x toward the one facing -x, 7 x dt of the way in
    // that very step: 180 x 7 / 64 degrees.
    const Quat& q = b.unit->rotation;
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w) * 57.29578f, 90.0f - 180.0f * 7.0f * kStep, 0.05f);
    EXPECT_LE(b.unit->position.x, 65.0f - 2.5f + 1e-3f);  // its 5-wide box stopped at the face
}

TEST_F(EnemyBunnyTest, RestsAQuarterSecondAfterEachLanding) {
    testkit::fillTileGrid(bed.tiles, {"........", "........", "........", "########"});
    EnemyBunny& b = bunny(10);
    bed.spawnTarget({0, 5, 0});
    bed.step(kStep);
    untilHop(b, 1);
    // A crouch of 0.1 s, then the hop at 150 upward under gravity 300: 37.5 high and a second long.
    const float hop = bed.now();
    float highest = b.unit->position.y;
    while (!b.onGround && bed.now() < 3) {
        bed.step(kStep);
        highest = std::max(highest, b.unit->position.y);
    }
    ASSERT_TRUE(b.onGround);
    EXPECT_NEAR(bed.now() - hop, 0.1f + 2.0f * 150.0f / 300.0f, 3 * kStep);
    EXPECT_NEAR(highest, 5.0f + 150.0f * 150.0f / 600.0f, 1.5f);
    EXPECT_NEAR(b.unit->position.y, 5.0f, 0.011f);  // stood 0.01 off the floor
    EXPECT_FLOAT_EQ(b.hopTimer, 0.25f);
    EXPECT_FLOAT_EQ(b.velocity.x, 0.0f);
    EXPECT_NEAR(untilHop(b, 1), 0.25f, kStep + 1e-4f);
}

TEST_F(EnemyBunnyTest, DiesOnceToItsFirstHit) {
    testkit::StartRecorder starts;
    EnemyBunny& b = bunny(10);
    const Vec3 p = b.unit->position;
    EXPECT_EQ(b.hit(nullptr, p + Vec3{3, 0, 0}, p + Vec3{4, 1, 0}, 1, 0, {}), 0);  // beside its body
    EXPECT_EQ(b.hit(nullptr, p + Vec3{2, 5, 0}, p + Vec3{4, 7, 0}, 1, 0, {}), 1);
    EXPECT_TRUE(b.dead);
    EXPECT_EQ(b.hit(nullptr, p, p + Vec3{1, 1, 0}, 1, 0, {}), 0);
    bed.step(kStep);
    EXPECT_EQ(starts.of(Kind::Effect, "animal_death").size(), 1u);
    EXPECT_EQ(starts.of(Kind::Sound, "hit").size(), 1u);
}

}  // namespace
