/*
 * Ages the thrown gun each update, leaves its motion to tumble, and marks it dead in the first
 * update whose age passes the limit.
 */
#include "game/world/props/WeaponDropThingy.h"

#include "engine/scene/Unit.h"
#include "game/world/props/Tumble.h"

using Quorvan::Vec3;

WeaponDropThingy::WeaponDropThingy(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Props) {
    velocity = Vec3{40.0f, 60.0f, 20.0f};
    unit->scale = Vec3{1.3f, 1.3f, 1.3f};
}

void WeaponDropThingy::update(float /*time*/, float dt) {
    age += dt;
    Vec3 axis;
    Quorvan::vec3Normalized(axis, Vec3{0.4f, 0.1f, 0.7f});
    tumble(*this, axis, 8.0f, dt);
    if (age > 1.5f) dead = true;
}
