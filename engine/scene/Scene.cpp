/*
 * Keeps the lists of top-level units, lights, effects and workspaces, and empties them when the
 * scene is destroyed. A unit has one holder at a time: attaching moves it from the scene's list to
 * a parent, detaching moves it back, and the holder deletes it. Effects are only passed on to the
 * effect list functions.
 */
#include "engine/scene/Scene.h"

#include <algorithm>

#include "engine/effects/Effect.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Unit.h"

namespace Quorvan {
namespace {

template <typename T>
void removeFirst(std::vector<T*>& list, T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    // An item that is not listed is ignored, so destroyUnit and removeWorkspace need no check of
    // their own.
    if (it != list.end()) list.erase(it);
}

}  // namespace

Scene::Scene() = default;

Scene::~Scene() {
    // Deleted directly, since destroyUnit would erase from the vector being walked.
    for (Unit* unit : units) delete unit;
    units.clear();
    for (Light* light : lights) delete light;
    lights.clear();
    clearEffects();
    destroyWorkspaces();
}

Unit* Scene::createUnit(const std::string& meshName, Vec3 position, Quat rotation) {
    Unit* unit = new Unit(meshName, position, rotation);
    units.push_back(unit);
    return unit;
}

void Scene::attachUnit(Unit* parent, Unit* child, const std::string& boneName) {
    parent->attach(child, boneName);
    removeFirst(units, child);
}

void Scene::detachUnit(Unit* parent, Unit* child) {
    parent->detach(child);
    // Appended at the end, so order can change: with A, B listed, attaching A to B and detaching
    // it gives B, A.
    units.push_back(child);
}

void Scene::destroyUnit(Unit* unit) {
    if (!unit) return;
    removeFirst(units, unit);
    delete unit;
}

Light* Scene::addLight(int type, Vec3 colour, Vec3 position, Vec3 direction, float spotCutoff,
                       Vec3 attenuation) {
    Light* light = new Light();
    light->type = type;
    light->colour = colour;
    light->position = position;
    vec3Normalized(light->direction, direction);
    light->attenuation = attenuation;
    light->spotCutoff = spotCutoff;
    lights.push_back(light);
    return light;
}

void Scene::removeWorkspace(GuiSceneWorkspace* workspace) {
    removeFirst(workspaces, workspace);
}

void Scene::updateEffects() {
    updateEffectList(effects);
}

void Scene::clearEffects() {
    clearEffectList(effects);
}

void Scene::destroyWorkspaces() {
    // Each workspace leaves the list before it is destroyed, so the loop ends whatever its
    // destructor does.
    while (!workspaces.empty()) {
        GuiSceneWorkspace* workspace = workspaces.front();
        workspaces.erase(workspaces.begin());
        workspace->scene = nullptr;
        delete workspace;
    }
}

}  // namespace Quorvan
