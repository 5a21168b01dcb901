// The fireball cannon and its shot at a fixed step: the trigger box and the wider one, the three
// shots and the return to idle, the muzzle clear of the floor, a mesh without the jaw, the death
// with its drop; the shot's rise and fall, its growth, its time scale, its one strike, its burst on
// a tile, its end off screen and its pictures.
#include "game/enemies/FireBallCannon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/enemies/FireBallCannonShot.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;
using Kind = testkit::StartRecorder::Kind;

constexpr float kStep = 1.0f / 60.0f;

// A turn about z by the angle: its x axis is the launch direction.
Quat launch(float angle) {
    return Quat{std::cos(angle / 2), 0, 0, std::sin(angle / 2)};
}

class CannonTest : public ::testing::Test {
  protected:
    CannonTest() { bed.world().trailWorkspace = &trails; }
    ~CannonTest() override {
        bed.world().clear();
        bed.world().trailWorkspace = nullptr;
    }

    FireBallCannon& cannon(Vec3 at, const std::string& mesh = "enemies/cannon") {
        return *bed.spawnAs<FireBallCannon>(ThingyType::FireBallCannon, mesh, at);
    }
    FireBallCannonShot& shot(Vec3 at, float angle = kPi / 2.0f) {
        return *bed.spawnAs<FireBallCannonShot>(ThingyType::FireBallCannonShot, "tiles/box", at,
                                                launch(angle));
    }
    std::vector<FireBallCannonShot*> shots() {
        std::vector<Thingy*> all;
        bed.world().collectGroup(ThingyGroup::Bullets, all);
        std::vector<FireBallCannonShot*> out;
        for (Thingy* t : all)
            if (t->typeId == ThingyType::FireBallCannonShot)
                out.push_back(static_cast<FireBallCannonShot*>(t));
        return out;
    }
    // Runs until the time, noting when each new shot appeared (and its sideways speed, if asked).
    void runNoting(float until, std::vector<float>& times, std::set<std::uint64_t>& seen,
                   std::vector<float>* sideways = nullptr) {
        while (bed.now() < until - 1e-4f) {
            bed.step(kStep);
            for (FireBallCannonShot* s : shots()) {
                if (!seen.insert(s->serial).second) continue;
                times.push_back(bed.now());
                if (sideways) sideways->push_back(s->velocity.x);
            }
        }
    }

    testkit::LevelBed bed;
    testkit::StartRecorder recorder;
    Quorvan::GuiSceneWorkspace trails{nullptr, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
};

TEST_F(CannonTest, APlayerInTheTriggerBoxGetsThreeShotsAndTheCannonThenGoesBackToIdle) {
    FireBallCannon& c = cannon({0, 0, 0});
    EXPECT_EQ(c.health, 4.0f);
    EXPECT_EQ(c.boxOffset.y, 14.0f);
    EXPECT_EQ(c.unit->scale.x, 2.6f);
    testkit::Target* player = bed.spawnTarget({-45, -60, 0});
    bed.step(kStep);
    ASSERT_TRUE(c.firing) << "45 left and 60 below is inside";
    const float triggered = bed.now();
    EXPECT_TRUE(c.unit->skeleton->isPlaying("to_fire"));
    player->unit->position = Vec3{-500, 0, 0};  // gone at once

    // Each shot tilts by a draw of -0.5..0.5 radian from straight up, so its sideways speed is
    // 80 x cos(pi / 2 + tilt): every draw the lowest here (the flashes draw too), the highest below.
    testkit::ScriptedDraws draws;
    draws.script(std::vector<int>(100000, 0));
    std::vector<float> times, sideways;
    std::set<std::uint64_t> seen;
    float idleAt = -1.0f;
    while (bed.now() < triggered + 5.0f) {
        runNoting(bed.now() + kStep, times, seen, &sideways);
        if (idleAt < 0.0f && !c.firing) idleAt = bed.now() - triggered;
    }
    for (float speed : sideways) EXPECT_NEAR(speed, 80.0f * std::sin(0.5f), 1e-3f);
    // Each in the first step past its time: 1.1 s after the trigger, then every 0.8 s, and the
    // return to idle at the fourth count, about 3.5 s in.
    ASSERT_EQ(times.size(), 3u);
    auto within = [](float gap, float wanted) {
        return gap >= wanted - 1e-4f && gap <= wanted + kStep + 1e-4f;
    };
    EXPECT_TRUE(within(times[0] - triggered, 1.1f)) << times[0] - triggered;
    EXPECT_TRUE(within(times[1] - times[0], 0.8f)) << times[1] - times[0];
    EXPECT_TRUE(within(times[2] - times[1], 0.8f)) << times[2] - times[1];
    EXPECT_TRUE(within(idleAt + triggered - times[2], 0.8f)) << idleAt;
    EXPECT_NEAR(idleAt, 3.5f, 4.0f * kStep + 1e-4f);
    EXPECT_EQ(recorder.of(Kind::Effect, "turret_flash").size(), 3u);
}

// Idle, it looks round every 4 s: each look in the first step past 4 s after the one before.
TEST_F(CannonTest, IdleItLooksRoundEveryFourSeconds) {
    FireBallCannon& c = cannon({0, 0, 0});
    testkit::AnimationRecorder animations;
    std::vector<float> looks;
    size_t seen = 0;
    while (bed.now() < 12.5f) {
        bed.step(kStep);
        for (; seen < animations.starts.size(); ++seen)
            if (animations.starts[seen].name == "look") looks.push_back(bed.now());
    }
    EXPECT_FALSE(c.firing);
    ASSERT_EQ(looks.size(), 3u);
    float last = 0.0f;
    for (size_t i = 0; i < looks.size(); ++i) {
        EXPECT_GE(looks[i] - last, 4.0f - 1e-3f) << i;
        EXPECT_LE(looks[i] - last, 4.0f + kStep + 1e-3f) << i;
        last = looks[i];
    }
}

TEST_F(CannonTest, APlayerFiftyFiveLeftDoesNotTriggerItButKeepsItFiring) {
    FireBallCannon& c = cannon({0, 0, 0});
    testkit::Target* player = bed.spawnTarget({-55, -60, 0});
    bed.run(1.0f, kStep);
    EXPECT_FALSE(c.firing);
    player->unit->position = Vec3{-45, -60, 0};
    bed.step(kStep);
    ASSERT_TRUE(c.firing);
    player->unit->position = Vec3{-55, -60, 0};  // in the wider box only
    testkit::ScriptedDraws draws;
    draws.script(std::vector<int>(100000, 2047));  // every shot at the highest tilt
    std::vector<float> times, sideways;
    std::set<std::uint64_t> seen;
    runNoting(bed.now() + 6.0f, times, seen, &sideways);
    EXPECT_TRUE(c.firing);
    EXPECT_GE(times.size(), 6u) << "more than three while it stays";
    for (float speed : sideways) EXPECT_NEAR(speed, -80.0f * std::sin(0.5f), 1e-3f);
}

// The trigger box reaches 50 to either side, 70 below and 50 above the cannon's origin; once three
// shots have gone, a player within the wider box (60 aside, 80 below, 50 above) keeps it firing.
TEST_F(CannonTest, ItsTriggerBoxAndItsWiderBoxEndWhereTheyShould) {
    struct Case {
        Vec3 player;
        bool triggers, keepsFiring;
    };
    const Case cases[] = {
        {{-49, -60, 0}, true, true}, {{49, -60, 0}, true, true},   {{-51, -60, 0}, false, true},
        {{59, -60, 0}, false, true}, {{61, -60, 0}, false, false}, {{-61, -60, 0}, false, false},
        {{0, -69, 0}, true, true},   {{0, -71, 0}, false, true},   {{0, -79, 0}, false, true},
        {{0, -81, 0}, false, false}, {{0, 49, 0}, true, true},     {{0, 51, 0}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.player.x << ", " << c.player.y);
        FireBallCannon& cannonThere = cannon({0, 0, 0});
        testkit::Target* player = bed.spawnTarget(c.player);
        bed.step(kStep);
        EXPECT_EQ(cannonThere.firing, c.triggers);
        // Set off by a player in the middle of its box, then left with the one of the row.
        player->unit->position = Vec3{0, -30, 0};
        bed.step(kStep);
        ASSERT_TRUE(cannonThere.firing);
        player->unit->position = c.player;
        bed.run(3.6f, kStep);  // the third shot at 2.7 s, the next count at 3.5 s
        EXPECT_EQ(cannonThere.firing, c.keepsFiring);
        cannonThere.dead = player->dead = true;
        for (FireBallCannonShot* s : shots()) s->dead = true;
        bed.step(kStep);
    }
}

TEST_F(CannonTest, ItsShotsLeaveFromTheJawClearOfTheFloorItStandsOn) {
    testkit::fillTileGrid(bed.tiles, {"...", "###"}, -10.0f, -5.0f);  // the floor's top at y 0
    FireBallCannon& c = cannon({0, 0, 0});
    const Vec3 m = c.muzzle();
    EXPECT_NEAR(m.y, 2.6f * 6.8f, 0.5f);
    EXPECT_EQ(bed.tiles.getTileAt(m.x, m.y, m.z, kTileSolid), nullptr);
    bed.spawnTarget({20, -20, 0});
    bed.run(1.2f, kStep);
    ASSERT_EQ(shots().size(), 1u);
    EXPECT_FALSE(shots()[0]->dead);
    EXPECT_TRUE(recorder.of(Kind::Effect, "bullet_hit").empty()) << "no burst in the floor";
    EXPECT_NEAR(recorder.of(Kind::Effect, "turret_flash")[0].position.y, m.y, 0.5f);

    // A mesh without the jaw (or any skeleton) fires from its origin.
    bed.world().clear();
    cannon({100, 30, 0}, "tiles/box");
    bed.spawnTarget({130, 0, 0});
    bed.run(1.2f, kStep);
    ASSERT_EQ(shots().size(), 1u);
    const auto flashes = recorder.of(Kind::Effect, "turret_flash");
    EXPECT_FLOAT_EQ(flashes.back().position.x, 100.0f);
    EXPECT_FLOAT_EQ(flashes.back().position.y, 30.0f);
}

TEST_F(CannonTest, FourPointsKillItWithABlastAndADropTenAboveItsOrigin) {
    FireBallCannon& c = cannon({0, 0, 0});
    bed.spawnTarget({300, 0, 0});  // a player for the drop to look at
    const Vec3 lo{-1, 5, 0}, hi{1, 6, 0};
    EXPECT_EQ(c.hit(nullptr, Vec3{5, 5, 0}, Vec3{6, 6, 0}, 1, 0, Vec3{}), 0) << "beside the body";
    EXPECT_EQ(c.hit(nullptr, lo, hi, 3.0f, 0, Vec3{}), 1);
    EXPECT_FALSE(c.dead);
    Quorvan::setRandomSource([] { return 0; });  // the drop's first draw: a cake
    EXPECT_EQ(c.hit(nullptr, lo, hi, 1.0f, 0, Vec3{}), 1);
    Quorvan::setRandomSource(nullptr);
    EXPECT_TRUE(c.dead);
    EXPECT_EQ(c.hit(nullptr, lo, hi, 1.0f, 0, Vec3{}), 0) << "dead";
    EXPECT_EQ(recorder.of(Kind::Effect, "bomb1_explosion").size(), 1u);
    std::vector<Thingy*> pickups;
    bed.world().collectGroup(ThingyGroup::Pickups, pickups);
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_FLOAT_EQ(pickups[0]->unit->position.y, 10.0f);
}

TEST_F(CannonTest, AFireballRisesForPoint4SecondsThenFallsAtMost100ASecond) {
    FireBallCannonShot& s = shot({0, -60, 0});
    EXPECT_NEAR(s.velocity.y, 80.0f, 1e-4f);
    EXPECT_FALSE(s.unit->visible);
    float top = s.unit->position.y, topTime = 0.0f;
    float slowest = 0.0f;
    float sizeAt08 = 0.0f;
    while (bed.now() < 1.5f - 1e-4f) {
        bed.step(kStep);
        if (s.unit->position.y > top) {
            top = s.unit->position.y;
            topTime = bed.now();
        }
        slowest = std::fmin(slowest, s.velocity.y);
        if (std::fabs(bed.now() - 0.8f) < 1e-4f) sizeAt08 = s.size;
    }
    EXPECT_NEAR(topTime, 0.4f, kStep + 1e-4f);
    EXPECT_EQ(slowest, -100.0f);
    EXPECT_NEAR(sizeAt08 / s.fullSize, 0.98f, 0.01f);
    EXPECT_NEAR(s.unit->position.z, 6.0f * (1.0f - std::exp(-1.5f)), 0.05f) << "drifting toward 6";
}

TEST_F(CannonTest, ATimeScaleSlowsGrowthFallAndFlightButNotTheSpin) {
    FireBallCannonShot& normal = shot({0, 0, 0});
    FireBallCannonShot& slow = shot({30, 0, 0});
    slow.timeScale = 0.9f;
    for (int i = 0; i < 12; ++i) bed.step(kStep);
    EXPECT_LT(slow.size, normal.size);
    EXPECT_LT(slow.unit->position.y, normal.unit->position.y);
    EXPECT_GT(slow.velocity.y, normal.velocity.y - 1e-4f);
    // The same as a shot at full speed after nine tenths of the time.
    FireBallCannonShot& reference = shot({60, 0, 0});
    for (int i = 0; i < 12; ++i) reference.update(0, 0.9f * kStep);
    EXPECT_NEAR(slow.size, reference.size, 1e-4f);
    EXPECT_NEAR(slow.unit->position.y, reference.unit->position.y, 1e-3f);
    ASSERT_NE(slow.trailBitmaps[0], nullptr);
    EXPECT_FLOAT_EQ(slow.trailBitmaps[0]->rotation, normal.trailBitmaps[0]->rotation);
    EXPECT_FLOAT_EQ(slow.trailBitmaps[0]->rotation, 13.0f * bed.now());
}

TEST_F(CannonTest, AFireballStrikesAPlayerOnceAndBurstsAndNothingCanShootIt) {
    testkit::Target* player = bed.spawnTarget({0, 10, 0}, {-1, 0, -1}, {1, 2, 1});
    FireBallCannonShot& s = shot({0, 0, 0});
    EXPECT_EQ(s.group, ThingyGroup::Bullets);
    EXPECT_EQ(s.hit(nullptr, Vec3{-10, -10, -10}, Vec3{10, 10, 10}, 5, 0, Vec3{}), 0);
    EXPECT_EQ(bed.world().hitBox(ThingyGroup::Bullets, nullptr, Vec3{-10, -10, -10}, Vec3{10, 10, 10}, 5, 0,
                                 Vec3{}, true),
              0);
    bed.run(1.0f, kStep);
    EXPECT_EQ(player->hits, 1);
    EXPECT_EQ(player->damageTaken, 1.0f);
    EXPECT_TRUE(shots().empty());
    EXPECT_EQ(recorder.of(Kind::Effect, "bullet_hit").size(), 1u);
    EXPECT_TRUE(trails.panel.children.empty()) << "its pictures went with it";
}

TEST_F(CannonTest, AFireballBurstsOnATileAndLeavesQuietlyOffScreen) {
    testkit::fillTileGrid(bed.tiles, {"#"}, 0.0f, 10.0f);
    shot({0, 0, 0});
    bed.run(1.0f, kStep);
    EXPECT_TRUE(shots().empty());
    EXPECT_EQ(recorder.of(Kind::Effect, "bullet_hit").size(), 1u);

    // Flung sideways it leaves the screen (1.5 screen distances) without an effect.
    recorder.clear();
    FireBallCannonShot& far = shot({0, 0, 0}, 0.0f);
    far.velocity = Vec3{400, 0, 0};
    bed.run(2.0f, kStep);
    EXPECT_TRUE(shots().empty());
    EXPECT_TRUE(recorder.of(Kind::Effect, "bullet_hit").empty());
}

TEST_F(CannonTest, ThreeSpinningPicturesTrailTheFireballEachAQuarterSmallerAndFainter) {
    FireBallCannonShot& s = shot({0, 0, 0});
    ASSERT_EQ(trails.panel.children.size(), 3u);
    bed.run(0.5f, kStep);
    const float r = s.fullSize / 4.0f;
    Vec3 c = s.unit->position;
    for (int i = 0; i < 3; ++i) {
        const Quorvan::GuiObject& b = *s.trailBitmaps[i];
        const float size = (1.0f - 0.25f * i) * s.size;
        EXPECT_FLOAT_EQ(b.colour[3], 1.0f - 0.25f * i);
        EXPECT_NEAR(b.width, size, 1e-4f);
        // The square's centre is the copy's point.
        const float a = b.rotation;
        const float cx = b.x + (std::cos(a) - std::sin(a)) * size / 2.0f;
        const float cy = b.y + (std::sin(a) + std::cos(a)) * size / 2.0f;
        EXPECT_NEAR(cx, c.x, 1e-3f) << i;
        EXPECT_NEAR(cy, c.y, 1e-3f) << i;
        EXPECT_NEAR(b.z, c.z, 1e-4f) << i;
        c = c - s.velocity * (0.02f * r) - Vec3{0, 0, 0.01f};
    }
}

}  // namespace
