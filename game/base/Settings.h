#pragma once
// Settings: the options, key bindings and level progress the player keeps. Owned by the Game.
//
// Contract:
// - load() runs once, from the Game constructor: defaults, then the settings file, then the
//   display's mode list. The options it reads take effect at once.
// - Menus write options[] and the key bindings (ControllerManager::bindings) directly, then make
//   them take effect through applyOption (0..6) or applyDisplayMode (9 and 10).
// - save() writes the file through a temporary file beside it and a rename, so a failed or
//   interrupted write leaves the previous file whole. The Game saves at exit; recordLevelResult
//   saves at once.
// - Options 4, 5, 6 and 9 are never saved; "OptionFullScreen" is written but never read (the
//   next start takes full screen from the "FullScreen" line, which follows the window).

#include <string>
#include <vector>

#include "platform/Platform.h"

struct DisplayMode {
    int width = 0;
    int height = 0;
    std::string name;  // "1280x720"
};

class Settings {
  public:
    // Option numbers: the index into options.
    enum Option : int {
        kLevelsUnlocked = 0,
        kLevelsCleared = 1,
        kSoundVolume = 2,
        kMusicVolume = 3,
        kUnused = 4,
        kViewSize = 5,
        kPostProcessing = 6,
        kFlicker = 7,
        kSuperSample = 8,
        kDisplayMode = 9,
        kFullScreen = 10,
        kOptionCount = 11,
    };

    // Key binding slots, and the codes they get by default.
    enum KeySlot : int { kKeyUp = 0, kKeyDown, kKeyLeft, kKeyRight, kKeyJump, kKeyFire, kKeySlotCount };
    static constexpr int kDefaultKeys[kKeySlotCount] = {38, 40, 37, 39, 90, 88};

    // Empty; the values come from load().
    Settings() = default;

    // Defaults, the settings file and the display's modes (Platform::listDisplayModes).
    void load();
    // The same with the display's modes given (duplicates allowed, any order).
    void load(const std::vector<Platform::DisplayMode>& reportedModes);
    // Writes the settings file; nothing without a documents folder or when it cannot be written.
    void save();
    // Makes option 0..6 take effect with the given value; the caller stores it in options first.
    // Other numbers do nothing.
    void applyOption(int option, float value);
    // Switches the window to the mode of option 9 (mode 0 when outside the list) and the full
    // screen state of option 10, then releases every input. Nothing with an empty mode list. With a
    // list of one mode, a window gets back the size it last had while windowed.
    void applyDisplayMode();
    // The six default key bindings.
    void setDefaultKeys();
    // Records a cleared level: its bit, levels unlocked raised up to unlockCap, then saved at
    // once. The play time is not kept.
    void recordLevelResult(int level, float playTime);

    int carriedWeapon = 0;
    std::vector<DisplayMode> displayModes;
    int options[kOptionCount] = {};
    int levelsUnlocked = 0;
    int unlockCap = 19;
    int clearedLevels = 0;

  private:
    void readFile(const std::string& path);
    void buildDisplayModes(const std::vector<Platform::DisplayMode>& reportedModes);

    // The window size last seen with both sides above 0: a minimised window is never saved as
    // 0 x 0, which the next start would open.
    int lastWindowWidth_ = 1280;
    int lastWindowHeight_ = 720;
    // The size the window last had while windowed (0 x 0 before it was ever seen windowed).
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
};

// Documents + "/Games/SarvekDunmoe", or "" without a documents folder.
std::string settingsFolder();
// The settings file in that folder, or "".
std::string settingsFilePath();

// The display name of the key bound in a slot (0 up .. 5 fire); "" for another slot.
std::string keyName(int slot);
// The display name of an input code: letters and digits as themselves, the named keys, pad
// inputs as "Pad<n>_Btn<offset>", anything else "#<code>".
std::string keyCodeName(int code);
