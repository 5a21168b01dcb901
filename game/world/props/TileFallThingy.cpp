/*
 * Gives a piece of tile a random throw and spin when it is made, then hands it to tumble each
 * update until its age passes 1.5 s.
 */
#include "game/world/props/TileFallThingy.h"

#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/world/props/Tumble.h"

using Quorvan::Vec3;

namespace {

float draw() {
    return static_cast<float>(Quorvan::randomInt() & 2047) / 2047.0f;
}

}  // namespace

TileFallThingy::TileFallThingy(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Props) {
    // Five draws in this order; the axis takes them z, y, x.
    const float u1 = draw(), u2 = draw(), u3 = draw(), u4 = draw(), u5 = draw();
    // Draws run from 0 to 1 inclusive, so sideways speed spans -40 to 40.
    velocity = Vec3{u1 * 80.0f - 40.0f, 20.0f, 20.0f};
    spinRate = u2 * 18.0f - 9.0f;
    Quorvan::vec3Normalized(spinAxis, Vec3{2.0f * u5 - 1.0f, 2.0f * u4 - 1.0f, 2.0f * u3 - 1.0f});
}

void TileFallThingy::update(float /*time*/, float dt) {
    age += dt;
    tumble(*this, spinAxis, spinRate, dt);
    if (age > 1.5f) dead = true;
}
