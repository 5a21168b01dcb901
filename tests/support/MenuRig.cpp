/*
 * Builds a headless game whose menus a test can drive, then feeds it input, runs update steps and
 * reads back screen points and sounds. Input is either written straight into the controller
 * manager or injected as platform events and pumped. A step advances the timer "main", updates the
 * input, runs the body and closes the input frame, in that order. The game lives inside the rig's
 * engine and working folder and has to go before them.
 */
#include "tests/support/MenuRig.h"

#include <filesystem>
#include <string>

#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/MenuButton3D.h"
#include "game/shell/Game.h"
#include "game/shell/Program.h"
#include "platform/Audio.h"
#include "platform/Inject.h"
#include "tests/support/SoundFixtures.h"

namespace testkit {
namespace {

const char* const kRecordedSounds[] = {"fullballoon", "dropballoon", "shot1"};

// Gives the sound's first buffer by way of two tables: the sound's entry holds an index into
// gSoundBuffers, which holds the platform's number. It is -1 for a sound without buffers, which
// played and forgetSounds check before they ask the platform.
int bufferOf(const std::string& name) {
    Quorvan::SoundManager* sound = Quorvan::gManagers->soundManager;
    const Quorvan::SoundEntry& entry = sound->sounds[static_cast<size_t>(sound->getSound(name))];
    return entry.bufferCount > 0 ? Quorvan::gSoundBuffers[static_cast<size_t>(entry.bufferIndex[0])] : -1;
}

}  // namespace

MenuRig::MenuRig(int width, int height, Meshes meshes) : engine(Workdir::Current, width, height) {
    if (meshes == Meshes::Sample) {
        // The link's parent folder must exist before the link can be made.
        std::filesystem::create_directories(folder.file("data"));
        std::filesystem::create_directory_symlink(std::string(QV_RUN_DIR) + "/data/units",
                                                  folder.file("data/units"));
    }
    folder.write("data/sample.fnt", readFile(std::string(QV_SOURCE_DIR) + "/data/sample.fnt"));
    for (const char* name : kRecordedSounds)
        writeSoundWav(folder, name, Writers::pcm16(constantSamples(4410, 1, 1000), 1, 44100));
    Platform::openAudio(Platform::AudioOutput::Manual);
    engine.managers->soundManager->initDirectSound();

    game_ = std::make_unique<Game>();
    game_->menuStack->closeAllExcept(nullptr, true);
    game_->settings->load({{800, 600}, {1280, 720}, {1920, 1080}});

    // The menu camera as a frame of the menus in the window leaves it.
    game_->menuStack->pushMenu(new ScriptedMenu("frame", nullptr));
    game_->menuStack->render3D(engine.renderer->aspect, 0, 0, 1, 1);
    game_->menuStack->closeAllExcept(nullptr, true);
    // Drops what the set-up frame above recorded, so that a test finds only its own calls.
    engine.renderer->calls.clear();
}

// Defined here because deleting through the unique_ptr needs the complete Game type. The game goes
// while the engine and the working folder still stand; after endGame the reset does nothing.
MenuRig::~MenuRig() {
    game_.reset();
}

// Afterwards game(), stack(), settings(), camera() and stepStack must not be used, as they
// dereference the emptied game_; input() and step() go through the engine and the timers instead.
void MenuRig::endGame() {
    game_.reset();
}

MenuStack& MenuRig::stack() {
    return *game_->menuStack;
}

Settings& MenuRig::settings() {
    return *game_->settings;
}

Quorvan::ControllerManager& MenuRig::input() {
    return *engine.managers->controllerManager;
}

Quorvan::Camera& MenuRig::camera() {
    return *game_->menuStack->menuCamera;
}

void MenuRig::pointAt(float x, float y) {
    input().pointerX = x;
    input().pointerY = y;
}

void MenuRig::key(int code, bool down) {
    input().setCode(code, down ? 1 : 0);
}

// Both events are injected before the single pump, so press and release fall into one pass.
// kMouseLeft is an input code, not a Windows key, so it has to go in as a mouse button.
void MenuRig::tapInOnePass(int code) {
    for (bool down : {true, false}) {
        if (code == kMouseLeft)
            Platform::inject::mouseButton(down, 0, 0, 0);
        else
            Platform::inject::virtualKey(down, code);
    }
    pumpWindowEvents(*engine.renderer);
}

void MenuRig::moveInOnePass(Quorvan::Vec3 screen, std::initializer_list<bool> button) {
    const Quorvan::Renderer& renderer = *engine.renderer;
    // Fractions become whole pixels, cut off towards zero: in a 1280 x 720 window (0.5, 0.25) is
    // pixel (640, 180).
    const int x = static_cast<int>(screen.x * static_cast<float>(renderer.width));
    const int y = static_cast<int>(screen.y * static_cast<float>(renderer.height));
    Platform::inject::mouseMotion(x, y);
    for (bool down : button) Platform::inject::mouseButton(down, 0, x, y);
    int exitCode = 0;
    takeWindowEvents(*engine.renderer, input(), exitCode);
}

// The timer moves on before the body runs, so the time passed in already includes dt: from a total
// of 2 with dt 0.5 the body gets 2.5.
void MenuRig::step(float dt, const std::function<void(float, float)>& body) {
    Quorvan::Timer* main = Quorvan::TimerManager::instance()->getTimer("main");
    main->dt = dt;
    main->total += dt;
    input().update();
    body(time(), dt);
    input().endFrame();
}

void MenuRig::stepStack(float dt) {
    step(dt, [this](float t, float d) { stack().update(t, d); });
}

void tapKey(Quorvan::ControllerManager& input, int code, const std::function<void()>& update) {
    for (int down : {1, 0}) {
        input.setCode(code, static_cast<uint8_t>(down));
        input.update();
        update();
        input.endFrame();
    }
}

// Runs two steps, so the timer "main" advances by twice dt.
void MenuRig::tap(int code, float dt) {
    key(code, true);
    stepStack(dt);
    key(code, false);
    stepStack(dt);
}

float MenuRig::time() const {
    return static_cast<float>(Quorvan::TimerManager::instance()->getTimer("main")->total);
}

Quorvan::Vec3 MenuRig::screenOf(Quorvan::Vec3 world) {
    return camera().project(world);
}

Quorvan::Vec3 MenuRig::screenOf(const Quorvan::GuiSceneWorkspace& workspace, Quorvan::Vec3 gui) {
    Quorvan::Vec3 turned;
    // Scale comes first, then rotation, then position: with no rotation, scale (2, 2, 1) and
    // position (10, 0, 0), GUI point (3, 1, 0) lands at (16, 2, 0).
    Quorvan::quatRotateVec3(turned, workspace.rotation, Quorvan::componentProduct(gui, workspace.scale));
    return screenOf(workspace.position + turned);
}

// The caption hangs right and down from the unit's position, so its middle is half a width along
// and half a height below: (50, -10, 0) for a caption of 100 x 20, turned with the button.
Quorvan::Vec3 MenuRig::captionCentre(const MenuButton3D& button) {
    Quorvan::Vec3 half;
    Quorvan::quatRotateVec3(half, button.unit->rotation,
                            Quorvan::Vec3{button.caption->width / 2, -button.caption->height / 2, 0});
    return screenOf(button.unit->position + half);
}

// Asks whether the buffer is playing now and keeps no history, which is why forgetSounds has to
// stop the buffers.
bool MenuRig::played(const std::string& name) {
    const int buffer = bufferOf(name);
    return buffer >= 0 && Platform::audioBufferPlaying(buffer);
}

bool MenuRig::playedAny() {
    for (const char* name : kRecordedSounds)
        if (played(name)) return true;
    return false;
}

void MenuRig::forgetSounds() {
    for (const char* name : kRecordedSounds) {
        const int buffer = bufferOf(name);
        if (buffer >= 0) Platform::stopAudioBuffer(buffer);
    }
}

}  // namespace testkit
