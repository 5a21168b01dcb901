#pragma once
// FlyingRobotHeadBomb (type id 5): the bomb the flying robot head drops and the bandits throw as
// dynamite. It falls tumbling, its sideways speed dying away, until it meets a solid tile, a
// platform or a player, and explodes: breakable tiles within 5 break, every player in the blast is
// struck and the camera shakes. A bomb that starts inside a solid tile falls through that tile,
// drifting toward depth 8, and explodes at the next one. Beyond 1.5 screen distances it is gone
// without a blast. It can never be struck.
//
// Its horizontal speed comes from the spawn rotation (30 along the local z axis's x); a thrower may
// write the velocity right after the spawn. The vertical speed is held between -150 and 0 from the
// first step, so an upward throw only travels sideways.

#include "game/world/Thingy.h"

class FlyingRobotHeadBomb : public Thingy {
  public:
    explicit FlyingRobotHeadBomb(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    // Never struck.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // The blast at the unit position; the bomb is dead after it.
    void explode();

    bool inStartTile = false;  // still inside the solid tile it was spawned in
};
