// Every effect the game starts, drawn under Xvfb through the game camera's frame in both chains as
// the game draws it (all its particle sets, in their order) at ages from early in its life to late:
// its particles stand out of the light paper and of the dark ink of a hatched wall behind them, in a
// share of the pixels they cover that a player sees, and a fire's colour still shows through its
// smoke.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/effects/Effect.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/shell/Game.h"
#include "game/shell/Preloads.h"
#include "game/world/Effects.h"
#include "tests/support/GlLevel.h"

namespace {

using Quorvan::Vec3;

constexpr int kPostChains[] = {0, 1};
constexpr float kStep = 1.0f / 60.0f;

// Each effect the game starts, the ages (in steps of 1/60 s) it is looked at, and whether it is a
// fire (a flash, a blast, a flame or an exhaust): a burst from its first steps on while its
// particles are still meant to be seen (a flash or a spark until it has lost about a third of its
// alpha, a blast, a death or a flame well into its life), a stream or casings once they have built
// up and on.
struct Look {
    const char* name;
    int ages[3];
    bool fire;
};
// The generator's states the copies start from: a fresh program's, and others that drew sparse or
// faint bursts of the old content (the game meets an effect at whatever point of the sequence it has
// reached, so one lucky draw proves nothing).
constexpr unsigned kRandomStates[] = {1, 2, 29, 36};

constexpr Look kLooks[] = {
    {"turret_flash", {2, 4, 6}, true},          {"bullet_hit", {2, 4, 6}, true},
    {"bomb1_explosion", {2, 8, 20}, true},      {"animal_death", {2, 10, 30}, false},
    {"bandit_death", {2, 10, 30}, false},       {"boss1_shells", {30, 45, 60}, false},
    {"main_gun_flash", {1, 2, 4}, true},        {"medusa_smoke", {20, 40, 60}, false},
    {"robot1_wheel_dust", {10, 20, 40}, false}, {"rocket", {10, 30, 60}, true},
    {"trainbombflame", {10, 60, 120}, true},
};

// One effect drawn from one state of the generator.
struct Drawn {
    Look look;
    unsigned randomState;
};
void PrintTo(const Drawn& drawn, std::ostream* out) {
    *out << drawn.look.name << " from state " << drawn.randomState;
}
std::vector<Drawn> everyLookFromEveryState() {
    std::vector<Drawn> out;
    for (const Look& look : kLooks)
        for (unsigned state : kRandomStates) out.push_back({look, state});
    return out;
}

// A drawing of the window about the play plane's origin, RGBA.
using Picture = std::vector<unsigned char>;
using Mask = std::vector<bool>;

int change(const Picture& a, const Picture& b, size_t i) {
    return std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
}
bool darkPixel(const Picture& p, size_t i) {
    return p[i] + p[i + 1] + p[i + 2] < 3 * 110;
}
// The colour of fire: a warm orange to yellow, clearly red over blue, green between them.
bool fiery(const Picture& p, size_t i) {
    const int r = p[i], g = p[i + 1], b = p[i + 2];
    return r >= 150 && r - b >= 80 && g >= b && r - g >= 25;
}
// A particle set is a fire's when its colours are such an orange.
bool fireSet(const Quorvan::ParticleSetDef& set) {
    return set.colourMin[0] >= 0.9f && set.colourMin[0] - set.colourMax[2] >= 0.5f;
}

// Of the pixels a mask holds (over dark ground: of those of them that were dark), how many a player
// tells from what was there (their colour moved by 150 or more over the three channels), and how
// many read as fire.
struct Shown {
    int covered = 0;
    int clear = 0;
    int fire = 0;
};
Shown compare(const Mask& mask, const Picture& before, const Picture& after, bool darkOnly) {
    Shown shown;
    for (size_t i = 0; i + 3 < after.size(); i += 4) {
        if (!mask[i / 4] || (darkOnly && !darkPixel(before, i))) continue;
        ++shown.covered;
        if (change(before, after, i) >= 150) ++shown.clear;
        if (fiery(after, i)) ++shown.fire;
    }
    return shown;
}
Mask fieryIn(const Picture& picture) {
    Mask mask(picture.size() / 4);
    for (size_t i = 0; i + 3 < picture.size(); i += 4) mask[i / 4] = fiery(picture, i);
    return mask;
}

class EffectsShow : public testkit::GlLevelTest, public ::testing::WithParamInterface<Drawn> {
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
    // does to the paper and to the wall's strokes), started together on the timer "main".
    void start(const Look& look, unsigned randomState) {
        // The particles' draws from that state, whatever ran before in this process.
        Quorvan::setRandomState(randomState);
        for (float x = -40; x <= 40; x += 20)
            for (float y = -24; y <= 24; y += 24)
                effects.push_back(spawnEffect(scene.get(), look.name, Vec3{x, y, 0}, Quorvan::Quat{}));
        age = 0;
    }
    // Plays the copies on to that many steps of their lives.
    void playTo(int steps) {
        Quorvan::Timer* main = Quorvan::TimerManager::instance()->getTimer("main");
        for (; age < steps; ++age) {
            main->dt = kStep;
            main->total += kStep;
            for (Quorvan::Effect* effect : effects) effect->update();
        }
    }
    // Every set of every copy, or only the fire's sets.
    std::vector<Quorvan::ParticleSystem*> systems(bool fireOnly) {
        std::vector<Quorvan::ParticleSystem*> found;
        for (Quorvan::Effect* effect : effects)
            for (int s = 0; s < effect->systemCount; ++s)
                if (!fireOnly || fireSet(*effect->systems[s].set)) found.push_back(&effect->systems[s]);
        return found;
    }
    // A drawing of the scene with only these sets of the copies drawn (none: without the effects).
    Picture drawOnly(const std::vector<Quorvan::ParticleSystem*>& shown, int post) {
        std::vector<std::pair<Quorvan::ParticleSystem*, int>> hidden;
        for (Quorvan::ParticleSystem* system : systems(false))
            if (std::find(shown.begin(), shown.end(), system) == shown.end()) {
                hidden.emplace_back(system, system->particleCount);
                system->particleCount = 0;  // left out of the drawing
            }
        Picture picture = draw(post);
        for (auto& [system, count] : hidden) system->particleCount = count;
        return picture;
    }
    // The pixels where these sets' particles are drawn at least about a quarter opaque: where they
    // stand out of the light paper as a black silhouette in plain alpha.
    Mask cover(const std::vector<Quorvan::ParticleSystem*>& shown, const Picture& paper, int post) {
        std::vector<std::vector<Quorvan::Particle>> kept;
        std::vector<int> blends;
        for (Quorvan::ParticleSystem* system : shown) {
            kept.push_back(system->particles);
            blends.push_back(system->material->blendMode);
            for (Quorvan::Particle& p : system->particles) p.r = p.g = p.b = 0;
            system->material->blendMode = Quorvan::kBlendAlpha;
        }
        const Picture silhouette = drawOnly(shown, post);
        for (size_t i = 0; i < shown.size(); ++i) {
            shown[i]->particles = kept[i];
            shown[i]->material->blendMode = blends[i];
        }
        Mask covered(paper.size() / 4);
        for (size_t i = 0; i + 3 < paper.size(); i += 4) covered[i / 4] = change(paper, silhouette, i) >= 150;
        return covered;
    }

    std::vector<Quorvan::Effect*> effects;  // the copies, in the scene's list
    int age = 0;                            // the copies' steps
    std::vector<Quorvan::Unit*> wall;
};

bool inTheTable(const std::string& name) {
    return std::any_of(std::begin(kLooks), std::end(kLooks),
                       [&](const Look& look) { return name == look.name; });
}

// The table holds every effect the game preloads (every one it starts) and every effect file.
TEST(EffectsShowTable, HoldsEveryEffectOfTheGame) {
    for (const char* name : preload::kEffects) EXPECT_TRUE(inTheTable(name)) << name;
    int files = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(QV_SOURCE_DIR) + "/data/effects")) {
        if (entry.path().extension() != ".effect") continue;
        ++files;
        const std::string name = entry.path().stem().string();
        EXPECT_TRUE(name == "all_keywords" || inTheTable(name)) << name;  // the tests' file aside
    }
    EXPECT_GT(files, 1);
}

TEST_P(EffectsShow, ShowsOverLightAndDarkInBothChainsAndAFireThroughItsSmoke) {
    if (!ready()) return;
    const Look& look = GetParam().look;
    start(look, GetParam().randomState);
    for (int steps : look.ages) {
        playTo(steps);
        const std::vector<Quorvan::ParticleSystem*> all = systems(false), fire = systems(true);
        ASSERT_TRUE(!look.fire || !fire.empty()) << look.name << ": no set of a fire's colours";
        for (int post : kPostChains) {
            const std::string where = std::string(look.name) + " from state " +
                                      std::to_string(GetParam().randomState) + " at " +
                                      std::to_string(steps) + " steps, post " + std::to_string(post);
            showWall(false);
            const Picture paper = drawOnly({}, post);
            const Mask covered = cover(all, paper, post);
            const Picture onPaper = drawOnly(all, post);
            const Shown light = compare(covered, paper, onPaper, false);
            showWall(true);
            const Picture ink = drawOnly({}, post);
            const Picture onInk = drawOnly(all, post);
            const Shown dark = compare(covered, ink, onInk, true);
            ASSERT_GT(light.covered, 50) << where;
            ASSERT_GT(dark.covered, 30) << where;
            // A third of them at least: the soft rims of the particles fade into what is behind.
            EXPECT_GT(light.clear, light.covered / 3) << where << " over the light paper";
            EXPECT_GT(dark.clear, dark.covered / 3) << where << " over dark ink";
            if (!look.fire) continue;
            // Where the fire's sets drawn alone read as fire, nine in ten pixels still do with every
            // set drawn: no smoke or dust of it hides its fire.
            for (bool onWall : {false, true}) {
                showWall(onWall);
                const Mask flame = fieryIn(drawOnly(fire, post));
                const Shown through = compare(flame, onWall ? ink : paper, onWall ? onInk : onPaper, false);
                const char* ground = onWall ? " over dark ink" : " over the light paper";
                ASSERT_GT(through.covered, 30) << where << ground << ": no fire seen";
                EXPECT_GE(through.fire * 10, through.covered * 9)
                    << where << ground << ": " << through.fire << " of " << through.covered
                    << " pixels of its fire read as fire";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEffect, EffectsShow, ::testing::ValuesIn(everyLookFromEveryState()),
                         [](const ::testing::TestParamInfo<Drawn>& info) {
                             return std::string(info.param.look.name) + "_state" +
                                    std::to_string(info.param.randomState);
                         });

}  // namespace
