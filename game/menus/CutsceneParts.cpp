#include "game/menus/CutsceneParts.h"

#include <algorithm>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/shell/GameCamera.h"
#include "game/shell/Level.h"
#include "game/world/World.h"
#include "game/world/player/Player.h"
#include "game/world/player/PlayerInput.h"

Quorvan::Quat yRotation(float angle) {
    return Quorvan::Quat{Quorvan::floatCos(angle / 2), 0.0f, Quorvan::floatSin(angle / 2), 0.0f};
}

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
    if (const World* world = level::world()) ref = world->ref(world->findNearest(0, 0.0f, 0.0f, 0.0f));
}

Player* CutscenePlayer::get() const {
    const World* world = level::world();
    // Every object of the player group is a Player.
    return world ? static_cast<Player*>(world->resolve(ref)) : nullptr;
}

void CutscenePlayer::takeControls(Quorvan::Vec3 stick) {
    Player* player = get();
    if (!player || !player->input) return;
    player->input->overrideActive = true;
    player->input->overrideButtons = 0;
    player->input->overrideStick = stick;
}

void CutscenePlayer::setStick(Quorvan::Vec3 stick) {
    if (Player* player = get(); player && player->input) player->input->overrideStick = stick;
}

void CutscenePlayer::releaseControls() {
    if (Player* player = get(); player && player->input) player->input->overrideActive = false;
}

// ---- CutsceneProps ---------------------------------------------------------------------------

CutsceneProps::CutsceneProps() {
    if (const World* world = level::world()) scene = world->levelScene;
}

CutsceneProps::~CutsceneProps() {
    destroyAll();
}

Quorvan::Unit* CutsceneProps::create(const std::string& meshName, Quorvan::Vec3 position,
                                     Quorvan::Quat rotation) {
    if (!scene) return nullptr;
    Quorvan::Unit* unit = scene->createUnit(meshName, position, rotation);
    units.push_back(unit);
    return unit;
}

void CutsceneProps::destroyAll() {
    const World* world = level::world();
    if (scene && world && world->levelScene == scene) {
        for (Quorvan::Unit* unit : units)
            if (std::find(scene->units.begin(), scene->units.end(), unit) != scene->units.end())
                scene->destroyUnit(unit);
    }
    units.clear();
}

// ---- FloatingLetters -------------------------------------------------------------------------

FloatingLetters::FloatingLetters(const std::string& text) {
    using namespace Quorvan;
    const World* world = level::world();
    workspace = world ? world->trailWorkspace : nullptr;
    if (!workspace) return;
    for (char c : text) {
        auto* letter = static_cast<GuiText*>(workspace->panel.createObject(kGuiText, 0, 0, 0, 4, 4));
        letter->setFont("MENUFONT");
        letter->setTextWidthScale(-0.5625f);
        letter->setTextSize(-6.0f);
        letter->setText(std::string(1, c));
        letters.push_back(letter);
    }
}

FloatingLetters::~FloatingLetters() {
    destroyAll();
}

bool FloatingLetters::live() const {
    const World* world = level::world();
    if (letters.empty() || !world || world->trailWorkspace != workspace) return false;
    const std::vector<Quorvan::GuiObject*>& children = workspace->panel.children;
    return std::all_of(letters.begin(), letters.end(), [&children](const Quorvan::GuiText* letter) {
        return std::find(children.begin(), children.end(), letter) != children.end();
    });
}

void FloatingLetters::place(Quorvan::Vec3 anchor, float totalTime, float x0, float y0) {
    if (!live()) return;
    for (size_t i = 0; i < letters.size(); ++i) {
        const float n = static_cast<float>(i);
        letters[i]->x = anchor.x + 2.5f * n - x0;
        letters[i]->y = anchor.y + y0 + Quorvan::floatSin(16.0f * totalTime - 0.5f * n);
        letters[i]->z = anchor.z;
    }
}

void FloatingLetters::setVisible(bool shown) {
    if (!live()) return;
    for (Quorvan::GuiText* letter : letters) letter->visible = shown;
}

void FloatingLetters::fade(float amount) {
    if (!live()) return;
    for (Quorvan::GuiText* letter : letters) letter->colour[3] = std::max(letter->colour[3] - amount, 0.0f);
}

void FloatingLetters::destroyAll() {
    if (live())
        for (Quorvan::GuiText* letter : letters) workspace->panel.removeObject(letter);
    letters.clear();
}
