// The HUD health bar: its two layouts in the HUD panel, the ease toward the owner's fraction that
// arrives exactly, the boss bar's fill-up, and a bar that never shows a negative length.
#include "game/world/player/HealthBar.h"

#include <gtest/gtest.h>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "game/base/MenuStack.h"
#include "game/shell/Game.h"
#include "tests/support/TestEngine.h"

namespace {

// Builds bars against a real game on a headless engine and steps them by calling update directly,
// so each expected length follows from the chosen time step alone. A new bar puts its rectangle
// into the HUD panel; update then moves the shown fraction toward target and turns it into the
// rectangle's height. The fixture owns the bars and takes them down while the game still exists.
class HealthBarTest : public ::testing::Test {
  protected:
    // This body runs before the members are destroyed, so the HUD panel is still there to give up
    // each rectangle before its bar is deleted.
    ~HealthBarTest() override {
        for (HealthBar* bar : bars) {
            game.menuStack->hudWorkspace->panel.removeObject(bar->rect);
            delete bar;
        }
    }
    HealthBar& make(bool boss) {
        bars.push_back(new HealthBar(boss));
        return *bars.back();
    }

    // Declared before the game so that it is built first and destroyed last.
    testkit::HeadlessEngine engine;
    Game game;
    std::vector<HealthBar*> bars;
};

TEST_F(HealthBarTest, ThePlayerBarStandsLeftAndShowsAtOnceTheBossBarRightAndHidden) {
    HealthBar& player = make(false);
    HealthBar& boss = make(true);
    const auto& hud = game.menuStack->hudWorkspace->panel.children;
    // Both rectangles join the panel on construction, the hidden boss bar's too.
    ASSERT_EQ(hud.size(), 2u);
    EXPECT_EQ(hud[0], player.rect);
    EXPECT_EQ(player.rect->type, Quorvan::kGuiRect);

    EXPECT_TRUE(player.visible);
    EXPECT_TRUE(player.rect->visible);
    EXPECT_FLOAT_EQ(player.rect->x, 0.03f);
    EXPECT_FALSE(boss.visible);
    EXPECT_FALSE(boss.rect->visible);
    EXPECT_FLOAT_EQ(boss.rect->x, 0.975f);
    for (const HealthBar* bar : {&player, &boss}) {
        EXPECT_FLOAT_EQ(bar->rect->y, 0.15f);
        EXPECT_FLOAT_EQ(bar->rect->width, 0.005f);
        EXPECT_FLOAT_EQ(bar->rect->height, 0.0f);
        EXPECT_FLOAT_EQ(bar->rect->colour[0], 201.0f / 255.0f);
        EXPECT_FLOAT_EQ(bar->rect->colour[1], 75.0f / 255.0f);
        EXPECT_FLOAT_EQ(bar->rect->colour[2], 39.0f / 255.0f);
        EXPECT_FLOAT_EQ(bar->rect->colour[3], 1.0f);
        EXPECT_FALSE(bar->growing);
    }

    // Height stays 0 until the first update; shown already equals target at 1, so the full 0.35
    // appears without easing.
    player.update(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(player.rect->height, 0.35f);
}

TEST_F(HealthBarTest, AHitEasesTheBarDownAndItArrivesExactlyInTheFourteenthUpdate) {
    HealthBar& bar = make(false);
    const float dt = 1.0f / 60.0f;
    bar.target = 0.75f;
    bar.update(dt);
    EXPECT_NEAR(bar.shown, 0.97917f, 1e-5f);  // the ease 0.99583 less dt
    // Each update takes dt of the remaining gap and then dt more, so gap + 1 shrinks by 59/60:
    // from 1.25 it is still above 1 after 13 updates and below it after 14.
    for (int i = 2; i <= 13; ++i) bar.update(dt);
    EXPECT_GT(bar.shown, 0.75f);
    bar.update(dt);
    // Compared exactly, since the last step must land on the target instead of passing it.
    EXPECT_EQ(bar.shown, 0.75f);
    EXPECT_FLOAT_EQ(bar.rect->height, 0.75f * 0.35f);
    bar.update(dt);
    EXPECT_EQ(bar.shown, 0.75f);
}

TEST_F(HealthBarTest, TheBossBarFillsAtPointSixPerSecondUpToTheBossFraction) {
    struct Case {
        const char* what;
        float dropAt;  // seconds into the fill-up when the boss's fraction drops to 0.5; < 0 never
        float stopsAt;
    };
    const Case cases[] = {{"full health", -1.0f, 0.65f}, {"hurt during the fill-up", 0.25f, 0.325f}};
    for (const Case& c : cases) {
        HealthBar& bar = make(true);
        bar.growing = bar.visible = bar.rect->visible = true;
        const float dt = 0.05f;
        float lastHeight = 0.0f;
        for (int i = 1; i <= 30; ++i) {
            // With dt 0.05 the drop comes at the sixth update, when the bar is 0.15 high and still
            // below its new end of 0.5 * 0.65 = 0.325.
            if (c.dropAt >= 0 && i * dt > c.dropAt) bar.target = 0.5f;
            bar.update(dt);
            if (i == 1) {
                EXPECT_FLOAT_EQ(bar.rect->height, 0.03f) << c.what;
            }
            EXPECT_GE(bar.rect->height, lastHeight) << c.what;
            lastHeight = bar.rect->height;
        }
        EXPECT_FALSE(bar.growing) << c.what;
        EXPECT_FLOAT_EQ(bar.rect->height, c.stopsAt) << c.what;
    }
}

TEST_F(HealthBarTest, ATargetBelowZeroShowsNoBar) {
    HealthBar& bar = make(false);
    bar.target = -0.25f;
    for (int i = 0; i < 200; ++i) bar.update(1.0f / 30.0f);
    // The fraction itself follows the target below zero; only the drawn height stops at 0.
    EXPECT_FLOAT_EQ(bar.shown, -0.25f);
    EXPECT_EQ(bar.rect->height, 0.0f);
}

}  // namespace
