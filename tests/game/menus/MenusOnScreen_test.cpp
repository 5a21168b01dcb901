// Every menu screen on screen at every window shape: the title with each balloon lit, the options
// board over it on each tab (and the key-assign popup of its INPUT page), the level select on each
// page of the map with BACK lit, the pause menu with each balloon lit and its options, the stage
// clear and the end letters, the popups, the level start, the death and loading screens. Each
// screen is played at 16:9 and again at the shape. Once it has settled, every unit of the menu
// scene (each vertex of the sample meshes), every GUI object of the scene's boards and captions
// (projected through the menu camera after its 3D pass set the field of view and aspect) and of
// each menu's screen layer is either wholly inside the picture or wholly out of it (as what a menu
// sends out of view, the pause menu's balloons while its options are up, a word before it flies
// in); whatever 16:9 shows whole is whole at the shape too, found again by its place in the scene
// or the tree; and no two captions overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/gui/GuiWorkspace.h"
#include "engine/math/Random.h"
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

// A thing a screen draws, found again at another shape by its place: a unit by its index in the
// menu scene and its mesh, a GUI object by its workspace or menu and its place in that tree.
struct Thing {
    std::string said;  // for a failure: the mesh, or where the object is and its text
    testkit::ScreenBox box;
    bool caption = false;
    const MenuBase* menu = nullptr;  // whose screen a caption is on: a board's, a button's, a layer's
};
struct Look {
    std::string moment;
    std::map<std::string, Thing> things;
};

bool whole(const testkit::ScreenBox& box) {
    return !box.empty() && box.onScreen();
}

// A caption's box is its font's whole cell, room above the capitals and below the descenders
// taken in: two lines run into each other where they share any width and more than a tenth of a
// line's height (the title's credit lines, set a little closer than their cells, do not).
bool runInto(const testkit::ScreenBox& a, const testkit::ScreenBox& b) {
    const testkit::ScreenBox shared = a.common(b);
    return shared.width() > 0 && shared.height() > 0.1f * std::min(a.height(), b.height());
}

// A screen's run at one window shape: the scenario opens menus, taps keys and looks.
class Screens {
  public:
    explicit Screens(const testkit::WindowShape& shape)
        : rig(shape.width, shape.height, testkit::MenuRig::Meshes::Sample), shape_(shape) {
        rig.settings().levelsUnlocked = 20;
        // The same texts at every shape: the display mode the window's size picks would differ
        // (the middle one shows both arrows of its choice).
        rig.settings().options[Settings::kDisplayMode] = 1;
        // The level select's holes draw their turns: each shape draws the same ones.
        Quorvan::setRandomState(1);
    }

    void run(float seconds) {
        for (float t = 0; t < seconds - 1e-6f; t += kStep) rig.stepStack(kStep);
    }
    void tap(int key, float settle = 0.6f) {
        rig.tap(key, kStep);
        run(settle);
    }
    // Makes the menu, noting the scene workspaces it makes as its own, and pushes it.
    template <class M, class... Args>
    M& open(float settle, Args&&... args) {
        const std::vector<Quorvan::GuiSceneWorkspace*> before = rig.stack().menuScene->workspaces;
        auto* menu = new M(std::forward<Args>(args)...);
        for (const Quorvan::GuiSceneWorkspace* workspace : rig.stack().menuScene->workspaces)
            if (std::find(before.begin(), before.end(), workspace) == before.end()) owners_[workspace] = menu;
        rig.stack().pushMenu(menu);
        run(settle);
        return *menu;
    }
    void look(const std::string& moment) { looks.push_back({moment, shown()}); }

    testkit::MenuRig rig;
    testkit::ScriptedDraws draws;
    std::vector<Look> looks;

  private:
    std::map<std::string, Thing> shown() {
        MenuStack& stack = rig.stack();
        stack.render3D(static_cast<float>(shape_.width) / static_cast<float>(shape_.height), 0, 0, 1, 1);
        const Quorvan::Camera& camera = *stack.menuCamera;
        std::map<std::string, Thing> out;
        for (size_t i = 0; i < stack.menuScene->units.size(); ++i) {
            const Quorvan::Unit& unit = *stack.menuScene->units[i];
            testkit::ScreenBox box = testkit::drawnBox(unit, camera);
            // The pole is planted below the picture: it rises from under the bottom edge.
            if (unit.getMeshName() == "title/pole") box.bottom = std::min(box.bottom, 1.0f);
            out["unit " + std::to_string(i)] = {unit.getMeshName(), box};
        }
        auto take = [&out](const std::vector<testkit::DrawnGui>& drawn, const std::string& where,
                           const MenuBase* menu) {
            for (const testkit::DrawnGui& d : drawn)
                out[where + " " + d.path] = {where + " " + d.what, d.box, d.text, menu};
        };
        for (size_t i = 0; i < stack.menuScene->workspaces.size(); ++i) {
            Quorvan::GuiSceneWorkspace* workspace = stack.menuScene->workspaces[i];
            const auto owner = owners_.find(workspace);
            take(testkit::drawnGui(*workspace, camera), "in the scene's workspace " + std::to_string(i) + ",",
                 owner == owners_.end() ? nullptr : owner->second);
        }
        for (size_t i = 0; i < stack.menus.size(); ++i)
            if (stack.menus[i]->workspace)
                take(testkit::drawnGui(stack.menus[i]->workspace->panel),
                     "on the screen of menu " + std::to_string(i) + ",", stack.menus[i]);
        return out;
    }

    testkit::WindowShape shape_;
    std::map<const Quorvan::GuiSceneWorkspace*, const MenuBase*> owners_;
};

// What one look at the shape breaks, one line each: a thing partly off the picture, a thing 16:9
// shows whole that is not whole here, two captions of one menu's screen over each other (a menu over
// another, as the options board over the title's balloons, hides what it covers).
std::vector<std::string> faults(const Look& wide, const Look& here) {
    std::vector<std::string> out;
    for (const auto& [place, thing] : here.things)
        if (thing.box.seen() && !thing.box.onScreen())
            out.push_back("cut: " + thing.said + ": " + thing.box.describe());
    for (const auto& [place, thing] : wide.things) {
        if (!whole(thing.box)) continue;
        const auto found = here.things.find(place);
        if (found == here.things.end() || found->second.box.empty())
            out.push_back("not drawn: " + thing.said + ", at 16:9 " + thing.box.describe());
        else if (!found->second.box.seen())
            out.push_back("wholly off: " + found->second.said + ": " + found->second.box.describe() +
                          ", at 16:9 " + thing.box.describe());
    }
    std::vector<const Thing*> captions;
    for (const auto& [place, thing] : here.things)
        if (thing.caption && thing.box.seen()) captions.push_back(&thing);
    for (size_t i = 0; i < captions.size(); ++i)
        for (size_t j = i + 1; j < captions.size(); ++j)
            if (captions[i]->menu && captions[i]->menu == captions[j]->menu &&
                runInto(captions[i]->box, captions[j]->box))
                out.push_back("over each other: " + captions[i]->said + ": " + captions[i]->box.describe() +
                              ", and " + captions[j]->said + ": " + captions[j]->box.describe());
    return out;
}

class MenusOnScreen : public ::testing::TestWithParam<testkit::WindowShape> {
  protected:
    // Plays the scenario at 16:9 and at the shape, and holds each look at the shape against the
    // same look at 16:9.
    void hold(const std::function<void(Screens&)>& scenario) {
        std::vector<Look> wide, here;
        {
            Screens screens(testkit::kWindowShapes[0]);
            scenario(screens);
            wide = std::move(screens.looks);
        }
        if (std::string(GetParam().name) == testkit::kWindowShapes[0].name) {
            here = wide;
        } else {
            Screens screens(GetParam());
            scenario(screens);
            here = std::move(screens.looks);
        }
        ASSERT_EQ(here.size(), wide.size());
        for (size_t i = 0; i < here.size(); ++i) {
            std::string lines;
            for (const std::string& line : faults(wide[i], here[i])) lines += "\n  " + line;
            EXPECT_TRUE(lines.empty())
                << here[i].moment << ", on the " << GetParam().name << " screen:" << lines;
        }
    }
};

TEST_P(MenusOnScreen, TheTitleWithEachBalloonLit) {
    hold([](Screens& s) {
        s.open<TitleMenu>(1.0f);
        s.look("the title");
        s.tap(testkit::kVkUp);
        s.look("the title, START lit");
        s.tap(testkit::kVkDown);
        s.look("the title, OPTIONS lit");
        s.tap(testkit::kVkDown);
        s.look("the title, QUIT lit");
    });
}

// The tabs and the pause balloons each draw a tilt of up to 3 degrees either way: both extremes.
constexpr int kTiltDraws[] = {0, 2047};

std::string tilted(int tilt, const char* moment) {
    return std::string(tilt == 0 ? "tilted right, " : "tilted left, ") + moment;
}

TEST_P(MenusOnScreen, TheOptionsBoardOnEachTabAndTheKeyAssignPopup) {
    hold([](Screens& s) {
        for (int tilt : kTiltDraws) {
            s.rig.stack().closeAllExcept(nullptr, true);
            s.open<TitleMenu>(1.0f);
            s.draws.script(std::vector<int>(3, tilt));
            OptionsMenu& options = s.open<OptionsMenu>(2.5f);
            s.draws.stop();
            s.look(tilted(tilt, "the options, SOUND"));
            s.tap(testkit::kVkDown);
            s.look(tilted(tilt, "the options, INPUT"));
            s.tap(testkit::kVkDown);
            s.look(tilted(tilt, "the options, GRAPHICS"));
            s.tap(testkit::kVkDown);
            s.look(tilted(tilt, "the options, BACK lit"));
            s.tap(testkit::kVkUp);
            s.tap(testkit::kVkUp);
            ASSERT_NE(options.page, nullptr);
            ASSERT_EQ(options.page->pageIndex, 1);
            s.tap(testkit::kVkRight);
            s.look(tilted(tilt, "the options, INPUT, the first key lit"));
            s.tap(testkit::kVkReturn);
            ASSERT_TRUE(s.rig.stack().hasMenu(kMenuButtonAssign));
            s.look(tilted(tilt, "the key-assign popup over the options"));
        }
    });
}

TEST_P(MenusOnScreen, TheLevelSelectOnEachPageWithBackLit) {
    hold([](Screens& s) {
        s.open<TitleMenu>(1.0f);
        LevelSelectMenu& map = s.open<LevelSelectMenu>(2.5f);
        s.look("the map, page 1");
        for (int level = 1; level < 20; ++level) {
            s.tap(testkit::kVkRight, level % 5 == 0 ? 1.5f : 0.1f);
            if (level % 5 == 0 || level % 5 == 4)
                s.look("the map at level " + std::to_string(map.selection + 1));
        }
        s.tap(testkit::kVkDown);
        s.look("the map, BACK lit");
    });
}

TEST_P(MenusOnScreen, ThePauseMenuWithEachBalloonLitAndItsOptions) {
    hold([](Screens& s) {
        for (int tilt : kTiltDraws) {
            s.rig.stack().closeAllExcept(nullptr, true);
            s.draws.script(std::vector<int>(3, tilt));
            s.open<PauseMenu>(1.0f);
            s.draws.stop();
            s.look(tilted(tilt, "the pause menu"));
            s.tap(testkit::kVkUp);
            s.look(tilted(tilt, "the pause menu, RESUME lit"));
            s.tap(testkit::kVkDown);
            s.look(tilted(tilt, "the pause menu, OPTIONS lit"));
            s.tap(testkit::kVkDown);
            s.look(tilted(tilt, "the pause menu, QUIT lit"));
            s.draws.script(std::vector<int>(3, tilt));
            s.open<OptionsMenu>(2.5f);
            s.draws.stop();
            s.look(tilted(tilt, "the options over the pause menu"));
        }
    });
}

TEST_P(MenusOnScreen, TheStageClearAndTheEndLetters) {
    hold([](Screens& s) {
        for (int level : {3, 19}) {
            s.rig.stack().closeAllExcept(nullptr, true);
            s.rig.game().currentLevel = level;
            s.open<StageClearMenu>(1.0f);
            s.look(level == 19 ? "the end letters" : "the stage clear");
        }
    });
}

TEST_P(MenusOnScreen, ThePopupsFadesAndTheLoadingScreen) {
    hold([](Screens& s) {
        s.open<PopupMenu>(1.0f, "Press_the_button_you_wish_to_assign");
        s.look("a popup");
        s.rig.stack().closeAllExcept(nullptr, true);
        s.open<BtnAssignPopup>(1.0f, 2);
        s.look("the key-assign popup");
        s.rig.stack().closeAllExcept(nullptr, true);
        s.open<LevelStartMenu>(0.3f, LevelStartMenu::kRestart);
        s.look("the level start");
        s.rig.stack().closeAllExcept(nullptr, true);
        s.open<DeathMenu>(0.3f);
        s.look("the death screen");
        s.rig.stack().closeAllExcept(nullptr, true);
        s.open<StartLoadMenu>(0.02f);
        s.look("the loading screen");
    });
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenusOnScreen, ::testing::ValuesIn(testkit::kWindowShapes),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
