// The rotating turret at a fixed step: its pair of shots across the aim (up and down at angle 0,
// sideways at pi/2), silence beyond 1.1 screen distances, the widest turn done within the turning
// state, the spin ending on a multiple of 2 pi, its bones and bob, and one death to three hits.
#include "game/enemies/RotatingTurret.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/math/Random.h"
#include "engine/scene/Unit.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/StartRecorder.h"

using Quorvan::kPi;

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 32.0f;

class RotatingTurretTest : public ::testing::Test {
  protected:
    ~RotatingTurretTest() override { Quorvan::setRandomSource(nullptr); }

    // A turret whose aims come from the draws given (each & 3, minus 1, times pi/4).
    RotatingTurret& turret(Vec3 at, int draw = 1, const std::string& mesh = "enemies/rotturret") {
        draw_ = draw;
        Quorvan::setRandomSource([] { return draw_; });
        return *bed.spawnAs<RotatingTurret>(ThingyType::RotatingTurret, mesh, at);
    }
    std::vector<Bullet*> bullets() {
        std::vector<Thingy*> all;
        bed.world().collectGroup(ThingyGroup::Bullets, all);
        std::vector<Bullet*> out;
        for (Thingy* t : all) out.push_back(static_cast<Bullet*>(t));
        return out;
    }

    static inline int draw_ = 1;
    testkit::LevelBed bed;
};

TEST_F(RotatingTurretTest, FiresAPairAcrossItsAimTenOutWithAFlashEachThenShot1) {
    struct Case {
        float angle;
        Vec3 first, second;  // the two directions
    } const cases[] = {
        {0.0f, {0, 1, 0}, {0, -1, 0}},     // up and down
        {kPi / 2, {-1, 0, 0}, {1, 0, 0}},  // left and right
    };
    for (const Case& c : cases) {
        RotatingTurret& t = turret({20, 30, 0});
        t.angle = c.angle;
        testkit::StartRecorder recorder;
        const size_t before = bullets().size();
        t.fire();
        EXPECT_EQ(recorder.names(),
                  (std::vector<std::string>{"effect turret_flash", "effect turret_flash", "sound shot1"}));
        const std::vector<Bullet*> shots = bullets();
        ASSERT_EQ(shots.size(), before + 2);
        const Vec3 dirs[2] = {c.first, c.second};
        for (int k = 0; k < 2; ++k) {
            const Bullet* b = shots[before + static_cast<size_t>(k)];
            EXPECT_NEAR(b->unit->position.x, 20.0f + 10.0f * dirs[k].x, 1e-4f) << c.angle << k;
            EXPECT_NEAR(b->unit->position.y, 30.0f + 10.0f * dirs[k].y, 1e-4f) << c.angle << k;
            EXPECT_NEAR(b->velocity.x, 85.0f * dirs[k].x, 1e-3f) << c.angle << k;
            EXPECT_NEAR(b->velocity.y, 85.0f * dirs[k].y, 1e-3f) << c.angle << k;
            EXPECT_EQ(b->targetGroup, ThingyGroup::Players) << "at the players";
            EXPECT_NEAR(recorder.starts[static_cast<size_t>(k)].position.x, b->unit->position.x, 1e-4f);
        }
    }
}

TEST_F(RotatingTurretTest, NearTheScreenItFiresAtTheEndOfEachAimBeyond1Point1ItCyclesSilently) {
    // The camera looks at the origin from 400 away: x 190 is the screen's edge (1.0), 250 about 1.3.
    RotatingTurret& far = turret({250, 0, 0});
    RotatingTurret& near = turret({100, 0, 0});
    ASSERT_GT(std::fabs(bed.camera->screenDistance(far.unit->position)), 1.1f);
    ASSERT_LT(std::fabs(bed.camera->screenDistance(near.unit->position)), 1.1f);
    // Either side of the bound: 1.05 fires, 1.15 does not.
    const float halfScreen = 100.0f / bed.camera->screenDistance(Vec3{100, 0, 0});
    RotatingTurret& inside = turret({1.05f * halfScreen, 0, 0});
    turret({1.15f * halfScreen, 0, 0});
    std::vector<int> states;
    float firstShot = -1.0f;
    for (int i = 0; i < 64; ++i) {
        bed.step(kStep);
        if (states.empty() || states.back() != far.state) states.push_back(far.state);
        if (firstShot < 0.0f && !bullets().empty()) firstShot = bed.now();
    }
    // Turning 1.5 s, aiming 0.2 s, recovering 0.2 s: both cycle, only the near one fires.
    EXPECT_EQ(states, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_NEAR(firstShot, 1.7f, 2 * kStep + 1e-4f);
    ASSERT_EQ(bullets().size(), 4u);
    for (const Bullet* b : bullets()) {
        const float x = b->unit->position.x;
        EXPECT_TRUE(std::fabs(x - near.unit->position.x) < 1e-3f ||
                    std::fabs(x - inside.unit->position.x) < 1e-3f)
            << x;
    }
}

TEST_F(RotatingTurretTest, TheWidestTurnIsDoneInTimeAndTheSpinEndsOnAMultipleOfTwoPi) {
    // The aim is (draw & 3) - 1 eighths of a turn: the highest draw's low bits aim at pi/2.
    RotatingTurret& high = turret({300, 0, 0}, 7);
    EXPECT_FLOAT_EQ(high.targetAngle, kPi / 2);
    high.dead = true;
    // Draw 0: the first aim -pi/4; then the aim pi/2.
    RotatingTurret& t = turret({0, 0, 0}, 0);
    EXPECT_FLOAT_EQ(t.targetAngle, -kPi / 4);
    t.angle = -kPi / 4;
    t.targetAngle = kPi / 2;
    float reached = -1.0f, spinAtStart = 0.0f;
    for (int i = 0; i < 60 && t.state == RotatingTurret::kTurning; ++i) {
        const float spin = t.spin;
        bed.step(kStep);
        if (i == 0) spinAtStart = t.spin;
        if (reached < 0.0f && t.angle == kPi / 2) reached = t.stateTimer;
        if (t.state == RotatingTurret::kTurning) continue;
        // The last turning step left the spin at 4 pi, four whole turns from where it began.
        EXPECT_NEAR(spin, 4.0f * kPi, 1e-3f);
    }
    EXPECT_NEAR(spinAtStart, -4.0f * kPi, 0.05f);
    // 135 degrees at 240 a second from 0.375 s on.
    EXPECT_NEAR(reached, 0.375f + 0.5625f, 2 * kStep);
    EXPECT_EQ(t.state, RotatingTurret::kAiming);
    EXPECT_FLOAT_EQ(t.angle, kPi / 2);
}

TEST_F(RotatingTurretTest, BobsAboutItsHomeAndPosesItsTwoBonesWithoutBonesItStillRuns) {
    RotatingTurret& t = turret({10, 40, 0});
    EXPECT_FLOAT_EQ(t.unit->scale.x, 2.0f);
    Quorvan::Skeleton* skeleton = t.unit->skeleton;
    ASSERT_NE(skeleton, nullptr);
    ASSERT_GE(skeleton->boneCount, 2);
    bed.run(0.5f, kStep);
    const float time = bed.now();
    EXPECT_NEAR(t.unit->position.y, 40.0f + 2.0f * std::sin(time), 1e-4f);
    const float sway = 0.2f * std::sin(3.3f * time);
    const Quorvan::Bone& mount = skeleton->bones[0];
    const Quorvan::Bone& head = skeleton->bones[1];
    Quat want;
    Quat turn;
    Quorvan::quatFromAxisAngle(turn, t.spin + t.angle - sway, Vec3{1, 0, 0});
    Quorvan::quatMultiply(want, head.bindLocalRotation, turn);
    EXPECT_NEAR(std::fabs(want.w * head.localRotation.w + want.x * head.localRotation.x +
                          want.y * head.localRotation.y + want.z * head.localRotation.z),
                1.0f, 1e-4f);
    Quorvan::quatFromAxisAngle(turn, sway, Vec3{1, 0, 0});
    Quorvan::quatMultiply(want, mount.bindLocalRotation, turn);
    EXPECT_NEAR(std::fabs(want.w * mount.localRotation.w + want.x * mount.localRotation.x +
                          want.y * mount.localRotation.y + want.z * mount.localRotation.z),
                1.0f, 1e-4f);
    // A mesh without a skeleton (missing content) runs the same cycle and fires.
    RotatingTurret& bare = turret({20, 0, 0}, 1, "test/no_such_turret");
    EXPECT_EQ(bare.unit->skeleton, nullptr);
    const size_t shots = bullets().size();
    bed.run(1.8f, kStep);
    EXPECT_EQ(bare.state, RotatingTurret::kRecovering);
    EXPECT_EQ(bullets().size(), shots + 4) << "both turrets fired their pair";
}

TEST_F(RotatingTurretTest, ThreeHitsWithin8DestroyItOnceIntoAnExplosionAndADrop) {
    bed.events.addEvent(new testkit::RecordingEvent());
    bed.spawnTarget({500, 0, 0});  // a player, so that the drop is drawn
    RotatingTurret& t = turret({30, 30, 0});
    t.linkedEvent = 0;
    Quorvan::setRandomSource([] { return 0; });  // the drop's first draw: a cake
    testkit::StartRecorder recorder;
    EXPECT_EQ(t.hit(nullptr, {38, 30, 0}, {40, 32, 0}, 1, 0, {}), 0) << "8 to the side";
    EXPECT_EQ(t.hit(nullptr, {37.9f, 30, 0}, {40, 32, 0}, 1, 0, {}), 1);
    EXPECT_EQ(t.hit(nullptr, {20, 21, 0}, {30, 22.1f, 0}, 1, 0, {}), 1);
    EXPECT_FALSE(t.dead);
    EXPECT_EQ(t.hit(nullptr, {28, 28, 0}, {32, 32, 0}, 1, 0, {}), 1);
    EXPECT_TRUE(t.dead);
    std::vector<std::string> names = recorder.names();
    names.resize(std::min<size_t>(names.size(), 4));
    EXPECT_EQ(names,
              (std::vector<std::string>{"sound hit", "sound hit", "sound hit", "effect bomb1_explosion"}));
    std::vector<Thingy*> pickups;
    bed.world().collectGroup(ThingyGroup::Pickups, pickups);
    ASSERT_EQ(pickups.size(), 1u);
    EXPECT_FLOAT_EQ(pickups[0]->unit->position.y, 30.0f);
    EXPECT_EQ(t.hit(nullptr, {28, 28, 0}, {32, 32, 0}, 1, 0, {}), 0);
    EXPECT_EQ(static_cast<testkit::RecordingEvent*>(bed.events.getEvent(0))->spawnDones, 1);
}

}  // namespace
