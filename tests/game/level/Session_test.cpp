// The level session: building a level by name with its tile map, camera, scene, fog, lights and
// events; the update step and its play time; restarts; and the hand-over to the next session.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/EventManager.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/level/TileMap.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/MenuKit.h"
#include "tests/support/ShellKit.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestTypeIds.h"

namespace {

using Quorvan::Vec3;

// A small level: two ground tiles, a player spawned at the start, then the camera bounds; an
// option event, not on the start-up list, sets the physics factor when fired.
const char* const kLayout = "0 0 4 2\ntiles/area1/ground 0 0 0\ntiles/area1/ground 10 0 0\n";
const char* const kEvents = R"({
Option{ pos 0 0 0 option 0 value 0.5 }
SpawnPlayer{ pos 20 11 0 rot 0 0 1 0 mesh player }
CameraBounds{ min -100 -50 max 400 200 instant 1 }
StartupTriggers 2 1 2
}
)";

class SessionTest : public ::testing::Test {
  protected:
    testkit::ShellEngine engine;
    testkit::StandIns standIns;
    Game* game = nullptr;

    void SetUp() override {
        engine.write("data/levels/level007.level", kLayout);
        engine.write("data/levels/level007.event", kEvents);
        game = &engine.game();
    }
    void start(int level) {
        game->currentLevel = level;
        game->startSession();
    }
    Session& session() { return *game->session; }
    // One update step of dt as Game::update runs it, with the menus' answer.
    void step(float dt) {
        Quorvan::TimerManager* timers = Quorvan::TimerManager::instance();
        timers->step = dt;
        timers->substeps = 1;
        timers->updateTimers();
        if (game->menuStack->update(0, dt)) return;
        session().update(timers->getTimer("game")->dt);
    }
};

TEST_F(SessionTest, BuildsTheLevelFromItsNameWithCameraFogLightsAndEvents) {
    start(7);
    Session& s = session();
    EXPECT_TRUE(testkit::containsInOrder(engine.log,
                                         {"init session", "load level", "loadevents", "init session done"}));
    EXPECT_EQ(s.levelName, "level007");
    EXPECT_EQ(s.levelIndex, 7);
    EXPECT_EQ(level::tileMap(), s.tileMap);
    EXPECT_EQ(level::camera(), s.gameCamera);
    EXPECT_EQ(level::events(), s.eventManager);
    EXPECT_EQ(s.world, game->world);
    ASSERT_NE(s.scene, nullptr);
    EXPECT_EQ(s.tileMap->scene, s.scene);
    EXPECT_NE(s.tileMap->getTileAt(10, 0, 0, 1), nullptr);  // the layout is in the grid

    EXPECT_EQ(s.scene->fogMode, 1);
    EXPECT_FLOAT_EQ(s.scene->fogStart, 1500.0f);
    EXPECT_FLOAT_EQ(s.scene->fogEnd, 1600.0f);
    EXPECT_EQ(std::vector<float>(s.scene->fogColour, s.scene->fogColour + 3), (std::vector<float>{1, 1, 1}));
    ASSERT_EQ(s.scene->lights.size(), 2u);
    const float d = -1.0f / std::sqrt(3.0f);
    for (int i = 0; i < 2; ++i) {
        const Quorvan::Light& light = *s.scene->lights[i];
        EXPECT_EQ(light.type, i == 0 ? Quorvan::kLightDirectional : Quorvan::kLightViewPoint);
        EXPECT_NEAR(light.direction.x, d, 1e-6f);
        EXPECT_NEAR(light.direction.y, d, 1e-6f);
        EXPECT_NEAR(light.direction.z, d, 1e-6f);
        EXPECT_EQ(std::vector<float>({light.position.x, light.position.y, light.position.z}),
                  (std::vector<float>{1, 0, 0}));
        EXPECT_FLOAT_EQ(light.spotCutoff, 0.0f);
        EXPECT_EQ(std::vector<float>({light.attenuation.x, light.attenuation.y, light.attenuation.z}),
                  (std::vector<float>{1, 0, i == 0 ? 0.0f : 1.0f}));
        EXPECT_EQ(std::vector<float>({light.colour.x, light.colour.y, light.colour.z}),
                  (std::vector<float>{1, 1, 1}))
            << "white light";
    }

    // The camera at its start position in the level scene; the world has the level.
    Quorvan::Camera* view = s.gameCamera->camera;
    EXPECT_EQ(view->scene, s.scene);
    EXPECT_FLOAT_EQ(view->nearPlane, 20.0f);
    EXPECT_FLOAT_EQ(view->farPlane, 740.0f);
    EXPECT_EQ(game->world->levelScene, s.scene);
    ASSERT_NE(game->world->trailWorkspace, nullptr);
    EXPECT_EQ(game->world->trailWorkspace->scene, s.scene);
    const Quorvan::GuiSceneWorkspace& trails = *game->world->trailWorkspace;
    EXPECT_EQ((std::vector<float>{trails.position.x, trails.position.y, trails.position.z, trails.scale.x,
                                  trails.scale.y, trails.scale.z, trails.rotation.w, trails.rotation.x,
                                  trails.rotation.y, trails.rotation.z}),
              (std::vector<float>{0, 0, 0, 1, 1, 1, 1, 0, 0, 0}))
        << "at the origin, unscaled and unturned";

    // The events ran their level start: the player (one unit below its event), the bounds.
    EXPECT_FLOAT_EQ(s.physicsFactor, 1.0f);
    s.eventManager->fire(0);
    EXPECT_FLOAT_EQ(s.physicsFactor, 0.5f);
    auto players = testkit::liveObjects(ThingyGroup::Players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_FLOAT_EQ(players[0]->unit->position.y, 10.0f);
    EXPECT_EQ(s.gameCamera->target, players[0]);
    EXPECT_FLOAT_EQ(s.gameCamera->boundsMax.x, 400.0f);
    EXPECT_FLOAT_EQ(s.playTime, 0.0f);

    // The world measures off-screen objects through this camera.
    Thingy* near =
        game->world->spawnThingy(testkit::kStandInEnemyType, "x", Vec3{30, 10, 0}, Quorvan::Quat{}, 0);
    Thingy* far =
        game->world->spawnThingy(testkit::kStandInEnemyType, "x", Vec3{900, 10, 0}, Quorvan::Quat{}, 0);
    near->removeWhenOffScreen = far->removeWhenOffScreen = true;
    step(0.02f);
    EXPECT_EQ(testkit::liveObjects(ThingyGroup::Enemies), (std::vector<Thingy*>{near}));
}

TEST_F(SessionTest, LevelNamesHaveThreeDigits) {
    EXPECT_EQ(levelName(0), "level000");
    EXPECT_EQ(levelName(7), "level007");
    EXPECT_EQ(levelName(19), "level019");
    EXPECT_EQ(levelName(100), "level100");  // hundreds, tens and units
    EXPECT_EQ(levelName(199), "level199");
    start(19);  // no files: an empty level that runs all the same
    EXPECT_EQ(session().levelName, "level019");
    EXPECT_TRUE(session().eventManager->events.empty());
    EXPECT_TRUE(session().scene->units.empty());
    step(0.02f);
    EXPECT_TRUE(engine.logged("init session done"));
    const Vec3 at = session().gameCamera->camera->position;  // no player, no bounds: the start pose
    EXPECT_EQ((std::vector<float>{at.x, at.y, at.z}), (std::vector<float>{70, 24, 165}));
}

TEST_F(SessionTest, PlayTimeCountsOnlyWhileNoMenuIsOpen) {
    start(7);
    testkit::MenuJournal journal;
    step(0.25f);
    EXPECT_FLOAT_EQ(session().playTime, 0.25f);

    // A menu that lets the level run behind it (the title menu) still stops the count.
    auto* title = new testkit::ScriptedMenu("title", &journal);
    game->menuStack->pushMenu(title);
    auto* player = testkit::liveObjects(ThingyGroup::Players).at(0);
    const int updatesBefore = player->unit->lastUpdateFrame;
    Quorvan::gManagers->renderer->updateCounter += 1;
    step(0.25f);
    EXPECT_FLOAT_EQ(session().playTime, 0.25f);
    EXPECT_NE(player->unit->lastUpdateFrame, updatesBefore);  // the level moved
    title->finished = true;
    step(0.25f);
    EXPECT_FLOAT_EQ(session().playTime, 0.5f);
}

// A restart asked for in a step happens at the end of that step: the world, camera and events have
// run in it; the level then stands as at its start, keeping the physics factor an event gave it.
TEST_F(SessionTest, ARestartRequestRebuildsTheLevelAtTheEndOfThatStep) {
    start(7);
    step(0.5f);
    session().eventManager->fire(0);  // the option event mid-level
    session().tileMap->destroyTileAt(10, 0, 0, 20000);
    ASSERT_EQ(session().tileMap->getTileAt(10, 0, 0, 1), nullptr);
    session().gameCamera->setPanTarget(500, 0, 100, 0);
    session().restartRequested = true;
    const double gameBefore = Quorvan::TimerManager::instance()->getTimer("game")->total;
    step(0.5f);
    EXPECT_GT(Quorvan::TimerManager::instance()->getTimer("game")->total, gameBefore);
    EXPECT_FALSE(session().restartRequested);
    EXPECT_FLOAT_EQ(session().playTime, 0.0f);
    EXPECT_FLOAT_EQ(session().physicsFactor, 0.5f);
    EXPECT_NE(session().tileMap->getTileAt(10, 0, 0, 1), nullptr);  // the broken tile is back
    auto players = testkit::liveObjects(ThingyGroup::Players);
    ASSERT_EQ(players.size(), 1u);  // the old player went with the world's clear, a new one came
    EXPECT_EQ(session().gameCamera->target, players[0]);
    EXPECT_FLOAT_EQ(session().gameCamera->panWeight, 0.0f);
    EXPECT_TRUE(session().gameCamera->snap);
    step(0.02f);  // the next step runs the restarted level: the camera jumps onto the new player
    EXPECT_NEAR(session().gameCamera->camera->position.x, players[0]->unit->position.x, 1e-3f);
}

// An object that keeps a sprite in the world's trail workspace and removes it when it is deleted,
// as bullet trails do; registered at a type id of the test's own.
constexpr int kTrailMakerType = testkit::TestTypeId::TrailMaker;
class TrailMaker : public Thingy {
  public:
    explicit TrailMaker(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Bullets) {
        sprite =
            Game::instance()->world->trailWorkspace->panel.createObject(Quorvan::kGuiBitmap, 0, 0, 0, 1, 1);
    }
    ~TrailMaker() override {
        World* world = Game::instance()->world;
        if (world->trailWorkspace) world->trailWorkspace->panel.removeObject(sprite);
    }
    Quorvan::GuiObject* sprite = nullptr;
};

TEST_F(SessionTest, TheNextSessionReplacesTheOldOneAndNothingPointsIntoTheOldLevel) {
    testkit::ClassOverride trailMakers(kTrailMakerType,
                                       [](Quorvan::Unit* unit) -> Thingy* { return new TrailMaker(unit); });
    start(7);
    Session* old = game->session;
    ASSERT_NE(game->world->spawnThingy(kTrailMakerType, "bullet", Vec3{}, Quorvan::Quat{}, 0), nullptr);
    step(0.02f);
    level::camera()->renderFrame();
    Quorvan::SoundManager* sound = Quorvan::gManagers->soundManager;
    EXPECT_EQ(sound->listener, old->gameCamera->camera);

    start(19);
    EXPECT_EQ(game->session->levelName, "level019");
    EXPECT_EQ(sound->listener, nullptr);  // the old camera is gone
    EXPECT_EQ(game->world->levelScene, game->session->scene);
    EXPECT_EQ(level::camera(), game->session->gameCamera);
    EXPECT_TRUE(testkit::liveObjects(ThingyGroup::Players).empty());
    EXPECT_TRUE(testkit::liveObjects(ThingyGroup::Bullets).empty());
    // Placed sounds and off-screen checks go through the new camera only.
    sound->playSoundAt("hit", 0, 0, 0, 1);
    step(0.02f);

    delete game->session;  // the last tear-down leaves the world without a level
    game->session = nullptr;
    EXPECT_EQ(game->world->levelScene, nullptr);
    EXPECT_EQ(game->world->trailWorkspace, nullptr);
    EXPECT_FALSE(game->world->screenDistance);
    EXPECT_EQ(level::tileMap(), nullptr);
    EXPECT_EQ(level::camera(), nullptr);
    EXPECT_EQ(level::events(), nullptr);
    EXPECT_EQ(game->world->spawnThingy(kTrailMakerType, "bullet", Vec3{}, Quorvan::Quat{}, 0), nullptr);
    EXPECT_TRUE(engine.logged("No Thingy Spawned"));
}

// The first level as the game ships it: every event class is in it, its music is a sample track,
// and without a player yet the camera stays at the level's start position inside its bounds.
TEST_F(SessionTest, LevelZeroUsesEveryEventClass) {
    for (const char* ext : {".level", ".event"}) {
        const std::string text =
            testkit::readFile(std::string(QV_SOURCE_DIR) + "/data/levels/level000" + ext);
        ASSERT_FALSE(text.empty()) << ext;
        engine.write(std::string("data/levels/level000") + ext, text);
    }
    // The game's own classes: the running player and the door; the goomba and the bat have none yet
    // and stand as scenery.
    testkit::ClassOverride ownPlayer(ThingyType::PlayerStandard, nullptr);
    testkit::ClassOverride ownRail(ThingyType::RailThingy, nullptr);
    start(0);
    std::set<std::string> classes;
    for (Event* e : session().eventManager->events) classes.insert(typeid(*e).name());
    EXPECT_EQ(classes.size(), 17u);
    EXPECT_EQ(Quorvan::gManagers->soundManager->musicName, "music_area1");
    EXPECT_NE(session().tileMap->getTileAt(0, 0, 0, 1), nullptr);
    EXPECT_EQ(session().tileMap->getTileAt(170, 0, 0, 1), nullptr);  // the pit
    const std::vector<Thingy*> props = testkit::liveObjects(ThingyGroup::Props);
    ASSERT_EQ(props.size(), 1u);  // the door, open at the start
    EXPECT_EQ(props[0]->typeId, ThingyType::Door);
    for (int i = 0; i < 60; ++i) step(1.0f / 60.0f);
    const std::vector<Thingy*> players = testkit::liveObjects(ThingyGroup::Players);
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(session().gameCamera->target, players[0]);
    const Vec3 at = session().gameCamera->camera->position;
    EXPECT_GE(at.y - 0.267949192f * at.z, -20.0f - 1e-3f);  // the view inside the bounds
}

// Until a player makes itself the target, the camera keeps the pose the level gave it.
TEST_F(SessionTest, WithoutAPlayerTheCameraKeepsTheLevelsStartPose) {
    engine.write("data/levels/level008.level", kLayout);
    engine.write("data/levels/level008.event",
                 "{\nCameraBounds{ min -320 -20 max 520 170 instant 1 }\n"
                 "StartupTriggers 1 0\n}\n");
    start(8);
    for (int i = 0; i < 60; ++i) step(1.0f / 60.0f);
    EXPECT_EQ(session().gameCamera->target, nullptr);
    const Vec3 at = session().gameCamera->camera->position;
    EXPECT_NEAR(at.x, 70.0f, 1e-3f);
    EXPECT_NEAR(at.z, 165.0f, 1e-3f);
    EXPECT_GE(at.y - 0.267949192f * 165.0f, -20.0f - 1e-3f);  // the view inside the bounds
}

// The loading screen starts the game on its sixth update, once: the preloads, then the session of
// the current level and the frame through its camera.
TEST_F(SessionTest, TheLoadingScreenStartsTheFirstSessionOnItsSixthUpdateOnce) {
    game->currentLevel = 7;
    game->menuStack->openMenu(kMenuStartLoad);
    for (int i = 0; i < 5; ++i) engine.frame(16);
    EXPECT_EQ(game->session, nullptr);
    engine.frame(16);
    ASSERT_NE(game->session, nullptr);
    EXPECT_EQ(game->session->levelName, "level007");
    EXPECT_TRUE(testkit::containsInOrder(
        engine.log, {"load Sounds", "load Sounds done", "init session", "init session done"}));
    EXPECT_TRUE(game->menuStack->hasMenu(kMenuTitle));
    Session* first = game->session;
    engine.frame(16);
    EXPECT_FALSE(engine.renderer->callsOf("effect").empty());  // the camera drew the frame
    EXPECT_EQ(game->session, first);                           // only once
}

}  // namespace
