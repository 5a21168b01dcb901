/*
 * Plays sound effects from buffers filled once per name, and switches the single music stream with
 * a fade. A name resolves to an index into sounds; each entry lists positions in the global
 * gSoundBuffers, which holds the device handles. Playing by name or position ends in startSound,
 * which picks a variant and sets its volume. For music, fadeToMusic only records the new name and
 * a timer; update lowers the gain and calls playMusic at zero, so update must run every step.
 * initDirectSound has to come before the first getSound, because a name requested without a device
 * keeps an entry with no buffer.
 */
#include "engine/sound/SoundManager.h"

#include <cstdio>
#include <iterator>

#include "engine/math/Random.h"
#include "engine/scene/Camera.h"
#include "engine/sound/OggPlayer.h"
#include "platform/Audio.h"

namespace Quorvan {

bool gDirectSound = false;
unsigned gVariantState = 1;
std::vector<int> gSoundBuffers;

namespace {

// What the read of a sound whose file does not exist reports.
constexpr unsigned kStatusNotInitialized = 0x800401F0u;

}  // namespace

SoundManager::~SoundManager() {
    // The player and the effect buffers give back their device buffers before the device itself is
    // closed.
    delete gOggPlayer;
    gOggPlayer = nullptr;
    for (int buffer : gSoundBuffers) Platform::releaseAudioBuffer(buffer);
    gSoundBuffers.clear();
    if (gDirectSound) Platform::closeAudio();
    gDirectSound = false;
}

void SoundManager::initDirectSound() {
    gDirectSound = Platform::audioOpen() || Platform::openAudio();
    if (!gDirectSound) return;
    if (!gOggPlayer) gOggPlayer = new OggPlayer();
}

void SoundManager::update(float dt) {
    if (fadeTimer > 0.0f) {
        // The timer doubles as the gain: from 1.0, a dt of 0.25 leaves both at 0.75. The clamp
        // makes the last step land on exactly 0, which the comparison below relies on.
        fadeTimer = floatClamp(fadeTimer - dt, 0.0f, 1.0f);
        musicGain = fadeTimer;
        if (gOggPlayer) gOggPlayer->setVolume(musicGain * musicVolume);
        if (fadeTimer == 0.0f) playMusic();
    }
    if (gOggPlayer) gOggPlayer->update();
}

int SoundManager::getSound(const std::string& name) {
    for (size_t i = 0; i < sounds.size(); ++i)
        if (sounds[i].name == name) return static_cast<int>(i);
    SoundEntry entry;
    entry.name = name;
    sounds.push_back(entry);
    int index = static_cast<int>(sounds.size()) - 1;
    // The result is not needed: after a failed load the entry stays without buffers, so later
    // requests find it, do not read the file again, and startSound returns -1.
    loadWav(name, index);
    return index;
}

bool SoundManager::loadWav(const std::string& name, int index) {
    if (!gDirectSound) return false;
    if (index < 0 || index >= static_cast<int>(sounds.size())) return false;
    SoundEntry& entry = sounds[index];
    if (entry.bufferCount >= static_cast<int>(std::size(entry.bufferIndex))) return false;

    Platform::WavSound wav;
    Platform::WavResult result = Platform::loadWav("data/sound/" + name + ".wav", wav);
    if (result == Platform::WavResult::Missing) {
        std::printf("Failed to read WAV data: %#X\n", kStatusNotInitialized);
        std::fflush(stdout);
        return false;
    }
    // A file that is not a playable WAV gets no buffer, silently.
    if (result != Platform::WavResult::Loaded) return false;

    int buffer = Platform::createAudioBuffer(wav.format, wav.samples.size());
    if (buffer < 0) return false;
    if (!Platform::writeAudioBuffer(buffer, 0, wav.samples.data(), wav.samples.size())) {
        Platform::releaseAudioBuffer(buffer);
        return false;
    }
    gSoundBuffers.push_back(buffer);
    // Stores the position in gSoundBuffers, not the device handle, so that list must not be
    // reordered while entries exist.
    entry.bufferIndex[entry.bufferCount] = static_cast<int>(gSoundBuffers.size()) - 1;
    ++entry.bufferCount;
    return true;
}

// The hook hears the request before startSound can refuse it, so it also fires without an audio
// device; the null position marks a sound without a place.
int SoundManager::playSoundIndex(int index, float gain) {
    if (soundPlayed && index >= 0 && index < static_cast<int>(sounds.size()))
        soundPlayed(sounds[index].name, nullptr);
    return startSound(index, gain);
}

int SoundManager::startSound(int index, float gain) {
    if (!gDirectSound || index < 0 || index >= static_cast<int>(sounds.size())) return -1;
    const SoundEntry& entry = sounds[index];
    // Leaves before the modulo below, which would otherwise divide by zero.
    if (entry.bufferCount == 0) return -1;
    // One number for every play, whatever the buffer count, drawn from the sound's own stream: the
    // game's generator then draws the same numbers on a machine without an audio device as on one
    // with it.
    int k = randomIntFrom(gVariantState) % entry.bufferCount;
    int buffer = gSoundBuffers[entry.bufferIndex[k]];
    // A sound that is still playing starts again from its beginning.
    if (!Platform::setAudioBufferPosition(buffer, 0)) return -1;
    // With gain and effectsVolume at 1 the factor is 0.3, which volumeFromLinear turns into -1042.
    // The clamp keeps a large gain from exceeding full volume.
    float v = floatClamp(gain * 0.3f * effectsVolume, 0.0f, 1.0f);
    if (!Platform::setAudioBufferVolume(buffer, volumeFromLinear(v))) return -1;
    if (!Platform::playAudioBuffer(buffer, false)) return -1;
    return 1;
}

int SoundManager::playSoundIndexAt(int index, float x, float y, float z, float gain) {
    if (soundPlayed && index >= 0 && index < static_cast<int>(sounds.size())) {
        const Vec3 point{x, y, z};
        soundPlayed(sounds[index].name, &point);
    }
    if (listener) {
        // The distance from the screen centre in half-screens: full gain up to 0.9, silence
        // from 0.9 + 1 / 1.5 on.
        Vec3 screen = listener->project(Vec3{x, y, z});
        // Maps 0..1 across the screen to -1..1. A point at x = 1, y = 0.5 has d = 1, so the gain
        // is multiplied by 1 - 0.1 * 1.5 = 0.85; at a corner d is about 1.414 and the factor about
        // 0.23.
        float dx = 2.0f * screen.x - 1.0f;
        float dy = 2.0f * screen.y - 1.0f;
        float d = floatSqrt(dx * dx + dy * dy);
        gain *= 1.0f - floatClamp((d - 0.9f) * 1.5f, 0.0f, 1.0f);
    }
    return startSound(index, gain);
}

int SoundManager::playSound(const std::string& name, float gain) {
    return playSoundIndex(getSound(name), gain);
}

int SoundManager::playSoundAt(const std::string& name, float x, float y, float z, float gain) {
    return playSoundIndexAt(getSound(name), x, y, z, gain);
}

int SoundManager::playSoundAt(const std::string& name, Vec3 position, float gain) {
    return playSoundAt(name, position.x, position.y, position.z, gain);
}

void SoundManager::fadeToMusic(const std::string& name) {
    // Asking again for the current track neither restarts nor fades it.
    if (name == musicName) return;
    // With no music set there is nothing to fade out, so the new track starts after 0.1 instead of
    // 1.0. An empty new name fades to silence.
    fadeTimer = musicName.empty() ? 0.1f : 1.0f;
    musicName = name;
}

void SoundManager::playMusic() {
    if (gOggPlayer && gOggPlayer->buffer >= 0) gOggPlayer->stop();
    if (musicName.empty()) return;
    musicGain = 1.0f;
    if (!gOggPlayer) return;
    std::string path = "data/sound/" + musicName + ".ogg";
    // Opening makes a new device buffer, so the volume has to be set afterwards. If the file is
    // missing, the old buffer is already gone and the two calls below do nothing.
    gOggPlayer->open(path.c_str());
    gOggPlayer->play();
    gOggPlayer->setVolume(musicVolume);
}

void SoundManager::clearListener(const Camera* camera) {
    // Another camera's call leaves the current listener alone. Without a listener, positioned
    // sounds play at their unreduced gain.
    if (listener == camera) listener = nullptr;
}

}  // namespace Quorvan
