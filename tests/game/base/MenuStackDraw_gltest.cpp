// The menu stack drawn by the GL renderer: the menus' 3D pass (the menu scene through the menu
// camera into the given viewport, over the level picture with a depth buffer of its own, and
// not at all while no menu is open), and the pointer in its cross-fading layer.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>

#include "engine/gui/GuiObject.h"
#include "engine/gui/OverlayManager.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/base/MenuStack.h"
#include "tests/support/GlEngine.h"
#include "tests/support/GlFixtures.h"
#include "tests/support/MenuKit.h"
#include "tests/support/SceneKit.h"

namespace {

using Quorvan::Vec3;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

const char kUnlitShader[] =
    "VERTEX\n#version 110\nvoid main() { gl_Position = ftransform(); }\n"
    "PIXEL\n#version 110\nuniform vec4 basecolor;\nvoid main() { gl_FragColor = basecolor; }\n";

class MenuStackDraw : public testkit::GlFolderTest {
  protected:
    void SetUp() override {
        GlFolderTest::SetUp();
        if (!ready()) return;
        folder.write("data/shaders/unlit.shader", kUnlitShader);
        Writers::writeFile(folder.file("data/units/menubox.mesh"),
                           Writers::writeMesh(testkit::boxMesh("menublue", {-10, -10, -10}, {10, 10, 10})));
        Quorvan::Material* blue = engine.managers->materialManager->getMaterial("menublue");
        blue->shader = engine.renderer->loadShader("unlit");
        blue->colour[0] = 0, blue->colour[1] = 0, blue->colour[2] = 1, blue->colour[3] = 1;
        testkit::writeTexture(folder, "sprites/mouse",
                              testkit::solidPicture(8, 8, Writers::TgaFormat::Rgba32, 255, 255, 255));
        stack = std::make_unique<MenuStack>();
        stack->menuScene->createUnit("menubox", Vec3{0, 50, 0}, Quorvan::Quat{});
    }
    void TearDown() override { stack.reset(); }

    // The level picture: red everywhere, its depth at the nearest value so that nothing drawn
    // with the depth test could pass it.
    void drawLevel() {
        engine.renderer->setViewport(0, 0, 1, 1);
        glClearColor(1, 0, 0, 1);
        glClearDepth(0.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepth(1.0);
    }
    testkit::Pixel at(float fx, float fy) {
        glFinish();
        return testkit::probeAt(fx, fy, kWidth, kHeight);
    }

    std::unique_ptr<MenuStack> stack;
    testkit::MenuJournal journal;
};

TEST_F(MenuStackDraw, DrawsTheMenuSceneIntoItsViewportOverTheLevel) {
    drawLevel();
    stack->render3D(4.0f / 3.0f, 0, 0, 1, 1);
    EXPECT_PIXEL(at(0.5f, 0.5f), 255, 0, 0) << "no menu open: nothing drawn";

    stack->pushMenu(new testkit::ScriptedMenu("menu", &journal));
    drawLevel();
    stack->render3D(4.0f / 3.0f, 0, 0, 1, 1);
    // The camera sees y 0..100 in the plane z = 0: the box at y = 50 stands in the middle.
    EXPECT_PIXEL(at(0.5f, 0.5f), 0, 0, 255);
    EXPECT_PIXEL(at(0.5f, 0.1f), 255, 0, 0);

    // The right half only: the box moves to that half's middle, the left half keeps the level.
    drawLevel();
    stack->render3D(2.0f / 3.0f, 0.5f, 0, 0.5f, 1);
    EXPECT_PIXEL(at(0.75f, 0.5f), 0, 0, 255);
    EXPECT_PIXEL(at(0.5f - 0.02f, 0.5f), 255, 0, 0);
    EXPECT_PIXEL(at(0.25f, 0.5f), 255, 0, 0);
}

TEST_F(MenuStackDraw, ThePointerShowsTintedInFullScreenWhileMenusAreOpen) {
    engine.renderer->fullscreen = true;  // only the flag: the pointer reads nothing else of it
    engine.managers->controllerManager->pointerX = 0.5f;
    engine.managers->controllerManager->pointerY = 0.25f;
    auto drawOverlay = [&] {
        engine.renderer->bindRenderTarget(0, true);  // cleared white
        engine.managers->overlayManager->renderFirstPass();
        engine.managers->overlayManager->renderSecondPass();
    };
    // 16 x 32 pixels from the pointer position down and to the right.
    const float insideX = 0.5f + 8.0f / kWidth, insideY = 0.25f + 16.0f / kHeight;

    // No menu: the pointer's layer is faded out.
    stack->update(0, 0.025f);
    drawOverlay();
    EXPECT_PIXEL(at(insideX, insideY), 255, 255, 255);

    // With a menu open the layer is fully there after a tenth of a second.
    stack->pushMenu(new testkit::ScriptedMenu("menu", &journal));
    for (int step = 0; step < 4; ++step) stack->update(0, 0.025f);
    drawOverlay();
    EXPECT_PIXEL(at(insideX, insideY), 201, 75, 39);
    EXPECT_PIXEL(at(0.5f + 20.0f / kWidth, insideY), 255, 255, 255);
    EXPECT_PIXEL(at(insideX, 0.25f + 36.0f / kHeight), 255, 255, 255);

    // In a window the system cursor stands in its place.
    engine.renderer->fullscreen = false;
    stack->update(0, 0.025f);
    drawOverlay();
    EXPECT_PIXEL(at(insideX, insideY), 255, 255, 255);
}

}  // namespace
