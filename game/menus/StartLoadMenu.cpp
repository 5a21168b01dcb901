/*
 * Covers the program's start with a black screen and a line of text, starts the game from inside
 * its own update, then fades itself out.
 */
#include "game/menus/StartLoadMenu.h"

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Renderer.h"
#include "game/base/GameControl.h"
#include "game/base/Level.h"
#include "game/menus/MenuTable.h"

StartLoadMenu::StartLoadMenu() {
    using namespace Quorvan;
    menuId = kMenuStartLoad;
    GuiPanel& panel = workspace->panel;
    backdrop = static_cast<GuiRect*>(panel.createObject(kGuiRect, 0, 0, 10, 1, 1));
    backdrop->colour[0] = backdrop->colour[1] = backdrop->colour[2] = 0.0f;
    backdrop->colour[3] = 1.0f;
    text = static_cast<GuiText*>(panel.createObject(kGuiText, 0.75f, 0.85f, 11, 1, 1));
    text->setFont("FONT2");
    text->setTextWidthScale(0.5625f);
    text->setTextSize(0.04f);
    text->setText("Loading...");
}

void StartLoadMenu::update(float /*time*/, float dt, bool /*isTop*/) {
    if (!started) {
        // The start needs the window's renderer: a menu that never finds it ready keeps showing.
        if (updateCount > 4.0f && Quorvan::gManagers->renderer->ready) {
            started = true;
            level::control()->preloadAndStart();
        }
        // Counted after the test above, so the first five updates see 0 to 4 and the sixth is the
        // earliest that can start.
        updateCount += 1.0f;
        return;
    }
    backdrop->colour[3] -= 3.0f * dt;
    text->colour[3] = std::max(text->colour[3] - 6.0f * dt, 0.0f);
    // The backdrop's alpha is not clamped, as reaching zero is what ends the menu, a third of a
    // second into the fade.
    if (backdrop->colour[3] <= 0.0f) finished = true;
    updateCount += 1.0f;
}
