#pragma once
// CloneBossState: the base of the boss clone's movement states, shaped like the player's PlayerState:
// one object per state, made and owned by the CloneBoss (indexed by CloneBoss::MovementState),
// which runs the current state's update once per step while its AI is awake and switches states
// through CloneBoss::changeState (the old state's exit, then the new one's enter). A state
// holds its clone and the clone's unit, borrowed for the clone's life. The states read the clone's
// virtual controller (jumpButton, fireButton, stick) and contactNormal, and write its velocity,
// facing, crouch and animations; they use fixed numbers of their own, never the player's.
//
// The animation helpers are null-safe: a mesh without a skeleton or without a name moves the same.

#include "game/world/player/PlayerMoves.h"

namespace Quorvan {
class Animation;
class Unit;
}  // namespace Quorvan

class CloneBoss;

class CloneBossState {
  public:
    explicit CloneBossState(CloneBoss* owner);
    virtual ~CloneBossState();
    CloneBossState(const CloneBossState&) = delete;
    CloneBossState& operator=(const CloneBossState&) = delete;

    // One step; time is the total of the timer "boss", dt its step.
    virtual void update(float time, float dt) = 0;
    // The state becomes current; previousIndex is the state left.
    virtual void enter(float time, int previousIndex) = 0;
    // The state stops being current. Base: nothing.
    virtual void exit(float time, int nextIndex);

    CloneBoss* clone;
    Quorvan::Unit* unit;

  protected:
    // playAnimation on the clone's unit; null without its animation. The clone plays the player's
    // moves (PlayerMoves.h).
    Quorvan::Animation* play(const AnimationPlay& play, float crossfade);
    // The same, from its first frame.
    Quorvan::Animation* replay(const AnimationPlay& play, float crossfade);
    // The first of a pair while the clone faces +x, else the second.
    const AnimationPlay& byFacing(const AnimationPlay& right, const AnimationPlay& left) const;
    // Velocity x moves toward v by at most rate x dt.
    void approachX(float v, float rate, float dt);
    // Running into a wall it touches stops the clone.
    void wallStop();
    // Facing from the stick's x (below 0: -1, else +1), and the body's target yaw with it.
    void faceByStick();
    // The ceiling stops a rise.
    void ceilingStop();
};
