#pragma once
// UnitManager: the engine's cache of meshes and skeleton files by name. Each name is read from disk
// once, on its first request, and its record stays at the same address for the rest of the run,
// also when its file was missing (an empty record then). Units and skeletons keep pointers into
// these records; nothing ever releases one.
//
// Names are compared exactly (case-sensitive); the first record of a name wins.
//
// Test hook: animationStarted, when set, hears every animation started on a unit's skeleton (by name,
// or by the skeleton as a successor), as it stands when the unit next updates: after the code that
// started it has set its speed, looping and successor, before its clock moves. Each animation once
// per update, however often it was started since. The game never sets it; unset, a start still costs
// an entry in the skeleton's short list, which the unit's next update clears.
//
// Test hook: animationsPlaying, when set, hears every unit with a skeleton as it updates, after the
// starts are heard and before the clocks move: its animations as the code left them since the last
// update (a speed set at any moment of a play shows there).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/MeshFile.h"

namespace Quorvan {

class Animation;
class Unit;

class UnitManager {
  public:
    UnitManager();
    ~UnitManager();
    UnitManager(const UnitManager&) = delete;
    UnitManager& operator=(const UnitManager&) = delete;

    // The cached mesh of that name, loaded on its first request; never null.
    MeshData* getMesh(const std::string& name);
    // The cached skeleton file of that name, loaded on its first request; never null.
    SkeletonData* getSkeleton(const std::string& name);
    // Loads the mesh and asks the material manager for the material of every submesh
    // ("collision" included), so they are loaded before the first unit of that mesh appears.
    void preloadMaterials(const std::string& meshName);

    // Appends a record of that name and fills it from its file; submeshes other than
    // "collision" get the renderer's mesh buffer.
    MeshData* loadMesh(const std::string& name);
    SkeletonData* loadSkeleton(const std::string& name);

    int nextUnitId = 0;                                    // each Unit takes the current value and raises it
    std::vector<std::unique_ptr<MeshData>> meshes;         // load order
    std::vector<std::unique_ptr<SkeletonData>> skeletons;  // load order
    // Test hook (see above): the unit, the animation, and whether its skeleton started it as a
    // successor; the caller's tag (Animation::startedAs) tells a start by name which play it was.
    std::function<void(const Unit& unit, const Animation& animation, bool succession)> animationStarted;
    // Test hook (see above): the unit, whose skeleton's active animations stand as its code left them.
    std::function<void(const Unit& unit)> animationsPlaying;
};

}  // namespace Quorvan
