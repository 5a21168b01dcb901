// The medusa head: its weave (back at its start height at 0, 1.25 and 2.5 s) and its flight to the
// side it faces, its neck posed by code, its move in front of the tiles in its way (z 12) and back at
// 50 per second, its smoke following it and stopped when it goes (held, so a smoke the scene has
// finished at once is no fault), and one death.
#include "game/enemies/MedusaHead.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/animation/Skeleton.h"
#include "engine/effects/Effect.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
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

class MedusaHeadTest : public ::testing::Test {
  protected:
    MedusaHead& medusa(Vec3 at, bool left = false, const char* mesh = "enemies/medusa") {
        Quat rotation;
        if (left) Quorvan::quatFromAxisAngle(rotation, 3.14159265f, Vec3{0, 1, 0});
        return *bed.spawnAs<MedusaHead>(ThingyType::MedusaHead, mesh, at, rotation);
    }
    bool emitting(const Quorvan::Effect& effect) const {
        for (int i = 0; i < effect.systemCount; ++i)
            for (const auto& emitter : effect.systems[i].emitters)
                if (emitter.spawnRate > 0) return true;
        return false;
    }

    testkit::LevelBed bed;
};

TEST_F(MedusaHeadTest, WeavesAboutItsStartHeightFlyingTheWayItFaces) {
    MedusaHead& m = medusa({100, 50, 4}, true);
    EXPECT_FLOAT_EQ(m.speedX, -25.0f);
    EXPECT_FLOAT_EQ(m.health, 2.0f);
    bed.step(kStep);
    EXPECT_NEAR(m.heightAt(0), 50.0f, 1e-4f);
    for (float age : {1.25f, 2.5f}) {
        bed.run(age - m.age, kStep);
        ASSERT_NEAR(m.age, age, 1e-4f);
        EXPECT_NEAR(m.unit->position.y, 50.0f, 1e-3f) << age;
    }
    EXPECT_NEAR(m.unit->position.x, 100.0f - 25.0f * 2.5f, 1e-3f);
    bed.run(0.625f, kStep);  // a quarter weave: at the top
    EXPECT_NEAR(m.unit->position.y, 70.0f, 1e-3f);
}

TEST_F(MedusaHeadTest, ItsNeckIsPosedByCode) {
    MedusaHead& m = medusa({0, 50, 4});
    ASSERT_NE(m.unit->skeleton, nullptr);
    ASSERT_GE(m.unit->skeleton->bones.size(), 4u);
    bed.run(0.3f, kStep);
    const Quorvan::Bone& neck = m.unit->skeleton->bones[1];
    const float a = m.neckAngleAt(m.age);
    Quat expected;
    Quorvan::quatMultiply(expected, neck.bindLocalRotation, Quat{std::cos(a / 2), 0, 0, std::sin(a / 2)});
    EXPECT_NEAR(neck.localRotation.w, expected.w, 1e-5f);
    EXPECT_NEAR(neck.localRotation.z, expected.z, 1e-5f);
    const Quorvan::Bone& middle = m.unit->skeleton->bones[2];
    EXPECT_NE(middle.localPosition.y, middle.bindLocalPosition.y);  // rising: the neck trails below

    // A mesh without the neck's bones flies all the same.
    MedusaHead& plain = medusa({300, 50, 4}, false, "enemies/asteroid");
    bed.run(0.2f, kStep);
    EXPECT_GT(plain.unit->position.x, 300.0f);
}

TEST_F(MedusaHeadTest, SlipsInFrontOfTheTilesInItsWayAndBack) {
    // A row of tiles at y 10 (bottom face 5) from x 100 to 140, above a head flying level at y 1.
    testkit::fillTileGrid(bed.tiles, {"..........#####", "..........", "..........", ".........."}, 0, -20);
    MedusaHead& m = medusa({0, 1, 4});
    m.amplitude = 0;
    float deepest = 0, lastZ = 4, fastest = 0;
    bool backAt50 = true;
    while (m.unit->position.x < 200) {
        bed.step(kStep);
        const float z = m.unit->position.z;
        deepest = std::max(deepest, z);
        if (std::fabs(z - lastZ) > 50 * kStep + 1e-4f) backAt50 = false;
        fastest = std::max(fastest, std::fabs(z - lastZ));
        lastZ = z;
        if (m.unit->position.x > 95 && m.unit->position.x < 140) {
            EXPECT_NEAR(z, 12.0f, 1e-4f) << m.unit->position.x;
        }
    }
    EXPECT_FLOAT_EQ(deepest, 12.0f);
    EXPECT_TRUE(backAt50);
    EXPECT_NEAR(fastest, 50 * kStep, 1e-4f) << "it moves at its 50 a second";
    EXPECT_FLOAT_EQ(m.unit->position.z, 4.0f);
}

TEST_F(MedusaHeadTest, ItsSmokeFollowsItAndStopsWhenItGoes) {
    MedusaHead& m = medusa({0, 50, 4});
    ASSERT_TRUE(m.smoke);
    Quorvan::Effect* smoke = m.smoke.get();
    EXPECT_TRUE(emitting(*smoke));
    bed.run(0.5f, kStep);
    ASSERT_GT(smoke->systemCount, 0);
    ASSERT_FALSE(smoke->systems[0].emitters.empty());
    EXPECT_NEAR(smoke->systems[0].emitters[0].position.x, m.unit->position.x - 25 * kStep, 1e-3f);
    m.dead = true;
    bed.step(kStep);
    const auto& effects = bed.scene.effects;
    ASSERT_NE(std::find(effects.begin(), effects.end(), smoke), effects.end());  // fading where it was
    EXPECT_FALSE(emitting(*smoke));
}

TEST_F(MedusaHeadTest, ASmokeTheSceneFinishedAtOnceIsNoFault) {
    MedusaHead& m = medusa({0, 50, 4});
    m.smoke->setEmitting(-1);
    m.smoke.reset(spawnEffect(&bed.scene, "no_such_smoke", m.unit->position, m.unit->rotation));
    Quorvan::Effect* smoke = m.smoke.get();
    ASSERT_TRUE(smoke->finished);
    const auto listed = [&] {
        const auto& effects = bed.scene.effects;
        return std::find(effects.begin(), effects.end(), smoke) != effects.end();
    };
    const float startX = m.unit->position.x;
    for (int i = 0; i < 8; ++i) {
        bed.scene.updateEffects();  // the scene's pass would free an effect nobody held
        bed.step(kStep);
        EXPECT_TRUE(listed()) << "kept for its holder, step " << i;
        EXPECT_EQ(m.smoke.get(), smoke);
    }
    EXPECT_NEAR(m.unit->position.x, startX + 8 * 25 * kStep, 1e-3f) << "the head flies on";
    m.dead = true;
    bed.step(kStep);
    bed.scene.updateEffects();
    EXPECT_FALSE(listed()) << "let go with the head, the finished smoke is freed";
}

TEST_F(MedusaHeadTest, DiesOnceWithItsBlastAndOneNotification) {
    testkit::StartRecorder starts;
    MedusaHead& m = medusa({0, 50, 4});
    auto* event = new testkit::RecordingEvent();
    bed.events.addEvent(event);
    m.linkedEvent = 0;
    const Vec3 p = m.unit->position;
    EXPECT_EQ(m.hit(nullptr, p + Vec3{4, 0, 0}, p + Vec3{6, 1, 0}, 1, 0, {}), 0);  // beside its ±4 box
    EXPECT_EQ(m.hit(nullptr, p, p + Vec3{1, 1, 0}, 1, 0, {}), 1);
    EXPECT_FALSE(m.dead);
    EXPECT_EQ(m.hit(nullptr, p, p + Vec3{1, 1, 0}, 1, 0, {}), 1);
    EXPECT_TRUE(m.dead);
    EXPECT_EQ(m.hit(nullptr, p, p + Vec3{1, 1, 0}, 1, 0, {}), 0);
    bed.step(kStep);
    EXPECT_EQ(starts.of(Kind::Effect, "bomb1_explosion").size(), 1u);
    EXPECT_EQ(starts.of(Kind::Sound, "hit").size(), 2u);
    EXPECT_EQ(event->spawnDones, 1);
}

}  // namespace
