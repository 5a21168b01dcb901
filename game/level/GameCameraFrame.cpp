// The game camera's frame chain: the shared render targets and the chain's materials, and the
// drawing of the level picture straight or through the blur and post chain.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"

namespace {

// True when the renderer's texture table holds the colour texture of render target handle under
// that name: the handle belongs to this renderer and still means that target.
bool knowsTarget(int handle, const char* name) {
    const Quorvan::Renderer* r = Quorvan::gManagers->renderer;
    if (handle <= 0) return false;
    for (const Quorvan::Texture& texture : r->textures)
        if (texture.renderTarget == handle && texture.name == name) return true;
    return false;
}

void ensureTarget(int& handle, const char* name, int width, int height) {
    if (handle >= 0 && !knowsTarget(handle, name)) handle = -1;
    // A renderer without frame-buffer objects keeps answering -1; the next level asks again.
    if (handle < 0) handle = Quorvan::gManagers->renderer->createRenderTarget(name, width, height);
}

// Shows the named texture in one unit of a material. A material without that unit (a missing
// definition gives a plain material of one unit) keeps its units as they are.
void wireUnit(Quorvan::Material* material, size_t unit, const char* texture) {
    if (!material) return;
    if (unit < material->textureUnits.size()) {
        material->textureUnits[unit].setTexture(texture);
        return;
    }
    Quorvan::logLine("material " + material->name + " has no texture unit " + std::to_string(unit) + " for " +
                     texture);
}

// The menus' 3D pass over the level (it draws nothing while no menu is open).
void renderMenus3D(float aspect, float x, float y, float width, float height) {
    if (MenuStack* menus = level::menus()) menus->render3D(aspect, x, y, width, height);
}

}  // namespace

PostChainTargets& postChainTargets() {
    static PostChainTargets targets;
    return targets;
}

void GameCamera::initFrameChain() {
    delete viewport;
    viewport = new CameraViewport();
    viewport->camera = camera;

    renderSize[0] = 853.0f;
    renderSize[1] = 480.0f;
    blurSize[0] = blurSize[1] = 256.0f;

    // The targets outlive the level; "framebuffer" keeps the size an earlier level grew it to, and
    // the camera starts from that size, not from 1024 (else it would sample the wrong share of it).
    PostChainTargets& targets = postChainTargets();
    if (!knowsTarget(targets.framebuffer, "framebuffer")) {
        targets.framebuffer = -1;
        targets.framebufferSize[0] = targets.framebufferSize[1] = 1024.0f;
    }
    ensureTarget(targets.framebuffer, "framebuffer", static_cast<int>(targets.framebufferSize[0]),
                 static_cast<int>(targets.framebufferSize[1]));
    ensureTarget(targets.blurBuffer1, "blurBuffer1", 256, 256);
    ensureTarget(targets.blurBuffer2, "blurBuffer2", 256, 256);
    framebufferSize[0] = targets.framebufferSize[0];
    framebufferSize[1] = targets.framebufferSize[1];

    Quorvan::MaterialManager* materials = Quorvan::gManagers->materialManager;
    blur1Material = materials->getMaterial("blur1");
    blur2Material = materials->getMaterial("blur2");
    postMaterial = materials->getMaterial("post");
    erasorMaterial = materials->getMaterial("erasor");
    wireUnit(blur1Material, 0, "framebuffer");
    wireUnit(blur2Material, 0, "blurBuffer1");
    wireUnit(postMaterial, 0, "blurBuffer2");
    wireUnit(postMaterial, 1, "framebuffer");

    delete overlay;
    overlay = new Quorvan::GuiScreenWorkspace(0, 0, 1, 1, 1, 1, false);
    if (Quorvan::GuiObject* bitmap = overlay->panel.createObject(Quorvan::kGuiBitmap, 0, 0, 0, 1, 1)) {
        bitmap->setTexture("bg");
        bitmap->blendMode = Quorvan::kBlendMultiply;
        // Upside down: the picture is stored bottom row first.
        bitmap->setTexRect(0, 1, 1, -1);
    }
}

void GameCamera::renderFrame() {
    Quorvan::Renderer* r = Quorvan::gManagers->renderer;
    if (!camera) return;
    const Settings* settings = level::settings();
    const int superSample = settings ? settings->options[Settings::kSuperSample] : 0;
    const int post = settings ? settings->options[Settings::kPostProcessing] : 0;
    const int viewSize = settings ? settings->options[Settings::kViewSize] : 100;

    renderSize[0] = static_cast<float>(r->width * (superSample > 1 ? 2 : 1));
    renderSize[1] = static_cast<float>(r->height * (superSample > 0 ? 2 : 1));
    fitFramebuffer();

    Quorvan::gManagers->soundManager->listener = camera;
    camera->aspect = r->aspect;
    const float share = static_cast<float>(viewSize) * 0.34f * 0.01f + 0.66f;
    if (post == 0)
        renderDirect(share);
    else
        renderPost(share);
}

void GameCamera::fitFramebuffer() {
    if (renderSize[0] <= framebufferSize[0] && renderSize[1] <= framebufferSize[1]) return;
    Quorvan::Renderer* r = Quorvan::gManagers->renderer;
    const int largest = r->getMaxTextureSize();
    auto grow = [largest](float needed) {
        int size = 1024;
        while (static_cast<float>(size) < needed && (largest <= 0 || size < largest)) size *= 2;
        return largest > 0 ? std::min(size, largest) : size;
    };
    const int w = grow(renderSize[0]);
    const int h = grow(renderSize[1]);
    PostChainTargets& targets = postChainTargets();
    if (static_cast<float>(w) > framebufferSize[0] || static_cast<float>(h) > framebufferSize[1])
        if (targets.framebuffer > 0) r->resizeRenderTarget(targets.framebuffer, w, h);
    framebufferSize[0] = static_cast<float>(w);
    framebufferSize[1] = static_cast<float>(h);
    targets.framebufferSize[0] = framebufferSize[0];
    targets.framebufferSize[1] = framebufferSize[1];
}

void GameCamera::renderDirect(float share) {
    Quorvan::Renderer* r = Quorvan::gManagers->renderer;
    r->bindRenderTarget(0, true);
    viewport->x = 0.5f - share / 2.0f;
    viewport->y = 1.0f - share;
    viewport->width = share;
    viewport->height = share;
    r->setViewport(viewport->x, viewport->y, viewport->width, viewport->height);
    r->renderScene(camera->scene, camera);
    r->setCamera(camera);
    r->setViewTransform(camera);
    renderMenus3D(camera->aspect, 0, 0, 1, 1);

    Quorvan::Material* nopost = Quorvan::gManagers->materialManager->getMaterial("nopost");
    nopost->blendMode = Quorvan::kBlendDestColourAdd;
    nopost->setShaderParam("fade", fade);
    r->renderPostEffect(nopost, 0, 0, 1, 1);
    if (fade > 0 && erasorMaterial) {
        erasorMaterial->setShaderParam("erase", fade);
        r->renderPostEffect(erasorMaterial, 0, 0, 1, 1);
    }
    if (overlay) {
        overlay->apply();
        r->renderGui(&overlay->panel, 0, nullptr);
        overlay->apply();
        r->renderGui(&overlay->panel, 1, nullptr);
    }
}

void GameCamera::renderPost(float share) {
    Quorvan::Renderer* r = Quorvan::gManagers->renderer;
    const PostChainTargets& targets = postChainTargets();
    r->bindRenderTarget(targets.framebuffer, true);
    const float w = std::clamp(renderSize[0], 0.0f, framebufferSize[0]);
    const float h = std::clamp(renderSize[1], 0.0f, framebufferSize[1]);
    // The share of "framebuffer" the level image covers.
    const float usedX = std::clamp(w / framebufferSize[0], 0.0f, 1.0f);
    const float usedY = std::clamp(h / framebufferSize[1], 0.0f, 1.0f);
    viewport->x = usedX * (0.5f - share / 2.0f);
    viewport->y = usedY * (1.0f - share);
    viewport->width = usedX * share;
    viewport->height = usedY * share;
    r->setViewport(viewport->x, viewport->y, viewport->width, viewport->height);
    r->renderScene(camera->scene, camera);
    renderMenus3D(camera->aspect, 0, 0, usedX, usedY);

    if (fade > 0 && erasorMaterial) {
        erasorMaterial->setShaderParam("erase", fade);
        r->renderPostEffect(erasorMaterial, 0, 0, usedX, usedY);
    }
    if (blur1Material) {
        blur1Material->setShaderParam("uvx", usedX);
        blur1Material->setShaderParam("uvy", usedY);
        blur1Material->setShaderParam4("offset", camera->position.x / 170.0f, camera->position.y / 270.0f, 0,
                                       0);
        blur1Material->setShaderParam("fade", fade);
    }
    r->bindRenderTarget(targets.blurBuffer1, true);
    r->renderPostEffect(blur1Material, 0, 0, 1, 1);
    r->bindRenderTarget(targets.blurBuffer2, true);
    r->renderPostEffect(blur2Material, 0, 0, 1, 1);
    if (postMaterial) {
        postMaterial->setShaderParam("uvx", usedX);
        postMaterial->setShaderParam("uvy", usedY);
    }
    r->bindRenderTarget(0, true);
    r->renderPostEffect(postMaterial, 0, 0, 1, 1);
    r->clearDepth();
    r->setCamera(camera);
    r->setViewTransform(camera);
}
