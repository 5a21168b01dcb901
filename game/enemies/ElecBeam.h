#pragma once
// ElecBeam (type id 16, group Enemies): a timed electric barrier. The emitter's unit is a tile of the tile
// map (an owned tile: never merged, never broken, removed by the beam's destructor), and a beam 40
// long along the emitter's local y is off for 2.5 s and on for 1.2 s, over and over, against the
// total time of the unit's timer, so the cycle stops while "game" is paused. While on (until 0.125 s
// before it switches off) it strikes a player inside its box. It shows as two flickering bitmaps of
// the world's trail workspace, which it removes in its destructor. Never struck, never dies.

#include "game/world/Thingy.h"

namespace Quorvan {
class GuiBitmap;
}

class ElecBeam : public Thingy {
  public:
    static constexpr float kOffTime = 2.5f;
    static constexpr float kOnTime = 1.2f;
    static constexpr float kLength = 40.0f;

    explicit ElecBeam(Quorvan::Unit* unit);
    // Removes both bitmaps and the emitter's tile.
    ~ElecBeam() override;

    float onTime = 0.0f;   // when the beam next switches on, in seconds of the unit's timer
    float offTime = 0.0f;  // when it next switches off
    bool isOn = false;
    Quorvan::Vec3 beamMin;  // the damage box in x and y
    Quorvan::Vec3 beamMax;
    Quorvan::Vec3 beamAxis;                    // the unit's local y, turned: the beam's direction
    Quorvan::GuiBitmap* glowBitmap = nullptr;  // owned by the trail workspace's panel
    Quorvan::GuiBitmap* coreBitmap = nullptr;  // owned by the trail workspace's panel
    float glowFlickerTimer = 0.1f;
    float coreFlickerTimer = 0.2f;

    void update(float time, float dt) override;
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // Key 0 places the beam in its cycle (seconds, modulo 3.7: below 2.5 off, above on); after any key
    // one update of step 0 at the timer's present time.
    void setParam(int key, float value) override;

  private:
    float now() const;
};
