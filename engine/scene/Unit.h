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
#include "engine/scene/Skinning.h"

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
