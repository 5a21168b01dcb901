#pragma once
// The OpenGL 2.0 renderer: one window with one compatibility context (through the platform
// layer), GLSL shaders, EXT frame-buffer objects, fixed-function matrices, lights and fog.
//
// Owns the shader table (records by value; the index is the handle, the current shader is kept as
// an index so the table may grow) and the render-target table (target 0 is the back buffer).
// A video-mode change releases every GL object; each comes back on its next use.

#include <set>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"

namespace Quorvan {

// One entry of the render-target table; the index is the target handle.
struct RenderTarget {
    unsigned int framebuffer = 0;  // 0 for the back buffer
    int colourTexture = -1;        // texture-table handle; -1 for target 0
    int depthTexture = -1;         // GL name of the depth texture; -1 for target 0
    int width = 0;
    int height = 0;
    bool created = false;
    std::string name;
};

// The tint of the shaders' "alphaCol", of the tinted GUI items and of the outline drawn without
// OpenGL 2.0: red, green and blue factors.
inline constexpr float kAlphaColTint[3] = {0.84f, 0.65f, 0.62f};

// Polygon-offset units of a mesh drawn with that depth bias at that view depth (negative in front
// of the camera): near units get the larger offset.
float meshDepthBiasUnits(float depthBias, float viewDepth);

class GlRenderer : public Renderer {
  public:
    GlRenderer();
    ~GlRenderer() override;

    bool init(const char* name, int width, int height, int bitsPerPixel, bool fullscreen) override;
    void resize(int width, int height) override;
    void endFrame() override;
    void setViewport(float x, float y, float w, float h) override;
    void setCamera(Camera* camera) override;
    void renderMesh(SubMeshInstance* instance, Unit* unit) override;
    void pushTransform(Vec3 position, Quat rotation, Vec3 scale) override;
    void popTransform(Vec3 position, Quat rotation, Vec3 scale) override;
    void setLights(Scene* scene, Camera* camera, Unit* unit) override;
    int createMeshBuffer(SubMesh* subMesh) override;
    int loadShader(std::string name) override;
    int loadTexture(std::string name, int kind, int slot) override;
    bool isActive() override;
    void setActive(bool active) override;
    void setViewTransform(Camera* camera) override;
    void begin2D() override;
    void renderGuiList(bool tint) override;
    void renderParticles(ParticleSystem* system, Vec3 right, Vec3 up, Vec3 axis) override;
    void renderPostEffect(Material* material, float x, float y, float w, float h) override;
    void setVideoMode(bool fullscreen, int width, int height) override;
    void clearDepth() override;
    void bindRenderTarget(int target, bool clear) override;
    int createRenderTarget(std::string name, int width, int height) override;
    void reloadShaders(std::string prefix) override;
    void resizeRenderTarget(int target, int width, int height) override;
    int getMaxTextureSize() override;
    void handleWindowEvent(const Platform::Event& event) override;

    // ---- Not part of the interface ----------------------------------------------------------------

    // Makes a shader current (-1 or an unknown handle: the fixed-function pipeline) and sets its
    // per-bind uniforms "time", "resScale" and "alphaCol".
    void bindShader(int handle);
    int getUniformLoc(unsigned int program, const char* name);
    // Deletes the GL objects that do not survive a change of context.
    void releaseGLObjects();
    void setBlendMode(int mode, bool alphaTest, float alphaReference, bool fogAllowed);
    // Switches 2D texturing off on every texture unit the driver has and leaves unit 0 active.
    void disableTextureUnits();
    // The record of a shader handle, or null for -1 and unknown handles.
    ShaderProgram* shaderRecord(int handle);
    // Index of the current shader in the shader table, or -1.
    int currentShaderIndex() const { return currentShader; }

    // Textures (texture table in the base): binds to the active unit's 2D target (the cube-map
    // target for a cube map), re-creating the texture first when it is not loaded.
    void bindTexture(int handle);
    // Render targets: (re)creates the GL objects of one target after 0 and re-binds the frame buffer
    // of the bound target.
    void createFramebuffer(int target);
    // Binds a material for the following draw calls: shader and its parameters, texture units with
    // their texture matrices, culling, depth bias, blending and alpha test.
    void setMaterial(Material* material);

    // ---- State ------------------------------------------------------------------------------------

    std::vector<RenderTarget> renderTargets;
    int boundTarget = 0;
    int viewportPixelWidth = 0;
    int viewportPixelHeight = 0;
    std::vector<ShaderProgram> shaders;
    std::string shaderPrefix;
    // Names that failed to build under the current shader set: loadShader answers -1 for them without
    // trying again (a caller asking every frame would fill the log) until reloadShaders changes the set.
    std::set<std::string> failedShaders;
    int currentShader = -1;
    int shadowCasterCount = 0;
    bool fogEnabled = false;
    bool shadersSupported = false;
    bool framebuffersSupported = true;
    // Texture units the fixed-function pipeline has (queried once per context).
    int textureUnitCount = 8;
    // The display mode last used for full screen, set again when the program is activated.
    int fullscreenModeWidth = 0;
    int fullscreenModeHeight = 0;

    // ---- Mesh drawing ------------------------------------------------------------------------------

    // The renderer's copy of the model-view matrix, kept equal to GL's by setViewTransform,
    // pushTransform and popTransform; the flat-colour fallback reads it.
    Mat4 modelView;
    // Set only between the two draws of an outlined submesh.
    bool outlinePass = false;
    // The material "edge", looked up at the first outline and kept.
    Material* edgeMaterial = nullptr;

  private:
    bool isRenderTarget(int target) const;
    // A requested target size clamped to 8 .. the largest texture size.
    int clampTargetSize(int size);
    // Deletes the frame buffer, depth texture and colour texture of a created target after 0.
    void deleteTargetObjects(int target);
    // One light of setLights on GL light n, under the camera's view.
    void setupLight(int n, const Light& light, const Camera& camera);
    bool createGLWindow(int width, int height, bool fullscreen);
    void setInitialGlState();
    bool askToGoWindowed();
};

}  // namespace Quorvan
