// The death screen over a running level: its timeline at two update rates (the wait, the fade to
// black, the one restart, the fade back), the red tint and the pull toward the player, the one
// blocking step, the fresh player after the restart, a camera flight under way at the restart, and
// the framing without a player.
#include "game/menus/DeathMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlayerKit.h"

namespace {

using Quorvan::Vec3;

// The level spawns its player on the floor, at the start and at every restart.
const std::vector<std::string>& kFloor = testkit::kTenCellFloor;
const char* const kEvents = testkit::kPlayerOnFloorEvents;

DeathMenu* deathScreen() {
    for (MenuBase* menu : Game::instance()->menuStack->menus)
        if (menu->menuId == kMenuDeath) return static_cast<DeathMenu*>(menu);
    return nullptr;
}

// The picture's colour multiplier as the menu hands it on.
struct Tint {
    float c[4] = {1, 1, 1, 1};
};
Tint tintOf(DeathMenu& menu) {
    Tint tint;
    float weight = 0.0f;
    Vec3 position;
    Quorvan::Quat rotation;
    menu.getCameraOverride(&weight, &position, &rotation, tint.c);
    return tint;
}

TEST(DeathScreen, BlackAtOnePointOneSecondsOneRestartAFreshPlayerAtEitherRate) {
    for (int rate : {30, 60}) {
        const float dt = 1.0f / static_cast<float>(rate);
        testkit::PlayerLevel level(kFloor, 0, 0, kEvents);
        level.steps(10, dt);
        PlayerStandard* dying = level.onlyPlayer();
        ASSERT_NE(dying, nullptr);
        const std::uint64_t first = dying->serial;
        dying->die(false);
        DeathMenu* menu = deathScreen();
        ASSERT_NE(menu, nullptr);

        float t = 0.0f, black = -1.0f;
        int blocking = 0, restarts = 0;
        std::uint64_t serial = first;
        bool redChecked = false;
        for (int i = 0; i < 4 * rate && deathScreen(); ++i) {
            const bool blocked = level.step(dt);
            t += dt;
            blocking += blocked ? 1 : 0;
            if (black < 0.0f && level.camera().fade == 1.0f) black = t;
            if (!redChecked && t > 1.0f / 3.0f + 1e-4f && deathScreen()) {
                // Red within a third of a second of the death.
                const Tint red = tintOf(*deathScreen());
                EXPECT_FLOAT_EQ(red.c[0], 0.7f) << rate;
                EXPECT_FLOAT_EQ(red.c[1], 0.0f) << rate;
                EXPECT_FLOAT_EQ(red.c[3], 1.0f) << rate;
                redChecked = true;
            }
            if (const PlayerStandard* p = level.onlyPlayer(); p && p->serial != serial) {
                ++restarts;
                serial = p->serial;
            }
        }
        EXPECT_TRUE(redChecked);
        EXPECT_EQ(deathScreen(), nullptr) << rate << ": the screen finished";
        EXPECT_NEAR(black, 1.1f, dt + 1e-3f) << rate;
        EXPECT_EQ(blocking, 1) << rate;
        EXPECT_EQ(restarts, 1) << rate;
        const PlayerStandard* fresh = level.onlyPlayer();
        ASSERT_NE(fresh, nullptr);
        EXPECT_NE(fresh->serial, first);
        EXPECT_EQ(fresh->health, 4.0f);
        EXPECT_FALSE(fresh->dying);
        EXPECT_EQ(level.camera().target, fresh);
        EXPECT_EQ(level.camera().fade, 0.0f);
        EXPECT_LT(t, 1.1f + 1.0f / 1.5f + 4 * dt) << rate << ": back in 0.667 s after the black";
    }
}

TEST(DeathScreen, TheTintComesAndGoesInAThirdOfASecondAndTheViewIsPulledInBeforeTheRestart) {
    testkit::PlayerLevel level(kFloor, 0, 0, kEvents);
    level.steps(10);
    level.onlyPlayer()->die(false);
    DeathMenu& menu = *deathScreen();
    level.steps(10);  // 1/6 s: half way
    Tint half = tintOf(menu);
    EXPECT_NEAR(half.c[0], 0.85f, 1e-4f);
    EXPECT_NEAR(half.c[1], 0.5f, 1e-4f);
    float weight = 0.0f;
    Vec3 position;
    Quorvan::Quat rotation{0.5f, 0.5f, 0.5f, 0.5f};
    float colour[4] = {1, 1, 1, 1};
    menu.getCameraOverride(&weight, &position, &rotation, colour);
    EXPECT_NEAR(weight, 5.5f / 6.0f, 1e-3f);
    const Vec3 feet = level.onlyPlayer()->unit->position;
    EXPECT_NEAR(position.x, feet.x, 1e-3f);
    EXPECT_NEAR(position.y, feet.y + 13.0f, 1e-3f);
    EXPECT_NEAR(position.z, feet.z + 60.0f, 1e-3f);
    EXPECT_EQ(rotation.w, 1.0f);
    level.steps(10);  // 1/3 s: the whole pull, and no more
    menu.getCameraOverride(&weight, &position, &rotation, colour);
    EXPECT_FLOAT_EQ(weight, 1.0f);

    while (!menu.screen.switched) level.step();
    level.steps(10);  // 1/6 s after the restart: half way back
    EXPECT_NEAR(tintOf(menu).c[1], 0.5f, 1e-4f);
    menu.getCameraOverride(&weight, &position, &rotation, colour);
    EXPECT_EQ(weight, 0.0f);
    level.steps(12);
    EXPECT_FLOAT_EQ(tintOf(menu).c[1], 1.0f);
}

TEST(DeathScreen, WithoutAPlayerItFramesTheLastTargetOrTheOriginAndTheTableMakesIt) {
    testkit::PlayerLevel level(kFloor);
    {
        std::unique_ptr<MenuBase> byId(createMenu(kMenuDeath));
        ASSERT_NE(byId, nullptr);
        EXPECT_NE(dynamic_cast<DeathMenu*>(byId.get()), nullptr);
        EXPECT_EQ(byId->menuId, kMenuDeath);
        float weight = 0.0f;
        Vec3 position{9, 9, 9};
        Quorvan::Quat rotation;
        float colour[4] = {1, 1, 1, 1};
        byId->getCameraOverride(&weight, &position, &rotation, colour);
        EXPECT_EQ(position.x, 0.0f);
        EXPECT_EQ(position.y, 0.0f);
        EXPECT_EQ(position.z, 60.0f);
    }
    level.spawn(Vec3{40, 20, 0});
    DeathMenu menu;
    float weight = 0.0f;
    Vec3 position;
    Quorvan::Quat rotation;
    float colour[4] = {1, 1, 1, 1};
    menu.getCameraOverride(&weight, &position, &rotation, colour);
    EXPECT_NEAR(position.x, 40.0f, 1e-3f);
    EXPECT_NEAR(position.y, 33.0f, 1e-3f);
    level.world().clear();
    position = Vec3{};
    menu.getCameraOverride(&weight, &position, &rotation, colour);
    EXPECT_NEAR(position.x, 40.0f, 1e-3f);
    EXPECT_NEAR(position.y, 33.0f, 1e-3f);
}

// The screen holds no timer: a camera flight under way at the restart keeps "game" until it
// arrives, and then the level runs again.
TEST(DeathScreen, ACameraFlightUnderWayAtTheRestartReleasesItsOwnHoldOnArrival) {
    testkit::PlayerLevel level(kFloor, 0, 0, kEvents);
    level.steps(10);
    level.onlyPlayer()->die(false);
    const DeathMenu* menu = deathScreen();
    level.camera().setBounds(Vec3{1500, -20, -100}, Vec3{2500, 200, 100}, false, nullptr);
    Quorvan::Timer& game = *Quorvan::TimerManager::instance()->getTimer("game");
    ASSERT_TRUE(game.held());
    int guard = 0;
    bool flyingAtRestart = false;
    while (deathScreen() && ++guard < 600) {
        EXPECT_FALSE(game.heldBy(menu));
        const bool switched = menu->screen.switched;
        level.step();
        if (!switched && deathScreen() && menu->screen.switched)
            flyingAtRestart = level.camera().boundsMoving;
    }
    EXPECT_TRUE(flyingAtRestart);
    ASSERT_EQ(deathScreen(), nullptr);
    EXPECT_NE(level.onlyPlayer()->serial, 0u);
    while (level.camera().boundsMoving && ++guard < 6000) {
        EXPECT_NE(game.paused, 0.0f);
        level.step();
    }
    EXPECT_FALSE(level.camera().boundsMoving);
    EXPECT_FALSE(game.held());
    EXPECT_EQ(game.paused, 0.0f);
}

}  // namespace
