#include "game/shell/Program.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/core/TextReader.h"
#include "engine/core/Timer.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Renderer.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Settings.h"
#include "game/shell/Game.h"

namespace {

// Without a display that paces the swap, frames are held to about 60 a second: the frame clock
// counts a sub-millisecond frame as a whole millisecond, so unpaced frames run fast.
constexpr int kPacedFrameMs = 16;

}  // namespace

bool readDisplayRequest(const std::string& path, DisplayRequest& request) {
    if (path.empty()) return false;
    std::unique_ptr<Quorvan::TextReader> reader(Quorvan::TextReader::open(std::fopen(path.c_str(), "rb")));
    if (!reader) return false;
    // A word, the width, the height, a word, the full-screen value; a value that cannot be read keeps
    // its default, and so do the values after it.
    std::string word;
    int width = request.width;
    int height = request.height;
    int full = request.fullscreen ? 1 : 0;
    if (reader->readToken(word) && reader->readNumber(width) && reader->readNumber(height) &&
        reader->readToken(word))
        reader->readNumber(full);
    // A size saved while the window was minimised would open a window of nothing.
    if (width > 0 && height > 0) {
        request.width = width;
        request.height = height;
    }
    request.fullscreen = full != 0;
    return true;
}

DisplayRequest fitDisplayRequest(DisplayRequest request, const std::vector<Platform::DisplayMode>& modes,
                                 const Platform::DisplayMode* desktop) {
    if (request.fullscreen) {
        bool listed = std::any_of(modes.begin(), modes.end(), [&](const Platform::DisplayMode& mode) {
            return mode.width == request.width && mode.height == request.height;
        });
        if (!listed && desktop) {
            request.width = desktop->width;
            request.height = desktop->height;
        }
    } else if (desktop) {
        request.width = static_cast<int>(
            std::min(static_cast<unsigned>(request.width), static_cast<unsigned>(desktop->width)));
        request.height = static_cast<int>(
            std::min(static_cast<unsigned>(request.height), static_cast<unsigned>(desktop->height)));
    }
    return request;
}

namespace {

// The window the settings ask for, fitted to the display: false when no window opens.
bool openWindow(Quorvan::Renderer& renderer) {
    using Quorvan::logLine;
    DisplayRequest request;
    if (readDisplayRequest(settingsFilePath(), request)) logLine("load save file");

    // Display modes are read before any window exists.
    Platform::initVideo();
    Platform::DisplayMode desktop;
    const bool haveDesktop = Platform::desktopMode(desktop);
    std::vector<Platform::DisplayMode> modes;
    if (request.fullscreen) {
        logLine("test resolution");
        modes = Platform::listDisplayModes();
    }
    request = fitDisplayRequest(request, modes, haveDesktop ? &desktop : nullptr);

    logLine("init GL renderer");
    return renderer.init("test", request.width, request.height, 32, request.fullscreen);
}

// Hands every pending event to the window procedure; true when the quit message came (its code is
// the program's exit code), which ends the loop at once.
bool pumpEvents(Quorvan::Renderer& renderer, int& exitCode) {
    Platform::Event event;
    while (Platform::pollEvent(event)) {
        if (event.kind == Platform::EventKind::Quit) {
            exitCode = event.code;
            return true;
        }
        renderer.handleWindowEvent(event);
    }
    return false;
}

// After a shader failed to compile, once: true when the user declines to go on.
bool declinedAfterShaderFailure(Quorvan::Renderer& renderer, bool& asked) {
    if (!renderer.shaderFailed || asked) return false;
    Platform::MessageBoxRequest box;
    box.caption = "ERROR";
    box.text = "One or more shaders failed to compile. Continue anyway?";
    box.buttons = Platform::MessageButtons::YesNo;
    box.icon = Platform::MessageIcon::Exclamation;
    const bool declined = Platform::showMessageBox(box) == Platform::MessageAnswer::No;
    asked = true;
    renderer.shaderFailed = false;
    return declined;
}

// The pointer in fractions of the client area, while the window can take it.
void readPointer(Quorvan::Renderer& renderer, Quorvan::ControllerManager& input) {
    if (!((renderer.isActive() || !renderer.fullscreen) && renderer.width > 0 && renderer.height > 0)) return;
    float x = 0.0f;
    float y = 0.0f;
    Platform::pointerPosition(x, y);
    input.pointerX = x / static_cast<float>(renderer.width);
    input.pointerY = y / static_cast<float>(renderer.height);
}

// Ends the pass on the real clock: a minimised full-screen window polls without spinning, and
// without a display that paces the swap a frame takes about a sixtieth of a second.
void pacePass(const Quorvan::Renderer& renderer, int& passStart) {
    if (Platform::manualClockInUse()) return;
    const int now = Platform::clockMilliseconds();
    if (!renderer.windowShown)
        Platform::sleepMilliseconds(10);
    else if (!renderer.vsyncActive && now - passStart < kPacedFrameMs)
        Platform::sleepMilliseconds(kPacedFrameMs - (now - passStart));
    passStart = Platform::clockMilliseconds();
}

}  // namespace

bool takeWindowEvents(Quorvan::Renderer& renderer, Quorvan::ControllerManager& input, int& exitCode) {
    if (pumpEvents(renderer, exitCode)) return true;
    readPointer(renderer, input);
    return false;
}

int runProgram(const ProgramHooks& hooks) {
    using namespace Quorvan;
    openLog(hooks.logPath);
    logLine("init");
    Managers* managers = new Managers();
    Renderer* renderer = managers->renderer;

    if (!openWindow(*renderer)) {
        delete renderer;
        managers->renderer = nullptr;
        delete managers;
        closeLog();
        return 0;
    }

    logLine("init profiler");
    managers->soundManager->initDirectSound();
    managers->controllerManager->initDirectInput();
    logLine("create game");
    Game* game = new Game();

    bool asked = false;
    int exitCode = 0;
    int passStart = Platform::clockMilliseconds();
    for (;;) {
        if (hooks.beforePass) hooks.beforePass();
        if (takeWindowEvents(*renderer, *managers->controllerManager, exitCode)) break;

        bool stop = false;
        if (renderer->windowShown) {
            game->update();
            if (hooks.afterFrame) hooks.afterFrame();
            stop = game->quitRequested;
        }
        if (declinedAfterShaderFailure(*renderer, asked)) stop = true;
        if (stop) break;
        pacePass(*renderer, passStart);
    }

    Platform::showCursor(true);
    delete game;
    delete renderer;
    managers->renderer = nullptr;
    delete managers;
    closeLog();
    // Where the operating system would give the desktop its mode back when the process ends,
    // the video subsystem has to do it here.
    Platform::shutdownVideo();
    return exitCode;
}
