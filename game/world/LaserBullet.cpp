#include "game/world/LaserBullet.h"

#include "engine/gui/GuiObject.h"
#include "engine/render/GuiDrawItem.h"
#include "engine/scene/Unit.h"

using Quorvan::Vec3;

namespace {

constexpr float kHoldSeconds = 0.2f;  // after a strike it strikes nothing for this long

}  // namespace

LaserBullet::LaserBullet(Quorvan::Unit* unitArg) : Bullet(unitArg) {
    setVelocity(150.0f);
    if (headSprite) {
        headSprite->width = 8.0f;
        headSprite->height = 1.0f;
        const float cyan[4] = {0.0f, 1.0f, 1.0f, 0.6f};
        for (int i = 0; i < 4; ++i) headSprite->colour[i] = cyan[i];
        // Drawn in front of the level's geometry.
        headSprite->blendMode |= Quorvan::kGuiNoDepthTest;
    }
    if (tailSprite) tailSprite->visible = false;
}

void LaserBullet::update(float /*time*/, float dt) {
    // No tile or platform stops it: it ends at the screen's edge.
    unit->position += velocity * dt;
    if (hitHold > 0.0f) hitHold -= dt;
    if (hitHold <= 0.0f && strike(Vec3{1.0f, 0.8f, 1.0f}, 2.0f) != 0) hitHold = kHoldSeconds;
    leaveScreen();
    placeTrail();
}
