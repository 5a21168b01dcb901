/*
 * Builds boxes in the x-y plane, places probe boxes against their sides and tests the two for
 * overlap. A table row's boxes come from boxAbout or its wrappers; probeCentre turns a box, a side
 * and a depth into a probe position, overlapsAny gives the expected answer there, and probeName
 * words the case for a failure message. No state is kept between calls.
 */
#include "tests/support/BoxProbe.h"

#include <cstdio>

#include "engine/scene/Unit.h"
#include "game/enemies/HorseRider.h"
#include "game/world/Thingy.h"

namespace testkit {

PlaneBox boxAbout(Quorvan::Vec3 at, float x0, float x1, float y0, float y1) {
    return PlaneBox{at.x + x0, at.x + x1, at.y + y0, at.y + y1};
}

Quorvan::Quat turnDegrees(float degrees, Quorvan::Vec3 axis) {
    Quorvan::Quat q;
    return Quorvan::quatFromAxisAngle(q, degrees * Quorvan::kPi / 180.0f, axis);
}

Quorvan::Quat turnY(float degrees) {
    return turnDegrees(degrees, Quorvan::Vec3{0, 1, 0});
}

Quorvan::Quat turnZ(float degrees) {
    return turnDegrees(degrees, Quorvan::Vec3{0, 0, 1});
}

PlaneBox touching(PlaneBox box) {
    box.touchCounts = true;
    return box;
}

PlaneBox cubeAbout(Quorvan::Vec3 at, float h) {
    return boxAbout(at, -h, h, -h, h);
}

PlaneBox cubeAboutHorseBone(const Thingy& horse, const char* bone, float h) {
    return cubeAbout(horseBonePoint(horse.unit, bone), h);
}

// The offsets are captured by value, but the unit's position is read at each call, so the box
// follows an object that has moved since.
Boxes boxesAbout(float x0, float x1, float y0, float y1) {
    return [=](Thingy& t) { return std::vector<PlaneBox>{boxAbout(t.unit->position, x0, x1, y0, y1)}; };
}

// The probe's far edge ends up at the side plus the depth: for x0 = -3, depth 0.2 and hx 0.5 the
// centre is -3.3 and the right edge -2.8. Top leaves the switch for the final return, so every
// path returns a value.
Quorvan::Vec3 probeCentre(const PlaneBox& box, Side side, float depth, float hx, float hy) {
    const float midX = (box.x0 + box.x1) / 2.0f, midY = (box.y0 + box.y1) / 2.0f;
    switch (side) {
        case Side::Left:
            return Quorvan::Vec3{box.x0 + depth - hx, midY, 0.0f};
        case Side::Right:
            return Quorvan::Vec3{box.x1 - depth + hx, midY, 0.0f};
        case Side::Bottom:
            return Quorvan::Vec3{midX, box.y0 + depth - hy, 0.0f};
        case Side::Top:
            break;
    }
    return Quorvan::Vec3{midX, box.y1 - depth + hy, 0.0f};
}

bool overlapsAny(const std::vector<PlaneBox>& boxes, Quorvan::Vec3 centre, float hx, float hy) {
    for (const PlaneBox& b : boxes) {
        const float left = centre.x - hx, right = centre.x + hx, bottom = centre.y - hy, top = centre.y + hy;
        // At depth 0 the two edges are equal, so the strict test misses and the touching test
        // hits.
        if (b.touchCounts ? left <= b.x1 && right >= b.x0 && bottom <= b.y1 && top >= b.y0
                          : left < b.x1 && right > b.x0 && bottom < b.y1 && top > b.y0)
            return true;
    }
    return false;
}

std::string probeName(const PlaneBox& box, int index, Side side, float depth) {
    // Indexed by the value of Side, so the order must match the enum's.
    static const char* const names[] = {"left", "right", "bottom", "top"};
    char text[160];
    if (depth == 0) {
        std::snprintf(text, sizeof text, "on the %s side of box %d (%g..%g, %g..%g)",
                      names[static_cast<int>(side)], index, static_cast<double>(box.x0),
                      static_cast<double>(box.x1), static_cast<double>(box.y0), static_cast<double>(box.y1));
        return text;
    }
    std::snprintf(text, sizeof text, "%s side %s by %g of box %d (%g..%g, %g..%g)",
                  names[static_cast<int>(side)], depth > 0 ? "inside" : "outside",
                  static_cast<double>(depth > 0 ? depth : -depth), index, static_cast<double>(box.x0),
                  static_cast<double>(box.x1), static_cast<double>(box.y0), static_cast<double>(box.y1));
    return text;
}

}  // namespace testkit
