// The ink of tinted figures drawn under Xvfb with the sample content through the game camera's
// frame: the edge shader's, in both frame chains, takes the drawn material's tint as the drawing
// without shaders does, so the two agree on a tinted or flashing figure's outline and on the
// contour of a figure drawn in "edge" itself (as the clone is).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/shell/Game.h"
#include "tests/support/GlLevel.h"

namespace {

using Quorvan::Vec3;

const Vec3 kFeet{0, -12, 0};
constexpr float kHeight = 24;

// How a frame is drawn: through the shaders in one of the two chains, or without shaders (straight
// to the window: the post chain's passes need shaders).
struct Path {
    bool shaders;
    int post;
    const char* name;
};
constexpr Path kPaths[] = {
    {true, 0, "shaders, direct"}, {true, 1, "shaders, post"}, {false, 0, "no shaders"}};

// The clone's pink and a full hit flash on a white figure.
struct Tint {
    float rgb[3];
    const char* name;
};
constexpr Tint kTints[] = {{{1.0f, 0.3f, 0.6f}, "pink"}, {{0.85f, 0.7f, 0.7f}, "hit flash"}};

class OutlineTint : public testkit::GlLevelTest {
  protected:
    OutlineTint() : GlLevelTest(640, 360, {"robot", "ts1"}) {}

    void SetUp() override {
        GlLevelTest::SetUp();
        if (!ready()) return;
        lightLevel();
        figure = scene->createUnit("player", kFeet, Quorvan::Quat{});
        ASSERT_NE(figure, nullptr);
        camera->camera->position = Vec3{0, 0, 75};  // framed large
    }
    void TearDown() override {
        engine.renderer->shadersSupported = true;
        GlLevelTest::TearDown();
    }

    // The figure's own copies of its materials (of those with outlines, when asked).
    std::vector<Quorvan::Material*> ownMaterials(bool outlinedOnly) {
        figure->makeMaterialsUnique();
        std::vector<Quorvan::Material*> found;
        for (Quorvan::SubMeshInstance& instance : figure->submeshes)
            if (!outlinedOnly || instance.material->outlines) found.push_back(instance.material);
        return found;
    }
    void setColour(const float rgb[3]) {
        for (Quorvan::Material* material : tinted) {
            std::copy(rgb, rgb + 3, material->colour);
            material->colour[3] = 1;
        }
    }
    // The window pixels about the figure, RGBA.
    std::vector<unsigned char> draw(const Path& path) {
        game->settings->options[Settings::kPostProcessing] = path.post;
        game->settings->applyOption(Settings::kPostProcessing, static_cast<float>(path.post));
        game->settings->options[Settings::kViewSize] = 100;
        engine.renderer->shadersSupported = path.shaders;
        if (!path.shaders) {
            // As on a GL without shaders, where none is ever bound.
            glUseProgram(0);
            engine.renderer->currentShader = -1;
        }
        camera->renderFrame();
        camera->renderFrame();  // the post chain's targets are made by the first frame that uses them
        glFinish();
        engine.renderer->shadersSupported = true;
        return pixelsOver(kFeet + Vec3{-12, -2, 0}, kFeet + Vec3{12, kHeight + 2, 0});
    }
    // In each path: the ink is found where drawing it (drawInk, against leaveInk) changes the white
    // figure clearly, in the darkest quarter of those pixels (the ones it covers most, least mixed
    // with the paper); each tint then scales each channel of the ink there by its own factor.
    template <typename LeaveInk, typename DrawInk>
    void expectTheInkTakesTheTint(LeaveInk leaveInk, DrawInk drawInk) {
        const float white[3] = {1, 1, 1};
        for (const Path& path : kPaths) {
            setColour(white);
            leaveInk();
            const std::vector<unsigned char> without = draw(path);
            drawInk();
            const std::vector<unsigned char> inked = draw(path);
            std::vector<size_t> ink;
            for (size_t i = 0; i + 3 < inked.size(); i += 4) {
                int change = 0;
                for (size_t c = 0; c < 3; ++c) change += std::abs(inked[i + c] - without[i + c]);
                if (change > 150) ink.push_back(i);
            }
            ASSERT_GT(ink.size(), 100u) << path.name << ": no ink seen";
            std::sort(ink.begin(), ink.end(), [&](size_t a, size_t b) {
                return inked[a] + inked[a + 1] + inked[a + 2] < inked[b] + inked[b + 1] + inked[b + 2];
            });
            ink.resize(ink.size() / 4);
            for (const Tint& tint : kTints) {
                setColour(tint.rgb);
                const std::vector<unsigned char> drawn = draw(path);
                for (size_t c = 0; c < 3; ++c) {
                    double sumTinted = 0, sumWhite = 0;
                    for (size_t i : ink) sumTinted += drawn[i + c], sumWhite += inked[i + c];
                    EXPECT_NEAR(sumTinted / sumWhite, tint.rgb[c], 0.08)
                        << path.name << ", " << tint.name << ", channel " << c << ": the ink averages "
                        << sumWhite / static_cast<double>(ink.size()) << " on white";
                }
            }
        }
    }

    Quorvan::Unit* figure = nullptr;
    std::vector<Quorvan::Material*> tinted;  // the materials the tints are set on
};

TEST_F(OutlineTint, AnOutlineTakesTheOutlinedMaterialsTintWithAndWithoutShadersInBothChains) {
    if (!ready()) return;
    tinted = ownMaterials(true);
    ASSERT_FALSE(tinted.empty());
    auto outlines = [this](bool on) {
        for (Quorvan::Material* material : tinted) material->outlines = on;
    };
    expectTheInkTakesTheTint([&] { outlines(false); }, [&] { outlines(true); });
}

TEST_F(OutlineTint, AFigureDrawnInEdgeKeepsItsColourAndItsContourTakesItsTint) {
    if (!ready()) return;
    // Drawn in "edge" itself, as the clone is: without shaders one flat silhouette in the ink, with
    // them its colour on the paper inside a contour of the ink.
    figure->setMaterial("edge");
    tinted = ownMaterials(false);
    expectTheInkTakesTheTint([this] { figure->visible = false; }, [this] { figure->visible = true; });

    // Its surface shows the tint itself: the clone's pink fills most of it in both chains.
    setColour(kTints[0].rgb);
    for (int post : {0, 1}) {
        const Path path{true, post, ""};
        figure->visible = false;
        const std::vector<unsigned char> paper = draw(path);
        figure->visible = true;
        const std::vector<unsigned char> drawn = draw(path);
        int body = 0, pink = 0;
        for (size_t i = 0; i + 3 < drawn.size(); i += 4) {
            int change = 0;
            for (size_t c = 0; c < 3; ++c) change += std::abs(drawn[i + c] - paper[i + c]);
            if (change <= 40) continue;
            ++body;
            if (drawn[i] > 180 && drawn[i] > drawn[i + 1] + 60 && drawn[i + 2] > drawn[i + 1] + 25) ++pink;
        }
        ASSERT_GT(body, 300) << "post " << post;
        EXPECT_GT(pink, body * 6 / 10) << "post " << post;
    }
}

}  // namespace
