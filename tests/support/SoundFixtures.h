#pragma once
// Sound fixtures: synthetic PCM, WAV and Ogg files written below a test folder, a reference Ogg
// decode, and a way to run the mixer for a number of frames.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/writers/AudioWriters.h"

namespace testkit {

// Interleaved 16-bit samples holding one value.
std::vector<int16_t> constantSamples(int frames, int channels, int16_t value);
// Interleaved 16-bit samples of a sine of hz at amplitude (0..1 of full scale) on every channel.
std::vector<int16_t> sineSamples(int frames, int channels, int rate, double hz, double amplitude);

// Writes <folder>/data/sound/<name>.wav and returns its path.
std::string writeSoundWav(const TempDir& folder, const std::string& name, const Writers::PcmSound& sound);
// Encodes a tone of the given length and writes <folder>/data/sound/<name>.ogg; returns its path,
// or "" when encoding failed.
std::string writeMusicOgg(const TempDir& folder, const std::string& name, double seconds, int channels,
                          int rate);

// The whole stream decoded to 16-bit little-endian PCM the way the player reads it.
std::vector<uint8_t> decodeOgg(const std::string& path);

// Runs the mixer (opened with AudioOutput::Manual) for frames stereo frames.
std::vector<int16_t> mixFrames(int frames);

}  // namespace testkit
