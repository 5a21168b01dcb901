// The rail pieces drawn under Xvfb with the sample content: a rail that rises, falls and runs flat,
// laid from pieces of every length, drawn through the rail shader, is drawn along its whole line,
// junctions included, and nowhere a few units above or below it, which an unsheared piece would be.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/shell/Game.h"
#include "game/world/RailThingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/GlEngine.h"

namespace {

using Quorvan::Vec3;

constexpr int kWidth = 1280, kHeight = 960;
constexpr float kPaper[3] = {0.2f, 0.6f, 0.9f};

class RailPieces : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(engine.start(kWidth, kHeight));
        engine.renderer->reloadShaders("direct");
        game = std::make_unique<Game>();
        ASSERT_TRUE(engine.managers->materialManager->loadMaterialFile("ts1"));
        scene.addLight(Quorvan::kLightDirectional, Vec3{1, 1, 1}, Vec3{}, Vec3{-0.3f, -0.5f, -1}, 0,
                       Vec3{1, 0, 0});
        game->world->levelScene = &scene;
    }
    void TearDown() override {
        if (game) {
            game->world->clear();
            game->world->levelScene = nullptr;
        }
        game.reset();
    }

    // Whether the pixel at a world point, or one of its neighbours above and below (the bar is about
    // three pixels high), differs from the paper.
    bool drawnAt(const Quorvan::Camera& camera, Vec3 point) {
        const Vec3 s = camera.project(point);
        for (int dy = -1; dy <= 1; ++dy) {
            const testkit::Pixel p =
                testkit::probeAt(s.x, s.y + static_cast<float>(dy) / kHeight, kWidth, kHeight);
            if (!testkit::near(p, static_cast<int>(kPaper[0] * 255), static_cast<int>(kPaper[1] * 255),
                               static_cast<int>(kPaper[2] * 255), 12))
                return true;
        }
        return false;
    }

    testkit::GlEngine engine;
    testkit::ScopedWorkingDirectory cwd{QV_RUN_DIR};
    std::unique_ptr<Game> game;
    Quorvan::Scene scene;
};

TEST_F(RailPieces, ShearedPiecesJoinUpAlongTheRail) {
    const std::vector<Vec3> points{{-150, -20, 0}, {-20, 45, 0}, {80, 5, 0}, {150, 5, 0}};
    auto* rail =
        static_cast<RailThingy*>(game->world->spawnThingy(ThingyType::RailThingy, "", points[0], {}, 0));
    ASSERT_NE(rail, nullptr);
    for (const Vec3& p : points) rail->addPoint(p.x, p.y, p.z);
    ASSERT_GE(rail->pieces.size(), 7u);

    Quorvan::Camera camera;
    camera.init(&scene, Vec3{0, 10, 420}, Quorvan::Quat{}, 45, static_cast<float>(kWidth) / kHeight);
    camera.farPlane = 1000;
    glViewport(0, 0, kWidth, kHeight);
    glClearColor(kPaper[0], kPaper[1], kPaper[2], 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Quorvan::TimerManager::instance()->getTimer("main")->dt = 0;
    engine.renderer->setViewport(0, 0, 1, 1);
    engine.renderer->updateCounter++;
    engine.renderer->renderScene(&scene, &camera);
    glFinish();

    // Along each segment, in steps of 2.5 units (junctions fall on them): the front of the rail's bar
    // is drawn on the line, the paper shows 4 units above and 5 below it.
    int probes = 0;
    for (size_t k = 1; k < points.size(); ++k) {
        const Vec3 a = points[k - 1], b = points[k];
        for (float x = a.x + 1; x <= b.x - 1; x += 2.5f) {
            const float y = a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
            EXPECT_TRUE(drawnAt(camera, Vec3{x, y, 3})) << "on the rail at x " << x;
            EXPECT_FALSE(drawnAt(camera, Vec3{x, y + 4, 3})) << "above the rail at x " << x;
            EXPECT_FALSE(drawnAt(camera, Vec3{x, y - 5, 3})) << "below the rail at x " << x;
            ++probes;
        }
    }
    EXPECT_GT(probes, 100);
}

}  // namespace
