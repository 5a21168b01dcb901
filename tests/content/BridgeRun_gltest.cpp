// level008's first bridge as the game draws it under Xvfb, straight and through the post chain: the
// run of eight bridge tiles is one stretched unit, and its drawing meets both banks with no paper
// showing between them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/scene/Scene.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/level/TileMap.h"
#include "tests/support/GlLevel.h"

namespace {

using Quorvan::Vec3;

class BridgeRun : public testkit::GlLevelTest {
  protected:
    BridgeRun() : GlLevelTest(1280, 720, {"robot", "ts1", "train"}) {}

    void SetUp() override {
        GlLevelTest::SetUp();
        if (!ready()) return;
        map = std::make_unique<TileMap>();
        levelScene.reset(map->loadLevel("level008"));
        levelScene->addLight(Quorvan::kLightDirectional, Vec3{1, 1, 1}, Vec3{1, 0, 0}, Vec3{-1, -1, -1}, 0,
                             Vec3{1, 0, 0});
    }
    void TearDown() override {
        map.reset();
        GlLevelTest::TearDown();
        levelScene.reset();
    }

    // The level drawn by a camera 60 in front of the point, through the chain asked for.
    void drawAt(float x, float y, int post) {
        game->settings->options[Settings::kPostProcessing] = post;
        game->settings->options[Settings::kSuperSample] = 0;
        game->settings->options[Settings::kViewSize] = 100;
        camera->initForLevel(levelScene.get(), Vec3{x, y, 60}, Quorvan::Quat{});
        camera->renderFrame();
    }
    // The columns of pixels between two window x that show nothing but paper over the band of rows
    // around the window's middle (where the deck is), paper being what the column shows at the top.
    int paperColumns(int x0, int x1) {
        const int h = engine.renderer->height;
        int empty = 0;
        for (int x = x0; x <= x1; ++x) {
            const testkit::Pixel sky = testkit::readPixel(x, h - 20);
            const int paper = (sky.r + sky.g + sky.b) / 3;
            int darkest = 255;
            for (int y = h / 2 - 30; y <= h / 2 + 30; y += 3) {
                const testkit::Pixel p = testkit::readPixel(x, y);
                darkest = std::min(darkest, (p.r + p.g + p.b) / 3);
            }
            empty += darkest > paper - 20;
        }
        return empty;
    }

    std::unique_ptr<TileMap> map;
    std::unique_ptr<Quorvan::Scene> levelScene;
};

TEST_F(BridgeRun, TheFirstBridgeOfLevel008MeetsBothBanksInBothChains) {
    if (!ready()) return;
    // The run covers x 215 to 295 at y 0; the banks' faces stand at 215 and 295.
    const TileDef* bridge = map->getTileAt(255, 0, 0, kTileBreakable);
    ASSERT_NE(bridge, nullptr);
    ASSERT_FLOAT_EQ(bridge->size.x, 8.0f);
    const int w = engine.renderer->width;
    // 60 in front of the plane with a field of view of 30, a unit is 720 / (120 tan 15) = 22.4 pixels.
    const float pixelsPerUnit = 720.0f / (120.0f * 0.267949f);
    for (int post : {0, 1}) {
        for (float face : {215.0f, 295.0f}) {
            drawAt(face, 0, post);
            // 6 units to either side of the face: the bank on one side, the deck on the other.
            const int reach = static_cast<int>(6.0f * pixelsPerUnit);
            EXPECT_EQ(paperColumns(w / 2 - reach, w / 2 + reach), 0)
                << "post " << post << ", the bank at " << face;
        }
    }
}

}  // namespace
