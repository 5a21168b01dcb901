// The generated sample content: every sound the game preloads, and the music the levels name.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "engine/core/Managers.h"
#include "engine/sound/OggPlayer.h"
#include "engine/sound/SoundManager.h"
#include "game/shell/Preloads.h"
#include "platform/Audio.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

using namespace Quorvan;

namespace {

// Loads the sound content through the engine's own sound manager and music player, with the audio
// output opened in manual mode. Effects are looked up by name, played once, and read again
// directly from their WAV files to collect the formats; each music track is opened by the player
// and then decoded in full to measure it.
const char* const kMusic[] = {"spaceground", "music_area1", "music_forest", "music_cave", "music_train",
                              "music_fort",  "music_base",  "music_space",  "music_boss", "music_ending"};

class SampleSounds : public ::testing::Test {
  protected:
    void SetUp() override {
        // The output is opened before the sound manager is initialised, and a failure here ends
        // the test before its body runs.
        ASSERT_TRUE(Platform::openAudio(Platform::AudioOutput::Manual));
        engine.managers->soundManager->initDirectSound();
    }
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
};

TEST_F(SampleSounds, EveryPreloadedSoundLoadsInMonoAndStereoAtBothRates) {
    SoundManager* sound = engine.managers->soundManager;
    std::set<std::pair<int, int>> formats;
    for (const char* name : preload::kSounds) {
        int index = sound->getSound(name);
        ASSERT_EQ(sound->sounds[index].bufferCount, 1) << name;
        Platform::WavSound wav;
        ASSERT_EQ(Platform::loadWav(std::string("data/sound/") + name + ".wav", wav),
                  Platform::WavResult::Loaded);
        // A set keeps each channel and rate pair once, however many sounds share it.
        formats.insert({wav.format.channels, wav.format.sampleRate});
        EXPECT_EQ(sound->playSound(name, 1.0f), 1) << name;
    }
    // Compared as whole sets: all four pairs must occur, and a single file at another rate, say
    // 48000, would add a fifth and fail.
    EXPECT_EQ(formats, (std::set<std::pair<int, int>>{{1, 22050}, {1, 44100}, {2, 22050}, {2, 44100}}));
    // The menus' other spelling opens the same file.
    EXPECT_EQ(sound->sounds[sound->getSound("dropBalloon")].bufferCount, 1);
}

TEST_F(SampleSounds, TheMusicTracksOpenAndOneIsLongerThanASegment) {
    size_t longest = 0;
    std::set<size_t> lengths;
    for (const char* name : kMusic) {
        std::string path = std::string("data/sound/") + name + ".ogg";
        ASSERT_TRUE(gOggPlayer->open(path.c_str())) << name;
        size_t bytes = testkit::decodeOgg(path).size();
        // Equal lengths collapse into one entry, so the check for two or more below fails if all
        // the tracks decode to the same size.
        lengths.insert(bytes);
        longest = std::max(longest, bytes);
    }
    EXPECT_GE(lengths.size(), 2u);
    // A track longer than one stream segment can't be played from a single fill, so the content
    // includes a case where the stream must be refilled.
    EXPECT_GT(longest, static_cast<size_t>(kStreamSegmentBytes));
}

}  // namespace
