// The level select: pages built from the progress (arrows, icon frames, the selection's limits),
// the marker and stage label, launches by confirm and by click, page changes, bullet holes, the
// falling board and the map's wipe, and the close.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/Session.h"
#include "game/menus/LevelSelectMenu.h"
#include "game/menus/MenuButton3D.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "tests/support/MenuRig.h"
#include "tests/support/SceneKit.h"
#include "tests/support/ScriptedDraws.h"
#include "tools/writers/FileWriter.h"
#include "tools/writers/MeshWriter.h"

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 32.0f;

class LevelSelect : public ::testing::Test {
  protected:
    LevelSelectMenu& open(int unlocked, int cleared = 0, int current = 0) {
        rig.settings().levelsUnlocked = unlocked;
        rig.settings().clearedLevels = cleared;
        rig.game().currentLevel = current;
        menu = new LevelSelectMenu();
        rig.stack().pushMenu(menu);
        return *menu;
    }
    void steps(int count, float dt = kStep) {
        for (int i = 0; i < count; ++i) rig.stepStack(dt);
    }
    void tap(int key) { rig.tap(key, kStep); }
    Vec3 centreOfItem(size_t i) {
        const Quorvan::GuiObject& item = *menu->pageItems[i];
        return rig.screenOf(*menu->boardWorkspace,
                            Vec3{item.x + item.width / 2, item.y + item.height / 2, item.z});
    }
    // Pressed over one item, released over another, each where the board has it at that step.
    void click(size_t down, size_t up) {
        rig.pointAt(centreOfItem(down));
        rig.mouse(true);
        rig.stepStack(kStep);
        rig.pointAt(centreOfItem(up));
        rig.mouse(false);
        rig.stepStack(kStep);
    }
    void clickItem(size_t i) { click(i, i); }
    float frameOf(size_t item) { return menu->pageItems[item]->getTexCoords()[0]; }
    // The holes are the board's black pictures.
    int holes() {
        int count = 0;
        for (Quorvan::GuiObject* object : menu->boardWorkspace->panel.children)
            if (object->type == Quorvan::kGuiBitmap && object->colour[0] == 0) ++count;
        return count;
    }
    float lastHoleTurn() {
        float turn = -1.0f;
        for (Quorvan::GuiObject* object : menu->boardWorkspace->panel.children)
            if (object->type == Quorvan::kGuiBitmap && object->colour[0] == 0) turn = object->rotation;
        return turn;
    }

    testkit::MenuRig rig;
    LevelSelectMenu* menu = nullptr;
};

TEST_F(LevelSelect, TheProgressGivesArrowsIconFramesAndTheSelectionsLimits) {
    constexpr float kCleared = 0, kLocked = 0.25f, kBoss = 0.5f, kOpen = 0.75f;
    struct Case {
        const char* what;
        int unlocked, cleared, current;
        int page;
        bool left, right;
        std::vector<float> frames;
        int afterRight;  // the selection after a step right
    };
    const Case cases[] = {
        {"nothing unlocked", 0, 0, 0, 0, false, false, {kOpen, kLocked, kLocked, kLocked, kLocked}, 0},
        {"four unlocked", 4, 0, 4, 0, false, false, {kOpen, kOpen, kOpen, kOpen, kBoss}, 4},
        {"five unlocked", 5, 0, 4, 0, false, true, {kOpen, kOpen, kOpen, kOpen, kBoss}, 5},
        {"all, cleared ones",
         19,
         0b11 << 15,
         17,
         3,
         true,
         false,
         {kCleared, kCleared, kOpen, kOpen, kBoss},
         18},
        {"cleared and locked", 2, 0b1001, 0, 0, false, false, {kCleared, kOpen, kOpen, kLocked, kLocked}, 1},
        {"beyond the cap", 25, 0, 19, 3, true, false, {kOpen, kOpen, kOpen, kOpen, kBoss}, 19},
        {"negative (edited file)", -3, 0, 0, 0, false, false, {kOpen, kLocked, kLocked, kLocked, kLocked}, 0},
    };
    for (const Case& c : cases) {
        LevelSelectMenu& m = open(c.unlocked, c.cleared, c.current);
        EXPECT_EQ(m.page, c.page) << c.what;
        const size_t first = c.left ? 1 : 0;
        EXPECT_EQ(m.pageItems.size(), first + 5 + (c.right ? 1 : 0)) << c.what;
        EXPECT_EQ(m.pathLines.size(), m.pageItems.size() - 1) << c.what;
        for (size_t i = 0; i < 5; ++i)
            EXPECT_FLOAT_EQ(frameOf(first + i), c.frames[i]) << c.what << " icon " << i;
        EXPECT_EQ(m.selection, std::max(0, std::min(c.current, 19))) << c.what;
        tap(testkit::kVkRight);
        EXPECT_EQ(m.selection, c.afterRight) << c.what;
        rig.stack().closeAllExcept(nullptr, true);
    }
}

TEST_F(LevelSelect, TheSelectionEndsAtTheLastLevelOfTheGamesCount) {
    rig.game().levelCount = 8;
    LevelSelectMenu& m = open(25, 0, 19);
    EXPECT_EQ(m.selection, 7);
    EXPECT_EQ(m.page, 1);
    tap(testkit::kVkRight);
    EXPECT_EQ(m.selection, 7);
}

TEST_F(LevelSelect, TheMarkerShowsFromTheFirstStepAndTheLabelFromTheNextChange) {
    LevelSelectMenu& m = open(19, 0, 2);
    steps(2);
    EXPECT_FALSE(m.marker->visible);
    EXPECT_FALSE(m.stageLabel->visible);

    tap(testkit::kVkRight);
    EXPECT_EQ(m.selection, 3);
    EXPECT_TRUE(m.marker->visible);
    EXPECT_FALSE(m.stageLabel->visible) << "its visibility was copied before the step showed the marker";
    tap(testkit::kVkRight);
    EXPECT_TRUE(m.stageLabel->visible);
    EXPECT_EQ(m.stageLabel->text, "STAGE_5");

    // The marker spins about the selected icon's centre.
    const Quorvan::GuiObject& icon = *m.pageItems[4];
    EXPECT_FLOAT_EQ(m.markerCentre.x, icon.x + 6);
    EXPECT_FLOAT_EQ(m.markerCentre.y, icon.y + 6);
    EXPECT_FLOAT_EQ(m.markerCentre.z, 1.5f);
    // At 3 radians a second of the clock, about its own centre.
    const float turn = 3.0f * rig.time();
    EXPECT_NEAR(m.marker->rotation, turn, 1e-4f);
    EXPECT_NEAR(m.marker->x, m.markerCentre.x - 5 * (std::cos(turn) - std::sin(turn)), 1e-3f);
    EXPECT_NEAR(m.marker->y, m.markerCentre.y - 5 * (std::sin(turn) + std::cos(turn)), 1e-3f);

    // Down to BACK hides the marker and leaves the label as it was; up shows it again.
    tap(testkit::kVkDown);
    EXPECT_EQ(m.focus, 1);
    EXPECT_FALSE(m.marker->visible);
    EXPECT_TRUE(m.stageLabel->visible);
    EXPECT_TRUE(m.backButton->highlighted);
    tap(testkit::kVkUp);
    EXPECT_EQ(m.focus, 0);
    EXPECT_TRUE(m.marker->visible);
    rig.stack().closeAllExcept(nullptr, true);

    // A first step left shows it as a step right does.
    LevelSelectMenu& left = open(19, 0, 2);
    steps(2);
    tap(testkit::kVkLeft);
    EXPECT_EQ(left.selection, 1);
    EXPECT_TRUE(left.marker->visible);
}

TEST_F(LevelSelect, ConfirmLaunchesAfterATenthOfASecondAndAClickAtOnce) {
    LevelSelectMenu& m = open(19, 0, 0);
    rig.forgetSounds();
    tap(testkit::kVkReturn);  // within the first 0.1 s
    EXPECT_LT(m.launchCountdown, 0.0f);
    EXPECT_EQ(holes(), 0);

    // Each hole turns by a draw of 0 to 2 pi: the lowest here, the highest below.
    testkit::ScriptedDraws draws;
    draws.script({0});
    clickItem(2);  // level 2, still early
    EXPECT_EQ(m.selection, 2);
    EXPECT_GT(m.launchCountdown, 0.0f);
    EXPECT_EQ(holes(), 1);
    EXPECT_FLOAT_EQ(lastHoleTurn(), 0.0f);
    draws.stop();
    EXPECT_TRUE(rig.played("shot1"));
    // Nothing during the countdown.
    clickItem(3);
    tap(testkit::kVkReturn);
    EXPECT_EQ(holes(), 1);
    EXPECT_EQ(m.selection, 2);

    // The level starts in the update past 0.2 s after the shot, behind the level-start fade, which
    // asks the map to close.
    steps(2);
    EXPECT_EQ(rig.game().currentLevel, 0) << "not before 0.2 s";
    steps(1);
    EXPECT_EQ(rig.game().currentLevel, 2);
    steps(1);
    EXPECT_TRUE(rig.stack().hasMenu(kMenuLevelStart));
    EXPECT_TRUE(m.closing);
    for (int i = 0; i < 40 && !rig.game().session; ++i) steps(1);
    EXPECT_FALSE(rig.stack().hasMenu(kMenuLevelSelect)) << "removed on the black frame, before the switch";
    ASSERT_NE(rig.game().session, nullptr);
    EXPECT_EQ(rig.game().session->levelName, "level002");
    rig.stack().closeAllExcept(nullptr, true);

    // Confirm launches once the first 0.1 s are over.
    LevelSelectMenu& again = open(19, 0, 0);
    steps(4);
    rig.forgetSounds();
    tap(testkit::kVkRight);
    draws.script({2047});
    tap(testkit::kVkReturn);
    EXPECT_GT(again.launchCountdown, 0.0f);
    EXPECT_EQ(holes(), 1);
    EXPECT_FLOAT_EQ(lastHoleTurn(), 2.0f * Quorvan::kPi);
    EXPECT_TRUE(rig.played("shot1"));
}

TEST_F(LevelSelect, AClickMustPressAndReleaseOnOneOpenIcon) {
    LevelSelectMenu& m = open(2, 0, 0);
    steps(4);
    clickItem(3);  // locked: never armed
    EXPECT_LT(m.launchCountdown, 0.0f);
    EXPECT_EQ(m.selection, 0);
    click(1, 2);
    EXPECT_LT(m.launchCountdown, 0.0f);
    EXPECT_EQ(m.selection, 0);
    clickItem(1);
    EXPECT_GT(m.launchCountdown, 0.0f);
}

// An icon takes clicks up to 5 board units beyond each side of its picture, strictly inside.
TEST_F(LevelSelect, AnIconsClickReachesFiveUnitsBeyondItsPicture) {
    struct Case {
        float dx, dy;  // from the icon's top-left corner, in board units
        bool launches;
    };
    const Case cases[] = {
        {-4.9f, 6, true}, {-5.1f, 6, false}, {16.9f, 6, true}, {17.1f, 6, false},
        {6, -4.9f, true}, {6, -5.1f, false}, {6, 16.9f, true}, {6, 17.1f, false},
    };
    for (const Case& c : cases) {
        LevelSelectMenu& m = open(19, 0, 0);
        steps(40);  // the board at rest
        const Quorvan::GuiObject& icon = *m.pageItems[1];
        rig.pointAt(rig.screenOf(*m.boardWorkspace, Vec3{icon.x + c.dx, icon.y + c.dy, icon.z}));
        rig.mouse(true);
        rig.stepStack(kStep);
        rig.mouse(false);
        rig.stepStack(kStep);
        EXPECT_EQ(m.launchCountdown > 0.0f, c.launches) << c.dx << "," << c.dy;
        EXPECT_EQ(m.selection, c.launches ? 1 : 0) << c.dx << "," << c.dy;
        rig.stack().closeAllExcept(nullptr, true);
    }
}

// On a later page, where the left arrow comes first, a click honours each icon's own level.
TEST_F(LevelSelect, OnALaterPageAClickLaunchesOnlyAnOpenIcon) {
    LevelSelectMenu& m = open(6, 0, 6);
    steps(40);
    ASSERT_EQ(m.page, 1);
    clickItem(3);  // level 7: locked
    EXPECT_LT(m.launchCountdown, 0.0f);
    EXPECT_EQ(m.selection, 6);
    clickItem(2);  // level 6
    EXPECT_GT(m.launchCountdown, 0.0f);
    EXPECT_EQ(m.selection, 6);
}

TEST_F(LevelSelect, ConfirmOnBackClosesWithTheDropSoundOnly) {
    LevelSelectMenu& m = open(19, 0, 0);
    steps(4);
    tap(testkit::kVkDown);
    rig.forgetSounds();
    tap(testkit::kVkReturn);
    EXPECT_TRUE(m.closing);
    EXPECT_LT(m.launchCountdown, 0.0f) << "confirm pressed BACK, not the map";
    EXPECT_TRUE(rig.played("dropballoon"));
    EXPECT_FALSE(rig.played("fullballoon"));
}

TEST_F(LevelSelect, PagesTurnAtTheFifthAndFirstIconsAndALaunchPunchesTheShownPage) {
    LevelSelectMenu& m = open(19, 0, 3);
    steps(4);
    tap(testkit::kVkRight);
    tap(testkit::kVkRight);
    EXPECT_EQ(m.selection, 5);
    EXPECT_EQ(m.page, 1);
    EXPECT_FLOAT_EQ(m.pageItems[0]->getTexCoords()[0], 1.0f) << "the mirrored left arrow comes first";
    tap(testkit::kVkLeft);
    EXPECT_EQ(m.selection, 4);
    EXPECT_EQ(m.page, 0);

    // The arrows turn pages too, without a launch.
    clickItem(m.pageItems.size() - 1);
    EXPECT_EQ(m.selection, 5);
    EXPECT_LT(m.launchCountdown, 0.0f);
    clickItem(0);
    EXPECT_EQ(m.selection, 4);
    EXPECT_EQ(holes(), 0);

    tap(testkit::kVkRight);
    tap(testkit::kVkReturn);
    EXPECT_EQ(m.page, 1);
    EXPECT_EQ(holes(), 1);
    steps(8);
    EXPECT_EQ(rig.game().currentLevel, 5);
    EXPECT_TRUE(m.closing) << "the level-start fade closes the map";
    EXPECT_EQ(holes(), 1);
}

TEST_F(LevelSelect, PathLinesRunBetweenTheItemsCentres) {
    LevelSelectMenu& m = open(19, 0, 0);
    // Icons 1 (55, 40) and 2 (60, 15) of page 0.
    const Quorvan::GuiObject& line = *m.pathLines[1];
    const Vec3 d{5, -25, 0};
    const float length = Quorvan::vec3Length(d);
    EXPECT_NEAR(line.x, 61 + 5.4f * d.x / length, 1e-4f);
    EXPECT_NEAR(line.y, 46 + 5.4f * d.y / length, 1e-4f);
    EXPECT_FLOAT_EQ(line.z, 0.9f);
    EXPECT_NEAR(line.width, length - 10.8f, 1e-4f);
    EXPECT_NEAR(line.rotation, -Quorvan::vec3AngleBetween(d, Vec3{1, 0, 0}), 1e-6f);
}

TEST_F(LevelSelect, TheBoardSettlesWithinASecondAndFallsAwayOnClose) {
    LevelSelectMenu& m = open(19, 0, 0);
    // The pivot falls from 150 at 50 a second, gaining 1500 a second each second, onto the floor
    // at 45 in the update past a third of a second.
    int landed = 0;
    for (int n = 1; n <= 32; ++n) {
        steps(1);
        if (landed == 0 && m.pivot.y == 45.0f) landed = n;
    }
    EXPECT_EQ(landed, 11);
    EXPECT_NEAR(m.pivot.x, -10, 1e-4f);
    EXPECT_NEAR(m.pivot.y, 45, 1e-3f);
    EXPECT_NEAR(m.boardAngle, 0, 1e-4f);
    EXPECT_NEAR(m.boardUnit->position.x, -70, 1e-2f);
    EXPECT_NEAR(m.boardUnit->position.y, 85, 1e-2f);
    EXPECT_FLOAT_EQ(m.mapUnit->position.y, m.boardUnit->position.y);
    EXPECT_FLOAT_EQ(m.boardWorkspace->position.y, m.boardUnit->position.y);
    EXPECT_FLOAT_EQ(m.boardUnit->scale.x, 1.12f);
    // BACK has slid in to its place by the view's width.
    const float k = 0.5f * rig.stack().menuCamera->aspect + 8.0f / 9.0f;
    EXPECT_FLOAT_EQ(m.backButton->position.x, 50.0f * k - 25.0f);

    m.close();
    rig.step(0.4f, [&](float t, float) { m.update(t, 0.4f, true); });
    EXPECT_FALSE(m.finished) << "not at exactly 0.4 s";
    EXPECT_LT(m.pivot.y, 45.0f) << "no floor while closing";
    rig.step(0.001f, [&](float t, float) { m.update(t, 0.001f, true); });
    EXPECT_TRUE(m.finished);
}

// BACK slides in at 500 a second from 0.2 s after the menu opens, and out from 0.12 s after the
// close; at a step of 1/64 s it first moves in the update that passes its delay.
TEST_F(LevelSelect, BackSlidesAt500ASecondAfterItsDelayBothWays) {
    constexpr float kDt = 1.0f / 64.0f;
    LevelSelectMenu& m = open(19, 0, 0);
    const auto firstMove = [&](int updates, float& by) {
        const float x = m.backButton->position.x;
        int first = 0;
        for (int n = 1; n <= updates; ++n) {
            steps(1, kDt);
            if (first == 0 && m.backButton->position.x != x) first = n, by = m.backButton->position.x - x;
        }
        return first;
    };
    float by = 0;
    EXPECT_EQ(firstMove(64, by), 13);
    EXPECT_FLOAT_EQ(by, -500 * kDt);
    m.close();
    EXPECT_EQ(firstMove(16, by), 8);  // the menu is finished past 0.4 s
    EXPECT_FLOAT_EQ(by, 500 * kDt);
}

TEST_F(LevelSelect, TheMapWipesInAndShowsEachPagesPicture) {
    Writers::writeFile(rig.folder.file("data/units/title/map.mesh"),
                       Writers::writeMesh(testkit::boxMesh("map", {0, -80, 0}, {130, 0, 1})));
    LevelSelectMenu& m = open(19, 0, 0);
    ASSERT_NE(m.mapMaterial, nullptr);
    ASSERT_FALSE(m.mapMaterial->textureUnits.empty());
    EXPECT_EQ(m.mapMaterial->textureUnits[0].textureName, "maps/map1");
    EXPECT_FLOAT_EQ(m.mapMaterial->findShaderParam("erase")->value, 1.0f);

    steps(12);  // 0.375 s: nothing shows yet
    EXPECT_FLOAT_EQ(m.mapMaterial->findShaderParam("erase")->value, 1.0f);
    EXPECT_FLOAT_EQ(m.pageItems[0]->colour[3], 0.0f);
    steps(4);  // the reveal runs from the step past 0.4 s: four steps of it
    EXPECT_NEAR(m.mapMaterial->findShaderParam("erase")->value, 1.0f - 0.125f, 1e-5f);
    EXPECT_NEAR(m.pageItems[0]->colour[3], 5 * 0.125f, 1e-5f);
    EXPECT_NEAR(m.pageItems[1]->colour[3], 5 * 0.125f - 0.3f, 1e-5f);
    EXPECT_NEAR(m.pathLines[0]->colour[3], 5 * 0.125f - 0.15f, 1e-5f);
    EXPECT_NEAR(m.pathLines[1]->colour[3], 5 * 0.125f - 0.3f - 0.15f, 1e-5f);
    steps(16);  // every item and line shown in full
    for (const Quorvan::GuiObject* item : m.pageItems) EXPECT_EQ(item->colour[3], 1.0f);
    for (const Quorvan::GuiObject* line : m.pathLines) EXPECT_EQ(line->colour[3], 1.0f);

    // A new page restarts the wipe with its own picture.
    for (int i = 0; i < 5; ++i) tap(testkit::kVkRight);
    EXPECT_EQ(m.page, 1);
    EXPECT_EQ(m.mapMaterial->textureUnits[0].textureName, "maps/map2");
    EXPECT_NEAR(m.mapMaterial->findShaderParam("erase")->value, 1.0f - kStep, 1e-5f);
}

TEST_F(LevelSelect, AMapWithoutASubmeshSkipsTheWipe) {
    LevelSelectMenu& m = open(19, 0, 0);  // no "title/map" file at all
    EXPECT_EQ(m.mapMaterial, nullptr);
    steps(20);
    for (int i = 0; i < 5; ++i) tap(testkit::kVkRight);
    EXPECT_EQ(m.page, 1);
}

}  // namespace
