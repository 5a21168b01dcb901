#pragma once
// Test kit of the menu stack: a small menu whose behaviour each test scripts, which writes what
// happens to it into a shared journal, and the engine headless on a renderer that records the
// calls of the menus' 3D pass.
#include <functional>
#include <string>
#include <vector>

#include "engine/render/NullRenderer.h"
#include "engine/scene/Camera.h"
#include "game/base/MenuBase.h"
#include "tests/support/TestEngine.h"

namespace testkit {

// Lines such as "A update top", "A update below", "A close", "A deleted".
using MenuJournal = std::vector<std::string>;

class ScriptedMenu : public MenuBase {
  public:
    ScriptedMenu(std::string menuName, MenuJournal* journalTo, int id = -1);
    ~ScriptedMenu() override;

    void update(float time, float dt, bool isTop) override;
    void close() override;
    bool isBlocking() override { return blocking; }
    void getCameraOverride(float* weight, Quorvan::Vec3* position, Quorvan::Quat* rotation,
                           float* colour) override;

    std::string name;
    MenuJournal* journal = nullptr;
    bool blocking = false;
    bool ignoresClose = false;                    // close() does nothing (the space and ending cutscenes)
    bool finishesInUpdate = false;                // sets finished in its next update
    std::function<void(ScriptedMenu&)> onUpdate;  // runs inside update, after the journal line
    std::function<void()> onDelete;               // runs inside the destructor
    // The camera override: weight, pose and a change of the colour multiplier.
    float weight = 0.0f;
    Quorvan::Vec3 pose;
    Quorvan::Quat turn;
    std::function<void(float* colour)> tint;

    float lastTime = -1.0f;
    float lastDt = -1.0f;
    int updates = 0;
};

// A renderer that records the calls the menus' 3D pass makes, with the camera as it was drawn.
class MenuRecordingRenderer : public Quorvan::NullRenderer {
  public:
    struct Call {
        std::string op;  // "clearDepth", "viewport", "camera"
        float x = 0, y = 0, w = 0, h = 0;
        Quorvan::Camera camera;  // "camera": a copy at the time of the call
        const Quorvan::Camera* cameraPointer = nullptr;
    };
    void clearDepth() override;
    void setViewport(float x, float y, float w, float h) override;
    void setCamera(Quorvan::Camera* camera) override;

    std::vector<Call> calls;
};

// The engine headless on a MenuRecordingRenderer.
using MenuEngine = TestEngine<MenuRecordingRenderer>;

}  // namespace testkit
