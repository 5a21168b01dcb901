#include "tools/content/Check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/BigMacBoss.h"
#include "game/enemies/BionicBoss.h"
#include "game/enemies/CarrierBird.h"
#include "game/enemies/CloneBoss.h"
#include "game/enemies/EnemyAsteroid.h"
#include "game/enemies/EnemyBarrel.h"
#include "game/enemies/EnemyBat.h"
#include "game/enemies/EnemyBunny.h"
#include "game/enemies/EnemyDuck.h"
#include "game/enemies/EnemyHorseBandit.h"
#include "game/enemies/EnemyWolf.h"
#include "game/enemies/FireBallCannon.h"
#include "game/enemies/FlyingRobotHead.h"
#include "game/enemies/Goomba.h"
#include "game/enemies/HatchBandit.h"
#include "game/enemies/MechBoss.h"
#include "game/enemies/MedusaHead.h"
#include "game/enemies/MinecartBandit.h"
#include "game/enemies/OctoBattery.h"
#include "game/enemies/Robot1.h"
#include "game/enemies/RotatingBall.h"
#include "game/enemies/RotatingTurret.h"
#include "game/enemies/SpaceHorse.h"
#include "game/enemies/TrainBomb.h"
#include "game/enemies/TrainBoss.h"
#include "game/enemies/Turret.h"
#include "game/enemies/WindowBandit.h"
#include "game/level/TileMap.h"
#include "game/menus/EndingCutscene.h"
#include "game/menus/IntroCutscene.h"
#include "game/menus/SpaceCutscene.h"
#include "game/world/ThingyType.h"
#include "game/world/player/PlayerMoves.h"
#include "game/world/player/PlayerRocket.h"

namespace Content {
namespace {

// The box of a hit size that its class moves along x, from the place at its left edge's move to the
// place at its right edge's.
constexpr HitBox movedAlongX(HitBox b, float left, float right) {
    return HitBox{b.x0 + left, b.x1 + right, b.y0, b.y1};
}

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

// The range an axis of the scaled mesh box must hold.
struct AxisNeed {
    int axis;  // 0 x, 1 y, 2 z
    float from, to;
};

// What the mesh box must hold for the reach. Grown by g, the bounds reach g beyond the box, so the
// box itself need reach only that much less. A box turned about an axis holds in every pose what the
// circle of radius r about that axis holds, r the reach's farthest point less the growth, when it
// holds -r..r on both axes of the turn's plane; turned every way, when it holds the cube of that r.
std::vector<AxisNeed> needsOf(const ClassReach& c, Facing modelled) {
    const HitBox& r = c.reach;
    const float farX = std::max(std::fabs(r.x0), std::fabs(r.x1)) - c.growX;
    const float farY = std::max(std::fabs(r.y0), std::fabs(r.y1)) - c.growY;
    switch (c.turning) {
        case Turning::None:
            return {{0, r.x0 + c.growX, r.x1 - c.growX}, {1, r.y0 + c.growY, r.y1 - c.growY}};
        case Turning::Placed:
            return {{modelled == Facing::PlusZ ? 2 : 0, r.x0 + c.growX, r.x1 - c.growX},
                    {1, r.y0 + c.growY, r.y1 - c.growY}};
        case Turning::AboutY: {
            const float q = std::max(farX, 0.0f);
            return {{0, -q, q}, {2, -q, q}, {1, r.y0 + c.growY, r.y1 - c.growY}};
        }
        case Turning::AboutZ: {
            const float q = std::max({farX, farY, 0.0f});
            return {{0, -q, q}, {1, -q, q}};
        }
        case Turning::Any:
            break;
    }
    const float q = std::max({farX, farY, 0.0f});
    return {{0, -q, q}, {1, -q, q}, {2, -q, q}};
}

}  // namespace

const std::vector<ClassReach>& classReaches() {
    namespace T = ThingyType;
    // The hits' sizes, read from the classes; where a box follows the body (the bandit's throw, the
    // horses' bones, the bosses' bones) its farthest reach over the class's animations.
    static const std::vector<ClassReach> table = {
        // Its body, which the throw moves from 0.2 behind to 2.6 ahead of the feet.
        {T::Bandit1, "Bandit1", "enemies/bandit", movedAlongX(hitBoxOf(Bandit1::kHitSize), -0.2f, 2.6f),
         Turning::AboutY},
        {T::HatchBandit, "HatchBandit", "enemies/hatchbandit", hitBoxOf(HatchBandit::kHitSize),
         Turning::Placed},
        // The part of the body that shows in the window, behind the origin.
        {T::WindowBandit, "WindowBandit", "enemies/windowbandit",
         movedAlongX(hitBoxOf(WindowBandit::kHitSize), -WindowBandit::kBodyBehind,
                     -WindowBandit::kBodyBehind),
         Turning::Placed},
        {T::CarrierBird, "CarrierBird", "carrierbird", hitBoxOf(CarrierBird::kHitSize), Turning::Placed},
        {T::EnemyBat, "EnemyBat", "enemies/bat", hitBoxOf(CarrierBird::kHitSize), Turning::AboutY, 10, 10},
        // Within its hit radius of its centre (times its size, which scales its unit alike).
        {T::EnemyAsteroid, "EnemyAsteroid", "enemies/asteroid",
         hitBoxOf(hitSquare(EnemyAsteroid::kHitRadius)), Turning::Any},
        {T::EnemyBarrel, "EnemyBarrel", "enemies/barrel", hitBoxOf(EnemyBarrel::kHitSize), Turning::Any},
        {T::EnemyBunny, "EnemyBunny", "enemies/bunny", hitBoxOf(EnemyBunny::kHitSize), Turning::AboutY, 10,
         10},
        {T::FireBallCannon, "FireBallCannon", "enemies/cannon", hitBoxOf(FireBallCannon::kHitSize),
         Turning::Placed},
        // From its origin toward +x whichever way it faces.
        {T::Goomba, "Goomba", "enemies/goomba", hitBoxOf(Goomba::kHitSize), Turning::AboutY},
        {T::EnemyDuck, "EnemyDuck", "enemies/duck", hitBoxOf(EnemyDuck::kHitSize), Turning::AboutY},
        {T::MedusaHead, "MedusaHead", "enemies/medusa", hitBoxOf(MedusaHead::kHitSize), Turning::Placed},
        // The contact box grown by 2: on a floor 0..9 up; placed on a right wall 0..13 out.
        {T::OctoBattery, "OctoBattery", "enemies/octo", {-5, 5, 0, 13}, Turning::None},
        {T::PlatformScanner, "PlatformScanner", "enemies/scanner", hitBoxOf(kBlockerSquare), Turning::Placed},
        {T::EnemyWolf, "EnemyWolf", "enemies/wolf", hitBoxOf(EnemyWolf::kHitSize), Turning::AboutY, 2, 5},
        {T::FlyingRobotHead, "FlyingRobotHead", "enemies/robothead", hitBoxOf(FlyingRobotHead::kHitSize),
         Turning::Placed},
        {T::RotatingBall, "RotatingBall", "enemies/ball", hitBoxOf(RotatingBall::kHitSize), Turning::None},
        {T::RotatingTurret, "RotatingTurret", "enemies/rotturret", hitBoxOf(RotatingTurret::kHitSize),
         Turning::None},
        {T::EnemySawBlade, "EnemySawBlade", "enemies/saw", hitBoxOf(kBlockerSquare), Turning::AboutZ},
        {T::EnemySawBladePath, "EnemySawBladePath", "enemies/saw", hitBoxOf(kBlockerSquare), Turning::AboutZ},
        // Its body 11 either side and 23 up, its rider and its horse's head beyond, as they run and leap.
        {T::EnemyHorseBandit, "EnemyHorseBandit", "horsebandit", {-12, 21, 0, 29}, Turning::Placed, 2, 5},
        // The cubes about its bones, 28 at the farthest from its unit as it tumbles.
        {T::SpaceHorse, "SpaceHorse", "horsebandit", {-28, 28, -28, 28}, Turning::Any, 2, 5},
        {T::Robot1, "Robot1", "enemies/robot1", hitBoxOf(Robot1::kHitSize), Turning::AboutY},
        // Mounted on a floor or a ceiling, or on a wall; twisted on its mount as it sinks.
        {T::Turret, "Turret", "enemies/turret", hitBoxOf(hitHull(Turret::kFloorHit, Turret::kWallHit)),
         Turning::AboutY},
        // Looking along its rails, tilted with their slope (up to 60 degrees the grown box holds it).
        {T::MinecartBandit, "MinecartBandit", "enemies/cartbandit", hitBoxOf(MinecartBandit::kHitSize),
         Turning::Placed, 10, 10},
        // About its centre as it tumbles, on the bomb grown 2.1 times.
        {T::TrainBomb, "TrainBomb", "bomb1", hitBoxOf(TrainBomb::kHitSize), Turning::Any, 0, 0, true, 2.1f},
        // Its body 10 either side up to the neck and its head up to the pompadour, as it turns and jumps.
        {T::BigMacBoss, "BigMacBoss", "bosses/bigmac", {-10, 10, 0, 38}, Turning::AboutY, 40, 200},
        // Its armour and its head in their bones' frames, as it punches and leans to fire.
        {T::TrainBoss, "TrainBoss", "bosses/trainboss", {-60, 48, -4, 80}, Turning::Placed, 40, 200},
        // Five boxes up its body from its root, rolled as it swings and turned to its look.
        {T::BionicBoss, "BionicBoss", "bosses/bionic", {-24, 24, -8, 31}, Turning::Any, 40, 200},
        {T::CloneBoss, "CloneBoss", "player", hitBoxOf(CloneBoss::kHitSize), Turning::AboutY, 4, 4},
        // The head box, 10 either side of the head point and 50 up from it, as the head leans to the
        // play plane for a resting fist and sweeps across in the mouth fire (7.5 to either side), and
        // while it stands back at its highest (a robot placed nearer takes hits there too).
        {T::MechBoss, "MechBoss", "bosses/mech", {-17.5f, 17.5f, 27, 98.1f}, Turning::None, 4, 4},
        // Never struck: their hits refuse every shot.
        {T::FlyingRobotHeadBomb, "FlyingRobotHeadBomb", "bomb1", {}, Turning::None, 0, 0, false},
        {T::RotatingBeam, "RotatingBeam", "tiles/base/hub", {}, Turning::None, 0, 0, false},
        {T::ElecBeam, "ElecBeam", "tiles/base/emitter", {}, Turning::None, 0, 0, false},
        {T::WindFan, "WindFan", "enemies/fan", {}, Turning::None, 0, 0, false},
    };
    return table;
}

std::vector<PlayedAnimation> playedBy(std::span<const AnimationPlay* const> plays) {
    std::vector<PlayedAnimation> played;
    for (const AnimationPlay* play : plays) {
        Played how = Played::Looping;
        float span = 0;
        if (play->drivenTo > 0) {
            how = Played::Driven;
            span = play->drivenTo;
        } else if (play->next) {
            how = Played::Chained;
        } else if (!play->looping) {
            how = Played::Once;
        } else if (play->givesWayWithin > 0 && play->speed > 0) {
            // At the fastest of the speeds it runs at, the start's and those set later.
            how = Played::Outlived;
            float fastest = play->speed;
            for (float later : play->laterSpeeds) fastest = std::max(fastest, later);
            span = play->givesWayWithin * fastest;
        }
        auto add = [&played](PlayedAnimation p) {
            if (std::find(played.begin(), played.end(), p) == played.end()) played.push_back(std::move(p));
        };
        if (play->children.empty())
            add(PlayedAnimation(play->name, how, span));
        else
            for (const char* child : play->children) add(PlayedAnimation(child, how, span, play->name));
    }
    return played;
}

const std::vector<AnimationUse>& animationUses() {
    namespace T = ThingyType;
    using Plays = std::span<const AnimationPlay* const>;
    auto use = [](int type, const char* className, const char* mesh, std::initializer_list<Plays> lists) {
        AnimationUse u{className, mesh, {}, type, {}};
        for (Plays list : lists) u.plays.insert(u.plays.end(), list.begin(), list.end());
        u.played = playedBy(u.plays);
        return u;
    };
    static const std::vector<AnimationUse> table = {
        use(T::PlayerStandard, "PlayerStandard", "player", {PlayerMoves::kShared, PlayerMoves::kPlayerOnly}),
        use(T::CloneBoss, "CloneBoss", "player", {CloneBoss::kPlays}),
        use(T::PlayerRocket, "PlayerRocket", "rocketplayer", {PlayerRocket::kPlays}),
        use(T::Bandit1, "Bandit1", "enemies/bandit", {Bandit1::Plays::kAll}),
        use(T::MinecartBandit, "MinecartBandit", "enemies/cartbandit", {MinecartBandit::Plays::kAll}),
        use(T::HatchBandit, "HatchBandit", "enemies/hatchbandit", {HatchBandit::Plays::kAll}),
        use(T::WindowBandit, "WindowBandit", "enemies/windowbandit", {WindowBandit::Plays::kAll}),
        use(T::CarrierBird, "CarrierBird", "carrierbird", {CarrierBird::Plays::kAll}),
        use(T::EnemyBat, "EnemyBat", "enemies/bat", {EnemyBat::Plays::kAll}),
        use(T::EnemyBunny, "EnemyBunny", "enemies/bunny", {EnemyBunny::Plays::kAll}),
        use(T::EnemyDuck, "EnemyDuck", "enemies/duck", {EnemyDuck::Plays::kAll}),
        use(T::Goomba, "Goomba", "enemies/goomba", {Goomba::Plays::kAll}),
        use(T::EnemyWolf, "EnemyWolf", "enemies/wolf", {EnemyWolf::Plays::kAll}),
        use(T::EnemyHorseBandit, "EnemyHorseBandit", "horsebandit", {EnemyHorseBandit::Plays::kAll}),
        use(T::SpaceHorse, "SpaceHorse", "horsebandit", {SpaceHorse::Plays::kAll}),
        use(0, "IntroCutscene", "horsebandit", {IntroCutscene::Plays::kHorse}),
        use(0, "IntroCutscene", "damsel", {IntroCutscene::Plays::kDamsel}),
        use(0, "SpaceCutscene", "damsel", {SpaceCutscene::Plays::kDamsel}),
        use(0, "SpaceCutscene", "rocketplayer", {SpaceCutscene::Plays::kRocket}),
        use(0, "EndingCutscene", "damsel", {EndingCutscene::Plays::kDamsel}),
        use(T::Robot1, "Robot1", "enemies/robot1", {Robot1::Plays::kAll}),
        use(T::FlyingRobotHead, "FlyingRobotHead", "enemies/robothead", {FlyingRobotHead::Plays::kAll}),
        use(T::FireBallCannon, "FireBallCannon", "enemies/cannon", {FireBallCannon::Plays::kAll}),
        use(T::OctoBattery, "OctoBattery", "enemies/octo", {OctoBattery::Plays::kAll}),
        use(T::BigMacBoss, "BigMacBoss", "bosses/bigmac", {BigMacBoss::Plays::kAll}),
        use(T::BionicBoss, "BionicBoss", "bosses/bionic", {BionicBoss::Plays::kAll}),
        use(T::MechBoss, "MechBoss", "bosses/mech", {MechBoss::Plays::kAll}),
        use(T::TrainBoss, "TrainBoss", "bosses/trainboss", {TrainBoss::Plays::kAll}),
        // The tile map starts "default" on every tile unit that has a skeleton.
        use(0, "TileMap", "tiles/base/hub", {TileMap::kPlays}),
        use(0, "TileMap", "tiles/area1/flag", {TileMap::kPlays}),
    };
    return table;
}

namespace {

// How far one track's pose at one time lies from its pose at another.
struct Drift {
    float degrees = 0, units = 0;
    int bone = -1;
};

// The worst drift over the tracks between the animation's pose at time 0 and at time t, each
// sampled as the engine samples a playing animation.
Drift driftBetween(Quorvan::AnimationData& data, float t) {
    Quorvan::Animation start, end;
    start.init(&data);
    end.init(&data);
    end.setTime(t);
    Drift worst;
    for (int track = 0; track < data.trackCount; ++track) {
        Vec3 p0, p1;
        Quat r0, r1;
        float w0 = 0, w1 = 0;
        start.applyTrack(track, p0, r0, w0, 1.0f);
        end.applyTrack(track, p1, r1, w1, 1.0f);
        if (w0 == 0 || w1 == 0) continue;  // a track that poses nothing
        const float dot = std::fabs(r0.w * r1.w + r0.x * r1.x + r0.y * r1.y + r0.z * r1.z);
        const float degrees = 2.0f * std::acos(std::min(dot, 1.0f)) * 180.0f / Quorvan::kPi;
        const float units = Quorvan::vec3Length(p1 - p0);
        if (degrees > worst.degrees || units > worst.units) {
            worst.degrees = std::max(worst.degrees, degrees);
            worst.units = std::max(worst.units, units);
            worst.bone = track;
        }
    }
    return worst;
}

bool drifts(const Drift& d) {
    return d.degrees > 0.5f || d.units > 0.02f;
}

}  // namespace

std::vector<std::string> checkPlayed(const AnimationUse& use, const MeshRow& row,
                                     const Quorvan::MeshData& mesh) {
    std::vector<std::string> problems;
    if (!mesh.skeleton) {
        problems.push_back(use.className + ": no skeleton");
        return problems;
    }
    Quorvan::SkeletonData& data = *mesh.skeleton;
    auto find = [&data](const std::string& name) -> Quorvan::AnimationData* {
        for (Quorvan::AnimationData& a : data.animations)
            if (a.name == name) return &a;
        return nullptr;
    };
    for (const PlayedAnimation& played : use.played) {
        const std::string what = use.className + " \"" + played.name + "\"";
        if (std::find(row.animations.begin(), row.animations.end(), played.name) == row.animations.end())
            problems.push_back(what + ": its row does not ask for it");
        Quorvan::AnimationData* animation = find(played.name);
        if (!animation) {
            problems.push_back(what + ": not in " + row.skeleton);
            continue;
        }
        // A mix wraps every child at its shortest child's length.
        float wrap = animation->length;
        if (!played.mix.empty())
            for (const PlayedAnimation& sibling : use.played)
                if (sibling.mix == played.mix)
                    if (const Quorvan::AnimationData* s = find(sibling.name))
                        wrap = std::min(wrap, s->length);
        std::string pass = "loops";
        switch (played.how) {
            case Played::Once:
            case Played::Chained:
                continue;
            case Played::Looping:
                break;
            case Played::Driven:
                if (played.span > animation->length + 1e-4f)
                    problems.push_back(what + ": driven to " + text(played.span) + " s, beyond its length " +
                                       text(animation->length));
                wrap = played.span;
                pass = "is driven round";
                break;
            case Played::Outlived:
                if (played.span < wrap) continue;
                pass = "loops within its " + text(played.span) + " s";
                break;
        }
        const Drift d = driftBetween(*animation, wrap);
        if (!drifts(d)) continue;
        std::string problem = what;
        problem += " " + pass + " but ends " + text(wrap) + " s on, ";
        problem += data.boneNames[static_cast<std::size_t>(d.bone)] + " " + text(d.degrees) + " degrees and ";
        problem += text(d.units) + " units from the pose it starts on";
        problems.push_back(problem);
    }
    return problems;
}

std::vector<std::string> checkReach(const ClassReach& reach, const MeshRow& row,
                                    const Quorvan::MeshData& mesh) {
    static const char* const axes[] = {"x", "y", "z"};
    const Vec3 scale = reach.scale > 0 ? Vec3{reach.scale, reach.scale, reach.scale} : row.unitScale;
    const float lo[3] = {mesh.boxMin.x * scale.x, mesh.boxMin.y * scale.y, mesh.boxMin.z * scale.z};
    const float hi[3] = {mesh.boxMax.x * scale.x, mesh.boxMax.y * scale.y, mesh.boxMax.z * scale.z};
    std::vector<std::string> problems;
    if (!reach.struck) return problems;
    for (const AxisNeed& need : needsOf(reach, row.facing))
        if (lo[need.axis] > need.from || hi[need.axis] < need.to)
            problems.push_back(reach.className + ": box " + axes[need.axis] + " " + text(lo[need.axis]) +
                               ".." + text(hi[need.axis]) + " (scaled) does not hold " + text(need.from) +
                               ".." + text(need.to) + ", where its hit accepts shots");
    return problems;
}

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
