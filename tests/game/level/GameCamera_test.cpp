// The game camera at a fixed step: following, bounds, the flight to new bounds with its hold on
// "game", pan, shake, the fade keys, screen distances, the field of view and camera edges.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "game/base/MenuStack.h"
#include "game/level/CameraEvents.h"
#include "game/level/EventBlock.h"
#include "game/level/EventManager.h"
#include "game/level/GameCamera.h"
#include "game/shell/Game.h"
#include "tests/support/BorrowedLevel.h"
#include "tests/support/EventKit.h"
#include "tests/support/MenuKit.h"
#include "tests/support/ShellKit.h"

namespace {

using Quorvan::Vec3;

constexpr float kTanHalfFov = 0.267949192f;  // tan(15 degrees): half the view height per unit of distance
constexpr float kAspect = 1280.0f / 720.0f;
constexpr float kFollow = GameCamera::kFollowDistance;  // the following's distance from the play plane

class CameraTest : public ::testing::Test {
  protected:
    testkit::ShellEngine engine;
    Game& game = engine.game();
    Quorvan::Scene scene;
    GameCamera camera;
    testkit::BorrowedLevel level{game, &camera};

    void SetUp() override { camera.initForLevel(&scene, Vec3{70, 24, 165}, Quorvan::Quat{}); }

    Quorvan::Timer* timer(const char* name) { return Quorvan::TimerManager::instance()->getTimer(name); }
    // One update step of dt on every running timer, then the camera's update.
    void step(float dt) {
        Quorvan::TimerManager* timers = Quorvan::TimerManager::instance();
        timers->step = dt;
        timers->substeps = 1;
        timers->updateTimers();
        camera.update();
    }
    std::unique_ptr<testkit::StandInPlayer> player(Vec3 feet) {
        return std::make_unique<testkit::StandInPlayer>(scene.createUnit("player", feet, Quorvan::Quat{}));
    }
    Vec3 at() const { return camera.camera->position; }
};

void expectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what = "") {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(CameraTest, StartsOnItsPlayerThenGlidesAfterIt) {
    auto hero = player(Vec3{100, 50, 0});
    EXPECT_EQ(camera.target, hero.get());  // the player makes itself the target

    step(1.0f / 60.0f);  // a new level's first step jumps
    expectNear(at(), Vec3{100, 60, kFollow}, 1e-3f);

    hero->moveTo(Vec3{200, 50, 0});
    step(0.05f);  // k = 10 dt = 0.5
    expectNear(at(), Vec3{150, 60, kFollow}, 1e-3f);

    hero.reset();  // the player lets go of the camera; the goal stays
    EXPECT_EQ(camera.target, nullptr);
    step(0.05f);
    expectNear(at(), Vec3{150, 60, kFollow}, 1e-3f);

    // A restart's snap jumps again.
    auto again = player(Vec3{-300, 0, 0});
    camera.snap = true;
    step(0.01f);
    expectNear(at(), Vec3{-300, 10, kFollow}, 1e-3f);
}

TEST_F(CameraTest, KeepsTheViewInsideTheBoundsAndComesCloserWhenTheyAreNarrow) {
    struct Case {
        Vec3 min, max, p;
    };
    const Case cases[] = {
        {{0, 0, 0}, {1000, 1000, 0}, {500, 500, kFollow}},   // room enough: unchanged
        {{0, 0, 0}, {1000, 1000, 0}, {-50, 2000, kFollow}},  // pushed in at the left and the top
        {{0, 0, 0}, {100, 1000, 0}, {40, 300, kFollow}},     // narrower than the view: closer
        {{0, 0, 5}, {1000, 60, -5}, {500, 0, kFollow}},      // low: closer; the z bounds play no part
        // Inside the bounds but nearer an edge than half the view: pushed in on each side.
        {{0, 0, 0}, {1000, 1000, 0}, {960, 500, kFollow}},
        {{0, 0, 0}, {1000, 1000, 0}, {40, 500, kFollow}},
        {{0, 0, 0}, {1000, 1000, 0}, {500, 980, kFollow}},
        {{0, 0, 0}, {1000, 1000, 0}, {500, 20, kFollow}},
    };
    const float tW = kTanHalfFov * kAspect;
    for (const Case& c : cases) {
        camera.setBounds(c.min, c.max, true, nullptr);
        Vec3 r = camera.clampToBounds(c.p);
        const std::string what = "p " + std::to_string(c.p.x) + "," + std::to_string(c.p.y);
        EXPECT_LE(r.z, c.p.z + 1e-3f) << what;
        EXPECT_GE(r.x - tW * r.z, c.min.x - 1e-2f) << what;
        EXPECT_LE(r.x + tW * r.z, c.max.x + 1e-2f) << what;
        EXPECT_GE(r.y - kTanHalfFov * r.z, c.min.y - 1e-2f) << what;
        EXPECT_LE(r.y + kTanHalfFov * r.z, c.max.y + 1e-2f) << what;
    }
    camera.setBounds(Vec3{0, 0, 0}, Vec3{1000, 1000, 0}, true, nullptr);
    expectNear(camera.clampToBounds(Vec3{500, 500, kFollow}), Vec3{500, 500, kFollow}, 1e-4f);
    // The bounds are exactly filled by the view when they are too narrow.
    camera.setBounds(Vec3{0, 0, 0}, Vec3{100, 1000, 0}, true, nullptr);
    Vec3 narrow = camera.clampToBounds(Vec3{40, 300, kFollow});
    EXPECT_NEAR(narrow.z, 50.0f / tW, 1e-2f);
    EXPECT_NEAR(narrow.x, 50.0f, 1e-3f);
    // Too low, their height fills it.
    camera.setBounds(Vec3{0, 0, 0}, Vec3{1000, 60, 0}, true, nullptr);
    Vec3 low = camera.clampToBounds(Vec3{500, 0, kFollow});
    EXPECT_NEAR(low.z, 30.0f / kTanHalfFov, 1e-2f);
    EXPECT_NEAR(low.y, 30.0f, 1e-3f);
}

// Corners given the wrong way round on an axis are the same bounds: the view stays in front of the
// play plane and inside them.
TEST_F(CameraTest, BoundsWithMaxBelowMinAreOrderedPerAxis) {
    const Vec3 lo{0, 0, -5}, hi{100, 60, 5};
    const Vec3 p{40, 30, kFollow};
    camera.setBounds(lo, hi, true, nullptr);
    const Vec3 expected = camera.clampToBounds(p);
    ASSERT_GT(expected.z, 0.0f);
    const std::pair<Vec3, Vec3> swapped[] = {
        {{100, 0, -5}, {0, 60, 5}},  // x
        {{0, 60, -5}, {100, 0, 5}},  // y
        {hi, lo},                    // every axis
    };
    for (const auto& [min, max] : swapped) {
        camera.setBounds(min, max, true, nullptr);
        expectNear(camera.boundsMin, lo, 0.0f, "min");
        expectNear(camera.boundsMax, hi, 0.0f, "max");
        expectNear(camera.clampToBounds(p), expected, 1e-4f, "clamped");
    }
}

// A flight to far, narrow bounds: first zooming in while the goal is more than 40 nearer, then
// along x; "game" stays held until the camera is within 1.5 of its goal.
TEST_F(CameraTest, FliesToNewBoundsZoomingInFirstAndHoldsTheGameTimerUntilItArrives) {
    auto hero = player(Vec3{0, 0, 0});
    step(0.02f);
    expectNear(at(), Vec3{0, 10, kFollow}, 1e-3f);

    camera.setBounds(Vec3{1000, -50, 0}, Vec3{1100, 50, 0}, false, nullptr);
    EXPECT_TRUE(camera.boundsMoving);
    EXPECT_NE(timer("game")->paused, 0.0f);
    const Vec3 goal = camera.goal;
    EXPECT_NEAR(goal.x, 1050.0f, 1e-2f);
    EXPECT_LT(goal.z, kFollow - 40.0f);

    int steps = 0;
    bool movedDuringZoomIn = false, waitedPastTheZoom = false;
    while (camera.boundsMoving && steps < 2000) {
        const Vec3 before = at();
        const bool zoomingFirst = goal.z <= before.z - 40.0f;
        step(1.0f / 60.0f);
        ++steps;
        const bool movedX = std::fabs(at().x - before.x) > 1e-4f;
        if (zoomingFirst && movedX) movedDuringZoomIn = true;
        // Within 40 of the goal's distance it moves across at once.
        if (!zoomingFirst && std::fabs(goal.x - before.x) > 1.5f && !movedX) waitedPastTheZoom = true;
        if (camera.boundsMoving) {
            EXPECT_NE(timer("game")->paused, 0.0f) << "step " << steps;
            EXPECT_GE(Quorvan::vec3Length(goal - at()), 1.5f) << "step " << steps;
        }
    }
    EXPECT_FALSE(camera.boundsMoving);
    EXPECT_FALSE(movedDuringZoomIn);
    EXPECT_FALSE(waitedPastTheZoom);
    EXPECT_LT(Quorvan::vec3Length(goal - at()), 1.5f);
    EXPECT_EQ(timer("game")->paused, 0.0f);
    EXPECT_GT(steps, 30);  // it flew; it did not jump

    // Instant bounds neither fly nor hold the game.
    camera.setBounds(Vec3{-1000, -1000, 0}, Vec3{1000, 1000, 0}, true, nullptr);
    EXPECT_FALSE(camera.boundsMoving);
    EXPECT_EQ(timer("game")->paused, 0.0f);
}

// The flight releases only its own hold: arriving while another owner (a pause menu) holds "game"
// leaves the game paused until that owner lets go; a camera destroyed in mid-flight lets go too.
TEST_F(CameraTest, AFlightArrivingUnderAnotherHoldLeavesTheGamePaused) {
    auto hero = player(Vec3{0, 0, 0});
    step(0.02f);
    Quorvan::Timer* game = timer("game");
    int pauseMenu = 0;
    camera.setBounds(Vec3{300, -50, 0}, Vec3{400, 50, 0}, false, nullptr);
    game->hold(&pauseMenu);
    for (int steps = 0; camera.boundsMoving && steps < 2000; ++steps) step(1.0f / 60.0f);
    ASSERT_FALSE(camera.boundsMoving);
    EXPECT_NE(game->paused, 0.0f);
    EXPECT_FALSE(game->heldBy(&camera));
    game->release(&pauseMenu);
    EXPECT_EQ(game->paused, 0.0f);

    {
        GameCamera replaced;
        replaced.initForLevel(&scene, Vec3{0, 0, kFollow}, Quorvan::Quat{});
        replaced.setBounds(Vec3{3000, -50, 0}, Vec3{3100, 50, 0}, false, nullptr);
        EXPECT_TRUE(game->heldBy(&replaced));
    }
    EXPECT_FALSE(game->held());
    EXPECT_EQ(game->paused, 0.0f);
}

// The longer axis goes first; the other axis moves once the first is within 50, and not before;
// zooming out waits until both are, and starts then. Both ways round.
TEST_F(CameraTest, FlightMovesAlongTheLongerAxisFirstAndZoomsOutLast) {
    struct Case {
        Vec3 feet;  // far up a little to the right, or far right a little up
        bool verticalFirst;
    };
    for (const Case& c : {Case{{150, 600, 0}, true}, Case{{600, 150, 0}, false}}) {
        SCOPED_TRACE(c.verticalFirst ? "up first" : "right first");
        auto hero = player(Vec3{0, 0, 0});
        camera.setBounds(Vec3{-80, -45, 0}, Vec3{80, 45, 0}, true, nullptr);
        camera.snap = true;
        step(0.02f);
        const float startZ = at().z;
        ASSERT_LT(startZ, kFollow);

        hero->moveTo(c.feet);
        camera.setBounds(Vec3{-2000, -2000, 0}, Vec3{2000, 2000, 0}, false, nullptr);
        ASSERT_EQ(camera.verticalFirst, c.verticalFirst);
        int steps = 0;
        bool secondBeforeFirst = false, secondLate = false, zoomBeforeArrival = false, zoomLate = false;
        while (camera.boundsMoving && steps < 3000) {
            const Vec3 before = at();
            step(1.0f / 60.0f);
            ++steps;
            const Vec3 d = camera.goal - before;
            const float first = c.verticalFirst ? d.y : d.x, second = c.verticalFirst ? d.x : d.y;
            const bool secondMoved =
                std::fabs(c.verticalFirst ? at().x - before.x : at().y - before.y) > 1e-4f;
            if (std::fabs(first) >= 50.0f && secondMoved) secondBeforeFirst = true;
            if (std::fabs(first) < 50.0f && std::fabs(second) > 1.5f && !secondMoved) secondLate = true;
            const bool zoomed = std::fabs(at().z - before.z) > 1e-4f;
            const bool bothWithin = std::fabs(d.x) < 50.0f && std::fabs(d.y) < 50.0f;
            if (!bothWithin && zoomed) zoomBeforeArrival = true;
            if (bothWithin && d.z > 1.5f && !zoomed) zoomLate = true;
        }
        EXPECT_FALSE(camera.boundsMoving);
        EXPECT_FALSE(secondBeforeFirst);
        EXPECT_FALSE(secondLate);
        EXPECT_FALSE(zoomBeforeArrival);
        EXPECT_FALSE(zoomLate);
        expectNear(at(), c.feet + Vec3{0, 10, kFollow}, 1.5f);
    }
}

// On a long flight each axis gains its acceleration in its first step, reaches its top speed and
// brakes to ten times the distance left in its last step: 1880 up to 320 across, 180 up to 80 in
// depth, both ways.
TEST_F(CameraTest, FlightSpeedsReachTheirTopAndBrakeToTenTimesTheDistanceLeft) {
    const Vec3 wide{-5000, -5000, 0}, wideMax{5000, 5000, 0};
    const Vec3 narrow{-30, -5000, 0}, narrowMax{30, 5000, 0};  // 63 units away
    struct Case {
        const char* what;
        Vec3 fromMin, fromMax, feet, toMin, toMax;
        int axis;
        float top, acceleration;
    };
    const Case cases[] = {
        {"right", wide, wideMax, {2000, 0, 0}, wide, wideMax, 0, 320, 1880},
        {"left", wide, wideMax, {-2000, 0, 0}, wide, wideMax, 0, -320, 1880},
        {"up", wide, wideMax, {0, 2000, 0}, wide, wideMax, 1, 320, 1880},
        {"down", wide, wideMax, {0, -2000, 0}, wide, wideMax, 1, -320, 1880},
        {"in", wide, wideMax, {0, 0, 0}, narrow, narrowMax, 2, -80, 180},
        {"out", narrow, narrowMax, {0, 0, 0}, wide, wideMax, 2, 80, 180},
    };
    constexpr float kDt = 1.0f / 60.0f;
    const auto along = [](Vec3 v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto hero = player(Vec3{0, 0, 0});
        camera.setBounds(c.fromMin, c.fromMax, true, nullptr);
        camera.snap = true;
        step(kDt);
        hero->moveTo(c.feet);
        camera.setBounds(c.toMin, c.toMax, false, nullptr);
        float first = 0, fastest = 0, lastSpeed = 0, lastLeft = 0;
        for (int steps = 0; camera.boundsMoving && steps < 3000; ++steps) {
            const float left = std::fabs(along(camera.goal - at(), c.axis));
            step(kDt);
            const float v = along(camera.moveVelocity, c.axis);
            if (first == 0) first = v;
            if (std::fabs(v) > std::fabs(fastest)) fastest = v;
            lastSpeed = std::fabs(v);
            lastLeft = left;
        }
        ASSERT_FALSE(camera.boundsMoving);
        EXPECT_NEAR(first, c.acceleration * kDt * (c.top > 0 ? 1 : -1), 1e-3f);
        EXPECT_NEAR(fastest, c.top, 1e-3f);
        EXPECT_NEAR(lastSpeed, 10 * lastLeft, 1e-3f);
    }
}

TEST_F(CameraTest, NewBoundsResetTheirPreviousOwnerAndDropTheEdges) {
    testkit::RecordingEvent first, second;
    camera.setBounds(Vec3{-100, -100, 0}, Vec3{100, 100, 0}, true, &first);
    EXPECT_EQ(first.resets, 0);
    EventBlock block;
    block.side = GameCamera::kSideRight;
    CameraEdgeEvent edge(block);
    edge.activate();
    EXPECT_EQ(camera.edges.size(), 1u);

    camera.setBounds(Vec3{-200, -100, 0}, Vec3{200, 100, 0}, true, &second);
    EXPECT_EQ(first.resets, 1);
    EXPECT_EQ(second.resets, 0);
    EXPECT_EQ(camera.boundsOwner, &second);
    EXPECT_TRUE(camera.edges.empty());
}

TEST_F(CameraTest, PanTargetBlendsInHoldsAndLetsGo) {
    auto hero = player(Vec3{0, 0, 0});
    step(0.02f);
    const Vec3 follow{0, 10, kFollow};

    camera.setPanTarget(500, 40, 100, 0);  // held at once
    step(0.02f);
    expectNear(at(), Vec3{500, 40, 100}, 1e-3f);

    camera.setPanTarget(0, 0, 0, -1000);  // released at once (even in a tiny step), the target kept
    step(0.0001f);
    expectNear(at(), follow, 1e-3f);
    expectNear(camera.panTarget, Vec3{500, 40, 100}, 0);

    camera.setPanTarget(300, 10, kFollow, 2);  // half way after a quarter second
    step(0.125f);
    step(0.125f);
    expectNear(at(), Vec3{150, 10, kFollow}, 1e-2f);
    camera.setPanTarget(0, 0, 0, -4);  // blends back out from the same target at 4 per second
    step(0.0625f);
    EXPECT_NEAR(camera.panWeight, 0.25f, 1e-5f);
    expectNear(at(), Vec3{75, 10, kFollow}, 1e-2f);
    expectNear(camera.panTarget, Vec3{300, 10, kFollow}, 0);

    // A blend in ends on the target: the whole weight, never beyond it.
    camera.setPanTarget(300, 10, kFollow, 2);
    for (int i = 0; i < 5; ++i) step(0.125f);
    EXPECT_EQ(camera.panWeight, 1.0f);
    expectNear(at(), Vec3{300, 10, kFollow}, 1e-3f);
}

TEST_F(CameraTest, ShakeIsCappedAtOneHundredAndDecaysToRest) {
    auto hero = player(Vec3{0, 0, 0});
    step(0.02f);
    camera.shakeAmount = 150;
    camera.shakeDecay = 600;
    step(0.05f);
    EXPECT_FLOAT_EQ(camera.shakeAmount, 100.0f);
    const double t = timer("main")->total;
    const float s = camera.shakeAmount;
    expectNear(
        at() - Vec3{0, 10, kFollow},
        Vec3{static_cast<float>(s * std::sin(300 * t)), static_cast<float>(s * std::sin(310 * t + 100)),
             static_cast<float>(s * 0.3 * std::sin(400 * t + 30.1))},
        1e-2f);
    for (int i = 0; i < 10; ++i) step(0.05f);
    EXPECT_EQ(camera.shakeAmount, 0.0f);
    step(0.05f);
    expectNear(at(), Vec3{0, 10, kFollow}, 1e-4f);  // at rest: no offset at all
}

TEST_F(CameraTest, FadeKeysChangeTheFadeByThreePerSecondAlsoWhileTheGameIsHeld) {
    timer("game")->paused = 1.0f;
    auto& input = *Quorvan::gManagers->controllerManager;
    input.current[0x46] = 1;  // F
    for (int i = 0; i < 10; ++i) step(1.0f / 60.0f);
    EXPECT_NEAR(camera.fade, 0.5f, 1e-4f);
    for (int i = 0; i < 20; ++i) step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(camera.fade, 1.0f);
    input.current[0x46] = 0;
    step(0.1f);
    EXPECT_FLOAT_EQ(camera.fade, 1.0f);  // released: it stays
    input.current[0x47] = 1;             // G
    step(0.1f);
    EXPECT_NEAR(camera.fade, 0.7f, 1e-4f);
    input.current[0x46] = 1;  // both: F wins
    step(0.1f);
    EXPECT_NEAR(camera.fade, 1.0f, 1e-4f);
}

// An open menu's pose blends in by its weight (clamped into the bounds), and the colour the menus
// hand back becomes the "post" material's MultColor.
TEST_F(CameraTest, TheMenusPoseBlendsInAndTheirColourTintsThePicture) {
    auto hero = player(Vec3{0, 0, 0});
    testkit::MenuJournal journal;
    auto* menu = new testkit::ScriptedMenu("title", &journal);
    menu->weight = 0.5f;
    menu->pose = Vec3{100, 50, 200};
    Quorvan::quatFromAxisAngle(menu->turn, 1.0f, Vec3{0, 1, 0});
    menu->tint = [](float* colour) {
        colour[0] = 0.5f;
        colour[3] = 1.0f;
    };
    game.menuStack->pushMenu(menu);
    step(0.02f);
    expectNear(at(), Vec3{50, 30, 190}, 1e-3f);
    Quorvan::Quat half;
    Quorvan::quatSlerp(half, Quorvan::Quat{}, menu->turn, 0.5f, false);
    EXPECT_NEAR(camera.camera->rotation.w, half.w, 1e-5f);
    EXPECT_NEAR(camera.camera->rotation.y, half.y, 1e-5f);
    Quorvan::ShaderParam* tint = camera.postMaterial->findShaderParam("MultColor");
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(std::vector<float>(tint->values, tint->values + 4), (std::vector<float>{0.5f, 1, 1, 1}));

    // A pose outside the bounds is pulled back in; no menu leaves the picture untinted.
    camera.setBounds(Vec3{-200, -200, 0}, Vec3{200, 200, 0}, true, nullptr);
    menu->weight = 1.0f;
    menu->pose = Vec3{5000, 0, kFollow};
    step(0.02f);
    EXPECT_NEAR(at().x, 200.0f - kTanHalfFov * kAspect * kFollow, 1e-2f);
    game.menuStack->closeAllExcept(nullptr, true);
    step(0.02f);
    EXPECT_EQ(std::vector<float>(tint->values, tint->values + 4), (std::vector<float>{1, 1, 1, 0}));
    expectNear(at(), Vec3{0, 10, kFollow}, 1e-3f);
}

TEST_F(CameraTest, ScreenDistanceCountsHalfScreensFromTheCentre) {
    camera.camera->position = Vec3{0, 0, kFollow};
    camera.camera->aspect = kAspect;
    const float hh = kTanHalfFov * kFollow;
    const float hw = hh * kAspect;
    struct Case {
        Vec3 point;
        float distance;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0},        {{hw, 0, 0}, 1},           {{-hw, 0, 0}, 1},
        {{0, hh, 0}, 1},       {{0, -hh, 0}, 1},          {{2 * hw, 0, 0}, 2},
        {{hw / 2, -hh, 0}, 1}, {{-3 * hw, 2 * hh, 0}, 3}, {{1.2f * hw, 0, 0}, 1.2f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(camera.screenDistance(c.point), c.distance, 1e-4f) << c.point.x << "," << c.point.y;
    EXPECT_FLOAT_EQ(camera.screenDistance(hw, 0, 0), camera.screenDistance(Vec3{hw, 0, 0}));
}

TEST_F(CameraTest, FieldOfViewFollowsTheAspect) {
    struct Case {
        float aspect, fov;
    };
    for (const Case& c : {Case{16.0f / 9.0f, 30}, Case{4.0f / 3.0f, 35}, Case{0, 35}}) {
        engine.renderer->aspect = c.aspect;  // 0 leaves the field of view as it was
        step(0.01f);
        EXPECT_NEAR(camera.camera->fovY, c.fov, 1e-4f) << c.aspect;
    }
}

// The view's geometry at each window shape, as the camera takes its field of view from the window:
// half the view at the following's distance (85.7 by 48.2 at 16:9), and the distance that shows that
// width again; without an engine camera, the 16:9 view.
TEST_F(CameraTest, AnswersItsViewsHalfAndTheDistanceThatShowsAWidthAtEveryShape) {
    struct Case {
        float aspect, fovDegrees;
    };
    for (const Case& c : {Case{16.0f / 9.0f, 30}, Case{16.0f / 10.0f, 31.6667f}, Case{4.0f / 3.0f, 35},
                          Case{5.0f / 4.0f, 36.3333f}}) {
        SCOPED_TRACE(c.aspect);
        engine.renderer->aspect = c.aspect;
        step(0.01f);
        camera.camera->aspect = c.aspect;  // as the frame takes it
        EXPECT_NEAR(GameCamera::fieldOfViewFor(c.aspect), c.fovDegrees, 1e-3f);
        const float t = std::tan(c.fovDegrees * 3.14159265f / 360.0f);
        const HalfView half = camera.halfViewAt(kFollow);
        EXPECT_NEAR(half.height, t * kFollow, 1e-3f);
        EXPECT_NEAR(half.width, t * c.aspect * kFollow, 1e-3f);
        EXPECT_NEAR(camera.distanceShowingWidth(2.0f * half.width), kFollow, 1e-3f);
        EXPECT_NEAR(camera.distanceShowingWidth(300.0f), 150.0f / (t * c.aspect), 1e-2f);
    }
    GameCamera unplaced;
    EXPECT_NEAR(unplaced.halfViewAt(kFollow).height, kTanHalfFov * kFollow, 1e-3f);
    EXPECT_NEAR(unplaced.halfViewAt(kFollow).width, kTanHalfFov * kAspect * kFollow, 1e-3f);
}

TEST_F(CameraTest, CameraEdgesFireWhenThePointLiesBeyondTheirBound) {
    EventManager events;
    auto* recorder = new testkit::RecordingEvent();
    events.addEvent(recorder);
    auto addEdge = [&](int side, Vec3 min, Vec3 max) {
        EventBlock block;
        block.side = side;
        block.boxMin = min;
        block.boxMax = max;
        auto* edge = new CameraEdgeEvent(block);
        edge->triggers = {0};
        events.addEvent(edge);
        edge->activate();
    };
    camera.setBounds(Vec3{0, 0, 0}, Vec3{500, 300, 0}, true, nullptr);
    EXPECT_FALSE(camera.cameraEdgeHit(GameCamera::kSideRight, Vec3{600, 50, 0}));  // none registered
    addEdge(GameCamera::kSideRight, Vec3{0, 0, 0}, Vec3{0, 100, 0});
    addEdge(GameCamera::kSideLeft, Vec3{0, 0, 0}, Vec3{0, 100, 0});
    addEdge(GameCamera::kSideTop, Vec3{100, 0, 0}, Vec3{200, 0, 0});
    addEdge(GameCamera::kSideBottom, Vec3{100, 0, 0}, Vec3{200, 0, 0});

    struct Case {
        int side;
        Vec3 point;
        bool hit;
        bool fires;
    };
    const Case cases[] = {
        {GameCamera::kSideRight, {501, 50, 0}, true, true},
        {GameCamera::kSideRight, {500, 50, 0}, true, false},    // on the bound: not beyond
        {GameCamera::kSideRight, {600, 100, 0}, false, false},  // span end: not inside
        {GameCamera::kSideRight, {600, 0, 0}, false, false},
        {GameCamera::kSideLeft, {-1, 99, 0}, true, true},
        {GameCamera::kSideLeft, {10, 99, 0}, true, false},
        {GameCamera::kSideTop, {150, 296, 0}, true, true},  // above max y - 5
        {GameCamera::kSideTop, {150, 295, 0}, true, false},
        {GameCamera::kSideTop, {200, 400, 0}, false, false},
        {GameCamera::kSideBottom, {101, -11, 0}, true, true},  // below min y - 10
        {GameCamera::kSideBottom, {101, -10, 0}, true, false},
    };
    for (const Case& c : cases) {
        const int before = recorder->activations;
        EXPECT_EQ(camera.cameraEdgeHit(c.side, c.point), c.hit)
            << c.side << " " << c.point.x << "," << c.point.y;
        EXPECT_EQ(recorder->activations - before, c.fires ? 1 : 0)
            << c.side << " " << c.point.x << "," << c.point.y;
    }
}

}  // namespace
