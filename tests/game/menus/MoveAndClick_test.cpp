// A click that comes with the pointer's move, as a tap on a touch screen or a quick click after a
// fast move sends it: from the pointer resting on another control, the move onto a control, the
// press and the release reach the game in one pass of the event pump, handed over as the main loop
// hands them. Every control of every menu (the title's balloons, lit or not, and its link icons;
// the options tabs, BACK, sliders, key rows, Reset_Defaults, check boxes, choices and Apply; the
// key-assign popup over them; the level select's icons, arrows and BACK; the pause balloons) acts
// once at every window shape, in frames of one update step and of two, and the control the
// pointer rested on does not act at all. A press away from the control and the release on it do
// nothing; a press on it and the release away act only where the control acts on the press.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiPanel.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/NullRenderer.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/LevelSelectMenu.h"
#include "game/menus/MenuButton.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuTable.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/PopupMenu.h"
#include "game/menus/TitleMenu.h"
#include "game/shell/Game.h"
#include "tests/support/MenuRig.h"
#include "tests/support/WindowShapes.h"

namespace {

using Quorvan::Vec3;
using testkit::MenuRig;

constexpr float kStep = 1.0f / 60.0f;

template <class T>
T* topmost(MenuRig& rig) {
    const std::vector<MenuBase*>& menus = rig.stack().menus;
    for (auto it = menus.rbegin(); it != menus.rend(); ++it)
        if (auto* menu = dynamic_cast<T*>(*it)) return menu;
    return nullptr;
}

void run(MenuRig& rig, float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += kStep) rig.stepStack(kStep);
}

void tap(MenuRig& rig, int key, float settle = 0.6f) {
    rig.tap(key, kStep);
    run(rig, settle);
}

// Frames of stepsPerFrame update steps each, as a slow frame of the game runs them.
void frames(MenuRig& rig, int count, int stepsPerFrame) {
    Quorvan::Timer* main = Quorvan::TimerManager::instance()->getTimer("main");
    for (int f = 0; f < count; ++f) {
        for (int s = 0; s < stepsPerFrame; ++s) {
            main->dt = kStep;
            main->total += kStep;
            rig.input().update();
            rig.stack().update(rig.time(), kStep);
        }
        rig.input().endFrame();
    }
}

// ---- What the menus did ---------------------------------------------------------------------------

std::string menuName(const MenuBase& menu) {
    switch (menu.menuId) {
        case kMenuTitle:
            return static_cast<const TitleMenu&>(menu).closeEnd > 0 ? "title(closing)" : "title";
        case kMenuOptions:
            return static_cast<const OptionsMenu&>(menu).closing ? "options(closing)" : "options";
        case kMenuLevelSelect:
            return static_cast<const LevelSelectMenu&>(menu).closing ? "map(closing)" : "map";
        case kMenuPause:
            return static_cast<const PauseMenu&>(menu).closing ? "pause(closing)" : "pause";
        case kMenuButtonAssign: {
            const auto& popup = static_cast<const BtnAssignPopup&>(menu);
            return "assign" + std::to_string(popup.bindingSlot) + (popup.closing ? "(closing)" : "");
        }
        case kMenuLevelStart:
            return "levelstart";
        default:
            return "menu" + std::to_string(menu.menuId);
    }
}

int tens(int percent) {
    return static_cast<int>(std::lround(percent / 10.0)) * 10;
}

// Everything a control of these menus changes when it acts, by name.
using Readout = std::map<std::string, std::string>;

Readout readout(MenuRig& rig) {
    Readout out;
    std::string menus;
    for (const MenuBase* menu : rig.stack().menus) menus += (menus.empty() ? "" : " ") + menuName(*menu);
    out["menus"] = menus;
    out["quit"] = rig.game().quitRequested ? "yes" : "no";
    std::string sounds;
    for (const char* name : {"fullballoon", "dropballoon", "shot1"})
        if (rig.played(name)) sounds += (sounds.empty() ? "" : " ") + std::string(name);
    out["sounds"] = sounds;

    const Settings& settings = rig.settings();
    const std::pair<const char*, int> options[] = {
        {"fullscreen", Settings::kFullScreen},
        {"mode", Settings::kDisplayMode},
        {"super", Settings::kSuperSample},
        {"flicker", Settings::kFlicker},
    };
    for (const auto& [name, option] : options) out[name] = std::to_string(settings.options[option]);
    // A slider stores where the pointer stands on its bar: tens are what the tests aim at.
    out["music"] = std::to_string(tens(settings.options[Settings::kMusicVolume]));
    out["sound"] = std::to_string(tens(settings.options[Settings::kSoundVolume]));
    std::ostringstream keys;
    for (uint16_t binding : rig.input().bindings) keys << std::hex << binding << ' ';
    out["keys"] = keys.str();
    const Quorvan::NullRenderer& renderer = *rig.engine.renderer;
    out["window"] = std::to_string(renderer.width) + "x" + std::to_string(renderer.height) +
                    (renderer.fullscreen ? " full" : "");

    if (const OptionsMenu* options = topmost<OptionsMenu>(rig)) {
        std::string tab = "tab " + std::to_string(options->tabIndex) + " page " +
                          (options->page ? std::to_string(options->page->pageIndex) : "none");
        // A slider still dragging after the release would follow the pointer on.
        if (options->page)
            for (const MenuButton* control : options->page->controls)
                if (const auto* slider = dynamic_cast<const MenuSlider*>(control); slider && slider->dragging)
                    tab += " dragging";
        out["options"] = tab;
    }
    if (const LevelSelectMenu* map = topmost<LevelSelectMenu>(rig)) {
        int holes = 0;
        for (const Quorvan::GuiObject* object : map->boardWorkspace->panel.children)
            if (object->type == Quorvan::kGuiBitmap && object->colour[0] == 0) ++holes;
        out["map"] = "page " + std::to_string(map->page) + " level " + std::to_string(map->selection) +
                     (map->launchCountdown > 0 ? " launching" : "") + " holes " + std::to_string(holes);
    }
    return out;
}

std::string describe(const Readout& readout) {
    std::string out;
    for (const auto& [name, value] : readout) out += "\n  " + name + ": " + value;
    return out;
}

// ---- The screens --------------------------------------------------------------------------------

enum class Screen {
    Title,
    TitleOptionsLit,
    TitleQuitLit,
    OptionsSound,
    OptionsInput,
    OptionsGraphics,
    KeyAssign,
    Map,
    MapSecondPage,
    Pause,
    PauseQuitLit,
};

OptionsMenu& options(MenuRig& rig) {
    return *topmost<OptionsMenu>(rig);
}
LevelSelectMenu& map(MenuRig& rig) {
    return *topmost<LevelSelectMenu>(rig);
}

Vec3 centre(const ScreenRect& area) {
    return Vec3{(area.left + area.right) / 2, (area.top + area.bottom) / 2, 0};
}

void openScreen(MenuRig& rig, Screen screen) {
    switch (screen) {
        case Screen::Title:
        case Screen::TitleOptionsLit:
        case Screen::TitleQuitLit:
            rig.stack().pushMenu(new TitleMenu());
            run(rig, 1.0f);
            if (screen != Screen::Title) tap(rig, testkit::kVkDown);
            if (screen == Screen::TitleQuitLit) tap(rig, testkit::kVkDown);
            return;
        case Screen::OptionsSound:
        case Screen::OptionsInput:
        case Screen::OptionsGraphics:
        case Screen::KeyAssign: {
            rig.stack().pushMenu(new TitleMenu());
            run(rig, 0.5f);
            rig.stack().pushMenu(new OptionsMenu());
            run(rig, 2.5f);
            if (screen == Screen::OptionsSound) return;
            tap(rig, testkit::kVkDown);
            if (screen != Screen::OptionsGraphics) {
                // Away from the defaults, so that Reset_Defaults shows.
                for (uint16_t& binding : rig.input().bindings) binding = 0x41;
                if (screen == Screen::KeyAssign) {
                    rig.moveInOnePass(centre(options(rig).page->controls[0]->hitArea()), {true, false});
                    run(rig, 0.3f);
                }
                return;
            }
            tap(rig, testkit::kVkDown);
            // Apply then leaves a window of another size.
            Settings& settings = rig.settings();
            settings.options[Settings::kDisplayMode] = 2;
            settings.options[Settings::kSuperSample] = 0;
            settings.options[Settings::kFullScreen] = 0;
            settings.options[Settings::kFlicker] = 1;
            return;
        }
        case Screen::Map:
        case Screen::MapSecondPage:
            rig.stack().pushMenu(new TitleMenu());
            run(rig, 0.5f);
            rig.settings().levelsUnlocked = 10;
            rig.stack().pushMenu(new LevelSelectMenu());
            run(rig, 2.5f);
            if (screen == Screen::MapSecondPage) {
                for (int i = 0; i < 5; ++i) tap(rig, testkit::kVkRight, 0.1f);
                run(rig, 1.5f);
            }
            return;
        case Screen::Pause:
        case Screen::PauseQuitLit:
            rig.stack().pushMenu(new PauseMenu());
            run(rig, 1.0f);
            if (screen == Screen::PauseQuitLit)
                for (int i = 0; i < 2; ++i) tap(rig, testkit::kVkDown);
            return;
    }
}

// ---- The controls -------------------------------------------------------------------------------

using Locate = Vec3 (*)(MenuRig&);

// The middle of a balloon's caption.
template <class Menu, MenuButton3D* Menu::*Button>
Vec3 balloon(MenuRig& rig) {
    return rig.captionCentre(*(topmost<Menu>(rig)->*Button));
}
constexpr Locate titleStart = balloon<TitleMenu, &TitleMenu::startButton>;
constexpr Locate titleOptions = balloon<TitleMenu, &TitleMenu::optionsButton>;
constexpr Locate titleQuit = balloon<TitleMenu, &TitleMenu::quitButton>;
template <int I>
Vec3 titleIcon(MenuRig& rig) {
    return centre(topmost<TitleMenu>(rig)->linkIcons[I]->hitArea());
}

template <int I>
Vec3 tab(MenuRig& rig) {
    return rig.captionCentre(*options(rig).buttons[I]);
}
// A point of a page control's panel: a share across it, half way down.
template <int I, int Percent>
Vec3 across(MenuRig& rig) {
    const OptionsMenu& menu = options(rig);
    const Quorvan::GuiPanel& p = *menu.page->controls[I]->panel;
    return rig.screenOf(*menu.boardWorkspace,
                        Vec3{p.x + p.width * static_cast<float>(Percent) / 100.0f, p.y + p.height / 2, p.z});
}
template <int I>
Vec3 control(MenuRig& rig) {
    return centre(options(rig).page->controls[I]->hitArea());
}

template <size_t I>
Vec3 mapItem(MenuRig& rig) {
    const LevelSelectMenu& menu = map(rig);
    const Quorvan::GuiObject& item = *menu.pageItems[I];
    return rig.screenOf(*menu.boardWorkspace,
                        Vec3{item.x + item.width / 2, item.y + item.height / 2, item.z});
}
constexpr Locate mapBack = balloon<LevelSelectMenu, &LevelSelectMenu::backButton>;
constexpr Locate pauseResume = balloon<PauseMenu, &PauseMenu::resumeButton>;
constexpr Locate pauseOptions = balloon<PauseMenu, &PauseMenu::optionsButton>;
constexpr Locate pauseQuit = balloon<PauseMenu, &PauseMenu::quitButton>;

struct Case {
    const char* name;
    Screen screen;
    Locate target;
    Locate rest;  // another control of the screen, where the pointer rests before
    Readout changes;
    bool onPress = false;  // it acts as the button goes down, not as it comes up
};

// The INPUT page's key rows ask for the slots left (2), right (3), up (0), down (1), jump (4) and
// fire (5), in that order.
const Case kCases[] = {
    {"TitleStart",
     Screen::Title,
     titleStart,
     titleOptions,
     {{"menus", "title map"}, {"map", "page 0 level 0 holes 0"}, {"sounds", "fullballoon"}}},
    {"TitleOptions",
     Screen::Title,
     titleOptions,
     titleQuit,
     {{"menus", "title options"}, {"options", "tab 0 page 0"}, {"sounds", "fullballoon"}}},
    {"TitleQuit", Screen::Title, titleQuit, titleStart, {{"quit", "yes"}}},
    {"TitleOptionsLit",
     Screen::TitleOptionsLit,
     titleOptions,
     titleStart,
     {{"menus", "title options"}, {"options", "tab 0 page 0"}, {"sounds", "fullballoon"}}},
    {"TitleQuitLit", Screen::TitleQuitLit, titleQuit, titleOptions, {{"quit", "yes"}}},
    {"TitleIcon1", Screen::Title, titleIcon<0>, titleIcon<1>, {{"sounds", "fullballoon"}}},
    {"TitleIcon2", Screen::Title, titleIcon<1>, titleIcon<2>, {{"sounds", "fullballoon"}}},
    {"TitleIcon3", Screen::Title, titleIcon<2>, titleStart, {{"sounds", "fullballoon"}}},

    {"OptionsInputTab",
     Screen::OptionsSound,
     tab<1>,
     tab<0>,
     {{"options", "tab 1 page 1"}, {"sounds", "fullballoon"}}},
    {"OptionsGraphicsTab",
     Screen::OptionsSound,
     tab<2>,
     across<0, 50>,
     {{"options", "tab 2 page 2"}, {"sounds", "fullballoon"}}},
    {"OptionsBack",
     Screen::OptionsSound,
     tab<3>,
     tab<2>,
     {{"menus", "title options(closing)"}, {"options", "tab 3 page none"}, {"sounds", "dropballoon"}}},
    {"OptionsMusicSlider",
     Screen::OptionsSound,
     across<0, 80>,
     across<1, 50>,
     {{"music", "80"}, {"sounds", "fullballoon"}},
     true},
    {"OptionsSoundSlider",
     Screen::OptionsSound,
     across<1, 30>,
     across<0, 50>,
     {{"sound", "30"}, {"sounds", "fullballoon"}},
     true},
    {"OptionsSoundTab",
     Screen::OptionsInput,
     tab<0>,
     tab<1>,
     {{"options", "tab 0 page 0"}, {"sounds", "fullballoon"}}},
    {"OptionsLeftKey",
     Screen::OptionsInput,
     control<0>,
     control<1>,
     {{"menus", "title options assign2"}, {"sounds", "fullballoon"}}},
    {"OptionsRightKey",
     Screen::OptionsInput,
     control<1>,
     control<2>,
     {{"menus", "title options assign3"}, {"sounds", "fullballoon"}}},
    {"OptionsUpKey",
     Screen::OptionsInput,
     control<2>,
     control<3>,
     {{"menus", "title options assign0"}, {"sounds", "fullballoon"}}},
    {"OptionsDownKey",
     Screen::OptionsInput,
     control<3>,
     control<4>,
     {{"menus", "title options assign1"}, {"sounds", "fullballoon"}}},
    {"OptionsJumpKey",
     Screen::OptionsInput,
     control<4>,
     control<5>,
     {{"menus", "title options assign4"}, {"sounds", "fullballoon"}}},
    {"OptionsShootKey",
     Screen::OptionsInput,
     control<5>,
     control<6>,
     {{"menus", "title options assign5"}, {"sounds", "fullballoon"}}},
    {"OptionsResetDefaults",
     Screen::OptionsInput,
     control<6>,
     control<0>,
     {{"keys", "26 28 25 27 5a 58 "}, {"sounds", "fullballoon"}},
     true},
    {"OptionsFullScreen",
     Screen::OptionsGraphics,
     control<0>,
     control<1>,
     {{"fullscreen", "1"}, {"sounds", "fullballoon"}},
     true},
    {"OptionsResolutionDown",
     Screen::OptionsGraphics,
     across<1, 60>,
     control<0>,
     {{"mode", "1"}, {"sounds", "fullballoon"}},
     true},
    {"OptionsSuperSampleUp",
     Screen::OptionsGraphics,
     across<2, 85>,
     control<3>,
     {{"super", "1"}, {"sounds", "fullballoon"}},
     true},
    {"OptionsFlicker",
     Screen::OptionsGraphics,
     control<3>,
     control<4>,
     {{"flicker", "0"}, {"sounds", "fullballoon"}},
     true},
    {"OptionsApply",
     Screen::OptionsGraphics,
     control<4>,
     control<3>,
     {{"window", "1920x1080"}, {"sounds", "fullballoon"}},
     true},
    {"OptionsInputTabFromGraphics",
     Screen::OptionsGraphics,
     tab<1>,
     control<0>,
     {{"options", "tab 1 page 1"}, {"sounds", "fullballoon"}}},
    // The popup waits for a key or a pad: a click binds nothing, and the board under it is still.
    {"KeyAssignPopupTakesNoClick", Screen::KeyAssign, control<1>, control<0>, {}},

    {"MapFirstLevel",
     Screen::Map,
     mapItem<0>,
     mapItem<1>,
     {{"map", "page 0 level 0 launching holes 1"}, {"sounds", "shot1"}}},
    {"MapSecondLevel",
     Screen::Map,
     mapItem<1>,
     mapItem<0>,
     {{"map", "page 0 level 1 launching holes 1"}, {"sounds", "fullballoon shot1"}}},
    {"MapThirdLevel",
     Screen::Map,
     mapItem<2>,
     mapBack,
     {{"map", "page 0 level 2 launching holes 1"}, {"sounds", "fullballoon shot1"}}},
    {"MapFourthLevel",
     Screen::Map,
     mapItem<3>,
     mapItem<4>,
     {{"map", "page 0 level 3 launching holes 1"}, {"sounds", "fullballoon shot1"}}},
    {"MapBossLevel",
     Screen::Map,
     mapItem<4>,
     mapItem<5>,
     {{"map", "page 0 level 4 launching holes 1"}, {"sounds", "fullballoon shot1"}}},
    {"MapRightArrow",
     Screen::Map,
     mapItem<5>,
     mapItem<4>,
     {{"map", "page 1 level 5 holes 0"}, {"sounds", "fullballoon"}}},
    {"MapBack",
     Screen::Map,
     mapBack,
     mapItem<0>,
     {{"menus", "title map(closing)"}, {"sounds", "dropballoon"}}},
    {"MapLeftArrow",
     Screen::MapSecondPage,
     mapItem<0>,
     mapItem<1>,
     {{"map", "page 0 level 4 holes 0"}, {"sounds", "fullballoon"}}},
    {"MapSixthLevel",
     Screen::MapSecondPage,
     mapItem<1>,
     mapItem<0>,
     {{"map", "page 1 level 5 launching holes 1"}, {"sounds", "shot1"}}},

    {"PauseResume",
     Screen::Pause,
     pauseResume,
     pauseQuit,
     {{"menus", "pause(closing)"}, {"sounds", "fullballoon"}}},
    {"PauseOptions",
     Screen::Pause,
     pauseOptions,
     pauseResume,
     {{"menus", "pause options"}, {"options", "tab 0 page 0"}, {"sounds", "fullballoon"}}},
    // The level start that QUIT pushes asks every menu under it to close.
    {"PauseQuit", Screen::Pause, pauseQuit, pauseOptions, {{"menus", "pause(closing) levelstart"}}},
    {"PauseQuitLit", Screen::PauseQuitLit, pauseQuit, pauseResume, {{"menus", "pause(closing) levelstart"}}},
};

struct Row {
    const Case* control;
    testkit::WindowShape shape;
};

void PrintTo(const Row& row, std::ostream* os) {
    *os << row.control->name << " at " << row.shape.name;
}

std::vector<Row> rows() {
    std::vector<Row> out;
    for (const Case& c : kCases)
        for (const testkit::WindowShape& shape : testkit::kWindowShapes) out.push_back({&c, shape});
    return out;
}

// A point of the screen where no menu has a control.
constexpr Vec3 kAway{0.5f, 0.03f, 0};

enum class Way { Click, PressAwayReleaseOn, PressOnReleaseAway };

class MoveAndClickInOnePass : public ::testing::TestWithParam<Row> {};

TEST_P(MoveAndClickInOnePass, ActsOnceOnTheControlOnlyForAPressAndAReleaseOnIt) {
    const Case& c = *GetParam().control;
    const testkit::WindowShape& shape = GetParam().shape;
    const std::pair<Way, const char*> ways[] = {
        {Way::Click, "the move, the press and the release in one pass"},
        {Way::PressAwayReleaseOn, "a press away from it, then the move onto it and the release in one pass"},
        {Way::PressOnReleaseAway,
         "the move onto it and the press in one pass, then the move away and the release"},
    };
    for (const auto& [way, what] : ways) {
        for (int stepsPerFrame : {1, 2}) {
            SCOPED_TRACE(std::string(what) + ", " + std::to_string(stepsPerFrame) + " update steps a frame");
            MenuRig rig(shape.width, shape.height);
            openScreen(rig, c.screen);
            rig.moveInOnePass(c.rest(rig));
            run(rig, 0.1f);
            rig.forgetSounds();
            Readout expected = readout(rig);
            // Only the press on it and the release on it act, and the press alone where that is how
            // it acts; never the control the pointer rested on.
            if (way == Way::Click || (way == Way::PressOnReleaseAway && c.onPress))
                for (const auto& [name, value] : c.changes) expected[name] = value;

            if (way == Way::Click) {
                rig.moveInOnePass(c.target(rig), {true, false});
            } else {
                rig.moveInOnePass(way == Way::PressAwayReleaseOn ? kAway : c.target(rig), {true});
                frames(rig, 2, stepsPerFrame);
                rig.moveInOnePass(way == Way::PressAwayReleaseOn ? c.target(rig) : kAway, {false});
            }
            frames(rig, 4, stepsPerFrame);
            EXPECT_EQ(describe(readout(rig)), describe(expected));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryControl, MoveAndClickInOnePass, ::testing::ValuesIn(rows()),
                         [](const auto& info) {
                             return std::string(info.param.control->name) + "_" + info.param.shape.name;
                         });

}  // namespace
