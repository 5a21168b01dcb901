/*
 * Looks up meshes and skeletons by a linear walk over the records, and on a miss appends a new
 * record that reads its own file. A first mesh request also creates renderer buffers, so
 * gManagers->renderer must be set by then, and the material manager before a preload.
 */
#include "engine/scene/UnitManager.h"

#include "engine/core/Managers.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Renderer.h"

namespace Quorvan {

UnitManager::UnitManager() = default;
UnitManager::~UnitManager() = default;

MeshData* UnitManager::getMesh(const std::string& name) {
    for (const auto& mesh : meshes)
        if (mesh->name == name) return mesh.get();
    return loadMesh(name);
}

MeshData* UnitManager::loadMesh(const std::string& name) {
    // The vector holds unique_ptrs, so its growth moves the pointers and not the records;
    // addresses handed out earlier stay good.
    meshes.push_back(std::make_unique<MeshData>());
    MeshData* mesh = meshes.back().get();
    // Named before the read, so a lookup during the read already finds this record.
    mesh->name = name;
    mesh->read(this, name);
    Renderer* renderer = gManagers->renderer;
    for (SubMesh& sub : mesh->submeshes)
        if (sub.name != "collision") sub.meshBuffer = renderer->createMeshBuffer(&sub);
    return mesh;
}

SkeletonData* UnitManager::getSkeleton(const std::string& name) {
    for (const auto& skeleton : skeletons)
        if (skeleton->name == name) return skeleton.get();
    return loadSkeleton(name);
}

SkeletonData* UnitManager::loadSkeleton(const std::string& name) {
    skeletons.push_back(std::make_unique<SkeletonData>());
    SkeletonData* skeleton = skeletons.back().get();
    skeleton->name = name;
    skeleton->read(name);
    return skeleton;
}

void UnitManager::preloadMaterials(const std::string& meshName) {
    MeshData* mesh = getMesh(meshName);
    MaterialManager* materials = gManagers->materialManager;
    for (const SubMesh& sub : mesh->submeshes) materials->getMaterial(sub.name);
}

}  // namespace Quorvan
