// The options menu: the focus model between the tab row and the pages (a scripted table of
// moves), editing holding the focus, controls unlit until the cursor shows, the edited slider's
// speed, the tabs' mouse presses, what each control writes, the freeze under another menu, the
// board and the close; no two hit areas overlap on any page at any window shape, and a click on a
// control of the board never reaches a tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/NullRenderer.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/MenuButton.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuTable.h"
#include "game/menus/OptionsMenu.h"
#include "game/menus/PopupMenu.h"
#include "tests/support/MenuRig.h"

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 32.0f;

class Options : public ::testing::Test {
  protected:
    void SetUp() override {
        rig.stack().openMenu(kMenuOptions);
        ASSERT_EQ(rig.stack().menus.size(), 1u);
        menu = static_cast<OptionsMenu*>(rig.stack().menus.back());
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) rig.stepStack(kStep);
    }
    void tap(int key) { rig.tap(key, kStep); }
    // Where the focus stands: tab, on the page, the page's control (-1 without a page).
    std::string focus() {
        return std::to_string(menu->tabIndex) + (menu->pageFocused ? " page " : " tabs ") +
               std::to_string(menu->page ? menu->page->focusIndex : -1);
    }
    void clickAt(Vec3 where) {
        rig.pointAt(where);
        rig.mouse(true);
        rig.stepStack(kStep);
        rig.mouse(false);
        rig.stepStack(kStep);
        rig.pointAt(0.99f, 0.99f);
    }
    // Puts the focus on control index of the GRAPHICS page.
    void focusGraphics(int index) {
        tap(testkit::kVkDown);
        tap(testkit::kVkDown);
        tap(testkit::kVkRight);
        for (int i = 0; i < index; ++i) tap(testkit::kVkDown);
        ASSERT_EQ(focus(), "2 page " + std::to_string(index));
    }
    int& option(int index) { return rig.settings().options[index]; }
    // The menu opened anew in a window of that shape (the tabs' places follow it).
    void reopen(float aspect) {
        rig.stack().closeAllExcept(nullptr, true);
        rig.stack().pushMenu(new testkit::ScriptedMenu("frame", nullptr));
        rig.stack().render3D(aspect, 0, 0, 1, 1);
        rig.stack().closeAllExcept(nullptr, true);
        rig.stack().openMenu(kMenuOptions);
        menu = static_cast<OptionsMenu*>(rig.stack().menus.back());
    }
    // Every hit area the pointer can meet, by name: the four buttons and the page's controls.
    std::vector<std::pair<std::string, ScreenRect>> hitAreas() {
        std::vector<std::pair<std::string, ScreenRect>> areas;
        const char* const names[] = {"SOUND", "INPUT", "GRAPHICS", "BACK"};
        for (size_t i = 0; i < menu->buttons.size(); ++i)
            areas.emplace_back(names[i], menu->buttons[i]->hitArea());
        if (menu->page)
            for (size_t i = 0; i < menu->page->controls.size(); ++i)
                areas.emplace_back("control " + std::to_string(i), menu->page->controls[i]->hitArea());
        return areas;
    }

    testkit::MenuRig rig;
    OptionsMenu* menu = nullptr;
};

TEST_F(Options, TheFocusFollowsTheScriptedMoves) {
    struct Row {
        const char* what;
        std::vector<int> keys;
        const char* focus;
        int page;  // the page shown, -1 none
    };
    const Row rows[] = {
        {"start", {}, "0 tabs 0", 0},
        {"up at SOUND stays", {testkit::kVkUp}, "0 tabs 0", 0},
        {"right enters the page", {testkit::kVkRight}, "0 page 0", 0},
        {"down inside the page", {testkit::kVkDown}, "0 page 1", 0},
        {"down off its last control: the next page, its first control, one step only",
         {testkit::kVkDown},
         "1 page 0",
         1},
        {"up off the first control: the previous page at its last control", {testkit::kVkUp}, "0 page 1", 0},
        {"on through INPUT to GRAPHICS", std::vector<int>(8, testkit::kVkDown), "2 page 0", 2},
        {"down past GRAPHICS lands on BACK without a page", std::vector<int>(5, testkit::kVkDown),
         "3 page -1", -1},
        {"up again rebuilds GRAPHICS with Apply focused", {testkit::kVkUp}, "2 page 4", 2},
        {"left goes back to the tabs", {testkit::kVkLeft}, "2 tabs 4", 2},
        {"down at BACK keeps BACK", {testkit::kVkDown, testkit::kVkDown}, "3 tabs -1", -1},
    };
    steps(2);
    for (const Row& row : rows) {
        for (int key : row.keys) tap(key);
        EXPECT_EQ(focus(), row.focus) << row.what;
        EXPECT_EQ(menu->page ? menu->page->pageIndex : -1, row.page) << row.what;
    }
    EXPECT_TRUE(menu->buttons[3]->highlighted);

    // Right at BACK changes nothing but marks the menu navigated.
    menu->navigated = false;
    tap(testkit::kVkRight);
    EXPECT_EQ(focus(), "3 tabs -1");
    EXPECT_TRUE(menu->navigated);
}

TEST_F(Options, EditingHoldsTheFocus) {
    steps(2);
    tap(testkit::kVkRight);
    tap(testkit::kVkReturn);  // the music slider enters editing
    ASSERT_TRUE(menu->page->controls[0]->toggled);
    EXPECT_TRUE(menu->page->busy);
    for (int key : {testkit::kVkUp, testkit::kVkDown, testkit::kVkLeft}) {
        tap(key);
        EXPECT_EQ(focus(), "0 page 0") << key;
    }
    tap(testkit::kVkReturn);
    EXPECT_FALSE(menu->page->busy);
    tap(testkit::kVkDown);
    EXPECT_EQ(focus(), "0 page 1");
}

TEST_F(Options, AClickAndAConfirmOnAnEditedChoiceInOneStepLeaveItAndThePageEditing) {
    steps(32);
    focusGraphics(1);
    tap(testkit::kVkReturn);
    MenuButton* resolution = menu->page->controls[1];
    ASSERT_TRUE(resolution->toggled);
    // The click ends the editing and the confirm enters it again.
    const Quorvan::GuiPanel& p = *resolution->panel;
    rig.pointAt(rig.screenOf(*menu->boardWorkspace, Vec3{p.x + 10, p.y + p.height / 2, p.z}));
    rig.mouse(true);
    rig.key(testkit::kVkReturn, true);
    rig.stepStack(kStep);
    rig.mouse(false);
    rig.key(testkit::kVkReturn, false);
    rig.stepStack(kStep);
    EXPECT_TRUE(resolution->toggled);
    EXPECT_TRUE(menu->page->busy);
    tap(testkit::kVkUp);
    EXPECT_EQ(focus(), "2 page 1");
}

TEST_F(Options, APageFocusedByTheMouseLightsNoControlUntilTheCursorShows) {
    steps(32);
    clickAt(rig.captionCentre(*menu->buttons[2]));
    ASSERT_NE(menu->page, nullptr);
    ASSERT_EQ(menu->page->pageIndex, 2);
    MenuButton* flicker = menu->page->controls[3];
    const Quorvan::GuiPanel& p = *flicker->panel;
    clickAt(rig.screenOf(*menu->boardWorkspace, Vec3{p.x + p.width / 2, p.y + p.height / 2, p.z}));
    ASSERT_EQ(focus(), "2 page 3") << "the click brought the focus to the page";
    steps(2);
    for (size_t i = 0; i < menu->page->controls.size(); ++i)
        EXPECT_FALSE(menu->page->controls[i]->highlighted) << i;
    tap(testkit::kVkDown);
    EXPECT_EQ(focus(), "2 page 4");
    EXPECT_TRUE(menu->page->controls[4]->highlighted);
    EXPECT_FALSE(flicker->highlighted);
}

TEST_F(Options, AnEditedSliderCrossesTheWholeBarInOneSecondOfFullDeflection) {
    steps(32);
    tap(testkit::kVkRight);
    tap(testkit::kVkReturn);  // the music slider enters editing
    auto* slider = static_cast<MenuSlider*>(menu->page->controls[0]);
    ASSERT_TRUE(slider->toggled);
    slider->value = 0.0f;
    struct Hold {
        int key;
        int steps;  // of 1/32 s
        float value;
    };
    const Hold holds[] = {{testkit::kVkRight, 16, 0.5f},
                          {testkit::kVkRight, 16, 1.0f},
                          {testkit::kVkRight, 8, 1.0f},
                          {testkit::kVkLeft, 8, 0.75f}};
    for (const Hold& h : holds) {
        rig.key(h.key, true);
        steps(h.steps);
        rig.key(h.key, false);
        EXPECT_NEAR(slider->value, h.value, 1e-5f) << h.key << " for " << h.steps;
        EXPECT_EQ(option(Settings::kMusicVolume), static_cast<int>(h.value * 100.0f + 0.5f));
        steps(1);  // let go: it stays
        EXPECT_NEAR(slider->value, h.value, 1e-5f);
    }
}

TEST_F(Options, ClickingTheShownTabKeepsItsPageAndAnotherTabBuildsItsOwn) {
    steps(32);  // the tabs have flown in
    OptionsPage* shown = menu->page;
    tap(testkit::kVkRight);
    rig.forgetSounds();
    clickAt(rig.captionCentre(*menu->buttons[0]));
    EXPECT_EQ(menu->page, shown);
    EXPECT_TRUE(menu->pageFocused) << "its state stays";
    EXPECT_FALSE(rig.played("fullballoon"));

    clickAt(rig.captionCentre(*menu->buttons[2]));
    ASSERT_NE(menu->page, nullptr);
    EXPECT_EQ(menu->page->pageIndex, 2);
    EXPECT_EQ(menu->tabIndex, 2);
    EXPECT_FALSE(menu->pageFocused);
    EXPECT_TRUE(rig.played("fullballoon"));
}

TEST_F(Options, NoTwoHitAreasOverlapOnAnyPageInAnyWindowShape) {
    for (float aspect : {16.0f / 9.0f, 16.0f / 10.0f, 4.0f / 3.0f, 5.0f / 4.0f, 21.0f / 9.0f}) {
        reopen(aspect);
        steps(64);  // the board has landed and the buttons have flown in
        // Down the tab row: each page with its tab lit and popped out, then BACK without a page.
        for (int tab = 0; tab < 4; ++tab) {
            if (tab > 0) tap(testkit::kVkDown);
            steps(2);
            ASSERT_EQ(menu->tabIndex, tab);
            const auto areas = hitAreas();
            for (size_t i = 0; i < areas.size(); ++i)
                for (size_t j = i + 1; j < areas.size(); ++j)
                    EXPECT_FALSE(areas[i].second.overlaps(areas[j].second))
                        << areas[i].first << " and " << areas[j].first << " on tab " << tab << ", aspect "
                        << aspect;
        }
    }
}

TEST_F(Options, AClickAtTheLeftEndOfAKeyRowAsksForTheKeyAndKeepsTheTab) {
    steps(64);
    tap(testkit::kVkDown);
    ASSERT_EQ(menu->page->pageIndex, 1);
    for (int row = 0; row < 6; ++row) {
        const Quorvan::GuiPanel& p = *menu->page->controls[static_cast<size_t>(row)]->panel;
        clickAt(rig.screenOf(*menu->boardWorkspace, Vec3{p.x + 0.5f, p.y + p.height / 2, p.z}));
        ASSERT_EQ(rig.stack().menus.size(), 2u) << "row " << row;
        EXPECT_NE(dynamic_cast<BtnAssignPopup*>(rig.stack().menus.back()), nullptr) << "row " << row;
        EXPECT_EQ(menu->tabIndex, 1) << "row " << row;
        rig.stack().menus.back()->finished = true;
        steps(1);
        ASSERT_EQ(rig.stack().menus.size(), 1u);
    }
}

TEST_F(Options, TheGraphicsControlsWriteTheirOptions) {
    steps(32);
    option(Settings::kFullScreen) = 0;
    option(Settings::kFlicker) = 1;
    focusGraphics(0);
    tap(testkit::kVkReturn);
    EXPECT_EQ(option(Settings::kFullScreen), 1);

    tap(testkit::kVkDown);
    ASSERT_EQ(option(Settings::kDisplayMode), 1);
    tap(testkit::kVkReturn);
    tap(testkit::kVkRight);
    EXPECT_EQ(option(Settings::kDisplayMode), 1) << "stored only on commit";
    tap(testkit::kVkReturn);
    EXPECT_EQ(option(Settings::kDisplayMode), 2);

    tap(testkit::kVkDown);
    tap(testkit::kVkDown);
    tap(testkit::kVkReturn);
    EXPECT_EQ(option(Settings::kFlicker), 0);

    // Apply takes the chosen mode and full screen, once for one press in a frame of two steps.
    tap(testkit::kVkDown);
    ASSERT_EQ(focus(), "2 page 4");
    Quorvan::NullRenderer& renderer = *rig.engine.renderer;
    rig.key(testkit::kVkReturn, true);
    rig.input().update();
    rig.stack().update(rig.time(), kStep);
    EXPECT_EQ(renderer.width, 1920);
    EXPECT_TRUE(renderer.fullscreen);
    renderer.resize(640, 480);
    rig.input().update();
    rig.stack().update(rig.time(), kStep);
    rig.input().endFrame();
    EXPECT_EQ(renderer.width, 640);
}

TEST_F(Options, ResetDefaultsRestoresTheSixKeys) {
    steps(32);
    tap(testkit::kVkDown);
    tap(testkit::kVkRight);
    for (int i = 0; i < 6; ++i) tap(testkit::kVkDown);
    ASSERT_EQ(focus(), "1 page 6");
    for (uint16_t& binding : rig.input().bindings) binding = 0x41;
    tap(testkit::kVkReturn);
    const std::vector<uint16_t> bound(std::begin(rig.input().bindings), std::end(rig.input().bindings));
    EXPECT_EQ(bound, (std::vector<uint16_t>{0x26, 0x28, 0x25, 0x27, 0x5A, 0x58}));
}

TEST_F(Options, AMenuOnTopFreezesEverythingButTheClock) {
    steps(4);
    rig.stack().pushMenu(new testkit::ScriptedMenu("top", nullptr));
    const Vec3 board = menu->board->position;
    const Vec3 tab = menu->buttons[1]->position;
    const float clock = menu->clock;
    tap(testkit::kVkDown);
    EXPECT_EQ(focus(), "0 tabs 0");
    EXPECT_FLOAT_EQ(menu->board->position.y, board.y);
    EXPECT_FLOAT_EQ(menu->buttons[1]->position.x, tab.x);
    EXPECT_FLOAT_EQ(menu->clock, clock + 2 * kStep);
}

// The tabs slide in at 500 a second 0, 0.1 and 0.2 s after the menu opens, BACK at 0.3 s; at a
// step of 1/32 s each first moves in the update that passes its delay.
TEST_F(Options, TheTabsAndBackSlideInAt500ASecondAfterTheirDelays) {
    struct Row {
        int first;  // the update in which it first moves
        float by;   // and how far
    };
    const Row rows[] = {{1, 500 * kStep}, {4, 500 * kStep}, {7, 500 * kStep}, {10, -500 * kStep}};
    float x[4];
    int first[4] = {};
    float by[4] = {};
    for (int i = 0; i < 4; ++i) x[i] = menu->buttons[static_cast<size_t>(i)]->position.x;
    for (int n = 1; n <= 12; ++n) {
        rig.stepStack(kStep);
        for (int i = 0; i < 4; ++i) {
            const float now = menu->buttons[static_cast<size_t>(i)]->position.x;
            if (first[i] == 0 && now != x[i]) first[i] = n, by[i] = now - x[i];
        }
    }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(first[i], rows[i].first) << i;
        EXPECT_FLOAT_EQ(by[i], rows[i].by) << i;
    }
}

TEST_F(Options, TheBoardLandsAndTheMenuFinishesPastFourTenthsAfterClose) {
    // The first landing turns the spin around: -7 times the tilt reached.
    while (menu->boardPivot.y > 45.0f - 1e-3f && menu->clock < 1.0f) {
        const float tilt = menu->boardAngle + std::max(menu->boardSpin - 2 * kStep, -4.0f) * kStep;
        rig.stepStack(kStep);
        if (menu->boardPivot.y == 45.0f) {
            EXPECT_NEAR(menu->boardSpin, -7.0f * tilt, 1e-4f);
            break;
        }
    }
    EXPECT_FLOAT_EQ(menu->boardPivot.y, 45.0f);
    steps(40);
    EXPECT_NEAR(menu->boardAngle, 0.0f, 1e-4f);
    EXPECT_NEAR(menu->boardWorkspace->position.y, 85.0f, 1e-2f);

    tap(testkit::kVkEscape);
    EXPECT_TRUE(menu->closing);
    EXPECT_EQ(menu->page, nullptr) << "the page goes at once";
    menu->close();
    rig.step(0.4f, [&](float t, float dt) { menu->update(t, dt, true); });
    EXPECT_FALSE(menu->finished) << "not at exactly 0.4 s";
    rig.step(0.001f, [&](float t, float dt) { menu->update(t, dt, true); });
    EXPECT_TRUE(menu->finished);
}

}  // namespace
