#pragma once
// BossHackPlatform (type id 39, group Platforms): the invisible platform on a giant robot's resting fist. It
// never moves by itself: its owner (MechBoss) places it with place() on the fist and parks it out of
// reach again. Its update reports no displacement, so a player standing on it is never carried; when
// the owner takes it away the player simply loses it and falls.
//
// Spawned with an empty mesh name; its unit is hidden. The World owns it; the boss keeps it by ref.

#include "game/world/platforms/MovingPlatform.h"

class BossHackPlatform : public MovingPlatform {
  public:
    // A MovingPlatform with the box (20, 5, 20) from (5, 0, 0), its unit hidden.
    explicit BossHackPlatform(Quorvan::Unit* unit);

    // The box from (x - width / 2, y) to (x + width / 2, y + height), depth as given: the unit at
    // (x - width / 2, y, z) with the box anchored at the unit.
    void place(float x, float y, float z, float width, float height, float depth);

    // No path: no displacement, and the stood-on mark cleared.
    void update(float time, float dt) override;
};
