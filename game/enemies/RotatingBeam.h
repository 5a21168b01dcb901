#pragma once
// RotatingBeam: an electric beam (type id 14, group Enemies) that sweeps round a hub. The hub is a solid
// tile of the level: the object's own unit, entered into the tile map as a tile it owns (never
// merged, never broken, removed by the beam with itself), or, where the level already has a tile in
// that cell, that tile, and then the beam's own unit is hidden and nothing is removed. The beam is
// drawn as two flickering strips in the trail panel and strikes the players along 48.5 units of its
// length by calling their hit directly. It can never be struck, and never dies, drops or notifies.
//
// Levels set its start angle (degrees, 0 straight up, counter-clockwise) and its speed (radians per
// second; negative sweeps clockwise).

#include "game/world/Thingy.h"

namespace Quorvan {
class GuiBitmap;
}

class RotatingBeam : public Thingy {
  public:
    // The Thingy part in group Enemies, the angle from the spawn rotation about z, the hub tile and the
    // strips; the unit is then shown unturned.
    explicit RotatingBeam(Quorvan::Unit* unit);
    // Removes its own hub tile (when it placed one) and its strips.
    ~RotatingBeam() override;

    float length = 50.0f;  // the beam's reach from the hub
    float angle = 0.0f;    // radians, 0 pointing up (+y), counter-clockwise
    float angularSpeed = 1.0f;
    Quorvan::GuiBitmap* wideSprite = nullptr;    // owned by the trail panel; 10 wide
    Quorvan::GuiBitmap* narrowSprite = nullptr;  // 6 wide
    bool placedTile = false;                     // the hub is a tile of the beam's own
    float texRepeat = 0.0f;  // the wide strip's texture repeat; 1.5 times it for the narrow one
    float wideFlickerTimer = 0.1f;
    float narrowFlickerTimer = 0.2f;

    // Sweeps on, turns the hub's head, lays and flickers the strips, strikes the players in reach.
    void update(float time, float dt) override;
    // Never struck.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Keys: 0 the angle in degrees, 1 the speed; nothing moves until the next update.
    void setParam(int key, float value) override;

  private:
    void laySprites();
};
