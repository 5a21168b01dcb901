#include "game/world/platforms/CircleingPlatform.h"

#include "engine/scene/Unit.h"

using Quorvan::kPi;
using Quorvan::Vec3;

namespace {

constexpr float kDegrees = kPi / 180.0f;

}  // namespace

CircleingPlatform::CircleingPlatform(Quorvan::Unit* unitArg) : MovingPlatform(unitArg) {
    boxSize = Vec3{20.0f, 5.0f, 20.0f};
    boxAnchor = Vec3{5.0f, 0.0f, 0.0f};
    centre = unit->position;
    path.period = 5.0f;
    path.rate = 0.2f;
    updatePathPosition();
}

void CircleingPlatform::update(float /*time*/, float dt) {
    advancePhase(path, dt);
    const Vec3 before = unit->position;
    updatePathPosition();
    delta = unit->position - before;
    stoodOn = 0;
}

void CircleingPlatform::setParam(int key, float value) {
    switch (key) {
        case 0:
            path.phase = value;
            break;
        case 1:
            // A period of 0 would make the rate infinite and every position NaN.
            if (value != 0.0f) {
                path.period = Quorvan::floatAbs(value);
                path.rate = (arcMode ? 2.0f : 1.0f) / value;
            }
            break;
        case 2:
            arcMode = value != 0.0f;
            break;
        case 3:
            path.easeTime = value;
            break;
        case 4: {
            path.rate = value * kDegrees;
            const float speed = Quorvan::floatAbs(path.rate);
            path.period = arcMode ? 2.0f * (arcTo - arcFrom) / speed : 2.0f * kPi / speed;
            break;
        }
        case 5:
            arcFrom = value * kDegrees;
            break;
        case 6:
            arcTo = value * kDegrees;
            break;
        case 7:
            radius = value;
            break;
        case 8:
            path.pauseTime = value;
            break;
        default:
            break;
    }
    updatePathPosition();
}

void CircleingPlatform::updatePathPosition() {
    const float phase = path.phase;
    if (!arcMode) {
        angle = 2.0f * kPi * phase;
    } else {
        const bool firstLeg = phase <= 1.0f;
        const float a = firstLeg ? arcFrom : arcTo;
        const float b = firstLeg ? arcTo : arcFrom;
        float q = firstLeg ? phase : phase - 1.0f;
        const float w = path.pauseTime, period = path.period;
        float moving = period - 2.0f * w;  // seconds of movement in a back-and-forth
        if (w > 0.0f) {
            // The leg moves for its first share k and rests at its end angle for the rest.
            float k = 1.0f - 2.0f * w / period;
            if (!(k >= kMinMovingShare)) {
                k = kMinMovingShare;
                moving = period * kMinMovingShare;
            }
            q = Quorvan::floatClamp(q / k, 0.0f, 1.0f);
        }
        float f = q;
        if (path.easeTime > 0.0f) {
            float t = 2.0f * path.easeTime / moving;
            // With a rest the leg must reach its end angle before it ends: the eased part spans the
            // moving share at most (beyond 0.5 the curve would stop short of the end).
            if (w > 0.0f && t > 0.5f) t = 0.5f;
            f = easedLegFraction(q, t);
        }
        angle = a * (1.0f - f) + b * f;
    }
    unit->position =
        centre + Vec3{Quorvan::floatSin(angle), Quorvan::floatCos(angle), 0.0f} * radius - boxAnchor;
}
