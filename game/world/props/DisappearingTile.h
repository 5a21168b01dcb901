#pragma once
// DisappearingTile (type id 34, group Props): a tile that shows and vanishes on a cycle and is solid while
// shown. Its solid cell lags behind "shown" while the nearest player stands in it (the tile turns
// solid once the player has left) and follows "hidden" at once. A hidden tile sits small behind the
// play plane. The tile removes whatever covers its cell when it is deleted, so a tile removed by its
// event or by the level's end leaves no solid cell behind. Never struck.

#include "game/world/Thingy.h"

class DisappearingTile : public Thingy {
  public:
    // The Thingy part in group Props, hidden behind the play plane (z -10), with its own materials.
    explicit DisappearingTile(Quorvan::Unit* unit);
    // Clears its cell in the tile map.
    ~DisappearingTile() override;

    float clock = 0.0f;      // time within the cycle
    float remaining = 0.0f;  // seconds the tile stays shown
    bool shown = false;
    bool inTileMap = false;  // its solid cell is in the tile map
    float startTime = 0.0f;  // when in the cycle it shows
    float duration = 1.0f;   // how long it stays shown
    float cycleLength = 3.0f;
    float scale = 0.2f;  // shown size 1, hidden 0.2

    void update(float time, float dt) override;
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Keys 0 start time, 1 duration, 2 cycle length; then, for any key, the state at clock 0, shown
    // or hidden at once (the tile map is not touched here).
    void setParam(int key, float value) override;
};
