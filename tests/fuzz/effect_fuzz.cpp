// A particle effect file from memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/TextReader.h"
#include "engine/effects/EffectDef.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::unique_ptr<Quorvan::TextReader> reader(
        Quorvan::TextReader::fromText(std::string(reinterpret_cast<const char*>(data), size)));
    Quorvan::EffectDef def;
    Quorvan::readEffectDef(*reader, def);
    return 0;
}
