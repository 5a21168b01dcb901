#include "engine/render/NullRenderer.h"

namespace Quorvan {

bool NullRenderer::init(const char*, int newWidth, int newHeight, int, bool full) {
    ready = 1;
    fullscreen = full;
    if (renderTargetNames.empty()) renderTargetNames.push_back("");
    resize(newWidth, newHeight);
    return true;
}

void NullRenderer::resize(int newWidth, int newHeight) {
    if (newHeight == 0) newHeight = 1;
    width = newWidth;
    height = newHeight;
    aspect = static_cast<float>(newWidth) / static_cast<float>(newHeight);
}

int NullRenderer::loadShader(std::string name) {
    for (size_t i = 0; i < shaderNames.size(); ++i)
        if (shaderNames[i] == name) return static_cast<int>(i);
    if (missingShaders.count(name)) {
        shaderFailed = true;
        return -1;
    }
    shaderNames.push_back(name);
    return static_cast<int>(shaderNames.size()) - 1;
}

int NullRenderer::loadTexture(std::string name, int, int slot) {
    if (slot >= 0 && slot < static_cast<int>(textures.size())) {
        textures[slot].loaded = true;
        return slot;
    }
    Texture texture;
    texture.name = name;
    texture.loaded = true;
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

int NullRenderer::createRenderTarget(std::string name, int, int) {
    for (size_t i = 0; i < renderTargetNames.size(); ++i)
        if (renderTargetNames[i] == name) return static_cast<int>(i);
    renderTargetNames.push_back(name);
    return static_cast<int>(renderTargetNames.size()) - 1;
}

}  // namespace Quorvan
