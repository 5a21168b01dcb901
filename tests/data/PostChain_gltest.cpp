// The sample materials with the sample shaders under Xvfb: every material builds in the "post"
// set at start and again in the "direct" set, and the post chain (scene into "framebuffer", two
// blur passes, the composite to the back buffer, the fade) gives the expected pixels.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>

#include "engine/render/MaterialManager.h"
#include "tests/support/GlEngine.h"

namespace {

// Runs the sample materials on a real GL context. SetUp starts the engine, picks the "post" shader
// set and only then loads the material files, so the materials are built against that set. One
// test then switches the set under the loaded materials; the other makes the render targets, wires
// them to the materials' units by name, draws a two-tone scene and follows it through the passes
// to pixels read from the window.
class SamplePostChain : public ::testing::Test {
  protected:
    testkit::GlEngine engine;
    testkit::ScopedWorkingDirectory cwd{QV_RUN_DIR};
    static constexpr int kWidth = 640, kHeight = 360;

    void SetUp() override {
        if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(engine.start(kWidth, kHeight));
        renderer().reloadShaders("post");
        for (const char* file : {"robot", "ts1", "train"}) ASSERT_TRUE(materials().loadMaterialFile(file));
    }
    Quorvan::GlRenderer& renderer() { return *engine.renderer; }
    Quorvan::MaterialManager& materials() { return *engine.managers->materialManager; }
    Quorvan::Material* material(const char* name) {
        Quorvan::Material* found = materials().findMaterial(name);
        // An EXPECT, since gtest's ASSERT macros can't be used in a function that returns a value;
        // a missing material is reported here but still returned as null.
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The level as the scene pass leaves it: paper with an ink block over the left half.
    void drawScene(float u, float v) {
        // The viewport is given in fractions of the target, so the scene fills only the
        // window-sized corner of the larger framebuffer.
        renderer().setViewport(0, 0, u, v);
        renderer().begin2D();
        renderer().guiList.clear();
        Quorvan::GuiDrawItem& item = renderer().guiItems[0];
        item.useOwnStorage();
        // Four x, y corner pairs: x runs from 0 to 0.5 and y from 0 to 1, the left half of the
        // viewport at full height.
        const float corners[8] = {0, 0, 0.5f, 0, 0, 1, 0.5f, 1};
        std::copy(corners, corners + 8, item.ownCorners);
        item.texture = -1;
        item.blend = 0;
        item.z = -100;
        for (float& c : item.colour) c = 0.0f;
        item.colour[3] = 1.0f;
        renderer().guiList.push_back(&item);
        renderer().renderGuiList(false);
    }
};

TEST_F(SamplePostChain, EveryMaterialBuildsInBothShaderSets) {
    EXPECT_FALSE(renderer().shaderFailed);
    for (const auto& m : materials().materials) {
        if (m->name == "shadow" || m->name == "collision") continue;
        EXPECT_GE(m->shader, 0) << m->name;
    }
    renderer().reloadShaders("direct");
    for (const auto& m : materials().materials) {
        if (m->shader < 0) continue;
        // Binding each material also exercises its rebuilt shader; GL keeps an error until it is
        // read, so the one glGetError after the loop covers every bind.
        renderer().setMaterial(m.get());
        EXPECT_TRUE(renderer().shaders[m->shader].loaded) << m->name;
    }
    EXPECT_FALSE(renderer().shaderFailed);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(SamplePostChain, TheChainComposesTheSceneAndTheFadeBlackensIt) {
    const int framebuffer = renderer().createRenderTarget("framebuffer", 1024, 1024);
    const int blurBuffer1 = renderer().createRenderTarget("blurBuffer1", 256, 256);
    const int blurBuffer2 = renderer().createRenderTarget("blurBuffer2", 256, 256);
    // Has to be above 0, because index 0 is what the last pass binds to reach the back buffer.
    ASSERT_GT(framebuffer, 0);
    Quorvan::Material* blur1 = material("blur1");
    Quorvan::Material* blur2 = material("blur2");
    Quorvan::Material* post = material("post");
    Quorvan::Material* erasor = material("erasor");
    // The scene goes from "framebuffer" through blur1 into "blurBuffer1", through blur2 into
    // "blurBuffer2", and post reads that together with the sharp "framebuffer".
    blur1->textureUnits[0].setTexture("framebuffer");
    blur2->textureUnits[0].setTexture("blurBuffer1");
    post->textureUnits[0].setTexture("blurBuffer2");
    post->textureUnits[1].setTexture("framebuffer");

    // 640 / 1024 = 0.625 and 360 / 1024 = about 0.35: the part of the framebuffer the scene
    // covers.
    const float u = kWidth / 1024.0f, v = kHeight / 1024.0f;
    for (float fade : {0.0f, 1.0f}) {
        renderer().bindRenderTarget(framebuffer, true);
        drawScene(u, v);
        // Drawn while the framebuffer is still bound and over the same corner as the scene, so the
        // blur and the composite both read the faded picture.
        if (fade > 0) {
            erasor->setShaderParam("erase", fade);
            renderer().renderPostEffect(erasor, 0, 0, u, v);
        }
        // Only these two read the partly filled framebuffer and need its used extent; blur2 reads
        // "blurBuffer1", which blur1 has filled from edge to edge.
        for (Quorvan::Material* m : {blur1, post}) {
            m->setShaderParam("uvx", u);
            m->setShaderParam("uvy", v);
        }
        blur1->setShaderParam4("offset", 0, 0, 0, 0);
        blur1->setShaderParam("fade", fade);
        post->setShaderParam4("MultColor", 1, 1, 1, 0);
        renderer().bindRenderTarget(blurBuffer1, true);
        renderer().renderPostEffect(blur1, 0, 0, 1, 1);
        renderer().bindRenderTarget(blurBuffer2, true);
        renderer().renderPostEffect(blur2, 0, 0, 1, 1);
        renderer().bindRenderTarget(0, true);
        renderer().renderPostEffect(post, 0, 0, 1, 1);

        // The samples are at x = 160 and x = 480, each 160 pixels from the ink's edge at 320, well
        // away from where the blur mixes the two halves.
        testkit::Pixel ink = testkit::readPixel(kWidth / 4, kHeight / 2);
        testkit::Pixel paper = testkit::readPixel(3 * kWidth / 4, kHeight / 2);
        // The ink is dark at both fades, so it is the paper alone that shows whether the fade
        // worked.
        EXPECT_LT(ink.r, 60) << "fade " << fade;
        if (fade == 0) {
            EXPECT_GT(paper.r, 200);
            EXPECT_GT(paper.g, 200);
        } else {
            EXPECT_LT(paper.r, 60);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
