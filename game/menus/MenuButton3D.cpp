/*
 * Joins a 3D unit and a caption in its own scene workspace into one button in the menu scene. The
 * resting position slides between a closed and an open point in animate, while update reads the
 * pointer and pad and sets a pop-out offset on top of it. Both hand the result to place, which
 * moves unit and workspace together so that they cannot drift apart. The hit test works from the
 * unit's last placement.
 */
#include "game/menus/MenuButton3D.h"

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/menus/MenuServices.h"

namespace {

constexpr float kCaptionSize = 11.0f;
// The caption stands in world units with the GUI's y running down.
constexpr Quorvan::Vec3 kCaptionScale{1.0f, -1.0f, 1.0f};

// The caption drawn at that size, its box (which the hit area reads) fitted to its text.
void sizeCaption(Quorvan::GuiText& caption, float size) {
    caption.setTextSize(size);
    caption.width = caption.getTextWidth() * size;
    caption.height = size;
}

}  // namespace

MenuButton3D::MenuButton3D(const std::string& unitName, const std::string& captionText, float x, float y,
                           float z) {
    using namespace Quorvan;
    scene = menuScene();
    unit = scene->createUnit(unitName, Vec3{x, y, z}, Quat{});
    workspace =
        new GuiSceneWorkspace(scene, x, y, z, kCaptionScale.x, kCaptionScale.y, kCaptionScale.z, 1, 0, 0, 0);
    caption = static_cast<GuiText*>(workspace->panel.createObject(kGuiText, 0, 0, 1, 1, kCaptionSize));
    caption->setText(captionText);
    caption->setFont("MENUFONT");
    caption->setTextWidthScale(0.5625f);
    sizeCaption(*caption, kCaptionSize);
    // Both ends start at the same point, so animate leaves the button in place until the owner
    // sets them apart.
    openPosition = closedPosition = Vec3{x, y, z};
    clickSound = gManagers->soundManager->getSound("fullballoon");
    position = unit->position;
}

MenuButton3D::~MenuButton3D() {
    scene->destroyUnit(unit);
    // The workspace leaves the scene's list and frees the caption with its panel.
    delete workspace;
}

void MenuButton3D::place(Quorvan::Vec3 at) {
    // The workspace takes its rotation from the unit, so a new rotation must be written there
    // before this is called.
    const Quorvan::Quat& q = unit->rotation;
    unit->position = at;
    workspace->setTransform(at.x, at.y, at.z, q.w, q.x, q.y, q.z, kCaptionScale.x, kCaptionScale.y,
                            kCaptionScale.z);
}

void MenuButton3D::animate(float time, float dt, bool closing) {
    const Quorvan::Vec3 target = closing ? closedPosition : openPosition;
    const float delay = closing ? closeTime : openTime;
    const float step = (closing ? closeSpeed : openSpeed) * dt;
    // The time must pass the delay before the slide starts; until then the button is still placed,
    // so its offset shows.
    if (delay < time) {
        position.x = Quorvan::floatApproach(position.x, target.x, step);
        position.y = Quorvan::floatApproach(position.y, target.y, step);
        position.z = Quorvan::floatApproach(position.z, target.z, step);
    }
    place(position + offset);
}

// Moves the resting point only; a later animate steps it on toward its target again.
void MenuButton3D::setPosition(float x, float y, float z) {
    position = Quorvan::Vec3{x, y, z};
    place(position + offset);
}

void MenuButton3D::setOffset(float x, float y, float z) {
    offset = Quorvan::Vec3{x, y, z};
    place(position + offset);
}

void MenuButton3D::setRotation(float w, float x, float y, float z) {
    Quorvan::Quat q{w, x, y, z};
    Quorvan::quatNormalize(q);
    unit->rotation = q;
    // The position stays the same; the call carries the new rotation over to the caption's
    // workspace.
    place(unit->position);
}

void MenuButton3D::setScale(float scale) {
    unit->scale = Quorvan::Vec3{scale, scale, scale};
    // The caption grows through its text size, not the workspace scale: a scale of 2 gives size
    // 22. Its box is fitted again, so the hit area follows.
    sizeCaption(*caption, kCaptionSize * scale);
}

ScreenRect MenuButton3D::hitArea() const {
    using namespace Quorvan;
    const Vec3 a = projectToScreen(unit->position);
    Vec3 corner;
    // The caption runs right and down from the unit's position, and down is negative y in the
    // world. Turning this diagonal with the unit gives the opposite corner.
    quatRotateVec3(corner, unit->rotation, Vec3{caption->width, -caption->height, 0.0f});
    const Vec3 b = projectToScreen(unit->position + corner);
    // A button wholly outside the clip gets crossed edges and cannot be hit: spanning 40 to 90
    // with a clip starting at 100, its left edge becomes 100 and its right stays 90.
    return ScreenRect{std::max(a.x - hitMarginX, hitClip.left), std::max(a.y - hitMarginY, hitClip.top),
                      std::min(b.x + hitMarginX, hitClip.right), std::min(b.y + hitMarginY, hitClip.bottom)};
}

bool MenuButton3D::update(bool selected) {
    using namespace Quorvan;
    const bool hover = pointerInside(hitArea());
    if (mousePressed() && hover) pressArmed = true;

    const float lit[4] = {1.0f, 0.7f, 0.7f, 1.0f};
    const float plain[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // Only a button neither pressed nor highlighted turns plain and drops its offset. A
    // highlighted one at (100, -50, 0) gets the offset (-5, 5, 15).
    const float* colour = lit;
    if (pressArmed && hover) {
        // The pop-out stays as it was.
    } else if (highlighted) {
        // 15 units toward the viewer and 5 % of the way toward x 0, y 50.
        offset = Vec3{-0.05f * position.x, 0.05f * (50.0f - position.y), 15.0f};
    } else {
        colour = plain;
        offset = Vec3{};
    }
    for (int i = 0; i < 4; ++i) caption->colour[i] = colour[i];

    SoundManager* sound = gManagers->soundManager;
    if (!mouseDown()) {
        const bool released = pressArmed && hover;
        pressArmed = false;
        if (released) {
            sound->playSoundIndex(clickSound, 1.0f);
            // A press shows the button at its resting point for this update; the offset itself is
            // kept.
            place(position);
            return true;
        }
    }
    if (selected && menuPad()->pressed(menuPad()->confirmMask)) {
        // Keeps a mouse button held during the confirm from counting again on release.
        pressArmed = false;
        place(position);
        sound->playSoundIndex(clickSound, 1.0f);
        return true;
    }
    place(position + offset);
    return false;
}
