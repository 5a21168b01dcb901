// The hidden on-screen control overlay of the virtual controller: made on the first update with
// its four tinted bitmaps, laid out against the aspect ratio on every update, never shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/GuiWorkspace.h"
#include "engine/gui/OverlayManager.h"
#include "engine/input/ControllerManager.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Quorvan;

TEST(ControlOverlay, TheFirstUpdateMakesItAndEveryUpdateHidesItAgain) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    ControllerManager& input = *engine.managers->controllerManager;
    VirtualController* pad = input.getController();
    EXPECT_EQ(pad->overlay, nullptr);
    input.update();
    ASSERT_NE(pad->overlay, nullptr);
    GuiScreenWorkspace* overlay = pad->overlay;
    EXPECT_EQ(engine.managers->overlayManager->root.workspacePanels,
              (std::vector<GuiObject*>{&overlay->panel}));
    EXPECT_FALSE(overlay->panel.visible);
    ASSERT_EQ(overlay->panel.children.size(), 4u);
    const char* const names[] = {"ctrl/dpad", "ctrl/pumpbtn", "ctrl/jumpbtn", "ctrl/pausebtn"};
    for (int i = 0; i < 4; ++i) {
        GuiObject* bitmap = overlay->panel.children[i];
        EXPECT_EQ(bitmap->type, kGuiBitmap);
        EXPECT_EQ(bitmap->getTexture(), engine.renderer->getTexture(names[i])) << names[i];
        EXPECT_GE(bitmap->getTexture(), 0) << names[i];
        EXPECT_EQ((std::vector<float>(bitmap->colour, bitmap->colour + 4)),
                  (std::vector<float>{0.7882f, 0.2941f, 0.1529f, 1}));
        // Square on the screen: as wide in pixels as it is high.
        EXPECT_NEAR(bitmap->width * 1280, bitmap->height * 720, 1e-2f) << names[i];
        EXPECT_GE(bitmap->x, 0);
        EXPECT_LE(bitmap->x + bitmap->width, 1);
    }

    // Shown by someone, hidden again by the next update, which makes no second overlay.
    overlay->panel.visible = true;
    engine.renderer->aspect = 1;
    input.update();
    EXPECT_EQ(pad->overlay, overlay);
    EXPECT_FALSE(overlay->panel.visible);
    EXPECT_FLOAT_EQ(overlay->panel.children[0]->width, overlay->panel.children[0]->height);
    EXPECT_EQ(overlay->panel.children.size(), 4u);
}

}  // namespace
