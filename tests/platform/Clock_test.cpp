// The clock: milliseconds of monotonic wall time, and a sleep that lasts at least its length, which
// the main loop paces its frames with where the driver gives no swap interval; under the manual clock
// nothing sleeps and time moves only when a test moves it.
#include <gtest/gtest.h>

#include "platform/Platform.h"

namespace {

TEST(Clock, ASleepLastsAtLeastItsLengthAndNoneUnderTheManualClock) {
    const bool wasManual = Platform::manualClockInUse();
    const int manualAt = Platform::clockMilliseconds();
    Platform::useRealClock();
    const int before = Platform::clockMilliseconds();
    Platform::sleepMilliseconds(30);
    EXPECT_GE(Platform::clockMilliseconds() - before, 30);

    Platform::useManualClock(1000);
    Platform::sleepMilliseconds(30);
    EXPECT_EQ(Platform::clockMilliseconds(), 1000);
    Platform::advanceClock(5);
    EXPECT_EQ(Platform::clockMilliseconds(), 1005);

    if (wasManual)
        Platform::useManualClock(manualAt);
    else
        Platform::useRealClock();
}

}  // namespace
