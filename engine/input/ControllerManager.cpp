#include "engine/input/ControllerManager.h"

#include <cstring>

namespace Quorvan {

ControllerManager::ControllerManager() { controllers.push_back(new VirtualController()); }

ControllerManager::~ControllerManager() {
    for (VirtualController* controller : controllers) delete controller;
}

void ControllerManager::setCode(int code, uint8_t value) {
    if (code >= 0 && code < kInputCodeCount) current[code] = value;
}

void ControllerManager::endFrame() {
    std::memcpy(previous, current, sizeof(current));
    current[kCodeWheelTowards] = 0;
    current[kCodeWheelAway] = 0;
}

void ControllerManager::clear() {
    std::memset(current, 0, sizeof(current));
    std::memset(previous, 0, sizeof(previous));
}

bool ControllerManager::pressedThisFrame(int code) const {
    return code >= 0 && code < kInputCodeCount && current[code] && !previous[code];
}

}  // namespace Quorvan
