#pragma once
// RocketBullet: the rocket gun's shot (type id 73): 40 along its heading, accelerating by 80 per
// second along it. On a strike, a solid tile or a platform it explodes: breakable tiles within 5
// break, every object of its target group within +-5 is struck with 4, the camera shakes. Leaving
// the screen it dies without a blast.

#include "game/world/Bullet.h"

class RocketBullet : public Bullet {
  public:
    // A larger head (4.5 x 3.0) and tail (8.0 x 4.2).
    explicit RocketBullet(Quorvan::Unit* unit);

    void update(float time, float dt) override;
    // The blast where the rocket is; the rocket is dead after it.
    void explode();
};
