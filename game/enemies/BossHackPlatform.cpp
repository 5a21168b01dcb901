/*
 * Box whose placement sets position, size and anchor together, while its update clears the
 * per-frame results.
 */
#include "game/enemies/BossHackPlatform.h"

#include "engine/scene/Unit.h"

using Quorvan::Vec3;

BossHackPlatform::BossHackPlatform(Quorvan::Unit* unitArg) : MovingPlatform(unitArg) {
    boxSize = Vec3{20.0f, 5.0f, 20.0f};
    boxAnchor = Vec3{5.0f, 0.0f, 0.0f};
    unit->visible = false;
}

void BossHackPlatform::place(float x, float y, float z, float width, float height, float depth) {
    unit->position = Vec3{x - width / 2.0f, y, z};
    // With x 100 and width 40 the unit stands at 80.
    boxSize = Vec3{width, height, depth};
    boxAnchor = Vec3{};
}

void BossHackPlatform::update(float /*time*/, float /*dt*/) {
    delta = Vec3{};
    stoodOn = 0;
}
