// Placed sounds are attenuated by their distance from the listener's screen centre (an effect's
// sounds too, from where it starts), and the listener never outlives its camera.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "engine/core/Managers.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleManager.h"
#include "engine/scene/Camera.h"
#include "engine/sound/OggPlayer.h"
#include "engine/sound/SoundManager.h"
#include "platform/Audio.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

using namespace Quorvan;

namespace {

class PlacedSound : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Platform::openAudio(Platform::AudioOutput::Manual));
        sound = engine.managers->soundManager;
        sound->initDirectSound();
        testkit::writeSoundWav(folder, "tone",
                               Writers::pcm16(testkit::constantSamples(4410, 2, 20000), 2, 44100));
        tone = sound->getSound("tone");
        ASSERT_EQ(sound->sounds[tone].bufferCount, 1);
        // 90 degrees, square: the point (x, y, -10) lies x / 10 half-screens right of the centre
        // and y / 10 above it.
        camera = std::make_unique<Camera>();
        camera->init(nullptr, Vec3{0, 0, 0}, Quat{}, 90.0f, 1.0f);
    }
    int volume() {
        int v = 1;
        Platform::audioBufferVolume(gSoundBuffers[sound->sounds[tone].bufferIndex[0]], v);
        return v;
    }

    testkit::HeadlessEngine engine{testkit::Workdir::Temporary};
    testkit::TempDir& folder = engine.folder;
    SoundManager* sound = nullptr;
    int tone = -1;
    std::unique_ptr<Camera> camera;
};

TEST_F(PlacedSound, GainFallsLinearlyFromPointNineToAboutOnePointFiftySevenHalfScreens) {
    // Without a listener a placed sound plays at its gain.
    EXPECT_EQ(sound->playSoundIndexAt(tone, 100.0f, 0.0f, -10.0f, 1.0f), 1);
    EXPECT_EQ(volume(), volumeFromLinear(0.3f));

    sound->listener = camera.get();
    struct Case {
        float x, y;
        float factor;
    };
    const Case cases[] = {
        {0, 0, 1.0f},   {9, 0, 1.0f},     {0, -9, 1.0f},  {12, 0, 0.55f},      {-12, 0, 0.55f},
        {0, 12, 0.55f}, {9, 9, 0.44081f}, {14, 0, 0.25f}, {15.6667f, 0, 0.0f}, {30, 0, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sound->playSoundAt("tone", Vec3{c.x, c.y, -10.0f}, 1.0f), 1);
        EXPECT_NEAR(volume(), volumeFromLinear(0.3f * c.factor), 2) << c.x << " " << c.y;
        auto out = testkit::mixFrames(8);
        EXPECT_NEAR(out[0], 20000.0f * Platform::amplitudeOfVolume(volume()), 0.51f) << c.x << " " << c.y;
    }
}

// An effect plays its sounds where it starts, at the gain a placed sound of full gain has there.
TEST_F(PlacedSound, AnEffectPlaysItsSoundsWhereItStarts) {
    ParticleManager& particles = *engine.managers->particleManager;
    particles.effectDefs.push_back(std::make_unique<EffectDef>());
    particles.effectDefs.back()->name = "bang";
    particles.effectDefs.back()->sounds = {tone};
    sound->listener = camera.get();
    for (const auto& [x, factor] : {std::pair{0.0f, 1.0f}, std::pair{12.0f, 0.55f}}) {
        Effect bang;
        bang.create("bang", x, 0.0f, -10.0f, 1.0f, 0.0f, 0.0f, 0.0f);
        EXPECT_NEAR(volume(), volumeFromLinear(0.3f * factor), 2) << x;
    }
}

TEST_F(PlacedSound, TheCamerasOwnerClearsTheListenerBeforeTheCameraGoes) {
    sound->listener = camera.get();
    Camera other;
    sound->clearListener(&other);
    EXPECT_EQ(sound->listener, camera.get());
    sound->clearListener(camera.get());
    EXPECT_EQ(sound->listener, nullptr);
    camera.reset();
    // Played after the camera is gone: unattenuated, and nothing reads the freed camera.
    EXPECT_EQ(sound->playSoundAt("tone", 30.0f, 0.0f, -10.0f, 1.0f), 1);
    EXPECT_EQ(volume(), volumeFromLinear(0.3f));
}

}  // namespace
