#pragma once
// The OpenGL 2.0 renderer: one window with one compatibility context (through the platform
// layer), GLSL shaders, EXT frame-buffer objects, fixed-function matrices, lights and fog.
//
// Owns the shader table (records by value; the index is the handle, the current shader is kept as
// an index so the table may grow), the render-target table (target 0 is the back buffer) and the
// mesh-buffer table (buffer objects of submeshes, which live for the run). A video-mode change
// releases every GL object; each comes back on its next use.
//
// It keeps a record of some GL state it set (lights, texturing per unit, what each target and the
// back buffer hold since their last clear) so as to send the driver only what changes: all
// drawing must go through the renderer.

#include <cstddef>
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
    // What was drawn into it since its last clear (pixels x0, y0, x1, y1; empty when x1 <= x0), or
    // all of it: the rest still holds the clear's white and far depth, so a clear of a small drawn
    // part need not cover more. Only for targets after 0.
    int drawn[4] = {0, 0, 0, 0};
    bool drawnAll = true;
};

// One mesh buffer: the vertex pool of a submesh and its triangle list in GL buffer objects, made
// on first use and again after a change of video mode. The index is the mesh-buffer handle.
struct MeshBuffer {
    const SubMesh* submesh = nullptr;
    unsigned int vertexBuffer = 0;  // positions, normals, texture coordinates, colours, one after another
    unsigned int indexBuffer = 0;
    bool loaded = false;
    std::size_t normalOffset = 0;  // byte offsets of the arrays the submesh has
    std::size_t texCoordOffset = 0;
    std::size_t colourOffset = 0;
};

// What setLights last gave one GL light, so that a unit lit like the one before costs no calls.
struct LightState {
    bool known = false;  // false: nothing is known of the GL light, everything is sent
    bool enabled = false;
    bool viewSpace = false;  // position given under the identity instead of the model-view matrix
    float position[4] = {};
    float diffuse[4] = {};
    float specular[4] = {};
    float spotDirection[4] = {};
    float spotCutoff = 180;
    float attenuation[3] = {1, 0, 0};
    bool spotDirectionKnown = false;
    float modelView[16] = {};  // the model-view matrix the position and spot direction were given under
    bool offKnown = false;     // while not known: the light is known to be off with a black diffuse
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
    // Switches 2D and cube-map texturing off on every texture unit and leaves unit 0 active. Only
    // the units the renderer switched on are touched: the others are off already.
    void disableTextureUnits();
    // Switches texturing of a target (2D or cube map) on or off on a unit, which must be active.
    void setTexturing(int unit, unsigned int target, bool on);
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
    // The GL viewport in pixels of the bound target (x, y, width, height).
    int viewportRect[4] = {0, 0, 0, 0};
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
    // Units with 2D and with cube-map texturing on, one bit per unit.
    unsigned int texturing2D = 0;
    unsigned int texturingCube = 0;
    // Stencil bits of the window's depth buffer: its depth is cleared with its stencil, which
    // costs the driver less than a masked depth-only clear.
    int windowStencilBits = 0;
    // The GL clear colour, and whether the back buffer holds nothing but a clear in that colour
    // (with far depth) since endFrame cleared it: binding it with a clear then has nothing to do.
    float glClearColourNow[4] = {0, 0, 0, 0};
    float backBufferClearColour[4] = {0, 0, 0, 0};
    bool backBufferClean = false;
    // Whether the back buffer's depth (and stencil) holds nothing but a clear since it was last
    // cleared: full-screen passes draw without depth writes, so a depth clear after them has
    // nothing to do.
    bool backBufferDepthClean = false;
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
    // Mesh buffers by handle (createMeshBuffer); the submeshes they point at live for the run.
    std::vector<MeshBuffer> meshBuffers;
    // The state of GL lights 0..7 as setLights last left it.
    LightState lightStates[8];

  private:
    bool isRenderTarget(int target) const;
    // A requested target size clamped to 8 .. the largest texture size.
    int clampTargetSize(int size);
    // Deletes the frame buffer, depth texture and colour texture of a created target after 0.
    void deleteTargetObjects(int target);
    // Adds the current viewport to what the bound target has drawn since its last clear.
    void markViewportDrawn();
    // Clears colour and depth of the bound target after 0: only its drawn part when that is small.
    void clearBoundTarget();
    // What setLights gives GL light n for one light, under the camera's view.
    static LightState lightState(const Light& light, const Camera& camera);
    // Sends the calls that turn GL light n from its known state into the wanted one.
    void applyLight(int n, const LightState& wanted, const float* modelViewNow);
    // Forgets what the GL lights hold (a new context): the next setLights sends everything.
    void forgetLights();
    // Makes (or makes again) the GL buffer objects of a mesh buffer; false when it cannot.
    bool loadMeshBuffer(MeshBuffer& buffer);
    // Draws the instance's triangles from its mesh buffer: the static pool in buffer objects,
    // the skinned positions and normals from the instance's store. False when it cannot, and the
    // caller draws in immediate mode.
    bool drawFromMeshBuffer(const SubMeshInstance& instance, const int* indices, int indexCount);
    // After a mesh's triangles: depth writes on, and the outline pass when its material has one.
    void finishMesh(SubMeshInstance* instance, Unit* unit, const Material* used);
    // The back buffer was just cleared whole in the current clear colour.
    void backBufferCleared();
    // Sets the GL clear colour and remembers it.
    void setClearColour(float r, float g, float b, float a);
    // Every drawing call tells this first: the bound target is about to change; with depthKept,
    // only its colour (the drawing neither writes depth nor stencil).
    void drawingIntoBoundTarget(bool depthKept = false) {
        if (boundTarget != 0) return;
        backBufferClean = false;
        if (!depthKept) backBufferDepthClean = false;
    }
    // Depth (and the window's stencil) bits for a clear of the bound target.
    unsigned int depthClearBits() const;
    bool createGLWindow(int width, int height, bool fullscreen);
    void setInitialGlState();
    bool askToGoWindowed();
};

}  // namespace Quorvan
