#pragma once
// Turret: a gun block fixed to a floor, a ceiling or a wall (type id 6, group Enemies); its unit's local y is
// its up axis, away from the face it is mounted on. Every 2 s it screws itself out of its base and
// fires a fan of five bullets over the half-space in front of that face, while it is near the screen
// (screen distance below 1.2); between volleys it sinks 3.5 into its base, turned by 270 degrees. It
// takes no parameters, dies at once when its health is gone ("bomb1_explosion", a drop) and tells its
// spawning event once; the world's dead rule keeps a dead turret from firing or dying again.

#include "engine/math/Math.h"
#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class Turret : public Thingy {
  public:
    // Health 2, at home where it was spawned, fully out.
    explicit Turret(Quorvan::Unit* unit);

    // The volley when due, contact damage, the tint, then the screwing in and out.
    void update(float time, float dt) override;
    // Where its hit accepts a shot, in its mount's frame (x along the face, y out from it): mounted
    // on a floor or a ceiling, and on a wall.
    static constexpr HitSize kFloorHit{-3, 3, 0, 9};
    static constexpr HitSize kWallHit{-5, 5, 0, 9};
    // The box of its mount's hit size on its mounting side; any state.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    // One fan of bullets, with a flash at each muzzle and one "shot1".
    void fireVolley();

    int directionMask = 0x3f;     // bit i enables direction i; bits 0..4 are read
    float nextVolleyTime = 0.0f;  // 0 until the first update
    float volleyInterval = 2.0f;
    Quorvan::Vec3 homePosition;
    Quorvan::Quat homeRotation;
    float retraction = 0.0f;  // 0 out of its base .. 1 sunk and turned
};
