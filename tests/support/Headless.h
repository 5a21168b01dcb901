#pragma once
// A whole engine without a window: the Managers registry on a NullRenderer, the manual clock
// (starting at 0 ms), a captured log and a temporary documents folder. Everything is torn down
// when the object goes, so each test starts from nothing.
#include <string>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/render/NullRenderer.h"
#include "tests/support/Sandbox.h"

namespace testkit {

class HeadlessEngine : public EngineSandbox {
public:
    HeadlessEngine(int width = 1280, int height = 720);
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    Quorvan::Managers* managers = nullptr;
    Quorvan::NullRenderer* renderer = nullptr;
};

// True when `lines` holds every entry of `expected` in that order (other lines may come between).
bool containsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected);

}  // namespace testkit
