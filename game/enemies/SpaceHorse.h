#pragma once
// SpaceHorse: a bandit's horse adrift in space (type id 28, group Enemies). It drifts slowly along its
// facing while it tumbles about its own x axis around a centre 20 above its spawn point, hurts by
// cubes on its bones and dies at once in mid-air, flying off while it vanishes into two
// "bandit_death" effects. It takes no parameters; far off the screen it is removed. It tells its
// spawning event at the killing hit and at its removal (HorseRider.h).

#include "engine/math/Math.h"
#include "game/world/Thingy.h"

class SpaceHorse : public Thingy {
  public:
    static constexpr int kAlive = 0;
    static constexpr int kDying = 100;
    // How it plays its animations. Its "die" loops, but the horse is gone 0.25 s (and a step) after it
    // starts.
    struct Plays {
        static constexpr AnimationPlay kRun{.name = "run", .speed = 0.3f};
        static constexpr AnimationPlay kDie{.name = "die", .speed = 1.0f, .givesWayWithin = 0.3f};
        static constexpr const AnimationPlay* kAll[] = {&kRun, &kDie};
    };

    // Health 5, "run" at speed 0.3, drifting at 10 along its facing, scale 1.33.
    explicit SpaceHorse(Quorvan::Unit* unit);

    // The dying step, the tumble, contact damage, the off-screen rule, the rider's scale, the tint.
    void update(float time, float dt) override;
    // Six cubes on its bones; 0 once dying.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    int state = kAlive;
    int facing = -1;
    float stateTime = 0.0f;  // the time left while dying
    bool deathEffectsDone = false;
    Quorvan::Vec3 anchor;   // the centre it tumbles about; moves with the velocity
    float spinTime = 0.0f;  // seconds since construction: the tumble's angle in radians
    Quorvan::Quat baseRotation;
};
