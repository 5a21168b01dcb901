// The barrel at a fixed step: its bounce and its rest on a floor, its bounce off a wall, one blast
// when it rolls into a bunny (the bunny killed, breakables within 12 broken, the camera shaken), the
// blast on every player near it, and a bullet of damage 0 bursting it once.
#include "game/enemies/EnemyBarrel.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/enemies/EnemyBunny.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 64.0f;

// A floor row at y 0 (top face 5) with a wall at x 70 (left face 65).
const std::vector<std::string> kRoom = {
    ".......#",
    ".......#",
    "########",
};

class EnemyBarrelTest : public ::testing::Test {
  protected:
    // A barrel that first rolls toward +x (its local y turned onto +x) or straight up.
    EnemyBarrel& barrel(Vec3 at, bool rollsRight = true) {
        Quat rotation;
        if (rollsRight) Quorvan::quatFromAxisAngle(rotation, -1.5707963f, Vec3{0, 0, 1});
        return *bed.spawnAs<EnemyBarrel>(ThingyType::EnemyBarrel, "enemies/barrel", at, rotation);
    }

    testkit::LevelBed bed;
};

TEST_F(EnemyBarrelTest, BouncesOffAFloorOrComesToRestOnIt) {
    testkit::fillTileGrid(bed.tiles, kRoom, 0, -20);  // the floor row at y -20, its top face at -15
    struct Case {
        float fall;
        float after;
        bool resting;
    };
    for (const Case& c :
         {Case{40, 12, false}, Case{35, 10.5f, false}, Case{30, 0, true}, Case{10, 0, true}}) {
        SCOPED_TRACE(c.fall);
        EnemyBarrel& b = barrel({20, 0, 0}, false);
        b.unit->position = Vec3{20, -8, 0};  // the floor probe 7.5 below reaches the floor's cell
        b.velocity = Vec3{0, -c.fall, 0};
        b.probeGround();
        EXPECT_FLOAT_EQ(b.unit->position.y, -15.0f + 7.5f);  // 7.5 above the top face
        EXPECT_FLOAT_EQ(b.velocity.y, c.after);
        EXPECT_EQ(b.onGround, c.resting);
        b.dead = true;
        bed.step(kStep);
    }
}

TEST_F(EnemyBarrelTest, EitherOfItsTwoFloorProbesHoldsItUp) {
    // Floor cells at x 20 and 30 (15 to 35): the probes 4 left and 4 right of the barrel's centre.
    testkit::fillTileGrid(bed.tiles, {"..##"}, 0, -20);
    struct Case {
        float x;
        bool held;
    };
    for (const Case& c : {Case{12, true}, Case{38, true}, Case{10, false}, Case{40, false}}) {
        SCOPED_TRACE(c.x);
        EnemyBarrel& b = barrel({c.x, 0, 0}, false);
        b.unit->position = Vec3{c.x, -8, 0};
        b.velocity = Vec3{0, -10, 0};
        b.probeGround();
        EXPECT_EQ(b.onGround, c.held);
        EXPECT_FLOAT_EQ(b.unit->position.y, c.held ? -7.5f : -8.0f);
        b.dead = true;
        bed.step(kStep);
    }
}

TEST_F(EnemyBarrelTest, GoesOneScreenBeyondTheBottomRightOrLeftEdge) {
    struct Case {
        Vec3 velocity;
        int axis;  // 0: x, 1: y of the projected position
        float edge;
    };
    for (const Case& c :
         {Case{{0, -150, 0}, 1, 2.0f}, Case{{5000, 0, 0}, 0, 2.0f}, Case{{-5000, 0, 0}, 0, -1.0f}}) {
        SCOPED_TRACE(c.edge);
        EnemyBarrel& b = barrel({0, 0, 0}, false);
        b.velocity = c.velocity;
        // The world deletes the barrel in the step it goes: it is read only through its reference.
        const ThingyRef ref = bed.world().ref(&b);
        const auto beyond = [&](Vec3 at) {
            const Vec3 s = bed.camera->camera->project(at);
            return (c.axis == 0 ? s.x : s.y) * (c.edge < 0 ? -1.0f : 1.0f);
        };
        bool ended = false;
        for (int k = 0; k < 2000 && !ended; ++k) {
            const Vec3 at = b.unit->position, velocity = b.velocity;
            bed.step(kStep);
            if (bed.world().resolve(ref)) {
                ASSERT_LE(beyond(b.unit->position), std::fabs(c.edge));
                continue;
            }
            // In open air its last move was one step of the velocity it had: the first step beyond it.
            EXPECT_GT(beyond(at + velocity * kStep), std::fabs(c.edge));
            ended = true;
        }
        EXPECT_TRUE(ended);
    }
}

TEST_F(EnemyBarrelTest, RollsBackFromAWallAtTheSameSpeed) {
    testkit::fillTileGrid(bed.tiles, kRoom, 0, -20);
    EnemyBarrel& b = barrel({30, -7.5f, 0});
    EXPECT_FLOAT_EQ(b.velocity.x, 50.0f);
    // It rolls as a barrel of radius 10 would without slipping: a tenth of a radian per unit.
    bed.step(kStep);
    EXPECT_NEAR(b.rollAngle, -0.1f * 50.0f * kStep, 1e-5f);
    while (b.velocity.x > 0 && bed.now() < 2) bed.step(kStep);
    EXPECT_FLOAT_EQ(b.unit->position.x, 65.0f - 7.0f);
    EXPECT_FLOAT_EQ(b.velocity.x, -50.0f);
    EXPECT_NEAR(b.unit->position.y, -7.5f, 0.1f);  // resting, settling again after each small drop
    EXPECT_FLOAT_EQ(b.unit->scale.x, 1.5f);
    EXPECT_LT(b.rollAngle, 0.0f);  // rolled clockwise on its way right
    // Drawn tipped 0.48 pi about x toward the camera, then turned by its roll about z.
    Quat tilt, roll, shown;
    Quorvan::quatFromAxisAngle(tilt, 0.48f * Quorvan::kPi, Vec3{1, 0, 0});
    Quorvan::quatFromAxisAngle(roll, b.rollAngle, Vec3{0, 0, 1});
    Quorvan::quatMultiply(shown, roll, tilt);
    const Quat& drawn = b.unit->rotation;
    EXPECT_NEAR(std::fabs(drawn.w * shown.w + drawn.x * shown.x + drawn.y * shown.y + drawn.z * shown.z),
                1.0f, 1e-5f)
        << "the same turn";
}

TEST_F(EnemyBarrelTest, OneBlastKillsTheBunnyItRollsIntoAndBreaksWhatLiesWithin12) {
    // Crates 20 and 30 above the floor where the bunny sits, the upper beyond 12 of the blast, and one
    // on the floor beyond it.
    testkit::fillTileGrid(bed.tiles,
                          {
                              "........",
                              "........",
                              "........",
                              "########",
                          },
                          0, -30);
    bed.tiles.placeByName("tiles/area1/crate", Vec3{40, -10, 0});
    bed.tiles.placeByName("tiles/area1/crate", Vec3{40, 0, 0});
    bed.tiles.placeByName("tiles/area1/crate", Vec3{70, -20, 0});
    testkit::StartRecorder starts;
    EnemyBunny& bunny = *bed.spawnAs<EnemyBunny>(ThingyType::EnemyBunny, "enemies/bunny", {40, -25, 0});
    EnemyBarrel& b = barrel({10, -17.5f, 0});
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    b.linkedEvent = 0;
    bed.camera->shakeAmount = 0;
    const ThingyRef barrelRef = bed.world().ref(&b), bunnyRef = bed.world().ref(&bunny);
    while (bed.world().resolve(barrelRef) && bed.now() < 2) bed.step(kStep);
    ASSERT_EQ(bed.world().resolve(barrelRef), nullptr);
    // Struck in the barrel's update, the bunny (an earlier slot) goes in the next pass.
    ASSERT_NE(bed.world().resolve(bunnyRef), nullptr);
    EXPECT_TRUE(bunny.dead);
    EXPECT_LE(bunny.health, 0.0f);
    EXPECT_EQ(starts.of(Kind::Effect, "animal_death").size(), 1u);
    const auto blasts = starts.of(Kind::Effect, "bomb1_explosion");
    ASSERT_EQ(blasts.size(), 1u);
    const float x = blasts[0].position.x;
    EXPECT_EQ(bed.tiles.getTileAt(40, -10, 0, kTileAny), nullptr);  // within 12 of the blast
    EXPECT_NE(bed.tiles.getTileAt(70, -20, 0, kTileAny), nullptr);  // beyond it
    // Beyond it too, but left standing on nothing: it comes down with the crate under it.
    EXPECT_EQ(bed.tiles.getTileAt(40, 0, 0, kTileAny), nullptr);
    EXPECT_GT(x, 10.0f);
    EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 0.6f);
    EXPECT_FLOAT_EQ(bed.camera->shakeDecay, 2.0f);
    bed.run(0.5f, kStep);
    EXPECT_EQ(starts.of(Kind::Effect, "bomb1_explosion").size(), 1u);
    EXPECT_EQ(event->spawnDones, 1);
}

TEST_F(EnemyBarrelTest, TheBlastStrikesEveryPlayerNearIt) {
    EnemyBarrel& b = barrel({0, 100, 0}, false);
    b.velocity = Vec3{};
    testkit::Target& inside = *bed.spawnTarget({4, 104, 0}, {-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1});
    testkit::Target& alsoInside = *bed.spawnTarget({-4, 96, 0}, {-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1});
    testkit::Target& outside = *bed.spawnTarget({6, 100, 0}, {0, -0.5f, -1}, {1, 0.5f, 1});
    b.explode();
    EXPECT_EQ(inside.hits, 1);
    EXPECT_EQ(alsoInside.hits, 1);
    EXPECT_EQ(outside.hits, 0);
    b.explode();  // once only
    EXPECT_EQ(inside.hits, 1);
}

TEST_F(EnemyBarrelTest, ABulletOfNoDamageBurstsItOnce) {
    testkit::StartRecorder starts;
    EnemyBarrel& b = barrel({0, 100, 0}, false);
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    b.linkedEvent = 0;
    const Vec3 p = b.unit->position;
    EXPECT_EQ(b.hit(nullptr, p + Vec3{7, 7, 0}, p + Vec3{9, 9, 0}, 0, 0, {}), 0);  // touching is not striking
    EXPECT_EQ(b.hit(&b, p, p, 0, 0, {}), 0);                                       // its own query
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Enemies, nullptr, p + Vec3{6, 6, 0}, p + Vec3{9, 9, 0}, 0.0f, 0,
                                 {1, 0, 0}, false),
              1);
    EXPECT_TRUE(b.dead);
    EXPECT_EQ(b.hit(nullptr, p, p, 1, 0, {}), 0);
    bed.step(kStep);  // the world deletes it without running it again
    EXPECT_EQ(starts.of(Kind::Effect, "bomb1_explosion").size(), 1u);
    EXPECT_EQ(event->spawnDones, 1);
}

}  // namespace
