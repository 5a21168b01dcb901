#pragma once
// EnemyBunny (type id 44, group Enemies): sits still until a player comes nearer than 87, then hops toward
// its facing side for ever: a 0.1 s crouch, a flight under gravity 300 (at most 150 down), a landing
// and 0.25 s on the ground. A wall in mid-air sends it back at half speed, facing the other way. It
// hurts the players it touches and dies to one hit.

#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class EnemyBunny : public Thingy {
  public:
    explicit EnemyBunny(Quorvan::Unit* unit);

    bool onGround = true;
    float hopTimer = 1.0f;  // on the ground: time to the next hop; in the air: time since the hop
    float facing = 1.0f;    // +1 hops toward +x, -1 toward -x
    bool waiting = true;    // no player has come near yet

    void update(float time, float dt) override;
    // Where its hit accepts a shot.
    static constexpr HitSize kHitSize{-3, 3, 0, 6};
    // How it plays its animations: waiting, the hop (which slows to 0.4 from 0.4 s into the flight)
    // and the landing, each of those two with its follow-up from the construction on.
    struct Plays {
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kJump2{.name = "jump2"};
        static constexpr float kJumpInFlight = 0.4f;
        static constexpr float kJumpLater[] = {kJumpInFlight};
        static constexpr AnimationPlay kJump{
            .name = "jump", .speed = 0.7f, .laterSpeeds = kJumpLater, .next = &kJump2, .lead = 0.05f};
        static constexpr AnimationPlay kLand{.name = "land", .next = &kIdle, .lead = 0.05f};
        static constexpr const AnimationPlay* kAll[] = {&kIdle, &kJump2, &kJump, &kLand};
    };
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

  private:
    void fly(float dt);
};
