#pragma once
// A renderer that draws nothing and needs no window: game logic and headless tests run on it.
// Shaders, textures and render targets get real handles (by name, in request order), so code
// that keeps handles behaves as with the GL renderer. Names in missingShaders fail to load.
// Textures are read from their files as the GL renderer reads them (a missing or broken file gives
// -1), and a render target's colour texture enters the texture table under the target's name.

#include <set>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace Quorvan {

class NullRenderer : public Renderer {
  public:
    bool init(const char* name, int width, int height, int bitsPerPixel, bool fullscreen) override;
    void resize(int width, int height) override;
    void endFrame() override { ++framesPresented; }
    void setViewport(float, float, float, float) override {}
    void setCamera(Camera*) override {}
    void renderMesh(SubMeshInstance*, Unit*) override {}
    void pushTransform(Vec3, Quat, Vec3) override {}
    void popTransform(Vec3, Quat, Vec3) override {}
    void setLights(Scene*, Camera*, Unit*) override {}
    int createMeshBuffer(SubMesh*) override { return -1; }
    int loadShader(std::string name) override;
    int loadTexture(std::string name, int kind, int slot) override;
    bool isActive() override { return active; }
    void setActive(bool isActiveNow) override { active = isActiveNow; }
    void setViewTransform(Camera*) override {}
    void begin2D() override {}
    void renderGuiList(bool) override {}
    void renderParticles(ParticleSystem*, Vec3, Vec3, Vec3) override {}
    void renderPostEffect(Material*, float, float, float, float) override {}
    void setVideoMode(bool fullscreen, int width, int height) override;
    void clearDepth() override {}
    void bindRenderTarget(int target, bool) override { boundTarget = target; }
    int createRenderTarget(std::string name, int width, int height) override;
    void reloadShaders(std::string prefix) override { shaderPrefix = prefix; }
    void resizeRenderTarget(int, int, int) override {}
    int getMaxTextureSize() override { return 4096; }

    std::vector<std::string> shaderNames;
    std::set<std::string> missingShaders;
    std::vector<std::string> renderTargetNames;
    std::string shaderPrefix;
    int boundTarget = 0;
    int framesPresented = 0;
};

}  // namespace Quorvan
