// A mesh file from memory; the skeleton it names is looked up in the scratch folder.
#include <cstddef>
#include <cstdint>

#include "engine/core/Managers.h"
#include "engine/scene/MeshFile.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::startEngine();
    Quorvan::MeshData mesh;
    mesh.parse(Quorvan::gManagers->unitManager, data, size);
    return 0;
}
