#pragma once
// Unit: one placed instance of a named mesh in a Scene: a transform, one render record per
// visible submesh (SubMeshInstance), an optional Skeleton with its animations, child units hung
// on its bones, and the Timer it runs on.
//
// Ownership: a unit belongs to exactly one place, the scene's top-level list or one parent's
// attachment list; that owner destroys it. A unit owns its skeleton and its attached children.
// Attachment records stay at their addresses while attached (game code keeps a pointer to the
// record it made and rewrites its bone, rotation and offset).
//
// Unit::update animates and skins at most once per value of the renderer's update counter, so the
// world, the render lists and the menus may all ask in one step.

#include <list>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/scene/MeshFile.h"

namespace Quorvan {

class Material;
class Skeleton;
class Unit;
struct SubMeshInstance;
struct Timer;

// An axis-aligned box: the lower and the upper corner.
struct Bounds {
    Vec3 min;
    Vec3 max;
};

// The software-skinned vertices of one submesh instance: per vertex its position and normal
// (stride 2), or its position and two tangent axes (stride 3, for normal-mapped materials).
// Sized once at construction and rewritten in place.
class SkinnedSubmesh {
  public:
    // Entry i of the store (entry 2v is vertex v's position with stride 2); (0, 0, 0) for an
    // index outside the store, which is empty for a unit without skeleton.
    Vec3 getVertex(int i) const;
    // Skins the instance's vertices with its skeleton's palette. Pairs whose bone is not in the
    // skeleton are skipped; a vertex left with no pair at all keeps its bind position.
    void skin(const SubMeshInstance& instance);
    // The same, leaving each store of `alike` (instances that skin alike: the same skeleton, skin
    // binding, vertex arrays, stride and store size) equal to this store afterwards, as a copy
    // would; every skinned entry is written to all stores at once.
    void skin(const SubMeshInstance& instance, SkinnedSubmesh* const* alike, int alikeCount);
    int size() const { return static_cast<int>(entries.size()); }
    bool empty() const { return entries.empty(); }

    std::vector<Vec3> entries;
    int stride = 0;  // 0 (no store), 2 or 3

  private:
    // The skin pairs decoded once into runs of vertices that share one blend matrix: a bone's
    // skinning matrix, the identity, or the blend of one distinct weight group. The mesh's skin
    // arrays never change once loaded, so the decoding holds while the instance's binding, the
    // skeleton's bone count and the store size stay what they were when it was made.
    struct Run {
        int matrix = 0;  // a bone, then the identity, then the weight groups
        int first = 0;   // first vertex; the run's vertices follow one another
        int count = 0;
    };
    struct Group {
        int first = 0;  // its pairs: [first, end)
        int end = 0;
    };
    bool planFits(const SubMeshInstance& instance, int bones, int vertices) const;
    void makePlan(const SubMeshInstance& instance, int bones, int vertices);

    const int* planPairs_ = nullptr;
    const float* planWeights_ = nullptr;
    int planPairCount_ = -1;
    int planBones_ = -1;
    int planVertices_ = -1;
    std::vector<Run> runs_;
    std::vector<Group> groups_;  // one per distinct weight group
    struct Span {
        int first = 0;
        int count = 0;
    };
    std::vector<Span> unwritten_;  // store entries no run writes
};

struct SubMeshInstance {
    int vertexCount = 0;
    int triangleCount = 0;
    int meshBuffer = -1;
    SubMesh* submesh = nullptr;
    const int* indices = nullptr;  // the submesh's indices when there is no mesh buffer
    SkinnedSubmesh skinned;
    Material* material = nullptr;
    Skeleton* skinSkeleton = nullptr;  // null for a unit without skeleton
    int skinPairCount = 0;
    const int* skinPairs = nullptr;
    const float* skinWeights = nullptr;
    bool visible = true;
};

struct Attachment {
    Unit* child = nullptr;  // owned by the parent
    int bone = -1;          // bone index in the parent's skeleton; -1 for the parent's origin
    Quat localRotation;     // in the bone's frame
    Vec3 localOffset;       // in the bone's frame
};

class Unit {
  public:
    // Builds the unit of the named mesh (loaded on first use) at the position and rotation, on
    // the timer "main". A mesh without a file gives a unit that draws nothing.
    Unit(const std::string& meshName, Vec3 unitPosition, Quat unitRotation);
    ~Unit();
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    // Animates, skins and carries the attached children along, once per update counter value.
    void update(int frame);
    // Recomputes the world box from the mesh's box and the transform, and returns it.
    Bounds updateWorldBounds();
    // Shows or hides one submesh instance; an index outside the instances is ignored.
    void setSubmeshVisible(int index, bool show);
    // Appends an attachment at the named bone (-1 for an empty or unknown name) and returns it.
    Attachment* attach(Unit* child, const std::string& boneName);
    // Removes the first attachment of that child (the child is not destroyed).
    void detach(Unit* child);
    // The named bone's current position in the unit's own space; (0, 0, 0) for an unknown bone.
    Vec3 getBonePosition(const std::string& boneName) const;
    // The bone's rotation relative to its bind pose (from its skinning matrix), normalised;
    // the identity for an index outside the skeleton.
    Quat getBoneRotation(int boneIndex) const;
    int findBone(const std::string& boneName) const;
    // The name the unit was created from, exactly as given.
    const std::string& getMeshName() const;
    // Every submesh instance gets the named material.
    void setMaterial(const std::string& name);
    // Once: every submesh instance gets a private copy of its material.
    void makeMaterialsUnique();

    float viewDepth = 0;
    bool hasOpaque = false;
    bool hasTransparent = false;
    std::vector<SubMeshInstance> submeshes;  // sized once at construction
    Skeleton* skeleton = nullptr;
    int unitId = 0;
    Vec3 position;
    Vec3 scale{1, 1, 1};
    Quat rotation;
    int lastUpdateFrame = -1;
    MeshData* mesh = nullptr;
    Vec3 localCentre;
    float radius = 0;
    Vec3 localBoxMin;
    Vec3 localBoxMax;
    Vec3 worldBoxMin;
    Vec3 worldBoxMax;
    bool visible = true;
    std::list<Attachment> attachments;
    bool materialsUnique = false;
    Timer* timer = nullptr;

  private:
    void releaseMaterialCopies();
};

}  // namespace Quorvan
