#pragma once
// GL tests of a level frame under Xvfb with the sample content: the engine on the real renderer
// working in the run folder, a game, a level scene and a game camera at (0, 0, 180) looking down -z
// at the plane z = 0, put into the game as its session's; the material files the fixture names are
// read before the camera is made. Skipped without a display. Fixtures add their units after
// GlLevelTest::SetUp (returning when it skipped or failed), with the level's light (lightLevel) and,
// for objects that spawn, the world on the scene (worldOnScene), which is cleared and let go before
// the scene goes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/Scene.h"
#include "game/level/GameCamera.h"
#include "game/shell/Game.h"
#include "tests/support/BorrowedLevel.h"
#include "tests/support/GlEngine.h"

namespace testkit {

class GlLevelTest : public ::testing::Test {
  protected:
    GlLevelTest(int width, int height, std::vector<std::string> materialFiles)
        : width_(width), height_(height), materialFiles_(std::move(materialFiles)) {}
    void SetUp() override;
    void TearDown() override;
    bool ready() const { return !IsSkipped() && !HasFatalFailure(); }
    // The light the levels are drawn in: white, from the upper right front.
    void lightLevel();
    // The game's world with the scene as its level scene and a trail workspace on it, as a session
    // gives them: objects spawned into it draw in the scene.
    World& worldOnScene();
    // The window's pixels (RGBA, bottom row first) over the box of the play plane from low to high,
    // through the game camera, clipped to the window.
    std::vector<unsigned char> pixelsOver(Quorvan::Vec3 low, Quorvan::Vec3 high);

    GlEngine engine;
    ScopedWorkingDirectory cwd{QV_RUN_DIR};
    std::unique_ptr<Game> game;
    std::unique_ptr<Quorvan::Scene> scene;
    std::unique_ptr<GameCamera> camera;
    std::unique_ptr<BorrowedLevel> level;

  private:
    int width_, height_;
    std::vector<std::string> materialFiles_;
};

}  // namespace testkit
