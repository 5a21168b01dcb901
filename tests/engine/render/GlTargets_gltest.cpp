// Render targets, viewports, post-effect quads and the GUI list under Xvfb, checked by GL state
// and pixel probes.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "platform/Platform.h"
#include "tests/support/GlEngine.h"
#include "tests/support/GlFixtures.h"

namespace {

using testkit::Pixel;
using Writers::TgaFormat;

const std::vector<int> kRed = {255, 0, 0, 255};
const std::vector<int> kBlue = {0, 0, 255, 255};

const char* const kScreenVertex =
    "#version 110\nvarying vec2 uv;\n"
    "void main() { uv = gl_MultiTexCoord0.xy; gl_Position = ftransform(); }\n";
// Shows texture unit 0 unchanged (fixed-function drawing would be lit by the material binding).
const char* const kShowPixel =
    "#version 110\nuniform sampler2D tex;\nvarying vec2 uv;\nvoid main() { gl_FragColor = texture2D(tex, "
    "uv); }\n";

class GlTargets : public testkit::GlFolderTest {
  protected:
    const Quorvan::RenderTarget& target(int index) { return renderer().renderTargets[index]; }
    GLint framebufferBinding() {
        GLint binding = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &binding);
        return binding;
    }
    // The pixel at GUI coordinates (0..1, y down) of the bound target.
    Pixel probe(float x, float y) {
        const Quorvan::RenderTarget& bound = target(renderer().boundTarget);
        return testkit::probeAt(x, y, bound.width, bound.height);
    }
    // Binds a target, cleared to white, with the 2D projection over all of it.
    void start2D(int index) {
        renderer().bindRenderTarget(index, true);
        renderer().setViewport(0, 0, 1, 1);
        renderer().begin2D();
    }
    // Appends a one-quad item covering (x, y) .. (x + w, y + h) with texture coordinates 0..1.
    Quorvan::GuiDrawItem& addItem(float x, float y, float w, float h, int texture, int blend,
                                  std::vector<float> colour, float z = -100.0f) {
        Quorvan::GuiDrawItem& item = renderer().guiItems[renderer().guiItemCount++];
        item.useOwnStorage();
        const float corners[8] = {x, y, x + w, y, x, y + h, x + w, y + h};
        const float coords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        std::copy(corners, corners + 8, item.ownCorners);
        std::copy(coords, coords + 8, item.ownTexCoords);
        item.texture = texture;
        item.blend = blend;
        item.z = z;
        std::copy(colour.begin(), colour.end(), item.colour);
        item.linearFilter = 1;
        renderer().guiList.push_back(&item);
        return item;
    }
    void clearGuiList() {
        renderer().guiList.clear();
        renderer().guiItemCount = 0;
        renderer().guiVertexCount = 0;
    }
};

TEST_F(GlTargets, CreatingClampsReusesNamesAndNeverTouchesTheBackBuffer) {
    const int maxSize = renderer().getMaxTextureSize();
    ASSERT_GE(maxSize, 1024);
    int fb = renderer().createRenderTarget("framebuffer", maxSize * 2, 4);
    ASSERT_EQ(fb, 1);
    EXPECT_EQ(target(fb).width, maxSize);
    EXPECT_EQ(target(fb).height, 8);
    EXPECT_TRUE(target(fb).created);
    EXPECT_TRUE(glIsFramebufferEXT(target(fb).framebuffer));
    const Quorvan::Texture& colour = renderer().textures[target(fb).colourTexture];
    EXPECT_EQ(colour.name, "framebuffer");
    EXPECT_EQ(colour.renderTarget, fb);
    EXPECT_EQ(colour.width, maxSize);
    EXPECT_TRUE(colour.loaded);
    EXPECT_EQ(renderer().getTexture("framebuffer"), target(fb).colourTexture);
    // Creation leaves the bound target bound.
    EXPECT_EQ(framebufferBinding(), 0);

    // The same name again: the same target, its objects made anew and the old ones gone.
    const GLuint oldFramebuffer = target(fb).framebuffer;
    const GLuint oldColour = colour.glTexture;
    const GLuint oldDepth = static_cast<GLuint>(target(fb).depthTexture);
    EXPECT_EQ(renderer().createRenderTarget("framebuffer", 64, 64), fb);
    EXPECT_EQ(renderer().renderTargets.size(), 2u);
    const GLuint newColour = renderer().textures[target(fb).colourTexture].glTexture;
    EXPECT_TRUE(target(fb).framebuffer == oldFramebuffer || !glIsFramebufferEXT(oldFramebuffer));
    EXPECT_TRUE(newColour == oldColour || !glIsTexture(oldColour));
    EXPECT_TRUE(static_cast<GLuint>(target(fb).depthTexture) == oldDepth || newColour == oldDepth ||
                !glIsTexture(oldDepth));

    // The empty name is the back buffer's: nothing is made for it.
    const size_t textureCount = renderer().textures.size();
    EXPECT_EQ(renderer().createRenderTarget("", 64, 64), 0);
    EXPECT_EQ(renderer().textures.size(), textureCount);
    EXPECT_EQ(target(0).framebuffer, 0u);
    EXPECT_EQ(target(0).colourTexture, -1);

    // Resizing clamps; target 0 and unknown handles are left alone.
    renderer().resizeRenderTarget(fb, 100, 3);
    EXPECT_EQ(target(fb).width, 100);
    EXPECT_EQ(target(fb).height, 8);
    EXPECT_EQ(renderer().textures[target(fb).colourTexture].width, 100);
    glBindTexture(GL_TEXTURE_2D, renderer().textures[target(fb).colourTexture].glTexture);
    GLint glWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &glWidth);
    EXPECT_EQ(glWidth, 100);
    renderer().resizeRenderTarget(0, 10, 10);
    EXPECT_EQ(target(0).width, 320);
    EXPECT_EQ(target(0).colourTexture, -1);
    for (int bad : {-1, 2, 40}) {
        renderer().resizeRenderTarget(bad, 10, 10);
        renderer().bindRenderTarget(bad, true);
        renderer().createFramebuffer(bad);
    }
    renderer().createFramebuffer(0);
    EXPECT_EQ(renderer().boundTarget, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlTargets, BindingClearsToWhiteAndSwitchesMultisampling) {
    int rt = renderer().createRenderTarget("blurBuffer1", 256, 256);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    renderer().bindRenderTarget(rt, true);
    EXPECT_EQ(renderer().boundTarget, rt);
    EXPECT_EQ(framebufferBinding(), static_cast<GLint>(target(rt).framebuffer));
    EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
    Pixel white = testkit::readPixel(10, 10);
    EXPECT_PIXEL(white, 255, 255, 255);
    EXPECT_EQ(white.a, 0);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_EQ(clear[3], 0.0f);

    renderer().bindRenderTarget(0, false);
    EXPECT_EQ(framebufferBinding(), 0);
    EXPECT_TRUE(glIsEnabled(GL_MULTISAMPLE));
    // The back buffer was not cleared.
    EXPECT_PIXEL(testkit::readPixel(10, 10), 0, 0, 0);
}

// A large target of which only a corner was drawn is cleared in that corner only, and the picture
// is what a whole clear gives: white with far depth everywhere.
TEST_F(GlTargets, AClearCoversWhatWasDrawnSinceTheLastOne) {
    const int big = renderer().createRenderTarget("framebuffer", 1024, 1024);
    struct Case {
        const char* what;
        float x, y, size;  // the drawn square, in fractions of the target
    };
    const Case cases[] = {
        {"a corner", 0, 0, 0.1f},
        {"the middle", 0.45f, 0.45f, 0.1f},
        {"most of it", 0, 0, 0.9f},
    };
    for (const Case& c : cases) {
        renderer().bindRenderTarget(big, true);
        renderer().setViewport(c.x, c.y, c.size, c.size);
        renderer().begin2D();
        clearGuiList();
        addItem(0, 0, 1, 1, -1, 0, {1, 0, 0, 1}, -10.0f);  // blend 0: writes depth as well
        renderer().renderGuiList(false);
        const int cx = static_cast<int>((c.x + c.size / 2) * 1024),
                  cy = static_cast<int>((c.y + c.size / 2) * 1024);
        ASSERT_TRUE(near(testkit::readPixel(cx, cy), 255, 0, 0)) << c.what;

        renderer().bindRenderTarget(big, true);
        EXPECT_TRUE(near(testkit::readPixel(cx, cy), 255, 255, 255)) << c.what;
        EXPECT_EQ(testkit::readPixel(cx, cy).a, 0) << c.what;
        float depth = 0;
        glReadPixels(cx, cy, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        EXPECT_FLOAT_EQ(depth, 1.0f) << c.what;
        for (int corner : {0, 1023})
            EXPECT_TRUE(near(testkit::readPixel(corner, 1023 - corner), 255, 255, 255)) << c.what;
    }
    // A resized target holds nothing known: its first clear is whole.
    renderer().resizeRenderTarget(big, 2048, 1024);
    renderer().bindRenderTarget(big, true);
    for (int x : {0, 1000, 2047}) EXPECT_TRUE(near(testkit::readPixel(x, 500), 255, 255, 255)) << x;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// The post chain binds the back buffer with a clear right after the frame's end cleared it: that
// clear may be left out only while nothing was drawn into it since, in the same white.
TEST_F(GlTargets, TheBackBufferIsClearedAgainOnceSomethingWasDrawnIntoIt) {
    start2D(0);
    clearGuiList();
    addItem(0, 0, 1, 1, -1, 0, {1, 0, 0, 1});
    renderer().renderGuiList(false);
    ASSERT_TRUE(near(probe(0.5f, 0.5f), 255, 0, 0));
    // The frame ends with a clear in the colour set last (white, by the binding above).
    renderer().endFrame();
    renderer().bindRenderTarget(0, true);
    EXPECT_TRUE(near(probe(0.5f, 0.5f), 255, 255, 255));

    renderer().setViewport(0, 0, 1, 1);
    renderer().begin2D();
    clearGuiList();
    addItem(0, 0, 1, 1, -1, 0, {0, 0, 1, 1});
    renderer().renderGuiList(false);
    renderer().bindRenderTarget(0, true);
    EXPECT_TRUE(near(probe(0.5f, 0.5f), 255, 255, 255)) << "drawn since the frame's end";

    // The frame's end in another clear colour: the white clear still happens.
    renderer().clearColour[0] = 0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    Quorvan::Camera camera;
    camera.aspect = 1;
    renderer().setCamera(&camera);
    renderer().endFrame();
    renderer().bindRenderTarget(0, true);
    EXPECT_TRUE(near(probe(0.5f, 0.5f), 255, 255, 255)) << "cleared in another colour at the frame's end";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A depth clear of the back buffer may be left out only while nothing wrote depth into it since
// its last clear: a full-screen pass writes none, a GUI item of blend 0 does.
TEST_F(GlTargets, TheBackBufferDepthIsClearedAgainOnceSomethingWroteDepth) {
    const int show = testkit::loadShaderFile(renderer(), folder, "show", kScreenVertex, kShowPixel);
    Quorvan::Material* pass = materials().getMaterial("pass");
    pass->shader = show;
    auto depthAtMiddle = [&] {
        const Quorvan::RenderTarget& back = target(0);
        float depth = 0;
        glReadPixels(back.width / 2, back.height / 2, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
        return depth;
    };
    start2D(0);
    renderer().endFrame();
    renderer().bindRenderTarget(0, true);
    renderer().renderPostEffect(pass, 0, 0, 1, 1);
    renderer().clearDepth();
    EXPECT_FLOAT_EQ(depthAtMiddle(), 1.0f);

    // A depth-writing item after the pass, then the depth clear: far again.
    renderer().setViewport(0, 0, 1, 1);
    renderer().begin2D();
    clearGuiList();
    addItem(0, 0, 1, 1, -1, 0, {1, 0, 0, 1}, -10.0f);
    renderer().renderGuiList(false);
    ASSERT_LT(depthAtMiddle(), 1.0f);
    renderer().renderPostEffect(pass, 0, 0, 1, 1);
    renderer().clearDepth();
    EXPECT_FLOAT_EQ(depthAtMiddle(), 1.0f);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);

    // And a depth clear with nothing drawn between them leaves it far.
    renderer().begin2D();
    clearGuiList();
    addItem(0, 0, 1, 1, -1, 0, {0, 0, 1, 1}, -10.0f);
    renderer().renderGuiList(false);
    renderer().clearDepth();
    renderer().clearDepth();
    EXPECT_FLOAT_EQ(depthAtMiddle(), 1.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlTargets, TheViewportIsAFractionOfTheBoundTargetAndFeedsResScale) {
    int tall = renderer().createRenderTarget("tall", 640, 480);
    renderer().bindRenderTarget(tall, false);
    renderer().setViewport(0, 0, 1, 0.0001f);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 640);
    EXPECT_EQ(viewport[3], 1);

    renderer().bindRenderTarget(0, false);
    glMatrixMode(GL_PROJECTION);
    glTranslatef(3, 4, 5);
    renderer().setViewport(0.25f, 0.5f, 0.5f, 0.5f);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(std::vector<GLint>(viewport, viewport + 4), (std::vector<GLint>{80, 120, 160, 120}));
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_PROJECTION);
    GLfloat projection[16] = {};
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    EXPECT_EQ(projection[12], 0.0f);
    EXPECT_EQ(projection[0], 1.0f);

    int shader = testkit::loadShaderFile(
        renderer(), folder, "res", "#version 110\nvoid main() { gl_Position = ftransform(); }\n",
        "#version 110\nuniform vec4 resScale;\nvoid main() { gl_FragColor = resScale; }\n");
    ASSERT_GE(shader, 0);
    renderer().bindShader(shader);
    GLfloat resScale[4] = {};
    glGetUniformfv(renderer().shaders[shader].currentProgram,
                   renderer().shaders[shader].uniform(Quorvan::kUniformResScale), resScale);
    EXPECT_FLOAT_EQ(resScale[0], 1.75f);
    EXPECT_FLOAT_EQ(resScale[1], -1.3f);
    EXPECT_FLOAT_EQ(resScale[2], 3.5f / 160.0f);
    EXPECT_FLOAT_EQ(resScale[3], -2.6f / 120.0f);
}

TEST_F(GlTargets, APostEffectDrawnIntoATargetAndThenToTheBackBuffer) {
    // The picture's top half red, bottom half blue; "stripes" has no definition, so its material
    // is the plain one showing the texture of that name.
    testkit::writeTexture(folder, "stripes", testkit::rowsPicture(4, {kRed, kRed, kBlue, kBlue}));
    const int show = testkit::loadShaderFile(renderer(), folder, "show", kScreenVertex, kShowPixel);
    Quorvan::Material* stripes = materials().getMaterial("stripes");
    stripes->shader = show;
    int scratch = renderer().createRenderTarget("scratch", 64, 64);
    Quorvan::Material* scratchMaterial = materials().getMaterial("scratch");
    scratchMaterial->shader = show;

    renderer().bindRenderTarget(scratch, true);
    renderer().renderPostEffect(stripes, 0, 0, 1, 1);
    // The quad shows t = 1 at the top: a file texture's bottom row, a render target's top row.
    EXPECT_PIXEL(probe(0.5f, 0.3f), 0, 0, 255);
    EXPECT_PIXEL(probe(0.5f, 0.7f), 255, 0, 0);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    // The target's colour texture is found under the target's name, and keeps its orientation.
    renderer().bindRenderTarget(0, true);
    renderer().renderPostEffect(scratchMaterial, 0.5f, 0, 0.5f, 1);
    EXPECT_PIXEL(probe(0.75f, 0.3f), 0, 0, 255);
    EXPECT_PIXEL(probe(0.75f, 0.7f), 255, 0, 0);
    EXPECT_PIXEL(probe(0.25f, 0.5f), 255, 255, 255);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlTargets, APostEffectShaderSamplesTwoUnitsAndReadsItsParameters) {
    testkit::writeTexture(folder, "reds", testkit::solidPicture(2, 2, TgaFormat::Rgb24, 255, 0, 0));
    testkit::writeTexture(folder, "greens", testkit::solidPicture(3, 1, TgaFormat::Rgb24, 0, 255, 0));
    ASSERT_GE(testkit::loadShaderFile(
                  renderer(), folder, "combine", kScreenVertex,
                  "#version 110\nuniform sampler2D tex;\nuniform sampler2D tex1;\n"
                  "uniform float blueness;\nvarying vec2 uv;\n"
                  "void main() { gl_FragColor = vec4(texture2D(tex, uv).r, texture2D(tex1, uv).g, "
                  "blueness, 1.0); }\n"),
              0);
    folder.write(
        "data/materials/chain.material",
        "material combine\n{\n  shader combine\n  shader_param blueness 0.5\n"
        "  texture_unit\n  {\n    texture reds\n  }\n  texture_unit\n  {\n    texture greens\n  }\n}\n");
    ASSERT_TRUE(materials().loadMaterialFile("chain"));
    Quorvan::Material* combine = materials().findMaterial("combine");
    ASSERT_NE(combine, nullptr);
    ASSERT_EQ(combine->shader, 0);

    int rt = renderer().createRenderTarget("framebuffer", 128, 128);
    renderer().bindRenderTarget(rt, true);
    renderer().renderPostEffect(combine, 0, 0, 1, 1);
    renderer().bindRenderTarget(0, true);
    Quorvan::Material* composite = materials().getMaterial("framebuffer");
    composite->shader = testkit::loadShaderFile(renderer(), folder, "show", kScreenVertex, kShowPixel);
    renderer().renderPostEffect(composite, 0, 0, 1, 1);
    EXPECT_PIXEL(probe(0.5f, 0.5f), 255, 255, 128, 3);
    EXPECT_PIXEL(probe(0.02f, 0.02f), 255, 255, 128, 3);
}

TEST_F(GlTargets, TargetsComeBackOnTheirNextBindOrWhenTheirTextureIsSampled) {
    int a = renderer().createRenderTarget("framebuffer", 64, 64);
    int b = renderer().createRenderTarget("blurBuffer2", 32, 32);
    Platform::DisplayMode screen;
    ASSERT_TRUE(Platform::desktopMode(screen));
    renderer().setVideoMode(true, screen.width, screen.height);
    EXPECT_FALSE(target(a).created);
    EXPECT_FALSE(renderer().textures[target(a).colourTexture].loaded);

    renderer().bindRenderTarget(a, true);
    EXPECT_TRUE(target(a).created);
    EXPECT_TRUE(renderer().textures[target(a).colourTexture].loaded);
    EXPECT_EQ(framebufferBinding(), static_cast<GLint>(target(a).framebuffer));
    EXPECT_PIXEL(testkit::readPixel(5, 5), 255, 255, 255);

    // Sampling b's texture while a is bound brings b back, and drawing still goes into a.
    EXPECT_FALSE(target(b).created);
    renderer().bindTexture(target(b).colourTexture);
    EXPECT_TRUE(target(b).created);
    EXPECT_TRUE(renderer().textures[target(b).colourTexture].loaded);
    EXPECT_EQ(framebufferBinding(), static_cast<GLint>(target(a).framebuffer));
    EXPECT_EQ(renderer().boundTarget, a);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlTargets, GuiItemsDrawTheirCornersInOrderWithEveryQuad) {
    start2D(0);
    // Three quads of one item in the vertex pool, as a text's glyphs are; its texture handle lies
    // outside the table, so it draws untextured.
    Quorvan::GuiDrawItem& item = addItem(0, 0, 0, 0, 77, 3, {0, 0.5f, 0, 1});
    float* pool = renderer().guiVertexPool.get();
    item.corners = pool;
    item.texCoords = pool + 24;
    item.quadCount = 3;
    for (int q = 0; q < 3; ++q) {
        const float x = 0.1f + 0.3f * q, y = 0.2f, w = 0.2f, h = 0.5f;
        const float corners[8] = {x, y, x + w, y, x, y + h, x + w, y + h};
        std::copy(corners, corners + 8, pool + 8 * q);
    }
    renderer().guiVertexCount = 48;
    // An item of no quads draws nothing.
    addItem(0, 0.8f, 1, 0.2f, -1, 3, {1, 0, 0, 1}).quadCount = 0;
    renderer().renderGuiList(false);
    for (int q = 0; q < 3; ++q) {
        const float x = 0.1f + 0.3f * q;
        // The middle of the right edge is only covered when the corners go 0, 1, 3, 2.
        EXPECT_PIXEL(probe(x + 0.19f, 0.45f), 0, 128, 0) << "quad " << q;
        EXPECT_PIXEL(probe(x + 0.01f, 0.45f), 0, 128, 0) << "quad " << q;
    }
    EXPECT_PIXEL(probe(0.5f, 0.9f), 255, 255, 255);
    EXPECT_PIXEL(probe(0.05f, 0.45f), 255, 255, 255);
}

TEST_F(GlTargets, TheDepthBitAndTheBlendValueSplitBatches) {
    testkit::writeTexture(folder, "white", testkit::solidPicture(2, 2, TgaFormat::Rgb24, 255, 255, 255));
    int white = renderer().getTexture("white");
    start2D(0);
    // A depth buffer at its nearest: only items drawn without the depth test show.
    glClearDepth(0.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glClearDepth(1.0);
    addItem(0.0f, 0, 0.5f, 1, white, 3, {1, 0, 0, 1});
    addItem(0.5f, 0, 0.5f, 1, white, 3 + Quorvan::kGuiNoDepthTest, {0, 0, 1, 1});
    renderer().renderGuiList(false);
    EXPECT_PIXEL(probe(0.25f, 0.5f), 255, 255, 255);
    EXPECT_PIXEL(probe(0.75f, 0.5f), 0, 0, 255);
    // The list leaves depth writes and the depth test on for whatever is drawn next.
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(GlTargets, ABatchTakesItsFirstItemsFilterAndSetsTheHalfTexelMatrix) {
    Writers::TgaPicture checker = testkit::solidPicture(2, 2, TgaFormat::Rgb24, 0, 0, 0);
    checker.pixels = {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0};
    testkit::writeTexture(folder, "checker", checker);
    int handle = renderer().getTexture("checker");
    struct Case {
        int secondBlend;
        bool secondBlurred;
    };
    // Same texture and blend value: one batch, so the second item is filtered linearly like the
    // first; another blend value starts a batch of its own, filtered by its own flag.
    for (Case c : {Case{3, true}, Case{0, false}}) {
        start2D(0);
        clearGuiList();
        addItem(0.0f, 0, 0.5f, 1, handle, 3, {1, 1, 1, 1}).linearFilter = 1;
        addItem(0.5f, 0, 0.5f, 1, handle, c.secondBlend, {1, 1, 1, 1}).linearFilter = 0;
        renderer().renderGuiList(false);
        Pixel first = probe(0.25f, 0.5f);
        Pixel second = probe(0.75f, 0.5f);
        EXPECT_PIXEL(first, 128, 128, 128, 20) << first.r;
        const bool blurred = second.r > 60 && second.r < 200;
        EXPECT_EQ(blurred, c.secondBlurred) << "blend " << c.secondBlend << ": " << second.r;
    }
    // Coordinates 0 and 1 land on the centres of the edge texels: the corner is pure black.
    EXPECT_PIXEL(probe(0.002f, 0.005f), 0, 0, 0, 12);
    glActiveTexture(GL_TEXTURE0);
    GLfloat matrix[16] = {};
    glGetFloatv(GL_TEXTURE_MATRIX, matrix);
    EXPECT_FLOAT_EQ(matrix[0], 0.5f);
    EXPECT_FLOAT_EQ(matrix[5], 0.5f);
    EXPECT_FLOAT_EQ(matrix[12], 0.25f);
    EXPECT_FLOAT_EQ(matrix[13], 0.25f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
}

TEST_F(GlTargets, TintDepthWritesAndTheFixedPipeline) {
    int shader = testkit::loadShaderFile(renderer(), folder, "any",
                                         "#version 110\nvoid main() { gl_Position = ftransform(); }\n",
                                         "#version 110\nvoid main() { gl_FragColor = vec4(0.0); }\n");
    int rt = renderer().createRenderTarget("scene", 64, 64);
    struct Case {
        const char* what;
        int target;
        int blend;
        bool tint;
        int r, g, b;
    };
    const Case cases[] = {
        {"scene GUI on the back buffer", 0, 3, true, 214, 166, 158},
        {"scene GUI in a render target", 1, 3, true, 255, 255, 255},
        {"screen GUI", 0, 3, false, 255, 255, 255},
        {"blend modes up to 2 keep their colour", 0, 0, true, 255, 255, 255},
    };
    for (const Case& c : cases) {
        start2D(c.target == 0 ? 0 : rt);
        clearGuiList();
        renderer().bindShader(shader);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        addItem(0, 0, 1, 1, -1, c.blend, {1, 1, 1, 1});
        renderer().renderGuiList(c.tint);
        EXPECT_PIXEL(probe(0.5f, 0.5f), c.r, c.g, c.b, 2) << c.what;
        EXPECT_EQ(renderer().currentShaderIndex(), -1) << c.what;
        GLint program = -1;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        EXPECT_EQ(program, 0) << c.what;
    }

    // Only a blend value of 0 writes depth: a farther item drawn later is hidden by it alone.
    for (int blend : {0, 3}) {
        start2D(0);
        clearGuiList();
        addItem(0, 0, 1, 1, -1, blend, {1, 0, 0, 1}, -50.0f);
        renderer().renderGuiList(false);
        clearGuiList();
        addItem(0, 0, 1, 1, -1, 0, {0, 1, 0, 1}, -200.0f);
        renderer().renderGuiList(false);
        const Pixel shown = probe(0.5f, 0.5f);
        const int red = blend == 0 ? 255 : 0;  // the red item hides the green one only with blend 0
        EXPECT_PIXEL(shown, red, 255 - red, 0) << "blend " << blend;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
