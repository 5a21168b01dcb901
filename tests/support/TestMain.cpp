// Test entry: no test may block on a message box, so every run starts with an answerer that
// fails the running test when a box appears that the test did not expect.
#include <gtest/gtest.h>

#include "tests/support/Sandbox.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testkit::failOnUnexpectedMessageBoxes();
    return RUN_ALL_TESTS();
}
