/*
 * Builds the effect on the heap and hands it to the scene's list, so the returned pointer must not
 * be deleted by callers.
 */
#include "game/world/Effects.h"

#include "engine/scene/Scene.h"

Quorvan::Effect* spawnEffect(Quorvan::Scene* scene, const std::string& name, Quorvan::Vec3 position,
                             Quorvan::Quat rotation) {
    auto* effect = new Quorvan::Effect();
    effect->create(name, position.x, position.y, position.z, rotation.w, rotation.x, rotation.y, rotation.z);
    scene->effects.push_back(effect);
    return effect;
}
