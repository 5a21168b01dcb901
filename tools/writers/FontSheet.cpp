#include "tools/writers/FontSheet.h"

#include <freetype/freetype.h>

#include <algorithm>
#include <cmath>

namespace Writers {
namespace {

constexpr int kFirstColumn = 2;  // column 0 holds the row marks; 1 keeps them off the ink
constexpr int kMarkLines = 2;    // a row's top line and its glyph-mark line
constexpr unsigned char kBright = 255;
constexpr unsigned char kGrey = 128;

// Calls f(x, y, index) for every pixel of a glyph's ink grid that lies in its cell, index being
// the pixel's place in the grid (of ink and edge alike).
template <typename F>
void forEachInk(const FontSheet::Cell& cell, const SheetGlyph& glyph, int rowHeight, F f) {
    for (int j = 0; j < glyph.inkHeight; ++j) {
        const int y = cell.y + glyph.inkY + j;
        if (glyph.inkY + j < kMarkLines || glyph.inkY + j >= rowHeight) continue;
        for (int i = 0; i < glyph.inkWidth; ++i) {
            const int x = cell.x + glyph.inkX + i;
            if (glyph.inkX + i < 0 || glyph.inkX + i >= cell.width) continue;
            f(x, y, static_cast<size_t>(j) * glyph.inkWidth + i);
        }
    }
}

// The dark edge of an ink grid already widened by radius on each side: at each pixel the ink
// within radius of it, full up to radius and fading out over the last pixel beyond.
std::vector<unsigned char> edgeOf(const std::vector<unsigned char>& ink, int width, int height, int radius) {
    std::vector<unsigned char> edge(ink.size(), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float strongest = 0;
            for (int dy = -radius - 1; dy <= radius + 1; ++dy)
                for (int dx = -radius - 1; dx <= radius + 1; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= width || sy >= height) continue;
                    const float reach = std::clamp(
                        static_cast<float>(radius) + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)),
                        0.0f, 1.0f);
                    strongest = std::max(strongest, reach * ink[static_cast<size_t>(sy) * width + sx]);
                }
            edge[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(std::lround(strongest));
        }
    return edge;
}

}  // namespace

bool layoutFontSheet(const std::vector<SheetGlyph>& glyphs, int width, int height, int rowHeight,
                     FontSheet& sheet) {
    sheet = FontSheet();
    sheet.width = width;
    sheet.height = height;
    sheet.rowHeight = rowHeight;
    if (rowHeight <= kMarkLines) return false;
    int x = kFirstColumn, y = 0;
    for (const SheetGlyph& glyph : glyphs) {
        if (glyph.width <= 0 || kFirstColumn + glyph.width >= width) return false;
        // The end mark after the glyph must still be inside the row.
        if (x + glyph.width >= width) {
            x = kFirstColumn;
            y += rowHeight + 1;
        }
        // The row and the free line under it must fit the sheet.
        if (y + rowHeight >= height) return false;
        sheet.cells.push_back(FontSheet::Cell{glyph.character, x, y, glyph.width});
        x += glyph.width + 1;
    }
    return true;
}

TgaPicture fontPicture(const FontSheet& sheet, const std::vector<SheetGlyph>& glyphs) {
    TgaPicture picture;
    picture.width = sheet.width;
    picture.height = sheet.height;
    picture.format = TgaFormat::Rgba32;
    picture.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 4, 0);
    for (size_t i = 0; i < picture.pixels.size(); i += 4)
        picture.pixels[i] = picture.pixels[i + 1] = picture.pixels[i + 2] = kBright;
    for (size_t g = 0; g < sheet.cells.size() && g < glyphs.size(); ++g) {
        const SheetGlyph& glyph = glyphs[g];
        const bool edged = glyph.edge.size() == glyph.ink.size() && !glyph.edge.empty();
        forEachInk(sheet.cells[g], glyph, sheet.rowHeight, [&](int x, int y, size_t at) {
            unsigned char* p = picture.pixels.data() + (static_cast<size_t>(y) * sheet.width + x) * 4;
            if (!edged) {
                p[3] = glyph.ink[at];
                return;
            }
            // White ink over the black edge: the alpha of both, the colour the ink's share of it.
            const float ink = glyph.ink[at] / 255.0f, edge = glyph.edge[at] / 255.0f;
            const float alpha = ink + (1 - ink) * edge;
            const auto grey = static_cast<unsigned char>(alpha > 0 ? std::lround(kBright * ink / alpha) : 0);
            p[0] = p[1] = p[2] = grey;
            p[3] = static_cast<unsigned char>(std::lround(kBright * alpha));
        });
    }
    return picture;
}

TgaPicture markedFontPicture(const FontSheet& sheet, const std::vector<SheetGlyph>& glyphs) {
    TgaPicture picture;
    picture.width = sheet.width;
    picture.height = sheet.height;
    picture.format = TgaFormat::Rgb24;
    picture.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height * 3, 0);
    auto pixel = [&](int x, int y) {
        return picture.pixels.data() + (static_cast<size_t>(y) * sheet.width + x) * 3;
    };
    for (size_t g = 0; g < sheet.cells.size() && g < glyphs.size(); ++g)
        forEachInk(sheet.cells[g], glyphs[g], sheet.rowHeight, [&](int x, int y, size_t at) {
            unsigned char* p = pixel(x, y);
            p[0] = p[1] = p[2] = glyphs[g].ink[at];
        });

    int lastRowTop = -1;
    for (const FontSheet::Cell& cell : sheet.cells) {
        if (cell.y != lastRowTop) {
            lastRowTop = cell.y;
            pixel(0, cell.y)[0] = kBright;
            pixel(0, cell.y + sheet.rowHeight)[0] = kGrey;
        }
        const int markLine = cell.y + 1;
        for (int x = cell.x; x < cell.x + cell.width; ++x) pixel(x, markLine)[2] = kBright;
        pixel(cell.x + cell.width, markLine)[2] = kGrey;
    }
    return picture;
}

bool rasterizeGlyphs(const std::string& fontFile, int pixelSize, const std::vector<unsigned char>& characters,
                     std::vector<SheetGlyph>& glyphs, int& rowHeight, const GlyphStyle& style) {
    glyphs.clear();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool ok =
        FT_New_Face(library, fontFile.c_str(), 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, pixelSize) == 0;
    if (ok) {
        const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
        const int rim = std::max(style.edge, 0);
        // The ascent leaves room above the capitals for an edge; below, the descenders reach the
        // descent, so the row grows by the edge there.
        rowHeight = kMarkLines + ascent + descent + 1 + rim;
        const int baseline = kMarkLines + ascent;
        for (unsigned char c : characters) {
            const bool blank = style.blank.find(static_cast<char>(c)) != std::string::npos;
            if (FT_Load_Char(face, blank ? ' ' : c, FT_LOAD_RENDER) != 0) {
                ok = false;
                break;
            }
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            SheetGlyph glyph;
            glyph.character = c;
            const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
            // The box spans the advance and the edged ink, with a pixel each side; the ink grid
            // holds the bitmap with the edge's reach around it.
            const int inkLeft = slot->bitmap_left - rim;
            const int lo = std::min(0, inkLeft);
            const int hi = std::max({advance, slot->bitmap_left + static_cast<int>(bitmap.width) + rim, 1});
            glyph.width = hi - lo + 2;
            glyph.inkX = 1 + inkLeft - lo;
            glyph.inkY = baseline - slot->bitmap_top - rim;
            glyph.inkWidth = static_cast<int>(bitmap.width) + 2 * rim;
            glyph.inkHeight = static_cast<int>(bitmap.rows) + 2 * rim;
            glyph.ink.assign(static_cast<size_t>(glyph.inkWidth) * glyph.inkHeight, 0);
            for (int j = 0; j < static_cast<int>(bitmap.rows); ++j)
                for (int i = 0; i < static_cast<int>(bitmap.width); ++i)
                    glyph.ink[static_cast<size_t>(j + rim) * glyph.inkWidth + i + rim] =
                        bitmap
                            .buffer[static_cast<size_t>(j) * static_cast<size_t>(std::abs(bitmap.pitch)) + i];
            if (rim > 0) glyph.edge = edgeOf(glyph.ink, glyph.inkWidth, glyph.inkHeight, rim);
            glyphs.push_back(std::move(glyph));
        }
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace Writers
