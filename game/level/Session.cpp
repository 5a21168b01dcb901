/*
 * Builds a level from its index, steps it, rewinds it and takes it apart. Setup ends with the
 * events, because they lean on the tile map, the scene, the camera and the world's hooks. Each
 * step runs the world, the camera, the events and the scene effects in that order, then takes a
 * pending restart. Teardown empties the world before it deletes a level part.
 */
#include "game/level/Session.h"

#include "engine/core/Log.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Scene.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/Event.h"
#include "game/level/EventManager.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "game/world/Thingy.h"
#include "game/world/World.h"

using Quorvan::Vec3;

namespace {

// Whether any menu is open: the play time stops while one is, blocking or not.
bool menusOpen() {
    MenuStack* menus = level::menus();
    return menus && !menus->menus.empty();
}

}  // namespace

std::string levelName(int level) {
    // Negative indexes count as 0 and digits above the hundreds fall away: 7 gives "level007",
    // 1234 gives "level234".
    const int index = level < 0 ? 0 : level;
    std::string name = "level000";
    name[5] = static_cast<char>('0' + index / 100 % 10);
    name[6] = static_cast<char>('0' + index / 10 % 10);
    name[7] = static_cast<char>('0' + index % 10);
    return name;
}

void Session::init(int level) {
    Quorvan::logLine("init session");
    physicsFactor = 1.0f;
    playTime = 0.0f;
    levelIndex = level;
    levelName = ::levelName(level);

    world = level::world();

    tileMap = new TileMap();
    gameCamera = new GameCamera();
    eventManager = new EventManager();

    Quorvan::logLine("load level");
    scene = tileMap->loadLevel(levelName);
    gameCamera->initForLevel(scene, Vec3{70, 24, 165}, Quorvan::Quat{});

    if (world) {
        world->levelScene = scene;
        // Registers itself in the scene, which would also free it; the session deletes it first.
        world->trailWorkspace = new Quorvan::GuiSceneWorkspace(scene, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
        GameCamera* camera = gameCamera;
        world->screenDistance = [camera](float x, float y, float z) {
            return camera->screenDistance(x, y, z);
        };
    }

    scene->fogMode = 1;
    scene->fogStart = 1500.0f;
    scene->fogEnd = 1600.0f;
    scene->fogColour[0] = scene->fogColour[1] = scene->fogColour[2] = 1.0f;
    scene->addLight(Quorvan::kLightDirectional, Vec3{1, 1, 1}, Vec3{1, 0, 0}, Vec3{-1, -1, -1}, 0.0f,
                    Vec3{1, 0, 0});
    scene->addLight(Quorvan::kLightViewPoint, Vec3{1, 1, 1}, Vec3{1, 0, 0}, Vec3{-1, -1, -1}, 0.0f,
                    Vec3{1, 0, 1});

    Quorvan::logLine("loadevents");
    eventManager->load(levelName);
    Quorvan::logLine("init session done");
}

Session::~Session() {
    if (world) world->clear();
    if (world) {
        delete world->trailWorkspace;
        world->trailWorkspace = nullptr;
        // This function holds a raw pointer to the camera, so it has to go before the camera is
        // deleted.
        world->screenDistance = nullptr;
    }
    delete tileMap;
    tileMap = nullptr;
    delete eventManager;
    eventManager = nullptr;
    delete gameCamera;
    gameCamera = nullptr;
    if (world) world->levelScene = nullptr;
    delete scene;
    scene = nullptr;
}

void Session::update(float dt) {
    if (!menusOpen()) playTime += dt;
    if (world) world->update();
    gameCamera->update();
    eventManager->update();
    scene->updateEffects();
    // Taken only after the other parts have finished their step, so a restart asked for in
    // mid-step does not clear objects or events still in use.
    if (restartRequested) restart();
}

void Session::restart() {
    gameCamera->snap = true;
    gameCamera->setPanTarget(0, 0, 0, -1000.0f);
    tileMap->reset();
    eventManager->resetAll();
    // The clear has to come before the event start, or it would also take the objects that start
    // has just spawned.
    if (world) world->clear();
    scene->clearEffects();
    eventManager->start();
    playTime = 0.0f;
    restartRequested = false;
}
