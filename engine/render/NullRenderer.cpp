/*
 * Keeps the renderer's records without a graphics device: a handle is the index of an entry in the
 * shader, texture or render target list. Entries are only appended, so handles already given out
 * stay valid.
 */
#include "engine/render/NullRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Tga.h"

namespace Quorvan {

bool NullRenderer::init(const char*, int newWidth, int newHeight, int, bool full) {
    ready = 1;
    fullscreen = full;
    // The unnamed entry takes index 0, so targets created after init start at 1. A repeated init
    // does not add it again.
    if (renderTargetNames.empty()) renderTargetNames.push_back("");
    resize(newWidth, newHeight);
    return true;
}

void NullRenderer::resize(int newWidth, int newHeight) {
    // Avoids a division by zero in the aspect ratio: 800 by 0 is treated as 800 by 1.
    if (newHeight == 0) newHeight = 1;
    width = newWidth;
    height = newHeight;
    aspect = static_cast<float>(newWidth) / static_cast<float>(newHeight);
}

int NullRenderer::loadShader(std::string name) {
    // Known names are found before missingShaders is consulted, so a shader that has loaded once
    // keeps its handle.
    for (size_t i = 0; i < shaderNames.size(); ++i)
        if (shaderNames[i] == name) return static_cast<int>(i);
    if (missingShaders.count(name)) {
        shaderFailed = true;
        return -1;
    }
    shaderNames.push_back(name);
    return static_cast<int>(shaderNames.size()) - 1;
}

int NullRenderer::loadTexture(std::string name, int kind, int slot) {
    logLine("loadtexture " + name);
    TgaImage image;
    if (readTextureFile(name, image) != TextureFileResult::Loaded) return -1;
    // A valid slot reuses that entry and its handle; any other slot value appends a new texture,
    // without a search by name.
    if (slot >= 0 && slot < static_cast<int>(textures.size())) {
        textures[slot].loaded = true;
        return slot;
    }
    Texture texture;
    texture.name = name;
    texture.width = image.width;
    texture.height = image.height;
    texture.loaded = true;
    texture.kind = kind;
    textures.push_back(texture);
    return static_cast<int>(textures.size()) - 1;
}

void NullRenderer::setVideoMode(bool full, int newWidth, int newHeight) {
    fullscreen = full;
    ready = 1;
    resize(newWidth, newHeight);
    windowShown = true;
    active = true;
}

int NullRenderer::createRenderTarget(std::string name, int targetWidth, int targetHeight) {
    for (size_t i = 0; i < renderTargetNames.size(); ++i)
        if (renderTargetNames[i] == name) return static_cast<int>(i);
    Texture colour;
    colour.name = name;
    colour.width = targetWidth;
    colour.height = targetHeight;
    colour.loaded = true;
    // Read before the name is appended, so it equals the index returned below.
    colour.renderTarget = static_cast<int>(renderTargetNames.size());
    textures.push_back(colour);
    renderTargetNames.push_back(name);
    return static_cast<int>(renderTargetNames.size()) - 1;
}

}  // namespace Quorvan
