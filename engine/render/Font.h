#pragma once
// Font: a bitmap font of the font description file: one texture holding every glyph and, for each
// byte value, the rectangle of its glyph in that texture.
//
// The MaterialManager owns the fonts (MaterialManager::loadFonts reads the description once at
// start) at stable addresses; text objects keep plain pointers to them for the whole run.
//
// A font can also measure its glyph rectangles from a marked copy of its texture and write them out
// as a generated description (".tempfont") for the content authors; the system never reads those back.

#include <string>
#include <vector>

namespace Quorvan {

// Texture coordinates 0..1 with v = 0 at the top of the image; all zero for an undefined byte.
struct GlyphRect {
    float left = 0, top = 0, right = 0, bottom = 0;
};

struct Font {
    int texture = -1;  // texture handle; -1 while the font has none
    std::string name;
    std::string source;  // texture name of the font's texture
    GlyphRect glyphs[256];

    const GlyphRect& glyph(unsigned char byte) const { return glyphs[byte]; }
    // Width over height of the byte's glyph: the width of the glyph drawn one unit high. A glyph of
    // zero height (an undefined byte, the newline) is 0 wide rather than infinite.
    float aspect(unsigned char byte) const;
};

struct TgaImage;

// Scans a marked image (decoded as every texture is) for the listed glyphs in order: each one found
// gets its measured rectangle in the font and one "glyph" line appended to lines; glyphs left when
// the scan ends keep theirs.
void scanGlyphs(const TgaImage& image, const std::vector<unsigned char>& characters, Font& font,
                std::string& lines);

}  // namespace Quorvan
