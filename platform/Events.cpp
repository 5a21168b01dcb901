// Event pump: SDL events become the layer's own events, with Windows virtual-key codes and the
// layer's own key state (never SDL_GetKeyboardState, which pushed events do not update).
#include "platform/Internal.h"
#include "platform/Platform.h"

#include <array>
#include <deque>

namespace Platform {
namespace {

// The generic codes 16 to 18 come only from genericOf; virtualKeyFor always names a side, 160 to
// 165.
constexpr int kVkShift = 16;
constexpr int kVkControl = 17;
constexpr int kVkMenu = 18;
constexpr int kVkF10 = 121;
constexpr int kVkLShift = 160;
constexpr int kVkRShift = 161;
constexpr int kVkLControl = 162;
constexpr int kVkRControl = 163;
constexpr int kVkLMenu = 164;
constexpr int kVkRMenu = 165;

// Indexed by virtual-key code, with slot 0 unused. It changes when an SDL event is translated,
// which can be before the game takes the matching event from gPending.
std::array<bool, 256> gHeld{};
// Left is 0, right 1 and middle 2, the same numbers the mouse events carry.
std::array<bool, 3> gButtonHeld{};
std::deque<Event> gPending;  // events made from one SDL event beyond the first
// A single flag, so a second postQuit before delivery replaces the code instead of adding another
// Quit.
bool gQuitPosted = false;
int gQuitCode = 0;
// The last position seen in a motion or button event; it stays there while no new one comes.
float gPointerX = 0.0f;
float gPointerY = 0.0f;

Event makeEvent(EventKind kind, int code = 0) {
    Event e;
    e.kind = kind;
    e.code = code;
    return e;
}

// The generic Shift and Ctrl codes stay down while either side's key is held.
int genericOf(int vk) {
    if (vk == kVkLShift || vk == kVkRShift) return kVkShift;
    if (vk == kVkLControl || vk == kVkRControl) return kVkControl;
    if (vk == kVkLMenu || vk == kVkRMenu) return kVkMenu;
    return 0;
}

// Queues the key's own event, then the generic one where there is one. With both Shifts down,
// releasing the left sends only KeyUp 160; releasing the right then sends KeyUp 161 and KeyUp 16.
// vk must lie in 1 .. 255, as it indexes gHeld.
void queueKey(bool down, int vk) {
    gHeld[vk] = down;
    gPending.push_back(makeEvent(down ? EventKind::KeyDown : EventKind::KeyUp, vk));
    int generic = genericOf(vk);
    if (generic) {
        bool anyHeld = false;
        // Relies on gHeld[vk] being updated above: otherwise the key just released would still
        // count as held and the generic code would never go up.
        for (int side = 0; side < 256; ++side)
            if (genericOf(side) == generic && gHeld[side]) anyHeld = true;
        // A press always passes, so pressing the second Shift sends KeyDown 16 again.
        if (down || !anyHeld) {
            gHeld[generic] = down;
            gPending.push_back(makeEvent(down ? EventKind::KeyDown : EventKind::KeyUp, generic));
        }
    }
}

// Events made without a window (tests feed them so) count as the current window's.
bool isCurrentWindow(Uint32 windowId) {
    SDL_Window* current = detail::window();
    // While no window exists, only events with id 0 get through.
    return windowId == 0 || (current && windowId == SDL_GetWindowID(current));
}

void translateKey(const SDL_KeyboardEvent& key) {
    int vk = virtualKeyFor(key.keysym.sym, key.keysym.scancode);
    // Keys without a code are dropped here, which also keeps the index into gHeld in range.
    if (vk <= 0 || vk > 255) return;
    if (key.type == SDL_KEYUP) {
        // Every key-up is delivered, so no key sticks, even one released while Alt is held.
        queueKey(false, vk);
        return;
    }
    // Auto-repeat is dropped, so holding a key gives one KeyDown.
    if (key.repeat) return;
    // System keys: Alt, anything pressed with Alt, and F10 are not recorded as key-downs.
    bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // Their releases still pass above, so a KeyUp can arrive with no KeyDown before it: tapping
    // the left Alt gives KeyUp 164 and KeyUp 18 alone.
    if (alt || vk == kVkF10 || vk == kVkMenu || vk == kVkLMenu || vk == kVkRMenu) return;
    queueKey(true, vk);
}

// Turns one SDL event into any number of queued events, often none. Only window events are checked
// against the current window; keys and mouse are taken from whichever window sent them.
void translate(const SDL_Event& sdl) {
    switch (sdl.type) {
        case SDL_QUIT:
            // Goes through the ordinary queue, so it comes before a quit set by postQuit.
            gPending.push_back(makeEvent(EventKind::Quit, 0));
            break;
        case SDL_WINDOWEVENT:
            // A window that a change of video mode destroyed still has events queued (its focus
            // going, its last sizes): they say nothing about the window that took its place.
            if (!isCurrentWindow(sdl.window.windowID)) break;
            switch (sdl.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    gPending.push_back(makeEvent(EventKind::Close));
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    detail::setPadsForeground(true);
                    gPending.push_back(makeEvent(EventKind::FocusGained));
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The releases are queued ahead of FocusLost, and they have to be made up
                    // here: keys let go while another window has the focus send no key-up to this
                    // one.
                    detail::releaseHeldInputs();
                    detail::setPadsForeground(false);
                    gPending.push_back(makeEvent(EventKind::FocusLost));
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL can send both kinds for one resize, so the same size may be delivered twice.
                case SDL_WINDOWEVENT_RESIZED:
                    // A minimised window reports no size at all here, never 0 x 0.
                    if (sdl.window.data1 > 0 && sdl.window.data2 > 0) {
                        Event e = makeEvent(EventKind::Resized);
                        e.width = sdl.window.data1;
                        e.height = sdl.window.data2;
                        gPending.push_back(e);
                    }
                    break;
                default:
                    break;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            translateKey(sdl.key);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            int button = -1;
            if (sdl.button.button == SDL_BUTTON_LEFT) button = 0;
            if (sdl.button.button == SDL_BUTTON_RIGHT) button = 1;
            if (sdl.button.button == SDL_BUTTON_MIDDLE) button = 2;
            // Other buttons are ignored before they could index gButtonHeld, and do not move the
            // stored pointer either.
            if (button < 0) break;
            bool down = sdl.type == SDL_MOUSEBUTTONDOWN;
            gButtonHeld[button] = down;
            gPending.push_back(makeEvent(down ? EventKind::MouseDown : EventKind::MouseUp, button));
            // Stored with the click too, so the position is right even if no motion event came
            // before it.
            gPointerX = static_cast<float>(sdl.button.x);
            gPointerY = static_cast<float>(sdl.button.y);
            break;
        }
        case SDL_MOUSEWHEEL: {
            int delta = sdl.wheel.y;
            // SDL reverses the sign for a flipped wheel; turning it back gives the same sign for
            // either setting.
            if (sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
            // A purely sideways scroll has y at 0 and makes no event.
            if (delta != 0) gPending.push_back(makeEvent(EventKind::MouseWheel, delta));
            break;
        }
        case SDL_MOUSEMOTION:
            gPointerX = static_cast<float>(sdl.motion.x);
            gPointerY = static_cast<float>(sdl.motion.y);
            break;
        default:
            break;
    }
}

}  // namespace

namespace detail {

void ensureEvents() {
    // Asked first because SDL counts each start, and pollEvent comes through here on every call.
    if (!SDL_WasInit(SDL_INIT_EVENTS)) SDL_InitSubSystem(SDL_INIT_EVENTS);
}

// Every held code gets its own KeyUp, the generic ones included, since they have slots of their
// own. Going upward, 16 is released before 160, the reverse of queueKey's order.
void releaseHeldInputs() {
    for (int vk = 1; vk < 256; ++vk) {
        if (gHeld[vk]) {
            gHeld[vk] = false;
            gPending.push_back(makeEvent(EventKind::KeyUp, vk));
        }
    }
    for (int b = 0; b < 3; ++b) {
        if (gButtonHeld[b]) {
            gButtonHeld[b] = false;
            gPending.push_back(makeEvent(EventKind::MouseUp, b));
        }
    }
}

}  // namespace detail

// Delivers one event per call. What is already queued goes out before SDL is asked again, which
// keeps the order when one SDL event made several.
bool pollEvent(Event& event) {
    detail::ensureEvents();
    // Loops because many SDL events translate to nothing; it ends with the first that queues
    // something, or when SDL has no more.
    while (gPending.empty()) {
        SDL_Event sdl;
        if (!SDL_PollEvent(&sdl)) break;
        translate(sdl);
    }
    if (!gPending.empty()) {
        event = gPending.front();
        gPending.pop_front();
        return true;
    }
    // Like the Windows quit message: delivered once nothing else is queued.
    if (gQuitPosted) {
        // Cleared on delivery, so one postQuit gives one Quit.
        gQuitPosted = false;
        event = makeEvent(EventKind::Quit, gQuitCode);
        return true;
    }
    return false;
}

// Only leaves a note; the event comes out of a later pollEvent, after everything else waiting.
void postQuit(int code) {
    gQuitPosted = true;
    gQuitCode = code;
}

bool keyHeld(int virtualKey) {
    // Codes outside 1 .. 255 count as not held. Alt and F10 also read as up at all times, since
    // translateKey never records them as pressed.
    return virtualKey > 0 && virtualKey < 256 && gHeld[virtualKey];
}

void pointerPosition(float& x, float& y) {
    x = gPointerX;
    y = gPointerY;
}

// Tries the label first, then the fixed key positions, then the letter and digit positions. On a
// French keyboard the key at the Q position is labelled A and gives 65, while the unshifted '&'
// key gives '1' by its position.
int virtualKeyFor(int sdlKeycode, int sdlScancode) {
    // Letters and digits by their label, so a binding to 'Z' follows the keyboard layout.
    if (sdlKeycode >= 'a' && sdlKeycode <= 'z') return sdlKeycode - 'a' + 'A';
    // Keypad digits do not match here, as SDL gives them keycodes of their own; they get 96 to 105
    // below.
    if (sdlKeycode >= '0' && sdlKeycode <= '9') return sdlKeycode;

    switch (static_cast<SDL_Scancode>(sdlScancode)) {
        case SDL_SCANCODE_BACKSPACE:
            return 8;
        case SDL_SCANCODE_TAB:
            return 9;
        // Both Enter keys share code 13, so neither the events nor gHeld can tell them apart.
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return 13;
        case SDL_SCANCODE_LSHIFT:
            return kVkLShift;
        case SDL_SCANCODE_RSHIFT:
            return kVkRShift;
        case SDL_SCANCODE_LCTRL:
            return kVkLControl;
        case SDL_SCANCODE_RCTRL:
            return kVkRControl;
        case SDL_SCANCODE_LALT:
            return kVkLMenu;
        case SDL_SCANCODE_RALT:
            return kVkRMenu;
        case SDL_SCANCODE_PAUSE:
            return 19;
        case SDL_SCANCODE_CAPSLOCK:
            return 20;
        case SDL_SCANCODE_ESCAPE:
            return 27;
        case SDL_SCANCODE_SPACE:
            return 32;
        case SDL_SCANCODE_PAGEUP:
            return 33;
        case SDL_SCANCODE_PAGEDOWN:
            return 34;
        case SDL_SCANCODE_END:
            return 35;
        case SDL_SCANCODE_HOME:
            return 36;
        case SDL_SCANCODE_LEFT:
            return 37;
        case SDL_SCANCODE_UP:
            return 38;
        case SDL_SCANCODE_RIGHT:
            return 39;
        case SDL_SCANCODE_DOWN:
            return 40;
        case SDL_SCANCODE_PRINTSCREEN:
            return 44;
        case SDL_SCANCODE_INSERT:
            return 45;
        case SDL_SCANCODE_DELETE:
            return 46;
        case SDL_SCANCODE_LGUI:
            return 91;
        case SDL_SCANCODE_RGUI:
            return 92;
        case SDL_SCANCODE_APPLICATION:
            return 93;
        case SDL_SCANCODE_KP_0:
            return 96;
        case SDL_SCANCODE_KP_1:
            return 97;
        case SDL_SCANCODE_KP_2:
            return 98;
        case SDL_SCANCODE_KP_3:
            return 99;
        case SDL_SCANCODE_KP_4:
            return 100;
        case SDL_SCANCODE_KP_5:
            return 101;
        case SDL_SCANCODE_KP_6:
            return 102;
        case SDL_SCANCODE_KP_7:
            return 103;
        case SDL_SCANCODE_KP_8:
            return 104;
        case SDL_SCANCODE_KP_9:
            return 105;
        case SDL_SCANCODE_KP_MULTIPLY:
            return 106;
        case SDL_SCANCODE_KP_PLUS:
            return 107;
        case SDL_SCANCODE_KP_MINUS:
            return 109;
        case SDL_SCANCODE_KP_PERIOD:
            return 110;
        case SDL_SCANCODE_KP_DIVIDE:
            return 111;
        case SDL_SCANCODE_F1:
            return 112;
        case SDL_SCANCODE_F2:
            return 113;
        case SDL_SCANCODE_F3:
            return 114;
        case SDL_SCANCODE_F4:
            return 115;
        case SDL_SCANCODE_F5:
            return 116;
        case SDL_SCANCODE_F6:
            return 117;
        case SDL_SCANCODE_F7:
            return 118;
        case SDL_SCANCODE_F8:
            return 119;
        case SDL_SCANCODE_F9:
            return 120;
        case SDL_SCANCODE_F10:
            return kVkF10;
        case SDL_SCANCODE_F11:
            return 122;
        case SDL_SCANCODE_F12:
            return 123;
        case SDL_SCANCODE_NUMLOCKCLEAR:
            return 144;
        case SDL_SCANCODE_SCROLLLOCK:
            return 145;
        case SDL_SCANCODE_SEMICOLON:
            return 186;
        case SDL_SCANCODE_EQUALS:
            return 187;
        case SDL_SCANCODE_COMMA:
            return 188;
        case SDL_SCANCODE_MINUS:
            return 189;
        case SDL_SCANCODE_PERIOD:
            return 190;
        case SDL_SCANCODE_SLASH:
            return 191;
        case SDL_SCANCODE_GRAVE:
            return 192;
        case SDL_SCANCODE_LEFTBRACKET:
            return 219;
        case SDL_SCANCODE_BACKSLASH:
            return 220;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 221;
        case SDL_SCANCODE_APOSTROPHE:
            return 222;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return 226;
        default:
            break;
    }
    // Letter and digit positions on layouts whose labels are other characters.
    if (sdlScancode >= SDL_SCANCODE_A && sdlScancode <= SDL_SCANCODE_Z)
        return 'A' + (sdlScancode - SDL_SCANCODE_A);
    if (sdlScancode >= SDL_SCANCODE_1 && sdlScancode <= SDL_SCANCODE_9)
        return '1' + (sdlScancode - SDL_SCANCODE_1);
    // Handled apart from 1 to 9 because SDL places the 0 key after 9, while the character '0'
    // comes before '1'.
    if (sdlScancode == SDL_SCANCODE_0) return '0';
    // 0 means that the key has no code, and translateKey drops it.
    return 0;
}

// Tells whether translateKey can ever send a KeyDown with this code. The exclusions repeat those
// made there, so the two must change together.
bool virtualKeySent(int virtualKey) {
    if (virtualKey <= 0 || virtualKey > 255) return false;
    if (virtualKey == kVkF10 || virtualKey == kVkMenu || virtualKey == kVkLMenu || virtualKey == kVkRMenu)
        return false;
    // The generic codes go down with either side's key.
    if (virtualKey == kVkShift || virtualKey == kVkControl) return true;
    // Every key position's code; letters and digits by label are among them.
    static const std::array<bool, 256> sent = [] {
        std::array<bool, 256> codes{};
        for (int scancode = 0; scancode < SDL_NUM_SCANCODES; ++scancode) {
            // An unknown keycode fails both label tests, so the position alone decides: the A
            // position marks 65, and a code no position gives, such as 200, stays false.
            int vk = virtualKeyFor(SDLK_UNKNOWN, scancode);
            if (vk > 0 && vk < 256) codes[vk] = true;
        }
        return codes;
    }();
    return sent[virtualKey];
}

}  // namespace Platform
