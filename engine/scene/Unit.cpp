/*
 * Builds a drawable unit from a shared mesh and brings it forward once per update counter value.
 * The constructor makes the submesh instances and, for a mesh with a skeleton, a skeleton of the
 * unit's own and a vertex store per instance. update then runs animations, skeleton, skinning and
 * last the attached units, which take their pose from the finished bones and update themselves in
 * turn. World bounds lie outside that path and are recomputed only when updateWorldBounds is
 * called. Materials come from the material manager by name until makeMaterialsUnique swaps in
 * copies, which the destructor gives back.
 */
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
    return gManagers->materialManager;
}

// Two instances whose stores the skinning fills the same way: one skinning serves both.
bool skinsAlike(const SubMeshInstance& a, const SubMeshInstance& b) {
    // The arrays are compared by address, not by content. The material counts only through the
    // stride: a normal-mapped instance (stride 3) and a plain one (stride 2) lay out their entries
    // differently and can't share a skinning.
    return a.skinSkeleton == b.skinSkeleton && a.skinPairs == b.skinPairs && a.skinWeights == b.skinWeights &&
           a.skinPairCount == b.skinPairCount && a.vertexCount == b.vertexCount && a.submesh && b.submesh &&
           a.submesh->positions == b.submesh->positions && a.submesh->normals == b.submesh->normals &&
           a.skinned.stride == b.skinned.stride && a.skinned.entries.size() == b.skinned.entries.size();
}

}  // namespace

Unit::Unit(const std::string& meshName, Vec3 unitPosition, Quat unitRotation) {
    timer = TimerManager::instance()->getTimer("main");
    UnitManager* units = gManagers->unitManager;
    unitId = units->nextUnitId++;
    mesh = units->getMesh(meshName);
    if (mesh->skeleton) skeleton = new Skeleton(mesh->skeleton);

    MaterialManager* materials = materialManager();
    for (SubMesh& sub : mesh->submeshes) {
        if (sub.name == "collision") continue;
        SubMeshInstance instance;
        instance.vertexCount = sub.vertexCount;
        instance.triangleCount = sub.triangleCount;
        instance.meshBuffer = sub.meshBuffer;
        instance.submesh = &sub;
        // The index pointer is set only for a submesh without a mesh buffer (negative number). It
        // points into the mesh, as does the submesh pointer, so the mesh has to outlive the unit.
        instance.indices = sub.meshBuffer < 0 ? sub.indices.data() : nullptr;
        instance.material = materials ? materials->getMaterial(sub.name) : nullptr;
        if (instance.material) {
            if (instance.material->blended) hasTransparent = true;
            if (instance.material->opaque) hasOpaque = true;
        }
        if (skeleton) {
            instance.skinned.stride = instance.material && instance.material->normalMaps ? 3 : 2;
            // Sized once here, because skinning rewrites the store in place and never enlarges it:
            // 100 vertices take 200 entries, or 300 with normal maps.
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
    // A first box that leaves out rotation and scale; updateWorldBounds puts them in.
    worldBoxMin = position + localBoxMin;
    worldBoxMax = position + localBoxMax;
    localCentre = (localBoxMin + localBoxMax) * 0.5f;
    // Half the box's diagonal: a box from (-1, 0, -1) to (1, 2, 1) has its centre at (0, 1, 0) and
    // a radius of about 1.73. The unit's scale is not included.
    radius = vec3Length(localBoxMax - localCentre);
}

Unit::~Unit() {
    releaseMaterialCopies();
    // The parent owns its attached units, so a whole tree goes with its root. A child that is to
    // survive must be detached first.
    for (Attachment& attachment : attachments) delete attachment.child;
    delete skeleton;
}

void Unit::releaseMaterialCopies() {
    MaterialManager* materials = materialManager();
    // Materials that were never made unique are shared with other users and must not be released
    // here.
    if (!materialsUnique || !materials) return;
    for (SubMeshInstance& instance : submeshes) materials->releaseInstance(instance.material);
}

void Unit::update(int frame) {
    if (frame == lastUpdateFrame) return;
    // Recorded before any listener runs, so a nested call with the same counter value returns at
    // once instead of advancing the animations twice.
    lastUpdateFrame = frame;
    if (skeleton) {
        if (!skeleton->starts.empty()) {
            if (const auto& heard = gManagers->unitManager->animationStarted)
                for (const AnimationStart& start : skeleton->starts)
                    heard(*this, *start.animation, start.succession);
            // Cleared even when nobody listens; otherwise old starts would pile up and be reported
            // to a later listener.
            skeleton->starts.clear();
        }
        if (const auto& heard = gManagers->unitManager->animationsPlaying) heard(*this);
        skeleton->updateAnimations();
        // Must come before the skinning, which reads the palette, and before the attachments,
        // which read the bones.
        skeleton->updateSkeleton();
        // Every submesh of a mesh skins the whole shared pool; instances that would fill their
        // stores alike get the first one's entries, written by the same skinning.
        SkinnedSubmesh* alike[8];
        for (std::size_t k = 0; k < submeshes.size(); ++k) {
            SubMeshInstance& instance = submeshes[k];
            if (instance.skinPairCount == 0) continue;
            bool done = false;
            for (std::size_t j = 0; j < k && !done; ++j)
                done = submeshes[j].skinPairCount != 0 && skinsAlike(submeshes[j], instance);
            if (done) continue;  // filled with the first of its kind
            int count = 0;
            for (std::size_t j = k + 1; j < submeshes.size(); ++j) {
                if (submeshes[j].skinPairCount == 0 || !skinsAlike(instance, submeshes[j])) continue;
                // A full list is written out and begun again. With ten alike followers, eight go
                // with this call and two with the one after the loop; the instance itself is
                // skinned twice, with the same result.
                if (count == 8) {
                    instance.skinned.skin(instance, alike, count);
                    count = 0;
                }
                // Points into the submeshes, so that vector must not change size while the list is
                // in use.
                alike[count++] = &submeshes[j].skinned;
            }
            instance.skinned.skin(instance, alike, count);
        }
    }
    for (Attachment& attachment : attachments) {
        Unit& child = *attachment.child;
        // Depth, scale and pose are all handed down before the child's own update, which passes
        // them on to its attachments.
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
            // Scale is applied after the rotation, along the world axes. With no rotations or
            // offset, a parent at (5, 0, 0) with scale 2 puts a child on a bone at (0, 1, 0) at
            // (5, 2, 0).
            child.position = position + componentProduct(scale, turned);
            Quat q;
            quatMultiply(q, rotation, bone.modelRotation);
            quatMultiply(child.rotation, q, attachment.localRotation);
            quatNormalize(child.rotation);
        }
        child.update(frame);
    }
}

// Uses the position, rotation and scale as they are now, so an attached unit needs its parent's
// update first. Attached units are not counted in the box.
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
            // The low three bits of c choose the corner: c = 5 (binary 101) takes hi.x, lo.y and
            // hi.z.
            Vec3 corner{(c & 1) ? hi.x : lo.x, (c & 2) ? hi.y : lo.y, (c & 4) ? hi.z : lo.z};
            Vec3 p;
            mat4TransformPoint(p, m, corner);
            if (c == 0) {
                // The first corner starts both ends, so nothing of the previous box gets into the
                // minimum and maximum.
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
    // -1 stands for the unit's origin, which is also what a unit without skeleton gets for any
    // name; update tests for it.
    attachment.bone = boneName.empty() ? -1 : findBone(boneName);
    attachments.push_back(attachment);
    return &attachments.back();
}

void Unit::detach(Unit* child) {
    for (auto it = attachments.begin(); it != attachments.end(); ++it)
        if (it->child == child) {
            // Only the entry goes; the child lives on and the caller must take it over, as
            // Scene::detachUnit does. The loop has to end here, since the erase invalidates the
            // iterator.
            attachments.erase(it);
            return;
        }
}

int Unit::findBone(const std::string& boneName) const {
    return skeleton ? skeleton->findBone(boneName) : -1;
}

Vec3 Unit::getBonePosition(const std::string& boneName) const {
    int bone = findBone(boneName);
    // Zero also stands for a bone not found, so a caller that must tell it from a bone at the
    // origin asks findBone. The result is in model space, without the unit's own position,
    // rotation or scale.
    if (bone < 0) return {};
    return skeleton->bones[static_cast<std::size_t>(bone)].modelPosition;
}

Quat Unit::getBoneRotation(int boneIndex) const {
    if (!skeleton || boneIndex < 0 || boneIndex >= skeleton->boneCount) return {};
    Quat q;
    // Read from the skinning palette, whereas attached units are turned by the bone's
    // modelRotation.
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
    // Plain assignment is enough, as all submeshes now share one material; the constructor has to
    // gather the flags over several.
    hasTransparent = material->blended;
    hasOpaque = material->opaque;
}

void Unit::makeMaterialsUnique() {
    if (materialsUnique) return;
    // Set once and never cleared here, so a second call makes no copies of copies.
    // releaseMaterialCopies goes by this flag.
    materialsUnique = true;
    MaterialManager* materials = materialManager();
    if (!materials) return;
    for (SubMeshInstance& instance : submeshes) {
        if (!instance.material) continue;
        // If no copy is made, the instance keeps the material it had.
        if (Material* copy = materials->createInstance(instance.material->name)) instance.material = copy;
    }
}

}  // namespace Quorvan
