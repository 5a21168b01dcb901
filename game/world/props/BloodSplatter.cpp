/*
 * Darkens nothing and moves nothing: it lowers one shader parameter as the decal ages, on
 * materials of its own, then marks the decal dead.
 */
#include "game/world/props/BloodSplatter.h"

#include "engine/render/Material.h"
#include "engine/scene/Unit.h"

BloodSplatter::BloodSplatter(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Props) {
    unit->makeMaterialsUnique();
}

void BloodSplatter::update(float /*time*/, float dt) {
    age += dt;
    if (!unit->submeshes.empty() && unit->submeshes[0].material)
        unit->submeshes[0].material->setShaderParam("scroll", -Quorvan::floatClamp(2.5f * age, 0.0f, 0.7f));
    if (age > 0.5f) dead = true;
}
