#pragma once
// A class's hit size: the box in which its hit accepts a shot, about the unit position in the class's
// frame (x across, y up; no hit compares z). It stands once, in the class's header: the class's hit
// places it (bodyBoxAt in EnemyProtocol.h), and the content checker's reach rows and the hazards'
// playtest read the same constant, so none of them can drift from the hit.

#include <algorithm>

struct HitSize {
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

// The square of half size h about the unit.
constexpr HitSize hitSquare(float h) {
    return HitSize{-h, h, -h, h};
}

// The smallest size that holds both.
constexpr HitSize hitHull(const HitSize& a, const HitSize& b) {
    return HitSize{std::min(a.x0, b.x0), std::max(a.x1, b.x1), std::min(a.y0, b.y0), std::max(a.y1, b.y1)};
}

// The square of the blockers that answer with it (the platform scanner, the saw blades).
inline constexpr HitSize kBlockerSquare = hitSquare(4.0f);
