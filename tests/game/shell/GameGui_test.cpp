// The game object's GUI wiring: the font description read by its constructor, and the overlay's
// two passes drawn in every frame after the level.
#include <gtest/gtest.h>

#include <memory>

#include "engine/gui/GuiWorkspace.h"
#include "engine/render/MaterialManager.h"
#include "game/shell/Game.h"
#include "platform/Platform.h"
#include "tests/support/TestEngine.h"

namespace {

TEST(GameGui, TheConstructorReadsTheFontDescription) {
    testkit::HeadlessEngine engine{testkit::Workdir::Temporary};
    engine.write("data/sample.fnt", "SMALL source fonts/small base 1 glyph A 0 0 0.5 0.5 }\n");
    auto game = std::make_unique<Game>();
    Quorvan::Font* font = engine.managers->materialManager->getFont("SMALL");
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->glyph('A').right, 0.5f);
}

TEST(GameGui, EveryFrameDrawsTheOverlaysTwoPasses) {
    testkit::HeadlessEngine engine;
    auto game = std::make_unique<Game>();
    Quorvan::GuiScreenWorkspace hud(0, 0, 1, 1, 1, 1, true);
    // A translucent rectangle belongs to the second pass, the last one drawn in the frame.
    hud.panel.createObject(Quorvan::kGuiRect, 0.1f, 0.1f, 0, 0.2f, 0.2f)->colour[3] = 0.5f;
    const int presented = engine.renderer->framesPresented;
    Platform::advanceClock(16);
    game->update();
    EXPECT_EQ(engine.renderer->framesPresented, presented + 1);
    ASSERT_EQ(engine.renderer->guiList.size(), 1u);
    EXPECT_FLOAT_EQ(engine.renderer->guiList[0]->colour[3], 0.5f);
}

}  // namespace
