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
        Quorvan::Animation* land = play("land", 0.1f);
        const Quorvan::Vec3 stick = clone->stick;
        if (stick.y < -0.5f) {
            queue(land, byFacing("crouch", "crouch_flipped"), 0.25f);
            setSpeed(land, 1.6f);
            subHandler = &CloneBossOnGroundState::updateCrouch;
            nextTurnTime = 0.0f;
        } else if (Quorvan::floatAbs(stick.x) > 0.5f) {
            queue(land, "run", 0.2f);
            setSpeed(land, 1.6f);
            subHandler = &CloneBossOnGroundState::updateRun;
        } else {
            queue(land, "idle", 0.2f);
            setSpeed(land, 1.3f);
            subHandler = &CloneBossOnGroundState::updateIdle;
        }
    } else {
        play("idle", 0.1f);
        subHandler = &CloneBossOnGroundState::updateIdle;
    }
}

void CloneBossOnGroundState::exit(float /*time*/, int /*nextIndex*/) {
    clone->crouched = false;
}

void CloneBossOnGroundState::update(float time, float dt) {
    const bool title = level::titleShowing();
    if (title) subHandler = &CloneBossOnGroundState::updateIdle;
    (this->*subHandler)(time, dt);
    if (title) return;

    if (clone->contactNormal.y <= 0.0f) {
        clone->changeState(CloneBoss::kInAir);
        play("fall", 0.25f);
        return;
    }
    clone->velocity.y = 0.0f;
    if (clone->jumpButton) {
        clone->velocity.y = kJumpSpeed;
        clone->changeState(CloneBoss::kInAir);
        queue(play("jumpoff", 0.1f), "jump_up", 0.1f);
    }
}

void CloneBossOnGroundState::updateIdle(float /*time*/, float dt) {
    if (clone->fireButton && clone->shoot()) {
        Quorvan::Animation* recoil = replay("idle_recoil", 0.07f);
        setSpeed(recoil, 1.5f);
        queue(recoil, "idle", 0.1f);
    }
    if (!level::titleShowing()) {
        const Quorvan::Vec3 stick = clone->stick;
        if (stick.y < -0.5f) {
            play(byFacing("crouch", "crouch_flipped"), 0.1f);
            nextTurnTime = 0.0f;
            subHandler = &CloneBossOnGroundState::updateCrouch;
            return;
        }
        if (Quorvan::floatAbs(stick.x) > 0.5f) {
            play("run", 0.1f);
            subHandler = &CloneBossOnGroundState::updateRun;
        }
    }
    approachX(0.0f, 180.0f, dt);
    wallStop();
}

void CloneBossOnGroundState::updateCrouch(float time, float dt) {
    clone->crouched = true;
    if (clone->fireButton && clone->shoot())
        queue(replay(byFacing("crouch_recoil", "crouch_flipped_recoil"), 0.1f),
              byFacing("crouch", "crouch_flipped"), 0.0f);

    const Quorvan::Vec3 stick = clone->stick;
    const bool turns = (stick.x < -0.5f && clone->facing > 0) || (stick.x > 0.5f && clone->facing < 0);
    if (turns && nextTurnTime < time) {
        nextTurnTime = time + 0.1f;
        if (clone->facing > 0)
            queue(play("crouch_turn", 0.05f), "crouch_flipped", 0.01f);
        else
            queue(play("crouch_turn2", 0.05f), "crouch", 0.01f);
        clone->facing = -clone->facing;
        clone->targetAngle = static_cast<float>(clone->facing) * kPi / 2.0f;
    }

    approachX(0.0f, 400.0f, dt);
    wallStop();

    // It stands up without looking above its head; the tile collision pushes it out after.
    if (stick.y > -0.4f) {
        play("idle", 0.1f);
        subHandler = &CloneBossOnGroundState::updateIdle;
        clone->crouched = false;
    }
}

void CloneBossOnGroundState::updateRun(float /*time*/, float dt) {
    if (Quorvan::floatAbs(clone->stick.x) < 0.3f) {
        play("idle", 0.2f);
        subHandler = &CloneBossOnGroundState::updateIdle;
        return;
    }
    faceByStick();
    approachX(kRunSpeed * static_cast<float>(clone->facing), 200.0f, dt);
    wallStop();
}
