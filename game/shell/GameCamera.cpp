/*
 * Moves the level's camera and draws the level's picture. initForLevel has to run first, as update
 * and renderFrame do nothing without a camera. Each update either continues a flight to new bounds
 * or follows the target and then lays pan, shake and the menus' pose over it; renderFrame later
 * draws from the resulting position, straight to the window or through the blur chain. A flight
 * holds the timer "game" until it arrives or the camera is destroyed. The chain's render targets
 * and their size are shared by successive cameras through postChainTargets.
 */
#include "game/shell/GameCamera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/level/CameraEvents.h"
#include "game/shell/Game.h"
#include "game/shell/Level.h"
#include "game/shell/MenuStack.h"
#include "game/shell/Settings.h"
#include "game/world/player/Player.h"

using Quorvan::Vec3;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kKeyFadeIn = 0x46;   // F
constexpr int kKeyFadeOut = 0x47;  // G
constexpr float kFollowDistance = 180.0f;

// Flight to new bounds: top speeds and accelerations (units per second, per second squared).
constexpr float kFlightSpeed = 320.0f;
// From rest the sideways flight reaches top speed in about 0.17 s (320 / 1880), the zoom in about
// 0.44 s (80 / 180).
constexpr float kFlightAcceleration = 1880.0f;
constexpr float kZoomSpeed = 80.0f;
constexpr float kZoomAcceleration = 180.0f;

Quorvan::Renderer* renderer() {
    return Quorvan::gManagers ? Quorvan::gManagers->renderer : nullptr;
}

Quorvan::Timer* timer(const char* name) {
    return Quorvan::TimerManager::instance()->getTimer(name);
}

// v moves toward target by at most step.
float approach(float v, float target, float step) {
    // Lands exactly on the target instead of passing it: with target 320 and step 30, 0 becomes 30
    // and 310 becomes 320.
    if (v + step < target) return v + step;
    if (v - step > target) return v - step;
    return target;
}

// True when the renderer's texture table holds the colour texture of render target handle under
// that name: the handle belongs to this renderer and still means that target.
bool knowsTarget(int handle, const char* name) {
    Quorvan::Renderer* r = renderer();
    if (!r || handle <= 0) return false;
    for (const Quorvan::Texture& texture : r->textures)
        if (texture.renderTarget == handle && texture.name == name) return true;
    return false;
}

// Takes the handle by reference, so the shared record is what changes. A target the renderer still
// knows is kept as it is, and width and height count only when a new one is made.
void ensureTarget(int& handle, const char* name, int width, int height) {
    if (handle >= 0 && !knowsTarget(handle, name)) handle = -1;
    // A renderer without frame-buffer objects keeps answering -1; the next level asks again.
    if (handle < 0) handle = renderer()->createRenderTarget(name, width, height);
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
    // Built on the first call and kept until the program ends, so the handles survive the camera
    // that created them.
    static PostChainTargets targets;
    return targets;
}

GameCamera::GameCamera() {
    // Instant bounds only store the box: no flight starts and no timer is held before a level
    // exists.
    setBounds(Vec3{-1000, -1000, -1000}, Vec3{1000, 1000, 1000}, true, nullptr);
}

GameCamera::~GameCamera() {
    // A camera replaced in mid-flight (a restart, a new level) gives its hold on "game" back.
    releaseGameTimer();
    releaseCamera();
    delete overlay;
    delete viewport;
}

void GameCamera::releaseCamera() {
    // Placed sounds must never reach this camera once it is gone.
    if (Quorvan::gManagers && Quorvan::gManagers->soundManager)
        Quorvan::gManagers->soundManager->clearListener(camera);
    delete camera;
    camera = nullptr;
}

void GameCamera::initForLevel(Quorvan::Scene* scene, Vec3 position, Quorvan::Quat rotation) {
    Quorvan::Renderer* r = renderer();
    // Allows a second call on the same object: the old camera is taken away from the sound manager
    // and freed before its replacement is made.
    releaseCamera();
    camera = new Quorvan::Camera();
    camera->init(scene, position, rotation, 30.0f, r->aspect);
    camera->farPlane = 740.0f;
    camera->nearPlane = 20.0f;
    mainTimer_ = timer("main");

    // Until a player makes itself the target, following keeps the camera where the level put it.
    goal = position;

    delete viewport;
    viewport = new CameraViewport();
    viewport->camera = camera;

    // Starting values only; renderFrame sets renderSize from the window before each picture.
    renderSize[0] = 853.0f;
    renderSize[1] = 480.0f;
    blurSize[0] = blurSize[1] = 256.0f;

    // The targets outlive the level; "framebuffer" keeps the size an earlier level grew it to, and
    // the camera starts from that size, not from 1024 (else it would sample the wrong share of it).
    PostChainTargets& targets = postChainTargets();
    // A target the renderer no longer knows takes its grown size with it: handle and size are
    // reset together so that the new texture and the recorded size agree.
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
    // The chain reads "framebuffer" into blurBuffer1, that into blurBuffer2, and finally mixes
    // blurBuffer2 with the sharp "framebuffer" in the post material. renderPost has to draw the
    // passes in this order.
    wireUnit(blur1Material, 0, "framebuffer");
    wireUnit(blur2Material, 0, "blurBuffer1");
    wireUnit(postMaterial, 0, "blurBuffer2");
    wireUnit(postMaterial, 1, "framebuffer");

    // Wide enough not to restrict the camera until setBounds gives the level's real box.
    boundsMin = Vec3{-10000, -10000, -10000};
    boundsMax = Vec3{10000, 10000, 10000};
    shakeAmount = 0.0f;
    shakeDecay = 0.0f;

    delete overlay;
    overlay = new Quorvan::GuiScreenWorkspace(0, 0, 1, 1, 1, 1, false);
    if (Quorvan::GuiObject* bitmap = overlay->panel.createObject(Quorvan::kGuiBitmap, 0, 0, 0, 1, 1)) {
        bitmap->setTexture("bg");
        bitmap->blendMode = Quorvan::kBlendMultiply;
        // Upside down: the picture is stored bottom row first.
        bitmap->setTexRect(0, 1, 1, -1);
    }
}

void GameCamera::update() {
    if (!camera) return;
    // Everything here runs on "main": a flight holds "game", so a camera driven by that timer
    // would stop itself.
    const float dt = mainTimer_ ? mainTimer_->dt : 0.0f;
    const double t = mainTimer_ ? mainTimer_->total : 0.0;
    Quorvan::Renderer* r = renderer();

    // Narrower windows get a taller view: 16:9 gives 30 degrees, 4:3 gives 35. It is set before
    // anything that calls clampToBounds, which reads it.
    if (r->aspect > 0) camera->fovY = (160.0f / 3.0f / r->aspect) * 0.5f + 15.0f;

    Quorvan::ControllerManager* input = Quorvan::gManagers->controllerManager;
    if (input->isDown(kKeyFadeIn))
        fade = std::clamp(fade + 3.0f * dt, 0.0f, 1.0f);
    else if (input->isDown(kKeyFadeOut))
        fade = std::clamp(fade - 3.0f * dt, 0.0f, 1.0f);

    // While flying, the flight alone places the camera; follow, pan, shake and the menus' pose are
    // skipped. The step that arrives returns as well, so following resumes with the next update.
    if (boundsMoving) {
        if (updateBoundsMove(dt)) {
            releaseGameTimer();
            boundsMoving = false;
        }
        return;
    }

    followTarget(dt);

    // Pan and shake change only the camera's position and leave goal alone. followTarget starts
    // again from goal in the next update, so neither of them builds up from step to step.
    panWeight = std::clamp(panWeight + panSpeed * dt, 0.0f, 1.0f);
    if (panWeight > 0) camera->position = camera->position * (1.0f - panWeight) + panTarget * panWeight;

    if (shakeAmount > 0) {
        // shakeDecay is the amount lost per second: a shake of 5 with decay 10 dies out in half a
        // second. The three different frequencies keep the axes from swinging together, and depth
        // gets less than a third of the movement.
        shakeAmount = std::clamp(shakeAmount - shakeDecay * dt, 0.0f, 100.0f);
        const double s = shakeAmount;
        camera->position += Vec3{static_cast<float>(s * std::sin(300.0 * t)),
                                 static_cast<float>(s * std::sin(310.0 * t + 100.0)),
                                 static_cast<float>(s * 0.3 * std::sin(400.0 * t + 30.1))};
    }

    // The menus' pose, and the colour they hand back: the death screen tints the picture through it.
    float colour[4] = {1, 1, 1, 0};
    MenuStack* menus = level::menus();
    if (menus && !menus->menus.empty()) {
        float weight = 0.0f;
        Vec3 menuPosition;
        Quorvan::Quat menuRotation;
        menus->blendCameras(&weight, &menuPosition, &menuRotation, colour);
        if (weight > 0.001f) {
            // The blended position is clamped too, so a menu's pose cannot show what lies outside
            // the bounds, and in a small box the camera may end up nearer than the menu asked.
            camera->position = clampToBounds(camera->position * (1.0f - weight) + menuPosition * weight);
            Quorvan::Quat blended;
            Quorvan::quatSlerp(blended, camera->rotation, menuRotation, weight, false);
            camera->rotation = blended;
        }
    }
    // Also set when no menu is open, with the neutral 1, 1, 1, 0, which removes the tint of a menu
    // that has closed.
    if (postMaterial) postMaterial->setShaderParam4("MultColor", colour[0], colour[1], colour[2], colour[3]);
}

Vec3 GameCamera::followPosition() const {
    // Without a target the answer is the present goal, so following leaves the camera where it is.
    if (!target || !target->unit) return goal;
    Vec3 offset;
    // The camera follows players only (they make themselves its target).
    if (target->group == 0) offset = static_cast<const Player*>(target)->cameraOffset;
    return target->unit->position + Vec3{0, 0, kFollowDistance} + offset;
}

void GameCamera::followTarget(float dt) {
    const Vec3 c = clampToBounds(followPosition());
    if (snap) {
        goal = c;
    } else {
        // Covers a share of the remaining way per step: a sixth at 60 steps per second. The clamp
        // makes a step of 0.1 s or more land on the spot instead of beyond it.
        const float k = std::clamp(10.0f * dt, 0.0f, 1.0f);
        goal = c * k + goal * (1.0f - k);
    }
    // A snap lasts for one step; after it the camera eases again.
    snap = false;
    if (camera) camera->position = goal;
}

Vec3 GameCamera::clampToBounds(Vec3 p) const {
    const float fovY = camera ? camera->fovY : 30.0f;
    const float aspect = camera ? camera->aspect : 16.0f / 9.0f;
    // Half the view's height per unit of distance from the plane z = 0. At 30 degrees and 16:9 tH
    // is about 0.268 and tW about 0.476, so from z = 180 the view covers about 171 by 96 units.
    const float tH = static_cast<float>(std::tan(static_cast<double>(fovY) * kPi / 360.0));
    const float tW = tH * aspect;
    const float spanX = boundsMax.x - boundsMin.x;
    const float spanY = boundsMax.y - boundsMin.y;
    // A box smaller than the view pulls the camera closer until the view just fits: a width of 100
    // allows z of about 105 at 16:9. This must come before hw and hh, which shrink along with z.
    if (2.0f * tW * p.z > spanX) p.z = std::min(p.z, spanX * 0.5f / tW);
    if (2.0f * tH * p.z > spanY) p.z = std::min(p.z, spanY * 0.5f / tH);
    const float hw = tW * p.z;
    const float hh = tH * p.z;
    if (p.x > boundsMax.x - hw)
        p.x = boundsMax.x - hw;
    else if (p.x < boundsMin.x + hw)
        p.x = boundsMin.x + hw;
    if (p.y > boundsMax.y - hh)
        p.y = boundsMax.y - hh;
    else if (p.y < boundsMin.y + hh)
        p.y = boundsMin.y + hh;
    return p;
}

void GameCamera::setBounds(Vec3 min, Vec3 max, bool instant, Event* owner) {
    if (boundsOwner) boundsOwner->reset();
    boundsOwner = owner;
    // Edges belong to the bounds they were added for, so cameraEdgeHit finds none until new ones
    // are added.
    edges.clear();
    boundsMin = min;
    boundsMax = max;
    if (instant) return;
    goal = clampToBounds(followPosition());
    const Vec3 at = camera ? camera->position : goal;
    // The axis with the longer way goes first; updateBoundsMove lets the other one join near the
    // end of it.
    verticalFirst = std::fabs(at.y - goal.y) > std::fabs(at.x - goal.x);
    moveVelocity = Vec3{};
    boundsMoving = true;
    // The flight's own hold: the pause menu or a popup may hold "game" as well, and the game must
    // not start again under them when the camera arrives.
    heldTimer_ = timer("game");
    if (heldTimer_) heldTimer_->hold(this);
}

// May be called at any time: once the pointer is cleared a further call does nothing, so the
// destructor gives back only a hold that is still in place.
void GameCamera::releaseGameTimer() {
    if (heldTimer_) heldTimer_->release(this);
    heldTimer_ = nullptr;
}

// Flies in stages: zoom in, travel the first axis, then the second, and zoom out last. The goal is
// worked out anew each step because a change in the window's shape changes what clampToBounds
// allows. Returns true on arrival.
bool GameCamera::updateBoundsMove(float dt) {
    goal = clampToBounds(followPosition());
    Vec3 p = camera ? camera->position : goal;
    const Vec3 d = goal - p;

    if (goal.z < p.z) moveVelocity.z = approach(moveVelocity.z, -kZoomSpeed, kZoomAcceleration * dt);
    // Sideways travel waits while 40 or more units of zooming in remain: going from z = 180 to 105
    // it starts once z is below 145. The second axis waits until the first has less than 50 units
    // left.
    if (!(goal.z <= p.z - 40.0f)) {
        if (verticalFirst || std::fabs(d.x) < 50.0f)
            moveVelocity.y =
                approach(moveVelocity.y, d.y > 0 ? kFlightSpeed : -kFlightSpeed, kFlightAcceleration * dt);
        if (!verticalFirst || std::fabs(d.y) < 50.0f)
            moveVelocity.x =
                approach(moveVelocity.x, d.x > 0 ? kFlightSpeed : -kFlightSpeed, kFlightAcceleration * dt);
    }
    // Zooming out waits until both axes are within 50 units, so the view widens only near its
    // destination.
    if (goal.z > p.z && std::fabs(d.x) < 50.0f && std::fabs(d.y) < 50.0f)
        moveVelocity.z = approach(moveVelocity.z, kZoomSpeed, kZoomAcceleration * dt);

    // Braking: never faster than ten times the distance left on each axis.
    moveVelocity.x = std::clamp(moveVelocity.x, -10.0f * std::fabs(d.x), 10.0f * std::fabs(d.x));
    // At 320 units per second braking sets in with 32 units left. An axis already in place gets
    // speed 0, and steps of up to 0.1 s cannot overshoot.
    moveVelocity.y = std::clamp(moveVelocity.y, -10.0f * std::fabs(d.y), 10.0f * std::fabs(d.y));
    moveVelocity.z = std::clamp(moveVelocity.z, -10.0f * std::fabs(d.z), 10.0f * std::fabs(d.z));

    p += moveVelocity * dt;
    if (camera) camera->position = p;
    // Close enough counts as arrived, since braking alone would approach the goal ever more
    // slowly; the next followTarget closes the small gap.
    return Quorvan::vec3Length(goal - p) < 1.5f;
}

void GameCamera::setPanTarget(float x, float y, float z, float speed) {
    // A positive speed fades the pan in, so 0.5 takes two seconds; 0 applies it at once. A
    // negative speed ignores x, y and z and fades back from the old target, and -1000 or below
    // drops the pan immediately.
    if (speed >= 0) panTarget = Vec3{x, y, z};
    if (speed == 0) panWeight = 1.0f;
    if (speed <= -1000.0f) panWeight = 0.0f;
    panSpeed = speed;
}

// The larger offset from the picture's centre on either axis: 0 in the middle, 1 at the border,
// more outside. A point projected to (0.75, 0.5) gives 0.5. Without a camera the answer is 0, as
// for the centre.
float GameCamera::screenDistance(Vec3 point) const {
    if (!camera) return 0.0f;
    const Vec3 s = camera->project(point);
    return std::max(std::fabs(2.0f * s.x - 1.0f), std::fabs(2.0f * s.y - 1.0f));
}

// Returns true when an edge on this side spans the point, even if the point has not crossed the
// bound yet; the triggers fire only once it has. The first edge that matches decides, and later
// ones are not looked at.
bool GameCamera::cameraEdgeHit(int side, Vec3 point) {
    const bool horizontal = side == kSideRight || side == kSideLeft;
    for (CameraEdgeEvent* edge : edges) {
        if (edge->side != side) continue;
        const bool inSpan = horizontal ? (point.y > edge->boxMin.y && point.y < edge->boxMax.y)
                                       : (point.x > edge->boxMin.x && point.x < edge->boxMax.x);
        if (!inSpan) continue;
        bool beyond = false;
        switch (side) {
            case kSideRight:
                beyond = point.x > boundsMax.x;
                break;
            case kSideLeft:
                beyond = point.x < boundsMin.x;
                break;
            case kSideTop:
                // The top counts as crossed 5 units before the bound, the bottom only 10 units
                // beyond it, the sides exactly at it.
                beyond = point.y > boundsMax.y - 5.0f;
                break;
            default:
                beyond = point.y < boundsMin.y - 10.0f;
                break;
        }
        if (beyond) edge->fireTriggers();
        return true;
    }
    return false;
}

void GameCamera::renderFrame() {
    Quorvan::Renderer* r = renderer();
    if (!camera || !r) return;
    Game* game = Game::current();
    Settings* settings = game ? game->settings : nullptr;
    const int superSample = settings ? settings->options[Settings::kSuperSample] : 0;
    const int post = settings ? settings->options[Settings::kPostProcessing] : 0;
    const int viewSize = settings ? settings->options[Settings::kViewSize] : 100;

    // Super-sampling level 1 doubles the height only, level 2 both directions.
    renderSize[0] = static_cast<float>(r->width * (superSample > 1 ? 2 : 1));
    renderSize[1] = static_cast<float>(r->height * (superSample > 0 ? 2 : 1));
    fitFramebuffer();

    Quorvan::gManagers->soundManager->listener = camera;
    // Taken over here for drawing and then used by clampToBounds in the following updates.
    camera->aspect = r->aspect;
    // The view size setting maps 0 to 100 onto 0.66 to 1 of the picture: 50 gives 0.83.
    const float share = static_cast<float>(viewSize) * 0.34f * 0.01f + 0.66f;
    if (post == 0)
        renderDirect(share);
    else
        renderPost(share);
}

void GameCamera::fitFramebuffer() {
    if (renderSize[0] <= framebufferSize[0] && renderSize[1] <= framebufferSize[1]) return;
    Quorvan::Renderer* r = renderer();
    const int largest = r->getMaxTextureSize();
    auto grow = [largest](float needed) {
        // Doubles from 1024 until the size suffices or the renderer's limit is reached: 1920
        // becomes 2048. A limit of 0 or less counts as none.
        int size = 1024;
        while (static_cast<float>(size) < needed && (largest <= 0 || size < largest)) size *= 2;
        return largest > 0 ? std::min(size, largest) : size;
    };
    const int w = grow(renderSize[0]);
    const int h = grow(renderSize[1]);
    PostChainTargets& targets = postChainTargets();
    // When the limit is below what is needed, this function gets here every frame with the same
    // result; the comparison keeps it from resizing the target each time.
    if (static_cast<float>(w) > framebufferSize[0] || static_cast<float>(h) > framebufferSize[1])
        if (targets.framebuffer > 0) r->resizeRenderTarget(targets.framebuffer, w, h);
    framebufferSize[0] = static_cast<float>(w);
    framebufferSize[1] = static_cast<float>(h);
    // Recorded for the next level's camera, which takes its starting size from here.
    targets.framebufferSize[0] = framebufferSize[0];
    targets.framebufferSize[1] = framebufferSize[1];
}

void GameCamera::renderDirect(float share) {
    Quorvan::Renderer* r = renderer();
    r->bindRenderTarget(0, true);
    // A reduced view is centred across and moved to one end vertically: a share of 0.83 gives x =
    // 0.085 and y = 0.17.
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
    // Multiplied over the finished picture in two GUI passes. Only the direct path draws this
    // overlay.
    if (overlay) {
        overlay->apply();
        r->renderGui(&overlay->panel, 0, nullptr);
        overlay->apply();
        r->renderGui(&overlay->panel, 1, nullptr);
    }
}

void GameCamera::renderPost(float share) {
    Quorvan::Renderer* r = renderer();
    const PostChainTargets& targets = postChainTargets();
    r->bindRenderTarget(targets.framebuffer, true);
    // A picture larger than the target is cut down to the target's size, so the shares below stay
    // within 1.
    const float w = std::clamp(renderSize[0], 0.0f, framebufferSize[0]);
    const float h = std::clamp(renderSize[1], 0.0f, framebufferSize[1]);
    // The share of "framebuffer" the level image covers.
    const float usedX = std::clamp(w / framebufferSize[0], 0.0f, 1.0f);
    // A picture of 1920 by 1080 in a target of 2048 by 2048 uses 0.9375 by 0.527 of it. Viewport,
    // menus and eraser are scaled by these shares, and blur1 and post receive them as uvx and uvy.
    const float usedY = std::clamp(h / framebufferSize[1], 0.0f, 1.0f);
    viewport->x = usedX * (0.5f - share / 2.0f);
    viewport->y = usedY * (1.0f - share);
    viewport->width = usedX * share;
    viewport->height = usedY * share;
    r->setViewport(viewport->x, viewport->y, viewport->width, viewport->height);
    r->renderScene(camera->scene, camera);
    renderMenus3D(camera->aspect, 0, 0, usedX, usedY);

    // Erased before the blur passes read the image, so the fade shows in the blurred copy as well
    // as in the sharp one.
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
    // Game::update clears the depth itself only when post-processing is off, so this path must do
    // it before the overlays are drawn.
    r->clearDepth();
    r->setCamera(camera);
    r->setViewTransform(camera);
}
