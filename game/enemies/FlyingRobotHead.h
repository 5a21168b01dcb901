#pragma once
// FlyingRobotHead (type id 4): a flying robot head with a beak. It flies straight along the local
// z axis of its spawn rotation at 30, bobbing half a unit once a second, comes forward out of the
// tile plane where tiles lie just ahead, and bombs the player: every fourth step it looks 80 ahead
// of itself, and when the player, led by its speed over the height between them, comes within 22
// ahead, it opens its beak, drops a FlyingRobotHeadBomb 0.02 s later and closes the beak after
// 0.5 s; runs are 1.5 s apart at least. It hurts a player it touches, takes two points of damage
// and dies with "animal_death".
//
// Its animations: "fly" moves everything but the beak, "openbeak" and "closedbeak" (layer 1) the
// beak alone.

#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class FlyingRobotHead : public Thingy {
  public:
    explicit FlyingRobotHead(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Where its hit accepts a shot, whichever way it faces.
    static constexpr HitSize kHitSize{-3, 3, -2, 9};
    // How it plays its animations: the flight, and over it the beak shut or open.
    struct Plays {
        static constexpr AnimationPlay kFly{.name = "fly"};
        static constexpr AnimationPlay kOpenBeak{.name = "openbeak"};
        static constexpr AnimationPlay kClosedBeak{.name = "closedbeak"};
        static constexpr const AnimationPlay* kAll[] = {&kFly, &kOpenBeak, &kClosedBeak};
    };

    // Where bombs appear: the bone "root|neck|head|head1|head2" turned by the unit (the unit
    // position for a mesh without it).
    Quorvan::Vec3 bombPoint() const;

    float nextBombTime = 0.0f;   // no run starts before this time of the unit's timer
    int stepCount = 0;           // update steps so far
    float beakOpenTime = -1.0f;  // when the beak opened for this run; -1 while it is closed
    float bobTime = 0.0f;        // the sum of the steps
    float baseHeight = 0.0f;     // the unit's y at construction: the bob's centre
    int facing = 1;              // +1 flying toward +x (or straight along z), else -1
};
