/*
 * Drives the game without its own main loop, so that a caller decides when an update step or a
 * drawn frame happens and can time each alone. The constructor prepares the environment, opens the
 * window, starts the level and runs the settling steps; after that step() advances timers, menus
 * and session, and frame() draws what they left. Both work on the renderer's update counter and on
 * the game's current session. The remaining methods change settings, fill the scene or measure
 * memory around those two calls.
 */
#include "bench/LevelRun.h"

#include <GL/glew.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/OverlayManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/shell/Game.h"
#include "platform/Platform.h"

namespace Bench {

namespace fs = std::filesystem;

std::string fixRendererThreads() {
    // The last argument 0 keeps a value already in the environment, so a count given by the user
    // wins over 4.
    setenv("LP_NUM_THREADS", "4", 0);
    return std::getenv("LP_NUM_THREADS");
}

double residentMegabytes() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    // The first two fields of statm are the total and the resident size in pages: 25600 resident
    // pages of 4096 bytes give 100 MB. A failed read gives 0.
    long pages = 0, resident = 0;
    const int read = std::fscanf(statm, "%ld %ld", &pages, &resident);
    std::fclose(statm);
    if (read != 2) return 0;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// This is a high-water mark that never falls, so a reading includes the peaks of everything run
// earlier in the process.
double peakResidentMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

LevelRun::LevelRun(int superSample, int settleSteps) {
    rendererThreads = fixRendererThreads();
    // The process id in the name keeps runs at the same time from sharing settings.
    documents_ = (fs::temp_directory_path() / ("qv-level-run-" + std::to_string(::getpid()))).string();
    fs::create_directories(documents_);
    Platform::setDocumentsFolderOverride(documents_);
    fs::current_path(QV_RUN_DIR);
    managers = new Quorvan::Managers();
    if (!managers->renderer->init("bench", 1280, 720, 32, false)) {
        std::fprintf(stderr, "no window: run under Xvfb\n");
        // game stays null here, which is what ok() reports; step() and frame() dereference it, so
        // callers check ok() first.
        return;
    }
    game = std::make_unique<Game>();
    // The kit starts the level itself (the loading screen would start it again) and measures it
    // bare: the title the start opens goes too.
    game->menuStack->closeAllExcept(nullptr, true);
    setSuperSample(superSample);
    game->settings->options[Settings::kViewSize] = 100;
    game->currentLevel = 0;
    game->preloadAndStart();
    // A menu whose update returns true would end step() before the session, and the settling steps
    // below would not reach the level.
    game->menuStack->closeAllExcept(nullptr, true);
    for (int i = 0; i < settleSteps; ++i) step(1.0f / 60.0f);
}

LevelRun::~LevelRun() {
    // The error_code overload reports a failed removal without throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(documents_, ec);
}

void LevelRun::step(float dt) {
    Quorvan::TimerManager* timers = Quorvan::TimerManager::instance();
    timers->step = dt;
    timers->substeps = 1;
    timers->updateTimers();
    ++managers->renderer->updateCounter;
    const Quorvan::Timer* main = timers->getTimer("main");
    // The timers are already updated at this point, so menus and session see the same step, each
    // through its own timer.
    if (game->menuStack->update(static_cast<float>(main->total), main->dt)) return;
    game->session->update(timers->getTimer("game")->dt);
}

void LevelRun::frame() {
    Quorvan::Renderer* r = managers->renderer;
    // Every frame follows at least one update step: units animate and skin once per frame.
    ++r->updateCounter;
    game->session->gameCamera->renderFrame();
    if (game->settings->options[Settings::kPostProcessing] == 0) r->clearDepth();
    managers->overlayManager->renderFirstPass();
    managers->overlayManager->renderSecondPass();
    r->endFrame();
    // Waits until the driver has finished drawing; otherwise a caller's clock could stop with work
    // still queued.
    glFinish();
}

void LevelRun::emptyFrame() {
    managers->renderer->bindRenderTarget(0, true);
    managers->renderer->endFrame();
    glFinish();
}

// Draws the frame again instead of reading the last one, and leaves updateCounter alone, unlike
// frame(). The pixels are read before endFrame(), since a present may leave the back buffer
// undefined.
std::vector<unsigned char> LevelRun::readPicture() {
    Quorvan::Renderer* r = managers->renderer;
    game->session->gameCamera->renderFrame();
    if (game->settings->options[Settings::kPostProcessing] == 0) r->clearDepth();
    managers->overlayManager->renderFirstPass();
    managers->overlayManager->renderSecondPass();
    glFinish();
    const int w = r->width, h = r->height;
    std::vector<unsigned char> bottomUp(static_cast<std::size_t>(w) * h * 3);
    // GL pads rows to 4 bytes by default; a width of 1281 would take 3844 bytes a row instead of
    // 3843 and overrun the tightly packed buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<unsigned char> rows(bottomUp.size());
    const std::size_t stride = static_cast<std::size_t>(w) * 3;
    // GL returns the bottom row first: with 720 rows, output row 0 comes from row 719.
    for (int y = 0; y < h; ++y)
        std::copy_n(bottomUp.data() + stride * (h - 1 - y), stride, rows.data() + stride * y);
    r->endFrame();
    return rows;
}

void LevelRun::setSuperSample(int value) {
    game->settings->options[Settings::kSuperSample] = value;
}

void LevelRun::setPostProcessing(int value) {
    game->settings->options[Settings::kPostProcessing] = value;
}

std::vector<Quorvan::Unit*> LevelRun::addUnitsInView(const std::string& mesh, int count, float z,
                                                     const char* animation) {
    std::vector<Quorvan::Unit*> units;
    Quorvan::Camera* camera = game->session->gameCamera->camera;
    Quorvan::Scene* scene = game->session->scene;
    // The part of the plane at depth z the camera sees, less a margin.
    const float distance = camera->position.z - z;
    // fovY is the full angle in degrees, so dividing by 360 gives half of it in radians: 90
    // degrees at distance 100 give 0.9 x 100 x 1 = 90.
    const float halfHeight =
        0.9f * distance * static_cast<float>(std::tan(camera->fovY * Quorvan::kPiDouble / 360.0));
    const float halfWidth = halfHeight * camera->aspect;
    // Columns follow the view's shape and rows round up: 400 units at 16:9 give 27 columns and 15
    // rows, the last one holding 22.
    const int columns = std::max(1, static_cast<int>(std::lround(std::sqrt(count * camera->aspect))));
    const int rows = (count + columns - 1) / columns;
    for (int i = 0; i < count; ++i) {
        // A single column or row sits in the middle, which also avoids dividing by zero.
        const float u = columns > 1 ? static_cast<float>(i % columns) / (columns - 1) : 0.5f;
        const float v = rows > 1 ? static_cast<float>(i / columns) / (rows - 1) : 0.5f;
        Quorvan::Vec3 at{camera->position.x + (2 * u - 1) * halfWidth,
                         camera->position.y + (2 * v - 1) * halfHeight, z};
        Quorvan::Unit* unit = scene->createUnit(mesh, at, Quorvan::Quat{});
        if (animation && unit->skeleton) unit->skeleton->playAnimation(animation, 0);
        units.push_back(unit);
    }
    return units;
}

// Uses the scene of the current session, so units must be removed before another session replaces
// it. Clearing the caller's list leaves no pointers to destroyed units.
void LevelRun::removeUnits(std::vector<Quorvan::Unit*>& units) {
    for (Quorvan::Unit* unit : units) game->session->scene->destroyUnit(unit);
    units.clear();
}

}  // namespace Bench
