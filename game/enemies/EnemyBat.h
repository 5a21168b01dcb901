#pragma once
// EnemyBat (type id 35, group Enemies): a bat that hangs asleep until a player comes within 80, then drops
// and chases the point 10 above the player with a lagging steering (toward 50 units a second at a
// rate of 1 a second), leaning toward its side, and slips behind solid tiles (50 deep, on the far
// side of the play plane from the camera) instead of colliding with them; a swoop that would carry
// it down from the open air into a floor (the top of a solid tile or a one-way top, or the platform
// or cart the player stands on or rides) ends on that floor's top, unless the player is below a
// tile's top; on that floor it steers on even within 15 of its target, where in the air it coasts.
// It shares the carrier bird's hit (carrierBirdHit, CarrierBird.h) and never leaves the
// screen by itself.
//
// The mesh shows the hanging bat in submesh 1 and the flying one in submesh 0.

#include "game/world/Thingy.h"

class EnemyBat : public Thingy {
  public:
    // Health 1, asleep ("sleep"), scale 0.7, the hanging submesh shown; its bounds grow by
    // (10, 10, 40) for the box queries.
    explicit EnemyBat(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    // carrierBirdHit.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    bool sleeping = true;
    // Its last step ended on the player's floor.
    bool skimming = false;

    // How it plays its animations: hanging asleep, then flying.
    struct Plays {
        static constexpr AnimationPlay kSleep{.name = "sleep"};
        static constexpr AnimationPlay kFly{.name = "fly"};
        static constexpr const AnimationPlay* kAll[] = {&kSleep, &kFly};
    };
};
