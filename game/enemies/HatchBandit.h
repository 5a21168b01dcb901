#pragma once
// HatchBandit (type id 21, group Enemies, health 1): a bandit hiding in a hatch. It pops up when a player
// in the 40-unit square in front of it has stood there 0.35 s (or comes within 7 across), fires two
// shots of the bandit gun, ducks again, and can only be struck while up. When its dying animation has
// played it tells its event and hides the bandit's body (the submeshes of material "bandit1") but stays
// in the world, inert, so the hatch of the same mesh stays in place: it never sets its dead flag.

#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

class HatchBandit : public Thingy {
  public:
    static constexpr int kHidden = 0;
    static constexpr int kUp = 1;
    static constexpr int kDying = 100;

    explicit HatchBandit(Quorvan::Unit* unit);

    int mode = kHidden;
    int facing = 1;
    float timer = -1.0f;  // the mode's clock
    int step = 0;         // the up sequence's place; while dying, 1 once the death is over

    void update(float time, float dt) override;
    // Where its hit accepts a shot while it is up.
    static constexpr HitSize kHitSize{-3, 3, 0, 9};
    // How it plays its animations: hidden, up through the hatch (each of these three with its
    // follow-up from the construction on), shooting, back down, dying.
    struct Plays {
        static constexpr AnimationPlay kIdleDown{.name = "idle_down"};
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kFire{.name = "fire", .next = &kIdle, .lead = 0.05f};
        static constexpr AnimationPlay kUp{.name = "up", .speed = 1.5f, .next = &kIdle, .lead = 0.05f};
        static constexpr AnimationPlay kDown{.name = "down", .next = &kIdleDown, .lead = 0.05f};
        static constexpr AnimationPlay kDie{.name = "die", .speed = 0.85f, .looping = false};
        static constexpr const AnimationPlay* kAll[] = {&kIdleDown, &kIdle, &kFire, &kUp, &kDown, &kDie};
    };
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

  private:
    void watch(float dt);
    void popUp(float dt);
};

// Hides every submesh of the unit whose material is named "bandit1" (the copies that
// Unit::makeMaterialsUnique makes keep the name): the bodies of the hatch and window bandits.
void hideBanditBody(Quorvan::Unit* unit);
