// The game camera's frame under Xvfb with the sample content: a scene through the camera, drawn
// straight (with "nopost" and the "bg" overlay) and through the blur and post chain at every
// super-sampling, darkened by the fade, and drawn again after a video-mode change.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <memory>

#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/shell/Game.h"
#include "platform/Platform.h"
#include "tests/support/GlLevel.h"

namespace {

using Quorvan::Vec3;

class CameraFrame : public testkit::GlLevelTest {
  protected:
    CameraFrame() : GlLevelTest(1280, 720, {"robot", "ts1", "train"}) {}

    void SetUp() override {
        GlLevelTest::SetUp();
        if (!ready()) return;
        // A block of ground in the middle of the view, the paper around it.
        Quorvan::Unit* block = scene->createUnit("tiles/area1/ground", Vec3{0, 0, 0}, Quorvan::Quat{});
        block->scale = Vec3{4, 4, 4};
        lightLevel();
    }

    void draw(int post, int superSample, float fade = 0.0f) {
        game->settings->options[Settings::kPostProcessing] = post;
        game->settings->options[Settings::kSuperSample] = superSample;
        game->settings->options[Settings::kViewSize] = 100;
        camera->fade = fade;
        camera->renderFrame();
    }
    // The mean brightness (0..255) of a small square around a point given in fractions of the
    // window (0, 0 the bottom left).
    float brightness(float fx, float fy) {
        const int w = engine.renderer->width, h = engine.renderer->height;
        const int cx = static_cast<int>(fx * w), cy = static_cast<int>(fy * h);
        float sum = 0;
        int n = 0;
        for (int y = cy - 4; y <= cy + 4; y += 2)
            for (int x = cx - 4; x <= cx + 4; x += 2) {
                testkit::Pixel p = testkit::readPixel(x, y);
                sum += (p.r + p.g + p.b) / 3.0f;
                ++n;
            }
        return sum / static_cast<float>(n);
    }
    // The darkest pixel (0..255) of a square of 2 r + 1 pixels around a point in window fractions:
    // finds the pen lines of whatever is drawn there.
    int darkest(float fx, float fy, int r) {
        const int cx = static_cast<int>(fx * engine.renderer->width),
                  cy = static_cast<int>(fy * engine.renderer->height);
        int result = 255;
        for (int y = cy - r; y <= cy + r; y += 2)
            for (int x = cx - r; x <= cx + r; x += 2) {
                testkit::Pixel p = testkit::readPixel(x, y);
                result = std::min(result, (p.r + p.g + p.b) / 3);
            }
        return result;
    }
};

TEST_F(CameraFrame, DrawsTheLevelStraightAndThroughThePostChainAtEverySuperSampling) {
    struct Case {
        int post, superSample;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{1, 1}, Case{1, 2}}) {
        draw(c.post, c.superSample);
        // The block's pen lines in the middle; nothing but paper near the top edge.
        EXPECT_LT(darkest(0.5f, 0.5f, 40), 90) << "post " << c.post << " S " << c.superSample;
        EXPECT_GT(darkest(0.5f, 0.92f, 20), 180) << "post " << c.post << " S " << c.superSample;
    }
    // 1280 x 720 at super-sampling 2 is 2560 x 1440, held in a 4096 x 2048 target (within the
    // largest texture of the driver).
    const int largest = engine.renderer->getMaxTextureSize();
    EXPECT_FLOAT_EQ(camera->framebufferSize[0], static_cast<float>(std::min(4096, largest)));
    EXPECT_FLOAT_EQ(camera->framebufferSize[1], static_cast<float>(std::min(2048, largest)));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(CameraFrame, TheDirectChainMultipliesTheBgOverlayAndThePostChainDoesNot) {
    // "bg" darkens toward the corners; the post chain draws no overlay.
    draw(0, 0);
    const float corner = brightness(0.02f, 0.03f), edge = brightness(0.5f, 0.92f);
    EXPECT_LT(corner, edge - 30);
    draw(1, 0);
    EXPECT_GT(brightness(0.02f, 0.03f), 225);
}

TEST_F(CameraFrame, TheFadeDarkensTheLevelInBothChains) {
    for (int post : {0, 1}) {
        draw(post, 0, 1.0f);
        EXPECT_LT(brightness(0.5f, 0.92f), 20) << "post " << post;
        EXPECT_LT(brightness(0.8f, 0.3f), 20) << "post " << post;
        draw(post, 0, 0.0f);
        EXPECT_GT(brightness(0.5f, 0.92f), 200) << "post " << post;
    }
}

// A change to full screen makes a new window and context: the chain's targets come back on their
// next use at the sizes the camera knows, and the frame looks as before.
TEST_F(CameraFrame, TheChainsTargetsFollowAVideoModeChange) {
    draw(1, 1);
    EXPECT_LT(darkest(0.5f, 0.5f, 40), 90);
    Platform::DisplayMode screen;
    ASSERT_TRUE(Platform::desktopMode(screen));
    engine.renderer->setVideoMode(true, screen.width, screen.height);
    ASSERT_TRUE(engine.renderer->windowShown);
    draw(1, 1);
    EXPECT_LT(darkest(0.5f, 0.5f, 40), 90);
    EXPECT_GT(darkest(0.5f, 0.92f, 20), 180);
    EXPECT_GE(camera->framebufferSize[1], 2.0f * screen.height);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
