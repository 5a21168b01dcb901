// The flying robot head and its bomb at a fixed step: the flight, the bob and the depth by the tiles
// ahead, the beak on every fourth step, the lead of a moving player, the drop, the closing and the
// gap between runs, the masks of its animations, the beak held still shut and open, its death; the
// bomb's fall, an upward throw, a start inside a tile, its blast on tiles, platforms and players,
// its quiet end off screen, a bomb a level's spawn event made, which tells the event nothing, and
// the bandit's dynamite, which is the same bomb.
#include "game/enemies/FlyingRobotHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/scene/Unit.h"
#include "game/enemies/Bandit1.h"
#include "game/enemies/FlyingRobotHeadBomb.h"
#include "game/level/SpawnEvents.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TestTypeIds.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using Kind = testkit::StartRecorder::Kind;

constexpr float kStep = 1.0f / 60.0f;

Quat turnAboutY(float angle) {
    return Quat{std::cos(angle / 2), 0, std::sin(angle / 2), 0};
}
const Quat kTowardPlusX = turnAboutY(kPi / 2.0f);    // local z onto +x
const Quat kTowardMinusX = turnAboutY(-kPi / 2.0f);  // local z onto -x

class HeadTest : public ::testing::Test {
  protected:
    FlyingRobotHead& head(Vec3 at, Quat rotation = kTowardPlusX,
                          const std::string& mesh = "enemies/robothead") {
        return *bed.spawnAs<FlyingRobotHead>(ThingyType::FlyingRobotHead, mesh, at, rotation);
    }
    FlyingRobotHeadBomb& bomb(Vec3 at, Quat rotation = kTowardPlusX) {
        return *bed.spawnAs<FlyingRobotHeadBomb>(ThingyType::FlyingRobotHeadBomb, "bomb1", at, rotation);
    }
    std::vector<FlyingRobotHeadBomb*> bombs() {
        std::vector<Thingy*> enemies;
        bed.world().collectGroup(ThingyGroup::Enemies, enemies);
        std::vector<FlyingRobotHeadBomb*> out;
        for (Thingy* t : enemies)
            if (t->typeId == ThingyType::FlyingRobotHeadBomb)
                out.push_back(static_cast<FlyingRobotHeadBomb*>(t));
        return out;
    }
    size_t effects(const std::string& name) const { return recorder.of(Kind::Effect, name).size(); }

    testkit::LevelBed bed;
    testkit::StartRecorder recorder;
};

TEST_F(HeadTest, ItFliesAlongItsLocalZBobbingAndComesForwardWhereTilesLieAhead) {
    FlyingRobotHead& h = head({0, 20, 0});
    EXPECT_NEAR(h.velocity.x, 30.0f, 1e-4f);
    EXPECT_EQ(h.facing, 1);
    EXPECT_EQ(h.health, 2.0f);
    EXPECT_EQ(head({0, 60, 0}, Quat{}).facing, 1) << "straight along z counts as +x";
    EXPECT_EQ(head({0, 80, 0}, kTowardMinusX).facing, -1);
    bed.run(1.0f, kStep);
    EXPECT_NEAR(h.unit->position.x, 30.0f, 1e-3f);
    // The bob uses the time before the step: after 60 steps sin(2 pi 59/60).
    EXPECT_NEAR(h.unit->position.y, 20.0f + 0.5f * std::sin(2.0f * kPi * 59.0f / 60.0f), 1e-3f);
    EXPECT_NEAR(h.unit->position.z, 3.0f, 1e-4f);
    // A tile 0.3 s of flight ahead brings it forward to depth 8 at 30 a second.
    testkit::fillTileGrid(bed.tiles, {"#####"}, 40.0f, 20.0f);
    bed.step(kStep);
    EXPECT_NEAR(h.unit->position.z, 3.5f, 1e-4f);
    bed.run(0.2f, kStep);
    EXPECT_NEAR(h.unit->position.z, 8.0f, 1e-4f);
}

// It looks 0.3 s of its flight ahead, 9 at 30 a second: a tile face 0.2 beyond that point brings it
// forward, one 0.2 short of it does not.
TEST_F(HeadTest, ItLooksForTilesAThirdOfASecondOfItsFlightAhead) {
    FlyingRobotHead& shortOf = head({0, 20, 0});
    FlyingRobotHead& reaching = head({0.4f, 40, 0});
    bed.run(1.0f, kStep);
    ASSERT_NEAR(shortOf.unit->position.z, 3.0f, 1e-4f);
    // Faces at x 39.7; the next step takes the heads to 30.5 and 30.9, looking to 39.5 and 39.9.
    testkit::fillTileGrid(bed.tiles, {"....#", ".....", "....#"}, 4.7f, 20.0f);
    bed.step(kStep);
    EXPECT_NEAR(shortOf.unit->position.z, 3.0f, 1e-4f);
    EXPECT_NEAR(reaching.unit->position.z, 3.5f, 1e-4f);
}

TEST_F(HeadTest, OnlyTheBeakFollowsTheBeakAnimationsAndTheFlightLeavesItAlone) {
    FlyingRobotHead& h = head({0, 0, 0});
    Quorvan::Skeleton& s = *h.unit->skeleton;
    const int beak = h.unit->findBone("root|neck|head|head1");
    ASSERT_GE(beak, 0);
    const Quorvan::Animation* fly = s.getAnimation("fly");
    const Quorvan::Animation* open = s.getAnimation("openbeak");
    ASSERT_NE(fly, nullptr);
    ASSERT_NE(open, nullptr);
    EXPECT_NE(fly->trackMask[static_cast<size_t>(beak)], 0);
    EXPECT_EQ(fly->trackMask[0], 0);
    EXPECT_EQ(open->trackMask[static_cast<size_t>(beak)], 0);
    EXPECT_NE(open->trackMask[0], 0);
    EXPECT_EQ(open->layer, 1);
    EXPECT_EQ(s.getAnimation("closedbeak")->layer, 1);
    EXPECT_TRUE(s.isPlaying("fly"));
    EXPECT_TRUE(s.isPlaying("closedbeak"));

    // A mesh without a skeleton flies and drops its bombs from its origin.
    FlyingRobotHead& bare = head({200, 0, 0}, kTowardPlusX, "tiles/box");
    bed.spawnTarget({210, -40, 0});
    for (int i = 0; i < 30 && bombs().empty(); ++i) bed.step(kStep);
    ASSERT_EQ(bombs().size(), 1u);
    // Dropped at the head, then moved by its own first step.
    EXPECT_NEAR(bombs()[0]->unit->position.x, bare.unit->position.x, 0.6f);
    EXPECT_NEAR(bombs()[0]->unit->position.y, bare.unit->position.y, 0.6f);
}

TEST_F(HeadTest, ABombRunOpensTheBeakOnAFourthStepDropsAndClosesAndWaitsOnePointFiveSeconds) {
    FlyingRobotHead& h = head({0, 40, 0});
    testkit::Target* player = bed.spawnTarget({10, 0, 0});
    struct Seen {
        float opened = -1, dropped = -1, closed = -1, reopened = -1;
    } seen;
    // A bomb is a fish when its draw's low seven bits are all 0, and only then.
    testkit::ScriptedDraws draws;
    draws.script({128, 64});
    std::vector<std::string> meshes;
    int openStep = -1;
    for (int step = 1; step <= 180; ++step) {
        const size_t before = bombs().size();
        bed.step(kStep);
        for (size_t k = before; k < bombs().size(); ++k) meshes.push_back(bombs()[k]->unit->getMeshName());
        player->unit->position.x = h.unit->position.x + 10.0f;  // it keeps under the head
        const float t = bed.now();
        if (seen.opened < 0 && h.beakOpenTime >= 0) {
            seen.opened = t;
            openStep = step;
        }
        if (seen.dropped < 0 && bombs().size() > before) seen.dropped = t;
        if (seen.opened >= 0 && seen.closed < 0 && h.beakOpenTime < 0) seen.closed = t;
        if (seen.closed >= 0 && seen.reopened < 0 && h.beakOpenTime >= 0) seen.reopened = t;
    }
    // Each in the first step past its time.
    auto after = [](float gap, float wanted) { return gap > wanted && gap <= wanted + kStep + 1e-4f; };
    EXPECT_EQ(openStep, 4) << "the first step whose count is a multiple of 4";
    ASSERT_GE(seen.dropped, 0.0f);
    EXPECT_TRUE(after(seen.dropped - seen.opened, 0.02f)) << seen.dropped - seen.opened;
    EXPECT_TRUE(after(seen.closed - seen.opened, 0.5f)) << seen.closed - seen.opened;
    // The next run: 1.5 s after the drop, on a fourth step.
    EXPECT_GT(seen.reopened - seen.dropped, 1.5f);
    EXPECT_LT(seen.reopened - seen.dropped, 1.5f + 5.0f * kStep);
    EXPECT_EQ(meshes, (std::vector<std::string>{"bombfish", "bomb1"}));
}

// The beak as the skeleton poses it: the turn of its bone away from its rest, in degrees.
float beakDegrees(const FlyingRobotHead& h, int beak) {
    const Quorvan::Bone& bone = h.unit->skeleton->bones[static_cast<size_t>(beak)];
    const Quat& a = bone.localRotation;
    const Quat& b = bone.bindLocalRotation;
    const float dot = std::fabs(a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z);
    return 2.0f * std::acos(std::min(dot, 1.0f)) * 180.0f / kPi;
}

TEST_F(HeadTest, TheBeakStaysShutThroughALongFlightAndStaysOpenFromJustAfterItOpensUntilItCloses) {
    // Alone, for eight seconds: shut in every step.
    FlyingRobotHead& alone = head({0, 40, 0});
    const int beak = alone.unit->findBone("root|neck|head|head1");
    ASSERT_GE(beak, 0);
    float widest = 0.0f;
    for (int step = 0; step < 480; ++step) {
        bed.step(kStep);
        widest = std::max(widest, beakDegrees(alone, beak));
    }
    EXPECT_LT(widest, 0.5f) << "the shut beak moved";
    bed.world().clear();

    // Over a player, for six seconds of bomb runs: once the crossfade into each pose is over (0.1 s
    // to open, 0.2 s to shut), the beak stands still in it until the next.
    FlyingRobotHead& h = head({0, 40, 0});
    testkit::Target* player = bed.spawnTarget({10, 0, 0});
    float openedAt = -1.0f, closedAt = 0.0f;
    float openLow = 1e9f, openHigh = -1.0f, shutHigh = 0.0f;
    int runs = 0;
    for (int step = 0; step < 360; ++step) {
        const bool wasOpen = h.beakOpenTime >= 0.0f;
        bed.step(kStep);
        player->unit->position.x = h.unit->position.x + 10.0f;
        const float t = bed.now();
        if (!wasOpen && h.beakOpenTime >= 0.0f) openedAt = t, ++runs;
        if (wasOpen && h.beakOpenTime < 0.0f) closedAt = t;
        const float degrees = beakDegrees(h, beak);
        if (h.beakOpenTime >= 0.0f && t > openedAt + 0.1f + 2 * kStep) {
            openLow = std::min(openLow, degrees);
            openHigh = std::max(openHigh, degrees);
        } else if (h.beakOpenTime < 0.0f && t > closedAt + 0.2f + 2 * kStep) {
            shutHigh = std::max(shutHigh, degrees);
        }
    }
    EXPECT_GE(runs, 3);
    EXPECT_NEAR(openLow, 35.0f, 0.5f) << "open, it closed again";
    EXPECT_NEAR(openHigh, 35.0f, 0.5f);
    EXPECT_LT(shutHigh, 0.5f) << "shut, it opened again";
}

TEST_F(HeadTest, ThePlayersSpeedLeadsItsPositionOverTheHeightBetweenThem) {
    struct Case {
        const char* what;
        Quat rotation;
        float dx;  // the player's x from the head
        Vec3 velocity;
        bool opens;
    };
    const Case cases[] = {
        {"standing 10 ahead", kTowardPlusX, 10, {}, true},
        {"standing 30 ahead", kTowardPlusX, 30, {}, false},
        {"running away: led 50 further", kTowardPlusX, 10, {80, 0, 0}, false},
        {"running toward it from 60 ahead", kTowardPlusX, 60, {-80, 0, 0}, true},
        {"slowly away, level: led to 23", kTowardPlusX, 10.5f, {20, 0, 0}, false},
        {"slowly away, rising: led to 18", kTowardPlusX, 10.5f, {20, 100, 0}, true},
        {"behind it", kTowardPlusX, -10, {}, false},
        {"facing -x, 10 ahead", kTowardMinusX, -10, {}, true},
        {"facing -x, running away", kTowardMinusX, -10, {-80, 0, 0}, false},
    };
    for (const Case& c : cases) {
        FlyingRobotHead& h = head({0, 50, 0}, c.rotation);
        h.stepCount = 3;  // the next step looks
        testkit::Target* player = bed.spawnTarget({c.dx, 0, 0});
        player->velocity = c.velocity;
        bed.step(kStep);
        EXPECT_EQ(h.beakOpenTime >= 0.0f, c.opens) << c.what;
        bed.world().clear();
    }
}

TEST_F(HeadTest, TwoPointsKillItWithoutBloodOrDrop) {
    FlyingRobotHead& h = head({0, 0, 0});
    EXPECT_EQ(h.hit(nullptr, Vec3{4, 0, 0}, Vec3{5, 1, 0}, 1, 0, Vec3{}), 0) << "beside the body";
    EXPECT_EQ(h.hit(nullptr, Vec3{-1, 8, 0}, Vec3{1, 10, 0}, 1, 0, Vec3{}), 1);
    EXPECT_FALSE(h.dead);
    EXPECT_EQ(h.hit(nullptr, Vec3{-1, -3, 0}, Vec3{1, -1, 0}, 1, 0, Vec3{}), 1);
    EXPECT_TRUE(h.dead);
    EXPECT_EQ(effects("animal_death"), 1u);
    std::vector<Thingy*> decals;
    bed.world().collectGroup(ThingyGroup::Props, decals);
    bed.world().collectGroup(ThingyGroup::Pickups, decals);
    EXPECT_TRUE(decals.empty());
}

// ---- The bomb --------------------------------------------------------------------------------------

TEST_F(HeadTest, ABombFromAHeadFlyingRightSlowsToAFallOf85AfterASecond) {
    FlyingRobotHeadBomb& b = bomb({0, 50, 0});
    EXPECT_NEAR(b.velocity.x, 30.0f, 1e-4f);
    EXPECT_EQ(b.velocity.y, -15.0f);
    bed.run(1.0f, kStep);
    EXPECT_NEAR(b.velocity.x, 0.0f, 1e-4f);
    EXPECT_NEAR(b.velocity.y, -85.0f, 1e-3f);
    EXPECT_NEAR(b.unit->position.z, 3.0f, 1e-4f);
    // It tumbles about its own x axis.
    EXPECT_GT(std::fabs(b.unit->rotation.x), 0.1f);

    // Thrown upward it only moves sideways in its first step, then falls.
    FlyingRobotHeadBomb& thrown = bomb({0, 0, 0});
    thrown.velocity = Vec3{20, 50, 0};
    bed.step(kStep);
    EXPECT_EQ(thrown.unit->position.y, 0.0f);
    EXPECT_GT(thrown.unit->position.x, 0.0f);
    bed.step(kStep);
    EXPECT_LT(thrown.unit->position.y, 0.0f);
}

TEST_F(HeadTest, ABombBornInATileFallsThroughItAndBurstsAtTheNextBreakingWhatBreaks) {
    // A solid cell at the spawn, open air, then a breakable crate on a solid floor.
    testkit::fillTileGrid(bed.tiles, {"#", ".", ".", ".", "#"}, 0.0f, 0.0f);
    bed.tiles.placeByName("tiles/fort/crate", Vec3{0, 10, 0});  // breakable solid, with its unit
    FlyingRobotHeadBomb& b = bomb({0, 40, 0}, Quat{});
    EXPECT_TRUE(b.inStartTile);
    bed.step(kStep);
    EXPECT_TRUE(b.inStartTile);
    EXPECT_GT(b.unit->position.z, 0.0f) << "drifting toward 8 inside it";
    int steps = 0;
    while (!bombs().empty() && steps < 300) {
        bed.step(kStep);
        ++steps;
    }
    ASSERT_TRUE(bombs().empty());
    EXPECT_EQ(effects("bomb1_explosion"), 1u);
    EXPECT_EQ(bed.tiles.getTileAt(0, 10, 0, kTileAny), nullptr) << "the crate broke";
    EXPECT_NE(bed.tiles.getTileAt(0, 0, 0, kTileSolid), nullptr) << "the floor stayed";
    EXPECT_NE(bed.tiles.getTileAt(0, 40, 0, kTileSolid), nullptr);
    EXPECT_EQ(bed.camera->shakeAmount, 0.6f);
    EXPECT_EQ(bed.camera->shakeDecay, 2.0f);
}

// Its blast breaks the tiles within 5 of it: bursting on a crate at x 0.5, it breaks the crate whose
// face lies 4.5 to its right and leaves the one 5.5 to its left.
TEST_F(HeadTest, TheBombsBlastBreaksTheCratesWithinFiveOfItAndNoFarther) {
    testkit::fillTileGrid(bed.tiles, {".#.", "...", "...", "...", "###"}, -10.0f, 0.0f);
    for (float x : {-10.0f, 0.0f, 10.0f}) bed.tiles.placeByName("tiles/fort/crate", Vec3{x, 10, 0});
    bomb({0.5f, 40, 0}, Quat{});
    for (int steps = 0; !bombs().empty() && steps < 300; ++steps) bed.step(kStep);
    ASSERT_EQ(effects("bomb1_explosion"), 1u);
    EXPECT_EQ(bed.tiles.getTileAt(0, 10, 0, kTileAny), nullptr) << "the crate it burst on";
    EXPECT_EQ(bed.tiles.getTileAt(10, 10, 0, kTileAny), nullptr) << "4.5 to its right";
    EXPECT_NE(bed.tiles.getTileAt(-10, 10, 0, kTileAny), nullptr) << "5.5 to its left";
}

TEST_F(HeadTest, ABombOnAPlayerStrikesItTwiceInOneStepAndBurstsOnAPlatform) {
    testkit::Target* player = bed.spawnTarget({0, -2, 0}, {-1, 0, -1}, {1, 2, 1});
    bomb({0, 0, 0}, Quat{});
    bed.step(kStep);
    EXPECT_EQ(player->hits, 2) << "the contact, then the blast";
    EXPECT_TRUE(bombs().empty());

    constexpr int kPlatformType = testkit::TestTypeId::HeadPlatform;  // the stand-in platform's own type id
    testkit::StandInPlatforms platforms(kPlatformType);
    World& world = bed.world();
    world.spawnThingy(kPlatformType, "platforms/platform", Vec3{100, 0, 0}, Quat{});
    bomb({100, 2, 0}, Quat{});  // inside the platform's box
    bed.step(kStep);
    EXPECT_TRUE(bombs().empty());
    EXPECT_EQ(effects("bomb1_explosion"), 2u);
    world.clear();
}

TEST_F(HeadTest, TheBlastReachesFiveToEachSideOfTheBomb) {
    constexpr int kPlatformType = 918;  // the stand-in platform's own type id
    testkit::StandInPlatforms platforms(kPlatformType);
    bed.world().spawnThingy(kPlatformType, "platforms/platform", Vec3{100, 0, 0}, Quat{});
    struct Row {
        Vec3 at;  // a target 1 wide and 1 high
        bool struck;
    };
    const Row rows[] = {{{94.6f, 2, 0}, true},   {{94.4f, 2, 0}, false},  {{105.4f, 2, 0}, true},
                        {{105.6f, 2, 0}, false}, {{100, -3.4f, 0}, true}, {{100, -3.6f, 0}, false},
                        {{100, 7.4f, 0}, true},  {{100, 7.6f, 0}, false}};
    std::vector<testkit::Target*> targets;
    for (const Row& r : rows) targets.push_back(bed.spawnTarget(r.at, {-0.5f, -0.5f, -1}, {0.5f, 0.5f, 1}));
    bomb({100, 2, 0}, Quat{});  // inside the platform's box: it bursts in its first step
    bed.step(kStep);
    ASSERT_EQ(effects("bomb1_explosion"), 1u);
    for (size_t k = 0; k < targets.size(); ++k)
        EXPECT_EQ(targets[k]->hits, rows[k].struck ? 1 : 0) << rows[k].at.x << ", " << rows[k].at.y;
    bed.world().clear();
}

TEST_F(HeadTest, ABombLeavesQuietlyOffScreen) {
    FlyingRobotHeadBomb& b = bomb({0, 0, 0});
    b.velocity = Vec3{0, -150, 0};
    bed.run(2.0f, kStep);
    EXPECT_TRUE(bombs().empty());
    EXPECT_EQ(effects("bomb1_explosion"), 0u);
}

TEST_F(HeadTest, ABombASpawnEventMadeTellsTheEventNothingOfItsEnd) {
    testkit::fillTileGrid(bed.tiles, {"#"}, 0.0f, -40.0f);
    bed.events.loadText("{\nSpawnEnemy{ pos 0 0 0 rot 0 0 1 0 mesh bomb1 type 5 }\nStartupTriggers 1 0\n}\n");
    auto* spawner = static_cast<SpawnEnemyEvent*>(bed.events.getEvent(0));
    ASSERT_NE(spawner, nullptr);
    bed.events.update();
    ASSERT_EQ(bombs().size(), 1u);
    EXPECT_EQ(bombs()[0]->linkedEvent, 0);
    for (int i = 0; i < 120 && effects("bomb1_explosion") == 0; ++i) {
        bed.step(kStep);
        bed.events.update();
    }
    EXPECT_EQ(effects("bomb1_explosion"), 1u);
    EXPECT_FLOAT_EQ(spawner->respawnDelay, 0.0f) << "no notice: no respawn delay";
    // Nor does one that leaves off screen.
    auto* watcher = new testkit::RecordingEvent();
    bed.events.addEvent(watcher);
    FlyingRobotHeadBomb& away = bomb({500, 0, 0});  // clear of the floor
    away.linkedEvent = watcher->index;
    away.velocity = Vec3{0, -150, 0};
    const ThingyRef ref = bed.world().ref(&away);
    for (int i = 0; i < 240 && bed.world().resolve(ref); ++i) bed.step(kStep);
    EXPECT_EQ(bed.world().resolve(ref), nullptr);
    EXPECT_EQ(effects("bomb1_explosion"), 1u);
    EXPECT_EQ(watcher->spawnDones, 0);
}

TEST_F(HeadTest, ABanditsDynamiteIsABombThatFliesSidewaysFirstAndBurstsOnTheFloor) {
    testkit::fillTileGrid(bed.tiles, {std::string(41, '.'), std::string(41, '.'), std::string(41, '#')},
                          -200.0f, 0.0f);
    auto* thrower = bed.spawnAs<Bandit1>(ThingyType::Bandit1, "enemies/bandit", Vec3{0, 5, 0}, kTowardPlusX);
    thrower->setParam(0, static_cast<float>(Bandit1::kDynamite));
    const float start = bed.now();
    while (bombs().empty() && bed.now() - start < 6.0f) bed.step(kStep);
    ASSERT_EQ(bombs().size(), 1u) << "the throw is a real bomb";
    const FlyingRobotHeadBomb& b = *bombs()[0];
    EXPECT_EQ(b.unit->getMeshName(), "dynamite");
    // Thrown up and forward: its first step held the rise at 0 and kept the throw's sideways speed.
    EXPECT_EQ(b.velocity.y, 0.0f);
    EXPECT_GE(b.velocity.x, 50.0f - 30.0f * kStep - 1e-4f);
    EXPECT_LE(b.velocity.x, 100.0f);
    for (int i = 0; i < 300 && !bombs().empty(); ++i) bed.step(kStep);
    EXPECT_TRUE(bombs().empty());
    EXPECT_EQ(effects("bomb1_explosion"), 1u);
}

}  // namespace
