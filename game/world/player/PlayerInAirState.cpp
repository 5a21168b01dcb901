/*
 * Moves the player through a jump or a fall. An update tries for a ladder, then runs the
 * sub-handler, which looks for a cart before it shoots, applies gravity, lands and steers. The
 * ceiling and floor tests read player->contactNormal, which the cart check may write, so that
 * check has to come first. A landing zeroes the vertical speed and hands over to the ground state.
 */
#include "game/world/player/PlayerInAirState.h"

#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"

using Quorvan::kPi;
using Quorvan::Vec3;

namespace {

constexpr float kJumpHoldTime = 0.35f;
constexpr float kAirSpeed = 45.0f;

}  // namespace

PlayerInAirState::PlayerInAirState(PlayerStandard* owner) : PlayerState(owner) {}

void PlayerInAirState::enter(float /*time*/, int /*previousIndex*/) {
    // Without a press in this step, as in a mushroom's own bounce, full gravity applies from the
    // start.
    jumpHoldTime = input->wasPressed(kPlayerJump) ? kJumpHoldTime : 0.0f;
    turnPlayed = player->velocity.y <= 0.0f;
}

void PlayerInAirState::update(float time, float dt) {
    if (player->tryGrabLadder()) return;
    (this->*subHandler)(time, dt);
    if (player->velocity.y < -Player::maxFallSpeed) player->velocity.y = -Player::maxFallSpeed;
}

void PlayerInAirState::updateAirborne(float /*time*/, float dt) {
    Vec3& v = player->velocity;
    if (checkCartLanding()) {
        player->changeState(PlayerStandard::kInCart);
        return;
    }
    if (input->wasPressed(kPlayerFire) && player->shoot(false, Vec3{})) {
        replay(PlayerMoves::kFallRecoil, 0.08f);
        // Counts as played, so that the turn-over does not cut off the recoil.
        turnPlayed = true;
    }

    // Letting go of jump, or no longer rising, ends the hold for good: a second press in the air
    // finds no time left.
    if (input->isHeld(kPlayerJump) && v.y > 0.0f && jumpHoldTime > 0.0f)
        jumpHoldTime -= dt;
    else
        jumpHoldTime = 0.0f;
    v.y -= (jumpHoldTime > 0.0f ? Player::jumpHoldGravity : Player::gravity) * dt;
    if (player->contactNormal.y < 0.0f && v.y > 0.0f) v.y = 0.0f;

    if (v.y <= 40.0f && !turnPlayed) {
        play(PlayerMoves::kJumpTurn, 0.05f);
        turnPlayed = true;
    }

    if (v.y <= 0.0f && player->contactNormal.y > 0.0f) {
        if (v.y < -10.0f) Quorvan::gManagers->soundManager->playSoundAt("land1", unit->position, 1.0f);
        v.y = 0.0f;
        player->changeState(PlayerStandard::kOnGround);
    }

    const Vec3 stick = input->getStick();
    if (Quorvan::floatAbs(stick.x) < 0.3f) {
        friction(50.0f, dt);
    } else {
        player->facing = stick.x < 0.0f ? -1 : 1;
        player->updateCamera(static_cast<float>(player->facing), dt);
        // Toward the stick's side at 150 a second, shedding speed beyond 45 at 50 a second.
        const float target = kAirSpeed * static_cast<float>(player->facing);
        const float gain = 150.0f * dt, shed = 50.0f * dt;
        // The rates swap with the facing, so that speeding up toward the target always gets the
        // larger one. Facing right with dt 0.02, up is 3 and down is 1: a speed of -20 becomes
        // -17, 60 becomes 59, and 44 snaps to 45.
        const float up = player->facing > 0 ? gain : shed, down = player->facing > 0 ? shed : gain;
        if (v.x + up < target)
            v.x += up;
        else if (v.x - down > target)
            v.x -= down;
        else
            v.x = target;
    }
    player->yaw = static_cast<float>(player->facing) * kPi / 2.0f;
    wallRule(true);
}

bool PlayerInAirState::checkCartLanding() {
    const World* world = level::world();
    const Vec3 p = unit->position;
    Thingy* cart = world ? world->findNearest(ThingyGroup::Carts, p.x, p.y, p.z) : nullptr;
    // The Carts group also holds the moving ladders.
    if (!cart || cart->typeId != ThingyType::Minecart) return false;
    const Vec3 c = cart->unit->position;
    if (!(c.y - 21.0f < p.y && p.y < c.y + 10.0f && Quorvan::floatAbs(p.x - c.x) < 14.0f)) return false;

    const Vec3 candidates[4] = {{p.x, c.y + 10.0f, p.z},   // on top
                                {p.x, c.y - 21.0f, p.z},   // below
                                {c.x - 14.0f, p.y, p.z},   // left
                                {c.x + 14.0f, p.y, p.z}};  // right
    // The shortest way out of the cart's box decides. At 2 right of its centre and 7 above, the
    // top is 3 away and the player lands; at 11 right and 5 below, the right side is 3 away and
    // the player is pushed there.
    int nearest = 0;
    float best = 10000.0f;
    for (int i = 0; i < 4; ++i) {
        const float d = Quorvan::vec3Length(candidates[i] - p);
        if (d < best) best = d, nearest = i;
    }
    if (nearest == 0) {
        player->minecart = world->ref(cart);
        return true;
    }
    const Vec3 to = candidates[nearest];
    if (to.x != p.x) player->contactNormal.x = to.x > p.x ? 1.0f : -1.0f;
    if (to.y != p.y) player->contactNormal.y = to.y > p.y ? 1.0f : -1.0f;
    // The centre shifts by the same offset, so that it keeps its place relative to the unit.
    player->centre += to - p;
    unit->position = to;
    return false;
}
