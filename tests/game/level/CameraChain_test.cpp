// The camera's frame on a recording renderer: which targets, viewports and full-screen passes the
// direct and the post chain use, how "framebuffer" grows with super-sampling, the wiring of the
// chain's materials and its shader parameters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/shell/Game.h"
#include "tests/support/ShellKit.h"

namespace {

using Quorvan::Material;
using Quorvan::Vec3;

// Materials as the sample files give them: "post" with two units, the blurs with one.
const char* const kChainMaterials = R"(
material post
{ technique { pass { shader post texture_unit { } texture_unit { } } } }
material blur1
{ technique { pass { shader blur1 texture_unit { } } } }
material blur2
{ technique { pass { shader blur2 texture_unit { } } } }
material erasor
{ technique { pass { shader erasor scene_blend alpha_blend } } }
material nopost
{ technique { pass { shader nopost } } }
)";

class ChainTest : public ::testing::Test {
  protected:
    testkit::ShellEngine engine;
    Game* game = nullptr;
    Quorvan::Scene scene;

    void SetUp() override {
        postChainTargets() = PostChainTargets{};
        engine.write("data/materials/robot.material", kChainMaterials);
        game = &engine.game();
        ASSERT_TRUE(Quorvan::gManagers->materialManager->loadMaterialFile("robot"));
    }
    void TearDown() override { postChainTargets() = PostChainTargets{}; }

    int& option(int which) { return game->settings->options[which]; }
    Material* material(const char* name) { return Quorvan::gManagers->materialManager->findMaterial(name); }
    // A camera for a new level, drawn once.
    void drawOnce(GameCamera& camera) {
        engine.renderer->calls.clear();
        camera.renderFrame();
    }
    float param(const char* materialName, const char* paramName, int component = -1) {
        Quorvan::ShaderParam* p = material(materialName)->findShaderParam(paramName);
        if (!p) return -12345.0f;
        return component < 0 ? p->value : p->values[component];
    }
};

TEST_F(ChainTest, FramebufferGrowsInPowersOfTwoWithSuperSampling) {
    struct Case {
        int superSample;
        int post;
        int maxTexture;
        float width, height;  // of "framebuffer" afterwards
    };
    const Case cases[] = {
        {0, 1, 8192, 2048, 1024}, {1, 1, 8192, 2048, 2048},
        {2, 1, 8192, 4096, 2048}, {2, 1, 2048, 2048, 2048},  // capped by the largest texture
        {2, 0, 8192, 4096, 2048},  // without post-processing only the target's size changes
    };
    for (const Case& c : cases) {
        postChainTargets() = PostChainTargets{};
        engine.renderer->maxTextureSize = c.maxTexture;
        option(Settings::kSuperSample) = c.superSample;
        option(Settings::kPostProcessing) = c.post;
        GameCamera camera;
        camera.initForLevel(&scene, Vec3{0, 0, 100}, Quorvan::Quat{});
        drawOnce(camera);
        const std::string what = "S " + std::to_string(c.superSample) + " P " + std::to_string(c.post);
        EXPECT_FLOAT_EQ(camera.framebufferSize[0], c.width) << what;
        EXPECT_FLOAT_EQ(camera.framebufferSize[1], c.height) << what;
        EXPECT_FLOAT_EQ(camera.renderSize[0], c.superSample > 1 ? 2560.0f : 1280.0f) << what;
        EXPECT_FLOAT_EQ(camera.renderSize[1], c.superSample > 0 ? 1440.0f : 720.0f) << what;
        auto resizes = engine.renderer->callsOf("resize");
        ASSERT_EQ(resizes.size(), 1u) << what;
        EXPECT_EQ(resizes[0].target, postChainTargets().framebuffer) << what;
        EXPECT_FLOAT_EQ(resizes[0].rect[0], c.width) << what;
        EXPECT_FLOAT_EQ(resizes[0].rect[1], c.height) << what;
        // Drawn again at the same size: no further resize.
        drawOnce(camera);
        EXPECT_TRUE(engine.renderer->callsOf("resize").empty()) << what;
    }
}

// The shared target keeps the size an earlier level grew it to; the next level's camera samples the
// right share of it instead of assuming 1024 x 1024.
TEST_F(ChainTest, TheNextLevelStartsFromTheSizeTheSharedTargetHas) {
    option(Settings::kPostProcessing) = 1;
    option(Settings::kSuperSample) = 2;
    int framebuffer = -1;
    {
        GameCamera first;
        first.initForLevel(&scene, Vec3{0, 0, 100}, Quorvan::Quat{});
        drawOnce(first);
        framebuffer = postChainTargets().framebuffer;
    }
    option(Settings::kSuperSample) = 0;
    GameCamera second;
    second.initForLevel(&scene, Vec3{0, 0, 100}, Quorvan::Quat{});
    EXPECT_EQ(postChainTargets().framebuffer, framebuffer);  // made once per run, reused
    EXPECT_FLOAT_EQ(second.framebufferSize[0], 4096.0f);
    EXPECT_FLOAT_EQ(second.framebufferSize[1], 2048.0f);
    drawOnce(second);
    EXPECT_TRUE(engine.renderer->callsOf("resize").empty());
    EXPECT_FLOAT_EQ(param("blur1", "uvx"), 1280.0f / 4096.0f);
    EXPECT_FLOAT_EQ(param("post", "uvy"), 720.0f / 2048.0f);
    // Only the three targets of the chain were ever made.
    EXPECT_EQ(engine.renderer->renderTargetNames,
              (std::vector<std::string>{"", "framebuffer", "blurBuffer1", "blurBuffer2"}));
}

TEST_F(ChainTest, PostChainDrawsTheLevelIntoTheFramebufferThenBlursAndComposes) {
    option(Settings::kPostProcessing) = 1;
    option(Settings::kSuperSample) = 0;
    option(Settings::kViewSize) = 100;
    GameCamera camera;
    camera.initForLevel(&scene, Vec3{340, 540, 100}, Quorvan::Quat{});
    const PostChainTargets& t = postChainTargets();
    drawOnce(camera);  // grows the target first
    camera.fade = 0.25f;
    drawOnce(camera);

    const std::vector<std::string> expected = {"bind:" + std::to_string(t.framebuffer),
                                               "effect:erasor",
                                               "bind:" + std::to_string(t.blurBuffer1),
                                               "effect:blur1",
                                               "bind:" + std::to_string(t.blurBuffer2),
                                               "effect:blur2",
                                               "bind:0",
                                               "effect:post"};
    EXPECT_EQ(engine.renderer->chain(), expected);
    // Each target starts clear: nothing of the last frame shows through or holds its depth.
    for (const auto& bind : engine.renderer->callsOf("bind")) EXPECT_EQ(bind.blend, 1) << bind.target;
    const auto viewports = engine.renderer->callsOf("viewport");
    ASSERT_FALSE(viewports.empty());
    const float u = 1280.0f / 2048.0f, u2 = 720.0f / 1024.0f;
    EXPECT_NEAR(viewports[0].rect[0], 0.0f, 1e-6f);
    EXPECT_NEAR(viewports[0].rect[1], 0.0f, 1e-6f);
    EXPECT_NEAR(viewports[0].rect[2], u, 1e-6f);
    EXPECT_NEAR(viewports[0].rect[3], u2, 1e-6f);
    auto effects = engine.renderer->callsOf("effect");
    EXPECT_FLOAT_EQ(effects[0].rect[2], u);  // the fade covers the used share of the target
    EXPECT_FLOAT_EQ(effects[0].rect[3], u2);
    for (size_t i = 1; i < effects.size(); ++i) EXPECT_FLOAT_EQ(effects[i].rect[2], 1.0f) << effects[i].name;
    EXPECT_FALSE(engine.renderer->callsOf("clearDepth").empty());

    EXPECT_FLOAT_EQ(param("erasor", "erase"), 0.25f);
    EXPECT_FLOAT_EQ(param("blur1", "uvx"), u);
    EXPECT_FLOAT_EQ(param("blur1", "uvy"), u2);
    EXPECT_FLOAT_EQ(param("blur1", "offset", 0), 2.0f);
    EXPECT_FLOAT_EQ(param("blur1", "offset", 1), 2.0f);
    EXPECT_FLOAT_EQ(param("blur1", "fade"), 0.25f);
    EXPECT_FLOAT_EQ(param("post", "uvx"), u);
    EXPECT_FLOAT_EQ(param("post", "uvy"), u2);

    // The wiring: each pass reads the target the one before wrote.
    auto texture = [](Material* m, size_t unit) {
        return unit < m->textureUnits.size() ? m->textureUnits[unit].textureName : std::string("<none>");
    };
    EXPECT_EQ(texture(material("blur1"), 0), "framebuffer");
    EXPECT_EQ(texture(material("blur2"), 0), "blurBuffer1");
    EXPECT_EQ(texture(material("post"), 0), "blurBuffer2");
    EXPECT_EQ(texture(material("post"), 1), "framebuffer");

    camera.fade = 0.0f;  // no fade: no erasor
    drawOnce(camera);
    EXPECT_EQ(engine.renderer->callsOf("effect").front().name, "blur1");
}

TEST_F(ChainTest, DirectChainDrawsNopostTheFadeAndTheOverlayOverTheLevel) {
    option(Settings::kPostProcessing) = 0;
    option(Settings::kViewSize) = 0;  // the level in the top-centre 66 % of each axis
    GameCamera camera;
    camera.initForLevel(&scene, Vec3{0, 0, 100}, Quorvan::Quat{});
    camera.fade = 0.5f;
    drawOnce(camera);

    EXPECT_EQ(engine.renderer->chain(),
              (std::vector<std::string>{"bind:0", "effect:nopost", "effect:erasor"}));
    EXPECT_EQ(engine.renderer->callsOf("bind").at(0).blend, 1) << "the window starts clear";
    const auto viewports = engine.renderer->callsOf("viewport");
    ASSERT_FALSE(viewports.empty());
    EXPECT_NEAR(viewports[0].rect[0], 0.17f, 1e-6f);
    EXPECT_NEAR(viewports[0].rect[1], 0.34f, 1e-6f);
    EXPECT_NEAR(viewports[0].rect[2], 0.66f, 1e-6f);
    EXPECT_NEAR(viewports[0].rect[3], 0.66f, 1e-6f);
    auto effects = engine.renderer->callsOf("effect");
    EXPECT_EQ(effects[0].blend, Quorvan::kBlendDestColourAdd);
    for (const auto& e : effects) {  // over the whole screen
        EXPECT_EQ(std::vector<float>(e.rect, e.rect + 4), (std::vector<float>{0, 0, 1, 1})) << e.name;
    }
    EXPECT_FLOAT_EQ(param("nopost", "fade"), 0.5f);
    EXPECT_FLOAT_EQ(param("erasor", "erase"), 0.5f);
    // The overlay: both GUI passes, after the passes above, over the whole screen.
    EXPECT_EQ(engine.renderer->callsOf("gui").size(), 2u);
    EXPECT_EQ(engine.renderer->calls.back().op, "gui");
    EXPECT_FLOAT_EQ(viewports.back().rect[2], 1.0f);

    // The overlay bitmap: "bg", multiplied, upside down.
    ASSERT_NE(camera.overlay, nullptr);
    ASSERT_EQ(camera.overlay->panel.children.size(), 1u);
    Quorvan::GuiObject* bg = camera.overlay->panel.children[0];
    EXPECT_EQ(bg->type, Quorvan::kGuiBitmap);
    EXPECT_EQ(bg->blendMode, Quorvan::kBlendMultiply);
    const Quorvan::GuiObject& screen = camera.overlay->panel;  // the whole screen
    EXPECT_EQ((std::vector<float>{bg->x, bg->y, bg->width, bg->height}),
              (std::vector<float>{0, 0, screen.width, screen.height}));
    const float* uv = bg->getTexCoords();
    EXPECT_EQ(std::vector<float>(uv, uv + 8), (std::vector<float>{0, 1, 1, 1, 0, 0, 1, 0}));
}

TEST_F(ChainTest, TheFrameMakesTheCameraTheListenerUntilItIsGone) {
    Quorvan::SoundManager* sound = Quorvan::gManagers->soundManager;
    {
        GameCamera camera;
        camera.initForLevel(&scene, Vec3{0, 0, 100}, Quorvan::Quat{});
        drawOnce(camera);
        EXPECT_EQ(sound->listener, camera.camera);
        engine.renderer->aspect = 4.0f / 3.0f;
        drawOnce(camera);
        EXPECT_FLOAT_EQ(camera.camera->aspect, 4.0f / 3.0f);
    }
    EXPECT_EQ(sound->listener, nullptr);
}

// Without a "post" definition the plain material of that name has one texture unit: the wiring
// leaves its second unit alone (and says so), and the chain still draws.
TEST(ChainWithoutMaterials, APlainPostMaterialGetsNoSecondUnit) {
    postChainTargets() = PostChainTargets{};
    testkit::ShellEngine engine;
    Game& game = engine.game();
    game.settings->options[Settings::kPostProcessing] = 1;
    Quorvan::Scene scene;
    GameCamera camera;
    camera.initForLevel(&scene, Vec3{0, 0, 100}, Quorvan::Quat{});
    ASSERT_EQ(camera.postMaterial->textureUnits.size(), 1u);
    EXPECT_EQ(camera.postMaterial->textureUnits[0].textureName, "blurBuffer2");
    EXPECT_TRUE(engine.logged("material post has no texture unit 1 for framebuffer"));
    engine.renderer->calls.clear();
    camera.renderFrame();
    EXPECT_EQ(engine.renderer->chain().back(), "effect:post");
    postChainTargets() = PostChainTargets{};
}

}  // namespace
