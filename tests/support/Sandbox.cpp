/*
 * Puts the process-wide log capture, clock, documents folder and timers into a known state for a
 * fixture's lifetime, and turns unexpected message boxes into test failures.
 */
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Timer.h"
#include "platform/Platform.h"

namespace testkit {

EngineSandbox::EngineSandbox() {
    Quorvan::captureLog(&log);
    Platform::useManualClock(0);
    Platform::setDocumentsFolderOverride(documents.path());
    Quorvan::TimerManager::destroyInstance();
}

EngineSandbox::~EngineSandbox() {
    Platform::setDocumentsFolderOverride("");
    Platform::useRealClock();
    // The capture was given a pointer to log, so it must end before that member is destroyed.
    Quorvan::captureLog(nullptr);
}

void failOnUnexpectedMessageBoxes() {
    Platform::setMessageBoxAnswerer([](const Platform::MessageBoxRequest& request) {
        ADD_FAILURE() << "unexpected message box: " << request.caption << ": " << request.text;
        return Platform::MessageAnswer::No;
    });
}

}  // namespace testkit
