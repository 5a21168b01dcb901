// The sketch flicker hands its line offsets to the materials of each flicker shader, and a flicker
// shader that did not build touches no material.
#include <gtest/gtest.h>

#include <memory>

#include "engine/math/Random.h"
#include "engine/render/MaterialManager.h"
#include "game/shell/Game.h"
#include "game/shell/Settings.h"
#include "platform/Platform.h"
#include "tests/support/TestEngine.h"

namespace {

int gNext = 0;
int steppingSource() {
    return gNext++;
}

TEST(SketchFlicker, GivesOffsetsOnlyToMaterialsOfBuiltFlickerShaders) {
    testkit::HeadlessEngine engine;
    engine.renderer->missingShaders.insert("sketchalphashader");
    auto game = std::make_unique<Game>();
    game->settings->options[Settings::kFlicker] = 1;
    Quorvan::MaterialManager& materials = *engine.managers->materialManager;
    Quorvan::Material* lit = materials.getMaterial("lit");
    lit->shader = engine.renderer->loadShader("sketchstatic");
    Quorvan::Material* plain = materials.getMaterial("plain");
    ASSERT_EQ(plain->shader, -1);

    Quorvan::setRandomSource(steppingSource);
    gNext = 0;
    Platform::advanceClock(100);
    game->update();
    Quorvan::setRandomSource(nullptr);

    // "sketchstatic" is the third shader: its draws are a = 4 and b = 5 (two per shader, the
    // failed second one included, so the sequence does not shift).
    Quorvan::ShaderParam* offset = lit->findShaderParam("sketchOffset");
    ASSERT_NE(offset, nullptr);
    EXPECT_FLOAT_EQ(offset->values[0], 5 / 128.0f);
    EXPECT_FLOAT_EQ(offset->values[1], 4 / 128.0f);
    EXPECT_EQ(plain->findShaderParam("sketchOffset"), nullptr);
    EXPECT_EQ(gNext, 22);
}

}  // namespace
