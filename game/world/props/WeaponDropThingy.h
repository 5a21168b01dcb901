#pragma once
// WeaponDropThingy (type id 101, group Props): the gun the player throws away when it takes another,
// spawned with the old gun's mesh at the hand. It flies off up and to the side, tumbling, falls
// under gravity through everything and is gone after 1.5 s.

#include "game/world/Thingy.h"

class WeaponDropThingy : public Thingy {
  public:
    // The Thingy part in group Props, thrown at (40, 60, 20), scaled 1.3.
    explicit WeaponDropThingy(Quorvan::Unit* unit);

    float age = 0.0f;

    void update(float time, float dt) override;
};
