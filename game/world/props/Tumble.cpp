/*
 * Advances one piece of debris by a single step, changing its velocity first so that the position
 * step already uses the new speed.
 */
#include "game/world/props/Tumble.h"

#include "engine/scene/Unit.h"
#include "game/world/Thingy.h"

void tumble(Thingy& debris, const Quorvan::Vec3& axis, float rate, float dt) {
    Quorvan::Unit& unit = *debris.unit;
    debris.velocity.y -= 300.0f * dt;
    unit.position += debris.velocity * dt;
    Quorvan::Quat turn, turned;
    Quorvan::quatFromAxisAngle(turn, rate * dt, axis);
    Quorvan::quatMultiply(turned, unit.rotation, turn);
    Quorvan::quatNormalize(turned);
    unit.rotation = turned;
}
