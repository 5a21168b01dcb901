/*
 * Holds the player's options, key bindings and level progress, and carries them between the
 * settings file and the engine. load() lays down defaults, lets readFile() overwrite them, and
 * last takes the mode list and window state from the display and the renderer, so a missing or
 * broken file still leaves usable values. options[] is the stored copy; applyOption() passes a
 * value on to the sound manager, the renderer or the progress fields and does not store it. The
 * managers are reached through Quorvan::gManagers, which has to be filled before load() runs.
 */
#include "game/base/Settings.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

#include <unistd.h>

#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/core/TextReader.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/sound/OggPlayer.h"
#include "engine/sound/SoundManager.h"
#include "game/base/GameControl.h"

namespace {

// The file's keys, in the order the lines are written.
const char* const kKeyWords[Settings::kKeySlotCount] = {"UpKey",    "DownKey", "LeftKey",
                                                        "RightKey", "JumpKey", "FireKey"};

// The sound manager's side of the volume options: 2 sets the effects volume, 3 the music
// volume, which the playing music follows.
void applySoundVolume(int option, float volume) {
    Quorvan::SoundManager* sound = Quorvan::gManagers->soundManager;
    if (option == Settings::kSoundVolume) {
        sound->effectsVolume = volume;
        return;
    }
    sound->musicVolume = volume;
    // The player hears the product of both factors: an option of 50 arrives here as 0.5, and with
    // a musicGain of 0.8 the player is set to 0.4. Without a player the volume is still kept in
    // the sound manager.
    if (Quorvan::gOggPlayer) Quorvan::gOggPlayer->setVolume(sound->musicVolume * sound->musicGain);
}

// A float option value as an int, saturated, so a junk value cannot overflow the conversion.
int saturatedInt(float value) {
    // NaN is the one value unequal to itself; it would slip past both range tests below and make
    // the cast undefined.
    if (!(value == value)) return 0;
    // As a float this literal rounds up to 2^31, so the test catches exactly the values that do
    // not fit; the largest float below it, 2147483520, still converts.
    if (value >= 2147483647.0f) return INT_MAX;
    if (value <= -2147483648.0f) return INT_MIN;
    return static_cast<int>(value);
}

Quorvan::ControllerManager* input() {
    return Quorvan::gManagers->controllerManager;
}

Quorvan::Renderer* renderer() {
    return Quorvan::gManagers->renderer;
}

// Option 6's default: post-processing where frame-buffer objects exist. A renderer without
// GL (the headless one) counts as having them.
bool framebuffersSupported() {
    auto* gl = dynamic_cast<Quorvan::GlRenderer*>(renderer());
    return gl ? gl->framebuffersSupported : true;
}

}  // namespace

void Settings::load() {
    load(Platform::listDisplayModes());
}

void Settings::load(const std::vector<Platform::DisplayMode>& reportedModes) {
    carriedWeapon = 0;

    options[kUnused] = 1;
    // applyOption() has no case for this option or for the view size, so these calls change
    // nothing beyond options[].
    applyOption(kUnused, 1.0f);
    options[kPostProcessing] = framebuffersSupported() ? 1 : 0;
    // Reloads the shaders, so the renderer has to exist by now.
    applyOption(kPostProcessing, static_cast<float>(options[kPostProcessing]));
    options[kFlicker] = 1;
    options[kViewSize] = 100;
    applyOption(kViewSize, 100.0f);
    options[kSoundVolume] = 50;
    applyOption(kSoundVolume, 50.0f);
    options[kMusicVolume] = 50;
    applyOption(kMusicVolume, 50.0f);
    options[kSuperSample] = 1;
    // Progress is held twice, in these fields and in options[]; save() writes the options[] copy,
    // so both have to change together.
    clearedLevels = 0;
    levelsUnlocked = 0;
    options[kLevelsUnlocked] = 0;
    applyOption(kLevelsUnlocked, 0.0f);
    options[kLevelsCleared] = 0;
    applyOption(kLevelsCleared, 0.0f);
    unlockCap = 19;
    // Has to come before readFile(): a key the file does not name keeps its default.
    setDefaultKeys();

    readFile(settingsFilePath());

    // The option for the display mode is an index into this list, so the list is built and sorted
    // before the window's size is looked up in it.
    buildDisplayModes(reportedModes);
    Quorvan::Renderer* view = renderer();
    int width = view->width;
    int height = view->height;
    // Stays 0 when no listed mode has the window's size, for example after the player has dragged
    // it to 1000x700.
    options[kDisplayMode] = 0;
    for (size_t i = 0; i < displayModes.size(); ++i) {
        if (displayModes[i].width == width && displayModes[i].height == height) {
            options[kDisplayMode] = static_cast<int>(i);
            break;
        }
    }
    options[kFullScreen] = view->fullscreen ? 1 : 0;
    if (width > 0 && height > 0) {
        lastWindowWidth_ = width;
        lastWindowHeight_ = height;
    }
    // 0 x 0 means no windowed size is known. After a start in full screen applyDisplayMode() then
    // has nothing to go back to and takes the size from the list.
    windowedWidth_ = windowedHeight_ = 0;
    if (!view->fullscreen && width > 0 && height > 0) {
        windowedWidth_ = width;
        windowedHeight_ = height;
    }
}

void Settings::readFile(const std::string& path) {
    if (path.empty()) return;
    std::unique_ptr<Quorvan::TextReader> reader(Quorvan::TextReader::open(std::fopen(path.c_str(), "rb")));
    if (!reader) return;

    // The resolution and full-screen lines were read before the window existed.
    std::string word;
    // Five words are skipped: "Resolution" with its two numbers, then "FullScreen" with its one.
    // save() has to keep these lines first and of this length, or the word and number pairs below
    // fall out of step.
    for (int i = 0; i < 5; ++i)
        if (!reader->readToken(word)) return;

    Quorvan::ControllerManager* controls = input();
    int value = 0;
    // The first pair that cannot be read ends the loop; what the lines after it would have set
    // keeps its default.
    while (reader->readToken(word) && reader->readNumber(value)) {
        if (word == "OptionSuperSample") {
            options[kSuperSample] = value;
        } else if (word == "OptionFlicker") {
            options[kFlicker] = value;
        } else if (word == "OptionMusicVolume" || word == "OptionSoundVolume") {
            // A volume outside 0..100 would reach the logarithm of the device volume.
            int option = word == "OptionMusicVolume" ? kMusicVolume : kSoundVolume;
            // A stored 150 becomes 100 and -5 becomes 0. The clamped number goes into options[],
            // so the next save() writes it back in range.
            options[option] = std::clamp(value, 0, 100);
            applyOption(option, static_cast<float>(options[option]));
        } else if (word == "LevelsCleared") {
            options[kLevelsCleared] = value;
            applyOption(kLevelsCleared, static_cast<float>(value));
        } else if (word == "LevelsUnlocked") {
            options[kLevelsUnlocked] = value;
            applyOption(kLevelsUnlocked, static_cast<float>(value));
        } else {
            // Words that match no slot are passed over without a message, which is also where
            // "OptionFullScreen" ends up.
            for (int slot = 0; slot < kKeySlotCount; ++slot) {
                if (word != kKeyWords[slot]) continue;
                // A code outside the input codes would index past the input state, and a code that
                // no key or button sends would leave the control dead.
                if (value >= 0 && value < Quorvan::kInputCodeCount && Quorvan::inputCodeSent(value)) {
                    controls->bindings[slot] = static_cast<uint16_t>(value);
                } else {
                    // Puts the default back even if an earlier line for the same slot had bound
                    // another code.
                    controls->bindings[slot] = static_cast<uint16_t>(kDefaultKeys[slot]);
                    Quorvan::logLine("settings: " + word + " " + std::to_string(value) +
                                     " is sent by no key or button, the default " +
                                     std::to_string(kDefaultKeys[slot]) + " is kept");
                }
                break;
            }
        }
    }
}

void Settings::buildDisplayModes(const std::vector<Platform::DisplayMode>& reportedModes) {
    displayModes.clear();
    for (const Platform::DisplayMode& reported : reportedModes) {
        // The first report of a size is kept and later ones dropped, so a size appears once in the
        // menu's list.
        bool known = std::any_of(displayModes.begin(), displayModes.end(), [&](const DisplayMode& mode) {
            return mode.width == reported.width && mode.height == reported.height;
        });
        if (known) continue;
        DisplayMode mode;
        mode.width = reported.width;
        mode.height = reported.height;
        displayModes.push_back(mode);
    }
    // By height, then by width: 1024x768 comes before 1280x768, and 1920x1080 after both.
    // options[kDisplayMode] counts in this order.
    std::sort(displayModes.begin(), displayModes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        return a.height != b.height ? a.height < b.height : a.width < b.width;
    });
    for (DisplayMode& mode : displayModes)
        mode.name = std::to_string(mode.width) + "x" + std::to_string(mode.height);
}

void Settings::save() {
    std::string folder = settingsFolder();
    if (folder.empty()) return;
    Platform::makeDirectories(folder);

    Quorvan::Renderer* view = renderer();
    if (view->width > 0 && view->height > 0) {
        lastWindowWidth_ = view->width;
        lastWindowHeight_ = view->height;
    }
    std::string text;
    // readFile() skips this line and the next by counting words, so their place and shape are
    // fixed.
    text += "Resolution " + std::to_string(lastWindowWidth_) + " " + std::to_string(lastWindowHeight_) + "\n";
    // Taken from the renderer, not from options[kFullScreen], which may hold a choice that was not
    // applied yet.
    text += std::string("FullScreen ") + (view->fullscreen ? "1" : "0") + "\n";
    text += "\n";
    text += "OptionSuperSample " + std::to_string(options[kSuperSample]) + "\n";
    text += "OptionFlicker " + std::to_string(options[kFlicker]) + "\n";
    text += "OptionMusicVolume " + std::to_string(options[kMusicVolume]) + "\n";
    text += "OptionSoundVolume " + std::to_string(options[kSoundVolume]) + "\n";
    text += "LevelsCleared " + std::to_string(options[kLevelsCleared]) + "\n";
    text += "LevelsUnlocked " + std::to_string(options[kLevelsUnlocked]) + "\n";
    text += "OptionFullScreen " + std::to_string(options[kFullScreen]) + "\n";
    Quorvan::ControllerManager* controls = input();
    for (int slot = 0; slot < kKeySlotCount; ++slot) {
        unsigned code = controls->bindings[slot];
        text += std::string(kKeyWords[slot]) + " " + std::to_string(code) + "\n";
    }

    // Written beside the file and renamed over it: the old file stays whole until the new one is.
    std::string path = folder + "/settings.sav";
    std::string temporary = path + ".tmp";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    bool written = file != nullptr;
    if (file) {
        written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
        // The call stands to the left of && so that it runs even after an earlier step failed; the
        // other way round, a short write would leave the file unclosed.
        written = std::fflush(file) == 0 && written;
        // The data is forced to the disk before the rename, so the final name cannot come to stand
        // for a file whose contents were not written yet.
        written = fsync(fileno(file)) == 0 && written;
        written = std::fclose(file) == 0 && written;
    }
    // rename() replaces the old file in one step, which works because both names lie in the same
    // folder.
    if (written && std::rename(temporary.c_str(), path.c_str()) == 0) return;
    if (file) std::remove(temporary.c_str());
    // The old file is kept whole; a player whose progress seems lost can find why in the log.
    Quorvan::logLine("settings not saved, the old file is kept: " + path);
}

void Settings::applyOption(int option, float value) {
    switch (option) {
        case kLevelsUnlocked:
            levelsUnlocked = saturatedInt(value);
            break;
        case kLevelsCleared:
            clearedLevels = saturatedInt(value);
            break;
        case kSoundVolume:
        case kMusicVolume:
            // Options count in percent, the sound manager in 0..1: 50 becomes 0.5.
            applySoundVolume(option, value * 0.01f);
            break;
        case kPostProcessing:
            renderer()->reloadShaders(value == 0.0f ? "direct" : "post");
            break;
        default:
            break;
    }
}

void Settings::applyDisplayMode() {
    if (displayModes.empty()) return;
    int index = options[kDisplayMode];
    // Only the local index falls back to 0; options[kDisplayMode] keeps the value it had.
    if (index < 0 || index >= static_cast<int>(displayModes.size())) index = 0;
    const DisplayMode& mode = displayModes[static_cast<size_t>(index)];
    Quorvan::Renderer* view = renderer();
    // Has to be read before setVideoMode() below changes the window, or the player's own window
    // size would be lost on the way to full screen.
    if (!view->fullscreen && view->width > 0 && view->height > 0) {
        windowedWidth_ = view->width;
        windowedHeight_ = view->height;
    }
    const bool toFullscreen = options[kFullScreen] != 0;
    // A list of one mode offers no size to choose: a window keeps the size the player had, rather
    // than growing to the screen's.
    if (!toFullscreen && displayModes.size() == 1 && windowedWidth_ > 0 && windowedHeight_ > 0)
        view->setVideoMode(false, windowedWidth_, windowedHeight_);
    else
        view->setVideoMode(toFullscreen, mode.width, mode.height);
    input()->clear();
}

void Settings::setDefaultKeys() {
    Quorvan::ControllerManager* controls = input();
    for (int slot = 0; slot < kKeySlotCount; ++slot)
        controls->bindings[slot] = static_cast<uint16_t>(kDefaultKeys[slot]);
}

void Settings::recordLevelResult(int level, float playTime) {
    (void)playTime;
    // Level 3 sets bit 3, adding 8 to the mask. The range test also keeps a negative level out of
    // the shift.
    if (level >= 0 && level < kLevelCount) clearedLevels |= 1 << level;
    // Clearing level 3 with 3 unlocked raises the count to 4; replaying level 1 then leaves it at
    // 4. At the cap of 19, level 19 gives min(20, 19) = 19.
    if (level >= levelsUnlocked) levelsUnlocked = std::min(level + 1, unlockCap);
    options[kLevelsCleared] = clearedLevels;
    // The mask passes through a float here, which holds it exactly as long as its bits stay within
    // 0..23.
    applyOption(kLevelsCleared, static_cast<float>(clearedLevels));
    options[kLevelsUnlocked] = levelsUnlocked;
    applyOption(kLevelsUnlocked, static_cast<float>(levelsUnlocked));
    save();
}

std::string keyCodeName(int code) {
    // The codes of letters and digits equal their ASCII characters, so the default jump and fire
    // keys, 90 and 88, show as "Z" and "X".
    if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9'))
        return std::string(1, static_cast<char>(code));
    switch (code) {
        case 38:
            return "Arrow_Up";
        case 40:
            return "Arrow_Down";
        case 37:
            return "Arrow_Left";
        case 39:
            return "Arrow_Right";
        case 13:
            return "Return";
        case 16:
            return "Shift";
        case 17:
            return "Ctrl";
        case 32:
            return "Space";
        case 160:
            return "Left_shift";
        case 161:
            return "Right_shift";
        case 162:
            return "Left_ctrl";
        case 163:
            return "Right_trl";
        default:
            break;
    }
    // Pad codes start at 256 in blocks of 64. Code 325 gives pad (325 - 256) / 64 = 1 and button
    // 325 % 64 = 5, so "Pad1_Btn5"; 256 is itself a multiple of 64, so the remainder needs no
    // subtraction.
    if (code >= 256) {
        char pad = static_cast<char>((48 + (code - 256) / 64) & 0xFF);
        return std::string("Pad") + pad + "_Btn" + std::to_string(code % 64);
    }
    return "#" + std::to_string(code);
}

std::string keyName(int slot) {
    if (slot < 0 || slot >= Settings::kKeySlotCount) return "";
    return keyCodeName(input()->bindings[slot]);
}
