/*
 * Builds the paths of the settings folder and file below the documents folder; an empty folder
 * stays empty throughout.
 */
#include "game/base/Settings.h"
#include "platform/Platform.h"

std::string settingsFolder() {
    std::string documents = Platform::documentsFolder();
    if (documents.empty()) return "";
    return documents + "/Games/SarvekDunmoe";
}

std::string settingsFilePath() {
    std::string folder = settingsFolder();
    if (folder.empty()) return "";
    return folder + "/settings.sav";
}
