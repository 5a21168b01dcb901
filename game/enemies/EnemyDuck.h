#pragma once
// EnemyDuck (type id 30, group Enemies): walks to and fro at 20 along the stretch of floor it was placed
// on (the span from TileMap::findFreeSpan under its feet), turning 2 short of each end. The killing
// hit throws it into the air along the hit's direction, tumbling, drops its pickup, bleeds and tells
// its event at once; it bursts into "animal_death" where the tumble meets a solid tile. Refuses hits
// while dying.

#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class EnemyDuck : public Thingy {
  public:
    explicit EnemyDuck(Quorvan::Unit* unit);

    int facing = 1;          // +1 walks toward +x, -1 toward -x (from the local x axis)
    float spanLeft = 0.0f;   // where its floor stretch ends on the left
    float spanRight = 0.0f;  // and on the right
    float dying = 0.0f;      // 0.3 from the killing hit on

    void update(float time, float dt) override;
    // Where its hit accepts a shot.
    static constexpr HitSize kHitSize{-4, 4, 0, 9};
    struct Plays {
        static constexpr AnimationPlay kWalk{.name = "walk"};
        static constexpr const AnimationPlay* kAll[] = {&kWalk};
    };
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
};
