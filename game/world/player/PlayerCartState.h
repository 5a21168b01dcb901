#pragma once
// PlayerCartState (state 4): riding a mine cart (PlayerStandard::minecart) along the rails of group
// 6: the rider drops into the seat, the cart runs at 100 (slower uphill), jumps, runs off rail ends
// along its slope and lands on the rails below, and a hit knocks the cart itself about while the
// rider stays in it. The state has no exit of its own: a teleport, a restart or death ends it.
//
// The cart is kept as a ThingyRef; once it is gone the rider stays where it was.

#include "engine/math/Math.h"
#include "game/world/player/PlayerState.h"

class PlayerCartState : public PlayerState {
  public:
    explicit PlayerCartState(PlayerStandard* owner);

    void update(float time, float dt) override;
    // The rider keeps its place in the cart and its fall, the cart stands still on the rails.
    void enter(float time, int previousIndex) override;

    // Moves and turns the cart along the rails; called by the update while the cart lives.
    void driveCart(float dt);
    // The hit reaction in the cart (PlayerStandard::hit): the cart is thrown up 40, slowed by 30 and
    // tipped back; the rider stays.
    void hurt();

    Quorvan::Vec3 riderOffset;         // player unit position relative to the cart unit
    float riderCentringSpeed = 50.0f;  // riderOffset.x returns to 0 at this speed
    float riderVy = 0.0f;              // the rider's fall into the seat, relative to the cart
    Quorvan::Vec3 cartVelocity;        // x along the rails, y vertical
    float slopeRate = 6.0f;            // how fast slopeAngle follows targetSlopeAngle
    bool airborne = false;
    float slopeAngle = 0.0f;        // the cart's shown tilt about z
    float targetSlopeAngle = 0.0f;  // the rail's slope under the cart, or the tilt it tips to in the air
    float jumpHoldTime = 0.0f;      // seconds of reduced gravity left while jump is held
    float hurtTimer = 0.0f;         // seconds left of the hit reaction
};
