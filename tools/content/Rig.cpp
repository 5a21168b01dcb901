/*
 * Turns a RigSpec's text list of bone names into a flat array of bones, then converts that array
 * to the form the skeleton writer takes. buildRig feeds each line to a RigMaker, which recurses up
 * the name to add missing parents first. Indices are therefore handed out parents first, and
 * skeletonBones relies on that to work in one forward pass.
 */
#include "tools/content/Rig.h"

#include <cmath>
#include <sstream>

namespace Content {
namespace {

std::string lastLevel(const std::string& name) {
    const std::size_t bar = name.rfind('|');
    return bar == std::string::npos ? name : name.substr(bar + 1);
}

class RigMaker {
  public:
    explicit RigMaker(const RigSpec& spec) : spec_(spec) { rig_.name = spec.name; }

    // Adds the bone after its parents; `depth` stops a rig whose explicit parents loop.
    int add(const std::string& name, int depth = 0) {
        // A name already present keeps its index, so paths that share a prefix share those bones.
        if (int found = rig_.find(name); found >= 0) return found;
        if (depth > kDeepest) return -1;
        int parent = -1;
        // An entry in parents wins over the path in the name, and an empty one makes the bone a
        // root.
        if (const std::string* named = explicitParent(name)) {
            if (!named->empty()) parent = add(*named, depth + 1);
        } else if (const std::size_t bar = name.rfind('|'); bar != std::string::npos) {
            parent = add(name.substr(0, bar), depth + 1);
        }
        // The parent must already be in rig_, as jointOf may fall back on its joint.
        RigBone bone{name, parent, jointOf(name, parent)};
        for (const RigSpec::Turn& t : spec_.turns)
            if (t.bone == name) bone.angle = t.degrees * Quorvan::kPi / 180.0f, bone.axis = t.axis;
        rig_.bones.push_back(bone);
        return static_cast<int>(rig_.bones.size()) - 1;
    }
    Rig take() { return std::move(rig_); }

  private:
    static constexpr int kDeepest = 64;

    const std::string* explicitParent(const std::string& name) const {
        for (const auto& [child, parent] : spec_.parents)
            if (child == name) return &parent;
        return nullptr;
    }
    Quorvan::Vec3 jointOf(const std::string& name, int parent) const {
        for (const auto& [key, joint] : spec_.joints)
            if (key == name) return joint;
        // The full name was tried first, so one bone can differ from others with the same last
        // level.
        const std::string leaf = lastLevel(name);
        for (const auto& [key, joint] : spec_.joints)
            if (key == leaf) return joint;
        return parent >= 0 ? rig_.bones[static_cast<std::size_t>(parent)].joint : Quorvan::Vec3{};
    }

    const RigSpec& spec_;
    Rig rig_;
};

}  // namespace

int Rig::find(const std::string& name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

std::vector<Writers::SkeletonSource::BoneSource> Rig::skeletonBones() const {
    std::vector<Writers::SkeletonSource::BoneSource> out;
    // Each bone's accumulated model-space rotation, filled as the loop goes.
    std::vector<Quorvan::Quat> model(bones.size());
    for (std::size_t i = 0; i < bones.size(); ++i) {
        const RigBone& bone = bones[i];
        Quorvan::Quat own;
        Quorvan::quatFromAxisAngle(own, bone.angle, bone.axis);
        Quorvan::Vec3 local = bone.joint;
        if (bone.parent >= 0) {
            const auto p = static_cast<std::size_t>(bone.parent);
            Quorvan::Quat inverse;
            Quorvan::quatInverse(inverse, model[p]);
            // The offset is in model space, so the parent's rotation is undone: under a parent
            // turned 90 degrees about z, an offset of (0, 1, 0) becomes (1, 0, 0).
            Quorvan::quatRotateVec3(local, inverse, bone.joint - bones[p].joint);
            Quorvan::quatMultiply(model[i], model[p], own);
        } else {
            model[i] = own;
        }
        out.push_back({bone.name, bone.parent, local, bone.angle, bone.axis});
    }
    return out;
}

RigSpec::Turn turnTaking(const std::string& bone, Quorvan::Vec3 from, Quorvan::Vec3 to) {
    Quorvan::vec3Normalize(from);
    Quorvan::vec3Normalize(to);
    Quorvan::Vec3 axis = Quorvan::vec3Cross(from, to);
    const float s = Quorvan::vec3Length(axis), c = Quorvan::vec3Dot(from, to);
    // Parallel directions leave no usable cross product, and dividing by s below would blow up.
    if (s < 1e-6f) {
        if (c > 0) return {bone, 0.0f, {0, 1, 0}};
        // Opposite: half a turn about an axis square to them (a fixed axis may lie along them).
        Quorvan::Vec3 side = Quorvan::vec3Cross(
            from, std::fabs(from.x) < 0.9f ? Quorvan::Vec3{1, 0, 0} : Quorvan::Vec3{0, 1, 0});
        Quorvan::vec3Normalize(side);
        return {bone, 180.0f, side};
    }
    // For unit vectors s is the sine and c the cosine: +x onto +y gives s = 1, c = 0, so 90
    // degrees about +z.
    return {bone, std::atan2(s, c) * 180.0f / Quorvan::kPi, axis / s};
}

Quorvan::Vec3 jointOf(const Rig& rig, const std::string& name) {
    const int index = rig.find(name);
    return index >= 0 ? rig.bones[static_cast<std::size_t>(index)].joint : Quorvan::Vec3{};
}

Rig buildRig(const RigSpec& spec) {
    RigMaker maker(spec);
    std::istringstream lines(spec.bones);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos) continue;
        const std::size_t last = line.find_last_not_of(" \t\r");
        // In order, "root|neck|head|head1" on an empty rig takes indices 0 to 3.
        maker.add(line.substr(first, last - first + 1));
    }
    return maker.take();
}

}  // namespace Content
