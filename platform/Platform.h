#pragma once
// The platform layer: the small set of services the engine needs from the operating system,
// implemented on SDL2. Nothing above platform/ includes SDL or sees its types.
//
// Contract:
// - One thread. Every call comes from the game's thread (audio callbacks stay inside the layer).
// - One window with one OpenGL 2.x compatibility context at a time; GL entry points come through
//   GLEW, which the engine initialises after createWindow.
// - Events are pumped by pollEvent: the layer keeps its own key and button state from the events it
//   sees, so a test can feed events (see tests/support) and a key held when focus goes is released.
// - Message boxes block unless an answerer is installed; tests always install one.
// - The clock is monotonic wall time in milliseconds; tests switch to a manual clock.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace Platform {

// ---- Video and window ---------------------------------------------------------------------------

// Starts the video subsystem on X11 (GLEW on Debian is built for GLX). False when no display
// can be opened; safe to call again after a failure or after shutdownVideo.
bool initVideo();
void shutdownVideo();
bool videoReady();
// The SDL video driver in use ("x11"), or "" before initVideo.
std::string videoDriverName();

struct WindowRequest {
    int width = 1280;
    int height = 720;
    bool fullscreen = false;
    std::string title;
};

// Creates the window and makes its GL context current (RGBA 8 bits, depth 24, double-buffered,
// compatibility context of at least 2.0). A full-screen request uses the display mode last set by
// setFullscreenMode. False when either cannot be made; nothing is left behind then.
bool createWindow(const WindowRequest& request);
// Deletes the context and destroys the window; nothing when there is none.
void destroyWindow();
bool hasWindow();
// The current window's title ("" without a window).
std::string windowTitle();
void swapWindow();
// 1 waits for the vertical blank. False when the driver refuses (always under Xvfb).
bool setSwapInterval(int interval);
void setWindowSize(int width, int height);
void setWindowPosition(int x, int y);
void raiseWindow();
void minimizeWindow();
void maximizeWindow();
bool windowMinimized();
// Client size in pixels of the current window; false without a window.
bool clientSize(int& width, int& height);

// Boolean cursor visibility (not a counter).
void showCursor(bool show);
bool cursorShown();

// ---- Display modes ------------------------------------------------------------------------------

struct DisplayMode {
    int width = 0;
    int height = 0;
};

// Every mode of the first display, duplicates removed, always including the desktop's own size.
std::vector<DisplayMode> listDisplayModes();
// The desktop's current mode; false when it cannot be read.
bool desktopMode(DisplayMode& mode);
// Switches to full screen at exactly width x height. The mode must be in listDisplayModes (SDL
// itself would take the closest one); false, changing nothing, when it is not or the switch fails.
// Without a window the mode is remembered for the next full-screen createWindow.
bool setFullscreenMode(int width, int height);
// Leaves full screen: the desktop's mode comes back and the window keeps its windowed size.
void restoreDesktopMode();
bool inFullscreenMode();

// ---- Events -------------------------------------------------------------------------------------

enum class EventKind {
    Quit,   // code: the exit code given to postQuit (0 for a closed window)
    Close,  // the window's close button; the receiver posts the quit
    FocusGained,
    FocusLost,
    Resized,     // width, height: client size in pixels, never 0 x 0
    KeyDown,     // code: Windows virtual-key code 1..255
    KeyUp,       // code: Windows virtual-key code 1..255
    MouseDown,   // code: 0 left, 1 right, 2 middle
    MouseUp,     // code: 0 left, 1 right, 2 middle
    MouseWheel,  // code: wheel delta, positive away from the user
};

struct Event {
    EventKind kind = EventKind::Quit;
    int code = 0;
    int width = 0;
    int height = 0;
};

// Takes the next event; false when none is queued. A quit posted with postQuit is delivered once
// the queue is otherwise empty. Alt combinations and F10 are not delivered as key-downs; every
// key-up is. Losing focus first delivers a key-up for every key still held.
bool pollEvent(Event& event);
void postQuit(int code);
// The layer's own key state by virtual-key code, from the events delivered so far.
bool keyHeld(int virtualKey);
// The pointer in client pixels from the latest motion event (not clamped to the client area).
void pointerPosition(float& x, float& y);

// The Windows virtual-key code of an SDL keycode and scancode (0 when the key has none).
// Letters and digits follow the key's label, every other key its position.
int virtualKeyFor(int sdlKeycode, int sdlScancode);
// True when some key delivers key-downs of this virtual-key code: a code of no key, and the system
// keys (Alt, F10), never go down.
bool virtualKeySent(int virtualKey);

// ---- Message boxes ------------------------------------------------------------------------------

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { Exclamation, Stop, Information };
enum class MessageAnswer { Ok, Yes, No, Failed };

struct MessageBoxRequest {
    std::string caption;
    std::string text;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::Information;
};

// Shows a box with no owner window, usable before any window exists. Closing a Yes/No box
// counts as No; a box that cannot be shown gives Failed.
MessageAnswer showMessageBox(const MessageBoxRequest& request);
// Tests install an answerer so no run can block on a box; an empty function removes it.
using MessageBoxAnswerer = std::function<MessageAnswer(const MessageBoxRequest&)>;
void setMessageBoxAnswerer(MessageBoxAnswerer answerer);

// ---- Clock --------------------------------------------------------------------------------------

// Milliseconds of monotonic wall time (never CPU time).
int clockMilliseconds();
void sleepMilliseconds(int ms);
// Tests drive time by hand: the manual clock starts at the given value and moves only by advanceClock.
void useManualClock(int startMs);
void advanceClock(int ms);
void useRealClock();
bool manualClockInUse();

// ---- Files --------------------------------------------------------------------------------------

// The user's documents folder: XDG_DOCUMENTS_DIR, else the entry in ~/.config/user-dirs.dirs,
// else $HOME/Documents. "" when none can be found. Tests point it elsewhere with an override.
std::string documentsFolder();
void setDocumentsFolderOverride(const std::string& folder);  // "" removes the override
// Creates every missing folder of the path; false when one cannot be made.
bool makeDirectories(const std::string& path);
// Opens a data file. Backslashes become '/'; when the exact path is missing, each component is
// matched case-insensitively (the content was written for a case-insensitive file system).
// Writing modes resolve the folders the same way and create the file under the given name.
std::FILE* openDataFile(const std::string& path, const char* mode);
// The path openDataFile would open for reading, or "" when there is no such file.
std::string resolveDataPath(const std::string& path);

}  // namespace Platform
