// Render targets (EXT frame-buffer objects with a colour and a depth texture), the viewport in
// fractions of the bound target, the 2D projection, the full-screen post-effect quad and the
// drawing of the GUI list.
#include <GL/glew.h>

#include <algorithm>

#include "engine/render/GlRenderer.h"
#include "platform/Platform.h"

namespace Quorvan {
namespace {

constexpr int kMinTargetSize = 8;

GLuint makeTargetTexture(int width, int height, bool depth) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const GLint filter = depth ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    if (depth)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, width, height, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_SHORT, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

}  // namespace

bool GlRenderer::isRenderTarget(int target) const {
    return target >= 0 && target < static_cast<int>(renderTargets.size());
}

int GlRenderer::clampTargetSize(int size) {
    return std::clamp(size, kMinTargetSize, std::max(kMinTargetSize, getMaxTextureSize()));
}

void GlRenderer::deleteTargetObjects(int target) {
    if (target <= 0 || !isRenderTarget(target)) return;
    RenderTarget& rt = renderTargets[target];
    if (!rt.created) return;
    glDeleteFramebuffersEXT(1, &rt.framebuffer);
    GLuint depth = static_cast<GLuint>(rt.depthTexture);
    glDeleteTextures(1, &depth);
    if (rt.colourTexture >= 0 && rt.colourTexture < static_cast<int>(textures.size())) {
        Texture& colour = textures[rt.colourTexture];
        if (colour.loaded) glDeleteTextures(1, &colour.glTexture);
        colour.loaded = false;
    }
    rt.created = false;
}

int GlRenderer::createRenderTarget(std::string name, int targetWidth, int targetHeight) {
    if (!framebuffersSupported) return -1;
    for (size_t i = 0; i < renderTargets.size(); ++i) {
        if (renderTargets[i].name != name) continue;
        // The empty name is the back buffer's: it has no objects of its own to make again.
        if (i == 0) return 0;
        deleteTargetObjects(static_cast<int>(i));
        createFramebuffer(static_cast<int>(i));
        return static_cast<int>(i);
    }

    const int index = static_cast<int>(renderTargets.size());
    Texture colour;
    colour.name = name;
    colour.width = clampTargetSize(targetWidth);
    colour.height = clampTargetSize(targetHeight);
    colour.renderTarget = index;
    textures.push_back(colour);

    RenderTarget target;
    target.colourTexture = static_cast<int>(textures.size()) - 1;
    target.width = colour.width;
    target.height = colour.height;
    target.name = name;
    renderTargets.push_back(target);
    createFramebuffer(index);
    return index;
}

void GlRenderer::createFramebuffer(int target) {
    if (!framebuffersSupported || target <= 0 || !isRenderTarget(target)) return;
    RenderTarget& rt = renderTargets[target];
    GLuint framebuffer = 0;
    glGenFramebuffersEXT(1, &framebuffer);
    GLuint colour = makeTargetTexture(rt.width, rt.height, false);
    GLuint depth = makeTargetTexture(rt.width, rt.height, true);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, colour, 0);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D, depth, 0);
    // An incomplete frame buffer draws nothing; the status is asked for and not acted upon.
    glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);

    rt.framebuffer = framebuffer;
    rt.depthTexture = static_cast<int>(depth);
    rt.drawnAll = true;  // new textures hold nothing known
    if (rt.colourTexture >= 0 && rt.colourTexture < static_cast<int>(textures.size())) {
        Texture& entry = textures[rt.colourTexture];
        entry.glTexture = colour;
        entry.loaded = true;
        entry.width = rt.width;
        entry.height = rt.height;
    }
    rt.created = true;

    // Drawing goes on into the target the renderer has bound, also when a sampled colour texture
    // brought this one back in the middle of a pass.
    const RenderTarget& bound = renderTargets[isRenderTarget(boundTarget) ? boundTarget : 0];
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, bound.created ? bound.framebuffer : 0);
}

void GlRenderer::resizeRenderTarget(int target, int targetWidth, int targetHeight) {
    // Target 0 follows the window's client area.
    if (!framebuffersSupported || target <= 0 || !isRenderTarget(target)) return;
    deleteTargetObjects(target);
    RenderTarget& rt = renderTargets[target];
    rt.width = clampTargetSize(targetWidth);
    rt.height = clampTargetSize(targetHeight);
    rt.created = false;
    createFramebuffer(target);
}

void GlRenderer::bindRenderTarget(int target, bool clear) {
    if (!framebuffersSupported || !isRenderTarget(target)) return;
    boundTarget = target;
    RenderTarget& rt = renderTargets[target];
    if (!rt.created && target > 0) createFramebuffer(target);
    glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, rt.framebuffer);
    if (clear) {
        setClearColour(1.0f, 1.0f, 1.0f, 0.0f);
        if (target > 0) {
            clearBoundTarget();
        } else if (!backBufferClean ||
                   !std::equal(glClearColourNow, glClearColourNow + 4, backBufferClearColour)) {
            // The frame's end clears the back buffer in the same white that the post chain binds
            // it with: nothing drawn since, that second clear would change no pixel.
            glClear(GL_COLOR_BUFFER_BIT | depthClearBits());
            backBufferCleared();
        }
    }
    // Drawing goes on in the viewport the GL has, until the next setViewport.
    markViewportDrawn();
    if (rt.framebuffer == 0)
        glEnable(GL_MULTISAMPLE);
    else
        glDisable(GL_MULTISAMPLE);
}

void GlRenderer::markViewportDrawn() {
    if (boundTarget <= 0 || !isRenderTarget(boundTarget)) return;
    RenderTarget& rt = renderTargets[boundTarget];
    if (rt.drawnAll) return;
    const int x0 = std::clamp(viewportRect[0], 0, rt.width);
    const int y0 = std::clamp(viewportRect[1], 0, rt.height);
    const int x1 = std::clamp(viewportRect[0] + viewportRect[2], 0, rt.width);
    const int y1 = std::clamp(viewportRect[1] + viewportRect[3], 0, rt.height);
    if (x1 <= x0 || y1 <= y0) return;
    int* d = rt.drawn;
    if (d[2] <= d[0] || d[3] <= d[1]) {
        d[0] = x0, d[1] = y0, d[2] = x1, d[3] = y1;
    } else {
        d[0] = std::min(d[0], x0), d[1] = std::min(d[1], y0);
        d[2] = std::max(d[2], x1), d[3] = std::max(d[3], y1);
    }
}

void GlRenderer::clearBoundTarget() {
    RenderTarget& rt = renderTargets[boundTarget];
    // With depth writes off a clear keeps the depth: the drawn part is not clean afterwards then.
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    GLboolean colourWrites[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourWrites);
    const bool allColour = colourWrites[0] && colourWrites[1] && colourWrites[2] && colourWrites[3];
    int x0 = 0, y0 = 0, x1 = rt.width, y1 = rt.height;  // the part to clear
    if (!rt.drawnAll) x0 = rt.drawn[0], y0 = rt.drawn[1], x1 = rt.drawn[2], y1 = rt.drawn[3];
    const long long drawnArea = x1 > x0 && y1 > y0 ? static_cast<long long>(x1 - x0) * (y1 - y0) : 0;
    const long long area = static_cast<long long>(rt.width) * rt.height;
    const bool textureClear = glClearTexSubImage && (GLEW_VERSION_4_4 || GLEW_ARB_clear_texture) &&
                              allColour && rt.colourTexture >= 0 &&
                              rt.colourTexture < static_cast<int>(textures.size());
    if (drawnArea == 0) {
        // Nothing drawn since the last clear: the target is clear.
    } else if (textureClear) {
        // A target grown for super-sampling keeps its size when the setting goes down, and the
        // image seldom fills it: only the part drawn since the last clear is cleared, filled like
        // memory (a clear of the frame buffer would cover all of it, a scissored one is drawn).
        float depth = 1;
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &depth);
        glClearTexSubImage(textures[rt.colourTexture].glTexture, 0, x0, y0, 0, x1 - x0, y1 - y0, 1, GL_RGBA,
                           GL_FLOAT, glClearColourNow);
        if (depthWrites)
            glClearTexSubImage(static_cast<GLuint>(rt.depthTexture), 0, x0, y0, 0, x1 - x0, y1 - y0, 1,
                               GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
    } else if (drawnArea * 3 < area) {
        // Some drivers clear a scissored part by drawing it, dearer per pixel than a whole clear:
        // only a small part is worth it.
        glEnable(GL_SCISSOR_TEST);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_SCISSOR_TEST);
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (!depthWrites) return;  // the drawn part's depth stayed: it counts as drawn still
    rt.drawnAll = false;
    rt.drawn[0] = rt.drawn[1] = rt.drawn[2] = rt.drawn[3] = 0;
}

int GlRenderer::getMaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

void GlRenderer::setViewport(float x, float y, float w, float h) {
    if (!isRenderTarget(boundTarget)) return;
    const RenderTarget& target = renderTargets[boundTarget];
    const int px = static_cast<int>(x * static_cast<float>(target.width));
    const int py = static_cast<int>(y * static_cast<float>(target.height));
    viewportPixelWidth = static_cast<int>(w * static_cast<float>(target.width));
    viewportPixelHeight = static_cast<int>(h * static_cast<float>(target.height));
    if (viewportPixelHeight == 0) viewportPixelHeight = 1;
    glViewport(px, py, viewportPixelWidth, viewportPixelHeight);
    viewportRect[0] = px, viewportRect[1] = py;
    viewportRect[2] = viewportPixelWidth, viewportRect[3] = viewportPixelHeight;
    markViewportDrawn();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    modelView = kMat4Identity;  // the mesh drawing's copy of the model-view matrix starts over
}

void GlRenderer::begin2D() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, 1.0, 0.0, 1.0, -1.0, 1000.0);
    // GUI y runs down from the top of the viewport.
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.0f, -1.0f, 0.0f);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
}

void GlRenderer::renderPostEffect(Material* material, float x, float y, float w, float h) {
    if (!shadersSupported || !material) return;
    drawingIntoBoundTarget(true);  // drawn without depth writes
    setViewport(x, y, w, h);
    begin2D();
    setMaterial(material);
    glDepthMask(GL_FALSE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);

    // A render target's texture holds its top row at t = 1.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(0.0f, 0.0f, -500.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(0.0f, 1.0f, -500.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, -500.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 0.0f, -500.0f);
    glEnd();

    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
}

void GlRenderer::renderGuiList(bool tint) {
    drawingIntoBoundTarget();
    if (shadersSupported) {
        glUseProgram(0);
        currentShader = -1;
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    disableTextureUnits();

    const size_t count = guiList.size();
    size_t first = 0;
    while (first < count) {
        const GuiDrawItem& head = *guiList[first];
        size_t end = first + 1;
        while (end < count && guiList[end]->texture == head.texture && guiList[end]->blend == head.blend)
            ++end;

        setBlendMode(head.blend & 0xff, false, 0.0f, false);
        glDisable(GL_FOG);
        // A handle outside the table draws untextured, as one of -1 does.
        const bool textured = head.texture >= 0 && head.texture < static_cast<int>(textures.size());
        if (textured) {
            bindTexture(head.texture);
            setTexturing(0, GL_TEXTURE_2D, true);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
            const GLint filter = head.linearFilter ? GL_LINEAR : GL_NEAREST;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
            // Coordinates 0 and 1 fall on the centres of the edge texels.
            const float texW = static_cast<float>(std::max(1, textures[head.texture].width));
            const float texH = static_cast<float>(std::max(1, textures[head.texture].height));
            glMatrixMode(GL_TEXTURE);
            glLoadIdentity();
            glTranslatef(0.5f / texW, 0.5f / texH, 0.0f);
            glScalef(1.0f - 1.0f / texW, 1.0f - 1.0f / texH, 1.0f);
            glMatrixMode(GL_MODELVIEW);
        } else {
            setTexturing(0, GL_TEXTURE_2D, false);
        }
        glDepthMask(head.blend == 0 ? GL_TRUE : GL_FALSE);
        if (head.blend & kGuiNoDepthTest)
            glDisable(GL_DEPTH_TEST);
        else
            glEnable(GL_DEPTH_TEST);

        const bool tinted = tint && boundTarget == 0 && (head.blend & 0xff) > kBlendMultiply;
        glBegin(GL_QUADS);
        for (size_t i = first; i < end; ++i) {
            const GuiDrawItem& item = *guiList[i];
            if (tinted)
                glColor4f(item.colour[0] * kAlphaColTint[0], item.colour[1] * kAlphaColTint[1],
                          item.colour[2] * kAlphaColTint[2], item.colour[3]);
            else
                glColor4f(item.colour[0], item.colour[1], item.colour[2], item.colour[3]);
            for (int quad = 0; quad < item.quadCount; ++quad) {
                const float* corners = item.corners + quad * 8;
                const float* coords = item.texCoords + quad * 8;
                for (int corner : {0, 1, 3, 2}) {
                    if (textured) glTexCoord2f(coords[2 * corner], coords[2 * corner + 1]);
                    glVertex3f(corners[2 * corner], corners[2 * corner + 1], item.z);
                }
            }
        }
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glEnd();
        first = end;
    }
    glDepthMask(GL_TRUE);
    // An item drawn without the depth test must not leave the next frame's scene without it.
    glEnable(GL_DEPTH_TEST);
}

}  // namespace Quorvan
