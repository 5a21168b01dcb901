// The audio device model: volumes in hundredths of a decibel, play-once and looping buffers,
// resampling and sample formats, the device itself, and WAV files good and bad.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "platform/Audio.h"
#include "tests/support/SoundFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using Platform::AudioFormat;

AudioFormat format(int channels, int rate, int bits) {
    AudioFormat f;
    f.channels = channels;
    f.sampleRate = rate;
    f.bitsPerSample = bits;
    return f;
}

// A buffer holding the 16-bit samples.
int bufferOf(const std::vector<int16_t>& samples, int channels, int rate) {
    // Sizes and offsets passed to the buffer calls are in bytes, so the count of 16-bit samples is
    // doubled: 100 mono samples make a 200-byte buffer.
    int buffer = Platform::createAudioBuffer(format(channels, rate, 16), samples.size() * 2);
    EXPECT_GE(buffer, 0);
    EXPECT_TRUE(Platform::writeAudioBuffer(buffer, 0, samples.data(), samples.size() * 2));
    return buffer;
}

// Mono samples in which frame i holds i * step, so an output value tells which source frame it
// came from. The product has to stay within 32767 or the cast changes it; the largest used here is
// 999 * 10 = 9990.
std::vector<int16_t> ramp(int frames, int step) {
    std::vector<int16_t> out(frames);
    for (int i = 0; i < frames; ++i) out[i] = static_cast<int16_t>(i * step);
    return out;
}

// Opens the device with manual output, so buffers advance by the frames a test mixes and exact
// positions can be checked. TearDown runs even after a failed SetUp or test body, which leaves the
// device closed for the AudioDevice tests that expect it so.
class Mixer : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(Platform::openAudio(Platform::AudioOutput::Manual)); }
    void TearDown() override { Platform::closeAudio(); }
};

TEST_F(Mixer, TheVolumeInHundredthsOfADecibelScalesTheOutput) {
    int buffer = bufferOf(testkit::constantSamples(64, 2, 20000), 2, 44100);
    for (int volume : {0, -600, -1042, -2000, -6000, -10000}) {
        ASSERT_TRUE(Platform::setAudioBufferVolume(buffer, volume));
        // Each pass mixes 32 of the 64 frames, so rewinding first keeps every pass clear of the
        // buffer's end, where silence would spoil the comparison.
        ASSERT_TRUE(Platform::setAudioBufferPosition(buffer, 0));
        ASSERT_TRUE(Platform::playAudioBuffer(buffer, false));
        auto out = testkit::mixFrames(32);
        // Hundredths of a decibel become an amplitude factor by dividing by 100 and then by 20.
        // For -600 that is 10^-0.3, about 0.501, giving 10023.7; for -2000 it is 0.1, giving 2000.
        // The bottom of the range, -10000, is expected to be silence.
        double expected = volume == -10000 ? 0.0 : 20000.0 * std::pow(10.0, volume / 2000.0);
        // The tolerance admits rounding to the nearest integer but not truncation: at -600 a
        // result cut to 10023 would be about 0.75 off and fail.
        for (int16_t s : out) ASSERT_NEAR(s, expected, 0.51) << volume;
    }
    // Outside the device's range the volume is held at its ends.
    int volume = 1;
    Platform::setAudioBufferVolume(buffer, 300);
    // The variable starts at 1, which lies outside the range, so a getter that wrote nothing would
    // fail the check.
    Platform::audioBufferVolume(buffer, volume);
    EXPECT_EQ(volume, 0);
    Platform::setAudioBufferVolume(buffer, -20000);
    Platform::audioBufferVolume(buffer, volume);
    EXPECT_EQ(volume, -10000);
}

TEST_F(Mixer, APlayOnceBufferStopsAtItsEndALoopingOneWraps) {
    int buffer = bufferOf(ramp(100, 100), 1, 44100);
    Platform::playAudioBuffer(buffer, false);
    auto out = testkit::mixFrames(150);
    for (int i = 0; i < 150; ++i) {
        int16_t expected = i < 100 ? static_cast<int16_t>(i * 100) : 0;
        // Output is interleaved stereo, so frame i has its left sample at 2 * i and its right at 2
        // * i + 1.
        ASSERT_EQ(out[2 * i], expected) << i;
        ASSERT_EQ(out[2 * i + 1], expected) << i;  // mono plays on both sides
    }
    EXPECT_FALSE(Platform::audioBufferPlaying(buffer));

    // Playing again after the buffer ran out starts from its first frame without a call to set the
    // position; the first looped sample must be 0.
    Platform::playAudioBuffer(buffer, true);
    // 250 frames are two full passes of the 100-frame buffer and half of a third. Frame 199 gives
    // 9900 and frame 200 is back at 0.
    out = testkit::mixFrames(250);
    for (int i = 0; i < 250; ++i) ASSERT_EQ(out[2 * i], (i % 100) * 100) << i;
    EXPECT_TRUE(Platform::audioBufferPlaying(buffer));
    size_t position = 0;
    Platform::audioBufferPosition(buffer, position);
    // The position is in bytes and wraps with the loop: 50 frames into the third pass, at two
    // bytes per mono frame, is 100.
    EXPECT_EQ(position, 50u * 2);
}

TEST_F(Mixer, SettingThePositionRestartsAPlayingBuffer) {
    int buffer = bufferOf(ramp(100, 100), 1, 44100);
    Platform::playAudioBuffer(buffer, false);
    // This takes the buffer to frame 30, where the next sample would be 3000. After the position
    // is set to 0 the output begins at 0 again, with no second play call.
    testkit::mixFrames(30);
    Platform::setAudioBufferPosition(buffer, 0);
    auto out = testkit::mixFrames(10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(out[2 * i], i * 100);
}

TEST_F(Mixer, OtherRatesAndEightBitSamplesAreConverted) {
    // 22050 Hz lasts twice as many output frames, with the frames between interpolated.
    int slow = bufferOf(ramp(1000, 10), 1, 22050);
    Platform::playAudioBuffer(slow, false);
    // Each output frame advances half a source frame, so 1000 source frames last 2000 output
    // frames. After 1990 the buffer still has ten to go, and the next 20 carry it past its end.
    auto out = testkit::mixFrames(1990);
    EXPECT_EQ(out[0], 0);
    // Output frame 1 falls midway between source frames 0 and 1, so it is the mean of 0 and 10.
    // Output frame 2 lands exactly on source frame 1.
    EXPECT_EQ(out[2], 5);
    EXPECT_EQ(out[4], 10);
    EXPECT_TRUE(Platform::audioBufferPlaying(slow));
    testkit::mixFrames(20);
    EXPECT_FALSE(Platform::audioBufferPlaying(slow));

    // 8-bit unsigned mono at 11025 Hz: 128 is silence, four output frames per frame.
    const uint8_t bytes[4] = {128, 255, 0, 128};
    int eight = Platform::createAudioBuffer(format(1, 11025, 8), sizeof(bytes));
    ASSERT_GE(eight, 0);
    Platform::writeAudioBuffer(eight, 0, bytes, sizeof(bytes));
    Platform::playAudioBuffer(eight, false);
    // Four source frames at four output frames each last 16 frames, so after 15 the buffer is
    // still playing and a single further frame finishes it.
    out = testkit::mixFrames(15);
    EXPECT_EQ(out[0], 0);
    // Index 8 is the left side of output frame 4, which is source frame 1. An 8-bit sample b
    // becomes (b - 128) * 256, so 255 gives 32512 here and 0 gives -32768 at index 16.
    EXPECT_EQ(out[8], 127 * 256);
    EXPECT_EQ(out[16], -128 * 256);
    EXPECT_TRUE(Platform::audioBufferPlaying(eight));
    testkit::mixFrames(1);
    EXPECT_FALSE(Platform::audioBufferPlaying(eight));
}

TEST_F(Mixer, TheSumIsClippedToSixteenBits) {
    int a = bufferOf(testkit::constantSamples(8, 2, 30000), 2, 44100);
    int b = bufferOf(testkit::constantSamples(8, 2, 30000), 2, 44100);
    Platform::playAudioBuffer(a, false);
    Platform::playAudioBuffer(b, false);
    auto out = testkit::mixFrames(4);
    // 30000 + 30000 is 60000, over the 16-bit limit. Wrapped round it would come out as -5536, a
    // loud click, so the sum has to be held at 32767.
    for (int16_t s : out) EXPECT_EQ(s, 32767);
}

TEST_F(Mixer, BuffersTheMixerCannotPlayAreRefused) {
    // In the first three cases 600 bytes is a whole number of frames (100, 100 and 150), so the
    // refusal can only come from the channel count, the sample width or the zero rate. The last
    // two have a good format but a size of zero, or of 3 bytes where a frame takes 4.
    EXPECT_EQ(Platform::createAudioBuffer(format(3, 44100, 16), 600), -1);
    EXPECT_EQ(Platform::createAudioBuffer(format(2, 44100, 24), 600), -1);
    EXPECT_EQ(Platform::createAudioBuffer(format(2, 0, 16), 600), -1);
    EXPECT_EQ(Platform::createAudioBuffer(format(2, 44100, 16), 0), -1);
    EXPECT_EQ(Platform::createAudioBuffer(format(2, 44100, 16), 3), -1);
    int buffer = Platform::createAudioBuffer(format(2, 44100, 16), 400);
    ASSERT_GE(buffer, 0);
    uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A write must fit entirely inside the 400 bytes: 396 + 8 overruns and is refused, while 392 +
    // 8 ends exactly at the limit and is accepted. An offset past the end is refused even for zero
    // bytes.
    EXPECT_FALSE(Platform::writeAudioBuffer(buffer, 396, data, 8));
    EXPECT_FALSE(Platform::writeAudioBuffer(buffer, 401, data, 0));
    EXPECT_TRUE(Platform::writeAudioBuffer(buffer, 392, data, 8));
    uint8_t back[8] = {};
    EXPECT_TRUE(Platform::readAudioBuffer(buffer, 392, back, 8));
    EXPECT_EQ(std::memcmp(back, data, 8), 0);
    Platform::releaseAudioBuffer(buffer);
    // Once a buffer is released its number no longer plays; the call returns false.
    EXPECT_FALSE(Platform::playAudioBuffer(buffer, false));
}

TEST(AudioDevice, WithoutADeviceNothingPlays) {
    // Relies on earlier tests in the same process having closed the device.
    ASSERT_FALSE(Platform::audioOpen());
    EXPECT_EQ(Platform::createAudioBuffer(format(2, 44100, 16), 400), -1);
    // Filled with ones so that the check proves mixAudio writes silence over all 4 stereo frames,
    // rather than leaving the caller's memory as it was.
    int16_t out[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    Platform::mixAudio(out, 4);
    for (int16_t s : out) EXPECT_EQ(s, 0);
}

// The tests run with SDL_AUDIODRIVER=dummy: that device runs the mixer in real time; a driver
// that does not exist opens nothing.
TEST(AudioDevice, TheDeviceOpensOrTheGameRunsSilent) {
    const char* saved = std::getenv("SDL_AUDIODRIVER");
    // The value is copied because setenv may invalidate the pointer getenv returned. Afterwards
    // saved is only tested for null, to choose between restoring the variable and unsetting it.
    std::string driver = saved ? saved : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(Platform::openAudio());
    EXPECT_FALSE(Platform::audioOpen());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Platform::openAudio());
    int buffer = bufferOf(testkit::constantSamples(44100, 2, 1000), 2, 44100);
    Platform::playAudioBuffer(buffer, true);
    size_t position = 0;
    // The device consumes frames in its own time, so the test polls up to 200 times at 5 ms, about
    // a second, and stops as soon as the position moves. The buffer loops, so it does not run out
    // meanwhile.
    for (int wait = 0; wait < 200 && position == 0; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Platform::audioBufferPosition(buffer, position);
    }
    EXPECT_GT(position, 0u);
    Platform::closeAudio();
    if (saved)
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

// ---- WAV files ------------------------------------------------------------------------------

struct Bytes {
    std::vector<uint8_t> data;
    // Writes exactly four characters, so a shorter chunk name needs its padding, as in "fmt " with
    // its trailing space.
    Bytes& tag(const char* t) {
        for (int i = 0; i < 4; ++i) data.push_back(static_cast<uint8_t>(t[i]));
        return *this;
    }
    // Low byte first, as WAV files store numbers; bits above the sixteenth are dropped.
    Bytes& u16(uint32_t v) {
        data.push_back(static_cast<uint8_t>(v));
        data.push_back(static_cast<uint8_t>(v >> 8));
        return *this;
    }
    // The low half goes first, so 0x12345678 is written as 78 56 34 12.
    Bytes& u32(uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    Bytes& fill(size_t n, uint8_t value) {
        for (size_t i = 0; i < n; ++i) data.push_back(value);
        return *this;
    }
    // A PCM format chunk of the given size (16, or more with zero bytes after).
    Bytes& fmt(int channels, int rate, int bits, uint32_t size = 16) {
        // After the size come format code 1 for PCM, channels, rate, bytes per second and, on the
        // next line, bytes per frame and bits. For stereo 16-bit at 44100 Hz those are 176400 and
        // 4.
        tag("fmt ").u32(size).u16(1).u16(channels).u32(rate).u32(rate * channels * bits / 8);
        u16(channels * bits / 8).u16(bits);
        // The size must be at least 16: the subtraction is unsigned, and a smaller one would ask
        // for a huge fill.
        return fill(size - 16, 0);
    }
};

// The size is written as given, so a test can state a true one or a false one. A true one counts
// the four bytes of "WAVE" and every chunk with its 8-byte header and padding.
Bytes riff(uint32_t size = 0) {
    Bytes b;
    b.tag("RIFF").u32(size).tag("WAVE");
    return b;
}

TEST(WavFiles, GoodFilesLoadInTheirOwnFormat) {
    testkit::TempDir folder;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int channels, rate, bits;
        size_t sampleBytes;
    };
    std::vector<Case> cases;
    cases.push_back({"stereo",
                     Writers::encodeWav(Writers::pcm16(testkit::constantSamples(4410, 2, 7), 2, 44100)), 2,
                     44100, 16, 4410 * 4});
    Writers::PcmSound eight;
    eight.channels = 1;
    eight.sampleRate = 11025;
    eight.bitsPerSample = 8;
    // An odd number of data bytes needs a pad byte in the file, but the loaded sound must hold
    // just the 1103 samples.
    eight.samples.assign(1103, 200);
    cases.push_back({"eight", Writers::encodeWav(eight), 1, 11025, 8, 1103});
    eight.samples.assign(1101, 200);  // odd too, its bit 1 clear
    cases.push_back({"eight, 1101", Writers::encodeWav(eight), 1, 11025, 8, 1101});
    // An 18-byte format chunk and an odd-sized chunk (with its pad byte) before the data.
    Bytes odd = riff(4 + 26 + 14 + 8 + 8);
    // The RIFF size above adds up as 4 for "WAVE", 8 + 18 for the format chunk, 8 + 5 + 1 for LIST
    // with its pad, 8 for the data header and 8 for the samples: 60. A loader that ignored the pad
    // byte would look for the data chunk one byte early.
    odd.fmt(1, 22050, 16, 18).tag("LIST").u32(5).fill(5, 'x').fill(1, 0).tag("data").u32(8).fill(8, 1);
    cases.push_back({"odd", odd.data, 1, 22050, 16, 8});

    for (const Case& c : cases) {
        std::string path = folder.file(std::string(c.name) + ".wav");
        Writers::writeFile(path, c.bytes);
        Platform::WavSound sound;
        ASSERT_EQ(Platform::loadWav(path, sound), Platform::WavResult::Loaded) << c.name;
        EXPECT_EQ(sound.format.channels, c.channels) << c.name;
        EXPECT_EQ(sound.format.sampleRate, c.rate) << c.name;
        EXPECT_EQ(sound.format.bitsPerSample, c.bits) << c.name;
        EXPECT_EQ(sound.samples.size(), c.sampleBytes) << c.name;
        // The RIFF size counts everything after its own field, the data's pad byte included, as
        // other programs that open the file expect.
        ASSERT_GE(c.bytes.size(), 8u) << c.name;
        // The size is read low byte first. The top byte is widened to unsigned before the shift,
        // since a value of 128 or more moved up 24 bits would not fit a signed int.
        const uint32_t riffSize =
            c.bytes[4] | c.bytes[5] << 8 | c.bytes[6] << 16 | uint32_t{c.bytes[7]} << 24;
        EXPECT_EQ(riffSize, c.bytes.size() - 8) << c.name;
    }
    // The file's name matches without regard to case.
    Writers::writeFile(folder.file("Mixed.WAV"), cases[0].bytes);
    Platform::WavSound sound;
    EXPECT_EQ(Platform::loadWav(folder.file("mixed.wav"), sound), Platform::WavResult::Loaded);
}

TEST(WavFiles, BadFilesLoadNothingAndNeverAllocatePastTheFile) {
    testkit::TempDir folder;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        Platform::WavResult result;
        size_t sampleBytes;
    };
    std::vector<Case> cases;
    cases.push_back({"text", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}, Platform::WavResult::Invalid, 0});
    Bytes avi;
    avi.tag("RIFF").u32(100).tag("AVI ").fmt(2, 44100, 16).tag("data").u32(4).fill(4, 0);
    cases.push_back({"avi", avi.data, Platform::WavResult::Invalid, 0});
    Bytes shortFormat = riff(100);
    // Written by hand because fmt() cannot go below 16 bytes. At 14 bytes the chunk ends before
    // the bits per sample, so the sample format is unknown.
    shortFormat.tag("fmt ").u32(14).u16(1).u16(2).u32(44100).u32(176400).u16(4).tag("data").u32(4).fill(4, 0);
    cases.push_back({"short-fmt", shortFormat.data, Platform::WavResult::Invalid, 0});
    Bytes noData = riff(100);
    noData.fmt(2, 44100, 16).tag("LIST").u32(4).fill(4, 0);
    cases.push_back({"no-data", noData.data, Platform::WavResult::Invalid, 0});
    Bytes cutFormat = riff(100);
    // The chunk claims 16 bytes but the file ends after 4 of them.
    cutFormat.tag("fmt ").u32(16).u16(1).u16(2);
    cases.push_back({"cut-fmt", cutFormat.data, Platform::WavResult::Invalid, 0});
    // Data chunks that claim far more than the file holds give the whole frames present.
    for (uint32_t claimed : {2000u, 0x7FFFFFF0u, 0xFFFFFFFFu}) {
        Bytes huge = riff(0xFFFFFFFFu);
        // 1001 bytes are present and a frame takes 4, so 250 whole frames, or 1000 bytes, are
        // kept. The two larger claims sit near the signed and unsigned 32-bit limits, where adding
        // the chunk's offset to its size in 32 bits would overflow.
        huge.fmt(2, 44100, 16).tag("data").u32(claimed).fill(1001, 3);
        cases.push_back({"huge", huge.data, Platform::WavResult::Loaded, 1000});
    }
    // Samples that need converting (float, 24 bits, six channels) with an empty data chunk or one cut
    // to less than a frame: an empty sound in the converted format, nothing copied.
    for (uint32_t present : {0u, 3u}) {
        Bytes plain = riff(0xFFFFFFFFu);
        // Three bytes are less than one frame in each of the four formats, whose frames take 4, 4,
        // 6 and 12 bytes.
        plain.fmt(2, 44100, 16).tag("data").u32(present == 0 ? 0 : 600).fill(present, 1);
        cases.push_back({"plain-empty", plain.data, Platform::WavResult::Loaded, 0});
        Bytes floats = riff(0xFFFFFFFFu);
        // Format code 3 marks floating-point samples; fmt() writes only code 1, so this header is
        // spelled out.
        floats.tag("fmt ").u32(16).u16(3).u16(1).u32(22050).u32(22050 * 4).u16(4).u16(32);
        floats.tag("data").u32(present == 0 ? 0 : 16).fill(present, 1);
        cases.push_back({"float-empty", floats.data, Platform::WavResult::Loaded, 0});
        Bytes deep = riff(0xFFFFFFFFu);
        deep.fmt(2, 44100, 24).tag("data").u32(present == 0 ? 0 : 600).fill(present, 1);
        cases.push_back({"24-bit-empty", deep.data, Platform::WavResult::Loaded, 0});
        Bytes wide = riff(0xFFFFFFFFu);
        wide.fmt(6, 44100, 16).tag("data").u32(present == 0 ? 0 : 600).fill(present, 1);
        cases.push_back({"six-channel-empty", wide.data, Platform::WavResult::Loaded, 0});
    }
    Bytes hugeChunk = riff(100);
    // The LIST chunk's claimed size reaches far past the end of the file, so the data chunk
    // written after it is not found and the file counts as invalid.
    hugeChunk.fmt(2, 44100, 16).tag("LIST").u32(0xFFFFFF00u).fill(8, 0).tag("data").u32(4).fill(4, 0);
    cases.push_back({"huge-chunk", hugeChunk.data, Platform::WavResult::Invalid, 0});

    int n = 0;
    for (const Case& c : cases) {
        // Names repeat across the loops above, so the running number gives each case its own file.
        std::string path = folder.file(std::string(c.name) + std::to_string(n++) + ".wav");
        Writers::writeFile(path, c.bytes);
        Platform::WavSound sound;
        EXPECT_EQ(Platform::loadWav(path, sound), c.result) << c.name;
        EXPECT_EQ(sound.samples.size(), c.sampleBytes) << c.name;
    }
    Platform::WavSound sound;
    EXPECT_EQ(Platform::loadWav(folder.file("missing.wav"), sound), Platform::WavResult::Missing);
}

TEST(WavFiles, FloatSamplesBecomeSixteenBits) {
    testkit::TempDir folder;
    Bytes f = riff(4 + 24 + 8 + 16);
    f.tag("fmt ").u32(16).u16(3).u16(1).u32(22050).u32(22050 * 4).u16(4).u16(32);
    f.tag("data").u32(16);
    for (float v : {0.0f, 0.5f, -0.5f, 1.0f}) {
        uint32_t bits;
        // Copies the float's bit pattern into an integer, which u32 can then write low byte first.
        std::memcpy(&bits, &v, 4);
        f.u32(bits);
    }
    std::string path = folder.file("float.wav");
    Writers::writeFile(path, f.data);
    Platform::WavSound sound;
    ASSERT_EQ(Platform::loadWav(path, sound), Platform::WavResult::Loaded);
    EXPECT_EQ(sound.format.bitsPerSample, 16);
    EXPECT_EQ(sound.format.channels, 1);
    // Four 4-byte floats become four 2-byte samples.
    ASSERT_EQ(sound.samples.size(), 8u);
    int16_t half;
    // Two bytes in is the second sample, 0.5. The tolerance of 2 accepts a full scale of either
    // 32767 or 32768.
    std::memcpy(&half, sound.samples.data() + 2, 2);
    EXPECT_NEAR(half, 16384, 2);
}

}  // namespace
