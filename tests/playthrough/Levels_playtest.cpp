// Every level's playthrough: its scripts (tests/playthrough/<name>.script, the level's own and its
// variants such as level000_pit) played headless from the level's start, to the stop and step range
// each script expects, with every held key seen by the game's input in its step. One test per
// script, named after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/enemies/BigMacBoss.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/EnemyHorseBandit.h"
#include "game/menus/IntroCutscene.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/shell/GameCamera.h"
#include "game/shell/MenuStack.h"
#include "game/shell/Session.h"
#include "game/shell/Settings.h"
#include "game/world/World.h"
#include "game/world/player/PlayerRocket.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TestEngine.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

std::vector<std::string> scriptedLevels() {
    std::vector<std::string> levels;
    for (const auto& entry : std::filesystem::directory_iterator(kScriptFolder))
        if (entry.path().extension() == ".script") levels.push_back(entry.path().stem().string());
    std::sort(levels.begin(), levels.end());
    return levels;
}

class Level : public ::testing::TestWithParam<std::string> {};

TEST_P(Level, PlaysItsScriptToTheExpectedStop) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/" + GetParam() + ".script", script, error))
        << error;
    ASSERT_TRUE(script.hasExpectation) << "the script names no expected stop";
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    const Playthrough::Result& result = run.play();
    std::printf("%s: %s\n", script.level.c_str(), result.describe().c_str());
    EXPECT_TRUE(result.levelFound) << script.level;
    EXPECT_EQ(result.stop, script.expectedStop) << result.describe();
    EXPECT_GE(result.steps, script.expectedMinSteps) << result.describe();
    EXPECT_LE(result.steps, script.expectedMaxSteps) << result.describe();
    EXPECT_EQ(result.keysMissed, 0);
}

// level000's script drives the running player through the game's own input: the intro opened half
// a second in keeps him off screen through its chase, runs him in and hands him back before the
// first key; while right is held he never moves left, each jump press lifts him off the floor
// within the step, his shots take both goombas and the bats on his way, the camera follows him into
// the level's second half, and he reaches the stage clear alive, in the player box before the flag,
// which records level 0 cleared.
TEST(PlaythroughOfLevel000, TheIntroThenTheHeldKeysRunJumpAndShootThePlayerToTheStageClearAlive) {
    constexpr int kRight = 39;
    constexpr int kJump = 90;
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level000.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    const auto player = [&run] { return testkit::onlyPlayer(*run.game().world); };
    const auto intro = [&run]() -> const IntroCutscene* {
        for (MenuBase* menu : run.game().menuStack->menus)
            if (menu->menuId == kMenuIntroCutscene) return static_cast<IntroCutscene*>(menu);
        return nullptr;
    };
    float lastX = 0.0f;
    bool jumpHeld = false, introSeen = false;
    int jumps = 0, introEnd = -1;
    std::set<std::uint64_t> shotGoombas, shotBats;
    while (run.step()) {
        const int step = run.result().steps;
        // The enemies it shoots down, seen dead before the world's next pass deletes them.
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(2, enemies);
        for (const Thingy* e : enemies) {
            if (e->dead && e->typeId == 13) shotGoombas.insert(e->serial);
            if (e->dead && e->typeId == 35) shotBats.insert(e->serial);
        }
        const PlayerStandard* p = player();
        ASSERT_NE(p, nullptr) << "step " << step;
        const std::vector<int>& held = run.heldKeys();
        const auto holds = [&](int key) { return std::find(held.begin(), held.end(), key) != held.end(); };
        const float x = p->unit->position.x;
        const IntroCutscene* scene = intro();
        introSeen = introSeen || scene;
        if (scene && scene->stage == 0) {
            EXPECT_NEAR(x, -300.0f, 1e-3f) << "step " << step << ": off screen through the chase";
        }
        if (introSeen && !scene && introEnd < 0) introEnd = step;
        if (holds(kRight) && step > 1) {
            EXPECT_LT(introEnd, step) << "a key before the intro ended";
            EXPECT_GE(x, lastX - 1e-3f) << "step " << step;
        } else if (introEnd >= 0 && step > introEnd + 10) {
            EXPECT_NEAR(x, lastX, 1e-3f) << "step " << step << ": standing where the intro left him";
        }
        if (holds(kJump) && !jumpHeld) {
            ++jumps;
            EXPECT_EQ(p->stateIndex, PlayerStandard::kInAir) << "step " << step;
            EXPECT_GT(p->velocity.y, 80.0f) << "step " << step;
        }
        jumpHeld = holds(kJump);
        lastX = x;
    }
    EXPECT_EQ(jumps, 4);
    EXPECT_GT(introEnd, 300);
    EXPECT_EQ(Quorvan::gManagers->soundManager->musicName, "spaceground");
    EXPECT_GE(shotGoombas.size(), 2u);
    EXPECT_GE(shotBats.size(), 1u);
    const Playthrough::Result& result = run.result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, 8);
    EXPECT_EQ(result.deaths, 0);
    ASSERT_GE(result.menus.size(), 2u);
    EXPECT_EQ(result.menus.front().menuId, 11);
    EXPECT_NEAR(result.menus.front().step, 30, 1);
    const PlayerStandard* p = player();
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->dying);
    EXPECT_EQ(p->health, 4.0f);
    EXPECT_GT(p->unit->position.x, 960.0f);
    EXPECT_LT(p->unit->position.x, 975.0f);
    const GameCamera& camera = *run.game().session->gameCamera;
    EXPECT_EQ(camera.boundsMin.x, 480.0f);
    EXPECT_EQ(camera.target, p);
    EXPECT_GT(camera.camera->position.x, 700.0f);
    EXPECT_TRUE(run.game().menuStack->hasMenu(kMenuStageClear));
    EXPECT_EQ(run.game().settings->clearedLevels, 1);
    EXPECT_EQ(run.game().settings->levelsUnlocked, 1);
}

// The pit: the spikes at its bottom kill the player where it fell, and the run stops at its death
// screen.
TEST(PlaythroughOfLevel000, FallingIntoThePitKillsThePlayerOnTheSpikes) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level000_pit.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    EXPECT_EQ(run.play().stop, Playthrough::Stop::Death);
    std::vector<Thingy*> players;
    run.game().world->collectGroup(0, players);
    ASSERT_EQ(players.size(), 1u);
    const auto* p = static_cast<const PlayerStandard*>(players[0]);
    EXPECT_TRUE(p->dying);
    EXPECT_EQ(p->health, 0.0f);
    EXPECT_GT(p->unit->position.x, 155.0f);
    EXPECT_LT(p->unit->position.x, 195.0f);
    EXPECT_LT(p->unit->position.y, -14.0f);  // at the spikes' top, 15 below the floor's
    EXPECT_TRUE(run.game().menuStack->hasMenu(10));
}

// level015's script flies the rocket through the space flight: it is carried right with the window,
// never falls behind its left edge, climbs over and dives under the obstacles where the script
// steers it, shoots every robot head that flies at it (their death effects) and reaches the player
// box at the end, whole.
TEST(PlaythroughOfLevel015, TheRocketFliesToTheEndShootingTheHeads) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level015.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    testkit::StartRecorder recorder;
    Playthrough::Run run(script);
    const auto rocket = [&run]() -> PlayerRocket* {
        std::vector<Thingy*> players;
        run.game().world->collectGroup(0, players);
        return players.size() == 1 ? dynamic_cast<PlayerRocket*>(players[0]) : nullptr;
    };
    float highest = -100.0f, lowest = 100.0f;
    while (run.step()) {
        const int step = run.result().steps;
        const PlayerRocket* r = rocket();
        ASSERT_NE(r, nullptr) << "step " << step;
        const GameCamera& camera = *run.game().session->gameCamera;
        EXPECT_GE(r->truePosition.x, camera.boundsMin.x + 5.0f - 1e-3f) << "step " << step;
        highest = std::max(highest, r->truePosition.y);
        lowest = std::min(lowest, r->truePosition.y);
    }
    const Playthrough::Result& result = run.result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, 8);
    EXPECT_EQ(result.deaths, 0);
    const PlayerRocket* r = rocket();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->health, 4.0f);
    EXPECT_GT(r->truePosition.x, 780.0f);
    EXPECT_GT(highest, 10.0f) << "over the first spiked column";
    EXPECT_LT(lowest, -14.0f) << "under the hanging hull";
    EXPECT_GE(recorder.of(testkit::StartRecorder::Kind::Effect, "animal_death").size(), 4u);
}

// level004's fight: the player walks into the arena, whose player box wakes the boss; the boss's
// intro pauses the game; the player's shots bring it down; the stage clear opens 1.5 s after the
// killing hit, once the boss is gone, with the player alive.
TEST(PlaythroughOfLevel004, TheBossWakesFightsAndDiesBeforeTheStageClear) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level004.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    const auto boss = [&run]() -> const BigMacBoss* {
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(2, enemies);
        for (const Thingy* t : enemies)
            if (t->typeId == 50) return static_cast<const BigMacBoss*>(t);
        return nullptr;
    };
    ASSERT_NE(boss(), nullptr) << "dormant from the level's start";
    int introStep = -1, killStep = -1, goneStep = -1;
    bool gamePausedInIntro = false;
    while (run.step()) {
        const int step = run.result().steps;
        const BigMacBoss* b = boss();
        if (b && b->state == 1 && introStep < 0) introStep = step;
        if (b && b->state == 1 && run.game().world->gameTimer->paused != 0.0f) gamePausedInIntro = true;
        if (b && b->state == kBossDeathState && killStep < 0) killStep = step;
        if (!b && killStep >= 0 && goneStep < 0) goneStep = step;
    }
    const Playthrough::Result& result = run.result();
    std::printf("level004: woken at step %d, killed at %d, gone at %d, %s\n", introStep, killStep, goneStep,
                result.describe().c_str());
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, 8);
    EXPECT_EQ(result.deaths, 0);
    EXPECT_TRUE(gamePausedInIntro);
    ASSERT_GT(introStep, 0);
    ASSERT_GT(killStep, introStep);
    EXPECT_NEAR(goneStep - killStep, 85.0 / 72 * 60, 2) << "removed 85/72 s after the kill";
    EXPECT_NEAR(result.steps - killStep, 1.5 * 60, 2) << "the stage clear 1.5 s after the first notice";
    std::vector<Thingy*> players;
    run.game().world->collectGroup(0, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_GT(players[0]->health, 0.0f);
    EXPECT_GT(players[0]->unit->position.x, 400.0f) << "in the arena";
}

// level006's horse bandits gallop at the player along the forest road and are shot down; the
// player reaches the road's end unhurt.
TEST(PlaythroughOfLevel006, TheHorseBanditsComeAndAreShotDown) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level006.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    std::set<std::uint64_t> seen, killed;
    while (run.step()) {
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(2, enemies);
        for (const Thingy* t : enemies) {
            if (t->typeId != 32) continue;
            const auto* horse = static_cast<const EnemyHorseBandit*>(t);
            seen.insert(t->serial);
            if (horse->state >= EnemyHorseBandit::kKilled) killed.insert(t->serial);
        }
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::EndMenu);
    EXPECT_GE(seen.size(), 2u);
    EXPECT_EQ(killed.size(), 2u);
    std::vector<Thingy*> players;
    run.game().world->collectGroup(0, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->health, 4.0f);
}

INSTANTIATE_TEST_SUITE_P(Playthrough, Level, ::testing::ValuesIn(scriptedLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
