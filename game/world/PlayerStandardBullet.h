#pragma once
// PlayerStandardBullet: the default gun's numbered shot (type id 76): a Bullet that, when it is
// gone, gives its shot number back to the weapon that fired it, so that slot may fire again.

#include "game/world/Bullet.h"

class PlayerStandardBullet : public Bullet {
  public:
    explicit PlayerStandardBullet(Quorvan::Unit* unit);
    // Reports shotId to its weapon (while its shooter still holds it), then the Bullet part.
    ~PlayerStandardBullet() override;

    int shotId = 0;  // written by the weapon after the spawn
};
