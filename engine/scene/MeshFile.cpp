#include "engine/scene/MeshFile.h"

#include <cstdio>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/scene/UnitManager.h"
#include "platform/Platform.h"

namespace Quorvan {
namespace {

// A cursor over the bytes of one file. Every read checks the bytes left first; once a read has
// failed the reader stays failed, so a parser can test once at the end of a section.
class ByteReader {
public:
    ByteReader(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool ok() const { return ok_; }
    std::size_t remaining() const { return size_ - pos_; }
    // True when count items of itemSize bytes each fit in what is left (no overflow possible).
    bool fits(std::uint64_t count, std::uint64_t itemSize) const {
        return ok_ && (itemSize == 0 || count <= remaining() / itemSize);
    }
    void fail() { ok_ = false; }

    bool bytes(void* out, std::size_t count) {
        if (!ok_ || count > remaining()) return ok_ = false;
        if (count) std::memcpy(out, bytes_ + pos_, count);
        pos_ += count;
        return true;
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        bytes(&v, 4);
        return v;
    }
    std::int32_t i32() {
        std::int32_t v = 0;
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
        const char* text = reinterpret_cast<const char*>(bytes_ + pos_);
        pos_ += count;
        return std::string(text, strnlen(text, count));
    }
    // count items of T in one copy; fails (and allocates nothing) when they are not in the file.
    template <typename T>
    bool array(std::vector<T>& out, std::uint64_t count) {
        if (!fits(count, sizeof(T))) return ok_ = false;
        out.resize(static_cast<std::size_t>(count));
        return bytes(out.data(), out.size() * sizeof(T));
    }

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

void logMalformed(const char* kind, const std::string& path) {
    logLine(std::string("malformed ") + kind + " file: " + path);
}

}  // namespace

bool readWholeDataFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = Platform::openDataFile(path, "rb");
    if (!file) return false;
    bytes.clear();
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    long size = ok ? std::ftell(file) : -1;
    ok = ok && size >= 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(size));
        ok = std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
    }
    std::fclose(file);
    if (!ok) bytes.clear();
    return ok;
}

// ---- Mesh files -------------------------------------------------------------------------------

bool MeshData::read(UnitManager* manager, const std::string& meshName) {
    std::string path = "data/units/" + meshName + ".mesh";
    std::vector<std::uint8_t> bytes;
    if (!readWholeDataFile(path, bytes)) return false;
    if (parse(manager, bytes.data(), bytes.size())) return true;
    logMalformed("mesh", path);
    return false;
}

bool MeshData::parse(UnitManager* manager, const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
    // Everything is read into a scratch record first, so a file that turns out malformed half
    // way leaves this record as empty as a missing file would.
    MeshData m;
    in.u32();                             // header word
    in.string(kMeshStringLimit);          // header string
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
            if (!in.fits(triangles, 12)) return false;
            std::vector<std::uint32_t> raw;
            in.array(raw, std::uint64_t{triangles} * 3);
            if (!in.ok()) return false;
            sub.indices.resize(raw.size());
            for (std::size_t i = 0; i < raw.size(); ++i) {
                // An index outside the pool would be read past the vertex arrays when drawn.
                if (raw[i] >= vertexCount) return false;
                sub.indices[i] = static_cast<int>(raw[i]);
            }
            sub.vertexCount = static_cast<int>(vertexCount);
            sub.triangleCount = static_cast<int>(triangles);
            sub.skinRecordCount = static_cast<int>(skinCount);
            sub.texCoordSetCount = setCount;
            sub.hasColours = hasColours;
        }
    }

    // Commit: move the pool in, then point every submesh at it.
    boxMin = m.boxMin;
    boxMax = m.boxMax;
    positions = std::move(m.positions);
    normals = std::move(m.normals);
    texCoords = std::move(m.texCoords);
    colours = std::move(m.colours);
    skinPairs = std::move(m.skinPairs);
    skinWeights = std::move(m.skinWeights);
    submeshes = std::move(m.submeshes);
    for (SubMesh& sub : submeshes) {
        sub.positions = positions.empty() ? nullptr : positions.data();
        sub.normals = normals.empty() ? nullptr : normals.data();
        sub.texCoords = texCoords.empty() ? nullptr : texCoords.data();
        sub.colours = colours.empty() ? nullptr : colours.data();
        sub.skinPairs = skinPairs.empty() ? nullptr : skinPairs.data();
        sub.skinWeights = skinWeights.empty() ? nullptr : skinWeights.data();
    }
    if (!skeletonName.empty() && manager) skeleton = manager->getSkeleton(skeletonName);
    return true;
}

// ---- Skeleton files ---------------------------------------------------------------------------

bool SkeletonData::read(const std::string& fileName) {
    std::string path = "data/units/" + fileName;
    std::vector<std::uint8_t> bytes;
    if (!readWholeDataFile(path, bytes)) return false;
    if (parse(bytes.data(), bytes.size())) return true;
    logMalformed("skeleton", path);
    return false;
}

bool SkeletonData::parse(const std::uint8_t* data, std::size_t size) {
    ByteReader in(data, size);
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
    std::vector<float> raw;
    for (AnimationData& animation : s.animations) {
        animation.name = in.string(kSkeletonStringLimit);
        animation.length = in.f32();
        animation.trackCount = s.boneCount;
        animation.tracks.resize(bones);
        for (std::vector<AnimationKey>& track : animation.tracks) {
            std::uint32_t keys = in.u32();
            if (!in.array(raw, std::uint64_t{keys} * 11)) return false;
            track.resize(keys);
            const float* k = raw.data();
            for (AnimationKey& key : track) {
                key.time = k[0];
                key.position = {k[1], k[2], k[3]};
                key.rotation = {k[7], k[4], k[5], k[6]};  // stored x y z w, held w x y z
                key.scale = {k[8], k[9], k[10]};
                k += 11;
            }
        }
        if (!in.ok()) return false;
    }
    if (!in.ok()) return false;

    boneCount = s.boneCount;
    bindPose = std::move(s.bindPose);
    parents = std::move(s.parents);
    boneNames = std::move(s.boneNames);
    animations = std::move(s.animations);
    return true;
}

}  // namespace Quorvan
