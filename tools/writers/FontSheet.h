#pragma once
// Font sheets: a bitmap font's texture and its marked copy, laid out the way the engine's font
// scanner reads them back.
//
// Glyphs sit in text rows, left to right in the order given, one pixel apart, a glyph that does
// not fit starting the next row. Each row is rowHeight lines high and followed by one free line.
// The marked copy carries the scanner's marks: in column 0 a bright pixel on each row's top line,
// dark pixels down to the row's end and a mid-grey pixel on the free line below it; on the line
// under each row's top, every glyph's pixels bright in blue and a mid-grey blue just after its
// last one. Glyph ink never reaches the two top lines of a row or column 0, so the marks hide none.
//
// A glyph may carry a dark edge around its ink: the texture then shows the ink white on a black
// rim that fades out at its outer side, so light text reads over light and dark pictures alike
// (the text colour tints the ink; the rim stays dark).

#include <string>
#include <vector>

#include "tools/writers/TgaWriter.h"

namespace Writers {

struct SheetGlyph {
    unsigned char character = 0;
    int width = 0;  // box width in pixels; the box is the glyph's rectangle in the texture
    // Coverage (0..255) of the ink, inkWidth x inkHeight, placed at inkX, inkY inside the box.
    int inkX = 0, inkY = 0, inkWidth = 0, inkHeight = 0;
    std::vector<unsigned char> ink;
    // Coverage (0..255) of the dark edge on the same grid as the ink; empty for a glyph without one.
    std::vector<unsigned char> edge;
};

// How rasterizeGlyphs draws the glyphs.
struct GlyphStyle {
    int edge = 0;       // width in pixels of the dark edge around the ink; 0 for none
    std::string blank;  // characters drawn as the space is: no ink, the space's width
};

struct FontSheet {
    int width = 0;
    int height = 0;
    int rowHeight = 0;  // lines of one text row, its two mark lines included
    struct Cell {
        unsigned char character = 0;
        int x = 0, y = 0, width = 0;  // the box: columns x .. x + width - 1, lines y .. y + rowHeight - 1
    };
    std::vector<Cell> cells;  // one per glyph, in order
};

// Lays the glyphs out from x = 2 of the first row; false when they do not all fit the sheet.
bool layoutFontSheet(const std::vector<SheetGlyph>& glyphs, int width, int height, int rowHeight,
                     FontSheet& sheet);
// The font texture: white ink (on its dark edge where the glyph has one) on transparent, 32 bits.
TgaPicture fontPicture(const FontSheet& sheet, const std::vector<SheetGlyph>& glyphs);
// The marked copy: white ink on black with the scanner's marks, 24 bits.
TgaPicture markedFontPicture(const FontSheet& sheet, const std::vector<SheetGlyph>& glyphs);

// Rasterises the characters of a TrueType or OpenType font at a pixel size with FreeType: one
// box per character, as wide as its advance (or its ink, where that reaches further) plus a pixel
// each side, and the row height that holds every glyph's ascent and descent below the two mark
// lines. A glyph's edge widens its box where the edged ink reaches past the advance, and the row
// below the descent, so the rim stays in its box. False when the font cannot be read.
bool rasterizeGlyphs(const std::string& fontFile, int pixelSize, const std::vector<unsigned char>& characters,
                     std::vector<SheetGlyph>& glyphs, int& rowHeight, const GlyphStyle& style = {});

}  // namespace Writers
