// The bullets at a fixed step on small tile grids against targets: one strike and one impact, the
// off-screen rule, the rocket's blast, the laser's hold, the bounce shot's chain and look, the homing
// shot's steering, and an enemy's shot that strikes only the players.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/GuiDrawItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/BounceBullet.h"
#include "game/world/Bullet.h"
#include "game/world/HomingBullet.h"
#include "game/world/LaserBullet.h"
#include "game/world/RocketBullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/platforms/MovingPlatform.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/SceneKit.h"
#include "tests/support/ShotKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TestTypeIds.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using testkit::ShotTarget;
using Kind = testkit::StartRecorder::Kind;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kBullet = ThingyType::Bullet, kHoming = ThingyType::HomingBullet,
              kRocket = ThingyType::RocketBullet, kLaser = ThingyType::LaserBullet,
              kBounce = ThingyType::BounceBullet, kStandard = ThingyType::PlayerStandardBullet;

// A platform at rest whose box is the family's default one (20 x 10 from unit - (5, 5)).
class StillPlatform : public MovingPlatform {
  public:
    using MovingPlatform::MovingPlatform;
    void update(float, float) override {}
    Vec3* collideBox(Vec3* normal, Vec3*, const Vec3*, Vec3*) override {
        *normal = Vec3{};
        return normal;
    }
};
constexpr int kPlatformType = testkit::TestTypeId::BulletsPlatform;
Thingy* makePlatform(Quorvan::Unit* unit) {
    return new StillPlatform(unit);
}

class Bullets : public ::testing::Test {
  protected:
    testkit::ClassOverride platforms_{kPlatformType, makePlatform};

    // Runs steps until the bullets are gone or the time is up; the steps run.
    int runUntilGone(float seconds) {
        int steps = 0;
        for (; steps * kStep < seconds && !range.bullets().empty(); ++steps) range.step(kStep);
        return steps;
    }
    size_t effects(const std::string& name) { return recorder.of(Kind::Effect, name).size(); }
    float totalDamage(const ShotTarget* target) {
        float sum = 0;
        for (const ShotTarget::Strike& s : target->strikes) sum += s.damage;
        return sum;
    }

    testkit::ShotRange range;
    testkit::StartRecorder recorder;
};

TEST_F(Bullets, AStandardShotIntoAnEnemyBeforeAWallStrikesOnceAndDiesWithOneHit) {
    testkit::fillTileGrid(range.map, {"...#"}, 0.0f, 0.0f);
    // The enemy stands in the wall's cell (25..35): the step that reaches both strikes the enemy.
    ShotTarget* enemy = range.spawnTarget(Vec3{27, -2, 0});
    Bullet* shot = range.spawnBullet(kStandard, Vec3{0, 0, 0});
    shot->setVelocity(110.0f);
    runUntilGone(1.0f);
    ASSERT_EQ(enemy->strikes.size(), 1u);
    EXPECT_EQ(enemy->strikes[0].damage, 1.0f);
    EXPECT_EQ(enemy->strikes[0].attackerType, kStandard);
    EXPECT_FLOAT_EQ(enemy->strikes[0].direction.x, 110.0f);  // pushed along the flight
    EXPECT_EQ(effects("bullet_hit"), 1u);
    EXPECT_TRUE(range.bullets().empty());
    // Its sprites went with it.
    EXPECT_TRUE(range.world().trailWorkspace->panel.children.empty());
}

TEST_F(Bullets, WallsAndPlatformsStopTheShotsThatTheyStop) {
    struct Case {
        const char* what;
        int type;
        bool platform;  // a platform in the path instead of a wall
        bool stops;
    };
    const Case cases[] = {
        {"standard shot, wall", kStandard, false, true}, {"standard shot, platform", kStandard, true, true},
        {"homing shot, wall", kHoming, false, true},     {"homing shot, platform", kHoming, true, true},
        {"laser, wall", kLaser, false, false},           {"laser, platform", kLaser, true, false},
    };
    for (const Case& c : cases) {
        range.world().clear();
        recorder.clear();
        // The wall's cell and the platform's box both begin at x 35.
        testkit::fillTileGrid(range.map, {c.platform ? "....." : "....#"}, 0.0f, 0.0f);
        if (c.platform) range.world().spawnThingy(kPlatformType, "platform", Vec3{40, 0, 0}, Quat{}, 0);
        Bullet* shot = range.spawnBullet(c.type, Vec3{0, 0, 0});
        for (int i = 0; i < 36 && !range.bullets().empty(); ++i) range.step(kStep);
        if (c.stops) {
            EXPECT_TRUE(range.bullets().empty()) << c.what;
            EXPECT_EQ(effects("bullet_hit"), 1u) << c.what;
        } else {
            ASSERT_EQ(range.bullets().size(), 1u) << c.what;
            EXPECT_GT(shot->unit->position.x, 55.0f) << c.what;  // through to the far side
            EXPECT_EQ(effects("bullet_hit"), 0u) << c.what;
        }
    }
}

TEST_F(Bullets, AHomingShotInATileAndAPlatformAtOnceImpactsOnce) {
    testkit::fillTileGrid(range.map, {"..#"}, 0.0f, 0.0f);
    range.world().spawnThingy(kPlatformType, "platform", Vec3{20, 0, 0}, Quat{}, 0);  // from x 15 as the tile
    range.spawnBullet(kHoming, Vec3{0, 0, 0});
    runUntilGone(1.0f);
    EXPECT_TRUE(range.bullets().empty());
    EXPECT_EQ(effects("bullet_hit"), 1u);
}

// Screen x and y run 0..1 across the view, y down; beyond 1.1 half-screens from the centre a shot
// dies only while it moves on away from the screen on its side.
TEST_F(Bullets, TheOffScreenRuleKillsOnlyShotsMovingAwayBeyondTheEdge) {
    struct Case {
        float sx, sy, vx, vy;
        bool dies;
    };
    const Case cases[] = {
        {1.06f, 0.5f, 30, 0, true},      // beyond the right edge, moving right
        {1.06f, 0.5f, -30, -30, false},  // beyond the right edge, coming back in and down
        {1.06f, 0.5f, -30, 30, false},   // ... and up
        {-0.06f, 0.5f, -30, 0, true},    // beyond the left edge, moving left
        {-0.06f, 0.5f, 30, 30, false},   // ... coming in
        {0.5f, -0.06f, 0, 30, true},     // above the top edge, moving up
        {0.5f, -0.06f, 30, -30, false},  // ... coming down into view
        {0.5f, 1.06f, 0, -30, true},     // below the bottom edge, moving down
        {0.5f, 1.06f, -30, 30, false},   // ... coming up into view
        {1.04f, 0.5f, 30, 0, false},     // beyond the edge but within the 1.1 gate
        {0.9f, 0.9f, 30, -30, false},    // on screen
    };
    for (const Case& c : cases) {
        range.world().clear();
        Bullet* shot = range.spawnBullet(kBullet, range.screenPoint(c.sx, c.sy), Quat{}, 5);
        shot->velocity = Vec3{c.vx, c.vy, 0};
        range.step(1e-4f);
        EXPECT_EQ(range.bullets().empty(), c.dies)
            << c.sx << ", " << c.sy << " moving " << c.vx << ", " << c.vy;
    }
}

TEST_F(Bullets, TheRocketBlastsBreakableTilesAndStrikesEveryEnemyWithinFive) {
    // Breakable cells (with units, as placed tiles have) around a solid wall at x 40; the two 'b'
    // cells on the rocket's row are breakable but not solid, so it flies through them.
    testkit::fillTileGrid(range.map,
                          {
                              ".....",
                              "..BBB",
                              ".b.b#",
                              "...BB",
                              ".....",
                          },
                          0.0f, -20.0f);
    for (TileDef* cell : range.map.cells)
        if (cell && (cell->type & 0x100) && !cell->unit)
            cell->unit = range.scene->createUnit("crate", cell->position, Quat{});
    // The rocket flies at y 3; none of these stands in its path.
    ShotTarget* near = range.spawnTarget(Vec3{33, -10, 0});  // reaches into the blast box from below
    ShotTarget* edge = range.spawnTarget(Vec3{30, 6, 0});    // and from above
    ShotTarget* far = range.spawnTarget(Vec3{20, -20, 0});   // outside it
    // Its box reaches 5 above and below the blast at y 3: targets 10 high whose near faces lie 0.3
    // inside and 0.3 outside each of those faces.
    ShotTarget* justBelow = range.spawnTarget(Vec3{33, -11.7f, 0});
    ShotTarget* pastBelow = range.spawnTarget(Vec3{33, -12.3f, 0});
    ShotTarget* justAbove = range.spawnTarget(Vec3{37, 7.7f, 0});
    ShotTarget* pastAbove = range.spawnTarget(Vec3{37, 8.3f, 0});
    range.camera.shakeAmount = range.camera.shakeDecay = 0;
    range.spawnBullet(kRocket, Vec3{0, 3, 0});
    runUntilGone(2.0f);
    ASSERT_TRUE(range.bullets().empty());

    // It blew up on entering the wall's cell at x 35: the cells within 5 of (35.x, 3) broke.
    EXPECT_EQ(testkit::drawTileGrid(range.map), (std::vector<std::string>{
                                                    ".....",
                                                    "..#..",
                                                    ".o..#",
                                                    "...##",
                                                    ".....",
                                                }));
    EXPECT_EQ(totalDamage(near), 4.0f);
    EXPECT_EQ(totalDamage(edge), 4.0f);
    EXPECT_TRUE(far->strikes.empty());
    EXPECT_EQ(totalDamage(justBelow), 4.0f);
    EXPECT_TRUE(pastBelow->strikes.empty());
    EXPECT_EQ(totalDamage(justAbove), 4.0f);
    EXPECT_TRUE(pastAbove->strikes.empty());
    EXPECT_EQ(effects("bomb1_explosion"), 1u);
    EXPECT_EQ(effects("bullet_hit"), 0u);
    EXPECT_FLOAT_EQ(range.camera.shakeAmount, 0.6f);
    EXPECT_FLOAT_EQ(range.camera.shakeDecay, 2.0f);
}

// The blast's reach on the tiles is 5: flying at y 0.5 into a wall, the rocket breaks the crate whose
// lower face lies 4.5 above it and leaves the one whose upper face lies 5.5 below.
TEST_F(Bullets, TheRocketsBlastBreaksTheCratesWithinFiveOfItAndNoFarther) {
    testkit::fillTileGrid(range.map, {"....B", "....#", "....B"}, 0.0f, -10.0f);
    for (TileDef* cell : range.map.cells)
        if (cell && (cell->type & 0x100) && !cell->unit)
            cell->unit = range.scene->createUnit("crate", cell->position, Quat{});
    range.spawnBullet(kRocket, Vec3{0, 0.5f, 0});
    runUntilGone(2.0f);
    ASSERT_EQ(effects("bomb1_explosion"), 1u);
    EXPECT_EQ(range.map.getTileAt(40, 10, 0, kTileAny), nullptr) << "4.5 above";
    EXPECT_NE(range.map.getTileAt(40, -10, 0, kTileAny), nullptr) << "5.5 below";
    EXPECT_NE(range.map.getTileAt(40, 0, 0, kTileAny), nullptr) << "the wall";
}

TEST_F(Bullets, ARocketStrikingAnEnemyDealsOneThenTheBlastsFour) {
    ShotTarget* enemy = range.spawnTarget(Vec3{30, -2, 0});
    range.spawnBullet(kRocket, Vec3{0, 2, 0});
    runUntilGone(2.0f);
    ASSERT_EQ(enemy->strikes.size(), 2u);
    EXPECT_EQ(enemy->strikes[0].damage, 1.0f);
    EXPECT_EQ(enemy->strikes[1].damage, 4.0f);
    EXPECT_FLOAT_EQ(enemy->strikes[1].direction.x, 0.0f);
    EXPECT_EQ(effects("bomb1_explosion"), 1u);
}

TEST_F(Bullets, ARocketSpeedsUpAt80AndLeavingTheScreenDiesWithoutABlast) {
    Bullet* rocket = range.spawnBullet(kRocket, Vec3{60, 0, 0});
    range.step(kStep);
    EXPECT_NEAR(rocket->velocity.x, 40.0f + 80.0f * kStep, 1e-4f);
    runUntilGone(3.0f);
    EXPECT_TRUE(range.bullets().empty());
    EXPECT_EQ(effects("bomb1_explosion"), 0u);
    EXPECT_FLOAT_EQ(range.camera.shakeAmount, 0.0f);
}

TEST_F(Bullets, TheLaserPassesAnEnemyMetWithinItsHoldAndStrikesOneMetLater) {
    // At 150 per second the laser meets the second enemy 0.1 s after the first, the third 0.3 s after.
    ShotTarget* first = range.spawnTarget(Vec3{15, -2, 0});
    ShotTarget* second = range.spawnTarget(Vec3{30, -2, 0});
    ShotTarget* third = range.spawnTarget(Vec3{60, -2, 0});
    testkit::fillTileGrid(range.map, {"..#"}, 0.0f, 0.0f);  // and passes a wall
    LaserBullet* laser = static_cast<LaserBullet*>(range.spawnBullet(kLaser, Vec3{0, 0, 0}));
    for (int i = 0; i < 36; ++i) range.step(kStep);
    ASSERT_EQ(range.bullets().size(), 1u);
    EXPECT_GT(laser->unit->position.x, 75.0f);
    ASSERT_EQ(first->strikes.size(), 1u);
    EXPECT_EQ(first->strikes[0].damage, 2.0f);
    EXPECT_TRUE(second->strikes.empty());
    EXPECT_EQ(third->strikes.size(), 1u);
    EXPECT_EQ(effects("bullet_hit"), 0u);
    // Its head is the cyan streak drawn without the depth test; it has no tail.
    EXPECT_TRUE(laser->headSprite->blendMode & Quorvan::kGuiNoDepthTest);
    EXPECT_FLOAT_EQ(laser->headSprite->width, 8.0f);
    EXPECT_EQ(std::vector<float>(laser->headSprite->colour, laser->headSprite->colour + 4),
              (std::vector<float>{0.0f, 1.0f, 1.0f, 0.6f}));
    EXPECT_FALSE(laser->tailSprite->visible);
}

// Held inside an enemy, the laser and the fired bounce shot strike it again in the first step past
// 0.2 s after each strike: the thirteenth at steps of 1/64 s.
TEST_F(Bullets, TheLaserAndTheBounceShotStrikeAgainInTheFirstStepPastTheirHold) {
    struct Row {
        const char* what;
        int type;
        float damage;
    };
    const Row rows[] = {{"laser", kLaser, 2.0f}, {"bounce shot", kBounce, 3.0f}};
    const float dt = 1.0f / 64.0f;
    for (const Row& r : rows) {
        range.world().clear();
        ShotTarget* enemy = range.spawnTarget(Vec3{0, -5, 0});
        Bullet* shot = range.spawnBullet(r.type, Vec3{0, 0, 0});
        std::vector<int> struckAt;
        for (int i = 0; i < 40; ++i) {
            shot->velocity = Vec3{};
            const size_t before = enemy->strikes.size();
            range.step(dt);
            if (enemy->strikes.size() > before) struckAt.push_back(i);
        }
        ASSERT_EQ(struckAt.size(), 4u) << r.what;
        for (size_t k = 1; k < struckAt.size(); ++k) EXPECT_EQ(struckAt[k] - struckAt[k - 1], 13) << r.what;
        EXPECT_EQ(enemy->strikes[0].damage, r.damage) << r.what;
    }
}

// One step of a bounce shot: it falls at 300 a second squared; falling onto a floor 4 below it, or
// flying at a wall 4 ahead, it turns back with nine tenths of that speed.
TEST_F(Bullets, TheBounceShotFallsAt300AndTurnsBackOffTilesAtNineTenths) {
    struct Case {
        const char* what;
        const char* row;  // cells at y 0 from x 0
        Vec3 at, v, after;
    };
    const float g = 300.0f * kStep;
    const Case cases[] = {
        {"in the air", "...", {0, 20, 0}, {60, 60, 0}, {60, 60 - g, 0}},
        {"falling onto a floor", "#..", {0, 8, 0}, {20, -30, 0}, {20, (-30 - g) * -0.9f, 0}},
        {"rising over it", "#..", {0, 8, 0}, {20, 30, 0}, {20, 30 - g, 0}},
        {"flying at a wall", ".#.", {4, 0, 0}, {60, 0, 0}, {-54, -g, 0}},
        {"flying left at a wall", "#..", {6, 0, 0}, {-60, 10, 0}, {54, 10 - g, 0}},
    };
    for (const Case& c : cases) {
        range.world().clear();
        testkit::fillTileGrid(range.map, {c.row}, 0.0f, 0.0f);
        Bullet* shot = range.spawnBullet(kBounce, c.at);
        shot->velocity = c.v;
        range.step(kStep);
        EXPECT_NEAR(shot->velocity.x, c.after.x, 1e-4f) << c.what;
        EXPECT_NEAR(shot->velocity.y, c.after.y, 1e-4f) << c.what;
    }
}

TEST_F(Bullets, TheBounceShotLivesTwoSecondsAndMakesThreeFadingCopiesThatNeverStrike) {
    // A closed room, so every copy bounces about on screen for its whole life.
    testkit::fillTileGrid(range.map,
                          {
                              "#.........#",
                              "#.........#",
                              "#.........#",
                              "#.........#",
                              "###########",
                          },
                          -50.0f, -20.0f);
    ShotTarget* enemy = range.spawnTarget(Vec3{5, -8, 0});
    range.spawnBullet(kBounce, Vec3{0, 0, 0});
    const float dt = 1.0f / 16.0f;  // exact ages
    auto generation = [&](int g) -> BounceBullet* {
        for (Bullet* b : range.bullets())
            if (static_cast<BounceBullet*>(b)->generation == g) return static_cast<BounceBullet*>(b);
        return nullptr;
    };
    size_t most = 0;
    for (int i = 1; i <= 32; ++i) {
        range.step(dt);
        most = std::max(most, range.bullets().size());
        if (i == 16) {
            // At age 1 and below each generation g is 0.8 g smaller and 0.2 g more transparent.
            for (int g = 0; g <= 3; ++g) {
                BounceBullet* b = generation(g);
                ASSERT_NE(b, nullptr) << g;
                EXPECT_NEAR(b->headSprite->width, 4.0f - 0.8f * g, 1e-5f) << g;
                EXPECT_NEAR(b->headSprite->height, 4.0f - 0.8f * g, 1e-5f) << g;
                EXPECT_NEAR(b->headSprite->colour[3], 1.0f - 0.2f * g, 1e-5f) << g;
                EXPECT_FLOAT_EQ(b->headSprite->colour[0], 0.7f);
                EXPECT_FLOAT_EQ(b->headSprite->rotation,
                                b->spinAngle - b->spinRate * dt);  // before this step's turn
            }
        }
        if (i == 24) {
            ASSERT_NE(generation(0), nullptr);
            EXPECT_EQ(generation(0)->age, 1.5f);
            EXPECT_FLOAT_EQ(generation(0)->headSprite->width, 2.0f);
            EXPECT_FLOAT_EQ(generation(0)->headSprite->height, 2.0f);
        }
    }
    EXPECT_EQ(most, 4u);  // the shot and its three copies
    ASSERT_NE(generation(0), nullptr);
    EXPECT_EQ(generation(0)->age, 2.0f);
    range.step(dt);
    EXPECT_EQ(generation(0), nullptr);
    // Every copy passed the enemy as well, but only the fired shot struck it, with 3.
    ASSERT_FALSE(enemy->strikes.empty());
    for (const ShotTarget::Strike& s : enemy->strikes) {
        EXPECT_EQ(s.attackerGeneration, 0);
        EXPECT_EQ(s.damage, 3.0f);
    }
    runUntilGone(1.0f);
    EXPECT_TRUE(range.bullets().empty());
}

TEST_F(Bullets, TheHomingShotSteersTowardAnAimPointNearerThanAHundred) {
    struct Case {
        float aimDistance;
        float desired;  // the vertical speed steered toward: 5 times the height to the aim, at most 100
    };
    for (const Case& c : {Case{99.0f, 100.0f}, Case{100.0f, 0.0f}, Case{10.0f, 50.0f}}) {
        range.world().clear();
        // The aim point is the unit plus its box offset (0, 5, 0), straight above the shot.
        range.spawnTarget(Vec3{0, c.aimDistance - 5.0f, 0});
        Bullet* shot = range.spawnBullet(kHoming, Vec3{0, 0, 0});
        shot->velocity = Vec3{70, 0, 0};
        range.step(kStep);
        // Steering blends toward the desired speed at 4 a second; otherwise the vertical speed only
        // fades.
        EXPECT_NEAR(shot->velocity.y, c.desired * 4.0f * kStep, 1e-4f) << c.aimDistance;
        EXPECT_NEAR(shot->velocity.x, 70.0f * (1 - kStep) + 90.0f * kStep, 1e-4f);
    }
}

TEST_F(Bullets, TheHomingShotStopsSearchingAfterFourTenths) {
    range.spawnTarget(Vec3{60, 40, 0});
    auto* shot = static_cast<HomingBullet*>(range.spawnBullet(kHoming, Vec3{0, 0, 0}));
    float lastVy = 0;
    for (int i = 0; i < 30; ++i) {
        range.step(kStep);
        if (shot->searchTime < 0.4f) {
            EXPECT_GT(shot->velocity.y, lastVy);  // turning up toward the target
        } else {
            EXPECT_NEAR(shot->velocity.y, lastVy * (1 - 7 * kStep), 1e-4f);
        }
        lastVy = shot->velocity.y;
    }
}

TEST_F(Bullets, AnEnemysShotStrikesThePlayerAndPassesTheEnemies) {
    ShotTarget* enemy = range.spawnTarget(Vec3{10, -2, 0});
    testkit::StandInPlayer* player = range.spawnPlayer(Vec3{30, -2, 0});
    player->hitFlash = 0;
    Bullet* shot = range.spawnBullet(kBullet, Vec3{0, 0, 0}, Quat{}, 0);
    EXPECT_EQ(shot->targetGroup, ThingyGroup::Players);
    runUntilGone(1.0f);
    EXPECT_TRUE(enemy->strikes.empty());
    EXPECT_EQ(player->hitFlash, 1.0f);
    EXPECT_EQ(effects("bullet_hit"), 1u);
}

// Each kind strikes with a box of its own half size about it: a target (x -1..1, y 0..10 about its
// unit, touching counts) just inside and just outside its right and bottom faces, the shot held still.
TEST_F(Bullets, EachKindStrikesWithItsOwnBox) {
    struct Row {
        const char* what;
        int type;
        float hx, hy;
    };
    const Row rows[] = {
        {"bullet", kBullet, 1.0f, 0.8f}, {"laser", kLaser, 1.0f, 0.8f}, {"rocket", kRocket, 2.0f, 1.8f}};
    for (const Row& r : rows) {
        for (float gap : {-0.05f, 0.05f}) {
            for (int side = 0; side < 2; ++side) {
                SCOPED_TRACE(std::string(r.what) + (side ? " below" : " right") +
                             (gap < 0 ? " inside" : " outside"));
                const Vec3 at{0, 50, 0};
                Bullet* shot = range.spawnBullet(r.type, at);
                shot->velocity = Vec3{};
                const Vec3 target =
                    side ? at - Vec3{0, r.hy + 10.0f + gap, 0} : at + Vec3{r.hx + 1.0f + gap, 0, 0};
                ShotTarget* t = range.spawnTarget(target);
                range.step(kStep);
                EXPECT_EQ(!t->strikes.empty(), gap < 0);
                for (Bullet* b : range.bullets()) b->dead = true;
                t->dead = true;
                range.step(kStep);
            }
        }
    }
}

// What each kind shows: its head's size and the part of its picture it shows (u, v, width, height of
// the texture rectangle), and its tail's, if it shows one.
TEST_F(Bullets, EachKindShowsItsOwnHeadAndTail) {
    struct Picture {
        float width, height, u, v, w, h;
    };
    struct Row {
        const char* what;
        int type;
        Picture head;
        bool tail;
        Picture tailPicture;
    };
    const Row rows[] = {
        {"bullet", kBullet, {1.7f, 1.2f, 0.5f, 0, 0.5f, 1}, true, {6, 2.2f, 0.01f, 0, 0.47f, 1}},
        {"player's", kStandard, {1.7f, 1.2f, 0.5f, 0, 0.5f, 1}, true, {6, 2.2f, 0.01f, 0, 0.47f, 1}},
        {"homing", kHoming, {3, 3, 0, 0, 1, 1}, false, {}},
        {"rocket", kRocket, {4.5f, 3, 0.5f, 0, 0.5f, 1}, true, {8, 4.2f, 0.01f, 0, 0.47f, 1}},
        {"laser", kLaser, {8, 1, 0.5f, 0, 0.5f, 1}, false, {}},
        {"bounce", kBounce, {4, 4, 0.5f, 0, 0.5f, 1}, false, {}},
    };
    const auto expectShows = [](const Quorvan::GuiBitmap* sprite, const Picture& p) {
        EXPECT_FLOAT_EQ(sprite->width, p.width);
        EXPECT_FLOAT_EQ(sprite->height, p.height);
        const float corners[8] = {p.u, p.v, p.u + p.w, p.v, p.u, p.v + p.h, p.u + p.w, p.v + p.h};
        for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(sprite->texCoords[i], corners[i]) << i;
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Bullet* shot = range.spawnBullet(r.type, Vec3{});
        ASSERT_NE(shot->headSprite, nullptr);
        ASSERT_NE(shot->tailSprite, nullptr);
        expectShows(shot->headSprite, r.head);
        EXPECT_EQ(shot->tailSprite->visible, r.tail);
        if (r.tail) expectShows(shot->tailSprite, r.tailPicture);
        shot->dead = true;
        range.step(kStep);
    }
}

TEST_F(Bullets, TheTrailSitsOnTheShotAlongItsHeading) {
    // Heading 30 degrees up: the head centred on the shot, the tail from 4.5 behind it.
    const float a = 3.14159265f / 6.0f;
    Quat turn{std::cos(a / 2), 0, 0, std::sin(a / 2)};
    Bullet* shot = range.spawnBullet(kBullet, Vec3{0, 0, 0}, turn, 5);
    range.step(kStep);
    const Vec3 p = shot->unit->position;
    const Vec3 x{std::cos(a), std::sin(a), 0}, y{-std::sin(a), std::cos(a), 0};
    EXPECT_NEAR(shot->headSprite->rotation, a, 1e-5f);
    EXPECT_NEAR(shot->tailSprite->rotation, a, 1e-5f);
    Vec3 head = p - x * 0.85f - y * 0.6f, tail = p - x * 4.5f - y * 1.1f;
    EXPECT_NEAR(shot->headSprite->x, head.x, 1e-4f);
    EXPECT_NEAR(shot->headSprite->y, head.y, 1e-4f);
    EXPECT_NEAR(shot->tailSprite->x, tail.x, 1e-4f);
    EXPECT_NEAR(shot->tailSprite->y, tail.y, 1e-4f);
    EXPECT_FLOAT_EQ(shot->tailSprite->width, 6.0f);
    EXPECT_FLOAT_EQ(shot->tailSprite->height, 2.2f);
    EXPECT_FALSE(shot->unit->visible);
    EXPECT_NEAR(shot->velocity.x, 85.0f * std::cos(a), 1e-3f);
    EXPECT_NEAR(shot->velocity.y, 85.0f * std::sin(a), 1e-3f);
    // A heading below the horizon turns the sprites the other way.
    Bullet* down = range.spawnBullet(kBullet, Vec3{}, Quat{std::cos(a / 2), 0, 0, -std::sin(a / 2)}, 5);
    EXPECT_NEAR(down->headSprite->rotation, -a, 1e-5f);
}

// Shots built on their own, as the tests of a single object build them: without a game there is no
// world, tile map, camera or scene to ask, and each kind still flies, makes its copies and blows up.
TEST(ShotsWithoutAGame, FlyAndBlowUpWithNothingToAsk) {
    testkit::SceneEngine engine;
    ASSERT_EQ(Game::instance(), nullptr);
    Quorvan::Scene scene;
    const std::function<Bullet*(Quorvan::Unit*)> kinds[] = {
        [](Quorvan::Unit* u) -> Bullet* { return new Bullet(u); },
        [](Quorvan::Unit* u) -> Bullet* { return new RocketBullet(u); },
        [](Quorvan::Unit* u) -> Bullet* { return new HomingBullet(u); },
        [](Quorvan::Unit* u) -> Bullet* { return new BounceBullet(u); },
    };
    for (size_t k = 0; k < std::size(kinds); ++k) {
        SCOPED_TRACE(k);
        Quorvan::Unit* unit = scene.createUnit("bullet", Vec3{}, Quat{});
        std::unique_ptr<Bullet> shot(kinds[k](unit));
        for (int i = 0; i < 10; ++i) shot->update(static_cast<float>(i) * kStep, kStep);
        EXPECT_GT(unit->position.x, 1.0f);
        EXPECT_FALSE(shot->dead) << "nothing to strike";
        if (auto* rocket = dynamic_cast<RocketBullet*>(shot.get())) {
            rocket->explode();
            EXPECT_TRUE(rocket->dead);
        }
        shot.reset();
        scene.destroyUnit(unit);
    }
}

}  // namespace
