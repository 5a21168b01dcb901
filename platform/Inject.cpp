/*
 * Builds SDL events by hand and pushes them onto SDL's own queue, where they wait for the event
 * pump as real input does. Each function first makes sure the event subsystem runs, then fills a
 * zeroed event, stamped with the current window's id except for the quit. Nothing is remembered
 * between calls, so a press stays a press until the caller sends the matching release.
 */
#include "platform/Inject.h"

#include "platform/Internal.h"
#include "platform/Platform.h"

namespace Platform::inject {
namespace {

// SDL uses 0 for "no window", so events can also be built before a window exists.
Uint32 windowId() {
    SDL_Window* window = detail::window();
    return window ? SDL_GetWindowID(window) : 0;
}

void pushWindowEvent(Uint8 which, int data1 = 0, int data2 = 0) {
    detail::ensureEvents();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = windowId();
    event.window.event = which;
    event.window.data1 = data1;
    event.window.data2 = data2;
    SDL_PushEvent(&event);
}

}  // namespace

void key(bool down, const char* keyName, bool alt) {
    detail::ensureEvents();
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = windowId();
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = SDL_GetKeyFromName(keyName);
    event.key.keysym.scancode = SDL_GetScancodeFromName(keyName);
    // Some names are known to SDL only as a key label, not as a position; the position is then
    // looked up from the key.
    if (event.key.keysym.scancode == SDL_SCANCODE_UNKNOWN)
        event.key.keysym.scancode = SDL_GetScancodeFromKey(event.key.keysym.sym);
    // This only marks the event as made with Alt held; no press of the Alt key itself is queued.
    event.key.keysym.mod = alt ? KMOD_LALT : KMOD_NONE;
    SDL_PushEvent(&event);
}

bool virtualKey(bool down, int virtualKeyCode) {
    detail::ensureEvents();
    if (virtualKeyCode < 1 || virtualKeyCode > 255) return false;
    // Searches the mapping backwards by trying each scancode in rising order through
    // virtualKeyFor, so injected keys and the mapping cannot drift apart. When two keys share a
    // code, the lower scancode wins.
    for (int code = SDL_SCANCODE_UNKNOWN + 1; code < SDL_NUM_SCANCODES; ++code) {
        const auto scancode = static_cast<SDL_Scancode>(code);
        // Without a display SDL has no key map: the key is then 0 and the pump goes by position.
        const SDL_Keycode keycode = SDL_GetKeyFromScancode(scancode);
        if (virtualKeyFor(keycode, scancode) != virtualKeyCode) continue;
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = windowId();
        event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = keycode;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = KMOD_NONE;
        SDL_PushEvent(&event);
        return true;
    }
    return false;
}

void mouseButton(bool down, int button, int x, int y) {
    detail::ensureEvents();
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = windowId();
    // SDL numbers the buttons left 1, middle 2, right 3, so 1 here becomes 3 and 2 stays 2. Any
    // value other than 0 or 1 becomes the middle button.
    event.button.button = button == 0 ? SDL_BUTTON_LEFT : button == 1 ? SDL_BUTTON_RIGHT : SDL_BUTTON_MIDDLE;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
    SDL_PushEvent(&event);
}

void mouseWheel(int delta) {
    detail::ensureEvents();
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = windowId();
    event.wheel.y = delta;
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SDL_PushEvent(&event);
}

void mouseMotion(int x, int y) {
    detail::ensureEvents();
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = windowId();
    event.motion.x = x;
    event.motion.y = y;
    SDL_PushEvent(&event);
}

void windowClose() {
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
}

void focus(bool gained) {
    pushWindowEvent(gained ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST);
}

void resized(int width, int height) {
    // Only the notification is queued; the real window keeps its size, and clientSize goes on
    // reporting that.
    pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, width, height);
}

void quit() {
    detail::ensureEvents();
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
}

}  // namespace Platform::inject
