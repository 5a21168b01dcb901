#pragma once
// PlayerInAirState (state 1): jumping and falling, with the reduced gravity while jump is held
// after a jump (0.35 s at most), the turn-over at the top of a rise, air control, the landing and
// the landing in a mine cart.

#include "game/world/player/PlayerState.h"

class PlayerInAirState : public PlayerState {
  public:
    explicit PlayerInAirState(PlayerStandard* owner);

    // A ladder grabbed takes the whole step; otherwise the airborne step, then the fall-speed limit.
    void update(float time, float dt) override;
    // The jump hold runs when jump went down in this step; the turn-over plays once for a state
    // entered while rising.
    void enter(float time, int previousIndex) override;

    void updateAirborne(float time, float dt);
    // Near the nearest cart of group Carts (type id 41): lands on top (true; then the cart is the
    // player's) or is pushed out beside or below it (false, with the contact written).
    bool checkCartLanding();

    using SubHandler = void (PlayerInAirState::*)(float time, float dt);
    SubHandler subHandler = &PlayerInAirState::updateAirborne;
    float jumpHoldTime = 0.0f;  // seconds of reduced gravity left
    bool turnPlayed = false;
};
