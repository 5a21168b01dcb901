/*
 * Flies the clone between leaving a floor and landing on one. Entry decides whether this flight
 * has light-gravity time to spend; each step then takes fire, gravity, ceiling, landing and
 * steering in that order. Landing hands over to the ground state.
 */
#include "game/enemies/CloneBossInAirState.h"

#include "game/enemies/CloneBoss.h"

namespace {

constexpr float kGravity = 300.0f;
constexpr float kHeldGravity = 60.0f;
constexpr float kHoldTime = 0.35f;
constexpr float kFallLimit = 130.0f;
constexpr float kAirSpeed = 45.0f;

}  // namespace

CloneBossInAirState::CloneBossInAirState(CloneBoss* owner) : CloneBossState(owner) {}

void CloneBossInAirState::enter(float /*time*/, int /*previousIndex*/) {
    const bool jump = clone->jumpButton && clone->velocity.y > 0.0f;
    holdTime = jump ? kHoldTime : 0.0f;
    turned = !jump;
}

void CloneBossInAirState::update(float time, float dt) {
    (this->*subHandler)(time, dt);
    if (clone->velocity.y < -kFallLimit) clone->velocity.y = -kFallLimit;
}

void CloneBossInAirState::updateAirborne(float /*time*/, float dt) {
    if (clone->fireButton && clone->shoot()) {
        replay(PlayerMoves::kFallRecoil, 0.08f);
        turned = true;
    }
    // Letting go of the button zeroes the time left, so pressing again in mid-air brings no light
    // gravity back. From a take-off at 85, a full hold rises about 33, no hold about 12.
    if (clone->jumpButton && clone->velocity.y > 0.0f && holdTime > 0.0f)
        holdTime -= dt;
    else
        holdTime = 0.0f;
    clone->velocity.y -= (holdTime > 0.0f ? kHeldGravity : kGravity) * dt;
    ceilingStop();
    if (clone->velocity.y <= 40.0f && !turned) {
        play(PlayerMoves::kJumpTurn, 0.05f);
        turned = true;
    }
    // The speed test keeps a rising clone that still touches the floor from landing.
    if (clone->velocity.y <= 0.0f && clone->contactNormal.y > 0.0f) {
        clone->velocity.y = 0.0f;
        clone->changeState(CloneBoss::kOnGround);
    }
    if (Quorvan::floatAbs(clone->stick.x) >= 0.3f) {
        faceByStick();
        approachX(kAirSpeed * static_cast<float>(clone->facing), 150.0f, dt);
    } else {
        approachX(0.0f, 50.0f, dt);
    }
    wallStop();
}
