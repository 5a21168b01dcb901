// The audio device: a small mixer in SDL's audio callback, and WAV files through SDL_LoadWAV_RW.
#include "platform/Audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/Internal.h"
#include "platform/Platform.h"

namespace Platform {
namespace {

// One voice. frames counts whole frames, so spare bytes after the last one are stored but never
// mixed. The cursor stays below frames, and frames is never 0 because createAudioBuffer refuses
// such a size.
struct Buffer {
    AudioFormat format;
    std::vector<uint8_t> data;
    size_t frames = 0;
    double cursor = 0.0;  // in frames of the buffer's own rate
    int volume = kVolumeFull;
    // Worked out from volume when that is set, so the mixer needs no power function per sample;
    // the two must change together.
    float amplitude = 1.0f;
    bool playing = false;
    bool looping = false;
};

// Everything below is shared with the callback thread and guarded by gMutex.
std::mutex gMutex;
// A handle is an index into this list, so slots are not erased or reused one by one; numbering
// starts again at 0 after closeAudio.
std::vector<std::unique_ptr<Buffer>> gBuffers;  // a released buffer leaves a null entry
std::vector<float> gMix;                        // the callback's accumulator, grown as needed
bool gOpen = false;
AudioOutput gOutput = AudioOutput::Device;
// 0 means no device, which is also the case in Manual output; closeAudio then has nothing of SDL's
// to shut down.
SDL_AudioDeviceID gDevice = 0;
bool gExitHookSet = false;

// The caller must hold gMutex for as long as it uses the pointer. Null stands for a handle out of
// range and for a released one alike.
Buffer* find(int handle) {
    if (handle < 0 || handle >= static_cast<int>(gBuffers.size())) return nullptr;
    return gBuffers[handle].get();
}

// Brings both sample sizes to the 16-bit scale: an 8-bit 128 becomes 0, 0 becomes -32768 and 255
// becomes 32512. A mono buffer gives its one sample to both sides.
float sampleAt(const Buffer& b, size_t frame, int channel) {
    int ch = b.format.channels == 1 ? 0 : channel;
    size_t index = frame * b.format.channels + ch;
    if (b.format.bitsPerSample == 8) return (static_cast<float>(b.data[index]) - 128.0f) * 256.0f;
    int16_t value;
    // Copied rather than read through a cast pointer, which the byte vector's type does not allow.
    std::memcpy(&value, b.data.data() + index * 2, 2);
    return static_cast<float>(value);
}

// Adds one buffer's next frames into the accumulator, moving its cursor. Linear interpolation
// between neighbouring frames resamples to the mix rate.
void mixBuffer(Buffer& b, float* mix, int frames) {
    // Source frames per output frame: a 22050 Hz buffer moves by 0.5, so every second output frame
    // is a midpoint between two source frames.
    const double step = static_cast<double>(b.format.sampleRate) / kMixRate;
    const double length = static_cast<double>(b.frames);
    for (int i = 0; i < frames; ++i) {
        size_t frame = static_cast<size_t>(b.cursor);
        float frac = static_cast<float>(b.cursor - static_cast<double>(frame));
        size_t next = frame + 1;
        // The last frame has no neighbour after it: a loop blends towards frame 0, so the seam is
        // interpolated too, while a play-once buffer holds its last value.
        if (next >= b.frames) next = b.looping ? 0 : frame;
        for (int c = 0; c < 2; ++c) {
            float a = sampleAt(b, frame, c);
            float value = frac == 0.0f ? a : a + (sampleAt(b, next, c) - a) * frac;
            mix[2 * i + c] += value * b.amplitude;
        }
        b.cursor += step;
        if (b.cursor >= length) {
            if (!b.looping) {
                b.playing = false;
                // Rewound, so the next play starts at the beginning; stopAudioBuffer leaves the
                // cursor where it is.
                b.cursor = 0.0;
                return;
            }
            // The remainder keeps the fraction, so a loop does not drift, and copes with a step
            // longer than the buffer: cursor 5.5 in 2 frames becomes 1.5.
            b.cursor = std::fmod(b.cursor, length);
        }
    }
}

// The caller must hold gMutex. Voices are summed as floats and limited only at the end, so a sum
// may pass the 16-bit range on the way. With nothing playing the output is silence.
void mixLocked(int16_t* out, int frames) {
    gMix.assign(static_cast<size_t>(frames) * 2, 0.0f);
    for (auto& buffer : gBuffers)
        if (buffer && buffer->playing && buffer->frames > 0) mixBuffer(*buffer, gMix.data(), frames);
    for (size_t i = 0; i < gMix.size(); ++i) {
        // Rounds to the nearest whole value, halves upward: 2.5 gives 3 and -2.5 gives -2.
        float v = std::floor(gMix[i] + 0.5f);
        out[i] = static_cast<int16_t>(std::clamp(v, -32768.0f, 32767.0f));
    }
}

void deviceCallback(void*, Uint8* stream, int length) {
    std::lock_guard<std::mutex> lock(gMutex);
    // SDL gives the length in bytes; a stereo frame of 16-bit samples takes 4, so 4096 bytes are
    // 1024 frames.
    mixLocked(reinterpret_cast<int16_t*>(stream), length / 4);
}

// Also what keeps blockAlign above 0 for the division in createAudioBuffer.
bool playableFormat(const AudioFormat& f) {
    return (f.channels == 1 || f.channels == 2) && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
           f.sampleRate > 0 && f.sampleRate <= 384000;
}

// ---- WAV --------------------------------------------------------------------------------------

uint32_t read32(const std::vector<uint8_t>& bytes, size_t at) {
    // Put together byte by byte, so the little-endian file value comes out right on any host. The
    // caller makes sure that four bytes are there.
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void write32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// False only when the file does not open. An empty file gives true and no bytes, and boundChunks
// then refuses it.
bool readWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::FILE* file = openDataFile(path, "rb");
    if (!file) return false;
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    return true;
}

// Checks the chunk layout against the bytes present before SDL sees the file, so no declared
// size can make it allocate more than the file holds: a data chunk cut short is shortened to the
// whole frames present; a format chunk below 16 bytes, one cut short, or no data chunk at all
// makes the file invalid.
bool boundChunks(std::vector<uint8_t>& bytes) {
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    // The RIFF size leaves out the first 8 bytes. It is only ever lowered to what is present,
    // never raised.
    if (read32(bytes, 4) > size - 8) write32(bytes, 4, static_cast<uint32_t>(size - 8));
    size_t blockAlign = 0;
    bool haveFormat = false;
    size_t at = 12;
    // Eight bytes are a chunk's tag and length, so inside the loop both can be read and size -
    // body cannot go below zero.
    while (at + 8 <= size) {
        uint32_t length = read32(bytes, at + 4);
        size_t body = at + 8;
        size_t present = size - body;
        if (std::memcmp(bytes.data() + at, "fmt ", 4) == 0) {
            if (length < 16 || length > present) return false;
            // The block align field sits at bytes 12 and 13 of the format chunk, within the 16
            // just required.
            blockAlign = bytes[body + 12] | static_cast<size_t>(bytes[body + 13]) << 8;
            haveFormat = true;
        } else if (std::memcmp(bytes.data() + at, "data", 4) == 0) {
            if (!haveFormat) return false;
            if (length > present) {
                // With 4-byte frames and 10 bytes present, the length is cut to 8.
                size_t whole = blockAlign > 0 ? present - present % blockAlign : present;
                write32(bytes, at + 4, static_cast<uint32_t>(whole));
            }
            // The walk ends at the first data chunk; whatever follows it is not checked.
            return true;
        }
        if (length > present) return false;
        // RIFF chunks are padded to an even size: a length of 5 takes 6 bytes. If the padding byte
        // is missing, at passes size and the loop ends.
        at = body + length + (length & 1);
    }
    return false;
}

}  // namespace

// SDL opens a device paused, so no callback runs until the last step, when the state is set and
// the lock is free.
bool openAudio(AudioOutput output) {
    std::unique_lock<std::mutex> lock(gMutex);
    if (gOpen) return true;
    if (output == AudioOutput::Device) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec want{};
        want.freq = kMixRate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        // 1024 frames at 44100 Hz are about 23 ms of sound per callback.
        want.samples = 1024;
        want.callback = deviceCallback;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        gDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (gDevice == 0) {
            // SDL counts subsystem starts, so a failed open gives its own back.
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        // The callback thread must stop before the mixer's state goes at process exit.
        if (!gExitHookSet) {
            // Registered once, however often the device is reopened; closeAudio returns at once if
            // it is already closed by then.
            std::atexit(closeAudio);
            gExitHookSet = true;
        }
    }
    gOutput = output;
    gOpen = true;
    SDL_AudioDeviceID device = gDevice;
    // The callback runs under SDL's device lock and then takes gMutex: never the other way round.
    lock.unlock();
    if (device) SDL_PauseAudioDevice(device, 0);
    return true;
}

// Runs in three steps: take the device and mark the mixer closed under the lock, close the device
// without it, then free the buffers. From the first step on, new buffers are refused.
void closeAudio() {
    SDL_AudioDeviceID device = 0;
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (!gOpen) return;
        device = gDevice;
        gDevice = 0;
        gOpen = false;
    }
    // Closing waits for a running callback, which takes the lock: not under it.
    if (device) {
        SDL_CloseAudioDevice(device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::lock_guard<std::mutex> lock(gMutex);
    // Every handle given out so far ends here.
    gBuffers.clear();
    gMix.clear();
    gMix.shrink_to_fit();
}

bool audioOpen() {
    std::lock_guard<std::mutex> lock(gMutex);
    return gOpen;
}

// A count of zero or less leaves out untouched.
void mixAudio(int16_t* out, int frames) {
    if (frames <= 0) return;
    std::lock_guard<std::mutex> lock(gMutex);
    if (!gOpen || gOutput != AudioOutput::Manual) {
        std::memset(out, 0, static_cast<size_t>(frames) * 4);
        return;
    }
    mixLocked(out, frames);
}

int createAudioBuffer(const AudioFormat& format, size_t bytes) {
    std::lock_guard<std::mutex> lock(gMutex);
    // The format is checked before blockAlign divides, as zero channels or bits would make it 0.
    if (!gOpen || !playableFormat(format)) return -1;
    size_t frames = bytes / format.blockAlign();
    if (frames == 0) return -1;
    auto buffer = std::make_unique<Buffer>();
    buffer->format = format;
    // All the bytes are kept, even those beyond the last whole frame. Silence in unsigned 8-bit
    // samples is 128, not 0.
    buffer->data.assign(bytes, format.bitsPerSample == 8 ? 128 : 0);
    buffer->frames = frames;
    gBuffers.push_back(std::move(buffer));
    return static_cast<int>(gBuffers.size()) - 1;
}

void releaseAudioBuffer(int handle) {
    std::lock_guard<std::mutex> lock(gMutex);
    // Only the slot's content goes, so the other handles keep their meaning. Unknown or already
    // released handles are ignored.
    if (find(handle)) gBuffers[handle].reset();
}

bool writeAudioBuffer(int handle, size_t offset, const void* data, size_t bytes) {
    std::lock_guard<std::mutex> lock(gMutex);
    Buffer* b = find(handle);
    // Compared by subtraction because offset + bytes could wrap round. Zero bytes at the very end
    // of the buffer are accepted.
    if (!b || offset > b->data.size() || bytes > b->data.size() - offset) return false;
    if (bytes > 0) std::memcpy(b->data.data() + offset, data, bytes);
    return true;
}

bool readAudioBuffer(int handle, size_t offset, void* data, size_t bytes) {
    std::lock_guard<std::mutex> lock(gMutex);
    Buffer* b = find(handle);
    if (!b || offset > b->data.size() || bytes > b->data.size() - offset) return false;
    if (bytes > 0) std::memcpy(data, b->data.data() + offset, bytes);
    return true;
}

size_t audioBufferSize(int handle) {
    std::lock_guard<std::mutex> lock(gMutex);
    Buffer* b = find(handle);
    return b ? b->data.size() : 0;
}

bool setAudioBufferPosition(int handle, size_t bytePosition) {
    std::lock_guard<std::mutex> lock(gMutex);
    Buffer* b = find(handle);
    if (!b) return false;
    // Rounds down to a whole frame, then stops at the last one: in 16-bit stereo byte 10 is frame
    // 2, which audioBufferPosition reports as 8.
    size_t frame = bytePosition / b->format.blockAlign();
    b->cursor = static_cast<double>(std::min(frame, b->frames - 1));
    return true;
}

bool audioBufferPosition(int handle, size_t& bytePosition) {
    std::lock_guard<std::mutex> lock(gMutex);
    Buffer* b = find(handle);
    if (!b) return false;
    // The fraction of a frame that resampling leaves in the cursor is dropped.
    bytePosition = static_cast<size_t>(b->cursor) * b->format.blockAlign();
    return true;
}

float amplitudeOfVolume(int volume) {
    // The floor is true silence, where the formula would still give 0.00001. As examples above it,
    // -2000 gives 0.1 and anything over full volume gives 1.
    if (volume <= kVolumeSilent) return 0.0f;
    return static_cast<float>(std::pow(10.0, std::min(volume, kVolumeFull) / 2000.0));
}

bool setAudioBufferVolume(int handle, int volume) {
    std::lock_guard<std::mutex> lock(gMutex);
    Buffer* b = find(handle);
    if (!b) return false;
    b->volume = std::clamp(volume, kVolumeSilent, kVolumeFull);
    b->amplitude = amplitudeOfVolume(b->volume);
    return true;
}

bool audioBufferVolume(int handle, int& volume) {
    std::lock_guard<std::mutex> lock(gMutex);
    Buffer* b = find(handle);
    if (!b) return false;
    volume = b->volume;
    return true;
}

// Starts from the present cursor without rewinding; on a buffer already playing it changes only
// the loop mode.
bool playAudioBuffer(int handle, bool looping) {
    std::lock_guard<std::mutex> lock(gMutex);
    Buffer* b = find(handle);
    if (!b) return false;
    b->playing = true;
    b->looping = looping;
    return true;
}

bool stopAudioBuffer(int handle) {
    std::lock_guard<std::mutex> lock(gMutex);
    Buffer* b = find(handle);
    if (!b) return false;
    b->playing = false;
    return true;
}

bool audioBufferPlaying(int handle) {
    std::lock_guard<std::mutex> lock(gMutex);
    Buffer* b = find(handle);
    return b && b->playing;
}

// The file is read into memory first so that boundChunks can correct its sizes before SDL parses
// it. What sound holds counts only when the result is Loaded.
WavResult loadWav(const std::string& path, WavSound& sound) {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(path, bytes)) return WavResult::Missing;
    if (!boundChunks(bytes)) return WavResult::Invalid;

    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 hands rw to SDL, which closes it on failure too. Once this succeeds, each path below
    // must free samples exactly once.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &spec, &samples, &length)) return WavResult::Invalid;

    bool direct =
        (spec.format == AUDIO_U8 || spec.format == AUDIO_S16LSB) && spec.channels >= 1 && spec.channels <= 2;
    if (direct) {
        sound.format.channels = spec.channels;
        sound.format.sampleRate = spec.freq;
        sound.format.bitsPerSample = spec.format == AUDIO_U8 ? 8 : 16;
        sound.samples.assign(samples, samples + length);
        SDL_FreeWAV(samples);
        return playableFormat(sound.format) ? WavResult::Loaded : WavResult::Invalid;
    }

    // Other sample formats (float, 24 and 32 bits, more channels) become 16-bit mono or stereo.
    int channels = spec.channels > 2 ? 2 : spec.channels;
    SDL_AudioCVT cvt;
    // The rate is the same on both sides, since mixBuffer resamples while playing; only sample
    // type and channel count change.
    if (channels < 1 || SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16LSB, channels,
                                          spec.freq) < 0) {
        SDL_FreeWAV(samples);
        return WavResult::Invalid;
    }
    // SDL converts in place, so the buffer must have room for the largest size the data takes on
    // the way.
    std::vector<uint8_t> work(static_cast<size_t>(length) * std::max(cvt.len_mult, 1));
    // An empty data chunk (or one cut to less than a frame) is an empty sound, as it is unconverted:
    // there is nothing to copy or convert, and the empty buffer has no address to copy into.
    if (length > 0) std::memcpy(work.data(), samples, length);
    SDL_FreeWAV(samples);
    if (length > 0) {
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return WavResult::Invalid;
        // Cuts the working room down to the bytes that the conversion really produced.
        work.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length);
    }
    sound.format.channels = channels;
    sound.format.sampleRate = spec.freq;
    sound.format.bitsPerSample = 16;
    sound.samples = std::move(work);
    return playableFormat(sound.format) ? WavResult::Loaded : WavResult::Invalid;
}

}  // namespace Platform
