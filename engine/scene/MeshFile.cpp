#include "engine/scene/MeshFile.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/scene/UnitManager.h"
#include "platform/Platform.h"

namespace Quorvan {
namespace {

// A cursor over the bytes of one file, read from memory or straight from the open file (so each
// array lands in its record with one read). Every read checks the bytes left first; once a read
// has failed the reader stays failed, so a parser can test once at the end of a section.
class ByteReader {
  public:
    ByteReader(const std::uint8_t* bytes, std::size_t size) : memory_(bytes), size_(size) {}
    ByteReader(std::FILE* file, std::size_t size) : file_(file), size_(size) {}

    bool ok() const { return ok_; }
    std::size_t remaining() const { return size_ - pos_; }
    // True when count items of itemSize bytes each fit in what is left (no overflow possible).
    bool fits(std::uint64_t count, std::uint64_t itemSize) const {
        return ok_ && (itemSize == 0 || count <= remaining() / itemSize);
    }

    bool bytes(void* out, std::size_t count) {
        if (!ok_ || count > remaining()) return ok_ = false;
        if (count == 0) return true;
        if (memory_)
            std::memcpy(out, memory_ + pos_, count);
        else if (std::fread(out, 1, count, file_) != count)
            return ok_ = false;
        pos_ += count;
        return true;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        bytes(&v, 4);
        return v;
    }
    float f32() {
        float v = 0;
        bytes(&v, 4);
        return v;
    }
    std::uint8_t u8() {
        std::uint8_t v = 0;
        bytes(&v, 1);
        return v;
    }
    Vec3 vec3() {
        float v[3] = {0, 0, 0};
        bytes(v, sizeof v);
        return {v[0], v[1], v[2]};
    }
    // A counted string; the text ends at the first zero byte. Counts of `limit` or more fail.
    std::string string(std::uint32_t limit) {
        std::uint32_t count = u32();
        if (!ok_) return {};
        if (count >= limit || count > remaining()) {
            ok_ = false;
            return {};
        }
        std::string text(count, '\0');
        if (!bytes(text.data(), count)) return {};
        text.resize(strnlen(text.data(), count));
        return text;
    }
    // The next count bytes in place (memory readers only), or null when they are not there.
    const std::uint8_t* view(std::size_t count) {
        if (!ok_ || !memory_ || count > remaining()) {
            ok_ = false;
            return nullptr;
        }
        const std::uint8_t* at = memory_ + pos_;
        pos_ += count;
        return at;
    }
    // count items of T in one read; fails (and allocates nothing) when they are not in the file.
    template <typename T>
    bool array(std::vector<T>& out, std::uint64_t count) {
        if (!fits(count, sizeof(T))) return ok_ = false;
        out.resize(static_cast<std::size_t>(count));
        return bytes(out.data(), out.size() * sizeof(T));
    }

  private:
    const std::uint8_t* memory_ = nullptr;
    std::FILE* file_ = nullptr;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

// One stored key (time, position, rotation x y z w, scale: 44 bytes) into its in-memory form
// (time, position, scale, rotation w x y z), four floats at a time. Every load and store stays
// inside the key's own 44 bytes; the stores overlap and are made in order.
typedef float Lanes __attribute__((vector_size(16)));
static_assert(sizeof(AnimationKey) == 44, "AnimationKey is laid out as eleven floats");

inline void convertKey(const std::uint8_t* at, AnimationKey& key) {
    Lanes timePosition, rotation, wScale;
    std::memcpy(&timePosition, at, 16);
    std::memcpy(&rotation, at + 16, 16);  // x y z w
    std::memcpy(&wScale, at + 28, 16);    // w, then the scale
    const Lanes scale = __builtin_shufflevector(wScale, wScale, 1, 2, 3, 0);
    const Lanes wxyz = __builtin_shufflevector(rotation, rotation, 3, 0, 1, 2);
    auto* out = reinterpret_cast<unsigned char*>(&key);
    std::memcpy(out, &timePosition, 16);
    std::memcpy(out + 16, &scale, 16);  // its last float is overwritten by the rotation
    std::memcpy(out + 28, &wxyz, 16);
}

// Opens a data file for reading with its size; null when it cannot be opened.
std::FILE* openSized(const std::string& path, std::size_t& size) {
    std::FILE* file = Platform::openDataFile(path, "rb");
    if (!file) return nullptr;
    long end = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        return nullptr;
    }
    size = static_cast<std::size_t>(end);
    return file;
}

bool parseMesh(ByteReader& in, MeshData& record, UnitManager* manager);
bool parseSkeleton(ByteReader& in, SkeletonData& record);

void logMalformed(const char* kind, const std::string& path) {
    logLine(std::string("malformed ") + kind + " file: " + path);
}

}  // namespace

// ---- Mesh files -------------------------------------------------------------------------------

bool MeshData::read(UnitManager* manager, const std::string& meshName) {
    std::string path = "data/units/" + meshName + ".mesh";
    std::size_t size = 0;
    std::FILE* file = openSized(path, size);
    if (!file) return false;
    ByteReader in(file, size);
    bool ok = parseMesh(in, *this, manager);
    std::fclose(file);
    if (!ok) logMalformed("mesh", path);
    return ok;
}

bool MeshData::parse(UnitManager* manager, const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    return parseMesh(in, *this, manager);
}

namespace {

bool parseMesh(ByteReader& in, MeshData& record, UnitManager* manager) {
    // Everything is read into a scratch record first, so a file that turns out malformed half
    // way leaves this record as empty as a missing file would.
    MeshData m;
    in.u32();                     // header word
    in.string(kMeshStringLimit);  // header string
    std::string skeletonName = in.string(kMeshStringLimit);
    m.boxMax = in.vec3();
    m.boxMin = in.vec3();
    std::uint32_t submeshCount = in.u32();
    if (!in.ok()) return false;

    if (submeshCount > 0) {
        // A submesh record is at least a name count and a triangle count.
        if (!in.fits(submeshCount, 8)) return false;
        std::uint32_t vertexCount = in.u32();
        int setCount = 0;
        bool hasNormals = false, hasColours = false;
        if (vertexCount > 0) {
            in.array(m.positions, std::uint64_t{vertexCount} * 3);
            hasNormals = in.u8() != 0;
            if (hasNormals) in.array(m.normals, std::uint64_t{vertexCount} * 3);
            hasColours = in.u8() != 0;
            if (hasColours) in.array(m.colours, std::uint64_t{vertexCount} * 3);
            setCount = in.u8();
            if (setCount > 0) in.array(m.texCoords, std::uint64_t{vertexCount} * 2 * setCount);
        }
        std::uint32_t skinCount = in.u32();
        if (skinCount > 0) {
            in.array(m.skinPairs, std::uint64_t{skinCount} * 2);
            in.array(m.skinWeights, skinCount);
        }
        if (!in.ok() || vertexCount > 0x7fffffffu || skinCount > 0x7fffffffu) return false;

        m.submeshes.resize(submeshCount);
        for (SubMesh& sub : m.submeshes) {
            sub.name = in.string(kMeshStringLimit);
            std::uint32_t triangles = in.u32();
            if (!in.fits(triangles, 12) || !in.array(sub.indices, std::uint64_t{triangles} * 3)) return false;
            // An index outside the pool would be read past the vertex arrays when drawn.
            for (int index : sub.indices)
                if (static_cast<std::uint32_t>(index) >= vertexCount) return false;
            sub.vertexCount = static_cast<int>(vertexCount);
            sub.triangleCount = static_cast<int>(triangles);
            sub.skinRecordCount = static_cast<int>(skinCount);
            sub.texCoordSetCount = setCount;
            sub.hasColours = hasColours;
        }
    }

    // Commit: move the pool in, then point every submesh at it.
    record.boxMin = m.boxMin;
    record.boxMax = m.boxMax;
    record.positions = std::move(m.positions);
    record.normals = std::move(m.normals);
    record.texCoords = std::move(m.texCoords);
    record.colours = std::move(m.colours);
    record.skinPairs = std::move(m.skinPairs);
    record.skinWeights = std::move(m.skinWeights);
    record.submeshes = std::move(m.submeshes);
    for (SubMesh& sub : record.submeshes) {
        sub.positions = record.positions.empty() ? nullptr : record.positions.data();
        sub.normals = record.normals.empty() ? nullptr : record.normals.data();
        sub.texCoords = record.texCoords.empty() ? nullptr : record.texCoords.data();
        sub.colours = record.colours.empty() ? nullptr : record.colours.data();
        sub.skinPairs = record.skinPairs.empty() ? nullptr : record.skinPairs.data();
        sub.skinWeights = record.skinWeights.empty() ? nullptr : record.skinWeights.data();
    }
    if (!skeletonName.empty() && manager) record.skeleton = manager->getSkeleton(skeletonName);
    return true;
}

}  // namespace

// ---- Skeleton files ---------------------------------------------------------------------------

bool SkeletonData::read(const std::string& fileName) {
    std::string path = "data/units/" + fileName;
    std::size_t size = 0;
    std::FILE* file = openSized(path, size);
    if (!file) return false;
    // Keys are converted one by one, so the file is read whole first: into a buffer kept for the
    // next skeleton (loading runs on the one thread), or for an unusually large file one of its own.
    constexpr std::size_t kKeptBuffer = 4 << 20;
    static std::vector<std::uint8_t> kept;
    std::vector<std::uint8_t> own;
    std::vector<std::uint8_t>& bytes = size <= kKeptBuffer ? kept : own;
    if (bytes.size() < size) bytes.resize(size);
    bool ok = std::fread(bytes.data(), 1, size, file) == size;
    std::fclose(file);
    ok = ok && parse(bytes.data(), size);
    if (!ok) logMalformed("skeleton", path);
    return ok;
}

bool SkeletonData::parse(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    return parseSkeleton(in, *this);
}

namespace {

bool parseSkeleton(ByteReader& in, SkeletonData& record) {
    in.u32();  // header word
    std::uint32_t bones = in.u32();
    // A bone is at least its bind pose, its parent and a name count.
    if (!in.fits(bones, 7 * 4 + 4 + 4)) return false;
    SkeletonData s;
    s.boneCount = static_cast<int>(bones);
    in.array(s.bindPose, std::uint64_t{bones} * 7);
    in.array(s.parents, bones);
    if (!in.ok()) return false;
    for (std::uint32_t i = 0; i < bones; ++i) {
        // Parents come before their children: the bind pose and every pass over the bones rely
        // on it, and it rules out parent cycles.
        if (s.parents[i] >= static_cast<int>(i)) return false;
        if (s.parents[i] < 0) s.parents[i] = -1;
    }
    s.boneNames.resize(bones);
    for (std::string& boneName : s.boneNames) boneName = in.string(kSkeletonStringLimit);
    std::uint32_t animationCount = in.u32();
    // An animation is at least a name count, a length and a key count per bone.
    if (!in.fits(animationCount, 8 + std::uint64_t{bones} * 4)) return false;
    s.animations.resize(animationCount);
    struct StoredTrack {
        const std::uint8_t* keys;
        std::uint32_t count;
    };
    std::vector<StoredTrack> stored(bones);
    for (AnimationData& animation : s.animations) {
        animation.name = in.string(kSkeletonStringLimit);
        animation.length = in.f32();
        animation.trackCount = s.boneCount;
        // Where each track's keys lie, then all of them converted into one array.
        std::size_t total = 0;
        for (StoredTrack& track : stored) {
            track.count = in.u32();
            if (!in.fits(track.count, 11 * 4)) return false;
            track.keys = in.view(std::size_t{track.count} * 11 * 4);
            if (!track.keys) return false;
            total += track.count;
        }
        // Filled from one default key: a plain resize would clear every key byte by byte first.
        animation.keys.assign(total, AnimationKey{});
        animation.tracks.resize(bones);
        AnimationKey* key = animation.keys.data();
        for (std::uint32_t t = 0; t < bones; ++t) {
            const std::uint32_t count = stored[t].count;
            animation.tracks[t] = {static_cast<int>(key - animation.keys.data()), static_cast<int>(count)};
            const std::uint8_t* at = stored[t].keys;
            for (const AnimationKey* end = key + count; key != end; ++key, at += 11 * 4) convertKey(at, *key);
        }
    }
    if (!in.ok() || s.animations.size() != animationCount) return false;

    record.boneCount = s.boneCount;
    record.bindPose = std::move(s.bindPose);
    record.parents = std::move(s.parents);
    record.boneNames = std::move(s.boneNames);
    record.animations = std::move(s.animations);
    return true;
}

}  // namespace

}  // namespace Quorvan
