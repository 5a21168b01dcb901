#pragma once
// HomingBullet: the homing gun's numbered shot (type id 72), 70 along its heading. In its first
// 0.4 s it steers vertically toward the nearest object of its target group ahead of it (within 100
// units); its horizontal speed eases toward 90. When it is gone it gives its shot number back to
// the weapon that fired it.

#include "game/world/Bullet.h"

class HomingBullet : public Bullet {
  public:
    // The head is the 3 x 3 "sprites/homingbullet" picture; no tail.
    explicit HomingBullet(Quorvan::Unit* unit);
    // Reports shotId to its weapon (while its shooter still holds it), then the Bullet part.
    ~HomingBullet() override;

    void update(float time, float dt) override;

    int shotId = 0;           // written by the weapon after the spawn
    float searchTime = 0.0f;  // seconds since launch
};
