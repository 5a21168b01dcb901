#pragma once
// MinecartBandit: a bandit riding a mine cart of his own along the rails (type id 43, group Enemies). He
// keeps to a cruising speed that slows uphill, leaves a rail's end along its slope, lands on the rails
// below, and rams the player; rammed or shot down, he tumbles out of the level with his cart: the
// body vanishes into "bandit_death" 0.6 s after the knock-out and the object is dead 0.5 s later,
// while the cart tumbles on to the end.
//
// He owns the cart unit ("minecart") and destroys it with himself. The knock-out tells his spawning
// event at once, once; shots pass through him from then on. The hit tint covers body and cart.

#include "engine/math/Math.h"
#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class MinecartBandit : public Thingy {
  public:
    // The Thingy part in group Enemies, health 3, "idle", the cart at the unit, facing +1 when the spawn
    // rotation's z axis points to +x.
    explicit MinecartBandit(Quorvan::Unit* unit);
    ~MinecartBandit() override;

    Quorvan::Unit* cartUnit = nullptr;  // owned; null without a level scene
    float speed = 60.0f;                // cruising speed, units per second
    float facing = 1.0f;                // +1 or -1: the direction of travel along x
    bool airborne = false;              // off the rails
    float slopeAngle = 0.0f;            // the smoothed slope shown and reacted to, radians
    float targetSlopeAngle = 0.0f;      // the slope of the rail under the cart
    bool dying = false;                 // knocked out
    Quorvan::Vec3 spinAxis;             // axis of the tumble, unit length
    float spinRate = 0.0f;              // radians per second
    float deathTimer = 0.0f;            // seconds

    void update(float time, float dt) override;
    // Where its hit accepts a shot.
    static constexpr HitSize kHitSize{-3, 3, -4, 20};
    // How it plays its animations: riding, then the tumble out of the cart.
    struct Plays {
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kDie2{.name = "die2", .looping = false};
        static constexpr const AnimationPlay* kAll[] = {&kIdle, &kDie2};
    };
    // The body's box of its hit size about the unit; 3 hits knock him out. 0 (the shot passes) once
    // he is dying.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Key 0: the cruising speed, and the velocity at once; other keys are ignored.
    void setParam(int key, float value) override;
    // The tint fades every step, also at 0, and is written into the body's and the cart's materials.
    void updateHitFlash(float time, float dt) override;

  private:
    void ride(float dt, Quorvan::Vec3& position);
    void tumble(float dt, Quorvan::Vec3& position);
    // Dying starts: the tumble's velocity and spin, "die2", the spawning event told.
    void knockOut();
};
