#include "tools/content/Check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/animation/Skeleton.h"

namespace Content {
namespace {

std::string text(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
    return buffer;
}

void checkTracks(const Quorvan::AnimationData& animation, std::vector<std::string>& problems) {
    if (!(animation.length > 0)) problems.push_back("animation \"" + animation.name + "\" has no length");
    for (int t = 0; t < animation.trackCount; ++t) {
        const auto track = animation.track(t);
        if (track.empty()) continue;
        if (track.size() < 3) {
            problems.push_back("animation \"" + animation.name + "\" track " + std::to_string(t) + " has " +
                               std::to_string(track.size()) + " keys, which pose nothing");
            continue;
        }
        for (std::size_t k = 1; k < track.size(); ++k)
            if (!(track[k - 1].time < track[k].time)) {
                problems.push_back("animation \"" + animation.name + "\" track " + std::to_string(t) +
                                   " has key times that do not rise");
                break;
            }
    }
}

void checkSkeleton(const MeshRow& row, const Quorvan::MeshData& mesh, std::vector<std::string>& problems) {
    if (!mesh.skeleton || mesh.skeleton->boneCount == 0) {
        problems.push_back("no skeleton (" + row.skeleton + ")");
        return;
    }
    Quorvan::SkeletonData& data = *mesh.skeleton;
    if (data.name != row.skeleton) problems.push_back("skeleton " + data.name + ", not " + row.skeleton);
    if (data.boneCount < row.minBones)
        problems.push_back(std::to_string(data.boneCount) + " bones, fewer than " +
                           std::to_string(row.minBones));
    if (!row.firstBone.empty() && data.boneNames[0] != row.firstBone)
        problems.push_back("bone 0 is " + data.boneNames[0] + ", not " + row.firstBone);
    for (int i = 0; i < data.boneCount; ++i) {
        const std::string& name = data.boneNames[i];
        const std::size_t bar = name.rfind('|');
        if (bar == std::string::npos) continue;
        const int parent = data.parents[i];
        if (parent < 0 || data.boneNames[parent] != name.substr(0, bar))
            problems.push_back("bone " + name + " is not a child of " + name.substr(0, bar));
    }
    // The skinning writes only the vertices of submeshes that have bone weights: a drawn part
    // without any would sit at the origin.
    for (const Quorvan::SubMesh& sub : mesh.submeshes)
        if (sub.skinRecordCount == 0 && sub.name != "shadow" && sub.name != "collision")
            problems.push_back("submesh " + sub.name + " follows no bone");
    Quorvan::Skeleton skeleton(&data);
    for (const std::string& bone : row.bones)
        if (skeleton.findBone(bone) < 0) problems.push_back("no bone " + bone);
    for (const std::string& name : row.animations)
        if (!skeleton.getAnimation(name)) problems.push_back("no animation \"" + name + "\"");
    for (const std::string& name : row.excluded)
        if (skeleton.getAnimation(name))
            problems.push_back("animation \"" + name + "\" must not be in the file");
    for (const Quorvan::AnimationData& animation : data.animations) checkTracks(animation, problems);
}

}  // namespace

std::vector<std::string> checkMesh(const MeshRow& row, const Quorvan::MeshData& mesh,
                                   const MaterialCheck& materialExists) {
    std::vector<std::string> problems;
    std::vector<std::string> names;
    for (const Quorvan::SubMesh& sub : mesh.submeshes) names.push_back(sub.name);
    if (names != row.submeshes) {
        std::string list;
        for (const std::string& name : names) list += " " + name;
        problems.push_back("submeshes" + (list.empty() ? std::string(" none") : list) + " are not the row's");
    }
    for (const Quorvan::SubMesh& sub : mesh.submeshes) {
        if (sub.triangleCount == 0) problems.push_back("submesh " + sub.name + " is empty");
        if (!materialExists(sub.name))
            problems.push_back("submesh " + sub.name + " has no material or texture");
    }
    if (row.skeleton.empty()) {
        if (mesh.skeleton) problems.push_back("a skeleton on a static row");
    } else {
        checkSkeleton(row, mesh, problems);
    }
    if (row.hitBox) {
        // A character modelled facing +z is turned a quarter to face +x: the world's x is then its
        // z (facing -x, both the box and the mesh mirror).
        const HitBox& hit = *row.hitBox;
        float x0 = mesh.boxMin.x * row.unitScale.x, x1 = mesh.boxMax.x * row.unitScale.x;
        if (row.facing == Facing::PlusZ)
            x0 = mesh.boxMin.z * row.unitScale.z, x1 = mesh.boxMax.z * row.unitScale.z;
        const float y0 = mesh.boxMin.y * row.unitScale.y, y1 = mesh.boxMax.y * row.unitScale.y;
        if (x0 > hit.x0 || x1 < hit.x1 || y0 > hit.y0 || y1 < hit.y1)
            problems.push_back(std::string("box ") + (row.facing == Facing::PlusZ ? "z " : "x ") + text(x0) +
                               ".." + text(x1) + ", y " + text(y0) + ".." + text(y1) +
                               " (scaled) does not enclose the hit box x " + text(hit.x0) + ".." +
                               text(hit.x1) + ", y " + text(hit.y0) + ".." + text(hit.y1));
    }
    return problems;
}

}  // namespace Content
