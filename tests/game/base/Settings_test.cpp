// The settings file: loading (defaults, the file, its faults), saving, progress, display modes,
// applying options and the names of key codes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/ControllerManager.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Settings.h"
#include "platform/Platform.h"
#include "tests/support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

// The values the file can carry, with their defaults.
struct Stored {
    int superSample = 1;
    int flicker = 1;
    int musicVolume = 50;
    int soundVolume = 50;
    int cleared = 0;
    int unlocked = 0;
    // The order is that of the file's key lines: up, down, left, right, jump, fire. The same index
    // selects the slot in the controller manager's bindings.
    int keys[6] = {38, 40, 37, 39, 90, 88};
};

// Serves both as input for a load and as the exact text a save must produce, so the order of the
// lines and the blank third one matter. Tests also find lines by index, from 0 for the resolution
// to 15 for the fire key. Each value that a load takes from here differs from its default, so a
// line that was not read shows up.
const char kCompleteFile[] =
    "Resolution 1280 720\n"
    "FullScreen 0\n"
    "\n"
    "OptionSuperSample 2\n"
    "OptionFlicker 0\n"
    "OptionMusicVolume 70\n"
    "OptionSoundVolume 30\n"
    "LevelsCleared 5\n"
    "LevelsUnlocked 3\n"
    "OptionFullScreen 1\n"
    "UpKey 87\n"
    "DownKey 83\n"
    "LeftKey 65\n"
    "RightKey 68\n"
    "JumpKey 32\n"
    "FireKey 257\n";

// Must be kept in step with kCompleteFile. OptionFullScreen has no member in Stored because a load
// takes nothing from that line.
Stored completeValues() {
    Stored s;
    s.superSample = 2;
    s.flicker = 0;
    s.musicVolume = 70;
    s.soundVolume = 30;
    s.cleared = 5;
    s.unlocked = 3;
    const int keys[6] = {87, 83, 65, 68, 32, 257};
    for (int i = 0; i < 6; ++i) s.keys[i] = keys[i];
    return s;
}

// Empty lines are kept, so the blank third line of a settings file holds its index. A newline at
// the very end adds no extra element, since start then equals the text's size and the loop stops:
// "a\n\nb\n" gives "a", "" and "b". A last line without a newline is still returned.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Sets (or, with null, removes) an environment variable for the life of the object.
class ScopedVariable {
  public:
    // The old value is copied into a string before the variable changes, because the pointer from
    // getenv may not survive setenv or unsetenv. The name is kept only as a pointer, so it must
    // outlive the object, as a string literal does.
    ScopedVariable(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // had_ tells a variable that was not set from one that was set to an empty string: the first
    // is removed again, the second gets its empty value back.
    ~ScopedVariable() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The engine is declared before the settings, so it is built first and destroyed last. Googletest
// builds a new fixture for each test, so one test's file and bindings do not reach the next.
// Within a test, though, every Settings object works on the same engine, window and settings file.
class SettingsFile : public ::testing::Test {
  protected:
    testkit::HeadlessEngine engine;
    Settings settings;

    std::string path() const { return engine.documents.file("Games/SarvekDunmoe/settings.sav"); }
    void writeFile(const std::string& text) {
        engine.documents.write("Games/SarvekDunmoe/settings.sav", text);
    }
    // The bindings belong to the controller manager and not to a Settings object, so a second
    // Settings in the same test sees the keys the first one left.
    uint16_t* bindings() { return engine.managers->controllerManager->bindings; }

    // Compares everything the file can set, and that the progress fields follow their options.
    void expectStored(const Settings& s, const Stored& want, const std::string& what) {
        EXPECT_EQ(s.options[Settings::kSuperSample], want.superSample) << what;
        EXPECT_EQ(s.options[Settings::kFlicker], want.flicker) << what;
        EXPECT_EQ(s.options[Settings::kMusicVolume], want.musicVolume) << what;
        EXPECT_EQ(s.options[Settings::kSoundVolume], want.soundVolume) << what;
        EXPECT_EQ(s.options[Settings::kLevelsCleared], want.cleared) << what;
        EXPECT_EQ(s.clearedLevels, want.cleared) << what;
        EXPECT_EQ(s.options[Settings::kLevelsUnlocked], want.unlocked) << what;
        EXPECT_EQ(s.levelsUnlocked, want.unlocked) << what;
        for (int slot = 0; slot < 6; ++slot)
            EXPECT_EQ(bindings()[slot], want.keys[slot]) << what << ", slot " << slot;
    }
};

// Each row loads one file text into a new Settings and compares all stored values, whether the
// text is sound, damaged or absent. A fault costs at most the pairs it touches or those after it,
// and the remaining values are the defaults.
TEST_F(SettingsFile, LoadsTheDefaultsAndTheFile) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        Stored want;
    };
    // The result when reading stops at "OptionSoundVolume loud". Super sample 2, flicker 0 and
    // music 70 stand before it and are kept. The sound volume and everything after it stay at
    // their defaults, even the well-formed LevelsCleared 5.
    Stored junk = completeValues();
    junk.soundVolume = 50;
    junk.cleared = 0;
    junk.unlocked = 0;
    for (int i = 0; i < 6; ++i) junk.keys[i] = Stored().keys[i];
    // Volumes out of range are moved to the nearest end instead of being refused: 500 becomes 100
    // and -20 becomes 0.
    Stored clamped;
    clamped.musicVolume = 100;
    clamped.soundVolume = 0;
    Stored badKeys;
    // Of the six codes in that row only 516 is accepted, for the right key. The others, 522,
    // 65535, -1, 0 and 1000000, each leave their own slot at its default and do not end the
    // reading.
    const int keys[6] = {38, 40, 37, 516, 90, 88};
    for (int i = 0; i < 6; ++i) badKeys.keys[i] = keys[i];
    Stored big;
    // An unlocked count of 25 is kept as it is, although the unlock cap is 19: a load does not cut
    // it down. The cleared number 99999999999 does not fit an int and is held at 2147483647.
    big.unlocked = 25;
    big.cleared = 2147483647;
    // Two rows share this result. In one the file ends on the word UpKey, which then changes
    // nothing; in the other the unknown pair BestTime 12 is passed over and the pairs after it
    // still count.
    Stored skipped;
    skipped.flicker = 0;
    skipped.unlocked = 7;

    const Case cases[] = {
        {"no file", nullptr, Stored()},
        {"empty file", "", Stored()},
        {"complete file", kCompleteFile, completeValues()},
        {"CRLF line ends",
         "Resolution 1280 720\r\nFullScreen 0\r\n\r\nOptionSuperSample 2\r\nOptionFlicker 0\r\n"
         "OptionMusicVolume 70\r\nOptionSoundVolume 30\r\nLevelsCleared 5\r\nLevelsUnlocked 3\r\n"
         "OptionFullScreen 1\r\nUpKey 87\r\nDownKey 83\r\nLeftKey 65\r\nRightKey 68\r\nJumpKey 32\r\n"
         "FireKey 257\r\n",
         completeValues()},
        // The first five words are skipped whatever they are: without the resolution line the
        // reading starts out of step, and the first pair ("0", "OptionMusicVolume") ends it.
        {"no resolution line",
         "FullScreen 0\nOptionSuperSample 2\nOptionFlicker 0\nOptionMusicVolume 70\nLevelsUnlocked 3\n",
         Stored()},
        {"reading stops at the first pair without a number",
         "Resolution 1280 720\nFullScreen 0\nOptionSuperSample 2\nOptionFlicker 0\nOptionMusicVolume 70\n"
         "OptionSoundVolume loud\nLevelsCleared 5\nLevelsUnlocked 3\nUpKey 87\n",
         junk},
        {"a word at the end without a number",
         "Resolution 1280 720\nFullScreen 0\nOptionFlicker 0\nLevelsUnlocked 7\nUpKey", skipped},
        {"unknown words are skipped with their number",
         "Resolution 1280 720\nFullScreen 0\nBestTime 12\nOptionFlicker 0\nOptionFullScreen "
         "1\nLevelsUnlocked 7\n",
         skipped},
        {"volumes outside 0..100", "Resolution 1 1 FullScreen 0 OptionMusicVolume 500 OptionSoundVolume -20",
         clamped},
        {"key codes outside the input codes or sent by nothing",
         "Resolution 1 1 FullScreen 0 UpKey 522 DownKey 65535 LeftKey -1 RightKey 516 JumpKey 0 FireKey "
         "1000000",
         badKeys},
        {"progress beyond the levels, and a number beyond int",
         "Resolution 1 1 FullScreen 0 LevelsUnlocked 25 LevelsCleared 99999999999", big},
    };
    for (const Case& c : cases) {
        // All rows use the same path, so without this the row with no file would read the text of
        // a row before it.
        std::remove(path().c_str());
        if (c.text) writeFile(c.text);
        // Only this object is new in each row; the bindings carry over. The rows that expect
        // default keys after the complete file therefore also show that a load puts the defaults
        // back before it reads.
        Settings loaded;
        // A value other than 0 is needed here to show that load itself clears the weapon.
        loaded.carriedWeapon = 3;
        loaded.load({});
        expectStored(loaded, c.want, c.what);
        EXPECT_EQ(loaded.carriedWeapon, 0) << c.what;
        EXPECT_EQ(loaded.unlockCap, 19) << c.what;
        // Never read from the file.
        EXPECT_EQ(loaded.options[Settings::kUnused], 1) << c.what;
        EXPECT_EQ(loaded.options[Settings::kViewSize], 100) << c.what;
        EXPECT_EQ(loaded.options[Settings::kPostProcessing], 1) << c.what;
        // Holds even for the complete file with its OptionFullScreen 1, because the option is
        // taken from the window, which is not full screen here.
        EXPECT_EQ(loaded.options[Settings::kFullScreen], 0) << c.what;
    }
}

// Up bound to a code no key sends would leave the title with no way down its buttons.
TEST_F(SettingsFile, AKeyCodeThatNothingSendsKeepsTheDefaultWithOneLogLine) {
    writeFile("Resolution 1280 720\nFullScreen 0\n\nUpKey 0\nDownKey 18\nFireKey 257\n");
    // The last check compares the whole log, so lines from before the load have to go.
    engine.log.clear();
    settings.load({});
    EXPECT_EQ(bindings()[Settings::kKeyUp], 38);
    EXPECT_EQ(bindings()[Settings::kKeyDown], 40);  // Alt never goes down on its own
    // Two refused codes come before this pair, and it is still read: a refused code skips its own
    // pair only.
    EXPECT_EQ(bindings()[Settings::kKeyFire], 257);
    EXPECT_EQ(engine.log, (std::vector<std::string>{
                              "settings: UpKey 0 is sent by no key or button, the default 38 is kept",
                              "settings: DownKey 18 is sent by no key or button, the default 40 is kept"}));
}

// Leaves out one line at a time and expects just that value to fall back, which shows that after
// the header a load goes by the words and not by their position.
TEST_F(SettingsFile, EachMissingLineKeepsItsDefault) {
    const std::vector<std::string> lines = splitLines(kCompleteFile);
    // The switch below depends on these indexes, so a line added to kCompleteFile has to stop the
    // test here.
    ASSERT_EQ(lines.size(), 16u);
    // Starts after the header. The first five words are skipped by count, so leaving out the
    // resolution or FullScreen line would shift everything behind it instead of dropping one
    // value.
    for (size_t missing = 3; missing < lines.size(); ++missing) {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            if (i != missing) text += lines[i] + "\n";
        writeFile(text);
        Stored want = completeValues();
        Stored defaults;
        switch (missing) {
            case 3:
                want.superSample = defaults.superSample;
                break;
            case 4:
                want.flicker = defaults.flicker;
                break;
            case 5:
                want.musicVolume = defaults.musicVolume;
                break;
            case 6:
                want.soundVolume = defaults.soundVolume;
                break;
            case 7:
                want.cleared = defaults.cleared;
                break;
            case 8:
                want.unlocked = defaults.unlocked;
                break;
            case 9:
                break;  // OptionFullScreen is never read
            default:
                // Indexes 10 to 15 are the six key lines in slot order: index 12 is LeftKey, slot
                // 2, which falls back from 65 to 37.
                want.keys[missing - 10] = defaults.keys[missing - 10];
                break;
        }
        Settings loaded;
        loaded.load({});
        expectStored(loaded, want, "without line " + std::to_string(missing + 1));
    }
}

// Sets the options directly after a load without a file and leaves clearedLevels and
// levelsUnlocked at 0. The file must still say 5 and 3, so a save takes the progress from the
// options and not from those two fields.
TEST_F(SettingsFile, WritesTheSixteenLines) {
    settings.load({});
    settings.options[Settings::kSuperSample] = 2;
    settings.options[Settings::kFlicker] = 0;
    settings.options[Settings::kMusicVolume] = 70;
    settings.options[Settings::kSoundVolume] = 30;
    settings.options[Settings::kLevelsCleared] = 5;
    settings.options[Settings::kLevelsUnlocked] = 3;
    settings.options[Settings::kFullScreen] = 1;
    const uint16_t keys[6] = {87, 83, 65, 68, 32, 257};
    for (int i = 0; i < 6; ++i) bindings()[i] = keys[i];
    settings.save();
    // The window is windowed at 1280 x 720; option 10 was ticked but not applied.
    EXPECT_EQ(testkit::readFile(path()), kCompleteFile);
    // A save goes through a temporary file beside the real one, and a successful save must not
    // leave it behind.
    EXPECT_FALSE(fs::exists(path() + ".tmp"));
}

TEST_F(SettingsFile, ASaveThenALoadGivesBackEveryStoredValue) {
    settings.load({});
    settings.options[Settings::kSuperSample] = 0;
    settings.options[Settings::kFlicker] = 0;
    settings.options[Settings::kMusicVolume] = 100;
    settings.options[Settings::kSoundVolume] = 0;
    // Bits 0, 1, 2 and 19, which is 524288 + 7 = 524295: the first three levels and the last one.
    settings.options[Settings::kLevelsCleared] = (1 << 19) | 7;
    settings.options[Settings::kLevelsUnlocked] = 19;
    // The highest and lowest codes that some key, pad or mouse input sends.
    const uint16_t keys[6] = {516, 256, 511, 13, 160, 8};
    for (int i = 0; i < 6; ++i) bindings()[i] = keys[i];
    // Never saved: these come back as their defaults.
    settings.options[Settings::kUnused] = 0;
    settings.options[Settings::kViewSize] = 50;
    settings.options[Settings::kPostProcessing] = 0;
    settings.options[Settings::kDisplayMode] = 3;
    settings.save();

    Stored want;
    want.superSample = 0;
    want.flicker = 0;
    want.musicVolume = 100;
    want.soundVolume = 0;
    want.cleared = (1 << 19) | 7;
    want.unlocked = 19;
    for (int i = 0; i < 6; ++i) want.keys[i] = keys[i];
    // Overwrites the shared bindings, so that the keys found after the next load must have come
    // from the file and are not left over from the lines above.
    settings.setDefaultKeys();
    Settings loaded;
    // Sorted by height, 800x600 is mode 0 and 1280x720 is mode 1. The window has the second size,
    // hence the 1 expected below in place of the 3 set before the save.
    loaded.load({{800, 600}, {1280, 720}});
    expectStored(loaded, want, "round trip");
    EXPECT_EQ(loaded.options[Settings::kUnused], 1);
    EXPECT_EQ(loaded.options[Settings::kViewSize], 100);
    EXPECT_EQ(loaded.options[Settings::kPostProcessing], 1);
    EXPECT_EQ(loaded.options[Settings::kDisplayMode], 1);  // follows the window
}

// The file has two full screen lines with different sources: FullScreen is the state of the
// window, OptionFullScreen the option as ticked. Both halves of the test set the two against each
// other, so a mix-up of the sources cannot pass.
TEST_F(SettingsFile, FullScreenIsWrittenFromTheWindowAndOptionTenIsNeverRead) {
    settings.load({});
    settings.options[Settings::kFullScreen] = 1;
    settings.save();
    std::vector<std::string> lines = splitLines(testkit::readFile(path()));
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[1], "FullScreen 0");
    EXPECT_EQ(lines[9], "OptionFullScreen 1");
    Settings loaded;
    loaded.load({});
    // The file just written says OptionFullScreen 1, but the window is not full screen and the
    // window decides.
    EXPECT_EQ(loaded.options[Settings::kFullScreen], 0);

    // The opposite case: the window is full screen while the option is off, so both lines must
    // swap their values, and the load must turn the option on.
    engine.renderer->fullscreen = true;
    settings.options[Settings::kFullScreen] = 0;
    settings.save();
    lines = splitLines(testkit::readFile(path()));
    EXPECT_EQ(lines[1], "FullScreen 1");
    EXPECT_EQ(lines[9], "OptionFullScreen 0");
    loaded.load({});
    EXPECT_EQ(loaded.options[Settings::kFullScreen], 1);
}

TEST_F(SettingsFile, ResolutionIsTheWindowSizeAndNeverZero) {
    settings.load({});
    // The resize comes after the load, so the save has to ask the renderer for its present size
    // and not reuse the one seen while loading.
    engine.renderer->resize(1000, 600);
    settings.save();
    EXPECT_EQ(splitLines(testkit::readFile(path()))[0], "Resolution 1000 600");
    // A window with no size (minimised) keeps the last size it had.
    engine.renderer->width = 0;
    engine.renderer->height = 0;
    settings.save();
    EXPECT_EQ(splitLines(testkit::readFile(path()))[0], "Resolution 1000 600");
    // One minimised before its first save writes the size it had when the file was read.
    engine.renderer->resize(900, 500);
    Settings later;
    // This object has not saved yet, so the 900x500 that the renderer has during this load is the
    // size it must fall back on, not the 1000x600 already in the file.
    later.load({});
    engine.renderer->width = 0;
    engine.renderer->height = 0;
    later.save();
    EXPECT_EQ(splitLines(testkit::readFile(path()))[0], "Resolution 900 500");
}

TEST_F(SettingsFile, SaveCreatesTheFoldersAndAFailedWriteKeepsTheOldFile) {
    // The file's existence after the save proves that both folders were made only if they were not
    // there before.
    ASSERT_FALSE(fs::exists(engine.documents.file("Games")));
    settings.load({});
    settings.save();
    ASSERT_TRUE(fs::is_regular_file(path()));
    const std::string before = testkit::readFile(path());

    // The temporary file cannot be made: nothing changes, and the log says so once.
    std::vector<std::string> log;
    // The capture points at a local vector and is ended further down with a null pointer. Use
    // EXPECT and not ASSERT in between: a failed ASSERT returns at once and would leave the log
    // writing to a destroyed vector.
    Quorvan::captureLog(&log);
    // A folder under the temporary file's name keeps that file from being opened for writing.
    fs::create_directory(path() + ".tmp");
    settings.options[Settings::kLevelsUnlocked] = 9;
    settings.save();
    EXPECT_EQ(testkit::readFile(path()), before);
    EXPECT_EQ(log, (std::vector<std::string>{"settings not saved, the old file is kept: " + path()}));
    fs::remove(path() + ".tmp");
    // The same object saves again without a new load, so a failed save must leave it usable. The 9
    // unlocked levels set before the failure now reach the file.
    settings.save();
    Quorvan::captureLog(nullptr);
    EXPECT_NE(testkit::readFile(path()), before);
    EXPECT_EQ(log.size(), 1u);  // a save that works logs nothing
}

TEST_F(SettingsFile, SaveWritesNothingWhereTheFolderCannotBeMade) {
    // "Games" is a file: neither folder can be made.
    engine.documents.write("Games", "not a folder");
    settings.load({});
    // The save has to return quietly with no folder to write into, and must not replace the plain
    // file that stands in its way.
    settings.save();
    EXPECT_EQ(testkit::readFile(engine.documents.file("Games")), "not a folder");
}

TEST_F(SettingsFile, WithoutADocumentsFolderNothingIsReadOrWritten) {
    // Written while the folder is still known. The 7 in it would show up in levelsUnlocked if the
    // load found the file after all.
    writeFile("Resolution 1280 720 FullScreen 0 LevelsUnlocked 7");
    ScopedVariable home("HOME", nullptr);
    ScopedVariable documents("XDG_DOCUMENTS_DIR", "");
    Platform::setDocumentsFolderOverride("");
    EXPECT_EQ(settingsFilePath(), "");
    settings.load({});
    settings.options[Settings::kLevelsUnlocked] = 9;
    settings.save();
    // Ends the state without a folder before the checks; the two environment variables come back
    // by themselves at the end of the test.
    Platform::setDocumentsFolderOverride(engine.documents.path());
    EXPECT_EQ(settings.levelsUnlocked, 0);
    EXPECT_EQ(testkit::readFile(path()), "Resolution 1280 720 FullScreen 0 LevelsUnlocked 7");
}

// The unlocked count becomes the larger of its old value and level + 1, with level + 1 held at 19.
// From 4, level 4 gives 5; from 25, level 19 gives a held 19, which is below 25, so 25 stays; from
// 18, level 20 gives 19. The level's bit is set separately, and only for a level that exists, so
// level 20 leaves the bits at 0.
TEST_F(SettingsFile, RecordLevelResultSetsTheBitRaisesTheUnlockAndSaves) {
    struct Case {
        int unlocked;
        int level;
        int unlockedAfter;
        int bitsAfter;
    };
    const Case cases[] = {
        {19, 19, 19, 1 << 19},                         // the last level: the cap holds
        {10, 3, 10, 1 << 3},                           // an earlier level unlocks nothing
        {4, 4, 5, 1 << 4},                             // the newest level unlocks the next
        {0, 0, 1, 1},          {25, 19, 25, 1 << 19},  // an over-large count from the file stays
        {18, 20, 19, 0},                               // past the levels: no bit, the cap
        {-4, 0, 1, 1},
    };
    settings.load({});
    for (const Case& c : cases) {
        // Only the two fields are set here, while the options still hold the row before. The
        // result must be worked out from the fields and then copied into the options, from which
        // the file is written.
        settings.clearedLevels = 0;
        settings.levelsUnlocked = c.unlocked;
        settings.recordLevelResult(c.level, 123.5f);
        EXPECT_EQ(settings.levelsUnlocked, c.unlockedAfter) << "level " << c.level;
        EXPECT_EQ(settings.clearedLevels, c.bitsAfter) << "level " << c.level;
        EXPECT_EQ(settings.options[Settings::kLevelsUnlocked], c.unlockedAfter) << "level " << c.level;
        EXPECT_EQ(settings.options[Settings::kLevelsCleared], c.bitsAfter) << "level " << c.level;
        // On disk at once.
        std::vector<std::string> lines = splitLines(testkit::readFile(path()));
        ASSERT_EQ(lines.size(), 16u);
        EXPECT_EQ(lines[7], "LevelsCleared " + std::to_string(c.bitsAfter));
        EXPECT_EQ(lines[8], "LevelsUnlocked " + std::to_string(c.unlockedAfter));
    }
    // Bits add up.
    settings.clearedLevels = 0;
    // Level 2 adds 4 and level 5 adds 32, so the second call must give 36 and keep the first bit.
    settings.recordLevelResult(2, 0.0f);
    settings.recordLevelResult(5, 0.0f);
    EXPECT_EQ(settings.clearedLevels, (1 << 2) | (1 << 5));
}

TEST_F(SettingsFile, DisplayModesAreDistinctSortedByHeightAndNamed) {
    // Seven sizes go in and six come out, since 1024x768 is listed twice. Equal heights are
    // ordered by width, which puts 640x1024 before 1280x1024.
    settings.load(
        {{1024, 768}, {800, 600}, {1280, 720}, {1024, 768}, {1920, 1080}, {1280, 1024}, {640, 1024}});
    std::vector<std::string> names;
    for (const DisplayMode& mode : settings.displayModes) names.push_back(mode.name);
    EXPECT_EQ(names, (std::vector<std::string>{"800x600", "1280x720", "1024x768", "640x1024", "1280x1024",
                                               "1920x1080"}));
    EXPECT_EQ(settings.displayModes[1].width, 1280);
    EXPECT_EQ(settings.displayModes[1].height, 720);
    // The load selects the mode equal to the window's size, and 1280x720 is second after sorting.
    EXPECT_EQ(settings.options[Settings::kDisplayMode], 1);

    // Only the whole size selects: modes of the same width or the same height come first.
    settings.load({{960, 720}, {1280, 600}, {1280, 720}});
    // The sorted order is 1280x600, 960x720, 1280x720. Matching the width alone would stop at 0
    // and the height alone at 1; both together give 2.
    EXPECT_EQ(settings.options[Settings::kDisplayMode], 2);

    // A window size with no such mode selects mode 0.
    settings.load({{1024, 768}, {800, 600}});
    EXPECT_EQ(settings.options[Settings::kDisplayMode], 0);
    settings.load({});
    EXPECT_TRUE(settings.displayModes.empty());
    EXPECT_EQ(settings.options[Settings::kDisplayMode], 0);
}

TEST_F(SettingsFile, ApplyDisplayModeSwitchesTheWindowAndReleasesTheInputs) {
    const int kPadCode = 300;
    Quorvan::ControllerManager* input = engine.managers->controllerManager;
    struct Case {
        int option9;
        int option10;
        int width;
        int height;
        bool fullscreen;
    };
    // The modes loaded below sort to 800x600, 1280x720 and 1024x768, so index 2 is 1024x768. The
    // indexes 7, -1 and 3 lie outside the list and fall back to mode 0, 800x600. The full screen
    // option is applied even then.
    const Case cases[] = {{2, 0, 1024, 768, false},
                          {0, 1, 800, 600, true},
                          {7, 0, 800, 600, false},
                          {-1, 1, 800, 600, true},
                          {3, 0, 800, 600, false}};  // one past the last
    settings.load({{1024, 768}, {800, 600}, {1280, 720}});
    for (const Case& c : cases) {
        // Code 90 goes down before endFrame and the pad code after it, so one input is held from
        // an earlier frame and the other is new in this one. The switch has to release both, and
        // the held one in the previous state too.
        input->setCode(90, 1);
        input->endFrame();
        input->setCode(kPadCode, 1);
        settings.options[Settings::kDisplayMode] = c.option9;
        settings.options[Settings::kFullScreen] = c.option10;
        settings.applyDisplayMode();
        EXPECT_EQ(engine.renderer->width, c.width) << "option 9 = " << c.option9;
        EXPECT_EQ(engine.renderer->height, c.height) << "option 9 = " << c.option9;
        EXPECT_EQ(engine.renderer->fullscreen, c.fullscreen) << "option 9 = " << c.option9;
        EXPECT_EQ(input->current[90], 0);
        EXPECT_EQ(input->previous[90], 0);
        EXPECT_EQ(input->current[kPadCode], 0);
    }

    // No modes: nothing happens.
    engine.renderer->resize(1280, 720);
    engine.renderer->fullscreen = false;
    settings.load({});
    settings.options[Settings::kFullScreen] = 1;
    input->setCode(90, 1);
    settings.applyDisplayMode();
    EXPECT_EQ(engine.renderer->width, 1280);
    EXPECT_FALSE(engine.renderer->fullscreen);
    // With no mode to apply, the call must leave the inputs alone as well: the key set above is
    // still down.
    EXPECT_EQ(input->current[90], 1);
}

// A list of one mode (the screen's) offers no size to choose: full screen and back gives the window
// the size it had, the size of the first start or one the player dragged it to, not the screen's.
// With several modes the chosen one holds.
TEST_F(SettingsFile, WithOneModeAWindowGetsBackTheSizeItHadAfterFullScreen) {
    auto& view = *engine.renderer;
    // Goes through the same two steps for each switch, setting the option and applying it, and
    // returns the outcome as one text, such as "1920x1080 full", so that size and state are
    // compared together.
    auto apply = [&](int fullscreen) {
        settings.options[Settings::kFullScreen] = fullscreen;
        settings.applyDisplayMode();
        return std::to_string(view.width) + "x" + std::to_string(view.height) +
               (view.fullscreen ? " full" : "");
    };
    view.fullscreen = false;
    view.resize(1280, 720);
    settings.load({{1920, 1080}});
    EXPECT_EQ(apply(1), "1920x1080 full");
    EXPECT_EQ(apply(0), "1280x720");
    // Applying windowed mode to a window that is already windowed must not change its size.
    EXPECT_EQ(apply(0), "1280x720");
    view.resize(1000, 600);  // dragged by its border
    EXPECT_EQ(apply(1), "1920x1080 full");
    EXPECT_EQ(apply(0), "1000x600");

    // With two modes the remembered size no longer counts. Sorted by height, 800x600 is mode 0 and
    // 1920x1080 is mode 1, whatever their order in the list given.
    settings.load({{1920, 1080}, {800, 600}});
    settings.options[Settings::kDisplayMode] = 0;
    EXPECT_EQ(apply(1), "800x600 full");
    EXPECT_EQ(apply(0), "800x600");
    settings.options[Settings::kDisplayMode] = 1;
    EXPECT_EQ(apply(0), "1920x1080");
}

// applyOption passes a value on to the part of the game that uses it and leaves the options array
// as it was. A caller that wants the value saved has to store it in the options itself.
TEST_F(SettingsFile, ApplyOptionSetsProgressAndTheShaderSet) {
    settings.load({});
    settings.applyOption(Settings::kLevelsUnlocked, 12.0f);
    // 524288 is 2^19, the bit of the last level. A float holds a power of two exactly, so the bit
    // survives the trip through the float parameter.
    settings.applyOption(Settings::kLevelsCleared, 524288.0f);
    EXPECT_EQ(settings.levelsUnlocked, 12);
    EXPECT_EQ(settings.clearedLevels, 1 << 19);
    // Junk values saturate instead of overflowing the conversion.
    settings.applyOption(Settings::kLevelsCleared, 1e20f);
    EXPECT_EQ(settings.clearedLevels, 2147483647);

    settings.applyOption(Settings::kPostProcessing, 0.0f);
    EXPECT_EQ(engine.renderer->shaderPrefix, "direct");
    settings.applyOption(Settings::kPostProcessing, 1.0f);
    EXPECT_EQ(engine.renderer->shaderPrefix, "post");
    // Options 4 and 5 change nothing, and applying never stores.
    settings.applyOption(Settings::kUnused, 0.0f);
    settings.applyOption(Settings::kViewSize, 30.0f);
    EXPECT_EQ(engine.renderer->shaderPrefix, "post");
    EXPECT_EQ(settings.options[Settings::kViewSize], 100);
    // Still 0 from the load although 12 was applied above: only the levelsUnlocked field has
    // changed.
    EXPECT_EQ(settings.options[Settings::kLevelsUnlocked], 0);
}

TEST(KeyNames, NameEveryCodeABindingCanHold) {
    const std::pair<int, const char*> named[] = {
        {90, "Z"},           {65, "A"},
        {48, "0"},           {57, "9"},
        {38, "Arrow_Up"},    {40, "Arrow_Down"},
        {37, "Arrow_Left"},  {39, "Arrow_Right"},
        {13, "Return"},      {16, "Shift"},
        {17, "Ctrl"},        {32, "Space"},
        {160, "Left_shift"}, {161, "Right_shift"},
        {162, "Left_ctrl"},  {163, "Right_trl"},
        {112, "#112"},       {0, "#0"},
        {64, "#64"},         {91, "#91"},
        {255, "#255"},       {256, "Pad0_Btn0"},
        {325, "Pad1_Btn5"},  {511, "Pad3_Btn63"},
        {512, "Pad4_Btn0"},  {521, "Pad4_Btn9"},
    };
    for (const auto& [code, name] : named) EXPECT_EQ(keyCodeName(code), name) << code;

    // Every input code: one of the four forms.
    for (int code = 0; code < Quorvan::kInputCodeCount; ++code) {
        std::string name = keyCodeName(code);
        // For letters and digits the key code equals the character code, so the expected name is
        // the code itself as one character.
        bool character = (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9');
        char pad[32];
        // From 256 on, each pad has 64 codes. 325 is 69 past 256, which gives pad 1 and button 5;
        // 521 is 265 past it, which gives pad 4 and button 9. Below 256 the text is built but not
        // used.
        std::snprintf(pad, sizeof(pad), "Pad%d_Btn%d", (code - 256) / 64, (code - 256) % 64);
        // The order of the branches matters, as the last one accepts only the codes with a special
        // name. An empty name is sent to the "#" branch, where the comparison fails, so no code
        // may go without a name.
        if (character)
            EXPECT_EQ(name, std::string(1, static_cast<char>(code)));
        else if (code >= 256)
            EXPECT_EQ(name, pad);
        else if (name.empty() || name[0] == '#')
            EXPECT_EQ(name, "#" + std::to_string(code));
        else
            EXPECT_TRUE(code == 13 || code == 16 || code == 17 || code == 32 || (code >= 37 && code <= 40) ||
                        (code >= 160 && code <= 163))
                << code << " " << name;
    }
}

TEST(KeyNames, KeyNameReadsTheBindingOfTheSlot) {
    testkit::HeadlessEngine engine;
    Settings settings;
    // keyName takes no Settings and reads the controller manager's bindings, so filling those is
    // enough and no file is loaded.
    settings.setDefaultKeys();
    std::vector<std::string> names;
    for (int slot = 0; slot < 6; ++slot) names.push_back(keyName(slot));
    EXPECT_EQ(names,
              (std::vector<std::string>{"Arrow_Up", "Arrow_Down", "Arrow_Left", "Arrow_Right", "Z", "X"}));
    // 300 is 44 past 256, hence button 44 of pad 0.
    engine.managers->controllerManager->bindings[5] = 300;
    EXPECT_EQ(keyName(5), "Pad0_Btn44");
    // Slots run from 0 to 5. One step outside on either side must give an empty name and not read
    // beyond the six bindings.
    EXPECT_EQ(keyName(6), "");
    EXPECT_EQ(keyName(-1), "");
}

}  // namespace

namespace {

// The options count in percent and the sound manager from 0 to 1, so 70 arrives as 0.7. The value
// is passed on by a load, whether it came from the file or is a default, and by applyOption.
TEST_F(SettingsFile, VolumeOptionsReachTheSoundManagerAtLoadAndWhenApplied) {
    Quorvan::SoundManager* sound = engine.managers->soundManager;
    writeFile("Resolution 1280 720\nFullScreen 0\n");  // no volume lines: the defaults reach it too
    settings.load({});
    EXPECT_FLOAT_EQ(sound->musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(sound->effectsVolume, 0.5f);
    writeFile("Resolution 1280 720\nFullScreen 0\n\nOptionMusicVolume 70\nOptionSoundVolume 30\n");
    settings.load({});
    EXPECT_FLOAT_EQ(sound->musicVolume, 0.7f);
    EXPECT_FLOAT_EQ(sound->effectsVolume, 0.3f);
    // Sound is applied before music and both are checked afterwards, so setting the music to 0
    // must leave the effects at 0.8.
    settings.applyOption(Settings::kSoundVolume, 80.0f);
    settings.applyOption(Settings::kMusicVolume, 0.0f);
    EXPECT_FLOAT_EQ(sound->effectsVolume, 0.8f);
    EXPECT_FLOAT_EQ(sound->musicVolume, 0.0f);
}

}  // namespace
