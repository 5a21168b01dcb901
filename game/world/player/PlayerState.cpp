/*
 * Gives the player's movement states their shared ways to start animations on the unit and to
 * brake horizontal velocity, which PlayerStandard::update integrates right after the state's step.
 */
#include "game/world/player/PlayerState.h"

#include "engine/animation/Animation.h"
#include "game/world/player/PlayerStandard.h"

PlayerState::PlayerState(PlayerStandard* owner) : player(owner), unit(owner->unit), input(owner->input) {}

PlayerState::~PlayerState() = default;

void PlayerState::exit(float /*time*/, int /*nextIndex*/) {}

Quorvan::Animation* PlayerState::play(const AnimationPlay& play, float crossfade) {
    return playAnimation(unit, play, crossfade);
}

Quorvan::Animation* PlayerState::replay(const AnimationPlay& play, float crossfade) {
    Quorvan::Animation* animation = playAnimation(unit, play, crossfade);
    if (animation) animation->setTime(0.0f);
    return animation;
}

const AnimationPlay& PlayerState::byFacing(const AnimationPlay& right, const AnimationPlay& left) const {
    return player->facing > 0 ? right : left;
}

void PlayerState::friction(float rate, float dt) {
    player->velocity.x = Quorvan::floatApproach(player->velocity.x, 0.0f, rate * dt);
}

// The state's step runs before the player clears the contact normal, so this sees the contact of
// the previous update. Running right at 40 against a normal of x -1 gives -40, and the velocity is
// stopped; running away from that wall gives a positive product, and the velocity stays.
void PlayerState::wallRule(bool withPush) {
    const float vx = player->velocity.x;
    if (player->contactNormal.x * vx < 0.0f && (!withPush || player->pushVelocity.x * vx >= 0.0f))
        player->velocity.x = 0.0f;
}
