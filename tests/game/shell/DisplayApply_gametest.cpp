// Full screen switched on and off through the options board of the whole program under Xvfb, which
// has no window manager: after every Apply the X window, the GL viewport the picture is drawn in,
// the renderer and the settings file the game would write all tell the same size and state.
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/render/Renderer.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/MenuTable.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/TitleMenu.h"
#include "game/shell/Game.h"
#include "game/shell/Program.h"
#include "platform/Inject.h"
#include "platform/Platform.h"
#include "tests/support/GlEngine.h"
#include "tests/support/ProgramScript.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TempDir.h"

// Last: Xlib's macros would clash with names in the headers above.
#include <GL/glx.h>
#include <X11/Xlib.h>

namespace {

using testkit::openMenu;

OptionsMenu* options() {
    return openMenu<OptionsMenu>(kMenuOptions);
}

// What one look after an Apply sees.
struct Look {
    int windowWidth = 0, windowHeight = 0;  // the X server's size of the GL drawable
    int viewport[4] = {};
    int rendererWidth = 0, rendererHeight = 0;
    bool fullscreen = false;
    std::string saved;  // the first two lines the game writes
};

Look look() {
    Look seen;
    Display* display = glXGetCurrentDisplay();
    GLXDrawable drawable = glXGetCurrentDrawable();
    Window root = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (display && drawable &&
        XGetGeometry(display, drawable, &root, &x, &y, &width, &height, &border, &depth)) {
        seen.windowWidth = static_cast<int>(width);
        seen.windowHeight = static_cast<int>(height);
    }
    glGetIntegerv(GL_VIEWPORT, seen.viewport);
    const Quorvan::Renderer& renderer = *Quorvan::gManagers->renderer;
    seen.rendererWidth = renderer.width;
    seen.rendererHeight = renderer.height;
    seen.fullscreen = renderer.fullscreen;
    Game::instance()->settings->save();
    const std::string file = testkit::readFile(settingsFilePath());
    size_t end = file.find('\n', file.find('\n') + 1);
    seen.saved = file.substr(0, end);
    return seen;
}

void expectAgreement(const Look& seen, bool fullscreen, const std::string& what) {
    EXPECT_EQ(seen.fullscreen, fullscreen) << what;
    EXPECT_GT(seen.windowWidth, 0) << what;
    EXPECT_EQ(seen.viewport[0], 0) << what;
    EXPECT_EQ(seen.viewport[1], 0) << what;
    EXPECT_EQ(seen.viewport[2], seen.windowWidth) << what;
    EXPECT_EQ(seen.viewport[3], seen.windowHeight) << what;
    EXPECT_EQ(seen.rendererWidth, seen.windowWidth) << what;
    EXPECT_EQ(seen.rendererHeight, seen.windowHeight) << what;
    EXPECT_EQ(seen.saved, "Resolution " + std::to_string(seen.windowWidth) + " " +
                              std::to_string(seen.windowHeight) + "\nFullScreen " + (fullscreen ? "1" : "0"))
        << what;
}

TEST(DisplayApply, FullScreenOnAndOffLeavesTheWindowThePictureAndTheSettingsAgreeing) {
    if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
    testkit::EngineSandbox sandbox;
    testkit::ProgramScript script(
        {"effects", "levels", "materials", "shaders", "sound", "textures", "units", "sample.fnt"});
    ASSERT_EQ(script.error, "");
    sandbox.documents.write("Games/SarvekDunmoe/settings.sav",
                            "Resolution 1280 720\nFullScreen 0\n\nOptionSuperSample 0\n");
    auto after = [&script](int passes) { return script.after(passes); };
    std::vector<testkit::ProgramStage>& stages = script.stages;
    // A key held over a few passes, so a frame sees it down whatever the pass it lands in.
    auto tap = [&](const char* key, std::function<bool()> ready) {
        stages.push_back({std::string("press ") + key, ready, [key] { Platform::inject::key(true, key); }});
        stages.push_back(
            {std::string("release ") + key, after(3), [key] { Platform::inject::key(false, key); }});
    };
    auto focusOn = [](int control) {
        return [control] {
            OptionsMenu* menu = options();
            return menu && menu->page && menu->pageFocused && menu->page->focusIndex == control;
        };
    };
    std::vector<Look> looks;
    auto applyAndLook = [&](const std::string& what, bool tick) {
        if (tick) {
            for (int i = 0; i < 4; ++i) tap("Up", after(2));
            tap("Return", focusOn(0));
            for (int i = 0; i < 4; ++i) tap("Down", after(2));
        }
        tap("Return", focusOn(4));
        stages.push_back({what, after(20), [&looks] { looks.push_back(look()); }});
    };

    tap("Down", [] {
        TitleMenu* title = openMenu<TitleMenu>(kMenuTitle);
        return title && title->clock > 2.0f && Game::instance()->menuStack->menus.back() == title;
    });
    tap("Return", [] { return openMenu<TitleMenu>(kMenuTitle)->selection == 1; });
    tap("Down", [] { return options() && options()->clock > 1.0f; });
    tap("Down", [] { return options()->tabIndex == 1; });
    tap("Right", [] { return options()->tabIndex == 2; });
    tap("Return", focusOn(0));
    for (int i = 0; i < 4; ++i) tap("Down", after(2));
    applyAndLook("full screen", false);
    applyAndLook("windowed again", true);
    applyAndLook("windowed, applied once more", false);

    const size_t reached = script.run(3000);
    ASSERT_EQ(reached, stages.size()) << "stuck at: " << script.stuckAt(reached);
    ASSERT_EQ(looks.size(), 3u);
    expectAgreement(looks[0], true, "full screen");
    EXPECT_EQ(looks[0].windowWidth, 1920) << "full screen covers the screen";
    EXPECT_EQ(looks[0].windowHeight, 1080) << "full screen covers the screen";
    expectAgreement(looks[1], false, "windowed again");
    expectAgreement(looks[2], false, "windowed, applied once more");
    // The one mode in the list is the screen's: the window gets back the size of the first start.
    for (const Look& seen : {looks[1], looks[2]}) {
        EXPECT_EQ(seen.windowWidth, 1280) << "the windowed size comes back";
        EXPECT_EQ(seen.windowHeight, 720) << "the windowed size comes back";
    }
}

}  // namespace
