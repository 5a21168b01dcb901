#pragma once
// Writer of the binary mesh format, every field in the file's order. Used by the sample-content
// generator and by the tests, which also use the field offsets to cut files short or to
// overwrite single counts.
//
// The counts of the file are derived from the arrays given (vertex count = positions / 3, skin
// record count = skin weights, triangle count = indices / 3).

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "tools/writers/FileWriter.h"

namespace Writers {

// Where each field of a written file begins: (field label, byte offset), in file order.
using FieldOffsets = std::vector<std::pair<std::string, std::size_t>>;

struct MeshSource {
    std::uint32_t headerWord = 0;
    std::string headerString;
    std::string skeletonName;  // empty for a static mesh
    Quorvan::Vec3 boxMax;
    Quorvan::Vec3 boxMin;
    std::vector<float> positions;  // 3 per vertex
    bool hasNormals = false;
    std::vector<float> normals;  // 3 per vertex when hasNormals
    bool hasColours = false;
    std::vector<std::uint8_t> colours;  // 3 per vertex when hasColours
    int texCoordSets = 0;
    std::vector<float> texCoords;         // set after set, 2 per vertex each
    std::vector<std::int32_t> skinPairs;  // vertex index, bone index per record
    std::vector<float> skinWeights;       // one per record
    struct Submesh {
        std::string name;
        std::vector<std::uint32_t> indices;  // 3 per triangle
    };
    std::vector<Submesh> submeshes;
};

std::vector<std::uint8_t> writeMesh(const MeshSource& mesh, FieldOffsets* offsets = nullptr);

}  // namespace Writers
