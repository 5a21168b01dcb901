#pragma once
// Settings: the options, key bindings and level progress the player keeps. Owned by the Game.

#include <string>
#include <vector>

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

    int carriedWeapon = 0;
    std::vector<DisplayMode> displayModes;
    int options[kOptionCount] = {};
    int levelsUnlocked = 0;
    int unlockCap = 19;
    int clearedLevels = 0;
};

// Documents + "/Games/SarvekDunmoe", or "" without a documents folder.
std::string settingsFolder();
// The settings file in that folder, or "".
std::string settingsFilePath();
