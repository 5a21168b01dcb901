// The fire bomb on tile grids at 1/60 s: its fall with no tile in reach and its removal off screen;
// the burst on the first solid tile (blast on every player, sound, shake, hidden); the flames' spread
// over a flat floor, against a wall, up a low step and over a deep gap; the flames hurting only where
// they burn; a shot on a flying or a burning bomb ends it with one explosion.
#include "game/enemies/TrainBomb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ShellKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

class TrainBombTest : public ::testing::Test {
  protected:
    // A bomb at the point, dropped straight down (its spawn velocity replaced as the boss does).
    TrainBomb& bomb(Vec3 at, Vec3 velocity = Vec3{0, -15, 0}) {
        auto* b = bed.spawnAs<TrainBomb>(ThingyType::TrainBomb, "bomb1", at);
        b->velocity = velocity;
        return *b;
    }
    testkit::StandInPlayer& player(float x, float y) {
        return *static_cast<testkit::StandInPlayer*>(
            bed.spawn(ThingyType::PlayerStandard, "player", Vec3{x, y, 0}));
    }
    // Steps until the bomb has burst (or the limit).
    void untilBurst(TrainBomb& b) {
        for (int i = 0; i < 300 && !b.exploded; ++i) bed.step(kStep);
        ASSERT_TRUE(b.exploded);
    }
    // Steps until the bomb is gone; the steps taken.
    int untilGone(const ThingyRef& ref, int limit = 600) {
        int steps = 0;
        while (bed.world().resolve(ref) && steps < limit) {
            bed.step(kStep);
            ++steps;
        }
        return steps;
    }
    std::vector<Vec3> flames() {
        std::vector<Vec3> out;
        for (const auto& start : recorder.of(Kind::Effect, "trainbombflame")) out.push_back(start.position);
        return out;
    }

    testkit::LevelBed bed;
    testkit::StandIns standIns;
    testkit::StartRecorder recorder;
};

TEST_F(TrainBombTest, SpawnsTumblingAtItsScaleWithTheSpawnSideAsItsDrift) {
    Quat turned;
    Quorvan::quatFromAxisAngle(turned, 3.14159265f / 2, Vec3{0, 1, 0});
    auto* b = bed.spawnAs<TrainBomb>(ThingyType::TrainBomb, "bomb1", Vec3{0, 50, 0}, turned);
    EXPECT_FLOAT_EQ(b->unit->scale.x, 2.1f);
    EXPECT_NEAR(b->velocity.x, 30.0f, 1e-4f);
    EXPECT_FLOAT_EQ(b->velocity.y, -15.0f);
    EXPECT_FLOAT_EQ(b->gravity, 200.0f);
    const Quat before = b->unit->rotation;
    bed.step(kStep);
    EXPECT_NEAR(b->velocity.x, 30.0f - 30.0f * kStep, 1e-4f) << "the drift brakes at 30 a second";
    EXPECT_NEAR(b->velocity.y, -15.0f - 200.0f * kStep, 1e-4f) << "it falls under a gravity of 200";
    const Quat& after = b->unit->rotation;
    EXPECT_GT(std::fabs(after.x - before.x), 1e-4f) << "it tumbles about x";
}

TEST_F(TrainBombTest, WithoutATileItFallsAtMost150ASecondAndGoesOffScreen) {
    TrainBomb& b = bomb(Vec3{0, 50, 0}, Vec3{0, 150, 0});
    const ThingyRef ref = bed.world().ref(&b);
    float lowest = 0.0f, lastY = 50.0f, lastDistance = 0.0f;
    int steps = 0;
    while (TrainBomb* live = static_cast<TrainBomb*>(bed.world().resolve(ref))) {
        ASSERT_LT(steps++, 2000);
        lastY = live->unit->position.y;
        lastDistance = bed.camera->screenDistance(live->unit->position);
        EXPECT_FALSE(live->exploded);
        bed.step(kStep);
        if (bed.world().resolve(ref)) lowest = std::min(lowest, live->velocity.y);
    }
    EXPECT_FLOAT_EQ(lowest, -150.0f);
    EXPECT_LE(lastDistance, 1.5f) << "in view until its last update";
    EXPECT_GT(bed.camera->screenDistance(Vec3{0, lastY - 150.0f * kStep, 0}), 1.5f);
    EXPECT_TRUE(recorder.of(Kind::Sound, "firebomb").empty());
}

TEST_F(TrainBombTest, BurstsOnTheFirstSolidTileWithBlastSoundAndShake) {
    testkit::fillTileGrid(bed.tiles, {"#########", "#########"}, -40, -10);  // the floor's top at 5
    testkit::StandInPlayer& near = player(3.0f, 5.0f);
    testkit::StandInPlayer& far = player(-30.0f, 5.0f);
    TrainBomb& b = bomb(Vec3{0.3f, 40, 0});
    float yBefore = 0.0f;
    while (!b.exploded) {
        yBefore = b.unit->position.y;
        ASSERT_GT(yBefore, -20.0f);
        bed.step(kStep);
    }
    EXPECT_FALSE(b.unit->visible);
    EXPECT_LT(b.unit->position.y, 5.0f) << "it moves on into the tile in the step it bursts";
    const auto sounds = recorder.of(Kind::Sound, "firebomb");
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_FLOAT_EQ(sounds[0].position.y, yBefore) << "the burst is where the bomb was";
    EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 0.6f);
    EXPECT_FLOAT_EQ(bed.camera->shakeDecay, 2.0f);
    // The blast strikes every player inside it, with the all flag; the far one is not touched.
    bool blasted = false;
    for (const auto& hit : near.hits)
        if (hit.all && std::fabs(hit.boxMax.x - hit.boxMin.x - 10.0f) < 1e-3f) blasted = true;
    EXPECT_TRUE(blasted);
    EXPECT_TRUE(far.hits.empty());
}

TEST_F(TrainBombTest, FlamesSpreadElevenStepsAlongTheFloorAndStopAtWalls) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;  // origin (-80, -10): column 8 holds x = 0, the second row from the
                                        // bottom is the floor (its top at 5)
        int leftSpots, rightSpots;
        float leftFloor, rightFloor;       // the floor top of the far spots (the bomb's height: NaN)
        float startY = 40, startVy = -15;  // where the bomb is let go and how fast it drops
    };
    const float kBomb = NAN;
    const Case cases[] = {
        {"flat floor", {"#################", "#################"}, 11, 11, 5, 5},
        // A wall 20 above the floor from x <= -25: blocked at its sixth spot; a 10 step from x >= 25
        // is climbed.
        {"wall left, step right",
         {"######.........", "######......###", "###############", "###############"},
         5,
         11,
         5,
         15},
        // No floor right of x = 25 within 100 below: the flames run on at the bomb's height.
        {"deep gap right", {"...........", "...........", "###########", "###########"}, 11, 11, 5, kBomb},
        // A bomb let go inside the floor bursts there at once, some 3 under its top, so the 10 step's
        // top lies 13 above the bomb: still within the 15 the flames climb. (A drop from above bursts
        // at most 2.5 under the top, at its fall's limit.)
        {"step 13 above the bomb",
         {"...............", "............###", "###############", "###############"},
         11,
         11,
         5,
         15,
         2,
         -15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        testkit::fillTileGrid(bed.tiles, c.rows, -80, -10);
        TrainBomb& b = bomb(Vec3{0.3f, c.startY, 0}, Vec3{0, c.startVy, 0});
        const ThingyRef ref = bed.world().ref(&b);
        untilBurst(b);
        const float y = b.unit->position.y;
        if (c.startY < 10) {
            EXPECT_GT(15.0f - y, 12.0f) << "the step must lie beyond 12 above the bomb";
        }
        const int burning = untilGone(ref);
        // Eleven steps of 0.1 s (each begun in the update that passes its time), the removal in the last.
        EXPECT_GE(burning * kStep, 1.1f - 1e-3f);
        EXPECT_LE(burning * kStep, 11 * (0.1f + kStep) + 1e-3f);
        int left = 0, right = 0;
        for (const Vec3& f : flames()) {
            const float dx = f.x - 0.3f;
            const int k = static_cast<int>(std::lround(std::fabs(dx) / 5.0f));
            EXPECT_NEAR(std::fabs(dx), 5.0f * static_cast<float>(k), 1e-3f);
            EXPECT_GE(k, 1);
            EXPECT_LE(k, 11);
            (dx < 0 ? left : right) += 1;
            if (k == 11) {
                const float expected = dx < 0 ? c.leftFloor : c.rightFloor;
                EXPECT_NEAR(f.y, std::isnan(expected) ? y : expected - 0.1f, 1e-3f) << dx;
            }
        }
        EXPECT_EQ(left, c.leftSpots);
        EXPECT_EQ(right, c.rightSpots);
    }
}

TEST_F(TrainBombTest, FlamesHurtOnlyWhereTheyBurnInTheSecondHalfOfTheirStep) {
    testkit::fillTileGrid(bed.tiles, {"#################", "#################"}, -80, -10);
    testkit::StandInPlayer& onTheSpot = player(0.3f, 5.0f);
    // A narrow player on the sixth spot to the right.
    testkit::Target& aside = *bed.spawnTarget(Vec3{30.3f, 5, 0}, Vec3{-0.5f, 0, -1}, Vec3{0.5f, 18, 1});
    // Narrow players over the bomb's own spot whose feet are 14 and 15.5 above its floor: the flames
    // reach 15 up.
    testkit::Target& within = *bed.spawnTarget(Vec3{0.3f, 5, 0}, Vec3{-0.5f, 14, -1}, Vec3{0.5f, 18, 1});
    testkit::Target& above = *bed.spawnTarget(Vec3{0.3f, 5, 0}, Vec3{-0.5f, 15.5f, -1}, Vec3{0.5f, 18, 1});
    TrainBomb& b = bomb(Vec3{0.3f, 40, 0});
    untilBurst(b);
    onTheSpot.hits.clear();
    aside.hits = within.hits = above.hits = 0;
    // Nothing burns in the first 0.05 s; then both sides test the bomb's own spot in every update.
    bed.step(kStep);
    bed.step(kStep);
    EXPECT_TRUE(onTheSpot.hits.empty());
    bed.step(kStep);
    bed.step(kStep);
    const size_t burnt = onTheSpot.hits.size();
    EXPECT_GE(burnt, 2u);
    bed.step(kStep);
    EXPECT_EQ(onTheSpot.hits.size(), burnt + 2);
    for (const auto& hit : onTheSpot.hits) EXPECT_TRUE(hit.all);
    EXPECT_GT(within.hits, 0);
    // The flames reach the player aside only from their sixth step on.
    while (b.flameStep < 6) {
        EXPECT_EQ(aside.hits, 0) << b.flameStep;
        bed.step(kStep);
    }
    for (int i = 0; i < 6; ++i) bed.step(kStep);
    EXPECT_GT(aside.hits, 0);
    EXPECT_EQ(above.hits, 0);
}

TEST_F(TrainBombTest, AShotEndsAFlyingOrBurningBombWithOneExplosion) {
    testkit::fillTileGrid(bed.tiles, {"#################", "#################"}, -80, -10);
    for (bool burning : {false, true}) {
        SCOPED_TRACE(burning);
        recorder.clear();
        TrainBomb& b = bomb(Vec3{0.3f, 40, 0});
        const ThingyRef ref = bed.world().ref(&b);
        if (burning) untilBurst(b);
        const Vec3 p = b.unit->position;
        // Depth is not tested; a box just beside the square misses.
        EXPECT_EQ(b.hit(nullptr, p + Vec3{2.0f, -1, 50}, p + Vec3{4, 1, 60}, 1, 0, Vec3{}), 0);
        EXPECT_FALSE(b.dead);
        // Two shots in one pass: the first ends it, the second passes through.
        const Vec3 lo = p + Vec3{-1, -1, 50}, hi = p + Vec3{1, 1, 60};
        EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, lo, hi, 1, 0, Vec3{1, 0, 0}, false), 1);
        EXPECT_EQ(b.hit(nullptr, lo, hi, 1, 0, Vec3{1, 0, 0}), 0);
        EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, lo, hi, 1, 0, Vec3{1, 0, 0}, false), 0);
        EXPECT_EQ(recorder.of(Kind::Effect, "bomb1_explosion").size(), 1u);
        const size_t flamesThen = flames().size();
        bed.step(kStep);
        EXPECT_EQ(bed.world().resolve(ref), nullptr);
        EXPECT_EQ(flames().size(), flamesThen) << "its fire spreads no further";
        if (!burning) {
            EXPECT_TRUE(recorder.of(Kind::Sound, "firebomb").empty());
        }
    }
}

}  // namespace
