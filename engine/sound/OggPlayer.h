#pragma once
// OggPlayer: the one music stream. An Ogg Vorbis file is decoded into a streaming buffer of three
// segments that loops on the audio device; once per update step the segment the play cursor has
// left is decoded again, so the buffer stays up to two segments ahead of the cursor. At the end
// of the file the decoder is rewound once per refill, so the track loops.
//
// One instance (gOggPlayer), created by SoundManager::initDirectSound when the audio device
// opened; none without a device.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct OggVorbis_File;

namespace Quorvan {

constexpr int kStreamSegmentBytes = 655360;
constexpr int kStreamSegmentCount = 3;
constexpr int kStreamBufferBytes = kStreamSegmentBytes * kStreamSegmentCount;

// The natural logarithm, rounded to float.
float floatLog(float x);
// A linear factor as a device volume: 600 * log2(v) hundredths of a decibel, kept inside the
// device's range (-10000 silence .. 0 full) before it becomes an integer; v = 0 is silence.
int volumeFromLinear(float v);
// The decoder's seek callback over a C stream: -1 for a null stream, else a 64-bit seek.
int oggSeekCallback(void* stream, int64_t offset, int origin);

// The decoder's read in the shape of ov_read: (destination, room in bytes) -> bytes decoded, 0 at
// the end of the stream, negative for an error.
using DecodeRead = std::function<long(char* destination, int room)>;
// Decodes into a segment of kStreamSegmentBytes from filled on, until it is full or the decoder
// ends; true when it ended. An error result is no byte count: it never moves filled. A damaged
// page is skipped; a run of kMaxDecodeErrors errors, or any error but a hole, ends the stream
// for this fill.
constexpr int kMaxDecodeErrors = 64;
bool fillSegment(uint8_t* segment, size_t& filled, const DecodeRead& read);

class OggPlayer {
  public:
    OggPlayer();
    // Stops and releases the buffer, closes the stream.
    virtual ~OggPlayer();
    OggPlayer(const OggPlayer&) = delete;
    OggPlayer& operator=(const OggPlayer&) = delete;

    // Closes any open stream, opens the file and decodes the first segment into a new buffer.
    // False when the file is missing or not Ogg Vorbis (nothing is reported) or the buffer
    // cannot be made.
    bool open(const char* path);
    // Starts the buffer looping from its start; false without a buffer.
    bool play();
    // Stops the buffer (it stays, with its stream); playing becomes false.
    void stop();
    // Refills at most one segment: the one to be written next, once the play cursor has left it.
    void update();
    // The stream's volume from a linear factor (see volumeFromLinear).
    void setVolume(float linear);

    int buffer = -1;               // the audio device's streaming buffer, -1 until a file is opened
    std::vector<uint8_t> staging;  // kStreamSegmentCount segments of decoded PCM
    bool fileOpen = false;
    std::unique_ptr<OggVorbis_File> vorbisFile;
    bool playing = false;
    int writeSegment = 0;  // the segment to be filled next
    int channels = 0;
    int sampleRate = 0;

  private:
    void close();
    // Clears the staging segment and decodes into it; true when the decoder reached the end.
    bool decodeSegment(int segment, size_t& filled);
    bool decodeMore(int segment, size_t& filled);
    bool copySegment(int segment);
};

extern OggPlayer* gOggPlayer;

}  // namespace Quorvan
