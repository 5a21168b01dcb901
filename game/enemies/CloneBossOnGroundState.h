#pragma once
// CloneBossOnGroundState (CloneBoss::kOnGround): the clone standing, crouching or running on a
// floor, with its jump and its fall off an edge. Three sub-handlers share one update: idle (which
// shoots standing), crouch (which shoots crouched and turns at most once per 0.1 s) and run (which
// never shoots).
// While the title menu is open the clone is held idle and neither jumps nor falls.

#include "game/enemies/CloneBossState.h"

class CloneBossOnGroundState : public CloneBossState {
  public:
    explicit CloneBossOnGroundState(CloneBoss* owner);

    void update(float time, float dt) override;
    // From the air: the landing, into a crouch, a run or idle by the stick; else idle.
    void enter(float time, int previousIndex) override;
    // Clears the clone's crouch.
    void exit(float time, int nextIndex) override;

    void updateIdle(float time, float dt);
    void updateCrouch(float time, float dt);
    void updateRun(float time, float dt);

    using SubHandler = void (CloneBossOnGroundState::*)(float time, float dt);
    SubHandler subHandler = &CloneBossOnGroundState::updateIdle;
    float nextTurnTime = 0.0f;  // the time before which the crouch does not turn again
};
