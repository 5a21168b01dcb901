#pragma once
// CarrierBird (type id 36, group Enemies): a bird that flies straight across the screen at 40 units a
// second, carrying a hanging bandit 25 below and 4 behind it, and is gone once it has passed the
// far screen edge in its direction of flight (projected x beyond 1.4, or below -0.4 flying left).
// Without a rider (a level spawned it alone, or its rider is gone) it switches once to its
// riderless wing beat "fly2", at the time "fly" had reached.
//
// The bird and its rider keep each other as ThingyRefs: a bandit that hangs spawns the bird and
// links both, and clears both when it is killed or deleted, so the bird flies on alone; a bird that
// is gone reads as none to its bandit, which then falls. The bird never owns its rider and clears
// nothing when it goes: a link to an object that is gone resolves to nothing.

#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyRef.h"

// The hit the carrier bird and the bat share: struck within 3 of the unit across and 4 up and down;
// one point of damage kills into "animal_death", with no blood and no drop. 0 for an object that is
// dead or out of health already.
int carrierBirdHit(Thingy* self, Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage,
                   int kind, Quorvan::Vec3 direction);

class CarrierBird : public Thingy {
  public:
    // Health 1, "fly" at speed 2.4, facing from the spawn rotation's z axis.
    explicit CarrierBird(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    // Where carrierBirdHit accepts a shot (the bat's too).
    static constexpr HitSize kHitSize{-3, 3, -4, 4};
    // How it plays its animations: the beat with a rider, then, once it is alone, the riderless one
    // from where the wings are.
    struct Plays {
        static constexpr AnimationPlay kFly{.name = "fly", .speed = 2.4f};
        static constexpr AnimationPlay kFly2{.name = "fly2"};
        static constexpr const AnimationPlay* kAll[] = {&kFly, &kFly2};
    };
    // carrierBirdHit.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    ThingyRef rider;          // the bandit hanging under it; set by the bandit
    float facing = 1.0f;      // +1 flying toward +x, -1 toward -x
    bool fly2Pending = true;  // "fly2" has not taken over yet
};
