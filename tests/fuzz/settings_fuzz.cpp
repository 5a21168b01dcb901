// A settings file: its first words as the program reads them before the window, then the rest as
// the settings load reads and applies it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/base/Settings.h"
#include "game/shell/Program.h"
#include "tests/fuzz/FuzzKit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzkit::startEngine();
    fuzzkit::writeFile("documents/Games/SarvekDunmoe/settings.sav", data, size);
    DisplayRequest request;
    readDisplayRequest(settingsFilePath(), request);
    Settings settings;
    settings.load({});
    return 0;
}
