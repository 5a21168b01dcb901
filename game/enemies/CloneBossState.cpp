#include "game/enemies/CloneBossState.h"

#include "engine/animation/Animation.h"
#include "game/enemies/CloneBoss.h"

using Quorvan::kPi;

CloneBossState::CloneBossState(CloneBoss* owner) : clone(owner), unit(owner->unit) {}

CloneBossState::~CloneBossState() = default;

void CloneBossState::exit(float /*time*/, int /*nextIndex*/) {}

Quorvan::Animation* CloneBossState::play(const std::string& name, float crossfade) {
    return playAnimation(unit, name, crossfade);
}

Quorvan::Animation* CloneBossState::replay(const std::string& name, float crossfade) {
    Quorvan::Animation* animation = play(name, crossfade);
    if (animation) animation->setTime(0.0f);
    return animation;
}

void CloneBossState::queue(Quorvan::Animation* animation, const std::string& name, float crossfade) {
    if (animation) animation->queueNext(name, crossfade);
}

void CloneBossState::setSpeed(Quorvan::Animation* animation, float speed) {
    if (animation) animation->speed = speed;
}

const std::string& CloneBossState::byFacing(const std::string& right, const std::string& left) const {
    return clone->facing > 0 ? right : left;
}

void CloneBossState::approachX(float v, float rate, float dt) {
    clone->velocity.x = Quorvan::floatApproach(clone->velocity.x, v, rate * dt);
}

void CloneBossState::wallStop() {
    if (clone->contactNormal.x * clone->velocity.x < 0.0f) clone->velocity.x = 0.0f;
}

void CloneBossState::faceByStick() {
    clone->facing = clone->stick.x < 0.0f ? -1 : 1;
    clone->targetAngle = static_cast<float>(clone->facing) * kPi / 2.0f;
}

void CloneBossState::ceilingStop() {
    if (clone->contactNormal.y < 0.0f && clone->velocity.y > 0.0f) clone->velocity.y = 0.0f;
}
