/*
 * Sets up the engine on a renderer that needs no window, and searches captured lines for an
 * expected sequence.
 */
#include "tests/support/Headless.h"

namespace testkit {

HeadlessEngine::HeadlessEngine(int width, int height) {
    renderer = new Quorvan::NullRenderer();
    managers = new Quorvan::Managers(renderer);
    renderer->init("test", width, height, 32, false);
}

HeadlessEngine::~HeadlessEngine() {
    managers->destroyManagers();
    delete managers;
}

bool containsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // One line matches at most one entry, so a repeated entry needs two lines; an empty list is
    // found in anything.
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < expected.size() && line == expected[next]) ++next;
    return next == expected.size();
}

}  // namespace testkit
