// The asteroid at a fixed step: its health by drift, its two parameters, its 3D hit radius, its burst
// at a wall ahead (and none for a rock at rest beside one), its random tumble drawn in order, and a
// second hit after the killing one that repeats nothing.
#include "game/enemies/EnemyAsteroid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 64.0f;

class EnemyAsteroidTest : public ::testing::Test {
  protected:
    ~EnemyAsteroidTest() override { Quorvan::setRandomSource(nullptr); }

    // A rock whose local x is turned by angle (radians) about z from +x.
    EnemyAsteroid& rock(Vec3 at, float angle = 0) {
        Quat rotation;
        Quorvan::quatFromAxisAngle(rotation, angle, Vec3{0, 0, 1});
        return *bed.spawnAs<EnemyAsteroid>(ThingyType::EnemyAsteroid, "enemies/asteroid", at, rotation);
    }
    // A query box shrunk to one point.
    static int strikeAt(EnemyAsteroid& a, Vec3 point, float damage = 1) {
        return a.hit(nullptr, point, point, damage, 0, Vec3{});
    }
    testkit::RecordingEvent& linkTo(Thingy& t) {
        auto* event = new testkit::RecordingEvent();
        t.linkedEvent = static_cast<int>(bed.events.events.size());
        bed.events.addEvent(event);
        return *event;
    }

    testkit::LevelBed bed;
};

TEST_F(EnemyAsteroidTest, ADownwardDriftTakesTwoHitsASidewaysOneThree) {
    EnemyAsteroid& down = rock({0, 0, 0}, 3.6651914f);  // 210 degrees: down and left, y -0.5
    EnemyAsteroid& side = rock({100, 0, 0});
    EXPECT_FLOAT_EQ(down.health, 2.0f);
    EXPECT_FLOAT_EQ(side.health, 3.0f);
    EXPECT_NEAR(down.velocity.x, -8.660254f, 1e-4f);
    EXPECT_NEAR(down.velocity.y, -5.0f, 1e-4f);
    EXPECT_EQ(strikeAt(down, {0, 0, 0}), 1);
    EXPECT_FALSE(down.dead);
    EXPECT_EQ(strikeAt(down, {0, 0, 0}), 1);
    EXPECT_TRUE(down.dead);
    for (int i = 0; i < 2; ++i) strikeAt(side, {100, 0, 0});
    EXPECT_FALSE(side.dead);
}

TEST_F(EnemyAsteroidTest, KeysSetTheSpeedAndTheSize) {
    EnemyAsteroid& a = rock({0, 0, 0}, 0.5f);
    const Vec3 before = a.velocity;
    a.setParam(1, 25);
    EXPECT_NEAR(Quorvan::vec3Length(a.velocity), 25.0f, 1e-4f);
    EXPECT_NEAR(a.velocity.x / a.velocity.y, before.x / before.y, 1e-4f);  // the same direction
    bed.step(1.0f);
    EXPECT_NEAR(a.unit->position.x, a.velocity.x, 1e-3f);

    EnemyAsteroid& big = rock({300, 0, 0});
    big.setParam(0, 2);
    big.setParam(7, 99);  // unknown: ignored
    EXPECT_FLOAT_EQ(big.unit->scale.x, 2.0f);
    EXPECT_FLOAT_EQ(Quorvan::vec3Length(big.velocity), 10.0f);
    EXPECT_EQ(strikeAt(big, {310, 0, 0}), 1);  // the hit radius is 10
    EXPECT_EQ(strikeAt(big, {310.01f, 0, 0}), 0);
    // The contact box reaches 9 either side: a player whose bounds begin 8.9 away is struck.
    big.velocity = Vec3{};
    testkit::Target& near = *bed.spawnTarget({308.9f, 0, 0}, {0, -1, -1}, {1, 1, 1});
    testkit::Target& far = *bed.spawnTarget({290.9f, 0, 0}, {-1, -1, -1}, {0, 1, 1});
    bed.step(kStep);
    EXPECT_EQ(near.hits, 1);
    EXPECT_EQ(far.hits, 0);
}

TEST_F(EnemyAsteroidTest, TheHitRadiusIsMeasuredIn3D) {
    EnemyAsteroid& a = rock({0, 0, 0});
    EXPECT_EQ(strikeAt(a, {3, 0, 4}, 0), 1);  // exactly 5, with z
    EXPECT_EQ(strikeAt(a, {0, 0, 5.01f}, 0), 0);
    EXPECT_EQ(strikeAt(a, {5.01f, 0, 0}, 0), 0);
    EXPECT_EQ(a.hit(nullptr, {-1, 3, 4}, {1, 9, 9}, 0, 0, {}), 1);  // a box whose nearest point is 5 off
}

TEST_F(EnemyAsteroidTest, BurstsAtAWallAheadButNotAtRest) {
    testkit::fillTileGrid(bed.tiles, {"......#", "......#"});  // a wall at x 60, its face at 55
    testkit::StartRecorder starts;
    EnemyAsteroid& resting = rock({54, 0, 0}, 3.14159265f);  // faces the wall with its back
    resting.setParam(1, 0);                                  // and rests 1 from it
    EnemyAsteroid& drifting = rock({30, 10, 0});
    testkit::RecordingEvent& event = linkTo(drifting);
    const ThingyRef ref = bed.world().ref(&drifting);
    while (bed.world().resolve(ref) && bed.now() < 3) bed.step(kStep);
    ASSERT_EQ(bed.world().resolve(ref), nullptr);
    const auto bursts = starts.of(Kind::Effect, "bomb1_explosion");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(bursts[0].position.x, 50.0f, 10 * kStep + 1e-3f);  // 5 short of the face
    EXPECT_EQ(event.spawnDones, 1);
    bed.run(1.0f, kStep);
    EXPECT_FALSE(resting.dead);
    EXPECT_FLOAT_EQ(resting.unit->position.x, 54.0f);
}

TEST_F(EnemyAsteroidTest, ItsTumbleIsDrawnZYXThenTheSpeed) {
    // Each draw's low 11 bits: 0 gives -1 (or 2 for the speed), 2047 gives 1 (or 6); every draw at
    // one end of its range, then at the other.
    const float r = 1.0f / std::sqrt(3.0f);
    struct Case {
        std::vector<int> draws;  // z, y, x, the speed
        Vec3 axis;
        float speed;
    };
    const Case cases[] = {{{0, 2047, 2047, 0}, {r, r, -r}, 2}, {{2047, 0, 0, 2047}, {-r, -r, r}, 6}};
    testkit::ScriptedDraws draws;
    EnemyAsteroid* last = nullptr;
    for (const Case& c : cases) {
        if (last) last->dead = true;
        draws.script(c.draws);
        last = &rock({0, 0, 0});
        EXPECT_EQ(draws.drawn(), 4u);
        EXPECT_NEAR(last->spinAxis.x, c.axis.x, 1e-5f) << c.speed;
        EXPECT_NEAR(last->spinAxis.y, c.axis.y, 1e-5f) << c.speed;
        EXPECT_NEAR(last->spinAxis.z, c.axis.z, 1e-5f) << c.speed;
        EXPECT_FLOAT_EQ(last->spinSpeed, c.speed);
    }
    EnemyAsteroid& a = *last;
    bed.step(0.25f);
    EXPECT_NEAR(a.spinAngle, 1.5f, 1e-5f);
    EXPECT_NEAR(a.unit->rotation.w, std::cos(0.75f), 1e-5f);
    EXPECT_NEAR(a.unit->rotation.z, r * std::sin(0.75f), 1e-5f);
}

TEST_F(EnemyAsteroidTest, ASecondKillingHitRepeatsNothing) {
    testkit::StartRecorder starts;
    EnemyAsteroid& a = rock({0, 0, 0});
    testkit::RecordingEvent& event = linkTo(a);
    EXPECT_EQ(strikeAt(a, {0, 0, 0}, 3), 1);
    EXPECT_EQ(strikeAt(a, {0, 0, 0}, 3), 0);
    bed.step(kStep);
    EXPECT_EQ(starts.of(Kind::Effect, "bomb1_explosion").size(), 1u);
    EXPECT_EQ(starts.of(Kind::Sound, "hit").size(), 1u);
    EXPECT_EQ(event.spawnDones, 1);
    EXPECT_TRUE(bed.world().groups[ThingyGroup::Enemies].empty() ||
                bed.world().groups[ThingyGroup::Enemies][0] == nullptr);

    // Gone another way (burst at a wall, left the screen) with its health whole: the shot passes.
    EnemyAsteroid& gone = rock({0, 0, 0});
    gone.dead = true;
    EXPECT_EQ(strikeAt(gone, {0, 0, 0}, 1), 0);
    EXPECT_EQ(starts.of(Kind::Sound, "hit").size(), 1u);
}

}  // namespace
