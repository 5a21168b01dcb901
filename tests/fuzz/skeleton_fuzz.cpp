// A skeleton file from memory.
#include <cstddef>
#include <cstdint>

#include "engine/scene/MeshFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Quorvan::SkeletonData skeleton;
    skeleton.parse(data, size);
    return 0;
}
