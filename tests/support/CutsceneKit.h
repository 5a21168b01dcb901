#pragma once
// Test kit of the cutscenes: a fixture level on the player kit (PlayerKit.h) with a floor drawn from
// ASCII rows, the player spawned by the level's events, the props' meshes of the content table
// written into the working folder (unless bare) with the exhaust effect, a window of 1280 x 720 unless
// the test gives another (WindowShapes.h), fixed update steps, a key pressed through the pad for one
// step, and the open menu of an id.
#include <string>
#include <vector>

#include "tests/support/PlayerKit.h"

class MenuBase;

namespace testkit {

class CutsceneLevel {
  public:
    // The level's events (the player's spawn among them), then a floor of `columns` cells from x
    // originX at height 0; the session starts over them.
    CutsceneLevel(const std::string& events, float originX, int columns, bool withProps = true,
                  int width = 1280, int height = 720);

    // The open menu of the id (the first), or null.
    MenuBase* menu(int id);
    template <class T>
    T* menuAs(int id) {
        return static_cast<T*>(menu(id));
    }
    PlayerStandard* player() { return level.onlyPlayer(); }
    // Units at the top level of the level scene.
    size_t sceneUnits();
    float cameraX();
    // One step with the key going down in it; it is up again after.
    void press(int key);

    PlayerLevel level;
};

}  // namespace testkit
