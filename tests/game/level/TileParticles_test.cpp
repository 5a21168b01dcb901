// Particles against the level: the collision affector asks the game's tile map, so particles bounce
// off real tiles, multi-cell ones included, and pass through everything while no level runs.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/TextReader.h"
#include "engine/core/Timer.h"
#include "engine/effects/Effect.h"
#include "engine/effects/ParticleManager.h"
#include "game/level/TileMap.h"
#include "game/shell/Game.h"
#include "tests/support/BorrowedLevel.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TileGrid.h"

namespace {

using Quorvan::Vec3;

// Builds a one-particle effect with a collision affector and a small tile map, then runs one
// update per case with the particle placed inside a tile or in a gap. The affector reaches the map
// through the query function that the game puts on the particle manager, so the map counts only
// while it is lent to the game as its level. The last run repeats the first case with no map.
TEST(TileParticles, TheCollisionAffectorBouncesOffTheGamesTiles) {
    testkit::HeadlessEngine engine;
    // The engine comes first: the game sets the tile query on the engine's particle manager.
    Game game;
    Quorvan::ParticleManager& particles = *engine.managers->particleManager;
    EXPECT_EQ(particles.tileQuery, particleTileQuery);  // installed by the game

    particles.effectDefs.push_back(std::make_unique<Quorvan::EffectDef>());
    Quorvan::EffectDef* def = particles.effectDefs.back().get();
    // effect.create below looks the definition up by this name.
    def->name = "bounce";
    std::unique_ptr<Quorvan::TextReader> text(
        Quorvan::TextReader::fromText("Effect { ParticleSet { num_particles 1 Affector { collision } } }"));
    Quorvan::readEffectDef(*text, *def);

    TileMap map;
    testkit::fillTileGrid(map, {"#."});
    auto* wide = new TileDef();  // a two-cell tile at x 20..40
    wide->position = Vec3{20, 0, 0};
    wide->size = Vec3{2, 1, 1};
    map.placeTile(wide);

    struct Case {
        const char* what;
        Vec3 position, velocity;
        Vec3 expectedPosition, expectedVelocity;
    };
    // A hit moves the particle to the face it came through and reverses its velocity at half
    // strength: falling at -10 from y 2 ends at y 5 with +5. At x 17 the wide tile's left face is
    // 15, and x 10 lies in the gap between 5 and 15.
    const Case cases[] = {
        {"falling onto a tile", {1, 2, 0}, {0, -10, 0}, {1, 5, 0}, {0, 5, 0}},
        {"falling onto the right half of the wide tile", {32, 3, 0}, {0, -20, 0}, {32, 5, 0}, {0, 10, 0}},
        {"moving left into a tile", {3, 0, 0}, {-8, 0, 0}, {5, 0, 0}, {4, 0, 0}},
        {"moving right into the wide tile", {17, 0, 0}, {6, 0, 0}, {15, 0, 0}, {-3, 0, 0}},
        {"an empty cell", {10, 0, 0}, {0, -10, 0}, {10, 0, 0}, {0, -10, 0}},
    };
    Quorvan::Timer* main = Quorvan::TimerManager::instance()->getTimer("main");
    auto run = [&](const Case& c, bool level) {
        testkit::BorrowedLevel borrowed(game, nullptr, level ? &map : nullptr);
        Quorvan::Effect effect;
        effect.create("bounce", 0, 0, 0, 1, 0, 0, 0);
        Quorvan::Particle& p = effect.systems[0].particles[0];
        p.alive = true;
        p.age = 1;
        p.position = c.position;
        p.velocity = c.velocity;
        main->dt = 0;  // a step of 0 leaves the placement as the affector made it
        effect.update();
        // make_pair copies both vectors, which must outlive the effect that owns the particle.
        return std::make_pair(p.position, p.velocity);
    };
    for (const Case& c : cases) {
        auto [position, velocity] = run(c, true);
        EXPECT_NEAR(position.x, c.expectedPosition.x, 1e-5f) << c.what;
        EXPECT_NEAR(position.y, c.expectedPosition.y, 1e-5f) << c.what;
        EXPECT_NEAR(velocity.x, c.expectedVelocity.x, 1e-5f) << c.what;
        EXPECT_NEAR(velocity.y, c.expectedVelocity.y, 1e-5f) << c.what;
    }
    // No level loaded: nothing is solid.
    auto [position, velocity] = run(cases[0], false);
    // With the map this same start ended at y 5, so an unchanged 2 shows that no tile was found.
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    EXPECT_FLOAT_EQ(velocity.y, -10.0f);
}

}  // namespace
