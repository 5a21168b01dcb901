#pragma once
// FireBallCannon (type id 11): a large stationary fire head. Idle, it looks around every 4 s and
// watches a box about it; when a player enters, it turns to fire and, 1.1 s later, lobs a fireball
// (FireBallCannonShot) from its jaw every 0.8 s, each tilted at random up to 0.5 radian from
// vertical: at least three, and more while a player stays in a wider box; then it goes back to
// idle. It hurts a player it touches, takes four points of damage and dies with "bomb1_explosion",
// dropping a pickup 10 above its origin; homing shots aim 14 above its origin.

#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class FireBallCannon : public Thingy {
  public:
    explicit FireBallCannon(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    // Where its hit accepts a shot.
    static constexpr HitSize kHitSize{-4, 4, 1, 19};
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    // Where the fireballs leave: the bone "head|jaw" as the unit shows it (the unit position for a
    // mesh without it).
    Quorvan::Vec3 muzzle() const;

    float fireTimer = 0.0f;  // seconds to the next shot while firing
    float lookTimer = 0.0f;  // seconds since the last look while idle
    bool firing = false;
    int shotsFired = 0;  // since it began firing
};
