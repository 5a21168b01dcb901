#pragma once
// EnemyHorseBandit: a bandit on a galloping horse (type id 32, group Enemies). It runs along a straight line
// at its spawn height, leaps whenever a player comes within 70 in x, hurts by four boxes on the horse's
// and the rider's bones, and, killed, finishes its leap, collapses held red in a short dying sequence
// and is removed; far off the screen it is removed at once. It takes no parameters. It tells its
// spawning event at the killing hit and at its removal (HorseRider.h).

#include "game/world/Thingy.h"

class EnemyHorseBandit : public Thingy {
  public:
    static constexpr int kGalloping = 0;
    static constexpr int kWaitingToLeap = 1;
    static constexpr int kAirborne = 2;
    static constexpr int kKilled = 100;
    static constexpr int kDying = 101;
    // How it plays its animations: the gallop; near the player the leap queued at the gallop's end
    // (slowed to 0.75 as it leaves the ground, at 1 again 0.625 s on), which always runs on into the
    // gallop a quarter second into its cycle; the death.
    struct Plays {
        static constexpr AnimationPlay kRun{.name = "run"};
        static constexpr float kJumpLeaving = 0.75f;
        static constexpr float kJumpLater[] = {kJumpLeaving};
        static constexpr AnimationPlay kJump{.name = "jump",
                                             .speed = 1.0f,
                                             .laterSpeeds = kJumpLater,
                                             .next = &kRun,
                                             .lead = 0.05f,
                                             .nextFrom = 0.25f};
        static constexpr AnimationPlay kRunThenJump{.name = "run", .next = &kJump, .lead = 0.1f};
        static constexpr AnimationPlay kDie{.name = "die", .speed = 0.9f, .looping = false};
        static constexpr const AnimationPlay* kAll[] = {&kRun, &kJump, &kRunThenJump, &kDie};
    };

    // Health 5, "run", at 80 along its facing (+1 when the spawn rotation's z axis points to +x),
    // scale 1.33, its ground the spawn height.
    explicit EnemyHorseBandit(Quorvan::Unit* unit);

    // Hoof beats, the state's step, gravity down to the ground, contact damage, the off-screen rule,
    // the rider's scale, the tint.
    void update(float time, float dt) override;
    // Body, rider and head boxes; 0 once killed.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    int state = kGalloping;
    int facing = -1;
    float stateTime = 0.0f;  // up in states 1 and 2; the time left in state 101
    float groundY = 0.0f;
    bool deathEffectsDone = false;
    float hoofTimer = 0.0f;

  private:
    void stepState(float dt);
    void contactBoxes();
};
