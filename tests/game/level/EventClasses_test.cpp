// The level's event classes, each run in a session of its own from an event file, with stand-in
// game objects: spawners and their objects' life cycles, player areas, logic, actions and the camera
// events, through restarts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/MenuStack.h"
#include "game/level/ActionEvents.h"
#include "game/level/CameraEvents.h"
#include "game/level/EventManager.h"
#include "game/level/GameCamera.h"
#include "game/level/LogicEvents.h"
#include "game/level/PlayerEvents.h"
#include "game/level/Session.h"
#include "game/level/SpawnEvents.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "tests/support/MenuKit.h"
#include "tests/support/MenuOverride.h"
#include "tests/support/ShellKit.h"

namespace {

using Quorvan::Vec3;
using testkit::StandInEnemy;
using testkit::StandInPlayer;

// The camera at the following's distance (180) above a player at the origin sees 48.2 units up and
// 85.7 units to the side.
constexpr float kHalfHeight = 0.267949192f * GameCamera::kFollowDistance;
constexpr float kHalfWidth = kHalfHeight * 1280.0f / 720.0f;

// The player at the origin (feet), first on the start-up list of every level below.
const std::string kPlayer = "SpawnPlayer{ pos 0 1 0 rot 0 0 1 0 mesh player }\n";
// A probe: its hits count how often it was fired (its own activation waits 1000 s).
const std::string kProbe = "Delay{ pos 0 0 0 time 1000 }\n";

class EventClasses : public ::testing::Test {
  protected:
    testkit::ShellEngine engine;
    testkit::StandIns standIns;
    Game* game = nullptr;

    void SetUp() override { game = &engine.game(); }
    void TearDown() override { Quorvan::setRandomSource(nullptr); }

    // Starts a session of a level whose event file is the given blocks and start-up list.
    void load(const std::string& blocks, const std::string& startup) {
        engine.write("data/levels/level007.event", "{\n" + blocks + "StartupTriggers " + startup + "\n}\n");
        game->currentLevel = 7;
        game->startSession();
    }
    Session& session() { return *game->session; }
    EventManager& events() { return *session().eventManager; }
    GameCamera& camera() { return *session().gameCamera; }
    template <typename T>
    T* event(int index) {
        return dynamic_cast<T*>(events().getEvent(index));
    }
    int fired(int probe) { return events().getEvent(probe)->hits; }
    // The object an event keeps, while it lives.
    Thingy* resolved(ThingyRef ref) { return game->world->resolve(ref); }

    void step(float dt = 1.0f / 60.0f) {
        Quorvan::TimerManager* timers = Quorvan::TimerManager::instance();
        timers->step = dt;
        timers->substeps = 1;
        timers->updateTimers();
        ++Quorvan::gManagers->renderer->updateCounter;
        if (game->menuStack->update(0, dt)) return;
        session().update(timers->getTimer("game")->dt);
    }
    void run(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds - 1e-6f; t += dt) step(dt);
    }
    StandInPlayer* player(size_t which = 0) {
        auto players = testkit::liveObjects(ThingyGroup::Players);
        return which < players.size() ? static_cast<StandInPlayer*>(players[which]) : nullptr;
    }
    std::vector<StandInEnemy*> enemies() {
        std::vector<StandInEnemy*> out;
        for (Thingy* t : testkit::liveObjects(ThingyGroup::Enemies))
            out.push_back(static_cast<StandInEnemy*>(t));
        return out;
    }
    // Puts the player's feet at x (y 0) and the camera onto it at the next step.
    void movePlayer(float x, float y = 0) {
        player()->moveTo(Vec3{x, y, 0});
        camera().snap = true;
    }
};

// ---- Spawners ------------------------------------------------------------------------------------

TEST_F(EventClasses, SpawnEnemyComesOnScreenAfterActivationThenRespawnsInTheBandThreeSecondsAfterDeath) {
    load(kPlayer +
             "SpawnEnemy{ pos 50 0 0 rot 0 0 1 0 mesh enemy type 213\ntriggers 1 2\nparam 3 7.5\nparam 1 "
             "2\n}\n" +
             kProbe,
         "2 0 1");
    EXPECT_TRUE(enemies().empty());
    step();  // on screen, right after its activation
    ASSERT_EQ(enemies().size(), 1u);
    StandInEnemy* enemy = enemies()[0];
    EXPECT_EQ(enemy->linkedEvent, 1);
    EXPECT_EQ(enemy->params, (std::vector<std::pair<int, float>>{{3, 7.5f}, {1, 2.0f}}));
    EXPECT_FLOAT_EQ(enemy->unit->position.x, 50.0f);

    enemy->kill();
    step();  // it tells its event: the event fires and waits
    EXPECT_TRUE(enemies().empty());
    EXPECT_EQ(fired(2), 1);
    auto* spawner = event<SpawnEnemyEvent>(1);
    EXPECT_FLOAT_EQ(spawner->respawnDelay, 3.0f - 1.0f / 60.0f);  // counted down in the same step

    movePlayer(50 - 1.4f * kHalfWidth);  // the spot in the band 1.25 .. 1.5
    run(2.9f);
    EXPECT_TRUE(enemies().empty());  // still waiting
    // The delay is over: the spot spawns only strictly inside the band, on both of its sides.
    for (float outside : {1.51f, 1.24f}) {
        movePlayer(50 - outside * kHalfWidth);
        run(0.2f);
        EXPECT_NEAR(camera().screenDistance(Vec3{50, 10, 0}), outside, 2e-3f);
        EXPECT_TRUE(enemies().empty()) << outside;
    }
    movePlayer(50 - 1.49f * kHalfWidth);
    step();
    ASSERT_EQ(enemies().size(), 1u);
    EXPECT_EQ(testkit::liveEnemies(), 1);

    // The spot on screen again after a death: the delay passes, but only the band spawns.
    enemies()[0]->kill();
    step();
    movePlayer(50);
    run(3.5f);
    EXPECT_TRUE(enemies().empty());
    movePlayer(50 + 1.26f * kHalfWidth);
    step();
    EXPECT_NEAR(camera().screenDistance(Vec3{50, 10, 0}), 1.26f, 2e-3f);
    EXPECT_EQ(enemies().size(), 1u);
    EXPECT_EQ(fired(2), 2);
}

TEST_F(EventClasses, SpawnEnemyLetsGoBeyondTwoPointSixAndMayComeBackAtOnce) {
    load(kPlayer + "SpawnEnemy{ pos 50 0 0 rot 0 0 1 0 mesh enemy type 213\ntriggers 1 2\n}\n" + kProbe,
         "2 0 1");
    step();
    ASSERT_EQ(enemies().size(), 1u);
    movePlayer(50 - 2.59f * kHalfWidth);  // the enemy (at its spot) is 2.59 half-screens away: kept
    step();
    step();
    EXPECT_EQ(enemies().size(), 1u);
    movePlayer(50 - 2.61f * kHalfWidth);  // beyond 2.6
    step();
    EXPECT_NEAR(camera().screenDistance(Vec3{50, 0, 0}), 2.61f, 2e-3f);
    step();  // flagged in the first step, deleted by the world in the next
    EXPECT_TRUE(enemies().empty());
    EXPECT_EQ(fired(2), 0);  // a despawn is not a death
    EXPECT_EQ(resolved(event<SpawnEnemyEvent>(1)->spawned), nullptr);
    movePlayer(50 - 1.4f * kHalfWidth);
    step();
    EXPECT_EQ(enemies().size(), 1u);  // no respawn delay
}

// The band is measured at the spot 10 above the spawner, whichever way the view comes to it.
TEST_F(EventClasses, SpawnEnemyMeasuresItsBandTenAboveItsSpot) {
    load(kPlayer + "SpawnEnemy{ pos 0 67.5 0 rot 0 0 1 0 mesh enemy type 213 }\n", "2 0 1");
    step();
    ASSERT_EQ(enemies().size(), 1u);
    enemies()[0]->kill();
    step();
    movePlayer(-400);  // away while the respawn delay runs
    run(3.2f);
    EXPECT_TRUE(enemies().empty());
    movePlayer(0);  // the spot 57.5 above the view's middle, the point above it 67.5: 1.4
    step();
    EXPECT_NEAR(camera().screenDistance(Vec3{0, 77.5f, 0}), 1.4f, 2e-3f);
    EXPECT_EQ(enemies().size(), 1u);
}

// An object that removes itself off screen is deleted by the world well before its spawner lets go
// of it at 2.6 half-screens: the spawner must not keep the freed object.
TEST_F(EventClasses, SpawnEnemyForgetsAnObjectTheWorldRemovedOffScreen) {
    load(kPlayer + "SpawnEnemy{ pos 50 0 0 rot 0 0 1 0 mesh enemy type 213\ntriggers 1 2\n}\n" + kProbe,
         "2 0 1");
    step();
    ASSERT_EQ(enemies().size(), 1u);
    enemies()[0]->removeWhenOffScreen = true;
    movePlayer(50 - 2.0f * kHalfWidth);  // 2 half-screens: beyond 1.2, not yet 2.6
    step();
    step();
    EXPECT_TRUE(enemies().empty());
    EXPECT_EQ(resolved(event<SpawnEnemyEvent>(1)->spawned), nullptr);
    EXPECT_EQ(fired(2), 0);
    run(0.5f);  // the spawner's updates touch nothing freed
    movePlayer(50 - 1.4f * kHalfWidth);
    step();
    EXPECT_EQ(enemies().size(), 1u);
}

// A type id without a class leaves a bare unit in the scene at every try; the spawner tries again
// only once its spot has left the band and come back.
TEST_F(EventClasses, SpawnEnemyWithoutAClassRetriesOnlyAfterItsSpotLeftTheBand) {
    load(kPlayer + "SpawnEnemy{ pos 50 0 0 rot 0 0 1 0 mesh enemy type 55 }\n", "2 0 1");
    const size_t unitsBefore = session().scene->units.size();
    auto noSpawns = [&] {
        int n = 0;
        for (const std::string& line : engine.log) n += line == "No Thingy Spawned";
        return n;
    };
    step();  // on screen after the activation: one try
    EXPECT_EQ(noSpawns(), 1);
    movePlayer(50 - 1.4f * kHalfWidth);
    run(1.0f);  // in the band for a second: one more try, not sixty
    EXPECT_EQ(noSpawns(), 2);
    EXPECT_EQ(session().scene->units.size(), unitsBefore + 2);
    movePlayer(50);  // out of the band (on screen) and back
    step();
    movePlayer(50 + 1.3f * kHalfWidth);
    run(0.5f);
    EXPECT_EQ(noSpawns(), 3);
}

TEST_F(EventClasses, RepeatedSpawnKeepsItsIntervalFromItsFirstUpdate) {
    load(
        kPlayer +
            "RepeatedSpawn{ pos 30 0 0 rot 0 0 1 0 mesh enemy type 213 size 0 0 spawntype 0 interval 0.6 }\n",
        "2 0 1");
    std::vector<size_t> counts;
    for (int i = 0; i < 8; ++i) {
        step(0.25f);
        counts.push_back(enemies().size());
    }
    // Spawns in steps 1, 3, 5 and 8: the overshoot of each interval carries over.
    EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 2, 2, 3, 3, 3, 4}));
    for (StandInEnemy* e : enemies()) EXPECT_EQ(e->linkedEvent, 1);
    enemies()[0]->kill();
    step(0.01f);
    EXPECT_EQ(event<RepeatedSpawnEvent>(1)->hits, 1);  // its deaths fire its triggers (none here)
}

// An interval of 0 or less would spawn in every step for ever: such a stream spawns once per
// activation, and the log says so once per event.
TEST_F(EventClasses, RepeatedSpawnWithoutAPositiveIntervalSpawnsOncePerActivation) {
    auto reports = [&] {
        int n = 0;
        for (const std::string& line : engine.log)
            n += line.find("spawning once per activation") != std::string::npos;
        return n;
    };
    int expectedReports = 0;
    for (const std::string interval : {"0", "-1"}) {
        SCOPED_TRACE("interval " + interval);
        load(kPlayer +
                 "RepeatedSpawn{ pos 30 0 0 rot 0 0 1 0 mesh enemy type 213 size 0 0 spawntype 0 interval " +
                 interval + " }\n",
             "2 0 1");
        run(1.0f);
        EXPECT_EQ(enemies().size(), 1u);
        events().fire(1);
        events().fire(1);  // a second hit before the next step changes nothing
        run(1.0f);
        EXPECT_EQ(enemies().size(), 2u);
        EXPECT_EQ(reports(), ++expectedReports);
    }
}

TEST_F(EventClasses, RepeatedSpawnSidesAndRelativeSpots) {
    struct Case {
        int spawnType;
        Vec3 spot;  // with the player's feet at (20, 0, 0) and the camera on it
    };
    const float cx = 20.0f, cy = 10.0f;
    const Case cases[] = {
        {0, {30, 5, 0}},
        {5, {30, 5, 0}},                      // an unknown side moves nothing
        {256, {50, 5, 0}},                    // relative to the player
        {257, {cx + kHalfWidth + 40, 5, 0}},  // right of the view, relative in y
        {1, {cx + kHalfWidth + 40, 5, 0}},    // right of the view
        {2, {cx - kHalfWidth - 40, 5, 0}},    // left
        {3, {30, cy + kHalfHeight + 40, 0}},  // above
        {4, {30, cy - kHalfHeight - 40, 0}},  // below
    };
    for (const Case& c : cases) {
        load(
            "SpawnPlayer{ pos 20 1 0 rot 0 0 1 0 mesh player }\nRepeatedSpawn{ pos 30 5 0 rot 0 0 1 0 mesh "
            "enemy type 213 "
            "size 0 0 spawntype " +
                std::to_string(c.spawnType) + " interval 10 }\n",
            "1 0");
        step();  // the camera onto the player
        events().fire(1);
        step();
        ASSERT_EQ(enemies().size(), 1u) << c.spawnType;
        const Vec3 p = enemies()[0]->unit->position;
        EXPECT_NEAR(p.x, c.spot.x, 1e-2f) << c.spawnType;
        EXPECT_NEAR(p.y, c.spot.y, 1e-2f) << c.spawnType;
    }
}

TEST_F(EventClasses, RepeatedSpawnSkipsASideSpawnNearThatEdgeButKeepsItsRhythm) {
    load(
        kPlayer +
            "RepeatedSpawn{ pos 30 0 0 rot 0 0 1 0 mesh enemy type 213 size 0 0 spawntype 1 interval 0.6 }\n",
        "1 0");
    step(0.01f);
    // The view pinned so that the player stands at 0.9 of the screen's width.
    camera().setPanTarget(-0.8f * kHalfWidth, 10, GameCamera::kFollowDistance, 0);
    step(0.01f);
    ASSERT_NEAR(camera().camera->project(player()->unit->position).x, 0.9f, 1e-3f);
    events().fire(1);
    for (int i = 0; i < 4; ++i) step(0.25f);
    EXPECT_TRUE(enemies().empty());  // the spawns of steps 1 and 3 were skipped
    camera().setPanTarget(0, 0, 0, -1000);
    step(0.25f);
    EXPECT_EQ(enemies().size(), 1u);  // step 5 spawns, as without the skips
}

// A right-side spawn is skipped while the player stands beyond 0.82 of the screen's width, a
// left-side one while it stands before 0.18.
TEST_F(EventClasses, RepeatedSpawnSkipsASideSpawnOnlyPastThatSidesEdgeLine) {
    struct Case {
        int side;
        float playerOnScreen;  // x, 0 the left edge, 1 the right
        bool spawns;
    };
    const Case cases[] = {{1, 0.81f, true}, {1, 0.83f, false}, {2, 0.19f, true}, {2, 0.17f, false}};
    for (const Case& c : cases) {
        load(kPlayer + "RepeatedSpawn{ pos 30 0 0 rot 0 0 1 0 mesh enemy type 213 size 0 0 spawntype " +
                 std::to_string(c.side) + " interval 10 }\n",
             "1 0");
        step(0.01f);
        camera().setPanTarget((0.5f - c.playerOnScreen) * 2 * kHalfWidth, 10, GameCamera::kFollowDistance, 0);
        step(0.01f);
        ASSERT_NEAR(camera().camera->project(player()->unit->position).x, c.playerOnScreen, 1e-3f);
        events().fire(1);
        step(0.01f);
        EXPECT_EQ(enemies().size(), c.spawns ? 1u : 0u) << c.side << " at " << c.playerOnScreen;
    }
}

TEST_F(EventClasses, RepeatedSpawnDrawsItsSpreadYBeforeX) {
    struct Case {
        int firstDraw;  // the y offset's; the second is the x offset's
        float x, y;
    };
    // Each offset runs from 0 to the whole size, both ends included.
    const Case cases[] = {{2047, 30, 20}, {0, 40, 0}};
    for (const Case& c : cases) {
        static int draws = 0, first = 0;
        draws = 0;
        first = c.firstDraw;
        Quorvan::setRandomSource([] { return draws++ == 0 ? first : 2047 - first; });
        load(
            kPlayer +
                "RepeatedSpawn{ pos 30 0 0 rot 0 0 1 0 mesh enemy type 213 size 10 20 spawntype 0 interval 5 "
                "}\n",
            "2 0 1");
        step();
        ASSERT_EQ(enemies().size(), 1u);
        EXPECT_NEAR(enemies()[0]->unit->position.x, c.x, 1e-4f) << c.firstDraw;
        EXPECT_NEAR(enemies()[0]->unit->position.y, c.y, 1e-4f) << c.firstDraw;
    }
}

TEST_F(EventClasses, SpawnThingySpawnsOnDemandAndOnlyWhileItHoldsNone) {
    load(kPlayer + "SpawnThingy{ pos 10 0 0 rot 0 0 1 0 mesh box type 213\ntriggers 1 2\n}\n" + kProbe,
         "1 0");
    step();
    EXPECT_TRUE(enemies().empty());
    events().fire(1);
    events().fire(1);
    ASSERT_EQ(enemies().size(), 1u);
    enemies()[0]->kill();
    step();
    EXPECT_EQ(fired(2), 1);
    events().fire(1);
    ASSERT_EQ(enemies().size(), 1u);
    // A restart lets go of the object (flagged for removal); the world's clear deletes it.
    StandInEnemy* held = enemies()[0];
    event<SpawnThingyEvent>(1)->reset();
    EXPECT_TRUE(held->removeWhenOffScreen);
    EXPECT_EQ(resolved(event<SpawnThingyEvent>(1)->spawned), nullptr);
}

TEST_F(EventClasses, ThingyExistsFromLevelStartAndForwardsActivations) {
    load(kPlayer + "Thingy{ pos 10 0 0 rot 0 0 1 0 mesh door type 213\nparam 0 1\n}\n", "1 0");
    ASSERT_EQ(enemies().size(), 1u);  // spawned at level start, not through the start-up list
    StandInEnemy* door = enemies()[0];
    EXPECT_EQ(door->params.size(), 1u);
    events().fire(1);
    events().fire(1);
    EXPECT_EQ(door->activations, 2);
    session().restart();
    ASSERT_EQ(enemies().size(), 1u);  // a restart makes it again
    EXPECT_EQ(enemies()[0]->activations, 0);
    EXPECT_EQ(resolved(event<ThingyEvent>(1)->spawned), enemies()[0]);
}

TEST_F(EventClasses, SpawnPlayerSpawnsOneUnitBelowItselfOnEveryActivation) {
    load("SpawnPlayer{ pos 40 21 0 rot 90 0 1 0 mesh player\ntriggers 1 1\n}\n" + kProbe, "1 0");
    ASSERT_NE(player(), nullptr);
    EXPECT_FLOAT_EQ(player()->unit->position.y, 20.0f);
    EXPECT_NEAR(player()->unit->rotation.y, std::sin(3.14159265f / 4), 1e-5f);
    EXPECT_EQ(player()->linkedEvent, 0);
    events().fire(0);
    EXPECT_NE(player(1), nullptr);
    events().notifySpawnDone(0);
    EXPECT_EQ(fired(1), 1);
}

// Rail events link a chain; the first one's activation spawns the rail and feeds it the points depth
// first in trigger order. Events of other classes are skipped, the chain's triggers never fire, and
// a chain that links back to an earlier rail event ends.
TEST_F(EventClasses, RailChainsAddTheirPointsDepthFirstAndALoopEnds) {
    load(kPlayer +
             "Rail{ pos 0 0 0\ntriggers 3 2 5 3\n}\n"  // 1: to 2, the probe, 3
             "Rail{ pos 10 0 0\ntriggers 2 4 1\n}\n"   // 2: to 4 and back to 1
             "Rail{ pos 20 0 0 }\n"                    // 3
             "Rail{ pos 15 5 0\ntriggers 1 2\n}\n" +   // 4: back to 2
             kProbe,
         "2 0 1");
    auto rails = testkit::liveObjects(ThingyGroup::Rails);
    ASSERT_EQ(rails.size(), 1u);
    auto* rail = static_cast<testkit::StandInRail*>(rails[0]);
    ASSERT_EQ(rail->points.size(), 4u);
    const float xs[] = {0, 10, 15, 20};
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rail->points[i].x, xs[i]) << i;
    EXPECT_FLOAT_EQ(rail->boundsMax[1], 5.0f);
    EXPECT_EQ(fired(5), 0);
    EXPECT_EQ(resolved(event<RailEvent>(1)->rail), rail);
    EXPECT_FALSE(rail->unit->visible);

    // A restart deletes the rail with the world's clear: the event's old link reads as none, and the
    // chain's new rail is the one it keeps.
    const ThingyRef before = event<RailEvent>(1)->rail;
    session().restart();
    EXPECT_EQ(resolved(before), nullptr);
    ASSERT_EQ(testkit::liveObjects(ThingyGroup::Rails).size(), 1u);
    EXPECT_EQ(resolved(event<RailEvent>(1)->rail), testkit::liveObjects(ThingyGroup::Rails)[0]);
}

// ---- Player areas --------------------------------------------------------------------------------

TEST_F(EventClasses, PlayerRectFiresWhenAPlayerEntersNotWhileItStays) {
    load(kPlayer + "PlayerRect{ min 100 -10 max 150 30\ntriggers 1 2\n}\n" + kProbe, "2 0 1");
    step();
    EXPECT_EQ(fired(2), 0);
    movePlayer(120);
    step();
    EXPECT_EQ(fired(2), 1);
    run(0.5f);
    EXPECT_EQ(fired(2), 1);
    movePlayer(200);
    step();
    movePlayer(149);
    step();
    EXPECT_EQ(fired(2), 2);
    movePlayer(150);  // the box is open at its edges
    step();
    movePlayer(101);
    step();
    EXPECT_EQ(fired(2), 3);
    event<PlayerInBoxEvent>(1)->reset();
    EXPECT_EQ(event<PlayerInBoxEvent>(1)->playerCount, 0);
}

TEST_F(EventClasses, FieldTurnsThePlayersInsideAndScrollsOneSprite) {
    load(kPlayer + "Field{ min 100 -20 max 200 80 type 1 }\n", "2 0 1");
    auto* field = event<FieldEvent>(1);
    ASSERT_NE(field->sprite, nullptr);
    events().fire(1);  // activated again: still the one sprite
    World* world = game->world;
    EXPECT_EQ(world->trailWorkspace->panel.children.size(), 1u);
    Quorvan::GuiObject* sprite = field->sprite;
    EXPECT_EQ(sprite->getTexture(), Quorvan::gManagers->renderer->getTexture("sprites/gravityfield"));
    EXPECT_EQ(sprite->blendMode, Quorvan::kBlendAlpha);
    EXPECT_FLOAT_EQ(sprite->colour[0], 0.0f);
    EXPECT_FLOAT_EQ(sprite->x, 100.0f);
    EXPECT_FLOAT_EQ(sprite->z, -10.0f);
    EXPECT_FLOAT_EQ(sprite->width, 100.0f);

    step();
    EXPECT_FLOAT_EQ(player()->gravityUp.y, 1.0f);  // outside: nothing
    movePlayer(150, -25);                          // the feet below the box, the centre (10 higher) inside
    for (int i = 0; i < 3; ++i) {
        step();
        EXPECT_TRUE(player()->inGravityField) << i;  // every step while inside
    }
    EXPECT_FLOAT_EQ(player()->gravityUp.y, -1.0f);
    EXPECT_FLOAT_EQ(player()->gravityRight.x, 1.0f);
    const float t = static_cast<float>(Quorvan::TimerManager::instance()->getTimer("game")->total);
    const float* uv = sprite->getTexCoords();
    EXPECT_EQ(std::vector<float>(uv, uv + 8), (std::vector<float>{0, 10 + t, 10, 10 + t, 0, t, 10, t}));
    movePlayer(195, 60);  // just inside the far corner
    step();
    EXPECT_TRUE(player()->inGravityField);
    movePlayer(300);
    step();
    EXPECT_FALSE(player()->inGravityField);
    EXPECT_FLOAT_EQ(player()->gravityUp.y, -1.0f);  // leaving keeps the frame

    // The rocket flies in world axes: a field never turns it.
    player()->kind = 1;
    player()->gravityUp = Vec3{0, 1, 0};
    movePlayer(150, -25);
    step();
    EXPECT_FALSE(player()->inGravityField);
    EXPECT_FLOAT_EQ(player()->gravityUp.y, 1.0f);

    // A restart removes the sprite; the start-up list shows a new one.
    session().restart();
    EXPECT_EQ(world->trailWorkspace->panel.children.size(), 1u);
    EXPECT_NE(event<FieldEvent>(1)->sprite, nullptr);
}

// Each field type gives its whole frame: up and right, with nothing off the play plane.
TEST_F(EventClasses, EachFieldTypeGivesItsWholeFrame) {
    struct Row {
        int type;
        Vec3 up, right;
    };
    const Row rows[] = {
        {0, {0, 1, 0}, {1, 0, 0}},
        {1, {0, -1, 0}, {1, 0, 0}},
        {2, {1, 0, 0}, {0, 1, 0}},
        {3, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        load(kPlayer + "Field{ min 100 -20 max 200 80 type " + std::to_string(row.type) + " }\n", "2 0 1");
        movePlayer(150, 10);
        step();
        const Vec3 up = player()->gravityUp, right = player()->gravityRight;
        EXPECT_EQ((std::vector<float>{up.x, up.y, up.z}), (std::vector<float>{row.up.x, row.up.y, row.up.z}));
        EXPECT_EQ((std::vector<float>{right.x, right.y, right.z}),
                  (std::vector<float>{row.right.x, row.right.y, row.right.z}));
    }
}

TEST_F(EventClasses, FieldDirectionsGiveTheirFrames) {
    struct Case {
        int direction;
        Vec3 up, right;
        // The picture's corners at time t, ten units to a repeat: it scrolls along the field's way.
        std::vector<float> (*scroll)(float t);
    };
    const Case cases[] = {
        {0,
         {0, 1, 0},
         {1, 0, 0},
         [](float t) { return std::vector<float>{0, t, 10, t, 0, 10 + t, 10, 10 + t}; }},
        {2,
         {1, 0, 0},
         {0, 1, 0},
         [](float t) { return std::vector<float>{0, t, 0, 10 + t, 10, t, 10, 10 + t}; }},
        {3,
         {-1, 0, 0},
         {0, 1, 0},
         [](float t) { return std::vector<float>{0, 10 + t, 0, t, 10, 10 + t, 10, t}; }},
    };
    for (const Case& c : cases) {
        load(kPlayer + "Field{ min -50 -50 max 50 50 type " + std::to_string(c.direction) + " }\n", "2 0 1");
        player()->gravityUp = Vec3{0, -1, 0};
        step();
        const float t = static_cast<float>(Quorvan::TimerManager::instance()->getTimer("game")->total);
        const float* uv = event<FieldEvent>(1)->sprite->getTexCoords();
        EXPECT_EQ(std::vector<float>(uv, uv + 8), c.scroll(t)) << c.direction;
        EXPECT_FLOAT_EQ(player()->gravityUp.x, c.up.x) << c.direction;
        EXPECT_FLOAT_EQ(player()->gravityUp.y, c.up.y) << c.direction;
        EXPECT_FLOAT_EQ(player()->gravityRight.x, c.right.x) << c.direction;
        EXPECT_FLOAT_EQ(player()->gravityRight.y, c.right.y) << c.direction;
        EXPECT_FLOAT_EQ(player()->gravityRight.z, 0.0f) << c.direction;  // running never leaves the plane
    }
}

TEST_F(EventClasses, TeleportPlayerMovesEveryPlayer) {
    load(kPlayer + kPlayer + "TeleportPlayer{ pos -300 5 0 }\n", "2 0 1");
    ASSERT_NE(player(1), nullptr);
    events().fire(2);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(player(i)->teleports.size(), 1u);
        EXPECT_FLOAT_EQ(player(i)->teleports[0].x, -300.0f);
        EXPECT_FLOAT_EQ(player(i)->teleports[0].y, 5.0f);
    }
}

// ---- Logic ---------------------------------------------------------------------------------------

TEST_F(EventClasses, DelayFiresAfterItsTimeAndAHitWhileCountingChangesNothing) {
    load(kPlayer + "Delay{ pos 0 0 0 time 0\ntriggers 1 3\n}\nDelay{ pos 0 0 0 time 1\ntriggers 1 3\n}\n" +
             kProbe,
         "1 0");
    events().fire(1);
    EXPECT_EQ(fired(3), 0);
    step(0.01f);
    EXPECT_EQ(fired(3), 1);  // time 0: on its first update
    step(0.01f);
    EXPECT_EQ(fired(3), 1);  // and then it is idle

    events().fire(2);
    run(0.5f, 0.05f);
    events().fire(2);  // a hit while counting
    run(0.45f, 0.05f);
    EXPECT_EQ(fired(3), 1);
    run(0.1f, 0.05f);
    EXPECT_EQ(fired(3), 2);
    run(2.0f, 0.05f);
    EXPECT_EQ(fired(3), 2);

    events().fire(2);
    run(0.5f, 0.05f);
    EXPECT_EQ(fired(3), 2) << "each activation counts its whole time again";
    event<DelayEvent>(2)->reset();
    EXPECT_FLOAT_EQ(event<DelayEvent>(2)->elapsed, 0.0f);
    EXPECT_FALSE(event<DelayEvent>(2)->active);
}

TEST_F(EventClasses, CounterFiresOnEveryNthHit) {
    load(kPlayer + "Counter{ pos 0 0 0 numTriggers 2\ntriggers 1 2\n}\n" + kProbe, "1 0");
    std::vector<int> afterEachHit;
    for (int hit = 1; hit <= 5; ++hit) {
        events().fire(1);
        afterEachHit.push_back(fired(2));
    }
    EXPECT_EQ(afterEachHit, (std::vector<int>{0, 1, 1, 2, 2}));
}

TEST_F(EventClasses, NonResetFiresOncePerSessionAcrossRestarts) {
    load(kPlayer + "NonReset{ pos 0 0 0\ntriggers 1 2\n}\n" + kProbe, "2 0 1");
    EXPECT_EQ(fired(2), 1);
    events().fire(1);
    EXPECT_EQ(fired(2), 1);
    // The restart resets the events (the probe too); the start-up list hits the gate again, and
    // nothing behind it runs again.
    session().restart();
    EXPECT_TRUE(event<NonResetEvent>(1)->fired);
    EXPECT_TRUE(event<NonResetEvent>(1)->triggered);
    EXPECT_EQ(fired(2), 0);
    game->startSession();  // a new session of the level plays it again
    EXPECT_EQ(fired(2), 1);
    EXPECT_EQ(events().getEvent(2)->hits, 1);
}

// ---- Actions -------------------------------------------------------------------------------------

TEST_F(EventClasses, OpenMenuOpensItsMenuById) {
    static testkit::MenuJournal journal;  // outlives the game, whose end deletes the menu
    static testkit::MenuJournal* sink = &journal;
    const testkit::MenuOverride clear(kMenuStageClear, []() -> MenuBase* {
        return new testkit::ScriptedMenu("clear", sink, kMenuStageClear);
    });
    ASSERT_TRUE(clear.accepted());
    load(kPlayer + "OpenMenu{ pos 0 0 0 menu 8 }\nOpenMenu{ pos 0 0 0 menu 4 }\n", "1 0");
    events().fire(2);  // id 4 has no menu
    EXPECT_TRUE(game->menuStack->menus.empty());
    events().fire(1);
    EXPECT_TRUE(game->menuStack->hasMenu(kMenuStageClear));
}

TEST_F(EventClasses, MusicChangesTheTrackAndAnUnderscoreFadesToSilence) {
    load(kPlayer + "Music{ pos 0 0 0 music_area1 }\nMusic{ pos 0 0 0 _ }\n", "1 0");
    Quorvan::SoundManager* sound = Quorvan::gManagers->soundManager;
    events().fire(1);
    EXPECT_EQ(sound->musicName, "music_area1");
    EXPECT_GT(sound->fadeTimer, 0.0f);
    EXPECT_EQ(event<MusicEvent>(2)->musicName, "");
    events().fire(2);
    EXPECT_EQ(sound->musicName, "");
}

TEST_F(EventClasses, OptionZeroSetsThePhysicsFactorOthersNothing) {
    load("Option{ pos 0 0 0 option 3 value 0.2 }\nOption{ pos 0 0 0 option 0 value 0.5 }\n", "1 0");
    EXPECT_FLOAT_EQ(session().physicsFactor, 1.0f);
    events().fire(1);
    EXPECT_FLOAT_EQ(session().physicsFactor, 0.5f);
}

// ---- Camera --------------------------------------------------------------------------------------

TEST_F(EventClasses, CameraBoundsSetTheirBoundsThenTheirTriggersRegisterTheEdges) {
    load(kPlayer +
             "CameraBounds{ min -100 -50 max 300 150 instant 1\ntriggers 1 2\n}\n"
             "CameraEdge{ min 0 -50 max 0 150 dir 0\ntriggers 1 5\n}\n"
             "CameraBounds{ min 300 -50 max 900 150 instant 0\ntriggers 1 4\n}\n"
             "CameraEdge{ min 0 -50 max 0 150 dir 1 }\n" +
             kProbe,
         "2 0 1");
    GameCamera& cam = camera();
    EXPECT_FLOAT_EQ(cam.boundsMax.x, 300.0f);
    EXPECT_EQ(cam.boundsOwner, events().getEvent(1));
    ASSERT_EQ(cam.edges.size(), 1u);
    EXPECT_EQ(cam.edges[0], events().getEvent(2));
    EXPECT_FALSE(cam.boundsMoving);

    // The player held at the right bound inside the edge's span fires the edge's triggers.
    EXPECT_TRUE(cam.cameraEdgeHit(GameCamera::kSideRight, Vec3{301, 0, 0}));
    EXPECT_EQ(fired(5), 1);

    events().fire(3);  // new bounds, flown to: "game" is held, the old owner reset, the old edge gone
    EXPECT_TRUE(cam.boundsMoving);
    EXPECT_NE(Quorvan::TimerManager::instance()->getTimer("game")->paused, 0.0f);
    EXPECT_FALSE(events().getEvent(1)->triggered);
    ASSERT_EQ(cam.edges.size(), 1u);
    EXPECT_EQ(cam.edges[0], events().getEvent(4));
    run(5.0f);
    EXPECT_FALSE(cam.boundsMoving);
    EXPECT_EQ(Quorvan::TimerManager::instance()->getTimer("game")->paused, 0.0f);
}

}  // namespace
