/*
 * Places one rectangle in the HUD panel and afterwards changes only its height, by one of two
 * routes: the fill-up adds to the height the rectangle already has, while the ordinary step
 * derives it from the eased fraction. Without a HUD workspace the fraction is still tracked, so
 * each use of the rectangle is guarded.
 */
#include "game/world/player/HealthBar.h"

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/math/Math.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"

namespace {

constexpr float kFillRate = 0.6f;  // GUI length per second while growing
constexpr float kBrickRed[4] = {201.0f / 255.0f, 75.0f / 255.0f, 39.0f / 255.0f, 1.0f};

}  // namespace

HealthBar::HealthBar(bool bossLayout) {
    MenuStack* menus = level::menus();
    if (menus && menus->hudWorkspace)
        rect = menus->hudWorkspace->panel.createObject(Quorvan::kGuiRect, 0.975f, 0.15f, 0.0f, 0.005f, 0.0f);
    if (rect) rect->visible = false;
    if (!bossLayout) {
        fullLength = 0.35f;
        if (rect) {
            rect->x = 0.03f;
            rect->y = 0.15f;
            rect->z = 0.0f;
            rect->visible = true;
        }
        growing = false;
        visible = true;
    }
    if (rect)
        for (int i = 0; i < 4; ++i) rect->colour[i] = kBrickRed[i];
}

void HealthBar::update(float dt) {
    if (growing) {
        // Taking the target at once leaves no ease to run when the fill-up ends. From height 0, a
        // full 0.65 bar takes about 1.1 s.
        shown = target;
        float height = (rect ? rect->height : 0.0f) + kFillRate * dt;
        if (height > fullLength * target) {
            growing = false;
            height = fullLength * target;
        }
        if (rect) rect->height = height;
        return;
    }
    // An ease at rate 1 per second, but never less than dt per step, so the bar arrives exactly.
    float eased = dt * target + (1.0f - dt) * shown;
    shown = Quorvan::floatApproach(eased, target, dt);
    if (rect) rect->height = shown * fullLength > 0.0f ? shown * fullLength : 0.0f;
}
