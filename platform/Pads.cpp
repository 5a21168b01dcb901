// Pads on SDL joysticks and game controllers.
#include "platform/Pads.h"

#include <algorithm>

#include "platform/Internal.h"

namespace Platform {
namespace {

bool gPadsOpen = false;
// Cleared while the window is in the background; a program that never had a window counts as in front.
bool gForeground = true;
SDL_Joystick* gSlots[kPadSlotCount] = {};
int gSlotsTaken = 0;

SDL_GameController* gGamepad = nullptr;
SDL_JoystickID gGamepadId = -1;
// The joystick count when the XInput pad was last looked for; -1 looks again at the next read.
int gGamepadScanCount = -1;

bool inSlots(SDL_JoystickID id) {
    for (SDL_Joystick* joystick : gSlots)
        if (joystick && SDL_JoystickInstanceID(joystick) == id) return true;
    return false;
}

void closeGamepad() {
    if (gGamepad) SDL_GameControllerClose(gGamepad);
    gGamepad = nullptr;
    gGamepadId = -1;
    gGamepadScanCount = -1;
}

// The first game controller that is not a slot's pad.
void findGamepad() {
    int count = SDL_NumJoysticks();
    if (count == gGamepadScanCount) return;
    gGamepadScanCount = count;
    for (int i = 0; i < count; ++i) {
        if (!SDL_IsGameController(i) || inSlots(SDL_JoystickGetDeviceInstanceID(i))) continue;
        gGamepad = SDL_GameControllerOpen(i);
        if (gGamepad) {
            gGamepadId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(gGamepad));
            return;
        }
    }
}

int hatReading(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP:
            return 0;
        case SDL_HAT_RIGHTUP:
            return 4500;
        case SDL_HAT_RIGHT:
            return 9000;
        case SDL_HAT_RIGHTDOWN:
            return 13500;
        case SDL_HAT_DOWN:
            return 18000;
        case SDL_HAT_LEFTDOWN:
            return 22500;
        case SDL_HAT_LEFT:
            return 27000;
        case SDL_HAT_LEFTUP:
            return 31500;
        default:
            return kHatCentred;
    }
}

}  // namespace

int scalePadAxis(int value) {
    value = std::clamp(value, -32768, 32767);
    if (value >= 0) return (value * 1000 + 16383) / 32767;
    return -((-value * 1000 + 16384) / 32768);
}

int openPads() {
    closePads();
    // SDL keeps the devices' state whatever the focus; the foreground rule is kept here, in the reads.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return 0;
    gPadsOpen = true;
    // State is brought up to date by updatePads; nothing reads pad events.
    SDL_JoystickEventState(SDL_IGNORE);
    SDL_GameControllerEventState(SDL_IGNORE);
    SDL_JoystickUpdate();

    findGamepad();
    int count = SDL_NumJoysticks();
    for (int i = 0; i < count && gSlotsTaken < kPadSlotCount; ++i) {
        SDL_Joystick* joystick = SDL_JoystickOpen(i);
        if (!joystick) continue;  // a device that cannot be opened takes no slot
        int slot = gSlotsTaken++;
        if (gGamepad && SDL_JoystickInstanceID(joystick) == gGamepadId) {
            SDL_JoystickClose(joystick);  // read as the XInput pad; the slot stays counted
            continue;
        }
        gSlots[slot] = joystick;
    }
    return gSlotsTaken;
}

void closePads() {
    if (!gPadsOpen) return;
    closeGamepad();
    for (SDL_Joystick*& joystick : gSlots) {
        if (joystick) SDL_JoystickClose(joystick);
        joystick = nullptr;
    }
    gSlotsTaken = 0;
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    gPadsOpen = false;
}

void updatePads() {
    if (gPadsOpen && gForeground) SDL_JoystickUpdate();
}

bool padSlotOpen(int slot) {
    return slot >= 0 && slot < kPadSlotCount && gSlots[slot];
}

bool readPadSlot(int slot, JoystickState& state) {
    if (!padSlotOpen(slot)) return false;
    if (!gForeground) {
        state = JoystickState();  // released, so nothing held as the focus went stays held
        return true;
    }
    SDL_Joystick* joystick = gSlots[slot];
    if (!SDL_JoystickGetAttached(joystick)) return false;
    int axes = std::min(SDL_JoystickNumAxes(joystick), kPadAxisCount);
    for (int a = 0; a < kPadAxisCount; ++a)
        state.axes[a] = a < axes ? scalePadAxis(SDL_JoystickGetAxis(joystick, a)) : 0;
    state.hat = SDL_JoystickNumHats(joystick) > 0 ? hatReading(SDL_JoystickGetHat(joystick, 0)) : kHatCentred;
    int buttons = std::min(SDL_JoystickNumButtons(joystick), kPadButtonCount);
    for (int b = 0; b < kPadButtonCount; ++b)
        state.buttons[b] = b < buttons ? SDL_JoystickGetButton(joystick, b) : 0;
    return true;
}

bool readGamepad(GamepadState& state) {
    if (!gPadsOpen || !gForeground) return false;
    if (gGamepad && !SDL_GameControllerGetAttached(gGamepad)) closeGamepad();
    if (!gGamepad) findGamepad();
    if (!gGamepad) return false;

    struct Bit {
        SDL_GameControllerButton button;
        uint16_t bit;
    };
    static const Bit kBits[] = {
        {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
        {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
        {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
        {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
        {SDL_CONTROLLER_BUTTON_START, kPadStart},
        {SDL_CONTROLLER_BUTTON_BACK, kPadBack},
        {SDL_CONTROLLER_BUTTON_A, kPadA},
        {SDL_CONTROLLER_BUTTON_B, kPadB},
        {SDL_CONTROLLER_BUTTON_X, kPadX},
        {SDL_CONTROLLER_BUTTON_Y, kPadY},
    };
    state.buttons = 0;
    for (const Bit& bit : kBits)
        if (SDL_GameControllerGetButton(gGamepad, bit.button)) state.buttons |= bit.bit;
    state.thumbLX = SDL_GameControllerGetAxis(gGamepad, SDL_CONTROLLER_AXIS_LEFTX);
    // SDL's y grows downwards; the pad's grows upwards. Full up (-32768) turned over does not fit
    // the 16-bit range and becomes 32767.
    state.thumbLY =
        std::min(-static_cast<int>(SDL_GameControllerGetAxis(gGamepad, SDL_CONTROLLER_AXIS_LEFTY)), 32767);
    return true;
}

namespace detail {

void setPadsForeground(bool foreground) {
    gForeground = foreground;
}

}  // namespace detail

}  // namespace Platform
