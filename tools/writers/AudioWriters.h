#pragma once
// Writers for the sound formats the engine reads: RIFF WAVE files of PCM samples, and Ogg Vorbis
// streams encoded with libvorbisenc. Used by the content generator and by tests for fixtures.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/writers/FileWriter.h"

namespace Writers {

// Interleaved PCM: 8-bit unsigned or 16-bit signed little-endian samples.
struct PcmSound {
    int channels = 1;
    int sampleRate = 22050;
    int bitsPerSample = 16;
    std::vector<uint8_t> samples;
};

// Interleaved 16-bit samples as PCM bytes.
PcmSound pcm16(const std::vector<int16_t>& samples, int channels, int sampleRate);

// A canonical WAV: "RIFF", "WAVE", a 16-byte "fmt " chunk, then "data".
std::vector<uint8_t> encodeWav(const PcmSound& sound);

// Encodes interleaved 16-bit samples (quality -0.1 .. 1.0). The serial number is fixed, so the
// same samples always give the same bytes. False when the encoder refuses the parameters.
bool encodeOgg(const std::vector<int16_t>& samples, int channels, int sampleRate, float quality,
               std::vector<uint8_t>& out);

}  // namespace Writers
