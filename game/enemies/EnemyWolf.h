#pragma once
// EnemyWolf: a wolf (type id 31, group Enemies) that runs along the stretch of floor it stands on. At either
// end it looks at the tiles ahead and jumps when it can: up a wall of up to three cells, across a gap
// onto floor up to four cells away, or down onto lower floor. When it cannot, it turns back if the
// stretch is longer than two cells or a player is behind it, else it waits at the end; it turns only
// once it has been on screen. It hurts the players by touch. The killing hit throws it up to tumble
// until it meets a solid tile, where it bursts into "animal_death"; its blood and the notification of
// its event come at the killing hit, and shots pass through it from then on.

#include "engine/math/Math.h"
#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class EnemyWolf : public Thingy {
  public:
    enum State : int { kRunning = 0, kJumping = 1, kFalling = 2, kDying = 100 };

    // The Thingy part in group Enemies, health 2, running at 80 toward the side its spawn rotation's z axis
    // points to, and the floor stretch under it.
    explicit EnemyWolf(Quorvan::Unit* unit);

    int state = kRunning;
    int facing = 1;         // +1 running toward +x, -1 toward -x
    bool seen = false;      // once near the screen's centre horizontally, for good
    float spanLeft = 0.0f;  // the ends of the floor stretch under it
    float spanRight = 0.0f;
    float timer = 0.0f;  // after a take-off: no gravity while positive; after a landing: no speeding up

    void update(float time, float dt) override;
    // Where its hit accepts a shot, whichever way it faces.
    static constexpr HitSize kHitSize{0, 4, -1, 13.5f};
    // How it plays its animations: the run, the jumps (the climbing and the gap jump at 0.9, the drop
    // jump at the speed the last jump left) and falls into their loops, the landing back into the run.
    struct Plays {
        static constexpr AnimationPlay kRun{.name = "run", .speed = 1.5f};
        static constexpr AnimationPlay kFallLoop{.name = "fall_loop"};
        static constexpr AnimationPlay kJumpLoop{.name = "jump_loop"};
        static constexpr AnimationPlay kFall{
            .name = "fall", .speed = 0.5f, .next = &kFallLoop, .lead = 0.02f};
        static constexpr AnimationPlay kLand{.name = "land", .speed = 0.9f, .next = &kRun, .lead = 0.1f};
        static constexpr AnimationPlay kJump{
            .name = "jump", .speed = 0.9f, .next = &kJumpLoop, .lead = 0.03f};
        static constexpr AnimationPlay kDropJump{.name = "jump", .next = &kJumpLoop, .lead = 0.1f};
        static constexpr const AnimationPlay* kAll[] = {&kRun,  &kFallLoop, &kJumpLoop, &kFall,
                                                        &kLand, &kJump,     &kDropJump};
    };
    // The body box of its hit size, right of its x whichever way it faces; 0 while it dies.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // At a stretch's end: starts a climb, a gap jump or a drop and says true, or changes nothing.
    bool tryJump();

  private:
    // The states' updates, each from `next`, the unit position moved by this step's velocity.
    void updateRunning(float dt, Quorvan::Vec3 next);
    // Rising: the fall begins once the upward speed is below 30, and the flight goes on.
    void updateJumping(float dt, Quorvan::Vec3 next);
    // In the air (rising or falling): held at its height just after a take-off, else under gravity,
    // until it lands on a tile.
    void updateFalling(float dt, Quorvan::Vec3 next);
    // Tumbling until its head meets a solid tile, where it bursts.
    void updateDying(float dt, Quorvan::Vec3 next);
    // At a stretch's end: true when a jump began; else false, having turned back or not, and it
    // holds still this step.
    bool leaveStretchEnd();
    // Back to running on the floor at the point, with the stretch under it found again.
    void land(Quorvan::Vec3 at);
    // The ends of the floor stretch under the point.
    void findSpans(Quorvan::Vec3 feet);
    // Contact damage with its box: 3 to either side, its feet to 6 above.
    void hurtPlayers();
    // Turns the unit a step toward its running direction.
    void faceRunningDirection(float dt);
};
