// Monotonic wall clock in milliseconds, with a manual clock for tests.
#include "platform/Platform.h"

#include <chrono>
#include <thread>

namespace Platform {
namespace {
bool gManual = false;
int gManualMs = 0;
const std::chrono::steady_clock::time_point gEpoch = std::chrono::steady_clock::now();
}  // namespace

int clockMilliseconds() {
    if (gManual) return gManualMs;
    auto elapsed = std::chrono::steady_clock::now() - gEpoch;
    // Starts near 0 and wraps only after 24 days of running.
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void sleepMilliseconds(int ms) {
    if (ms > 0 && !gManual) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void useManualClock(int startMs) {
    gManual = true;
    gManualMs = startMs;
}

void advanceClock(int ms) {
    gManualMs += ms;
}

void useRealClock() {
    gManual = false;
}

bool manualClockInUse() {
    return gManual;
}

}  // namespace Platform
