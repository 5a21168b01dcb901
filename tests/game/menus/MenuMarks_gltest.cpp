// Menu texts and marks drawn under Xvfb with the sample content and its fonts, through the game
// camera's frame in both chains: the map's stage label on its light board and the bullet hole a
// launch punches into an icon, the cutscenes' floating letters over a white sky, upright, and the
// key-assign popup's message within its dark band.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/gui/OverlayManager.h"
#include "engine/input/ControllerManager.h"
#include "engine/scene/Camera.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/menus/CutsceneParts.h"
#include "game/menus/LevelSelectMenu.h"
#include "game/menus/PopupMenu.h"
#include "game/shell/Game.h"
#include "game/world/World.h"
#include "tests/support/GlLevel.h"
#include "tests/support/MenuRig.h"

namespace {

using Quorvan::Vec3;
using testkit::Pixel;

constexpr float kStep = 1.0f / 30.0f;
constexpr int kPostChains[] = {0, 1};

int luma(const Pixel& p) {
    return (p.r + p.g + p.b) / 3;
}

// A rectangle of window pixels, (x0, y0) its bottom-left one, read as the GL counts.
struct Region {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<Pixel> pixels;  // bottom row first

    void read() {
        const std::vector<unsigned char> rgba = testkit::readRgba(x0, y0, width, height);
        pixels.clear();
        for (size_t i = 0; i < rgba.size(); i += 4)
            pixels.push_back(Pixel{rgba[i], rgba[i + 1], rgba[i + 2], 255});
    }
    const Pixel& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// The pixels that are dark now and were light (by at least 60) in the picture before.
int darkened(const Region& before, const Region& after) {
    int count = 0;
    for (size_t i = 0; i < after.pixels.size(); ++i)
        if (luma(after.pixels[i]) < 110 && luma(after.pixels[i]) + 60 < luma(before.pixels[i])) ++count;
    return count;
}

class MenuMarks : public testkit::GlLevelTest {
  protected:
    MenuMarks() : GlLevelTest(640, 360, {"robot", "ts1", "train"}) {}

    void SetUp() override {
        GlLevelTest::SetUp();
        if (!ready()) return;
        game->menuStack->closeAllExcept(nullptr, true);
        game->settings->levelsUnlocked = 4;
        game->currentLevel = 4;
    }

    void draw(int post) {
        game->settings->options[Settings::kPostProcessing] = post;
        game->settings->options[Settings::kViewSize] = 100;
        camera->renderFrame();
        glFinish();
    }
    // The whole frame as the game draws it: the level and the menus' 3D pass, then the screen
    // overlays (the popups' panels) over a cleared depth.
    void drawWithOverlays(int post) {
        game->settings->options[Settings::kPostProcessing] = post;
        game->settings->options[Settings::kViewSize] = 100;
        camera->renderFrame();
        if (post == 0) engine.renderer->clearDepth();
        engine.managers->overlayManager->renderFirstPass();
        engine.managers->overlayManager->renderSecondPass();
        glFinish();
    }
    void run(float seconds) {
        for (float t = 0; t < seconds; t += kStep) {
            time += kStep;
            game->menuStack->update(time, kStep);
        }
    }
    void tap(int key) {
        testkit::tapKey(*engine.managers->controllerManager, key, [this] { run(kStep); });
    }
    // The window pixels around screen points (fractions from the top left), grown by a pixel.
    Region around(const std::vector<Vec3>& screen) {
        const int w = engine.renderer->width, h = engine.renderer->height;
        float x0 = 1, x1 = 0, y0 = 1, y1 = 0;
        for (const Vec3& s : screen) {
            x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
            y0 = std::min(y0, 1 - s.y), y1 = std::max(y1, 1 - s.y);
        }
        Region r;
        r.x0 = std::max(0, static_cast<int>(x0 * w) - 1);
        r.y0 = std::max(0, static_cast<int>(y0 * h) - 1);
        r.width = std::min(w, static_cast<int>(x1 * w) + 2) - r.x0;
        r.height = std::min(h, static_cast<int>(y1 * h) + 2) - r.y0;
        return r;
    }
    // Where a point of the board's GUI shows, in fractions of the window from the top left.
    Vec3 onBoard(const LevelSelectMenu& menu, Vec3 gui) {
        const Quorvan::GuiSceneWorkspace& board = *menu.boardWorkspace;
        Vec3 turned;
        Quorvan::quatRotateVec3(turned, board.rotation, Quorvan::componentProduct(gui, board.scale));
        return game->menuStack->menuCamera->project(board.position + turned);
    }
    // The map, its board settled and its icons in, levels 0 to 4 open and level 4 selected.
    LevelSelectMenu* openMap() {
        auto* menu = new LevelSelectMenu();
        game->menuStack->pushMenu(menu);
        run(2.0f);
        draw(0);  // the menu camera takes the window's frame
        return menu;
    }

    float time = 0;
};

TEST_F(MenuMarks, TheStageLabelShowsOnTheMapInBothChains) {
    LevelSelectMenu* map = openMap();
    // The first step shows the marker; the label shows from the next selection on.
    tap(testkit::kVkLeft);
    tap(testkit::kVkLeft);
    ASSERT_TRUE(map->stageLabel->visible);
    ASSERT_EQ(map->stageLabel->text, "STAGE_3");
    const float w = map->stageLabel->getTextWidth() * map->stageLabel->textSize;
    ASSERT_GT(w, 0.0f);
    const Region box = around({onBoard(*map, Vec3{2, 2, 1}), onBoard(*map, Vec3{2 + w, 10, 1})});
    for (int post : kPostChains) {
        Region hidden = box, shown = box;
        map->stageLabel->visible = false;
        draw(post);
        hidden.read();
        map->stageLabel->visible = true;
        draw(post);
        shown.read();
        // Its light letters stand out of the light map by their dark edges.
        EXPECT_GT(darkened(hidden, shown), box.width * box.height / 20) << "post " << post;
    }
}

TEST_F(MenuMarks, ALaunchPunchesABlackHoleIntoTheIconInBothChains) {
    for (int post : kPostChains) {
        LevelSelectMenu* map = openMap();
        const Vec3 centre = map->markerCentre;
        // Within the hole's black disc (6.25 of its 25 units across), round the icon's middle.
        std::vector<Vec3> disc;
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 0.785398f;
            disc.push_back(onBoard(*map, centre + Vec3{4.0f * std::cos(a), 4.0f * std::sin(a), 0}));
        }
        auto darkShare = [&] {
            draw(post);
            int dark = 0;
            for (const Vec3& s : disc)
                if (luma(testkit::probeAt(s.x, s.y, engine.renderer->width, engine.renderer->height)) < 70)
                    ++dark;
            return dark;
        };
        const int before = darkShare();
        tap(testkit::kVkReturn);
        ASSERT_GT(map->launchCountdown, 0.0f) << "post " << post;
        EXPECT_EQ(darkShare(), 8) << "post " << post;
        EXPECT_LT(before, 6) << "the icon alone is light there";
        game->menuStack->closeAllExcept(nullptr, true);
    }
}

TEST_F(MenuMarks, TheKeyPopupsBandHoldsItsMessageInBothChains) {
    auto* popup = new BtnAssignPopup(Settings::kKeyJump);
    game->menuStack->pushMenu(popup);
    run(0.5f);  // fully open
    ASSERT_FLOAT_EQ(popup->text->colour[3], 1.0f);
    const Quorvan::GuiRect& band = *popup->balloon;
    Region whole;
    whole.width = engine.renderer->width;
    whole.height = engine.renderer->height;
    for (int post : kPostChains) {
        Region hidden = whole, shown = whole;
        popup->text->visible = false;
        drawWithOverlays(post);
        hidden.read();
        popup->text->visible = true;
        drawWithOverlays(post);
        shown.read();
        // The pixels the message lightens, inside the band's columns and outside them.
        int inside = 0, outside = 0;
        for (int y = 0; y < whole.height; ++y)
            for (int x = 0; x < whole.width; ++x) {
                if (luma(shown.at(x, y)) < luma(hidden.at(x, y)) + 60) continue;
                const float sx = (x + 0.5f) / static_cast<float>(whole.width);
                const float sy = 1.0f - (y + 0.5f) / static_cast<float>(whole.height);
                const bool within =
                    band.x < sx && sx < band.x + band.width && band.y < sy && sy < band.y + band.height;
                ++(within ? inside : outside);
            }
        EXPECT_GT(inside, whole.width * whole.height / 400) << "post " << post;
        EXPECT_EQ(outside, 0) << "post " << post;
    }
}

TEST_F(MenuMarks, TheFloatingLettersShowUprightOverAWhiteSkyInBothChains) {
    worldOnScene();
    FloatingLetters letters("HELP");
    ASSERT_EQ(letters.letters.size(), 4u);
    // Over a damsel at the origin at the time the bob is at rest for the L.
    const float t = 1.0f / 16.0f;
    letters.place(Vec3{}, t, 19.0f, 20.0f);
    Quorvan::GuiText& l = *letters.letters[2];
    const float w = l.getTextWidth() * l.textSize;
    ASSERT_GT(w, 0.0f) << "a negative size and width scale make a positive width";
    Quorvan::Camera& view = *camera->camera;
    // The glyph hangs from its place: to the right and 6 units down in the world.
    const Region box = around({view.project(Vec3{l.x, l.y, 0}), view.project(Vec3{l.x + w, l.y - 6, 0})});
    for (int post : kPostChains) {
        Region hidden = box, shown = box;
        letters.setVisible(false);
        draw(post);
        hidden.read();
        letters.setVisible(true);
        draw(post);
        shown.read();
        // The L's dark edge lies to the left (its stem) and low (its foot) in its box.
        double sx = 0, sy = 0;
        int n = 0;
        for (int y = 0; y < box.height; ++y)
            for (int x = 0; x < box.width; ++x)
                if (luma(shown.at(x, y)) < 110 && luma(shown.at(x, y)) + 60 < luma(hidden.at(x, y))) {
                    sx += x;
                    sy += y;
                    ++n;
                }
        ASSERT_GT(n, box.width * box.height / 20) << "post " << post;
        EXPECT_LT(sx / n, box.width / 2.0) << "not mirrored, post " << post;
        EXPECT_LT(sy / n, box.height / 2.0) << "not upside down, post " << post;
    }
}

}  // namespace
