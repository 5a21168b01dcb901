/*
 * Streams one Ogg Vorbis file through a looping device buffer, using a staging copy of the same
 * layout. Opening decodes segment 0, play starts the loop, and update must then be called
 * regularly: it compares the play cursor with writeSegment, decodes the next segment into staging
 * and copies it to the device. The cursor's distance from writeSegment is the whole flow control;
 * there is no thread or lock here. The C callbacks let the decoder read, seek and close the
 * platform's file.
 */
#include "engine/sound/OggPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "platform/Audio.h"
#include "platform/Platform.h"

namespace Quorvan {

OggPlayer* gOggPlayer = nullptr;

namespace {

size_t readCallback(void* data, size_t size, size_t count, void* stream) {
    return std::fread(data, size, count, static_cast<std::FILE*>(stream));
}

int closeCallback(void* stream) {
    return std::fclose(static_cast<std::FILE*>(stream));
}

long tellCallback(void* stream) {
    return std::ftell(static_cast<std::FILE*>(stream));
}

}  // namespace

float floatLog(float x) {
    return static_cast<float>(std::log(static_cast<double>(x)));
}

int volumeFromLinear(float v) {
    // Each halving of the factor costs 600 units: 0.5 gives -600, 0.25 gives -1200, and 1 gives 0.
    // A factor of 2 would give +600, which the upper limit below cuts to full volume.
    float volume = floatLog(v) / floatLog(0.5f) * -600.0f;
    // ln(0) is -infinity and a negative factor gives NaN: both become silence before the
    // conversion, which is undefined for them.
    if (!(volume >= static_cast<float>(Platform::kVolumeSilent))) return Platform::kVolumeSilent;
    if (volume > static_cast<float>(Platform::kVolumeFull)) return Platform::kVolumeFull;
    return static_cast<int>(volume);
}

int oggSeekCallback(void* stream, int64_t offset, int origin) {
    if (!stream) return -1;
    return fseeko(static_cast<std::FILE*>(stream), static_cast<off_t>(offset), origin);
}

OggPlayer::OggPlayer() : staging(kStreamBufferBytes, 0), vorbisFile(std::make_unique<OggVorbis_File>()) {}

OggPlayer::~OggPlayer() {
    close();
}

// Puts the player back to its unopened state; the -1 and the cleared flag make a second call
// harmless.
void OggPlayer::close() {
    if (buffer >= 0) {
        Platform::stopAudioBuffer(buffer);
        Platform::releaseAudioBuffer(buffer);
        buffer = -1;
    }
    // Also closes the C file through closeCallback, so there is no separate fclose.
    if (fileOpen) ov_clear(vorbisFile.get());
    fileOpen = false;
    playing = false;
    writeSegment = 0;
}

bool OggPlayer::open(const char* path) {
    if (fileOpen) close();

    std::FILE* file = Platform::openDataFile(path, "rb");
    if (!file) return false;
    ov_callbacks callbacks;
    callbacks.read_func = readCallback;
    callbacks.seek_func = oggSeekCallback;
    callbacks.close_func = closeCallback;
    callbacks.tell_func = tellCallback;
    if (ov_open_callbacks(file, vorbisFile.get(), nullptr, 0, callbacks) < 0) {
        // A failed open leaves the file to its caller.
        std::fclose(file);
        return false;
    }
    // From here the decoder owns the file. A failure further down leaves the stream open until the
    // next open or the destructor closes it.
    fileOpen = true;
    vorbis_info* info = ov_info(vorbisFile.get(), -1);
    channels = info ? info->channels : 0;
    sampleRate = info ? static_cast<int>(info->rate) : 0;

    size_t filled = 0;
    decodeSegment(writeSegment, filled);

    Platform::AudioFormat format;
    format.channels = channels;
    format.sampleRate = sampleRate;
    format.bitsPerSample = 16;
    buffer = Platform::createAudioBuffer(format, kStreamBufferBytes);
    if (buffer < 0) return false;
    if (!copySegment(writeSegment)) return false;
    writeSegment = 1;
    return true;
}

bool OggPlayer::play() {
    if (buffer < 0) return false;
    // Segment 0 is the one open has filled, so playback has to begin there.
    Platform::setAudioBufferPosition(buffer, 0);
    Platform::playAudioBuffer(buffer, true);
    // Asked of the device, so a refused start leaves playing false and update idle.
    playing = Platform::audioBufferPlaying(buffer);
    return playing;
}

void OggPlayer::stop() {
    if (buffer >= 0) Platform::stopAudioBuffer(buffer);
    playing = false;
}

void OggPlayer::update() {
    if (buffer < 0 || !playing) return;
    size_t cursor = 0;
    if (!Platform::audioBufferPosition(buffer, cursor)) return;
    // The cursor is a byte offset: 700000 / 655360 gives segment 1. After open, writeSegment is 1
    // while the cursor is in 0, so the first two updates fill segments 1 and 2. writeSegment is
    // then 0, and the next refill waits until the cursor enters segment 1.
    int playSegment = static_cast<int>(cursor / kStreamSegmentBytes);
    if (playSegment == writeSegment) return;

    size_t filled = 0;
    // At the end of the track the decoder goes back to sample 0 and decoding continues at filled,
    // so the loop has no gap inside the segment.
    if (decodeSegment(writeSegment, filled) && ov_pcm_seek(vorbisFile.get(), 0) == 0)
        decodeMore(writeSegment, filled);
    // A refused copy is tried again at the next step.
    if (!copySegment(writeSegment)) return;
    writeSegment = (writeSegment + 1) % kStreamSegmentCount;
}

void OggPlayer::setVolume(float linear) {
    if (buffer >= 0) Platform::setAudioBufferVolume(buffer, volumeFromLinear(linear));
}

bool fillSegment(uint8_t* segment, size_t& filled, const DecodeRead& read) {
    constexpr size_t size = kStreamSegmentBytes;
    // Counts holes in a row, since a good read resets it: 63 are skipped and the 64th ends the
    // fill, so a stream of nothing but holes cannot keep the loop running forever.
    int errors = 0;
    while (filled < size) {
        long got = read(reinterpret_cast<char*>(segment + filled), static_cast<int>(size - filled));
        if (got > 0) {
            // The limit keeps filled within the segment even if the reader reports more than the
            // room it was given.
            filled += std::min(static_cast<size_t>(got), size - filled);
            errors = 0;
            continue;
        }
        if (got == 0) return true;
        // An error result is not a byte count: it never moves the fill position.
        if (got == OV_HOLE && ++errors < kMaxDecodeErrors) continue;
        return true;
    }
    return false;
}

bool OggPlayer::decodeSegment(int segment, size_t& filled) {
    // Zero is silence in signed 16-bit samples, so a part that decoding does not reach plays as
    // silence and not as old sound.
    std::memset(staging.data() + static_cast<size_t>(segment) * kStreamSegmentBytes, 0, kStreamSegmentBytes);
    filled = 0;
    return decodeMore(segment, filled);
}

bool OggPlayer::decodeMore(int segment, size_t& filled) {
    OggVorbis_File* file = vorbisFile.get();
    return fillSegment(staging.data() + static_cast<size_t>(segment) * kStreamSegmentBytes, filled,
                       [file](char* destination, int room) {
                           int bitstream = 0;
                           // Little-endian, two bytes per sample, signed: this must agree with the
                           // 16 bits per sample that open gives the device.
                           return ov_read(file, destination, room, 0, 2, 1, &bitstream);
                       });
}

bool OggPlayer::copySegment(int segment) {
    size_t offset = static_cast<size_t>(segment) * kStreamSegmentBytes;
    return Platform::writeAudioBuffer(buffer, offset, staging.data() + offset, kStreamSegmentBytes);
}

}  // namespace Quorvan
