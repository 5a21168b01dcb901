// The rocket player at a fixed step: steering and braking, the normalised diagonal, the flight
// blend with its missing children, the scroll and its camera window, the clamp and the camera
// edges that let it leave, the crush at the left edge, deadly tiles, hits and the fourth one, one
// explosion however often it is asked for, the title menu, the teleport, the exhaust and the
// gravity field that passes it by.
#include "game/world/player/PlayerRocket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshFile.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/base/MenuStack.h"
#include "game/level/CameraEvents.h"
#include "game/level/EventBlock.h"
#include "game/menus/MenuTable.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/PlayerInput.h"
#include "tests/support/EventKit.h"
#include "tests/support/LevelBed.h"
#include "tests/support/MenuKit.h"
#include "tests/support/MenuOverride.h"
#include "tests/support/StartRecorder.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Vec3;
using Kind = testkit::StartRecorder::Kind;

constexpr float kStep = 1.0f / 60.0f;

// The bed is declared first and so is built before the recorder. The rocket is spawned by each
// test itself, since some must prepare tiles, menus or the skeleton beforehand.
class RocketTest : public ::testing::Test {
  protected:
    // The member follows the latest spawn: after a second call the helpers below act on the new
    // rocket only.
    PlayerRocket& spawn(Vec3 at = {0, 0, 0}, const std::string& mesh = "rocketplayer") {
        rocket = bed.spawnAs<PlayerRocket>(ThingyType::PlayerRocket, mesh, at);
        return *rocket;
    }
    // The stick and buttons (2 fire) from the next update on, through the override.
    void hold(Vec3 stick, std::uint32_t buttons = 0) {
        // The override stays on with these values until the next call, so a held button remains
        // held over any number of steps.
        rocket->input->overrideActive = true;
        rocket->input->overrideStick = stick;
        rocket->input->overrideButtons = buttons;
    }
    int deathMenus() const {
        int count = 0;
        // All open death menus are counted, not just whether one is there, so that a second
        // explosion would show up as 2.
        for (const MenuBase* menu : bed.game.menuStack->menus) count += menu->menuId == kMenuDeath ? 1 : 0;
        return count;
    }
    size_t effects(const std::string& name) const { return recorder.of(Kind::Effect, name).size(); }
    // A recording event the rocket is linked to, as its spawn event.
    testkit::RecordingEvent& linkEvent() {
        auto* event = new testkit::RecordingEvent();
        bed.events.addEvent(event);
        // The index is read only once the event has been added to the list.
        rocket->linkedEvent = event->index;
        return *event;
    }
    // A camera edge of a side over a span (y for the left and right sides, x for the others),
    // registered with the camera; it fires the recording event returned.
    testkit::RecordingEvent& addEdge(int side, float from, float to) {
        EventBlock block;
        block.name = "CameraEdge";
        block.side = side;
        // The span is written to both x and y, so the same box serves a left or right edge, which
        // reads y, and a top or bottom edge, which reads x.
        block.boxMin = Vec3{from, from, -1000};
        block.boxMax = Vec3{to, to, 1000};
        Event* edge = createEvent(block);
        bed.events.addEvent(edge);
        auto* fired = new testkit::RecordingEvent();
        bed.events.addEvent(fired);
        edge->triggers = {fired->index};
        edge->activate();
        return *fired;
    }
    // The window is 90 high, so its half width is 45 times this.
    float aspect() const { return bed.camera->camera->aspect; }

    testkit::LevelBed bed;
    testkit::StartRecorder recorder;
    PlayerRocket* rocket = nullptr;
};

TEST_F(RocketTest, TheStickSteersFromADeflectionOfATenthAndBrakesBelowIt) {
    struct Case {
        const char* what;
        float stick, start, contact, push, expected;
    };
    // One step of steering changes the speed by 200 / 60 = 3.33, one step of braking by 180 / 60 =
    // 3.
    const float a = 200.0f * kStep, b = 180.0f * kStep;
    // The first row aims at 4.5, so the whole 3.33 fits. From 44.5 a full step would give 47.83
    // and is cut to 45; from -21 it would give -24.33 and is cut to -22.5. Braking from 1 would
    // pass zero and ends at 0.
    const Case cases[] = {
        {"a tenth steers", 0.1f, 0, 0, 0, a},
        {"just below brakes", 0.099f, 10, 0, 0, 10 - b},
        {"braking stops at rest", 0.0f, 1, 0, 0, 0},
        {"it arrives at 45 x the stick", 1.0f, 44.5f, 0, 0, 45},
        {"half the stick aims at half the speed", -0.5f, -21, 0, 0, -22.5f},
        {"a contact it pushes into stops it", 1.0f, 0, -1, 0, 0},
        {"unless an outside push drives against it", 1.0f, 0, -1, -5, a},
        {"away from the contact it steers", -1.0f, 0, -1, 0, -a},
    };
    spawn();
    // Every row runs once along each axis, and the axis not steered must stay at exactly zero.
    for (int axis = 0; axis < 2; ++axis) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + (axis == 0 ? " (x)" : " (y)");
            hold(axis == 0 ? Vec3{c.stick, 0, 0} : Vec3{0, c.stick, 0});
            rocket->velocity = axis == 0 ? Vec3{c.start, 0, 0} : Vec3{0, c.start, 0};
            rocket->contactNormal = axis == 0 ? Vec3{c.contact, 0, 0} : Vec3{0, c.contact, 0};
            rocket->pushVelocity = axis == 0 ? Vec3{c.push, 0, 0} : Vec3{0, c.push, 0};
            // Calling control directly leaves out the scroll, the tiles and the camera clamp, so
            // the velocity read back is the steering's alone.
            rocket->control(kStep, false);
            EXPECT_NEAR(axis == 0 ? rocket->velocity.x : rocket->velocity.y, c.expected, 1e-4f) << what;
            EXPECT_EQ(axis == 0 ? rocket->velocity.y : rocket->velocity.x, 0.0f) << what;
        }
    }

    // A diagonal is normalised first: each axis aims at 45 / sqrt 2.
    hold(Vec3{1, 1, 0});
    rocket->velocity = rocket->contactNormal = rocket->pushVelocity = Vec3{};
    // Two seconds are far more than the climb to 31.82 on each axis needs, so this checks where
    // the speed settles, not how fast it gets there.
    for (int i = 0; i < 120; ++i) rocket->control(kStep, false);
    EXPECT_NEAR(rocket->velocity.x, 45.0f / std::sqrt(2.0f), 1e-3f);
    EXPECT_NEAR(rocket->velocity.y, 45.0f / std::sqrt(2.0f), 1e-3f);
}

TEST_F(RocketTest, TheFlightBlendEasesAfterTheStickWithItsWeightsSummingToOne) {
    spawn();
    ASSERT_NE(rocket->flyMix, nullptr);
    const char* const names[] = {"idle", "up", "down", "forward", "backward"};
    ASSERT_EQ(rocket->flyMix->childCount, 5);
    // flyChild maps the blend's own order (idle, up, down, forward, backward) to places in the
    // mix. The weights are read through it everywhere, so the order of the mix's children does not
    // matter.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(rocket->flyMix->children[rocket->flyChild[i]]->name(), names[i]);
    EXPECT_EQ(rocket->flyMix->childWeights[rocket->flyChild[0]], 1.0f);

    struct Case {
        Vec3 stick;
        float seconds;
        float idle, up, down, forward, backward;
    };
    // The blend moves 5 a second, so six steps bring it from 0 to 0.5. In the third row 0.05
    // becomes 0.5 forward and idle gets the remaining 0.5. In the last, 1 backward and 0.2 down
    // add up to 1.2 and are divided by it: 5/6 and 1/6.
    const Case cases[] = {
        {{1, 1, 0}, 0.1f, 0, 0.5f, 0, 0.5f, 0},      // eased to (0.5, 0.5): the sum is 1
        {{1, 1, 0}, 1.0f, 0, 0.5f, 0, 0.5f, 0},      // (1, 1) divided by its sum
        {{0.05f, 0, 0}, 1.0f, 0.5f, 0, 0, 0.5f, 0},  // ten times the stick, clamped to 1
        {{-1, -0.02f, 0}, 1.0f, 0, 0, 1.0f / 6, 0, 5.0f / 6},
    };
    for (const Case& c : cases) {
        // The blend eases from its last value, so it goes back to rest before each row; otherwise
        // the 0.1 s row would depend on what ran before it.
        rocket->blendX = rocket->blendY = 0.0f;
        hold(c.stick);
        // The small margin makes 0.1 s exactly six steps: the summed time can end a hair below
        // 0.1, which would let in a seventh.
        for (float t = 0; t < c.seconds - 1e-4f; t += kStep) rocket->updateBlendWeights(kStep);
        const float* w = rocket->flyMix->childWeights;
        const int* at = rocket->flyChild;
        EXPECT_NEAR(w[at[0]], c.idle, 1e-4f) << c.stick.x << " " << c.seconds;
        EXPECT_NEAR(w[at[1]], c.up, 1e-4f);
        EXPECT_NEAR(w[at[2]], c.down, 1e-4f);
        EXPECT_NEAR(w[at[3]], c.forward, 1e-4f);
        EXPECT_NEAR(w[at[4]], c.backward, 1e-4f);
        EXPECT_NEAR(w[0] + w[1] + w[2] + w[3] + w[4], 1.0f, 1e-4f);
    }
}

TEST_F(RocketTest, MissingContentLeavesTheOtherChildrenTheirWeightsAndTheArmMaskAlone) {
    // The cached skeleton loses "up" and the right shoulder for this test.
    Quorvan::SkeletonData* data = bed.engine.managers->unitManager->getSkeleton("rocketplayer.skeleton");
    ASSERT_NE(data, nullptr);
    const std::string shoulder = "rig_JT_DRV_neck_Base1|rig_JT_DRV_R_Clavicle|rig_JT_DRV_R_Shoulder";
    // The pointer stays good while the animations are only renamed; adding or removing one could
    // move them.
    Quorvan::AnimationData* up = nullptr;
    for (Quorvan::AnimationData& a : data->animations)
        if (a.name == "up") up = &a;
    ASSERT_NE(up, nullptr);
    // The animation's track mask is indexed by bone, so the shoulder's index found by its full
    // path serves for both checks of the mask.
    int shoulderIndex = -1;
    for (size_t i = 0; i < data->boneNames.size(); ++i)
        if (data->boneNames[i] == shoulder) shoulderIndex = static_cast<int>(i);
    ASSERT_GE(shoulderIndex, 0);

    {
        // With the shoulder: the recoil moves the right arm only.
        spawn();
        Quorvan::Animation* fire = rocket->unit->skeleton->getAnimation("fire");
        ASSERT_NE(fire, nullptr);
        EXPECT_TRUE(fire->additive);
        EXPECT_EQ(fire->layer, 1);
        // A mask other than 0 keeps the animation off a bone and 0 lets it through: the root is
        // left alone while the shoulder moves.
        EXPECT_NE(fire->trackMask[0], 0);
        EXPECT_EQ(fire->trackMask[static_cast<size_t>(shoulderIndex)], 0);
    }

    // Renaming hides the animation and the bone from the lookup without removing them, so the
    // other indices, shoulderIndex among them, stay valid.
    up->name = "up (gone)";
    data->boneNames[static_cast<size_t>(shoulderIndex)] = "gone";
    spawn(Vec3{0, 30, 0});
    // The names go back as soon as the rocket is spawned, since the skeleton data is shared
    // through the cache and the lookup is already done.
    up->name = "up";
    data->boneNames[static_cast<size_t>(shoulderIndex)] = shoulder;

    EXPECT_EQ(rocket->flyMix->childCount, 4);
    // A missing animation is marked -1, so flyChild must be checked before it is used as an index
    // into the mix.
    EXPECT_EQ(rocket->flyChild[1], -1);
    // Full stick down-right: "down" and "forward" share the weight, each on its own child.
    hold(Vec3{1, -1, 0});
    for (int i = 0; i < 60; ++i) rocket->updateBlendWeights(kStep);
    const Quorvan::AnimationMixState& mix = *rocket->flyMix;
    // The children are matched by name because their places may have moved up to fill the gap left
    // by the missing one.
    for (int i = 0; i < mix.childCount; ++i) {
        const std::string name = mix.children[i]->name();
        const float expected = (name == "down" || name == "forward") ? 0.5f : 0.0f;
        EXPECT_NEAR(mix.childWeights[i], expected, 1e-4f) << name;
    }
    // Without the shoulder the arm is not unmasked, and nothing else is either.
    Quorvan::Animation* fire = rocket->unit->skeleton->getAnimation("fire");
    EXPECT_NE(fire->trackMask[0], 0);
    EXPECT_NE(fire->trackMask[static_cast<size_t>(shoulderIndex)], 0);
}

TEST_F(RocketTest, TheLevelScrollsAtThirtyWithAWindowOfNinetyHighCentredFiftyAhead) {
    spawn(Vec3{100, 20, 0});
    const Vec3 base{100, 20, 0};
    // For the spawn at (100, 20) the window's centre is x 150 and it spans y -25 to 65; after a
    // second of scrolling the centre is x 180.
    auto expectWindow = [&](float scrolled, const char* when) {
        const float a = aspect();
        EXPECT_NEAR(bed.camera->boundsMin.x, base.x + scrolled + 50 - 45 * a, 1e-3f) << when;
        EXPECT_NEAR(bed.camera->boundsMax.x, base.x + scrolled + 50 + 45 * a, 1e-3f) << when;
        EXPECT_NEAR(bed.camera->boundsMin.y, base.y - 45, 1e-4f) << when;
        EXPECT_NEAR(bed.camera->boundsMax.y, base.y + 45, 1e-4f) << when;
    };
    expectWindow(0, "at the spawn");
    for (int i = 0; i < 60; ++i) bed.step(kStep);
    // Sixty steps of half a unit make the 30. The stick is at rest, so the scroll alone carries
    // the rocket from 100 to 130.
    EXPECT_NEAR(rocket->scrollOffset, 30.0f, 1e-3f);
    EXPECT_NEAR(rocket->truePosition.x, 130.0f, 1e-3f);
    EXPECT_NEAR(rocket->truePosition.y, 20.0f, 1e-4f);
    expectWindow(30, "after a second");
    // The bob: one unit at 3 radians a second of the unit's timer; the body is found at its centre.
    EXPECT_NEAR(rocket->unit->position.y, 20.0f + std::sin(3.0f * bed.now()), 1e-4f);
    EXPECT_NEAR(rocket->centre.y, rocket->unit->position.y + 10.0f, 1e-4f);
    // After the step this already holds the new place: the place before the last step would be
    // 129.5.
    EXPECT_NEAR(rocket->previousPosition.x, 130.0f, 1e-3f);
}

TEST_F(RocketTest, TheClampKeepsItInsideUnlessAnEdgeOfThatSideClaimsThePoint) {
    spawn();
    // The bounds are copied once for all rows. They stay right because clampToCamera is called on
    // its own, with no update to scroll the window.
    const Vec3 lo = bed.camera->boundsMin, hi = bed.camera->boundsMax;
    struct Case {
        const char* what;
        Vec3 at, velocity;
        int edgeSide;  // -1 none
        Vec3 expected, expectedVelocity;
        bool fires;
    };
    // The clamp keeps 12 inside the left and right bounds, 16 below the top and 5 above the
    // bottom, and stops only a speed that points outward. At hi.x - 2 the rocket is past the
    // clamp's line but not past the bound, so the edge lets it by without firing.
    const Case cases[] = {
        {"left", {lo.x, 0, 0}, {-9, 0, 0}, -1, {lo.x + 12, 0, 0}, {}, false},
        {"right", {hi.x, 0, 0}, {9, 0, 0}, -1, {hi.x - 12, 0, 0}, {}, false},
        {"top", {0, hi.y, 0}, {0, 9, 0}, -1, {0, hi.y - 16, 0}, {}, false},
        {"bottom", {0, lo.y, 0}, {0, -9, 0}, -1, {0, lo.y + 5, 0}, {}, false},
        {"moving back in keeps its speed", {lo.x, 0, 0}, {9, 0, 0}, -1, {lo.x + 12, 0, 0}, {9, 0, 0}, false},
        {"a right edge lets it out and fires",
         {hi.x + 1, 0, 0},
         {9, 0, 0},
         0,
         {hi.x + 1, 0, 0},
         {9, 0, 0},
         true},
        {"a right edge short of the bound only lets it by",
         {hi.x - 2, 0, 0},
         {9, 0, 0},
         0,
         {hi.x - 2, 0, 0},
         {9, 0, 0},
         false},
        {"a left edge", {lo.x - 1, 0, 0}, {-9, 0, 0}, 1, {lo.x - 1, 0, 0}, {-9, 0, 0}, true},
        {"an edge of another side does nothing", {lo.x, 0, 0}, {-9, 0, 0}, 0, {lo.x + 12, 0, 0}, {}, false},
    };
    for (const Case& c : cases) {
        // Edges stay registered with the camera, so each row drops those of the rows before and
        // has at most its own.
        bed.camera->edges.clear();
        // The span from -50 to 50 takes in y 0, where the rows with an edge put the rocket.
        testkit::RecordingEvent* fired = c.edgeSide >= 0 ? &addEdge(c.edgeSide, -50, 50) : nullptr;
        rocket->unit->position = c.at;
        rocket->velocity = c.velocity;
        rocket->clampToCamera();
        EXPECT_NEAR(rocket->unit->position.x, c.expected.x, 1e-4f) << c.what;
        EXPECT_NEAR(rocket->unit->position.y, c.expected.y, 1e-4f) << c.what;
        EXPECT_EQ(rocket->velocity.x, c.expectedVelocity.x) << c.what;
        EXPECT_EQ(rocket->velocity.y, c.expectedVelocity.y) << c.what;
        if (fired) {
            EXPECT_EQ(fired->activations, c.fires ? 1 : 0) << c.what;
        }
    }
}

// A press through the override is one press, as a key's is: held on, the button does not fire
// again when the next of the gun's three slots comes free.
TEST_F(RocketTest, AFireButtonHeldThroughTheOverrideFiresOncePerPress) {
    spawn();
    const auto shots = [this] {
        std::vector<Thingy*> bullets;
        bed.world().collectGroup(ThingyGroup::Bullets, bullets);
        return bullets.size();
    };
    hold(Vec3{}, 2);
    for (int i = 0; i < 10; ++i) bed.step(kStep);
    EXPECT_EQ(shots(), 1u) << "held";
    // A step with the button up has to come between, or the second hold would only continue the
    // first press.
    hold(Vec3{}, 0);
    bed.step(kStep);
    hold(Vec3{}, 2);
    bed.step(kStep);
    // The first bullet is still in the world and is counted with the second one.
    EXPECT_EQ(shots(), 2u) << "pressed again";
}

TEST_F(RocketTest, ALevelsCameraEdgeOutlastsTheBoundsTheFlightMovesEveryUpdate) {
    spawn();
    // The edge is registered once, after the spawn has set the first window, and nothing here
    // renews it.
    testkit::RecordingEvent& fired = addEdge(GameCamera::kSideRight, -50, 50);
    hold(Vec3{1, 0, 0});
    int steps = 0;
    // Ten seconds is the cap, so a rocket that the clamp holds back ends the test as a failure
    // instead of looping for ever.
    while (rocket->unit->position.x <= bed.camera->boundsMax.x + 1 && steps < 600) {
        bed.step(kStep);
        ++steps;
    }
    EXPECT_LT(steps, 600) << "the right edge let it leave";
    // Still exactly one: moving the bounds neither drops the edge nor registers it again.
    EXPECT_EQ(bed.camera->edges.size(), 1u);
    EXPECT_GE(fired.activations, 1);
}

TEST_F(RocketTest, PushedBackAgainstTheAdvancingLeftEdgeItExplodesUnlessAnEdgeClaimsIt) {
    struct Case {
        const char* what;
        bool leftEdge;
    };
    for (const Case c : {Case{"no edge", false}, Case{"a left edge", true}}) {
        SCOPED_TRACE(c.what);
        // The rocket and the edges of the case before are removed, so that they cannot take part
        // in this one.
        bed.world().clear();
        bed.camera->edges.clear();
        // A wall 2 cells ahead of the rocket, from far below to far above: the rocket stops at it
        // and the window runs on.
        std::vector<std::string> rows(40, "....#");
        // Cells are 10 wide, so the wall's left face is at x 35 and its 40 rows span 400 from far
        // below. The rocket starts at 22 and is stopped at 24, the same distance the tile test
        // works out.
        testkit::fillTileGrid(bed.tiles, rows, 0.0f, -200.0f);
        spawn(Vec3{22, 0, 0});
        testkit::RecordingEvent& done = linkEvent();
        if (c.leftEdge) addEdge(GameCamera::kSideLeft, -100, 100);
        // The world deletes the rocket in the pass of its explosion: it is followed by its ref.
        const ThingyRef ref = bed.world().ref(rocket);
        int steps = 0;
        // With a left edge the rocket has to survive, so that case runs all 900 steps, 15 seconds
        // and about 450 units of scroll.
        while (bed.world().resolve(ref) && steps < 900) {
            bed.step(kStep);
            ++steps;
        }
        if (c.leftEdge) {
            ASSERT_NE(bed.world().resolve(ref), nullptr);
            EXPECT_LT(rocket->unit->position.x, bed.camera->boundsMin.x) << "it was let out at the left";
            EXPECT_EQ(done.spawnDones, 0);
            continue;
        }
        ASSERT_LT(steps, 900);
        // The menu stack is not emptied between the cases. The count holds because the case that
        // explodes comes first and the other one leaves the loop above.
        EXPECT_EQ(deathMenus(), 1);
        EXPECT_EQ(done.spawnDones, 1);
        EXPECT_EQ(effects("bomb1_explosion"), 1u);
        std::vector<Thingy*> players;
        bed.world().collectGroup(ThingyGroup::Players, players);
        EXPECT_TRUE(players.empty());
    }
}

TEST_F(RocketTest, TheCrushLineIsElevenInsideTheLeftBoundOnePastTheClamp) {
    spawn();
    // The clamp holds the rocket 12 inside the bound, so standing at the clamp is not a crush. It
    // takes a push of more than one unit back from there.
    const float edge = bed.camera->boundsMin.x + 11.0f;
    rocket->unit->position.x = edge + 0.01f;
    rocket->checkEdgeCrush();
    EXPECT_FALSE(rocket->dead);
    rocket->unit->position.x = edge - 0.01f;
    rocket->checkEdgeCrush();
    EXPECT_TRUE(rocket->dead);
}

TEST_F(RocketTest, TilesPushItOutAndADeadlyOneExplodesItAtTheFirstProbe) {
    // Solid below: the rocket's centre (2, 3 above the unit) is pushed up off the floor, 0.01 in.
    testkit::fillTileGrid(bed.tiles, {".....", "#####"}, 0.0f, 0.0f);
    // The floor row's top is at y 5. The box reaches 6 down from a centre 3 above the unit, so a
    // unit at 7 has its lower side at 4 and is lifted to 7.99.
    spawn(Vec3{20, 7, 0});
    rocket->collideWithTiles();
    EXPECT_NEAR(rocket->unit->position.y, 5.0f + 6.0f - 3.0f - 0.01f, 1e-4f);
    EXPECT_EQ(rocket->contactNormal.y, 1.0f);
    EXPECT_FALSE(rocket->dead);
    // A wall cell to the right: pushed left.
    testkit::fillTileGrid(bed.tiles, {"....#"}, 0.0f, 10.0f);
    // The box reaches 9 to the right of a centre 2 ahead of the unit: from 27 that is 38, 3 into
    // the wall whose face is at 35. The rocket goes back to 24.
    rocket->unit->position = Vec3{27, 8, 0};
    // The floor's normal is cleared, so what is read afterwards comes from this call.
    rocket->contactNormal = Vec3{};
    rocket->collideWithTiles();
    EXPECT_NEAR(rocket->unit->position.x, 35.0f - 9.0f - 2.0f, 1e-4f);
    EXPECT_EQ(rocket->contactNormal.x, -1.0f);

    // Deadly solid under the left feet: the first probe that finds it ends the collision.
    testkit::fillTileGrid(bed.tiles, {".....", "X...."}, 0.0f, 0.0f);
    testkit::RecordingEvent& done = linkEvent();
    const Vec3 at{10, 7, 0};
    rocket->unit->position = at;
    rocket->collideWithTiles();
    EXPECT_TRUE(rocket->dead);
    EXPECT_EQ(rocket->unit->position.y, at.y) << "not pushed";
    // Asked again in the same update (the edge crush): still one of everything.
    rocket->unit->position.x = bed.camera->boundsMin.x - 10.0f;
    rocket->checkEdgeCrush();
    rocket->explode();
    EXPECT_EQ(effects("bomb1_explosion"), 1u);
    EXPECT_EQ(deathMenus(), 1);
    EXPECT_EQ(done.spawnDones, 1);
}

TEST_F(RocketTest, HitsCostAPointEachIgnoringTheFlashAndTheFourthExplodes) {
    spawn(Vec3{50, 0, 0});
    const Vec3 u = rocket->unit->position;
    struct Case {
        const char* what;
        Vec3 min, max;
        int expected;
    };
    // The shape hit is more than one box: 12 up is a hit close to the unit's middle, where the
    // rider sits, but 11 up is a miss 6 to the side. Boxes that share only an edge do not hit.
    const Case boxes[] = {
        {"the body", {u.x + 6, u.y - 1, 0}, {u.x + 7, u.y + 1, 0}, 1},
        {"the rider's head", {u.x + 1, u.y + 12, 0}, {u.x + 2, u.y + 13, 0}, 1},
        {"above the body beside the rider", {u.x + 6, u.y + 11, 0}, {u.x + 7, u.y + 12, 0}, 0},
        {"touching an edge only", {u.x + 8, u.y, 0}, {u.x + 9, u.y + 1, 0}, 0},
    };
    for (const Case& c : boxes) {
        // A hit starts the flash, which blocks the next one, so both flash and health are reset
        // for each row.
        rocket->hitFlash = 0.0f;
        rocket->health = 4.0f;
        EXPECT_EQ(rocket->hit(nullptr, c.min, c.max, 3.0f, 0, Vec3{}), c.expected) << c.what;
    }
    // The hits of the table played sounds too; without this the count of hurt sounds below would
    // include them.
    recorder.clear();

    rocket->health = 4.0f;
    rocket->hitFlash = 0.0f;
    const Vec3 lo{u.x + 5, u.y, 0}, hi{u.x + 7, u.y + 2, 0};  // right of the unit: knocked left
    EXPECT_EQ(rocket->hit(nullptr, lo, hi, 5.0f, 0, Vec3{}), 1);
    // The amount passed is 5, yet only one point is lost, as each hit costs the same.
    EXPECT_EQ(rocket->health, 3.0f);
    // The box's middle is 6 to the right of the unit, so the knock goes left at 30 and up at 10.
    EXPECT_EQ(rocket->velocity.x, -30.0f);
    EXPECT_EQ(rocket->velocity.y, 10.0f);
    EXPECT_EQ(bed.camera->shakeAmount, 1.5f);
    EXPECT_EQ(bed.camera->shakeDecay, 4.0f);
    EXPECT_EQ(rocket->hit(nullptr, lo, hi, 1.0f, 0, Vec3{}), 0) << "flashing";
    EXPECT_EQ(recorder.of(Kind::Sound, "playerhurt").size(), 1u);
    // A push along the direction wins over the box's side.
    rocket->hitFlash = 0.0f;
    // The box is the same one that knocked the rocket left; with a push of +2 along x it is now
    // thrown right.
    EXPECT_EQ(rocket->hit(nullptr, lo, hi, 1.0f, 0, Vec3{2, 0, 0}), 1);
    EXPECT_EQ(rocket->velocity.x, 30.0f);
    rocket->hitFlash = 0.0f;
    rocket->hit(nullptr, lo, hi, 1.0f, 0, Vec3{});
    EXPECT_FALSE(rocket->dead);
    rocket->hitFlash = 0.0f;
    // Health has gone 4, 3, 2, 1 over the three hits that counted; the one refused by the flash
    // cost nothing. This hit takes the last point.
    rocket->hit(nullptr, lo, hi, 1.0f, 0, Vec3{});
    EXPECT_TRUE(rocket->dead) << "the fourth hit";
    EXPECT_EQ(deathMenus(), 1);
    EXPECT_EQ(rocket->weapon->weaponId, kDefaultGun);
}

TEST_F(RocketTest, WithTheTitleMenuOpenItOnlyFires) {
    // A lambda without captures can still reach static locals, so the journal and the pointer to
    // it are static.
    static testkit::MenuJournal journal;
    static testkit::MenuJournal* sink = &journal;
    {
        // The override is needed only while the menu is opened. The opened menu stays on the stack
        // after this block, as the next check confirms.
        const testkit::MenuOverride title(
            kMenuTitle, []() -> MenuBase* { return new testkit::ScriptedMenu("title", sink, 0); });
        ASSERT_TRUE(title.accepted());
        bed.game.menuStack->openMenu(kMenuTitle);
    }
    ASSERT_TRUE(bed.game.menuStack->hasMenu(kMenuTitle));

    spawn(Vec3{10, 0, 0});
    const Vec3 min = bed.camera->boundsMin;
    // The stick is pushed fully over on purpose: the rocket must stay put although it is being
    // steered.
    hold(Vec3{1, 1, 0}, 2);
    bed.step(kStep);
    EXPECT_EQ(rocket->unit->position.x, 10.0f) << "no scroll, steering or bob";
    EXPECT_EQ(rocket->unit->position.y, 0.0f);
    EXPECT_EQ(rocket->velocity.x, 0.0f);
    EXPECT_EQ(bed.camera->boundsMin.x, min.x);
    std::vector<Thingy*> shots;
    bed.world().collectGroup(ThingyGroup::Bullets, shots);
    EXPECT_EQ(shots.size(), 1u) << "fired";
    EXPECT_TRUE(rocket->unit->skeleton->isPlaying("fire"));
    // The yaw still eases.
    rocket->yaw = 0.0f;
    bed.step(kStep);
    EXPECT_LT(rocket->shownYaw, kPi / 2.0f);
}

TEST_F(RocketTest, ATeleportHoldsAndTheWindowFollowsIt) {
    spawn();
    hold(Vec3{0, 0, 0});
    bed.step(kStep);
    // This speed would carry into the next step, so the teleport has to drop it.
    rocket->velocity = Vec3{20, 0, 0};
    rocket->teleport(400, 10, 0);
    EXPECT_EQ(rocket->velocity.x, 0.0f);
    bed.step(kStep);
    // Only one step of scroll, half a unit, is added: the rocket is at 400.5 and the window's
    // centre at 450.5. Had the flight kept its old position, both would be back near the start.
    EXPECT_NEAR(rocket->truePosition.x, 400.0f + 30.0f * kStep, 1e-3f);
    EXPECT_NEAR(rocket->truePosition.y, 10.0f, 1e-4f);
    EXPECT_NEAR(bed.camera->boundsMin.y, 10.0f - 45.0f, 1e-3f);
    EXPECT_NEAR((bed.camera->boundsMin.x + bed.camera->boundsMax.x) / 2.0f, rocket->truePosition.x + 50.0f,
                1e-3f);
}

TEST_F(RocketTest, TheExhaustSitsBehindTheRocketForItsWholeLifeAndStopsWithIt) {
    spawn(Vec3{0, 0, 0});
    ASSERT_TRUE(rocket->exhaust);
    // The plain pointer is kept because the rocket and its handle are gone by the end, while the
    // effect itself is still read.
    Quorvan::Effect* exhaust = rocket->exhaust.get();
    for (int i = 0; i < 30; ++i) {
        bed.step(kStep);
        // The effects are advanced here after each world step, so the emitters take up the place
        // the rocket has just given them.
        Quorvan::updateEffectList(bed.scene.effects);
    }
    ASSERT_GT(exhaust->systemCount, 0);
    ASSERT_FALSE(exhaust->systems[0].emitters.empty());
    const Vec3 at = exhaust->systems[0].emitters[0].position;
    // Facing right, the nozzle is about 9.5 behind the unit.
    EXPECT_NEAR(at.x, rocket->unit->position.x - 9.5f, 1.5f);
    EXPECT_NEAR(at.y, rocket->unit->position.y, 2.0f);
    EXPECT_FALSE(exhaust->finished);
    bed.world().clear();
    // Clearing the world has to release the effect and also finish it, or the exhaust would go on
    // burning with no rocket in front of it.
    EXPECT_FALSE(exhaust->held()) << "let go with the rocket";
    EXPECT_TRUE(exhaust->finished);
}

TEST_F(RocketTest, AGravityFieldPassesTheRocketBy) {
    // The rocket is spawned in the middle of the field's box, so being out of its reach cannot be
    // why nothing changes.
    spawn(Vec3{0, 0, 0});
    bed.events.loadText("{\nField{ min -100 -100 max 100 100 type 1 }\nStartupTriggers 1 0\n}\n");
    bed.step(kStep);
    // The events get their own update after the world's step, which gives the field its turn at
    // the rocket before the checks.
    bed.events.update();
    EXPECT_EQ(rocket->gravityUp.y, 1.0f);
    // The stick's axis is checked along with gravity, since a turned axis would reverse the
    // steering even with gravity unchanged.
    EXPECT_EQ(rocket->input->stickYAxis.y, 1.0f);
    EXPECT_FALSE(rocket->inGravityField);
}

}  // namespace
