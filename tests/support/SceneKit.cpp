/*
 * Builds the scene tests' input and records what the renderer is asked to do. Meshes and skeletons
 * go out as files that SceneEngine writes into its temporary folder, while makeSkeleton,
 * makeAnimation and key make data in memory with no file involved. Drawing then lands in the
 * recorder's calls list in the order it was asked for, and meshCalls filters a copy of it.
 */
#include "tests/support/SceneKit.h"

#include "engine/core/Timer.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/UnitManager.h"
#include "platform/Platform.h"

#include "engine/scene/Unit.h"
#include "tools/writers/BoxFaces.h"

namespace testkit {

int RecordingRenderer::createMeshBuffer(Quorvan::SubMesh* subMesh) {
    meshBufferRequests.push_back(subMesh->name);
    // The name is already in the list, so the first request gives 1 - 1 = 0. With giveMeshBuffers
    // off the answer is -1, though the request is still recorded.
    return giveMeshBuffers ? static_cast<int>(meshBufferRequests.size()) - 1 : -1;
}

void RecordingRenderer::setLights(Quorvan::Scene*, Quorvan::Camera*, Quorvan::Unit* unit) {
    Call call{"lights"};
    call.unit = unit;
    calls.push_back(call);
}

void RecordingRenderer::renderMesh(Quorvan::SubMeshInstance* instance, Quorvan::Unit* unit) {
    Call call{"mesh"};
    call.unit = unit;
    call.instance = instance;
    // The blend state is copied now, since the material may change after the draw; without an
    // instance or material the call keeps 0 and false.
    if (instance && instance->material) {
        call.blendMode = instance->material->blendMode;
        call.blended = instance->material->blended;
    }
    calls.push_back(call);
}

std::vector<RecordingRenderer::Call> RecordingRenderer::meshCalls() const {
    std::vector<Call> out;
    for (const Call& call : calls)
        if (call.op == "mesh") out.push_back(call);
    return out;
}

SceneEngine::SceneEngine() : TestEngine(Workdir::Temporary) {
    Platform::makeDirectories(folder.file("data/units"));
}

std::vector<std::uint8_t> SceneEngine::writeMesh(const std::string& name, const Writers::MeshSource& mesh) {
    std::vector<std::uint8_t> bytes = Writers::writeMesh(mesh);
    writeRaw("data/units/" + name + ".mesh", bytes);
    return bytes;
}

std::vector<std::uint8_t> SceneEngine::writeSkeleton(const std::string& fileName,
                                                     const Writers::SkeletonSource& skeleton) {
    std::vector<std::uint8_t> bytes = Writers::writeSkeleton(skeleton);
    writeRaw("data/units/" + fileName, bytes);
    return bytes;
}

void SceneEngine::writeRaw(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
    Writers::writeFile(folder.file(relative), bytes);
}

Quorvan::UnitManager& SceneEngine::units() {
    return *managers->unitManager;
}

Quorvan::Timer& SceneEngine::mainTimer() {
    return *Quorvan::TimerManager::instance()->getTimer("main");
}

Writers::MeshSource boxMesh(const std::string& submeshName, Quorvan::Vec3 lo, Quorvan::Vec3 hi) {
    Writers::MeshSource mesh;
    mesh.boxMin = lo;
    mesh.boxMax = hi;
    mesh.hasNormals = true;
    mesh.texCoordSets = 1;
    const auto faces = Writers::boxFaces(lo, hi);
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    Writers::MeshSource::Submesh sub;
    sub.name = submeshName;
    for (const Writers::BoxFace& face : faces) {
        // Vertices already stored, three floats apiece: the third face starts at 24 / 3 = 8, so
        // its indices are 8, 9, 10 and 8, 10, 11. It must be taken before the loop adds this
        // face's corners.
        auto base = static_cast<std::uint32_t>(mesh.positions.size() / 3);
        for (int i = 0; i < 4; ++i) {
            mesh.positions.insert(mesh.positions.end(),
                                  {face.corners[i].x, face.corners[i].y, face.corners[i].z});
            mesh.normals.insert(mesh.normals.end(), {face.normal.x, face.normal.y, face.normal.z});
            mesh.texCoords.insert(mesh.texCoords.end(), {uv[2 * i], uv[2 * i + 1]});
        }
        // Both triangles share the diagonal from corner 0 to corner 2, which works as long as the
        // corners run round the face.
        sub.indices.insert(sub.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    mesh.submeshes.push_back(sub);
    return mesh;
}

Quorvan::SkeletonData makeSkeleton(const std::vector<BoneDef>& bones) {
    Quorvan::SkeletonData data;
    data.name = "test.skeleton";
    data.boneCount = static_cast<int>(bones.size());
    for (const BoneDef& bone : bones) {
        // Bone i adds seven floats here and entry i to parents and boneNames, so the three arrays
        // stay in step in the order of the list.
        data.bindPose.insert(data.bindPose.end(),
                             {bone.position.x, bone.position.y, bone.position.z, 0, 1, 0, 0});
        data.parents.push_back(bone.parent);
        data.boneNames.push_back(bone.name);
    }
    return data;
}

Quorvan::AnimationData makeAnimation(const std::string& name, float length, int trackCount,
                                     const std::vector<Quorvan::AnimationKey>& keys,
                                     const std::vector<int>& posed) {
    Quorvan::AnimationData animation;
    animation.name = name;
    animation.length = length;
    animation.trackCount = trackCount;
    for (int t = 0; t < trackCount; ++t) {
        // An empty posed gives the keys to all tracks. With three tracks and posed {1}, tracks 0
        // and 2 are still added but hold no keys, so track t keeps its number.
        bool poses = posed.empty();
        for (int p : posed) poses = poses || p == t;
        animation.addTrack(poses ? keys : std::vector<Quorvan::AnimationKey>{});
    }
    return animation;
}

Quorvan::AnimationKey key(float time, Quorvan::Vec3 position, float angleZ) {
    Quorvan::AnimationKey k;
    k.time = time;
    k.position = position;
    Quorvan::quatFromAxisAngle(k.rotation, angleZ, Quorvan::Vec3{0, 0, 1});
    return k;
}

}  // namespace testkit
