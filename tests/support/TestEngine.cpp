/*
 * Matches log lines against an expected sequence and hands queued platform events to a renderer.
 */
#include "tests/support/TestEngine.h"

#include "platform/Platform.h"

namespace testkit {

bool containsInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    // Counts the entries matched so far: for expected {a, b}, lines a, x, b reach 2.
    size_t next = 0;
    for (const std::string& line : lines)
        if (next < expected.size() && line == expected[next]) ++next;
    return next == expected.size();
}

void pumpWindowEvents(Quorvan::Renderer& renderer) {
    Platform::Event event;
    while (Platform::pollEvent(event))
        if (event.kind != Platform::EventKind::Quit) renderer.handleWindowEvent(event);
}

}  // namespace testkit
