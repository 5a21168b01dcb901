#pragma once
// GL test fixtures for textures, shaders and materials: pictures written as TGA files and shader
// files written into a test's data folder, and texture read-back.
#include <string>
#include <vector>

#include "engine/render/GlRenderer.h"
#include "tests/support/TempDir.h"
#include "tools/writers/TgaWriter.h"

namespace testkit {

// A picture of one colour (r, g, b, a; Grey8 takes r, Rgb24 ignores a).
Writers::TgaPicture solidPicture(int width, int height, Writers::TgaFormat format, int r, int g, int b,
                                 int a = 255);
// A 32-bit picture whose rows (top first) take the given RGBA colours in turn.
Writers::TgaPicture rowsPicture(int width, const std::vector<std::vector<int>>& rowColours);
// Writes folder/data/textures/<name>.tga.
void writeTexture(const TempDir& folder, const std::string& name, const Writers::TgaPicture& picture);

// Writes folder/data/shaders/<name>.shader with a vertex and a pixel section and loads it through
// the renderer; the shader handle, or -1 (with a test failure) when it does not build.
int loadShaderFile(Quorvan::GlRenderer& renderer, const TempDir& folder, const std::string& name,
                   const std::string& vertex, const std::string& pixel);

// The RGBA texels of level 0 of a bound texture target (GL_TEXTURE_2D or a cube face), top row of
// the GL image first.
std::vector<unsigned char> readTexels(unsigned faceTarget, int width, int height);

}  // namespace testkit
