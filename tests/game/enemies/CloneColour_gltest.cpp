// The clone drawn under Xvfb with the sample content, in both frame chains, beside the player whose
// mesh it wears: the clone shows its pink inside a contour as whole as the player's, the player
// keeps his own look with his inked outline, and neither one's tint nor hit flash reaches the other.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <utility>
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
    Region around(Vec3 feet, float height, float halfWidth = 7) {
        const Vec3 low = camera->camera->project(feet + Vec3{-halfWidth, -1, 0});
        const Vec3 high = camera->camera->project(feet + Vec3{halfWidth, height + 1, 0});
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

// Of a figure's silhouette in a region (the pixels its drawing changes from the ground's by more
// than 40), along each side: the share of its rows (for the left and right sides) or columns (for
// the top and bottom) whose outermost pixels on that side hold ink, within a few pixels inward.
struct Contour {
    double side[4] = {0, 0, 0, 0};  // left, right, bottom, top
};
const char* const kSides[] = {"left", "right", "bottom", "top"};
Contour contourOf(const Region& ground, const Region& drawn) {
    const int w = drawn.width, h = drawn.height;
    auto at = [&](int x, int y) {
        return static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
    };
    auto inside = [&](int x, int y) {
        const Rgb& p = drawn.pixels[at(x, y)];
        const Rgb& q = ground.pixels[at(x, y)];
        return std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 40;
    };
    auto inked = [&](int x, int y) { return luma(drawn.pixels[at(x, y)]) < 110; };
    constexpr int kReach = 4;
    Contour contour;
    int lines[4] = {0, 0, 0, 0}, found[4] = {0, 0, 0, 0};
    // Each scan line from both of its ends: the first silhouette pixel, then kReach more inward.
    auto scan = [&](int count, int length, int sideLow, auto pixel) {
        for (int line = 0; line < count; ++line)
            for (int end = 0; end < 2; ++end) {
                auto nth = [&](int k) { return pixel(line, end ? length - 1 - k : k); };
                int first = 0;
                while (first < length && !inside(nth(first).first, nth(first).second)) ++first;
                if (first == length) continue;
                const int side = sideLow + end;
                ++lines[side];
                for (int k = first; k < std::min(length, first + kReach); ++k)
                    if (inked(nth(k).first, nth(k).second)) {
                        ++found[side];
                        break;
                    }
            }
    };
    scan(h, w, 0, [](int line, int k) { return std::pair<int, int>{k, line}; });
    scan(w, h, 2, [](int line, int k) { return std::pair<int, int>{line, k}; });
    for (int side = 0; side < 4; ++side)
        contour.side[side] = lines[side] ? static_cast<double>(found[side]) / lines[side] : 0.0;
    return contour;
}

TEST_F(CloneColour, TheClonesSilhouetteHasAWholeContourAsThePlayersHas) {
    if (!ready()) return;
    Thingy* clone = spawnClone();
    ASSERT_NE(clone, nullptr);
    // Each on either side of the view, facing the camera or turned to run either way as they do in
    // play, seen from about their middle's height and from over their heads: the sides of a box
    // that face the middle of the view turn toward the eye.
    struct Placement {
        float playerX, cloneX, yaw;
        Vec3 eye;
    };
    const Vec3 level{0, 13, 75}, above{0, 30, 120};
    const Placement kPlacements[] = {{-14, 14, 0, level},   {14, -14, 0, level},  {-14, 14, 90, level},
                                     {-14, 14, -90, level}, {14, -14, 90, level}, {14, -14, -90, level},
                                     {-14, 14, 0, above},   {14, -14, 90, above}, {-14, 14, -90, above}};
    for (const Placement& at : kPlacements) {
        Quorvan::Quat turn;
        Quorvan::quatFromAxisAngle(turn, at.yaw * 3.14159265f / 180.0f, Vec3{0, 1, 0});
        player->unit->position = Vec3{at.playerX, 0, 0};
        clone->unit->position = Vec3{at.cloneX, 0, 0};
        player->unit->rotation = clone->unit->rotation = turn;
        camera->camera->position = at.eye;
        for (int post : kPostChains) {
            player->unit->visible = clone->unit->visible = false;
            draw(post);
            const Region playerGround = around(player->unit->position, 1.3f * 18, 10);
            const Region cloneGround = around(clone->unit->position, 1.5f * 18, 10);
            player->unit->visible = clone->unit->visible = true;
            draw(post);
            const Contour mine = contourOf(playerGround, around(player->unit->position, 1.3f * 18, 10));
            const Contour its = contourOf(cloneGround, around(clone->unit->position, 1.5f * 18, 10));
            for (int side = 0; side < 4; ++side) {
                EXPECT_GE(its.side[side], 0.8 * mine.side[side])
                    << "the clone at x " << at.cloneX << " turned " << at.yaw << ", seen from a height of "
                    << at.eye.y << ", post " << post << ": its " << kSides[side] << " side is inked along "
                    << its.side[side] << " of it, the player's along " << mine.side[side];
            }
        }
    }
}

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
