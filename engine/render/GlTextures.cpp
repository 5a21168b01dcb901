// The texture table: lookup by name (shared by every renderer), and the GL renderer's loading of
// TGA files into 2D textures and cube maps, and its binding with lazy re-creation.
#include <GL/glew.h>

#include "engine/core/Log.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Tga.h"
#include "platform/Platform.h"

namespace Quorvan {

int Renderer::getTextureIndex(const std::string& name, int kind) {
    for (size_t i = 0; i < textures.size(); ++i)
        if (textures[i].name == name) return static_cast<int>(i);
    return loadTexture(name, kind, -1);
}

int Renderer::getTexture(const std::string& name) {
    return getTextureIndex(name, 0);
}

namespace {

GLenum targetOfKind(int kind) {
    return kind == kTextureKindCube ? GL_TEXTURE_CUBE_MAP : GL_TEXTURE_2D;
}

void uploadCubeMap(TgaImage& image) {
    // Faces always go up as RGBA: a 24-bit or grey strip is widened first, so no face reads past it.
    widenToRgba(image);
    const int faceHeight = image.height / 6;
    const size_t faceBytes = static_cast<size_t>(image.width) * faceHeight * 4;
    for (int face = 0; face < 6; ++face)
        glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, 0, GL_RGBA, image.width, faceHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, image.pixels.data() + face * faceBytes);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void upload2D(const TgaImage& image) {
    GLenum format = image.bytesPerPixel == 1 ? GL_LUMINANCE : image.bytesPerPixel == 4 ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), image.width, image.height, 0, format,
                 GL_UNSIGNED_BYTE, image.pixels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

}  // namespace

int GlRenderer::loadTexture(std::string name, int kind, int slot) {
    logLine("loadtexture " + name);
    // Without a context there is nothing to upload into; the next request tries again.
    if (!Platform::hasWindow()) return -1;
    TgaImage image;
    if (readTextureFile(name, image) != TextureFileResult::Loaded) return -1;

    const bool intoSlot = slot >= 0 && slot < static_cast<int>(textures.size());
    if (intoSlot && textures[slot].loaded) glDeleteTextures(1, &textures[slot].glTexture);
    GLuint glTexture = 0;
    glGenTextures(1, &glTexture);
    if (intoSlot) {
        textures[slot].glTexture = glTexture;
        textures[slot].loaded = true;
        textures[slot].kind = kind;
    } else {
        Texture entry;
        entry.glTexture = glTexture;
        entry.name = name;
        entry.width = image.width;
        entry.height = image.height;
        entry.loaded = true;
        entry.renderTarget = -1;
        entry.kind = kind;
        textures.push_back(entry);
    }

    // Rows of any width are packed tightly: the GL's default 4-byte alignment would skew odd widths.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(targetOfKind(kind), glTexture);
    if (kind == kTextureKindCube)
        uploadCubeMap(image);
    else
        upload2D(image);
    return intoSlot ? slot : static_cast<int>(textures.size()) - 1;
}

void GlRenderer::bindTexture(int handle) {
    if (handle < 0 || handle >= static_cast<int>(textures.size())) return;
    if (!textures[handle].loaded) {
        if (textures[handle].renderTarget >= 0)
            createFramebuffer(textures[handle].renderTarget);
        else
            loadTexture(textures[handle].name, textures[handle].kind, handle);
    }
    const Texture& texture = textures[handle];
    glBindTexture(targetOfKind(texture.kind), texture.glTexture);
}

}  // namespace Quorvan
