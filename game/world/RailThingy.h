#pragma once
// RailThingy: a mine-cart rail (type id 42, group 6), a polyline of points fed by a level's chain of
// Rail events. The rail pieces it lays along its segments and the sampling by riders come with the
// mine carts; this part holds the points and their bounding rectangle.

#include <vector>

#include "engine/math/Math.h"
#include "game/world/Thingy.h"

class RailThingy : public Thingy {
  public:
    // The Thingy part in group 6; the rail's own unit is never drawn.
    explicit RailThingy(Quorvan::Unit* unit);

    std::vector<Quorvan::Vec3> points;  // in the order they were added
    // Smallest and largest x and y of the points (all 0 until the first).
    float boundsMin[2] = {0, 0};
    float boundsMax[2] = {0, 0};

    // Appends one point; called once per Rail event of the chain, in chain order.
    void addPoint(float x, float y, float z);
};
