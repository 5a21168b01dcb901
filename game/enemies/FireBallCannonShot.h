#pragma once
// FireBallCannonShot (type id 12, group Bullets): the fireball of the cannon and of the bosses' fire
// attacks. It leaves along the local x axis of its spawn rotation at 80, grows to its full size,
// falls under gravity to at most 100 a second, drifts toward depth 6, strikes a player it touches
// (once) and bursts there or at a solid tile, and is gone beyond 1.5 screen distances. Nothing can
// shoot it down. Its mesh is hidden: it is drawn as three spinning bitmaps in the world's trail
// workspace, the fireball and two smaller, fainter copies trailing it, which it removes when it is
// deleted.
//
// A spawner may write velocity, fullSize and timeScale after the spawn, before the first update.

#include "game/world/Thingy.h"

namespace Quorvan {
class GuiObject;
}

class FireBallCannonShot : public Thingy {
  public:
    explicit FireBallCannonShot(Quorvan::Unit* unit);
    ~FireBallCannonShot() override;

    void update(float time, float dt) override;
    // Never struck.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;

    float size = 0.0f;       // the size drawn, growing toward fullSize
    float fullSize = 4.0f;   // also sets the hit box (half size fullSize / 4) and the trail spacing
    float timeScale = 1.0f;  // applied to the step of every update (the spin keeps the timer's time)
    Quorvan::GuiObject* trailBitmaps[3] = {};  // owned by the trail panel; null without a workspace
};
