#include "tests/support/GlFixtures.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

namespace testkit {
namespace {

const char* const kUniformNames[Quorvan::kUniformCount] = {
    "tex",          "tex1",          "tex2",           "tex3",          "tex4",
    "tex5",         "tex6",          "tex7",           "param0",        "param1",
    "param2",       "param3",        "param4",         "param5",        "param6",
    "param7",       "shadowTex",     "shadowTexSize",  "shadow_scale",  "shadow_range",
    "shadow_start", "shadowMatrices", "shadow_opacity", "SkinMatrices", "SupportSkinMatrices",
    "BajsSkinMatrices", "Bajs2SkinMatrices", "time",  "resScale",      "alphaCol",
    "basecolor",    "ProjMatrix",    "ModMatrix",      "NormalMatrix",
};

GLuint compile(GLenum kind, const std::string& source) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        ADD_FAILURE() << "shader does not compile: " << log;
    }
    return shader;
}

}  // namespace

Writers::TgaPicture solidPicture(int width, int height, Writers::TgaFormat format, int r, int g, int b, int a) {
    Writers::TgaPicture picture;
    picture.width = width;
    picture.height = height;
    picture.format = format;
    const int channels[4] = {r, g, b, a};
    for (int i = 0; i < width * height; ++i)
        for (int c = 0; c < picture.bytesPerPixel(); ++c) picture.pixels.push_back(static_cast<unsigned char>(channels[c]));
    return picture;
}

Writers::TgaPicture rowsPicture(int width, const std::vector<std::vector<int>>& rowColours) {
    Writers::TgaPicture picture;
    picture.width = width;
    picture.height = static_cast<int>(rowColours.size());
    picture.format = Writers::TgaFormat::Rgba32;
    for (const auto& colour : rowColours)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) picture.pixels.push_back(static_cast<unsigned char>(colour[c]));
    return picture;
}

void writeTexture(const TempDir& folder, const std::string& name, const Writers::TgaPicture& picture) {
    ASSERT_TRUE(Writers::writeTga(folder.file("data/textures/" + name + ".tga"), picture)) << name;
}

int installShader(Quorvan::GlRenderer& renderer, const std::string& name, const std::string& vertex,
                  const std::string& pixel) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, pixel);
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        ADD_FAILURE() << "program " << name << " does not link";
        return -1;
    }
    Quorvan::ShaderProgram record;
    record.name = name;
    record.loaded = true;
    record.currentProgram = program;
    record.programs[0] = program;
    record.vertexShaders[0] = vs;
    record.pixelShaders[0] = fs;
    for (int i = 0; i < Quorvan::kUniformCount; ++i)
        for (int slot = 0; slot < Quorvan::kShaderVariantSlots; ++slot)
            record.uniforms[slot][i] = slot == 0 ? glGetUniformLocation(program, kUniformNames[i]) : -1;
    renderer.shaders.push_back(record);
    return static_cast<int>(renderer.shaders.size()) - 1;
}

std::vector<unsigned char> readTexels(unsigned faceTarget, int width, int height) {
    std::vector<unsigned char> texels(static_cast<size_t>(width) * height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(faceTarget, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

}  // namespace testkit
