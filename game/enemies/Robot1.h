#pragma once
// Robot1: a big wheeled robot that keeps to its stretch of floor (type id 3, group Enemies). It idles and
// looks about now and then, turning about when a player stands behind it; a player in front of it
// within 80 sets it charging at up to 130 a second, until it nears the end of its floor, has passed
// the player by 0.7 s, or has charged for 10 s. Its wheels throw dust while it rolls fast. It takes no
// parameters, dies at once when its health is gone ("bomb1_explosion", a drop) and tells its spawning
// event once.
//
// The dust effect is the level scene's, held through an EffectHandle for the robot's life; the
// destructor stops it for good, so the scene frees it once its last particle is gone. A dead robot
// is neither updated nor struck again: the world's dead rule covers it.

#include "engine/effects/Effect.h"
#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class Robot1 : public Thingy {
  public:
    static constexpr int kIdle = 0;
    static constexpr int kCharging = 1;

    // "idle", scale 2.6, health 5; its stretch from the tile map's free span of the floor row just
    // below it (three rows of room above); facing -1 when the spawn rotation's x axis points to -x.
    explicit Robot1(Quorvan::Unit* unit);
    ~Robot1() override;

    void update(float time, float dt) override;
    // Where its hit accepts a shot.
    static constexpr HitSize kHitSize{-3, 3, 0, 27};
    // How it plays its animations: standing and running, and the moves between, each back into one
    // of them.
    struct Plays {
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kRun{.name = "run"};
        static constexpr AnimationPlay kLook{.name = "look", .next = &kIdle, .lead = 0.1f};
        static constexpr AnimationPlay kStart{.name = "start", .next = &kRun, .lead = 0.1f};
        static constexpr AnimationPlay kStop{.name = "stop", .next = &kIdle, .lead = 0.1f};
        static constexpr const AnimationPlay* kAll[] = {&kIdle, &kRun, &kLook, &kStart, &kStop};
    };
    // The box of its hit size about the unit; in any state. Shot while idle, it looks behind on its
    // next update.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    float spanLeft = 0.0f;
    float spanRight = 0.0f;
    int state = kIdle;
    int updateCount = 0;  // idle updates counted
    int facing = 1;
    float stateStartTime = -1.0f;  // -1 before the first update
    float nextLookTime = 0.0f;
    float turnCheckTime = -1.0f;  // -1 when no look behind is due
    float chargeDeadline = 0.0f;
    Quorvan::EffectHandle dustEffect;

  private:
    void updateIdle(float time, float dt, Quorvan::Vec3 p);
    void updateCharge(float time, float dt, Quorvan::Vec3 p);
    // A player inside the box (x from lo to hi, y from p.y - 10 to p.y + top, z within 10).
    bool playerIn(float lo, float hi, Quorvan::Vec3 p, float top) const;
};
