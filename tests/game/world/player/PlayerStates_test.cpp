// The running player's input view and its ground, air and hurt states, driven through the input
// override at a fixed step: the transitions, the jump hold, the landing sound, the crouch, the
// title-menu lock and the mushroom's take-offs; a jump bound to the left button takes a click
// shorter than a frame.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerInAirState.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerOnGroundState.h"
#include "game/world/player/PlayerStandard.h"
#include "platform/Inject.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/MenuKit.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/StartRecorder.h"

namespace {

using Quorvan::Vec3;

constexpr std::uint32_t kJump = 1;
constexpr std::uint32_t kFire = 2;
const Vec3 kRight{1, 0, 0};
const Vec3 kDown{0, -1, 0};

// A floor 20 cells long at y 0 (its top at 5), with a drop beyond x 195.
const std::vector<std::string> kFloor = {"....................", "####################"};

PlayerOnGroundState& ground(PlayerStandard& p) {
    return *static_cast<PlayerOnGroundState*>(p.states[PlayerStandard::kOnGround]);
}
PlayerInAirState& air(PlayerStandard& p) {
    return *static_cast<PlayerInAirState*>(p.states[PlayerStandard::kInAir]);
}

// A player settled on the floor at x.
PlayerStandard& standing(testkit::PlayerLevel& level, float x = 50.0f) {
    PlayerStandard& p = level.spawn(Vec3{x, 5, 0});
    level.hold(Vec3{});
    level.steps(10);
    return p;
}

TEST(PlayerInputView, TheOverrideReplacesThePadAndTheStickTurnsIntoTheGravityFrame) {
    testkit::HeadlessEngine engine;
    PlayerInput input;
    Quorvan::VirtualController& pad = *Quorvan::gManagers->controllerManager->getController();
    ASSERT_EQ(input.controller, &pad);
    pad.buttons = pad.jumpMask | pad.fireMask;
    pad.lastButtons = pad.fireMask;
    pad.direction = Vec3{0.8f, -0.6f, 0.3f};
    EXPECT_TRUE(input.wasPressed(kPlayerJump));
    EXPECT_FALSE(input.wasPressed(kPlayerFire));  // held since the step before
    EXPECT_TRUE(input.isHeld(kPlayerFire));
    EXPECT_FALSE(input.isHeld(kPlayerStart));
    EXPECT_FALSE(input.wasPressed(7));
    Vec3 stick = input.getStick();
    EXPECT_FLOAT_EQ(stick.x, 0.8f);
    EXPECT_FLOAT_EQ(stick.y, -0.6f);
    EXPECT_EQ(stick.z, 0.0f);  // the direction's z is not read

    // The override with no bits presses and holds nothing, whatever the pad does.
    input.overrideActive = true;
    for (int button = 0; button < kPlayerButtonCount; ++button) {
        EXPECT_FALSE(input.wasPressed(button)) << button;
        EXPECT_FALSE(input.isHeld(button)) << button;
    }
    EXPECT_EQ(input.getStick().x, 0.0f);
    // Its own bits count for one step, its stick through the frame of a side wall.
    input.overrideButtons = kJump;
    input.overrideStick = Vec3{1, 0.5f, 0};
    input.stickXAxis = Vec3{0, -1, 0};
    input.stickYAxis = Vec3{1, 0, 0};
    EXPECT_TRUE(input.wasPressed(kPlayerJump));
    input.endOverrideStep();
    EXPECT_FALSE(input.wasPressed(kPlayerJump));
    EXPECT_TRUE(input.isHeld(kPlayerJump));
    stick = input.getStick();
    EXPECT_FLOAT_EQ(stick.x, 0.5f);
    EXPECT_FLOAT_EQ(stick.y, -1.0f);
}

TEST(PlayerStates, TheTransitionTable) {
    struct Case {
        const char* name;
        std::function<void(testkit::PlayerLevel&, PlayerStandard&)> act;
        int steps;
        int state;
        const char* animation;  // playing afterwards ("" for any)
    };
    const Case cases[] = {
        {"a jump press leaves the ground", [](auto& l, auto&) { l.hold(Vec3{}, kJump); }, 1,
         PlayerStandard::kInAir, "jumpoff"},
        {"the floor's end leaves the ground", [](auto& l, auto& p) { p.teleport(192, 5, 0), l.hold(kRight); },
         25, PlayerStandard::kInAir, "fall"},
        {"a fall lands", [](auto&, auto& p) { p.teleport(50, 30, 0); }, 40, PlayerStandard::kOnGround, ""},
        {"a hit hurts",
         [](auto&, auto& p) {
             p.hit(nullptr, {51, 8, 0}, {56, 12, 0}, 1, 0, {});
         },
         1, PlayerStandard::kHurt, "hurt_front"},
        {"still hurt after 0.28 s",
         [](auto&, auto& p) {
             p.hit(nullptr, {51, 8, 0}, {56, 12, 0}, 1, 0, {});
         },
         17, PlayerStandard::kHurt, ""},
        {"a dead player stays hurt", [](auto&, auto& p) { p.die(false); }, 50, PlayerStandard::kHurt, ""},
        {"idle to run", [](auto& l, auto&) { l.hold(kRight); }, 1, PlayerStandard::kOnGround, "run"},
        {"idle to crouch", [](auto& l, auto&) { l.hold(kDown); }, 1, PlayerStandard::kOnGround, "crouch"},
    };
    for (const Case& c : cases) {
        testkit::PlayerLevel level(kFloor);
        PlayerStandard& p = standing(level);
        c.act(level, p);
        level.steps(c.steps);
        EXPECT_EQ(p.stateIndex, c.state) << c.name;
        if (*c.animation) {
            EXPECT_TRUE(p.unit->skeleton->isPlaying(c.animation)) << c.name;
        }
    }
}

// The jump bound to the left button, clicked with its press and release in one pass of the event
// pump (a touchpad's tap, shorter than a frame): the player reads it through the pad and jumps.
TEST(PlayerStates, AJumpBoundToTheLeftButtonTakesAClickShorterThanAFrame) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = standing(level);
    p.input->overrideActive = false;
    Quorvan::ControllerManager& input = *Quorvan::gManagers->controllerManager;
    input.bindings[Quorvan::kBindJump] = Quorvan::kCodeMouseLeft;
    Platform::inject::mouseButton(true, 0, 5, 5);
    Platform::inject::mouseButton(false, 0, 5, 5);
    testkit::pumpWindowEvents(*level.engine.renderer);
    input.update();
    level.step();
    input.endFrame();
    EXPECT_EQ(p.stateIndex, PlayerStandard::kInAir);
    EXPECT_TRUE(p.unit->skeleton->isPlaying("jumpoff"));
}

TEST(PlayerStates, TheHurtEndsIntoTheAir0Point3SecondsInAndADeadPlayerHangsWhereItsRiseEnded) {
    {
        testkit::PlayerLevel level(kFloor);
        PlayerStandard& p = standing(level);
        const float struck = level.now();
        ASSERT_EQ(p.hit(nullptr, {51, 8, 0}, {56, 12, 0}, 1, 0, {}), 1);
        level.step();
        EXPECT_NEAR(p.velocity.x, -30.0f + 30.0f / 60.0f, 1e-4f) << "the knock-back slows at 30 a second";
        int guard = 0;
        while (p.stateIndex == PlayerStandard::kHurt && ++guard < 60) level.step();
        EXPECT_EQ(p.stateIndex, PlayerStandard::kInAir);
        EXPECT_GT(level.now() - struck, 0.3f);
        EXPECT_LT(level.now() - struck, 0.3f + 1.0f / 60.0f + 1e-4f);
        EXPECT_TRUE(p.unit->skeleton->isPlaying("fall"));
    }
    // One engine at a time: the first level is gone before the second is made.
    testkit::PlayerLevel other(kFloor);
    PlayerStandard& dead = standing(other);
    dead.die(false);
    // Without its death screen, whose restart would take the player away.
    other.game().menuStack->closeAllExcept(nullptr, true);
    EXPECT_FLOAT_EQ(dead.velocity.x, -30.0f);
    EXPECT_FLOAT_EQ(dead.velocity.y, 50.0f);
    other.steps(60);
    const Vec3 rest = dead.unit->position;
    other.steps(60);
    EXPECT_EQ(dead.stateIndex, PlayerStandard::kHurt);
    EXPECT_FLOAT_EQ(dead.unit->position.y, rest.y);
    EXPECT_FLOAT_EQ(dead.unit->position.x, rest.x);
    EXPECT_GT(rest.y, 8.0f);  // 50 up, slowed by gravity: about 4 above where it stood
}

TEST(PlayerStates, TheSubHandlersFollowTheStick) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = standing(level);
    PlayerOnGroundState& g = ground(p);
    EXPECT_EQ(g.subHandler, &PlayerOnGroundState::updateIdle);
    level.hold(Vec3{0.6f, 0, 0});
    level.step();
    EXPECT_EQ(g.subHandler, &PlayerOnGroundState::updateRun);
    level.step();
    EXPECT_NEAR(p.velocity.x, 200.0f / 60.0f, 1e-4f) << "200 a second squared";
    level.steps(29);
    EXPECT_FLOAT_EQ(p.velocity.x, 45.0f);
    level.hold(Vec3{0.6f, -0.6f, 0});  // a run crouches only below -0.7
    level.step();
    EXPECT_EQ(g.subHandler, &PlayerOnGroundState::updateRun);
    level.hold(Vec3{0.6f, -0.75f, 0});
    level.step();
    EXPECT_EQ(g.subHandler, &PlayerOnGroundState::updateCrouch);
    EXPECT_FALSE(p.crouching) << "the crouch's own step sets it";
    level.step();
    EXPECT_TRUE(p.crouching);
    EXPECT_NEAR(p.velocity.x, 45.0f - 400.0f / 60.0f, 1e-4f) << "crouch friction 400 a second";
    level.hold(Vec3{0.6f, -0.3f, 0});  // stands up above -0.4
    level.step();
    EXPECT_EQ(g.subHandler, &PlayerOnGroundState::updateIdle);
    EXPECT_FALSE(p.crouching);
    level.step();
    EXPECT_EQ(g.subHandler, &PlayerOnGroundState::updateRun);
    level.hold(Vec3{0.25f, 0, 0});
    level.step();
    EXPECT_EQ(g.subHandler, &PlayerOnGroundState::updateIdle);
    const float vx = p.velocity.x;
    level.step();
    EXPECT_NEAR(p.velocity.x, vx - 3.0f, 1e-4f);  // idle friction 180 a second
}

// Between the thresholds each sub-handler keeps what it does: a run goes on down to a deflection of
// 0.3 and idle starts running only beyond 0.5; a crouch holds down to -0.4 and idle crouches only
// below -0.5.
TEST(PlayerStates, TheSubHandlersHoldTheirBandsBetweenTheThresholds) {
    using Handler = void (PlayerOnGroundState::*)(float, float);
    struct Case {
        const char* what;
        Vec3 first, then;
        Handler after;
    };
    const Case cases[] = {
        {"a run at 0.35 runs on", kRight, {0.35f, 0, 0}, &PlayerOnGroundState::updateRun},
        {"idle at 0.45 stays idle", {}, {0.45f, 0, 0}, &PlayerOnGroundState::updateIdle},
        {"a crouch at -0.45 stays down", kDown, {0, -0.45f, 0}, &PlayerOnGroundState::updateCrouch},
        {"a crouch at -0.35 stands up", kDown, {0, -0.35f, 0}, &PlayerOnGroundState::updateIdle},
        {"idle at -0.45 stays up", {}, {0, -0.45f, 0}, &PlayerOnGroundState::updateIdle},
    };
    for (const Case& c : cases) {
        testkit::PlayerLevel level(kFloor);
        PlayerStandard& p = standing(level);
        level.hold(c.first);
        level.steps(2);
        level.hold(c.then);
        level.steps(2);
        EXPECT_EQ(ground(p).subHandler, c.after) << c.what;
    }
}

// In the air the stick drives toward 45 its way at 150 a second and sheds speed beyond 45 at 50;
// below a deflection of 0.3 the air slows it at 50.
TEST(PlayerStates, InTheAirTheStickGainsAt150AndShedsAt50) {
    constexpr float kDt = 1.0f / 60.0f;
    struct Case {
        const char* what;
        float stick, vx, after;
    };
    const Case cases[] = {
        {"from rest to the right", 1, 0, 150 * kDt},
        {"from rest to the left", -1, 0, -150 * kDt},
        {"turning against the way it flies", -1, 30, 30 - 150 * kDt},
        {"arriving at 45", 1, 44, 45},
        {"beyond 45 it sheds", 1, 60, 60 - 50 * kDt},
        {"beyond -45 it sheds", -1, -60, -60 + 50 * kDt},
        {"a deflection of 0.3 steers", 0.3f, 0, 150 * kDt},
        {"less slows it", 0.29f, 10, 10 - 50 * kDt},
    };
    testkit::PlayerLevel level;  // open air
    PlayerStandard& p = level.spawn(Vec3{50, 500, 0});
    level.hold(Vec3{});
    level.step();
    for (const Case& c : cases) {
        ASSERT_EQ(p.stateIndex, PlayerStandard::kInAir) << c.what;
        p.velocity.x = c.vx;
        level.hold(Vec3{c.stick, 0, 0});
        level.step();
        EXPECT_NEAR(p.velocity.x, c.after, 1e-4f) << c.what;
    }
}

TEST(PlayerStates, TheJumpHoldEndsOnReleaseAndAfterAThirdOfASecond) {
    struct Case {
        int holdSteps;               // steps jump stays down after the press
        int reducedMin, reducedMax;  // steps of reduced gravity seen
    };
    // Each step of reduced gravity lowers vy by 60 / 60, one of full gravity by 300 / 60; held on,
    // the reduced gravity lasts 0.35 s, 21 steps give or take the float sum.
    const Case cases[] = {{5, 5, 5}, {12, 12, 12}, {40, 20, 21}};
    for (const Case& c : cases) {
        testkit::PlayerLevel level(kFloor);
        PlayerStandard& p = standing(level);
        level.hold(Vec3{}, kJump);
        level.step();
        EXPECT_EQ(p.velocity.y, 85.0f);
        EXPECT_FLOAT_EQ(air(p).jumpHoldTime, 0.35f);
        int reduced = 0;
        for (int i = 0; i < 40; ++i) {
            if (i == c.holdSteps) level.hold(Vec3{});
            const float before = p.velocity.y;
            level.step();
            if (p.stateIndex != PlayerStandard::kInAir) break;
            if (std::fabs(before - p.velocity.y - 1.0f) < 1e-3f) ++reduced;
        }
        EXPECT_GE(reduced, c.reducedMin) << c.holdSteps;
        EXPECT_LE(reduced, c.reducedMax) << c.holdSteps;
    }
}

// The turn-over pose comes once the rise has slowed to 40, not a step before.
TEST(PlayerStates, TheJumpTurnsOverOnceTheRiseSlowsToForty) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = standing(level);
    level.hold(Vec3{}, kJump);
    level.step();
    level.hold(Vec3{});
    ASSERT_EQ(p.stateIndex, PlayerStandard::kInAir);
    int guard = 0;
    while (p.velocity.y > 40.0f && ++guard < 60) {
        EXPECT_FALSE(p.unit->skeleton->isPlaying("jump_turn")) << p.velocity.y;
        level.step();
    }
    EXPECT_GT(p.velocity.y, 40.0f - 300.0f / 60.0f - 1e-3f);
    EXPECT_TRUE(p.unit->skeleton->isPlaying("jump_turn")) << p.velocity.y;
    EXPECT_TRUE(air(p).turnPlayed);
}

TEST(PlayerStates, ALandingFasterThan10PlaysItsSound) {
    // At steps of 1/32 s full gravity takes exactly 9.375 a step, so the landing speed is exact.
    constexpr float kStep = 1.0f / 32.0f;
    struct Case {
        float vy;  // before the landing step
        bool sound;
    };
    const Case cases[] = {{-0.625f, false}, {-0.626f, true}, {-40.0f, true}, {0.0f, false}};
    for (const Case& c : cases) {
        testkit::PlayerLevel level(kFloor);
        PlayerStandard& p = standing(level);
        level.step(kStep);
        ASSERT_EQ(p.contactNormal.y, 1.0f);
        testkit::StartRecorder starts;
        p.velocity.y = c.vy;
        ASSERT_TRUE(p.changeState(PlayerStandard::kInAir));
        level.step(kStep);
        EXPECT_EQ(p.stateIndex, PlayerStandard::kOnGround) << c.vy;
        EXPECT_EQ(p.velocity.y, 0.0f);
        const auto sounds = starts.of(testkit::StartRecorder::Kind::Sound, "land1");
        EXPECT_EQ(sounds.size(), c.sound ? 1u : 0u) << c.vy;
        if (c.sound) {
            EXPECT_TRUE(sounds[0].placed);
        }
    }
}

TEST(PlayerStates, TheCrouchTurnsAtMostOnceATenthOfASecond) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = standing(level);
    level.hold(Vec3{0, -1, 0});
    level.steps(2);
    ASSERT_TRUE(p.crouching);
    std::vector<float> turns;
    int facing = p.facing;
    for (int i = 0; i < 60; ++i) {
        // The stick flips side every step: every turn it allows is taken at once.
        level.hold(Vec3{p.facing > 0 ? -1.0f : 1.0f, -1, 0});
        level.step();
        if (p.facing != facing) turns.push_back(level.now());
        facing = p.facing;
        EXPECT_TRUE(p.crouching);
    }
    ASSERT_GE(turns.size(), 5u);
    for (size_t i = 1; i < turns.size(); ++i) EXPECT_GT(turns[i] - turns[i - 1], 0.1f - 1e-4f) << i;
    EXPECT_LE(turns.size(), 11u);
}

TEST(PlayerStates, ACrouchStandsUpOnlyWith15UnitsFreeAbove) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = standing(level);
    level.hold(kDown);
    level.steps(2);
    ASSERT_TRUE(p.crouching);
    level.tiles().addTileAt(50, 20, 0);  // 15 above the feet
    level.hold(Vec3{});
    level.steps(10);
    EXPECT_TRUE(p.crouching);
    EXPECT_EQ(ground(p).subHandler, &PlayerOnGroundState::updateCrouch);
    EXPECT_NEAR(p.unit->position.y, 4.99f, 1e-4f);  // the crouched box fits under it
    level.tiles().removeTile(level.tiles().getTileAt(50, 20, 0, 1));
    level.step();
    EXPECT_FALSE(p.crouching);
    EXPECT_EQ(ground(p).subHandler, &PlayerOnGroundState::updateIdle);
}

// A menu of the title's id over the running level.
class TitleStandIn : public testkit::ScriptedMenu {
  public:
    TitleStandIn() : ScriptedMenu("title", nullptr, 0) {}
};

TEST(PlayerStates, UnderTheTitleMenuThePlayerStaysIdleButSlowsAndShoots) {
    testkit::PlayerLevel level({"..........", "#########."});
    PlayerStandard& p = standing(level, 80.0f);
    level.game().menuStack->pushMenu(new TitleStandIn());
    p.velocity.x = 30.0f;
    for (const Vec3& stick : {kRight, kDown, Vec3{0, 1, 0}}) {
        level.hold(stick, kJump);
        level.step();
        level.hold(stick);
        level.step();
        EXPECT_EQ(p.stateIndex, PlayerStandard::kOnGround);
        EXPECT_EQ(ground(p).subHandler, &PlayerOnGroundState::updateIdle);
        EXPECT_FALSE(p.crouching);
    }
    EXPECT_NEAR(p.velocity.x, 30.0f - 6 * 3.0f, 1e-4f);  // friction still applies
    // No falling off an edge either: the floor ends at 85.
    p.teleport(95, 5, 0);
    level.steps(5);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kOnGround);
    const size_t bullets = level.world().groups[ThingyGroup::Bullets].size();
    level.hold(Vec3{}, kFire);
    level.step();
    EXPECT_EQ(level.world().groups[ThingyGroup::Bullets].size(), bullets + 1) << "the idle shot still leaves";
    EXPECT_TRUE(p.unit->skeleton->isPlaying("idle_recoil"));
}

// Stand-ins of group Carts: a mine cart (type id 41) and a moving ladder (38), which shares the group.
Thingy* makeGroupSeven(Quorvan::Unit* unit) {
    return new Thingy(unit, ThingyGroup::Carts);
}

TEST(PlayerStates, RisingIntoACartFromBelowPushesThePlayerUnderItAndStopsTheRiseButALadderIsNoCart) {
    struct Case {
        int typeId;
        bool pushed;
    };
    for (const Case& c : {Case{ThingyType::Minecart, true}, Case{ThingyType::MovingLadder, false}}) {
        testkit::ClassOverride carts(c.typeId, makeGroupSeven);
        {
            testkit::PlayerLevel level;
            level.world().spawnThingy(c.typeId, "cart", Vec3{50, 40, 0}, Quorvan::Quat{});
            PlayerStandard& p = level.spawn(Vec3{50, 25, 0});
            level.hold(Vec3{});
            level.step();
            ASSERT_TRUE(p.changeState(PlayerStandard::kInAir));
            p.velocity.y = 50.0f;
            p.unit->position.y = 25.0f;
            p.centre.y = 35.0f;
            level.step();
            EXPECT_EQ(p.stateIndex, PlayerStandard::kInAir) << c.typeId;
            if (c.pushed) {
                EXPECT_EQ(p.velocity.y, 0.0f);
                EXPECT_NEAR(p.unit->position.y, 19.0f, 1e-4f);  // 21 under the cart
            } else {
                EXPECT_GT(p.velocity.y, 0.0f);
                EXPECT_GT(p.unit->position.y, 25.0f);
            }
            EXPECT_TRUE(p.minecart.empty()) << "no ride without the cart state";
        }
    }
}

TEST(PlayerStates, TheMushroomTakeOffs) {
    constexpr int kBounceShroom = ThingyType::BounceShroom;
    struct Case {
        int pressStep;  // ground steps before the press (-1: none)
        float speed;
    };
    const Case cases[] = {{0, 85.0f}, {3, 131.75f}, {-1, 119.0f}};
    for (const Case& c : cases) {
        testkit::PlayerLevel level;
        testkit::StandInPlatforms shrooms(kBounceShroom);
        shrooms.spawn(Vec3{50, 10, 0});
        PlayerStandard& p = level.spawn(Vec3{50, 11, 0});
        level.hold(Vec3{});
        level.step();  // the first update finds no floor yet
        ASSERT_EQ(p.stateIndex, PlayerStandard::kInAir);
        int guard = 0;
        while (p.stateIndex != PlayerStandard::kOnGround && ++guard < 60) level.step();
        ASSERT_EQ(p.stateIndex, PlayerStandard::kOnGround);
        ASSERT_NE(p.standingPlatform(), nullptr);
        float takeOff = 0.0f;
        for (int i = 0; i < 30 && takeOff == 0.0f; ++i) {
            level.hold(Vec3{}, i == c.pressStep ? kJump : 0u);
            level.step();
            if (p.stateIndex == PlayerStandard::kInAir) takeOff = p.velocity.y;
        }
        // The take-off speed is set in the ground step; the air state has not run yet.
        EXPECT_FLOAT_EQ(takeOff, c.speed) << c.pressStep;
        if (c.pressStep < 0) {
            // Without a press it bounces in the first step past a quarter of a second on it.
            EXPECT_GT(ground(p).bounceTime, 0.25f);
            EXPECT_LE(ground(p).bounceTime, 0.25f + 1.0f / 60.0f + 1e-4f);
        }
    }
}

}  // namespace
