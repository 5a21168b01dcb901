// The clone drawn under Xvfb with the sample content, in both frame chains, beside the player whose
// mesh it wears: the clone shows its pink, the player keeps his own look with his inked outline,
// and neither one's tint nor hit flash reaches the other.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/shell/Game.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/GlLevel.h"

namespace {

using Quorvan::Vec3;

constexpr int kPostChains[] = {0, 1};
const Vec3 kPlayerAt{-14, 0, 0}, kCloneAt{14, 0, 0};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

bool pink(const Rgb& p) {
    return p.r > 180 && p.r > p.g + 60 && p.b > p.g + 25;
}
int luma(const Rgb& p) {
    return (p.r + p.g + p.b) / 3;
}

// A rectangle of window pixels, read as the GL counts (bottom row first).
struct Region {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    std::vector<Rgb> pixels;
};

// How many pixels of a region differ between two readings of it (summed over r, g and b, by more
// than 40), and the largest difference.
struct Difference {
    int changed = 0, largest = 0;
};
Difference compare(const Region& a, const Region& b) {
    Difference d;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        const int sum = std::abs(a.pixels[i].r - b.pixels[i].r) + std::abs(a.pixels[i].g - b.pixels[i].g) +
                        std::abs(a.pixels[i].b - b.pixels[i].b);
        d.largest = std::max(d.largest, sum);
        if (sum > 40) ++d.changed;
    }
    return d;
}

class CloneColour : public testkit::GlLevelTest {
  protected:
    CloneColour() : GlLevelTest(640, 360, {"robot", "ts1", "train"}) {}

    void SetUp() override {
        GlLevelTest::SetUp();
        if (!ready()) return;
        game->menuStack->closeAllExcept(nullptr, true);
        lightLevel();
        worldOnScene();
        ASSERT_NE(spawnPlayer(), nullptr);
        // Both figures face the camera, framed large.
        Quorvan::Camera& view = *camera->camera;
        view.position = Vec3{0, 13, 75};
        view.rotation = Quorvan::Quat{};
    }

    Thingy* spawnPlayer() {
        player = game->world->spawnThingy(ThingyType::PlayerStandard, "player", kPlayerAt, Quorvan::Quat{});
        return player;
    }
    Thingy* spawnClone() {
        return game->world->spawnThingy(ThingyType::CloneBoss, "player", kCloneAt, Quorvan::Quat{});
    }

    void draw(int post) {
        game->settings->options[Settings::kPostProcessing] = post;
        game->settings->applyOption(Settings::kPostProcessing, static_cast<float>(post));
        game->settings->options[Settings::kViewSize] = 100;
        camera->renderFrame();
        camera->renderFrame();  // the post chain's targets are made by the first frame that uses them
        glFinish();
    }
    // The window pixels about a figure standing at the point, height units tall.
    Region around(Vec3 feet, float height) {
        const Vec3 low = camera->camera->project(feet + Vec3{-7, -1, 0});
        const Vec3 high = camera->camera->project(feet + Vec3{7, height + 1, 0});
        const int w = engine.renderer->width, h = engine.renderer->height;
        Region r;
        r.x0 = std::max(0, static_cast<int>(low.x * static_cast<float>(w)));
        r.y0 = std::max(0, static_cast<int>((1 - low.y) * static_cast<float>(h)));
        r.width = std::min(w, static_cast<int>(high.x * static_cast<float>(w))) - r.x0;
        r.height = std::min(h, static_cast<int>((1 - high.y) * static_cast<float>(h))) - r.y0;
        const std::vector<unsigned char> rgba = testkit::readRgba(r.x0, r.y0, r.width, r.height);
        for (size_t i = 0; i < rgba.size(); i += 4)
            r.pixels.push_back(Rgb{rgba[i], rgba[i + 1], rgba[i + 2]});
        return r;
    }
    Region playerPixels() { return around(kPlayerAt, 1.3f * 18); }
    Region clonePixels() { return around(kCloneAt, 1.5f * 18); }

    Thingy* player = nullptr;
};

TEST_F(CloneColour, TheCloneIsDrawnInItsPinkInBothChains) {
    if (!ready()) return;
    Thingy* clone = spawnClone();
    ASSERT_NE(clone, nullptr);
    for (int post : kPostChains) {
        clone->unit->visible = false;
        draw(post);
        const Region empty = clonePixels();
        clone->unit->visible = true;
        draw(post);
        const Region drawn = clonePixels();
        int body = 0, pinkish = 0, dark = 0;
        for (size_t i = 0; i < drawn.pixels.size(); ++i) {
            const Rgb& p = drawn.pixels[i];
            const Rgb& q = empty.pixels[i];
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) <= 40) continue;
            ++body;
            if (pink(p)) ++pinkish;
            if (luma(p) < 90) ++dark;
        }
        ASSERT_GT(body, 800) << "post " << post << ": the clone is not in view";
        // Its pink fills most of the figure; its contour and gun are ink.
        EXPECT_GT(pinkish, body * 6 / 10)
            << "post " << post << ": " << pinkish << " pink of " << body << ", " << dark << " dark";
        EXPECT_LT(dark, body / 4) << "post " << post;
    }
}

TEST_F(CloneColour, ThePlayerKeepsHisOwnLookBesideTheCloneAndTheirFlashesStayTheirOwn) {
    if (!ready()) return;
    Region alone[2];
    for (int post : kPostChains) {
        // The player alone, then without his outline: the pixels it covers show his inked outline.
        draw(post);
        alone[post] = playerPixels();
        std::vector<bool> outlined;
        for (Quorvan::SubMeshInstance& instance : player->unit->submeshes) {
            outlined.push_back(instance.material->outlines);
            instance.material->outlines = false;
        }
        draw(post);
        const Region bare = playerPixels();
        for (size_t i = 0; i < outlined.size(); ++i)
            player->unit->submeshes[i].material->outlines = outlined[i];
        int rim = 0, inked = 0, pinkish = 0;
        for (size_t i = 0; i < alone[post].pixels.size(); ++i) {
            const Rgb& p = alone[post].pixels[i];
            if (pink(p)) ++pinkish;
            const Rgb& q = bare.pixels[i];
            // (The post chain's blur spreads a faint smudge of the line further out.)
            if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) <= 150) continue;
            ++rim;
            if (luma(p) < 110 && p.r >= p.b) ++inked;
        }
        ASSERT_GT(rim, 100) << "post " << post;
        EXPECT_GT(inked, rim * 8 / 10) << "post " << post << ": " << inked << " inked of " << rim;
        EXPECT_EQ(pinkish, 0) << "post " << post;
    }

    // The clone made first, so that whatever it laid on the materials the two meshes share would be
    // in the player's copies of them.
    game->world->clear();
    Thingy* clone = spawnClone();
    ASSERT_NE(clone, nullptr);
    ASSERT_NE(spawnPlayer(), nullptr);
    for (int post : kPostChains) {
        // The clone beside him changes nothing of his look.
        draw(post);
        const Region player0 = playerPixels(), clone0 = clonePixels();
        EXPECT_EQ(compare(alone[post], player0).changed, 0) << "post " << post;
        // A hit on the clone tints its materials toward red: the player is drawn as before.
        clone->hitFlash = 1.0f;
        clone->updateHitFlash(0, 0);
        draw(post);
        EXPECT_EQ(compare(player0, playerPixels()).changed, 0) << "post " << post;
        EXPECT_GT(compare(clone0, clonePixels()).changed, 100) << "post " << post << ": no flash seen";
        clone->hitFlash = 0.001f;  // faded out at the next call
        clone->updateHitFlash(0, 1);
        // A hit on the player pulses his materials toward red: the clone is drawn as before.
        player->hitFlash = 0.5f;
        player->updateHitFlash(0, 0);
        draw(post);
        EXPECT_EQ(compare(clone0, clonePixels()).changed, 0) << "post " << post;
        EXPECT_GT(compare(player0, playerPixels()).changed, 100) << "post " << post << ": no flash seen";
        player->hitFlash = 0.0f;
        player->updateHitFlash(0, 0);
        draw(post);
        EXPECT_EQ(compare(player0, playerPixels()).changed, 0) << "post " << post;
    }
}

}  // namespace
