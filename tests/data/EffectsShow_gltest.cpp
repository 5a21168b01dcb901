// The sample effects that flash, burn and burst drawn under Xvfb through the game camera's frame in
// both chains: each one's particles stand out of the light paper and of the dark ink of a hatched
// wall behind them, in a share of the pixels they cover that a player sees.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/effects/Effect.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/shell/Game.h"
#include "game/world/Effects.h"
#include "tests/support/GlLevel.h"

namespace {

using Quorvan::Vec3;

constexpr int kPostChains[] = {0, 1};
constexpr float kStep = 1.0f / 60.0f;

// Each effect's flash or flame (the particle set of it that shows the fire; the bomb's and the
// exhaust's grey smoke are the second), and the age at which it is looked at: early in a burst's
// short life, once a stream or a fire has built up.
struct Sample {
    const char* name;
    int set;
    int steps;
};
constexpr Sample kSamples[] = {{"bullet_hit", 0, 3}, {"main_gun_flash", 0, 2},  {"bomb1_explosion", 0, 8},
                               {"rocket", 0, 20},    {"trainbombflame", 0, 20}, {"turret_flash", 0, 2}};

// A drawing of the window about the play plane's origin, RGBA.
using Picture = std::vector<unsigned char>;

// Of the pixels a particle set covers (over dark ground: of those of them that were dark), how many
// a player tells from what was there: their colour moved by 150 or more over the three channels.
struct Shown {
    int covered = 0;
    int clear = 0;
};
int change(const Picture& a, const Picture& b, size_t i) {
    return std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
}
bool darkPixel(const Picture& p, size_t i) {
    return p[i] + p[i + 1] + p[i + 2] < 3 * 110;
}
Shown compare(const std::vector<bool>& cover, const Picture& before, const Picture& after, bool darkOnly) {
    Shown shown;
    for (size_t i = 0; i + 3 < after.size(); i += 4) {
        if (!cover[i / 4] || (darkOnly && !darkPixel(before, i))) continue;
        ++shown.covered;
        if (change(before, after, i) >= 150) ++shown.clear;
    }
    return shown;
}

class EffectsShow : public testkit::GlLevelTest {
  protected:
    EffectsShow() : GlLevelTest(640, 360, {"robot", "ts1"}) {}  // robot's file holds the post chain's

    void SetUp() override {
        GlLevelTest::SetUp();
        if (!ready()) return;
        // A wall of the base's tiles just behind the play plane, drawn in dense strokes of dark ink
        // as the base's walls are; shown only for the dark ground.
        lightLevel();
        for (float x = -45; x <= 45; x += 10)
            for (float y = -35; y <= 35; y += 10)
                wall.push_back(scene->createUnit("tiles/base/wall", Vec3{x, y, -12}, Quorvan::Quat{}));
        showWall(false);
    }

    void showWall(bool on) {
        for (Quorvan::Unit* tile : wall) tile->visible = on;
    }
    Picture draw(int post) {
        game->settings->options[Settings::kPostProcessing] = post;
        game->settings->applyOption(Settings::kPostProcessing, static_cast<float>(post));
        game->settings->options[Settings::kViewSize] = 100;
        camera->renderFrame();  // the post chain's targets are made by the first frame that uses them
        camera->renderFrame();
        glFinish();
        // The window about the play plane's origin, 55 units across and 40 up and down.
        return pixelsOver(Vec3{-55, -40, 0}, Vec3{55, 40, 0});
    }
    // Copies of the effect spread over the play plane (so that a fair number of pixels shows what it
    // does to the paper and to the wall's strokes), each played for that many steps of the timer
    // "main", with only the sample's particle set drawn.
    void play(const Sample& sample) {
        for (float x = -40; x <= 40; x += 20)
            for (float y = -24; y <= 24; y += 24)
                effects.push_back(spawnEffect(scene.get(), sample.name, Vec3{x, y, 0}, Quorvan::Quat{}));
        Quorvan::Timer* main = Quorvan::TimerManager::instance()->getTimer("main");
        for (int i = 0; i < sample.steps; ++i) {
            main->dt = kStep;
            main->total += kStep;
            for (Quorvan::Effect* effect : effects) effect->update();
        }
        for (Quorvan::Effect* effect : effects) {
            ASSERT_LT(sample.set, effect->systemCount) << sample.name;
            for (int s = 0; s < effect->systemCount; ++s)
                if (s == sample.set)
                    sets.push_back(&effect->systems[s]);
                else
                    effect->systems[s].particleCount = 0;  // left out of the drawing
        }
    }
    void forget() {
        std::vector<Quorvan::Effect*>& list = scene->effects;
        for (Quorvan::Effect* effect : effects) {
            list.erase(std::remove(list.begin(), list.end(), effect), list.end());
            delete effect;
        }
        effects.clear();
        sets.clear();
    }
    // A drawing of the scene without the effects.
    Picture without(int post) {
        std::vector<Quorvan::Effect*>& list = scene->effects;
        const std::vector<Quorvan::Effect*> kept = list;
        list.clear();
        Picture picture = draw(post);
        list = kept;
        return picture;
    }
    // The pixels where the particles are drawn at least about a quarter opaque: where they stand
    // out of the light paper as a black silhouette in plain alpha.
    std::vector<bool> cover(const Picture& paper, int post) {
        std::vector<std::vector<Quorvan::Particle>> kept;
        std::vector<int> blends;
        for (Quorvan::ParticleSystem* system : sets) {
            kept.push_back(system->particles);
            blends.push_back(system->material->blendMode);
            for (Quorvan::Particle& p : system->particles) p.r = p.g = p.b = 0;
            system->material->blendMode = Quorvan::kBlendAlpha;
        }
        const Picture silhouette = draw(post);
        for (size_t i = 0; i < sets.size(); ++i) {
            sets[i]->particles = kept[i];
            sets[i]->material->blendMode = blends[i];
        }
        std::vector<bool> covered(paper.size() / 4);
        for (size_t i = 0; i + 3 < paper.size(); i += 4) covered[i / 4] = change(paper, silhouette, i) >= 150;
        return covered;
    }

    std::vector<Quorvan::Effect*> effects;       // the copies, in the scene's list
    std::vector<Quorvan::ParticleSystem*> sets;  // their sample sets
    std::vector<Quorvan::Unit*> wall;
};

TEST_F(EffectsShow, EachEffectShowsOverLightAndDarkInBothChains) {
    if (!ready()) return;
    for (const Sample& sample : kSamples) {
        play(sample);
        if (HasFatalFailure()) return;
        for (int post : kPostChains) {
            showWall(false);
            const Picture paper = without(post);
            const std::vector<bool> covered = cover(paper, post);
            const Shown light = compare(covered, paper, draw(post), false);
            showWall(true);
            const Picture ink = without(post);
            const Shown dark = compare(covered, ink, draw(post), true);
            const std::string where = std::string(sample.name) + ", post " + std::to_string(post);
            ASSERT_GT(light.covered, 50) << where;
            ASSERT_GT(dark.covered, 30) << where;
            // A third of them at least: the soft rims of the particles fade into what is behind.
            EXPECT_GT(light.clear, light.covered / 3) << where << " over the light paper";
            EXPECT_GT(dark.clear, dark.covered / 3) << where << " over dark ink";
        }
        forget();
    }
}

}  // namespace
