/*
 * Helpers for staging cutscenes: camera easing, override of the player's input, and temporary
 * units and floating letters. The player helper keeps a world reference and resolves it again at
 * each use, so its calls do nothing once no player or input is found. The props and letters
 * objects register with the world through watchClear, and their destroyAll gives back what they
 * made and unregisters. Their destructors call destroyAll too, so an earlier call must leave them
 * empty and without a world pointer.
 */
#include "game/menus/CutsceneParts.h"

#include <algorithm>

#include "engine/gui/GuiObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/GameCamera.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"
#include "game/world/player/PlayerInput.h"

// The quaternion is ordered w, x, y, z and takes half the angle: an angle of 0 gives (1, 0, 0, 0),
// no rotation.
Quorvan::Quat yRotation(float angle) {
    return Quorvan::Quat{Quorvan::floatCos(angle / 2), 0.0f, Quorvan::floatSin(angle / 2), 0.0f};
}

// Covers the fraction k of the remaining distance per call: from 0 towards 8 with k = 0.25, the
// point goes to 2, then 3.5. The caller's point moves even when there is no camera.
void easeCameraPoint(Quorvan::Vec3& point, Quorvan::Vec3 goal, float k) {
    point = point * (1.0f - k) + goal * k;
    if (GameCamera* camera = level::camera()) camera->setPanTarget(point.x, point.y, point.z, 2.0f);
}

void openCameraBounds() {
    if (GameCamera* camera = level::camera())
        camera->setBounds(Quorvan::Vec3{-10000, -20000, -2000}, Quorvan::Vec3{10000, 10000, 1000}, true,
                          nullptr);
}

void releaseCameraPan() {
    if (GameCamera* camera = level::camera()) camera->setPanTarget(0, 0, 0, -5.0f);
}

// ---- CutscenePlayer -------------------------------------------------------------------------

CutscenePlayer::CutscenePlayer() {
    if (const World* world = level::world())
        ref = world->ref(world->findNearest(ThingyGroup::Players, 0.0f, 0.0f, 0.0f));
}

Player* CutscenePlayer::get() const {
    const World* world = level::world();
    return world ? asPlayer(world->resolve(ref)) : nullptr;
}

void CutscenePlayer::takeControls(Quorvan::Vec3 stick) {
    Player* player = get();
    if (!player || !player->input) return;
    player->input->overrideActive = true;
    player->input->overrideButtons = 0;
    player->input->overrideStick = stick;
}

// Replaces the stick alone; the override has to be switched on by takeControls first.
void CutscenePlayer::setStick(Quorvan::Vec3 stick) {
    if (Player* player = get(); player && player->input) player->input->overrideStick = stick;
}

void CutscenePlayer::releaseControls() {
    if (Player* player = get(); player && player->input) player->input->overrideActive = false;
}

// ---- CutsceneProps ---------------------------------------------------------------------------

CutsceneProps::CutsceneProps() {
    world_ = level::world();
    scene = world_ ? world_->levelScene : nullptr;
    if (scene) world_->watchClear(this);
}

CutsceneProps::~CutsceneProps() {
    destroyAll();
}

Quorvan::Unit* CutsceneProps::create(Quorvan::Unit*& slot, const std::string& meshName,
                                     Quorvan::Vec3 position, Quorvan::Quat rotation) {
    slot = scene ? scene->createUnit(meshName, position, rotation) : nullptr;
    // The slot's address is kept, not its value, so that destroyAll can null the caller's pointer.
    // The variable must therefore stay in place until then, and serve one unit at a time.
    if (slot) slots_.push_back(&slot);
    return slot;
}

void CutsceneProps::destroyAll() {
    // Every unit made is still in the scene: only the props destroy them, and the world tells them
    // before a clear, ahead of the scene's end.
    for (Quorvan::Unit** slot : slots_) {
        scene->destroyUnit(*slot);
        *slot = nullptr;
    }
    slots_.clear();
    // With the scene null, a later create yields null instead of a unit.
    scene = nullptr;
    if (world_) world_->unwatchClear(this);
    world_ = nullptr;
}

// ---- FloatingLetters -------------------------------------------------------------------------

FloatingLetters::FloatingLetters(const std::string& text) {
    using namespace Quorvan;
    world_ = level::world();
    if (!world_) return;
    for (char c : text) {
        GuiText* letter = world_->createTrailText(Vec3{}, 4, 4);
        if (!letter) break;  // no trail panel: no letters
        letter->setFont("MENUFONT");
        letter->setTextWidthScale(-0.5625f);
        letter->setTextSize(-6.0f);
        letter->setText(std::string(1, c));
        letters.push_back(letter);
    }
    if (!letters.empty()) world_->watchClear(this);
}

FloatingLetters::~FloatingLetters() {
    destroyAll();
}

void FloatingLetters::place(Quorvan::Vec3 anchor, float totalTime, float x0, float y0) {
    for (size_t i = 0; i < letters.size(); ++i) {
        const float n = static_cast<float>(i);
        letters[i]->x = anchor.x + 2.5f * n - x0;
        // Each letter trails the one before by 0.5 in phase, so a wave one unit high runs along
        // the word.
        letters[i]->y = anchor.y + y0 + Quorvan::floatSin(16.0f * totalTime - 0.5f * n);
        letters[i]->z = anchor.z;
    }
}

void FloatingLetters::setVisible(bool shown) {
    for (Quorvan::GuiText* letter : letters) letter->visible = shown;
}

void FloatingLetters::fade(float amount) {
    // Clamped at 0, so extra calls are harmless; faded letters still exist until destroyAll.
    for (Quorvan::GuiText* letter : letters) letter->colour[3] = std::max(letter->colour[3] - amount, 0.0f);
}

void FloatingLetters::destroyAll() {
    if (world_) {
        for (Quorvan::GuiText* letter : letters) world_->removeTrailObject(letter);
        world_->unwatchClear(this);
    }
    letters.clear();
    world_ = nullptr;
}
