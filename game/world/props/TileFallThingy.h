#pragma once
// TileFallThingy (type id 102, group Props): a tumbling piece of a broken tile (the two planks of a
// broken bridge). It is thrown up with a random sideways speed and spin, falls through everything
// and is gone after 1.5 s.

#include "engine/math/Math.h"
#include "game/world/Thingy.h"

class TileFallThingy : public Thingy {
  public:
    // The Thingy part in group Props; five draws of the random generator choose the throw and the spin.
    explicit TileFallThingy(Quorvan::Unit* unit);

    float age = 0.0f;
    Quorvan::Vec3 spinAxis;
    float spinRate = 0.0f;  // radians per second

    void update(float time, float dt) override;
};
