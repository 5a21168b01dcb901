/*
 * Sets up a level for cutscene tests and gives access to its menus, scene units, camera and keys.
 * The constructor writes the files into the engine's folder first, then starts a session, and lays
 * the floor last. The other methods read the running level afresh at each call, so their answers
 * change as it steps.
 */
#include "tests/support/CutsceneKit.h"

#include "engine/core/Managers.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/base/MenuBase.h"
#include "game/base/MenuStack.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/shell/Game.h"
#include "tests/support/TileGrid.h"

namespace testkit {

CutsceneLevel::CutsceneLevel(const std::string& events, float originX, int columns, bool withProps, int width,
                             int height)
    : level({}, 0.0f, 0.0f, kWideBoundsEvents, {}, width, height) {
    if (withProps) {
        for (const char* name :
             {"damsel", "wagon", "horsebandit", "ufo", "ufolift", "rocketplayer", "maingun"})
            writeContentUnit(level.engine.folder, name);
        level.engine.write("data/effects/rocket.effect",
                           readFile(std::string(QV_SOURCE_DIR) + "/data/effects/rocket.effect"));
    }
    // The letters' font: the game read its fonts before the folder held the file.
    level.engine.write("data/sample.fnt", readFile(std::string(QV_SOURCE_DIR) + "/data/sample.fnt"));
    Quorvan::gManagers->materialManager->loadFonts("data/sample.fnt");
    // Must be written before startSession, so that the new session finds these events in the
    // folder.
    level.engine.write("data/levels/level009.event", events);
    // With the meshes and the events there.
    level.game().startSession();
    // One open row and one solid row: 3 columns give "..." and "###". The count must not be
    // negative, as the cast would make it a huge length.
    const std::vector<std::string> rows = {std::string(static_cast<size_t>(columns), '.'),
                                           std::string(static_cast<size_t>(columns), '#')};
    fillTileGrid(level.tiles(), rows, originX, 0.0f);
}

// Returns the first match from the bottom of the stack, or null when no such menu is open.
MenuBase* CutsceneLevel::menu(int id) {
    for (MenuBase* m : level.game().menuStack->menus)
        if (m->menuId == id) return m;
    return nullptr;
}

size_t CutsceneLevel::sceneUnits() {
    return level.session().scene->units.size();
}

float CutsceneLevel::cameraX() {
    return level.camera().camera->position.x;
}

void CutsceneLevel::press(int key) {
    level.press(key);
}

}  // namespace testkit
