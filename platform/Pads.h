#pragma once
// Game pads: up to four joystick slots, read in the layout the input codes store, and the first
// game controller, read as the one "XInput" pad that drives the virtual controller directly.
//
// Contract:
// - Slots are filled once, by openPads, with the joysticks attached then, in device order. The
//   first game controller among them is the XInput pad: its slot is emptied but still counts, so
//   the pads after it keep the slot numbers (and the stored binding codes) they had.
// - The XInput pad is looked for on every read, so a controller attached later is found.
// - Nothing here reports failure: a pad that stops answering keeps its last values upstairs.
// - Pads are read only while the window is in the foreground, as keys arrive only then: from the loss
//   of the focus until it comes back, every slot reads released and the XInput pad as not connected.

#include <cstdint>

namespace Platform {

constexpr int kPadSlotCount = 4;
constexpr int kPadAxisCount = 8;
constexpr int kPadButtonCount = 32;
// The first hat's reading when it is centred.
constexpr int kHatCentred = -1;

// One joystick slot, in the standard joystick layout.
struct JoystickState {
    // -1000..1000: X, Y, Z, X rotation, Y rotation, Z rotation, first slider, second slider.
    int axes[kPadAxisCount] = {};
    // The first hat in hundredths of a degree clockwise from north (0, 4500, ... 31500), or
    // kHatCentred.
    int hat = kHatCentred;
    uint8_t buttons[kPadButtonCount] = {};
};

// The XInput pad's button bits.
enum GamepadButton : uint16_t {
    kPadDpadUp = 0x0001,
    kPadDpadDown = 0x0002,
    kPadDpadLeft = 0x0004,
    kPadDpadRight = 0x0008,
    kPadStart = 0x0010,
    kPadBack = 0x0020,
    kPadA = 0x1000,
    kPadB = 0x2000,
    kPadX = 0x4000,
    kPadY = 0x8000,
};

struct GamepadState {
    uint16_t buttons = 0;
    int thumbLX = 0;  // -32768..32767, right positive
    int thumbLY = 0;  // -32768..32767, up positive
};

// Opens the pads attached now into the slots (closing any opened before). Returns the number
// of slots taken, emptied ones included.
int openPads();
void closePads();
// Brings every pad's state up to date; once per update step, before the reads.
void updatePads();
// True when the slot holds a pad (not empty, not emptied).
bool padSlotOpen(int slot);
// False when the slot holds no pad or its pad no longer answers.
bool readPadSlot(int slot, JoystickState& state);
// False when no game controller is connected (only after openPads) or the window is in the background.
bool readGamepad(GamepadState& state);

// A joystick axis value (-32768..32767) on the -1000..1000 range.
int scalePadAxis(int value);

}  // namespace Platform
