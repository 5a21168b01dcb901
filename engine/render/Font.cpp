// Fonts: the font description reader, the marked-image scanner that measures glyph rectangles,
// and the generated ".tempfont" description it writes.
#include "engine/render/Font.h"

#include <cstdio>
#include <locale>
#include <memory>
#include <sstream>

#include "engine/core/Managers.h"
#include "engine/core/TextReader.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/Tga.h"
#include "platform/Platform.h"

namespace Quorvan {
namespace {

// Numbers as the default text form writes floats: up to six significant digits, no trailing
// zeros, and always a decimal point whatever the user's locale.
std::string formatNumber(float value) {
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

// The generated file is written beside the description under the font's name; a name that would
// lead anywhere else (a folder part, "..") writes nothing.
bool isPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// A channel of a marked image's pixel: 0 red, 2 blue; a grey image's one byte serves for both.
unsigned char channel(const TgaImage& image, int x, int y, int c) {
    const int perPixel = image.bytesPerPixel;
    const size_t at = (static_cast<size_t>(y) * image.width + x) * static_cast<size_t>(perPixel);
    return image.pixels[at + (perPixel == 1 ? 0 : c)];
}

}  // namespace

float Font::aspect(unsigned char byte) const {
    const GlyphRect& g = glyphs[byte];
    const float h = g.bottom - g.top;
    return h == 0 ? 0.0f : (g.right - g.left) / h;
}

void scanGlyphs(const TgaImage& image, const std::vector<unsigned char>& characters, Font& font,
                std::string& lines) {
    const int W = image.width, H = image.height;
    if (W <= 0 || H <= 0) return;
    // Column 0 marks each text row: a bright pixel on its top line, then dark or bright pixels
    // down to a mid-grey one just below its end. On the line under a row's top, a glyph starts
    // at the first pixel with a bright blue and ends at the first with a mid-grey blue.
    int rowTop = 0, rowHeight = 0, x = 0;
    bool newRow = true;
    auto markedEnd = [](int v) { return v >= 40 && v <= 200; };
    size_t next = 0;
    while (next < characters.size()) {
        if (newRow) {
            int y = rowTop + rowHeight;
            x = 0;
            rowHeight = 1;
            while (y < H && channel(image, 0, y, 0) < 200) ++y;
            if (y >= H) return;
            rowTop = y;
            int line = rowTop + 1;
            while (true) {
                if (line >= H) return;
                if (markedEnd(channel(image, 0, line, 0))) break;
                ++rowHeight;
                ++line;
            }
            newRow = false;
        }
        const int markLine = rowTop + 1;
        while (x < W && channel(image, x, markLine, 2) < 200) ++x;
        if (x >= W) {
            newRow = true;  // the row is used up: the same glyph goes on the next row
            continue;
        }
        const int x0 = x;
        int width = 0;
        while (x < W && !markedEnd(channel(image, x, markLine, 2))) {
            ++width;
            ++x;
        }
        if (x >= W) {
            newRow = true;
            continue;
        }

        const unsigned char c = characters[next++];
        const float fw = static_cast<float>(W), fh = static_cast<float>(H);
        lines += "glyph ";
        lines += static_cast<char>(c);
        lines += " " + formatNumber(static_cast<float>(x0)) + " " +
                 formatNumber(static_cast<float>(rowTop) * fw / fh) + " " +
                 formatNumber(static_cast<float>(width)) + " " +
                 formatNumber(static_cast<float>(rowHeight) * fw / fh) + "\n";
        GlyphRect& g = font.glyphs[c];
        g.left = static_cast<float>(x0) / fw;
        g.top = static_cast<float>(rowTop) / fh;
        g.right = static_cast<float>(x0 + width) / fw;
        g.bottom = static_cast<float>(rowTop + rowHeight) / fh;
        x = x0 + width;
        if (x >= W) newRow = true;
    }
}

void MaterialManager::loadFonts(const std::string& path) {
    std::FILE* file = Platform::openDataFile(path, "rb");
    if (!file) return;
    std::unique_ptr<TextReader> reader(TextReader::open(file));
    if (!reader) return;
    Renderer* renderer = gManagers->renderer;

    std::string name;
    reader->readWord(name);
    while (true) {
        fonts.push_back(std::make_unique<Font>());
        Font& font = *fonts.back();
        font.name = name;

        std::string word;
        do {
            reader->readWord(word);
        } while (word != "source" && !reader->eof);
        if (reader->eof) return;

        reader->readWord(font.source);
        if (!font.source.empty()) font.texture = renderer->getTextureIndex(font.source, 0);
        reader->readWord(word);  // "base" in generated files
        float base = reader->readFloat();
        if (reader->eof) base = 1;

        std::vector<unsigned char> characters;
        bool more = true;
        while (true) {
            reader->readWord(word);
            if (reader->eof) {
                more = false;
                break;
            }
            if (word == "}") break;
            if (word != "glyph") continue;
            std::string character;
            reader->readWord(character);
            const float a = reader->readFloat(), b = reader->readFloat();
            const float c = reader->readFloat(), d = reader->readFloat();
            if (character.empty()) continue;
            const unsigned char byte = static_cast<unsigned char>(character[0]);
            characters.push_back(byte);
            GlyphRect& g = font.glyphs[byte];
            if (base > 1) {
                g.left = (a + 0.5f) / base;
                g.top = (b + 0.5f) / base;
                g.right = g.left + c / base;
                g.bottom = g.top + d / base;
            } else {
                g = GlyphRect{a, b, c, d};
            }
        }
        if (more) {
            reader->readWord(name);
            // Only white space after the "}" ends the data as well.
            more = !reader->eof && !name.empty();
        }
        generateFont(font, characters);
        if (!more) return;
    }
}

Font* MaterialManager::getFont(const std::string& name) {
    for (const auto& font : fonts)
        if (font->name == name) return font.get();
    return nullptr;
}

void MaterialManager::generateFont(Font& font, const std::vector<unsigned char>& characters) {
    // A marked image whose pixels end early is not measured.
    TgaImage image;
    if (readTgaFile("data/textures/" + font.source + "copy.tga", image) != TextureFileResult::Loaded ||
        image.truncated)
        return;

    std::string text =
        font.name + "\n{\ntype file\nsource " + font.source + "\nbase " + std::to_string(image.width) + "\n";
    scanGlyphs(image, characters, font, text);
    text += "}\n";

    // The measured rectangles stand even when the file cannot be written.
    if (!isPlainFileName(font.name)) return;
    std::FILE* out = Platform::openDataFile("data/" + font.name + ".tempfont", "wb");
    if (!out) return;
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
}

}  // namespace Quorvan
