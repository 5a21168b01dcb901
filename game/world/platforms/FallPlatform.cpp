/*
 * Moves an unshaken base position and derives both the shown position and the riders' displacement
 * from it.
 */
#include "game/world/platforms/FallPlatform.h"

#include <algorithm>

#include "engine/scene/Unit.h"

using Quorvan::Vec3;

FallPlatform::FallPlatform(Quorvan::Unit* unitArg) : MovingPlatform(unitArg) {
    boxSize = Vec3{10.0f, 10.0f, 20.0f};
    boxAnchor = Vec3{5.0f, 5.0f, 10.0f};
    basePosition = unit->position;
}

void FallPlatform::update(float /*time*/, float dt) {
    const Vec3 before = basePosition;
    if (stoodOn != 0) {
        // Once past 0.35 shakeTime stops growing, so the sideways offset stays frozen during the
        // fall.
        if (shakeTime <= 0.35f) shakeTime += dt;
        if (shakeTime > 0.35f) velocity.y = std::max(velocity.y - 240.0f * dt, -65.0f);
    }
    basePosition += velocity * dt;
    unit->position = basePosition + Vec3{0.5f * Quorvan::floatSin(80.0f * shakeTime), 0.0f, 0.0f};
    delta = basePosition - before;
}
