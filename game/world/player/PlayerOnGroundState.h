#pragma once
// PlayerOnGroundState (state 0): standing, running or crouching on a floor, with the jump, the
// mushroom bounce, the fall off an edge and the ladder grab. Its three sub-handlers share one
// update: idle, crouch and run.
//
// While the title menu is open over a running level the player is held idle: it still slows down
// and may shoot, but it neither runs, crouches, jumps, falls nor grabs a ladder.

#include "game/world/player/PlayerState.h"

class PlayerOnGroundState : public PlayerState {
  public:
    explicit PlayerOnGroundState(PlayerStandard* owner);

    void update(float time, float dt) override;
    // From the air: the landing, into a crouch, a run or idle by the stick; from anywhere else idle.
    // The mushroom's bounce time starts again.
    void enter(float time, int previousIndex) override;
    // Clears the owner's crouch and nothing else (the boss clone's ground state leaves through it).
    void exit(float time, int nextIndex) override;

    void updateIdle(float time, float dt);
    void updateCrouch(float time, float dt);
    void updateRun(float time, float dt);

    using SubHandler = void (PlayerOnGroundState::*)(float time, float dt);
    SubHandler subHandler = &PlayerOnGroundState::updateIdle;
    // Both 0 at construction: the state is current from the start without an enter.
    float nextTurnTime = 0.0f;  // state time before which the crouch does not turn again
    float bounceTime = 0.0f;    // seconds stood on a mushroom since the state was entered

  private:
    void startCrouch();
};
