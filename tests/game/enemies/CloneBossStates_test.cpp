// The boss clone's movement states driven directly, the clone's controller and contact set by the
// test: the held and the tapped jump, the fall limit, a fall off a ledge, the landing by the stick,
// the crouched turns, where a fire press shoots, the hurt state's end, and the title menu's hold.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/enemies/CloneBoss.h"
#include "game/enemies/CloneBossHurt.h"
#include "game/enemies/CloneBossInAirState.h"
#include "game/enemies/CloneBossOnGroundState.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"
#include "tests/support/MenuKit.h"
#include "tests/support/ShellKit.h"
#include "tests/support/StepTiming.h"

using Quorvan::kPi;

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

// Rates in the tests are per second, so one update changes a speed by the rate times this: 300
// becomes 5, 60 becomes 1.
constexpr float kStep = 1.0f / 60.0f;

// Each test gets a fresh level with one clone in it, writes the clone's stick, buttons, contact
// and velocity itself, and then runs the current state by hand. Since update() calls the state and
// not the level's step, a test must set the contact that a case depends on before it updates.
class CloneStates : public ::testing::Test {
  protected:
    CloneStates() {
        // A quarter turn about y. The crouch test expects a target angle of the same size with a
        // minus sign once the clone faces -1.
        Quat right;
        Quorvan::quatFromAxisAngle(right, kPi / 2, Vec3{0, 1, 0});
        c = bed.spawnAs<CloneBoss>(ThingyType::CloneBoss, "player", Vec3{100, 50, 0}, right);
        bed.step(kStep);  // a posed skeleton for the muzzle
    }
    // One update of the current state at the next time.
    void update() {
        // The time moves first, so the state sees a new time on each call. The state is looked up
        // by index on every call, so a change made during one update takes effect in the next.
        time += kStep;
        c->states[c->stateIndex]->update(time, kStep);
    }
    // The cast is unchecked: it holds only as long as the kInAir slot contains this type. The same
    // goes for ground() and its slot.
    CloneBossInAirState& air() { return *static_cast<CloneBossInAirState*>(c->states[CloneBoss::kInAir]); }
    CloneBossOnGroundState& ground() {
        return *static_cast<CloneBossOnGroundState*>(c->states[CloneBoss::kOnGround]);
    }
    // A jump: up at 85 with the button down, as the ground state leaves for the air.
    void jump() {
        // Button and speed are set before the change, so the air state finds both when it is
        // entered.
        c->jumpButton = true;
        c->velocity.y = 85.0f;
        c->changeState(CloneBoss::kInAir);
    }
    bool playing(const char* name) { return c->unit->skeleton->isPlaying(name); }
    // Counts the bullets of the whole level, whoever fired them, so a test that compares counts
    // between cases has to empty the world first.
    size_t shots() { return testkit::liveObjects(ThingyGroup::Bullets).size(); }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
    // Points into the bed's world; clearing the world leaves it stale until a new clone is
    // assigned.
    CloneBoss* c = nullptr;
    float time = 10.0f;
};

TEST_F(CloneStates, AHeldJumpRisesUnderLightGravityForThreeTenthsAndAHalfThenFullGravity) {
    jump();
    EXPECT_FLOAT_EQ(air().holdTime, 0.35f);
    EXPECT_FALSE(air().turned);
    int steps = 0;
    float light = 85.0f;  // after the last step under the light gravity
    // The step limit keeps the test from hanging if the hold never runs out.
    while (air().holdTime > 0.0f && steps < 60) {
        const float before = c->velocity.y;
        update();
        ++steps;
        // The hold is reduced before gravity is chosen, so the step that brings it to zero already
        // loses 5 and not 1.
        if (air().holdTime > 0.0f) {
            EXPECT_NEAR(c->velocity.y, before - 60.0f * kStep, 1e-3f);
            light = c->velocity.y;
        } else {
            EXPECT_NEAR(c->velocity.y, before - 300.0f * kStep, 1e-3f) << "the step that spends the hold";
        }
    }
    testkit::expectPassedInStep(steps, 0.35f, kStep);
    // Each light step takes off 1. The 0.35 s are 21 steps, and rounding decides whether the last
    // of them still counts as light: 20 light steps leave 65, 21 leave 64.
    EXPECT_GE(light, 64.0f);
    EXPECT_LE(light, 65.01f);
    const float after = c->velocity.y;
    update();
    EXPECT_NEAR(c->velocity.y, after - 300.0f * kStep, 1e-3f) << "held on, but the hold is spent";
}

TEST_F(CloneStates, ATapFallsBackToFullGravityAtOnceAndForGood) {
    jump();
    update();
    EXPECT_NEAR(c->velocity.y, 85.0f - 60.0f * kStep, 1e-3f);
    // Letting go spends the hold for good. The speed goes 85, 84 with the button down, 79 after
    // the release, and 74 although the button is down again.
    c->jumpButton = false;
    update();
    EXPECT_NEAR(c->velocity.y, 85.0f - 60.0f * kStep - 300.0f * kStep, 1e-3f);
    c->jumpButton = true;
    update();
    EXPECT_NEAR(c->velocity.y, 85.0f - 60.0f * kStep - 600.0f * kStep, 1e-3f) << "pressed again: no hold";
}

TEST_F(CloneStates, TheJumpTurnsAtFortyAndAFallNeverPassesOneHundredThirty) {
    jump();
    c->jumpButton = false;
    // With the button up each step takes 5, so 85 reaches 40 in about nine updates. The turn must
    // not play before that, and must be playing as soon as the loop ends.
    while (c->velocity.y > 40.0f) {
        EXPECT_FALSE(playing("jump_turn"));
        update();
    }
    EXPECT_TRUE(playing("jump_turn"));
    EXPECT_TRUE(air().turned);
    // From 40 down to -130 takes 34 steps of 5; the remaining updates show that the speed stays at
    // the limit.
    for (int i = 0; i < 120; ++i) {
        update();
        EXPECT_GE(c->velocity.y, -130.0f);
    }
    EXPECT_FLOAT_EQ(c->velocity.y, -130.0f);
}

TEST_F(CloneStates, OffALedgeItFallsWithoutHoldOrTurn) {
    // A zero normal stands for no contact at all.
    c->contactNormal = Vec3{};
    c->jumpButton = false;
    update();  // on the ground with no floor under it
    ASSERT_EQ(c->stateIndex, CloneBoss::kInAir);
    EXPECT_FLOAT_EQ(air().holdTime, 0.0f);
    // The turn counts as done from the start. Without that, a speed already below 40 would set off
    // jump_turn in the first air update.
    EXPECT_TRUE(air().turned);
    EXPECT_TRUE(playing("fall"));
    for (int i = 0; i < 30; ++i) update();
    EXPECT_FALSE(playing("jump_turn"));
}

TEST_F(CloneStates, LandsOnAFloorContactIntoTheHandlerOfItsStick) {
    struct Case {
        Vec3 stick;
        CloneBossOnGroundState::SubHandler handler;
        const char* next;  // what follows the landing
    };
    // A stick at 0.4 lands into idle and one at 1 into running, so the threshold for running lies
    // between them.
    const Case cases[] = {
        {{0, -1, 0}, &CloneBossOnGroundState::updateCrouch, "crouch"},
        {{1, 0, 0}, &CloneBossOnGroundState::updateRun, "run"},
        {{0.4f, 0, 0}, &CloneBossOnGroundState::updateIdle, "idle"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.next);
        c->changeState(CloneBoss::kInAir);
        // A floor contact alone is no landing. One step takes at most 5 from 10, so the clone is
        // still moving up and stays in the air; only the downward speed set next lets it land.
        c->velocity.y = 10.0f;
        c->contactNormal = Vec3{0, 1, 0};
        c->stick = k.stick;
        update();
        EXPECT_EQ(c->stateIndex, CloneBoss::kInAir) << "still rising";
        c->velocity.y = -20.0f;
        update();
        ASSERT_EQ(c->stateIndex, CloneBoss::kOnGround);
        EXPECT_FLOAT_EQ(c->velocity.y, 0.0f);
        EXPECT_TRUE(ground().subHandler == k.handler);
        EXPECT_TRUE(playing("land"));
        EXPECT_EQ(c->unit->skeleton->getAnimation("land")->nextName, k.next);
    }
}

TEST_F(CloneStates, RunsSteersAndSlowsAtItsRatesAndJumpsAt85) {
    struct Case {
        const char* name;
        int state;
        CloneBossOnGroundState::SubHandler handler;  // on the ground
        Vec3 stick;
        float from;              // the speed in x it starts with
        float afterOne, inTime;  // after one update, and a second later
    };
    // The speed in x approaches its goal and stops there without overshoot: 45 when steered, 0
    // otherwise. Running gains 200 / 60 = 3.33 in one update. The slowest case, coasting from 30
    // at 50 a second, needs 0.6 s and so fits in the second that is run.
    const Case cases[] = {
        {"running from rest",
         CloneBoss::kOnGround,
         &CloneBossOnGroundState::updateRun,
         {1, 0, 0},
         0,
         200.0f * kStep,
         45},
        {"running left",
         CloneBoss::kOnGround,
         &CloneBossOnGroundState::updateRun,
         {-1, 0, 0},
         0,
         -200.0f * kStep,
         -45},
        {"standing, sliding",
         CloneBoss::kOnGround,
         &CloneBossOnGroundState::updateIdle,
         {},
         30,
         30.0f - 180.0f * kStep,
         0},
        {"crouched, sliding",
         CloneBoss::kOnGround,
         &CloneBossOnGroundState::updateCrouch,
         {0, -1, 0},
         30,
         30.0f - 400.0f * kStep,
         0},
        {"steered in the air", CloneBoss::kInAir, nullptr, {1, 0, 0}, 0, 150.0f * kStep, 45},
        {"coasting in the air", CloneBoss::kInAir, nullptr, {}, 30, 30.0f - 50.0f * kStep, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c->jumpButton = false;
        c->changeState(k.state);
        // Set after the change of state, so that the case's handler counts and not one chosen on
        // entry.
        if (k.handler) ground().subHandler = k.handler;
        // Ground cases need a floor or they would drop into the air; air cases need none, or
        // falling would land them within the second.
        c->contactNormal = k.state == CloneBoss::kOnGround ? Vec3{0, 1, 0} : Vec3{};
        c->stick = k.stick;
        c->velocity = Vec3{k.from, 0, 0};
        update();
        EXPECT_NEAR(c->velocity.x, k.afterOne, 1e-4f);
        for (int i = 0; i < 60; ++i) update();
        EXPECT_FLOAT_EQ(c->velocity.x, k.inTime);
        EXPECT_EQ(c->stateIndex, k.state);
    }
    // The jump button on the ground: up at 85 into the air.
    c->changeState(CloneBoss::kOnGround);
    c->contactNormal = Vec3{0, 1, 0};
    c->stick = Vec3{};
    c->jumpButton = true;
    update();
    EXPECT_EQ(c->stateIndex, CloneBoss::kInAir);
    // Exactly 85: gravity takes nothing in the update that starts the jump.
    EXPECT_FLOAT_EQ(c->velocity.y, 85.0f);
}

TEST_F(CloneStates, TurnsCrouchedAtMostOncePerTenthOfASecond) {
    c->contactNormal = Vec3{0, 1, 0};
    ground().subHandler = &CloneBossOnGroundState::updateCrouch;
    c->stick = Vec3{-1, -1, 0};
    update();
    EXPECT_TRUE(c->crouched);
    EXPECT_EQ(c->facing, -1);
    EXPECT_FLOAT_EQ(c->targetAngle, -kPi / 2);
    EXPECT_TRUE(playing("crouch_turn"));
    // The stick is reversed right after a turn, so the next turn has to wait out the tenth of a
    // second, about 6 updates. The second turn plays the other animation.
    c->stick = Vec3{1, -1, 0};
    int steps = 0;
    while (c->facing == -1 && steps < 60) {
        update();
        ++steps;
    }
    testkit::expectPassedInStep(steps, 0.1f, kStep);
    EXPECT_TRUE(playing("crouch_turn2"));
    // Standing up.
    c->stick = Vec3{0, -0.3f, 0};
    update();
    EXPECT_FALSE(c->crouched);
    EXPECT_TRUE(ground().subHandler == &CloneBossOnGroundState::updateIdle);
}

TEST_F(CloneStates, AFirePressShootsStandingCrouchedAndInTheAirButNotRunningNorHurt) {
    struct Case {
        const char* name;
        int state;
        CloneBossOnGroundState::SubHandler handler;
        bool shot;
        const char* recoil;
    };
    const Case cases[] = {
        {"idle", CloneBoss::kOnGround, &CloneBossOnGroundState::updateIdle, true, "idle_recoil"},
        {"crouched", CloneBoss::kOnGround, &CloneBossOnGroundState::updateCrouch, true, "crouch_recoil"},
        {"running", CloneBoss::kOnGround, &CloneBossOnGroundState::updateRun, false, nullptr},
        {"in the air", CloneBoss::kInAir, nullptr, true, "fall_recoil"},
        {"hurt", CloneBoss::kHurt, nullptr, false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Removes the last case's bullets along with its clone, so each count starts at zero. The
        // new clone needs its own step of the bed before it can shoot from a posed skeleton.
        bed.world().clear();
        c = bed.spawnAs<CloneBoss>(ThingyType::CloneBoss, "player", Vec3{100, 50, 0});
        bed.step(kStep);
        // A new clone already starts on the ground, so only the other states have to be entered.
        if (k.state != CloneBoss::kOnGround) c->changeState(k.state);
        if (k.handler) ground().subHandler = k.handler;
        c->contactNormal = Vec3{0, 1, 0};
        c->stick = k.handler == &CloneBossOnGroundState::updateRun ? Vec3{1, 0, 0} : Vec3{};
        if (k.handler == &CloneBossOnGroundState::updateCrouch) c->stick.y = -1.0f;
        c->facing = 1;
        c->fireButton = true;
        update();
        EXPECT_EQ(shots(), k.shot ? 1u : 0u);
        if (k.recoil) {
            EXPECT_TRUE(playing(k.recoil));
        }
    }
}

TEST_F(CloneStates, AKnockBackEndsInTheAirAfterThreeTenthsWhileItLives) {
    c->velocity = Vec3{30, 50, 0};
    c->jumpButton = true;
    c->stick = Vec3{1, 0, 0};
    c->changeState(CloneBoss::kHurt);
    // Entering the hurt state records a start time that does not come from the fixture's time, so
    // the fixture's time is set to it. Otherwise the 0.3 s would be measured from the wrong
    // moment.
    time = static_cast<CloneBossHurt*>(c->states[CloneBoss::kHurt])->startTime;
    int steps = 0;
    while (c->stateIndex == CloneBoss::kHurt && steps < 60) {
        update();
        ++steps;
    }
    testkit::expectPassedInStep(steps, 0.3f, kStep);
    EXPECT_EQ(c->stateIndex, CloneBoss::kInAir);
    EXPECT_FLOAT_EQ(air().holdTime, 0.0f) << "no jump hold, though the button was down";
    // Slowing at 30 takes 0.5 a step, so 18 steps end near 21.5. The tolerance of 0.6 allows for
    // one step more or less, while steering with the held stick would have raised the speed.
    EXPECT_NEAR(c->velocity.x, 30.0f - 30.0f * kStep * static_cast<float>(steps - 1), 0.6f)
        << "slowed at 30, not steered";
    EXPECT_TRUE(playing("fall"));
}

// A menu of the title's id over the running level.
class TitleStandIn : public testkit::ScriptedMenu {
  public:
    TitleStandIn() : ScriptedMenu("title", nullptr, 0) {}
};

TEST_F(CloneStates, UnderTheTitleMenuItStaysIdleAndNeitherJumpsNorFalls) {
    bed.game.menuStack->pushMenu(new TitleStandIn());
    c->contactNormal = Vec3{};  // no floor either
    c->velocity.x = 30.0f;
    // Without the menu, the first stick would start a run, the second a crouch, and the button or
    // the absent floor would put the clone in the air.
    for (const Vec3& stick : {Vec3{1, 0, 0}, Vec3{0, -1, 0}}) {
        c->stick = stick;
        c->jumpButton = true;
        update();
        EXPECT_EQ(c->stateIndex, CloneBoss::kOnGround);
        EXPECT_TRUE(ground().subHandler == &CloneBossOnGroundState::updateIdle);
        EXPECT_FALSE(c->crouched);
    }
    // Two updates at the idle rate of 180 a second take 3 each, leaving 24, which shows that the
    // idle handler still runs under the menu.
    EXPECT_NEAR(c->velocity.x, 30.0f - 2 * 3.0f, 1e-4f) << "it still slows";
}

}  // namespace
