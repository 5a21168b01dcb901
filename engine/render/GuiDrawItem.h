#pragma once
// One entry of the GUI list: a quad, or the glyph quads of one text, ready to draw.
//
// Items live in the renderer's draw-item array (allocated once, never moved) and are refilled for
// every GUI pass. corners and texCoords point at the item's own storage, or for a text of more than
// one byte into the renderer's vertex pool, valid until the next pass resets the pool.

namespace Quorvan {

struct GuiDrawItem {
    int texture = -1;  // texture handle; -1 draws untextured
    // The object's blend mode as a whole: its low byte is the renderer's blend mode, the bit 256
    // draws the item without the depth test.
    int blend = 0;
    float z = 0;                     // sort key and depth
    float colour[4] = {1, 1, 1, 1};  // r, g, b, a
    float ownCorners[8] = {};        // storage for one quad
    float ownTexCoords[8] = {};
    int quadCount = 1;
    // Per quad 8 floats: x, y (or u, v) of the top-left, top-right, bottom-left, bottom-right corner.
    float* corners = ownCorners;
    float* texCoords = ownTexCoords;
    int linearFilter = 0;  // linear (non-zero) or nearest texture filtering

    GuiDrawItem() = default;
    // The pointers refer to the item's own arrays: an item is refilled in place, never copied.
    GuiDrawItem(const GuiDrawItem&) = delete;
    GuiDrawItem& operator=(const GuiDrawItem&) = delete;

    // Points corners and texCoords back at the item's own storage, with one quad.
    void useOwnStorage() {
        corners = ownCorners;
        texCoords = ownTexCoords;
        quadCount = 1;
    }
};

// Bit of GuiDrawItem::blend that switches the depth test off.
constexpr int kGuiNoDepthTest = 256;

}  // namespace Quorvan
