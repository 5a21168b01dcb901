// The music stream with the mixer read directly: the ring of three segments refilled by polling,
// the loop, fades between tracks, and missing or damaged files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include <vorbis/codec.h>

#include "engine/core/Managers.h"
#include "engine/sound/OggPlayer.h"
#include "engine/sound/SoundManager.h"
#include "platform/Audio.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"

using namespace Quorvan;

namespace {

constexpr int kSegmentFrames = kStreamSegmentBytes / 4;  // stereo 16-bit
constexpr int kChunk = 1024;

class MusicRig : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(Platform::openAudio(Platform::AudioOutput::Manual));
        sound = engine.managers->soundManager;
        sound->initDirectSound();
        ASSERT_NE(gOggPlayer, nullptr);
        // Five seconds of 44.1 kHz stereo: more than a segment, less than the ring.
        longTrack = testkit::writeMusicOgg(folder, "long", 5.0, 2, 44100);
        ASSERT_FALSE(longTrack.empty());
    }

    // Starts a track from silence (the 0.1 s fade) and checks it plays.
    void start(const std::string& name) {
        sound->fadeToMusic(name);
        sound->update(0.1f);
        ASSERT_TRUE(gOggPlayer->playing);
    }
    // One mixer block and one update step.
    std::vector<int16_t> run(int frames = kChunk) {
        auto out = testkit::mixFrames(frames);
        sound->update(static_cast<float>(frames) / 44100.0f);
        return out;
    }
    int streamVolume() {
        int volume = 1;
        Platform::audioBufferVolume(gOggPlayer->buffer, volume);
        return volume;
    }

    testkit::HeadlessEngine engine{testkit::Workdir::Temporary};
    testkit::TempDir& folder = engine.folder;
    SoundManager* sound = nullptr;
    std::string longTrack;
};

TEST_F(MusicRig, ATrackStreamsThroughTheRingForLongerThanTheRingAndLoops) {
    std::vector<uint8_t> reference = testkit::decodeOgg(longTrack);
    const size_t frames = reference.size() / 4;
    ASSERT_GT(reference.size(), static_cast<size_t>(kStreamSegmentBytes));
    start("long");
    EXPECT_EQ(gOggPlayer->channels, 2);
    EXPECT_EQ(gOggPlayer->sampleRate, 44100);
    EXPECT_EQ(streamVolume(), 0);

    // Sixteen seconds, the ring holds about eleven: every frame is the track's, looping.
    const size_t total = 16 * 44100;
    size_t played = 0, mismatches = 0;
    while (played < total) {
        auto out = run();
        for (int i = 0; i < kChunk; ++i, ++played) {
            int16_t expected[2];
            std::memcpy(expected, reference.data() + (played % frames) * 4, 4);
            if (out[2 * i] != expected[0] || out[2 * i + 1] != expected[1]) ++mismatches;
        }
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST_F(MusicRig, AtMostOneSegmentIsRefilledPerStep) {
    start("long");
    // The step that started the track also filled segment 1.
    EXPECT_EQ(gOggPlayer->writeSegment, 2);
    run(16);
    EXPECT_EQ(gOggPlayer->writeSegment, 0);
    run(16);
    EXPECT_EQ(gOggPlayer->writeSegment, 0);  // the cursor is still in segment 0

    // The cursor jumps two segments ahead between steps: the refills still come one per step.
    testkit::mixFrames(2 * kSegmentFrames);
    sound->update(0.0f);
    EXPECT_EQ(gOggPlayer->writeSegment, 1);
    sound->update(0.0f);
    EXPECT_EQ(gOggPlayer->writeSegment, 2);
    sound->update(0.0f);
    EXPECT_EQ(gOggPlayer->writeSegment, 2);
}

TEST_F(MusicRig, AShortTrackIsRewoundOncePerRefillAndTheFirstSegmentNotAtAll) {
    std::string path = testkit::writeMusicOgg(folder, "short", 1.0, 2, 44100);
    std::vector<uint8_t> reference = testkit::decodeOgg(path);
    ASSERT_LT(reference.size() * 2, static_cast<size_t>(kStreamSegmentBytes));
    start("short");
    for (int segment = 0; segment < 2; ++segment) {
        const uint8_t* staged =
            gOggPlayer->staging.data() + static_cast<size_t>(segment) * kStreamSegmentBytes;
        EXPECT_EQ(std::memcmp(staged, reference.data(), reference.size()), 0) << segment;
        size_t nonZero = 0;
        for (size_t i = reference.size(); i < static_cast<size_t>(kStreamSegmentBytes); ++i)
            nonZero += staged[i] != 0;
        EXPECT_EQ(nonZero, 0u) << segment;
    }
}

TEST_F(MusicRig, FadesBetweenTracks) {
    ASSERT_FALSE(testkit::writeMusicOgg(folder, "other", 2.0, 1, 22050).empty());
    sound->musicVolume = 0.5f;

    // From silence the new track starts after 0.1 s.
    sound->fadeToMusic("long");
    EXPECT_FLOAT_EQ(sound->fadeTimer, 0.1f);
    sound->update(0.06f);
    EXPECT_EQ(gOggPlayer->buffer, -1);
    sound->update(0.05f);
    ASSERT_TRUE(gOggPlayer->playing);
    EXPECT_EQ(sound->musicGain, 1.0f);
    EXPECT_EQ(streamVolume(), -600);

    // The same name changes nothing.
    sound->fadeToMusic("long");
    EXPECT_EQ(sound->fadeTimer, 0.0f);

    // Another name: the old track fades linearly for a second, then the new one starts.
    sound->fadeToMusic("other");
    EXPECT_EQ(sound->musicName, "other");
    EXPECT_FLOAT_EQ(sound->fadeTimer, 1.0f);
    run(11025);  // a quarter second
    EXPECT_FLOAT_EQ(sound->musicGain, 0.75f);
    EXPECT_EQ(streamVolume(), volumeFromLinear(0.75f * 0.5f));
    EXPECT_EQ(gOggPlayer->channels, 2);
    for (int i = 0; i < 3; ++i) run(11025);
    EXPECT_EQ(gOggPlayer->channels, 1);
    EXPECT_EQ(gOggPlayer->sampleRate, 22050);
    EXPECT_EQ(sound->musicGain, 1.0f);
    EXPECT_EQ(streamVolume(), -600);

    // "" fades out and stops.
    sound->fadeToMusic("");
    for (int i = 0; i < 3; ++i) run(11025);
    EXPECT_TRUE(gOggPlayer->playing);
    run(11025);
    EXPECT_FALSE(gOggPlayer->playing);
    EXPECT_FALSE(Platform::audioBufferPlaying(gOggPlayer->buffer));
    auto out = testkit::mixFrames(64);
    for (int16_t s : out) ASSERT_EQ(s, 0);
}

TEST_F(MusicRig, AMissingTrackIsSilentAndUnreported) {
    testing::internal::CaptureStdout();
    sound->fadeToMusic("nothing");
    sound->update(0.1f);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(sound->musicName, "nothing");
    EXPECT_FALSE(gOggPlayer->fileOpen);
    EXPECT_EQ(gOggPlayer->buffer, -1);
    sound->update(0.1f);
}

TEST_F(MusicRig, ATrackThatIsNoOggStopsTheOldOneCleanly) {
    start("long");
    int oldBuffer = gOggPlayer->buffer;
    folder.write("data/sound/junk.ogg", std::string(5000, 'x'));
    std::string bytes = testkit::readFile(longTrack);
    folder.write("data/sound/cut.ogg", bytes.substr(0, 60));
    for (const char* name : {"junk", "cut"}) {
        sound->fadeToMusic(name);
        for (int i = 0; i < 5; ++i) run(11025);
        EXPECT_FALSE(gOggPlayer->fileOpen) << name;
        EXPECT_EQ(gOggPlayer->buffer, -1) << name;
        EXPECT_FALSE(gOggPlayer->playing) << name;
    }
    EXPECT_FALSE(Platform::audioBufferPlaying(oldBuffer));
    auto out = testkit::mixFrames(64);
    for (int16_t s : out) ASSERT_EQ(s, 0);
    // The player answers the failed opens too, a missing file and one that is no Ogg alike.
    for (const char* path : {"data/sound/none.ogg", "data/sound/junk.ogg", "data/sound/cut.ogg"})
        EXPECT_FALSE(gOggPlayer->open(path)) << path;
    EXPECT_TRUE(gOggPlayer->open("data/sound/long.ogg"));
}

// A damaged stretch of the file: the stream plays what decodes and goes on.
TEST_F(MusicRig, ADamagedTrackPlaysOn) {
    std::string bytes = testkit::readFile(longTrack);
    for (size_t i = bytes.size() / 3; i < bytes.size() / 3 + 200; ++i)
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
    folder.write("data/sound/damaged.ogg", bytes);
    start("damaged");
    size_t loud = 0;
    for (int i = 0; i < 16 * 44100 / kChunk; ++i) {
        auto out = run();
        for (int16_t s : out) loud += s != 0;
    }
    EXPECT_GT(loud, 0u);
    EXPECT_TRUE(gOggPlayer->playing);
}

// The decoder's error results (a hole, a bad link) are no byte counts: the fill position never
// moves backwards and every read lands inside the segment.
TEST(SegmentFill, ErrorResultsNeverMoveTheWritePosition) {
    std::vector<uint8_t> segment(kStreamSegmentBytes);
    struct Case {
        std::vector<long> results;  // 1 stands for "all the room there is"
        size_t filled;
        bool ended;
        int reads;
    };
    const Case cases[] = {
        {{1000, OV_HOLE, 500, OV_EBADLINK, 700}, 1500, true, 4},
        {{1000, OV_HOLE, OV_HOLE, 1, 5}, kStreamSegmentBytes, false, 4},
        {{OV_EINVAL, 1000}, 0, true, 1},
        {{0, 1000}, 0, true, 1},
        {std::vector<long>(200, OV_HOLE), 0, true, kMaxDecodeErrors},
    };
    for (const Case& c : cases) {
        size_t filled = 0;
        int reads = 0;
        bool ended = fillSegment(segment.data(), filled, [&](char* destination, int room) -> long {
            EXPECT_EQ(destination, reinterpret_cast<char*>(segment.data() + filled));
            EXPECT_EQ(static_cast<size_t>(room), kStreamSegmentBytes - filled);
            long result = c.results[std::min<size_t>(reads++, c.results.size() - 1)];
            return result == 1 ? room : result;
        });
        EXPECT_EQ(filled, c.filled) << c.results.front();
        EXPECT_EQ(ended, c.ended) << c.results.front();
        EXPECT_EQ(reads, c.reads) << c.results.front();
    }
}

TEST(MusicVolume, ALinearFactorBecomesHundredthsOfADecibelInsideTheDeviceRange) {
    struct Case {
        float v;
        int volume;
    };
    const Case cases[] = {{1.0f, 0},       {0.5f, -600},    {0.6f, -442},
                          {0.3f, -1042},   {0.25f, -1200},  {0.0f, -10000},
                          {1e-6f, -10000}, {-1.0f, -10000}, {std::numeric_limits<float>::quiet_NaN(), -10000},
                          {2.0f, 0}};
    for (const Case& c : cases) EXPECT_EQ(volumeFromLinear(c.v), c.volume) << c.v;
}

TEST_F(MusicRig, SetVolumeZeroSilencesTheStream) {
    start("long");
    gOggPlayer->setVolume(0.0f);
    EXPECT_EQ(streamVolume(), -10000);
    auto out = testkit::mixFrames(256);
    for (int16_t s : out) ASSERT_EQ(s, 0);
}

}  // namespace
