#pragma once
// ControlledPlatform (type id 23): a platform the player drives by standing on it. It rides a rail
// laid out with rail cells (tiles of type bit 8, whose meshes it hides) from its spawn point: a
// rider right of its centre drives it toward the rail's far end, one at or left of it toward the
// start, 40 units a second at most; it leans toward the rider and stops at a closed end, or flies
// off an open one and falls for good.
//
// The rail is walked once at construction (walkRail) into corner points (every straight run one
// segment, the first direction of +x, -x, +y, -y and the diagonals winning where it branches). The
// walk never enters a cell twice, passing a cell it has been on over for the next direction, and
// ends where a loop comes back to its first point, so a closed rail gives a path that ends where it
// began.
//
// Its distance along the path is the path record's phase (units, 0 to the path length) and its
// speed the record's rate (units a second toward the end). The rail is drawn as strips in the
// world's trail workspace, with a cap at each end that shows whether the end is closed; the
// platform removes the strips and the caps when it is deleted.

#include <vector>

#include "game/world/platforms/MovingPlatform.h"

namespace Quorvan {
class GuiObject;
}

class ControlledPlatform : public MovingPlatform {
  public:
    // The box 20 wide from 5 below to 5 above the unit position; the path, its strips and caps.
    explicit ControlledPlatform(Quorvan::Unit* unit);
    ~ControlledPlatform() override;

    void update(float time, float dt) override;
    // Key 0: the distance value / path length (with a path); 1 and 2: the start and the end closed
    // (value not 0), its cap shown. The unit is not moved.
    void setParam(int key, float value) override;

    // Walks the rail cells from the unit position into pathPoints, pathLengths, pathLength and the
    // strips.
    void buildRailPath();

    std::vector<Quorvan::Vec3> pathPoints;
    std::vector<float> pathLengths;                 // per segment, the length from the first point to its end
    std::vector<Quorvan::GuiObject*> railSegments;  // owned by the trail panel
    Quorvan::GuiObject* startCap = nullptr;         // owned by the trail panel
    Quorvan::GuiObject* endCap = nullptr;
    bool startClosed = true;
    bool endClosed = true;
    bool falling = false;
    float pathLength = 0.0f;
};
