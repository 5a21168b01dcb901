// The GUI and particles drawn under Xvfb, checked by pixel probes: the overlay's two passes over a
// tree of nested panels (depth order, blending order, alpha), bitmaps with sub-rectangles and
// mirrored widths, multi-line text, and particle quads with pivot, colour, alpha and rotation.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/effects/Effect.h"
#include "engine/effects/ParticleManager.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/gui/OverlayManager.h"
#include "engine/render/Font.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "tests/support/GlEngine.h"
#include "tests/support/GlFixtures.h"

namespace {

using namespace Quorvan;
using testkit::Pixel;
using Writers::TgaFormat;

class GuiDraw : public testkit::GlFolderTest {
  protected:
    // The pixel at GUI coordinates (0..1, y down) of the back buffer.
    Pixel probe(float x, float y) { return testkit::probeAt(x, y, 320, 240); }
    // The pixel where a world point shows through the camera.
    Pixel probeWorld(const Camera& camera, Vec3 point) {
        const Vec3 screen = camera.project(point);
        return probe(screen.x, screen.y);
    }
    void drawScene(Scene& scene, Camera& camera) {
        renderer().bindRenderTarget(0, true);
        renderer().setViewport(0, 0, 1, 1);
        renderer().renderScene(&scene, &camera);
    }
    void drawOverlay() {
        renderer().bindRenderTarget(0, true);
        engine.managers->overlayManager->renderFirstPass();
        engine.managers->overlayManager->renderSecondPass();
    }
    // An effect of one untextured, unshaded particle set of that many particles: each draws in its
    // own colour.
    void defineFlatEffect(const char* name, int particles) {
        ParticleManager& manager = *engine.managers->particleManager;
        manager.effectDefs.push_back(std::make_unique<EffectDef>());
        EffectDef& def = *manager.effectDefs.back();
        def.name = name;
        def.particleSets.emplace_back();
        def.particleSets[0].numParticles = particles;
        def.particleSets[0].material = "flat";
    }
    // The system's particles drawn on the 2D view, whose axes are right, up (y runs down the
    // screen) and the view axis.
    void drawParticles2D(ParticleSystem& system) {
        renderer().bindRenderTarget(0, true);
        renderer().setViewport(0, 0, 1, 1);
        renderer().begin2D();
        renderer().renderParticles(&system, Vec3{1, 0, 0}, Vec3{0, -1, 0}, Vec3{0, 0, 1});
    }
    static GuiObject* rect(GuiObject* parent, float x, float y, float z, float w, float h, float r, float g,
                           float b, float a = 1) {
        GuiObject* o = parent->createObject(kGuiRect, x, y, z, w, h);
        o->colour[0] = r;
        o->colour[1] = g;
        o->colour[2] = b;
        o->colour[3] = a;
        return o;
    }
};

TEST_F(GuiDraw, OpaqueObjectsDrawFrontToBackAndBlendedOnesBackToFront) {
    GuiScreenWorkspace workspace(0, 0, 1, 1, 1, 1, true);
    // Everything sits two panels deep: positions add up.
    GuiObject* outer = workspace.panel.createObject(kGuiPanel, 0.05f, 0.05f, 0, 1, 1);
    GuiObject* inner = outer->createObject(kGuiPanel, 0.05f, 0.05f, 0, 1, 1);
    rect(inner, 0.0f, 0.0f, 0, 0.4f, 0.4f, 1, 0, 0);         // red, back: 0.1 .. 0.5
    rect(inner, 0.2f, 0.2f, 10, 0.4f, 0.4f, 0, 0, 1);        // blue, front: 0.3 .. 0.7
    rect(inner, 0.1f, 0.1f, 5, 0.15f, 0.6f, 0, 1, 0, 0.5f);  // half green between them: x 0.2 .. 0.35
    // Two translucent ones over the background: the nearer is blended last.
    rect(inner, 0.6f, 0.0f, 2, 0.2f, 0.2f, 1, 0, 0, 0.5f);  // x 0.7 .. 0.9, y 0.1 .. 0.3
    rect(inner, 0.7f, 0.1f, 1, 0.2f, 0.2f, 0, 1, 0, 0.5f);  // x 0.8 .. 1.0, y 0.2 .. 0.4
    drawOverlay();

    EXPECT_PIXEL(probe(0.15f, 0.15f), 255, 0, 0);
    EXPECT_PIXEL(probe(0.45f, 0.45f), 0, 0, 255);      // the front rectangle wins the overlap
    EXPECT_PIXEL(probe(0.25f, 0.25f), 128, 128, 0);    // half green over red
    EXPECT_PIXEL(probe(0.32f, 0.45f), 0, 0, 255);      // the green lies behind the blue
    EXPECT_PIXEL(probe(0.25f, 0.65f), 128, 255, 128);  // half green over the white clear
    EXPECT_PIXEL(probe(0.85f, 0.25f), 191, 128, 64);   // red (nearer) over green over white
    EXPECT_PIXEL(probe(0.95f, 0.35f), 128, 255, 128);
    EXPECT_PIXEL(probe(0.05f, 0.9f), 255, 255, 255);
}

TEST_F(GuiDraw, AnInvisibleOrUnregisteredTreeIsNotDrawnAndARemovedOneIsGone) {
    auto shown = std::make_unique<GuiScreenWorkspace>(0, 0, 1, 1, 1, 1, true);
    GuiScreenWorkspace hidden(0, 0, 1, 1, 1, 1, true);
    GuiScreenWorkspace unregistered(0, 0, 1, 1, 1, 1, false);
    rect(&shown->panel, 0.0f, 0.0f, 0, 0.5f, 1, 1, 0, 0);
    rect(&hidden.panel, 0.5f, 0.0f, 0, 0.5f, 0.5f, 0, 1, 0);
    hidden.panel.visible = false;
    rect(&unregistered.panel, 0.5f, 0.5f, 0, 0.5f, 0.5f, 0, 0, 1);
    drawOverlay();
    EXPECT_PIXEL(probe(0.25f, 0.5f), 255, 0, 0);
    EXPECT_PIXEL(probe(0.75f, 0.25f), 255, 255, 255);
    EXPECT_PIXEL(probe(0.75f, 0.75f), 255, 255, 255);
    shown.reset();
    drawOverlay();
    EXPECT_PIXEL(probe(0.25f, 0.5f), 255, 255, 255);
}

TEST_F(GuiDraw, BitmapsShowTheirSubRectangleAndAMirroredWidthFlipsIt) {
    // Left half red, right half blue.
    Writers::TgaPicture picture;
    picture.width = 4;
    picture.height = 2;
    picture.format = TgaFormat::Rgba32;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c : {x < 2 ? 255 : 0, 0, x < 2 ? 0 : 255, 255})
                picture.pixels.push_back(static_cast<unsigned char>(c));
    testkit::writeTexture(folder, "halves", picture);

    GuiScreenWorkspace workspace(0, 0, 1, 1, 1, 1, true);
    GuiObject* whole = workspace.panel.createObject(kGuiBitmap, 0.0f, 0.0f, 0, 0.4f, 0.3f);
    GuiObject* right = workspace.panel.createObject(kGuiBitmap, 0.5f, 0.0f, 0, 0.4f, 0.3f);
    GuiObject* mirrored = workspace.panel.createObject(kGuiBitmap, 0.0f, 0.5f, 0, 0.4f, 0.3f);
    for (GuiObject* b : {whole, right, mirrored}) {
        b->setTexture("halves");
        b->linearFilter = 0;
    }
    EXPECT_GE(whole->getTexture(), 0);
    EXPECT_EQ(right->getTexture(), whole->getTexture());  // loaded once, then found by name
    right->setTexRect(0.5f, 0, 0.5f, 1);
    mirrored->setTexRect(1, 0, -1, 1);
    drawOverlay();

    EXPECT_PIXEL(probe(0.1f, 0.15f), 255, 0, 0);
    EXPECT_PIXEL(probe(0.3f, 0.15f), 0, 0, 255);
    EXPECT_PIXEL(probe(0.6f, 0.15f), 0, 0, 255);
    EXPECT_PIXEL(probe(0.8f, 0.15f), 0, 0, 255);
    EXPECT_PIXEL(probe(0.1f, 0.65f), 0, 0, 255);
    EXPECT_PIXEL(probe(0.3f, 0.65f), 255, 0, 0);
}

TEST_F(GuiDraw, MultiLineTextDrawsItsGlyphsLineByLine) {
    testkit::writeTexture(folder, "fonttex",
                          testkit::solidPicture(8, 8, TgaFormat::Rgba32, 255, 255, 255, 255));
    auto& fonts = engine.managers->materialManager->fonts;
    fonts.push_back(std::make_unique<Font>());
    Font& font = *fonts.back();
    font.name = "TESTFONT";
    font.texture = renderer().getTexture("fonttex");
    font.glyphs[int{'A'}] = GlyphRect{0, 0, 1, 1};

    GuiScreenWorkspace workspace(0, 0, 1, 1, 1, 1, true);
    GuiObject* text = workspace.panel.createObject(kGuiText, 0.2f, 0.1f, 0, 0, 0);
    text->setFont("TESTFONT");
    text->setText("A\nAA");
    text->setTextSize(0.2f);
    text->setTextWidthScale(0.5f);
    text->colour[1] = text->colour[2] = 0;  // red glyphs
    ASSERT_EQ(text->getFont(), &font);
    drawOverlay();

    // Each glyph is 0.2 high and 0.1 wide; the second line starts 0.2 lower at the same x.
    EXPECT_PIXEL(probe(0.25f, 0.2f), 255, 0, 0);
    EXPECT_PIXEL(probe(0.35f, 0.2f), 255, 255, 255);
    EXPECT_PIXEL(probe(0.25f, 0.4f), 255, 0, 0);
    EXPECT_PIXEL(probe(0.35f, 0.4f), 255, 0, 0);
    EXPECT_PIXEL(probe(0.45f, 0.4f), 255, 255, 255);
    EXPECT_PIXEL(probe(0.25f, 0.6f), 255, 255, 255);
}

TEST_F(GuiDraw, ParticlesAreQuadsWithPivotColourAlphaAndRotation) {
    defineFlatEffect("quads", 5);
    Effect effect;
    effect.create("quads", 0, 0, 0, 1, 0, 0, 0);
    ParticleSystem& system = effect.systems[0];
    auto place = [&](int i, float x, float y, float sx, float sy, float r, float g, float b,
                     float a) -> Particle& {
        Particle& p = system.particles[i];
        p.alive = true;
        p.position = Vec3{x, y, -10};
        p.sizeX = sx;
        p.sizeY = sy;
        p.r = r;
        p.g = g;
        p.b = b;
        p.alpha = a;
        return p;
    };
    place(0, 0.25f, 0.25f, 0.2f, 0.2f, 1, 0, 0, 1);
    place(1, 0.75f, 0.25f, 0.2f, 0.2f, 0, 1, 0, 1).pivot = Vec3{1, 1, 5};  // shifted by half its size
    place(2, 0.5f, 0.75f, 0.4f, 0.04f, 0, 0, 1, 1).rotation = static_cast<float>(M_PI / 4);
    place(3, 0.2f, 0.75f, 0.1f, 0.1f, 0, 0, 1, 0.5f);
    place(4, 0.85f, 0.75f, 0.1f, 0.1f, 0, 0, 0, 1).alive = false;

    drawParticles2D(system);

    EXPECT_PIXEL(probe(0.25f, 0.25f), 255, 0, 0);
    EXPECT_PIXEL(probe(0.37f, 0.25f), 255, 255, 255);
    EXPECT_PIXEL(probe(0.9f, 0.4f), 0, 255, 0);
    EXPECT_PIXEL(probe(0.72f, 0.22f), 255, 255, 255);
    EXPECT_PIXEL(probe(0.6f, 0.85f), 0, 0, 255);  // along the turned diagonal
    EXPECT_PIXEL(probe(0.6f, 0.75f), 255, 255, 255);
    EXPECT_PIXEL(probe(0.2f, 0.75f), 128, 128, 255);
    EXPECT_PIXEL(probe(0.85f, 0.75f), 255, 255, 255);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

// A plain rectangle drawn after a bitmap shows its own colour, not the bitmap's texture.
TEST_F(GuiDraw, APlainRectangleAfterABitmapIsUntextured) {
    Writers::TgaPicture picture = testkit::solidPicture(2, 2, TgaFormat::Rgba32, 255, 0, 0);
    testkit::writeTexture(folder, "red", picture);
    for (const float bitmapDepth : {0.0f, 0.5f}) {  // before the rectangle and after it
        SCOPED_TRACE(bitmapDepth);
        GuiScreenWorkspace workspace(0, 0, 1, 1, 1, 1, true);
        GuiObject* bitmap = workspace.panel.createObject(kGuiBitmap, 0.0f, 0.0f, bitmapDepth, 0.4f, 0.4f);
        bitmap->setTexture("red");
        rect(&workspace.panel, 0.5f, 0.0f, 0.5f - bitmapDepth, 0.4f, 0.4f, 0, 1, 0);
        drawOverlay();
        EXPECT_PIXEL(probe(0.2f, 0.2f), 255, 0, 0);
        EXPECT_PIXEL(probe(0.7f, 0.2f), 0, 255, 0);
    }
}

// Each corner of a particle takes its own corner of the texture: row 0 along its top edge.
TEST_F(GuiDraw, AParticleShowsItsWholeTextureTheRightWayUp) {
    // Top row red, green; bottom row blue, yellow.
    Writers::TgaPicture picture;
    picture.width = picture.height = 2;
    picture.format = TgaFormat::Rgba32;
    for (int c : {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255})
        picture.pixels.push_back(static_cast<unsigned char>(c));
    testkit::writeTexture(folder, "corners", picture);
    defineFlatEffect("textured", 1);
    Effect effect;
    effect.create("textured", 0, 0, 0, 1, 0, 0, 0);
    ParticleSystem& system = effect.systems[0];
    ASSERT_NE(system.material, nullptr);
    system.material->textureUnits.emplace_back();
    system.material->textureUnits[0].filtering = 0;
    system.material->textureUnits[0].setTexture("corners");
    Particle& p = system.particles[0];
    p.alive = true;
    p.position = Vec3{0.5f, 0.5f, -10};
    p.sizeX = p.sizeY = 0.4f;
    p.r = p.g = p.b = p.alpha = 1;

    drawParticles2D(system);
    EXPECT_PIXEL(probe(0.4f, 0.4f), 255, 0, 0);
    EXPECT_PIXEL(probe(0.6f, 0.4f), 0, 255, 0);
    EXPECT_PIXEL(probe(0.4f, 0.6f), 0, 0, 255);
    EXPECT_PIXEL(probe(0.6f, 0.6f), 255, 255, 0);
}

TEST_F(GuiDraw, ASceneWorkspaceShowsItsPanelInTheScene) {
    Scene scene;
    Camera camera;
    camera.init(&scene, Vec3{}, Quat{}, 90, 320.0f / 240.0f);
    camera.farPlane = 100;
    // 4 x 4 world units at depth 10; the negative y scale runs the GUI's y down the screen.
    auto* workspace = new GuiSceneWorkspace(&scene, -2, 2, -10, 4, -4, 1, 1, 0, 0, 0);
    GuiObject* panel = workspace->panel.createObject(kGuiPanel, 0, 0, 0, 1, 1);
    rect(panel, 0, 0, 0, 0.5f, 1, 1, 0, 0);
    rect(panel, 0.5f, 0, 0, 0.5f, 1, 0, 0, 1);
    drawScene(scene, camera);
    EXPECT_PIXEL(probeWorld(camera, Vec3{-1, 1, -10}), 255, 0, 0);
    EXPECT_PIXEL(probeWorld(camera, Vec3{1, -1, -10}), 0, 0, 255);
    EXPECT_PIXEL(probeWorld(camera, Vec3{3, 0, -10}), 255, 255, 255);
    // Moved away, the panel shows elsewhere.
    workspace->setTransform(2, 2, -10, 1, 0, 0, 0, 4, -4, 1);
    drawScene(scene, camera);
    EXPECT_PIXEL(probeWorld(camera, Vec3{-1, 1, -10}), 255, 255, 255);
    EXPECT_PIXEL(probeWorld(camera, Vec3{3, 1, -10}), 255, 0, 0);
}

TEST_F(GuiDraw, SceneParticlesFaceTheCamera) {
    defineFlatEffect("facing", 1);
    Scene scene;
    auto* effect = new Effect();
    effect->create("facing", 0, 0, 0, 1, 0, 0, 0);
    scene.effects.push_back(effect);
    Particle& p = effect->systems[0].particles[0];
    p.alive = true;
    p.position = Vec3{-10, 0, 0};
    p.sizeX = p.sizeY = 4;
    p.r = p.b = 0;
    p.g = p.alpha = 1;

    // The camera looks along -x: a quad in the world's xy plane would be seen edge-on.
    Camera camera;
    camera.init(&scene, Vec3{}, Quat{0.70710678f, 0, 0.70710678f, 0}, 90, 320.0f / 240.0f);
    camera.farPlane = 100;
    drawScene(scene, camera);
    EXPECT_PIXEL(probeWorld(camera, Vec3{-10, 0, 0}), 0, 255, 0);
    EXPECT_PIXEL(probeWorld(camera, Vec3{-10, 1.5f, -1.5f}), 0, 255, 0);  // its right is the world's -z
    EXPECT_PIXEL(probeWorld(camera, Vec3{-10, 0, -2.5f}), 255, 255, 255);
    EXPECT_PIXEL(probeWorld(camera, Vec3{-10, 2.5f, 0}), 255, 255, 255);
}

}  // namespace
