// A material file, read into a manager of its own so nothing piles up between inputs.
#include <cstddef>
#include <cstdint>

#include "engine/render/MaterialManager.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::startEngine();
    fuzzkit::writeFile("data/materials/fuzz.material", data, size);
    Quorvan::MaterialManager materials;
    materials.loadMaterialFile("fuzz");
    return 0;
}
