#include "game/menus/PopupMenu.h"

#include "engine/core/Timer.h"

#include "engine/core/Managers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/math/Math.h"
#include "game/menus/MenuServices.h"
#include "game/menus/MenuTable.h"

namespace {

constexpr float kTextSize = 0.05f;
// Screen GUI units are fractions of the width and of the height, so a glyph laid out at its own
// aspect would stand 16/9 too wide on the screen and the key-assign message would run past both
// ends of its band; this keeps the letters their shape, as the other screen texts do.
constexpr float kTextWidthScale = 0.5625f;
// The codes a binding may take: the keyboard and the pads, not the mouse.
constexpr int kBindableCodes = 512;

}  // namespace

PopupMenu::PopupMenu(const std::string& message) {
    using namespace Quorvan;
    menuId = kMenuPopup;
    GuiPanel& panel = workspace->panel;
    panel.z = 50.0f;
    backdrop = static_cast<GuiRect*>(panel.createObject(kGuiRect, 0, 0, 1, 1, 1));
    backdrop->colour[0] = backdrop->colour[1] = backdrop->colour[2] = backdrop->colour[3] = 0.0f;
    balloon = static_cast<GuiRect*>(panel.createObject(kGuiRect, 0.08f, 0.5f, 1, 0.84f, 0));
    balloon->colour[0] = balloon->colour[1] = balloon->colour[2] = 0.0f;
    balloon->colour[3] = 0.6f;
    text = static_cast<GuiText*>(panel.createObject(kGuiText, 0, 0.45f, 1, 0, kTextSize));
    text->setFont("FONT2");
    text->setTextSize(kTextSize);
    text->setTextWidthScale(kTextWidthScale);
    text->setText(message);
    text->width = text->getTextWidth() * kTextSize;
    text->x = 0.5f - text->width / 2.0f;
    text->colour[3] = 0.0f;
    // The level stops while the popup lives.
    Quorvan::TimerManager::instance()->getTimer("game")->hold(this);
}

PopupMenu::~PopupMenu() {
    Quorvan::TimerManager::instance()->getTimer("game")->release(this);
}

void PopupMenu::animate(float dt) {
    clock += dt;
    if (clock > 0.1f || closing)
        text->colour[3] = Quorvan::floatApproach(text->colour[3], closing ? 0.0f : 1.0f, 5.0f * dt);
    backdrop->colour[3] = Quorvan::floatApproach(backdrop->colour[3], closing ? 0.0f : 0.4f, 5.0f * dt);
    if (!closing || clock > 0.1f)
        balloon->height = Quorvan::floatClamp(balloon->height + (closing ? -3.0f : 3.0f) * dt, 0.0f, 0.2f);
    balloon->x = 0.5f - balloon->width / 2.0f;
    balloon->y = 0.48f - balloon->height / 2.0f;
    balloon->z = 0.0f;
    if (closing && clock > 0.3f) finished = true;
}

void PopupMenu::update(float, float dt, bool) {
    animate(dt);
}

void PopupMenu::close() {
    closing = true;
    clock = 0.0f;
}

BtnAssignPopup::BtnAssignPopup(int slot)
    : PopupMenu("Press_the_button_you_wish_to_assign"), bindingSlot(slot) {
    menuId = kMenuButtonAssign;
}

void BtnAssignPopup::update(float, float dt, bool) {
    using namespace Quorvan;
    animate(dt);
    if (!(clock > 0.1f) || closing) return;
    VirtualController* pad = menuPad();
    if (pad->pressed(pad->backMask) || pad->pressed(pad->startMask)) {
        close();
        return;
    }
    ControllerManager* input = gManagers->controllerManager;
    for (int code = 0; code < kBindableCodes; ++code) {
        if (!input->pressedThisFrame(code)) continue;
        if (bindingSlot >= 0 && bindingSlot < kBindingCount)
            input->bindings[bindingSlot] = static_cast<uint16_t>(code);
        close();
        return;
    }
}
