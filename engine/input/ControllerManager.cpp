#include "engine/input/ControllerManager.h"

#include <cstdlib>
#include <cstring>

#include "engine/core/Managers.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Renderer.h"
#include "platform/Pads.h"
#include "platform/Platform.h"

namespace Quorvan {
namespace {

constexpr int kVkBackspace = 8;
constexpr int kVkReturn = 13;
constexpr int kVkEscape = 27;

// The two codes of each of the eight axes, in the axis order of Platform::JoystickState.
constexpr int kAxisCodeOffsets[Platform::kPadAxisCount] = {0, 3, 5, 7, 9, 11, 13, 15};
constexpr int kAxisThreshold = 512;

}  // namespace

bool inputCodeSent(int code) {
    if (code < kCodePadBase) return Platform::virtualKeySent(code);
    if (code < kCodePadBase + kCodesPerPad * Platform::kPadSlotCount) {
        // The codes pollPads writes: two per axis, the hat's four and the buttons.
        const int offset = (code - kCodePadBase) % kCodesPerPad;
        for (int axis : kAxisCodeOffsets)
            if (offset == axis || offset == axis + 1) return true;
        return (offset >= kPadCodeHatUp && offset <= kPadCodeHatLeft) ||
               (offset >= kPadCodeButtons && offset < kPadCodeButtons + Platform::kPadButtonCount);
    }
    return code >= kCodeMouseLeft && code <= kCodeWheelAway;
}

VirtualController::~VirtualController() {
    delete overlay;
}

void VirtualController::updateOverlay(float aspect) {
    static const char* const kTextures[] = {"ctrl/dpad", "ctrl/pumpbtn", "ctrl/jumpbtn", "ctrl/pausebtn"};
    if (!overlay) {
        overlay = new GuiScreenWorkspace(0, 0, 1, 1, 1, 1, true);
        for (const char* texture : kTextures) {
            GuiObject* bitmap = overlay->panel.createObject(kGuiBitmap, 0, 0, 0, 0, 0);
            bitmap->setTexture(texture);
            bitmap->colour[0] = 0.7882f;
            bitmap->colour[1] = 0.2941f;
            bitmap->colour[2] = 0.1529f;
        }
    }
    // Square controls sized in screen heights: the pad at the bottom left, the two action
    // buttons at the bottom right, pause at the top right.
    const float across = aspect > 0 ? 1.0f / aspect : 1.0f;
    struct Place {
        float x, y, size;
    };
    const Place places[] = {
        {0.03f * across, 0.72f, 0.25f},
        {1 - 0.36f * across, 0.8f, 0.16f},
        {1 - 0.18f * across, 0.72f, 0.16f},
        {1 - 0.12f * across, 0.03f, 0.09f},
    };
    std::vector<GuiObject*>& bitmaps = overlay->panel.children;
    for (size_t i = 0; i < bitmaps.size() && i < 4; ++i) {
        bitmaps[i]->x = places[i].x;
        bitmaps[i]->y = places[i].y;
        bitmaps[i]->width = places[i].size * across;
        bitmaps[i]->height = places[i].size;
    }
    overlay->panel.visible = false;
}

ControllerManager::ControllerManager() {
    controllers.push_back(new VirtualController());
}

ControllerManager::~ControllerManager() {
    for (VirtualController* controller : controllers) delete controller;
    if (padsOpened) Platform::closePads();
}

void ControllerManager::initDirectInput() {
    padCount = Platform::openPads();
    padsOpened = true;
}

void ControllerManager::update() {
    // A second or third step of one frame compares with the step before it, so an edge that the
    // first step saw is not seen again.
    if (stepsThisFrame > 0) std::memcpy(previous, current, sizeof(current));
    ++stepsThisFrame;
    // A tap's release waits for a step that has seen the tap down.
    for (int code = 0; code < kInputCodeCount; ++code) {
        if (releaseHeld[code] && !pressUnread[code]) {
            current[code] = 0;
            releaseHeld[code] = 0;
        }
    }
    std::memset(pressUnread, 0, sizeof(pressUnread));
    pollPads();
    for (VirtualController* controller : controllers) updateVirtualController(controller);
}

void ControllerManager::pollPads() {
    if (!padsOpened) return;
    Platform::updatePads();
    for (int slot = 0; slot < Platform::kPadSlotCount; ++slot) {
        Platform::JoystickState state;
        // A pad that does not answer keeps its codes.
        if (!Platform::readPadSlot(slot, state)) continue;
        uint8_t* codes = current + kCodePadBase + kCodesPerPad * slot;
        for (int axis = 0; axis < Platform::kPadAxisCount; ++axis) {
            codes[kAxisCodeOffsets[axis]] = state.axes[axis] > kAxisThreshold ? 1 : 0;
            codes[kAxisCodeOffsets[axis] + 1] = state.axes[axis] < -kAxisThreshold ? 1 : 0;
        }
        // Eight 45-degree directions; the diagonals set two codes. A centred hat reads as no
        // direction at all (its raw value would otherwise divide down to "up").
        int d = state.hat >= 0 ? state.hat / 4500 : -1;
        codes[kPadCodeHatUp] = (d == 0 || d == 1 || d == 7) ? 1 : 0;
        codes[kPadCodeHatRight] = (d == 1 || d == 2 || d == 3) ? 1 : 0;
        codes[kPadCodeHatDown] = (d == 3 || d == 4 || d == 5) ? 1 : 0;
        codes[kPadCodeHatLeft] = (d == 5 || d == 6 || d == 7) ? 1 : 0;
        for (int b = 0; b < Platform::kPadButtonCount; ++b)
            codes[kPadCodeButtons + b] = state.buttons[b] ? 1 : 0;
    }
}

void ControllerManager::updateVirtualController(VirtualController* controller) {
    VirtualController& c = *controller;
    c.lastDirection = c.direction;
    c.lastButtons = c.buttons;
    c.buttons = 0;

    Platform::GamepadState pad;
    bool connected = padsOpened && Platform::readGamepad(pad);
    auto padHeld = [&](uint16_t bit) { return connected && (pad.buttons & bit) != 0; };
    auto bound = [&](int slot) { return isDown(bindings[slot]); };

    Vec3 direction;
    if (bound(kBindUp) || padHeld(Platform::kPadDpadUp)) direction.y = 1.0f;
    if (bound(kBindDown) || padHeld(Platform::kPadDpadDown)) direction.y -= 1.0f;
    if (bound(kBindLeft) || padHeld(Platform::kPadDpadLeft)) direction.x = -1.0f;
    if (bound(kBindRight) || padHeld(Platform::kPadDpadRight)) direction.x += 1.0f;
    if (vec3Length(direction) > 0.0f) vec3Normalize(direction);
    // The stick is added after normalizing, so a diagonal key plus the stick may exceed 1.
    if (connected) {
        if (std::abs(pad.thumbLX) > kStickDeadZone) direction.x += static_cast<float>(pad.thumbLX) / 32768.0f;
        if (std::abs(pad.thumbLY) > kStickDeadZone) direction.y += static_cast<float>(pad.thumbLY) / 32768.0f;
    }
    c.direction = direction;

    if (bound(kBindJump) || padHeld(Platform::kPadA)) c.buttons |= c.jumpMask | c.confirmMask;
    if (bound(kBindFire) || padHeld(Platform::kPadX)) c.buttons |= c.fireMask;
    if (isDown(kVkReturn) || padHeld(Platform::kPadStart)) c.buttons |= c.startMask | c.confirmMask;
    if (isDown(kVkBackspace) || isDown(kVkEscape) || padHeld(Platform::kPadBack) || padHeld(Platform::kPadB))
        c.buttons |= c.backMask;

    c.updateOverlay(gManagers->renderer->aspect);
}

void ControllerManager::setCode(int code, uint8_t value) {
    if (code < 0 || code >= kInputCodeCount) return;
    if (value) {
        current[code] = value;
        pressUnread[code] = 1;
        // A held release from an earlier tap belongs to that tap, not to this press.
        releaseHeld[code] = 0;
    } else if (pressUnread[code]) {
        releaseHeld[code] = 1;
    } else {
        current[code] = 0;
    }
}

void ControllerManager::endFrame() {
    std::memcpy(previous, current, sizeof(current));
    current[kCodeWheelTowards] = 0;
    current[kCodeWheelAway] = 0;
    stepsThisFrame = 0;
}

void ControllerManager::clear() {
    std::memset(current, 0, sizeof(current));
    std::memset(previous, 0, sizeof(previous));
    std::memset(pressUnread, 0, sizeof(pressUnread));
    std::memset(releaseHeld, 0, sizeof(releaseHeld));
}

bool ControllerManager::pressedThisFrame(int code) const {
    return code >= 0 && code < kInputCodeCount && current[code] && !previous[code];
}

}  // namespace Quorvan
