#include "tools/writers/FontSheet.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

namespace Writers {
namespace {

constexpr int kFirstColumn = 2;  // column 0 holds the row marks; 1 keeps them off the ink
constexpr int kMarkLines = 2;    // a row's top line and its glyph-mark line
constexpr unsigned char kBright = 255;
constexpr unsigned char kGrey = 128;

// Calls f(x, y, coverage) for every ink pixel of a glyph placed in its cell.
template <typename F>
void forEachInk(const FontSheet::Cell& cell, const SheetGlyph& glyph, int rowHeight, F f) {
    for (int j = 0; j < glyph.inkHeight; ++j) {
        const int y = cell.y + glyph.inkY + j;
        if (glyph.inkY + j < kMarkLines || glyph.inkY + j >= rowHeight) continue;
        for (int i = 0; i < glyph.inkWidth; ++i) {
            const int x = cell.x + glyph.inkX + i;
            if (glyph.inkX + i < 0 || glyph.inkX + i >= cell.width) continue;
            f(x, y, glyph.ink[static_cast<size_t>(j) * glyph.inkWidth + i]);
        }
    }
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
    for (size_t g = 0; g < sheet.cells.size() && g < glyphs.size(); ++g)
        forEachInk(sheet.cells[g], glyphs[g], sheet.rowHeight, [&](int x, int y, unsigned char coverage) {
            picture.pixels[(static_cast<size_t>(y) * sheet.width + x) * 4 + 3] = coverage;
        });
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
        forEachInk(sheet.cells[g], glyphs[g], sheet.rowHeight, [&](int x, int y, unsigned char coverage) {
            unsigned char* p = pixel(x, y);
            p[0] = p[1] = p[2] = coverage;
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
                     std::vector<SheetGlyph>& glyphs, int& rowHeight) {
    glyphs.clear();
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    bool ok =
        FT_New_Face(library, fontFile.c_str(), 0, &face) == 0 && FT_Set_Pixel_Sizes(face, 0, pixelSize) == 0;
    if (ok) {
        const int ascent = static_cast<int>(face->size->metrics.ascender >> 6);
        const int descent = static_cast<int>(-(face->size->metrics.descender >> 6));
        rowHeight = kMarkLines + ascent + descent + 1;
        const int baseline = kMarkLines + ascent;
        for (unsigned char c : characters) {
            if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) {
                ok = false;
                break;
            }
            const FT_GlyphSlot slot = face->glyph;
            const FT_Bitmap& bitmap = slot->bitmap;
            SheetGlyph glyph;
            glyph.character = c;
            const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
            glyph.width = std::max({advance, slot->bitmap_left + static_cast<int>(bitmap.width), 1}) + 2;
            glyph.inkX = 1 + slot->bitmap_left;
            glyph.inkY = baseline - slot->bitmap_top;
            glyph.inkWidth = static_cast<int>(bitmap.width);
            glyph.inkHeight = static_cast<int>(bitmap.rows);
            glyph.ink.resize(static_cast<size_t>(glyph.inkWidth) * glyph.inkHeight);
            for (int j = 0; j < glyph.inkHeight; ++j)
                for (int i = 0; i < glyph.inkWidth; ++i)
                    glyph.ink[static_cast<size_t>(j) * glyph.inkWidth + i] =
                        bitmap
                            .buffer[static_cast<size_t>(j) * static_cast<size_t>(std::abs(bitmap.pitch)) + i];
            glyphs.push_back(std::move(glyph));
        }
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
}

}  // namespace Writers
