#pragma once
// ControllerManager: the engine's input state. One byte per input code for this frame and the
// last (keyboard keys by Windows virtual-key code, four pad slots, mouse buttons and wheel), the
// pointer, the six key bindings and the virtual controller of player 0.
//
// Input codes: 0..255 keys; 256 + 64p .. 256 + 64p + 63 pad p; 512 left, 513 right, 514 middle
// button; 515 wheel towards the user, 516 wheel away (one frame each); 517..521 unused.

#include <cstdint>
#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {

constexpr int kInputCodeCount = 522;
constexpr int kCodeMouseLeft = 512;
constexpr int kCodeMouseRight = 513;
constexpr int kCodeMouseMiddle = 514;
constexpr int kCodeWheelTowards = 515;
constexpr int kCodeWheelAway = 516;

// The logical pad of player 0 that game code reads.
class VirtualController {
public:
    uint32_t buttons = 0;
    uint32_t lastButtons = 0;
    Vec3 direction;
    Vec3 lastDirection;
    uint32_t jumpMask = 1;
    uint32_t fireMask = 2;
    uint32_t startMask = 4;
    uint32_t backMask = 8;
    uint32_t confirmMask = 16;

    // The button went down in this update step.
    bool pressed(uint32_t mask) const { return (buttons & mask) != 0 && (lastButtons & mask) == 0; }
    Vec3 getLastDirection() const { return Vec3{lastDirection.x, lastDirection.y, 0.0f}; }
};

class ControllerManager {
public:
    ControllerManager();
    ~ControllerManager();
    ControllerManager(const ControllerManager&) = delete;
    ControllerManager& operator=(const ControllerManager&) = delete;

    // Written by the window procedure: key, button and wheel events.
    void setCode(int code, uint8_t value);
    // The current bytes become the previous ones; the wheel codes go back to 0.
    void endFrame();
    // Every key and button counts as released (after a change of display mode).
    void clear();
    VirtualController* getController() { return controllers.front(); }

    // The code is down now and was not at the last end of frame.
    bool pressedThisFrame(int code) const;

    uint8_t current[kInputCodeCount] = {};
    uint8_t previous[kInputCodeCount] = {};
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    uint16_t bindings[6] = {};
    std::vector<VirtualController*> controllers;
};

}  // namespace Quorvan
