#pragma once
// CloneBossInAirState (CloneBoss::kInAir): the clone jumping or falling. A jump entered with the
// button held rises under a light gravity for up to 0.35 s while the button stays down; otherwise
// gravity is the full 300, and the fall never passes 130. It steers by the stick, may fire, turns its jump
// into a fall at the top and lands on a floor contact.

#include "game/enemies/CloneBossState.h"

class CloneBossInAirState : public CloneBossState {
  public:
    explicit CloneBossInAirState(CloneBoss* owner);

    void update(float time, float dt) override;
    // A jump (button held, rising) gets the hold time; a fall or a knock-back none, and no
    // "jump_turn".
    void enter(float time, int previousIndex) override;

    void updateAirborne(float time, float dt);

    using SubHandler = void (CloneBossInAirState::*)(float time, float dt);
    SubHandler subHandler = &CloneBossInAirState::updateAirborne;
    float holdTime = 0.0f;  // seconds of the light gravity left
    bool turned = false;    // the fall animation has been started
};
