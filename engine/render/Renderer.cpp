/*
 * Allocates the buffers that the GUI passes reuse and turns platform window events into renderer
 * state, input codes or a quit request. Size and activation changes go through the virtual resize
 * and setActive, so the derived renderer carries them out, while keys, mouse buttons and the wheel
 * become codes in the ControllerManager.
 */
#include "engine/render/Renderer.h"

#include "engine/core/Managers.h"
#include "engine/input/ControllerManager.h"
#include "platform/Platform.h"

namespace Quorvan {

// The capacities are declared before the two arrays in the class, so they already hold their
// values when these initialisers read them.
Renderer::Renderer()
    : guiVertexPool(new float[static_cast<size_t>(guiVertexCapacity)]()),
      guiItems(new GuiDrawItem[static_cast<size_t>(guiItemCapacity)]) {
    guiList.reserve(static_cast<size_t>(guiItemCapacity));
}

Renderer::~Renderer() = default;

void Renderer::handleWindowEvent(const Platform::Event& event) {
    ControllerManager* input = gManagers->controllerManager;
    switch (event.kind) {
        case Platform::EventKind::Resized:
            resize(event.width, event.height);
            break;
        case Platform::EventKind::Close:
            Platform::postQuit(0);
            break;
        case Platform::EventKind::FocusGained:
            windowShown = true;
            setActive(true);
            break;
        case Platform::EventKind::FocusLost:
            setActive(false);
            break;
        case Platform::EventKind::KeyDown:
        case Platform::EventKind::KeyUp:
            input->setCode(event.code, event.kind == Platform::EventKind::KeyDown ? 1 : 0);
            break;
        case Platform::EventKind::MouseDown:
        case Platform::EventKind::MouseUp:
            // Button codes are offsets, so button 0 lands on kCodeMouseLeft itself.
            input->setCode(kCodeMouseLeft + event.code, event.kind == Platform::EventKind::MouseDown ? 1 : 0);
            break;
        case Platform::EventKind::MouseWheel:
            input->setCode(event.code >= 0 ? kCodeWheelAway : kCodeWheelTowards, 1);
            break;
        case Platform::EventKind::Quit:
            break;
    }
}

}  // namespace Quorvan
