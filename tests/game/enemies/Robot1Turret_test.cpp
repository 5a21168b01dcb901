// The guarding machines on tile grids at 1/60 s. Robot1: its stretch of floor from the tile map, the
// charge it starts at a player ahead (and the ones it does not), the three ends of a charge and the
// braking after, the clamp to its stretch, the dust only while it rolls fast, its first look at 2 s
// and the look behind 1.2 s after a look, the turn after a shot from behind. Turret:
// the fan of five on a floor, a ceiling and both walls, none far from the screen, the screwing in and
// out, the death on the second hit. Both: killed by two shots in one pass, the world's dead rule
// gives one explosion and one notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Unit.h"
#include "game/enemies/Robot1.h"
#include "game/enemies/Turret.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/ShellKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/StepTiming.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

// A floor `cells` wide at y 0 (its top at 5) with a wall two rows high at each end.
std::vector<std::string> floorWithWalls(int cells) {
    const std::string wall = "#" + std::string(static_cast<size_t>(cells - 2), '.') + "#";
    return {wall, wall, std::string(static_cast<size_t>(cells), '#')};
}

Quat turnY(float angle) {
    Quat q;
    return Quorvan::quatFromAxisAngle(q, angle, Vec3{0, 1, 0});
}

class MachineTest : public ::testing::Test {
  protected:
    MachineTest() { bed.events.addEvent(new testkit::RecordingEvent()); }

    // A robot standing on the floor at x (feet at 5), facing +x unless turned.
    Robot1& robot(float x, bool right = true) {
        auto* r = bed.spawnAs<Robot1>(ThingyType::Robot1, "enemies/robot1", Vec3{x, 5, 0},
                                      right ? Quat{} : turnY(kPi));
        r->linkedEvent = 0;
        return *r;
    }
    testkit::StandInPlayer& player(float x, float y = 5) {
        return *static_cast<testkit::StandInPlayer*>(
            bed.spawn(ThingyType::PlayerStandard, "player", Vec3{x, y, 0}));
    }
    int told() { return static_cast<testkit::RecordingEvent*>(bed.events.events[0])->spawnDones; }
    // Steps until the robot's state changes; the steps taken (limit + 1 when it never does).
    int stepsUntilState(Robot1& r, int state, int limit) {
        for (int i = 1; i <= limit; ++i) {
            bed.step(kStep);
            EXPECT_GE(r.unit->position.x, r.spanLeft + 5 - 1e-3f);
            EXPECT_LE(r.unit->position.x, r.spanRight - 5 + 1e-3f);
            if (r.state == state) return i;
        }
        return limit + 1;
    }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
    testkit::StartRecorder recorder;
};

TEST_F(MachineTest, RobotTakesItsStretchFromTheFloorUnderIt) {
    testkit::fillTileGrid(bed.tiles, floorWithWalls(40));
    Robot1& r = robot(100);
    EXPECT_FLOAT_EQ(r.spanLeft, 5.0f) << "the left wall's right face";
    EXPECT_FLOAT_EQ(r.spanRight, 385.0f) << "the right wall's left face";
    EXPECT_EQ(r.facing, 1);
    EXPECT_EQ(robot(100, false).facing, -1);
    EXPECT_FLOAT_EQ(r.unit->scale.x, 2.6f);
    EXPECT_FLOAT_EQ(r.health, 5.0f);
    EXPECT_TRUE(r.dustEffect);
}

TEST_F(MachineTest, RobotChargesOnlyAtAPlayerAheadWithRoomToCharge) {
    struct Case {
        const char* what;
        float robotX;
        bool right;
        float playerOffset;  // along the robot's facing
        bool charges;
    };
    const Case cases[] = {
        {"20 ahead", 100, true, 20, true},
        {"20 ahead, facing -x", 300, false, 20, true},
        {"79 ahead", 100, true, 79, true},
        {"79 ahead, facing -x", 300, false, 79, true},
        {"90 ahead", 100, true, 90, false},
        {"behind", 100, true, -20, false},
        {"within 30 of the end it faces", 365, true, 15, false},
        {"within 30 of the left end", 25, false, 15, false},
    };
    testkit::fillTileGrid(bed.tiles, floorWithWalls(40));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Robot1& r = robot(c.robotX, c.right);
        player(c.robotX + static_cast<float>(r.facing) * c.playerOffset);
        const int steps = stepsUntilState(r, Robot1::kCharging, 30);
        if (c.charges) {
            EXPECT_LE(steps, 4);
            EXPECT_FLOAT_EQ(r.chargeDeadline, bed.now() + 10.0f);
        } else {
            EXPECT_GT(steps, 30);
        }
        bed.world().clear();
    }
}

TEST_F(MachineTest, RobotChargeEndsNearTheEndOfItsFloor) {
    testkit::fillTileGrid(bed.tiles, floorWithWalls(40));
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "facing +x" : "facing -x");
        const float f = right ? 1.0f : -1.0f;
        Robot1& r = robot(right ? 100.0f : 290.0f, right);
        testkit::StandInPlayer& p = player(r.unit->position.x + 20.0f * f);
        ASSERT_LE(stepsUntilState(r, Robot1::kCharging, 4), 4);
        // The player keeps up with it: only the floor's end stops it. Speeds are along its facing.
        int steps = 0;
        float lastX = r.unit->position.x;
        bool rose = false;
        while (r.state == Robot1::kCharging && steps++ < 1200) {
            p.moveTo(Vec3{r.unit->position.x, 5, 0});
            const float before = r.velocity.x * f;
            bed.step(kStep);
            EXPECT_GE((r.unit->position.x - lastX) * f, 0.0f) << "never backward";
            lastX = r.unit->position.x;
            if (!rose && before > 0.0f && r.velocity.x * f < 129.0f && r.state == Robot1::kCharging) {
                EXPECT_NEAR(r.velocity.x * f - before, 90.0f * kStep, 1e-3f)
                    << "it speeds up at 90 per second squared";
                rose = true;
            }
        }
        EXPECT_TRUE(rose);
        EXPECT_EQ(r.state, Robot1::kIdle);
        // The test is made at the update's start, which then moves it once more.
        const float end = right ? r.spanRight : r.spanLeft;
        const float pastMark = (r.unit->position.x - (end - 37.0f * f)) * f;
        EXPECT_GT(pastMark, 0.0f);
        EXPECT_LE(pastMark, 2 * 130.0f * kStep);
        // It brakes to a stop at 90 per second squared, held inside its stretch, and charges no more.
        const float fullSpeed = r.velocity.x * f;
        ASSERT_GT(fullSpeed, 100.0f);
        int braking = 0;
        while (r.velocity.x * f > 0.0f && braking < 200) {
            ASSERT_GT(stepsUntilState(r, Robot1::kCharging, 1), 1);
            ++braking;
        }
        testkit::expectPassedInStep(braking, fullSpeed / 90.0f, kStep);
        EXPECT_FLOAT_EQ(r.velocity.x, 0.0f);
        EXPECT_FLOAT_EQ(r.unit->position.x, end - 5.0f * f);
        bed.world().clear();
    }
}

TEST_F(MachineTest, RobotChargeEndsAfterPassingThePlayerOrAfterTenSeconds) {
    // 0.7 s after the player was last within 10 in x.
    testkit::fillTileGrid(bed.tiles, floorWithWalls(200));
    Robot1& r = robot(100);
    player(120);
    ASSERT_LE(stepsUntilState(r, Robot1::kCharging, 4), 4);
    float lastNear = bed.now();
    while (r.state == Robot1::kCharging) {
        if (std::fabs(r.unit->position.x - 120.0f) < 10.0f) lastNear = bed.now() + kStep;
        bed.step(kStep);
    }
    EXPECT_NEAR(bed.now() - lastNear, 0.7f, 2 * kStep);
    bed.world().clear();

    // A player running 20 ahead of it is never reached: 10 s.
    Robot1& far = robot(100);
    testkit::StandInPlayer& p = player(120);
    ASSERT_LE(stepsUntilState(far, Robot1::kCharging, 4), 4);
    const float start = far.stateStartTime;
    while (far.state == Robot1::kCharging) {
        p.moveTo(Vec3{far.unit->position.x + 20, 5, 0});
        bed.step(kStep);
    }
    EXPECT_NEAR(bed.now() - start, 10.0f, 2 * kStep);
    EXPECT_FLOAT_EQ(far.velocity.x, 130.0f) << "at full speed; it brakes from the next update on";
}

TEST_F(MachineTest, RobotThrowsDustOnlyAboveFiveUnitsASecond) {
    testkit::fillTileGrid(bed.tiles, floorWithWalls(40));
    Robot1& r = robot(100);
    player(120);
    int fast = 0, slow = 0;
    for (int i = 0; i < 240; ++i) {
        const float speed = std::fabs(r.velocity.x);
        bed.step(kStep);
        const bool on = r.dustEffect->systems[0].emitters[0].active;
        EXPECT_EQ(on, speed > 5.0f) << speed;
        (on ? fast : slow) += 1;
        EXPECT_FLOAT_EQ(r.dustEffect->systems[0].emitters[0].position.x,
                        r.unit->position.x - r.velocity.x * kStep);
    }
    EXPECT_GT(fast, 0);
    EXPECT_GT(slow, 0);
}

TEST_F(MachineTest, RobotShotFromBehindTurnsOnItsNextUpdate) {
    testkit::fillTileGrid(bed.tiles, floorWithWalls(40));
    Robot1& r = robot(200);
    player(150);
    bed.step(kStep);
    EXPECT_EQ(r.facing, 1);
    const Vec3 u = r.unit->position;
    EXPECT_EQ(r.hit(nullptr, u + Vec3{-1, 10, -1}, u + Vec3{1, 11, 1}, 1, 0, Vec3{1, 0, 0}), 1);
    EXPECT_EQ(r.hit(nullptr, u + Vec3{3, 10, -1}, u + Vec3{4, 11, 1}, 1, 0, Vec3{}), 0) << "strict at x + 3";
    EXPECT_FLOAT_EQ(r.health, 4.0f);
    bed.step(kStep);
    EXPECT_EQ(r.facing, -1);
    // Its body starts the half turn in that update, 7 x dt of the way: 180 x 7 / 60 degrees.
    const Quat& q = r.unit->rotation;
    EXPECT_NEAR(2.0f * std::atan2(q.y, q.w) * 180.0f / kPi, -180.0f * 7.0f * kStep, 0.05f);
}

TEST_F(MachineTest, RobotLooksAboutTwoSecondsInAndLooksBehindOnePoint2SecondsAfterALook) {
    testkit::fillTileGrid(bed.tiles, floorWithWalls(40));
    Robot1& r = robot(200);
    testkit::StandInPlayer& behind = player(150);  // 50 behind it
    // Each look draws the wait for the next, 3 to 10 s: the lowest draw, then the highest.
    testkit::ScriptedDraws draws;
    draws.script({0, 2047});
    ASSERT_NE(r.unit->skeleton, nullptr);
    const Quorvan::Animation* look = r.unit->skeleton->getAnimation("look");
    ASSERT_NE(look, nullptr);
    const auto looking = [&] {
        const auto& active = r.unit->skeleton->activeAnimations;
        return std::find(active.begin(), active.end(), look) != active.end();
    };
    bed.step(kStep);  // the first update starts the clock of its looks
    int steps = 0;
    while (!looking() && steps < 300) {
        bed.step(kStep);
        ++steps;
    }
    testkit::expectPassedInStep(steps, 2.0f, kStep);
    EXPECT_NEAR(r.nextLookTime, bed.now() + 3.0f, 1e-4f);
    steps = 0;
    while (r.facing == 1 && steps < 300) {
        bed.step(kStep);
        ++steps;
    }
    EXPECT_EQ(r.facing, -1) << "it found the player behind it";
    testkit::expectPassedInStep(steps, 1.2f, kStep);
    // Alone, it looks again 3 s after the first look, and then waits the longest.
    behind.dead = true;
    const float due = r.nextLookTime;
    while (r.nextLookTime == due && steps < 600) {
        bed.step(kStep);
        ++steps;
    }
    EXPECT_EQ(r.state, Robot1::kIdle);
    EXPECT_NEAR(r.nextLookTime, bed.now() + 10.0f, 1e-4f);
    EXPECT_EQ(draws.drawn(), 2u);
}

// Two shots strike the same machine in one pass: the first kills it; the world strikes a dead object
// no more and deletes it before another update, so it explodes, drops and notifies once.
TEST_F(MachineTest, TwoShotsInOnePassKillAMachineOnce) {
    testkit::fillTileGrid(bed.tiles, floorWithWalls(40));
    for (int type : {ThingyType::Robot1, ThingyType::Turret}) {
        SCOPED_TRACE(type);
        recorder.clear();
        auto* events = static_cast<testkit::RecordingEvent*>(bed.events.events[0]);
        events->spawnDones = 0;
        Thingy* machine = bed.spawn(type, type == ThingyType::Robot1 ? "enemies/robot1" : "enemies/turret",
                                    Vec3{100, 5, 0});
        machine->linkedEvent = 0;
        machine->health = 1.0f;
        const ThingyRef ref = bed.world().ref(machine);
        for (int i = 0; i < 2; ++i) {
            auto* shot = static_cast<Bullet*>(bed.spawn(ThingyType::Bullet, "bullet", Vec3{100, 8, 0}));
            shot->targetGroup = ThingyGroup::Enemies;
            shot->velocity = Vec3{};
        }
        bed.step(kStep);
        ASSERT_NE(bed.world().resolve(ref), nullptr);
        EXPECT_TRUE(machine->dead) << "killed by the bullets, which move after the enemies";
        bed.run(2.5f, kStep);
        EXPECT_EQ(bed.world().resolve(ref), nullptr) << "deleted in the next pass, without an update";
        EXPECT_EQ(recorder.of(Kind::Effect, "bomb1_explosion").size(), 1u);
        EXPECT_EQ(told(), 1);
        EXPECT_EQ(recorder.of(Kind::Sound, "shot1").size(), 0u);
        bed.world().clear();
    }
}

// ---- Turret ---------------------------------------------------------------------------------------

TEST_F(MachineTest, TurretFansFiveShotsOverItsMountingFaceOnFloorCeilingAndWalls) {
    struct Case {
        const char* what;
        float rollDegrees;  // about z: 0 floor, 180 ceiling, -90 the wall on its left (up +x)
        Vec3 up;
    };
    const Case cases[] = {{"floor", 0, {0, 1, 0}},
                          {"ceiling", 180, {0, -1, 0}},
                          {"left wall", -90, {1, 0, 0}},
                          {"right wall", 90, {-1, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        recorder.clear();
        Quat roll;
        Quorvan::quatFromAxisAngle(roll, c.rollDegrees * kPi / 180, Vec3{0, 0, 1});
        auto& t = *bed.spawnAs<Turret>(ThingyType::Turret, "enemies/turret", Vec3{10, 20, 0}, roll);
        EXPECT_NEAR(t.boxOffset.x, 5 * c.up.x, 1e-5f);
        EXPECT_NEAR(t.boxOffset.y, 5 * c.up.y, 1e-5f);
        int steps = 0;
        while (recorder.of(Kind::Sound, "shot1").empty() && steps < 200) {
            bed.step(kStep);
            ++steps;
        }
        EXPECT_NEAR((steps - 1) * kStep, 2.0f, 1.5f * kStep) << "2 s after its first update";
        EXPECT_LE(t.retraction, 2 * kStep) << "out when it fired, sinking since";
        std::vector<Thingy*> shots;
        bed.world().collectGroup(ThingyGroup::Bullets, shots);
        ASSERT_EQ(shots.size(), 5u);
        EXPECT_EQ(recorder.of(Kind::Effect, "turret_flash").size(), 5u);
        EXPECT_EQ(recorder.of(Kind::Sound, "shot1").size(), 1u);
        // Along the turret's x, then 45 degrees at a time over its up axis to its -x.
        Vec3 side;
        Quorvan::quatAxisX(side, roll);
        for (int i = 0; i < 5; ++i) {
            const float a = static_cast<float>(i) * kPi / 4;
            const Vec3 d = side * std::cos(a) + c.up * std::sin(a);
            const Vec3 v = shots[static_cast<size_t>(i)]->velocity;
            EXPECT_NEAR(v.x, 85 * d.x, 1e-2f) << i;
            EXPECT_NEAR(v.y, 85 * d.y, 1e-2f) << i;
            const Vec3 muzzle = shots[static_cast<size_t>(i)]->unit->position;
            EXPECT_NEAR(muzzle.x, 10 + 5 * d.x + 5 * c.up.x + v.x * kStep, 0.05f) << i;
            EXPECT_NEAR(muzzle.y, 20 + 5 * d.y + 5 * c.up.y + v.y * kStep, 0.05f) << i;
        }
        bed.world().clear();
    }
}

TEST_F(MachineTest, TurretFarFromTheScreenKeepsItsCycleWithoutFiring) {
    // The view reaches 190.5 to each side at the play plane: 1.2 screen distances are 228.6.
    for (float x : {220.0f, 240.0f}) {
        SCOPED_TRACE(x);
        recorder.clear();
        auto& t = *bed.spawnAs<Turret>(ThingyType::Turret, "enemies/turret", Vec3{x, 0, 0});
        bed.step(kStep);
        const float first = t.nextVolleyTime;
        bed.run(2.05f, kStep);
        // Counted from the step the volley came due in, at most one step after it was due.
        EXPECT_GT(t.nextVolleyTime, first + 2.0f) << "the next volley is due all the same";
        EXPECT_LE(t.nextVolleyTime, first + 2.0f + kStep * 1.01f);
        EXPECT_EQ(recorder.of(Kind::Sound, "shot1").size(), x < 228 ? 1u : 0u);
        bed.world().clear();
    }
}

TEST_F(MachineTest, TurretSinksBetweenVolleysAndDiesOnTheSecondHit) {
    auto& t = *bed.spawnAs<Turret>(ThingyType::Turret, "enemies/turret", Vec3{0, 10, 0});
    t.linkedEvent = 0;
    bed.run(0.5f + kStep, kStep);
    EXPECT_FLOAT_EQ(t.retraction, 1.0f) << "sunk half a second after its first update";
    EXPECT_NEAR(t.unit->position.y, 10 - 3.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(t.unit->rotation.w), std::fabs(std::cos(0.75f * kPi)), 1e-4f)
        << "turned 270 degrees";
    bed.run(1.0f, kStep);
    EXPECT_LT(t.retraction, 1.0f) << "rising in the last second before the volley";
    const Vec3 u = t.unit->position;
    // Its box moves with the unit.
    EXPECT_EQ(t.hit(nullptr, u + Vec3{-1, 8.5f, -1}, u + Vec3{1, 10, 1}, 1, 0, Vec3{}), 1);
    EXPECT_EQ(t.hit(nullptr, u + Vec3{-1, 9, -1}, u + Vec3{1, 10, 1}, 1, 0, Vec3{}), 0) << "strict at y + 9";
    EXPECT_FALSE(t.dead);
    EXPECT_EQ(t.hit(nullptr, u + Vec3{-1, 1, -1}, u + Vec3{1, 2, 1}, 1, 0, Vec3{}), 1);
    EXPECT_TRUE(t.dead);
    const auto blast = recorder.of(Kind::Effect, "bomb1_explosion");
    ASSERT_EQ(blast.size(), 1u);
    EXPECT_FLOAT_EQ(blast[0].position.y, u.y + 5);
    EXPECT_EQ(told(), 1);
}

}  // namespace
