// The fight search on a fixture duel written into a temporary folder: a player that steps one unit
// a step and hurts the enemy with a shot only from 10 units in, while standing beyond 20 units in
// between 0.5 s and 1 s kills him, so that neither standing nor running in wins: the search must
// time its moves. The rows it prints, runs of taps as repeat rows, win when the level is played
// afresh. A watched enemy that leaves the screen rules a win out, unless it is its wreck that falls
// out of it. And the pattern syntax.
#include "tools/playthrough/Search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/ControllerManager.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuIds.h"
#include "game/base/MenuStack.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestTypeIds.h"
#include "tools/playthrough/Playthrough.h"

namespace {

constexpr int kEnemyType = testkit::TestTypeId::SearchEnemy;
constexpr int kFleeingEnemyType = testkit::TestTypeId::SearchFleeingEnemy;
constexpr int kSinkingEnemyType = testkit::TestTypeId::SearchSinkingEnemy;

Thingy* findEnemy() {
    std::vector<Thingy*> enemies;
    Game::instance()->world->collectGroup(ThingyGroup::Enemies, enemies);
    return enemies.empty() ? nullptr : enemies.front();
}

class Duellist : public Player {
  public:
    explicit Duellist(Quorvan::Unit* unit) : Player(unit, 0) { health = 1.0f; }
    void update(float time, float) override {
        const Quorvan::VirtualController* pad = Quorvan::gManagers->controllerManager->getController();
        unit->position.x += pad->direction.x > 0.5f ? 1.0f : pad->direction.x < -0.5f ? -1.0f : 0.0f;
        const float x = unit->position.x;
        if (pad->pressed(pad->fireMask) && x >= 10.0f)
            if (Thingy* enemy = findEnemy()) enemy->health -= 1.0f;
        if (time >= 0.5f && time < 1.0f && x > 20.0f) dead = true;
    }
    void teleport(float, float, float) override {}
    int hit(Thingy*, Quorvan::Vec3, Quorvan::Vec3, float, int, Quorvan::Vec3) override { return 0; }
    void clampToCamera() override {}
    void updateCamera(float, float) override {}
};

// Opens the stage clear as it dies.
class Target : public Thingy {
  public:
    explicit Target(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Enemies) { health = maxHealth = 6.0f; }
    void update(float, float) override {
        if (health > 0.0f || dead) return;
        dead = true;
        Game::instance()->menuStack->openMenu(kMenuStageClear);
    }
};

// Goes far off the screen for its last hits.
class FleeingTarget : public Target {
  public:
    using Target::Target;
    void update(float time, float dt) override {
        unit->position.x = health <= 2.0f ? 5000.0f : 0.0f;
        Target::update(time, dt);
    }
};

// Out of health, its wreck falls far off the screen and goes ten steps later.
class SinkingTarget : public Target {
  public:
    using Target::Target;
    void update(float time, float dt) override {
        if (health > 0.0f || dead) return;
        unit->position.x = 5000.0f;
        if (++sunk >= 10) Target::update(time, dt);
    }
    int sunk = 0;
};

template <class T>
Thingy* make(Quorvan::Unit* unit) {
    return new T(unit);
}

class FightSearch : public ::testing::Test {
  protected:
    void writeLevel(int enemyType) {
        folder.write("data/levels/level990.level", "0 0 1 1\n");
        folder.write("data/levels/level990.event",
                     "{\nSpawnPlayer{ pos 0 10 0 rot 0 0 1 0 mesh player }\n"
                     "SpawnThingy{ pos 0 10 0 rot 0 0 1 0 mesh enemy type " +
                         std::to_string(enemyType) + " }\nStartupTriggers 2 0 1\n}\n");
    }
    Playthrough::Script script(const std::string& text) {
        Playthrough::Script parsed;
        std::string error;
        EXPECT_TRUE(Playthrough::parseScript("level level990\nlimit 240\n" + text, parsed, error)) << error;
        return parsed;
    }
    Playthrough::SearchOptions window() {
        Playthrough::SearchOptions options;
        options.from = 6;
        options.to = 240;
        options.chunk = 12;
        options.lookahead = 24;
        options.workers = 4;
        options.maxBacktracks = 10;
        for (const char* text : {"fire:2 -:2", "right fire:2 right:2", "left fire:2 left:2", "-:1"}) {
            Playthrough::Pattern p;
            std::string error;
            EXPECT_TRUE(Playthrough::parsePattern(text, p, error)) << error;
            options.patterns.push_back(p);
        }
        return options;
    }

    testkit::TempDir folder;
    testkit::ScopedWorkingDirectory cwd{folder.path()};
    testkit::ClassOverride players_{ThingyType::PlayerStandard, make<Duellist>};
    testkit::ClassOverride enemies_{kEnemyType, make<Target>};
    testkit::ClassOverride fleeingEnemies_{kFleeingEnemyType, make<FleeingTarget>};
    testkit::ClassOverride sinkingEnemies_{kSinkingEnemyType, make<SinkingTarget>};
};

TEST_F(FightSearch, FindsRowsThatGoInShootComeOutInTimeAndWinAfresh) {
    writeLevel(kEnemyType);
    // The rows before the window are kept; the ones in it are searched again.
    const Playthrough::Script given = script("0\n3 left\n6 fire\n8\n");
    const Playthrough::SearchResult found = Playthrough::searchFight(given, window());
    ASSERT_TRUE(found.found) << found.error;
    ASSERT_FALSE(found.rows.empty());
    EXPECT_GE(found.rows.front().step, 6);
    EXPECT_GT(found.candidates, 0);
    EXPECT_EQ(found.result.stop, Playthrough::Stop::EndMenu) << found.result.describe();

    // The rows are printed with their runs of taps as repeat rows; played afresh from them, the
    // script wins: out of the danger and back in.
    const std::string printed = Playthrough::formatRows(found.rows);
    EXPECT_NE(printed.find("\nfrom "), std::string::npos) << printed;
    const Playthrough::Script replayed = script("0\n3 left\n" + printed);
    testkit::HeadlessEngine engine;
    Playthrough::Run run(replayed);
    float maxX = -1000.0f, xInDanger = -1000.0f;
    while (run.step()) {
        std::vector<Thingy*> players;
        run.game().world->collectGroup(ThingyGroup::Players, players);
        ASSERT_EQ(players.size(), 1u);
        const float x = players[0]->unit->position.x;
        maxX = std::max(maxX, x);
        const int n = run.result().steps;
        if (n > 30 && n <= 60) xInDanger = std::max(xInDanger, x);
    }
    EXPECT_EQ(run.result().stop, Playthrough::Stop::EndMenu) << run.result().describe();
    EXPECT_EQ(run.result().deaths, 0);
    EXPECT_EQ(run.result().steps, found.result.steps);
    EXPECT_GE(maxX, 10.0f);
    EXPECT_LE(xInDanger, 20.0f);
}

TEST_F(FightSearch, AWatchedEnemyLeavingTheScreenRulesTheWinOut) {
    writeLevel(kFleeingEnemyType);
    const Playthrough::Script given = script("0\n");
    Playthrough::SearchOptions options = window();
    EXPECT_TRUE(Playthrough::searchFight(given, options).found) << "unwatched, it is won";
    options.inView = kFleeingEnemyType;
    options.maxBacktracks = 3;
    const Playthrough::SearchResult watched = Playthrough::searchFight(given, options);
    EXPECT_FALSE(watched.found);
    EXPECT_FALSE(watched.error.empty());
}

TEST_F(FightSearch, AWatchedEnemysWreckMayFallOutOfTheScreen) {
    writeLevel(kSinkingEnemyType);
    Playthrough::SearchOptions options = window();
    options.inView = kSinkingEnemyType;
    const Playthrough::SearchResult watched = Playthrough::searchFight(script("0\n"), options);
    EXPECT_TRUE(watched.found) << watched.error;
    EXPECT_EQ(watched.result.stop, Playthrough::Stop::EndMenu) << watched.result.describe();
}

TEST(FightSearchPattern, ReadsPhasesOfKeysAndStepCountsAndNamesFaults) {
    Playthrough::Pattern p;
    std::string error;
    ASSERT_TRUE(Playthrough::parsePattern("right fire:2 right:1 -:3", p, error)) << error;
    const std::vector<int> rightFire{39, 88}, right{39}, none;
    EXPECT_EQ(p.keys, (std::vector<std::vector<int>>{rightFire, rightFire, right, none, none, none}));
    EXPECT_EQ(p.keysAt(6), rightFire) << "a round plays again";
    ASSERT_TRUE(Playthrough::parsePattern("left jump", p, error)) << error;
    EXPECT_EQ(p.keys, (std::vector<std::vector<int>>{{37, 90}})) << "one step without a count";
    for (const char* bad : {"", "fire:0", "fire:x", "fire:", "jmup:2"}) {
        EXPECT_FALSE(Playthrough::parsePattern(bad, p, error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    EXPECT_EQ(Playthrough::formatRows({{12, {39, 88}}, {14, {}}, {20, {'A'}}}), "12 right fire\n14\n20 a\n");
}

}  // namespace
