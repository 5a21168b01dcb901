/*
 * Makes sound data from numbers alone, so the tests need no recorded files, and reads sound back
 * as plain samples. The sample makers feed the WAV and Ogg writers, while the decoder and the
 * mixer call return what comes out at the other end.
 */
#include "tests/support/SoundFixtures.h"

#include <cmath>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/Audio.h"

namespace testkit {

std::vector<int16_t> constantSamples(int frames, int channels, int16_t value) {
    return std::vector<int16_t>(static_cast<size_t>(frames) * channels, value);
}

std::vector<int16_t> sineSamples(int frames, int channels, int rate, double hz, double amplitude) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // Amplitude 1 peaks at 32767, the largest 16-bit value, so it must not go above 1. The
        // cast cuts toward zero: at 0.4 the peak of 13106.8 becomes 13106.
        double v = std::sin(2.0 * 3.14159265358979 * hz * i / rate) * amplitude * 32767.0;
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(v);
    }
    return out;
}

std::string writeSoundWav(const TempDir& folder, const std::string& name, const Writers::PcmSound& sound) {
    std::string path = folder.file("data/sound/" + name + ".wav");
    Writers::writeFile(path, Writers::encodeWav(sound));
    return path;
}

std::string writeMusicOgg(const TempDir& folder, const std::string& name, double seconds, int channels,
                          int rate) {
    // A part of a frame is dropped: 0.5 seconds at 22050 gives 11025 frames.
    int frames = static_cast<int>(seconds * rate);
    std::vector<uint8_t> ogg;
    if (!Writers::encodeOgg(sineSamples(frames, channels, rate, 330.0, 0.4), channels, rate, 0.2f, ogg))
        return "";
    std::string path = folder.file("data/sound/" + name + ".ogg");
    return Writers::writeFile(path, ogg) ? path : "";
}

std::vector<uint8_t> decodeOgg(const std::string& path) {
    std::vector<uint8_t> pcm;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0) return pcm;
    char chunk[4096];
    int bitstream = 0;
    long got;
    // ov_read returns 0 at the end of the stream and a negative number for a damaged stretch,
    // which is skipped while reading goes on.
    while ((got = ov_read(&file, chunk, sizeof(chunk), 0, 2, 1, &bitstream)) != 0)
        if (got > 0) pcm.insert(pcm.end(), chunk, chunk + got);
    ov_clear(&file);
    return pcm;
}

std::vector<int16_t> mixFrames(int frames) {
    // Two samples for each frame, left and right.
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
    Platform::mixAudio(out.data(), frames);
    return out;
}

}  // namespace testkit
