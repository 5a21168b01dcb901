// The 3D menu button through a fixed menu camera: the timed slides, the hover box of the projected
// caption, presses by mouse (press and release over it, in two different steps, or both in one
// pass of the event pump) and by confirm while selected, and the highlight's tint and pop-out.
#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/menus/MenuButton3D.h"
#include "tests/support/MenuRig.h"

namespace {

using Quorvan::Vec3;

class Button3D : public ::testing::Test {
  protected:
    std::unique_ptr<MenuButton3D> make(const char* caption, float x, float y) {
        return std::make_unique<MenuButton3D>("title/startbtn", caption, x, y, 1.0f);
    }
    bool update(MenuButton3D& b, bool selected = false) {
        bool pressed = false;
        rig.step(1.0f / 60.0f, [&](float, float) { pressed = b.update(selected); });
        return pressed;
    }

    testkit::MenuRig rig;
};

TEST_F(Button3D, AnimateWaitsForItsDelayAndStopsEachAxisOnItsTarget) {
    auto b = make("START", 0, 50);
    b->openTime = 0.3f;
    b->openSpeed = 100.0f;
    b->openPosition = Vec3{30, 45, 1};
    b->closedPosition = Vec3{-20, 50, 1};
    b->closeTime = 0.1f;
    b->closeSpeed = 200.0f;

    b->animate(0.3f, 0.1f, false);
    EXPECT_FLOAT_EQ(b->position.x, 0.0f) << "not before the delay has passed";
    b->animate(0.31f, 0.1f, false);
    // Each axis moves by up to speed x dt: x by 10, y the 5 it needs.
    EXPECT_FLOAT_EQ(b->position.x, 10.0f);
    EXPECT_FLOAT_EQ(b->position.y, 45.0f);
    for (int i = 0; i < 5; ++i) b->animate(1.0f, 0.1f, false);
    EXPECT_FLOAT_EQ(b->position.x, 30.0f);
    EXPECT_FLOAT_EQ(b->position.y, 45.0f);

    // On its target it still places the unit and the caption, so a new offset shows.
    b->offset = Vec3{0, 0, 15};
    b->animate(1.0f, 0.1f, false);
    EXPECT_FLOAT_EQ(b->unit->position.z, 16.0f);
    EXPECT_FLOAT_EQ(b->workspace->position.z, 16.0f);
    EXPECT_FLOAT_EQ(b->workspace->scale.x, 1.0f);
    EXPECT_FLOAT_EQ(b->workspace->scale.y, -1.0f);
    EXPECT_FLOAT_EQ(b->workspace->scale.z, 1.0f);
    EXPECT_FLOAT_EQ(b->caption->getTextWidthScale(), 0.5625f) << "the font's letters narrowed";

    // Closing runs to the closed target with its own delay and speed.
    b->animate(0.1f, 0.1f, true);
    EXPECT_FLOAT_EQ(b->position.x, 30.0f);
    b->animate(0.2f, 0.1f, true);
    EXPECT_FLOAT_EQ(b->position.x, 10.0f);
    EXPECT_FLOAT_EQ(b->position.y, 50.0f);
}

TEST_F(Button3D, AMouseClickNeedsAPressOverItAndARelease) {
    struct Case {
        const char* what;
        // Per step: the pointer over the button, and the button down at the step.
        std::vector<std::pair<bool, bool>> steps;
        bool pressed;
    };
    const Case cases[] = {
        {"press, then release over it", {{true, true}, {true, false}}, true},
        {"press, leave, return, release", {{true, true}, {false, true}, {true, true}, {true, false}}, true},
        {"release outside disarms", {{true, true}, {false, false}, {true, false}}, false},
        {"a press that began outside", {{false, true}, {true, true}, {true, false}}, false},
    };
    for (const Case& c : cases) {
        auto b = make("START", 0, 50);
        const Vec3 over = rig.captionCentre(*b);
        bool pressed = false;
        for (auto [isOver, down] : c.steps) {
            rig.pointAt(isOver ? over : Vec3{0.02f, 0.02f, 0});
            rig.mouse(down);
            pressed = update(*b) || pressed;
        }
        EXPECT_EQ(pressed, c.pressed) << c.what;
        rig.mouse(false);
        update(*b);
    }

    // A click plays the button's sound.
    auto b = make("START", 0, 50);
    rig.pointAt(rig.captionCentre(*b));
    rig.forgetSounds();
    rig.mouse(true);
    EXPECT_FALSE(update(*b));
    rig.mouse(false);
    EXPECT_TRUE(update(*b));
    EXPECT_TRUE(rig.played("fullballoon"));
    // A press and its release in one pass of the event pump (a touchpad's tap) are one click too:
    // down for the step that reads them, up at the next.
    rig.forgetSounds();
    rig.tapInOnePass(testkit::kMouseLeft);
    EXPECT_FALSE(update(*b));
    EXPECT_TRUE(update(*b));
    EXPECT_TRUE(rig.played("fullballoon"));
    EXPECT_FALSE(update(*b));
}

TEST_F(Button3D, ConfirmPressesOnlyTheSelectedButtonEvenWithTheMouseHeld) {
    auto selected = make("START", 0, 60);
    auto hovered = make("QUIT", 0, 30);
    rig.pointAt(rig.captionCentre(*hovered));
    rig.mouse(true);
    update(*hovered);  // armed by the mouse
    selected->highlighted = true;
    update(*selected);
    EXPECT_FLOAT_EQ(selected->unit->position.z, 16.0f) << "popped out";

    rig.key(testkit::kVkReturn, true);
    bool first = false, second = false;
    rig.step(1.0f / 60.0f, [&](float, float) {
        first = selected->update(true);
        second = hovered->update(false);
    });
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    // The press step shows the unit at its position without the pop-out; the next pops it out.
    EXPECT_FLOAT_EQ(selected->unit->position.z, 1.0f);
    EXPECT_FLOAT_EQ(selected->unit->position.y, 60.0f);
    EXPECT_FALSE(update(*selected, true)) << "confirm held is no new press";
    EXPECT_FLOAT_EQ(selected->unit->position.z, 16.0f);
}

TEST_F(Button3D, TheHighlightTintsAndPopsOutTowardTheViewer) {
    const auto colourIs = [](const MenuButton3D& b, std::array<float, 4> want) {
        for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(b.caption->colour[i], want[i]) << "channel " << i;
    };
    auto b = make("START", 20, 70);
    b->caption->colour[3] = 0.5f;  // every channel is written, the alpha too
    rig.pointAt(0.01f, 0.99f);
    b->highlighted = true;
    update(*b);
    EXPECT_FLOAT_EQ(b->offset.x, -1.0f);
    EXPECT_FLOAT_EQ(b->offset.y, -1.0f);
    EXPECT_FLOAT_EQ(b->offset.z, 15.0f);
    EXPECT_FLOAT_EQ(b->unit->position.x, 19.0f);
    colourIs(*b, {1.0f, 0.7f, 0.7f, 1.0f});

    // Armed and hovered: lit, with the pop-out kept as it was.
    b->highlighted = false;
    rig.pointAt(rig.captionCentre(*b));
    rig.mouse(true);
    update(*b);
    EXPECT_FLOAT_EQ(b->offset.z, 15.0f);
    colourIs(*b, {1.0f, 0.7f, 0.7f, 1.0f});

    rig.pointAt(0.01f, 0.99f);
    update(*b);
    EXPECT_FLOAT_EQ(b->offset.z, 0.0f);
    colourIs(*b, {1.0f, 1.0f, 1.0f, 1.0f});
}

TEST_F(Button3D, AnEmptyCaptionKeepsAHoverBoxAroundTheProjectedOrigin) {
    auto b = make("", 0, 50);
    EXPECT_FLOAT_EQ(b->caption->width, 0.0f);
    b->animate(0, 0, false);
    const Vec3 a = rig.screenOf(b->unit->position);
    const Vec3 bottom = rig.screenOf(b->unit->position - Vec3{0, 11, 0});
    const float midY = (a.y + bottom.y) / 2;
    struct Case {
        float x, y;
        bool hovers;
    };
    const Case cases[] = {
        {a.x - 0.099f, midY, true},  {a.x + 0.099f, midY, true},      {a.x - 0.101f, midY, false},
        {a.x + 0.101f, midY, false}, {a.x, a.y - 0.019f, true},       {a.x, bottom.y + 0.019f, true},
        {a.x, a.y - 0.021f, false},  {a.x, bottom.y + 0.021f, false},
    };
    for (const Case& c : cases) {
        rig.pointAt(c.x, c.y);
        rig.mouse(true);
        update(*b);
        rig.mouse(false);
        EXPECT_EQ(update(*b), c.hovers) << c.x << ", " << c.y;
    }
}

}  // namespace
