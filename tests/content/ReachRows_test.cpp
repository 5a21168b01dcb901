// The content checker's reach rows (Content::classReaches) against the hits they stand for: each
// struck row's class spawned by its type id, put in the poses and states the row is about, and its own
// hit asked (not World::hitBox, whose test of the mesh bounds is what the row is there to fix). For each
// face of the row's reach box:
//   - a thin slab just inside the face, along the whole face, is accepted in at least one pose: a row
//     that reaches beyond what the hit accepts fails;
//   - everything just outside the face (the half-plane beyond it, far along and across) is refused in
//     every pose: a row that misses part of what the hit accepts fails.
// The slabs are placed in the frame the row describes: a mounted class's (x along its surface, y away
// from it) turned to its mount, a placed class's mirrored where its hit mirrors with its look.
//
// A class whose region follows a bone through an animation is run through it, probed at every step
// (the bandit's throw). Those whose region follows many bones through runs that no fixed stance shows
// whole (a gallop and a leap, a tumble, a boss's fight) are named in kBoneRows with the suite that
// pins their hits.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/HatchBandit.h"
#include "game/enemies/Robot1.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/BoxProbe.h"
#include "tests/support/LevelBed.h"
#include "tools/content/Check.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using testkit::PlaneBox;
using testkit::Side;
using testkit::turnY;
using testkit::turnZ;

constexpr float kThin = 0.05f;  // how far a slab reaches in, or how far beyond a face it starts
constexpr float kFar = 500.0f;  // how far beyond the reach the outside slabs run

// A pose a class is struck in: its spawn rotation, the state set after the spawn, and the frame of the
// row in it (quarter turns about z, counter-clockwise, of a mount; a look that mirrors the hit in x).
struct Pose {
    const char* name;
    Quat rotation;
    std::function<void(Thingy&)> prepare = nullptr;
    int quarterTurns = 0;
    bool mirrored = false;
    float sweepSeconds = 0;  // above 0: one spawn run for that long, probed at every step of 1/60 s
};

struct ProbeRow {
    int type;
    std::vector<Pose> poses;
};

template <class T>
std::function<void(Thingy&)> as(std::function<void(T&)> f) {
    return [f](Thingy& t) { f(static_cast<T&>(t)); };
}

// Either look along x; for a class whose hit ignores its look both give the same region.
std::vector<Pose> bothLooks() {
    return {{"looking right", turnY(90)}, {"looking left", turnY(-90)}};
}
// The four mounts of a class placed on a floor, a left wall, a ceiling or a right wall.
std::vector<Pose> fourMounts() {
    return {{"on a floor", turnZ(0), nullptr, 0},
            {"on a right wall", turnZ(90), nullptr, 1},
            {"on a ceiling", turnZ(180), nullptr, 2},
            {"on a left wall", turnZ(-90), nullptr, 3}};
}

const auto hatchUp = as<HatchBandit>([](HatchBandit& h) { h.mode = HatchBandit::kUp; });
const auto robotOnFloor = as<Robot1>([](Robot1& r) {
    r.spanLeft = -100;
    r.spanRight = 100;
});

const auto dynamite = [](Thingy& t) { t.setParam(0, Bandit1::kDynamite); };

const std::vector<ProbeRow>& probeRows() {
    namespace T = ThingyType;
    static const std::vector<ProbeRow> rows = {
        // Its body follows its shoulder through the throw (with no player it throws after 3 s), in
        // world x whichever way it looks: ahead to the right, a little ahead to the left.
        {T::Bandit1,
         {{"throwing to the right", turnY(90), dynamite, 0, false, 6.0f},
          {"throwing to the left", turnY(-90), dynamite, 0, false, 6.0f}}},
        {T::HatchBandit,
         {{"up, looking right", turnY(90), hatchUp}, {"up, looking left", turnY(-90), hatchUp}}},
        // Its body lies behind its look: the row is its look to the right.
        {T::WindowBandit, {{"looking right", turnY(90)}, {"looking left", turnY(-90), nullptr, 0, true}}},
        {T::CarrierBird, bothLooks()},
        {T::EnemyBat, {{"looking right", turnY(90)}, {"turning", turnY(0)}}},
        {T::EnemyAsteroid, {{"spawned", turnY(180)}}},
        {T::EnemyBarrel, {{"spawned", turnZ(90)}}},
        {T::EnemyBunny, {{"looking right", turnY(90)}, {"turning", turnY(0)}}},
        {T::FireBallCannon, bothLooks()},
        // 0..4 toward +x whichever way it walks.
        {T::Goomba, {{"walking right", turnY(0)}, {"walking left", turnY(180)}, {"turning", turnY(-90)}}},
        {T::EnemyDuck, {{"looking right", turnY(90)}, {"turning", turnY(0)}}},
        {T::MedusaHead, {{"flying left", turnY(180)}, {"flying right", turnY(0)}}},
        {T::OctoBattery, fourMounts()},
        {T::PlatformScanner, {{"spawned", turnY(0)}}},
        {T::EnemyWolf, {{"looking right", turnY(90)}, {"turning", turnY(0)}}},
        {T::FlyingRobotHead, bothLooks()},
        {T::RotatingBall, {{"spawned", turnY(0)}}},
        {T::RotatingTurret, {{"spawned", turnY(0)}}},
        {T::EnemySawBlade, {{"running along x", turnZ(0)}, {"running along y", turnZ(90)}}},
        {T::EnemySawBladePath, {{"spawned", turnZ(0)}}},
        {T::Robot1,
         {{"facing right", turnY(0), robotOnFloor},
          {"facing left", turnY(180), robotOnFloor},
          {"turning", turnY(90), robotOnFloor}}},
        {T::Turret, fourMounts()},
        {T::MinecartBandit, bothLooks()},
        {T::TrainBomb, {{"spawned", turnY(0)}}},
        {T::CloneBoss, bothLooks()},
    };
    return rows;
}

// Rows whose region follows bones through animations that no fixed pose shows whole, and the suites
// that pin the hits they stand for.
struct BoneRow {
    int type;
    const char* pinnedBy;
};
const BoneRow kBoneRows[] = {
    {ThingyType::EnemyHorseBandit,
     "HorseBandits_test (IsStruckOnItsBodyRiderAndHeadBoxes), HitsThroughWorld"},
    {ThingyType::SpaceHorse, "HorseBandits_test, HitsThroughWorld (SpaceHorse*)"},
    {ThingyType::BigMacBoss, "BigMacBoss_test (TakesHitsOnlyWhileFightingOnItsBodyAndHead)"},
    {ThingyType::TrainBoss, "TrainBoss_test (AShotInTheArmourIsSpentBeforeTheHeadBehindIt)"},
    {ThingyType::BionicBoss, "BionicBoss_test (AHitTestsTheBodyBoxesInOrderDealingEachToThePlayersFirst)"},
    {ThingyType::MechBoss,
     "MechBoss_test (ShotsInsideItsHeadBoxReachItThroughTheWorldInEveryPoseOfItsFight)"},
};

const ProbeRow* probeRowOf(int type) {
    for (const ProbeRow& row : probeRows())
        if (row.type == type) return &row;
    return nullptr;
}
bool isBoneRow(int type) {
    return std::any_of(std::begin(kBoneRows), std::end(kBoneRows),
                       [type](const BoneRow& b) { return b.type == type; });
}

std::vector<Content::ClassReach> probedReaches() {
    std::vector<Content::ClassReach> rows;
    for (const Content::ClassReach& reach : Content::classReaches())
        if (reach.struck && probeRowOf(reach.type)) rows.push_back(reach);
    return rows;
}

// The row-frame box placed in the pose's frame about the point.
PlaneBox placed(PlaneBox b, const Pose& pose, Vec3 at) {
    if (pose.mirrored) b = PlaneBox{-b.x1, -b.x0, b.y0, b.y1};
    for (int q = 0; q < (pose.quarterTurns % 4 + 4) % 4; ++q) b = PlaneBox{-b.y1, -b.y0, b.x0, b.x1};
    return PlaneBox{b.x0 + at.x, b.x1 + at.x, b.y0 + at.y, b.y1 + at.y};
}

// The slab just inside the face along all of it, and the half-plane just beyond it.
PlaneBox insideSlab(const Content::HitBox& r, Side side) {
    switch (side) {
        case Side::Left:
            return {r.x0, r.x0 + kThin, r.y0, r.y1};
        case Side::Right:
            return {r.x1 - kThin, r.x1, r.y0, r.y1};
        case Side::Bottom:
            return {r.x0, r.x1, r.y0, r.y0 + kThin};
        case Side::Top:
            break;
    }
    return {r.x0, r.x1, r.y1 - kThin, r.y1};
}
PlaneBox outsideSlab(const Content::HitBox& r, Side side) {
    switch (side) {
        case Side::Left:
            return {r.x0 - kFar, r.x0 - kThin, r.y0 - kFar, r.y1 + kFar};
        case Side::Right:
            return {r.x1 + kThin, r.x1 + kFar, r.y0 - kFar, r.y1 + kFar};
        case Side::Bottom:
            return {r.x0 - kFar, r.x1 + kFar, r.y0 - kFar, r.y0 - kThin};
        case Side::Top:
            break;
    }
    return {r.x0 - kFar, r.x1 + kFar, r.y1 + kThin, r.y1 + kFar};
}

const char* sideName(Side side) {
    static const char* const names[] = {"left", "right", "bottom", "top"};
    return names[static_cast<int>(side)];
}

}  // namespace

namespace Content {
void PrintTo(const ClassReach& reach, std::ostream* out) {
    *out << reach.className << " (" << reach.mesh << ")";
}
}  // namespace Content

namespace {

class ReachRow : public ::testing::TestWithParam<Content::ClassReach> {
  protected:
    // The class fresh in the pose, alone in the world, with health no probe can take.
    Thingy* freshIn(const Pose& pose) {
        const Content::ClassReach& row = GetParam();
        bed.world().clear();
        Thingy* enemy = bed.spawn(row.type, row.mesh, Vec3{}, pose.rotation);
        if (!enemy) return nullptr;
        if (enemy->health > 0) enemy->health = 1000.0f;
        if (pose.prepare) pose.prepare(*enemy);
        bed.step(0.0f);
        return enemy;
    }
    // Whether its hit accepts the row-frame box placed in the pose's frame about it.
    static bool accepts(Thingy& enemy, const Pose& pose, const PlaneBox& rowBox) {
        const PlaneBox b = placed(rowBox, pose, enemy.unit->position);
        return enemy.hit(nullptr, Vec3{b.x0, b.y0, -1}, Vec3{b.x1, b.y1, 1}, 1.0f, 0, Vec3{1, 0, 0}) != 0;
    }

    // One spawn through the pose's run, each face probed at every step.
    void sweep(const Pose& pose, bool acceptedInside[4]) {
        const Content::ClassReach& row = GetParam();
        Thingy* enemy = freshIn(pose);
        ASSERT_NE(enemy, nullptr) << row.className << " spawns nothing";
        const ThingyRef ref = bed.world().ref(enemy);
        bool outsideAccepted[4] = {};
        for (float t = 0; t < pose.sweepSeconds; t += 1.0f / 60.0f) {
            bed.step(1.0f / 60.0f);
            ASSERT_EQ(bed.world().resolve(ref), enemy) << row.className << " is gone at " << t << " s";
            for (Side side : testkit::kSides) {
                const int s = static_cast<int>(side);
                enemy->health = 1000.0f;
                acceptedInside[s] = accepts(*enemy, pose, insideSlab(row.reach, side)) || acceptedInside[s];
                if (!outsideAccepted[s] && accepts(*enemy, pose, outsideSlab(row.reach, side))) {
                    outsideAccepted[s] = true;
                    ADD_FAILURE() << row.className << " " << pose.name << " at " << t
                                  << " s: accepts beyond the " << sideName(side)
                                  << " face of its row (the row misses part of its hit)";
                }
            }
        }
    }

    testkit::LevelBed bed;
};

TEST_P(ReachRow, EachFaceIsWhereTheClassHitStopsAccepting) {
    const Content::ClassReach& row = GetParam();
    const ProbeRow& probe = *probeRowOf(row.type);
    bool acceptedInside[4] = {};
    for (const Pose& pose : probe.poses) {
        if (pose.sweepSeconds > 0) {
            sweep(pose, acceptedInside);
            continue;
        }
        for (Side side : testkit::kSides) {
            const int s = static_cast<int>(side);
            // A fresh one for each probe: a probe that strikes may change it (the barrel goes off).
            Thingy* enemy = freshIn(pose);
            ASSERT_NE(enemy, nullptr) << row.className << " spawns nothing";
            acceptedInside[s] = accepts(*enemy, pose, insideSlab(row.reach, side)) || acceptedInside[s];
            enemy = freshIn(pose);
            EXPECT_FALSE(accepts(*enemy, pose, outsideSlab(row.reach, side)))
                << row.className << " " << pose.name << ": accepts beyond the " << sideName(side)
                << " face of its row (the row misses part of its hit)";
        }
    }
    for (Side side : testkit::kSides)
        EXPECT_TRUE(acceptedInside[static_cast<int>(side)])
            << row.className << ": accepts nothing just inside the " << sideName(side)
            << " face of its row in any pose (the row reaches beyond its hit)";
}

INSTANTIATE_TEST_SUITE_P(EveryStruckRow, ReachRow, ::testing::ValuesIn(probedReaches()),
                         [](const ::testing::TestParamInfo<Content::ClassReach>& info) {
                             return info.param.className;
                         });

// Every struck row is probed above or named as a row of bones, not both: a new row fails until it is.
TEST(ReachRows, EveryStruckRowIsProbedOrNamedWithTheSuiteThatPinsIt) {
    for (const Content::ClassReach& reach : Content::classReaches()) {
        if (!reach.struck) continue;
        const bool probed = probeRowOf(reach.type) != nullptr, named = isBoneRow(reach.type);
        EXPECT_TRUE(probed || named) << reach.className << " is neither probed nor named";
        EXPECT_FALSE(probed && named) << reach.className << " is probed and named";
    }
}

}  // namespace

// A row's growth and scale are the class's own: the checker grows and scales the mesh box by them,
// so a row that differs passes a mesh box the game's bounds do not hold.
TEST(ReachRows, EachRowGrowsAndScalesAsItsClassDoes) {
    testkit::LevelBed bed;
    for (const Content::ClassReach& reach : Content::classReaches()) {
        SCOPED_TRACE(reach.className + " (" + reach.mesh + ")");
        bed.world().clear();
        Thingy* enemy = bed.spawn(reach.type, reach.mesh, Vec3{}, Quat{});
        ASSERT_NE(enemy, nullptr);
        bed.step(0.0f);
        EXPECT_FLOAT_EQ(enemy->boxHalfExtents.x, reach.growX);
        EXPECT_FLOAT_EQ(enemy->boxHalfExtents.y, reach.growY);
        if (reach.scale > 0) {
            EXPECT_FLOAT_EQ(enemy->unit->scale.x, reach.scale);
            EXPECT_FLOAT_EQ(enemy->unit->scale.y, reach.scale);
            EXPECT_FLOAT_EQ(enemy->unit->scale.z, reach.scale);
        }
    }
}
