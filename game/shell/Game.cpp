#include "game/shell/Game.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/effects/ParticleManager.h"
#include "engine/gui/OverlayManager.h"
#include "engine/input/ControllerManager.h"
#include "engine/math/Random.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/UnitManager.h"
#include "engine/sound/OggPlayer.h"
#include "engine/sound/SoundManager.h"
#include "game/base/GameControl.h"
#include "game/base/Level.h"
#include "game/base/MenuIds.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/level/TileMap.h"
#include "game/menus/LevelStartMenu.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Preloads.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/World.h"

namespace {

Game* gInstance = nullptr;

// The shaders whose line offsets jitter, in the order they get their new offsets.
const char* const kSketchShaders[] = {
    "sketchshader",   "sketchalphashader", "sketchstatic",       "sketchshaderflat",
    "sketchparticle", "sketchcolor",       "sketchshaderflatbg", "mapshader",
    "ladder",         "sketchshaderbg",    "sketchcollight",
};

constexpr float kFlickerPeriod = 0.09f;

// The level's services as the registered game has them at the moment of asking.
class GameServices : public level::Services {
  public:
    World* world() const override { return gInstance ? gInstance->world : nullptr; }
    Quorvan::Scene* scene() const override {
        World* current = world();
        return current ? current->levelScene : nullptr;
    }
    Session* session() const override { return gInstance ? gInstance->session : nullptr; }
    GameCamera* camera() const override {
        Session* current = session();
        return current ? current->gameCamera : nullptr;
    }
    TileMap* tileMap() const override {
        Session* current = session();
        return current ? current->tileMap : nullptr;
    }
    EventManager* events() const override {
        Session* current = session();
        return current ? current->eventManager : nullptr;
    }
    MenuStack* menus() const override { return gInstance ? gInstance->menuStack : nullptr; }
    Settings* settings() const override { return gInstance ? gInstance->settings : nullptr; }
    GameControl* control() const override;
};

const GameServices gServices;

GameControl* GameServices::control() const {
    return gInstance;
}

}  // namespace

Game* Game::instance() {
    return gInstance;
}

Game::Game() {
    using namespace Quorvan;
    settings = new Settings();
    gManagers->renderer->reloadShaders("post");
    gManagers->materialManager->loadFonts("data/sample.fnt");

    TimerManager* timers = TimerManager::instance();
    timers->addTimer("game");
    timers->addTimer("paused")->paused = 1.0f;
    timers->addTimer("boss");
    timers->addTimer("player");
    mainTimer_ = timers->getTimer("main");
    gameTimer_ = timers->getTimer("game");

    gInstance = this;
    level::installServices(&gServices);

    menuStack = new MenuStack(createMenu);
    // The world looks up the timer "game", which exists from here on.
    world = new World(findThingyClass);
    // Particles collide with the tiles of whatever level runs.
    gManagers->particleManager->tileQuery = particleTileQuery;

    SoundManager* sound = gManagers->soundManager;
    sound->musicGain = 0.3f;
    if (gOggPlayer) gOggPlayer->setVolume(sound->musicVolume * 0.3f);
    settings->load();
    // A save with every level unlocked starts at the last level.
    currentLevel = std::clamp(settings->levelsUnlocked, 0, levelCount - 1);

    // The loading menu shows itself, then preloads and starts the first session.
    menuStack->openMenu(kMenuStartLoad);
}

Game::~Game() {
    // The settings are written first but freed last: menus and the session may still read them
    // while they are torn down.
    settings->save();

    // Menus go first, at once: their destructors may still reach the session, the world and
    // the menu scene.
    menuStack->closeAllExcept(nullptr, true);
    delete session;
    session = nullptr;
    delete menuStack;
    menuStack = nullptr;
    // Gone after the session, whose tear-down has cleared it.
    delete world;
    world = nullptr;
    Quorvan::gManagers->particleManager->tileQuery = nullptr;

    delete settings;
    settings = nullptr;
    if (gInstance == this) gInstance = nullptr;
}

bool Game::pauseRequested() const {
    using namespace Quorvan;
    if (!menuStack || !menuStack->menus.empty()) return false;
    if (!gameTimer_ || gameTimer_->paused != 0.0f) return false;
    VirtualController* pad = gManagers->controllerManager->getController();
    return pad->pressed(pad->startMask) || pad->pressed(pad->backMask);
}

void Game::openPauseMenu() {
    // The pause menu pauses "game" and "boss" while it lives.
    menuStack->openMenu(kMenuPause);
}

void Game::preloadAndStart() {
    using namespace Quorvan;
    MaterialManager* materials = gManagers->materialManager;
    for (const char* file : preload::kMaterialFiles) materials->loadMaterialFile(file);
    for (const char* name : preload::kPostMaterials) {
        if (materials->getMaterial(name)->shader >= 0) continue;
        settings->options[Settings::kPostProcessing] = 0;
        settings->applyOption(Settings::kPostProcessing, 0.0f);
        break;
    }
    for (const char* name : preload::kUnitMaterials) gManagers->unitManager->preloadMaterials(name);
    for (const char* name : preload::kEffects) gManagers->particleManager->getEffectDef(name);
    for (const char* name : preload::kTextures) gManagers->renderer->getTexture(name);
    logLine("load Sounds");
    for (const char* name : preload::kSounds) gManagers->soundManager->getSound(name);
    logLine("load Sounds done");
    startSession();
    menuStack->openMenu(kMenuTitle);
}

void Game::startSession() {
    // The old level goes first: the new one's objects must not meet the old one's.
    delete session;
    session = nullptr;
    session = new Session();
    ++sessionsStarted;
    if (sessionStarting) sessionStarting();
    session->init(currentLevel);
}

void Game::selectLevel(int level) {
    if (level == currentLevel && level != 0 && session) {
        Quorvan::gManagers->soundManager->fadeToMusic(resumeMusic);
        menuStack->closeAllExcept(nullptr, false);
    } else {
        menuStack->pushMenu(new LevelStartMenu(LevelStartMenu::kNewSession));
    }
    currentLevel = level;
}

void Game::returnToTitle() {
    menuStack->pushMenu(new LevelStartMenu(LevelStartMenu::kNewSessionWithTitle));
}

void Game::update() {
    using namespace Quorvan;
    TimerManager* timers = TimerManager::instance();
    Renderer* renderer = gManagers->renderer;

    timers->tick();
    while (timers->substeps > 0) {
        timers->updateTimers();
        gManagers->soundManager->update(mainTimer_ ? mainTimer_->dt : 0.0f);
        gManagers->controllerManager->update();
        const float mainTime = mainTimer_ ? static_cast<float>(mainTimer_->total) : 0.0f;
        const float mainStep = mainTimer_ ? mainTimer_->dt : 0.0f;
        ++renderer->updateCounter;
        if (pauseRequested()) openPauseMenu();
        // A pause menu pushed just now is updated in this same pass. A blocking menu (pause,
        // popups) stops the level for this step.
        if (menuStack->update(mainTime, mainStep)) continue;
        if (session) session->update(gameTimer_ ? gameTimer_->dt : 0.0f);
    }

    // A video-mode change that left no window ends the frame here: nothing may draw.
    if (renderer->windowShown) {
        if (session) session->gameCamera->renderFrame();
        // The post chain ends on a cleared depth buffer.
        if (!session || settings->options[Settings::kPostProcessing] == 0) renderer->clearDepth();
        gManagers->overlayManager->renderFirstPass();
        gManagers->overlayManager->renderSecondPass();
        renderer->endFrame();
    }
    gManagers->controllerManager->endFrame();
    updateSketchFlicker(timers->frame);
}

void Game::updateSketchFlicker(float frameSeconds) {
    using namespace Quorvan;
    flickerTime += frameSeconds;
    if (flickerTime <= kFlickerPeriod) return;
    flickerTime = 0.0f;
    if (!settings || settings->options[Settings::kFlicker] == 0) return;
    for (const char* name : kSketchShaders) {
        int index = gManagers->renderer->loadShader(name);
        int a = randomInt() & 127;
        int b = randomInt() & 127;
        // A shader that did not build has index -1, the shader of every material without one.
        if (index < 0) continue;
        gManagers->materialManager->setSketchOffset(index, b / 128.0f, a / 128.0f, 0.0f, 0.0f);
    }
}
