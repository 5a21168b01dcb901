// Bandit1 at a fixed step of 1/100 s on a floor in view of the level bed's camera, with the effect and
// sound recorder watching: one timeline per mode (the stand mode's pairs and its moves, the crouch
// cycle and its low box, cover off screen, the jump attack, the fall and landing, the hang), the
// platform rider, both deaths with their drop, blood and one notification, the protocol's answers
// on the bandit, and the bandit gun.
#include "game/enemies/Bandit1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/props/Pickup.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using Recorded = testkit::StartRecorder::Kind;

// A step exact in binary: a timer of t then runs out in the first step at or after t, never a step
// later by rounding.
constexpr float kStep = 1.0f / 128.0f;

// Stand-ins for the classes the bandit spawns: a bird and a bomb that only sit in group Enemies.
Thingy* makeStandIn(Quorvan::Unit* unit) {
    return new Thingy(unit, ThingyGroup::Enemies);
}

Quat facingRight() {
    return Quat{std::cos(0.7853982f), 0, std::sin(0.7853982f), 0};  // z turned onto +x
}
Quat facingLeft() {
    return Quat{std::cos(0.7853982f), 0, -std::sin(0.7853982f), 0};
}

int alwaysZero() {
    return 0;
}

class Bandit1Test : public ::testing::Test {
  protected:
    Bandit1Test() {
        // A floor from x -200 to 200 whose top is y 5, and the free rows above it.
        testkit::fillTileGrid(
            bed.tiles,
            {std::string(41, '.'), std::string(41, '.'), std::string(41, '.'), std::string(41, '#')}, -200.0f,
            0.0f);
        bed.events.addEvent(new testkit::RecordingEvent());
    }
    ~Bandit1Test() override { bed.world().clear(); }

    Bandit1* bandit(Vec3 at, Quat rotation = facingRight(), int mode = 0) {
        auto* b = bed.spawnAs<Bandit1>(ThingyType::Bandit1, "enemies/bandit", at, rotation);
        b->linkedEvent = 0;
        b->setParam(0, static_cast<float>(mode));
        return b;
    }
    int notified() { return static_cast<testkit::RecordingEvent*>(bed.events.getEvent(0))->spawnDones; }
    // Steps for `seconds`, noting the time of every shot fired ("shot1") from the first step on, and
    // when asked the velocity of the newest bullet after each step that fired.
    std::vector<float> shotTimes(float seconds, std::vector<Vec3>* velocities = nullptr) {
        std::vector<float> times;
        const float start = bed.now();
        for (float t = 0; t < seconds - 1e-6f; t += kStep) {
            const size_t before = recorder.of(Recorded::Sound, "shot1").size();
            bed.step(kStep);
            const size_t after = recorder.of(Recorded::Sound, "shot1").size();
            for (size_t i = before; i < after; ++i) times.push_back(bed.now() - start - kStep);
            if (velocities && after > before && !group(ThingyGroup::Bullets).empty())
                velocities->push_back(group(ThingyGroup::Bullets).back()->velocity);
        }
        return times;
    }
    int shoot(Vec3 boxMin, Vec3 boxMax, Vec3 direction = {1, 0, 0}) {
        return bed.world().hitBox(ThingyGroup::Enemies, nullptr, boxMin, boxMax, 1.0f, 0, direction, false);
    }
    std::vector<Thingy*> group(int g) {
        std::vector<Thingy*> out;
        bed.world().collectGroup(g, out);
        return out;
    }
    bool playing(Bandit1* b, const char* animation) { return b->unit->skeleton->isPlaying(animation); }

    testkit::LevelBed bed;
    testkit::StartRecorder recorder;
    testkit::ClassOverride birds_{ThingyType::CarrierBird, makeStandIn};
    testkit::ClassOverride bombs_{ThingyType::FlyingRobotHeadBomb, makeStandIn};
};

// The shots came at the expected times, counted from the first step: each interval between two
// shots (and the first shot's time) as expected, give or take a step for each timer that ran in it.
void expectTimes(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const float interval = actual[i] - (i > 0 ? actual[i - 1] : 0.0f);
        const float wanted = expected[i] - (i > 0 ? expected[i - 1] : 0.0f);
        EXPECT_NEAR(interval, wanted, 3 * kStep + 1e-4f) << "shot " << i;
    }
}

TEST_F(Bandit1Test, StandingItTurnsToAPlayerBehindItBeforeItShoots) {
    Bandit1* b = bandit({0, 5, 0});
    bed.spawnTarget({-60, 5, 0});
    // The turn holds the first shot 0.75 s; the aim is chosen again 0.25 s into it.
    const std::vector<float> shots = shotTimes(1.0f);
    EXPECT_EQ(b->facing, -1);
    expectTimes(shots, {0.75f});
    EXPECT_LT(group(ThingyGroup::Bullets).back()->velocity.x, 0.0f);
    // Spawned unturned it faces -x, and turns 7 x dt of the way toward the quarter turn about y that
    // faces it so: 90 x 7 / 128 degrees in its first step.
    Bandit1* unturned = bandit({50, 5, 0}, Quat{});
    EXPECT_EQ(unturned->facing, -1);
    bed.step(kStep);
    const Quat& q = unturned->unit->rotation;
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w) * 57.29578f, -90.0f * 7.0f * kStep, 0.05f);
}

TEST_F(Bandit1Test, StandingItAimsByTheSlopeToThePlayerAndFiresPairsWithoutMoving) {
    struct Case {
        const char* what;
        Vec3 player;     // from the bandit, which stands at x 0 facing +x
        float fromLeft;  // its distance from its left limit; 0 for the middle of its floor
        int facing;      // after its first aim
        int rise;        // the shots' sense in y: 0 level, 1 up, -1 down
        std::vector<float> shots;
        int spawnFacing = 1;  // -1: spawned facing -x, fromLeft then its distance from its right limit
    };
    // A pair 0.6 s apart, then 1.8 s to the next pair; a turn first holds the first shot 0.75 s.
    const std::vector<float> pairs = {0, 0.6f, 2.4f, 3.0f}, turned = {0.75f, 1.35f};
    const Case cases[] = {
        {"level ahead", {60, 0, 0}, 0, 1, 0, pairs},
        {"a slope just under a half: level", {40, 19, 0}, 0, 1, 0, pairs},
        {"a slope just over a half: up", {40, 21, 0}, 0, 1, 1, pairs},
        {"steep and 9 below: down", {10, -9, 0}, 0, 1, -1, pairs},
        {"steep but only 7 below: up", {10, -7, 0}, 0, 1, 1, pairs},
        {"4 behind: it keeps facing +x", {-4, 0, 0}, 0, 1, 0, pairs},
        {"6 behind: it turns", {-6, 0, 0}, 0, -1, 0, turned},
        {"down behind, far from its left end: no turn", {-10, -25, 0}, 0, 1, -1, pairs},
        {"down behind, 14 from its left end: it turns", {-10, -25, 0}, 14, -1, -1, turned},
        // Facing -x the same rules, mirrored, but a player within 5 either side turns it to +x.
        {"facing -x, 6 to its right: it turns", {6, 0, 0}, 0, 1, 0, turned, -1},
        {"facing -x, 4 to its left: it turns to +x all the same", {-4, 0, 0}, 0, 1, 0, turned, -1},
        {"facing -x, down to its right, far from its right end: no turn", {10, -25, 0}, 0, -1, -1, pairs, -1},
        {"facing -x, down to its right, 14 from its right end: it turns",
         {10, -25, 0},
         14,
         1,
         -1,
         turned,
         -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bed.world().clear();
        recorder.clear();
        Bandit1* b = bandit({0, 5, 0}, c.spawnFacing > 0 ? facingRight() : facingLeft());
        if (c.fromLeft > 0) {
            if (c.spawnFacing > 0)
                b->patrolLeft = -c.fromLeft;
            else
                b->patrolRight = c.fromLeft;
        }
        // Its box high above its feet, out of the shots' way.
        bed.spawnTarget(Vec3{0, 5, 0} + c.player, {-0.5f, 300, -1}, {0.5f, 301, 1});
        std::vector<Vec3> fired;
        expectTimes(shotTimes(3.1f, &fired), c.shots);
        EXPECT_EQ(b->facing, c.facing);
        EXPECT_EQ(b->mode, Bandit1::kStand);
        ASSERT_EQ(fired.size(), c.shots.size());
        for (const Vec3& v : fired) {
            EXPECT_GT(v.x * static_cast<float>(c.facing), 0.0f);
            EXPECT_NEAR(v.y / std::fabs(v.x), static_cast<float>(c.rise), 1e-3f);
        }
    }
}

TEST_F(Bandit1Test, WithRepositionItMovesAfterEachPairAndShootsSoonAfterArriving) {
    struct Case {
        const char* what;
        float startX;  // from the bandit's right limit, or its left one
        bool fromLeft;
        float playerY;  // from the bandit's feet; the player stands 60 to its right
        float moveBy;   // the run's length
        int facingAfter;
        float shotAfter;  // from the arrival: the aim 0.02 s in, the shot 0.52 s in (or after a turn)
        int floorCells;   // the floor's cells from x -200
    } const cases[] = {
        {"forward toward the player", -100, false, 0, 15, 1, 0.52f, 41},
        {"at its right end: turned about, 50 away, then back", 0, false, 0, -50, -1, 0.77f, 41},
        // Less than 16 below counts as level; 16 or more below, it runs to an end of its ground that
        // drops away (beyond x 5 here), toward the player.
        {"a player 15 below: forward", -100, false, -15, 15, 1, 0.52f, 41},
        {"a player 17 below: to the end of its ground", -40, false, -17, 40, 1, 0.52f, 21},
    };
    for (const Case& c : cases) {
        bed.world().clear();
        recorder.clear();
        testkit::fillTileGrid(bed.tiles,
                              {std::string(41, '.'), std::string(41, '.'), std::string(41, '.'),
                               std::string(static_cast<size_t>(c.floorCells), '#')},
                              -200.0f, 0.0f);
        Bandit1* b = bandit({0, 5, 0});
        const float x0 = c.fromLeft ? b->patrolLeft + 5.0f + c.startX : b->patrolRight - 5.0f + c.startX;
        b->unit->position.x = x0;
        b->setParam(1, 1.0f);
        bed.spawnTarget({x0 + 60, 5 + c.playerY, 0});
        // The pair 0.6 s apart, then the move 0.1 s after the second shot.
        expectTimes(shotTimes(0.75f), {0, 0.6f});
        EXPECT_EQ(b->mode, Bandit1::kRun) << c.what;
        const float start = bed.now();
        // It speeds up at 200 a second to its run of 50.
        float fastest = 0;
        int speedingUp = 0;
        while (b->mode == Bandit1::kRun && bed.now() - start < 3.0f) {
            const float before = std::fabs(b->velocity.x);
            bed.step(kStep);
            EXPECT_LE(std::fabs(b->velocity.x), 50.0f);
            if (b->mode != Bandit1::kRun) break;
            fastest = std::max(fastest, std::fabs(b->velocity.x));
            if (before + 200.0f * kStep <= 50.0f) {
                EXPECT_NEAR(std::fabs(b->velocity.x), before + 200.0f * kStep, 1e-4f) << c.what;
                ++speedingUp;
            }
        }
        EXPECT_GT(speedingUp, 0) << c.what;
        EXPECT_FLOAT_EQ(fastest, 50.0f) << c.what;
        const float arrived = bed.now();
        EXPECT_EQ(b->facing, c.facingAfter) << c.what;
        EXPECT_NEAR(b->unit->position.x, x0 + c.moveBy, 0.5f) << c.what;
        EXPECT_EQ(b->step, 3) << c.what;
        const size_t fired = recorder.of(Recorded::Sound, "shot1").size();
        while (recorder.of(Recorded::Sound, "shot1").size() == fired && bed.now() - arrived < 2.0f)
            bed.step(kStep);
        EXPECT_NEAR(bed.now() - arrived, c.shotAfter, 2 * kStep) << c.what;
    }
}

// ---- Crouch and cover --------------------------------------------------------------------------

TEST_F(Bandit1Test, CrouchingItCyclesStandFireFireCrouchAndIsStruckLowOnlyWhileDown) {
    Bandit1* b = bandit({0, 5, 0}, facingRight(), Bandit1::kCrouch);
    EXPECT_TRUE(b->crouched);
    expectTimes(shotTimes(4.5f), {0.25f, 0.85f, 3.8f, 4.4f});

    // Into the crouch of the next cycle (1.55 s after the cycle's start at 3.56 s): 9 high.
    while (!b->crouched) bed.step(kStep);
    EXPECT_EQ(shoot({-1, 15, 0}, {1, 16, 0}), 0);  // over the crouched head, inside its bounds
    EXPECT_EQ(shoot({3, 6, 0}, {5, 8, 0}), 0);     // beside the 6-wide body
    EXPECT_EQ(b->health, 1.0f);
    EXPECT_EQ(shoot({-1, 12.5f, 0}, {1, 13.9f, 0}), 1);  // just under 9 above the feet
    EXPECT_EQ(b->mode, Bandit1::kDying);
}

TEST_F(Bandit1Test, OffScreenTheCrouchWaitsButTheCoverShootsAllTheSame) {
    Bandit1* crouch = bandit({400, 5, 0}, facingRight(), Bandit1::kCrouch);
    expectTimes(shotTimes(2.0f), {});
    EXPECT_EQ(crouch->step, 0);
    bed.world().clear();
    // On screen reaches 0.05 of a screen width beyond its edges: the bandit at 1.03 shoots, the one
    // at 1.07 waits.
    const float halfScreen = 100.0f / bed.camera->screenDistance(Vec3{100, 0, 0});
    bandit({1.06f * halfScreen, 5, 0}, facingRight(), Bandit1::kCrouch);
    expectTimes(shotTimes(1.0f), {0.25f, 0.85f});
    bed.world().clear();
    bandit({1.14f * halfScreen, 5, 0}, facingRight(), Bandit1::kCrouch);
    expectTimes(shotTimes(2.0f), {});
    bed.world().clear();

    Bandit1* cover = bandit({400, 5, 0}, facingLeft(), Bandit1::kCover);
    expectTimes(shotTimes(4.6f), {0.5f, 0.75f, 4.25f, 4.5f});
    EXPECT_TRUE(cover->crouched);
    EXPECT_LT(group(ThingyGroup::Bullets).back()->velocity.x, 0.0f);
}

// ---- Run, jump attack and fall -----------------------------------------------------------------

TEST_F(Bandit1Test, TheRunModeGivenDirectlyStopsWhereItWasSpawned) {
    Bandit1* b = bandit({0, 5, 0}, facingRight(), Bandit1::kRun);
    bed.step(kStep);
    EXPECT_EQ(b->mode, Bandit1::kStand);
    EXPECT_NEAR(b->unit->position.x, 0.0f, 1e-4f);
}

TEST_F(Bandit1Test, TheJumpAttackFiresItsArmShotAndJumpsAtTheLatestAt1Point6) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // from x -200, the bottom row at y 0
        float jumpsBy;                  // seconds
        float speed;
        int armShots;  // by the jump
    } const cases[] = {
        {"flat ground", {std::string(41, '.'), std::string(41, '.'), std::string(41, '#')}, 1.61f, 90, 1},
        {"a wall",
         {std::string(24, '.') + "#", std::string(24, '.') + "#", std::string(41, '#')},
         0.49f,
         90,
         0},
        {"a drop", {std::string(41, '.'), std::string(41, '.'), std::string(23, '#')}, 0.49f, 60, 0},
    };
    for (const Case& c : cases) {
        bed.world().clear();
        recorder.clear();
        testkit::fillTileGrid(bed.tiles, c.rows, -200.0f, 0.0f);
        Bandit1* b = bandit({0, 5, 0}, facingRight(), Bandit1::kJumpAttack);
        EXPECT_EQ(b->boxOffset.y, 14.0f);
        const float start = bed.now();
        while (b->mode == Bandit1::kJumpAttack && bed.now() - start < 2.0f) bed.step(kStep);
        EXPECT_EQ(b->mode, Bandit1::kFall) << c.what;
        EXPECT_NEAR(bed.now() - start, c.jumpsBy, 0.025f) << c.what;
        EXPECT_NEAR(b->velocity.y, c.speed, 1e-4f) << c.what;
        EXPECT_EQ(recorder.of(Recorded::Sound, "shot1").size(), static_cast<size_t>(c.armShots)) << c.what;
    }
}

TEST_F(Bandit1Test, AJumpFallsFiresAgainOnTheWayDownAndLandsBackInTheRun) {
    Bandit1* b = bandit({0, 5, 0}, facingRight(), Bandit1::kJumpAttack);
    while (b->mode == Bandit1::kJumpAttack) bed.step(kStep);
    float highest = 0;
    // The rise at the step before, and at the step of, the fall's pose (below 15) and its shot (below
    // -15).
    float beforePose = 0, atPose = 0, beforeShot = 0, atShot = 0;
    while (b->mode == Bandit1::kFall) {
        const float rise = b->velocity.y;
        const int step = b->step;
        bed.step(kStep);
        highest = std::max(highest, b->unit->position.y);
        if (step == 0 && b->step == 1) {
            beforePose = rise, atPose = b->velocity.y;
            EXPECT_TRUE(playing(b, "fall"));
        }
        if (step == 1 && b->step == 2) beforeShot = rise, atShot = b->velocity.y;
    }
    EXPECT_GE(beforePose, 15.0f);
    EXPECT_LT(atPose, 15.0f);
    EXPECT_GE(beforeShot, -15.0f);
    EXPECT_LT(atShot, -15.0f);
    EXPECT_EQ(b->mode, Bandit1::kJumpAttack);
    EXPECT_EQ(b->velocity.x, 0.0f);
    EXPECT_EQ(b->velocity.y, 0.0f);
    EXPECT_GT(highest, 15.0f);
    // Up at 90, under a gravity of 60 for its first 0.3 s (72 left) and of 300 after.
    EXPECT_NEAR(highest, 5.0f + 0.3f * (90.0f + 72.0f) / 2.0f + 72.0f * 72.0f / 600.0f, 1.0f);
    EXPECT_LE(b->unit->position.y, 5.0f);
    EXPECT_GT(b->unit->position.y, 0.0f);
    EXPECT_TRUE(playing(b, "land"));
    EXPECT_EQ(recorder.of(Recorded::Sound, "shot1").size(), 2u);  // the run's arm shot, the fall's
}

TEST_F(Bandit1Test, PlacedFallingItStartsSoftlyAndIsGoneWellBelowTheScreen) {
    testkit::fillTileGrid(bed.tiles, {"."}, -200.0f, 0.0f);  // nothing to land on
    Bandit1* b = bandit({0, 60, 0}, facingRight(), Bandit1::kFall);
    bed.run(1.0f, kStep);
    EXPECT_NEAR(b->velocity.y, -60.0f, 0.01f);  // gravity 60 for its first 1.3 s
    EXPECT_EQ(b->step, 2);                      // "fall" and the arm shot on the way down
    const float start = bed.now();
    while (!group(ThingyGroup::Enemies).empty() && bed.now() - start < 5.0f) bed.step(kStep);
    EXPECT_TRUE(group(ThingyGroup::Enemies).empty());
    EXPECT_EQ(notified(), 1);
}

TEST_F(Bandit1Test, RunningOffTheScreenSidewaysEndsItWithOneNotification) {
    testkit::fillTileGrid(bed.tiles, {std::string(200, '.'), std::string(200, '#')}, -200.0f, 0.0f);
    bandit({0, 5, 0}, facingRight(), Bandit1::kJumpAttack);
    const float start = bed.now();
    while (!group(ThingyGroup::Enemies).empty() && bed.now() - start < 30.0f) bed.step(kStep);
    EXPECT_TRUE(group(ThingyGroup::Enemies).empty());
    EXPECT_EQ(notified(), 1);
}

// ---- Hang --------------------------------------------------------------------------------------

TEST_F(Bandit1Test, HangingItHasOneBirdAndFallsOnceTheBirdIsGone) {
    Bandit1* b = bandit({0, 100, 0}, facingRight(), Bandit1::kHang);
    b->setParam(0, Bandit1::kHang);  // the mode given twice: still one bird
    ASSERT_EQ(group(ThingyGroup::Enemies).size(), 2u);
    Thingy* bird = b->carrierBird();
    ASSERT_NE(bird, nullptr);
    EXPECT_EQ(bird->unit->getMeshName(), "carrierbird");
    EXPECT_EQ(bird->unit->position.y, 124.0f);
    bed.spawnTarget({30, 5, 0});
    expectTimes(shotTimes(1.25f), {1.2f});  // the player more than 15 below
    EXPECT_NEAR(group(ThingyGroup::Bullets).back()->velocity.y,
                -85.0f * std::sin(25.0f * 3.14159265f / 180.0f), 0.01f);
    EXPECT_EQ(b->mode, Bandit1::kHang);

    bird->dead = true;
    bed.step(kStep);
    bed.step(kStep);
    EXPECT_EQ(b->mode, Bandit1::kFall);
    EXPECT_EQ(b->step, 3);
    EXPECT_TRUE(b->carrier.empty());
}

TEST_F(Bandit1Test, WithoutABirdToSpawnTheHangingBanditFalls) {
    // A maker that makes nothing: the spawn gives no bird.
    testkit::ClassOverride noBirds(ThingyType::CarrierBird,
                                   [](Quorvan::Unit*) -> Thingy* { return nullptr; });
    Bandit1* b = bandit({0, 100, 0}, facingRight(), Bandit1::kHang);
    EXPECT_TRUE(b->carrier.empty());
    bed.step(kStep);
    EXPECT_EQ(b->mode, Bandit1::kFall);
}

TEST_F(Bandit1Test, KilledWhileHangingItLetsGoOfTheBirdDropsAndLands) {
    Bandit1* b = bandit({0, 40, 0}, facingRight(), Bandit1::kHang);
    ASSERT_NE(b->carrierBird(), nullptr);
    EXPECT_EQ(shoot({-1, 50, 0}, {1, 52, 0}), 1);
    EXPECT_TRUE(b->carrier.empty());
    EXPECT_LE(b->velocity.y, -5.0f);
    // It lands before its death animation ends (0.67 s).
    while (b->velocity.y < 0.0f && b->mode == Bandit1::kDying && b->timer > kStep) bed.step(kStep);
    EXPECT_EQ(b->velocity.y, 0.0f);
    EXPECT_LE(b->unit->position.y, 5.0f);
    EXPECT_GT(b->unit->position.y, -5.0f);
}

// ---- Dynamite ----------------------------------------------------------------------------------

TEST_F(Bandit1Test, TheDynamiteBanditHoldsOneStickAndThrowsAfterThreeSecondsAlone) {
    Bandit1* b = bandit({0, 5, 0}, facingRight(), Bandit1::kDynamite);
    b->setParam(0, Bandit1::kDynamite);  // twice: the same stick
    ASSERT_NE(b->heldUnit, nullptr);
    EXPECT_EQ(b->unit->attachments.size(), 1u);
    EXPECT_EQ(b->boxOffset.y, 14.0f);
    float thrown = 0;
    const float start = bed.now();
    // The throw draws its height (30..60), then its push ahead (50..100): the lowest draw and the
    // highest, then the other way about on the next throw.
    struct Throw {
        int up, ahead;  // the draws
        float vy, vx;
    };
    const Throw throws[] = {{0, 2047, 30, 100}, {2047, 0, 60, 50}};
    testkit::ScriptedDraws draws;
    for (size_t n = 0; n < 2; ++n) {
        const Throw& t = throws[n];
        draws.script({t.up, t.ahead});
        const float from = bed.now();
        while (group(ThingyGroup::Enemies).size() < n + 2 && bed.now() - from < 6.0f) {
            bed.step(kStep);
            thrown = bed.now() - start;
        }
        ASSERT_EQ(group(ThingyGroup::Enemies).size(), n + 2);
        // Its clock starts at the constructor's -1: held until it passes 3, then the throw's 0.75 s.
        if (n == 0) {
            EXPECT_NEAR(thrown, 4.0f + 0.75f, 2 * kStep);
        }
        EXPECT_FALSE(b->heldUnit->visible);
        const Thingy* bomb = group(ThingyGroup::Enemies)[n + 1];
        EXPECT_EQ(bomb->typeId, ThingyType::FlyingRobotHeadBomb);
        EXPECT_EQ(draws.drawn(), 2u);
        EXPECT_FLOAT_EQ(bomb->velocity.x, t.vx);
        EXPECT_FLOAT_EQ(bomb->velocity.y, t.vy);
        EXPECT_EQ(bomb->unit->position.z, 0.0f);
    }
    // The body box stands ahead of the feet: a query just inside the bounds' back edge misses.
    EXPECT_GT(b->bodyOffset.x, 0.5f);
    EXPECT_LT(b->bodyOffset.x, 2.0f);
    EXPECT_EQ(shoot({-2.6f, 5, 0}, {-2.2f, 8, 0}), 0);
}

TEST_F(Bandit1Test, TheDynamiteBanditTurnsToAPlayerWellBehindIt) {
    Bandit1* b = bandit({0, 5, 0}, facingRight(), Bandit1::kDynamite);
    bed.spawnTarget({-40, 5, 0});
    bed.step(kStep);
    EXPECT_EQ(b->facing, -1);
    EXPECT_EQ(b->step, 15);
    EXPECT_FALSE(b->heldUnit->visible);
    while (b->step == 15) bed.step(kStep);
    EXPECT_EQ(b->step, 0);
    EXPECT_TRUE(b->heldUnit->visible);
    bed.step(kStep);  // the player now ahead and in reach: the throw starts
    EXPECT_EQ(b->step, 1);
}

// In its first step the holding bandit turns to a player more than 20 behind it, throws at once at
// one in reach (ahead within 100, below 20 above it, more along than across by half), and otherwise
// holds, whichever way it faces.
TEST_F(Bandit1Test, TheDynamiteBanditTurnsThrowsOrHoldsByWhereThePlayerStands) {
    enum { kHolds = 0, kThrows = 1, kTurns = 15 };
    struct Case {
        Vec3 player;  // from the bandit, which faces +x
        int step;     // after its first step
    } const cases[] = {
        {{-21, 0, 0}, kTurns},  {{-19, 0, 0}, kHolds}, {{99, 0, 0}, kThrows},   {{101, 0, 0}, kHolds},
        {{50, 19, 0}, kThrows}, {{50, 21, 0}, kHolds}, {{10, -19, 0}, kThrows}, {{10, -21, 0}, kHolds},
    };
    // Each row facing +x, and mirrored facing -x.
    for (const Case& c : cases)
        for (int side : {1, -1}) {
            SCOPED_TRACE(testing::Message() << c.player.x << ", " << c.player.y << " facing " << side);
            bed.world().clear();
            Bandit1* b = bandit({0, 5, 0}, side > 0 ? facingRight() : facingLeft(), Bandit1::kDynamite);
            bed.spawnTarget(Vec3{c.player.x * static_cast<float>(side), 5 + c.player.y, 0});
            bed.step(kStep);
            EXPECT_EQ(b->step, c.step);
            EXPECT_EQ(b->facing, c.step == kTurns ? -side : side);
        }
}

// ---- Platform ----------------------------------------------------------------------------------

TEST_F(Bandit1Test, OnAPlatformItPatrolsFiveEitherSideAndIsCarried) {
    auto* platform =
        bed.spawnAs<MovingPlatform>(ThingyType::MovingPlatform, "platforms/platform", {0, 60, 0});
    Bandit1* b = bandit({5, 65, 0});
    EXPECT_EQ(b->ridden(), platform);
    EXPECT_EQ(b->patrolLeft, 0.0f);
    EXPECT_EQ(b->patrolRight, 10.0f);
    bed.run(1.0f, kStep);
    EXPECT_GT(platform->unit->position.x, 10.0f);
    EXPECT_NEAR(b->unit->position.x - platform->unit->position.x, 5.0f, 1e-3f);
    EXPECT_NEAR(b->unit->position.y, 65.0f, 1e-3f);

    // A platform that is gone carries nothing and leaves the bandit its bounds.
    platform->dead = true;
    bed.step(kStep);
    EXPECT_EQ(b->ridden(), nullptr);
    bed.step(kStep);
    EXPECT_EQ(b->unit->position.x, 5.0f);
}

// ---- Hits and deaths ---------------------------------------------------------------------------

TEST_F(Bandit1Test, BothDeathsDropBleedAndNotifyOnceWhenTheAnimationEnds) {
    struct Case {
        const char* what;
        Vec3 boxMin, boxMax, direction;
        const char* animation;
        float lasts;
        float bloodW;  // the decal's turn: unturned from the +x side, half a turn from -x
    } const cases[] = {
        {"a body shot from the front", {-1, 10, 0}, {1, 12, 0}, {-1, 0, 0}, "die2", 0.67f, 1.0f},
        {"a head shot from the front", {-1, 21, 0}, {1, 23, 0}, {-1, 0, 0}, "die", 0.75f, 1.0f},
        {"a body shot from behind", {-1, 10, 0}, {1, 12, 0}, {1, 0, 0}, "die", 0.75f, 0.0f},
    };
    Quorvan::setRandomSource(alwaysZero);  // every drop a cake
    for (const Case& c : cases) {
        bed.world().clear();
        recorder.clear();
        static_cast<testkit::RecordingEvent*>(bed.events.getEvent(0))->spawnDones = 0;
        bed.spawnTarget({100, 5, 0});
        Bandit1* b = bandit({0, 5, 0});
        bed.step(kStep);
        recorder.clear();
        EXPECT_EQ(shoot(c.boxMin, c.boxMax, c.direction), 1) << c.what;
        EXPECT_EQ(b->mode, Bandit1::kDying) << c.what;
        EXPECT_EQ(b->hitFlash, 1.0f) << c.what;
        EXPECT_TRUE(playing(b, c.animation)) << c.what;
        EXPECT_FALSE(b->unit->skeleton->getAnimation(c.animation)->looping) << c.what;
        EXPECT_EQ(recorder.names(), (std::vector<std::string>{"sound hit"})) << c.what;
        // A second shot in the step: refused, nothing repeated.
        EXPECT_EQ(shoot(c.boxMin, c.boxMax, c.direction), 0) << c.what;

        const std::vector<Thingy*> cakes = group(ThingyGroup::Pickups);
        ASSERT_EQ(cakes.size(), 1u) << c.what;
        EXPECT_NEAR(cakes[0]->unit->position.x, b->unit->position.x, 0.5f) << c.what;
        EXPECT_NEAR(cakes[0]->unit->position.y, 5.0f + 9.5f, 0.5f) << c.what;  // the pelvis
        const std::vector<Thingy*> blood = group(ThingyGroup::Props);
        ASSERT_EQ(blood.size(), 1u) << c.what;
        EXPECT_FLOAT_EQ(blood[0]->unit->position.y, (c.boxMin.y + c.boxMax.y) / 2) << c.what;
        EXPECT_NEAR(std::fabs(blood[0]->unit->rotation.w), c.bloodW, 1e-5f) << c.what;
        EXPECT_EQ(notified(), 0) << c.what;

        // The effect at the pelvis near the animation's end, then gone with one notification.
        float gone = 0;
        const float start = bed.now();
        const ThingyRef ref = bed.world().ref(b);
        while (bed.world().resolve(ref) && bed.now() - start < 2.0f) {
            bed.step(kStep);
            gone = bed.now() - start;
        }
        EXPECT_NEAR(gone, c.lasts, 2 * kStep) << c.what;
        const auto effects = recorder.of(Recorded::Effect, "bandit_death");
        ASSERT_EQ(effects.size(), 1u) << c.what;
        EXPECT_GT(effects[0].position.y, 5.0f) << c.what;
        EXPECT_EQ(notified(), 1) << c.what;
        bed.step(kStep);
        EXPECT_EQ(notified(), 1) << c.what;
    }
    Quorvan::setRandomSource(nullptr);
}

TEST_F(Bandit1Test, TheBodyBoxIsStrictAndSixWide) {
    Bandit1* b = bandit({0, 5, 0});
    b->hitFlash = 0.0f;
    EXPECT_EQ(shoot({3, 10, 0}, {3.05f, 12, 0}), 0);  // on the right edge, inside the hat's bounds
    EXPECT_EQ(shoot({-1, 25, 0}, {1, 26, 0}), 0);     // above the head
    EXPECT_EQ(b->health, 1.0f);
    EXPECT_EQ(b->hitFlash, 0.0f);
    EXPECT_TRUE(recorder.starts.empty());
    EXPECT_EQ(shoot({2.9f, 24.9f, 0}, {4, 26, 0}), 1);
}

// ---- The bandit gun ----------------------------------------------------------------------------

TEST_F(Bandit1Test, TheGunSoundsAtTheShooterFlashesAndFiresFromTheMuzzle) {
    Bandit1* b = bandit({10, 5, 0});
    recorder.clear();
    fireBanditGun(b, Vec3{1, 1, 7});  // z is dropped
    ASSERT_EQ(recorder.names(), (std::vector<std::string>{"sound shot1", "effect turret_flash"}));
    EXPECT_FLOAT_EQ(recorder.starts[0].position.x, 10.0f);

    // The muzzle: 5 ahead of the hand and 4 to its side in the bandit's frame, the bandit facing +x.
    Vec3 hand;
    Quorvan::quatRotateVec3(hand, b->unit->rotation, b->unit->getBonePosition("gunJoint"));
    const Vec3 muzzle = b->unit->position + hand + Vec3{5, 0, 4};
    const std::vector<Thingy*> bullets = group(ThingyGroup::Bullets);
    ASSERT_EQ(bullets.size(), 1u);
    const auto* bullet = static_cast<const Bullet*>(bullets[0]);
    EXPECT_EQ(bullet->typeId, ThingyType::Bullet);
    EXPECT_EQ(bullet->targetGroup, ThingyGroup::Players);
    EXPECT_NEAR(bullet->unit->position.x, muzzle.x, 1e-3f);
    EXPECT_NEAR(bullet->unit->position.y, muzzle.y, 1e-3f);
    EXPECT_NEAR(bullet->unit->position.z, muzzle.z, 1e-3f);
    EXPECT_NEAR(recorder.starts[1].position.x, muzzle.x, 1e-3f);
    EXPECT_NEAR(bullet->velocity.x, 85.0f * 0.70710678f, 1e-3f);
    EXPECT_NEAR(bullet->velocity.y, 85.0f * 0.70710678f, 1e-3f);
    EXPECT_NEAR(bullet->velocity.z, 0.0f, 1e-3f);
}

TEST_F(Bandit1Test, AMeshWithoutSkeletonRunsEveryModeAndFiresFromItsOrigin) {
    bed.spawnTarget({30, 5, 0});
    for (int mode : {0, 1, 2, 3, 4, 5, 6, 7}) {
        auto* b = bed.spawnAs<Bandit1>(ThingyType::Bandit1, "test/no_such_mesh", {0, 5, 0}, facingRight());
        b->setParam(0, static_cast<float>(mode));
        bed.run(0.5f, kStep);
        shoot({-1, 10, 0}, {1, 12, 0});
        bed.run(1.0f, kStep);
        EXPECT_TRUE(group(ThingyGroup::Enemies).size() <= 2u) << mode;
        bed.world().clear();
        bed.spawnTarget({30, 5, 0});
    }
    auto* b = bed.spawnAs<Bandit1>(ThingyType::Bandit1, "test/no_such_mesh", {0, 5, 0}, facingRight());
    fireBanditGun(b, Vec3{-1, 0, 0});
    const std::vector<Thingy*> bullets = group(ThingyGroup::Bullets);
    ASSERT_EQ(bullets.size(), 1u);
    // The bone counted at the origin, unturned: the offset (-4, 0, 5) in the bandit's frame.
    EXPECT_NEAR(bullets[0]->unit->position.x, 5.0f, 1e-3f);
    EXPECT_NEAR(bullets[0]->unit->position.y, 5.0f, 1e-3f);
    EXPECT_NEAR(bullets[0]->unit->position.z, 4.0f, 1e-3f);
    EXPECT_NEAR(bullets[0]->velocity.x, -85.0f, 1e-3f);
}

}  // namespace
