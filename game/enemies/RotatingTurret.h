#pragma once
// RotatingTurret (type id 19, group Enemies): a turret that bobs about its home, spins its turning part
// four whole turns while it turns to one of four aims chosen at random (-pi/4, 0, pi/4, pi/2),
// aims for 0.2 s, then fires two bullets in opposite directions across its aim when it is near the
// screen, recovers for 0.2 s and turns again. It takes three hits, explodes and may drop a pickup.
//
// Its skeleton is posed directly every step: bone 0 (the mount) swayed about x, bone 1 (the turning
// part) turned about x by the spin and the aim; bones the skeleton lacks are left alone.

#include "engine/math/Math.h"
#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class RotatingTurret : public Thingy {
  public:
    enum State : int { kTurning = 0, kAiming = 1, kRecovering = 2 };

    // Home at the spawn position, health 3, scale 2, turning toward a first random aim.
    explicit RotatingTurret(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    // Where its hit accepts a shot.
    static constexpr HitSize kHitSize = hitSquare(8.0f);
    // Struck within its hit size about the unit; the third point of damage kills it into
    // "bomb1_explosion" and a drop at the unit.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // One pair of bullets (type 2, "bullet") 10 out from the unit at angle + pi/2 and angle + 3pi/2,
    // each with a "turret_flash", then "shot1".
    void fire();

    Quorvan::Vec3 home;       // the spawn position; the turret bobs about it
    float stateTimer = 0.0f;  // seconds in the current state
    int state = kTurning;
    float angle = 0.0f;        // the current aim, radians
    float spin = 0.0f;         // the turning part's extra spin while turning, radians
    float targetAngle = 0.0f;  // the aim it turns to

  private:
    // One of -pi/4, 0, pi/4 and pi/2, from one draw.
    static float randomAim();
};
