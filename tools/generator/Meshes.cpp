// Generator step "meshes": the sample meshes in the binary mesh and skeleton formats.
// - "tiles/area1/ground": one 10-unit tile cell centred on its origin, with its collision box;
// - "pickups/cake1": a rigid prop, a layered cake drawn at scale 1;
// - "player" with "player.skeleton": the running player, a blocky figure skinned to the player
//   rig (its three named bone paths and the chains above them, plus legs on a second root) with
//   every animation the player plays. It is modelled facing +z with its feet at the origin, about
//   14 units tall (18 at the player's unit scale of 1.3), and has two submeshes: the figure and a
//   never-drawn shadow.
// Submeshes are named after the materials of the material files ("ground", "pickup", "player").
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "tools/generator/Generator.h"
#include "tools/writers/BoxFaces.h"
#include "tools/writers/MeshWriter.h"
#include "tools/writers/SkeletonWriter.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using Writers::MeshSource;
using Writers::SkeletonSource;

constexpr float kPi = 3.14159265f;

struct Rgb {
    std::uint8_t r, g, b;
};

// Builds a mesh's shared vertex pool and its submeshes' triangle lists.
class MeshBuilder {
  public:
    MeshBuilder() {
        mesh_.hasNormals = true;
        mesh_.texCoordSets = 1;
    }
    void colours(bool on) { mesh_.hasColours = on; }
    // Starts a new submesh; following shapes add their triangles to it.
    void submesh(const std::string& name) { mesh_.submeshes.push_back({name, {}}); }

    // A box of four vertices per face (outward normals, texture 0..1 per face). Each vertex is
    // bound to the bones `skin` gives for its position (none for a static mesh).
    void box(Vec3 lo, Vec3 hi, Rgb colour = {255, 255, 255},
             const std::function<std::vector<std::pair<int, float>>(Vec3)>& skin = nullptr) {
        const auto faces = Writers::boxFaces(lo, hi);
        for (const Writers::BoxFace& face : faces) quad(face.corners, face.normal, colour, skin);
    }

    // An upright prism of `sides` faces around the y axis from y0 to y1, with its caps.
    void prism(int sides, float radius, float y0, float y1, Rgb colour) {
        for (int i = 0; i < sides; ++i) {
            float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides, am = (a0 + a1) / 2;
            Vec3 p0{radius * std::sin(a0), 0, radius * std::cos(a0)};
            Vec3 p1{radius * std::sin(a1), 0, radius * std::cos(a1)};
            Vec3 side[4] = {{p0.x, y0, p0.z}, {p1.x, y0, p1.z}, {p1.x, y1, p1.z}, {p0.x, y1, p0.z}};
            quad(side, Vec3{std::sin(am), 0, std::cos(am)}, colour, nullptr);
            Vec3 top[4] = {{0, y1, 0}, {p0.x, y1, p0.z}, {p1.x, y1, p1.z}, {0, y1, 0}};
            quad(top, Vec3{0, 1, 0}, colour, nullptr);
            Vec3 bottom[4] = {{0, y0, 0}, {p1.x, y0, p1.z}, {p0.x, y0, p0.z}, {0, y0, 0}};
            quad(bottom, Vec3{0, -1, 0}, colour, nullptr);
        }
    }

    MeshSource& mesh() { return mesh_; }

  private:
    void quad(const Vec3 (&c)[4], Vec3 n, Rgb colour,
              const std::function<std::vector<std::pair<int, float>>(Vec3)>& skin) {
        const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
        auto base = static_cast<std::uint32_t>(mesh_.positions.size() / 3);
        for (int i = 0; i < 4; ++i) {
            mesh_.positions.insert(mesh_.positions.end(), {c[i].x, c[i].y, c[i].z});
            mesh_.normals.insert(mesh_.normals.end(), {n.x, n.y, n.z});
            mesh_.texCoords.insert(mesh_.texCoords.end(), {uv[2 * i], uv[2 * i + 1]});
            mesh_.colours.insert(mesh_.colours.end(), {colour.r, colour.g, colour.b});
            if (skin)
                for (const auto& [bone, weight] : skin(c[i])) {
                    mesh_.skinPairs.insert(mesh_.skinPairs.end(),
                                           {static_cast<std::int32_t>(base + i), bone});
                    mesh_.skinWeights.push_back(weight);
                }
        }
        mesh_.submeshes.back().indices.insert(mesh_.submeshes.back().indices.end(),
                                              {base, base + 1, base + 2, base, base + 2, base + 3});
    }

    MeshSource mesh_;
};

bool write(const std::string& dataFolder, const std::string& name, const MeshSource& mesh) {
    return Writers::writeFile(dataFolder + "/units/" + name + ".mesh", Writers::writeMesh(mesh));
}

// ---- Tile and prop --------------------------------------------------------------------------------

MeshSource groundTile() {
    MeshBuilder b;
    b.submesh("ground");
    b.box({-5, -5, -5}, {5, 5, 5});
    // Collision geometry: never drawn, but kept with the mesh.
    b.submesh("collision");
    b.box({-5, -5, -5}, {5, 5, 5});
    MeshSource m = b.mesh();
    m.boxMin = {-5, -5, -5};
    m.boxMax = {5, 5, 5};
    return m;
}

MeshSource cake() {
    MeshBuilder b;
    b.colours(true);
    b.submesh("pickup");
    b.prism(10, 3, 0, 1.8f, {250, 220, 200});
    b.prism(10, 2.1f, 1.8f, 3.1f, {255, 190, 210});
    b.box({-0.2f, 3.1f, -0.2f}, {0.2f, 4.2f, 0.2f}, {250, 250, 240});  // a candle
    MeshSource m = b.mesh();
    m.boxMin = {-3, 0, -3};
    m.boxMax = {3, 4.2f, 3};
    return m;
}

// ---- The player ------------------------------------------------------------------------------------

const std::string kNeck = "rig_JT_DRV_neck_Base1";
const std::string kPelvis = "rig_JT_DRV_pelvis";

// Bone indices of the player rig, in file order (every parent before its children).
enum PlayerBone : int {
    kNeckBone,
    kRClavicle,
    kRShoulder,
    kRElbow,
    kRWrist,
    kRHand,
    kLClavicle,
    kLShoulder,
    kLElbow,
    kLWrist,
    kLHand,
    kPelvisBone,
    kLHip,
    kLKnee,
    kLFoot,
    kRHip,
    kRKnee,
    kRFoot,
    kPlayerBoneCount
};

SkeletonSource playerRig() {
    SkeletonSource s;
    auto bone = [&](const std::string& name, int parent, Vec3 local) {
        s.bones.push_back({name, parent, local, 0, {1, 0, 0}});
    };
    // The figure's right is -x (it faces +z).
    bone(kNeck, -1, {0, 11, 0});
    for (int side = 0; side < 2; ++side) {
        const std::string s1 = side == 0 ? "R" : "L";
        const float x = side == 0 ? -1.0f : 1.0f;
        const int first = side == 0 ? kRClavicle : kLClavicle;
        std::string path = kNeck + "|rig_JT_DRV_" + s1 + "_Clavicle";
        bone(path, kNeckBone, {0.8f * x, 0, 0});
        path += "|rig_JT_DRV_" + s1 + "_Shoulder";
        bone(path, first, {1.2f * x, 0, 0});
        path += "|rig_JT_DRV_" + s1 + "_Elbow";
        bone(path, first + 1, {0, -2.5f, 0});
        path += "|rig_JT_DRV_" + s1 + "_Wrist";
        bone(path, first + 2, {0, -2.2f, 0});
        path += "|rig_JT_DRV_" + s1 + "_Hand";
        bone(path, first + 3, {0, -0.5f, 0});
    }
    bone(kPelvis, -1, {0, 7, 0});
    for (int side = 0; side < 2; ++side) {
        const std::string s1 = side == 0 ? "L" : "R";
        const float x = side == 0 ? 1.0f : -1.0f;
        const int first = side == 0 ? kLHip : kRHip;
        std::string path = kPelvis + "|rig_JT_DRV_" + s1 + "_Hip";
        bone(path, kPelvisBone, {x, 0, 0});
        path += "|rig_JT_DRV_" + s1 + "_Knee";
        bone(path, first, {0, -3.5f, 0});
        path += "|rig_JT_DRV_" + s1 + "_Foot";
        bone(path, first + 1, {0, -3, 0});
    }
    return s;
}

MeshSource playerMesh() {
    MeshBuilder b;
    b.colours(true);
    b.submesh("player");
    auto to = [](int bone) {
        return [bone](Vec3) { return std::vector<std::pair<int, float>>{{bone, 1.0f}}; };
    };
    const Rgb skin{240, 200, 170}, shirt{90, 120, 200}, trousers{70, 70, 90}, boots{60, 40, 30};
    b.box({-1, 11.2f, -1}, {1, 13.6f, 1}, skin, to(kNeckBone));
    // The torso bends between chest and hips: its corners are shared by both roots.
    b.box({-1.6f, 7, -0.9f}, {1.6f, 11.2f, 0.9f}, shirt, [](Vec3 p) {
        return p.y > 9 ? std::vector<std::pair<int, float>>{{kNeckBone, 0.75f}, {kPelvisBone, 0.25f}}
                       : std::vector<std::pair<int, float>>{{kNeckBone, 0.2f}, {kPelvisBone, 0.8f}};
    });
    for (int side = 0; side < 2; ++side) {
        const float x = side == 0 ? -1.0f : 1.0f;
        const int shoulder = side == 0 ? kRShoulder : kLShoulder;
        auto span = [x](float inner, float outer) {
            return std::pair<float, float>{std::min(inner * x, outer * x), std::max(inner * x, outer * x)};
        };
        auto [ax0, ax1] = span(1.6f, 2.5f);
        b.box({ax0, 8.5f, -0.5f}, {ax1, 11, 0.5f}, shirt, to(shoulder));
        b.box({ax0, 6.3f, -0.5f}, {ax1, 8.5f, 0.5f}, shirt, to(shoulder + 1));
        auto [hx0, hx1] = span(1.7f, 2.4f);
        b.box({hx0, 5.4f, -0.4f}, {hx1, 6.3f, 0.4f}, skin, to(shoulder + 3));
        const int hip = side == 0 ? kRHip : kLHip;
        auto [lx0, lx1] = span(0.3f, 1.6f);
        b.box({lx0, 3.5f, -0.6f}, {lx1, 7, 0.6f}, trousers, to(hip));
        b.box({lx0, 0.5f, -0.6f}, {lx1, 3.5f, 0.6f}, trousers, to(hip + 1));
        b.box({lx0, 0, -0.6f}, {lx1, 0.5f, 1.4f}, boots, to(hip + 2));
    }
    // The second submesh is always hidden: a blob under the feet.
    b.submesh("shadow");
    b.box({-2, 0, -2}, {2, 0.05f, 2}, {0, 0, 0}, to(kPelvisBone));
    MeshSource m = b.mesh();
    m.skeletonName = "player.skeleton";
    m.boxMin = {-3.2f, 0, -2};
    m.boxMax = {3.2f, 14, 2};
    return m;
}

// The figure's pose at one moment: turns in radians and the body's rise.
struct Pose {
    float rise = 0, lean = 0;
    float rShoulder = 0, rShoulderOut = 0, rElbow = 0;
    float lShoulder = 0, lShoulderOut = 0, lElbow = 0;
    float rHip = 0, rKnee = 0, lHip = 0, lKnee = 0;
};

struct AnimationDef {
    const char* name;
    float length;
    int keys;
    std::function<Pose(float phase)> pose;  // phase 0..1 over the length
};

Quat turnX(float a) {
    Quat q;
    return Quorvan::quatFromAxisAngle(q, a, Vec3{1, 0, 0});
}

Quat turnZ(float a) {
    Quat q;
    return Quorvan::quatFromAxisAngle(q, a, Vec3{0, 0, 1});
}

Quat turnXZ(float x, float z) {
    Quat q;
    return Quorvan::quatMultiply(q, turnZ(z), turnX(x));
}

float wave(float phase) {
    return std::sin(2 * kPi * phase);
}

// The rest of the player's animations vary these few poses.
Pose stand(float phase) {
    Pose p;
    p.rise = 0.1f * wave(phase);
    p.rShoulderOut = -0.08f, p.lShoulderOut = 0.08f;
    return p;
}
Pose crouch(float) {
    Pose p;
    p.rise = -2.4f;
    p.lean = 0.3f;
    p.rHip = p.lHip = -1.2f;
    p.rKnee = p.lKnee = 1.9f;
    p.rShoulder = p.lShoulder = -0.4f;
    return p;
}
Pose airborne(float phase) {
    Pose p;
    p.rShoulderOut = -1.1f - 0.1f * wave(phase), p.lShoulderOut = 1.1f + 0.1f * wave(phase);
    p.rHip = -0.5f, p.rKnee = 0.8f, p.lHip = -0.2f, p.lKnee = 0.3f;
    return p;
}
Pose aimRight(Pose p) {
    p.rShoulder = -1.5f;  // the right arm held forward
    p.rElbow = 0;
    return p;
}
Pose climb(float phase, bool mirrored) {
    Pose p;
    float s = mirrored ? -1.0f : 1.0f;
    p.rShoulder = -2.6f + 0.4f * s * wave(phase), p.lShoulder = -2.6f - 0.4f * s * wave(phase);
    p.rHip = -0.6f - 0.4f * s * wave(phase), p.lHip = -0.6f + 0.4f * s * wave(phase);
    p.rKnee = p.lKnee = 0.9f;
    return p;
}

std::vector<AnimationDef> playerAnimations() {
    auto blend = [](Pose a, Pose b, float t) {
        Pose p;
        float* pa = &a.rise;
        float* pb = &b.rise;
        float* out = &p.rise;
        for (std::size_t i = 0; i < sizeof(Pose) / sizeof(float); ++i) out[i] = pa[i] + (pb[i] - pa[i]) * t;
        return p;
    };
    auto hurt = [blend](float lean) {
        return [blend, lean](float phase) {
            Pose hit = stand(0);
            hit.lean = lean;
            hit.rShoulderOut = -0.9f, hit.lShoulderOut = 0.9f;
            return blend(hit, stand(0), phase);
        };
    };
    auto recoil = [](std::function<Pose(float)> base) {
        return [base](float phase) {
            Pose p = aimRight(base(0));
            p.rShoulder -= 0.35f * std::sin(kPi * phase);  // the kick of a shot
            return p;
        };
    };
    auto shootClimbing = [](bool mirrored, bool leftHand) {
        return [mirrored, leftHand](float phase) {
            Pose p = climb(0.25f, mirrored);
            float kick = 0.3f * std::sin(kPi * phase);
            if (leftHand)
                p.lShoulder = -1.5f - kick;
            else
                p.rShoulder = -1.5f - kick;
            return p;
        };
    };
    return {
        {"idle", 2, 9, stand},
        {"run", 0.8f, 9,
         [](float t) {
             Pose p;
             p.rise = 0.35f * std::fabs(wave(t));
             p.lean = 0.15f;
             p.lHip = 0.75f * wave(t), p.rHip = -0.75f * wave(t);
             p.lKnee = 0.6f * (1 - std::cos(2 * kPi * t)) / 2 + 0.2f,
             p.rKnee = 0.6f * (1 + std::cos(2 * kPi * t)) / 2 + 0.2f;
             p.rShoulder = 0.6f * wave(t), p.lShoulder = -0.6f * wave(t);
             p.rElbow = p.lElbow = -0.8f;
             return p;
         }},
        {"fall", 0.6f, 7, airborne},
        {"jumpoff", 0.3f, 5, [blend](float t) { return blend(crouch(0), airborne(0), t); }},
        {"jump_up", 0.5f, 5, [blend](float t) { return blend(airborne(0), airborne(0.25f), t); }},
        {"land", 0.3f, 5, [blend](float t) { return blend(crouch(0), stand(0), t); }},
        {"crouch", 0.3f, 5, [blend](float t) { return blend(stand(0), crouch(0), std::min(1.0f, 2 * t)); }},
        {"crouch_flipped", 0.3f, 5,
         [blend](float t) {
             Pose p = blend(stand(0), crouch(0), std::min(1.0f, 2 * t));
             p.lean = -p.lean;
             return p;
         }},
        {"crouch_turn", 0.3f, 5,
         [](float t) {
             Pose p = crouch(0);
             p.lean = 0.3f * std::cos(kPi * t);
             return p;
         }},
        {"crouch_turn2", 0.3f, 5,
         [](float t) {
             Pose p = crouch(0);
             p.lean = -0.3f * std::cos(kPi * t);
             return p;
         }},
        {"jump_turn", 0.4f, 5,
         [](float t) {
             Pose p = airborne(t);
             p.lean = 0.4f * wave(t / 2);
             return p;
         }},
        {"hurt_back", 0.4f, 5, hurt(-0.5f)},
        {"hurt_front", 0.4f, 5, hurt(0.5f)},
        {"idle_recoil", 0.25f, 5, recoil(stand)},
        {"crouch_recoil", 0.25f, 5, recoil(crouch)},
        {"crouch_flipped_recoil", 0.25f, 5, recoil([](float t) {
             Pose p = crouch(t);
             p.lean = -p.lean;
             return p;
         })},
        {"fall_recoil", 0.25f, 5, recoil(airborne)},
        // Additive, layered over whatever the legs do: relative to its first key, which is the
        // rest pose.
        {"arm_recoil", 0.25f, 5,
         [](float t) {
             Pose p;
             p.rShoulder = -0.4f * std::sin(kPi * t);
             p.rElbow = 0.3f * std::sin(kPi * t);
             return p;
         }},
        {"climb_idle1", 1, 5,
         [](float t) {
             Pose p = climb(0.25f, false);
             p.rise = 0.05f * wave(t);
             return p;
         }},
        {"climb_idle2", 1, 5,
         [](float t) {
             Pose p = climb(0.25f, true);
             p.rise = 0.05f * wave(t);
             return p;
         }},
        {"climb_up", 0.5f, 5,
         [](float t) {
             Pose p = climb(t, false);
             p.rise = 2 * t;
             return p;
         }},
        {"climb1", 0.3f, 5, [](float t) { return climb(t / 2, false); }},
        {"climb2", 0.3f, 5, [](float t) { return climb(t / 2, true); }},
        {"climb_shoot_1r", 0.3f, 5, shootClimbing(false, false)},
        {"climb_shoot_2r", 0.3f, 5, shootClimbing(true, false)},
        {"climb_shoot_1l", 0.3f, 5, shootClimbing(false, true)},
        {"climb_shoot_2l", 0.3f, 5, shootClimbing(true, true)},
    };
}

SkeletonSource playerSkeleton() {
    SkeletonSource s = playerRig();
    for (const AnimationDef& def : playerAnimations()) {
        SkeletonSource::AnimationSource animation{def.name, def.length, {}};
        animation.tracks.resize(kPlayerBoneCount);
        for (int k = 0; k < def.keys; ++k) {
            float phase = static_cast<float>(k) / static_cast<float>(def.keys - 1);
            Pose p = def.pose(phase);
            std::vector<Quat> turns(kPlayerBoneCount);
            std::vector<Vec3> moves(kPlayerBoneCount);
            moves[kNeckBone] = moves[kPelvisBone] = Vec3{0, p.rise, 0};
            turns[kNeckBone] = turnX(p.lean);
            turns[kRShoulder] = turnXZ(p.rShoulder, p.rShoulderOut);
            turns[kRElbow] = turnX(p.rElbow);
            turns[kLShoulder] = turnXZ(p.lShoulder, p.lShoulderOut);
            turns[kLElbow] = turnX(p.lElbow);
            turns[kRHip] = turnX(p.rHip);
            turns[kRKnee] = turnX(p.rKnee);
            turns[kLHip] = turnX(p.lHip);
            turns[kLKnee] = turnX(p.lKnee);
            // Every bone gets a key at every step: a track of two keys or fewer would not pose it.
            for (int bone = 0; bone < kPlayerBoneCount; ++bone) {
                SkeletonSource::Key key;
                key.time = def.length * phase;
                key.position = moves[bone];
                key.rotation = turns[bone];
                animation.tracks[bone].push_back(key);
            }
        }
        s.animations.push_back(animation);
    }
    return s;
}

}  // namespace

QV_GENERATOR_STEP(meshes) {
    bool ok = write(dataFolder, "tiles/area1/ground", groundTile());
    ok = write(dataFolder, "pickups/cake1", cake()) && ok;
    ok = write(dataFolder, "player", playerMesh()) && ok;
    ok =
        Writers::writeFile(dataFolder + "/units/player.skeleton", Writers::writeSkeleton(playerSkeleton())) &&
        ok;
    return ok;
}
