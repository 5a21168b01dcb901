// The hatch bandit: it pops up for a player in front of it after 0.35 s in its square (1.35 s when the
// player stood there from its first step on), at once within 7 even from behind, and never for a
// player behind it farther off; leaving the square resets its timer; it shoots twice and ducks; it is
// struck only while up; its death hides the "bandit1" body, tells its event once and leaves it inert.
#include "game/enemies/HatchBandit.h"

#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/StartRecorder.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 64.0f;

class HatchBanditTest : public ::testing::Test {
  protected:
    // A bandit facing +x (its +z model turned onto +x).
    HatchBandit& bandit(Vec3 at = {0, 0, 0}) {
        Quat right;
        Quorvan::quatFromAxisAngle(right, 1.5707963f, Vec3{0, 1, 0});
        return *bed.spawnAs<HatchBandit>(ThingyType::HatchBandit, "enemies/hatchbandit", at, right);
    }
    // Steps until the bandit is up; the seconds it took, or `limit`.
    float untilUp(HatchBandit& b, float limit) {
        float t = 0;
        while (b.mode != HatchBandit::kUp && t < limit) {
            bed.step(kStep);
            t += kStep;
        }
        return t;
    }
    static int bodyShown(const HatchBandit& b, bool body) {
        int n = 0;
        for (const Quorvan::SubMeshInstance& s : b.unit->submeshes)
            if (s.material && (s.material->name == "bandit1") == body) n += s.visible;
        return n;
    }

    testkit::LevelBed bed;
};

TEST_F(HatchBanditTest, PopsUpForAPlayerInFrontAfterItsWait) {
    struct Case {
        const char* what;
        bool outsideFirst;  // one step outside the square before the player steps in front
        Vec3 place;         // where the player then stands
        float wait;         // 3: it never pops up
    };
    // The square reaches 40 from the bandit each way, its edges outside.
    for (const Case& c :
         {Case{"in front from the first step", false, {20, 0, 0}, 1.35f},
          Case{"after the square", true, {20, 0, 0}, 0.35f}, Case{"39 ahead", true, {39, 0, 0}, 0.35f},
          Case{"41 ahead", true, {41, 0, 0}, 3.0f}, Case{"39 above", true, {20, 39, 0}, 0.35f},
          Case{"39 below", true, {20, -39, 0}, 0.35f}, Case{"41 below", true, {20, -41, 0}, 3.0f}}) {
        SCOPED_TRACE(c.what);
        HatchBandit& b = bandit();
        testkit::Target& player = *bed.spawnTarget(c.outsideFirst ? Vec3{100, 0, 0} : c.place);
        if (c.outsideFirst) {
            bed.step(kStep);
            EXPECT_FLOAT_EQ(b.timer, 0.0f);
            player.unit->position = c.place;
        }
        EXPECT_NEAR(untilUp(b, 3), c.wait, kStep + 1e-4f);
        b.dead = player.dead = true;
        bed.step(kStep);
    }
}

TEST_F(HatchBanditTest, LeavingTheSquareResetsItsTimer) {
    HatchBandit& b = bandit();
    testkit::Target& player = *bed.spawnTarget({100, 0, 0});
    bed.step(kStep);
    player.unit->position.x = 20;
    bed.run(0.25f, kStep);
    EXPECT_EQ(b.mode, HatchBandit::kHidden);
    player.unit->position.y = 40;  // out of the square above it
    bed.step(kStep);
    EXPECT_FLOAT_EQ(b.timer, 0.0f);
    player.unit->position.y = 0;
    EXPECT_NEAR(untilUp(b, 3), 0.35f, kStep + 1e-4f);
}

TEST_F(HatchBanditTest, APlayerBehindItPopsItUpOnlyWithin7) {
    HatchBandit& b = bandit();
    testkit::Target& player = *bed.spawnTarget({-20, 0, 0});
    bed.run(3.0f, kStep);
    EXPECT_EQ(b.mode, HatchBandit::kHidden);
    player.unit->position.x = -6.9f;
    bed.step(kStep);
    EXPECT_EQ(b.mode, HatchBandit::kUp);
}

TEST_F(HatchBanditTest, ShootsTwiceDucksAndIsStruckOnlyWhileUp) {
    testkit::StartRecorder starts;
    HatchBandit& b = bandit();
    bed.spawnTarget({-5, 0, 0});  // within 7: up at once, out of its line of fire
    const Vec3 body = b.unit->position + Vec3{0, 4, 0};
    EXPECT_EQ(b.hit(nullptr, body, body, 0, 0, {}), 0);  // hidden: the shot flies on
    bed.step(kStep);
    ASSERT_EQ(b.mode, HatchBandit::kUp);
    const float up = bed.now();
    std::vector<float> shots;
    while (b.mode == HatchBandit::kUp && bed.now() - up < 5) {
        const size_t before = starts.of(Kind::Sound, "shot1").size();
        bed.step(kStep);
        if (starts.of(Kind::Sound, "shot1").size() > before) shots.push_back(bed.now() - up);
    }
    ASSERT_EQ(shots.size(), 2u);
    EXPECT_NEAR(shots[0], 0.6f, kStep + 1e-4f);
    EXPECT_NEAR(shots[1], 1.4f, 2 * kStep + 1e-4f);
    EXPECT_NEAR(bed.now() - up, 2.4f, 4 * kStep + 1e-4f);  // hidden again after the whole sequence
    EXPECT_EQ(b.hit(nullptr, body, body, 1, 0, {}), 0);
    std::vector<Thingy*> bullets;
    bed.world().collectGroup(ThingyGroup::Bullets, bullets);
    EXPECT_EQ(bullets.size(), 2u);
    for (const Thingy* bullet : bullets) {  // level, along its facing
        EXPECT_EQ(bullet->velocity.y, 0.0f);
        EXPECT_GT(bullet->velocity.x * static_cast<float>(b.facing), 0.0f);
    }
}

TEST_F(HatchBanditTest, ItsDeathHidesTheBodyTellsItsEventOnceAndLeavesItInert) {
    HatchBandit& b = bandit();
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    b.linkedEvent = 0;
    bed.spawnTarget({-5, 0, 0});
    bed.step(kStep);
    ASSERT_EQ(b.mode, HatchBandit::kUp);
    const int hatchParts = bodyShown(b, false);
    ASSERT_GT(bodyShown(b, true), 0);
    ASSERT_GT(hatchParts, 0);
    const Vec3 body = b.unit->position + Vec3{0, 4, 0};
    EXPECT_EQ(b.hit(nullptr, body, body, 1, 0, {1, 0, 0}), 1);
    EXPECT_EQ(b.mode, HatchBandit::kDying);
    EXPECT_FLOAT_EQ(b.boxOffset.y, -1000.0f);
    EXPECT_EQ(b.hit(nullptr, body, body, 1, 0, {1, 0, 0}), 0);
    bed.run(0.73f, kStep);
    EXPECT_EQ(event->spawnDones, 0);
    bed.run(0.03f, kStep);  // 0.75 s after the killing hit
    EXPECT_EQ(event->spawnDones, 1);
    EXPECT_EQ(bodyShown(b, true), 0);
    EXPECT_EQ(bodyShown(b, false), hatchParts);
    bed.run(3.0f, kStep);
    EXPECT_FALSE(b.dead);  // it stays, inert
    EXPECT_EQ(event->spawnDones, 1);
    std::vector<Thingy*> enemies;
    bed.world().collectGroup(ThingyGroup::Enemies, enemies);
    EXPECT_EQ(enemies.size(), 1u);
}

}  // namespace
