// The menus over a running level, as a player meets them: a scratch level's events open the level
// select and, later, the options; the whole program runs under Xvfb and is driven by injected
// keys and mouse events. The level runs on behind both; a key binding chosen in the options'
// key-assign popup is in the settings file after the program ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/menus/LevelSelectMenu.h"
#include "game/menus/MenuButton.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuTable.h"
#include "game/menus/OptionsMenu.h"
#include "game/shell/Game.h"
#include "game/shell/Program.h"
#include "platform/Inject.h"
#include "platform/Platform.h"
#include "tests/support/GlEngine.h"
#include "tests/support/ProgramScript.h"
#include "tests/support/Sandbox.h"
#include "tests/support/TempDir.h"

namespace {

using testkit::openMenu;

using Quorvan::Vec3;

// Level 4 (the game starts on the highest unlocked level): the player, bounds, then the level
// select after 0.5 s and the options after 4 s.
const char kScratchEvents[] =
    "{\n"
    "SpawnPlayer{ pos -300 6 0 rot 0 0 1 0 mesh player }\n"
    "CameraBounds{ min -320 -20 max 520 170 instant 1 }\n"
    "Delay{ pos 0 0 0 time 0.5\ntriggers 1 3\n}\n"
    "OpenMenu{ pos 0 0 0 menu 2 }\n"
    "Delay{ pos 0 0 0 time 4\ntriggers 1 5\n}\n"
    "OpenMenu{ pos 0 0 0 menu 1 }\n"
    "StartupTriggers 4 0 1 2 4\n"
    "}\n";

// The middle of a 3D button's caption in window pixels.
void pixelOf(const MenuButton3D& b, int& x, int& y) {
    // The offset runs from the caption's corner at the unit's place to its middle: half the width
    // right and half the height down, minus because the scene's y points up. An unturned caption
    // 80 wide and 20 high gives (40, -10). It is turned with the unit, so a tilted button is still
    // met at its middle.
    Vec3 half;
    Quorvan::quatRotateVec3(half, b.unit->rotation, Vec3{b.caption->width / 2, -b.caption->height / 2, 0});
    const Vec3 s = Game::instance()->menuStack->menuCamera->project(b.unit->position + half);
    // The projection is a share of the picture, so 0.25 on a window 480 wide is pixel 120; the
    // cast drops any fraction.
    x = static_cast<int>(s.x * static_cast<float>(Quorvan::gManagers->renderer->width));
    y = static_cast<int>(s.y * static_cast<float>(Quorvan::gManagers->renderer->height));
}

// Seconds on the game timer, which the key-assign popup is expected to pause; only differences
// between two readings are used.
float gameTime() {
    return static_cast<float>(Quorvan::TimerManager::instance()->getTimer("game")->total);
}

// Each stage waits for its condition, then injects one input or notes what the menus show into a
// local. The checks come after the run, when the menus themselves can no longer be asked.
TEST(MenusInLevel, TheMapAndTheOptionsOpenOverTheRunningLevelAndAnswerMouseAndKeys) {
    if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
    testkit::EngineSandbox sandbox;
    testkit::ProgramScript script(
        {"effects", "materials", "shaders", "sound", "textures", "units", "sample.fnt"});
    ASSERT_EQ(script.error, "");
    const std::string content = std::string(QV_RUN_DIR) + "/data";
    // Only the events are scratch: the level itself is a copy of level 0 under level 4's name.
    script.folder.write("data/levels/level004.level", testkit::readFile(content + "/levels/level000.level"));
    script.folder.write("data/levels/level004.event", kScratchEvents);
    // Has to be written before the run. It holds no LeftKey line, so one found there afterwards
    // was written by the program.
    sandbox.documents.write("Games/SarvekDunmoe/settings.sav",
                            "Resolution 480 270\nFullScreen 0\n\nLevelsUnlocked 4\n");

    // The stages capture these by reference. The start values differ from every expected result,
    // so a note never taken fails its check.
    float mapOpenedAt = -1, levelTimeWithMap = 0;
    int selectionAfterLeft = -1, assignedBinding = -1, backX = 0, backY = 0;
    bool gamePausedByPopup = false, mapClosed = false, optionsClosed = false;
    std::string keyShown;
    auto after = [&script](int count) { return script.after(count); };
    script.stages = {
        {"the map opens", [] { return openMenu<LevelSelectMenu>(kMenuLevelSelect) != nullptr; },
         [&] { mapOpenedAt = gameTime(); }},
        {"left", after(30), [] { Platform::inject::key(true, "Left"); }},
        {"released", after(0), [] { Platform::inject::key(false, "Left"); }},
        {"point at BACK", after(0),
         [&] {
             // Used without a null check: the first stage has seen the map open, and nothing
             // before the click on BACK closes it.
             LevelSelectMenu* map = openMenu<LevelSelectMenu>(kMenuLevelSelect);
             selectionAfterLeft = map->selection;
             levelTimeWithMap = gameTime() - mapOpenedAt;
             // Kept for the press and release stages, which reuse this pixel rather than project
             // the button again.
             pixelOf(*map->backButton, backX, backY);
             Platform::inject::mouseMotion(backX, backY);
         }},
        {"press", after(1), [&] { Platform::inject::mouseButton(true, 0, backX, backY); }},
        {"release", after(1), [&] { Platform::inject::mouseButton(false, 0, backX, backY); }},
        {"the map closes", [] { return openMenu<LevelSelectMenu>(kMenuLevelSelect) == nullptr; },
         [&] { mapClosed = true; }},
        {"the options open", [] { return openMenu<OptionsMenu>(kMenuOptions) != nullptr; }, [] {}},
        {"down to INPUT", after(30), [] { Platform::inject::key(true, "Down"); }},
        {"released", after(0), [] { Platform::inject::key(false, "Down"); }},
        {"right onto the page", after(0), [] { Platform::inject::key(true, "Right"); }},
        {"released", after(0), [] { Platform::inject::key(false, "Right"); }},
        {"confirm on Left_Button", after(0), [] { Platform::inject::key(true, "Return"); }},
        {"released", after(0), [] { Platform::inject::key(false, "Return"); }},
        {"the popup opens", [] { return openMenu<MenuBase>(kMenuButtonAssign) != nullptr; },
         [&] { gamePausedByPopup = Quorvan::TimerManager::instance()->getTimer("game")->paused != 0; }},
        {"Z", after(10), [] { Platform::inject::key(true, "Z"); }},
        {"released", after(0), [] { Platform::inject::key(false, "Z"); }},
        {"the popup closes", [] { return openMenu<MenuBase>(kMenuButtonAssign) == nullptr; },
         [&] { assignedBinding = Quorvan::gManagers->controllerManager->bindings[2]; }},
        {"the options' next update", after(0),
         [&] {
             // If the row can't be reached, keyShown stays empty and its check fails instead of
             // the test crashing. The cast to a key row holds only on the INPUT page, which the
             // Down key chose earlier.
             OptionsMenu* options = openMenu<OptionsMenu>(kMenuOptions);
             if (options && options->page && !options->page->controls.empty())
                 keyShown = static_cast<MenuKeyBindBtn*>(options->page->controls[0])->keyText->text;
         }},
        {"escape", after(0), [] { Platform::inject::key(true, "Escape"); }},
        {"released", after(0), [] { Platform::inject::key(false, "Escape"); }},
        {"the options close", [] { return openMenu<OptionsMenu>(kMenuOptions) == nullptr; },
         [&] { optionsClosed = true; }},
    };
    const size_t reached = script.run(1500);
    // Fatal, as the checks below mean nothing unless every stage ran; the message names the stage
    // that never came.
    ASSERT_EQ(reached, script.stages.size()) << "stuck at: " << script.stuckAt(reached);
    EXPECT_GT(levelTimeWithMap, 0.5f) << "the level runs behind the map";
    // One press of Left from level 4.
    EXPECT_EQ(selectionAfterLeft, 3);
    EXPECT_TRUE(mapClosed);
    EXPECT_TRUE(gamePausedByPopup);
    // Z's virtual key code, 5 x 16 + 10 = 90, which the settings file holds in decimal. Slot 2 is
    // the left key.
    EXPECT_EQ(assignedBinding, 0x5A);
    EXPECT_EQ(keyShown, "Z");
    EXPECT_TRUE(optionsClosed);
    const std::string file = testkit::readFile(sandbox.documents.file("Games/SarvekDunmoe/settings.sav"));
    // The line end in the searched text keeps a longer number such as 901 from matching.
    EXPECT_NE(file.find("LeftKey 90\n"), std::string::npos) << file;
}

}  // namespace
