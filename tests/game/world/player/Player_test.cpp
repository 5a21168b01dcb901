// The running player as a game object: the class-wide physics, the carried weapon, hits and their
// timing, the death, the special gun thrown away, the camera bounds and their edges, the gravity
// frame, the look-ahead, the flash pulse, the teleport, and the state slots.
#include "game/world/player/PlayerStandard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiPanel.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/input/ControllerManager.h"
#include "engine/render/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuBase.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/menus/MenuTable.h"
#include "game/shell/Game.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "game/world/player/HealthBar.h"
#include "game/world/player/PlayerInput.h"
#include "game/world/player/PlayerState.h"
#include "game/world/player/PlayerWeapon.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/PlayerKit.h"
#include "tests/support/ScreenBox.h"

using Quorvan::kPi;

namespace {

using Quorvan::Vec3;

// An empty row above a solid one. A player dropped on it comes to rest with his feet at about
// 4.99, so tests spawn him at a height of 5 or 6.
const std::vector<std::string> kFloor = {"....................", "####################"};

// Counts entries instead of asking whether one is there, so that a second death screen pushed by a
// later hit or call shows as 2.
int deathMenus() {
    int count = 0;
    for (const MenuBase* menu : Game::instance()->menuStack->menus)
        count += menu->menuId == kMenuDeath ? 1 : 0;
    return count;
}

// A unit without a skeleton counts as not playing anything instead of being dereferenced.
bool playing(const PlayerStandard& p, const char* name) {
    return p.unit->skeleton && p.unit->skeleton->isPlaying(name);
}

// A box 4 wide overlapping the body, on the side given (+1 right of the feet, -1 left).
struct Blow {
    Vec3 min, max;
};
// The box is worked out from where the feet are now, because earlier hits push the player about.
// With the feet at x 50 and side 1 it spans x 51 to 55, so it overlaps the body while its middle
// lies clearly to the right.
Blow blowAt(const PlayerStandard& p, float side) {
    const Vec3 feet = p.unit->position;
    const float x = feet.x + side * 3.0f;
    return Blow{Vec3{x - 2.0f, feet.y + 5.0f, 0}, Vec3{x + 2.0f, feet.y + 10.0f, 0}};
}
// No attacker and a zero direction are passed, so the push has to come from the box's position.
// The answer is 1 when the hit counts and 0 when it is ignored.
int strike(PlayerStandard& p, float side = 1.0f, float damage = 1.0f) {
    const Blow b = blowAt(p, side);
    return p.hit(nullptr, b.min, b.max, damage, 0, Vec3{});
}

TEST(PlayerPhysics, TheClassWideValuesFollowThePhysicsFactorOfTheLevel) {
    struct Case {
        float factor, gravity, holdGravity, fallLimit;
    };
    // Both gravities scale with the factor: at 0.5, 300 becomes 150 and 60 becomes 30. The fall
    // limit does not scale. It is 100 at exactly 0.5 and 130 at the other factors here, whether
    // they are smaller or larger.
    const Case cases[] = {
        {1.0f, 300, 60, 130}, {0.5f, 150, 30, 100}, {0.1f, 30, 6, 130}, {0.95f, 285, 57, 130}};
    testkit::PlayerLevel level(kFloor);
    for (const Case& c : cases) {
        // The factor must be set before the spawn, since spawning a player is what works the
        // values out. They are static and shared by all players, so each spawn in the loop
        // replaces those of the case before.
        level.session().physicsFactor = c.factor;
        level.spawn(Vec3{50, 5, 0});
        EXPECT_FLOAT_EQ(Player::gravity, c.gravity) << c.factor;
        EXPECT_FLOAT_EQ(Player::jumpHoldGravity, c.holdGravity) << c.factor;
        EXPECT_FLOAT_EQ(Player::maxFallSpeed, c.fallLimit) << c.factor;
    }
}

TEST(PlayerConstruction, StartsWholeOnTheCameraWithTheCarriedGunWhichTheNextPlayerDoesNotGet) {
    testkit::PlayerLevel level(kFloor);
    const auto& hud = level.game().menuStack->hudWorkspace->panel;
    // The count before any player is the baseline, so whatever else the HUD holds does not matter
    // to the checks.
    const size_t hudObjects = hud.children.size();
    // Set before the spawn because a new player takes the gun from the settings and puts the
    // default id back, as the check further down shows.
    level.game().settings->carriedWeapon = kRocketGun;
    PlayerStandard& first = level.spawn(Vec3{50, 5, 0});
    EXPECT_EQ(first.health, 4.0f);
    EXPECT_EQ(first.maxHealth, 4.0f);
    EXPECT_EQ(first.stateIndex, PlayerStandard::kOnGround);
    // No update has run yet, so no floor contact has been found even though the player already
    // counts as on the ground.
    EXPECT_EQ(first.contactNormal.y, 0.0f);
    EXPECT_EQ(level.camera().target, &first);
    ASSERT_NE(first.weapon, nullptr);
    EXPECT_EQ(first.weapon->weaponId, kRocketGun);
    ASSERT_NE(first.gunAttachment, nullptr);
    EXPECT_EQ(first.gunAttachment->child->getMeshName(), "rocketgun");
    // The carried gun is handed over once. If the id stayed in the settings, the second player
    // would get a rocket gun as well.
    EXPECT_EQ(level.game().settings->carriedWeapon, kDefaultGun);
    EXPECT_EQ(hud.children.size(), hudObjects + 1);  // its bar

    PlayerStandard& second = level.spawn(Vec3{80, 5, 0});
    EXPECT_EQ(second.weapon->weaponId, kDefaultGun);
    EXPECT_EQ(second.gunAttachment->child->getMeshName(), "maingun");
    // A carried id off the gun table (the settings come from elsewhere) is the default gun.
    level.game().settings->carriedWeapon = 9;
    EXPECT_EQ(level.spawn(Vec3{110, 5, 0}).weapon->weaponId, kDefaultGun);
    level.game().settings->carriedWeapon = -1;
    EXPECT_EQ(level.spawn(Vec3{140, 5, 0}).weapon->weaponId, kDefaultGun);

    // Clearing the world ends all four players. The camera must drop its target with them or it
    // would follow a player that is gone, and the HUD must be back at its baseline. The references
    // taken above must not be used after this line.
    level.world().clear();
    EXPECT_EQ(level.camera().target, nullptr);
    EXPECT_EQ(hud.children.size(), hudObjects) << "the bars go with their players";
}

TEST(PlayerConstruction, ItsHealthBarShowsFullAfterTheFirstUpdateAndShortensAfterAHit) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = level.spawn(Vec3{50, 5, 0});
    ASSERT_NE(p.healthBar, nullptr);
    ASSERT_NE(p.healthBar->rect, nullptr);
    // The bar has no height until the player's first update gives it one; full health is 0.35.
    EXPECT_EQ(p.healthBar->rect->height, 0.0f);
    level.step();
    EXPECT_FLOAT_EQ(p.healthBar->rect->height, 0.35f);
    strike(p);
    // The bar glides to its new value, so it gets half a second. Three of four health points make
    // the target 0.75, and the height 0.35 * 0.75 = 0.2625.
    level.steps(30);
    EXPECT_FLOAT_EQ(p.healthBar->target, 0.75f);
    EXPECT_FLOAT_EQ(p.healthBar->rect->height, 0.35f * 0.75f);
}

// A new player's first update reads a floor contact that nothing has set yet: it must not jump.
TEST(PlayerConstruction, TheFirstUpdatesSettleTheFeetWithoutAJump) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = level.spawn(Vec3{50, 6, 0});
    // The highest point over all updates is kept, because a jump would be over again by the time
    // the final position is read.
    float highest = p.unit->position.y;
    for (int i = 0; i < 30; ++i) {
        level.step();
        highest = std::max(highest, p.unit->position.y);
        // The first six updates are left out of the contact check, since the player starts about
        // one unit above his resting height and has to fall first.
        if (i > 5) {
            EXPECT_EQ(p.contactNormal.y, 1.0f);  // standing in every update
        }
    }
    EXPECT_LE(highest, 6.0f);
    EXPECT_NEAR(p.unit->position.y, 4.99f, 1e-4f);
    EXPECT_EQ(p.stateIndex, PlayerStandard::kOnGround);
}

TEST(PlayerHits, OnePointPerHitWhateverTheDamageAndNoneWhileFlashing) {
    struct Case {
        float gap;  // seconds between the two hits
        float damage;
        int second;  // the second hit's answer
        float health;
    };
    // One second after a hit the next one is refused and health stays at 3; after 1.7 seconds it
    // counts. Damages of 2 and 0.5 both take exactly one point, so the amount does not scale the
    // loss.
    const Case cases[] = {
        {1.0f, 1.0f, 0, 3.0f}, {1.7f, 1.0f, 1, 2.0f}, {1.7f, 2.0f, 1, 2.0f}, {1.7f, 0.5f, 1, 2.0f}};
    for (const Case& c : cases) {
        testkit::PlayerLevel level(kFloor);
        PlayerStandard& p = level.spawn(Vec3{50, 5, 0});
        level.steps(10);
        EXPECT_EQ(strike(p, 1.0f, c.damage), 1);
        EXPECT_EQ(p.health, 3.0f);
        EXPECT_EQ(p.stateIndex, PlayerStandard::kHurt);
        // The gap is rounded to whole steps of a sixtieth of a second. Plain truncation could turn
        // 1.7 * 60 into 101 steps if the float product fell just under 102.
        level.steps(static_cast<int>(std::lround(c.gap * 60.0f)));
        EXPECT_EQ(strike(p, 1.0f, c.damage), c.second) << c.gap << " s, damage " << c.damage;
        EXPECT_EQ(p.health, c.health) << c.gap << " s, damage " << c.damage;
    }
}

TEST(PlayerHits, TheFourthHitPushesOneDeathScreenAndLaterHitsMiss) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = level.spawn(Vec3{50, 5, 0});
    level.steps(10);
    // Three hits take health from 4 to 1. The 102 steps after each let the flash run out, without
    // which the next hit would be refused and the count would be off.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(strike(p), 1);
        level.steps(102);  // 1.7 s
    }
    EXPECT_EQ(deathMenus(), 0);
    EXPECT_EQ(strike(p), 1);
    EXPECT_EQ(p.health, 0.0f);
    EXPECT_TRUE(p.dying);
    EXPECT_EQ(deathMenus(), 1);
    EXPECT_EQ(p.unit->skeleton->getAnimation("hurt_front")->speed, 0.01f);  // the pose nearly freezes
    EXPECT_EQ(p.unit->skeleton->getAnimation("hurt_back")->speed, 0.01f);
    level.steps(20);
    // The dying player answers 0 to further hits, so health does not go below zero.
    EXPECT_EQ(strike(p), 0);
    // Calling die() directly, past the checks in hit(), must also leave the one screen already
    // pushed.
    p.die(false);  // once only
    EXPECT_EQ(deathMenus(), 1);
}

TEST(PlayerHits, ABlowWithoutDirectionPushesAwayFromTheBoxAndHurtsFromBehindWhenFacingIt) {
    struct Case {
        float boxSide;  // where the box is
        int facing;
        float pushX;
        const char* animation;
    };
    // The push is 30 away from the box, so its sign is opposite to the box's side. The animation
    // depends on side and facing together: with equal signs the player faces the box and plays the
    // front one, with opposite signs it comes from behind and he plays the back one.
    const Case cases[] = {{1, -1, -30, "hurt_back"},  // from the right, facing left: pushed left, from behind
                          {1, 1, -30, "hurt_front"},
                          {-1, 1, 30, "hurt_back"},
                          {-1, -1, 30, "hurt_front"}};
    for (const Case& c : cases) {
        testkit::PlayerLevel level(kFloor);
        PlayerStandard& p = level.spawn(Vec3{50, 5, 0});
        level.steps(5);
        // The facing is set after the settling steps and directly before the blow, so no update
        // comes between and the case's value is the one hit() reads.
        p.facing = c.facing;
        EXPECT_EQ(strike(p, c.boxSide), 1);
        EXPECT_EQ(p.velocity.x, c.pushX) << c.boxSide << " " << c.facing;
        EXPECT_EQ(p.velocity.y, 50.0f);
        EXPECT_TRUE(playing(p, c.animation)) << c.boxSide << " " << c.facing;
        // The hurt animation must run once and stop; looping, it would start again for as long as
        // it played.
        EXPECT_FALSE(p.unit->skeleton->getAnimation(c.animation)->looping);
        EXPECT_EQ(p.hitFlash, 1.0f);
        EXPECT_EQ(level.camera().shakeAmount, 1.5f);
        EXPECT_EQ(level.camera().shakeDecay, 4.0f);
    }
    // A box beside the body misses.
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = level.spawn(Vec3{50, 5, 0});
    // No step has run, so the feet are exactly at (50, 5). A box starting 4.5 to the right is
    // already clear of the body. The second box covers the body's whole width but starts 18.5
    // above the feet, so height alone decides it.
    EXPECT_EQ(p.hit(nullptr, Vec3{54.5f, 6, 0}, Vec3{60, 10, 0}, 1, 0, Vec3{}), 0);
    EXPECT_EQ(p.hit(nullptr, Vec3{40, 23.5f, 0}, Vec3{60, 30, 0}, 1, 0, Vec3{}), 0);  // above the head
    EXPECT_EQ(p.health, 4.0f);
}

// The thrown gun's stand-in: records the drops spawned.
std::vector<std::string> gDrops;
// Stands in for the factory of the dropped gun. The mesh name tells which gun was thrown. The list
// is a global because a plain function has no state of its own to write to.
Thingy* makeDrop(Quorvan::Unit* unit) {
    gDrops.push_back(unit->getMeshName());
    return new Thingy(unit, ThingyGroup::Props);
}

TEST(PlayerHits, AHitThrowsASpecialGunAwayButNeverTheDefaultOne) {
    constexpr int kDrop = ThingyType::WeaponDropThingy;
    // Declared outside the inner block, so the override outlives the level and is still in force
    // while the level's objects are destroyed.
    testkit::ClassOverride drops(kDrop, makeDrop);
    // The list is global and would keep entries from an earlier run of this test.
    gDrops.clear();
    {
        testkit::PlayerLevel level(kFloor);
        level.game().settings->carriedWeapon = kRocketGun;
        PlayerStandard& p = level.spawn(Vec3{50, 5, 0});
        level.steps(5);
        strike(p);
        // One hit does three things at once: it drops the special gun, puts the default one in the
        // player's hand and changes the mesh shown there.
        EXPECT_EQ(gDrops, std::vector<std::string>{"rocketgun"});
        EXPECT_EQ(p.weapon->weaponId, kDefaultGun);
        EXPECT_EQ(p.gunAttachment->child->getMeshName(), "maingun");
        // The second strike must count for the check to mean anything, so the flash after the
        // first one is waited out.
        level.steps(102);
        strike(p);
        EXPECT_EQ(gDrops.size(), 1u) << "the default gun is never thrown";
        // Changing from the default gun drops nothing, so the list stays at one entry. Changing
        // from the laser to the bounce gun does throw the laser, so setWeapon() itself drops a
        // special gun when it is replaced, even without a hit.
        p.setWeapon(kLaserGun);
        p.setWeapon(kLaserGun);  // the same id changes nothing
        EXPECT_EQ(gDrops.size(), 1u);
        p.setWeapon(kBounceGun);
        EXPECT_EQ(gDrops.back(), "lasergun");
    }
}

// Camera bounds with a bottom edge over x 0..100 (on bottomEdge) or a left edge over y 0..40.
std::string boundsEvents(const char* edge) {
    // The edge text is placed between the bounds and the startup line, so it must be empty or a
    // complete line ending in its own newline.
    return std::string("{\nCameraBounds{ min 0 0 max 1000 1000 instant 1\ntriggers 1 1\n}\n") + edge +
           "StartupTriggers 1 0\n}\n";
}

TEST(PlayerBounds, BelowTheBottomBoundTheFallKillsAt20UnlessABottomEdgeSpansTheFeet) {
    struct Case {
        const char* edge;
        float x, y;
        bool dies;
    };
    // The lower bound is at 0. At -19 the player lives and at -21 he dies, so the limit is 20
    // below the bound. The bottom edge, dir 3, covers x 0 to 100: it spares feet at 50 but does
    // nothing for feet at 150.
    const Case cases[] = {
        {"", 50, -19, false},
        {"", 50, -21, true},
        {"CameraEdge{ min 0 0 max 100 0 dir 3 }\n", 50, -21, false},
        {"CameraEdge{ min 0 0 max 100 0 dir 3 }\n", 150, -21, true},  // beside the edge's span
    };
    for (const Case& c : cases) {
        testkit::PlayerLevel level({}, 0, 0, boundsEvents(c.edge));
        PlayerStandard& p = level.spawn(Vec3{c.x, c.y, 0});
        // The clamp is called directly, without a step, so gravity cannot move the player off the
        // exact height the case asks for.
        p.clampToCamera();
        EXPECT_EQ(p.dying, c.dies) << c.edge << c.x << " " << c.y;
        EXPECT_EQ(deathMenus(), c.dies ? 1 : 0);
    }
}

TEST(PlayerBounds, TheLeftBoundStopsTheWalkUnlessALeftEdgeSpansTheBody) {
    struct Case {
        const char* edge;
        float x;
        float vx;
    };
    // Without an edge the body is held 15 inside the bound at x 0, so a player at 2 is moved to 15
    // and his speed is cleared. The left edge, dir 1, covers y 0 to 40 and so the body at y 5:
    // position and speed stay as they were.
    const Case cases[] = {
        {"", 15.0f, 0.0f},  // 15 inside
        {"CameraEdge{ min 0 0 max 0 40 dir 1 }\n", 2.0f, -10.0f},
    };
    for (const Case& c : cases) {
        testkit::PlayerLevel level({}, 0, 0, boundsEvents(c.edge));
        PlayerStandard& p = level.spawn(Vec3{2, 5, 0});
        p.velocity.x = -10.0f;
        p.clampToCamera();
        EXPECT_FLOAT_EQ(p.unit->position.x, c.x) << c.edge;
        // The body's centre must move together with the unit, or tests against the body would use
        // the old place until the next update.
        EXPECT_FLOAT_EQ(p.centre.x, c.x) << c.edge;
        EXPECT_EQ(p.velocity.x, c.vx) << c.edge;
    }
}

// The screen span (x, 0 at the left edge, 1 at the right) of a unit's triangles and of the units hung
// on it, through the camera.
void widenScreenSpan(const Quorvan::Unit& unit, const Quorvan::Camera& view, float& left, float& right) {
    // The span only ever grows, so callers start it empty with left at 1 and right at 0. The first
    // corner, at 0.4 say, then sets both to 0.4.
    testkit::forEachDrawnCorner(unit, [&](Vec3 at) {
        const float x = view.project(at).x;
        left = std::min(left, x);
        right = std::max(right, x);
    });
    // Hung units such as the gun stick out past the body, so they are followed recursively and
    // count toward the span.
    for (const Quorvan::Attachment& a : unit.attachments) widenScreenSpan(*a.child, view, left, right);
}

// Running on against a side of the camera bounds (the claw boss's arena), and jumping there, the
// player keeps his whole body on the screen, clear of the health bars along its sides: his own on
// the left, a boss's on the right.
TEST(PlayerBounds, PressedAgainstASideBoundTheBodyStaysOnScreenClearOfTheHealthBars) {
    // The side bounds are at x -160 and 25. The floor begins further left, at -180, so it is the
    // camera bound that stops the player and not a missing floor.
    const std::string arena =
        "{\nCameraBounds{ min -160 -20 max 25 170 instant 1 }\nStartupTriggers 1 0\n}\n";
    constexpr int kJump = 0x5A;  // Z
    for (const float side : {1.0f, -1.0f}) {
        SCOPED_TRACE(side > 0 ? "right" : "left");
        testkit::PlayerLevel level({std::string(22, '#')}, -180, 0, arena);
        // The boss's bar is made without a boss; the test needs nothing but its place on the
        // screen.
        HealthBar boss(true);
        PlayerStandard& p = level.spawn(Vec3{-70, 5, 0});
        // Held on the keyboard, read as the game loop reads it: the input override of the cutscenes
        // would lift the clamp.
        Quorvan::ControllerManager& keys = *Quorvan::gManagers->controllerManager;
        // The keys are read before each step and the frame is closed after it. The span is widened
        // after every single step, so a brief swing of an arm counts as much as the pose at the
        // end.
        auto steps = [&](int count, float& left, float& right) {
            for (int i = 0; i < count; ++i) {
                keys.update();
                level.step();
                keys.endFrame();
                widenScreenSpan(*p.unit, *level.camera().camera, left, right);
            }
        };
        const int run = side > 0 ? 0x27 : 0x25;  // the right and left arrows
        keys.setCode(run, 1);
        float left = 1.0f, right = 0.0f;
        // Four seconds are enough to run from x -70 to either bound. The assertion that follows
        // makes sure the player is really held there before anything is measured.
        steps(240, left, right);
        ASSERT_EQ(p.velocity.x, 0.0f) << "held at the bound";
        // A stride of running on the spot, then a jump.
        left = 1.0f, right = 0.0f;
        steps(60, left, right);
        keys.setCode(kJump, 1);
        steps(60, left, right);
        // Both keys are released and read once more, so that nothing is still held when the next
        // side presses the other arrow.
        keys.setCode(kJump, 0);
        keys.setCode(run, 0);
        keys.update();
        // The bar's rectangle and the projected corners both use screen fractions from 0 to 1, so
        // they compare directly. The left bar's inner side is its x plus its width; the right
        // bar's is its x.
        const Quorvan::GuiObject& own = *p.healthBar->rect;
        if (side > 0) {
            EXPECT_LT(right, boss.rect->x) << "under the boss's bar";
        } else {
            EXPECT_GT(left, own.x + own.width) << "under the player's bar";
        }
        // The boss's bar belongs to no object in the world, so its rectangle is taken off the HUD
        // here.
        level.game().menuStack->hudWorkspace->panel.removeObject(boss.rect);
    }
}

TEST(PlayerGravityFrame, TheVelocityKeepsItsWorldDirectionAndTheNormalFrameReturnsOneUpdateAfterTheField) {
    testkit::PlayerLevel level;
    PlayerStandard& p = level.spawn(Vec3{50, 50, 0});
    // The velocity is stored along the frame's own axes, so a change of frame re-expresses it. The
    // world velocity (20, -50) measured along the new right axis (0, 1) gives -50, and along the
    // new up axis (-1, 0) gives -20. Going back to the normal frame restores 20 and -50.
    p.velocity = Vec3{20, -50, 0};
    p.setGravityFrame(Vec3{-1, 0, 0}, Vec3{0, 1, 0});
    EXPECT_FLOAT_EQ(p.velocity.x, -50.0f);
    EXPECT_FLOAT_EQ(p.velocity.y, -20.0f);
    EXPECT_FLOAT_EQ(p.targetRollAngle, kPi / 2.0f);
    // The stick's axes turn with the frame, so a push keeps its screen direction. With the floor
    // at the player's right, pushing up means running along +y, the frame's right axis, and
    // pushing right means pressing down toward the floor.
    EXPECT_EQ(p.input->stickXAxis.y, -1.0f);
    EXPECT_EQ(p.input->stickYAxis.x, 1.0f);
    EXPECT_TRUE(p.inGravityField);
    p.setGravityFrame(Vec3{0, 1, 0}, Vec3{1, 0, 0});
    EXPECT_FLOAT_EQ(p.velocity.x, 20.0f);
    EXPECT_FLOAT_EQ(p.velocity.y, -50.0f);
    EXPECT_EQ(p.targetRollAngle, 0.0f);
    p.setGravityFrame(Vec3{0.3f, 0.3f, 0}, Vec3{1, 0, 0});  // no axis frame: only the axes change
    EXPECT_FLOAT_EQ(p.velocity.x, 20.0f);
    EXPECT_EQ(p.gravityUp.x, 0.3f);
    // Each axis frame turns the body its own way.
    const std::pair<Vec3, float> rolls[] = {
        {{1, 0, 0}, -kPi / 2.0f}, {{0, -1, 0}, kPi}, {{-1, 0, 0}, kPi / 2.0f}};
    for (const auto& [up, roll] : rolls) {
        // The same right axis is passed for all three frames, so the roll is chosen by the up axis
        // alone.
        p.setGravityFrame(up, Vec3{1, 0, 0});
        EXPECT_FLOAT_EQ(p.targetRollAngle, roll) << up.x << ", " << up.y;
    }

    // The field sets the frame after the player's update; the update after the last one in the
    // field keeps it, the next restores the normal frame.
    p.setGravityFrame(Vec3{0, -1, 0}, Vec3{1, 0, 0});
    // This update finds the field's flag set, clears it and keeps the frame. The second step finds
    // the flag clear and restores the normal frame and the stick's axes. Within a field the flag
    // must therefore be set again after every update.
    level.step();
    EXPECT_EQ(p.gravityUp.y, -1.0f);
    EXPECT_FALSE(p.inGravityField);
    level.step();
    EXPECT_EQ(p.gravityUp.y, 1.0f);
    EXPECT_EQ(p.input->stickYAxis.y, 1.0f);
}

TEST(PlayerLookAhead, RunningHoldsTheOffsetAt20AndStandingLetsItDriftBackAfterTwoSeconds) {
    testkit::PlayerLevel level(
        {"..................................................................................",
         "##################################################################################"});
    // The level is made long so that the floor does not end during the three-second run.
    PlayerStandard& p = level.spawn(Vec3{10, 5, 0});
    level.steps(10);
    level.hold(Vec3{1, 0, 0});
    level.steps(180);
    // Three seconds are enough to reach the full look-ahead of 20 to the side and 10 upward, and
    // running on does not push it further.
    EXPECT_FLOAT_EQ(p.cameraOffset.x, 20.0f);
    EXPECT_FLOAT_EQ(p.cameraOffset.y, 10.0f);
    level.hold(Vec3{});
    // 110 steps are about 1.83 seconds of standing still, so the offset has not moved yet. The 60
    // steps that follow pass the two-second mark, and the drift shows.
    level.steps(110);  // under two seconds
    EXPECT_FLOAT_EQ(p.cameraOffset.x, 20.0f);
    level.steps(60);
    const float drifted = p.cameraOffset.x;
    EXPECT_LT(drifted, 20.0f);
    // The offset is checked to lie strictly between 0 and 20, so it must glide back and not snap
    // to the middle.
    EXPECT_GT(drifted, 0.0f);
    level.steps(60);
    EXPECT_LT(p.cameraOffset.x, drifted);

    // The look's height moves at 40 a second.
    p.cameraOffset = Vec3{0, 0, 0};
    // updateCamera() ignores calls while this flag is set, and the steps above may have left it
    // set. Clearing it lets the direct call through; one step at 40 a second then raises the
    // offset by about 0.667.
    p.cameraUpdated = false;
    p.updateCamera(1.0f, 1.0f / 60.0f);
    EXPECT_NEAR(p.cameraOffset.y, 40.0f / 60.0f, 1e-5f);

    // Upside down the view looks below the player; in a cart the look-ahead reaches 40; on a side
    // wall the view looks away from the wall.
    struct Case {
        Vec3 up;
        int state;
        float direction;
        float x, y;
    };
    // On a side wall the x offset is 20 times the x of the up axis, so the same direction of 1
    // gives 20 on one wall and -20 on the other, and the height goes to 0.
    const Case cases[] = {{{0, -1, 0}, PlayerStandard::kOnGround, 0, 0, -10},
                          {{0, 1, 0}, PlayerStandard::kInCart, 1, 40, 10},
                          {{1, 0, 0}, PlayerStandard::kOnGround, 1, 20, 0},
                          {{-1, 0, 0}, PlayerStandard::kOnGround, 1, -20, 0}};
    for (const Case& c : cases) {
        p.cameraOffset = Vec3{0, 0, 0};
        // The speed of the offset is cleared as well as the offset, or movement left from the case
        // before would carry over.
        p.cameraOffsetSpeed = 0.0f;
        p.gravityUp = c.up;
        p.stateIndex = c.state;
        // Five seconds of updates bring the offset to its final value, so the cases check where it
        // settles and not how it gets there.
        for (int i = 0; i < 300; ++i) {
            p.cameraUpdated = false;
            p.updateCamera(c.direction, 1.0f / 60.0f);
        }
        EXPECT_FLOAT_EQ(p.cameraOffset.x, c.x) << c.up.x << " " << c.up.y << " " << c.state;
        EXPECT_FLOAT_EQ(p.cameraOffset.y, c.y) << c.up.x << " " << c.up.y << " " << c.state;
    }
    // The cart state was written straight into the index without changeState(), so the index is
    // put back by hand.
    p.stateIndex = PlayerStandard::kOnGround;
    // Only the first call of an update takes effect.
    p.cameraUpdated = false;
    // The long step of half a second would move the offset visibly again if the second call were
    // not ignored.
    p.updateCamera(1.0f, 0.5f);
    const Vec3 once = p.cameraOffset;
    p.updateCamera(1.0f, 0.5f);
    EXPECT_EQ(p.cameraOffset.x, once.x);
}

TEST(PlayerFlash, AHitPulsesTheBodyTowardDarkRedAndADeadPlayersFlashStays) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = level.spawn(Vec3{50, 5, 0});
    ASSERT_FALSE(p.unit->submeshes.empty());
    // Points into the material itself, so the later checks read the colour as each update leaves
    // it.
    const float* shown = p.unit->submeshes[0].material->colour;
    EXPECT_EQ(p.hitFlash, 0.0f);
    EXPECT_FLOAT_EQ(shown[1], p.colour[1]);  // the base colour at construction
    strike(p);
    level.step(0.1f);
    // A tenth of a second takes 0.06 off the flash, a pace of 0.6 a second. At that pace a flash
    // of 1 lasts about 1.67 seconds, which fits a second hit being refused after 1.0 seconds and
    // taken after 1.7.
    EXPECT_FLOAT_EQ(p.hitFlash, 0.94f);
    // The mix swings between 0 and 0.5 as the flash runs down. At 0.94 the cosine of 47 is about
    // -0.992, so the mix is about 0.002 and the colour is almost the base. The target is red 0.5
    // with no green, hence the extra 0.5 * m in the red check.
    const float m = 0.5f * (std::cos(50.0f * 0.94f) + 1.0f) / 2.0f;
    EXPECT_NEAR(shown[1], p.colour[1] * (1.0f - m), 1e-5f);
    EXPECT_NEAR(shown[0], p.colour[0] * (1.0f - m) + 0.5f * m, 1e-5f);

    // Health is set directly, without die(), so the check shows that zero health alone stops the
    // countdown.
    p.health = 0.0f;
    level.step(0.1f);
    EXPECT_FLOAT_EQ(p.hitFlash, 0.94f);
}

TEST(PlayerShots, TheShotLeavesFromTheHandBandOfItsFrameWhateverThePose) {
    struct Case {
        const char* name;
        Vec3 up, right;
        bool crouching;
        int facing;
        float low, high;  // the band along up, from the feet
    };
    // The band runs from 10.5 to 16 above the feet when standing and from 0 to 9.5 when crouching.
    // It is measured along the frame's up axis, so it is the same upside down and on a wall.
    const Case cases[] = {
        {"standing", {0, 1, 0}, {1, 0, 0}, false, 1, 10.5f, 16.0f},
        {"crouching", {0, 1, 0}, {1, 0, 0}, true, -1, 0.0f, 9.5f},
        {"upside down", {0, -1, 0}, {1, 0, 0}, false, 1, 10.5f, 16.0f},
        {"on a right wall", {-1, 0, 0}, {0, 1, 0}, false, 1, 10.5f, 16.0f},
    };
    for (const Case& c : cases) {
        testkit::PlayerLevel level;
        level.game().settings->carriedWeapon = kBounceGun;  // fires at every call
        PlayerStandard& p = level.spawn(Vec3{50, 50, 0});
        // The axes are written directly and the body is not turned, so the hand may lie anywhere
        // relative to the new up. The shot must still leave within the band.
        p.gravityUp = c.up;
        p.gravityRight = c.right;
        p.crouching = c.crouching;
        p.facing = c.facing;
        const size_t before = level.world().groups[ThingyGroup::Bullets].size();
        ASSERT_TRUE(p.shoot(false, Vec3{}));
        ASSERT_EQ(level.world().groups[ThingyGroup::Bullets].size(), before + 1) << c.name;
        // The newest bullet is the last of its group. The count just above makes sure that it is
        // the one fired here.
        const Vec3 muzzle = level.world().groups[ThingyGroup::Bullets].back()->unit->position;
        const Vec3 u = p.unit->position;
        const Vec3 from = muzzle - u;
        // The dot product with the up axis gives the height above the feet in any frame; upside
        // down, a muzzle 12 below in the world counts as 12 up.
        const float along = from.x * c.up.x + from.y * c.up.y;
        EXPECT_GE(along, c.low - 1e-4f) << c.name;
        EXPECT_LE(along, c.high + 1e-4f) << c.name;
        EXPECT_LE(std::fabs(muzzle.z), 1.0f) << c.name;
    }

    // A hand far out along up, or right at the feet, leaves the shot at the band's edges, in each of
    // the four frames: the body turned to its frame's floor, its size giving the hand's reach.
    struct Edge {
        const char* name;
        Vec3 up, right;
        float roll;  // the body's turn about z in that frame
        bool crouching;
        float scale;
        float along;
    };
    const Edge edges[] = {
        {"standing, far up", {0, 1, 0}, {1, 0, 0}, 0, false, 5, 16},
        {"standing, at the feet", {0, 1, 0}, {1, 0, 0}, 0, false, 0.05f, 10.5f},
        {"crouching, far up", {0, 1, 0}, {1, 0, 0}, 0, true, 5, 9.5f},
        {"upside down, far up", {0, -1, 0}, {1, 0, 0}, kPi, false, 5, 16},
        {"upside down, at the feet", {0, -1, 0}, {1, 0, 0}, kPi, false, 0.05f, 10.5f},
        {"on a left wall, far up", {1, 0, 0}, {0, 1, 0}, -kPi / 2.0f, false, 5, 16},
        {"on a left wall, at the feet", {1, 0, 0}, {0, 1, 0}, -kPi / 2.0f, false, 0.05f, 10.5f},
        {"on a right wall, far up", {-1, 0, 0}, {0, 1, 0}, kPi / 2.0f, false, 5, 16},
        {"on a right wall, at the feet", {-1, 0, 0}, {0, 1, 0}, kPi / 2.0f, false, 0.05f, 10.5f},
    };
    for (const Edge& e : edges) {
        testkit::PlayerLevel level;
        level.game().settings->carriedWeapon = kBounceGun;
        PlayerStandard& p = level.spawn(Vec3{50, 50, 0});
        p.gravityUp = e.up;
        p.gravityRight = e.right;
        p.crouching = e.crouching;
        // The quaternion is written w, x, y, z and takes half the angle: a roll of pi gives (0, 0,
        // 0, 1) but for rounding. It is applied on top of the body's own rotation, so the facing
        // is kept.
        const Quorvan::Quat roll{std::cos(e.roll / 2.0f), 0, 0, std::sin(e.roll / 2.0f)};
        Quorvan::Quat turned;
        Quorvan::quatMultiply(turned, roll, p.unit->rotation);
        p.unit->rotation = turned;
        // A size of 5 carries the hand far past the upper limit, and 0.05 brings it nearly to the
        // feet, so each case runs into one limit.
        p.unit->scale = Vec3{e.scale, e.scale, e.scale};
        // The shot follows without a step in between, because an update outside a gravity field
        // would put the normal frame back.
        ASSERT_TRUE(p.shoot(false, Vec3{}));
        const Vec3 from =
            level.world().groups[ThingyGroup::Bullets].back()->unit->position - p.unit->position;
        EXPECT_NEAR(from.x * e.up.x + from.y * e.up.y, e.along, 1e-3f) << e.name;
    }
}

// A state stand-in for the empty climbing slot, noting its calls.
class NotingState : public PlayerState {
  public:
    // The list is held by reference, so the test reads the notes from its own vector. Enter notes
    // the state left and exit the state to come; nothing here moves the player.
    NotingState(PlayerStandard* owner, std::vector<std::string>& notes) : PlayerState(owner), notes_(notes) {}
    void update(float, float) override { notes_.push_back("update"); }
    void enter(float, int previous) override { notes_.push_back("enter " + std::to_string(previous)); }
    void exit(float, int next) override { notes_.push_back("exit " + std::to_string(next)); }

  private:
    std::vector<std::string>& notes_;
};

TEST(PlayerTeleport, FromEveryStateToTheGroundIdleFacingRightAndStill) {
    for (int from : {PlayerStandard::kOnGround, PlayerStandard::kInAir, PlayerStandard::kHurt,
                     PlayerStandard::kClimbing}) {
        testkit::PlayerLevel level(kFloor);
        PlayerStandard& p = level.spawn(Vec3{50, 5, 0});
        std::vector<std::string> notes;
        // The climbing state makes way for one that notes its calls.
        delete p.states[PlayerStandard::kClimbing];
        p.states[PlayerStandard::kClimbing] = new NotingState(&p, notes);
        level.steps(5);
        // Set so that a ground state entered afresh can be told from one that was merely kept:
        // leaving the ground state clears it.
        p.crouching = true;
        // The hurt state is entered through a real blow, which also costs a point, so health is
        // read after it for the later comparison. The other states are entered by changeState().
        if (from == PlayerStandard::kHurt) strike(p);
        if (from != PlayerStandard::kOnGround && from != PlayerStandard::kHurt) {
            ASSERT_TRUE(p.changeState(from));
        }
        ASSERT_EQ(p.stateIndex, from);
        p.facing = -1;
        // Facing left and moving, the player starts with values that all differ from what the
        // teleport must leave.
        p.velocity = Vec3{10, 10, 0};
        const float health = p.health;
        p.teleport(120, 40, 1);
        EXPECT_EQ(p.stateIndex, PlayerStandard::kOnGround) << from;
        EXPECT_EQ(p.facing, 1);
        // Facing right is a yaw of half pi. The shown yaw must match at once, or the player would
        // be seen turning after he arrives.
        EXPECT_FLOAT_EQ(p.yaw, kPi / 2.0f);
        EXPECT_FLOAT_EQ(p.shownYaw, kPi / 2.0f);
        EXPECT_EQ(p.velocity.x, 0.0f);
        EXPECT_EQ(p.velocity.y, 0.0f);
        EXPECT_EQ(p.unit->position.x, 120.0f);
        EXPECT_EQ(p.unit->position.y, 40.0f);
        // The centre is already 10 above the new feet although no update has run, so the teleport
        // has to move both.
        EXPECT_FLOAT_EQ(p.centre.y - p.unit->position.y, 10.0f);
        EXPECT_FALSE(p.crouching) << "the ground state entered afresh";
        EXPECT_EQ(p.health, health);
        if (from == PlayerStandard::kClimbing) {
            // The ground state has index 0, so the notes show the state entered from the ground
            // and left for the ground, once each, with no update run in between.
            EXPECT_EQ(notes, (std::vector<std::string>{"enter 0", "exit 0"}));
        }
    }
}

TEST(PlayerStates, AChangeOutsideTheFiveStatesIsRefusedAndEnteringTheCurrentStateRunsExitAndEnter) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = level.spawn(Vec3{50, 5, 0});
    level.steps(5);
    // The two ids are the nearest ones outside the valid range on either side. A refused change
    // returns false and leaves the current state alone.
    EXPECT_FALSE(p.changeState(-1));
    EXPECT_FALSE(p.changeState(PlayerStandard::kStateCount));
    EXPECT_EQ(p.stateIndex, PlayerStandard::kOnGround);
    p.crouching = true;
    EXPECT_TRUE(p.changeState(PlayerStandard::kOnGround));
    EXPECT_FALSE(p.crouching);  // the ground state's exit ran
}

}  // namespace

TEST(PlayerPickupsInUpdate, TheRunningPlayerTakesACakeItStandsOnInItsOwnUpdate) {
    testkit::PlayerLevel level(kFloor);
    PlayerStandard& p = level.spawn(Vec3{50, 5, 0});
    level.steps(5);
    // Below the maximum of 4, so the point gained can be seen.
    p.health = 2.0f;
    Thingy* cake =
        level.world().spawnThingy(ThingyType::Pickup, "pickups/cake1", p.unit->position + Vec3{0, 4, 0}, {});
    ASSERT_NE(cake, nullptr);
    // Three updates pass, yet health rises by one, so the cake is taken once and not again in each
    // update.
    level.steps(3);
    EXPECT_EQ(p.health, 3.0f);
    // A taken pickup may still have a place in the group, either emptied or marked dead, so both
    // are accepted.
    for (Thingy* t : level.world().groups[ThingyGroup::Pickups])
        EXPECT_TRUE(!t || t->dead) << "the cake is taken";
}
