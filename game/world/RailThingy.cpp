#include "game/world/RailThingy.h"

#include <algorithm>

#include "engine/scene/Unit.h"

RailThingy::RailThingy(Quorvan::Unit* unit) : Thingy(unit, 6) {
    if (unit) unit->visible = false;
}

void RailThingy::addPoint(float x, float y, float z) {
    points.push_back(Quorvan::Vec3{x, y, z});
    if (points.size() == 1) {
        boundsMin[0] = boundsMax[0] = x;
        boundsMin[1] = boundsMax[1] = y;
        return;
    }
    boundsMin[0] = std::min(boundsMin[0], x);
    boundsMin[1] = std::min(boundsMin[1], y);
    boundsMax[0] = std::max(boundsMax[0], x);
    boundsMax[1] = std::max(boundsMax[1], y);
}
