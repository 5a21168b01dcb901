/*
 * Carries a hit player through friction and gravity for 0.3 s, then hands him to the in-air state;
 * without health he stays here, braked sideways and kept from falling.
 */
#include "game/world/player/PlayerHurt.h"

#include "game/world/player/PlayerStandard.h"

PlayerHurt::PlayerHurt(PlayerStandard* owner) : PlayerState(owner) {}

void PlayerHurt::enter(float time, int /*previousIndex*/) {
    enterTime = time;
}

void PlayerHurt::update(float time, float dt) {
    Quorvan::Vec3& v = player->velocity;
    friction(30.0f, dt);
    v.y -= Player::gravity * dt;
    // Contact from above stops the rise, so gravity takes over at once.
    if (player->contactNormal.y < 0.0f && v.y > 0.0f) v.y = 0.0f;
    if (player->health <= 0.0f) {
        v.x = Quorvan::floatApproach(v.x, 0.0f, 130.0f * dt);
        if (v.y < 0.0f) v.y = 0.0f;
        return;
    }
    if (time > enterTime + 0.3f) {
        play(PlayerMoves::kFall, 0.2f);
        player->changeState(PlayerStandard::kInAir);
    }
}
