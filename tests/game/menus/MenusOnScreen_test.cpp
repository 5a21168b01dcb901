// Every menu screen whole on screen at every window shape: the title with each balloon lit, the
// options board over it on each tab (and the key-assign popup of its INPUT page), the level select
// on each page of the map with BACK lit, the pause menu with each balloon lit and its options, the
// stage clear and the end letters, the popups, the level start, the death and loading screens.
// Once a screen has settled, each vertex of every unit of the menu scene (the sample meshes),
// every GUI object of the scene's boards and captions (projected through the menu camera after
// its 3D pass set the field of view and aspect) and of each menu's screen layer lies inside the
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/DeathMenu.h"
#include "game/menus/LevelSelectMenu.h"
#include "game/menus/LevelStartMenu.h"
#include "game/menus/MenuTable.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/PopupMenu.h"
#include "game/menus/StageClearMenu.h"
#include "game/menus/StartLoadMenu.h"
#include "game/menus/TitleMenu.h"
#include "game/shell/Game.h"
#include "tests/support/MenuRig.h"
#include "tests/support/ScreenBox.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/WindowShapes.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

// Partly on the picture and partly off it. What a menu sends wholly out of view (the pause menu's
// balloons while its options are up, a word before it flies in) is not drawn at all.
bool cut(const testkit::ScreenBox& box) {
    const bool seen = !box.empty() && box.right > 0 && box.left < 1 && box.bottom > 0 && box.top < 1;
    return seen && !box.onScreen();
}

class MenusOnScreen : public ::testing::TestWithParam<testkit::WindowShape> {
  protected:
    MenusOnScreen() : rig(GetParam().width, GetParam().height, testkit::MenuRig::Meshes::Sample) {
        rig.settings().levelsUnlocked = 20;
    }

    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-6f; t += kStep) rig.stepStack(kStep);
    }
    void tap(int key, float settle = 0.6f) {
        rig.tap(key, kStep);
        run(settle);
    }
    template <class M>
    M& open(M* menu, float settle) {
        rig.stack().pushMenu(menu);
        run(settle);
        return *menu;
    }

    // What the screen shows now and lies partly off it, one line each (empty when it is whole).
    std::vector<std::string> offScreen() {
        MenuStack& stack = rig.stack();
        stack.render3D(static_cast<float>(GetParam().width) / static_cast<float>(GetParam().height), 0, 0, 1,
                       1);
        const Quorvan::Camera& camera = *stack.menuCamera;
        std::vector<std::string> out;
        for (const Quorvan::Unit* unit : stack.menuScene->units) {
            testkit::ScreenBox box = testkit::drawnBox(*unit, camera);
            // The pole is planted below the picture: it rises from under the bottom edge.
            if (unit->getMeshName() == "title/pole") box.bottom = std::min(box.bottom, 1.0f);
            if (cut(box)) out.push_back(unit->getMeshName() + ": " + box.describe());
        }
        auto take = [&out](const std::vector<testkit::DrawnGui>& drawn, const char* where) {
            for (const testkit::DrawnGui& d : drawn)
                if (cut(d.box)) out.push_back(std::string(where) + " " + d.what + ": " + d.box.describe());
        };
        for (Quorvan::GuiSceneWorkspace* workspace : stack.menuScene->workspaces)
            take(testkit::drawnGui(*workspace, camera), "in the scene,");
        for (MenuBase* menu : stack.menus)
            if (menu->workspace) take(testkit::drawnGui(menu->workspace->panel), "on the screen,");
        return out;
    }
    void expectWhole(const std::string& moment) {
        std::string lines;
        for (const std::string& line : offScreen()) lines += "\n  " + line;
        EXPECT_TRUE(lines.empty()) << moment << ", off the " << GetParam().name << " screen:" << lines;
    }

    testkit::MenuRig rig;
    testkit::ScriptedDraws draws;
};

TEST_P(MenusOnScreen, TheTitleWithEachBalloonLit) {
    open(new TitleMenu(), 1.0f);
    expectWhole("the title");
    tap(testkit::kVkUp);
    expectWhole("the title, START lit");
    tap(testkit::kVkDown);
    expectWhole("the title, OPTIONS lit");
    tap(testkit::kVkDown);
    expectWhole("the title, QUIT lit");
}

// The tabs and the pause balloons each draw a tilt of up to 3 degrees either way: both extremes.
constexpr int kTiltDraws[] = {0, 2047};

TEST_P(MenusOnScreen, TheOptionsBoardOnEachTabAndTheKeyAssignPopup) {
    for (int tilt : kTiltDraws) {
        SCOPED_TRACE(tilt == 0 ? "tilted right" : "tilted left");
        rig.stack().closeAllExcept(nullptr, true);
        open(new TitleMenu(), 1.0f);
        draws.script(std::vector<int>(3, tilt));
        OptionsMenu& options = open(new OptionsMenu(), 2.5f);
        draws.stop();
        expectWhole("the options, SOUND");
        tap(testkit::kVkDown);
        expectWhole("the options, INPUT");
        tap(testkit::kVkDown);
        expectWhole("the options, GRAPHICS");
        tap(testkit::kVkDown);
        expectWhole("the options, BACK lit");
        tap(testkit::kVkUp);
        tap(testkit::kVkUp);
        ASSERT_NE(options.page, nullptr);
        ASSERT_EQ(options.page->pageIndex, 1);
        tap(testkit::kVkRight);
        expectWhole("the options, INPUT, the first key lit");
        tap(testkit::kVkReturn);
        ASSERT_TRUE(rig.stack().hasMenu(kMenuButtonAssign));
        expectWhole("the key-assign popup over the options");
    }
}

TEST_P(MenusOnScreen, TheLevelSelectOnEachPageWithBackLit) {
    open(new TitleMenu(), 1.0f);
    LevelSelectMenu& map = open(new LevelSelectMenu(), 2.5f);
    expectWhole("the map, page 1");
    for (int level = 1; level < 20; ++level) {
        tap(testkit::kVkRight, level % 5 == 0 ? 1.5f : 0.1f);
        if (level % 5 == 0 || level % 5 == 4)
            expectWhole("the map at level " + std::to_string(map.selection + 1));
    }
    tap(testkit::kVkDown);
    expectWhole("the map, BACK lit");
}

TEST_P(MenusOnScreen, ThePauseMenuWithEachBalloonLitAndItsOptions) {
    for (int tilt : kTiltDraws) {
        SCOPED_TRACE(tilt == 0 ? "tilted right" : "tilted left");
        rig.stack().closeAllExcept(nullptr, true);
        draws.script(std::vector<int>(3, tilt));
        open(new PauseMenu(), 1.0f);
        draws.stop();
        expectWhole("the pause menu");
        tap(testkit::kVkUp);
        expectWhole("the pause menu, RESUME lit");
        tap(testkit::kVkDown);
        expectWhole("the pause menu, OPTIONS lit");
        tap(testkit::kVkDown);
        expectWhole("the pause menu, QUIT lit");
        draws.script(std::vector<int>(3, tilt));
        open(new OptionsMenu(), 2.5f);
        draws.stop();
        expectWhole("the options over the pause menu");
    }
}

TEST_P(MenusOnScreen, TheStageClearAndTheEndLetters) {
    for (int level : {3, 19}) {
        rig.stack().closeAllExcept(nullptr, true);
        rig.game().currentLevel = level;
        open(new StageClearMenu(), 1.0f);
        expectWhole(level == 19 ? "the end letters" : "the stage clear");
    }
}

TEST_P(MenusOnScreen, ThePopupsFadesAndTheLoadingScreen) {
    open(new PopupMenu("Press_the_button_you_wish_to_assign"), 1.0f);
    expectWhole("a popup");
    rig.stack().closeAllExcept(nullptr, true);
    open(new BtnAssignPopup(2), 1.0f);
    expectWhole("the key-assign popup");
    rig.stack().closeAllExcept(nullptr, true);
    open(new LevelStartMenu(LevelStartMenu::kRestart), 0.3f);
    expectWhole("the level start");
    rig.stack().closeAllExcept(nullptr, true);
    open(new DeathMenu(), 0.3f);
    expectWhole("the death screen");
    rig.stack().closeAllExcept(nullptr, true);
    open(new StartLoadMenu(), 0.02f);
    expectWhole("the loading screen");
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenusOnScreen, ::testing::ValuesIn(testkit::kWindowShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
