#pragma once
// PlayerHurt (state 2): the knock-back of a hit, which the hit and the death set up before they
// switch here. A living player falls back into the air state 0.3 s later; a dead one stays for
// good, coming to rest where its upward knock-back ran out.

#include "game/world/player/PlayerState.h"

class PlayerHurt : public PlayerState {
  public:
    explicit PlayerHurt(PlayerStandard* owner);

    void update(float time, float dt) override;
    void enter(float time, int previousIndex) override;

    float enterTime = 0.0f;
};
