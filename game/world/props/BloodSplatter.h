#pragma once
// BloodSplatter (type id 100, group Props): the blood decal spawnBlood leaves at a hit ("blood1" to
// "blood3"). Its texture scrolls by 0.7 within its first 0.28 s through the shader parameter
// "scroll" of its first submesh's material, and it is gone after half a second.

#include "game/world/Thingy.h"

class BloodSplatter : public Thingy {
  public:
    // The Thingy part in group Props, with its own materials.
    explicit BloodSplatter(Quorvan::Unit* unit);

    float age = 0.0f;

    // A mesh without a submesh or material (a missing file) still ages and goes.
    void update(float time, float dt) override;
};
