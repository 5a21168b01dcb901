#pragma once
// CloneBossHurt (CloneBoss::kHurt): the clone knocked back by a hit. It reads no controller: it
// slows, falls and hits its head like anyone, and after 0.3 s goes into the air state while it
// lives; a dead clone stays here and is removed 1.0 s after the killing hit, telling its spawning
// event once.

#include "game/enemies/CloneBossState.h"

class CloneBossHurt : public CloneBossState {
  public:
    explicit CloneBossHurt(CloneBoss* owner);

    void update(float time, float dt) override;
    void enter(float time, int previousIndex) override;

    float startTime = 0.0f;  // the time of the knock-back
};
