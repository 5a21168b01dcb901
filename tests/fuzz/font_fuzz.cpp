// A font description file; the marked images it names are looked up in the scratch folder.
#include <cstddef>
#include <cstdint>

#include "engine/render/MaterialManager.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::startEngine();
    fuzzkit::writeFile("data/fuzz.fnt", data, size);
    Quorvan::MaterialManager materials;
    materials.loadFonts("data/fuzz.fnt");
    return 0;
}
