// GUI passes and particle steps at their fixed capacities: building a full GUI list (1000 draw
// items, text glyphs into the vertex pool) and one update step of large particle pools.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleManager.h"
#include "engine/gui/GuiPanel.h"
#include "engine/render/Font.h"
#include "engine/render/NullRenderer.h"

namespace {

using namespace Quorvan;

// The destructor's body calls destroyManagers() while the unique_ptr still holds the object; the
// deletion of the Managers itself follows when the members go.
struct Engine {
    Engine() {
        renderer = new NullRenderer();
        managers = std::make_unique<Managers>(renderer);
    }
    ~Engine() { managers->destroyManagers(); }
    NullRenderer* renderer;
    std::unique_ptr<Managers> managers;
};

// The tree is built once, outside the timed loop: 100 panels with 8 rects, one text and one bitmap
// each, so 100 x 10 = 1000 children below the panels. The loop times renderGui() over that
// unchanged tree.
void BM_GuiPassOfAThousandItems(benchmark::State& state) {
    Engine engine;
    Font font;
    // One rectangle serves every printable ASCII code, 32 to 126, so each of the text's 35
    // characters has a glyph entry.
    for (int c = 32; c < 127; ++c) font.glyphs[c] = GlyphRect{0, 0, 0.05f, 0.1f};
    GuiPanel root;
    for (int i = 0; i < 100; ++i) {
        GuiObject* panel =
            root.createObject(kGuiPanel, 0.001f * i, 0.002f * i, static_cast<float>(i % 5), 1, 1);
        panel->colour[3] = 0.9f;
        for (int j = 0; j < 8; ++j)
            panel->createObject(kGuiRect, 0.01f * j, 0.01f * j, static_cast<float>(j), 0.1f, 0.1f);
        auto* text = static_cast<GuiText*>(panel->createObject(kGuiText, 0.1f, 0.1f, 1, 0.5f, 0.1f));
        // The text keeps a pointer to the local font, which is declared before root and so
        // outlives it.
        text->font = &font;
        text->text = "Press_the_button_you_wish_to_assign";
        panel->createObject(kGuiBitmap, 0.2f, 0.2f, 2, 0.1f, 0.1f);
    }
    for (auto _ : state) {
        engine.renderer->renderGui(&root, 1, nullptr);
        benchmark::DoNotOptimize(engine.renderer->guiList.data());
    }
    state.counters["items"] = static_cast<double>(engine.renderer->guiItemCount);
}
BENCHMARK(BM_GuiPassOfAThousandItems);

void BM_ParticleStep(benchmark::State& state) {
    Engine engine;
    const int pool = static_cast<int>(state.range(0));
    ParticleManager& particles = *engine.managers->particleManager;
    particles.effectDefs.push_back(std::make_unique<EffectDef>());
    EffectDef& def = *particles.effectDefs.back();
    def.name = "bench";
    def.particleSets.emplace_back();
    ParticleSetDef& set = def.particleSets.back();
    set.numParticles = pool;
    set.speedAligned = false;
    set.emitters.emplace_back();
    // The emitter's numbers scale with the pool: a pool of 100 gets a rate of 100 and an initial
    // spawn of 50.
    set.emitters.back().spawnRate = static_cast<float>(pool);
    set.emitters.back().initSpawn = pool / 2;
    set.emitters.back().dir = Vec3{0, 1, 0};
    set.emitters.back().spread = 90;
    for (int type : {kAffectorLinForce, kAffectorLinAlpha, kAffectorLinSize}) {
        set.affectors.emplace_back();
        set.affectors.back().type = type;
        set.affectors.back().params[0] = -0.1f;
        set.affectors.back().params[1] = -0.1f;
    }
    Effect effect;
    effect.create("bench", 0, 0, 0, 1, 0, 0, 0);
    Timer* main = TimerManager::instance()->getTimer("main");
    for (auto _ : state) {
        // The timer is moved by hand, as effect.update() takes no time argument: a fixed 1/60 s
        // per iteration keeps the simulated time independent of how fast the loop runs.
        main->dt = 1.0f / 60;
        main->total += main->dt;
        effect.update();
    }
    // Counts the pool's capacity, not the particles alive: 10 iterations at 10000 report 100000
    // items.
    state.SetItemsProcessed(state.iterations() * pool);
}
BENCHMARK(BM_ParticleStep)->Arg(100)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
