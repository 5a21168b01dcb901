#pragma once
// What every engine fixture sets up first and undoes last: a captured log, the manual clock at
// 0 ms, a temporary documents folder and no timers left over from an earlier test. Fixtures
// derive from it, so it is in place before their engine is made and undone after it is gone.
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace testkit {

class EngineSandbox {
  public:
    EngineSandbox();
    ~EngineSandbox();
    EngineSandbox(const EngineSandbox&) = delete;
    EngineSandbox& operator=(const EngineSandbox&) = delete;

    std::vector<std::string> log;
    TempDir documents;
};

// The message-box answerer every test runs under (installed before the first test): a box that
// the test did not expect fails it and is answered No. Tests that install their own put it back.
void failOnUnexpectedMessageBoxes();

}  // namespace testkit
