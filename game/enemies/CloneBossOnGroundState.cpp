/*
 * Moves the clone along a floor and decides when it leaves it. Entry picks one of three
 * sub-handlers by the stick; they then replace one another through subHandler, and the one set
 * runs first in each update. The shared part after it tests for a lost floor, then for a jump.
 * Jump and fall both go to the air state, whose entry reads the velocity left here.
 */
#include "game/enemies/CloneBossOnGroundState.h"

#include "engine/animation/Animation.h"
#include "game/base/Level.h"
#include "game/enemies/CloneBoss.h"

using Quorvan::kPi;

namespace {

constexpr float kJumpSpeed = 85.0f;
constexpr float kRunSpeed = 45.0f;

}  // namespace

CloneBossOnGroundState::CloneBossOnGroundState(CloneBoss* owner) : CloneBossState(owner) {}

void CloneBossOnGroundState::enter(float /*time*/, int previousIndex) {
    if (previousIndex == CloneBoss::kInAir) {
        const Quorvan::Vec3 stick = clone->stick;
        if (stick.y < -0.5f) {
            play(byFacing(PlayerMoves::kLandToCrouch, PlayerMoves::kLandToCrouchFlipped), 0.1f);
            subHandler = &CloneBossOnGroundState::updateCrouch;
            // Zero lets the first turn of this crouch happen without waiting for a time left from
            // an earlier one.
            nextTurnTime = 0.0f;
        } else if (Quorvan::floatAbs(stick.x) > 0.5f) {
            play(PlayerMoves::kLandToRun, 0.1f);
            subHandler = &CloneBossOnGroundState::updateRun;
        } else {
            play(PlayerMoves::kLandToIdle, 0.1f);
            subHandler = &CloneBossOnGroundState::updateIdle;
        }
    } else {
        play(PlayerMoves::kIdle, 0.1f);
        subHandler = &CloneBossOnGroundState::updateIdle;
    }
}

void CloneBossOnGroundState::exit(float /*time*/, int /*nextIndex*/) {
    // A jump or a fall can leave straight out of the crouch, without passing the stand-up branch
    // that clears the flag.
    clone->crouched = false;
}

void CloneBossOnGroundState::update(float time, float dt) {
    const bool title = level::titleShowing();
    if (title) subHandler = &CloneBossOnGroundState::updateIdle;
    (this->*subHandler)(time, dt);
    // Returning here skips the floor test and the jump, so neither can change the state behind the
    // menu.
    if (title) return;

    if (clone->contactNormal.y <= 0.0f) {
        clone->changeState(CloneBoss::kInAir);
        play(PlayerMoves::kFall, 0.25f);
        return;
    }
    clone->velocity.y = 0.0f;
    if (clone->jumpButton) {
        // The speed must be set before the change of state: the air state's entry grants the
        // light-gravity time only if it finds the button down and the clone rising.
        clone->velocity.y = kJumpSpeed;
        clone->changeState(CloneBoss::kInAir);
        play(PlayerMoves::kJumpOff, 0.1f);
    }
}

void CloneBossOnGroundState::updateIdle(float /*time*/, float dt) {
    if (clone->fireButton && clone->shoot()) replay(PlayerMoves::kIdleRecoil, 0.07f);
    if (!level::titleShowing()) {
        const Quorvan::Vec3 stick = clone->stick;
        if (stick.y < -0.5f) {
            play(byFacing(PlayerMoves::kCrouch, PlayerMoves::kCrouchFlipped), 0.1f);
            nextTurnTime = 0.0f;
            subHandler = &CloneBossOnGroundState::updateCrouch;
            return;
        }
        // No return here, so this step still brakes; the run speeds up from the next step.
        if (Quorvan::floatAbs(stick.x) > 0.5f) {
            play(PlayerMoves::kRun, 0.1f);
            subHandler = &CloneBossOnGroundState::updateRun;
        }
    }
    approachX(0.0f, 180.0f, dt);
    wallStop();
}

void CloneBossOnGroundState::updateCrouch(float time, float dt) {
    clone->crouched = true;
    if (clone->fireButton && clone->shoot())
        replay(byFacing(PlayerMoves::kCrouchRecoil, PlayerMoves::kCrouchFlippedRecoil), 0.1f);

    const Quorvan::Vec3 stick = clone->stick;
    const bool turns = (stick.x < -0.5f && clone->facing > 0) || (stick.x > 0.5f && clone->facing < 0);
    // A stick held against the facing turns the clone once, after which the two agree; the wait
    // limits a stick flicked to and fro.
    if (turns && nextTurnTime < time) {
        nextTurnTime = time + 0.1f;
        if (clone->facing > 0)
            play(PlayerMoves::kCrouchTurn, 0.05f);
        else
            play(PlayerMoves::kCrouchTurn2, 0.05f);
        clone->facing = -clone->facing;
        clone->targetAngle = static_cast<float>(clone->facing) * kPi / 2.0f;
    }

    approachX(0.0f, 400.0f, dt);
    wallStop();

    // It stands up without looking above its head; the tile collision pushes it out after.
    if (stick.y > -0.4f) {
        // Crouching starts below -0.5 and ends above -0.4, so a stick trembling around -0.45
        // doesn't switch back and forth.
        play(PlayerMoves::kIdle, 0.1f);
        subHandler = &CloneBossOnGroundState::updateIdle;
        clone->crouched = false;
    }
}

void CloneBossOnGroundState::updateRun(float /*time*/, float dt) {
    // The run starts above 0.5 but lasts down to 0.3, for the same steadiness as in the crouch.
    if (Quorvan::floatAbs(clone->stick.x) < 0.3f) {
        play(PlayerMoves::kIdle, 0.2f);
        subHandler = &CloneBossOnGroundState::updateIdle;
        return;
    }
    faceByStick();
    approachX(kRunSpeed * static_cast<float>(clone->facing), 200.0f, dt);
    wallStop();
}
