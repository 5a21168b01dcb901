// level019's script plays the giant robot's fight to the ending: the player box wakes the robot and
// frames the camera on its arena, whose bounds hold the player in its view; its intro steers the
// player (nothing paused) to within 8 of it and hands the input back; it demolishes the tiles of its
// box and no others; it punches, claps and fires from its mouth, always on the screen, and the
// player's shots bring it down while its head leans to the play plane; the wreck sinks below y -150,
// and its one notice opens the ending (menu 13) with the player alive. A player who only runs right
// past it is held by the arena and keeps it on the screen through every attack until it dies.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/base/MenuIds.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/MechBoss.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/level/TileDef.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

const MechBoss* findBoss(World& world) {
    std::vector<Thingy*> enemies;
    world.collectGroup(ThingyGroup::Enemies, enemies);
    for (const Thingy* t : enemies)
        if (t->typeId == ThingyType::MechBoss) return static_cast<const MechBoss*>(t);
    return nullptr;
}

// The robot's steps in its attacks and those in which its feet or its head point were off the
// screen, with the first of them, and the arena's bounds the camera had in them.
struct AttackView {
    std::set<int> attacks;
    int steps = 0, offScreen = 0;
    std::string firstOffScreen;
    float arenaMin = 0.0f, arenaMax = 0.0f;

    void watch(Playthrough::Run& run, const MechBoss& b) {
        if (b.frame.state < MechBoss::kPunch || b.frame.state > MechBoss::kMouthFire) return;
        attacks.insert(b.frame.state);
        const GameCamera& camera = *run.game().session->gameCamera;
        arenaMin = camera.boundsMin.x;
        arenaMax = camera.boundsMax.x;
        const float feet = camera.screenDistance(b.unit->position);
        const float head = camera.screenDistance(b.headPoint());
        ++steps;
        if ((feet > 1.0f || head > 1.0f) && offScreen++ == 0)
            firstOffScreen = "step " + std::to_string(run.result().steps) + ", state " +
                             std::to_string(b.frame.state) + ", screen distances " + std::to_string(feet) +
                             " and " + std::to_string(head);
    }
    void expectOnScreenInItsArena() const {
        EXPECT_EQ(offScreen, 0) << "of " << steps << " attack steps; the first: " << firstOffScreen;
        EXPECT_FLOAT_EQ(arenaMin, -52.0f);
        EXPECT_FLOAT_EQ(arenaMax, 133.0f);
    }
};

TEST(PlaythroughOfLevel019, TheRobotWalksThePlayerInLosesItsArenaSinksAndOpensTheEnding) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level019.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    World& world = *run.game().world;
    const auto player = [&world]() -> PlayerStandard* {
        std::vector<Thingy*> players;
        world.collectGroup(ThingyGroup::Players, players);
        return players.size() == 1 ? testkit::asPlayerStandard(players[0]) : nullptr;
    };
    const auto boss = [&world] { return findBoss(world); };
    ASSERT_NE(boss(), nullptr) << "dormant from the level's start";
    const float bossX = boss()->unit->position.x;
    // Tiles of the level inside the demolition box (x -160 .. 240, y 10 .. 100) and outside it.
    const auto solid = [](float x, float y) {
        const TileMap* tiles = level::tileMap();
        return tiles && tiles->getTileAt(x, y, 0, kTileSolid) != nullptr;
    };
    ASSERT_TRUE(solid(-120, 40) && solid(230, 10) && solid(-220, 40) && solid(0, 0));

    int wokenAt = -1, steeredAt = -1, handedBackAt = -1, killedAt = -1, goneAt = -1;
    bool pausedInIntro = false;
    const Quorvan::Timer* playerTimer = Quorvan::TimerManager::instance()->getTimer("player");
    float playerXAtHandBack = 0;
    AttackView view;
    while (run.step()) {
        const int step = run.result().steps;
        const MechBoss* b = boss();
        const PlayerStandard* p = player();
        ASSERT_NE(p, nullptr) << "step " << step;
        if (b) view.watch(run, *b);
        if (b && b->frame.state == BossState::Intro) {
            if (wokenAt < 0) wokenAt = step;
            // The camera's glide into the arena holds "game" a while; only a boss intro holds "player".
            if (playerTimer->paused != 0.0f) pausedInIntro = true;
            if (p->input->overrideActive && steeredAt < 0) steeredAt = step;
        }
        if (b && b->frame.state == BossState::Wait && steeredAt >= 0 && handedBackAt < 0) {
            handedBackAt = step;
            playerXAtHandBack = p->unit->position.x;
            EXPECT_FALSE(p->input->overrideActive);
        }
        if (b && b->frame.state == BossState::Death && killedAt < 0) killedAt = step;
        if (!b && killedAt >= 0 && goneAt < 0) goneAt = step;
    }
    // The removal's notice opens the ending in the same step.
    if (!boss() && killedAt >= 0 && goneAt < 0) goneAt = run.result().steps;
    const Playthrough::Result& result = run.result();
    std::printf("level019: woken at step %d, steered from %d to %d, killed at %d, gone at %d, %s\n", wokenAt,
                steeredAt, handedBackAt, killedAt, goneAt, result.describe().c_str());
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, kMenuStageClear) << "the ending ends in the stage clear";
    EXPECT_EQ(result.deaths, 0);
    ASSERT_GT(wokenAt, 0);
    EXPECT_FALSE(pausedInIntro) << "its intro pauses nothing";
    EXPECT_NEAR(steeredAt - wokenAt, 2.0 * 60, 2) << "steered 2 s after waking";
    EXPECT_LE(std::fabs(playerXAtHandBack - bossX), 8.0f) << "walked in front of the robot";
    ASSERT_GT(killedAt, handedBackAt);
    EXPECT_EQ(view.attacks, (std::set<int>{MechBoss::kPunch, MechBoss::kClap, MechBoss::kMouthFire}));
    view.expectOnScreenInItsArena();
    // From y 5 below -150 at 30 a second; the ending in the same step as the removal.
    EXPECT_NEAR(goneAt - killedAt, 155.0 / 30 * 60, 2);
    const auto ending =
        std::find_if(result.menus.begin(), result.menus.end(),
                     [](const Playthrough::MenuOpened& m) { return m.menuId == kMenuEndingCutscene; });
    ASSERT_NE(ending, result.menus.end());
    EXPECT_EQ(ending->step + 1, goneAt) << "the ending opens with the removal's notice";
    // Its box emptied, its floor and the ledge beyond its box kept.
    EXPECT_FALSE(solid(-120, 40));
    EXPECT_FALSE(solid(230, 10));
    EXPECT_FALSE(solid(130, 70));
    EXPECT_TRUE(solid(-220, 40));
    EXPECT_TRUE(solid(0, 0));
    EXPECT_TRUE(solid(230, 0));
    const PlayerStandard* p = player();
    ASSERT_NE(p, nullptr);
    EXPECT_GT(p->health, 0.0f);
}

// Only running right from the start: past the robot the arena holds the player in its view, and the
// robot stays on the screen in every step of its attacks, ten seconds of them and more, until they
// kill the player.
TEST(PlaythroughOfLevel019, RunningRightPastTheRobotKeepsItOnTheScreenThroughItsAttacks) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level019_right.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    World& world = *run.game().world;
    AttackView view;
    float rightmost = -1000.0f;
    while (run.step()) {
        if (const MechBoss* b = findBoss(world)) view.watch(run, *b);
        if (const PlayerStandard* p = testkit::onlyPlayer(world))
            rightmost = std::max(rightmost, p->unit->position.x);
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::Death) << run.result().describe();
    EXPECT_GT(view.steps, 10 * 60);
    view.expectOnScreenInItsArena();
    EXPECT_LE(rightmost, 133.0f - 15.0f) << "held inside the arena";
}

}  // namespace
