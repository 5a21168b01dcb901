#pragma once
// Times counted in whole update steps. A cue that fires once its time has passed comes in the step
// that passes it: after `steps` steps of dt the time counted has reached the cue, by at most one
// step more.
#include <gtest/gtest.h>

namespace testkit {

inline void expectPassedInStep(int steps, float seconds, float dt) {
    EXPECT_GE(static_cast<float>(steps) * dt, seconds - 1e-4f) << steps << " steps";
    EXPECT_LE(static_cast<float>(steps) * dt, seconds + dt + 1e-4f) << steps << " steps";
}

}  // namespace testkit
