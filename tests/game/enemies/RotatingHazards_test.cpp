// The rotating ball and the rotating beam: the ball's circle from its keys (on the centre, placed at
// once, clockwise), its bones, touch and blocker edge at 8; the beam's angle from its spawn rotation
// and its key, its strips laid along it and flickering, its strikes along 48.5 units (a zero push on
// the hub), and its hub tile, its own and removed with it, or the level's and kept.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Unit.h"
#include "game/enemies/RotatingBall.h"
#include "game/enemies/RotatingBeam.h"
#include "game/shell/ThingyTypes.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/ClassOverride.h"
#include "tests/support/LevelBed.h"
#include "tests/support/TestTypeIds.h"
#include "tests/support/TileGrid.h"

using Quorvan::kPi;

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 60.0f;
constexpr int kProbeType = testkit::TestTypeId::RotatingProbe;

// A stand-in player with a box of its own about its position that notes every query that touches it.
class Probe : public Thingy {
  public:
    explicit Probe(Quorvan::Unit* unit) : Thingy(unit, ThingyGroup::Players) {}
    struct Strike {
        Vec3 min, max, direction;
        Thingy* attacker;
    };
    int hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float, int, Vec3 direction) override {
        const Vec3& p = unit->position;
        if (!(boxMin.x < p.x + half.x && boxMax.x > p.x - half.x && boxMin.y < p.y + half.y &&
              boxMax.y > p.y - half.y))
            return 0;
        strikes.push_back({boxMin, boxMax, direction, attacker});
        return 1;
    }
    Vec3 half{0.5f, 0.5f, 1.0f};
    std::vector<Strike> strikes;
};

Thingy* makeProbe(Quorvan::Unit* unit) {
    return new Probe(unit);
}

class RotatingTest : public ::testing::Test {
  protected:
    RotatingTest() { bed.world().trailWorkspace = trails.get(); }
    ~RotatingTest() override { Quorvan::setRandomSource(nullptr); }
    testkit::ClassOverride probes_{kProbeType, makeProbe};

    RotatingBall& ball(Vec3 at) {
        return *bed.spawnAs<RotatingBall>(ThingyType::RotatingBall, "enemies/ball", at);
    }
    RotatingBeam& beam(Vec3 at, float degrees = 0) {
        Quat turn;
        Quorvan::quatFromAxisAngle(turn, degrees * kPi / 180.0f, Vec3{0, 0, 1});
        return *bed.spawnAs<RotatingBeam>(ThingyType::RotatingBeam, "tiles/base/hub", at, turn);
    }
    Probe& probe(Vec3 at) { return *bed.spawnAs<Probe>(kProbeType, "props/marker", at); }

    std::unique_ptr<Quorvan::GuiSceneWorkspace> trails =
        std::make_unique<Quorvan::GuiSceneWorkspace>(nullptr, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
    testkit::LevelBed bed;
};

void expectNear(Vec3 got, Vec3 want, const char* what, float tolerance = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

TEST_F(RotatingTest, TheBallCirclesItsCentreAsItsKeysSay) {
    RotatingBall& b = ball({100, 50, 0});
    EXPECT_EQ(b.group, ThingyGroup::Enemies);
    expectNear(b.unit->position, {130, 50, 0}, "30 to the right at once");
    EXPECT_FLOAT_EQ(b.unit->scale.x, 2.0f);
    EXPECT_FLOAT_EQ(b.boxOffset.y, -2000.0f);
    EXPECT_EQ(b.hitFlash, 0.0f);
    bed.step(0.25f);  // unset, it turns a radian a second, anticlockwise
    EXPECT_NEAR(b.angle, 0.25f, 1e-5f);
    expectNear(b.unit->position, {100 + 30 * std::cos(0.25f), 50 + 30 * std::sin(0.25f), 0},
               "a quarter second on");
    b.setParam(0, kPi / 2);
    expectNear(b.unit->position, {100, 80, 0}, "straight above before any update");
    b.setParam(1, 10);
    b.setParam(2, -2);
    b.setParam(7, 99);  // unknown: nothing but the placing
    expectNear(b.unit->position, {100, 60, 0}, "on the new radius");
    bed.step(0.25f);
    // Negative speed: clockwise, from the top toward +x.
    EXPECT_NEAR(b.angle, kPi / 2 - 0.5f, 1e-5f);
    expectNear(b.unit->position, {100 + 10 * std::cos(kPi / 2 - 0.5f), 50 + 10 * std::sin(kPi / 2 - 0.5f), 0},
               "a quarter second on");
}

TEST_F(RotatingTest, ABallOfRadiusZeroSitsOnItsCentreAndStillTurnsAndHurts) {
    testkit::Target* player = bed.spawnTarget({0, -3, 0}, {-1, 0, -1}, {1, 1, 1});
    RotatingBall& b = ball({0, 0, 0});
    b.setParam(1, 0);
    expectNear(b.unit->position, {0, 0, 0}, "on the centre");
    bed.step(0.5f);
    expectNear(b.unit->position, {0, 0, 0}, "still there");
    EXPECT_EQ(player->hits, 1);
    ASSERT_NE(b.unit->skeleton, nullptr);
    ASSERT_GE(b.unit->skeleton->bones.size(), 2u);
    const Quorvan::Bone& spun = b.unit->skeleton->bones[1];
    Quat turn, want;
    Quorvan::quatFromAxisAngle(turn, 15.0f * std::sin(bed.now()), Vec3{1, 0, 0});
    Quorvan::quatMultiply(want, spun.bindLocalRotation, turn);
    EXPECT_NEAR(spun.localRotation.w, want.w, 1e-4f);
    EXPECT_NEAR(spun.localRotation.x, want.x, 1e-4f);
}

TEST_F(RotatingTest, TheBallBlocksShotsWithin8) {
    RotatingBall& b = ball({0, 0, 0});
    const Vec3 p = b.unit->position;
    EXPECT_EQ(b.hit(nullptr, p + Vec3{7.9f, -1, -300}, p + Vec3{9, 1, -200}, 1, 0, {}), 1);
    EXPECT_EQ(b.hit(nullptr, p + Vec3{8.0f, -1, 0}, p + Vec3{9, 1, 0}, 1, 0, {}), 0);
    EXPECT_EQ(b.hit(nullptr, p + Vec3{-1, -9, 0}, p + Vec3{1, -8, 0}, 1, 0, {}), 0);
    EXPECT_EQ(b.hitFlash, 0.0f);
    EXPECT_FALSE(b.dead);
}

TEST_F(RotatingTest, TheBeamsAngleComesFromItsSpawnTurnAndItsKeyInDegrees) {
    RotatingBeam& up = beam({0, 0, 0});
    EXPECT_FLOAT_EQ(up.angle, 0.0f);
    RotatingBeam& leaning = beam({100, 0, 0}, 30);
    EXPECT_NEAR(leaning.angle, kPi / 6, 1e-5f);
    EXPECT_TRUE(Quorvan::quatIsIdentity(leaning.unit->rotation));
    RotatingBeam& right = beam({200, 0, 0}, -90);
    EXPECT_NEAR(right.angle, -kPi / 2, 1e-5f);
    up.setParam(0, 90);
    EXPECT_NEAR(up.angle, kPi / 2, 1e-6f);
    up.setParam(1, 0);
    bed.step(kStep);
    // Pointing to -x: the strips run out to the left, 5 from the hub's centre.
    ASSERT_NE(up.wideSprite, nullptr);
    ASSERT_NE(up.narrowSprite, nullptr);
    EXPECT_FLOAT_EQ(up.wideSprite->rotation, kPi / 2);
    EXPECT_NEAR(up.wideSprite->x, -5.0f, 1e-4f);
    EXPECT_NEAR(up.wideSprite->y, -5.0f, 1e-4f);
    EXPECT_NEAR(up.narrowSprite->x, -5.0f, 1e-4f);
    EXPECT_NEAR(up.narrowSprite->y, -3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(up.wideSprite->width, 10.0f);
    EXPECT_FLOAT_EQ(up.wideSprite->height, 45.0f);
    EXPECT_FLOAT_EQ(up.narrowSprite->height, 48.0f);
    // Plain alpha, so the strips show inside the post chain's target too.
    EXPECT_EQ(up.wideSprite->blendMode, Quorvan::kBlendAlpha);
    EXPECT_EQ(up.narrowSprite->blendMode, Quorvan::kBlendAlpha);
    EXPECT_FLOAT_EQ(up.wideSprite->colour[3], 0.8f);
    // The hub's head turns with it.
    ASSERT_NE(up.unit->skeleton, nullptr);
    const Quorvan::Bone& head = up.unit->skeleton->bones[1];
    Quat turn, want;
    Quorvan::quatFromAxisAngle(turn, kPi / 2, Vec3{0, 0, 1});
    Quorvan::quatMultiply(want, head.bindLocalRotation, turn);
    EXPECT_NEAR(head.localRotation.z, want.z, 1e-5f);
    // A negative speed sweeps clockwise.
    right.setParam(1, -1);
    bed.step(0.5f);
    EXPECT_NEAR(right.angle, -kPi / 2 + kStep - 0.5f, 1e-5f);  // one step at 1, then half a second at -1
}

TEST_F(RotatingTest, TheStripsFlickerOnTheirOwnClocks) {
    static int draw = 0;
    Quorvan::setRandomSource([] { return draw; });
    RotatingBeam& b = beam({0, 0, 0});
    EXPECT_FLOAT_EQ(b.texRepeat, 1.125f);
    EXPECT_FLOAT_EQ(b.wideSprite->texCoords[5], 1.125f);
    EXPECT_FLOAT_EQ(b.narrowSprite->texCoords[5], 1.6875f);
    draw = 2047;
    bed.step(0.11f);  // the wide strip's 0.1 s ran out, the narrow's 0.2 s not yet
    EXPECT_FLOAT_EQ(b.wideSprite->texCoords[1], 1.0f);
    EXPECT_FLOAT_EQ(b.wideSprite->texCoords[5], 2.125f);
    EXPECT_FLOAT_EQ(b.wideFlickerTimer, 0.09f);
    EXPECT_FLOAT_EQ(b.narrowSprite->texCoords[1], 0.0f);
    bed.step(0.1f);
    EXPECT_FLOAT_EQ(b.narrowSprite->texCoords[1], 1.0f);
    EXPECT_FLOAT_EQ(b.narrowFlickerTimer, 0.05f);
    // The lowest draw brings each strip back to its top, the offset running 0..1.
    draw = 0;
    bed.step(0.1f);
    EXPECT_FLOAT_EQ(b.wideSprite->texCoords[1], 0.0f);
    EXPECT_FLOAT_EQ(b.wideSprite->texCoords[5], 1.125f);
    EXPECT_FLOAT_EQ(b.narrowSprite->texCoords[1], 0.0f);
    EXPECT_FLOAT_EQ(b.narrowSprite->texCoords[5], 1.6875f);
}

TEST_F(RotatingTest, TheBeamStrikesAlong48AndAHalfAndOnTheHubWithoutAPush) {
    RotatingBeam& b = beam({0, 0, 0});
    b.setParam(1, 0);
    Probe& onHub = probe({0, 0, 0});
    Probe& reached = probe({0, 48.4f, 0});
    Probe& beyond = probe({0, 49.1f, 0});  // in the gathering radius, past the last box
    Probe& aside = probe({3, 20, 0});
    bed.step(kStep);
    ASSERT_EQ(onHub.strikes.size(), 1u);  // the first point that strikes ends its walk
    expectNear(onHub.strikes[0].direction, {0, 0, 0}, "no push on the hub");
    EXPECT_EQ(onHub.strikes[0].attacker, &b);
    expectNear(onHub.strikes[0].min, {-1, -1, -10}, "the first box");
    ASSERT_EQ(reached.strikes.size(), 1u);
    EXPECT_NEAR(reached.strikes[0].max.y, 48.5f, 1e-4f);  // the last point, 47.5 out
    expectNear(reached.strikes[0].direction, {0, 47.5f, 0}, "pushed along the beam");
    EXPECT_TRUE(beyond.strikes.empty());
    EXPECT_TRUE(aside.strikes.empty());
    // Turned a quarter to the left, it finds the one beside it on the left.
    Probe& left = probe({-30, 0, 0});
    b.setParam(0, 90);
    bed.step(kStep);
    ASSERT_EQ(left.strikes.size(), 1u);
    expectNear(left.strikes[0].direction, {-30, 0, 0}, "pushed to the left", 1e-3f);
}

TEST_F(RotatingTest, TheHubIsATileOfItsOwnRemovedWithIt) {
    testkit::fillTileGrid(bed.tiles, {"......", "#....."});
    RotatingBeam& own = beam({30, 10, 0});
    EXPECT_TRUE(own.placedTile);
    EXPECT_TRUE(own.unit->visible);
    const TileDef* hub = bed.tiles.getTileAt(30, 10, 0, kTileSolid);
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(hub->unit, own.unit);
    EXPECT_TRUE(hub->owned);
    // No shot or blast breaks it.
    bed.tiles.destroyTilesInRadius(30, 10, 0, 20, 200000);
    EXPECT_EQ(bed.tiles.getTileAt(30, 10, 0, kTileSolid), hub);

    // On a cell the level fills already, that tile is the hub: the beam's unit hides.
    RotatingBeam& onLevel = beam({0, 0, 0});
    EXPECT_FALSE(onLevel.placedTile);
    EXPECT_FALSE(onLevel.unit->visible);
    const TileDef* levelTile = bed.tiles.getTileAt(0, 0, 0, kTileAny);
    ASSERT_NE(levelTile, nullptr);
    EXPECT_EQ(levelTile->unit, nullptr);

    const size_t sprites = trails->panel.children.size();
    own.dead = true;
    onLevel.dead = true;
    bed.step(kStep);
    EXPECT_EQ(bed.tiles.getTileAt(30, 10, 0, kTileAny), nullptr);
    EXPECT_EQ(bed.tiles.getTileAt(0, 0, 0, kTileAny), levelTile);
    EXPECT_EQ(trails->panel.children.size(), sprites - 4);
}

TEST_F(RotatingTest, TheBeamIsNeverStruck) {
    RotatingBeam& b = beam({0, 0, 0});
    EXPECT_EQ(b.hit(nullptr, {-100, -100, -100}, {100, 100, 100}, 5, 0, {}), 0);
    EXPECT_FLOAT_EQ(b.boxOffset.y, -2000.0f);
}

}  // namespace
