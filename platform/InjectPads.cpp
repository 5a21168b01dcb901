/*
 * Keeps a list of SDL virtual joysticks and writes axis, button and hat values into them. A handle
 * is an index into that list, and the setters ignore one that is out of range or already detached.
 * Each successful attach holds a reference on SDL's joystick and controller subsystems, which the
 * matching detach gives back.
 */
#include "platform/InjectPads.h"

#include <vector>

#include "platform/Internal.h"

namespace Platform::inject {
namespace {

// Each virtual pad keeps a joystick handle of its own, which setting its values needs.
std::vector<SDL_Joystick*> gPads;

int attach(SDL_JoystickType type, int axes, int buttons, int hats) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return -1;
    int index = SDL_JoystickAttachVirtual(type, axes, buttons, hats);
    SDL_Joystick* joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    if (!joystick) {
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
        return -1;
    }
    gPads.push_back(joystick);
    return static_cast<int>(gPads.size()) - 1;
}

SDL_Joystick* pad(int handle) {
    return handle >= 0 && handle < static_cast<int>(gPads.size()) ? gPads[handle] : nullptr;
}

}  // namespace

int attachJoystick(int axes, int buttons, int hats) {
    return attach(SDL_JOYSTICK_TYPE_UNKNOWN, axes, buttons, hats);
}

int attachGameController() {
    return attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX, 0);
}

void setPadAxis(int handle, int axis, int value) {
    if (SDL_Joystick* joystick = pad(handle))
        SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(value));
}

void setPadButton(int handle, int button, bool down) {
    if (SDL_Joystick* joystick = pad(handle)) SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0);
}

void setPadHat(int handle, int hat, int mask) {
    if (SDL_Joystick* joystick = pad(handle))
        SDL_JoystickSetVirtualHat(joystick, hat, static_cast<Uint8>(mask));
}

void detachPad(int handle) {
    SDL_Joystick* joystick = pad(handle);
    if (!joystick) return;
    // The instance id must be read while the joystick is still open; it is what finds the device
    // again below.
    SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    // The entry is emptied rather than erased, so the other handles keep their meaning.
    gPads[handle] = nullptr;
    // Device indexes shift as devices come and go, so the one from the attach cannot be reused
    // here.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
}

void detachAllPads() {
    for (int handle = 0; handle < static_cast<int>(gPads.size()); ++handle) detachPad(handle);
    // Numbering starts again at 0, so handles from before this call must be dropped.
    gPads.clear();
}

}  // namespace Platform::inject
