#pragma once
// ParticleManager: particle effect definitions by name, each read from "data/effects/" + name +
// ".effect" on its first request and kept, unchanged and at its address, for the whole run (a
// name without a file keeps an empty definition). Lives in the Managers registry.
//
// It also holds the one link from the particles to the level: the solid-tile query that the
// collision affector asks. The game installs it; while it is unset, or answers nothing (no level
// loaded), particles pass through everything.
//
// Test hook: effectStarted, when set, hears the name and place of every effect that starts
// (Effect::create), before its sounds play. The game never sets it; unset it costs one test.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/effects/EffectDef.h"
#include "engine/math/Math.h"

namespace Quorvan {

// A solid tile as the collision affector needs it: where its cells are counted from and its
// extent in 10-unit cells.
struct TileProbe {
    Vec3 position;
    Vec3 size{1, 1, 1};
};
// The tile under the point whose type shares a bit with mask; false when there is none.
using TileQuery = bool (*)(float x, float y, float z, int mask, TileProbe& tile);

class ParticleManager {
  public:
    ParticleManager() = default;
    ParticleManager(const ParticleManager&) = delete;
    ParticleManager& operator=(const ParticleManager&) = delete;

    // The first definition of that name, read from its file on a miss. Never null.
    EffectDef* getEffectDef(const std::string& name);
    // Appends a definition of that name and fills it from its file (empty when there is none).
    EffectDef* loadEffectFile(const std::string& name);

    std::vector<std::unique_ptr<EffectDef>> effectDefs;  // order of first request
    TileQuery tileQuery = nullptr;
    // Test hook (see above): the effect's name and position as create was given them.
    std::function<void(const std::string& name, Vec3 position)> effectStarted;
};

}  // namespace Quorvan
