#pragma once
// Rigs as data. A rig is its bone names one per line, as the content manifest lists them, then the
// generator's own limbs. A name with "|" is a path: its parent is the path without its last level,
// and every parent a path implies is added before it. A name that is not a path gets the parent
// the rig names for it (none: a root). Joints are model-space positions keyed by a bone's full
// name or by its last level; a bone without one sits on its parent's joint. Bind rotations are
// the identity unless the rig turns a bone (degrees about an axis, relative to its parent); a
// bone's local position is its joint less its parent's, in the parent's turned frame.

#include <string>
#include <utility>
#include <vector>

#include "engine/math/Math.h"
#include "tools/writers/SkeletonWriter.h"

namespace Content {

struct RigSpec {
    struct Turn {
        std::string bone;
        float degrees = 0;
        Quorvan::Vec3 axis{0, 1, 0};
    };
    RigSpec(std::string name, std::string bones,
            std::vector<std::pair<std::string, std::string>> parents = {},
            std::vector<std::pair<std::string, Quorvan::Vec3>> joints = {}, std::vector<Turn> turns = {})
        : name(std::move(name)),
          bones(std::move(bones)),
          parents(std::move(parents)),
          joints(std::move(joints)),
          turns(std::move(turns)) {}

    std::string name;
    std::string bones;                                         // one name per line; blank lines are skipped
    std::vector<std::pair<std::string, std::string>> parents;  // name -> parent ("" for a root)
    std::vector<std::pair<std::string, Quorvan::Vec3>> joints;
    std::vector<Turn> turns;
};

struct RigBone {
    std::string name;
    int parent = -1;
    Quorvan::Vec3 joint;  // model space
    float angle = 0;      // bind turn relative to the parent, radians
    Quorvan::Vec3 axis{1, 0, 0};
};

struct Rig {
    std::string name;
    std::vector<RigBone> bones;  // every parent before its children

    // The index of the bone of that whole name, or -1.
    int find(const std::string& name) const;
    // The bones in the skeleton format (bind rotation identity, local positions).
    std::vector<Writers::SkeletonSource::BoneSource> skeletonBones() const;
};

Rig buildRig(const RigSpec& spec);

// The bind turn of a bone that carries the direction `from` of its own frame onto `to` (both in
// model space at rest): for bones whose frame the game reads (a muzzle offset in the bone's frame).
RigSpec::Turn turnTaking(const std::string& bone, Quorvan::Vec3 from, Quorvan::Vec3 to);
// A bone's joint in a rig by its whole name ((0, 0, 0) for a name it lacks).
Quorvan::Vec3 jointOf(const Rig& rig, const std::string& name);

}  // namespace Content
