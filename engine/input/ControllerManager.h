#pragma once
// ControllerManager: the engine's input state. One byte per input code for now and for the last
// update step (keyboard keys by Windows virtual-key code, four pad slots, mouse buttons and
// wheel), the pointer, the six key bindings and the virtual controller of player 0.
//
// Input codes: 0..255 keys; 256 + 64p .. 256 + 64p + 63 pad p; 512 left, 513 right, 514 middle
// button; 515 wheel towards the user, 516 wheel away (one frame each); 517..521 unused.
// Offsets inside a pad's 64 codes (stored in the settings file through the bindings):
//   0/1 X above 512 / below -512, 3/4 Y, 5/6 Z, 7/8 X rotation, 9/10 Y rotation, 11/12 Z rotation,
//   13/14 first slider, 15/16 second slider; 20..23 first hat up, right, down, left; 32..63 buttons.
//
// Contract:
// - Window events write current (setCode); update() runs once per update step and polls the
//   pads, then rebuilds every virtual controller; endFrame() runs once per frame.
// - Press edges are seen by one update step only: each update step after the first of a frame
//   first takes the current bytes into previous, so a frame of two or three steps reports one
//   click as one press (pressedThisFrame, and the controllers' pressed()).
// - A key or button released before any update step has read its press (a tap shorter than a
//   frame, whose down and up arrive in one pass of the event pump) stays down for the step that
//   reads it; its release applies at the next step.
// - The controllers live as long as the manager; callers may keep their pointers.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {

class GuiScreenWorkspace;

constexpr int kInputCodeCount = 522;
constexpr int kCodePadBase = 256;
constexpr int kCodesPerPad = 64;
constexpr int kCodeMouseLeft = 512;
constexpr int kCodeMouseRight = 513;
constexpr int kCodeMouseMiddle = 514;
constexpr int kCodeWheelTowards = 515;
constexpr int kCodeWheelAway = 516;

// Offsets inside a pad's codes.
constexpr int kPadCodeHatUp = 20;
constexpr int kPadCodeHatRight = 21;
constexpr int kPadCodeHatDown = 22;
constexpr int kPadCodeHatLeft = 23;
constexpr int kPadCodeButtons = 32;

// Binding slots, in the order of ControllerManager::bindings.
enum Binding : int { kBindUp = 0, kBindDown, kBindLeft, kBindRight, kBindJump, kBindFire, kBindingCount };

// True when some key, pad input or mouse button sets this input code: a binding to any other code
// can never be pressed.
bool inputCodeSent(int code);

// The stick of the XInput pad counts only beyond this magnitude, each axis alone.
constexpr int kStickDeadZone = 7849;

// The logical pad of player 0 that game code reads.
class VirtualController {
  public:
    uint32_t buttons = 0;      // this update step
    uint32_t lastButtons = 0;  // the update step before
    Vec3 direction;            // x right, y up; the stick adds up to 1 more on each axis
    Vec3 lastDirection;
    uint32_t jumpMask = 1;
    uint32_t fireMask = 2;
    uint32_t startMask = 4;
    uint32_t backMask = 8;
    uint32_t confirmMask = 16;
    // The hidden on-screen control overlay (owned); made by the first updateOverlay.
    GuiScreenWorkspace* overlay = nullptr;

    VirtualController() = default;
    ~VirtualController();
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    // The button went down in this update step.
    bool pressed(uint32_t mask) const { return (buttons & mask) != 0 && (lastButtons & mask) == 0; }
    Vec3 getLastDirection() const { return Vec3{lastDirection.x, lastDirection.y, 0.0f}; }

    // Every update step: on the first call creates the overlay (a screen workspace over the
    // whole screen with the bitmaps "ctrl/dpad", "ctrl/pumpbtn", "ctrl/jumpbtn" and
    // "ctrl/pausebtn", tinted (0.7882, 0.2941, 0.1529)); every call lays the bitmaps out against
    // the aspect ratio and hides the workspace again, so it is never drawn.
    void updateOverlay(float aspect);
};

class ControllerManager {
  public:
    ControllerManager();
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    // Once, after the window exists: opens the pads attached now into their slots.
    void initDirectInput();
    // Once per update step: polls the pads into their codes, then rebuilds every controller.
    void update();
    // Step 2 of update: the buttons and direction from the bindings and the XInput pad.
    void updateVirtualController(VirtualController* controller);

    // Written by the window procedure: key, button and wheel events. A 0 for a code whose 1 no
    // update step has read yet is held back until the step after the one that reads it.
    void setCode(int code, uint8_t value);
    // The current bytes become the previous ones; the wheel codes go back to 0.
    void endFrame();
    // Every key and button counts as released at once (after a change of display mode).
    void clear();
    // The controller of player 0. There is one controller; the index is accepted for callers
    // that name the player (they pass 0).
    VirtualController* getController(int index = 0) {
        (void)index;
        return controllers.front();
    }

    // The code is down now. Codes outside the table (a binding read from a damaged settings
    // file) are never down.
    bool isDown(int code) const { return code >= 0 && code < kInputCodeCount && current[code] != 0; }
    // The code went down in this update step.
    bool pressedThisFrame(int code) const;

    uint8_t current[kInputCodeCount] = {};
    uint8_t previous[kInputCodeCount] = {};
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    uint16_t bindings[kBindingCount] = {};
    std::vector<VirtualController*> controllers;
    // Pad slots taken by initDirectInput (emptied ones count).
    int padCount = 0;

  private:
    void pollPads();

    bool padsOpened = false;
    // Set by a 1 from the window procedure, cleared by the next update step: the press is unread.
    uint8_t pressUnread[kInputCodeCount] = {};
    // A release that came while its press was unread; the step after the one that reads it takes it.
    uint8_t releaseHeld[kInputCodeCount] = {};
    // Update steps run since the last end of frame.
    int stepsThisFrame = 0;
};

}  // namespace Quorvan
