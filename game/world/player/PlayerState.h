#pragma once
// PlayerState: the base of the running player's movement states, one object per state, owned by
// the PlayerStandard that made them (index 0 on the ground, 1 in the air, 2 hurt, 3 climbing, 4
// riding a mine cart). The player runs the current state's update once per step; changeState runs
// the current state's exit and the new one's enter; teleport leaves any state for the ground one.
// The state holds its player, the player's unit and its input, borrowed for the player's life.
//
// The helpers start the states' animations: each is null-safe, so a player mesh without a skeleton
// or without one of the names moves exactly as one with them.

#include "engine/math/Math.h"
#include "game/world/player/PlayerMoves.h"

namespace Quorvan {
class Animation;
class Unit;
}  // namespace Quorvan

class PlayerInput;
class PlayerStandard;

class PlayerState {
  public:
    explicit PlayerState(PlayerStandard* owner);
    // States are deleted through this base.
    virtual ~PlayerState();
    PlayerState(const PlayerState&) = delete;
    PlayerState& operator=(const PlayerState&) = delete;

    // One step of the state; time is the player unit's timer's total, dt its step.
    virtual void update(float time, float dt) = 0;
    // The state becomes current; previousIndex is the state left (255 after a teleport).
    virtual void enter(float time, int previousIndex) = 0;
    // The state stops being current; nextIndex is the state entered. Base: nothing.
    virtual void exit(float time, int nextIndex);

    PlayerStandard* player;
    Quorvan::Unit* unit;
    PlayerInput* input;

  protected:
    // Starts the play over the crossfade (playAnimation); null without its animation.
    Quorvan::Animation* play(const AnimationPlay& play, float crossfade);
    // The same, restarted from its first frame.
    Quorvan::Animation* replay(const AnimationPlay& play, float crossfade);
    // Of a pair such as "crouch" / "crouch_flipped": the first while facing right, else the second.
    const AnimationPlay& byFacing(const AnimationPlay& right, const AnimationPlay& left) const;
    // The horizontal velocity moves toward 0 by at most rate x dt.
    void friction(float rate, float dt);
    // Pushing into a wall the player touches stops it; with push, only when no outside push drives
    // it the same way.
    void wallRule(bool withPush);
};
