// The sketch flicker hands its line offsets to the materials of each flicker shader, and a flicker
// shader that did not build touches no material.
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/MaterialManager.h"
#include "game/base/Settings.h"
#include "game/shell/Game.h"
#include "platform/Platform.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/TestEngine.h"

namespace {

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

    // "sketchstatic" is the third shader: its draws are the fifth (a) and the sixth (b), two per
    // shader, the failed second one included, so the sequence does not shift. Each offset keeps the
    // draw's low seven bits: from 0 up to 127 / 128.
    struct Case {
        int a, b;
        float x, y;  // the offset is (b, a) / 128
    };
    const Case cases[] = {{0x7FFF, 0x80, 0.0f, 127 / 128.0f}, {0x80, 0x7FFF, 127 / 128.0f, 0.0f}};
    testkit::ScriptedDraws draws;
    for (const Case& c : cases) {
        draws.script({0, 0, 0, 0, c.a, c.b});
        Platform::advanceClock(100);
        game->update();
        Quorvan::ShaderParam* offset = lit->findShaderParam("sketchOffset");
        ASSERT_NE(offset, nullptr);
        EXPECT_FLOAT_EQ(offset->values[0], c.x) << c.a;
        EXPECT_FLOAT_EQ(offset->values[1], c.y) << c.a;
        EXPECT_EQ(plain->findShaderParam("sketchOffset"), nullptr);
        EXPECT_EQ(draws.drawn(), 22u);
    }
}

}  // namespace
