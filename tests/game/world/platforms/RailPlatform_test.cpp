// The rail platform at a fixed step: the walk of the rail cells into a path (straight, a corner, the
// first direction winning, a diagonal, no rail, a closed loop), its strips and caps, the drive by
// the rider's side with its lean, the closed and the open ends, the parameters, the wheels, and
// nothing left drawn once it is deleted.
#include "game/world/platforms/ControlledPlatform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

class RailPlatformTest : public ::testing::Test {
  protected:
    RailPlatformTest() { bed.world().trailWorkspace = &trails; }
    ~RailPlatformTest() override {
        bed.world().clear();
        bed.world().trailWorkspace = nullptr;
    }

    ControlledPlatform& spawn(Vec3 at, const std::string& mesh = "platforms/railplatform") {
        return *bed.spawnAs<ControlledPlatform>(ThingyType::ControlledPlatform, mesh, at);
    }
    // One world pass with a rider standing dx right of the platform's centre (none: nobody).
    void ride(ControlledPlatform& p, const float* dx) {
        if (dx) {
            p.stoodOn = 1;
            p.lastPushPosition = p.unit->position + Vec3{*dx, 5, 0};
        }
        bed.step(kStep);
    }
    size_t drawn() const { return trails.panel.children.size(); }

    testkit::LevelBed bed;
    Quorvan::GuiSceneWorkspace trails{nullptr, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
};

TEST_F(RailPlatformTest, TheRailCellsBecomeAPathOfCornersWithAStripEachAndACapAtEitherEnd) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        Vec3 spawn;
        std::vector<Vec3> points;
    };
    const Case cases[] = {
        {"straight", {"RRRR"}, {0, 0, 0}, {{0, 0, 0}, {30, 0, 0}}},
        {"a corner", {"...R", "...R", "RRRR"}, {0, 0, 0}, {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}}},
        {"+x before -x, +y and -y", {"R..", "RRR", "R.."}, {0, 10, 0}, {{0, 10, 0}, {20, 10, 0}}},
        {"-x when nothing lies right", {"RRRR"}, {30, 0, 0}, {{30, 0, 0}, {0, 0, 0}}},
        {"a diagonal", {"..R", ".R.", "R.."}, {0, 0, 0}, {{0, 0, 0}, {20, 20, 0}}},
        {"no rail", {"...."}, {0, 0, 0}, {}},
        {"a closed loop ends where it began",
         {"RRR", "R.R", "RRR"},
         {0, 0, 0},
         {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {0, 0, 0}}},
        // (20, 20) is not entered again: the walk stops under it and closes along the diagonal.
        {"a loop from a tail: each cell once",
         {"RRRR", "R.R.", "RRR."},
         {30, 20, 0},
         {{30, 20, 0}, {0, 20, 0}, {0, 0, 0}, {20, 0, 0}, {20, 10, 0}, {30, 20, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testkit::fillTileGrid(bed.tiles, c.rows, 0.0f, 0.0f);
        ControlledPlatform& p = spawn(c.spawn);
        ASSERT_EQ(p.pathPoints.size(), c.points.size());
        float length = 0.0f;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(p.pathPoints[i].x, c.points[i].x, 1e-4f) << i;
            EXPECT_NEAR(p.pathPoints[i].y, c.points[i].y, 1e-4f) << i;
            if (i > 0) {
                length += Quorvan::vec3Length(c.points[i] - c.points[i - 1]);
                EXPECT_NEAR(p.pathLengths[i - 1], length, 1e-3f) << i;
            }
        }
        EXPECT_NEAR(p.pathLength, length, 1e-3f);
        const size_t segments = c.points.empty() ? 0 : c.points.size() - 1;
        EXPECT_EQ(p.railSegments.size(), segments);
        EXPECT_EQ(drawn(), segments + 2);
        // The first strip starts 5 under the first point and runs along its segment.
        if (segments > 0) {
            const Quorvan::GuiObject& strip = *p.railSegments[0];
            const Vec3 d = c.points[1] - c.points[0];
            EXPECT_FLOAT_EQ(strip.x, c.points[0].x);
            EXPECT_FLOAT_EQ(strip.y, c.points[0].y - 5.0f);
            EXPECT_NEAR(strip.width, Quorvan::vec3Length(d), 1e-4f);
            EXPECT_FLOAT_EQ(strip.height, 0.4f);
            EXPECT_NEAR(strip.rotation, std::atan2(d.y, d.x), 1e-5f);
        }
        // The caps: 3 x 3 squares 5 under the ends (both at the spawn point without a rail).
        const Vec3 first = c.points.empty() ? c.spawn : c.points.front();
        const Vec3 last = c.points.empty() ? c.spawn : c.points.back();
        ASSERT_NE(p.startCap, nullptr);
        EXPECT_FLOAT_EQ(p.startCap->x, first.x - 1.5f);
        EXPECT_FLOAT_EQ(p.startCap->y, first.y - 6.5f);
        EXPECT_FLOAT_EQ(p.endCap->x, last.x - 1.5f);
        EXPECT_FLOAT_EQ(p.endCap->y, last.y - 6.5f);
        EXPECT_FLOAT_EQ(p.endCap->width, 3.0f);
        bed.world().clear();
    }
}

TEST_F(RailPlatformTest, TheRailCellsItWalksAreHidden) {
    for (int i = 0; i < 4; ++i) bed.tiles.placeByName("tiles/base/rail", Vec3{10.0f * i, 0, 0});
    bed.tiles.placeByName("tiles/base/rail", Vec3{0, 30, 0});  // not on its rail
    spawn(Vec3{0, 0, 0});
    for (int i = 0; i < 4; ++i) {
        const TileDef* cell = bed.tiles.getTileAt(10.0f * i, 0, 0, 8);
        ASSERT_NE(cell, nullptr);
        ASSERT_NE(cell->unit, nullptr);
        EXPECT_FALSE(cell->unit->visible) << i;
    }
    EXPECT_TRUE(bed.tiles.getTileAt(0, 30, 0, 8)->unit->visible);
}

TEST_F(RailPlatformTest, TheRidersSideDrivesItAtUpToFortyAndItCoastsToRestWithoutOne) {
    testkit::fillTileGrid(bed.tiles, {std::string(30, 'R')}, 0.0f, 0.0f);
    ControlledPlatform& p = spawn(Vec3{100, 0, 0});  // the path runs right, from x 100 to 290
    const float right = 3.0f;
    for (int i = 0; i < 15; ++i) ride(p, &right);
    EXPECT_NEAR(p.path.rate, 20.0f, 1e-3f);
    EXPECT_NEAR(p.unit->rotation.z, std::sin(-kPi / 100.0f), 1e-6f) << "the rider's side dips";
    for (int i = 0; i < 15; ++i) ride(p, &right);
    EXPECT_NEAR(p.path.rate, 40.0f, 1e-3f) << "40 after half a second";
    ride(p, &right);
    EXPECT_NEAR(p.path.rate, 40.0f, 1e-3f);
    EXPECT_NEAR(p.unit->position.x, 100.0f + p.path.phase, 1e-3f);
    EXPECT_NEAR(p.delta.x, 40.0f * kStep, 1e-3f);

    for (int i = 0; i < 30; ++i) ride(p, nullptr);
    EXPECT_NEAR(p.path.rate, 20.0f, 1e-3f) << "40 a second squared back toward rest";
    EXPECT_EQ(p.unit->rotation.z, 0.0f) << "level again at once";
    for (int i = 0; i < 31; ++i) ride(p, nullptr);
    EXPECT_EQ(p.path.rate, 0.0f);

    // At or left of the centre it drives toward the start, and stops at the closed start.
    const float over = 0.0f;
    for (int i = 0; i < 600; ++i) ride(p, &over);
    EXPECT_EQ(p.path.phase, 0.0f);
    EXPECT_EQ(p.path.rate, 0.0f);
    EXPECT_FLOAT_EQ(p.unit->position.x, 100.0f);
    EXPECT_FALSE(p.falling);
}

TEST_F(RailPlatformTest, ARiderRightOfTheCentreDrivesTowardThePathsEndWhicheverWayItRuns) {
    testkit::fillTileGrid(bed.tiles, {"RRRRRR"}, 0.0f, 0.0f);
    ControlledPlatform& p = spawn(Vec3{50, 0, 0});  // the walk finds only -x: the end is at x 0
    const float right = 3.0f;
    for (int i = 0; i < 240; ++i) ride(p, &right);
    EXPECT_FLOAT_EQ(p.path.phase, 50.0f);
    EXPECT_FLOAT_EQ(p.unit->position.x, 0.0f);
    EXPECT_EQ(p.path.rate, 0.0f) << "the closed end stops it";
}

TEST_F(RailPlatformTest, AnOpenStartLetsItFlyOffBackAlongTheFirstSegmentAndFall) {
    testkit::fillTileGrid(bed.tiles, {"....", "RRRR"}, 0.0f, 0.0f);
    ControlledPlatform& p = spawn(Vec3{0, 0, 0});
    p.setParam(1, 0.0f);
    EXPECT_FALSE(p.startClosed);
    EXPECT_FALSE(p.startCap->visible);
    EXPECT_TRUE(p.endCap->visible);
    const float left = -3.0f;
    ride(p, &left);
    ASSERT_TRUE(p.falling);
    EXPECT_LT(p.velocity.x, 0.0f);
    EXPECT_EQ(p.velocity.y, -200.0f * kStep);
    for (int i = 0; i < 30; ++i) ride(p, nullptr);
    EXPECT_LT(p.unit->position.x, 0.0f);
    EXPECT_LT(p.unit->position.y, -20.0f) << "falling under 200 a second squared";

    // Key 0 divides by the length; key 2 opens the end.
    ControlledPlatform& q = spawn(Vec3{0, 0, 0});
    q.setParam(0, 15.0f);
    EXPECT_FLOAT_EQ(q.path.phase, 0.5f);
    q.setParam(2, 0.0f);
    EXPECT_FALSE(q.endClosed);
    EXPECT_FALSE(q.endCap->visible);
    EXPECT_FLOAT_EQ(q.unit->position.x, 0.0f) << "no key moves it";
}

TEST_F(RailPlatformTest, AtAnOpenEndItFliesOnAlongTheLastStretchItRodeWhicheverWayThePathRuns) {
    struct Case {
        const char* what;
        float spawnX;  // on the rail cells at x 0 .. 30: at 0 the path runs to +x, at 30 to -x
        bool openEnd;  // the end open (else the start)
        float rider;   // right (+) of the centre drives toward the end, left toward the start
        float flight;  // the x direction it flies off in
    };
    const Case cases[] = {
        {"off the end of a path running right", 0, true, 3, 1},
        {"off the end of a path running left", 30, true, 3, -1},
        {"back off the start of a path running right", 0, false, -3, -1},
        {"back off the start of a path running left", 30, false, -3, 1},
    };
    testkit::fillTileGrid(bed.tiles, {"RRRR"}, 0.0f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ControlledPlatform& p = spawn(Vec3{c.spawnX, 0, 0});
        p.setParam(c.openEnd ? 2 : 1, 0.0f);
        const float endX = c.openEnd ? 30.0f - c.spawnX : c.spawnX;
        for (int i = 0; i < 240 && !p.falling; ++i) ride(p, &c.rider);
        ASSERT_TRUE(p.falling);
        EXPECT_FLOAT_EQ(p.unit->position.x, endX + p.velocity.x * kStep);
        EXPECT_FLOAT_EQ(p.velocity.x, c.flight * std::fabs(p.path.rate));
        EXPECT_GT(std::fabs(p.velocity.x), 0.0f);
        EXPECT_FLOAT_EQ(p.velocity.y, -200.0f * kStep);
        for (int i = 0; i < 30; ++i) ride(p, nullptr);
        EXPECT_GT(c.flight * (p.unit->position.x - endX), 0.0f) << "beyond the end it left";
        EXPECT_LT(p.unit->position.y, -20.0f);
        bed.world().clear();
    }
}

TEST_F(RailPlatformTest, ThreeWheelsTurnWithTheDistanceAndFewerBonesAreLeftAlone) {
    testkit::fillTileGrid(bed.tiles, {"RRRRRRRR"}, 0.0f, 0.0f);
    ControlledPlatform& p = spawn(Vec3{0, 0, 0});
    ASSERT_NE(p.unit->skeleton, nullptr);
    ASSERT_GE(p.unit->skeleton->bones.size(), 4u);
    const float right = 3.0f;
    for (int i = 0; i < 40; ++i) ride(p, &right);
    const float a = p.path.phase * 0.1f;
    for (size_t b = 1; b <= 3; ++b) {
        const Quorvan::Bone& bone = p.unit->skeleton->bones[b];
        Quorvan::Quat expected;
        const Quorvan::Quat turn{std::cos(a / 2), 0, 0, (b == 2 ? -1.0f : 1.0f) * std::sin(a / 2)};
        Quorvan::quatMultiply(expected, bone.bindLocalRotation, turn);
        EXPECT_NEAR(bone.localRotation.w, expected.w, 1e-5f) << b;
        EXPECT_NEAR(bone.localRotation.z, expected.z, 1e-5f) << b;
    }

    ControlledPlatform& small = spawn(Vec3{0, 0, 0}, "platforms/platform");  // two bones
    const Quorvan::Quat before = small.unit->skeleton->bones[1].localRotation;
    for (int i = 0; i < 10; ++i) ride(small, &right);
    EXPECT_EQ(small.unit->skeleton->bones[1].localRotation.z, before.z);
}

TEST_F(RailPlatformTest, NothingItDrewStaysOnceItIsDeleted) {
    testkit::fillTileGrid(bed.tiles, {"...R", "RRRR"}, 0.0f, 0.0f);
    ControlledPlatform& p = spawn(Vec3{0, 0, 0});
    EXPECT_EQ(drawn(), 4u);  // two strips, two caps
    p.dead = true;           // its event let it go in mid-level
    bed.step(kStep);
    EXPECT_EQ(drawn(), 0u);
}

}  // namespace
