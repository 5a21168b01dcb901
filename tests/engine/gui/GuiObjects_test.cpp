// GUI objects and workspaces without a window: the kinds a panel makes and their defaults, the
// bitmap's corners, text widths, ownership of subtrees, and the overlay's registered workspaces.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiPanel.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/gui/OverlayManager.h"
#include "engine/render/Font.h"
#include "engine/render/MaterialManager.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Quorvan;

// Counts the objects alive, so a test sees subtrees destroyed with their panel.
int gAlive = 0;
class CountedRect : public GuiRect {
  public:
    CountedRect() { ++gAlive; }
    ~CountedRect() override { --gAlive; }
};

std::vector<float> corners(GuiObject* bitmap) {
    float* c = bitmap->getTexCoords();
    return std::vector<float>(c, c + 8);
}

TEST(GuiObjects, APanelMakesTheFourKindsWithTheirDefaultsAndNothingElse) {
    GuiPanel panel;
    const struct {
        int type;
        const char* kind;
    } kinds[] = {{kGuiRect, "rect"}, {kGuiBitmap, "bitmap"}, {kGuiText, "text"}, {kGuiPanel, "panel"}};
    for (const auto& k : kinds) {
        GuiObject* o = panel.createObject(k.type, 0.1f, 0.2f, 3, 0.4f, 0.5f);
        ASSERT_NE(o, nullptr) << k.kind;
        EXPECT_EQ(o->type, k.type) << k.kind;
        EXPECT_EQ(panel.children.back(), o);
        EXPECT_FLOAT_EQ(o->x, 0.1f);
        EXPECT_FLOAT_EQ(o->y, 0.2f);
        EXPECT_FLOAT_EQ(o->z, 3);
        EXPECT_FLOAT_EQ(o->width, 0.4f);
        EXPECT_FLOAT_EQ(o->height, 0.5f);
        EXPECT_EQ(std::vector<float>(o->colour, o->colour + 4), (std::vector<float>{1, 1, 1, 1}));
        EXPECT_EQ(o->rotation, 0);
        EXPECT_TRUE(o->visible);
        EXPECT_EQ(o->blendMode, 3);
        EXPECT_EQ(o->linearFilter, 1);
        EXPECT_EQ(o->getChildren() != nullptr, k.type == kGuiPanel) << k.kind;
    }
    EXPECT_EQ(panel.createObject(0, 0, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(panel.createObject(5, 0, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(panel.children.size(), 4u);

    // The base operations answer with their empty values on the kinds that do not override them.
    GuiObject* rect = panel.children[0];
    EXPECT_EQ(rect->getTexture(), -1);
    EXPECT_EQ(rect->getTexCoords(), nullptr);
    EXPECT_EQ(rect->getFont(), nullptr);
    EXPECT_EQ(rect->getText(), "");
    EXPECT_EQ(rect->getTextWidth(), 0);
    EXPECT_EQ(rect->createObject(kGuiRect, 0, 0, 0, 1, 1), nullptr);
}

TEST(GuiObjects, ABitmapShowsItsWholeTextureUntilGivenARectangleOrCorners) {
    GuiPanel panel;
    GuiObject* bitmap = panel.createObject(kGuiBitmap, 0, 0, 0, 1, 1);
    EXPECT_EQ(bitmap->getTexture(), -1);
    EXPECT_EQ(corners(bitmap), (std::vector<float>{0, 0, 1, 0, 0, 1, 1, 1}));
    bitmap->setTexRect(0.25f, 0.5f, 0.25f, 0.5f);
    EXPECT_EQ(corners(bitmap), (std::vector<float>{0.25f, 0.5f, 0.5f, 0.5f, 0.25f, 1, 0.5f, 1}));
    // A negative width mirrors the picture: the left corners take the right edge.
    bitmap->setTexRect(1, 0, -1, 1);
    EXPECT_EQ(corners(bitmap), (std::vector<float>{1, 0, 0, 0, 1, 1, 0, 1}));
    bitmap->setTexCoords(1, 2, 3, 4, 5, 6, 7, 8);
    EXPECT_EQ(corners(bitmap), (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(GuiObjects, TextWidthSumsGlyphAspectsAndCountsUndefinedBytesAsNothing) {
    GuiPanel panel;
    GuiObject* text = panel.createObject(kGuiText, 0, 0, 0, 1, 1);
    EXPECT_EQ(text->getFont(), nullptr);
    EXPECT_EQ(text->getText(), "");
    EXPECT_FLOAT_EQ(text->getTextSize(), 20);
    EXPECT_FLOAT_EQ(text->getTextWidthScale(), 1);
    EXPECT_EQ(text->getTextWidth(), 0);
    // Without a font there is nothing to measure.
    text->setText("AA");
    EXPECT_EQ(text->getTextWidth(), 0);

    Font font;
    font.glyphs[int{'A'}] = GlyphRect{0, 0, 0.1f, 0.2f};
    font.glyphs[0xE9] = GlyphRect{0, 0, 0.3f, 0.1f};
    auto* t = static_cast<GuiText*>(text);
    t->font = &font;
    text->setTextWidthScale(2);
    EXPECT_FLOAT_EQ(text->getTextWidth(), 2);  // 2 x (0.5 + 0.5)

    struct Case {
        std::string text;
        float width;
    } cases[] = {
        {"A\nA", 2},  // the newline has no glyph: it adds nothing
        {"AzA", 2},   // nor does a byte the font does not define
        {"\xE9", 6},  // bytes from 0x80 up have glyphs of their own
        {"\n\n", 0},
    };
    for (const Case& c : cases) {
        text->setText(c.text);
        const float w = text->getTextWidth();
        EXPECT_TRUE(std::isfinite(w)) << c.text;
        EXPECT_FLOAT_EQ(w, c.width) << c.text;
    }
}

TEST(GuiObjects, SetFontFindsTheFirstFontOfTheNameOrLeavesNone) {
    testkit::HeadlessEngine engine;
    auto& fonts = engine.managers->materialManager->fonts;
    for (int i = 0; i < 2; ++i) {
        fonts.push_back(std::make_unique<Font>());
        fonts.back()->name = "MENUFONT";
    }
    GuiPanel panel;
    GuiObject* text = panel.createObject(kGuiText, 0, 0, 0, 1, 1);
    text->setFont("MENUFONT");
    EXPECT_EQ(text->getFont(), fonts[0].get());
    text->setFont("menufont");
    EXPECT_EQ(text->getFont(), nullptr);
}

TEST(GuiObjects, RemovingAPanelDestroysItsSubtreeAndStrangersAreIgnored) {
    gAlive = 0;
    {
        GuiPanel root;
        GuiObject* inner = root.createObject(kGuiPanel, 0, 0, 0, 1, 1);
        auto& children = *inner->getChildren();
        for (int i = 0; i < 3; ++i) children.push_back(new CountedRect());
        GuiObject* nested = inner->createObject(kGuiPanel, 0, 0, 0, 1, 1);
        nested->getChildren()->push_back(new CountedRect());
        EXPECT_EQ(gAlive, 4);

        GuiPanel other;
        GuiObject* stranger = other.createObject(kGuiRect, 0, 0, 0, 1, 1);
        root.removeObject(stranger);
        EXPECT_EQ(root.children.size(), 1u);
        EXPECT_EQ(other.children.size(), 1u);

        root.removeObject(inner);
        EXPECT_TRUE(root.children.empty());
        EXPECT_EQ(gAlive, 0);

        root.getChildren()->push_back(new CountedRect());
        root.createObject(kGuiText, 0, 0, 0, 1, 1);
        EXPECT_EQ(gAlive, 1);
        root.clear();
        EXPECT_TRUE(root.children.empty());
        EXPECT_EQ(gAlive, 0);
        root.getChildren()->push_back(new CountedRect());
    }
    // The panel's destruction takes what is left.
    EXPECT_EQ(gAlive, 0);
}

TEST(Overlay, RegisteredWorkspacesAreItsChildrenInOrderUntilTheyAreDestroyed) {
    testkit::HeadlessEngine engine;
    OverlayManager& overlay = *engine.managers->overlayManager;
    EXPECT_FLOAT_EQ(overlay.root.width, 1);
    EXPECT_FLOAT_EQ(overlay.root.height, 1);
    EXPECT_EQ(overlay.root.type, kGuiPanel);

    auto first = std::make_unique<GuiScreenWorkspace>(0, 0, 1, 1, 1, 1, true);
    auto unregistered = std::make_unique<GuiScreenWorkspace>(0, 0, 1, 1, 1, 1, false);
    auto second = std::make_unique<GuiScreenWorkspace>(0.5f, 0.5f, 0.2f, 0.2f, 1, 1, true);
    EXPECT_FLOAT_EQ(second->panel.width, 1);
    EXPECT_FLOAT_EQ(second->panel.x, 0);

    // Objects made on the root itself are owned there but are not what the overlay draws.
    overlay.root.createObject(kGuiRect, 0, 0, 0, 1, 1);
    std::vector<GuiObject*>* drawn = overlay.root.getChildren();
    EXPECT_EQ(*drawn, (std::vector<GuiObject*>{&first->panel, &second->panel}));
    EXPECT_EQ(overlay.root.children.size(), 1u);

    first->panel.createObject(kGuiRect, 0, 0, 0, 1, 1);
    first.reset();
    EXPECT_EQ(*drawn, (std::vector<GuiObject*>{&second->panel}));
    // Removing a workspace that is not registered changes nothing.
    overlay.removeWorkspace(unregistered.get());
    EXPECT_EQ(drawn->size(), 1u);
}

// The registry outlives every engine object, but its managers may go first at a tear-down: a
// workspace left then still frees its tree without touching the overlay that is gone.
TEST(Overlay, AWorkspaceOutlivingTheOverlayLeavesWithoutTouchingIt) {
    gAlive = 0;
    testkit::HeadlessEngine engine;
    auto late = std::make_unique<GuiScreenWorkspace>(0, 0, 1, 1, 1, 1, true);
    late->panel.getChildren()->push_back(new CountedRect());
    engine.managers->destroyManagers();
    ASSERT_EQ(engine.managers->overlayManager, nullptr);
    late.reset();
    EXPECT_EQ(gAlive, 0);
}

}  // namespace
