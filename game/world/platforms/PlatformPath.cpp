#include "game/world/platforms/PlatformPath.h"

#include <cmath>

#include "engine/scene/Unit.h"

using Quorvan::Vec3;

namespace {

// A period and its rate that a platform can run: both finite and the period not 0.
bool runnable(float period, float rate) {
    return period != 0.0f && std::isfinite(period) && std::isfinite(rate);
}

}  // namespace

PlatformPath pathFromUnit(const Quorvan::Unit& unit) {
    PlatformPath path;
    Quorvan::quatAxisX(path.axis, unit.rotation);
    path.startPosition = unit.position;
    return path;
}

void setParam(PlatformPath& path, Quorvan::Unit& unit, int key, float value) {
    switch (key) {
        case 0:
            path.range = value;
            break;
        case 1:
            if (runnable(value, 2.0f / value)) {
                path.period = value;
                path.rate = 2.0f / value;
            }
            break;
        case 2:
            path.phase = value;
            break;
        case 3:
            path.easeTime = value;
            break;
        case 4: {
            const float period = path.range * 2.0f / value;
            if (runnable(period, 2.0f / period)) {
                path.period = period;
                path.rate = 2.0f / period;
            }
            break;
        }
        default:
            break;
    }
    updatePathPosition(path, unit);
}

float easedLegFraction(float q, float t) {
    if (q < t) return 0.7f * q * q / t;
    // With an empty middle (t >= 0.5) the end piece starts at q = t: no 0 / 0 at t = q = 0.5.
    if (q > 1.0f - t || 1.0f - 2.0f * t <= 0.0f) return 1.0f - 0.7f * (1.0f - q) * (1.0f - q) / t;
    return 0.7f * t + (q - t) * (1.0f - 1.4f * t) / (1.0f - 2.0f * t);
}

void updatePathPosition(const PlatformPath& path, Quorvan::Unit& unit) {
    const Vec3 end = path.startPosition + path.axis * path.range;
    const float p = path.phase;
    // A phase of exactly 1 belongs to the first leg: the platform stands at the end.
    const bool outward = p <= 1.0f;
    const Vec3& from = outward ? path.startPosition : end;
    const Vec3& to = outward ? end : path.startPosition;
    const float q = outward ? p : p - 1.0f;
    float f = q;
    if (path.easeTime > 0.0f) {
        const float t = 2.0f * path.easeTime / path.period;
        f = easedLegFraction(q, t);
    }
    unit.position = from * (1.0f - f) + to * f;
}

void advancePhase(PlatformPath& path, float dt) {
    path.phase += path.rate * dt;
    if (path.phase > 2.0f)
        path.phase -= 2.0f;
    else if (path.phase < 0.0f)
        path.phase += 2.0f;
}
