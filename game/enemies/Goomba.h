#pragma once
// Goomba (type id 13, group Enemies): the plain walking enemy. It walks the floor at 20 units a second,
// falls off ledges (gravity 200, at most 150 a second), turns back where a solid tile or a moving
// platform stands 4 ahead and 3 above its feet, hurts a player it touches and takes three hits. Its
// facing comes from its local x axis: the model faces +x when unturned.

#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class Goomba : public Thingy {
  public:
    // Health 3, facing from the spawn rotation, walking at once, "walk", scale 1.1.
    explicit Goomba(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    // Where its hit accepts a shot, whichever way it faces.
    static constexpr HitSize kHitSize{0, 4, -4, 9};
    struct Plays {
        static constexpr AnimationPlay kWalk{.name = "walk"};
        static constexpr const AnimationPlay* kAll[] = {&kWalk};
    };
    // The body box of its hit size, which lies toward +x whichever way it faces; the third point of
    // damage kills it into "bomb1_explosion" and a drop
    // 4 above the origin.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    int facing = 1;  // +1 walking toward +x, -1 toward -x
};
