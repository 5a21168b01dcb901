// The saw blades: the plain saw's eased run, which is the moving platform's, and its spin; the path
// saw's trace through the rail cells (straight, L, diagonal, closed loop, a loop reached through a
// tail, a rail that crosses itself, no rail) with its strips and stops; its runs out and back, round a loop,
// off either end and backwards from the start; hiding the strips; and the blocking of shots.
#include "game/enemies/EnemySawBladePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "tests/support/LevelBed.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 40.0f;  // one unit a step at the path saw's 40

class SawTest : public ::testing::Test {
  protected:
    SawTest() { bed.world().trailWorkspace = trails.get(); }

    EnemySawBladePath& pathSaw(const std::vector<std::string>& rows, Vec3 at) {
        testkit::fillTileGrid(bed.tiles, rows);
        return *bed.spawnAs<EnemySawBladePath>(ThingyType::EnemySawBladePath, "enemies/saw", at);
    }
    size_t sprites() const { return trails->panel.children.size(); }

    // Outlives the bed, whose tear-down clears the world while the workspace still stands.
    std::unique_ptr<Quorvan::GuiSceneWorkspace> trails =
        std::make_unique<Quorvan::GuiSceneWorkspace>(nullptr, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
    testkit::LevelBed bed;
};

void expectNear(Vec3 got, Vec3 want, const std::string& what, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST_F(SawTest, ThePlainSawRunsThePlatformsEasedPathAndSpinsWithItsPhase) {
    Quorvan::Quat up;  // the x axis turned to +y: the run goes up
    Quorvan::quatFromAxisAngle(up, kPi / 2, Vec3{0, 0, 1});
    auto* saw = bed.spawnAs<EnemySawBlade>(ThingyType::EnemySawBlade, "enemies/saw", {0, 0, 0}, up);
    auto* platform =
        bed.spawnAs<MovingPlatform>(ThingyType::MovingPlatform, "platforms/platform", {100, 0, 0}, up);
    ASSERT_NE(saw, nullptr);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(saw->group, ThingyGroup::Enemies);
    EXPECT_TRUE(Quorvan::quatIsIdentity(saw->unit->rotation));
    EXPECT_FLOAT_EQ(saw->boxOffset.y, -2000.0f);
    for (auto* t : std::vector<Thingy*>{saw, platform}) {
        t->setParam(0, 50);  // range
        t->setParam(4, 25);  // 25 units a second: period 4
        t->setParam(3, 0.5f);
    }
    for (int i = 0; i < 200; ++i) {
        bed.step(1.0f / 30.0f);
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(saw->path.phase, platform->path.phase);
        EXPECT_NEAR(saw->unit->position.x, platform->unit->position.x - 100.0f, 1e-4f);
        EXPECT_NEAR(saw->unit->position.y, platform->unit->position.y, 1e-4f);
        // Five turns per unit of phase about z.
        const float half = saw->path.phase * 5.0f * kPi;
        EXPECT_NEAR(saw->unit->rotation.w, Quorvan::floatCos(half), 1e-4f);
        EXPECT_NEAR(saw->unit->rotation.z, Quorvan::floatSin(half), 1e-4f);
    }
    EXPECT_GT(saw->unit->position.y, 0.0f);
    // A period of 0 would make the saw's position infinite: ignored, as on the platform.
    saw->setParam(1, 0);
    EXPECT_FLOAT_EQ(saw->path.period, 4.0f);
}

TEST_F(SawTest, TracesTheRailCellsIntoCornersAndStrips) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;  // top row first; the spawn cell is (0, 0), bottom left
        std::vector<Vec3> points;
        bool closed;
    };
    const Case cases[] = {
        {"a straight run", {"RRRR"}, {{0, 0, 0}, {30, 0, 0}}, false},
        {"an L", {"...R", "...R", "RRRR"}, {{0, 0, 0}, {30, 0, 0}, {30, 20, 0}}, false},
        {"a diagonal", {"..R", ".R.", "R.."}, {{0, 0, 0}, {20, 20, 0}}, false},
        {"a closed loop",
         {"RRR", "R.R", "RRR"},
         {{0, 0, 0}, {20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {0, 0, 0}},
         true},
        // The ring is walked round and back onto its own corner, from where the trace would go round it
        // for good without reaching the spawn cell: it ends there, open.
        {"a loop reached through a tail",
         {"..RRR", "..R.R", "RRRRR"},
         {{0, 0, 0}, {40, 0, 0}, {40, 20, 0}, {20, 20, 0}, {20, 0, 0}, {40, 0, 0}},
         false},
        // Up through the crossing, round and across it again, down onto the spawn cell: a loop.
        {"a rail that crosses itself on its way back to the spawn cell",
         {".RRR", ".R.R", "RRRR", "RR..", "RR.."},
         {{0, 0, 0}, {10, 0, 0}, {10, 40, 0}, {30, 40, 0}, {30, 20, 0}, {0, 20, 0}, {0, 0, 0}},
         true},
        {"a lone rail cell", {"R#"}, {{0, 0, 0}}, false},
        {"no rail", {"#R"}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = sprites();
        EnemySawBladePath& saw = pathSaw(c.rows, {0, 0, 0});
        ASSERT_EQ(saw.points.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i)
            expectNear(saw.points[i], c.points[i], std::to_string(i));
        EXPECT_EQ(saw.closedLoop, c.closed);
        float total = 0;
        for (size_t i = 0; i + 1 < c.points.size(); ++i) {
            total += Quorvan::vec3Length(c.points[i + 1] - c.points[i]);
            EXPECT_NEAR(saw.cumulativeLengths[i], total, 1e-3f) << i;
        }
        EXPECT_NEAR(saw.totalLength, total, 1e-3f);
        const size_t segments = c.points.empty() ? 0 : c.points.size() - 1;
        ASSERT_EQ(saw.railSprites.size(), segments + 2);
        EXPECT_EQ(sprites(), before + segments + 2);
        for (size_t k = 0; k < segments; ++k) {
            auto* strip = static_cast<Quorvan::GuiBitmap*>(saw.railSprites[k]);
            const Vec3 d = c.points[k + 1] - c.points[k];
            const float length = Quorvan::vec3Length(d);
            EXPECT_FLOAT_EQ(strip->x, c.points[k].x);
            EXPECT_FLOAT_EQ(strip->y, c.points[k].y);
            EXPECT_NEAR(strip->width, length, 1e-4f);
            EXPECT_FLOAT_EQ(strip->height, 0.4f);
            EXPECT_NEAR(strip->rotation, std::atan2(d.y, d.x), 1e-4f);
            EXPECT_NEAR(strip->texCoords[2], length / 10.0f, 1e-4f);  // repeats every 10 units
            EXPECT_FLOAT_EQ(strip->texCoords[5], 1.0f);
        }
        // The stops at the two ends (the spawn point without a path), seen only on an open rail.
        const Vec3 first = c.points.empty() ? Vec3{} : c.points.front();
        const Vec3 last = c.points.empty() ? Vec3{} : c.points.back();
        ASSERT_NE(saw.startCap, nullptr);
        ASSERT_NE(saw.endCap, nullptr);
        EXPECT_EQ(saw.railSprites[segments], saw.startCap);
        EXPECT_EQ(saw.railSprites[segments + 1], saw.endCap);
        EXPECT_FLOAT_EQ(saw.startCap->x, first.x - 1.5f);
        EXPECT_FLOAT_EQ(saw.endCap->y, last.y - 1.5f);
        EXPECT_FLOAT_EQ(saw.endCap->width, 3.0f);
        // The texture's left half, whole in height.
        const float leftHalf[8] = {0, 0, 0.5f, 0, 0, 1, 0.5f, 1};
        for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(saw.endCap->texCoords[i], leftHalf[i]) << i;
        EXPECT_FLOAT_EQ(saw.startCap->colour[3], c.closed ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(saw.endCap->colour[3], c.closed ? 0.0f : 1.0f);
        EXPECT_FLOAT_EQ(saw.path.rate, 40.0f);
        // Its sprites go with it.
        saw.dead = true;
        bed.step(kStep);
        EXPECT_EQ(sprites(), before);
    }
}

TEST_F(SawTest, HidesTheRailMeshesItDrawsOver) {
    bed.tiles.setGrid(0, 0, 6, 2);
    for (int x = 0; x <= 30; x += 10) bed.tiles.placeByName("tiles/base/rail", {static_cast<float>(x), 0, 0});
    bed.tiles.placeByName("tiles/base/rail", {50, 0, 0});  // beyond a gap: not on the path
    EnemySawBladePath& saw =
        *bed.spawnAs<EnemySawBladePath>(ThingyType::EnemySawBladePath, "enemies/saw", {0, 0, 0});
    EXPECT_EQ(saw.points.size(), 2u);
    for (int x = 0; x <= 50; x += 10) {
        const TileDef* tile = bed.tiles.getTileAt(static_cast<float>(x), 0, 0, 8);
        if (!tile) continue;
        ASSERT_NE(tile->unit, nullptr);
        EXPECT_EQ(tile->unit->visible, x == 50) << x;
    }
}

TEST_F(SawTest, RunsOutAndBackAt40AndRoundALoop) {
    EnemySawBladePath& line = pathSaw({"RRRR"}, {0, 0, 0});
    EXPECT_FLOAT_EQ(line.unit->position.x, 0.0f);
    std::vector<float> xs, speeds;
    for (int i = 1; i <= 75; ++i) {
        bed.step(kStep);
        xs.push_back(line.unit->position.x);
        speeds.push_back(line.path.rate);
    }
    EXPECT_NEAR(xs[9], 10.0f, 1e-3f);
    EXPECT_NEAR(xs[29], 30.0f, 1e-3f);  // the far end, 0.75 s out: it turns back there
    EXPECT_FLOAT_EQ(speeds[28], 40.0f);
    EXPECT_FLOAT_EQ(speeds[29], -40.0f);
    EXPECT_NEAR(xs[39], 20.0f, 1e-3f);
    EXPECT_NEAR(xs[59], 0.0f, 1e-3f);  // back at the start: forward again
    EXPECT_FLOAT_EQ(speeds[58], -40.0f);
    EXPECT_FLOAT_EQ(speeds[59], 40.0f);
    EXPECT_NEAR(xs[74], 15.0f, 1e-3f);
    EXPECT_FLOAT_EQ(line.unit->position.y, 0.0f);
    EXPECT_FALSE(line.flyingOff);
    // 1.5 turns a second whatever its speed.
    const float half = 1.5f * kPi * bed.now();
    EXPECT_NEAR(std::abs(line.unit->rotation.z), std::abs(Quorvan::floatSin(half)), 1e-3f);
    line.dead = true;
    bed.step(kStep);

    EnemySawBladePath& loop = pathSaw({"RRR", "R.R", "RRR"}, {0, 0, 0});
    const Vec3 expected[] = {{20, 0, 0}, {20, 20, 0}, {0, 20, 0}, {0, 0, 0}, {20, 0, 0}, {20, 20, 0}};
    for (int lap = 0; lap < 6; ++lap) {
        for (int i = 0; i < 20; ++i) bed.step(kStep);
        expectNear(loop.unit->position, expected[lap], "after " + std::to_string(20 * (lap + 1)) + " units");
    }
    EXPECT_GT(loop.path.rate, 0.0f);  // round and round the same way
}

TEST_F(SawTest, AnEndWithoutAStopThrowsTheSawOffAlongTheRail) {
    // The loop without its end stop: it leaves the last point along the last segment, straight down.
    EnemySawBladePath& loop = pathSaw({"RRR", "R.R", "RRR"}, {0, 0, 0});
    loop.setParam(2, 0);
    for (int i = 0; i < 80; ++i) bed.step(kStep);
    EXPECT_TRUE(loop.flyingOff);
    expectNear(loop.velocity, {0, -40, 0}, "leaving");
    bed.step(kStep);
    EXPECT_NEAR(loop.velocity.y, -45.0f, 1e-3f);  // gravity 200
    EXPECT_NEAR(loop.unit->position.y, -45.0f * kStep, 1e-3f);
    loop.dead = true;
    bed.step(kStep);

    // An open rail without its start stop: out, back, and off the start the way it came, falling.
    EnemySawBladePath& line = pathSaw({"RRRR"}, {0, 0, 0});
    line.setParam(1, 0);
    EXPECT_FALSE(line.startCap->visible);
    EXPECT_TRUE(line.endCap->visible);
    for (int i = 0; i < 59; ++i) bed.step(kStep);
    EXPECT_FALSE(line.flyingOff);
    EXPECT_NEAR(line.unit->position.x, 1.0f, 1e-3f);
    bed.step(kStep);
    EXPECT_TRUE(line.flyingOff);
    expectNear(line.velocity, {-40, 0, 0}, "leaving the start");
    for (int i = 0; i < 20; ++i) bed.step(kStep);
    EXPECT_LT(line.unit->position.x, -15.0f);
    EXPECT_LT(line.unit->position.y, -2.0f);
    EXPECT_FALSE(line.dead);  // it falls until its event or the world removes it
}

TEST_F(SawTest, ANegativeSpeedAtTheStartTurnsBackAtOnce) {
    EnemySawBladePath& saw = pathSaw({"RRRR"}, {0, 0, 0});
    saw.setParam(0, -40);
    bed.step(kStep);
    EXPECT_FLOAT_EQ(saw.path.rate, 40.0f);
    EXPECT_NEAR(saw.unit->position.x, 0.0f, 1e-4f);
    for (int i = 0; i < 10; ++i) bed.step(kStep);
    EXPECT_NEAR(saw.unit->position.x, 10.0f, 1e-3f);
    saw.dead = true;
    bed.step(kStep);

    // Without a path the speed is left alone and the saw stays where it is, spinning, never leaving.
    EnemySawBladePath& lone = pathSaw({"#"}, {0, 0, 0});
    lone.setParam(0, 99);
    lone.setParam(2, 0);
    EXPECT_FLOAT_EQ(lone.path.rate, 40.0f);
    for (int i = 0; i < 10; ++i) bed.step(kStep);
    expectNear(lone.unit->position, {0, 0, 0}, "lone");
    EXPECT_FALSE(lone.flyingOff);
}

TEST_F(SawTest, Key3HidesTheStripsAndStopsButThePathIsFollowed) {
    EnemySawBladePath& saw = pathSaw({"...R", "...R", "RRRR"}, {0, 0, 0});
    saw.setParam(3, 0);
    ASSERT_EQ(saw.railSprites.size(), 4u);
    for (Quorvan::GuiObject* sprite : saw.railSprites) EXPECT_FALSE(sprite->visible);
    for (int i = 0; i < 40; ++i) bed.step(kStep);
    expectNear(saw.unit->position, {30, 10, 0}, "round the corner");
}

TEST_F(SawTest, BothSawsHurtWhatTheyTouchAndStopShotsUnharmed) {
    testkit::Target* player = bed.spawnTarget({0, -2, 0}, {-1, 0, -1}, {1, 1, 1});
    EnemySawBladePath& saw = pathSaw({"RRRR"}, {0, 0, 0});
    bed.step(kStep);
    EXPECT_EQ(player->hits, 1);
    EXPECT_FLOAT_EQ(player->damageTaken, 1.0f);
    // The square of 4 about the saw, strictly, whatever the depth.
    const Vec3 p = saw.unit->position;
    EXPECT_EQ(saw.hit(nullptr, p + Vec3{3.9f, -1, 500}, p + Vec3{5, 1, 600}, 1, 0, {}), 1);
    EXPECT_EQ(saw.hit(nullptr, p + Vec3{4, -1, 0}, p + Vec3{5, 1, 0}, 1, 0, {}), 0);
    EXPECT_EQ(saw.hit(nullptr, p + Vec3{-1, -5, 0}, p + Vec3{1, -4, 0}, 1, 0, {}), 0);
    EXPECT_FLOAT_EQ(saw.hitFlash, -1.0f);  // never flashes
    EXPECT_FALSE(saw.dead);
}

}  // namespace
