#pragma once
// BounceShroom (type id 45): a springy mushroom. It may run the straight path (rate 0 by default, so
// it stands still); landing on it starts a squash-and-stretch wobble whose rising stretch throws a
// rising player up. The player's ground state recognises it by its type id. The box (10, 10) stands
// on the unit position, its top following the stretch; a rider also rises and sinks with it.

#include "game/world/platforms/MovingPlatform.h"

class BounceShroom : public MovingPlatform {
  public:
    // The box (10, 10, 20) from (5, 0, 10); rate 0.
    explicit BounceShroom(Quorvan::Unit* unit);

    bool bigBounce = false;       // the last bounce came in faster than 100 downward
    float bounceCooldown = 0.0f;  // runs down only while nobody stands on it
    float wobbleTime = 0.0f;      // the wobble runs while above 0
    float previousScaleY = 1.0f;  // the unit's y scale before this update's wobble

    // The path, the wobble, the cooldown; then the stood-on mark is cleared and the box's height
    // follows the stretch.
    void update(float time, float dt) override;
    // delta plus the rise of the mushroom's top in the last update.
    Quorvan::Vec3* getDelta(Quorvan::Vec3* out, float x, float y, float z) override;
    // The base push; on top, a box rising with a growing mushroom is lifted without standing on it,
    // otherwise it stands, and a landing after the cooldown starts a bounce.
    Quorvan::Vec3* collideBox(Quorvan::Vec3* normal, Quorvan::Vec3* position, const Quorvan::Vec3* halfSize,
                              Quorvan::Vec3* velocity) override;
};
