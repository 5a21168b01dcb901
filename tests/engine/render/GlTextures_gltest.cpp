// Textures under Xvfb: every TGA kind uploads with the right texels and format (odd widths
// included), cube maps land on the cube target face by face, broken files fail with -1, and
// textures come back on their next bind after a change of video mode.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/support/GlEngine.h"
#include "tests/support/GlFixtures.h"

namespace {

using Writers::TgaFormat;
using Writers::TgaPicture;

// Both helpers lean on what the tests set up: the log that the inherited engine gathers, and
// whichever texture is bound at the time.
class GlTextures : public testkit::GlFolderTest {
  protected:
    // Counts whole lines equal to the text, not lines containing it, so a longer line with the
    // same start adds nothing to the count.
    long logged(const std::string& line) { return std::count(engine.log.begin(), engine.log.end(), line); }
    // Reads level 0 of the texture now bound to the target, so the caller must bind first. If GL
    // rejects the query, value stays 0 and could match an expected 0; the glGetError check at the
    // end of the test catches that.
    GLint level0(GLenum target, GLenum parameter) {
        GLint value = 0;
        glGetTexLevelParameteriv(target, 0, parameter, &value);
        return value;
    }
};

// Pixels numbered so that every byte differs and a skewed row shows.
TgaPicture numbered(int width, int height, TgaFormat format) {
    TgaPicture picture;
    picture.width = width;
    picture.height = height;
    picture.format = format;
    // The factor 7 is odd, so the byte values repeat only after 256 steps. The largest picture
    // here, 5 x 3 with 4 bytes a pixel, needs 60.
    for (int i = 0; i < width * height * picture.bytesPerPixel(); ++i)
        picture.pixels.push_back(static_cast<unsigned char>(i * 7 + 3));
    // The palette's 256 RGB entries are filled whatever the format, but only Palette8 looks them
    // up. Its first pixel is 3, which selects palette bytes 9 to 11: the colour 45, 50, 55.
    for (int i = 0; i < 768; ++i) picture.palette.push_back(static_cast<unsigned char>(i * 5));
    return picture;
}

// Builds what a read-back as RGBA bytes should give, pixel by pixel in the picture's own order.
// Formats without alpha expect 255, the value GL supplies for a missing alpha channel.
std::vector<unsigned char> expectedRgba(const TgaPicture& picture) {
    std::vector<unsigned char> rgba;
    for (int i = 0; i < picture.width * picture.height; ++i) {
        switch (picture.format) {
            case TgaFormat::Grey8:
                // A luminance texture reads back as RGBA with its value in red alone.
                rgba.insert(rgba.end(), {picture.pixels[i], 0, 0, 255});
                break;
            case TgaFormat::Palette8: {
                const unsigned char* entry = &picture.palette[3 * picture.pixels[i]];
                rgba.insert(rgba.end(), {entry[0], entry[1], entry[2], 255});
                break;
            }
            case TgaFormat::Rgb24:
                rgba.insert(rgba.end(), {picture.pixels[3 * i], picture.pixels[3 * i + 1],
                                         picture.pixels[3 * i + 2], 255});
                break;
            case TgaFormat::Rgba32:
                rgba.insert(rgba.end(), picture.pixels.begin() + 4 * i, picture.pixels.begin() + 4 * i + 4);
                break;
        }
    }
    return rgba;
}

TEST_F(GlTextures, EveryKindUploadsItsTexelsAndFormat) {
    struct Case {
        const char* name;
        TgaFormat format;
        int width, height;
        int alphaBits, luminanceBits;
    };
    // The odd sizes give rows that are no multiple of four bytes: 3 RGB pixels take 9 bytes, 5
    // take 15. With GL's default unpack alignment of 4, tightly packed rows like these would be
    // read skewed. The palette picture expects 8 alpha bits although its entries are plain RGB.
    const Case cases[] = {
        {"rgb_odd", TgaFormat::Rgb24, 3, 2, 0, 0},    {"rgb_wide", TgaFormat::Rgb24, 5, 3, 0, 0},
        {"rgba", TgaFormat::Rgba32, 5, 3, 8, 0},      {"grey_odd", TgaFormat::Grey8, 3, 3, 0, 8},
        {"palette", TgaFormat::Palette8, 7, 1, 8, 0}, {"tiny", TgaFormat::Rgb24, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TgaPicture picture = numbered(c.width, c.height, c.format);
        testkit::writeTexture(folder, c.name, picture);
        int handle = renderer().getTexture(c.name);
        ASSERT_GE(handle, 0) << c.name;
        const Quorvan::Texture& entry = renderer().textures[handle];
        EXPECT_EQ(entry.width, c.width);
        EXPECT_EQ(entry.height, c.height);
        EXPECT_TRUE(entry.loaded);
        EXPECT_EQ(entry.renderTarget, -1);
        // Bound directly through GL, so the queries below look at the entry's own texture object
        // whatever the renderer bound last.
        glBindTexture(GL_TEXTURE_2D, entry.glTexture);
        EXPECT_EQ(testkit::readTexels(GL_TEXTURE_2D, c.width, c.height), expectedRgba(picture)) << c.name;
        EXPECT_EQ(level0(GL_TEXTURE_2D, GL_TEXTURE_ALPHA_SIZE), c.alphaBits) << c.name;
        EXPECT_EQ(level0(GL_TEXTURE_2D, GL_TEXTURE_LUMINANCE_SIZE), c.luminanceBits) << c.name;
        // GL's default minifying filter uses mipmaps, and a texture with level 0 alone would be
        // incomplete under it, hence the check for plain GL_LINEAR.
        GLint mag = 0, min = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &mag);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &min);
        EXPECT_EQ(mag, GL_LINEAR);
        EXPECT_EQ(min, GL_LINEAR);
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlTextures, ACubeStripGivesSixFacesFromTheTop) {
    const int colours[6][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},
                               {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};
    for (TgaFormat format : {TgaFormat::Rgba32, TgaFormat::Rgb24}) {
        std::vector<TgaPicture> faces;
        // Six faces of 4 x 4 stacked in one column make a strip 4 wide and 24 high. Each face has
        // its own colour, so a swapped or shifted face shows.
        for (const auto& c : colours)
            faces.push_back(testkit::solidPicture(4, 4, TgaFormat::Rgba32, c[0], c[1], c[2], 200));
        TgaPicture strip = Writers::cubeStrip(faces);
        if (format == TgaFormat::Rgb24) {
            // The same strip without alpha: the faces still upload whole, opaque.
            TgaPicture rgb = testkit::solidPicture(4, 24, TgaFormat::Rgb24, 0, 0, 0);
            // Copies three of every four bytes: pixel i moves from offset 4 * i to 3 * i and loses
            // its alpha of 200.
            for (int i = 0; i < 4 * 24; ++i)
                for (int k = 0; k < 3; ++k) rgb.pixels[3 * i + k] = strip.pixels[4 * i + k];
            strip = rgb;
        }
        const std::string name = format == TgaFormat::Rgb24 ? "sky24" : "sky32";
        testkit::writeTexture(folder, name, strip);
        // Kind 2 asks for a cube map. The entry keeps the size of the whole strip, so its height
        // is 24 and not the 4 of one face.
        int handle = renderer().getTextureIndex(name, 2);
        ASSERT_GE(handle, 0);
        const Quorvan::Texture& entry = renderer().textures[handle];
        EXPECT_EQ(entry.width, 4);
        EXPECT_EQ(entry.height, 24);
        EXPECT_EQ(entry.kind, 2);

        // Bound through the renderer it lands on the cube target, not the 2D one.
        glBindTexture(GL_TEXTURE_2D, 0);
        // Both bindings are emptied first, so what is found afterwards can only come from
        // bindTexture.
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        renderer().bindTexture(handle);
        GLint cube = 0, flat = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &cube);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &flat);
        EXPECT_EQ(static_cast<GLuint>(cube), entry.glTexture);
        EXPECT_EQ(flat, 0);
        for (int face = 0; face < 6; ++face) {
            // The six face targets have consecutive values from positive X to negative Z, so
            // adding the index walks the strip from its top.
            std::vector<unsigned char> texels =
                testkit::readTexels(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 4, 4);
            EXPECT_EQ(texels[0], colours[face][0]) << name << " face " << face;
            EXPECT_EQ(texels[1], colours[face][1]) << name << " face " << face;
            EXPECT_EQ(texels[2], colours[face][2]) << name << " face " << face;
            // Index 63 is the alpha of the last of 16 texels (4 * 16 - 1), so the face is checked
            // at its far end as well as at its first texel.
            EXPECT_EQ(texels[63], format == TgaFormat::Rgb24 ? 255 : 200) << name << " face " << face;
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlTextures, MissingAndImpossibleFilesFailAndShortFilesLoadWithZeros) {
    engine.log.clear();
    EXPECT_EQ(renderer().getTexture("absent"), -1);
    EXPECT_EQ(renderer().getTexture("absent"), -1);
    // Two requests log two attempts: a failure is not remembered, and a later call tries the file
    // again.
    EXPECT_EQ(logged("loadtexture absent"), 2);

    // An 18-byte TGA header with no pixels behind it: type 2 is uncompressed true colour, width
    // and height are little-endian 16-bit values, and byte 16 is the bits per pixel.
    auto headerOnly = [](int width, int height) {
        std::string file(18, '\0');
        file[2] = 2;
        file[12] = static_cast<char>(width & 0xff);
        file[13] = static_cast<char>((width >> 8) & 0xff);
        file[14] = static_cast<char>(height & 0xff);
        file[15] = static_cast<char>((height >> 8) & 0xff);
        file[16] = 24;
        return file;
    };
    struct Bad {
        const char* name;
        std::string file;
    };
    // Each file fails in its own way. 0xfff0 is -16 when read as a signed 16-bit height; 30000 x
    // 30000 x 3 is 2.7 billion bytes, more than a signed 32-bit int holds; the stub ends before
    // its header does.
    const Bad bad[] = {{"zero", headerOnly(0, 4)},
                       {"negative", headerOnly(4, 0xfff0)},
                       {"huge", headerOnly(30000, 30000)},
                       {"stub", std::string(10, '\0')}};
    for (const Bad& b : bad) {
        folder.write(std::string("data/textures/") + b.name + ".tga", b.file);
        EXPECT_EQ(renderer().getTexture(b.name), -1) << b.name;
        EXPECT_EQ(logged("loadtexture " + std::string(b.name)), 1);
        // Only the start of the line is compared, since the reason after the colon depends on the
        // file.
        EXPECT_TRUE(std::any_of(engine.log.begin(), engine.log.end(), [&](const std::string& line) {
            return line.rfind(std::string("bad texture file data/textures/") + b.name + ".tga: ", 0) == 0;
        })) << b.name;
    }
    // Failed loads leave no entry behind, neither for the absent file nor for the bad ones.
    EXPECT_TRUE(renderer().textures.empty());

    // A 3 x 2 24-bit file with only its bottom row: the top row comes up zero.
    TgaPicture picture = testkit::solidPicture(3, 2, TgaFormat::Rgb24, 10, 20, 30);
    std::vector<unsigned char> file = Writers::encodeTga(picture);
    // One row is 3 pixels of 3 bytes, so cutting 9 bytes removes exactly the last stored row,
    // which is the top one.
    file.resize(file.size() - 9);
    folder.write("data/textures/short.tga", std::string(file.begin(), file.end()));
    int handle = renderer().getTexture("short");
    ASSERT_GE(handle, 0);
    glBindTexture(GL_TEXTURE_2D, renderer().textures[handle].glTexture);
    std::vector<unsigned char> texels = testkit::readTexels(GL_TEXTURE_2D, 3, 2);
    EXPECT_EQ(std::vector<unsigned char>(texels.begin(), texels.begin() + 4),
              (std::vector<unsigned char>{0, 0, 0, 255}));
    // Byte 12 starts the second row: 3 texels of 4 bytes come before it.
    EXPECT_EQ(std::vector<unsigned char>(texels.begin() + 12, texels.begin() + 16),
              (std::vector<unsigned char>{10, 20, 30, 255}));
}

TEST_F(GlTextures, TexturesComeBackIntoTheirSlotsAfterAVideoModeChange) {
    testkit::writeTexture(folder, "paper", testkit::rowsPicture(3, {{255, 0, 0, 255}, {0, 0, 255, 255}}));
    std::vector<TgaPicture> faces(6, testkit::solidPicture(2, 2, TgaFormat::Rgba32, 0, 200, 0));
    testkit::writeTexture(folder, "box", Writers::cubeStrip(faces));
    int paper = renderer().getTexture("paper");
    int box = renderer().getTextureIndex("box", 2);
    ASSERT_GE(paper, 0);
    ASSERT_GE(box, 0);

    Platform::DisplayMode screen;
    ASSERT_TRUE(Platform::desktopMode(screen));
    renderer().setVideoMode(true, screen.width, screen.height);
    // The entries stay in the table and are only marked as not loaded, so the handles taken
    // earlier remain valid.
    for (const Quorvan::Texture& texture : renderer().textures) EXPECT_FALSE(texture.loaded);
    // Emptied here so that the count below covers the re-load alone and not the first load.
    engine.log.clear();

    renderer().bindTexture(paper);
    EXPECT_EQ(logged("loadtexture paper"), 1);
    EXPECT_TRUE(renderer().textures[paper].loaded);
    // The re-load fills the old slot; a third entry would mean the texture had been added again
    // under a new handle.
    EXPECT_EQ(renderer().textures.size(), 2u);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), renderer().textures[paper].glTexture);
    std::vector<unsigned char> texels = testkit::readTexels(GL_TEXTURE_2D, 3, 2);
    EXPECT_EQ(texels[0], 255);   // top row red
    // Row two starts at byte 12, and blue is the third byte of a texel, hence 14.
    EXPECT_EQ(texels[14], 255);  // bottom row blue

    // The cube map comes back as a cube map.
    renderer().bindTexture(box);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), renderer().textures[box].glTexture);
    // Negative Z is the last of the six faces, and index 1 is the green of its first texel.
    EXPECT_EQ(testkit::readTexels(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 2, 2)[1], 200);

    // Out-of-range handles bind nothing and keep what is bound.
    for (int handle : {-1, 2, 99}) renderer().bindTexture(handle);
    // Handle 2 is the tightest case, one past the end of the two-entry table. The box was bound
    // last, so its cube binding must still stand.
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), renderer().textures[box].glTexture);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A re-load whose file has gone leaves the entry not loaded.
    renderer().releaseGLObjects();
    // The release and the removal must both come before the bind: the bind then has to read the
    // file again and finds none. The slot itself survives and can still be indexed.
    std::remove(folder.file("data/textures/paper.tga").c_str());
    renderer().bindTexture(paper);
    EXPECT_FALSE(renderer().textures[paper].loaded);
}

}  // namespace
