// The TGA decoder: layouts of every kind, the row flip and colour order, palettes, broken headers
// and short files; the writer's files read back as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/Tga.h"
#include "tests/support/TestEngine.h"
#include "tools/writers/TgaWriter.h"

namespace {

using Quorvan::TgaImage;
using Writers::TgaFormat;
using Writers::TgaPicture;

std::vector<unsigned char> header(int width, int height, int bits, int colourMapType = 0, int idLength = 0) {
    std::vector<unsigned char> h(18, 0);
    h[0] = static_cast<unsigned char>(idLength);
    h[1] = static_cast<unsigned char>(colourMapType);
    h[2] = colourMapType == 1 ? 1 : 2;
    if (colourMapType == 1) h[6] = 1;  // 256 entries
    h[12] = static_cast<unsigned char>(width & 0xff);
    h[13] = static_cast<unsigned char>((width >> 8) & 0xff);
    h[14] = static_cast<unsigned char>(height & 0xff);
    h[15] = static_cast<unsigned char>((height >> 8) & 0xff);
    h[16] = static_cast<unsigned char>(bits);
    return h;
}

bool decode(const std::vector<unsigned char>& file, TgaImage& image, std::string* reason = nullptr) {
    return Quorvan::decodeTga(file.data(), file.size(), image, reason);
}

TEST(Tga, A24BitFileStoredBottomUpArrivesTopRowFirstInRgbOrder) {
    std::vector<unsigned char> file = header(2, 2, 24);
    // Bottom row: blue, green; top row: red, white (each pixel blue, green, red in the file).
    for (unsigned char b : {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255}) file.push_back(b);
    TgaImage image;
    ASSERT_TRUE(decode(file, image));
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 2);
    EXPECT_EQ(image.bytesPerPixel, 3);
    EXPECT_FALSE(image.truncated);
    EXPECT_EQ(image.pixels, (std::vector<unsigned char>{255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0}));
}

TEST(Tga, EveryKindAndOddWidthsReadBackAsWritten) {
    struct Case {
        TgaFormat format;
        int width, height;
        int bytesPerPixel;
    };
    const Case cases[] = {
        {TgaFormat::Rgb24, 3, 1, 3}, {TgaFormat::Rgb24, 5, 3, 3}, {TgaFormat::Rgba32, 7, 2, 4},
        {TgaFormat::Grey8, 5, 4, 1}, {TgaFormat::Grey8, 1, 1, 1}, {TgaFormat::Palette8, 3, 3, 4},
    };
    for (const Case& c : cases) {
        TgaPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.format = c.format;
        const int fileBytes = picture.bytesPerPixel();
        for (int i = 0; i < c.width * c.height * fileBytes; ++i)
            picture.pixels.push_back(static_cast<unsigned char>(i * 37 + 11));
        for (int i = 0; i < 768; ++i) picture.palette.push_back(static_cast<unsigned char>(255 - i % 256));
        TgaImage image;
        ASSERT_TRUE(decode(Writers::encodeTga(picture), image)) << c.width << "x" << c.height;
        EXPECT_EQ(image.bytesPerPixel, c.bytesPerPixel);
        std::vector<unsigned char> expected;
        if (c.format == TgaFormat::Palette8) {
            for (unsigned char index : picture.pixels) {
                for (int k = 0; k < 3; ++k) expected.push_back(picture.palette[3 * index + k]);
                expected.push_back(255);
            }
        } else {
            expected = picture.pixels;
        }
        EXPECT_EQ(image.pixels, expected)
            << c.width << "x" << c.height << " format " << static_cast<int>(c.format);
    }
}

TEST(Tga, PaletteImagesAreOpaqueAndEntry255StaysInsideThePalette) {
    std::vector<unsigned char> file = header(2, 1, 8, 1);
    std::vector<unsigned char> palette(768, 0);
    palette[3 * 255 + 0] = 10;  // blue
    palette[3 * 255 + 1] = 20;  // green
    palette[3 * 255 + 2] = 30;  // red
    palette[0] = 99;            // blue of entry 0: not an alpha for anyone
    file.insert(file.end(), palette.begin(), palette.end());
    file.push_back(255);
    file.push_back(0);
    TgaImage image;
    ASSERT_TRUE(decode(file, image));
    EXPECT_EQ(image.pixels, (std::vector<unsigned char>{30, 20, 10, 255, 0, 0, 99, 255}));
}

// What the header says and the decoding ignores is named, and the file still decodes as every file
// does: here two rows stored top row first still come out flipped.
TEST(Tga, WhatTheDecodingIgnoresIsNamed) {
    struct Case {
        const char* what;
        int offset;  // a header byte to set, -1 for none
        int value;
        int bits;
        const char* unhonoured;
    };
    const Case cases[] = {
        {"as the decoding reads it", -1, 0, 24, ""}, {"run-length encoded", 2, 10, 24, "run-length encoding"},
        {"16 bits", -1, 0, 16, "16 bits per pixel"}, {"top-left origin", 17, 0x20, 24, "a top-left origin"},
        {"alpha bits only", 17, 0x08, 32, ""},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> file = header(1, 2, c.bits);
        if (c.offset >= 0) file[c.offset] = static_cast<unsigned char>(c.value);
        const int bytes = c.bits == 32 ? 4 : 3;
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < bytes; ++i) file.push_back(static_cast<unsigned char>(10 * (row + 1)));
        TgaImage image;
        ASSERT_TRUE(decode(file, image)) << c.what;
        EXPECT_EQ(image.unhonoured, c.unhonoured) << c.what;
        EXPECT_EQ(image.pixels[0], 20) << c.what;  // the second stored row is the top row
        EXPECT_EQ(image.pixels[static_cast<size_t>(bytes)], 10) << c.what;
    }
    // A palette of 16 entries is read as 256, and everything ignored is named at once.
    std::vector<unsigned char> file = header(1, 1, 16, 1);
    file[5] = 16;
    file[6] = 0;
    file[2] = 9;
    file[17] = 0x20;
    file.resize(file.size() + 768 + 3, 0);
    TgaImage image;
    ASSERT_TRUE(decode(file, image));
    EXPECT_EQ(image.unhonoured,
              "run-length encoding, a palette of 16 entries, 16 bits per pixel, a top-left origin");
    EXPECT_EQ(image.bytesPerPixel, 4);
}

TEST(Tga, ImpossibleHeadersFail) {
    struct Case {
        std::vector<unsigned char> file;
        const char* reason;
    };
    std::vector<unsigned char> cut = header(2, 2, 24);
    cut.resize(17);
    const Case cases[] = {
        {{}, "header cut short"},
        {cut, "header cut short"},
        {header(0, 4, 24), "width or height not above 0"},
        {header(4, 0, 24), "width or height not above 0"},
        {header(0xffff, 4, 32), "width or height not above 0"},  // -1 as a signed 16-bit number
        {header(4, 0x8000, 8), "width or height not above 0"},   // -32768
        {header(20000, 1, 8), "image too large"},
        {header(8192, 8192, 32), "image too large"},
    };
    for (const Case& c : cases) {
        TgaImage image;
        image.width = 9;
        std::string reason;
        EXPECT_FALSE(decode(c.file, image, &reason)) << c.reason;
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(image.width, 0);
        EXPECT_TRUE(image.pixels.empty());
    }
}

TEST(Tga, ShortPixelDataLoadsWithTheMissingPixelsZero) {
    // 2 x 2 at 32 bits: only the bottom row and one byte of the top row are there.
    std::vector<unsigned char> file = header(2, 2, 32);
    for (unsigned char b : {1, 2, 3, 4, 5, 6, 7, 8, 9}) file.push_back(b);
    TgaImage image;
    ASSERT_TRUE(decode(file, image));
    EXPECT_TRUE(image.truncated);
    EXPECT_EQ(image.pixels, (std::vector<unsigned char>{0, 0, 9, 0, 0, 0, 0, 0, 3, 2, 1, 4, 7, 6, 5, 8}));

    // A palette image cut inside its palette: black, opaque pixels.
    std::vector<unsigned char> shortPalette = header(3, 1, 8, 1);
    shortPalette.resize(shortPalette.size() + 100, 7);
    ASSERT_TRUE(decode(shortPalette, image));
    EXPECT_TRUE(image.truncated);
    EXPECT_EQ(image.pixels, (std::vector<unsigned char>{7, 7, 7, 255, 7, 7, 7, 255, 7, 7, 7, 255}));
}

TEST(Tga, TheIdFieldIsSkipped) {
    std::vector<unsigned char> file = header(1, 1, 24, 0, 3);
    for (int b : {97, 98, 99, 30, 20, 10}) file.push_back(static_cast<unsigned char>(b));
    TgaImage image;
    ASSERT_TRUE(decode(file, image));
    EXPECT_EQ(image.pixels, (std::vector<unsigned char>{10, 20, 30}));
}

// Widened in place from the last pixel back: a pixel read after its bytes were covered would show.
TEST(Tga, WideningToRgbaKeepsColoursAndAddsOpaqueAlpha) {
    TgaImage grey;
    grey.width = 3;
    grey.height = 1;
    grey.bytesPerPixel = 1;
    grey.pixels = {5, 200, 9};
    Quorvan::widenToRgba(grey);
    EXPECT_EQ(grey.bytesPerPixel, 4);
    EXPECT_EQ(grey.pixels, (std::vector<unsigned char>{5, 5, 5, 255, 200, 200, 200, 255, 9, 9, 9, 255}));
    TgaImage rgb;
    rgb.width = 1;
    rgb.height = 3;
    rgb.bytesPerPixel = 3;
    rgb.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    Quorvan::widenToRgba(rgb);
    EXPECT_EQ(rgb.pixels, (std::vector<unsigned char>{1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255}));
    TgaImage rgba = rgb;
    Quorvan::widenToRgba(rgba);
    EXPECT_EQ(rgba.pixels, rgb.pixels);
}

// The rows the file holds land in their places, and what it lacks is zero however large the
// picture: a header alone gives the whole picture of its size.
TEST(Tga, LargePicturesCutShortKeepTheirSizeAndTheRowsThatAreThere) {
    TgaImage image;
    ASSERT_TRUE(decode(header(4096, 4096, 32), image));
    EXPECT_TRUE(image.truncated);
    EXPECT_EQ(image.width, 4096);
    EXPECT_EQ(image.pixels.size(), 4096u * 4096u * 4u);
    EXPECT_TRUE(
        std::all_of(image.pixels.begin(), image.pixels.end(), [](unsigned char b) { return b == 0; }));

    struct Case {
        int bits, colourMapType;
        int bytesIn, bytesOut;
    };
    // A palette image of 24 or 32 bits takes each pixel's index from the pixel's first byte.
    for (const Case& c : {Case{24, 0, 3, 3}, Case{32, 0, 4, 4}, Case{8, 0, 1, 1}, Case{8, 1, 1, 4},
                          Case{24, 1, 3, 4}, Case{32, 1, 4, 4}}) {
        const int width = 301, height = 200, rowsThere = 150;
        std::vector<unsigned char> file = header(width, height, c.bits, c.colourMapType);
        std::vector<unsigned char> palette(768);
        for (int i = 0; i < 768; ++i) palette[static_cast<size_t>(i)] = static_cast<unsigned char>(i * 7 + 1);
        if (c.colourMapType == 1) file.insert(file.end(), palette.begin(), palette.end());
        // 150 whole rows and half of the next; byte k of stored row r is (r * 31 + k) mod 251.
        const int stored = (rowsThere * width + width / 2) * c.bytesIn;
        for (int i = 0; i < stored; ++i) {
            const int r = i / (width * c.bytesIn), k = i % (width * c.bytesIn);
            file.push_back(static_cast<unsigned char>((r * 31 + k) % 251));
        }
        ASSERT_TRUE(decode(file, image)) << c.bits;
        EXPECT_TRUE(image.truncated);
        ASSERT_EQ(image.pixels.size(), static_cast<size_t>(width * height * c.bytesOut));
        auto expected = [&](int row, int x, int channel) -> int {
            const int r = height - 1 - row;  // the stored row
            const int first = (r * width + x) * c.bytesIn;
            if (first >= stored) {
                if (c.colourMapType == 1)
                    return channel == 3 ? 255 : palette[static_cast<size_t>(2 - channel)];
                return 0;
            }
            auto byte = [&](int k) { return (r * 31 + (x * c.bytesIn + k)) % 251; };
            if (c.colourMapType == 1)
                return channel == 3 ? 255 : palette[static_cast<size_t>(3 * byte(0) + 2 - channel)];
            if (c.bytesIn == 1) return byte(0);
            return channel == 3 ? byte(3) : byte(2 - channel);
        };
        int wrong = 0;
        for (int row = 0; row < height; ++row)
            for (int x = 0; x < width; ++x)
                for (int channel = 0; channel < c.bytesOut; ++channel)
                    if (image.pixels[static_cast<size_t>((row * width + x) * c.bytesOut + channel)] !=
                        expected(row, x, channel))
                        ++wrong;
        EXPECT_EQ(wrong, 0) << c.bits << " bits, colour map " << c.colourMapType;
    }
}

TEST(Tga, TheCubeStripStacksSixFacesFromTheTop) {
    std::vector<TgaPicture> faces;
    for (int f = 0; f < 6; ++f) {
        TgaPicture face;
        face.width = face.height = 2;
        face.format = TgaFormat::Rgb24;
        face.pixels.assign(12, static_cast<unsigned char>(10 * f));
        faces.push_back(face);
    }
    TgaPicture strip = Writers::cubeStrip(faces);
    ASSERT_EQ(strip.width, 2);
    ASSERT_EQ(strip.height, 12);
    TgaImage image;
    ASSERT_TRUE(decode(Writers::encodeTga(strip), image));
    for (int row = 0; row < 12; ++row) {
        EXPECT_EQ(image.pixels[row * 8], 10 * (row / 2)) << row;
        EXPECT_EQ(image.pixels[row * 8 + 3], 255) << row;
    }
}

TEST(TextureFile, MissingInvalidAndGoodFiles) {
    testkit::HeadlessEngine engine{testkit::Workdir::Temporary};
    testkit::TempDir& folder = engine.folder;
    TgaPicture picture;
    picture.width = 3;
    picture.height = 2;
    picture.format = TgaFormat::Rgb24;
    picture.pixels.assign(18, 50);
    ASSERT_TRUE(Writers::writeTga(folder.file("data/textures/Sub/Good.tga"), picture));
    std::vector<unsigned char> bad = header(0, 3, 24);
    folder.write("data/textures/bad.tga", std::string(bad.begin(), bad.end()));
    std::vector<unsigned char> flipped = header(1, 1, 24);
    flipped[17] = 0x20;
    flipped.resize(flipped.size() + 3, 7);
    folder.write("data/textures/flipped.tga", std::string(flipped.begin(), flipped.end()));

    TgaImage image;
    engine.log.clear();
    EXPECT_EQ(Quorvan::readTextureFile("nothing", image), Quorvan::TextureFileResult::Missing);
    EXPECT_TRUE(engine.log.empty());
    EXPECT_EQ(Quorvan::readTextureFile("bad", image), Quorvan::TextureFileResult::Invalid);
    EXPECT_EQ(engine.log, std::vector<std::string>{
                              "bad texture file data/textures/bad.tga: width or height not above 0"});
    // Names are found whatever their case on disk, and a backslash is a folder separator.
    EXPECT_EQ(Quorvan::readTextureFile("sub\\good", image), Quorvan::TextureFileResult::Loaded);
    EXPECT_EQ(image.width, 3);
    EXPECT_EQ(image.pixels.size(), 18u);
    // Read from the file as from memory, also where the file ends inside a row.
    std::vector<unsigned char> cut = header(5, 4, 32);
    for (int i = 0; i < 2 * 5 * 4 + 7; ++i) cut.push_back(static_cast<unsigned char>(i * 13));
    folder.write("data/textures/cut.tga", std::string(cut.begin(), cut.end()));
    TgaImage fromMemory;
    ASSERT_TRUE(decode(cut, fromMemory));
    EXPECT_EQ(Quorvan::readTextureFile("cut", image), Quorvan::TextureFileResult::Loaded);
    EXPECT_TRUE(image.truncated);
    EXPECT_EQ(image.pixels, fromMemory.pixels);
    // A file read otherwise than stored loads, and one line says what was ignored.
    engine.log.clear();
    EXPECT_EQ(Quorvan::readTextureFile("flipped", image), Quorvan::TextureFileResult::Loaded);
    EXPECT_EQ(engine.log,
              std::vector<std::string>{"texture file data/textures/flipped.tga read otherwise than "
                                       "stored, ignoring a top-left origin"});
}

}  // namespace
