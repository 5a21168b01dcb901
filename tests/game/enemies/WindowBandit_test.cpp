// The window bandit: the weights of its aim mixes, written to each named child (also where a child is
// missing from the skeleton); its target for a player in front, behind or level with it; its first
// shot 1.5 s after it comes on screen and none while it is off screen; its death's "bandit_death"
// near 0.52 s and its event told at 0.6 s, the body hidden and the bandit left in place.
#include "game/enemies/WindowBandit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleSystem.h"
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
constexpr float kQuarterPi = 0.78539816f;

class WindowBanditTest : public ::testing::Test {
  protected:
    // A bandit facing +x, of the window bandit's mesh or another.
    WindowBandit& bandit(Vec3 at = {0, 0, 0}, const char* mesh = "enemies/windowbandit") {
        Quat right;
        Quorvan::quatFromAxisAngle(right, 1.5707963f, Vec3{0, 1, 0});
        return *bed.spawnAs<WindowBandit>(ThingyType::WindowBandit, mesh, at, right);
    }
    // The weight the mix gives its child of that name; -1 when it has none.
    static float weightOf(const Quorvan::AnimationMixState* mix, const std::string& child) {
        for (int i = 0; i < mix->childCount; ++i)
            if (mix->children[i]->name() == child) return mix->childWeights[i];
        return -1;
    }

    testkit::LevelBed bed;
};

TEST_F(WindowBanditTest, TheAimWeighsLevelUpAndDownInBothMixes) {
    WindowBandit& b = bandit();
    ASSERT_NE(b.idleAimMix, nullptr);
    ASSERT_NE(b.fireAimMix, nullptr);
    EXPECT_EQ(b.idleAimMix->childCount, 3);
    struct Case {
        float aim;
        float level, up, down;
    };
    for (const Case& c : {Case{kQuarterPi / 2, 0.5f, 0, 0.5f}, Case{-kQuarterPi / 2, 0.5f, 0.5f, 0},
                          Case{2.0f, 0, 0, 1}, Case{0, 1, 0, 0}}) {
        SCOPED_TRACE(c.aim);
        b.aim = c.aim;
        b.setAim();
        EXPECT_FLOAT_EQ(b.aim, Quorvan::floatClamp(c.aim, -kQuarterPi, kQuarterPi));
        EXPECT_NEAR(weightOf(b.idleAimMix, "idle"), c.level, 1e-5f);
        EXPECT_NEAR(weightOf(b.idleAimMix, "idle_up"), c.up, 1e-5f);
        EXPECT_NEAR(weightOf(b.idleAimMix, "idle_down"), c.down, 1e-5f);
        EXPECT_NEAR(weightOf(b.fireAimMix, "fire"), c.level, 1e-5f);
        EXPECT_NEAR(weightOf(b.fireAimMix, "fire_up"), c.up, 1e-5f);
        EXPECT_NEAR(weightOf(b.fireAimMix, "fire_down"), c.down, 1e-5f);
    }

    // A skeleton without "idle_up" (the hatch bandit's): the down weight still reaches "idle_down".
    WindowBandit& partial = bandit({300, 0, 0}, "enemies/hatchbandit");
    ASSERT_NE(partial.idleAimMix, nullptr);
    EXPECT_EQ(partial.idleAimMix->childCount, 2);
    partial.aim = kQuarterPi / 2;
    partial.setAim();
    EXPECT_NEAR(weightOf(partial.idleAimMix, "idle"), 0.5f, 1e-5f);
    EXPECT_NEAR(weightOf(partial.idleAimMix, "idle_down"), 0.5f, 1e-5f);
}

TEST_F(WindowBanditTest, AimsAtThePlayerAndStraightUpOrDownAtOneBehind) {
    struct Case {
        const char* what;
        Vec3 player;
        float target;
    };
    const Case cases[] = {
        {"level, in front", {60, 0, 0}, 0},
        {"below, in front, at 45 degrees", {40, -40, 0}, kQuarterPi},
        {"below, in front, at a slope of a half", {60, -30, 0}, std::atan(0.5f)},
        {"above and behind", {-30, 10, 0}, -kQuarterPi},
        {"below and behind", {-30, -10, 0}, kQuarterPi},
        {"behind and level: a zero vector", {-30, 0, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WindowBandit& b = bandit();
        testkit::Target& player = *bed.spawnTarget(c.player);
        // From level, one step moves the aim 8 x dt of the way to its target.
        bed.step(kStep);
        EXPECT_NEAR(b.aim, c.target * 8.0f * kStep, 1e-5f);
        bed.run(1.0f, kStep);  // smoothed at 8 per second, before its first shot
        EXPECT_EQ(b.mode, WindowBandit::kAiming);
        EXPECT_NEAR(b.aim, c.target, 2e-3f);
        b.dead = player.dead = true;
        bed.step(kStep);
    }
}

TEST_F(WindowBanditTest, FiresEvery1Point5SecondsOnScreenAndNeverOff) {
    testkit::StartRecorder starts;
    bandit({0, 0, 0});
    bandit({1000, 0, 0});  // far off screen
    // Its chest (17 above it) at a screen distance of 1.0 and 1.1: the first counts as on screen,
    // the second not (the bound is 1.05).
    const float halfScreen = 100.0f / bed.camera->screenDistance(Vec3{100, 0, 0});
    bandit({1.0f * halfScreen, -17, 0});
    bandit({1.1f * halfScreen, -17, 0});
    bed.spawnTarget({60, 0, 0});
    const float start = bed.now();
    std::vector<Vec3> shots;
    std::vector<float> times;
    while (bed.now() - start < 4.6f) {
        const size_t before = starts.of(Kind::Sound, "shot1").size();
        bed.step(kStep);
        const auto all = starts.of(Kind::Sound, "shot1");
        for (size_t i = before; i < all.size(); ++i) {
            shots.push_back(all[i].position);
            times.push_back(bed.now() - start);
        }
    }
    std::vector<float> middle, edge;  // the times of the shots of the bandit at 0 and at 1.0
    for (size_t i = 0; i < shots.size(); ++i) {
        if (shots[i].x == 0.0f)
            middle.push_back(times[i]);
        else if (std::fabs(shots[i].x - halfScreen) < 1e-3f)
            edge.push_back(times[i]);
        else
            ADD_FAILURE() << "a shot from off screen, at x " << shots[i].x;
    }
    ASSERT_EQ(middle.size(), 3u);
    EXPECT_EQ(edge.size(), 3u);
    EXPECT_NEAR(middle[0], 1.5f, kStep + 1e-4f);
    EXPECT_NEAR(middle[1] - middle[0], 1.5f, 2 * kStep + 1e-4f);
}

TEST_F(WindowBanditTest, ItsDeathShowsBanditDeathThenTellsItsEvent) {
    testkit::StartRecorder starts;
    WindowBandit& b = bandit();
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    b.linkedEvent = 0;
    const Vec3 body = b.unit->position + Vec3{-5, 12, 0};  // 5 behind its origin, facing +x
    EXPECT_FLOAT_EQ(b.boxOffset.y, 12.0f) << "homing shots steer to its chest";
    EXPECT_EQ(b.hit(nullptr, body + Vec3{10, 0, 0}, body + Vec3{10, 0, 0}, 1, 0, {}), 0);
    EXPECT_EQ(b.hit(nullptr, body, body, 1, 0, {-1, 0, 0}), 1);
    EXPECT_EQ(b.mode, WindowBandit::kDying);
    EXPECT_EQ(b.hit(nullptr, body, body, 1, 0, {}), 0);
    const float killed = bed.now();
    float effectAt = -1, toldAt = -1;
    while (bed.now() - killed < 1.0f) {
        bed.step(kStep);
        if (effectAt < 0 && !starts.of(Kind::Effect, "bandit_death").empty()) {
            effectAt = bed.now() - killed;
            // Turned a quarter about its own x: a unit turn, so the spray keeps its speeds.
            ASSERT_FALSE(bed.scene.effects.empty());
            const Quorvan::Effect& blast = *bed.scene.effects.back();
            ASSERT_GT(blast.systemCount, 0);
            ASSERT_FALSE(blast.systems[0].emitters.empty());
            Quat quarter, turned;
            Quorvan::quatFromAxisAngle(quarter, 2 * kQuarterPi, Vec3{1, 0, 0});
            Quorvan::quatMultiply(turned, b.unit->rotation, quarter);
            const Quat& q = blast.systems[0].emitters[0].rotation;
            EXPECT_NEAR(q.w, turned.w, 1e-5f);
            EXPECT_NEAR(q.x, turned.x, 1e-5f);
            EXPECT_NEAR(q.y, turned.y, 1e-5f);
            EXPECT_NEAR(q.z, turned.z, 1e-5f);
        }
        if (toldAt < 0 && event->spawnDones > 0) toldAt = bed.now() - killed;
    }
    EXPECT_NEAR(effectAt, 0.52f, kStep + 1e-4f);
    EXPECT_NEAR(toldAt, 0.6f, kStep + 1e-4f);
    EXPECT_EQ(starts.of(Kind::Effect, "bandit_death").size(), 1u);
    EXPECT_EQ(event->spawnDones, 1);
    for (const Quorvan::SubMeshInstance& s : b.unit->submeshes) {
        if (!s.material) continue;
        EXPECT_EQ(s.visible, s.material->name != "bandit1") << s.material->name;
    }
    EXPECT_FALSE(b.dead);
}

}  // namespace
