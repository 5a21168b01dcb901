/*
 * Runs the player's step on a floor through one of three sub-handlers, which shoot, steer, brake
 * and choose their successor. After the sub-handler, update tests in a fixed order: lost floor
 * contact, then a jump or bounce, then a ladder, and the first two return as soon as they apply.
 * Both ways into the air start their animation after changeState, since the air state's enter
 * starts none. The thresholds for entering and leaving a pose differ, so that a stick held near
 * one does not flicker between poses.
 */
#include "game/world/player/PlayerOnGroundState.h"

#include "engine/animation/Animation.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"

using Quorvan::kPi;

namespace {

constexpr float kJumpSpeed = 85.0f;
constexpr float kBouncePressSpeed = 131.75f;
constexpr float kBounceSpeed = 119.0f;
constexpr float kRunSpeed = 45.0f;

}  // namespace

PlayerOnGroundState::PlayerOnGroundState(PlayerStandard* owner) : PlayerState(owner) {}

void PlayerOnGroundState::enter(float /*time*/, int previousIndex) {
    if (previousIndex == PlayerStandard::kInAir) {
        const Quorvan::Vec3 stick = input->getStick();
        if (stick.y < -0.5f) {
            play(byFacing(PlayerMoves::kLandToCrouch, PlayerMoves::kLandToCrouchFlipped), 0.05f);
            subHandler = &PlayerOnGroundState::updateCrouch;
            // Zero lifts any wait left from an earlier crouch, so the first turn is not held back.
            nextTurnTime = 0.0f;
        } else if (Quorvan::floatAbs(stick.x) > 0.5f) {
            play(PlayerMoves::kLandToRun, 0.05f);
            subHandler = &PlayerOnGroundState::updateRun;
        } else {
            play(PlayerMoves::kLandToIdle, 0.05f);
            subHandler = &PlayerOnGroundState::updateIdle;
        }
    } else {
        play(PlayerMoves::kIdle, 0.1f);
        subHandler = &PlayerOnGroundState::updateIdle;
    }
    bounceTime = 0.0f;
}

void PlayerOnGroundState::exit(float /*time*/, int /*nextIndex*/) {
    // A jump or a fall out of a crouch bypasses the clearing in updateCrouch, and the flag would
    // otherwise keep the body box at its crouched height.
    player->crouching = false;
}

void PlayerOnGroundState::update(float time, float dt) {
    const bool title = level::titleShowing();
    if (title) subHandler = &PlayerOnGroundState::updateIdle;
    (this->*subHandler)(time, dt);
    if (title) return;

    if (player->contactNormal.y <= 0.0f) {
        player->changeState(PlayerStandard::kInAir);
        // With no upward speed, the air state's enter counts the turn-over as played, so it does
        // not replace this fall.
        play(PlayerMoves::kFall, 0.25f);
        return;
    }
    player->velocity.y = 0.0f;
    const MovingPlatform* platform = player->standingPlatform();
    const bool onShroom = platform && platform->typeId == ThingyType::BounceShroom;
    if (onShroom) bounceTime += dt;

    const bool jump = input->wasPressed(kPlayerJump);
    if (jump || bounceTime > 0.25f) {
        float speed = kJumpSpeed;
        // On a mushroom, a press within the first 0.04 s gives the plain 85, a later one 131.75,
        // and no press at all 119 once 0.25 s have passed.
        if (onShroom && bounceTime > 0.04f) speed = jump ? kBouncePressSpeed : kBounceSpeed;
        // Set before the switch, because the air state's enter reads this speed to decide whether
        // a turn-over is still to come.
        player->velocity.y = speed;
        player->changeState(PlayerStandard::kInAir);
        play(PlayerMoves::kJumpOff, 0.1f);
        return;
    }
    player->tryGrabLadder();
}

void PlayerOnGroundState::startCrouch() {
    play(byFacing(PlayerMoves::kCrouch, PlayerMoves::kCrouchFlipped), 0.1f);
    nextTurnTime = 0.0f;
    subHandler = &PlayerOnGroundState::updateCrouch;
}

void PlayerOnGroundState::updateIdle(float /*time*/, float dt) {
    if (input->wasPressed(kPlayerFire) && player->shoot(false, Quorvan::Vec3{}))
        replay(PlayerMoves::kIdleRecoil, 0.07f);
    if (!level::titleShowing()) {
        const Quorvan::Vec3 stick = input->getStick();
        if (stick.y < -0.5f) {
            startCrouch();
            return;  // no friction in this step
        }
        if (Quorvan::floatAbs(stick.x) > 0.5f) {
            play(PlayerMoves::kRun, 0.1f);
            // The run takes over in the next step; this one still ends with the idle friction.
            subHandler = &PlayerOnGroundState::updateRun;
        }
    }
    friction(180.0f, dt);
    wallRule(false);
}

void PlayerOnGroundState::updateCrouch(float time, float dt) {
    player->crouching = true;
    if (input->wasPressed(kPlayerFire) && player->shoot(false, Quorvan::Vec3{}))
        replay(byFacing(PlayerMoves::kCrouchRecoil, PlayerMoves::kCrouchFlippedRecoil), 0.1f);

    const Quorvan::Vec3 stick = input->getStick();
    const bool turns = (stick.x < -0.5f && player->facing > 0) || (stick.x > 0.5f && player->facing < 0);
    // At least 0.1 s lies between turns: after one at 2.0, a stick thrown back at 2.05 does
    // nothing until the time has passed 2.1.
    if (turns && nextTurnTime < time) {
        nextTurnTime = time + 0.1f;
        if (player->facing > 0)
            play(PlayerMoves::kCrouchTurn, 0.05f);
        else
            play(PlayerMoves::kCrouchTurn2, 0.05f);
        // Flipped only after the animation is chosen, since that choice depends on the old side.
        player->facing = -player->facing;
        player->yaw = static_cast<float>(player->facing) * kPi / 2.0f;
    }

    friction(400.0f, dt);
    wallRule(false);

    const TileMap* map = level::tileMap();
    // A solid tile 15 above the unit, along the player's own up, keeps the crouch even with the
    // stick released, so the player cannot stand up into a low ceiling.
    const Quorvan::Vec3 head = unit->position + player->gravityUp * 15.0f;
    if (stick.y > -0.4f && !(map && map->getTileAt(head.x, head.y, head.z, kTileSolid))) {
        play(PlayerMoves::kIdle, 0.1f);
        subHandler = &PlayerOnGroundState::updateIdle;
        player->crouching = false;
    }
}

void PlayerOnGroundState::updateRun(float /*time*/, float dt) {
    if (input->wasPressed(kPlayerFire) && player->shoot(false, Quorvan::Vec3{})) {
        // The arm's kick plays over the running legs.
        if (Quorvan::Animation* recoil = setAnimation(unit, PlayerMoves::kArmRecoil)) {
            recoil->setTime(1.0f / 30.0f);
            recoil->weight = 1.0f;
            recoil->layer = 0;
        }
    }
    const Quorvan::Vec3 stick = input->getStick();
    if (stick.y < -0.7f) {
        startCrouch();
        return;
    }
    // A run starts beyond 0.5 but ends only below 0.3, so a stick at 0.4 keeps a run going without
    // being able to start one.
    if (Quorvan::floatAbs(stick.x) < 0.3f) {
        play(PlayerMoves::kIdle, 0.2f);
        subHandler = &PlayerOnGroundState::updateIdle;
        return;
    }
    player->facing = stick.x < 0.0f ? -1 : 1;
    player->updateCamera(static_cast<float>(player->facing), dt);
    player->yaw = static_cast<float>(player->facing) * kPi / 2.0f;
    // From rest the full 45 takes 0.225 s; reversing from -45 takes twice that.
    player->velocity.x = Quorvan::floatApproach(player->velocity.x,
                                                kRunSpeed * static_cast<float>(player->facing), 200.0f * dt);
    wallRule(true);
}
