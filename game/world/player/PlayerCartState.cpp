/*
 * Drives the ridden cart along the rails and holds the player's unit at an offset from it. Each
 * update first lets that offset fall and centre, then driveCart moves the cart, and only then is
 * the player placed at cart plus offset, so he does not trail it by an update. The airborne flag,
 * cartVelocity and the two slope angles carry over between updates; hurt changes them from
 * outside, and the next driveCart acts on them.
 */
#include "game/world/player/PlayerCartState.h"

#include <algorithm>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Managers.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/world/RailThingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"

using Quorvan::kPi;
using Quorvan::Vec3;

namespace {

void playSoundAt(const char* name, Vec3 at) {
    Quorvan::gManagers->soundManager->playSoundAt(name, at, 1.0f);
}

}  // namespace

PlayerCartState::PlayerCartState(PlayerStandard* owner) : PlayerState(owner) {}

void PlayerCartState::enter(float /*time*/, int /*previousIndex*/) {
    const Thingy* cart = player->ridden();
    riderOffset = cart ? unit->position - cart->unit->position : Vec3{};
    riderCentringSpeed = 50.0f;
    // Read before the player's velocity is cleared below, so that the fall into the seat goes on
    // at the speed he arrived with.
    riderVy = player->velocity.y;
    cartVelocity = Vec3{};
    player->velocity = Vec3{};
    // Starts as if on rails: when no rail takes the cart in the first drive, it goes airborne with
    // a vertical speed of 0.
    airborne = false;
    slopeAngle = targetSlopeAngle = jumpHoldTime = hurtTimer = 0.0f;
    slopeRate = 5.0f;
}

void PlayerCartState::update(float /*time*/, float dt) {
    if (hurtTimer > 0.0f) {
        hurtTimer -= dt;
        if (hurtTimer <= 0.0f) play(PlayerMoves::kIdle, 0.1f);
    }
    riderVy -= Player::gravity * dt;
    riderOffset.x = Quorvan::floatApproach(riderOffset.x, 0.0f, riderCentringSpeed * dt);
    if (riderOffset.y > 0.0f) {
        // Still dropping into the seat.
        riderOffset.y = std::max(riderOffset.y + riderVy * dt, 0.0f);
        // Plays once, since an offset of 0 fails the outer test from then on.
        if (riderOffset.y == 0.0f) play(PlayerMoves::kCartLand, 0.1f);
    }
    if (Thingy* cart = player->ridden()) {
        driveCart(dt);
        const Vec3 to = cart->unit->position + riderOffset;
        // The shift is measured from the old unit position, so the centre must move first.
        player->centre += to - unit->position;
        unit->position = to;
    }
    player->rollAngle = player->targetRollAngle = 0.85f * slopeAngle;  // leaning with the cart
    player->updateCamera(1.0f, dt);

    const Vec3 stick = input->getStick();
    if (Quorvan::floatAbs(stick.x) > 0.3f) {
        player->facing = stick.x < 0.0f ? -1 : 1;
        player->yaw = static_cast<float>(player->facing) * kPi / 2.0f;
    }
    if (input->wasPressed(kPlayerFire) && player->shoot(false, Vec3{0.9f * cartVelocity.x, 0.0f, 0.0f}))
        replay(PlayerMoves::kIdleRecoil, 0.07f);
}

void PlayerCartState::driveCart(float dt) {
    Thingy* cart = player->ridden();
    World* world = level::world();
    if (!cart || !world) return;
    player->velocity = Vec3{};

    // Slower uphill, faster downhill; flat out in the air.
    const float target = airborne ? 100.0f : 100.0f - 30.0f * Quorvan::floatSin(slopeAngle);
    // At a slope of 0.5 the target is 100 - 30 * 0.479, about 86. From standstill on level rails
    // the cart needs one second to reach 100.
    cartVelocity.x = Quorvan::floatApproach(cartVelocity.x, target, 100.0f * dt);
    // Settles back to 6 after a landing or a hit: from 35 that takes 29 / 40, about 0.7 s.
    slopeRate = Quorvan::floatApproach(slopeRate, 6.0f, 40.0f * dt);
    // Closes a share of the gap: at rate 6 and 1/60 s a tenth of it, at 35 more than half.
    slopeAngle = slopeAngle * (1.0f - slopeRate * dt) + targetSlopeAngle * slopeRate * dt;

    if (!airborne) {
        if (input->wasPressed(kPlayerJump)) {
            airborne = true;
            playSoundAt("cartjump", unit->position);
            cartVelocity.y = 85.0f;
            jumpHoldTime = 0.35f;
            // From level rails the target is 0.3, from a slope of 0.6 it is capped at 0.8, and
            // from -0.5 it is raised to 0.2.
            targetSlopeAngle = Quorvan::floatClamp(slopeAngle + 0.3f, 0.2f, 0.8f);  // tipping back
        }
    } else {
        jumpHoldTime -= dt;
        // Letting go ends the reduced gravity for the rest of the jump; pressing again in the air
        // does not bring it back.
        if (!input->isHeld(kPlayerJump)) jumpHoldTime = 0.0f;
        if (jumpHoldTime > 0.0f) {
            cartVelocity.y -= Player::jumpHoldGravity * dt;
            targetSlopeAngle -= (1.0f + targetSlopeAngle) * 0.3f * dt;
        } else {
            cartVelocity.y -= Player::gravity * dt;
            targetSlopeAngle -= (1.0f + targetSlopeAngle) * 0.6f * dt;
        }
        targetSlopeAngle = std::max(targetSlopeAngle, -0.4f);  // the nose dips, at most to -0.4
    }

    Vec3 p = cart->unit->position + cartVelocity * dt;
    // Taken after the jump above, so that a jump begun in this update is not mistaken for a rail's
    // end, which would replace its upward 85.
    const bool wasOnRails = !airborne;
    bool onRails = false;
    std::vector<Thingy*> rails;
    world->collectGroup(ThingyGroup::Rails, rails);
    // Every rail is tried: the last one that takes the cart decides its height and slope.
    for (Thingy* thingy : rails) {
        if (thingy->typeId != ThingyType::RailThingy) continue;
        if (!static_cast<RailThingy*>(thingy)->sampleAt(p, cartVelocity, targetSlopeAngle, airborne))
            continue;
        // Tested before the flag is cleared, so a second rail taking the cart in the same pass
        // does not repeat the landing.
        if (airborne) {
            slopeRate = 35.0f;
            playSoundAt("cartland", unit->position);
        }
        airborne = false;
        cartVelocity.y = 0.0f;
        onRails = true;
    }
    if (!onRails && wasOnRails) {
        // Off the rail's end, along the slope it had.
        jumpHoldTime = 0.0f;
        airborne = true;
        // At a slope of 0.5 and a speed of 86 the cart leaves with about 41 upward; off a downhill
        // end the value is negative.
        cartVelocity.y = Quorvan::floatSin(slopeAngle) * cartVelocity.x;
    }

    cart->unit->position = p;
    // A quaternion holds half the angle, here for a turn about z.
    Quorvan::Quat tilt{Quorvan::floatCos(slopeAngle / 2.0f), 0.0f, 0.0f,
                       Quorvan::floatSin(slopeAngle / 2.0f)};
    Quorvan::quatNormalize(tilt);
    cart->unit->rotation = tilt;
}

// Setting airborne here makes the next driveCart see a cart already off the rails, so the upward
// 40 is kept. The lost 30 of speed comes back at 100 a second, in about 0.3 s.
void PlayerCartState::hurt() {
    airborne = true;
    hurtTimer = 0.3f;
    cartVelocity.y += 40.0f;
    cartVelocity.x -= 30.0f;
    targetSlopeAngle += 0.3f;
    slopeRate = 15.0f;
}
