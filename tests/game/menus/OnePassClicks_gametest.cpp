// Clicks and key taps shorter than a frame, as a touch screen's tap or a quick click after a fast
// move sends them: the pointer's move, the press and the release reach the window in one pass of
// the main loop, from a pointer resting on another control. The whole program runs under Xvfb at
// each window shape: such clicks open the options from the title's OPTIONS, change the tab, tick
// FullScreen (and not Sketch_Flicker, where the pointer rested), go BACK, open the level select
// from START and start a level from its icon; in a level a tap of Escape pauses, the pause menu's
// QUIT goes back to the title and the title's QUIT ends the program.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/core/Managers.h"
#include "engine/gui/GuiObject.h"
#include "engine/render/Renderer.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/Session.h"
#include "game/menus/LevelSelectMenu.h"
#include "game/menus/MenuButton.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/TitleMenu.h"
#include "game/shell/Game.h"
#include "platform/Inject.h"
#include "tests/support/GlEngine.h"
#include "tests/support/ProgramScript.h"
#include "tests/support/Sandbox.h"
#include "tests/support/WindowShapes.h"

namespace {

using Quorvan::Vec3;
using testkit::openMenu;

TitleMenu* title() {
    return openMenu<TitleMenu>(kMenuTitle);
}
OptionsMenu* options() {
    return openMenu<OptionsMenu>(kMenuOptions);
}
LevelSelectMenu* map() {
    return openMenu<LevelSelectMenu>(kMenuLevelSelect);
}
PauseMenu* pause() {
    return openMenu<PauseMenu>(kMenuPause);
}
bool onTop(const MenuBase* menu) {
    return menu && Game::instance()->menuStack->menus.back() == menu;
}
int menusOf(int id) {
    int count = 0;
    for (const MenuBase* menu : Game::instance()->menuStack->menus) count += menu->menuId == id ? 1 : 0;
    return count;
}

Vec3 centre(const ScreenRect& area) {
    return Vec3{(area.left + area.right) / 2, (area.top + area.bottom) / 2, 0};
}
Vec3 centre(const MenuButton3D& button) {
    return centre(button.hitArea());
}
Vec3 centre(const MenuButton& control) {
    return centre(control.hitArea());
}
// The second level's: the first opens with a cutscene.
Vec3 secondIcon() {
    const LevelSelectMenu& menu = *map();
    const Quorvan::GuiObject& icon = *menu.pageItems[1];
    return guiToScreen(menu.boardWorkspace, Vec3{icon.x + icon.width / 2, icon.y + icon.height / 2, icon.z});
}

// Window pixels of a screen point.
void pixelOf(Vec3 screen, int& x, int& y) {
    const Quorvan::Renderer& renderer = *Quorvan::gManagers->renderer;
    x = static_cast<int>(screen.x * static_cast<float>(renderer.width));
    y = static_cast<int>(screen.y * static_cast<float>(renderer.height));
}
void restOn(Vec3 screen) {
    int x = 0, y = 0;
    pixelOf(screen, x, y);
    Platform::inject::mouseMotion(x, y);
}
// The move, the press and the release, all before the pass's update.
void moveAndClick(Vec3 screen) {
    int x = 0, y = 0;
    pixelOf(screen, x, y);
    Platform::inject::mouseMotion(x, y);
    Platform::inject::mouseButton(true, 0, x, y);
    Platform::inject::mouseButton(false, 0, x, y);
}

class OnePassClicks : public ::testing::TestWithParam<testkit::WindowShape> {
  protected:
    void SetUp() override {
        if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_EQ(script.error, "");
        const testkit::WindowShape& shape = GetParam();
        sandbox.documents.write(
            "Games/SarvekDunmoe/settings.sav",
            "Resolution " + std::to_string(shape.width) + " " + std::to_string(shape.height) +
                "\nFullScreen 0\n\nOptionSuperSample 0\nOptionFlicker 1\nLevelsUnlocked 1\n");
    }
    std::function<bool()> after(int passes) { return script.after(passes); }

    testkit::EngineSandbox sandbox;
    testkit::ProgramScript script{
        {"effects", "levels", "materials", "shaders", "sound", "textures", "units", "sample.fnt"}};
};

TEST_P(OnePassClicks, FromTheTitleThroughTheOptionsAndTheMapEachActsOnceOnTheControlItMovedOnto) {
    int optionsOpened = -1, tab = -1, page = -1, fullScreen = -1, flicker = -1, mapsOpened = -1;
    bool optionsClosed = false, levelRuns = false;
    script.stages = {
        {"the title is up", [] { return onTop(title()) && title()->clock > 0.5f; },
         [] { restOn(centre(*title()->startButton)); }},
        {"click OPTIONS", after(2), [] { moveAndClick(centre(*title()->optionsButton)); }},
        {"the options are in", [] { return options() && options()->clock > 1.5f; },
         [&] {
             optionsOpened = menusOf(kMenuOptions);
             restOn(centre(*options()->buttons[0]));
         }},
        {"click GRAPHICS", after(2), [] { moveAndClick(centre(*options()->buttons[2])); }},
        {"the graphics page", after(3),
         [&] {
             tab = options()->tabIndex;
             page = options()->page ? options()->page->pageIndex : -1;
             if (page == 2) restOn(centre(*options()->page->flicker));
         }},
        {"click FullScreen", after(2),
         [] {
             if (options()->page && options()->page->fullScreen)
                 moveAndClick(centre(*options()->page->fullScreen));
         }},
        {"ticked", after(3),
         [&] {
             const Settings& settings = *Game::instance()->settings;
             fullScreen = settings.options[Settings::kFullScreen];
             flicker = settings.options[Settings::kFlicker];
         }},
        {"click BACK", after(0), [] { moveAndClick(centre(*options()->buttons[3])); }},
        {"the options close, the title is on top", [] { return options() == nullptr && onTop(title()); },
         [&] {
             optionsClosed = true;
             restOn(centre(*title()->optionsButton));
         }},
        {"click START", after(2), [] { moveAndClick(centre(*title()->startButton)); }},
        {"the map is in", [] { return map() && map()->clock > 2.5f; },
         [&] {
             mapsOpened = menusOf(kMenuLevelSelect);
             restOn(centre(*map()->backButton));
         }},
        {"click the second level", after(2), [] { moveAndClick(secondIcon()); }},
        // The title stands over the session of the highest unlocked level: its icon takes the
        // menus away from that level.
        {"the level runs", [] { return Game::instance()->menuStack->menus.empty(); },
         [&] { levelRuns = Game::instance()->session && Game::instance()->currentLevel == 1; }},
    };
    const size_t reached = script.run(1500);
    ASSERT_EQ(reached, script.stages.size()) << "stuck at: " << script.stuckAt(reached);
    EXPECT_EQ(optionsOpened, 1);
    EXPECT_EQ(tab, 2);
    EXPECT_EQ(page, 2);
    EXPECT_EQ(fullScreen, 1);
    EXPECT_EQ(flicker, 1) << "where the pointer rested";
    EXPECT_TRUE(optionsClosed);
    EXPECT_EQ(mapsOpened, 1);
    EXPECT_TRUE(levelRuns);
}

TEST_P(OnePassClicks, InALevelThePauseMenusQuitGoesBackToTheTitleAndTheTitlesQuitEndsTheProgram) {
    bool paused = false, backAtTitle = false, quit = false;
    script.afterFrame = [&] { quit = quit || Game::instance()->quitRequested; };
    script.stages = {
        {"the title is up", [] { return onTop(title()) && title()->clock > 0.5f; },
         [] { Game::instance()->selectLevel(1); }},
        {"the level runs",
         [] { return Game::instance()->session && Game::instance()->menuStack->menus.empty(); },
         [] {
             Platform::inject::key(true, "Escape");
             Platform::inject::key(false, "Escape");
         }},
        {"the pause menu is in", [] { return pause() && pause()->buttonClock > 0.5f; },
         [&] {
             paused = true;
             restOn(centre(*pause()->resumeButton));
         }},
        {"click QUIT", after(2), [] { moveAndClick(centre(*pause()->quitButton)); }},
        {"the title again", [] { return onTop(title()) && title()->clock > 0.5f && pause() == nullptr; },
         [&] {
             backAtTitle = true;
             restOn(centre(*title()->startButton));
         }},
        {"click QUIT", after(2), [] { moveAndClick(centre(*title()->quitButton)); }},
        {"the program ends", [] { return false; }, [] {}},
    };
    const size_t reached = script.run(1500);
    ASSERT_EQ(reached + 1, script.stages.size()) << "stuck at: " << script.stuckAt(reached);
    EXPECT_TRUE(paused);
    EXPECT_TRUE(backAtTitle);
    EXPECT_TRUE(quit);
    EXPECT_LT(script.passes, 1500) << "the program ended by its QUIT";
}

INSTANTIATE_TEST_SUITE_P(Shapes, OnePassClicks, ::testing::ValuesIn(testkit::kWindowShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
