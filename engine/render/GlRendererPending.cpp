// Renderer operations whose full forms arrive with textures, render targets and particles.
// Until then they keep the renderer usable: nothing is drawn and nothing is created.
#include <GL/glew.h>

#include <algorithm>

#include "engine/render/GlRenderer.h"

namespace Quorvan {

void GlRenderer::setViewport(float x, float y, float w, float h) {
    const RenderTarget& target = renderTargets.at(static_cast<size_t>(boundTarget));
    int px = static_cast<int>(x * target.width);
    int py = static_cast<int>(y * target.height);
    viewportPixelWidth = static_cast<int>(w * target.width);
    viewportPixelHeight = static_cast<int>(h * target.height);
    glViewport(px, py, viewportPixelWidth, viewportPixelHeight);
}

int GlRenderer::getMaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

int GlRenderer::loadTexture(std::string, int, int) { return -1; }
void GlRenderer::begin2D() {}
void GlRenderer::renderGuiList(bool) {}
void GlRenderer::renderParticles(ParticleSystem*, Vec3, Vec3, Vec3) {}
void GlRenderer::renderPostEffect(Material*, float, float, float, float) {}
void GlRenderer::bindRenderTarget(int, bool) {}
int GlRenderer::createRenderTarget(std::string, int, int) { return -1; }
void GlRenderer::resizeRenderTarget(int, int, int) {}
void GlRenderer::bindTexture(int) {}
void GlRenderer::createFramebuffer(int) {}

}  // namespace Quorvan
