#include "game/world/player/PlayerState.h"

#include "engine/animation/Animation.h"
#include "game/world/player/PlayerStandard.h"

PlayerState::PlayerState(PlayerStandard* owner) : player(owner), unit(owner->unit), input(owner->input) {}

PlayerState::~PlayerState() = default;

void PlayerState::exit(float /*time*/, int /*nextIndex*/) {}

Quorvan::Animation* PlayerState::play(const std::string& name, float crossfade) {
    return playAnimation(unit, name, crossfade);
}

Quorvan::Animation* PlayerState::replay(const std::string& name, float crossfade) {
    Quorvan::Animation* animation = playAnimation(unit, name, crossfade);
    if (animation) animation->setTime(0.0f);
    return animation;
}

void PlayerState::queue(Quorvan::Animation* animation, const std::string& name, float crossfade) {
    // The crossfade is the lead time: the next one blends in over it, ending as this one ends.
    if (animation) animation->queueNext(name, crossfade);
}

void PlayerState::setSpeed(Quorvan::Animation* animation, float speed) {
    if (animation) animation->speed = speed;
}

const std::string& PlayerState::byFacing(const std::string& right, const std::string& left) const {
    return player->facing > 0 ? right : left;
}

void PlayerState::friction(float rate, float dt) {
    player->velocity.x = Quorvan::floatApproach(player->velocity.x, 0.0f, rate * dt);
}

void PlayerState::wallRule(bool withPush) {
    const float vx = player->velocity.x;
    if (player->contactNormal.x * vx < 0.0f && (!withPush || player->pushVelocity.x * vx >= 0.0f))
        player->velocity.x = 0.0f;
}
