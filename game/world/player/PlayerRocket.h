#pragma once
// PlayerRocket (type id 27): the player of the flying sections, a Player of kind 1 with no
// movement states. The level scrolls right by itself: each update carries the rocket 30 units a
// second and lays the camera bounds out around the scrolled spawn point (a 90a x 90 window, a the
// camera's aspect, its centre 50 ahead), the stick steers it freely inside them, fire shoots the
// current weapon, five flight animations blend after the stick through the mix "fly", and the
// shown body bobs one unit up and down. A deadly tile, a crush against the advancing left edge or
// the last health point explodes it: the world deletes it in the same pass, the death screen
// opens and the level event that spawned it hears it is gone.
//
// While the title menu is open it only fires and eases its yaw: no scroll, steering, collision,
// pickups or bob.
//
// The exhaust effect is held in an EffectHandle for the rocket's whole life, so the scene never
// frees it under the rocket; the destructor stops it and lets it go.

#include "engine/effects/Effect.h"
#include "engine/math/Math.h"
#include "game/base/AnimationPlay.h"
#include "game/world/player/Player.h"

namespace Quorvan {
class AnimationMixState;
}

class PlayerRocket : public Player {
  public:
    static constexpr int kFlyChildren = 5;
    static constexpr const char* kFlyPoses[kFlyChildren] = {"idle", "up", "down", "forward", "backward"};
    // How it plays its animations: flying, the five poses at once, weighed by the stick; the gun's
    // kick once over the flight; the hurt, back into the flight.
    static constexpr AnimationPlay kFly{.name = "fly", .children = kFlyPoses};
    static constexpr AnimationPlay kFire{.name = "fire", .looping = false};
    static constexpr AnimationPlay kHurt{.name = "hurt", .next = &kFly, .lead = 0.1f};
    static constexpr const AnimationPlay* kPlays[] = {&kFly, &kFire, &kHurt};

    explicit PlayerRocket(Quorvan::Unit* unit);
    ~PlayerRocket() override;

    void update(float time, float dt) override;
    // Puts the rocket at the point for good: the scroll layout moves by the same offset, so the
    // camera bounds follow it from the next update on.
    void teleport(float x, float y, float z) override;
    // 1 when the box strikes the body or the rider and the rocket is not flashing: one point of
    // health whatever the damage, a knock-back away from the blow, and the explosion at the last
    // point; 0 otherwise.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Inside the camera bounds, 5 from either side, 10 under the top and 4 over the bottom, except
    // where a camera-edge event of that side claims the point (it fires, and the rocket may leave).
    void clampToCamera() override;
    // Scrolls the rocket and the camera bounds by the scroll speed; the direction is not used.
    void updateCamera(float direction, float dt) override;

    // The steps of the update, in the order it runs them.
    void control(float dt, bool titleOpen);
    void updateBlendWeights(float dt);
    void collideWithPlatforms();
    void collideWithTiles();
    void checkEdgeCrush();
    // Once: the rocket is dead, bursts, opens the death screen and notifies its event.
    void explode();

    Quorvan::Vec3 truePosition;                    // the unit position without the bob
    Quorvan::Vec3 scrollBase;                      // the camera bounds are laid out from it
    int exhaustBone = -1;                          // the bone "rocket"; -1 when the skeleton lacks it
    Quorvan::AnimationMixState* flyMix = nullptr;  // owned by the skeleton; null without one
    // The index in flyMix of each of the five children, -1 for one the skeleton lacks, so each
    // weight lands on its own child whichever are missing.
    int flyChild[kFlyChildren] = {-1, -1, -1, -1, -1};
    float blendX = 0.0f;
    float blendY = 0.0f;
    Quorvan::EffectHandle exhaust;  // the effect "rocket"
    float scrollSpeed = 30.0f;
    float scrollOffset = 0.0f;
};
