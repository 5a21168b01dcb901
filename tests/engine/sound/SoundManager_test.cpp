// Sound effects with the mixer read directly: the volume a gain gives and the level it means,
// one random draw per play, restarts, and missing or damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Managers.h"
#include "engine/math/Random.h"
#include "engine/sound/OggPlayer.h"
#include "engine/sound/SoundManager.h"
#include "platform/Audio.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

using namespace Quorvan;

namespace {

int gDraws = 0;
int countingRandom() {
    ++gDraws;
    return 12345;
}

// A whole engine with the mixer opened for direct reading, working in a folder of test sounds.
class SoundRig : public ::testing::Test {
  protected:
    // The mixer has to be open before initDirectSound runs, since that call sets gDirectSound from
    // what it finds. Manual output means no samples are consumed until a test calls mixFrames, so
    // the play position is exact.
    void SetUp() override {
        ASSERT_TRUE(Platform::openAudio(Platform::AudioOutput::Manual));
        sound = engine.managers->soundManager;
        sound->initDirectSound();
        ASSERT_TRUE(gDirectSound);
    }
    // The random source is global and outlasts the fixture, so countingRandom must not stay
    // installed for the next test.
    void TearDown() override { setRandomSource(nullptr); }

    // Reads the level of the sound's first buffer, so the sound must have loaded at least one. The
    // starting value 1 lies above the device range of -10000 to 0, so a query that writes nothing
    // cannot pass for a real level.
    int volumeOf(int index) {
        int volume = 1;
        Platform::audioBufferVolume(gSoundBuffers[sound->sounds[index].bufferIndex[0]], volume);
        return volume;
    }

    // Declared before folder, which is a reference into it and is bound during construction.
    testkit::HeadlessEngine engine{testkit::Workdir::Temporary};
    testkit::TempDir& folder = engine.folder;
    SoundManager* sound = nullptr;
};

TEST_F(SoundRig, AGainGivesSixHundredTimesLog2OfItsFactorAndThatLevel) {
    // Constant samples make the mixed level depend on the volume alone, not on the position in the
    // sound.
    testkit::writeSoundWav(folder, "tone",
                           Writers::pcm16(testkit::constantSamples(22050, 2, 20000), 2, 44100));
    int tone = sound->getSound("tone");
    ASSERT_EQ(sound->sounds[tone].bufferCount, 1);
    struct Case {
        float gain, effects;
        int volume;
    };
    // The factor is 0.3 * gain * effectsVolume. Gain 2 gives 0.6, and 600 * log2(0.6) is about
    // -442. Gain 4 gives 1.2, which is capped at 0, while zero, negative, tiny and NaN gains all
    // end at -10000.
    const Case cases[] = {
        {2.0f, 1.0f, -442},    {1.0f, 1.0f, -1042},   {0.0f, 1.0f, -10000},
        {0.5f, 1.0f, -1642},   {2.0f, 0.5f, -1042},   {4.0f, 1.0f, 0},
        {1e-6f, 1.0f, -10000}, {-1.0f, 1.0f, -10000}, {std::numeric_limits<float>::quiet_NaN(), 1.0f, -10000},
    };
    for (const Case& c : cases) {
        sound->effectsVolume = c.effects;
        EXPECT_EQ(sound->playSoundIndex(tone, c.gain), 1) << c.gain;
        EXPECT_EQ(volumeOf(tone), c.volume) << c.gain;
        auto out = testkit::mixFrames(16);
        // Volumes are hundredths of a decibel, so amplitude scales by 10^(volume / 2000): -442
        // turns 20000 into about 12020. The bottom of the range is expected to be true silence,
        // and the 0.51 tolerance covers rounding to whole samples.
        double level = c.volume == -10000 ? 0.0 : 20000.0 * std::pow(10.0, c.volume / 2000.0);
        for (int16_t s : out) ASSERT_NEAR(s, level, 0.51) << c.gain;
    }
}

TEST_F(SoundRig, EveryPlayDrawsOneNumberOfItsOwnStreamAndRestartsAPlayingSound) {
    std::vector<int16_t> ramp(2000);
    // Each sample names its own frame (frame 7 holds 70), so the output shows where playback
    // stands. The largest value, 19990, fits in 16 bits.
    for (int i = 0; i < 2000; ++i) ramp[i] = static_cast<int16_t>(i * 10);
    testkit::writeSoundWav(folder, "ramp", Writers::pcm16(ramp, 1, 44100));
    testkit::writeSoundWav(folder, "other", Writers::pcm16(testkit::constantSamples(100, 1, 0), 1, 22050));
    int index = sound->getSound("ramp");
    sound->getSound("other");

    // With this source installed, gDraws counts each draw from the game's generator, which has to
    // stay at zero here.
    setRandomSource(countingRandom);
    gDraws = 0;
    gVariantState = 1;
    unsigned expected = 1;
    // Gain 4 plays at volume 0, full level, so the ramp can later be compared exactly.
    EXPECT_EQ(sound->playSoundIndex(index, 4.0f), 1);
    // Advances the local copy by one step for each play. Equal states at the end prove exactly one
    // draw per play, by index or by name.
    randomIntFrom(expected);
    testkit::mixFrames(500);
    EXPECT_EQ(sound->playSound("ramp", 4.0f), 1);
    randomIntFrom(expected);
    EXPECT_EQ(gVariantState, expected) << "one number of the sound's stream per play";
    EXPECT_EQ(gDraws, 0) << "the game's generator is never drawn by a play";
    // Still playing at frame 500, it starts again from its first frame.
    auto out = testkit::mixFrames(10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], i * 10);

    // A sound that cannot play draws nothing.
    EXPECT_EQ(sound->playSoundIndex(-1, 1.0f), -1);
    // One past the last entry, the nearest invalid index above the range, as -1 is below it.
    EXPECT_EQ(sound->playSoundIndex(static_cast<int>(sound->sounds.size()), 1.0f), -1);
    EXPECT_EQ(gVariantState, expected);
}

TEST_F(SoundRig, TheGamesDrawsAreTheSameWithAndWithoutADevice) {
    testkit::writeSoundWav(folder, "tone", Writers::pcm16(testkit::constantSamples(100, 1, 5), 1, 22050));
    const int tone = sound->getSound("tone");
    // Seeds the game's generator, makes six plays and returns the next number. A single draw by
    // any play would shift that number.
    auto drawsAfterPlays = [&] {
        setRandomState(1);
        for (int i = 0; i < 3; ++i) {
            sound->playSoundIndex(tone, 1.0f);
            sound->playSoundIndexAt(tone, 0, 0, 0, 1.0f);
        }
        return randomInt();
    };
    const int withDevice = drawsAfterPlays();
    // As initDirectSound leaves it on a machine without an audio device.
    gDirectSound = false;
    const int withoutDevice = drawsAfterPlays();
    gDirectSound = true;
    setRandomState(1);
    // The first number after the same seed with no plays at all. Without this check, equal results
    // could also mean that both runs drew equally often.
    EXPECT_EQ(withDevice, randomInt());
    EXPECT_EQ(withoutDevice, withDevice);
}

TEST_F(SoundRig, SoundsAreLoadedOnceByExactName) {
    testkit::writeSoundWav(folder, "dropballoon",
                           Writers::pcm16(testkit::constantSamples(100, 2, 5), 2, 22050));
    int a = sound->getSound("dropballoon");
    EXPECT_EQ(sound->getSound("dropballoon"), a);
    // Another spelling is another entry, read from the same file.
    int b = sound->getSound("dropBalloon");
    EXPECT_NE(a, b);
    EXPECT_EQ(sound->sounds[b].bufferCount, 1);
    // The two entries do not share a buffer, even though the sample data is the same.
    EXPECT_EQ(gSoundBuffers.size(), 2u);
}

TEST_F(SoundRig, AMissingWavPrintsOneLineAndStaysSilent) {
    // Capture starts before the first lookup, because loading, and so the message, happens there.
    testing::internal::CaptureStdout();
    int index = sound->getSound("nothing");
    EXPECT_EQ(sound->playSound("nothing", 1.0f), -1);
    EXPECT_EQ(sound->playSound("nothing", 1.0f), -1);
    EXPECT_EQ(sound->getSound("nothing"), index);
    // Four calls but a single line: the failed entry is kept with no buffers, so later lookups
    // find it and do not try the file again.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to read WAV data: 0X800401F0\n");
    EXPECT_EQ(sound->sounds[index].bufferCount, 0);
    EXPECT_EQ(sound->sounds[index].name, "nothing");
}

TEST_F(SoundRig, AFileThatIsNoPlayableWavGetsNoBufferSilently) {
    folder.write("data/sound/junk.wav", "this is not a sound");
    // A well-formed file without a single sample.
    testkit::writeSoundWav(folder, "empty", Writers::pcm16({}, 2, 44100));
    testing::internal::CaptureStdout();
    EXPECT_EQ(sound->playSound("junk", 1.0f), -1);
    EXPECT_EQ(sound->playSound("empty", 1.0f), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(sound->sounds[sound->getSound("junk")].bufferCount, 0);
    EXPECT_EQ(sound->sounds[sound->getSound("empty")].bufferCount, 0);
    EXPECT_TRUE(gSoundBuffers.empty());
}

// Uses no fixture, so neither openAudio nor initDirectSound has run.
TEST(SoundWithoutDevice, NamesAreEnteredAndNothingPlays) {
    testkit::HeadlessEngine engine{testkit::Workdir::Temporary};
    testkit::writeSoundWav(engine.folder, "tone",
                           Writers::pcm16(testkit::constantSamples(100, 2, 5), 2, 44100));
    SoundManager* sound = engine.managers->soundManager;
    testing::internal::CaptureStdout();
    int index = sound->getSound("tone");
    EXPECT_EQ(sound->playSoundIndex(index, 1.0f), -1);
    // Even a missing file prints nothing here, unlike the same request with a device.
    EXPECT_EQ(sound->playSound("missing", 1.0f), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(sound->sounds.size(), 2u);
    EXPECT_EQ(sound->sounds[index].bufferCount, 0);
    // Music requests run through their states without a stream.
    sound->fadeToMusic("anything");
    // Longer than the 0.1 s fade from silence, so the request completes within this one step and
    // the gain returns to 1.
    sound->update(0.2f);
    EXPECT_EQ(sound->musicGain, 1.0f);
    EXPECT_EQ(gOggPlayer, nullptr);
}

}  // namespace
