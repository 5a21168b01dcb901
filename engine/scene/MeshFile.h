#pragma once
// The two binary asset formats behind every 3D object, and the records they are read into.
//
// A mesh file ("data/units/" + name + ".mesh") holds one shared vertex pool (positions, optional
// normals, optional RGB byte colours, texture-coordinate sets, skin pairs and weights) and
// submeshes that are triangle lists over it, plus the name of a skeleton file. A skeleton file
// ("data/units/" + the stored name, nothing appended) holds the bind pose, parents and names of
// the bones and the animations, one key track per bone.
//
// Both formats are little-endian with no magic number, version or checksum; a string is a u32
// byte count followed by the bytes. The readers check every count, index and size against the
// bytes of the file: a file that cannot be right is treated like a missing one (the record stays
// empty), and nothing is ever read past the end of the buffer.
//
// Records are owned by the UnitManager and never move or go away (callers keep pointers to
// them, and to the submeshes and animations inside them, for the whole run). Units and skeletons
// only read them; the one change game code makes is the mesh box.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {

class UnitManager;

// One submesh: a triangle list over the mesh's shared vertex pool. Its name is also the name of
// the material it is drawn with; a submesh named exactly "collision" is never drawn.
struct SubMesh {
    std::string name;
    int vertexCount = 0;
    int triangleCount = 0;
    std::vector<int> indices;  // 3 x triangleCount indices into the pool, all below vertexCount
    int skinRecordCount = 0;
    const int* skinPairs = nullptr;      // 2 ints per record: vertex index, bone index
    const float* skinWeights = nullptr;  // 1 float per record
    int meshBuffer = -1;                 // Renderer::createMeshBuffer's handle; -1 for none
    const float* positions = nullptr;    // 3 floats per vertex
    const float* normals = nullptr;      // 3 floats per vertex, or null
    const float* texCoords = nullptr;    // 2 floats per vertex and set, set after set, or null
    int texCoordSetCount = 0;
    const std::uint8_t* colours = nullptr;  // red, green, blue per vertex, or null
    bool hasColours = false;
};

// One mesh, loaded by name. Owns the vertex pool that its submeshes point into.
struct MeshData {
    std::string name;
    struct SkeletonData* skeleton = nullptr;  // null for a static mesh
    std::vector<SubMesh> submeshes;           // sized once by the reader, never resized after
    Vec3 boxMin;                              // bounding box in the mesh's own space; game code
    Vec3 boxMax;                              // may overwrite it (units read it anew)

    // The shared vertex pool.
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<std::uint8_t> colours;
    std::vector<int> skinPairs;
    std::vector<float> skinWeights;

    // Reads "data/units/" + name + ".mesh" into this (empty) record; the skeleton file it names
    // is fetched through the manager. False when the file is missing or malformed; the record is
    // then left as it was (no submeshes, no skeleton, a zero box).
    bool read(UnitManager* manager, const std::string& meshName);
    // The same from bytes already in memory (what read does after loading the file).
    bool parse(UnitManager* manager, const std::uint8_t* bytes, std::size_t size);
};

// One key of an animation track. Positions and rotations are relative to the bone's bind pose.
// The file stores time, position, rotation x y z w, scale; scales are never applied to a pose.
struct AnimationKey {
    float time = 0;
    Vec3 position;
    Vec3 scale{1, 1, 1};
    Quat rotation;
};

// One animation of a skeleton file: one key list per bone, in bone order. The keys of all its
// tracks lie in one array, track after track (one allocation per animation, not per bone).
struct AnimationData {
    struct TrackRange {
        int first = 0;  // index of the track's first key in keys
        int count = 0;
    };

    std::string name;
    int trackCount = 0;  // always the skeleton's bone count
    float length = 0;    // seconds
    std::vector<AnimationKey> keys;
    std::vector<TrackRange> tracks;  // one per bone

    // The key list of one track (empty for an index outside the tracks).
    std::span<const AnimationKey> track(int index) const {
        if (index < 0 || index >= static_cast<int>(tracks.size())) return {};
        return {keys.data() + tracks[static_cast<std::size_t>(index)].first,
                static_cast<std::size_t>(tracks[static_cast<std::size_t>(index)].count)};
    }
    // Appends a track with these keys (for records built in memory).
    void addTrack(const std::vector<AnimationKey>& trackKeys) {
        tracks.push_back({static_cast<int>(keys.size()), static_cast<int>(trackKeys.size())});
        keys.insert(keys.end(), trackKeys.begin(), trackKeys.end());
    }
};

// One skeleton file, loaded by name.
struct SkeletonData {
    std::string name;
    int boneCount = 0;
    std::vector<float> bindPose;         // 7 floats per bone: position x y z, angle (radians), axis x y z
    std::vector<int> parents;            // -1 for a root; always below the bone's own index
    std::vector<std::string> boneNames;  // full paths with "|" between the levels
    std::vector<AnimationData> animations;

    // Reads "data/units/" + name into this (empty) record. False when the file is missing or
    // malformed; the record is then left with zero bones and no animations.
    bool read(const std::string& fileName);
    bool parse(const std::uint8_t* bytes, std::size_t size);
};

// The longest strings the formats allow (a longer one makes the file malformed).
inline constexpr std::uint32_t kMeshStringLimit = 200;
inline constexpr std::uint32_t kSkeletonStringLimit = 504;

}  // namespace Quorvan
