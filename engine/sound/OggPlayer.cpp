#include "engine/sound/OggPlayer.h"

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

// A run of damaged pages longer than this ends the stream for the refill.
constexpr int kMaxHolesInARow = 64;

size_t readCallback(void* data, size_t size, size_t count, void* stream) {
    return std::fread(data, size, count, static_cast<std::FILE*>(stream));
}

int closeCallback(void* stream) { return std::fclose(static_cast<std::FILE*>(stream)); }

long tellCallback(void* stream) { return std::ftell(static_cast<std::FILE*>(stream)); }

}  // namespace

float floatLog(float x) { return static_cast<float>(std::log(static_cast<double>(x))); }

int volumeFromLinear(float v) {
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

OggPlayer::~OggPlayer() { close(); }

void OggPlayer::close() {
    if (buffer >= 0) {
        Platform::stopAudioBuffer(buffer);
        Platform::releaseAudioBuffer(buffer);
        buffer = -1;
    }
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
    Platform::setAudioBufferPosition(buffer, 0);
    Platform::playAudioBuffer(buffer, true);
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
    int playSegment = static_cast<int>(cursor / kStreamSegmentBytes);
    if (playSegment == writeSegment) return;

    size_t filled = 0;
    if (decodeSegment(writeSegment, filled) && ov_pcm_seek(vorbisFile.get(), 0) == 0)
        decodeMore(staging.data() + static_cast<size_t>(writeSegment) * kStreamSegmentBytes, filled);
    // A refused copy is tried again at the next step.
    if (!copySegment(writeSegment)) return;
    writeSegment = (writeSegment + 1) % kStreamSegmentCount;
}

void OggPlayer::setVolume(float linear) {
    if (buffer >= 0) Platform::setAudioBufferVolume(buffer, volumeFromLinear(linear));
}

bool OggPlayer::decodeSegment(int segment, size_t& filled) {
    uint8_t* start = staging.data() + static_cast<size_t>(segment) * kStreamSegmentBytes;
    std::memset(start, 0, kStreamSegmentBytes);
    filled = 0;
    return decodeMore(start, filled);
}

bool OggPlayer::decodeMore(uint8_t* segment, size_t& filled) {
    int holes = 0;
    while (filled < kStreamSegmentBytes) {
        int bitstream = 0;
        long got = ov_read(vorbisFile.get(), reinterpret_cast<char*>(segment + filled),
                           static_cast<int>(kStreamSegmentBytes - filled), 0, 2, 1, &bitstream);
        if (got > 0) {
            filled += static_cast<size_t>(got);
            holes = 0;
            continue;
        }
        if (got == 0) return true;
        // An error result is not a byte count: it never moves the fill position. A hole (a
        // damaged or missing page) is skipped; anything else ends the stream for this refill.
        if (got == OV_HOLE && ++holes < kMaxHolesInARow) continue;
        return true;
    }
    return false;
}

bool OggPlayer::copySegment(int segment) {
    size_t offset = static_cast<size_t>(segment) * kStreamSegmentBytes;
    return Platform::writeAudioBuffer(buffer, offset, staging.data() + offset, kStreamSegmentBytes);
}

}  // namespace Quorvan
