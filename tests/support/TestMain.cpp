// Test entry: no test may block on a message box, so every run starts with an answerer that
// fails the running test when a box appears that the test did not expect.
#include <gtest/gtest.h>

#include "platform/Platform.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    Platform::setMessageBoxAnswerer([](const Platform::MessageBoxRequest& request) {
        ADD_FAILURE() << "unexpected message box: " << request.caption << ": " << request.text;
        return Platform::MessageAnswer::No;
    });
    return RUN_ALL_TESTS();
}
