// Fonts without a window: the description grammar, the marked-image scanner against the sheets
// the content generator lays out, the generated ".tempfont" files, and broken marked images.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Font.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Tga.h"
#include "tests/support/TestEngine.h"
#include "tools/writers/FontSheet.h"
#include "tools/writers/TgaWriter.h"

namespace {

using namespace Quorvan;

// The engine runs in a temporary working directory, which is why the files written through folder
// are found under the same relative paths by the manager. The two references point into the
// engine, so it must stay declared before them.
class Fonts : public ::testing::Test {
  protected:
    testkit::HeadlessEngine engine{testkit::Workdir::Temporary};
    testkit::TempDir& folder = engine.folder;
    MaterialManager& manager = *engine.managers->materialManager;

    // Replaces the description file each time, but the manager adds the fonts it reads to those it
    // already has. A test that loads again must clear the list or count on from the earlier fonts.
    void load(const std::string& description) {
        folder.write("data/sample.fnt", description);
        manager.loadFonts("data/sample.fnt");
    }
    // The string is built from a range of bytes, so zero bytes, which image data is full of, do
    // not end it.
    void writeBytes(const std::string& relative, const std::vector<unsigned char>& bytes) {
        folder.write(relative, std::string(bytes.begin(), bytes.end()));
    }
    // An empty file counts as missing.
    bool exists(const std::string& relative) { return !testkit::readFile(folder.file(relative)).empty(); }
};

void expectRect(const GlyphRect& g, float left, float top, float right, float bottom,
                const std::string& what) {
    EXPECT_FLOAT_EQ(g.left, left) << what;
    EXPECT_FLOAT_EQ(g.top, top) << what;
    EXPECT_FLOAT_EQ(g.right, right) << what;
    EXPECT_FLOAT_EQ(g.bottom, bottom) << what;
}

// A sheet of boxes of the given widths, laid out by the generator's own layout.
struct Sheet {
    std::vector<Writers::SheetGlyph> glyphs;
    Writers::FontSheet layout;
};
// Needs a width for each character. All glyphs share one row height, and the layout picks their
// positions within the w by h image.
Sheet makeSheet(const std::string& characters, const std::vector<int>& widths, int w, int h, int rowHeight) {
    Sheet sheet;
    for (size_t i = 0; i < characters.size(); ++i) {
        Writers::SheetGlyph g;
        // Without the cast a byte from 0x80 up could become a negative number where char is
        // signed.
        g.character = static_cast<unsigned char>(characters[i]);
        g.width = widths[i];
        // A block of ink that fills the box below the mark lines.
        g.inkX = 0;
        g.inkY = 2;
        g.inkWidth = g.width;
        g.inkHeight = rowHeight - 2;
        // One byte of ink per pixel, row after row, so its size must stay the product of the two
        // ink sizes.
        g.ink.assign(static_cast<size_t>(g.inkWidth) * g.inkHeight, 200);
        sheet.glyphs.push_back(g);
    }
    // An ASSERT cannot be used in a function that returns a value, so a failed layout is reported
    // here and the caller goes on with whatever was laid out.
    EXPECT_TRUE(Writers::layoutFontSheet(sheet.glyphs, w, h, rowHeight, sheet.layout));
    return sheet;
}

TEST_F(Fonts, TheDescriptionGivesNamesTexturesAndGlyphRectangles) {
    // The opening brace and the type are optional, as the first and last fonts show. The space
    // after \xE9 matters: a hex digit there would be read as part of the escape.
    load(
        "A source t base 256 glyph x 0 0 16 32 }\n"
        "B { type file source u base 1 glyph x 0.1 0.2 0.3 0.4 glyph yz 1 2 3 4 glyph \xE9 0 0 1 1 }\n"
        "A source second base 0 glyph x 0.5 0.5 0.5 0.5 }\n");
    ASSERT_EQ(manager.fonts.size(), 3u);
    Font* a = manager.getFont("A");
    ASSERT_EQ(a, manager.fonts[0].get());  // the first of a name wins
    EXPECT_EQ(a->source, "t");
    // With a base above 1 the four numbers are left, top, width and height in pixels, and each
    // edge gets half a pixel before the division: 0 + 16 + 0.5 over 256 on the right. With a base
    // of 1 they are the four edges themselves.
    expectRect(a->glyph('x'), 0.5f / 256, 0.5f / 256, 16.5f / 256, 32.5f / 256, "pixels over the base");

    Font* b = manager.getFont("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->source, "u");
    expectRect(b->glyph('x'), 0.1f, 0.2f, 0.3f, 0.4f, "a base of 1 keeps the numbers");
    expectRect(b->glyph('y'), 1, 2, 3, 4, "only the first byte of the word");
    expectRect(b->glyph('z'), 0, 0, 0, 0, "the rest of the word defines nothing");
    expectRect(b->glyphs[0xE9], 0, 0, 1, 1, "bytes from 0x80 up");
    EXPECT_EQ(manager.getFont("C"), nullptr);
    // Texture names are looked up as textures; the null renderer finds no such files.
    EXPECT_EQ(a->texture, -1);
}

TEST_F(Fonts, DataEndingEarlyFinishesTheFontItWasIn) {
    // The file stops in the middle of y, and x must survive that. With base 2, left is (2 + 0.5) /
    // 2 = 1.25, and right is (2 + 6 + 0.5) / 2 = 4.25, as the third number is a width.
    load("A source t base 2 glyph x 2 4 6 8 glyph y 0 0");
    ASSERT_EQ(manager.fonts.size(), 1u);
    expectRect(manager.fonts[0]->glyph('x'), 1.25f, 2.25f, 4.25f, 6.25f, "x");
    // Words ahead of the source are skipped, and the end of the data still leaves a font with a
    // name, no texture and zero rectangles. It joins the font of the first load.
    load("B words before the source but no source");
    ASSERT_EQ(manager.fonts.size(), 2u);
    EXPECT_EQ(manager.fonts[1]->name, "B");
    EXPECT_EQ(manager.fonts[1]->texture, -1);
    expectRect(manager.fonts[1]->glyph('x'), 0, 0, 0, 0, "no source");
    // A description that cannot be opened changes nothing: the fonts loaded before remain.
    manager.loadFonts("data/missing.fnt");
    EXPECT_EQ(manager.fonts.size(), 2u);
}

TEST_F(Fonts, TheScannerReadsTheMarkedRowsAndGlyphs) {
    // A 256 x 256 image: row marks in column 0 (bright at 0, dark to 19, grey at 20), and on line 1
    // a glyph dark at x 0..2, bright from 3 to 10 and grey at 11.
    Writers::TgaPicture picture;
    picture.width = picture.height = 256;
    picture.format = Writers::TgaFormat::Rgb24;
    picture.pixels.assign(256 * 256 * 3, 0);
    // Channel 0 carries the row marks and channel 2 the glyph marks, so the two kinds can share an
    // image without being mistaken for each other.
    auto set = [&](int x, int y, int channel, unsigned char v) {
        picture.pixels[(y * 256 + x) * 3 + channel] = v;
    };
    set(0, 0, 0, 255);
    set(0, 20, 0, 128);
    for (int x = 3; x <= 10; ++x) set(x, 1, 2, 255);
    set(11, 1, 2, 128);
    // The marked image is looked up under the source name with "copy" added, here t and tcopy.
    writeBytes("data/textures/tcopy.tga", Writers::encodeTga(picture));

    load("F source t base 1 glyph x 0.1 0.1 0.2 0.2 glyph y 0.3 0.3 0.4 0.4 }");
    const Font& f = *manager.fonts[0];
    expectRect(f.glyph('x'), 3 / 256.0f, 0, 11 / 256.0f, 20 / 256.0f, "measured");
    // No second glyph is marked: y keeps the rectangle of the description.
    expectRect(f.glyph('y'), 0.3f, 0.3f, 0.4f, 0.4f, "left over");
    // The generated file is itself a description: the base is the image's width, and the glyph is
    // given as left, top, width and height, so 3 to 11 is written as 3 and 8.
    EXPECT_EQ(testkit::readFile(folder.file("data/F.tempfont")),
              "F\n{\ntype file\nsource t\nbase 256\nglyph x 3 0 8 20\n}\n");

    // A row's end mark is grey from 40 to 200; darker or brighter, the row runs on to the image's end.
    for (const int mark : {39, 40, 200, 201}) {
        SCOPED_TRACE(mark);
        set(0, 20, 0, static_cast<unsigned char>(mark));
        writeBytes("data/textures/tcopy.tga", Writers::encodeTga(picture));
        // Fonts pile up over loads, so without this the first entry would still be the one
        // measured earlier.
        manager.fonts.clear();
        load("F source t base 1 glyph x 0.1 0.1 0.2 0.2 }");
        if (mark == 40 || mark == 200)
            expectRect(manager.fonts[0]->glyph('x'), 3 / 256.0f, 0, 11 / 256.0f, 20 / 256.0f, "measured");
        else
            expectRect(manager.fonts[0]->glyph('x'), 0.1f, 0.1f, 0.2f, 0.2f, "unmeasured");
    }
}

TEST_F(Fonts, TheScannerRecoversTheGeneratorsSheetWithAGlyphMovedToTheNextRow) {
    // Three glyphs fill most of a 64-wide row; the fourth does not fit and starts the next row.
    const std::string characters = "abcd";
    Sheet sheet = makeSheet(characters, {20, 15, 18, 12}, 64, 48, 12);
    ASSERT_EQ(sheet.layout.cells.size(), 4u);
    EXPECT_EQ(sheet.layout.cells[3].y, 13);
    EXPECT_EQ(sheet.layout.cells[3].x, 2);
    writeBytes("data/textures/fonts/tcopy.tga",
               Writers::encodeTga(Writers::markedFontPicture(sheet.layout, sheet.glyphs)));

    load("T source fonts/t base 64 glyph a 0 0 0 0 glyph b 0 0 0 0 glyph c 0 0 0 0 glyph d 0 0 0 0 }");
    const Font& f = *manager.fonts[0];
    for (const Writers::FontSheet::Cell& cell : sheet.layout.cells) {
        // Each cell must come back as its own box over the image size: full row height, right and
        // bottom edges exclusive. Width and height differ here, so dividing by the wrong one would
        // show.
        expectRect(f.glyphs[cell.character], cell.x / 64.0f, cell.y / 48.0f, (cell.x + cell.width) / 64.0f,
                   (cell.y + sheet.layout.rowHeight) / 48.0f,
                   std::string(1, static_cast<char>(cell.character)));
    }
    // The generated lines scale the vertical numbers by width over height.
    const std::string generated = testkit::readFile(folder.file("data/T.tempfont"));
    EXPECT_NE(generated.find("glyph a 2 0 20 16\n"), std::string::npos) << generated;
    EXPECT_NE(generated.find("glyph d 2 17.3333 12 16\n"), std::string::npos) << generated;
}

TEST_F(Fonts, ATempfontIsWrittenOnlyForFontsWhoseMarkedImageExists) {
    Sheet sheet = makeSheet("ab", {10, 10}, 32, 32, 10);
    // This source name ends in "copy" itself, and its plain image must not pass for the marked
    // one: the scanner's file is the one with "copy" added once more.
    writeBytes("data/textures/withcopy.tga",
               Writers::encodeTga(Writers::fontPicture(sheet.layout, sheet.glyphs)));
    writeBytes("data/textures/withcopycopy.tga",
               Writers::encodeTga(Writers::markedFontPicture(sheet.layout, sheet.glyphs)));
    load(
        "ONE source withcopy base 1 glyph a 0 0 1 1 glyph b 0 0 1 1 }\n"
        "TWO source nocopy base 1 glyph a 0 0 1 1 }\n");
    EXPECT_TRUE(exists("data/ONE.tempfont"));
    EXPECT_FALSE(exists("data/TWO.tempfont"));
    expectRect(manager.fonts[1]->glyph('a'), 0, 0, 1, 1, "no marked image: the description stands");
    // The first glyph takes columns 2 to 11 and column 12 stays free, so the second runs from 13
    // to 23.
    expectRect(manager.fonts[0]->glyph('b'), 13 / 32.0f, 0, 23 / 32.0f, 10 / 32.0f, "measured");
}

TEST_F(Fonts, AShortOrMalformedMarkedImageIsIgnored) {
    Sheet sheet = makeSheet("a", {10}, 32, 32, 10);
    const std::vector<unsigned char> good =
        Writers::encodeTga(Writers::markedFontPicture(sheet.layout, sheet.glyphs));
    std::vector<unsigned char> zeroWidth = good;
    // Bytes 12 and 13 of a TGA header hold the width and 14 and 15 the height, low byte first.
    // Setting all four to 0xff claims 65535 by 65535 pixels, which the few bytes that follow
    // cannot supply.
    zeroWidth[12] = zeroWidth[13] = 0;
    std::vector<unsigned char> huge = good;
    huge[12] = huge[13] = huge[14] = huge[15] = 0xff;
    Writers::TgaPicture paletted;
    paletted.width = paletted.height = 32;
    paletted.format = Writers::TgaFormat::Palette8;
    std::vector<unsigned char> noPalette = Writers::encodeTga(paletted);
    // Keeps the 18-byte header and 100 bytes more, so the data ends inside the 256-entry palette,
    // before any pixel.
    noPalette.resize(18 + 100);
    // Each case breaks the image at a different stage of reading: no header, part of one, a size
    // that cannot be used, or too little data behind a complete header.
    const struct {
        const char* what;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"empty", {}},
        {"header cut short", std::vector<unsigned char>(good.begin(), good.begin() + 10)},
        {"pixels cut short", std::vector<unsigned char>(good.begin(), good.end() - 1)},
        {"zero width", zeroWidth},
        {"a size the bytes do not hold", huge},
        {"palette cut short", noPalette},
    };
    for (const auto& c : cases) {
        manager.fonts.clear();
        // Removes what an earlier case may have left, so that the check below speaks for this case
        // alone. If there is no such file, the call merely fails.
        std::remove(folder.file("data/M.tempfont").c_str());
        writeBytes("data/textures/mcopy.tga", c.bytes);
        load("M source m base 1 glyph a 0.5 0.5 0.75 0.75 }");
        expectRect(manager.fonts[0]->glyph('a'), 0.5f, 0.5f, 0.75f, 0.75f, c.what);
        EXPECT_FALSE(exists("data/M.tempfont")) << c.what;
    }
}

TEST_F(Fonts, PalettedAndGreyMarkedImagesAreReadToo) {
    Sheet sheet = makeSheet("a", {10}, 32, 32, 10);
    const Writers::TgaPicture marked = Writers::markedFontPicture(sheet.layout, sheet.glyphs);
    // The same marks in 8 bits: paletted (index = a colour of the marks), and grey (R = G = B).
    Writers::TgaPicture paletted, grey;
    paletted.width = grey.width = 32;
    paletted.height = grey.height = 32;
    paletted.format = Writers::TgaFormat::Palette8;
    grey.format = Writers::TgaFormat::Grey8;
    paletted.palette.assign(256 * 3, 0);
    // The palette indices the marks are mapped to: black, red bright and grey, blue bright and
    // grey, and both bright together. The remaining entries of the 256 stay black.
    const unsigned char colours[][3] = {{0, 0, 0},   {255, 0, 0}, {128, 0, 0},
                                        {0, 0, 255}, {0, 0, 128}, {255, 0, 255}};
    for (int i = 0; i < 6; ++i)
        for (int c = 0; c < 3; ++c) paletted.palette[i * 3 + c] = colours[i][c];
    // Rounds red and blue to 255, 128 or 0 and looks for the colour that has both, so a pixel
    // bright in both gets index 5. A pair that is not in the table keeps index 0, black.
    for (size_t p = 0; p < marked.pixels.size(); p += 3) {
        const unsigned char r = marked.pixels[p], b = marked.pixels[p + 2];
        int index = 0;
        for (int i = 0; i < 6; ++i)
            if (colours[i][0] == (r >= 200  ? 255
                                  : r >= 40 ? 128
                                            : 0) &&
                colours[i][2] == (b >= 200  ? 255
                                  : b >= 40 ? 128
                                            : 0))
                index = i;
        paletted.pixels.push_back(static_cast<unsigned char>(index));
        // A grey pixel has one value for all channels, so the stronger of the two marks is kept
        // and the scanner sees it in red and blue alike.
        grey.pixels.push_back(std::max(r, b));
    }
    for (const Writers::TgaPicture* picture : {&paletted, &grey}) {
        manager.fonts.clear();
        writeBytes("data/textures/pcopy.tga", Writers::encodeTga(*picture));
        load("P source p base 1 glyph a 0 0 0 0 }");
        expectRect(manager.fonts[0]->glyph('a'), 2 / 32.0f, 0, 12 / 32.0f, 10 / 32.0f, "8-bit");
    }
}

TEST_F(Fonts, AFontNameThatIsNoPlainFileNameWritesNoFile) {
    Sheet sheet = makeSheet("a", {10}, 32, 32, 10);
    writeBytes("data/textures/scopy.tga",
               Writers::encodeTga(Writers::markedFontPicture(sheet.layout, sheet.glyphs)));
    // Creates the folder the font's name points to. Otherwise a missing folder would be enough to
    // keep the file from being written, and the check below would prove nothing.
    folder.write("elsewhere/keep.txt", "keep");
    load("../elsewhere/keep source s base 1 glyph a 0 0 0 0 }");
    EXPECT_FALSE(exists("elsewhere/keep.tempfont"));
    // Only the writing depends on the name; the rectangles are measured as for any other font.
    expectRect(manager.fonts[0]->glyph('a'), 2 / 32.0f, 0, 12 / 32.0f, 10 / 32.0f, "still measured");
}

TEST(SampleFonts, TheDescribedRectanglesAreTheMeasuredOnesAndCoverTheTextsBytes) {
    testkit::HeadlessEngine engine;
    testkit::TempDir copy;
    // The sample description read twice: alone, and beside the generated marked images.
    copy.write("data/sample.fnt", testkit::readFile(std::string(QV_RUN_DIR) + "/data/sample.fnt"));
    MaterialManager& manager = *engine.managers->materialManager;
    {
        // The working directory is restored at the end of the block, so the same relative path
        // reads the bare copy here and the run folder in the next block.
        testkit::ScopedWorkingDirectory cwd(copy.path());
        manager.loadFonts("data/sample.fnt");
    }
    const size_t described = manager.fonts.size();
    {
        testkit::ScopedWorkingDirectory cwd(QV_RUN_DIR);
        manager.loadFonts("data/sample.fnt");
    }
    // The second load adds to the first, so the fonts pair up as i without marked images and i + 2
    // with them. The indexing below relies on both counts, hence the ASSERTs.
    ASSERT_EQ(described, 2u);
    ASSERT_EQ(manager.fonts.size(), 4u);
    const std::string needed[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_:.<>#",
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_"};
    for (size_t i = 0; i < 2; ++i) {
        const Font& plain = *manager.fonts[i];
        const Font& measured = *manager.fonts[i + 2];
        EXPECT_EQ(plain.name, i == 0 ? "FONT2" : "MENUFONT");
        EXPECT_GE(measured.texture, 0) << plain.name;
        for (int byte = 0; byte < 256; ++byte) {
            const GlyphRect& p = plain.glyphs[byte];
            const GlyphRect& m = measured.glyphs[byte];
            // A bottom edge of 0 means the byte has no glyph. The description must then have none
            // either, or the two lists of glyphs have drifted apart.
            if (m.bottom == 0) {
                EXPECT_EQ(p.bottom, 0) << plain.name << " " << byte;
                continue;
            }
            // The description's pixel numbers sit half a pixel inside the measured rectangle.
            const float half = 0.5f / 512;
            // A described pixel n is read as (n + 0.5) / 512 and a measured one as n / 512. Right
            // and bottom come from left and top plus a size, so the same half pixel shows on all
            // four edges.
            EXPECT_NEAR(p.left, m.left + half, 1e-6f) << plain.name << " " << byte;
            EXPECT_NEAR(p.top, m.top + half, 1e-6f) << plain.name << " " << byte;
            EXPECT_NEAR(p.right, m.right + half, 1e-6f) << plain.name << " " << byte;
            EXPECT_NEAR(p.bottom, m.bottom + half, 1e-6f) << plain.name << " " << byte;
        }
        // A byte without a glyph has an empty rectangle, so a positive aspect shows that the text
        // can really draw it.
        for (char c : needed[i])
            EXPECT_GT(measured.aspect(static_cast<unsigned char>(c)), 0) << plain.name << " " << c;
    }
}

// The generated sheets as the texts meet them: every glyph of the menu fonts white on a dark edge,
// so light text reads on light pictures, and the underscore, which the texts write for the space,
// without ink.
TEST(SampleFonts, TheirGlyphsStandOnADarkEdgeAndTheUnderscoreIsBlank) {
    testkit::HeadlessEngine engine;
    MaterialManager& manager = *engine.managers->materialManager;
    {
        testkit::ScopedWorkingDirectory cwd(QV_RUN_DIR);
        manager.loadFonts("data/sample.fnt");
    }
    ASSERT_EQ(manager.fonts.size(), 2u);
    for (const auto& font : manager.fonts) {
        TgaImage image;
        // Reads the image the font is drawn from, not the marked one, as the marks say nothing
        // about how the glyphs look.
        ASSERT_EQ(readTgaFile(std::string(QV_RUN_DIR) + "/data/textures/" + font->source + ".tga", image),
                  TextureFileResult::Loaded)
            << font->name;
        ASSERT_EQ(image.bytesPerPixel, 4) << font->name;
        // Counts of (opaque dark, opaque white, any ink) pixels in a glyph's rectangle.
        auto count = [&](unsigned char c, int& dark, int& white, int& inked) {
            const GlyphRect& g = font->glyph(c);
            dark = white = inked = 0;
            for (int y = static_cast<int>(g.top * image.height);
                 y < static_cast<int>(g.bottom * image.height); ++y)
                for (int x = static_cast<int>(g.left * image.width);
                     x < static_cast<int>(g.right * image.width); ++x) {
                    const unsigned char* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
                    if (p[3] > 0) ++inked;
                    if (p[3] > 200 && p[0] < 60) ++dark;
                    if (p[3] > 200 && p[0] > 200) ++white;
                }
        };
        int dark = 0, white = 0, inked = 0;
        // Samples capitals, small letters, a digit and the colon; more than 20 pixels of each kind
        // rules out a few stray ones passing for an edge or a stroke.
        for (unsigned char c : std::string("HELPSTARTquit0:")) {
            count(c, dark, white, inked);
            EXPECT_GT(dark, 20) << font->name << " " << c;
            EXPECT_GT(white, 20) << font->name << " " << c;
        }
        // Any opacity above 0 counts, so even a faint rim around the blank would fail. The aspect
        // check then makes sure the empty glyph still has a width to move the text on.
        count('_', dark, white, inked);
        EXPECT_EQ(inked, 0) << font->name;
        EXPECT_GT(font->aspect('_'), 0.2f) << font->name << ": as wide as a space";
    }
}

}  // namespace
