// Clicks and key taps shorter than a frame, as a touchpad's tap sends them: the press and the
// release reach the window in one pass of the main loop. The whole program runs under Xvfb from
// the title; such clicks open the options from the title's OPTIONS balloon, change the tab and
// tick the FullScreen box, and such a tap of Escape closes the options again.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Managers.h"
#include "engine/render/Renderer.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/MenuButton.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/TitleMenu.h"
#include "game/shell/Game.h"
#include "platform/Inject.h"
#include "tests/support/GlEngine.h"
#include "tests/support/ProgramScript.h"
#include "tests/support/Sandbox.h"

namespace {

using testkit::openMenu;

OptionsMenu* options() {
    return openMenu<OptionsMenu>(kMenuOptions);
}

// The middle of a hit area in window pixels.
void pixelOf(const ScreenRect& area, int& x, int& y) {
    const Quorvan::Renderer& renderer = *Quorvan::gManagers->renderer;
    x = static_cast<int>((area.left + area.right) / 2 * static_cast<float>(renderer.width));
    y = static_cast<int>((area.top + area.bottom) / 2 * static_cast<float>(renderer.height));
}

TEST(OnePassClicks, TheTitleTheTabsTheFullScreenBoxAndEscapeTakeThem) {
    if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
    testkit::EngineSandbox sandbox;
    testkit::ProgramScript script(
        {"effects", "levels", "materials", "shaders", "sound", "textures", "units", "sample.fnt"});
    ASSERT_EQ(script.error, "");
    sandbox.documents.write("Games/SarvekDunmoe/settings.sav",
                            "Resolution 640 360\nFullScreen 0\n\nOptionSuperSample 0\n");

    int x = 0, y = 0;
    int tabAfterClick = -1, pageAfterClick = -1, fullScreenAfterClick = -1;
    bool optionsClosed = false;
    auto after = [&script](int passes) { return script.after(passes); };
    // The pointer goes there in one pass (the main loop hands it to the game after the pass's
    // update); the click comes in a later one, its press and release together.
    auto pointAt = [&](const ScreenRect& area) {
        pixelOf(area, x, y);
        Platform::inject::mouseMotion(x, y);
    };
    auto click = [&] {
        Platform::inject::mouseButton(true, 0, x, y);
        Platform::inject::mouseButton(false, 0, x, y);
    };
    script.stages = {
        {"the title is up",
         [] {
             TitleMenu* title = openMenu<TitleMenu>(kMenuTitle);
             return title && title->clock > 2.0f && Game::instance()->menuStack->menus.back() == title;
         },
         [&] { pointAt(openMenu<TitleMenu>(kMenuTitle)->optionsButton->hitArea()); }},
        {"click OPTIONS", after(1), click},
        {"the options are in", [] { return options() && options()->clock > 1.0f; },
         [&] { pointAt(options()->buttons[2]->hitArea()); }},
        {"click GRAPHICS", after(1), click},
        {"the graphics page", after(3),
         [&] {
             tabAfterClick = options()->tabIndex;
             pageAfterClick = options()->page ? options()->page->pageIndex : -1;
             if (options()->page && options()->page->fullScreen)
                 pointAt(options()->page->fullScreen->hitArea());
         }},
        {"click FullScreen", after(1), click},
        {"ticked", after(3),
         [&] { fullScreenAfterClick = Game::instance()->settings->options[Settings::kFullScreen]; }},
        {"tap Escape", after(0),
         [] {
             Platform::inject::key(true, "Escape");
             Platform::inject::key(false, "Escape");
         }},
        {"the options close", [] { return options() == nullptr; }, [&] { optionsClosed = true; }},
    };
    const size_t reached = script.run(1500);
    ASSERT_EQ(reached, script.stages.size()) << "stuck at: " << script.stuckAt(reached);
    EXPECT_EQ(tabAfterClick, 2);
    EXPECT_EQ(pageAfterClick, 2);
    EXPECT_EQ(fullScreenAfterClick, 1);
    EXPECT_TRUE(optionsClosed);
}

}  // namespace
