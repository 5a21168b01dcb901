// The wolf: one table of grids to the take-off velocities of its climbs, gap jumps and drops; turning
// or waiting at a stretch's end as it has been seen, the stretch's length and a player behind it;
// the height kept for 0.1 s after a take-off and the landing; its body box; and the killing hit's
// tumble into "animal_death" with blood and one notification.
#include "game/enemies/EnemyWolf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

Quat facingRight() {
    Quat q;
    Quorvan::quatFromAxisAngle(q, 1.5707963f, Vec3{0, 1, 0});
    return q;
}

class WolfTest : public ::testing::Test {
  protected:
    EnemyWolf& wolf(Vec3 at, bool right = true) {
        return *bed.spawnAs<EnemyWolf>(ThingyType::EnemyWolf, "enemies/wolf", at,
                                       right ? facingRight() : Quat{});
    }
    void remove(Thingy& t) {
        t.dead = true;
        bed.step(kStep);
    }

    testkit::LevelBed bed;
};

TEST_F(WolfTest, JumpsUpWallsAcrossGapsAndDownOntoLowerFloor) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // top row first; columns are 10 apart from x 0
        float originY;
        bool jumps;
        Vec3 velocity;
    };
    // The wolf stands at (22, 5) facing +x: its wall column is x 40, its headroom column x 30.
    const Case cases[] = {
        {"a wall of one cell", {"....#", "#####"}, 0, true, {48, std::sqrt(9000.0f), 0}},
        {"a wall of two cells", {"....#", "....#", "#####"}, 0, true, {48, std::sqrt(15000.0f), 0}},
        {"a wall of three cells",
         {"....#", "....#", "....#", "#####"},
         0,
         true,
         {48, std::sqrt(21000.0f), 0}},
        {"a wall beyond three cells", {"....#", "....#", "....#", "....#", "#####"}, 0, false, {}},
        {"no headroom", {"...#.", "....#", "#####"}, 0, false, {}},
        {"a gap of one cell", {"####.#"}, 0, true, {80, 70, 0}},
        {"far floor two cells higher, 55 ahead",
         {"........#", "........#", "####....#"},
         0,
         true,
         {40.0f / std::sqrt(25.0f / 150.0f), std::sqrt(15000.0f), 0}},
        {"lower floor two cells down", {"####.....", ".........", "....#####"}, -20, true, {56, 60, 0}},
        {"nothing ahead", {"####"}, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::fillTileGrid(bed.tiles, c.rows, 0, c.originY);
        EnemyWolf& w = wolf({22, 5, 0});
        const Vec3 before = w.velocity;
        EXPECT_EQ(w.tryJump(), c.jumps);
        if (c.jumps) {
            EXPECT_NEAR(w.velocity.x, c.velocity.x, 0.05f);
            EXPECT_NEAR(w.velocity.y, c.velocity.y, 0.05f);
            EXPECT_EQ(w.state, EnemyWolf::kJumping);
            EXPECT_FLOAT_EQ(w.timer, 0.1f);
        } else {
            EXPECT_FLOAT_EQ(w.velocity.x, before.x);
            EXPECT_FLOAT_EQ(w.velocity.y, before.y);
            EXPECT_EQ(w.state, EnemyWolf::kRunning);
        }
        remove(w);
    }
    // Facing -x the same grid mirrored gives the mirrored jump.
    testkit::fillTileGrid(bed.tiles, {"#....", "#####"});
    EnemyWolf& left = wolf({18, 5, 0}, false);
    EXPECT_EQ(left.facing, -1);
    EXPECT_TRUE(left.tryJump());
    EXPECT_NEAR(left.velocity.x, -48.0f, 1e-4f);
}

TEST_F(WolfTest, TurnsAtAStretchsEndOnlyOnceSeenAndWhenWorthIt) {
    struct Case {
        const char* what;
        std::string floor;  // row 0 from x 0; the wolf starts at (5, 5) facing +x
        bool playerBehind;
        float away;  // the camera's offset to the left of x 10, in half-screens
        bool seen;
        bool turns;
    };
    const Case cases[] = {
        {"a short stretch, a player 300 behind, seen", "##", true, 0, true, true},
        {"a short stretch, a player 300 behind, never seen", "##", true, 26, false, false},
        {"a short stretch, nobody behind", "##", false, 0, true, false},
        {"a stretch of three cells, nobody behind", "###", false, 0, true, true},
        // Seen once within 1.1 half-screens of the middle.
        {"a player behind, the wolf 1.0 half-screens aside", "##", true, 1.0f, true, true},
        {"a player behind, the wolf 1.2 half-screens aside", "##", true, 1.2f, false, false},
    };
    const float halfScreen = 100.0f / bed.camera->screenDistance(Vec3{100, 0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::fillTileGrid(bed.tiles, {c.floor});
        bed.camera->camera->position.x = c.away > 0 ? 10.0f - c.away * halfScreen : 0.0f;
        testkit::Target* player = c.playerBehind ? bed.spawnTarget({-295, 5, 0}) : nullptr;
        EnemyWolf& w = wolf({5, 5, 0});
        EXPECT_FLOAT_EQ(w.spanLeft, -5.0f);
        EXPECT_FLOAT_EQ(w.spanRight, 10.0f * static_cast<float>(c.floor.size()) - 5.0f);
        bed.run(1.0f, kStep);
        EXPECT_EQ(w.seen, c.seen);
        EXPECT_EQ(w.state, EnemyWolf::kRunning);
        EXPECT_EQ(w.facing, c.turns ? -1 : 1);
        if (!c.turns) {
            // Waiting at the end, running on the spot.
            const float x = w.unit->position.x;
            EXPECT_GT(x, w.spanRight - 11.0f);
            bed.step(kStep);
            EXPECT_FLOAT_EQ(w.unit->position.x, x);
            EXPECT_LE(w.velocity.x, 160.0f * kStep + 1e-4f);
        }
        remove(w);
        if (player) remove(*player);
    }
    // Spawned unturned it faces -x: each step turns it 7 x dt of the way toward the quarter turn about
    // y that faces its run, here 90 x 7 / 60 = 10.5 degrees in its first step.
    testkit::fillTileGrid(bed.tiles, {"##########"});
    EnemyWolf& unturned = wolf({50, 5, 0}, false);
    bed.step(kStep);
    const Quat& q = unturned.unit->rotation;
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w) * 57.29578f, -90.0f * 7.0f * kStep, 0.05f);
}

TEST_F(WolfTest, KeepsItsHeightForATenthAfterTakeOffThenFallsAndLands) {
    testkit::fillTileGrid(bed.tiles, {"......###", "#########"});
    EnemyWolf& w = wolf({5, 5, 0});
    float takeOff = -1;
    float lastY = w.unit->position.y;
    float firstRise = -1;
    // The rising vertical speed at the start of the step that turned the jump into a fall, and of the
    // step before it.
    float riseAtFall = -1, riseBefore = -1;
    for (int i = 0; i < 120 && w.state != EnemyWolf::kFalling; ++i) {
        const float rise = w.velocity.y;
        const bool rising = w.state == EnemyWolf::kJumping;
        bed.step(kStep);
        if (takeOff < 0 && w.state == EnemyWolf::kJumping) takeOff = bed.now();
        if (takeOff >= 0 && firstRise < 0 && w.unit->position.y > lastY + 1e-4f) firstRise = bed.now();
        lastY = w.unit->position.y;
        if (rising && w.state == EnemyWolf::kJumping) riseBefore = rise;
        if (rising && w.state == EnemyWolf::kFalling) riseAtFall = rise;
    }
    ASSERT_GE(takeOff, 0.0f);
    ASSERT_GE(firstRise, 0.0f);
    EXPECT_GT(firstRise - takeOff, 0.1f - 1.5f * kStep);
    EXPECT_LT(firstRise - takeOff, 0.1f + 1.5f * kStep);
    // The climb of one cell rises at 94.9 and loses 300 a second once the hold is over: it falls from
    // the first step that starts below 30.
    EXPECT_GE(riseBefore, 30.0f);
    EXPECT_LT(riseAtFall, 30.0f);
    EXPECT_GE(riseAtFall, 30.0f - 300.0f * kStep);
    EXPECT_NEAR(bed.now() - takeOff, 0.1f + (std::sqrt(9000.0f) - 30.0f) / 300.0f, 2.0f * kStep);
    // Over the wall and down on its top, running on at 0.4 of its speed and speeding up again.
    for (int i = 0; i < 120 && w.state != EnemyWolf::kRunning; ++i) bed.step(kStep);
    EXPECT_EQ(w.state, EnemyWolf::kRunning);
    EXPECT_NEAR(w.unit->position.y, 15.0f, 0.05f);
    EXPECT_FLOAT_EQ(w.timer, 0.06f);
    EXPECT_FLOAT_EQ(w.velocity.y, 0.0f);
    EXPECT_FLOAT_EQ(w.spanLeft, 55.0f);
    EXPECT_FLOAT_EQ(w.spanRight, 85.0f);
    EXPECT_GT(w.unit->position.x, 55.0f);
    EXPECT_LT(w.velocity.x, 48.0f * 0.4f + 160.0f * kStep);
    EXPECT_NEAR(w.velocity.x, 48.0f * 0.4f, 1e-3f);
    // No speeding up for 0.06 s (four steps here), then 160 a second toward its run of 80.
    for (int i = 0; i < 3; ++i) bed.step(kStep);
    EXPECT_NEAR(w.velocity.x, 48.0f * 0.4f, 1e-3f);
    bed.step(kStep);
    EXPECT_NEAR(w.velocity.x, 48.0f * 0.4f + 160.0f * kStep, 1e-3f);
}

TEST_F(WolfTest, TheKillingHitThrowsItToTumbleIntoAnimalDeath) {
    testkit::StartRecorder recorder;
    testkit::fillTileGrid(bed.tiles, {"..........", "..........", "##########"});
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    EnemyWolf& w = wolf({30, 25, 0});
    w.linkedEvent = 0;
    const ThingyRef ref = bed.world().ref(&w);
    const Vec3 p = w.unit->position;
    // The body box starts at its x: 2 left of it misses, 2 right of it hits.
    EXPECT_EQ(w.hit(nullptr, p + Vec3{-3, 5, 0}, p + Vec3{-2, 6, 0}, 1, 0, {-1, 0, 0}), 0);
    EXPECT_EQ(w.hit(nullptr, p + Vec3{2, 5, 0}, p + Vec3{3, 6, 0}, 1, 0, {-1, 0, 0}), 1);
    EXPECT_FLOAT_EQ(w.health, 1.0f);
    EXPECT_FLOAT_EQ(w.hitFlash, 1.0f);
    EXPECT_EQ(event->spawnDones, 0);
    // The killing shot flies left: blood turned to the right, the tumble away from the shot, pushed
    // by 50 to 80 along it (the lowest draw here, the highest below).
    testkit::ScriptedDraws draws;
    draws.script({0});
    const float before = w.velocity.x;
    EXPECT_EQ(w.hit(nullptr, p + Vec3{2, 5, 0}, p + Vec3{3, 6, 0}, 1, 0, {-85, 0, 0}), 1);
    EXPECT_EQ(w.state, EnemyWolf::kDying);
    EXPECT_FLOAT_EQ(w.velocity.y, 60.0f);
    EXPECT_FLOAT_EQ(w.velocity.x, before - 50.0f);
    EXPECT_EQ(w.facing, 1);
    EXPECT_EQ(event->spawnDones, 1);
    std::vector<Thingy*> decals;
    bed.world().collectGroup(ThingyGroup::Props, decals);
    ASSERT_EQ(decals.size(), 1u);
    EXPECT_EQ(decals[0]->typeId, ThingyType::BloodSplatter);
    EXPECT_EQ(recorder.of(Kind::Sound, "hit").size(), 2u);
    EXPECT_EQ(w.hit(nullptr, p, p + Vec3{3, 6, 0}, 1, 0, {}), 0);  // shots pass through it now

    bool burst = false;
    for (int i = 0; i < 240 && bed.world().resolve(ref); ++i) {
        bed.step(kStep);
        burst = !recorder.of(Kind::Effect, "animal_death").empty();
        if (!burst) {
            EXPECT_EQ(bed.world().resolve(ref), &w);
        }
    }
    EXPECT_TRUE(burst);
    EXPECT_EQ(bed.world().resolve(ref), nullptr);
    ASSERT_EQ(recorder.of(Kind::Effect, "animal_death").size(), 1u);
    EXPECT_LT(recorder.of(Kind::Effect, "animal_death")[0].position.y, 12.0f);  // down at the floor
    EXPECT_EQ(event->spawnDones, 1);

    draws.script({2047});
    EnemyWolf& hard = wolf({30, 25, 0});
    hard.health = 1.0f;
    const float still = hard.velocity.x;
    const Vec3 q = hard.unit->position;
    EXPECT_EQ(hard.hit(nullptr, q + Vec3{2, 5, 0}, q + Vec3{3, 6, 0}, 1, 0, {-85, 0, 0}), 1);
    EXPECT_FLOAT_EQ(hard.velocity.x, still - 80.0f);
}

}  // namespace
