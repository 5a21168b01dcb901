/*
 * Prepares texture and shader files for GL tests and reads textures back. Pictures are filled in
 * memory and written below the test folder's data directory, where the renderer then loads shaders
 * by name.
 */
#include "tests/support/GlFixtures.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace testkit {

Writers::TgaPicture solidPicture(int width, int height, Writers::TgaFormat format, int r, int g, int b,
                                 int a) {
    Writers::TgaPicture picture;
    picture.width = width;
    picture.height = height;
    picture.format = format;
    const int channels[4] = {r, g, b, a};
    // The format must be set by now, since bytesPerPixel() decides how many channels are taken
    // from the front: 2 x 2 pixels at 3 bytes give 12 bytes.
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < picture.bytesPerPixel(); ++c)
            picture.pixels.push_back(static_cast<unsigned char>(channels[c]));
    return picture;
}

Writers::TgaPicture rowsPicture(int width, const std::vector<std::vector<int>>& rowColours) {
    Writers::TgaPicture picture;
    picture.width = width;
    picture.height = static_cast<int>(rowColours.size());
    picture.format = Writers::TgaFormat::Rgba32;
    // Each colour must hold at least four entries, as they are read without a check.
    for (const auto& colour : rowColours)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) picture.pixels.push_back(static_cast<unsigned char>(colour[c]));
    return picture;
}

void writeTexture(const TempDir& folder, const std::string& name, const Writers::TgaPicture& picture) {
    // A failed assertion returns from this helper only; the calling test runs on with the failure
    // recorded.
    ASSERT_TRUE(Writers::writeTga(folder.file("data/textures/" + name + ".tga"), picture)) << name;
}

int loadShaderFile(Quorvan::GlRenderer& renderer, const TempDir& folder, const std::string& name,
                   const std::string& vertex, const std::string& pixel) {
    // The vertex text must end in a newline, or the PIXEL heading would join its last line.
    folder.write("data/shaders/" + name + ".shader", "VERTEX\n" + vertex + "PIXEL\n" + pixel);
    int handle = renderer.loadShader(name);
    EXPECT_GE(handle, 0) << "shader " << name << " does not build";
    return handle;
}

std::vector<unsigned char> readTexels(unsigned faceTarget, int width, int height) {
    // The size must be that of the bound texture's level 0, because glGetTexImage takes no size
    // and writes the whole image.
    std::vector<unsigned char> texels(static_cast<size_t>(width) * height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(faceTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

}  // namespace testkit
