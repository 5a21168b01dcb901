#pragma once
// WindowBandit (type id 22, group Enemies, health 1): a bandit in a window who aims up and down at the
// player by weighting two mix states ("idle_aim", "fire_aim": level, up and down) and fires the
// bandit gun every 1.5 s while he is on screen. He does no contact damage. When his dying animation
// has played he shows "bandit_death", tells his event and hides his body (the submeshes of material
// "bandit1"), but stays in the world, inert, so the window of the same mesh stays in place.

#include "game/enemies/HitSize.h"
#include "game/world/Thingy.h"

namespace Quorvan {
class AnimationMixState;
}

class WindowBandit : public Thingy {
  public:
    static constexpr int kAiming = 0;
    static constexpr int kReloading = 1;
    static constexpr int kDying = 100;

    explicit WindowBandit(Quorvan::Unit* unit);

    int mode = kAiming;
    int facing = 1;
    float timer = -1.0f;
    int step = 0;                                      // while dying, 1 once the death is over
    float aim = 0.0f;                                  // elevation in radians, -pi/4..pi/4, positive down
    Quorvan::AnimationMixState* idleAimMix = nullptr;  // owned by the skeleton; none without one
    Quorvan::AnimationMixState* fireAimMix = nullptr;
    bool deathEffectShown = false;

    void update(float time, float dt) override;
    // Where its hit accepts a shot: about the body, which stands that far behind its look.
    static constexpr float kBodyBehind = 5.0f;
    static constexpr HitSize kHitSize{-3, 3, 8, 19};
    // How it plays its animations: the two aim mixes (level, up and down), the shot's back into the
    // stance's, and the death.
    struct Plays {
        static constexpr const char* kIdleChildren[3] = {"idle", "idle_up", "idle_down"};
        static constexpr const char* kFireChildren[3] = {"fire", "fire_up", "fire_down"};
        static constexpr AnimationPlay kIdleAim{.name = "idle_aim", .children = kIdleChildren};
        static constexpr AnimationPlay kFireAim{
            .name = "fire_aim", .next = &kIdleAim, .lead = 0.05f, .children = kFireChildren};
        static constexpr AnimationPlay kDie{.name = "die", .speed = 0.9f, .looping = false};
        static constexpr const AnimationPlay* kAll[] = {&kIdleAim, &kFireAim, &kDie};
        // The follow-ups each shot of the fire mix carries from the construction on; never started
        // alone, they play only in the mixes.
        static constexpr AnimationPlay kIdle{.name = "idle"};
        static constexpr AnimationPlay kIdleUp{.name = "idle_up"};
        static constexpr AnimationPlay kIdleDown{.name = "idle_down"};
        static constexpr AnimationPlay kFireFollowUps[3] = {
            {.name = "fire", .next = &kIdle, .lead = 0.05f},
            {.name = "fire_up", .next = &kIdleUp, .lead = 0.05f},
            {.name = "fire_down", .next = &kIdleDown, .lead = 0.05f},
        };
    };
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Limits the aim and writes the level, up and down weights into both mixes, each at the index of
    // its named child (a child missing from the skeleton is not in the mix).
    void setAim();

  private:
    void aimAt(float dt);
    void dieOut(float dt);
};
