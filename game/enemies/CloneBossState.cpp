/*
 * Supplies the motion and animation steps shared by the clone's states. The helpers change the
 * clone directly, so their order within a state's update matters: the stops judge the velocity as
 * it stands when they are called. The base exit is empty, for states with nothing to undo.
 */
#include "game/enemies/CloneBossState.h"

#include "engine/animation/Animation.h"
#include "game/enemies/CloneBoss.h"

using Quorvan::kPi;

CloneBossState::CloneBossState(CloneBoss* owner) : clone(owner), unit(owner->unit) {}

CloneBossState::~CloneBossState() = default;

void CloneBossState::exit(float /*time*/, int /*nextIndex*/) {}

Quorvan::Animation* CloneBossState::play(const AnimationPlay& play, float crossfade) {
    return playAnimation(unit, play, crossfade);
}

Quorvan::Animation* CloneBossState::replay(const AnimationPlay& play, float crossfade) {
    Quorvan::Animation* animation = this->play(play, crossfade);
    if (animation) animation->setTime(0.0f);
    return animation;
}

const AnimationPlay& CloneBossState::byFacing(const AnimationPlay& right, const AnimationPlay& left) const {
    return clone->facing > 0 ? right : left;
}

void CloneBossState::approachX(float v, float rate, float dt) {
    clone->velocity.x = Quorvan::floatApproach(clone->velocity.x, v, rate * dt);
}

void CloneBossState::wallStop() {
    // Opposite signs mean moving into the wall: normal 1 with speed -45 stops, while speed 45
    // leads away and is kept.
    if (clone->contactNormal.x * clone->velocity.x < 0.0f) clone->velocity.x = 0.0f;
}

void CloneBossState::faceByStick() {
    // A centred stick would face right, so callers test its deflection first.
    clone->facing = clone->stick.x < 0.0f ? -1 : 1;
    clone->targetAngle = static_cast<float>(clone->facing) * kPi / 2.0f;
}

void CloneBossState::ceilingStop() {
    if (clone->contactNormal.y < 0.0f && clone->velocity.y > 0.0f) clone->velocity.y = 0.0f;
}
