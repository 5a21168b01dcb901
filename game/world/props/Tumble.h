#pragma once
// The flight of the visual debris (the thrown gun, a broken tile's planks): gravity 300, the velocity
// integrated, and a turn about an axis of the unit's own frame. They collide with nothing.

#include "engine/math/Math.h"

class Thingy;

// One step: velocity.y -= 300 dt, position += velocity dt, rotation = rotation x (a turn by rate x dt
// about axis), normalized.
void tumble(Thingy& debris, const Quorvan::Vec3& axis, float rate, float dt);
