#pragma once
// PlayerClimbState (state 3): climbing a ladder tile or a moving ladder in fixed rungs 4.5 apart,
// one step every 0.3 / speedFactor seconds, reversing mid-step, shooting from the ladder with the
// hand of the side faced, climbing over a one-way platform at the top and down through it.
//
// The ladder is the one PlayerStandard::tryGrabLadder grabbed: a tile, kept as its cell
// (PlayerStandard::ladderCell) and looked up again in every update, or a moving ladder, kept as a
// ThingyRef. A ladder that is gone (a blast broke the tile, the moving ladder was removed) lets go
// of the climber into the air.

#include "engine/math/Math.h"
#include "game/world/player/PlayerState.h"

class PlayerClimbState : public PlayerState {
  public:
    explicit PlayerClimbState(PlayerStandard* owner);

    void update(float time, float dt) override;
    // Turns to the ladder, hides the gun and snaps to the rung at or below the feet, or starts the
    // climb down through the platform stood on.
    void enter(float time, int previousIndex) override;
    // Turns back to the side, shows the gun in the right hand again and keeps every ladder out of
    // reach for 0.3 s.
    void exit(float time, int nextIndex) override;

    // The climb over the top onto the platform (climbDirection > 0) or down through it.
    void climbOverTop(float dt);
    // Starts the ladder shot's pose of the side faced and the pose held, and moves the gun to that
    // side's hand; the pose animation (null without it).
    Quorvan::Animation* shoot();

    bool secondPose = false;  // resting in "climb_idle2"
    float stepTimer = 0.0f;   // seconds since the step (or the climb over) began
    bool stepDone = false;
    static constexpr float speedFactor = PlayerMoves::kClimbSpeed;  // a step lasts 0.3 / speedFactor seconds
    int climbDirection = 1;                                         // +1 up, -1 down
    float shootTimer = 0.0f;  // 1 after a shot, counting down; the rungs wait above 0.9
    bool gunShown = false;
    bool shootRequested = false;  // fire went down; the shot leaves when the step is over
    float stepTargetY = 0.0f;     // the unit y at which the step ends
    bool climbingOver = false;
    bool platformAtTop = false;  // a one-way tile crowns the ladder tile

  private:
    // What the rungs do in an update on the ladder (outside the climb over).
    enum class Rungs {
        HeldByShot,  // the first 0.1 s after a shot
        Stepping,    // a step under way: the feet follow it, the stick may reverse it
        StepEnding,  // the step's time is up: it ends in this update
        AtRest,
    };

    // A step's duration, and the time from one step's start to the next.
    float stepTime() const;
    float restTime() const;
    // The ladder held and followed: carried by a moving one, the unit's x drawn to the ladder's, the
    // step clock run. False, having let go, when the ladder is gone.
    bool followLadder(float dt, Quorvan::Vec3& reference, float& cells);
    // The shot's countdown; once it has run out, the gun is put away.
    void runShotClock(float dt);
    Rungs rungs() const;
    // The y the feet follow in this update of the step, which the stick may reverse.
    float continueStep(Quorvan::Vec3 stick);
    // The step runs back toward the rung it left, from where its animation stood.
    void reverseStep();
    // Resting between steps: the gun changes hands on a turn, a waiting shot leaves, or the stick
    // starts the next step or the climb over the top.
    void rest(Quorvan::Vec3 stick, int facingBefore, float top);
    void fireFromRung();
    // A step up while below the highest rung, else the climb over onto a platform at the top.
    void stepUpOrClimbOver(float top);
    // A step of one rung, +1 up or -1 down.
    void beginStep(int direction);
    // The step of the direction from the pose held ("climb1" or "climb2"), on into the other pose.
    const AnimationPlay& stepAnimation(bool up) const;
    // The step animation started (forwards up, backwards down), from `at` when above 0, at the
    // climb's speed, with the next resting pose queued.
    void playStep(bool up, float crossfade, float at);
    // The ladder in use: its reference point (the centre of its lowest cell) and its length in
    // cells; the unit position and 1 while no ladder is grabbed. False when the grabbed ladder is
    // gone.
    bool findLadder(Quorvan::Vec3& reference, float& cells) const;
    // The unit moves to the point, the centre with it.
    void moveUnitTo(Quorvan::Vec3 to);
    void letGo();
    void showGun(bool shown);
    // The gun hangs on the right hand, or on the left, turned half a turn about z.
    void gunToHand(bool leftHand);
};
