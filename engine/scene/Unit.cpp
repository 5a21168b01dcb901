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

Vec3 vec3At(const float* array, int index) {
    const float* p = array + 3 * static_cast<std::size_t>(index);
    return {p[0], p[1], p[2]};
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

void SkinnedSubmesh::skin(const SubMeshInstance& instance) {
    const Skeleton* skeleton = instance.skinSkeleton;
    const SubMesh* sub = instance.submesh;
    if (!skeleton || !sub || !sub->positions || instance.skinPairCount <= 0 || stride == 0) return;
    const std::vector<Mat4>& palette = skeleton->palette;
    const int bones = static_cast<int>(palette.size());
    const int* pairs = instance.skinPairs;
    const float* weights = instance.skinWeights;
    const int count = instance.skinPairCount;
    const int vertices = std::min(instance.vertexCount, static_cast<int>(entries.size()) / stride);

    Mat4 sum;
    int i = 0;
    while (i < count) {
        const int v = pairs[2 * i];
        int end = i + 1;
        while (end < count && pairs[2 * end] == v) ++end;

        // The first pair whose bone exists decides the start: a weight of 0 or less starts from
        // the identity, anything else from zero. A group with no such pair keeps the identity.
        int first = i;
        while (first < end && (pairs[2 * first + 1] < 0 || pairs[2 * first + 1] >= bones)) ++first;
        const Mat4* blend = &kMat4Identity;
        if (first < end && weights[first] > 0) {
            sum = Mat4{{}};
            blend = &sum;
        }
        for (int j = first; j < end; ++j) {
            const int bone = pairs[2 * j + 1];
            if (bone < 0 || bone >= bones) continue;
            const float w = weights[j];
            if (w >= 1) {
                blend = &palette[bone];  // replaces what was summed
            } else if (w > 0) {
                if (blend != &sum) {
                    sum = *blend;
                    blend = &sum;
                }
                for (int e = 0; e < 16; ++e) sum.m[e] += w * palette[bone].m[e];
            }
        }
        i = end;
        if (v < 0 || v >= vertices) continue;

        // The divide by w normalises the blend by the sum of the weights.
        Vec3* out = &entries[static_cast<std::size_t>(stride) * v];
        mat4TransformPoint(out[0], *blend, vec3At(sub->positions, v));
        if (stride == 2) {
            if (sub->normals)
                mat4RotateVec3(out[1], *blend, vec3At(sub->normals, v));
            else
                out[1] = {};
        } else {
            Vec3 axis;
            vec3Normalized(out[1], mat4RotateVec3(axis, *blend, Vec3{1, 0, 0}));
            vec3Normalized(out[2], mat4RotateVec3(axis, *blend, Vec3{0, 1, 0}));
        }
    }
}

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
            instance.skinned.entries.assign(static_cast<std::size_t>(instance.skinned.stride) * sub.vertexCount, Vec3{});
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
        for (SubMeshInstance& instance : submeshes)
            if (instance.skinPairCount != 0) instance.skinned.skin(instance);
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
            worldBoxMin = {std::min(worldBoxMin.x, p.x), std::min(worldBoxMin.y, p.y), std::min(worldBoxMin.z, p.z)};
            worldBoxMax = {std::max(worldBoxMax.x, p.x), std::max(worldBoxMax.y, p.y), std::max(worldBoxMax.z, p.z)};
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
