#pragma once
// The window shapes the game is tried at: a player's display may be any of them, and the view's
// width (and so what the camera shows of an arena, a board or a pit) follows the shape. A test
// that holds something on screen holds it at each of these.
#include <array>
#include <ostream>

namespace testkit {

struct WindowShape {
    const char* name;  // fit for a test's name: "16x9"
    int width;
    int height;
};

inline constexpr std::array<WindowShape, 4> kWindowShapes{{
    {"16x9", 1280, 720},
    {"16x10", 1280, 800},
    {"4x3", 1024, 768},
    {"5x4", 1280, 1024},
}};

// A failing test names its shape, not the record's bytes.
inline void PrintTo(const WindowShape& shape, std::ostream* os) {
    *os << shape.name;
}

}  // namespace testkit
