#pragma once
// GameCamera: the camera of a loaded level and the owner of the frame's drawing of that level. Its
// motion (following, bounds, flight, pan, shake, fade keys, screen distances, edges) stands in
// GameCamera.cpp, its frame chain (render targets, blur and post, the direct chain) in
// GameCameraFrame.cpp.
//
// Contract:
// - The Session creates it, calls initForLevel once and then update() in every update step that no
//   menu blocks; Game::update calls renderFrame() once per frame while the session lives. Every
//   other part reaches it through the session (level::camera(), game/base/Level.h).
// - update() runs on the timer "main", so it goes on while "game" is paused. Each step either
//   follows the target inside the bounds (with pan, shake and the menus' pose on top), or flies to
//   new bounds while the camera holds "game" (Timer::hold): on arrival, and when the camera is
//   destroyed in mid-flight, it releases its own hold, and "game" stays paused under any other.
// - Shakes and fades are started by writing shakeAmount/shakeDecay and fade directly.
// - The render targets "framebuffer", "blurBuffer1" and "blurBuffer2" belong to the renderer and
//   are shared by every level of the run; the camera only remembers their handles and sizes
//   outside itself, so the next level reuses them.
// - The camera borrows its target, its bounds owner and its edges (objects and events of the
//   session); it owns its engine Camera, its viewport record and its overlay. Its destructor
//   touches none of the borrowed pointers and hands the sound listener back.

#include <vector>

#include "engine/math/Math.h"
#include "game/base/CameraViewport.h"
#include "game/base/ViewGeometry.h"

namespace Quorvan {
class Camera;
class GuiScreenWorkspace;
class Material;
class Scene;
struct Timer;
}  // namespace Quorvan

class CameraEdgeEvent;
class Event;
class Thingy;

class GameCamera {
  public:
    // How far the following keeps the camera from the play plane, bounds allowing.
    static constexpr float kFollowDistance = 180.0f;

    // Camera edge sides.
    enum Side : int { kSideRight = 0, kSideLeft = 1, kSideTop = 2, kSideBottom = 3 };

    // Nothing followed, no owner, bounds +-1000 (instant).
    GameCamera();
    ~GameCamera();
    GameCamera(const GameCamera&) = delete;
    GameCamera& operator=(const GameCamera&) = delete;

    // The engine camera in the level scene at the position and rotation (fov 30, near 20, far 740),
    // the shared render targets, the chain's materials wired to them, bounds +-10000 and the overlay.
    void initForLevel(Quorvan::Scene* scene, Quorvan::Vec3 position, Quorvan::Quat rotation);
    // One update step on the timer "main".
    void update();
    // Draws the frame's level image (straight, or through the blur and post chain); the back buffer
    // is bound when it returns.
    void renderFrame();
    // New bounds, min and max ordered per axis. The previous owner event is reset, the registered
    // edges are dropped; unless instant, the camera flies to the new framing and holds the timer
    // "game" until it arrives.
    void setBounds(Quorvan::Vec3 min, Quorvan::Vec3 max, bool instant, Event* owner);
    // speed > 0 blends toward (x, y, z) over 1/speed s, 0 holds it at once, -1000 < speed < 0 blends
    // back out at that rate, speed <= -1000 lets go at once.
    void setPanTarget(float x, float y, float z, float speed);
    // How far a world point lies from the screen centre, in half-screens: 0 at the centre, 1 on the
    // screen's edge; never negative.
    float screenDistance(Quorvan::Vec3 point) const;
    float screenDistance(float x, float y, float z) const { return screenDistance(Quorvan::Vec3{x, y, z}); }
    // True when an edge of that side is registered whose span holds the point's other coordinate
    // strictly; its triggers fire when the point also lies beyond the bound on that side.
    bool cameraEdgeHit(int side, Quorvan::Vec3 point);

    // The position moved (and brought closer) so the view of the plane z = 0 stays inside the
    // bounds.
    Quorvan::Vec3 clampToBounds(Quorvan::Vec3 p) const;
    // The vertical field of view the camera takes at a window's aspect (the menus' camera takes it
    // too).
    static float fieldOfViewFor(float aspect) { return ::fieldOfViewFor(aspect); }
    // The view of the plane z = 0 at the engine camera's field of view and aspect (30 degrees at 16:9
    // without one): half of it from that distance, and the distance from which it is that wide.
    HalfView halfViewAt(float distance) const;
    float distanceShowingWidth(float width) const;
    // How far the farthest corner of that view moves when the camera moves by d (a move in depth
    // moves every edge).
    float viewCornerMove(Quorvan::Vec3 d) const;
    // One following step toward the target (or the last goal) inside the bounds.
    void followTarget(float dt);
    // One step of the flight to new bounds; true on arrival.
    bool updateBoundsMove(float dt);

    std::vector<CameraEdgeEvent*> edges;  // borrowed; emptied by setBounds
    Event* boundsOwner = nullptr;         // borrowed
    bool boundsMoving = false;
    float fade = 0.0f;  // 0..1, drawn with "erasor"
    Quorvan::Camera* camera = nullptr;
    CameraViewport* viewport = nullptr;
    Quorvan::GuiScreenWorkspace* overlay = nullptr;  // the "bg" layer of the direct chain; unregistered
    float renderSize[2] = {853.0f, 480.0f};
    float framebufferSize[2] = {1024.0f, 1024.0f};
    float blurSize[2] = {256.0f, 256.0f};
    Quorvan::Vec3 boundsMin;
    Quorvan::Vec3 boundsMax;
    Quorvan::Vec3 goal;
    Thingy* target = nullptr;  // the followed player; set and cleared by the player
    // The next follow step jumps to its goal. Set at construction too, so a new level's camera
    // starts on its player instead of gliding in from the start position.
    bool snap = true;
    bool verticalFirst = false;
    Quorvan::Vec3 moveVelocity;
    float shakeAmount = 0.0f;  // world units, 0..100
    float shakeDecay = 0.0f;   // amplitude lost per second
    Quorvan::Material* blur1Material = nullptr;
    Quorvan::Material* blur2Material = nullptr;
    Quorvan::Material* postMaterial = nullptr;
    Quorvan::Material* erasorMaterial = nullptr;
    Quorvan::Vec3 panTarget;
    float panWeight = 0.0f;
    float panSpeed = 0.0f;

  private:
    Quorvan::Timer* mainTimer_ = nullptr;  // "main", looked up once by initForLevel
    Quorvan::Timer* heldTimer_ = nullptr;  // "game" while the flight holds it

    // Gives back the flight's hold on "game", if it has one.
    void releaseGameTimer();

    // Hands the sound listener back and deletes the engine camera.
    void releaseCamera();
    // The frame chain of a new level: the viewport record, the shared render targets, the chain's
    // materials wired to them and the overlay (GameCameraFrame.cpp).
    void initFrameChain();
    // The engine camera's field of view and aspect, 30 degrees at 16:9 without one.
    float fovY() const;
    float aspect() const;
    // Where following aims: the target's unit position + (0, 0, 180) + its look offset, else goal.
    Quorvan::Vec3 followPosition() const;
    void renderDirect(float share);
    void renderPost(float share);
    // Grows "framebuffer" in powers of two when the level image outgrows it.
    void fitFramebuffer();
};

// The handles of the chain's shared render targets (-1 until created) and the size each has now.
// They outlive every camera; a renderer that no longer knows a handle (a new renderer in a test)
// makes the next level create its targets again.
struct PostChainTargets {
    int framebuffer = -1;
    int blurBuffer1 = -1;
    int blurBuffer2 = -1;
    float framebufferSize[2] = {1024.0f, 1024.0f};
};
PostChainTargets& postChainTargets();
