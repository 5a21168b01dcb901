// The registry is the global one from its making to its end, and leaves no dangling pointer behind.
#include "engine/core/Managers.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/TestEngine.h"

namespace {

TEST(Managers, TheGlobalRegistryIsTheLiveOneAndNullOnceItIsGone) {
    std::optional<testkit::TestEngine<>> engine;
    engine.emplace();
    EXPECT_EQ(Quorvan::gManagers, engine->managers);
    engine.reset();
    EXPECT_EQ(Quorvan::gManagers, nullptr);
}

}  // namespace
