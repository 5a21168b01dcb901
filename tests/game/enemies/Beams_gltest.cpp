// The electric beams drawn under Xvfb with the sample content, through the game camera's frame in
// both chains: an emitter's beam while on and a rotating beam's strips each stand out of a clear
// share of the pixels along them, over the light paper and over the dark ink of a hatched wall
// behind them.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Settings.h"
#include "game/enemies/ElecBeam.h"
#include "game/enemies/RotatingBeam.h"
#include "game/level/GameCamera.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/GlLevel.h"

namespace {

using Quorvan::Vec3;

constexpr int kPostChains[] = {0, 1};

// A rectangle of window pixels, read as RGB.
struct Patch {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<unsigned char> rgba;

    void read() { rgba = testkit::readRgba(x0, y0, width, height); }
    int area() const { return width * height; }
};

// Of the pixels that were dark before (or of all of them), how many a player tells from what was
// there: their colour moved by 150 or more over the three channels.
struct Shown {
    int changed = 0;
    int among = 0;
};
Shown changed(const Patch& before, const Patch& after, bool darkOnly) {
    Shown shown;
    for (size_t i = 0; i + 3 < after.rgba.size(); i += 4) {
        int change = 0, luma = 0;
        for (size_t c = 0; c < 3; ++c) {
            change += std::abs(after.rgba[i + c] - before.rgba[i + c]);
            luma += before.rgba[i + c];
        }
        if (darkOnly && luma >= 3 * 110) continue;
        ++shown.among;
        if (change >= 150) ++shown.changed;
    }
    return shown;
}

class Beams : public testkit::GlLevelTest {
  protected:
    Beams() : GlLevelTest(640, 360, {"robot", "ts1"}) {}  // robot's file holds the post chain's

    void SetUp() override {
        GlLevelTest::SetUp();
        if (!ready()) return;
        worldOnScene();
    }

    // A wall of the base's tiles just behind the play plane, drawn in dense strokes of dark ink as
    // the base's walls are.
    void darkWall() {
        lightLevel();
        for (float x = -45; x <= 45; x += 10)
            for (float y = -35; y <= 35; y += 10)
                scene->createUnit("tiles/base/wall", Vec3{x, y, -12}, Quorvan::Quat{});
    }
    void draw(int post) {
        game->settings->options[Settings::kPostProcessing] = post;
        game->settings->options[Settings::kViewSize] = 100;
        camera->renderFrame();  // the post chain's targets are made by the first frame that uses them
        camera->renderFrame();
        glFinish();
    }
    // The window pixels over a box of the play plane.
    Patch over(Vec3 low, Vec3 high) {
        const Vec3 a = camera->camera->project(low), b = camera->camera->project(high);
        const int w = engine.renderer->width, h = engine.renderer->height;
        Patch p;
        p.x0 = static_cast<int>(std::min(a.x, b.x) * w);
        p.y0 = static_cast<int>((1 - std::max(a.y, b.y)) * h);
        p.width = static_cast<int>(std::max(a.x, b.x) * w) - p.x0;
        p.height = static_cast<int>((1 - std::min(a.y, b.y)) * h) - p.y0;
        return p;
    }
    // What the beam's pictures change over the patch (of its dark pixels only, over the wall), in
    // one chain: drawn hidden, then shown.
    Shown shownBy(const std::vector<Quorvan::GuiBitmap*>& pictures, Patch patch, int post, bool dark) {
        Patch hidden = patch, shown = patch;
        for (Quorvan::GuiBitmap* picture : pictures) picture->visible = false;
        draw(post);
        hidden.read();
        for (Quorvan::GuiBitmap* picture : pictures) picture->visible = true;
        draw(post);
        shown.read();
        return changed(hidden, shown, dark);
    }
};

TEST_F(Beams, AnEmittersBeamShowsOverLightAndDarkInBothChains) {
    // Fully on: the glow at 0.8 and the core at 1.
    auto* beam = static_cast<ElecBeam*>(
        game->world->spawnThingy(ThingyType::ElecBeam, "tiles/base/emitter", Vec3{0, -25, 0}, {}, 0));
    ASSERT_NE(beam, nullptr);
    beam->setParam(0, 2.5f);
    ASSERT_TRUE(beam->isOn);
    ASSERT_NE(beam->glowBitmap, nullptr);
    ASSERT_NE(beam->coreBitmap, nullptr);
    ASSERT_FLOAT_EQ(beam->coreBitmap->colour[3], 1.0f);
    // Its glow's 10 across and 40 up from 5 above the emitter.
    const Patch patch = over(Vec3{-5, -20, 0}, Vec3{5, 20, 0});
    ASSERT_GT(patch.width, 8);
    ASSERT_GT(patch.height, 40);
    for (bool dark : {false, true}) {
        if (dark) darkWall();
        for (int post : kPostChains) {
            const Shown shown = shownBy({beam->glowBitmap, beam->coreBitmap}, patch, post, dark);
            // The ink crosses the beam's patch in broad strokes.
            ASSERT_GT(shown.among, patch.area() / 20) << (dark ? "dark" : "light");
            EXPECT_GT(shown.changed, shown.among / 8) << (dark ? "dark" : "light") << ", post " << post;
        }
    }
}

TEST_F(Beams, ARotatingBeamShowsOverLightAndDarkInBothChains) {
    // Its strips laid out toward -x from a hub at (25, 0).
    auto* beam = static_cast<RotatingBeam*>(
        game->world->spawnThingy(ThingyType::RotatingBeam, "tiles/base/hub", Vec3{25, 0, 0}, {}, 0));
    ASSERT_NE(beam, nullptr);
    beam->setParam(0, 90.0f);
    beam->setParam(1, 0.0f);
    beam->update(0.0f, 0.0f);
    ASSERT_NE(beam->wideSprite, nullptr);
    ASSERT_NE(beam->narrowSprite, nullptr);
    const Patch patch = over(Vec3{-20, -5, 0}, Vec3{20, 5, 0});
    ASSERT_GT(patch.width, 40);
    ASSERT_GT(patch.height, 8);
    for (bool dark : {false, true}) {
        if (dark) darkWall();
        for (int post : kPostChains) {
            const Shown shown = shownBy({beam->wideSprite, beam->narrowSprite}, patch, post, dark);
            // The ink crosses the beam's patch in broad strokes.
            ASSERT_GT(shown.among, patch.area() / 20) << (dark ? "dark" : "light");
            EXPECT_GT(shown.changed, shown.among / 8) << (dark ? "dark" : "light") << ", post " << post;
        }
    }
}

}  // namespace
