// A particle effect file from memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/TextReader.h"
#include "engine/effects/EffectDef.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A "Sound" line looks its sound up through the registry.
    fuzzkit::startEngine();
    std::unique_ptr<Quorvan::TextReader> reader(
        Quorvan::TextReader::fromText(std::string(reinterpret_cast<const char*>(data), size)));
    Quorvan::EffectDef def;
    Quorvan::readEffectDef(*reader, def);
    return 0;
}
