// The GUI passes without a window: which pass takes an object, where its quad lands, the sorted
// list, text laid out into glyph quads, and the fixed capacities of items and glyph vertices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/gui/GuiPanel.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/gui/OverlayManager.h"
#include "engine/render/Font.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace Quorvan;

// Builds small GUI trees under one root panel, runs a pass over them on a renderer that needs no
// window, and checks the draw items that the pass leaves in the renderer's guiList. A test creates
// objects through add() or text(), changes their fields and then calls draw(), which fills the
// list anew. The item list, the item count and the glyph pool all belong to that one renderer.
// Screen coordinates run from 0 to 1 with y pointing down, and an object's depth z reaches its
// item as z x 0.1 - 100.
class GuiList : public ::testing::Test {
  protected:
    testkit::HeadlessEngine engine;
    // Members are initialised in declaration order, so engine has to stay above this reference,
    // which is bound to the engine's renderer.
    NullRenderer& renderer = *engine.renderer;
    GuiPanel root;
    Font font;

    GuiList() {
        font.texture = 7;
        // A glyph is given as left, top, right and bottom in the font texture. Layout multiplies
        // its width over height by the text size: for B that is (0.3 - 0.1) / 0.2 = 1. Codes that
        // get no entry here act as undefined bytes.
        font.glyphs[int{'A'}] = GlyphRect{0, 0, 0.1f, 0.2f};     // aspect 0.5
        font.glyphs[int{'B'}] = GlyphRect{0.1f, 0, 0.3f, 0.2f};  // aspect 1
    }

    GuiObject* add(GuiObject* parent, int type, float x, float y, float z, float w, float h) {
        return parent->createObject(type, x, y, z, w, h);
    }
    GuiText* text(GuiObject* parent, const std::string& value, float x = 0.1f, float y = 0.1f) {
        // The cast holds only because the type passed is kGuiText. At text size 0.1 and the
        // default width scale, A comes out 0.05 wide and B 0.1.
        auto* t = static_cast<GuiText*>(add(parent, kGuiText, x, y, 0, 0.5f, 0.1f));
        t->font = &font;
        t->text = value;
        t->textSize = 0.1f;
        return t;
    }
    // Hands out the renderer's own vector, not a copy: a reference kept from one call shows the
    // items of the next call once that has run.
    const std::vector<GuiDrawItem*>& draw(int pass) {
        renderer.renderGui(&root, pass, nullptr);
        return renderer.guiList;
    }
};

// A quad is four x, y pairs in the order top left, top right, bottom left, bottom right, so quad n
// starts at float n x 8.
std::vector<float> quad(const GuiDrawItem& item, int index) {
    return std::vector<float>(item.corners + index * 8, item.corners + index * 8 + 8);
}

// The sizes are compared first because the loop indexes both vectors. A failed ASSERT leaves only
// this helper, and the calling test carries on. The tolerance is needed for turned objects, since
// the float cosine of a quarter turn is not exactly 0.
void expectCorners(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " [" << i << "]";
}

TEST_F(GuiList, EachPassTakesTheObjectsItsRuleNames) {
    struct Case {
        const char* what;
        int type;
        float alpha;
        int blend;
        int pass0Blend;  // -1: not in pass 0
        int pass1Blend;  // -1: not in pass 1
    };
    // A rectangle of blend 3 at alpha 1 is drawn in pass 0 and its item then says blend 0; at
    // alpha 0.5 it moves to pass 1 and keeps the 3. A bitmap of blend 3 goes to pass 1 even at
    // alpha 1, and one of blend 0 at alpha 0.5 is in neither pass. The added 256 keeps a rectangle
    // out of pass 0 and arrives in the item unchanged.
    const Case cases[] = {
        {"opaque rectangle", kGuiRect, 1, 3, 0, -1},
        {"translucent rectangle", kGuiRect, 0.5f, 3, -1, 3},
        {"additive rectangle", kGuiRect, 1, 1, -1, 1},
        {"rectangle without depth test", kGuiRect, 1, 3 | 256, -1, 3 | 256},
        {"opaque bitmap of blend 0", kGuiBitmap, 1, 0, 0, -1},
        {"translucent bitmap of blend 0", kGuiBitmap, 0.5f, 0, -1, -1},
        {"alpha bitmap", kGuiBitmap, 1, 3, -1, 3},
        {"alpha text", kGuiText, 1, 3, -1, 3},
    };
    for (const Case& c : cases) {
        root.clear();
        GuiObject* o = c.type == kGuiText ? text(&root, "A") : add(&root, c.type, 0.1f, 0.1f, 0, 0.2f, 0.2f);
        o->colour[3] = c.alpha;
        o->blendMode = c.blend;
        for (int pass = 0; pass < 2; ++pass) {
            const int expected = pass == 0 ? c.pass0Blend : c.pass1Blend;
            const auto& list = draw(pass);
            // This has to be an ASSERT: with an empty list, the list[0] below would read past the
            // end.
            ASSERT_EQ(list.size(), expected < 0 ? 0u : 1u) << c.what << " pass " << pass;
            if (expected >= 0) {
                EXPECT_EQ(list[0]->blend, expected) << c.what << " pass " << pass;
            }
        }
    }
}

TEST_F(GuiList, ATranslucentPanelGoesToTheSecondPassWithItsChildrenAtItsAlpha) {
    GuiObject* panel = add(&root, kGuiPanel, 0, 0, 0, 1, 1);
    panel->colour[3] = 0.5f;
    // The child's own alpha stays 1. It is the product with the panel's, 1 x 0.5, that decides its
    // pass and reaches its item; the panel itself adds no item.
    GuiObject* child = add(panel, kGuiRect, 0.1f, 0.1f, 0, 0.2f, 0.2f);
    child->colour[0] = 0.5f;
    EXPECT_TRUE(draw(0).empty());
    const auto& list = draw(1);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::vector<float>(list[0]->colour, list[0]->colour + 4),
              (std::vector<float>{0.5f, 1, 1, 0.5f}));
    EXPECT_EQ(list[0]->blend, 3);

    // An opaque panel is walked in both passes; an invisible one in neither.
    panel->colour[3] = 1;
    EXPECT_EQ(draw(0).size(), 1u);
    panel->visible = false;
    EXPECT_TRUE(draw(0).empty());
    EXPECT_TRUE(draw(1).empty());
    // Hiding the panel left the child's own flag alone: shown again, the child is drawn again.
    panel->visible = true;
    EXPECT_EQ(draw(0).size(), 1u);
}

TEST_F(GuiList, ThePassesSortFrontToBackThenBackToFront) {
    GuiObject* back = add(&root, kGuiRect, 0, 0, 0, 0.5f, 0.5f);
    // A larger z is nearer: 10 x 0.1 - 100 = -99 lies in front of the -100 of the other two.
    GuiObject* front = add(&root, kGuiRect, 0, 0, 10, 0.5f, 0.5f);
    GuiObject* alsoBack = add(&root, kGuiRect, 0.2f, 0, 0, 0.5f, 0.5f);
    const auto& opaque = draw(0);
    ASSERT_EQ(opaque.size(), 3u);
    EXPECT_FLOAT_EQ(opaque[0]->z, -99);
    EXPECT_FLOAT_EQ(opaque[1]->z, -100);
    EXPECT_FLOAT_EQ(opaque[1]->corners[0], 0);  // equal depths keep their order
    EXPECT_FLOAT_EQ(opaque[2]->corners[0], 0.2f);

    // Only alpha changes, which moves all three to pass 1. The names opaque and blended refer to
    // the same vector, so the opaque checks must stay above the next draw.
    for (GuiObject* o : {back, front, alsoBack}) o->colour[3] = 0.5f;
    const auto& blended = draw(1);
    ASSERT_EQ(blended.size(), 3u);
    EXPECT_FLOAT_EQ(blended[0]->z, -100);
    EXPECT_FLOAT_EQ(blended[0]->corners[0], 0);
    EXPECT_FLOAT_EQ(blended[1]->corners[0], 0.2f);
    EXPECT_FLOAT_EQ(blended[2]->z, -99);
}

TEST_F(GuiList, ObjectsArePlacedByTheirAncestorsPositionsTurnsAndColours) {
    GuiObject* panel = add(&root, kGuiPanel, 0.5f, 0.5f, 2, 1, 1);
    panel->rotation = static_cast<float>(M_PI / 2);
    panel->colour[1] = 0.5f;
    // Top left is (0.1, 0) in the panel. The quarter turn makes that (0, 0.1), and adding the
    // panel's position gives (0.5, 0.6). The rectangle's width then runs down from y 0.6 to 0.8
    // and its height leftwards from x 0.5 to 0.4.
    GuiObject* rect = add(panel, kGuiRect, 0.1f, 0, 3, 0.2f, 0.1f);
    rect->colour[2] = 0.25f;
    const auto& list = draw(0);
    ASSERT_EQ(list.size(), 1u);
    // Turned a quarter: the panel's x axis points down the screen, its y axis to the left.
    expectCorners(quad(*list[0], 0), {0.5f, 0.6f, 0.5f, 0.8f, 0.4f, 0.6f, 0.4f, 0.8f}, "turned rect");
    // Depths add up along the tree before scaling: 2 + 3 = 5 gives -99.5. Colours multiply channel
    // by channel.
    EXPECT_FLOAT_EQ(list[0]->z, 5 * 0.1f - 100);
    EXPECT_EQ(std::vector<float>(list[0]->colour, list[0]->colour + 4),
              (std::vector<float>{1, 0.5f, 0.25f, 1}));
    EXPECT_EQ(list[0]->texture, -1);
    EXPECT_EQ(list[0]->linearFilter, 1);
}

TEST_F(GuiList, ABitmapCarriesItsTextureCornersAndFilter) {
    GuiObject* bitmap = add(&root, kGuiBitmap, 0.1f, 0.2f, 0, 0.3f, 0.4f);
    static_cast<GuiBitmap*>(bitmap)->texture = 4;
    // The arguments are a corner and a size, so u runs from 1 to 1 - 1 = 0, which mirrors the
    // picture, and v from 0 to 0.5.
    bitmap->setTexRect(1, 0, -1, 0.5f);
    bitmap->linearFilter = 0;
    const auto& list = draw(1);
    ASSERT_EQ(list.size(), 1u);
    expectCorners(quad(*list[0], 0), {0.1f, 0.2f, 0.4f, 0.2f, 0.1f, 0.6f, 0.4f, 0.6f}, "bitmap");
    EXPECT_EQ(std::vector<float>(list[0]->texCoords, list[0]->texCoords + 8),
              (std::vector<float>{1, 0, 0, 0, 1, 0.5f, 0, 0.5f}));
    EXPECT_EQ(list[0]->texture, 4);
    EXPECT_EQ(list[0]->linearFilter, 0);
}

TEST_F(GuiList, ObjectsWhollyOffTheScreenAreSkippedButPanelsNeverAre) {
    add(&root, kGuiRect, -0.5f, 0.2f, 0, 0.4f, 0.1f);  // left of the screen
    add(&root, kGuiRect, 0.2f, 1.1f, 0, 0.4f, 0.1f);   // below it
    add(&root, kGuiRect, 0.9f, 0.9f, 0, 0.4f, 0.4f);   // partly on it
    // The panel's own box is far outside, but its child lands at -5 + 5.2 = 0.2. Skipping the
    // panel by its box would lose a visible child.
    GuiObject* far = add(&root, kGuiPanel, -5, -5, 0, 0.1f, 0.1f);
    add(far, kGuiRect, 5.2f, 5.2f, 0, 0.1f, 0.1f);  // back on the screen through its panel
    const auto& list = draw(0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_NEAR(list[0]->corners[0], 0.9f, 1e-5f);
    EXPECT_NEAR(list[1]->corners[0], 0.2f, 1e-5f);
}

TEST_F(GuiList, TextBecomesOneGlyphQuadPerByteWithLineBreaksTakingNoSlot) {
    GuiText* t = text(&root, "A\nB");
    // Width scale stretches glyphs along the line only; the line height stays at the text size of
    // 0.1.
    t->widthScale = 2;
    const auto& list = draw(1);
    ASSERT_EQ(list.size(), 1u);
    const GuiDrawItem& item = *list[0];
    EXPECT_EQ(item.quadCount, 2);
    EXPECT_EQ(item.texture, 7);
    EXPECT_EQ(item.blend, 3);
    EXPECT_EQ(item.corners, renderer.guiVertexPool.get());  // more than one byte: in the pool
    // Each byte takes 16 floats, 8 for corners and 8 for texture coordinates, so the three bytes
    // take 48 although just two quads are drawn.
    EXPECT_EQ(renderer.guiVertexCount, 3 * 16);             // room for every byte, line breaks too
    // A is 0.5 x 0.1 x 2 wide; B starts one line lower at the starting x and is 1 x 0.1 x 2 wide.
    expectCorners(quad(item, 0), {0.1f, 0.1f, 0.2f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f}, "A");
    expectCorners(quad(item, 1), {0.1f, 0.2f, 0.3f, 0.2f, 0.1f, 0.3f, 0.3f, 0.3f}, "B");
    EXPECT_EQ(std::vector<float>(item.texCoords + 8, item.texCoords + 16),
              (std::vector<float>{0.1f, 0, 0.3f, 0, 0.1f, 0.2f, 0.3f, 0.2f}));
}

TEST_F(GuiList, TextRunsAlongItsTurnedAxisAndUndefinedBytesTakeNoWidth) {
    // The literal is split because a hex escape takes in every hex digit that follows. Written in
    // one piece, \x01B would be a single byte and the text would have two bytes instead of three.
    GuiText* t = text(&root,
                      "A\x01"
                      "B");
    t->rotation = static_cast<float>(M_PI / 2);
    const auto& list = draw(1);
    ASSERT_EQ(list.size(), 1u);
    const GuiDrawItem& item = *list[0];
    ASSERT_EQ(item.quadCount, 3);
    expectCorners(quad(item, 0), {0.1f, 0.1f, 0.1f, 0.15f, 0.0f, 0.1f, 0.0f, 0.15f}, "A turned");
    // The undefined byte is a quad of no width that leaves the pen where it was.
    const std::vector<float> empty = quad(item, 1);
    // A glyph rectangle without height would make the aspect 0 / 0, and a NaN width would carry
    // over into the position of every later glyph.
    for (float v : empty) EXPECT_TRUE(std::isfinite(v));
    expectCorners(empty, {0.1f, 0.15f, 0.1f, 0.15f, 0.0f, 0.15f, 0.0f, 0.15f}, "undefined byte");
    expectCorners(quad(item, 2), {0.1f, 0.15f, 0.1f, 0.25f, 0.0f, 0.15f, 0.0f, 0.25f}, "B turned");
}

TEST_F(GuiList, AOneByteTextUsesItsOwnStorageAndNothingWithoutFontOrText) {
    // Of these four texts, the empty one and the one without a font add no item. The lone line
    // break does add one, with no quads.
    text(&root, "B");
    text(&root, "");
    text(&root, "AB")->font = nullptr;
    text(&root, "\n");
    const auto& list = draw(1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->corners, list[0]->ownCorners);
    EXPECT_EQ(list[0]->texCoords, list[0]->ownTexCoords);
    EXPECT_EQ(list[0]->quadCount, 1);
    EXPECT_EQ(list[1]->quadCount, 0);  // a lone line break draws nothing
    EXPECT_EQ(renderer.guiVertexCount, 0);
}

TEST_F(GuiList, BeyondAThousandItemsNothingMoreIsAdded) {
    // Depths cycle through 0 to 6, so the full list is sorted with many ties.
    for (int i = 0; i < 1200; ++i) add(&root, kGuiRect, 0.1f, 0.1f, static_cast<float>(i % 7), 0.1f, 0.1f);
    GuiObject* panel = add(&root, kGuiPanel, 0, 0, 0, 1, 1);
    text(panel, "AB");
    EXPECT_EQ(draw(0).size(), 1000u);
    EXPECT_EQ(renderer.guiItemCount, 1000);
    // A second pass starts from nothing again.
    root.clear();
    add(&root, kGuiRect, 0.1f, 0.1f, 0, 0.1f, 0.1f);
    EXPECT_EQ(draw(0).size(), 1u);
}

TEST_F(GuiList, AFullGlyphPoolCutsTextToWholeGlyphsAndNeverWritesPastIt) {
    // 50000 floats hold 3125 glyphs of 16.
    GuiText* big = text(&root, std::string(3000, 'A'));
    GuiText* cut = text(&root,
                        "A\nAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"
                        "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\nA");
    GuiText* none = text(&root, "AB");
    const auto& list = draw(1);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->quadCount, 3000);
    // 125 slots were left: the second text lays out its first 125 glyphs and draws every one of
    // them, its line breaks notwithstanding.
    EXPECT_EQ(list[1]->quadCount, 125);
    // A text that finds the pool full keeps its item, but with nothing to draw.
    EXPECT_EQ(list[2]->quadCount, 0);
    EXPECT_EQ(renderer.guiVertexCount, 50000);
    const float* poolEnd = renderer.guiVertexPool.get() + renderer.guiVertexCapacity;
    // The texture coordinates end last in a text's share of the pool, so their end is the one to
    // hold against the pool's.
    EXPECT_LE(list[1]->texCoords + list[1]->quadCount * 8, poolEnd);
    (void)big;
    (void)cut;
    (void)none;
}

TEST_F(GuiList, TheOverlayDrawsTheRegisteredWorkspacesInBothPasses) {
    OverlayManager& overlay = *engine.managers->overlayManager;
    // The last argument decides whether the overlay draws the workspace.
    GuiScreenWorkspace hud(0, 0, 1, 1, 1, 1, true);
    GuiScreenWorkspace menu(0, 0, 1, 1, 1, 1, true);
    GuiScreenWorkspace privateOne(0, 0, 1, 1, 1, 1, false);
    hud.panel.createObject(kGuiRect, 0, 0, 0, 0.5f, 0.5f);
    menu.panel.createObject(kGuiRect, 0.5f, 0, 4, 0.5f, 0.5f)->colour[3] = 0.5f;
    privateOne.panel.createObject(kGuiRect, 0, 0.5f, 0, 0.5f, 0.5f);

    // Both registered workspaces must share one list per pass. If each were rendered into a fresh
    // list, the one drawn last would leave the list empty in the pass where it has nothing.
    overlay.renderFirstPass();
    ASSERT_EQ(renderer.guiList.size(), 1u);
    EXPECT_FLOAT_EQ(renderer.guiList[0]->corners[0], 0);
    overlay.renderSecondPass();
    ASSERT_EQ(renderer.guiList.size(), 1u);
    EXPECT_FLOAT_EQ(renderer.guiList[0]->corners[0], 0.5f);
    EXPECT_FLOAT_EQ(renderer.guiList[0]->z, 4 * 0.1f - 100);

    // The owner draws its unregistered workspace itself.
    privateOne.apply();
    renderer.renderGui(&privateOne.panel, 0, nullptr);
    ASSERT_EQ(renderer.guiList.size(), 1u);
    EXPECT_FLOAT_EQ(renderer.guiList[0]->corners[1], 0.5f);

    hud.panel.visible = false;
    // Nothing is left for this pass: the menu's rectangle is translucent and the private workspace
    // is not registered.
    overlay.renderFirstPass();
    EXPECT_TRUE(renderer.guiList.empty());
}

}  // namespace
