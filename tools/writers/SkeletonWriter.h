#pragma once
// Writer of the binary skeleton format, every field in the file's order (key rotations are
// written x, y, z, w as the format stores them). The bone and animation counts come from the
// vectors; each animation writes one track per bone, empty where none is given.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "tools/writers/MeshWriter.h"

namespace Writers {

struct SkeletonSource {
    std::uint32_t headerWord = 0;
    struct BoneSource {
        std::string name;
        std::int32_t parent = -1;
        Quorvan::Vec3 position;
        float angle = 0;  // radians
        Quorvan::Vec3 axis{1, 0, 0};
    };
    std::vector<BoneSource> bones;
    struct Key {
        float time = 0;
        Quorvan::Vec3 position;
        Quorvan::Quat rotation;
        Quorvan::Vec3 scale{1, 1, 1};
    };
    struct AnimationSource {
        std::string name;
        float length = 0;
        std::vector<std::vector<Key>> tracks;  // one per bone; missing tracks are written empty
    };
    std::vector<AnimationSource> animations;
};

std::vector<std::uint8_t> writeSkeleton(const SkeletonSource& skeleton, FieldOffsets* offsets = nullptr);

}  // namespace Writers
