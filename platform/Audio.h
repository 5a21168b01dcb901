#pragma once
// Audio: the sound device the engine's sounds and music are written for. A mixer (run by SDL's
// audio callback at 44100 Hz, 16-bit stereo) plays sound buffers: blocks of PCM in their own
// format (mono or stereo, 8-bit unsigned or 16-bit signed, any rate, resampled on the fly), each
// one voice with a play cursor, a volume in hundredths of a decibel and a play-once or looping
// mode. The music is one such buffer used as a ring: the engine refills the part the play cursor
// has left, by polling.
//
// Contract:
// - Every call comes from the game's thread; the mixer's state is guarded against the callback
//   thread inside the layer.
// - Without an open device every buffer call fails (the game runs silent).
// - Tests open the mixer without a device (AudioOutput::Manual) and run it with mixAudio, so the
//   output and the play cursors move only when the test says.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

constexpr int kMixRate = 44100;
constexpr int kVolumeSilent = -10000;  // hundredths of a decibel
constexpr int kVolumeFull = 0;

enum class AudioOutput {
    Device,  // SDL's default output device
    Manual,  // no device: the mixer runs only in mixAudio
};

// False when no device opens; nothing is shown. Opening again while open changes nothing.
bool openAudio(AudioOutput output = AudioOutput::Device);
// Stops the device and releases every buffer.
void closeAudio();
bool audioOpen();
// Runs the mixer for frames stereo frames into out (2 * frames samples), as the device would.
// Only with AudioOutput::Manual; fills silence otherwise.
void mixAudio(int16_t* out, int frames);

struct AudioFormat {
    int channels = 2;        // 1 or 2
    int sampleRate = 44100;  // frames per second
    int bitsPerSample = 16;  // 8 (unsigned) or 16 (signed, little-endian)
    int blockAlign() const { return channels * bitsPerSample / 8; }
};

// A buffer of bytes in the format, zero-filled, stopped, at full volume. Returns its handle, or
// -1 when there is no device, the format is not one the mixer plays, or bytes holds no frame.
int createAudioBuffer(const AudioFormat& format, size_t bytes);
void releaseAudioBuffer(int buffer);
// Copies into the buffer at offset; false when the range does not lie inside it.
bool writeAudioBuffer(int buffer, size_t offset, const void* data, size_t bytes);
// For tests: copies out of the buffer; false when the range does not lie inside it.
bool readAudioBuffer(int buffer, size_t offset, void* data, size_t bytes);
size_t audioBufferSize(int buffer);
// The play cursor in bytes (a whole frame), 0 .. size - 1.
bool setAudioBufferPosition(int buffer, size_t bytePosition);
bool audioBufferPosition(int buffer, size_t& bytePosition);
// Hundredths of a decibel, clamped to kVolumeSilent .. kVolumeFull.
bool setAudioBufferVolume(int buffer, int volume);
bool audioBufferVolume(int buffer, int& volume);
bool playAudioBuffer(int buffer, bool looping);
bool stopAudioBuffer(int buffer);
// Playing until stopped, or until a play-once buffer reaches its end.
bool audioBufferPlaying(int buffer);

// The amplitude factor of a volume in hundredths of a decibel: 10^(volume / 2000).
float amplitudeOfVolume(int volume);

// A WAV file's samples, read whole through SDL_LoadWAV_RW.
struct WavSound {
    AudioFormat format;
    std::vector<uint8_t> samples;
};

enum class WavResult {
    Loaded,
    Missing,  // the file does not open
    Invalid,  // not a RIFF WAVE file with a format and a data chunk that the mixer can play
};

// Reads the file (through openDataFile). A data chunk that claims more bytes than the file
// holds yields the bytes present.
WavResult loadWav(const std::string& path, WavSound& sound);

}  // namespace Platform
