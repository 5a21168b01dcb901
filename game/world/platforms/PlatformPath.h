#pragma once
// PlatformPath: the straight back-and-forth path with eased turns that the moving platform, the
// bounce mushroom and the saw blade run. A plain record and free operations, so every object that
// travels such a path keeps its own copy and runs the same code on it; the record does not own the
// unit it places.
//
// The phase runs 0..2: 0..1 from the start to the end, 1..2 back. The level sets the path through
// the parameter keys 0..4 (setParam); a key that would make the movement infinite (a period or
// speed of 0) is ignored, so no NaN position can reach a rider.

#include "engine/math/Math.h"

namespace Quorvan {
class Unit;
}

struct PlatformPath {
    Quorvan::Vec3 startPosition;  // the unit position at construction
    Quorvan::Vec3 axis;           // direction of travel: the x axis of the spawn rotation
    float range = 60.0f;          // length of the path
    float phase = 0.0f;           // 0..1 start to end, 1..2 back
    float rate = 0.5f;            // phase units per second
    float period = 4.0f;          // seconds of one back-and-forth
    float easeTime = 0.4f;        // seconds of easing at each turn
    float pauseTime = 0.0f;       // the circling platform's rest at each end of a swing
};

// A path starting at the unit's position along the x axis of the unit's rotation, with the defaults.
PlatformPath pathFromUnit(const Quorvan::Unit& unit);

// Keys: 0 range; 1 period (rate 2 / period); 2 phase; 3 ease time; 4 a speed in units per second
// over the range set so far (period range x 2 / speed). A period or speed of 0, or a speed over a
// range of 0, is ignored. After every key, known or not, the unit is placed on the path.
void setParam(PlatformPath& path, Quorvan::Unit& unit, int key, float value);

// Places the unit at the path's phase.
void updatePathPosition(const PlatformPath& path, Quorvan::Unit& unit);

// phase += rate x dt, brought back into 0..2 once: above 2 by -2, below 0 by +2 (a negative rate
// runs the path backwards instead of off its end). Exactly 2 stays.
void advancePhase(PlatformPath& path, float dt);

// The share q (0..1) of a leg eased at both ends, t the eased share of each end: 0.7 q^2 / t below
// t, 1 - 0.7 (1 - q)^2 / t above 1 - t, the straight middle between. With t >= 0.5 the middle is
// empty and the curves meet with a jump at q = t (the end piece from q = t on).
float easedLegFraction(float q, float t);
