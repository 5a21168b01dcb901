// The flat menu controls: when each form counts a press (a click held over a step, or one shorter
// than a frame), the strict hit rectangle (on the screen
// and projected through a scene workspace), the choice control's arrows, clicks and editing, the
// slider's drag, editing and stored value, one click in a frame of two steps, and deletion
// through the base pointer.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/sound/SoundManager.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/MenuButton.h"
#include "game/menus/MenuTable.h"
#include "tests/support/MenuRig.h"

namespace {

using Quorvan::Vec3;

class FlatControls : public ::testing::Test {
  protected:
    void SetUp() override {
        // Lying like the options board: world units, GUI y running down.
        board = std::make_unique<Quorvan::GuiSceneWorkspace>(rig.stack().menuScene, -60, 85, -5, 1, -1, 0.1f,
                                                             1, 0, 0, 0);
    }
    void TearDown() override {
        controls.clear();
        board.reset();
    }

    template <class T, class... Args>
    T* add(Args&&... args) {
        auto* control = new T(&board->panel, std::forward<Args>(args)..., board.get());
        controls.emplace_back(control);
        return control;
    }
    // A point of a control's panel on the screen.
    Vec3 at(const MenuButton& c, float fx, float fy) {
        const Quorvan::GuiPanel& p = *c.panel;
        return rig.screenOf(*board, Vec3{p.x + p.width * fx, p.y + p.height * fy, p.z});
    }
    bool update(MenuButton& c, bool selected = false) {
        bool pressed = false;
        rig.step(1.0f / 60.0f, [&](float, float) { pressed = c.update(selected); });
        return pressed;
    }
    // Mouse down over the point in one step, up in the next: the two results.
    std::pair<bool, bool> click(MenuButton& c, Vec3 where) {
        rig.pointAt(where);
        rig.mouse(true);
        const bool down = update(c);
        rig.mouse(false);
        const bool up = update(c);
        return {down, up};
    }
    // The same click with its press and release in one pass of the event pump, as a touchpad's
    // tap sends it: the results of the two steps after it; a third step presses nothing.
    std::pair<bool, bool> tapClick(MenuButton& c, Vec3 where) {
        rig.pointAt(where);
        rig.tapInOnePass(testkit::kMouseLeft);
        const bool first = update(c);
        const bool second = update(c);
        EXPECT_FALSE(update(c)) << "one click";
        return {first, second};
    }
    void confirm(MenuButton& c) {
        rig.key(testkit::kVkReturn, true);
        update(c, true);
        rig.key(testkit::kVkReturn, false);
        update(c, true);
    }
    int& option(int index) { return rig.settings().options[index]; }

    testkit::MenuRig rig;
    std::unique_ptr<Quorvan::GuiSceneWorkspace> board;
    std::vector<std::unique_ptr<MenuButton>> controls;
};

TEST_F(FlatControls, EachFormCountsAMouseClickOnItsOwnEdge) {
    Quorvan::GuiScreenWorkspace screen(0, 0, 1, 1, 1, 1, false);
    struct Case {
        const char* form;
        std::function<MenuButton*()> make;
        bool onDown, onUp;
    };
    const Case cases[] = {
        {"sprite", [&] { return new MenuButton(&screen.panel, "twittericon", 0.2f, 0.3f, 1, 0.1f, 0.1f); },
         false, true},
        {"key binding", [&] { return new MenuKeyBindBtn(&board->panel, "Jump:", 25, 20, 0, 4, board.get()); },
         false, true},
        {"text", [&] { return new MenuTextButton(&board->panel, "Apply", 25, 20, 0, board.get()); }, true,
         false},
        {"check box",
         [&] { return new MenuCheckBox(&board->panel, "FullScreen", 25, 20, 0, false, board.get()); }, true,
         false},
    };
    // A click whose press and release reach the window in one pass (shorter than a frame) counts
    // on the same edge.
    for (const Case& c : cases) {
        for (bool onePass : {false, true}) {
            std::unique_ptr<MenuButton> control(c.make());
            const Vec3 middle = control->workspace ? at(*control, 0.5f, 0.5f) : Vec3{0.25f, 0.35f, 0};
            rig.forgetSounds();
            auto [down, up] = onePass ? tapClick(*control, middle) : click(*control, middle);
            EXPECT_EQ(down, c.onDown) << c.form << (onePass ? ", one pass" : "");
            EXPECT_EQ(up, c.onUp) << c.form << (onePass ? ", one pass" : "");
            EXPECT_TRUE(rig.played("fullballoon")) << c.form << (onePass ? ", one pass" : "");
            rig.stack().closeAllExcept(nullptr, true);  // the key-assign popup
        }
    }
}

// Only a press that starts on the button arms it: hovering, or pressing beside it and releasing on it,
// clicks nothing.
TEST_F(FlatControls, APressMustStartOnTheButton) {
    Quorvan::GuiScreenWorkspace screen(0, 0, 1, 1, 1, 1, false);
    std::unique_ptr<MenuButton> b(new MenuButton(&screen.panel, "twittericon", 0.2f, 0.3f, 1, 0.1f, 0.1f));
    const Vec3 on{0.25f, 0.35f, 0}, beside{0.8f, 0.8f, 0};
    rig.pointAt(on);
    EXPECT_FALSE(update(*b));
    EXPECT_FALSE(update(*b));
    rig.pointAt(beside);
    rig.mouse(true);
    EXPECT_FALSE(update(*b));
    rig.pointAt(on);
    EXPECT_FALSE(update(*b));
    rig.mouse(false);
    EXPECT_FALSE(update(*b));
    auto [down, up] = click(*b, on);
    EXPECT_FALSE(down);
    EXPECT_TRUE(up) << "a press on it still clicks";
}

TEST_F(FlatControls, APointerExactlyOnAnEdgeDoesNotHover) {
    Quorvan::GuiScreenWorkspace screen(0, 0, 1, 1, 1, 1, false);
    MenuButton sprite(&screen.panel, "twittericon", 0.2f, 0.3f, 1, 0.1f, 0.1f);
    // The sprite's rectangle runs from (0.2 - 0.015, 0.3 - 0.005) to (0.3 + 0.015, 0.4 + 0.025).
    struct Case {
        float x, y;
        bool hovers;
    };
    const Case onScreen[] = {
        {0.185f, 0.35f, false}, {0.1851f, 0.35f, true}, {0.315f, 0.35f, false}, {0.3149f, 0.35f, true},
        {0.25f, 0.295f, false}, {0.25f, 0.2951f, true}, {0.25f, 0.425f, false}, {0.25f, 0.4249f, true},
    };
    for (const Case& c : onScreen)
        EXPECT_EQ(click(sprite, Vec3{c.x, c.y, 0}).second, c.hovers) << c.x << ", " << c.y;

    // Through the board: the projected corners of the text button's margins.
    auto* text = add<MenuTextButton>("Apply", 25.0f, 20.0f, 0.0f);
    const Quorvan::GuiPanel& p = *text->panel;
    const Vec3 a = rig.screenOf(*board, Vec3{p.x - 0.015f, p.y - 0.005f, p.z});
    const Vec3 b = rig.screenOf(*board, Vec3{p.x + p.width + 0.015f, p.y + p.height + 0.025f, p.z});
    const float midX = (a.x + b.x) / 2, midY = (a.y + b.y) / 2;
    const Case projected[] = {
        {a.x, midY, false}, {a.x + 1e-4f, midY, true}, {b.x, midY, false}, {b.x - 1e-4f, midY, true},
        {midX, a.y, false}, {midX, a.y + 1e-4f, true}, {midX, b.y, false}, {midX, b.y - 1e-4f, true},
    };
    for (const Case& c : projected)
        EXPECT_EQ(click(*text, Vec3{c.x, c.y, 0}).first, c.hovers) << c.x << ", " << c.y;
}

TEST_F(FlatControls, AChoiceShowsArrowsOnlyTowardOtherChoices) {
    struct Case {
        std::vector<const char*> choices;
        int stored;
        bool left, right;
    };
    const Case cases[] = {
        {{"Off", "2x", "4x"}, 0, false, true},
        {{"Off", "2x", "4x"}, 1, true, true},
        {{"Off", "2x", "4x"}, 2, true, false},
        {{"Only"}, 0, false, false},
    };
    for (const Case& c : cases) {
        auto* alt =
            add<MenuAltButton>("Super_Sample", 25.0f, 30.0f, 0.0f, static_cast<int>(Settings::kSuperSample));
        for (const char* choice : c.choices) alt->addChoice(choice);
        option(Settings::kSuperSample) = c.stored;
        rig.pointAt(0.01f, 0.01f);
        update(*alt);
        EXPECT_EQ(alt->leftArrow->visible, c.left) << c.stored;
        EXPECT_EQ(alt->rightArrow->visible, c.right) << c.stored;
        EXPECT_EQ(alt->valueText->text, c.choices[static_cast<size_t>(c.stored)]);
        controls.clear();
    }
}

TEST_F(FlatControls, AClickOnAChoiceStepsBySideOfTheSplitAndStoresAtOnce) {
    auto* alt =
        add<MenuAltButton>("Super_Sample", 25.0f, 30.0f, 0.0f, static_cast<int>(Settings::kSuperSample));
    for (const char* choice : {"Off", "2x", "4x"}) alt->addChoice(choice);
    option(Settings::kSuperSample) = 2;
    const Quorvan::GuiPanel& p = *alt->panel;
    const float split = rig.screenOf(*board, Vec3{p.x + 65, p.y, p.z}).x;
    const float midY = at(*alt, 0.5f, 0.5f).y;

    // At the last choice a click right of the split changes nothing and plays nothing.
    rig.forgetSounds();
    click(*alt, Vec3{split + 0.01f, midY, 0});
    EXPECT_EQ(option(Settings::kSuperSample), 2);
    EXPECT_FALSE(rig.played("fullballoon"));

    // Exactly on the split it steps back, stored at once, with a click.
    click(*alt, Vec3{split, midY, 0});
    EXPECT_EQ(option(Settings::kSuperSample), 1);
    EXPECT_EQ(alt->valueText->text, "2x");
    EXPECT_TRUE(rig.played("fullballoon"));
    click(*alt, Vec3{split + 0.01f, midY, 0});
    EXPECT_EQ(option(Settings::kSuperSample), 2);
}

TEST_F(FlatControls, EditingAChoiceShowsItAndStoresItOnlyOnConfirm) {
    auto* alt =
        add<MenuAltButton>("Resolution", 25.0f, 20.0f, 0.0f, static_cast<int>(Settings::kDisplayMode));
    for (const DisplayMode& mode : rig.settings().displayModes) alt->addChoice(mode.name.c_str());
    ASSERT_EQ(option(Settings::kDisplayMode), 1);  // 1280x720
    rig.pointAt(0.01f, 0.01f);

    confirm(*alt);
    EXPECT_TRUE(alt->toggled);
    rig.key(testkit::kVkRight, true);
    update(*alt, true);
    rig.key(testkit::kVkRight, false);
    update(*alt, true);
    EXPECT_EQ(alt->valueText->text, "1920x1080");
    EXPECT_EQ(alt->shownChoice, 2);
    // A step left goes back one, as a step right went on one.
    rig.key(testkit::kVkLeft, true);
    update(*alt, true);
    rig.key(testkit::kVkLeft, false);
    update(*alt, true);
    EXPECT_EQ(alt->shownChoice, 1);
    rig.key(testkit::kVkRight, true);
    update(*alt, true);
    rig.key(testkit::kVkRight, false);
    update(*alt, true);
    EXPECT_EQ(alt->shownChoice, 2);
    EXPECT_EQ(option(Settings::kDisplayMode), 1) << "kept until confirm";

    confirm(*alt);
    EXPECT_FALSE(alt->toggled);
    EXPECT_EQ(option(Settings::kDisplayMode), 2);
}

TEST_F(FlatControls, ASliderDragsWithinItsBarAndStoresHundredths) {
    option(Settings::kSoundVolume) = 53;
    auto* slider =
        add<MenuSlider>("Sound_Volume", 35.0f, 37.0f, 0.0f, static_cast<int>(Settings::kSoundVolume));
    EXPECT_FLOAT_EQ(slider->value, 0.53f);
    Quorvan::SoundManager* sound = rig.engine.managers->soundManager;

    // Entering editing without a move keeps 53 (a plain truncation of 0.53 x 100 gives 52), and
    // applies the option in every update.
    sound->effectsVolume = 7;
    confirm(*slider);
    EXPECT_TRUE(slider->toggled);
    EXPECT_EQ(option(Settings::kSoundVolume), 53);
    EXPECT_FLOAT_EQ(sound->effectsVolume, 0.53f);
    sound->effectsVolume = 7;
    update(*slider, true);
    EXPECT_FLOAT_EQ(sound->effectsVolume, 0.53f);
    confirm(*slider);
    EXPECT_FALSE(slider->toggled);

    slider->value = 0.999f;
    slider->toggled = true;
    update(*slider);
    EXPECT_EQ(option(Settings::kSoundVolume), 99);
    slider->toggled = false;

    // Dragged past either end it stays at 0 or 1; held still it is applied in every update.
    rig.pointAt(at(*slider, 0.5f, 0.5f));
    rig.mouse(true);
    update(*slider);
    EXPECT_TRUE(slider->dragging);
    rig.pointAt(at(*slider, -0.5f, 0.5f));
    update(*slider);
    EXPECT_FLOAT_EQ(slider->value, 0.0f);
    EXPECT_EQ(option(Settings::kSoundVolume), 0);
    rig.pointAt(at(*slider, 1.5f, 5.0f));  // far off the slider: the drag goes on
    update(*slider);
    EXPECT_FLOAT_EQ(slider->value, 1.0f);
    EXPECT_EQ(option(Settings::kSoundVolume), 100);
    EXPECT_FLOAT_EQ(slider->fill->width, 50.0f);
    sound->effectsVolume = 7;
    update(*slider);
    EXPECT_FLOAT_EQ(sound->effectsVolume, 1.0f);
    rig.mouse(false);
    update(*slider);
    EXPECT_FALSE(slider->dragging);

    // A stored volume beyond 100 (a hand-edited settings file) still draws within the track.
    option(Settings::kMusicVolume) = 500;
    auto* loud =
        add<MenuSlider>("Music_Volume", 35.0f, 10.0f, 0.0f, static_cast<int>(Settings::kMusicVolume));
    EXPECT_FLOAT_EQ(loud->value, 1.0f);
    EXPECT_FLOAT_EQ(loud->fill->width, 50.0f);
}

TEST_F(FlatControls, OneClickInAFrameOfTwoStepsTicksACheckBoxOnce) {
    auto* box = add<MenuCheckBox>("Sketch_Flicker", 25.0f, 40.0f, 0.0f, false);
    rig.pointAt(at(*box, 0.5f, 0.5f));
    rig.mouse(true);
    int presses = 0;
    for (int step = 0; step < 2; ++step) {
        rig.input().update();
        presses += box->update(false) ? 1 : 0;
    }
    rig.input().endFrame();
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(box->toggled);
    EXPECT_TRUE(box->mark->visible);
}

TEST_F(FlatControls, DeletingAFormThroughTheBaseTakesItsPanelOut) {
    const size_t before = board->panel.children.size();
    MenuButton* alt =
        new MenuAltButton(&board->panel, "Resolution", 25, 20, 0, Settings::kDisplayMode, board.get());
    static_cast<MenuAltButton*>(alt)->addChoice("1280x720");
    EXPECT_EQ(board->panel.children.size(), before + 1);
    delete alt;  // the choice texts go with it (the sanitizer build checks for leaks)
    EXPECT_EQ(board->panel.children.size(), before);
}

}  // namespace
