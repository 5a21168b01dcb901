#include "engine/core/Timer.h"

#include <algorithm>

#include "platform/Platform.h"

namespace Quorvan {
namespace {
TimerManager* gInstance = nullptr;
constexpr float kMaxStep = 1.0f / 30.0f;
}  // namespace

void Timer::hold(const void* owner) {
    if (heldBy(owner)) return;
    if (holders_.empty()) unheldPaused_ = paused;
    holders_.push_back(owner);
    if (paused == 0) paused = 1;
}

void Timer::release(const void* owner) {
    auto found = std::find(holders_.begin(), holders_.end(), owner);
    if (found == holders_.end()) return;
    holders_.erase(found);
    if (holders_.empty()) paused = unheldPaused_;
}

bool Timer::heldBy(const void* owner) const {
    return std::find(holders_.begin(), holders_.end(), owner) != holders_.end();
}

TimerManager::TimerManager() {
    gInstance = this;
    addTimer("main");
    lastClock = Platform::clockMilliseconds();
}

TimerManager* TimerManager::instance() {
    if (!gInstance) new TimerManager();  // the constructor registers itself
    return gInstance;
}

void TimerManager::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void TimerManager::tick() {
    int now = Platform::clockMilliseconds();
    // A frame never measures 0, and a clock that went backwards (or wrapped) counts as the same 1 ms
    // rather than running the timers backwards.
    long long elapsedMs = static_cast<long long>(now) - lastClock;
    if (elapsedMs < 1) elapsedMs = 1;
    double seconds = static_cast<double>(elapsedMs) / 1000.0;
    frame = static_cast<float>(seconds);
    substeps = seconds > 0.05 ? 3 : seconds > 1.0 / 30.0 ? 2 : 1;
    step = frame / static_cast<float>(substeps);
    lastClock = now;
    // Long frames lose time: the game slows down rather than taking steps above 1/30 s.
    if (step > kMaxStep) step = kMaxStep;
}

void TimerManager::updateTimers() {
    for (Timer& timer : timers) {
        if (timer.paused == 0) {
            timer.dt = timer.scale * step;
            if (timer.dt > timer.maxDt) timer.dt = timer.maxDt;
            timer.total += timer.dt;
        } else {
            timer.dt = 0;
        }
    }
    --substeps;
}

Timer* TimerManager::getTimer(const std::string& name) {
    for (Timer& timer : timers)
        if (timer.name == name) return &timer;
    return nullptr;
}

Timer* TimerManager::addTimer(const std::string& name) {
    return &timers.emplace_back(name);
}

}  // namespace Quorvan
