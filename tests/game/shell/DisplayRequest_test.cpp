// Start-up fitting of the window to the display, and the early read of the settings file.
#include <gtest/gtest.h>

#include "game/shell/Program.h"
#include "tests/support/TempDir.h"

namespace {

struct FitCase {
    const char* what;
    DisplayRequest request;
    std::vector<Platform::DisplayMode> modes;
    // When false, the test passes a null desktop and the desktop field is ignored.
    bool haveDesktop;
    Platform::DisplayMode desktop;
    int width;
    int height;
};

// A window is cut to the desktop on each side separately: 1280x720 on 1024x768 becomes 1024x720.
// Full screen keeps its size only if one mode matches both sides, and otherwise takes the
// desktop's. 1280x600 fails although each side occurs in the list. Without a desktop the request
// stays as it is.
TEST(DisplayRequest, FitsTheRequestToTheDisplay) {
    const std::vector<Platform::DisplayMode> modes = {{800, 600}, {1280, 720}, {1920, 1080}};
    const FitCase cases[] = {
        {"no file, small desktop", {1280, 720, false}, {}, true, {1024, 768}, 1024, 720},
        {"huge window on full HD", {4000, 3000, false}, {}, true, {1920, 1080}, 1920, 1080},
        {"window fits", {800, 600, false}, {}, true, {1920, 1080}, 800, 600},
        {"full screen, listed size", {1280, 720, true}, modes, true, {1920, 1080}, 1280, 720},
        {"full screen, unlisted size", {1234, 567, true}, modes, true, {1920, 1080}, 1920, 1080},
        {"full screen, sides of two modes", {1280, 600, true}, modes, true, {1920, 1080}, 1920, 1080},
        {"full screen, no desktop", {1234, 567, true}, modes, false, {}, 1234, 567},
        {"window, no desktop", {4000, 3000, false}, {}, false, {}, 4000, 3000},
    };
    for (const FitCase& c : cases) {
        DisplayRequest fitted = fitDisplayRequest(c.request, c.modes, c.haveDesktop ? &c.desktop : nullptr);
        EXPECT_EQ(fitted.width, c.width) << c.what;
        EXPECT_EQ(fitted.height, c.height) << c.what;
        // Fitting changes the size only, never the choice between window and full screen.
        EXPECT_EQ(fitted.fullscreen, c.request.fullscreen) << c.what;
    }
}

struct ReadCase {
    const char* what;
    const char* text;
    int width;
    int height;
    bool fullscreen;
};

// Words count by position: key, width, height, key, full-screen value. Reading stops at the first
// one that does not parse, so a junk height keeps 720 and the FullScreen 1 behind it is not
// reached, while the width of 1600 stays. A size that parses but has a zero or negative side is
// dropped whole: 0 600 gives 1280 720.
TEST(DisplayRequest, ReadsTheFirstFiveWordsOfTheSettingsFile) {
    const ReadCase cases[] = {
        {"complete", "Resolution 1600 900\nFullScreen 1\n\nOptionFlicker 1\n", 1600, 900, true},
        {"keys are not compared", "Anything 800 600 Whatever 0", 800, 600, false},
        {"CRLF", "Resolution 1024 768\r\nFullScreen 0\r\n", 1024, 768, false},
        {"junk height keeps its default", "Resolution 1600 xx\nFullScreen 1\n", 1600, 720, false},
        {"zero size saved while minimised", "Resolution 0 0\nFullScreen 0\n", 1280, 720, false},
        {"negative size", "Resolution -5 600\nFullScreen 0\n", 1280, 720, false},
        {"zero width", "Resolution 0 600\nFullScreen 0\n", 1280, 720, false},
        {"zero height", "Resolution 1600 0\nFullScreen 0\n", 1280, 720, false},
        {"missing full-screen value", "Resolution 1600 900\nFullScreen\n", 1600, 900, false},
        {"empty file", "", 1280, 720, false},
    };
    for (const ReadCase& c : cases) {
        testkit::TempDir dir;
        std::string path = dir.write("settings.sav", c.text);
        // Each case needs a new request, since values that are not read keep what it held before.
        DisplayRequest request;
        // The result tells whether the file could be opened, not whether it held anything usable:
        // even the empty file gives true.
        EXPECT_TRUE(readDisplayRequest(path, request)) << c.what;
        EXPECT_EQ(request.width, c.width) << c.what;
        EXPECT_EQ(request.height, c.height) << c.what;
        EXPECT_EQ(request.fullscreen, c.fullscreen) << c.what;
    }
}

TEST(DisplayRequest, MissingFileKeepsTheDefaults) {
    testkit::TempDir dir;
    DisplayRequest request;
    EXPECT_FALSE(readDisplayRequest(dir.file("nothing.sav"), request));
    // An empty path fails like an absent file. Both calls share one request, so the checks below
    // show that neither touched it.
    EXPECT_FALSE(readDisplayRequest("", request));
    EXPECT_EQ(request.width, 1280);
    EXPECT_EQ(request.height, 720);
    EXPECT_FALSE(request.fullscreen);
}

}  // namespace
