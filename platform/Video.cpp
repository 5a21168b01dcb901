// Window, GL context, display modes and cursor on SDL2.
#include "platform/Internal.h"
#include "platform/Platform.h"

#include <algorithm>

namespace Platform {
namespace {

// The one window, also handed to the rest of the layer through detail::window. It is set only once
// its context is current, so a non-null value means that both exist.
SDL_Window* gWindow = nullptr;
SDL_GLContext gContext = nullptr;
bool gVideoReady = false;
// The wanted visibility, kept even while video is down; createWindow applies it to each new
// window.
bool gCursorShown = true;
bool gFullscreen = false;
// The size last accepted by setFullscreenMode, 0 until then. It outlives both restoreDesktopMode
// and the window.
int gFullscreenWidth = 0;
int gFullscreenHeight = 0;
// The size restoreDesktopMode returns to. Full-screen sizes are never stored here.
int gWindowedWidth = 1280;
int gWindowedHeight = 720;

// Matches width and height exactly and takes the first hit, so among modes that differ only in
// refresh rate SDL's order decides. The desktop mode is tried last, which lets every size from
// listDisplayModes be found here. On false, out is untouched.
bool findSdlMode(int width, int height, SDL_DisplayMode& out) {
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0 && mode.w == width && mode.h == height) {
            out = mode;
            return true;
        }
    }
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0 && desktop.w == width && desktop.h == height) {
        out = desktop;
        return true;
    }
    return false;
}

}  // namespace

namespace detail {
SDL_Window* window() {
    return gWindow;
}
}  // namespace detail

// The hints come before SDL_InitSubSystem because SDL chooses its video driver there. The ready
// flag is set only on success, so a failed call can simply be repeated.
bool initVideo() {
    if (gVideoReady) return true;
    // GLEW on Debian is built for GLX; under EGL shaders and frame-buffer objects would switch off.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // The renderer handles focus loss in full screen itself.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    // Closing the window is a Close event; the renderer decides to post the quit.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    detail::ensureEvents();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    SDL_DisableScreenSaver();
    gVideoReady = true;
    return true;
}

// The window and context go first, while the video subsystem they belong to is still running.
void shutdownVideo() {
    destroyWindow();
    if (gVideoReady) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    gVideoReady = false;
}

bool videoReady() {
    return gVideoReady;
}

std::string videoDriverName() {
    const char* name = gVideoReady ? SDL_GetCurrentVideoDriver() : nullptr;
    // SDL returns null when no driver is active, and a std::string must not be built from null.
    return name ? name : "";
}

// Builds everything in locals and stores it in the shared state only at the end, so each failure
// path has just its own window and context to undo. A second window is refused until destroyWindow
// has run.
bool createWindow(const WindowRequest& request) {
    if (!gVideoReady || gWindow) return false;
    // No version or profile asked: the driver's legacy context creation gives its highest
    // compatibility context, and still gives one where OpenGL 2.0 is missing (the renderer then
    // asks whether to go on).
    SDL_GL_ResetAttributes();
    // SDL picks the window's pixel format when it creates the window, so these attributes must be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 32);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Asking for a stencil buffer is what gets a 24-bit depth visual from Xvfb instead of 32.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // The window stays hidden until its context is current, so a failed attempt never shows up on
    // screen.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    flags |= request.fullscreen ? SDL_WINDOW_FULLSCREEN : SDL_WINDOW_RESIZABLE;
    int width = std::max(1, request.width);
    int height = std::max(1, request.height);
    SDL_Window* window = SDL_CreateWindow(request.title.c_str(), 0, 0, width, height, flags);
    if (!window) return false;
    if (request.fullscreen) {
        SDL_DisplayMode mode;
        // After setFullscreenMode(1024, 768), a request for 1280 x 720 looks for 1024 x 768; with
        // no remembered size it looks for 1280 x 720. If no mode matches, the choice is left to
        // SDL.
        if (findSdlMode(gFullscreenWidth ? gFullscreenWidth : width,
                        gFullscreenHeight ? gFullscreenHeight : height, mode)) {
            SDL_SetWindowDisplayMode(window, &mode);
        }
    } else {
        // A window created in full screen skips this, so a later restoreDesktopMode uses the
        // earlier windowed size, or 1280 x 720 if there was none.
        gWindowedWidth = width;
        gWindowedHeight = height;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        SDL_DestroyWindow(window);
        return false;
    }
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        return false;
    }
    gWindow = window;
    gContext = context;
    gFullscreen = request.fullscreen;
    SDL_ShowWindow(window);
    SDL_ShowCursor(gCursorShown ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

// The context is released and deleted before the window it draws to. Each handle is cleared after
// use, so repeated calls, or a call with no window, do nothing.
void destroyWindow() {
    if (gContext) {
        SDL_GL_MakeCurrent(gWindow, nullptr);
        SDL_GL_DeleteContext(gContext);
        gContext = nullptr;
    }
    if (gWindow) {
        SDL_DestroyWindow(gWindow);
        gWindow = nullptr;
    }
    gFullscreen = false;
}

bool hasWindow() {
    return gWindow != nullptr;
}

std::string windowTitle() {
    return gWindow ? SDL_GetWindowTitle(gWindow) : "";
}

void swapWindow() {
    if (gWindow) SDL_GL_SwapWindow(gWindow);
}

// The interval belongs to the current context, so it must be set again after each createWindow.
bool setSwapInterval(int interval) {
    if (!gContext) return false;
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void setWindowSize(int width, int height) {
    if (!gWindow) return;
    SDL_SetWindowSize(gWindow, std::max(1, width), std::max(1, height));
    // A resize during full screen must not replace the size that restoreDesktopMode goes back to.
    if (!gFullscreen) {
        gWindowedWidth = width;
        gWindowedHeight = height;
    }
}

void setWindowPosition(int x, int y) {
    if (gWindow) SDL_SetWindowPosition(gWindow, x, y);
}

void raiseWindow() {
    if (gWindow) SDL_RaiseWindow(gWindow);
}

void minimizeWindow() {
    if (gWindow) SDL_MinimizeWindow(gWindow);
}

void maximizeWindow() {
    if (gWindow) SDL_MaximizeWindow(gWindow);
}

bool windowMinimized() {
    return gWindow && (SDL_GetWindowFlags(gWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

// On false, width and height keep whatever the caller had in them.
bool clientSize(int& width, int& height) {
    if (!gWindow) return false;
    SDL_GetWindowSize(gWindow, &width, &height);
    return true;
}

// The wish is recorded even before initVideo, when SDL cannot be asked yet.
void showCursor(bool show) {
    gCursorShown = show;
    if (gVideoReady) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

bool cursorShown() {
    return gCursorShown;
}

std::vector<DisplayMode> listDisplayModes() {
    std::vector<DisplayMode> modes;
    if (!gVideoReady) return modes;
    // SDL lists a size once per refresh rate and pixel format, so 1920 x 1080 at 60 and at 144 Hz
    // becomes one entry. The linear search keeps SDL's order.
    auto add = [&modes](int w, int h) {
        for (const DisplayMode& m : modes)
            if (m.width == w && m.height == h) return;
        modes.push_back(DisplayMode{w, h});
    };
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) == 0) add(mode.w, mode.h);
    }
    DisplayMode desktop;
    // Goes last, so the desktop's size lands at the end unless a listed mode already had it.
    if (desktopMode(desktop)) add(desktop.width, desktop.height);
    return modes;
}

bool desktopMode(DisplayMode& mode) {
    if (!gVideoReady) return false;
    SDL_DisplayMode sdlMode;
    if (SDL_GetDesktopDisplayMode(0, &sdlMode) != 0) return false;
    mode.width = sdlMode.w;
    mode.height = sdlMode.h;
    return true;
}

bool setFullscreenMode(int width, int height) {
    if (!gVideoReady) return false;
    SDL_DisplayMode mode;
    if (!findSdlMode(width, height, mode)) return false;
    // Without a window only the size is remembered, and inFullscreenMode stays false until a
    // full-screen window is created.
    if (gWindow) {
        if (SDL_SetWindowDisplayMode(gWindow, &mode) != 0) return false;
        if (SDL_SetWindowFullscreen(gWindow, SDL_WINDOW_FULLSCREEN) != 0) return false;
        gFullscreen = true;
    }
    // Reached only when the switch worked, so a refused mode does not replace the remembered one.
    gFullscreenWidth = width;
    gFullscreenHeight = height;
    return true;
}

// Does nothing for a window that is not in full screen, so its current size is not disturbed. The
// remembered full-screen size stays for the next full-screen createWindow.
void restoreDesktopMode() {
    if (!gWindow || !gFullscreen) return;
    SDL_SetWindowFullscreen(gWindow, 0);
    // Leaving full screen keeps the full-screen size on some servers (Xvfb without a window
    // manager among them): give the window its windowed size back.
    SDL_SetWindowSize(gWindow, gWindowedWidth, gWindowedHeight);
    gFullscreen = false;
}

bool inFullscreenMode() {
    return gFullscreen;
}

}  // namespace Platform
