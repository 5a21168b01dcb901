#pragma once
// Probes around the sides of boxes in the play plane, for the tables that pin a game object's boxes:
// a probe box of a half size of the test's choice placed at the middle of one side of a box, its far
// edge just inside, exactly on or just outside that side, and the answer the game's box tests give:
// whether the probe overlaps a box strictly in x and in y (z is never compared), or, for a box whose
// faces count when touched, whether it overlaps or touches it.
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

class Thingy;

namespace testkit {

struct PlaneBox {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    bool touchCounts = false;  // a probe whose edge lies on a face strikes
};

// The box with touching faces counting.
PlaneBox touching(PlaneBox box);

// The box from (at.x + x0, at.y + y0) to (at.x + x1, at.y + y1).
PlaneBox boxAbout(Quorvan::Vec3 at, float x0, float x1, float y0, float y1);
// The box of half size h about a point, and about a bone point of a horse (horseBonePoint).
PlaneBox cubeAbout(Quorvan::Vec3 at, float h);
PlaneBox cubeAboutHorseBone(const Thingy& horse, const char* bone, float h);

// Turns by degrees about an axis, about y and about z, for the poses of a table row.
Quorvan::Quat turnDegrees(float degrees, Quorvan::Vec3 axis);
Quorvan::Quat turnY(float degrees);
Quorvan::Quat turnZ(float degrees);

// The boxes of an object in the state it is in, as a table row gives them.
using Boxes = std::function<std::vector<PlaneBox>(Thingy&)>;
// One box about the object's unit position.
Boxes boxesAbout(float x0, float x1, float y0, float y1);

enum class Side { Left, Right, Bottom, Top };
inline constexpr Side kSides[] = {Side::Left, Side::Right, Side::Bottom, Side::Top};

// The centre of a probe box of half size (hx, hy) at the middle of the side, reaching `depth` into
// the box (a negative depth leaves that gap between the probe and the side). z is 0.
Quorvan::Vec3 probeCentre(const PlaneBox& box, Side side, float depth, float hx, float hy);

// The probe box of half size (hx, hy) about the centre overlaps one of the boxes strictly in x and y,
// or touches one whose touch counts.
bool overlapsAny(const std::vector<PlaneBox>& boxes, Quorvan::Vec3 centre, float hx, float hy);

// "left side inside by 0.2 of box 1 (-3..3, 0..20)", or "on" it, for the messages of a table.
std::string probeName(const PlaneBox& box, int index, Side side, float depth);

}  // namespace testkit
