#pragma once
// Particle effects in the level. spawnEffect places a named effect in a scene, whose effect list
// owns it from then on: the scene frees it once it has finished, or when it is cleared or dies.
// A game object that keeps the effect to move or stop it later (trails, exhausts, casings) holds
// it in a Quorvan::EffectHandle: a held effect stays valid whatever the scene does, until the
// handle lets it go (engine/effects/Effect.h).

#include <string>

#include "engine/effects/Effect.h"
#include "engine/math/Math.h"

namespace Quorvan {
class Scene;
}

// Creates the effect at the position and rotation and appends it to the end of the scene's
// effect list; callers pass the level scene the world holds (never null).
Quorvan::Effect* spawnEffect(Quorvan::Scene* scene, const std::string& name, Quorvan::Vec3 position,
                             Quorvan::Quat rotation);
