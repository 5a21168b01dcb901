/*
 * Finds effect definitions by name in a linear search and loads a missing one from its file.
 */
#include "engine/effects/ParticleManager.h"

#include <cstdio>

#include "engine/core/TextReader.h"
#include "platform/Platform.h"

namespace Quorvan {

EffectDef* ParticleManager::getEffectDef(const std::string& name) {
    for (const auto& def : effectDefs)
        if (def->name == name) return def.get();
    return loadEffectFile(name);
}

EffectDef* ParticleManager::loadEffectFile(const std::string& name) {
    // The entry is stored before the file is tried, so a name without a file is found next time
    // and not opened again.
    effectDefs.push_back(std::make_unique<EffectDef>());
    EffectDef* def = effectDefs.back().get();
    def->name = name;
    std::FILE* file = Platform::openDataFile("data/effects/" + name + ".effect", "rb");
    if (!file) return def;
    std::unique_ptr<TextReader> reader(TextReader::open(file));
    if (reader) readEffectDef(*reader, *def);
    return def;
}

}  // namespace Quorvan
