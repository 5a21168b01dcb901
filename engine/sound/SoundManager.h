#pragma once
// SoundManager: sound effects by name and the one streamed music track.
//
// Contract:
// - A sound is loaded from "data/sound/<name>.wav" on its first request and stays for the run;
//   its index (its place in the table) never changes. A name whose file is missing keeps an
//   entry without a buffer and is never loaded again.
// - Every play draws one number from the project's random generator, restarts the sound if it
//   is still playing and returns 1, or -1 when it cannot play (no device, no buffer).
// - Placed sounds are heard through the listener camera. The listener is borrowed: whoever
//   destroys that camera calls clearListener first, so no placed sound reaches a freed camera.
// - update(dt) runs once per update step with the step of the timer "main": the music fade,
//   then the stream refill.
// - Without an audio device everything runs and nothing sounds.
// - Test hook: soundPlayed, when set, hears every play request of a known sound, device or not:
//   its name and, for a placed play, its point (null otherwise). The game never sets it.

#include <functional>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {

class Camera;

struct SoundEntry {
    std::string name;
    int bufferCount = 0;
    int bufferIndex[5] = {};  // indices into gSoundBuffers
};

class SoundManager {
  public:
    SoundManager() = default;
    // Releases the sounds and the music stream and closes the audio device.
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Once, after the window exists: opens the audio device and creates the music player.
    // Without a device the game runs silent; nothing is shown.
    void initDirectSound();
    // One update step: the music fade, then the stream refill.
    void update(float dt);

    // The index of the named sound, loading it on the first request of the name.
    int getSound(const std::string& name);
    // Reads "data/sound/<name>.wav" into a new buffer of entry index.
    bool loadWav(const std::string& name, int index);
    // Plays the sound once from its start at gain (scaled by 0.3 and the effects volume).
    int playSoundIndex(int index, float gain);
    // As playSoundIndex, attenuated by the point's distance from the listener's screen centre:
    // full up to 0.9 half-screens, silent from 0.9 + 1/1.5, linear between.
    int playSoundIndexAt(int index, float x, float y, float z, float gain);
    int playSound(const std::string& name, float gain);
    int playSoundAt(const std::string& name, float x, float y, float z, float gain);
    int playSoundAt(const std::string& name, Vec3 position, float gain);

    // Requests a change of music with a fade-out (1 s, or 0.1 s from silence); "" requests
    // silence. The name already playing changes nothing.
    void fadeToMusic(const std::string& name);
    // Stops the stream and starts musicName at once ("" only stops).
    void playMusic();

    // Forgets the listener when it is this camera (the camera's owner calls it before
    // destroying the camera).
    void clearListener(const Camera* camera);

    float effectsVolume = 1.0f;  // 0..1; the settings set option 2 x 0.01
    float musicVolume = 1.0f;    // 0..1; the settings set option 3 x 0.01
    float musicGain = 1.0f;      // the fade's factor on the music volume
    float fadeTimer = 0.0f;      // seconds of fade left; 0 = none pending
    std::vector<SoundEntry> sounds;
    std::string musicName;       // playing or about to play; "" = none
    Camera* listener = nullptr;  // borrowed; see clearListener
    // Test hook (see above).
    std::function<void(const std::string& name, const Vec3* position)> soundPlayed;

  private:
    // The play itself, once the gain is final.
    int startSound(int index, float gain);
};

// True once initDirectSound has opened the audio device.
extern bool gDirectSound;
// The stream the sound variants are drawn from (randomIntFrom), apart from the game's generator.
extern unsigned gVariantState;
// The audio device's buffer of every loaded sound, in load order.
extern std::vector<int> gSoundBuffers;

}  // namespace Quorvan
