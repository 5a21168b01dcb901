/*
 * Moves the level camera so that its view stays inside the current bounds. Each update() either
 * advances a flight to new bounds or eases after the target, and in the second case adds pan,
 * shake and the menus' pose on top. setBounds() starts a flight and holds the "game" timer, and
 * update() gives the hold back on arrival. Both paths aim at the same clamped follow position, so
 * following takes over where the flight ends. Until initForLevel() has made the camera, update()
 * does nothing.
 */
#include "game/level/GameCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/base/MenuStack.h"
#include "game/level/CameraEvents.h"
#include "game/world/Thingy.h"

using Quorvan::Vec3;

namespace {

constexpr int kKeyFadeIn = 0x46;   // F
constexpr int kKeyFadeOut = 0x47;  // G

// Flight to new bounds: top speeds and accelerations (units per second, per second squared).
constexpr float kFlightSpeed = 320.0f;
constexpr float kFlightAcceleration = 1880.0f;
constexpr float kZoomSpeed = 80.0f;
constexpr float kZoomAcceleration = 180.0f;

Quorvan::Timer* timer(const char* name) {
    return Quorvan::TimerManager::instance()->getTimer(name);
}

}  // namespace

GameCamera::GameCamera() {
    // Instant, so no flight starts and no timer is held before a level is set up.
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
    Quorvan::gManagers->soundManager->clearListener(camera);
    delete camera;
    // update(), fovY() and aspect() test for this null, and a repeated release then deletes
    // nothing.
    camera = nullptr;
}

void GameCamera::initForLevel(Quorvan::Scene* scene, Vec3 position, Quorvan::Quat rotation) {
    Quorvan::Renderer* r = Quorvan::gManagers->renderer;
    releaseCamera();
    camera = new Quorvan::Camera();
    camera->init(scene, position, rotation, 30.0f, r->aspect);
    camera->farPlane = 740.0f;
    camera->nearPlane = 20.0f;
    // Flights must run on a timer other than "game", which they hold until they arrive.
    mainTimer_ = timer("main");

    // Until a player makes itself the target, following keeps the camera where the level put it.
    goal = position;

    initFrameChain();

    // Written directly instead of through setBounds(), so no owner is reset and no flight starts.
    boundsMin = Vec3{-10000, -10000, -10000};
    boundsMax = Vec3{10000, 10000, 10000};
    shakeAmount = 0.0f;
    shakeDecay = 0.0f;
}

void GameCamera::update() {
    if (!camera) return;
    const float dt = mainTimer_ ? mainTimer_->dt : 0.0f;
    const double t = mainTimer_ ? mainTimer_->total : 0.0;
    Quorvan::Renderer* r = Quorvan::gManagers->renderer;

    // Set before anything is clamped, because the clamp derives the visible size from this angle.
    if (r->aspect > 0) camera->fovY = fieldOfViewFor(r->aspect);

    Quorvan::ControllerManager* input = Quorvan::gManagers->controllerManager;
    if (input->isDown(kKeyFadeIn))
        fade = std::clamp(fade + 3.0f * dt, 0.0f, 1.0f);
    else if (input->isDown(kKeyFadeOut))
        fade = std::clamp(fade - 3.0f * dt, 0.0f, 1.0f);

    // A flight has the camera to itself: pan, shake and menu pose are skipped, also in the update
    // in which it arrives.
    if (boundsMoving) {
        if (updateBoundsMove(dt)) {
            releaseGameTimer();
            boundsMoving = false;
        }
        return;
    }

    followTarget(dt);

    // The weight moves by panSpeed per second: 0.5 takes two seconds from the followed position to
    // the pan target, and a negative speed leads back.
    panWeight = std::clamp(panWeight + panSpeed * dt, 0.0f, 1.0f);
    if (panWeight > 0) camera->position = camera->position * (1.0f - panWeight) + panTarget * panWeight;

    if (shakeAmount > 0) {
        shakeAmount = std::clamp(shakeAmount - shakeDecay * dt, 0.0f, 100.0f);
        const double s = shakeAmount;
        // followTarget() rewrites the position from goal in each update that gets here, so these
        // offsets do not add up over time.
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
            // Clamped again, since a menu's position may lie outside the bounds.
            camera->position = clampToBounds(camera->position * (1.0f - weight) + menuPosition * weight);
            Quorvan::Quat blended;
            Quorvan::quatSlerp(blended, camera->rotation, menuRotation, weight, false);
            camera->rotation = blended;
        }
    }
    // Set without a menu too, so the default colour replaces the tint of a menu that has closed.
    if (postMaterial) postMaterial->setShaderParam4("MultColor", colour[0], colour[1], colour[2], colour[3]);
}

Vec3 GameCamera::followPosition() const {
    // Without a target the goal follows itself, so only the bounds can move the camera.
    if (!target || !target->unit) return goal;
    return target->unit->position + Vec3{0, 0, kFollowDistance} + target->cameraLookOffset();
}

void GameCamera::followTarget(float dt) {
    const Vec3 c = clampToBounds(followPosition());
    if (snap) {
        goal = c;
    } else {
        // At dt 1/60, k is about 0.17, a sixth of the way per update. The cap at 1 keeps a step
        // longer than 0.1 s from overshooting.
        const float k = std::clamp(10.0f * dt, 0.0f, 1.0f);
        goal = c * k + goal * (1.0f - k);
    }
    snap = false;
    if (camera) camera->position = goal;
}

float GameCamera::fovY() const {
    return camera ? camera->fovY : 30.0f;
}

float GameCamera::aspect() const {
    return camera ? camera->aspect : 16.0f / 9.0f;
}

HalfView GameCamera::halfViewAt(float distance) const {
    // The :: is needed because the member of the same name hides the free function.
    return ::halfViewAt(fovY(), aspect(), distance);
}

float GameCamera::distanceShowingWidth(float width) const {
    return ::distanceShowingWidth(fovY(), aspect(), width);
}

// Length of the path a view corner covers when the camera moves by d, taking the half view at
// |d.z| as the view's growth. With d.x 2, d.y 3 and a half view of 1 by 1, the corner moves 3
// across and 4 up, so 5.
float GameCamera::viewCornerMove(Vec3 d) const {
    const HalfView zoom = halfViewAt(std::fabs(d.z));
    const float across = std::fabs(d.x) + zoom.width, up = std::fabs(d.y) + zoom.height;
    return std::sqrt(across * across + up * up);
}

// First brings the camera near enough for the view to fit the box, then keeps its centre half a
// view from each border. With x bounds 0 to 100 and a half width of 30, x stays within 30 to 70,
// so 90 becomes 70. The height test can only bring z nearer, which keeps the width fitting.
Vec3 GameCamera::clampToBounds(Vec3 p) const {
    const float spanX = boundsMax.x - boundsMin.x;
    const float spanY = boundsMax.y - boundsMin.y;
    if (2.0f * halfViewAt(p.z).width > spanX) p.z = std::min(p.z, distanceShowingWidth(spanX));
    if (2.0f * halfViewAt(p.z).height > spanY) p.z = std::min(p.z, distanceShowingHeight(fovY(), spanY));
    const HalfView half = halfViewAt(p.z);
    const float hw = half.width;
    const float hh = half.height;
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
    // Event::reset() zeroes the hits of a triggered owner and of the triggered events on its list,
    // so they count afresh.
    if (boundsOwner) boundsOwner->reset();
    boundsOwner = owner;
    // Drops only the pointers, as the EventManager owns the events. New edges must be registered
    // after this call.
    edges.clear();
    // A level may name the corners the wrong way round; unordered, a negative span would put the
    // camera behind the play plane.
    boundsMin = Vec3{std::min(min.x, max.x), std::min(min.y, max.y), std::min(min.z, max.z)};
    boundsMax = Vec3{std::max(min.x, max.x), std::max(min.y, max.y), std::max(min.z, max.z)};
    // A flight already under way is not stopped; it turns to the new box, because each step
    // computes goal again.
    if (instant) return;
    goal = clampToBounds(followPosition());
    const Vec3 at = camera ? camera->position : goal;
    // The axis with the longer way leads. For 30 across and 200 up, y starts and x waits until
    // less than 50 is left in y.
    verticalFirst = std::fabs(at.y - goal.y) > std::fabs(at.x - goal.x);
    moveVelocity = Vec3{};
    boundsMoving = true;
    // The flight's own hold: the pause menu or a popup may hold "game" as well, and the game must
    // not start again under them when the camera arrives.
    heldTimer_ = timer("game");
    if (heldTimer_) heldTimer_->hold(this);
}

// Clearing heldTimer_ makes a repeated call do nothing, so the destructor can call this with or
// without a flight.
void GameCamera::releaseGameTimer() {
    if (heldTimer_) heldTimer_->release(this);
    heldTimer_ = nullptr;
}

// One flight step; true on arrival. A large zoom in comes first, then the leading axis, then the
// other, and zooming out comes last. The velocity carries over between steps, so a changed goal
// bends the flight without a jump.
bool GameCamera::updateBoundsMove(float dt) {
    goal = clampToBounds(followPosition());
    Vec3 p = camera ? camera->position : goal;
    const Vec3 d = goal - p;

    if (goal.z < p.z)
        moveVelocity.z = Quorvan::floatApproach(moveVelocity.z, -kZoomSpeed, kZoomAcceleration * dt);
    // Sideways flight waits while 40 or more is left to zoom in: from z 200 to 120 it starts once
    // z drops below 160.
    if (!(goal.z <= p.z - 40.0f)) {
        if (verticalFirst || std::fabs(d.x) < 50.0f)
            moveVelocity.y = Quorvan::floatApproach(moveVelocity.y, d.y > 0 ? kFlightSpeed : -kFlightSpeed,
                                                    kFlightAcceleration * dt);
        if (!verticalFirst || std::fabs(d.y) < 50.0f)
            moveVelocity.x = Quorvan::floatApproach(moveVelocity.x, d.x > 0 ? kFlightSpeed : -kFlightSpeed,
                                                    kFlightAcceleration * dt);
    }
    if (goal.z > p.z && std::fabs(d.x) < 50.0f && std::fabs(d.y) < 50.0f)
        moveVelocity.z = Quorvan::floatApproach(moveVelocity.z, kZoomSpeed, kZoomAcceleration * dt);

    // Braking: never faster than ten times the distance left on each axis.
    moveVelocity.x = std::clamp(moveVelocity.x, -10.0f * std::fabs(d.x), 10.0f * std::fabs(d.x));
    // At full speed the cap takes hold within 32 units of the goal (320 / 10), for zoom within 8.
    // Up to a dt of 0.1 s, no step can pass the goal.
    moveVelocity.y = std::clamp(moveVelocity.y, -10.0f * std::fabs(d.y), 10.0f * std::fabs(d.y));
    moveVelocity.z = std::clamp(moveVelocity.z, -10.0f * std::fabs(d.z), 10.0f * std::fabs(d.z));

    p += moveVelocity * dt;
    if (camera) camera->position = p;
    // Braking makes the approach ever slower, so a small remainder counts as arrival.
    // followTarget() covers the rest.
    return Quorvan::vec3Length(goal - p) < 1.5f;
}

// The sign of speed selects the action: positive eases towards the point, 0 jumps there, negative
// eases back, and -1000 or less cuts back at once. A negative speed ignores x, y and z, so the way
// back starts from the old target.
void GameCamera::setPanTarget(float x, float y, float z, float speed) {
    if (speed >= 0) panTarget = Vec3{x, y, z};
    if (speed == 0) panWeight = 1.0f;
    if (speed <= -1000.0f) panWeight = 0.0f;
    panSpeed = speed;
}

float GameCamera::screenDistance(Vec3 point) const {
    if (!camera) return 0.0f;
    const Vec3 s = camera->project(point);
    // 0 is the centre of the screen and 1 its border: a projected x of 0.5 gives 0, and 1.2 gives
    // 1.4. The worse axis counts.
    return std::max(std::fabs(2.0f * s.x - 1.0f), std::fabs(2.0f * s.y - 1.0f));
}

// The first edge on this side whose span holds the point decides. The result is true even if the
// point has not passed the border; only the firing depends on that.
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
                // The top fires 5 units before its border, the bottom 10 units past it: with y
                // bounds 0 to 100, above 95 and below -10.
                beyond = point.y > boundsMax.y - 5.0f;
                break;
            default:
                beyond = point.y < boundsMin.y - 10.0f;
                break;
        }
        if (beyond) edge->fireTriggers();
        // Returning at once is required: the triggers may run setBounds(), which clears the list
        // this loop is walking.
        return true;
    }
    return false;
}
