// The duck: it turns 2 short of its span's end with one still step and speeds up again at 40 per
// second squared; the killing hit bleeds toward the side it came from, throws it along the bullet
// plus 80 up, drops its chance 4 above its feet and tells its event once, and a second bullet passes;
// the tumble bursts into "animal_death" where it meets a tile.
#include "game/enemies/EnemyDuck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 64.0f;

// A ledge at y 0 (top face 5) from x -5 to 65, a wall on it at x 10.
const std::vector<std::string> kLedge = {
    ".#.....",
    ".#.....",
    "#######",
};

class EnemyDuckTest : public ::testing::Test {
  protected:
    ~EnemyDuckTest() override { Quorvan::setRandomSource(nullptr); }
    // A duck on the ledge facing -x (its local x turned onto -x) or +x.
    EnemyDuck& duck(float x, bool left = true) {
        Quat rotation;
        if (left) Quorvan::quatFromAxisAngle(rotation, 3.14159265f, Vec3{0, 1, 0});
        return *bed.spawnAs<EnemyDuck>(ThingyType::EnemyDuck, "enemies/duck", {x, 5, 0}, rotation);
    }

    testkit::LevelBed bed;
};

TEST_F(EnemyDuckTest, TurnsShortOfItsSpanEndWithOneStillStep) {
    testkit::fillTileGrid(bed.tiles, kLedge);
    EnemyDuck& d = duck(40);
    EXPECT_EQ(d.facing, -1);
    EXPECT_FLOAT_EQ(d.velocity.x, -20.0f);
    EXPECT_FLOAT_EQ(d.spanLeft, 15.0f);  // the wall's right face
    EXPECT_FLOAT_EQ(d.spanRight, 65.0f);
    float previous = d.unit->position.x;
    while (d.facing < 0 && bed.now() < 3) {
        previous = d.unit->position.x;
        bed.step(kStep);
    }
    ASSERT_EQ(d.facing, 1);
    EXPECT_FLOAT_EQ(d.unit->position.x, previous);  // the turning step stands still
    EXPECT_GE(previous - 20.0f * kStep, d.spanLeft + 2.0f - 20.0f * kStep);
    EXPECT_LT(previous - 20.0f * kStep, d.spanLeft + 2.0f);
    EXPECT_FLOAT_EQ(d.velocity.x, 40.0f * kStep);  // the speed it will move with next
    for (int i = 0; i < 32; ++i) bed.step(kStep);
    EXPECT_FLOAT_EQ(d.velocity.x, 20.0f);
    // Spawned unturned it faces +x, and its body turns 7 x dt of the way toward the quarter turn
    // about y that faces its walk: 90 x 7 / 64 degrees in its first step.
    EnemyDuck& unturned = duck(50, false);
    bed.step(kStep);
    const Quat& q = unturned.unit->rotation;
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w) * 57.29578f, 90.0f * 7.0f * kStep, 0.05f);
}

TEST_F(EnemyDuckTest, TheKillingHitThrowsItBleedsDropsAndNotifiesOnce) {
    Quorvan::setRandomSource([] { return 0; });  // the slowest throw, and the cake
    testkit::StartRecorder starts;
    testkit::Target& player = *bed.spawnTarget({-200, 5, 0});
    player.maxHealth = 4;
    player.health = 1;
    EnemyDuck& d = duck(0, false);
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    d.linkedEvent = 0;

    // A bullet flying toward +x: its box about (2, 5).
    const Vec3 bulletMin{1, 4.2f, -1}, bulletMax{3, 5.8f, 1};
    EXPECT_EQ(d.hit(nullptr, bulletMin, bulletMax, 1, 0, Vec3{85, 0, 0}), 1);
    EXPECT_EQ(d.hit(nullptr, bulletMin, bulletMax, 1, 0, Vec3{85, 0, 0}), 0);  // the second one passes
    EXPECT_FLOAT_EQ(d.dying, 0.3f);
    EXPECT_FLOAT_EQ(d.velocity.x, 80.0f);
    EXPECT_FLOAT_EQ(d.velocity.y, 80.0f);
    EXPECT_EQ(d.facing, -1);
    EXPECT_EQ(event->spawnDones, 1);
    EXPECT_FALSE(d.dead);  // it tumbles first

    std::vector<Thingy*> blood, pickups;
    bed.world().collectGroup(ThingyGroup::Props, blood);
    bed.world().collectGroup(ThingyGroup::Pickups, pickups);
    ASSERT_EQ(blood.size(), 1u);
    EXPECT_FLOAT_EQ(blood[0]->unit->position.x, 2.0f);
    EXPECT_FLOAT_EQ(blood[0]->unit->position.y, 5.0f);
    Vec3 facing;
    Quorvan::quatAxisX(facing, blood[0]->unit->rotation);
    EXPECT_NEAR(facing.x, -1.0f, 1e-5f);  // side -1: turned half a turn
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_FLOAT_EQ(pickups[0]->unit->position.y, 9.0f);  // 4 above its feet
    EXPECT_EQ(starts.of(Kind::Sound, "hit").size(), 1u);

    // The highest draw throws it at the top of its 80..100.
    Quorvan::setRandomSource([] { return 2047; });
    EnemyDuck& fast = duck(200, false);
    EXPECT_EQ(
        fast.hit(nullptr, bulletMin + Vec3{200, 0, 0}, bulletMax + Vec3{200, 0, 0}, 1, 0, Vec3{85, 0, 0}), 1);
    EXPECT_FLOAT_EQ(fast.velocity.x, 100.0f);
    EXPECT_FLOAT_EQ(fast.velocity.y, 80.0f);
}

TEST_F(EnemyDuckTest, TheTumbleBurstsWhereItMeetsATile) {
    testkit::fillTileGrid(bed.tiles, {"...........#", "...........#", "...........#", "############"});
    testkit::StartRecorder starts;
    EnemyDuck& d = duck(60, false);
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    d.linkedEvent = 0;
    const Vec3 p = d.unit->position;
    d.hit(nullptr, p - Vec3{1, -1, 1}, p + Vec3{1, 3, 1}, 1, 0, Vec3{1, 0, 0});
    const ThingyRef ref = bed.world().ref(&d);
    Vec3 last, lastVelocity;
    while (bed.world().resolve(ref) && bed.now() < 5) {
        last = d.unit->position;
        lastVelocity = d.velocity;
        bed.step(kStep);
    }
    ASSERT_EQ(bed.world().resolve(ref), nullptr);  // dead in its own update, so deleted at once
    const auto bursts = starts.of(Kind::Effect, "animal_death");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(bursts[0].position.x, last.x + lastVelocity.x * kStep, 1e-3f);
    EXPECT_LT(bursts[0].position.x, 105.0f + 4.0f);  // where its head met the wall's face
    EXPECT_EQ(event->spawnDones, 1);                 // told at the killing hit only
}

}  // namespace
