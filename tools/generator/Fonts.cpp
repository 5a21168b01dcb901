// Generator step "fonts": the texture and the marked copy of every font that "sample.fnt" (copied
// into the data folder before the generator runs) describes, rasterised with FreeType from a free
// font of Debian's fonts-dejavu-core. Glyphs are laid out in the order of the description's glyph
// lines, so the scanner finds them in that order, on a square sheet as wide as the description's
// base.
//
// The texts write the space as "_", so in every font "_" gets the space's glyph: no ink, the
// space's width. The menu fonts' glyphs carry a dark edge: their texts are white or light, and
// they stand over every level's scenery, over light skies as over dark ground, and on the light
// boards of the menus.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/TextReader.h"
#include "tools/generator/Generator.h"
#include "tools/writers/FontSheet.h"
#include "tools/writers/TgaWriter.h"

namespace {

const char* const kFontFolders[] = {"/usr/share/fonts/truetype/dejavu/", "/usr/share/fonts/dejavu/"};

struct FontStyle {
    const char* name;  // font name in the description
    const char* file;
    int pixelSize;
    int edge;  // pixels of dark edge around the ink
};
// The menus' captions in a heavy serif, every other text in a bold sans.
const FontStyle kStyles[] = {
    {"MENUFONT", "DejaVuSerif-Bold.ttf", 44, 3},
    {"FONT2", "DejaVuSans-Bold.ttf", 40, 3},
};
const FontStyle kDefaultStyle = {"", "DejaVuSans.ttf", 30, 0};
// Characters that texts write for the space.
const char kSpaceStandIns[] = "_";

struct Description {
    std::string name;
    std::string source;
    int base = 0;
    std::vector<unsigned char> characters;
};

// The fonts of the description: name, source, base and the glyph characters in order.
std::vector<Description> readDescription(const std::string& path) {
    std::vector<Description> fonts;
    std::unique_ptr<Quorvan::TextReader> reader(Quorvan::TextReader::open(std::fopen(path.c_str(), "rb")));
    if (!reader) return fonts;
    std::string word;
    reader->readWord(word);
    while (!reader->eof) {
        Description font;
        font.name = word;
        while (word != "source" && !reader->eof) reader->readWord(word);
        if (reader->eof) break;
        reader->readWord(font.source);
        reader->readWord(word);
        font.base = static_cast<int>(reader->readFloat());
        while (true) {
            reader->readWord(word);
            if (reader->eof || word == "}") break;
            if (word != "glyph") continue;
            reader->readWord(word);
            for (int i = 0; i < 4; ++i) reader->readFloat();
            if (!word.empty()) font.characters.push_back(static_cast<unsigned char>(word[0]));
        }
        fonts.push_back(font);
        reader->readWord(word);
    }
    return fonts;
}

std::string findFontFile(const char* file) {
    for (const char* folder : kFontFolders) {
        std::string path = std::string(folder) + file;
        if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
            std::fclose(f);
            return path;
        }
    }
    return "";
}

}  // namespace

QV_GENERATOR_STEP(fonts) {
    const std::vector<Description> fonts = readDescription(dataFolder + "/sample.fnt");
    if (fonts.empty()) {
        std::fprintf(stderr, "fonts: no fonts described in %s/sample.fnt\n", dataFolder.c_str());
        return false;
    }
    bool ok = true;
    for (const Description& font : fonts) {
        const FontStyle* style = &kDefaultStyle;
        for (const FontStyle& s : kStyles)
            if (font.name == s.name) style = &s;
        const std::string file = findFontFile(style->file);
        std::vector<Writers::SheetGlyph> glyphs;
        int rowHeight = 0;
        Writers::FontSheet sheet;
        Writers::GlyphStyle glyphStyle;
        glyphStyle.edge = style->edge;
        glyphStyle.blank = kSpaceStandIns;
        if (file.empty() ||
            !Writers::rasterizeGlyphs(file, style->pixelSize, font.characters, glyphs, rowHeight,
                                      glyphStyle) ||
            !Writers::layoutFontSheet(glyphs, font.base, font.base, rowHeight, sheet)) {
            std::fprintf(stderr, "fonts: cannot make the sheet of %s from %s\n", font.name.c_str(),
                         style->file);
            ok = false;
            continue;
        }
        const std::string stem = dataFolder + "/textures/" + font.source;
        ok = Writers::writeTga(stem + ".tga", Writers::fontPicture(sheet, glyphs)) && ok;
        ok = Writers::writeTga(stem + "copy.tga", Writers::markedFontPicture(sheet, glyphs)) && ok;
    }
    return ok;
}
