// The title over the level: the letters' flight in and out at a fixed step, the input delay, the
// selection and what each balloon does, the camera framing of a running player, a rocket player
// and none with its hand-back while closing, the black overlay of the program's first fifth of a
// second, and the music it fades out.
#include "game/menus/TitleMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/MenuStack.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/MenuRig.h"
#include "tests/support/PlayerKit.h"

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;

class Title : public ::testing::Test {
  protected:
    TitleMenu& open() {
        title = new TitleMenu();
        rig.stack().pushMenu(title);
        return *title;
    }
    void steps(int count) {
        for (int i = 0; i < count; ++i) rig.stepStack(kStep);
    }
    int topId() { return rig.stack().menus.back()->menuId; }

    testkit::MenuRig rig;
    TitleMenu* title = nullptr;
};

TEST_F(Title, TheLastLetterIsInPlaceAtHalfASecondAndLeavesAQuarterSecondAfterTheClose) {
    TitleMenu& t = open();
    Quorvan::Unit& first = *t.letters[0];
    Quorvan::Unit& last = *t.letters[10];
    EXPECT_EQ(t.letters.size(), 11u);
    EXPECT_FLOAT_EQ(first.position.x, -250.0f);
    EXPECT_FLOAT_EQ(last.position.x, 250.0f);
    EXPECT_FLOAT_EQ(last.scale.x, 3.2f);
    steps(30);  // the letters as they stand at 29/60 s
    EXPECT_NEAR(first.position.x, 0.0f, 1e-4f);
    EXPECT_GT(last.position.x, 10.0f);
    steps(1);  // at 0.5 s
    EXPECT_NEAR(last.position.x, 0.0f, 1e-3f);

    steps(29);  // clock 1 s
    t.close();
    steps(2);
    EXPECT_LT(first.position.x, -1.0f) << "letter 0 leaves at once";
    EXPECT_NEAR(last.position.x, 0.0f, 1e-3f);
    steps(14);  // as they stand 0.25 s after the close
    EXPECT_NEAR(last.position.x, 0.0f, 1e-3f);
    steps(1);
    EXPECT_GT(last.position.x, 1.0f) << "letter 10 leaves to the right";
    const float balloonY = t.startButton->position.y;
    const float poleY = t.pole->position.y;
    steps(1);
    EXPECT_NEAR(t.startButton->position.y, balloonY - 400.0f * kStep, 1e-3f) << "the balloons fall";
    EXPECT_NEAR(t.pole->position.y, poleY - 400.0f * kStep, 1e-3f) << "and the pole with them";
    steps(40);
    EXPECT_TRUE(rig.stack().hasMenu(kMenuTitle));
    steps(4);
    EXPECT_FALSE(rig.stack().hasMenu(kMenuTitle)) << "finished a second after the close";
}

TEST_F(Title, InputCountsAfterAFifthOfASecondTheSelectionClampsAndEachBalloonDoesItsPart) {
    TitleMenu& t = open();
    rig.tap(testkit::kVkDown);
    rig.tap(testkit::kVkReturn);
    EXPECT_EQ(t.selection, 0);
    EXPECT_EQ(topId(), kMenuTitle) << "nothing within the first 0.2 s";
    steps(10);

    // Up on START keeps it and lights it; no balloon is lit before the first move.
    EXPECT_FALSE(t.startButton->highlighted);
    rig.tap(testkit::kVkUp);
    EXPECT_EQ(t.selection, 0);
    EXPECT_TRUE(t.startButton->highlighted);
    for (int i = 0; i < 3; ++i) rig.tap(testkit::kVkDown);
    EXPECT_EQ(t.selection, 2);
    EXPECT_TRUE(t.quitButton->highlighted);
    EXPECT_FALSE(t.startButton->highlighted);
    EXPECT_FALSE(rig.game().quitRequested);
    rig.tap(testkit::kVkReturn);
    EXPECT_TRUE(rig.game().quitRequested);
    rig.stack().closeAllExcept(nullptr, true);

    // Confirm on a fresh title presses START: the map over the title; the title stays below it.
    TitleMenu& fresh = open();
    steps(13);
    rig.tap(testkit::kVkReturn);
    EXPECT_EQ(topId(), kMenuLevelSelect);
    EXPECT_TRUE(rig.stack().hasMenu(kMenuTitle));
    steps(2);
    EXPECT_EQ(fresh.startButton->offset.z, 0.0f) << "covered: no pop-out";
    rig.stack().closeAllExcept(nullptr, true);

    TitleMenu& third = open();
    steps(13);
    rig.tap(testkit::kVkDown);
    rig.tap(testkit::kVkReturn);
    EXPECT_EQ(third.selection, 1);
    EXPECT_EQ(topId(), kMenuOptions);
}

TEST_F(Title, AMoveCountsOnlyOnceTheTitlesClockHasPassedAFifthOfASecond) {
    struct Case {
        int update;  // the title's update that sees the key go down
        bool counts;
    };
    for (const Case c : {Case{11, false}, Case{14, true}}) {
        TitleMenu& t = open();
        steps(c.update - 1);
        rig.tap(testkit::kVkDown);
        EXPECT_EQ(t.selection, c.counts ? 1 : 0) << "update " << c.update;
        rig.stack().closeAllExcept(nullptr, true);
    }
}

TEST_F(Title, TheOverlayShowsOnlyInTheMainClocksFirstFifthOfASecondAndTheMusicIsKeptAndFaded) {
    Quorvan::SoundManager& sound = *Quorvan::gManagers->soundManager;
    sound.fadeToMusic("music_area1");
    sound.fadeTimer = 0.0f;
    TitleMenu& t = open();
    EXPECT_EQ(rig.game().resumeMusic, "music_area1");
    EXPECT_EQ(sound.musicName, "");
    EXPECT_FLOAT_EQ(sound.fadeTimer, 1.0f) << "faded out over a second";
    steps(6);  // 0.1 s of the main clock
    EXPECT_NEAR(t.overlay->colour[3], 0.5f, 1e-3f);
    EXPECT_TRUE(t.overlay->visible);
    const Quorvan::GuiObject& screen = t.workspace->panel;  // over the whole screen
    EXPECT_EQ((std::vector<float>{t.overlay->x, t.overlay->y, t.overlay->width, t.overlay->height}),
              (std::vector<float>{0, 0, screen.width, screen.height}));
    steps(7);
    EXPECT_FALSE(t.overlay->visible);
    rig.stack().closeAllExcept(nullptr, true);

    // A title opened later (back from a level) never shows it.
    TitleMenu& later = open();
    steps(1);
    EXPECT_FALSE(later.overlay->visible);
}

// The credit lines and the link icons go at 10 a second while another menu covers the title, and
// come back at 5 a second, up to full, once it is top again.
TEST_F(Title, TheCreditsLayerGoesAtTenASecondWhileCoveredAndComesBackAtFive) {
    TitleMenu& t = open();
    const float& alpha = t.workspace->panel.colour[3];
    steps(1);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
    // Two lines of 23 in a screen of 480.
    int lines = 0;
    for (const Quorvan::GuiObject* o : t.workspace->panel.children)
        if (o->type == Quorvan::kGuiText) {
            ++lines;
            EXPECT_FLOAT_EQ(static_cast<const Quorvan::GuiText*>(o)->textSize, 23.0f / 480.0f);
        }
    EXPECT_EQ(lines, 2);
    rig.stack().pushMenu(new testkit::ScriptedMenu("cover", nullptr));
    steps(3);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    steps(3);
    EXPECT_FLOAT_EQ(alpha, 0.0f);
    rig.stack().closeAllExcept(&t, true);
    steps(6);
    EXPECT_NEAR(alpha, 0.5f, 1e-4f);
    steps(7);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
}

// A rocket player (the player object of kind 1) as the title frames it.
class RocketStandIn : public testkit::StandInPlayer {
  public:
    explicit RocketStandIn(Quorvan::Unit* unit) : StandInPlayer(unit) { kind = 1; }
};
Thingy* makeRocket(Quorvan::Unit* unit) {
    return new RocketStandIn(unit);
}

TEST(TitleCamera, FramesTheRunningPlayerTheRocketPlayerOrTheOriginAndHandsTheViewBackWhenClosing) {
    testkit::PlayerLevel level;
    testkit::ClassOverride rockets(ThingyType::PlayerRocket, makeRocket);
    TitleMenu title;
    const auto framing = [&title](float* weight) {
        Vec3 at{9, 9, 9};
        Quorvan::Quat turn{0.5f, 0.5f, 0.5f, 0.5f};
        float colour[4] = {1, 1, 1, 1};
        title.getCameraOverride(weight, &at, &turn, colour);
        EXPECT_EQ(turn.w, 1.0f);
        EXPECT_EQ(colour[0], 1.0f) << "the picture keeps its colour";
        return at;
    };
    float weight = 0.0f;
    Vec3 at = framing(&weight);
    EXPECT_EQ(weight, 1.0f);
    EXPECT_EQ(at.x, 0.0f);
    EXPECT_EQ(at.y, 0.0f);
    EXPECT_EQ(at.z, 40.0f);

    level.spawn(Vec3{100, 5, 0});
    at = framing(&weight);
    EXPECT_FLOAT_EQ(at.x, 112.0f);
    EXPECT_FLOAT_EQ(at.y, 19.0f);
    EXPECT_FLOAT_EQ(at.z, 42.0f);

    level.world().spawnThingy(ThingyType::PlayerRocket, "player", Vec3{10, 20, 0},
                              Quorvan::Quat{});  // nearer
    at = framing(&weight);
    EXPECT_FLOAT_EQ(at.x, 24.0f);
    EXPECT_FLOAT_EQ(at.y, 28.0f);
    EXPECT_FLOAT_EQ(at.z, 42.0f);

    // Closing: full weight for half a second, then down to nothing at the end.
    title.close();
    for (int i = 0; i < 25; ++i) title.update(0, kStep, true);
    framing(&weight);
    EXPECT_FLOAT_EQ(weight, 1.0f);
    for (int i = 0; i < 20; ++i) title.update(0, kStep, true);
    framing(&weight);
    EXPECT_NEAR(weight, 0.5f, 1e-3f);
    for (int i = 0; i < 15; ++i) title.update(0, kStep, true);
    framing(&weight);
    EXPECT_NEAR(weight, 0.0f, 1e-3f);
    level.world().clear();
}

}  // namespace
