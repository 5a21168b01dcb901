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
    // How it plays its animations: its two stances (idle, and idle2 aimed to fire), and the moves that
    // each run on into one of them from the construction on.
    struct Plays {
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kIdle2{.name = "idle2"};
        static constexpr AnimationPlay kFire{.name = "fire", .next = &kIdle2, .lead = 0.1f};
        static constexpr AnimationPlay kLook{.name = "look", .next = &kIdle, .lead = 0.1f};
        static constexpr AnimationPlay kToFire{.name = "to_fire", .next = &kIdle2, .lead = 0.1f};
        static constexpr AnimationPlay kToIdle{.name = "to_idle", .next = &kIdle, .lead = 0.1f};
        static constexpr const AnimationPlay* kAll[] = {&kIdle, &kIdle2, &kFire, &kLook, &kToFire, &kToIdle};
    };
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
