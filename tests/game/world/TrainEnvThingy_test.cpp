// The train scenery: six monuments in "trainbg" streaming left and wrapping ahead of the camera, the
// rattle's rhythm of camera shakes at any frame rate, and the monuments' removal with the object.
#include "game/world/TrainEnvThingy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"

namespace {

using Quorvan::Vec3;

class TrainEnvTest : public ::testing::Test {
  protected:
    ~TrainEnvTest() override { Quorvan::setRandomSource(nullptr); }

    TrainEnvThingy& scenery() {
        return *static_cast<TrainEnvThingy*>(
            bed.spawn(ThingyType::TrainEnvThingy, "props/marker", {50, 0, 0}));
    }
    // One step; true when it shook the camera.
    bool shookIn(float dt) {
        bed.camera->shakeAmount = 0;
        bed.camera->shakeDecay = 0;
        bed.step(dt);
        if (bed.camera->shakeAmount == 0) return false;
        EXPECT_FLOAT_EQ(bed.camera->shakeAmount, 0.4f);
        EXPECT_FLOAT_EQ(bed.camera->shakeDecay, 2.0f);
        return true;
    }

    testkit::LevelBed bed;
};

TEST_F(TrainEnvTest, SixMonumentsBehindTheTrackAndNothingOfItsOwn) {
    const size_t unitsBefore = bed.scene.units.size();
    TrainEnvThingy& train = scenery();
    EXPECT_EQ(train.group, ThingyGroup::TrainScenery);
    EXPECT_FALSE(train.unit->visible);
    const Vec3 places[] = {{0, 20, -300},    {300, 20, -320},  {800, 20, -310},
                           {1050, 20, -350}, {1250, 20, -290}, {1600, 20, -330}};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        Quorvan::Unit& monument = *train.scenery[i];
        EXPECT_EQ(monument.getMeshName(), "tiles/tiles6/monument" + std::to_string(i + 1));
        EXPECT_FLOAT_EQ(monument.position.x, places[i].x);
        EXPECT_FLOAT_EQ(monument.position.y, places[i].y);
        EXPECT_FLOAT_EQ(monument.position.z, places[i].z);
        EXPECT_TRUE(monument.visible);
        ASSERT_FALSE(monument.submeshes.empty());
        for (const Quorvan::SubMeshInstance& instance : monument.submeshes)
            EXPECT_EQ(instance.material->name, "trainbg");
    }
    EXPECT_EQ(bed.scene.units.size(), unitsBefore + 7);
    train.dead = true;
    bed.step(1.0f / 30.0f);
    EXPECT_EQ(bed.scene.units.size(), unitsBefore);
}

TEST_F(TrainEnvTest, MonumentsStreamLeftAndWrapAheadOfTheCamera) {
    TrainEnvThingy& train = scenery();
    bed.camera->camera->position.x = 100;
    Quorvan::Unit& first = *train.scenery[0];
    Quorvan::Unit& second = *train.scenery[1];
    bed.step(1.0f / 30.0f);
    EXPECT_NEAR(first.position.x, -10.0f, 1e-4f);
    EXPECT_NEAR(second.position.x, 290.0f, 1e-4f);
    EXPECT_FLOAT_EQ(first.position.y, 20.0f);
    EXPECT_FLOAT_EQ(first.position.z, -300.0f);

    struct Case {
        const char* what;
        float start;  // moved 10 to the left in the step
        int draw;     // the random draw of a wrap
        float x;
    };
    const Case cases[] = {
        {"lands exactly 700 behind: stays", -590, 0, -600},
        {"beyond 700 behind, the lowest draw: 700 ahead", -590.01f, 0, 800},
        {"the highest draw: 900 ahead", -595, 2047, 1000},
        {"half way", -595, 1024, 800 + 200 * 1024.0f / 2047},
    };
    static int draw = 0;
    Quorvan::setRandomSource([] { return draw; });
    for (const Case& c : cases) {
        draw = c.draw;
        first.position.x = c.start;
        second.position.x = 0;
        bed.step(1.0f / 30.0f);
        EXPECT_NEAR(first.position.x, c.x, 1e-3f) << c.what;
        EXPECT_NEAR(second.position.x, -10.0f, 1e-3f) << c.what;
    }
}

TEST_F(TrainEnvTest, TheRattleKeepsItsRhythm) {
    scenery();
    const float dt = 1.0f / 30.0f;
    // Each shake lands in the step whose span holds its time.
    const float expected[] = {0, 0.25f, 0.40f, 1.00f, 1.15f, 1.40f, 1.55f, 2.15f};
    std::vector<float> shakes;     // the end of each shaking step
    for (int i = 1; i <= 66; ++i)  // 2.2 s
        if (shookIn(dt)) shakes.push_back(static_cast<float>(i) * dt);
    ASSERT_EQ(shakes.size(), 8u);
    for (int k = 0; k < 8; ++k) {
        EXPECT_GE(expected[k], shakes[k] - dt - 1e-4f) << k;
        EXPECT_LE(expected[k], shakes[k] + 1e-4f) << k;
    }
}

TEST_F(TrainEnvTest, AStepLongerThanAnIntervalShakesOnceAndCarriesOver) {
    TrainEnvThingy& train = scenery();
    EXPECT_TRUE(shookIn(0.3f));
    EXPECT_EQ(train.rattleIndex, 1);
    EXPECT_NEAR(train.rattleTimer, -0.05f, 1e-5f);
    // The 0.05 s overshoot falls due at once, and the next interval (0.15 s) is shortened by it.
    EXPECT_TRUE(shookIn(0.01f));
    EXPECT_EQ(train.rattleIndex, 2);
    EXPECT_NEAR(train.rattleTimer, 0.09f, 1e-5f);
    EXPECT_FALSE(shookIn(0.08f));
    EXPECT_TRUE(shookIn(0.02f));
    EXPECT_EQ(train.rattleIndex, 3);
    EXPECT_NEAR(train.rattleTimer, 0.59f, 1e-5f);
}

}  // namespace
