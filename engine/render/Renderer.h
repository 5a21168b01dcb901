#pragma once
// The engine's abstract renderer. Every drawing, texture, shader and render-target request goes
// through the one instance in the Managers registry (gManagers->renderer).
//
// Contract:
// - Textures, shaders and render targets are int handles into tables that never shrink: -1 is
//   none, render target 0 is the window's back buffer. A handle stays valid for the whole run;
//   after a video-mode change its GL object comes back on its next use.
// - The virtual operations stand in a fixed order; GlRenderer implements them for OpenGL 2.0 and
//   NullRenderer for headless runs. The non-virtual half (render lists, GUI list, texture lookup)
//   is shared by both.
// - updateCounter rises once per update step; a unit animates at most once per value.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "engine/render/GuiDrawItem.h"

namespace Platform {
struct Event;
}

namespace Quorvan {

class Camera;
class Unit;
class Scene;
struct Light;
struct Bounds;
struct SubMesh;
struct SubMeshInstance;
class ParticleSystem;
class Material;
class GuiObject;

// Blend modes shared by materials, GUI objects and particle sets.
enum BlendMode : int {
    kBlendOpaque = 0,
    kBlendAdd = 1,
    kBlendMultiply = 2,
    kBlendAlpha = 3,
    kBlendAlphaAdd = 4,
    kBlendDestColourAdd = 5,
    // Alpha on the back buffer, alpha-add inside an off-screen target.
    kBlendAlphaOrAdd = 10,
};

// One entry of the texture table; the index is the texture handle.
struct Texture {
    unsigned int glTexture = 0;
    std::string name;
    int width = 0;
    int height = 0;
    bool loaded = false;
    int renderTarget = -1;  // the render target whose colour texture this is; -1 for a file texture
    // The kind it was loaded as (2 a cube map): binding and re-loading keep its GL target.
    int kind = 0;
};

// Texture kind of a cube map: six faces stacked in one image, +X at the top.
constexpr int kTextureKindCube = 2;

class Renderer {
  public:
    Renderer();
    virtual ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- The interface, in its fixed order ------------------------------------------------------

    // Opens the window and its context; false when the program must end.
    virtual bool init(const char* name, int width, int height, int bitsPerPixel, bool fullscreen) = 0;
    // The client area changed (a height of 0 counts as 1).
    virtual void resize(int width, int height) = 0;
    // Presents the frame, then clears the bound target.
    virtual void endFrame() = 0;
    // Viewport in fractions of the bound render target.
    virtual void setViewport(float x, float y, float w, float h) = 0;
    virtual void setCamera(Camera* camera) = 0;
    virtual void renderMesh(SubMeshInstance* instance, Unit* unit) = 0;
    virtual void pushTransform(Vec3 position, Quat rotation, Vec3 scale) = 0;
    virtual void popTransform(Vec3 position, Quat rotation, Vec3 scale) = 0;
    virtual void setLights(Scene* scene, Camera* camera, Unit* unit) = 0;
    virtual int createMeshBuffer(SubMesh* subMesh) = 0;
    // Shader handle of the named shader, loading it on first request; -1 when it cannot be built.
    virtual int loadShader(std::string name) = 0;
    // Reads a texture file into a new entry (slot -1) or into an existing one; -1 when missing.
    virtual int loadTexture(std::string name, int kind, int slot) = 0;
    virtual bool isActive() = 0;
    virtual void setActive(bool active) = 0;
    virtual void setViewTransform(Camera* camera) = 0;
    virtual void begin2D() = 0;
    virtual void renderGuiList(bool tint) = 0;
    virtual void renderParticles(ParticleSystem* system, Vec3 right, Vec3 up, Vec3 axis) = 0;
    virtual void renderPostEffect(Material* material, float x, float y, float w, float h) = 0;
    // Windowed to windowed only resizes; anything else re-creates window and context.
    virtual void setVideoMode(bool fullscreen, int width, int height) = 0;
    virtual void clearDepth() = 0;
    virtual void bindRenderTarget(int target, bool clear) = 0;
    virtual int createRenderTarget(std::string name, int width, int height) = 0;
    // Selects a shader set ("post" or "direct"); every shader is built again at its next bind.
    virtual void reloadShaders(std::string prefix) = 0;
    virtual void resizeRenderTarget(int target, int width, int height) = 0;
    virtual int getMaxTextureSize() = 0;

    // The window procedure: the main loop hands every platform event here. The base handles
    // size, close, activation and the key and mouse codes; GlRenderer adds the full-screen rules.
    virtual void handleWindowEvent(const Platform::Event& event);

    // ---- State read or written by the rest of the program -----------------------------------------

    bool shaderFailed = false;  // a shader failed on its first load; the main loop asks once
    bool windowShown = true;    // frames run only while set
    int updateCounter = 0;      // raised once per update step by the game loop
    int ready = 0;              // set by init and every setVideoMode
    float clearColour[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    float aspect = 1.0f;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    bool active = false;
    // The buffer swap waits for the display; without it the main loop paces itself.
    bool vsyncActive = false;

    // ---- Texture table -----------------------------------------------------------------------------

    std::vector<Texture> textures;
    // The first entry of exactly that name (render targets' colour textures under the target's
    // name), else loadTexture(name, kind, -1) and its result.
    int getTextureIndex(const std::string& name, int kind);
    // getTextureIndex with kind 0: the usual way to get a 2D texture by name.
    int getTexture(const std::string& name);

    // ---- GUI list: the draw items of one GUI pass ----------------------------------------------------
    // Allocated once by the constructor and reused by every pass; nothing beyond the capacities is
    // drawn. The list holds pointers into the item array, sorted by z.

    int guiVertexCapacity = 50000;  // floats
    int guiItemCapacity = 1000;     // items per pass
    std::vector<GuiDrawItem*> guiList;
    std::unique_ptr<float[]> guiVertexPool;
    int guiVertexCount = 0;
    std::unique_ptr<GuiDrawItem[]> guiItems;
    int guiItemCount = 0;

    // ---- Render lists: culling and the depth-sorted opaque and transparent lists ---------------------
    //
    // Rebuilt by every renderScene. A unit can be in both lists; attachments ride on their
    // parent's culling test and are sorted by the depth their parent last handed them.

    // Draws a scene through a camera into the bound target and viewport: camera and view,
    // culling and sorting, the scene workspaces' first pass, the opaque list nearest first, the
    // transparent list farthest first, the workspaces' second pass, then the particles.
    void renderScene(Scene* scene, Camera* camera);
    // Culls the scene's units against the camera, updates the survivors and sorts them into the
    // lists; writes the camera's view bounds.
    void updateRenderLists(Scene* scene, Camera* camera);
    // Opaque list: before the first entry farther from the camera (nearest first); transparent
    // list: before the first entry nearer to it (farthest first). Equal depths keep their order.
    void insertSorted(Unit* unit, bool transparent);
    // True when the unit's projected world box misses the screen.
    bool isOutsideClipBox(Unit* unit, Camera* camera);
    // Pass 0 draws a unit's unblended submeshes, pass 1 its blended ones; an alpha-tested blended
    // material is drawn in both (unblended with its alpha test in pass 0).
    void renderUnit(Unit* unit, int pass, Camera* camera);
    // The scene's GUI workspaces of one pass.
    void renderSceneWorkspaces(Camera* camera, int pass);
    // True when the light's colour sum over its attenuation at the unit's world box exceeds the
    // threshold.
    bool lightAffects(Light* light, Unit* unit, float threshold);
    // The same test against a world box already at hand (one unit tested against many lights).
    static bool lightAffectsBox(const Light& light, const Bounds& box, float threshold);
    // Radians between two vectors (each normalised when longer than 0.001), in double precision.
    float angleBetween(Vec3 a, Vec3 b);

    std::vector<Unit*> opaqueList;       // nearest first
    std::vector<Unit*> transparentList;  // farthest first

    // ---- GUI passes: a tree of GUI objects turned into the sorted GUI list and drawn -------------
    //
    // Pass 0 takes the opaque objects and draws them front to back with depth writes; pass 1 the
    // blended ones, back to front. A screen tree (camera null) has item depth z x 0.1 - 100; a scene
    // workspace's tree keeps its z, inside the current scene-workspace transform.

    // Empties the GUI list, walks the root's children (the root itself is neither tested nor
    // drawn) and draws the list (renderGuiList, tinted when a camera is given).
    void renderGui(GuiObject* root, int pass, Camera* camera);
    // One level of the walk: the parent's children placed from the origin, turned by angle, their
    // colours multiplied by the parent colour.
    void updateGuiList(GuiObject* parent, float originX, float originY, float originZ, float angle,
                       const float* parentColour, int pass, Camera* camera);
    // Pass 0: before the first entry of smaller z; pass 1: before the first of larger z. Equal z
    // keeps insertion order.
    void addToGuiList(GuiDrawItem* item, int pass);

    // The transform of the scene workspace being drawn: its tree's points are carried into the
    // world as position + rotation applied to (scale x point).
    Quat guiWorkspaceRotation;
    Vec3 guiWorkspacePosition;
    Vec3 guiWorkspaceScale{1, 1, 1};

  private:
    // The particle systems of the scene's effects, camera-facing.
    void renderSceneParticles(Scene* scene, Camera* camera);

    // A unit waiting for its place in a render list, with its depth at its insertion.
    struct DepthEntry {
        float depth;
        Unit* unit;
    };
    // Fills a list from its entries in insertion order as insertSorted would have placed them.
    static void fillSorted(std::vector<DepthEntry>& entries, std::vector<Unit*>& list, bool transparent);
    std::vector<DepthEntry> sortOpaque;  // reused by every updateRenderLists
    std::vector<DepthEntry> sortTransparent;
};

}  // namespace Quorvan
