/*
 * Holds the engine up on a null renderer and a manual clock for one object's lifetime. The log
 * capture, clock and documents folder are process-wide, so lifetimes must not overlap: the first
 * destructor would reset them for both.
 */
#include "tools/playthrough/HeadlessEngine.h"

#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/render/NullRenderer.h"
#include "platform/Platform.h"

namespace Playthrough {

namespace fs = std::filesystem;

HeadlessEngine::HeadlessEngine(const fs::path& documents, int width, int height) : documents_(documents) {
    std::error_code ec;
    // Deletes everything already in the folder, so pass only a disposable path.
    fs::remove_all(documents_, ec);
    fs::create_directories(documents_, ec);
    Quorvan::captureLog(&log_);
    Platform::useManualClock(0);
    Platform::setDocumentsFolderOverride(documents_.string());
    Quorvan::TimerManager::destroyInstance();
    renderer_ = new Quorvan::NullRenderer();
    managers_ = new Quorvan::Managers(renderer_);
    renderer_->init("playthrough", width, height, 32, false);
}

HeadlessEngine::~HeadlessEngine() {
    managers_->destroyManagers();
    delete managers_;
    Quorvan::TimerManager::destroyInstance();
    Platform::setDocumentsFolderOverride("");
    Platform::useRealClock();
    // The capture points at the member log_, so it must end before the members are destroyed.
    Quorvan::captureLog(nullptr);
    std::error_code ec;
    fs::remove_all(documents_, ec);
}

}  // namespace Playthrough
