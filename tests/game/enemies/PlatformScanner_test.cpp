// The platform scanner: the surface it finds, full circuits of a block both ways with the position
// after every turn, a wall it meets and climbs, the 0.1 s between edge turns, its bones, its touch,
// and the blocker answer that stops shots.
#include "game/enemies/PlatformScanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

Quat turnAbout(float degrees, Vec3 axis) {
    Quat q;
    Quorvan::quatFromAxisAngle(q, degrees * kPi / 180.0f, axis);
    return q;
}

struct Turn {
    Vec3 position;  // where the step that turned left it
    Vec3 velocity;  // the velocity it turned to
};

class ScannerTest : public ::testing::Test {
  protected:
    PlatformScanner& scanner(Vec3 at, Quat rotation = {}) {
        return *bed.spawnAs<PlatformScanner>(ThingyType::PlatformScanner, "enemies/scanner", at, rotation);
    }
    // Steps for the given time, noting every turn.
    std::vector<Turn> crawl(PlatformScanner& s, float seconds) {
        std::vector<Turn> turns;
        for (float t = 0; t < seconds; t += kStep) {
            const Vec3 before = s.velocity;
            bed.step(kStep);
            if (Quorvan::vec3Length(s.velocity - before) > 1.0f)
                turns.push_back({s.unit->position, s.velocity});
        }
        return turns;
    }

    testkit::LevelBed bed;
};

void expectNear(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
}

TEST_F(ScannerTest, FindsItsSurfaceAndSetsOffAlongItsXAxis) {
    testkit::fillTileGrid(bed.tiles, {"...", ".#.", "..."}, -10, -10);
    struct Case {
        const char* what;
        Vec3 at;
        Quat rotation;
        Vec3 down;
        Vec3 velocity;
        int direction;
    };
    const Case cases[] = {
        {"on top, to the right", {0, 9, 0}, {}, {0, -6, 0}, {50, 0, 0}, 1},
        {"on top, to the left", {0, 9, 0}, turnAbout(180, {0, 1, 0}), {0, -6, 0}, {-50, 0, 0}, -1},
        {"under it, up pointing down", {0, -9, 0}, turnAbout(180, {0, 0, 1}), {0, 6, 0}, {-50, 0, 0}, -1},
        // Placed upright beside the block: the first quarter turn of down that meets a tile.
        {"to its right, placed upright", {9, 0, 0}, turnAbout(-90, {0, 0, 1}), {-6, 0, 0}, {0, -50, 0}, -1},
        {"upright on its left: the second try", {-9, 0, 0}, {}, {6, 0, 0}, {50, 0, 0}, 1},
        {"nowhere near: the last try", {0, 40, 0}, {}, {-6, 0, 0}, {50, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatformScanner& s = scanner(c.at, c.rotation);
        expectNear(s.down, c.down, "down");
        expectNear(s.velocity, c.velocity, "velocity");
        EXPECT_EQ(s.direction, c.direction);
        EXPECT_EQ(s.group, ThingyGroup::Enemies);
        EXPECT_FLOAT_EQ(s.unit->scale.x, 1.2f);
        EXPECT_NEAR(s.unit->rotation.w, 0.70710678f, 1e-6f);
        EXPECT_NEAR(s.unit->rotation.y, -0.70710678f, 1e-6f);
        EXPECT_FLOAT_EQ(s.boxOffset.y, -2000.0f);
        EXPECT_EQ(s.hitFlash, 0.0f);
        ASSERT_FALSE(s.unit->submeshes.empty());
        EXPECT_TRUE(s.unit->materialsUnique);
        EXPECT_FLOAT_EQ(s.unit->submeshes[0].material->colour[0], 0.82f);
        s.dead = true;
        bed.step(kStep);
    }
}

TEST_F(ScannerTest, CirclesABlockBothWaysFourFromItsFaces) {
    testkit::fillTileGrid(bed.tiles, {"#"});
    struct Case {
        const char* what;
        Quat rotation;
        std::vector<Turn> turns;
    };
    const Case cases[] = {
        {"clockwise",
         {},
         {{{9, 9, 0}, {0, -50, 0}},
          {{9, -9, 0}, {-50, 0, 0}},
          {{-9, -9, 0}, {0, 50, 0}},
          {{-9, 9, 0}, {50, 0, 0}}}},
        {"counter-clockwise",
         turnAbout(180, {0, 1, 0}),
         {{{-9, 9, 0}, {0, -50, 0}},
          {{-9, -9, 0}, {50, 0, 0}},
          {{9, -9, 0}, {0, 50, 0}},
          {{9, 9, 0}, {-50, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlatformScanner& s = scanner({0, 9, 0}, c.rotation);
        // Two laps of 72 units at 50 a second.
        const std::vector<Turn> turns = crawl(s, 2.9f);
        ASSERT_EQ(turns.size(), 8u);
        for (size_t i = 0; i < turns.size(); ++i) {
            const Turn& want = c.turns[i % 4];
            expectNear(turns[i].position, want.position, "turn " + std::to_string(i));
            expectNear(turns[i].velocity, want.velocity, "turn " + std::to_string(i));
        }
        EXPECT_NEAR(Quorvan::vec3Length(s.down), 6.0f, 1e-5f);
        s.dead = true;
        bed.step(kStep);
    }
}

TEST_F(ScannerTest, StopsFourBeforeAWallAndClimbsIt) {
    testkit::fillTileGrid(bed.tiles, {"...#", "...#", "####"});
    PlatformScanner& s = scanner({0, 9, 0});
    const std::vector<Turn> turns = crawl(s, 1.0f);
    ASSERT_GE(turns.size(), 2u);
    // The wall's face is at x 25: it stops at 21 in the step that meets it, and turns up.
    expectNear(turns[0].position, {21, turns[0].position.y, 0}, "at the wall");
    EXPECT_NEAR(turns[0].position.y, 9.0f, 1e-4f);
    expectNear(turns[0].velocity, {0, 50, 0}, "climbing");
    // Over the wall's top (y 25) it turns right along it, 4 above.
    expectNear(turns[1].position, {21, 29, 0}, "over the top");
    expectNear(turns[1].velocity, {50, 0, 0}, "along the top");
}

TEST_F(ScannerTest, EdgeTurnsAreATenthOfASecondApart) {
    testkit::fillTileGrid(bed.tiles, {"#..#"});
    // At the level's start the last edge turn counts as at 0: an edge met before 0.1 s is passed.
    PlatformScanner& early = scanner({7, 9, 0});
    bed.step(kStep);
    bed.step(kStep);
    bed.step(kStep);
    EXPECT_GT(early.unit->position.x, 9.0f);
    expectNear(early.velocity, {50, 0, 0}, "straight on over the gap");
    early.dead = true;
    bed.run(0.2f, kStep);

    // A turn, then a second edge crossed within 0.1 s of it: one turn.
    PlatformScanner& s = scanner({0, 9, 0});
    for (int i = 0; i < 30 && s.velocity.x > 0; ++i) bed.step(kStep);
    expectNear(s.velocity, {0, -50, 0}, "down the first block's side");
    const float turnedAt = s.lastTurnTime;
    EXPECT_FLOAT_EQ(turnedAt, bed.now());
    s.unit->position = Vec3{29.5f, -9, 0};  // crawling left under the second block, at its edge
    s.velocity = Vec3{-50, 0, 0};
    s.down = Vec3{0, 6, 0};
    const std::vector<Turn> turns = crawl(s, 0.05f);
    EXPECT_LT(bed.now() - turnedAt, 0.1f);
    EXPECT_TRUE(turns.empty());
    EXPECT_FLOAT_EQ(s.lastTurnTime, turnedAt);
    EXPECT_LT(s.unit->position.x, 27.0f);  // on past the edge, off its block
}

TEST_F(ScannerTest, SpinsItsWheelSwaysItsRootAndHurtsWhatItTouches) {
    testkit::fillTileGrid(bed.tiles, {"##########"});
    testkit::Target* player = bed.spawnTarget({40, 8, 0}, {-1, 0, -1}, {1, 1, 1});
    PlatformScanner& s = scanner({0, 9, 0});
    ASSERT_NE(s.unit->skeleton, nullptr);
    ASSERT_GE(s.unit->skeleton->bones.size(), 2u);
    bed.run(0.5f, kStep);
    const float t = bed.now();
    const Quorvan::Bone& wheel = s.unit->skeleton->bones[1];
    Quat spin, want;
    Quorvan::quatFromAxisAngle(spin, -7.0f * t, Vec3{1, 0, 0});
    Quorvan::quatMultiply(want, wheel.bindLocalRotation, spin);
    EXPECT_NEAR(wheel.localRotation.w, want.w, 1e-4f);
    EXPECT_NEAR(wheel.localRotation.x, want.x, 1e-4f);
    EXPECT_EQ(player->hits, 0);
    bed.run(0.4f, kStep);  // x passes 37 with the target's box in reach
    EXPECT_GT(player->hits, 0);
    EXPECT_FLOAT_EQ(s.hitFlash, 0.0f);  // never flashes
}

TEST_F(ScannerTest, TheBlockerAnswerIgnoresDepthAndSpendsTheShot) {
    PlatformScanner& s = scanner({0, 40, 0});
    s.velocity = Vec3{};
    struct Case {
        Vec3 min, max;
        int answer;
    };
    const Case cases[] = {
        {{3.9f, 39, -500}, {6, 41, -400}, 1},  // far in front in depth: still struck
        {{4.0f, 39, 0}, {6, 41, 0}, 0},        // edge to edge
        {{-6, 43.9f, 0}, {-3.9f, 45, 0}, 1},
        {{-6, 30, 0}, {-4, 36, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(s.hit(nullptr, c.min, c.max, 5, 0, {}), c.answer);
    EXPECT_FALSE(s.dead);

    // A player's shot flying at it is spent against it; the scanner crawls on unharmed.
    auto* shot = bed.spawnAs<Bullet>(ThingyType::Bullet, "bullet", {-20, 40, 0});
    shot->targetGroup = ThingyGroup::Enemies;
    const ThingyRef ref = bed.world().ref(shot);
    float lastX = shot->unit->position.x;
    for (int i = 0; i < 30 && bed.world().resolve(ref); ++i) {
        lastX = shot->unit->position.x;
        bed.step(kStep);
    }
    EXPECT_EQ(bed.world().resolve(ref), nullptr);  // spent, and gone
    EXPECT_LT(lastX, -4.0f);
    EXPECT_FALSE(s.dead);
    EXPECT_FLOAT_EQ(s.hitFlash, 0.0f);
}

}  // namespace
