#pragma once
// BigMacBoss: the first boss (type id 50, group Enemies), a big gunman who hangs dormant 150 above his spawn
// point until his level event wakes him, drops into the arena, then by turns jumps at the player and
// fires bullet streams from his gun, upward standing ("upfire") or forward from a crouch
// ("crouchfire"), throwing shell casings while he fires. Body, head and gun hurt by contact; body and
// head take the player's shots. He follows the boss frame (BossProtocol.h): the frame's states and
// his three attacks below.
//
// He owns his health bar; the casing effect ("boss1_shells") is the level scene's, held through an
// EffectHandle from his first burst on and finished by his destructor. He tells his spawning event
// twice: at the killing hit and at his removal 85/72 s later; the level's events take the second
// notice harmlessly.

#include "engine/effects/Effect.h"
#include "engine/math/Math.h"
#include "game/enemies/BossProtocol.h"
#include "game/world/Thingy.h"

class BigMacBoss : public Thingy {
  public:
    // The attack states, after the frame's wait.
    enum Attack : int {
        kJump = 3,
        kUpFire = 4,
        kCrouchFire = 5,
    };
    // How it plays its animations: its loops, and the moves that run on into them from the
    // construction on; the crouched volley and the death.
    struct Plays {
        static constexpr AnimationPlay kFallLoop{.name = "fall_loop"};
        static constexpr AnimationPlay kJumpLoop{.name = "jump_loop"};
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kCrouchLoop{.name = "crouch_loop"};
        static constexpr AnimationPlay kCrouchFire{.name = "crouchfire", .speed = 1.2f};
        static constexpr AnimationPlay kJump{.name = "jump", .next = &kJumpLoop, .lead = 0.05f};
        static constexpr AnimationPlay kFall{.name = "fall", .next = &kFallLoop, .lead = 0.05f};
        static constexpr AnimationPlay kLand{.name = "land", .next = &kIdle, .lead = 0.05f};
        static constexpr AnimationPlay kUpFire{.name = "upfire", .next = &kIdle, .lead = 0.05f};
        static constexpr AnimationPlay kCrouch{.name = "crouch", .next = &kCrouchLoop, .lead = 0.05f};
        static constexpr AnimationPlay kStand{.name = "stand", .next = &kIdle, .lead = 0.1f};
        static constexpr AnimationPlay kDie{.name = "die", .speed = 0.6f, .looping = false};
        static constexpr const AnimationPlay* kAll[] = {&kFallLoop,   &kJumpLoop, &kIdle,  &kCrouchLoop,
                                                        &kCrouchFire, &kJump,     &kFall,  &kLand,
                                                        &kUpFire,     &kCrouch,   &kStand, &kDie};
    };

    // Dormant in "fall_loop" 150 above the spawn point, on the timer "boss", health 80, the bar
    // hidden; facing +1 when the spawn rotation's z axis points to +x.
    explicit BigMacBoss(Quorvan::Unit* unit);
    // Finishes the casing effect, lets go of the intro's timers and removes the bar.
    ~BigMacBoss() override;

    // The state's handler, contact damage in the fighting states, the casings, turning, the bar, the
    // tint.
    void update(float time, float dt) override;
    // Body and head boxes, only in the fighting states; the killing hit starts the death and tells
    // the event.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Starts the intro once, from the dormant state, pausing "game" and "player".
    void activate() override;

    void updateIntro(float dt);
    void updateWait(float dt);
    void updateJump(float dt);
    void updateUpFire(float dt);
    void updateCrouchFire(float dt);
    void updateDeath(float dt);
    // The next attack state, counting jumps and fire attacks in a row.
    int chooseAttack();
    // The wait after the attack that ends now (recorded as previousAttack), by health.
    float nextWaitTime();
    // One bullet from the muzzle along the gun, never downward.
    void fireBullet();
    void startShells();
    void updateShells();
    void stopShells();

    // The world point of a point given in the gun bone's frame.
    Quorvan::Vec3 gunPoint(Quorvan::Vec3 local) const;

    float facing = 1.0f;
    float floorY = 0.0f;
    Quorvan::Vec3 jumpTarget;
    BossFrame frame;
    int gunBone = -1;
    int neckBone = -1;
    int pompadourBone = -1;
    Quorvan::EffectHandle casingEffect;  // none until the first burst
    int volleys = 0;
    int volleysDone = 0;
    int jumpsInARow = 0;
    int firesInARow = 0;
    int previousAttack = BossState::Dormant;  // the attack that ended last; dormant before the first

  private:
    // The moved position the intro and the jump work with, taken by the unit at their end.
    Quorvan::Vec3 moved_;

    // facing toward the nearest player, by the moved x; unchanged without a player.
    void faceNearestPlayer(float x);
    // The drop's and the jump's touchdown: on the floor, still, shaking, facing the nearest player.
    void landOnFloor();
    // The fire states' timed steps: true when the step's duration ran out (the step moved on).
    bool advanceFireStep(float dt, const float* durations, int count);
    void endAttack();
    // A bone's model position turned by the unit's rotation and scaled; zero for a missing bone.
    Quorvan::Vec3 turnedBone(int bone) const;
    void contactBoxes();
    void turn(float dt);
};
