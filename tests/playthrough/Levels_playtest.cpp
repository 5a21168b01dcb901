// Every level's playthrough: its scripts (tests/playthrough/<name>.script, the level's own and its
// variants such as level000_pit) played headless from the level's start, to the stop and step range
// each script expects, through the deaths it names, with every held key seen by the game's input in
// its step. One test per script, named after it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/MenuIds.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/enemies/BigMacBoss.h"
#include "game/enemies/BionicBoss.h"
#include "game/enemies/BossProtocol.h"
#include "game/enemies/EnemyAsteroid.h"
#include "game/enemies/EnemyHorseBandit.h"
#include "game/enemies/SpaceHorse.h"
#include "game/enemies/TrainBoss.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/level/TileMap.h"
#include "game/menus/IntroCutscene.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerRocket.h"
#include "game/world/player/PlayerStandard.h"
#include "tests/support/PlaythroughKit.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TestEngine.h"
#include "tests/support/WindowShapes.h"
#include "tools/playthrough/Playthrough.h"

namespace {

const std::string kScriptFolder = std::string(QV_SOURCE_DIR) + "/tests/playthrough";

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
    // The deaths it goes on through, and the one that stops it where it expects a death.
    EXPECT_EQ(result.deaths, script.deaths + (script.expectedStop == Playthrough::Stop::Death))
        << result.describe();
    EXPECT_EQ(result.keysMissed, 0);
}

// level000's script drives the running player through the game's own input: the intro opened half
// a second in keeps him off screen through its chase, runs him in and hands him back before the
// first key; while right is held he never moves left, each jump press lifts him off the floor
// within the step, his shots take both goombas and the bats on his way (no bat drawn sunk into the
// floor it swoops over), the camera follows him into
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
    float batInFloor = 0.0f;
    while (run.step()) {
        const int step = run.result().steps;
        batInFloor =
            std::max(batInFloor, testkit::deepestBatInFloor(*run.game().world, *run.game().session->tileMap,
                                                            Quorvan::gManagers->renderer->updateCounter));
        // The enemies it shoots down, seen dead before the world's next pass deletes them.
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* e : enemies) {
            if (e->dead && e->typeId == ThingyType::Goomba) shotGoombas.insert(e->serial);
            if (e->dead && e->typeId == ThingyType::EnemyBat) shotBats.insert(e->serial);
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
        // The wagon's road is clear wherever the camera shows it: no solid tile in its box (from
        // its wheels' feet up to its cover, shaft to tailboard).
        if (scene && run.game().session->gameCamera->screenDistance(scene->wagon->position) < 1.2f) {
            const Quorvan::Vec3 w = scene->wagon->position;
            for (float dx = -11.0f; dx <= 16.0f; dx += 3.0f)
                for (float dy = 1.0f; dy <= 11.0f; dy += 5.0f)
                    if (run.game().session->tileMap->getTileAt(w.x + dx, w.y + dy, 0.0f, 1))
                        ADD_FAILURE() << "step " << step << ": the wagon at x " << w.x << " meets a tile at ("
                                      << w.x + dx << ", " << w.y + dy << ")";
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
    EXPECT_EQ(jumps, 5);  // the pit, the big block, the doorway, a low bat and the last crates
    EXPECT_GT(introEnd, 300);
    EXPECT_EQ(Quorvan::gManagers->soundManager->musicName, "spaceground");
    EXPECT_GE(shotGoombas.size(), 2u);
    EXPECT_GE(shotBats.size(), 1u);
    EXPECT_LE(batInFloor, 0.05f) << "a bat drawn sunk into the floor";
    const Playthrough::Result& result = run.result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_EQ(result.deaths, 0);
    ASSERT_GE(result.menus.size(), 2u);
    EXPECT_EQ(result.menus.front().menuId, kMenuIntroCutscene);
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
    run.game().world->collectGroup(ThingyGroup::Players, players);
    ASSERT_EQ(players.size(), 1u);
    const PlayerStandard* p = testkit::asPlayerStandard(players[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->dying);
    EXPECT_EQ(p->health, 0.0f);
    EXPECT_GT(p->unit->position.x, 155.0f);
    EXPECT_LT(p->unit->position.x, 195.0f);
    EXPECT_LT(p->unit->position.y, -14.0f);  // at the spikes' top, 15 below the floor's
    EXPECT_TRUE(run.game().menuStack->hasMenu(kMenuDeath));
}

// level015's script flies the rocket through the space flight: it is carried right with the window,
// never falls behind its left edge, climbs over and dives under the obstacles where the script
// steers it, shoots every robot head that flies at it (their death effects) and the asteroids in its
// line, meets each space horse that tumbles at it from ahead (shot down, or left behind alive),
// passes high over the big rock low in the field and reaches the player box at the end, whole.
TEST(PlaythroughOfLevel015, TheRocketFliesToTheEndShootingTheHeadsTheHorsesAndTheRocks) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level015.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    testkit::StartRecorder recorder;
    Playthrough::Run run(script);
    const auto rocket = [&run]() -> PlayerRocket* {
        std::vector<Thingy*> players;
        run.game().world->collectGroup(ThingyGroup::Players, players);
        return players.size() == 1 ? dynamic_cast<PlayerRocket*>(players[0]) : nullptr;
    };
    float highest = -100.0f, lowest = 100.0f;
    float overTheBigRock = -100.0f;  // the rocket's lowest height while level with the big rock
    std::set<std::uint64_t> rocksShot;
    // The horses spawned ahead of the rocket (a spot the rocket has passed may spawn one again
    // behind it, off the view), each shot down or passed while it still tumbled.
    std::map<std::uint64_t, char> horses;  // 'k' killed, 'p' passed, '?' not met yet
    while (run.step()) {
        const int step = run.result().steps;
        const PlayerRocket* r = rocket();
        ASSERT_NE(r, nullptr) << "step " << step;
        const GameCamera& camera = *run.game().session->gameCamera;
        EXPECT_GE(r->truePosition.x, camera.boundsMin.x + 5.0f - 1e-3f) << "step " << step;
        highest = std::max(highest, r->truePosition.y);
        lowest = std::min(lowest, r->truePosition.y);
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* e : enemies) {
            if (e && e->typeId == ThingyType::SpaceHorse) {
                const auto* horse = static_cast<const SpaceHorse*>(e);
                auto met = horses.find(e->serial);
                if (met == horses.end()) {
                    if (horse->anchor.x < r->truePosition.x) continue;
                    met = horses.emplace(e->serial, '?').first;
                }
                if (met->second != '?') continue;
                if (horse->state == 100)
                    met->second = 'k';
                else if (horse->anchor.x + 20.0f < r->truePosition.x)
                    met->second = 'p';
            }
            if (!e || e->typeId != ThingyType::EnemyAsteroid) continue;
            if (e->dead && e->health <= 0.0f) rocksShot.insert(e->serial);
            const auto* rock = static_cast<const EnemyAsteroid*>(e);
            if (rock->scale > 2.0f && std::fabs(e->unit->position.x - r->truePosition.x) < 5.0f)
                overTheBigRock = std::max(overTheBigRock, r->truePosition.y - e->unit->position.y);
        }
    }
    const Playthrough::Result& result = run.result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_EQ(result.deaths, 0);
    const PlayerRocket* r = rocket();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->health, 4.0f);
    EXPECT_GT(r->truePosition.x, 1700.0f);
    EXPECT_GT(highest, 10.0f) << "over the first spiked column";
    EXPECT_LT(lowest, -14.0f) << "under the hanging hull";
    EXPECT_GE(recorder.of(testkit::StartRecorder::Kind::Effect, "animal_death").size(), 4u);
    EXPECT_GE(rocksShot.size(), 3u);
    EXPECT_GT(overTheBigRock, 20.0f) << "the big rock passed below";
    std::string meetings;
    for (const auto& [serial, how] : horses) meetings += how;
    EXPECT_EQ(meetings, "kkpkp") << "the horses in spawn order: shot, shot, passed under, shot, climbed over";
}

// level015_spikes flies into the first spiked column: the crash opens the death screen, which
// restarts the level with a new rocket at the start, and that one flies the level to its end.
TEST(PlaythroughOfLevel015, TheCrashIntoTheSpikesRestartsTheFlightWhichThenReachesTheEnd) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level015_spikes.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    float crashX = 0.0f;
    int crashStep = -1, deathScreenStep = -1, restartStep = -1;
    const PlayerRocket* last = nullptr;
    while (run.step()) {
        const int step = run.result().steps;
        std::vector<Thingy*> players;
        run.game().world->collectGroup(ThingyGroup::Players, players);
        const auto* r = players.size() == 1 ? dynamic_cast<const PlayerRocket*>(players[0]) : nullptr;
        if (r && crashStep < 0) crashX = r->truePosition.x;
        if (!r && last && crashStep < 0) crashStep = step;
        if (deathScreenStep < 0 && run.game().menuStack->hasMenu(kMenuDeath)) deathScreenStep = step;
        if (r && crashStep >= 0 && restartStep < 0) {
            restartStep = step;
            EXPECT_LT(r->truePosition.x, 1.0f) << "the new rocket starts at the start";
        }
        last = r;
    }
    const Playthrough::Result& result = run.result();
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu) << result.describe();
    EXPECT_EQ(result.deaths, 1);
    EXPECT_GT(crashX, 225.0f);  // at the column that stands from x 245
    EXPECT_LT(crashX, 250.0f);
    EXPECT_GT(deathScreenStep, 0);
    EXPECT_LE(deathScreenStep, crashStep);
    EXPECT_GT(restartStep, crashStep);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->health, 4.0f);
    EXPECT_GT(last->truePosition.x, 1700.0f);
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
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* t : enemies)
            if (t->typeId == ThingyType::BigMacBoss) return static_cast<const BigMacBoss*>(t);
        return nullptr;
    };
    ASSERT_NE(boss(), nullptr) << "dormant from the level's start";
    int introStep = -1, killStep = -1, goneStep = -1;
    bool gamePausedInIntro = false;
    while (run.step()) {
        const int step = run.result().steps;
        const BigMacBoss* b = boss();
        if (b && b->frame.state == BossState::Intro && introStep < 0) introStep = step;
        if (b && b->frame.state == BossState::Intro && run.game().world->gameTimer->paused != 0.0f)
            gamePausedInIntro = true;
        if (b && b->frame.state == BossState::Death && killStep < 0) killStep = step;
        if (!b && killStep >= 0 && goneStep < 0) goneStep = step;
    }
    const Playthrough::Result& result = run.result();
    std::printf("level004: woken at step %d, killed at %d, gone at %d, %s\n", introStep, killStep, goneStep,
                result.describe().c_str());
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_EQ(result.deaths, 0);
    EXPECT_TRUE(gamePausedInIntro);
    ASSERT_GT(introStep, 0);
    ASSERT_GT(killStep, introStep);
    EXPECT_NEAR(goneStep - killStep, 85.0 / 72 * 60, 2) << "removed 85/72 s after the kill";
    EXPECT_NEAR(result.steps - killStep, 1.5 * 60, 2) << "the stage clear 1.5 s after the first notice";
    std::vector<Thingy*> players;
    run.game().world->collectGroup(ThingyGroup::Players, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_GT(players[0]->health, 0.0f);
    EXPECT_GT(players[0]->unit->position.x, 400.0f) << "in the arena";
}

// level014's fight, at every window shape: the player walks into the arena, whose player box frames
// the camera on it and wakes the claw boss; its intro holds the game while its claw flies out and
// back; it punches, swings, lands, shoots and climbs, always on the screen, and the player's shots
// bring it down; its one notice at its removal opens the bounds to the lift and the rocket and the
// space cutscene in the same step, with the player alive.
class PlaythroughOfLevel014 : public ::testing::TestWithParam<testkit::WindowShape> {};

TEST_P(PlaythroughOfLevel014, TheClawBossFightsWithEveryAttackAndItsNoticeOpensTheSpaceCutscene) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level014.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run, GetParam().width, GetParam().height};
    Playthrough::Run run(script);
    const auto boss = [&run]() -> const BionicBoss* {
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* t : enemies)
            if (t->typeId == ThingyType::BionicBoss) return static_cast<const BionicBoss*>(t);
        return nullptr;
    };
    ASSERT_NE(boss(), nullptr) << "dormant from the level's start";
    int introStep = -1, killStep = -1, goneStep = -1;
    float openedTo = 0.0f;
    bool gamePausedInIntro = false, clawOutInIntro = false;
    std::set<int> attacks;
    float arenaMin = 0.0f, arenaMax = 0.0f;
    int attackSteps = 0, offScreen = 0;
    std::string firstOffScreen;
    for (bool more = true; more;) {
        more = run.step();
        const int step = run.result().steps;
        const BionicBoss* b = boss();
        if (b && b->frame.state == BossState::Intro) {
            if (introStep < 0) introStep = step;
            gamePausedInIntro = gamePausedInIntro || run.game().world->gameTimer->paused != 0.0f;
            clawOutInIntro = clawOutInIntro || !b->clawAttached;
        }
        if (b && b->frame.state >= BionicBoss::kArmPunch && b->frame.state <= BionicBoss::kClimb) {
            attacks.insert(b->frame.state);
            const GameCamera& camera = *run.game().session->gameCamera;
            arenaMin = camera.boundsMin.x;
            arenaMax = camera.boundsMax.x;
            // Its feet and its hang point, the top of its body, through the camera's projection.
            const float feet = camera.screenDistance(b->unit->position);
            const float top = camera.screenDistance(b->hangPoint);
            ++attackSteps;
            if ((feet > 1.0f || top > 1.0f) && offScreen++ == 0)
                firstOffScreen = "step " + std::to_string(step) + ", state " +
                                 std::to_string(b->frame.state) + ", screen distances " +
                                 std::to_string(feet) + " and " + std::to_string(top);
        }
        if (b && b->frame.state == BossState::Death && killStep < 0) killStep = step;
        if (!b && killStep >= 0 && goneStep < 0) {
            goneStep = step;
            openedTo = run.game().session->gameCamera->boundsMax.x;
        }
    }
    const Playthrough::Result& result = run.result();
    std::printf("level014 at %s: woken at step %d, killed at %d, gone at %d, %s\n", GetParam().name,
                introStep, killStep, goneStep, result.describe().c_str());
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, kMenuStageClear) << "the space cutscene ends in the stage clear";
    EXPECT_EQ(result.deaths, 0);
    EXPECT_TRUE(gamePausedInIntro);
    EXPECT_TRUE(clawOutInIntro);
    EXPECT_EQ(attacks, (std::set<int>{3, 4, 5, 6, 7}));
    EXPECT_GT(attackSteps, 0);
    EXPECT_EQ(offScreen, 0) << "of " << attackSteps << " attack steps; the first: " << firstOffScreen;
    EXPECT_FLOAT_EQ(arenaMin, -160.0f);
    EXPECT_FLOAT_EQ(arenaMax, 25.0f) << "the arena stays left of the lift and the rocket";
    ASSERT_GT(introStep, 0);
    ASSERT_GT(killStep, introStep);
    EXPECT_NEAR(goneStep - killStep, 85.0 / 96 * 60, 2) << "removed 85/96 s after the kill";
    const auto cutscene =
        std::find_if(result.menus.begin(), result.menus.end(),
                     [](const Playthrough::MenuOpened& m) { return m.menuId == kMenuSpaceCutscene; });
    ASSERT_NE(cutscene, result.menus.end());
    EXPECT_EQ(cutscene->step + 1, goneStep) << "the cutscene opens with the notice";
    EXPECT_FLOAT_EQ(openedTo, 470.0f) << "opened to the rocket";
    std::vector<Thingy*> players;
    run.game().world->collectGroup(ThingyGroup::Players, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_GT(players[0]->health, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Shapes, PlaythroughOfLevel014, ::testing::ValuesIn(testkit::kWindowShapes),
                         [](const ::testing::TestParamInfo<testkit::WindowShape>& info) {
                             return std::string(info.param.name);
                         });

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
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* t : enemies) {
            if (t->typeId != ThingyType::EnemyHorseBandit) continue;
            const auto* horse = static_cast<const EnemyHorseBandit*>(t);
            seen.insert(t->serial);
            if (horse->state >= EnemyHorseBandit::kKilled) killed.insert(t->serial);
        }
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::EndMenu);
    EXPECT_GE(seen.size(), 2u);
    EXPECT_EQ(killed.size(), 3u);
    std::vector<Thingy*> players;
    run.game().world->collectGroup(ThingyGroup::Players, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->health, 4.0f);
}

// level009's fight at the end of the train: the player walks off the last car onto the flatcar,
// whose player box wakes the locomotive; its intro pauses the game for about 7.35 s; it drives,
// drops bombs, jets fire and punches while the player shoots its head from where none of it
// reaches; it dies, its notice opens the stage clear at once, and the camera is still held on the
// arena, one screen centred 60 above the boss's spawn point.
TEST(PlaythroughOfLevel009, TheLocomotiveWakesFightsAndDiesBeforeTheStageClear) {
    Playthrough::Script script;
    std::string error;
    ASSERT_TRUE(Playthrough::loadScript(kScriptFolder + "/level009.script", script, error)) << error;
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Playthrough::Run run(script);
    const auto boss = [&run]() -> const TrainBoss* {
        std::vector<Thingy*> enemies;
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* t : enemies)
            if (t && t->typeId == ThingyType::TrainBoss) return static_cast<const TrainBoss*>(t);
        return nullptr;
    };
    ASSERT_NE(boss(), nullptr) << "dormant from the level's start";
    const Quorvan::Vec3 origin = boss()->arenaOrigin;
    int introStep = -1, fightStep = -1, killStep = -1, goneStep = -1;
    bool gamePausedInIntro = false;
    std::set<int> attacks;
    std::set<std::uint64_t> fireballs, bombs;
    while (run.step()) {
        const int step = run.result().steps;
        std::vector<Thingy*> shots, enemies;
        run.game().world->collectGroup(ThingyGroup::Bullets, shots);
        run.game().world->collectGroup(ThingyGroup::Enemies, enemies);
        for (const Thingy* t : shots)
            if (t && t->typeId == ThingyType::FireBallCannonShot) fireballs.insert(t->serial);
        for (const Thingy* t : enemies)
            if (t && t->typeId == ThingyType::TrainBomb) bombs.insert(t->serial);
        const TrainBoss* b = boss();
        if (b && b->frame.state == BossState::Intro && introStep < 0) introStep = step;
        if (b && b->frame.state == BossState::Intro && run.game().world->gameTimer->paused != 0.0f)
            gamePausedInIntro = true;
        if (b && b->frame.state == BossState::Wait && fightStep < 0) fightStep = step;
        if (b && b->frame.state > BossState::Wait && b->frame.state < BossState::Death)
            attacks.insert(b->frame.state);
        if (b && b->frame.state == BossState::Death && killStep < 0) killStep = step;
        if (!b && killStep >= 0 && goneStep < 0) goneStep = step;
    }
    const Playthrough::Result& result = run.result();
    // Removed in the step whose notice opened the stage clear, the run's last.
    if (!boss() && killStep >= 0 && goneStep < 0) goneStep = result.steps;
    std::printf(
        "level009: woken at step %d, fighting at %d, killed at %d, gone at %d, %zu fireballs, %zu bombs, "
        "%s\n",
        introStep, fightStep, killStep, goneStep, fireballs.size(), bombs.size(), result.describe().c_str());
    EXPECT_EQ(result.stop, Playthrough::Stop::EndMenu);
    EXPECT_EQ(result.endMenu, kMenuStageClear);
    EXPECT_EQ(result.deaths, 0);
    EXPECT_TRUE(gamePausedInIntro);
    ASSERT_GT(introStep, 0);
    EXPECT_NEAR(fightStep - introStep, 7.35 * 60, 3) << "the intro";
    EXPECT_EQ(attacks, (std::set<int>{TrainBoss::kBellyFire, TrainBoss::kMouthFire, TrainBoss::kPunch}));
    EXPECT_GT(fireballs.size(), 50u) << "a jet";
    EXPECT_GE(bombs.size(), 1u);
    ASSERT_GT(killStep, fightStep);
    EXPECT_NEAR(goneStep - killStep, 2.0 * 60, 2) << "removed 2 s after the kill";
    EXPECT_EQ(result.steps, goneStep) << "the stage clear at its notice";
    std::vector<Thingy*> players;
    run.game().world->collectGroup(ThingyGroup::Players, players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0]->health, 4.0f) << "where the player stood, none of it reached";
    EXPECT_GT(players[0]->unit->position.x, 960.0f) << "on the flatcar";
    const GameCamera& camera = *run.game().session->gameCamera;
    const HalfView half = camera.halfViewAt(origin.z + 300.0f);
    const float halfHeight = half.height, halfWidth = half.width;
    EXPECT_NEAR(camera.boundsMin.x, origin.x - halfWidth, 0.01f);
    EXPECT_NEAR(camera.boundsMax.x, origin.x + halfWidth, 0.01f);
    EXPECT_NEAR(camera.boundsMin.y, origin.y + 60.0f - halfHeight, 0.01f);
    EXPECT_GT(camera.panWeight, 0.0f);
    EXPECT_NEAR(camera.panTarget.x, origin.x, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Playthrough, Level, ::testing::ValuesIn(testkit::playthroughScriptNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
