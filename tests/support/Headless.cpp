#include "tests/support/Headless.h"

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "platform/Platform.h"

namespace testkit {

HeadlessEngine::HeadlessEngine(int width, int height) {
    Quorvan::captureLog(&log);
    Platform::useManualClock(0);
    Platform::setDocumentsFolderOverride(documents.path());
    Quorvan::TimerManager::destroyInstance();
    renderer = new Quorvan::NullRenderer();
    managers = new Quorvan::Managers(renderer);
    renderer->init("test", width, height, 32, false);
}

HeadlessEngine::~HeadlessEngine() {
    managers->destroyManagers();
    delete managers;
    Platform::setDocumentsFolderOverride("");
    Platform::useRealClock();
    Quorvan::captureLog(nullptr);
}

bool containsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < expected.size() && line == expected[next]) ++next;
    return next == expected.size();
}

}  // namespace testkit
