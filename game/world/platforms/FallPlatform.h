#pragma once
// FallPlatform (type id 46): a one-cell platform that stands still until it is first stood on, then
// shakes for 0.35 s and falls for good, accelerating at 240 per second squared to 65 units per second.
// Riders are carried by the fall but not by the shake. It is never removed: it falls until the level
// ends.

#include "game/world/platforms/MovingPlatform.h"

class FallPlatform : public MovingPlatform {
  public:
    // The box (10, 10, 20) from (5, 5, 10): the cell around the unit position.
    explicit FallPlatform(Quorvan::Unit* unit);

    float shakeTime = 0.0f;
    Quorvan::Vec3 basePosition;  // the position without the shake

    // The first touch starts the shake and the fall; the stood-on mark is never cleared.
    void update(float time, float dt) override;
};
