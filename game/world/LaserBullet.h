#pragma once
// LaserBullet: the laser gun's shot (type id 74): 150 along its heading, through every tile and
// platform, to the screen's edge. It strikes with 2 and then strikes nothing for 0.2 s. Its head
// (8 x 1, cyan) is drawn without the depth test, in front of the level.

#include "game/world/Bullet.h"

class LaserBullet : public Bullet {
  public:
    explicit LaserBullet(Quorvan::Unit* unit);

    void update(float time, float dt) override;

    float hitHold = 0.0f;  // seconds during which it strikes nothing more
};
