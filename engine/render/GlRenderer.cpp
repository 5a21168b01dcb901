// The OpenGL renderer's window, context, start-up checks, window procedure, video-mode change,
// frame end, blend modes and shader table.
#include "engine/render/GlRenderer.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/render/MaterialManager.h"
#include "platform/Platform.h"

namespace Quorvan {
namespace {

constexpr const char* kWindowTitle = "Sarvek Dunmoe";

Platform::MessageAnswer ask(const char* caption, const char* text, Platform::MessageButtons buttons,
                            Platform::MessageIcon icon) {
    Platform::MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    request.buttons = buttons;
    request.icon = icon;
    return Platform::showMessageBox(request);
}

void tellProgramWillClose() {
    ask("ERROR", "Program Will Now Close.", Platform::MessageButtons::Ok, Platform::MessageIcon::Stop);
}

}  // namespace

GlRenderer::GlRenderer() = default;

GlRenderer::~GlRenderer() = default;

bool GlRenderer::askToGoWindowed() {
    Platform::MessageAnswer answer =
        ask(kWindowTitle,
            "The Requested Fullscreen Mode Is Not Supported By\nYour Video Card. "
            "Use Windowed Mode Instead?",
            Platform::MessageButtons::YesNo, Platform::MessageIcon::Exclamation);
    return answer == Platform::MessageAnswer::Yes;
}

bool GlRenderer::init(const char* /*name*/, int requestWidth, int requestHeight, int /*bitsPerPixel*/,
                      bool requestFullscreen) {
    clearColour[0] = clearColour[1] = clearColour[2] = 1.0f;
    clearColour[3] = 0.0f;
    boundTarget = 0;
    if (renderTargets.empty()) renderTargets.push_back(RenderTarget{});
    RenderTarget& backBuffer = renderTargets[0];
    backBuffer.width = requestWidth;
    backBuffer.height = requestHeight;
    backBuffer.framebuffer = 0;
    backBuffer.colourTexture = -1;
    backBuffer.depthTexture = -1;
    backBuffer.created = true;
    backBuffer.name.clear();
    ready = 1;

    logLine("init renderer: ");
    fullscreen = requestFullscreen;

    // Where a window class is registered elsewhere, here the video subsystem starts.
    if (!Platform::initVideo()) {
        ask("ERROR", "Failed To Register The Window Class.", Platform::MessageButtons::Ok,
            Platform::MessageIcon::Exclamation);
        return false;
    }

    if (fullscreen) {
        Platform::showCursor(false);
        fullscreenModeWidth = requestWidth;
        fullscreenModeHeight = requestHeight;
        if (!Platform::setFullscreenMode(requestWidth, requestHeight)) {
            if (!askToGoWindowed()) {
                tellProgramWillClose();
                return false;
            }
            fullscreen = false;
            // Windowed, the menus draw no pointer sprite of their own: the system cursor must show.
            Platform::showCursor(true);
        }
    }

    logLine("createglwindow: ");
    if (!createGLWindow(requestWidth, requestHeight, fullscreen)) return false;
    logLine("video driver: " + Platform::videoDriverName());

    Platform::raiseWindow();
    resize(requestWidth, requestHeight);

    GLenum glewResult = glewInit();
    if (glewResult == GLEW_OK) {
        shadersSupported = glewIsSupported("GL_VERSION_2_0");
        if (!shadersSupported) {
            if (ask("ERROR", "Shaders not supported. Continue anyway? (Game will look weird)",
                    Platform::MessageButtons::YesNo,
                    Platform::MessageIcon::Exclamation) == Platform::MessageAnswer::No)
                return false;
            framebuffersSupported = false;
        } else if (!glewIsSupported("GL_EXT_framebuffer_object")) {
            framebuffersSupported = false;
            if (ask("ERROR", "FrameBuffer objects not supported.  Continue anyway?",
                    Platform::MessageButtons::YesNo,
                    Platform::MessageIcon::Exclamation) == Platform::MessageAnswer::No)
                return false;
        }
    } else {
        // Without GLEW's entry points neither shaders nor frame-buffer objects may be touched.
        shadersSupported = false;
        framebuffersSupported = false;
    }

    setInitialGlState();
    aspect = static_cast<float>(requestWidth) / static_cast<float>(std::max(1, requestHeight));
    if (framebuffersSupported) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    logLine("init renderer done: ");
    return true;
}

bool GlRenderer::createGLWindow(int windowWidth, int windowHeight, bool full) {
    Platform::WindowRequest request;
    request.width = windowWidth;
    request.height = windowHeight;
    request.fullscreen = full;
    request.title = kWindowTitle;
    return Platform::createWindow(request);
}

void GlRenderer::setInitialGlState() {
    glShadeModel(GL_SMOOTH);
    setClearColour(0.0f, 0.0f, 0.0f, 0.5f);
    backBufferClean = backBufferDepthClean = false;
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // A new context has texturing off on every unit but this one.
    texturing2D = 0;
    texturingCube = 0;
    setTexturing(0, GL_TEXTURE_2D, true);

    GLint units = 8;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    textureUnitCount = std::clamp(static_cast<int>(units), 1, 32);
    GLint stencil = 0;
    glGetIntegerv(GL_STENCIL_BITS, &stencil);
    windowStencilBits = stencil;
    forgetLights();

    // The swap waits for the vertical blank where the driver allows; the main loop paces otherwise.
    vsyncActive = Platform::setSwapInterval(1);
}

void GlRenderer::resize(int newWidth, int newHeight) {
    if (newHeight == 0) newHeight = 1;
    // A resized window's back buffer holds nothing known.
    backBufferClean = backBufferDepthClean = false;
    width = newWidth;
    height = newHeight;
    aspect = static_cast<float>(newWidth) / static_cast<float>(newHeight);
    if (Platform::hasWindow()) {
        glViewport(0, 0, newWidth, newHeight);
        viewportRect[0] = viewportRect[1] = 0;
        viewportRect[2] = newWidth, viewportRect[3] = newHeight;
        markViewportDrawn();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, aspect, 1.0, 1000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    if (!renderTargets.empty()) {
        renderTargets[0].width = newWidth;
        renderTargets[0].height = newHeight;
    }
}

void GlRenderer::setVideoMode(bool toFullscreen, int newWidth, int newHeight) {
    if (!fullscreen && !toFullscreen && Platform::hasWindow()) {
        // The resize event that follows resizes the renderer to the client area the window
        // manager allows; a size the window already has sends none, so the renderer takes the
        // client size now too, whatever it was left at.
        Platform::setWindowPosition(0, 0);
        Platform::setWindowSize(newWidth, newHeight);
        int clientWidth = 0;
        int clientHeight = 0;
        if (Platform::clientSize(clientWidth, clientHeight)) resize(clientWidth, clientHeight);
        return;
    }
    if (toFullscreen != fullscreen) Platform::showCursor(!toFullscreen);

    releaseGLObjects();
    if (!toFullscreen) Platform::restoreDesktopMode();
    // Releasing context and window cannot fail through the layer, so the four shut-down
    // boxes of the original window system have no counterpart here.
    Platform::destroyWindow();

    fullscreen = toFullscreen;
    ready = 1;

    if (toFullscreen) {
        fullscreenModeWidth = newWidth;
        fullscreenModeHeight = newHeight;
        if (!Platform::setFullscreenMode(newWidth, newHeight)) {
            if (!askToGoWindowed()) {
                tellProgramWillClose();
                Platform::postQuit(0);
                // No window is left: no further frame may run.
                windowShown = false;
                return;
            }
            fullscreen = false;
            Platform::showCursor(true);
        }
    }

    logLine("createglwindow: ");
    if (!createGLWindow(newWidth, newHeight, fullscreen)) {
        tellProgramWillClose();
        Platform::postQuit(0);
        windowShown = false;
        return;
    }
    resize(newWidth, newHeight);

    glewInit();
    shadersSupported = glewIsSupported("GL_VERSION_2_0");

    setInitialGlState();
    aspect = static_cast<float>(newWidth) / static_cast<float>(std::max(1, newHeight));
    if (framebuffersSupported) glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    boundTarget = 0;

    Platform::raiseWindow();
    windowShown = true;
    setActive(true);
}

void GlRenderer::releaseGLObjects() {
    for (Texture& texture : textures) {
        if (texture.loaded) glDeleteTextures(1, &texture.glTexture);
        texture.loaded = false;
    }
    // The colour textures are gone with the table above; the targets' own objects follow.
    if (framebuffersSupported)
        for (size_t i = 1; i < renderTargets.size(); ++i) deleteTargetObjects(static_cast<int>(i));
    for (ShaderProgram& shader : shaders)
        if (shader.loaded) shader.release();
    currentShader = -1;
    gManagers->materialManager->invalidateShaderParams();
    // Mesh buffers keep their handles and are filled again at their next drawing.
    for (MeshBuffer& buffer : meshBuffers) {
        if (!buffer.loaded) continue;
        const GLuint names[2] = {buffer.vertexBuffer, buffer.indexBuffer};
        glDeleteBuffers(2, names);
        buffer.loaded = false;
    }
}

void GlRenderer::handleWindowEvent(const Platform::Event& event) {
    if (event.kind == Platform::EventKind::FocusGained && fullscreen) {
        Platform::showCursor(false);
        // Focus events also arrive right after start-up: a window still in its full-screen
        // mode needs no second switch.
        if (!Platform::inFullscreenMode()) {
            Platform::setFullscreenMode(fullscreenModeWidth, fullscreenModeHeight);
            Platform::maximizeWindow();
        }
        resize(fullscreenModeWidth, fullscreenModeHeight);
    } else if (event.kind == Platform::EventKind::FocusLost && fullscreen) {
        Platform::restoreDesktopMode();
        Platform::showCursor(true);
        Platform::minimizeWindow();
        windowShown = false;
    }
    Renderer::handleWindowEvent(event);
}

bool GlRenderer::isActive() {
    return active;
}

void GlRenderer::setActive(bool isActiveNow) {
    active = isActiveNow;
}

void GlRenderer::endFrame() {
    if (!Platform::hasWindow()) return;
    Platform::swapWindow();
    glClear(GL_COLOR_BUFFER_BIT | depthClearBits());
    if (boundTarget == 0) backBufferCleared();
    // Cleared with whatever clear colour was last set: a target bound here is clean no more.
    if (boundTarget > 0 && isRenderTarget(boundTarget)) renderTargets[boundTarget].drawnAll = true;
}

void GlRenderer::clearDepth() {
    if (!Platform::hasWindow()) return;
    glDepthMask(GL_TRUE);
    // The post chain's composite leaves the depth of the frame's end clear untouched: clearing it
    // again would change no value.
    const bool backBuffer = boundTarget == 0;
    if (backBuffer && backBufferDepthClean) return;
    glClear(depthClearBits());
    if (backBuffer) backBufferDepthClean = true;
}

void GlRenderer::backBufferCleared() {
    // Depth writes off would have kept the old depth: then the buffer is not clean.
    GLboolean depthWrites = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    backBufferClean = backBufferDepthClean = depthWrites == GL_TRUE;
    std::copy(glClearColourNow, glClearColourNow + 4, backBufferClearColour);
}

void GlRenderer::setClearColour(float r, float g, float b, float a) {
    glClearColor(r, g, b, a);
    glClearColourNow[0] = r, glClearColourNow[1] = g, glClearColourNow[2] = b, glClearColourNow[3] = a;
}

unsigned int GlRenderer::depthClearBits() const {
    // Nothing reads the stencil: clearing it with the depth spares the driver a masked clear.
    const bool window =
        boundTarget == 0 || !isRenderTarget(boundTarget) || renderTargets[boundTarget].framebuffer == 0;
    return GL_DEPTH_BUFFER_BIT | (window && windowStencilBits > 0 ? GL_STENCIL_BUFFER_BIT : 0);
}

void GlRenderer::setBlendMode(int mode, bool alphaTest, float alphaReference, bool fogAllowed) {
    if (alphaTest) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, alphaReference);
    } else {
        glDisable(GL_ALPHA_TEST);
    }
    if (mode == kBlendOpaque) {
        glDisable(GL_BLEND);
        if (fogEnabled && fogAllowed) glEnable(GL_FOG);
        return;
    }
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (mode == kBlendAlphaOrAdd) mode = boundTarget == 0 ? kBlendAlpha : kBlendAlphaAdd;
    switch (mode) {
        case kBlendAdd:
            glBlendFunc(GL_ONE, GL_ONE);
            glDisable(GL_FOG);
            glDisable(GL_LIGHTING);
            break;
        case kBlendMultiply:
            glBlendFunc(GL_DST_COLOR, GL_ZERO);
            glDisable(GL_FOG);
            glDisable(GL_LIGHTING);
            break;
        case kBlendAlpha:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case kBlendAlphaAdd:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case kBlendDestColourAdd:
            glBlendFunc(GL_DST_COLOR, GL_ONE);
            break;
        default:
            break;
    }
}

void GlRenderer::disableTextureUnits() {
    if (!glActiveTexture) {
        glDisable(GL_TEXTURE_2D);
        texturing2D = texturingCube = 0;
        return;
    }
    // A cube map left enabled would take precedence over the next 2D texture of its unit. Units
    // the renderer never switched on are off already; the masks never name a unit beyond the
    // driver's, so no call raises a GL error.
    const unsigned int on = texturing2D | texturingCube;
    for (int unit = 0; unit < textureUnitCount && (on >> unit) != 0; ++unit) {
        const unsigned int bit = 1u << unit;
        if (!(on & bit)) continue;
        glActiveTexture(GL_TEXTURE0 + unit);
        if (texturing2D & bit) glDisable(GL_TEXTURE_2D);
        if (texturingCube & bit) glDisable(GL_TEXTURE_CUBE_MAP);
    }
    glActiveTexture(GL_TEXTURE0);
    texturing2D = texturingCube = 0;
}

void GlRenderer::setTexturing(int unit, unsigned int target, bool on) {
    if (unit < 0 || unit >= 32) return;
    unsigned int& mask = target == GL_TEXTURE_CUBE_MAP ? texturingCube : texturing2D;
    const unsigned int bit = 1u << unit;
    if (on) {
        glEnable(target);
        mask |= bit;
    } else {
        glDisable(target);
        mask &= ~bit;
    }
}

int GlRenderer::loadShader(std::string name) {
    if (!shadersSupported) return -1;
    for (size_t i = 0; i < shaders.size(); ++i)
        if (shaders[i].name == name) return static_cast<int>(i);
    if (failedShaders.count(name)) return -1;
    logLine("load shader ");
    ShaderProgram record;
    record.load(name, shaderPrefix);
    if (record.failed) {
        record.release();
        shaderFailed = true;
        failedShaders.insert(name);
        return -1;
    }
    shaders.push_back(record);
    return static_cast<int>(shaders.size()) - 1;
}

ShaderProgram* GlRenderer::shaderRecord(int handle) {
    if (handle < 0 || handle >= static_cast<int>(shaders.size())) return nullptr;
    return &shaders[handle];
}

void GlRenderer::bindShader(int handle) {
    if (!shadersSupported) return;
    ShaderProgram* shader = shaderRecord(handle);
    if (!shader) {
        glUseProgram(0);
        currentShader = -1;
        return;
    }
    currentShader = handle;
    if (!shader->loaded) shader->ensureLoaded(shaderPrefix);
    if (!shader->loaded) {
        // A failed re-load draws with the fixed-function pipeline until a later bind succeeds.
        glUseProgram(0);
        return;
    }
    shader->selectVariant(shadowCasterCount);
    glUseProgram(shader->currentProgram);

    Timer* mainTimer = TimerManager::instance()->getTimer("main");
    glUniform1f(shader->uniform(kUniformTime), mainTimer ? static_cast<float>(mainTimer->total) : 0.0f);
    float viewportW = static_cast<float>(std::max(1, viewportPixelWidth));
    float viewportH = static_cast<float>(std::max(1, viewportPixelHeight));
    glUniform4f(shader->uniform(kUniformResScale), 1.75f, -1.3f, 3.5f / viewportW, -(2.6f / viewportH));
    glUniform4f(shader->uniform(kUniformAlphaCol), kAlphaColTint[0], kAlphaColTint[1], kAlphaColTint[2],
                1.0f);
}

int GlRenderer::getUniformLoc(unsigned int program, const char* uniformName) {
    if (!shadersSupported) return -1;
    return glGetUniformLocation(program, uniformName);
}

void GlRenderer::reloadShaders(std::string prefix) {
    shaderPrefix = prefix;
    failedShaders.clear();
    for (ShaderProgram& shader : shaders)
        if (shader.loaded) shader.release();
    gManagers->materialManager->invalidateShaderParams();
}

}  // namespace Quorvan
