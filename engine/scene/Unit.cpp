#include "engine/scene/Unit.h"

#include <algorithm>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/UnitManager.h"

namespace Quorvan {
namespace {

MaterialManager* materialManager() {
    return gManagers ? gManagers->materialManager : nullptr;
}

Vec3 componentProduct(const Vec3& a, const Vec3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}

}  // namespace

// ---- Skinning ----------------------------------------------------------------------------------

Vec3 SkinnedSubmesh::getVertex(int i) const {
    if (i < 0 || i >= static_cast<int>(entries.size())) return {};
    return entries[static_cast<std::size_t>(i)];
}

namespace {

// Four floats worked on at once. Matrices are taken apart into their columns, so a matrix times
// a point is four products and three sums per vertex, in the same order as row by row: the results
// are the same to the last bit.
typedef float Lanes __attribute__((vector_size(16)));

struct Columns {
    Lanes c[4];
};

inline Lanes splat(float v) {
    return Lanes{v, v, v, v};
}

inline void toColumns(Columns& out, const Mat4& m) {
    for (int c = 0; c < 4; ++c) out.c[c] = Lanes{m.m[c], m.m[4 + c], m.m[8 + c], m.m[12 + c]};
}

}  // namespace

void SkinnedSubmesh::skin(const SubMeshInstance& instance) {
    const Skeleton* skeleton = instance.skinSkeleton;
    const SubMesh* sub = instance.submesh;
    if (!skeleton || !sub || !sub->positions || instance.skinPairCount <= 0 || stride == 0) return;
    const int bones = static_cast<int>(skeleton->palette.size());
    // The palette by columns, kept from one skinning to the next (skinning runs on one thread).
    static std::vector<Columns> palette;
    if (palette.size() < static_cast<std::size_t>(bones)) palette.resize(static_cast<std::size_t>(bones));
    for (int b = 0; b < bones; ++b) toColumns(palette[b], skeleton->palette[b]);
    Columns identity;
    toColumns(identity, kMat4Identity);

    const int* pairs = instance.skinPairs;
    const float* weights = instance.skinWeights;
    const float* positions = sub->positions;
    const float* normals = sub->normals;
    const int count = instance.skinPairCount;
    const int vertices = std::min(instance.vertexCount, static_cast<int>(entries.size()) / stride);
    Vec3* store = entries.data();

    Columns sum;
    int i = 0;
    while (i < count) {
        const int v = pairs[2 * i];
        // The group's start: the identity, or zero when the first pair whose bone exists has a
        // positive weight (a group with no such pair keeps the identity). A weight of 1 or more
        // replaces what was summed; a weight between 0 and 1 adds its share of the bone.
        const Columns* blend = &identity;
        bool startsAtZero = false;
        bool decided = false;
        int j = i;
        // The usual group: one pair on one whole bone.
        const int only = pairs[2 * i + 1];
        if ((i + 1 == count || pairs[2 * i + 2] != v) && only >= 0 && only < bones && weights[i] >= 1) {
            blend = &palette[only];
            j = i + 1;
        }
        for (; j < count && pairs[2 * j] == v; ++j) {
            const int bone = pairs[2 * j + 1];
            if (bone < 0 || bone >= bones) continue;
            const float w = weights[j];
            if (!decided) {
                decided = true;
                startsAtZero = w > 0;
            }
            if (w >= 1) {
                blend = &palette[bone];
                startsAtZero = false;
            } else if (w > 0) {
                const Columns& p = palette[bone];
                const Lanes k = splat(w);
                if (blend == &sum) {
                    for (int c = 0; c < 4; ++c) sum.c[c] += k * p.c[c];
                } else if (startsAtZero) {
                    for (int c = 0; c < 4; ++c) sum.c[c] = k * p.c[c];
                    blend = &sum;
                } else {
                    for (int c = 0; c < 4; ++c) sum.c[c] = blend->c[c] + k * p.c[c];
                    blend = &sum;
                }
                startsAtZero = false;
            }
        }
        i = j;
        if (v < 0 || v >= vertices) continue;

        // The point, then the divide by w, which normalises the blend by the sum of the weights.
        const Columns& m = *blend;
        const float* p = positions + 3 * static_cast<std::size_t>(v);
        Lanes h = m.c[0] * splat(p[0]) + m.c[1] * splat(p[1]) + m.c[2] * splat(p[2]) + m.c[3];
        if (h[3] != 1) h /= splat(h[3]);  // dividing by 1 changes nothing
        Vec3* out = store + static_cast<std::size_t>(stride) * v;
        out[0] = {h[0], h[1], h[2]};
        if (stride == 2) {
            if (normals) {
                const float* n = normals + 3 * static_cast<std::size_t>(v);
                Lanes r = m.c[0] * splat(n[0]) + m.c[1] * splat(n[1]) + m.c[2] * splat(n[2]);
                out[1] = {r[0], r[1], r[2]};
            } else {
                out[1] = {};
            }
        } else {
            vec3Normalized(out[1], Vec3{m.c[0][0], m.c[0][1], m.c[0][2]});
            vec3Normalized(out[2], Vec3{m.c[1][0], m.c[1][1], m.c[1][2]});
        }
    }
}

namespace {

// Two instances whose stores the skinning fills the same way: one skinning serves both.
bool skinsAlike(const SubMeshInstance& a, const SubMeshInstance& b) {
    return a.skinSkeleton == b.skinSkeleton && a.skinPairs == b.skinPairs && a.skinWeights == b.skinWeights &&
           a.skinPairCount == b.skinPairCount && a.vertexCount == b.vertexCount && a.submesh && b.submesh &&
           a.submesh->positions == b.submesh->positions && a.submesh->normals == b.submesh->normals &&
           a.skinned.stride == b.skinned.stride && a.skinned.entries.size() == b.skinned.entries.size();
}

}  // namespace

// ---- Unit --------------------------------------------------------------------------------------

Unit::Unit(const std::string& meshName, Vec3 unitPosition, Quat unitRotation) {
    timer = TimerManager::instance()->getTimer("main");
    UnitManager* units = gManagers ? gManagers->unitManager : nullptr;
    if (units) {
        unitId = units->nextUnitId++;
        mesh = units->getMesh(meshName);
    } else {
        // Without the registry there is nothing to load from: the unit shows nothing.
        static MeshData noMesh;
        mesh = &noMesh;
    }
    if (mesh->skeleton) skeleton = new Skeleton(mesh->skeleton);

    MaterialManager* materials = materialManager();
    for (SubMesh& sub : mesh->submeshes) {
        if (sub.name == "collision") continue;
        SubMeshInstance instance;
        instance.vertexCount = sub.vertexCount;
        instance.triangleCount = sub.triangleCount;
        instance.meshBuffer = sub.meshBuffer;
        instance.submesh = &sub;
        instance.indices = sub.meshBuffer < 0 ? sub.indices.data() : nullptr;
        instance.material = materials ? materials->getMaterial(sub.name) : nullptr;
        if (instance.material) {
            if (instance.material->blended) hasTransparent = true;
            if (instance.material->opaque) hasOpaque = true;
        }
        if (skeleton) {
            instance.skinned.stride = instance.material && instance.material->normalMaps ? 3 : 2;
            instance.skinned.entries.assign(
                static_cast<std::size_t>(instance.skinned.stride) * sub.vertexCount, Vec3{});
            instance.skinSkeleton = skeleton;
            instance.skinPairCount = sub.skinRecordCount;
            instance.skinPairs = sub.skinPairs;
            instance.skinWeights = sub.skinWeights;
        }
        submeshes.push_back(std::move(instance));
    }

    position = unitPosition;
    rotation = unitRotation;
    quatNormalize(rotation);
    localBoxMin = mesh->boxMin;
    localBoxMax = mesh->boxMax;
    worldBoxMin = position + localBoxMin;
    worldBoxMax = position + localBoxMax;
    localCentre = (localBoxMin + localBoxMax) * 0.5f;
    radius = vec3Length(localBoxMax - localCentre);
}

Unit::~Unit() {
    releaseMaterialCopies();
    for (Attachment& attachment : attachments) delete attachment.child;
    delete skeleton;
}

void Unit::releaseMaterialCopies() {
    MaterialManager* materials = materialManager();
    if (!materialsUnique || !materials) return;
    for (SubMeshInstance& instance : submeshes) materials->releaseInstance(instance.material);
}

void Unit::update(int frame) {
    if (frame == lastUpdateFrame) return;
    lastUpdateFrame = frame;
    if (skeleton) {
        skeleton->updateAnimations();
        skeleton->updateSkeleton();
        // Every submesh of a mesh skins the whole shared pool; instances that would fill their
        // stores alike take a copy of the first one's.
        for (std::size_t k = 0; k < submeshes.size(); ++k) {
            SubMeshInstance& instance = submeshes[k];
            if (instance.skinPairCount == 0) continue;
            const SubMeshInstance* alike = nullptr;
            for (std::size_t j = 0; j < k && !alike; ++j)
                if (submeshes[j].skinPairCount != 0 && skinsAlike(submeshes[j], instance))
                    alike = &submeshes[j];
            if (alike)
                std::copy(alike->skinned.entries.begin(), alike->skinned.entries.end(),
                          instance.skinned.entries.begin());
            else
                instance.skinned.skin(instance);
        }
    }
    for (Attachment& attachment : attachments) {
        Unit& child = *attachment.child;
        child.viewDepth = viewDepth;
        child.scale = scale;
        // A bone index game code set outside the skeleton counts as the origin.
        if (!skeleton || attachment.bone < 0 || attachment.bone >= skeleton->boneCount) {
            child.position = position;
            child.rotation = rotation;
            quatNormalize(child.rotation);
        } else {
            const Bone& bone = skeleton->bones[attachment.bone];
            Vec3 offset, turned;
            quatRotateVec3(offset, bone.modelRotation, attachment.localOffset);
            quatRotateVec3(turned, rotation, bone.modelPosition + offset);
            child.position = position + componentProduct(scale, turned);
            Quat q;
            quatMultiply(q, rotation, bone.modelRotation);
            quatMultiply(child.rotation, q, attachment.localRotation);
            quatNormalize(child.rotation);
        }
        child.update(frame);
    }
}

Bounds Unit::updateWorldBounds() {
    // The mesh's box, not the copy: game code may have changed the cached box since.
    const Vec3& lo = mesh->boxMin;
    const Vec3& hi = mesh->boxMax;
    if (quatIsIdentity(rotation)) {
        worldBoxMin = position + componentProduct(scale, lo);
        worldBoxMax = position + componentProduct(scale, hi);
    } else {
        Mat4 m;
        mat4Compose(m, position, rotation, scale);
        for (int c = 0; c < 8; ++c) {
            Vec3 corner{(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z};
            Vec3 p;
            mat4TransformPoint(p, m, corner);
            if (c == 0) {
                worldBoxMin = worldBoxMax = p;
                continue;
            }
            worldBoxMin = {std::min(worldBoxMin.x, p.x), std::min(worldBoxMin.y, p.y),
                           std::min(worldBoxMin.z, p.z)};
            worldBoxMax = {std::max(worldBoxMax.x, p.x), std::max(worldBoxMax.y, p.y),
                           std::max(worldBoxMax.z, p.z)};
        }
    }
    return {worldBoxMin, worldBoxMax};
}

void Unit::setSubmeshVisible(int index, bool show) {
    if (index < 0 || index >= static_cast<int>(submeshes.size())) return;
    submeshes[static_cast<std::size_t>(index)].visible = show;
}

Attachment* Unit::attach(Unit* child, const std::string& boneName) {
    Attachment attachment;
    attachment.child = child;
    attachment.bone = boneName.empty() ? -1 : findBone(boneName);
    attachments.push_back(attachment);
    return &attachments.back();
}

void Unit::detach(Unit* child) {
    for (auto it = attachments.begin(); it != attachments.end(); ++it)
        if (it->child == child) {
            attachments.erase(it);
            return;
        }
}

int Unit::findBone(const std::string& boneName) const {
    return skeleton ? skeleton->findBone(boneName) : -1;
}

Vec3 Unit::getBonePosition(const std::string& boneName) const {
    int bone = findBone(boneName);
    if (bone < 0) return {};
    return skeleton->bones[static_cast<std::size_t>(bone)].modelPosition;
}

Quat Unit::getBoneRotation(int boneIndex) const {
    if (!skeleton || boneIndex < 0 || boneIndex >= skeleton->boneCount) return {};
    Quat q;
    quatFromMat4(q, skeleton->palette[static_cast<std::size_t>(boneIndex)]);
    quatNormalize(q);
    return q;
}

const std::string& Unit::getMeshName() const {
    return mesh->name;
}

void Unit::setMaterial(const std::string& name) {
    MaterialManager* materials = materialManager();
    if (!materials) return;
    Material* material = materials->getMaterial(name);
    for (SubMeshInstance& instance : submeshes) instance.material = material;
    hasTransparent = material->blended;
    hasOpaque = material->opaque;
}

void Unit::makeMaterialsUnique() {
    if (materialsUnique) return;
    materialsUnique = true;
    MaterialManager* materials = materialManager();
    if (!materials) return;
    for (SubMeshInstance& instance : submeshes) {
        if (!instance.material) continue;
        if (Material* copy = materials->createInstance(instance.material->name)) instance.material = copy;
    }
}

}  // namespace Quorvan
