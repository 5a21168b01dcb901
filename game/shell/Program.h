#pragma once
// The program entry: start-up, the main loop and shut-down of the game.

#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace Quorvan {
class ControllerManager;
class Renderer;
}  // namespace Quorvan

// The window the program asks for at start-up.
struct DisplayRequest {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
};

// Reads the first five words of the settings file (a word, width, height, a word, full screen)
// into the request; a value that cannot be read keeps its default, and a size of 0 or less keeps
// 1280 x 720. False when the file does not open.
bool readDisplayRequest(const std::string& path, DisplayRequest& request);

// Fits the request to the display: full screen needs a listed size (else the desktop's size is
// taken); a window is clamped to the desktop on each side. Without a desktop the request stands.
DisplayRequest fitDisplayRequest(DisplayRequest request, const std::vector<Platform::DisplayMode>& modes,
                                 const Platform::DisplayMode* desktop);

// The first step of every pass of the main loop: each pending event to the window procedure, then
// the pointer where they leave it, so that the update after it meets a click with the pointer it
// came with (a tap, or a click just after a fast move, sends the move, the press and the release
// before the next frame). True when the quit message came (its code into exitCode), which ends the
// loop at once.
bool takeWindowEvents(Quorvan::Renderer& renderer, Quorvan::ControllerManager& input, int& exitCode);

struct ProgramHooks {
    // Called at the start of every pass of the main loop (tests feed events and time here).
    std::function<void()> beforePass;
    // Called after every frame the game ran.
    std::function<void()> afterFrame;
    // The log file; tests point it into a temporary folder.
    std::string logPath = "log.txt";
};

// Returns 0 when the renderer cannot start, otherwise the exit code of the quit.
int runProgram(const ProgramHooks& hooks = ProgramHooks());
