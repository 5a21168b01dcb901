#pragma once
// Test kit of the scene, animation and render-list tests: the engine headless on a renderer
// that records the 3D calls it gets, working in a temporary folder whose data/ the test fills
// with files from the mesh and skeleton writers; plus small geometry and skeleton builders.
#include <string>
#include <vector>

#include "engine/render/NullRenderer.h"
#include "engine/scene/MeshFile.h"
#include "tests/support/TestEngine.h"
#include "tools/writers/MeshWriter.h"
#include "tools/writers/SkeletonWriter.h"

namespace Quorvan {
class UnitManager;
struct Timer;
}  // namespace Quorvan

namespace testkit {

class RecordingRenderer : public Quorvan::NullRenderer {
  public:
    struct Call {
        std::string op;  // "camera", "view", "push", "pop", "lights", "mesh"
        const Quorvan::Unit* unit = nullptr;
        const Quorvan::SubMeshInstance* instance = nullptr;
        int blendMode = 0;     // "mesh": the instance material's blend mode when drawn
        bool blended = false;  // "mesh": its blended flag when drawn
    };

    int createMeshBuffer(Quorvan::SubMesh* subMesh) override;
    void setCamera(Quorvan::Camera*) override { calls.push_back({"camera"}); }
    void setViewTransform(Quorvan::Camera*) override { calls.push_back({"view"}); }
    void pushTransform(Quorvan::Vec3, Quorvan::Quat, Quorvan::Vec3) override { calls.push_back({"push"}); }
    void popTransform(Quorvan::Vec3, Quorvan::Quat, Quorvan::Vec3) override { calls.push_back({"pop"}); }
    void setLights(Quorvan::Scene*, Quorvan::Camera*, Quorvan::Unit* unit) override;
    void renderMesh(Quorvan::SubMeshInstance* instance, Quorvan::Unit* unit) override;

    // The "mesh" calls only.
    std::vector<Call> meshCalls() const;

    std::vector<Call> calls;
    bool giveMeshBuffers = false;  // hand out handles 0, 1, 2 ... instead of -1
    std::vector<std::string> meshBufferRequests;
};

// The engine headless on a RecordingRenderer, working in `folder`, which has a data/units folder.
class SceneEngine : public TestEngine<RecordingRenderer> {
  public:
    SceneEngine();

    // Writes data/units/<name>.mesh; returns the file's bytes.
    std::vector<std::uint8_t> writeMesh(const std::string& name, const Writers::MeshSource& mesh);
    // Writes data/units/<fileName> (the stored name, nothing appended).
    std::vector<std::uint8_t> writeSkeleton(const std::string& fileName,
                                            const Writers::SkeletonSource& skeleton);
    void writeRaw(const std::string& relative, const std::vector<std::uint8_t>& bytes);

    Quorvan::UnitManager& units();
    Quorvan::Timer& mainTimer();
};

// A box of 24 vertices (four per face, outward normals, one texture set) and 12 triangles in
// one submesh of that name.
Writers::MeshSource boxMesh(const std::string& submeshName, Quorvan::Vec3 min, Quorvan::Vec3 max);

// Skeletons built in memory: bones by (name, parent, bind position), rotations identity.
struct BoneDef {
    std::string name;
    int parent;
    Quorvan::Vec3 position;
};
Quorvan::SkeletonData makeSkeleton(const std::vector<BoneDef>& bones);
// An animation of the skeleton whose every track holds the same keys (or none for the tracks
// not listed in `posed`, when it is given).
Quorvan::AnimationData makeAnimation(const std::string& name, float length, int trackCount,
                                     const std::vector<Quorvan::AnimationKey>& keys,
                                     const std::vector<int>& posed = {});
// A key at a time with a position and a rotation about z by angle radians.
Quorvan::AnimationKey key(float time, Quorvan::Vec3 position = {}, float angleZ = 0);

}  // namespace testkit
