// The popups: the opening and closing animation, the hold on the timer "game", and the key-assign
// popup's choice of the key it binds (and what it ignores or takes as a cancel), a key tapped
// shorter than a frame among them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/MenuButton.h"
#include "game/menus/MenuTable.h"
#include "game/menus/PopupMenu.h"
#include "tests/support/MenuRig.h"

namespace {

// A step that is exact in binary, so the timeline's thresholds fall between steps.
constexpr float kStep = 1.0f / 32.0f;
constexpr int kVkA = 0x41;
constexpr int kVkQ = 0x51;
constexpr int kVkX = 0x58;
constexpr int kVkZ = 0x5A;

class Popups : public ::testing::Test {
  protected:
    Quorvan::Timer& game() { return *Quorvan::TimerManager::instance()->getTimer("game"); }
    uint16_t& binding(int slot) { return rig.input().bindings[slot]; }
    // A key-assign popup for the jump slot on the stack, past its first 0.1 s.
    BtnAssignPopup* openAssign() {
        auto* popup = new BtnAssignPopup(Settings::kKeyJump);
        rig.stack().pushMenu(popup);
        for (int i = 0; i < 4; ++i) rig.stepStack(kStep);
        return popup;
    }

    testkit::MenuRig rig;
};

TEST_F(Popups, OpensInAThirdOfASecondAndClosesInThreeTenths) {
    PopupMenu popup("Hello");
    EXPECT_EQ(popup.menuId, kMenuPopup);
    struct Row {
        int step;
        float band, dim, text;
    };
    // Band +3/s up to 0.2, dim +5/s up to 0.4, text +5/s once the clock passes 0.1 s.
    const Row opening[] = {
        {1, 0.09375f, 0.15625f, 0},
        {3, 0.2f, 0.4f, 0},
        {4, 0.2f, 0.4f, 0.15625f},
        {10, 0.2f, 0.4f, 1},
    };
    int step = 0;
    for (const Row& row : opening) {
        while (step < row.step) popup.update(0, kStep, true), ++step;
        EXPECT_FLOAT_EQ(popup.balloon->height, row.band) << row.step;
        EXPECT_FLOAT_EQ(popup.balloon->y, 0.48f - row.band / 2) << row.step;
        EXPECT_FLOAT_EQ(popup.balloon->x, 0.08f);
        EXPECT_EQ(std::vector<float>(popup.balloon->colour, popup.balloon->colour + 4),
                  (std::vector<float>{0, 0, 0, 0.6f}))
            << "a band of black at 0.6";
        EXPECT_FLOAT_EQ(popup.backdrop->colour[3], row.dim) << row.step;
        EXPECT_FLOAT_EQ(popup.text->colour[3], row.text) << row.step;
    }

    // Closing: text and dim fade at once, the band shrinks after 0.1 s, finished past 0.3 s.
    popup.close();
    const Row closing[] = {{1, 0.2f, 0.24375f, 0.84375f}, {4, 0.10625f, 0, 0.375f}, {9, 0, 0, 0}};
    step = 0;
    for (const Row& row : closing) {
        while (step < row.step) popup.update(0, kStep, true), ++step;
        EXPECT_NEAR(popup.balloon->height, row.band, 1e-6f) << row.step;
        EXPECT_NEAR(popup.backdrop->colour[3], row.dim, 1e-6f) << row.step;
        EXPECT_NEAR(popup.text->colour[3], row.text, 1e-6f) << row.step;
    }
    EXPECT_FALSE(popup.finished);
    popup.update(0, kStep, true);
    EXPECT_TRUE(popup.finished);

    // Centred, with its letters at the font's own shape on the 16:9 screen: GUI x counts widths,
    // y heights, so the message is as wide in screen heights as its glyphs say.
    Quorvan::GuiText glyphs;
    glyphs.setFont("FONT2");
    glyphs.setText("Hello");
    ASSERT_GT(glyphs.getTextWidth(), 0.0f);
    EXPECT_FLOAT_EQ(popup.text->x + popup.text->width / 2, 0.5f);
    EXPECT_FLOAT_EQ(popup.text->width * 16 / 9, glyphs.getTextWidth() * 0.05f);
    EXPECT_FLOAT_EQ(popup.text->y, 0.45f);
}

TEST_F(Popups, HoldTheGameTimerWhileOpenAndLeaveAnEarlierPauseInPlace) {
    for (bool pausedBefore : {false, true}) {
        game().paused = pausedBefore ? 1.0f : 0.0f;
        auto* popup = new PopupMenu("Hello");
        rig.stack().pushMenu(popup);
        EXPECT_NE(game().paused, 0.0f);
        bool blocking = false;
        rig.step(kStep, [&](float t, float dt) { blocking = rig.stack().update(t, dt); });
        EXPECT_TRUE(blocking) << "the level stops behind a popup";
        popup->close();
        for (int i = 0; i < 10; ++i) rig.stepStack(kStep);
        EXPECT_TRUE(rig.stack().menus.empty());
        EXPECT_EQ(game().paused != 0.0f, pausedBefore);
    }
}

TEST_F(Popups, TheKeyAssignPopupBindsTheLowerOfTwoNewKeys) {
    binding(Settings::kKeyJump) = kVkZ;
    BtnAssignPopup* popup = openAssign();
    EXPECT_EQ(popup->menuId, kMenuButtonAssign);
    // Its long message stays inside the band.
    EXPECT_GT(popup->text->x, popup->balloon->x);
    EXPECT_LT(popup->text->x + popup->text->width, popup->balloon->x + popup->balloon->width);
    rig.key(kVkX, true);
    rig.key(kVkA, true);
    rig.stepStack(kStep);
    EXPECT_EQ(binding(Settings::kKeyJump), kVkA);
    EXPECT_TRUE(popup->closing);
}

// Every keyboard and pad code binds, up to the last pad's last button; the mouse (below) never.
TEST_F(Popups, TheKeyAssignPopupBindsAKeyOrAnyPadCode) {
    const int kPadButton0 = Quorvan::kCodePadBase + Quorvan::kPadCodeButtons;
    const int kLastPadCode = Quorvan::kCodePadBase + 4 * Quorvan::kCodesPerPad - 1;
    for (int code : {kVkA, Quorvan::kCodePadBase, kPadButton0, kLastPadCode}) {
        binding(Settings::kKeyJump) = kVkZ;
        BtnAssignPopup* popup = openAssign();
        rig.key(code, true);
        rig.stepStack(kStep);
        EXPECT_TRUE(popup->closing) << code;
        EXPECT_EQ(binding(Settings::kKeyJump), code) << code;
        rig.key(code, false);
        rig.stack().closeAllExcept(nullptr, true);
    }
}

TEST_F(Popups, TheKeyAssignPopupIgnoresHeldKeysTheMouseAndItsFirstTenthOfASecond) {
    binding(Settings::kKeyJump) = kVkZ;
    rig.key(kVkQ, true);  // held since before the popup opened
    rig.stepStack(kStep);
    auto* popup = new BtnAssignPopup(Settings::kKeyJump);
    rig.stack().pushMenu(popup);
    rig.key(kVkX, true);  // in the first 0.1 s
    rig.stepStack(kStep);
    for (int i = 0; i < 3; ++i) rig.stepStack(kStep);
    rig.mouse(true);
    rig.stepStack(kStep);
    EXPECT_EQ(binding(Settings::kKeyJump), kVkZ);
    EXPECT_FALSE(popup->closing) << "still waiting";

    rig.key(kVkA, true);
    rig.stepStack(kStep);
    EXPECT_EQ(binding(Settings::kKeyJump), kVkA);
}

TEST_F(Popups, ReturnEscapeAndBackspaceCancelTheKeyAssignPopup) {
    for (int key : {testkit::kVkReturn, testkit::kVkEscape, testkit::kVkBackspace}) {
        binding(Settings::kKeyJump) = kVkZ;
        BtnAssignPopup* popup = openAssign();
        rig.key(key, true);
        rig.stepStack(kStep);
        EXPECT_TRUE(popup->closing) << key;
        EXPECT_EQ(binding(Settings::kKeyJump), kVkZ) << key;
        rig.key(key, false);
        rig.stack().closeAllExcept(nullptr, true);
    }
}

// A key tapped within one pass of the event pump, shorter than a frame: the popup binds it, or
// takes it as a cancel.
TEST_F(Popups, TheKeyAssignPopupTakesAKeyTappedShorterThanAFrame) {
    struct Case {
        int key;
        uint16_t bound;
    };
    const Case cases[] = {{kVkA, kVkA}, {testkit::kVkReturn, kVkZ}, {testkit::kVkEscape, kVkZ}};
    for (const Case& c : cases) {
        binding(Settings::kKeyJump) = kVkZ;
        BtnAssignPopup* popup = openAssign();
        rig.tapInOnePass(c.key);
        rig.stepStack(kStep);
        EXPECT_TRUE(popup->closing) << c.key;
        EXPECT_EQ(binding(Settings::kKeyJump), c.bound) << c.key;
        rig.stack().closeAllExcept(nullptr, true);
        rig.stepStack(kStep);
    }
}

TEST_F(Popups, AKeyBindingButtonShowsTheNewKeyAtItsNextUpdateAndTheFileKeepsIt) {
    Quorvan::GuiScreenWorkspace screen(0, 0, 1, 1, 1, 1, false);
    MenuKeyBindBtn* button =
        new MenuKeyBindBtn(&screen.panel, "Jump:", 0.2f, 0.2f, 0, Settings::kKeyJump, nullptr);
    binding(Settings::kKeyJump) = kVkX;
    rig.pointAt(0.9f, 0.9f);
    // Confirm while selected pushes the popup.
    rig.key(testkit::kVkReturn, true);
    bool pressed = false;
    rig.step(kStep, [&](float, float) { pressed = button->update(true); });
    rig.key(testkit::kVkReturn, false);
    ASSERT_TRUE(pressed);
    ASSERT_TRUE(rig.stack().hasMenu(kMenuButtonAssign));
    EXPECT_EQ(button->keyText->text, "X");

    for (int i = 0; i < 4; ++i) rig.stepStack(kStep);
    rig.key(kVkZ, true);
    rig.stepStack(kStep);
    rig.key(kVkZ, false);
    EXPECT_EQ(binding(Settings::kKeyJump), kVkZ);
    rig.step(kStep, [&](float, float) { button->update(false); });
    EXPECT_EQ(button->keyText->text, "Z");

    delete button;
    rig.endGame();
    const std::string file = testkit::readFile(rig.engine.documents.file("Games/SarvekDunmoe/settings.sav"));
    EXPECT_NE(file.find("JumpKey 90\n"), std::string::npos) << file;
}

}  // namespace
