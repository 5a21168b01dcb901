// The menus' boards drawn under Xvfb, checked by pixel probes: the level select's map wiped in on
// its board, and the options board's slider fill and check-box tick, each through the menu pass.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <memory>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/menus/LevelSelectMenu.h"
#include "game/menus/OptionsMenu.h"
#include "game/shell/Game.h"
#include "tests/support/GlEngine.h"
#include "tests/support/GlFixtures.h"
#include "tests/support/MenuRig.h"
#include "tests/support/SceneKit.h"
#include "tools/writers/FileWriter.h"
#include "tools/writers/MeshWriter.h"

namespace {

using Quorvan::Vec3;
using testkit::Pixel;

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr float kStep = 1.0f / 30.0f;

const char kPlainVertex[] = "#version 110\nvoid main() { gl_Position = ftransform(); }\n";
const char kUnlitPixel[] =
    "#version 110\nuniform vec4 basecolor;\nvoid main() { gl_FragColor = basecolor; }\n";
const char kUvVertex[] =
    "#version 110\nvarying vec2 uv;\nvoid main() { gl_Position = ftransform(); uv = gl_MultiTexCoord0.xy; "
    "}\n";
// Shows the texture once "erase" has fallen below one half.
const char kWipePixel[] =
    "#version 110\nuniform sampler2D tex;\nuniform float erase;\nvarying vec2 uv;\n"
    "void main() { if (erase > 0.5) discard; gl_FragColor = texture2D(tex, uv); }\n";

// A picture whose left half and right half take the two colours.
Writers::TgaPicture halvesPicture(std::vector<int> left, std::vector<int> right) {
    Writers::TgaPicture picture;
    picture.width = 8;
    picture.height = 4;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            for (int c = 0; c < 4; ++c)
                picture.pixels.push_back(static_cast<unsigned char>((x < 4 ? left : right)[c]));
    return picture;
}

class MenuBoards : public testkit::GlFolderTest {
  protected:
    void SetUp() override {
        GlFolderTest::SetUp();
        if (!ready()) return;
        // The board a grey slab behind its GUI, the map a quad just in front of the board, both
        // from the board's top-left corner.
        Writers::writeFile(folder.file("data/units/title/optionsboard.mesh"),
                           Writers::writeMesh(testkit::boxMesh("board", {0, -80, -1}, {130, 0, -0.5f})));
        Writers::writeFile(folder.file("data/units/title/map.mesh"),
                           Writers::writeMesh(testkit::boxMesh("map", {0, -80, 0}, {130, 0, 0.2f})));
        testkit::writeTexture(folder, "maps/map1",
                              testkit::solidPicture(4, 4, Writers::TgaFormat::Rgba32, 0, 255, 0));
        // The filled bar red above v 0.90625 (29 of 32 rows), the empty track blue below.
        std::vector<std::vector<int>> rows(29, {255, 0, 0, 255});
        rows.insert(rows.end(), 3, {0, 0, 255, 255});
        testkit::writeTexture(folder, "volume", testkit::rowsPicture(4, rows));
        testkit::writeTexture(folder, "checkbox", halvesPicture({255, 255, 255, 255}, {0, 255, 0, 255}));

        game = std::make_unique<Game>();
        game->menuStack->closeAllExcept(nullptr, true);
        Quorvan::MaterialManager& materials = *engine.managers->materialManager;
        Quorvan::Material* board = materials.getMaterial("board");
        board->shader = testkit::loadShaderFile(renderer(), folder, "menuunlit", kPlainVertex, kUnlitPixel);
        board->colour[0] = board->colour[1] = board->colour[2] = 0.5f;
        materials.getMaterial("map")->shader =
            testkit::loadShaderFile(renderer(), folder, "menuwipe", kUvVertex, kWipePixel);
    }
    void TearDown() override { game.reset(); }

    void run(float seconds) {
        for (float t = 0; t < seconds; t += kStep) {
            time += kStep;
            game->menuStack->update(time, kStep);
        }
    }
    void draw() {
        renderer().bindRenderTarget(0, true);  // cleared white
        game->menuStack->render3D(static_cast<float>(kWidth) / kHeight, 0, 0, 1, 1);
        glFinish();
    }
    // The pixel where a GUI point of a board's workspace shows.
    Pixel at(const Quorvan::GuiSceneWorkspace& workspace, Vec3 gui) {
        Vec3 turned;
        Quorvan::quatRotateVec3(turned, workspace.rotation, Quorvan::componentProduct(gui, workspace.scale));
        const Vec3 s = game->menuStack->menuCamera->project(workspace.position + turned);
        return testkit::readPixel(static_cast<int>(s.x * kWidth), static_cast<int>((1 - s.y) * kHeight));
    }
    void tap(int key) {
        testkit::tapKey(*engine.managers->controllerManager, key, [this] { run(kStep); });
    }

    std::unique_ptr<Game> game;
    float time = 0;
};

TEST_F(MenuBoards, TheLevelSelectWipesItsMapInOnTheBoard) {
    auto* menu = new LevelSelectMenu();
    game->menuStack->pushMenu(menu);
    // A spot of the map away from the icons, at the board's bottom left.
    const Vec3 spot{8, 72, 1};
    run(0.6f);
    draw();
    EXPECT_PIXEL(at(*menu->boardWorkspace, spot), 128, 128, 128, 12) << "still wiped out: the board shows";
    run(1.5f);
    draw();
    EXPECT_PIXEL(at(*menu->boardWorkspace, spot), 0, 255, 0, 12);
}

TEST_F(MenuBoards, TheOptionsBoardShowsTheSliderFillAndTheTick) {
    game->settings->options[Settings::kMusicVolume] =
        50;                                           // music volume: the fill is 25 of the track's 50 wide
    game->settings->options[Settings::kFlicker] = 1;  // flicker on: ticked
    game->settings->options[Settings::kFullScreen] = 0;  // windowed: not ticked
    auto* menu = new OptionsMenu();
    game->menuStack->pushMenu(menu);
    run(1.5f);
    draw();
    const Quorvan::GuiSceneWorkspace& board = *menu->boardWorkspace;
    // GUI in the scene is drawn with the renderer's tint.
    const float* tint = Quorvan::kAlphaColTint;
    auto tinted = [tint](int c, int r, int g, int b) {
        return static_cast<int>(std::lround((c == 0 ? r : c == 1 ? g : b) * tint[c]));
    };
    EXPECT_PIXEL(at(board, Vec3{35 + 10, 10 + 5, 0}), tinted(0, 255, 0, 0), 0, 0, 12) << "the fill";
    EXPECT_PIXEL(at(board, Vec3{35 + 40, 10 + 5, 0}), 128, 128, 128, 12) << "past the fill: the board";

    tap(testkit::kVkDown);
    tap(testkit::kVkDown);
    ASSERT_NE(menu->page, nullptr);
    ASSERT_EQ(menu->page->pageIndex, 2);
    run(0.1f);
    draw();
    // Without a font the captions are 0 wide: the boxes stand 60 right of the controls.
    EXPECT_PIXEL(at(board, Vec3{25 + 60 + 2.45f, 40 + 1.05f + 2.45f, 0}), 0, tinted(1, 0, 255, 0), 0, 12)
        << "the tick";
    EXPECT_PIXEL(at(board, Vec3{25 + 60 + 2.45f, 10 + 1.05f + 2.45f, 0}), tinted(0, 255, 255, 255),
                 tinted(1, 255, 255, 255), tinted(2, 255, 255, 255), 12)
        << "no tick: the empty box";
}

}  // namespace
