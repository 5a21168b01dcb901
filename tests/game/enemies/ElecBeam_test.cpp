// The electric beam: its place in the cycle from the phase parameter (off, on at once, on too
// briefly to strike, reduced modulo the cycle, negative), the flicker of its pictures to a drawn
// offset while off or at least half bright, the strike box of a turned and an unturned
// emitter, the cycle standing still while "game" is held, what its deletion leaves (no bitmap, no
// tile), and emitters as owned tiles: neighbours of a merging record, a blast of any power and a
// restart leave every emitter's unit whole.
#include "game/enemies/ElecBeam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Unit.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/LevelBed.h"
#include "tests/support/ScriptedDraws.h"
#include "tests/support/StartRecorder.h"

namespace {

using Kind = testkit::StartRecorder::Kind;
using Quorvan::Quat;
using Quorvan::Vec3;

constexpr float kStep = 1.0f / 64.0f;
constexpr const char* kEmitter = "tiles/base/emitter";

class ElecBeamTest : public ::testing::Test {
  protected:
    ElecBeamTest() { bed.world().trailWorkspace = &trails; }
    ~ElecBeamTest() override {
        bed.world().clear();
        bed.world().trailWorkspace = nullptr;
    }

    ElecBeam& beam(Vec3 at, Quat rotation = {}) {
        return *bed.spawnAs<ElecBeam>(ThingyType::ElecBeam, kEmitter, at, rotation);
    }
    // A player stand-in standing in the beam of an unturned emitter at the origin.
    testkit::Target& playerInBeam() { return *bed.spawnTarget({0, 20, 0}, {-1, -1, -1}, {1, 1, 1}); }
    int unitsNamed(const char* mesh) const {
        return static_cast<int>(std::count_if(bed.scene.units.begin(), bed.scene.units.end(),
                                              [&](Quorvan::Unit* u) { return u->getMeshName() == mesh; }));
    }
    // A step as the game runs it: every timer advances unless it is held, then the world's pass.
    void gameStep(float dt) {
        Quorvan::TimerManager* timers = Quorvan::TimerManager::instance();
        timers->step = dt;
        timers->substeps = 1;
        timers->updateTimers();
        ++bed.engine.renderer->updateCounter;
        bed.world().update();
    }

    testkit::LevelBed bed;
    Quorvan::GuiSceneWorkspace trails{nullptr, 0, 0, 0, 1, 1, 1, 1, 0, 0, 0};
};

TEST_F(ElecBeamTest, ThePhasePlacesTheBeamInItsCycle) {
    struct Case {
        const char* what;
        bool param;
        float phase;
        bool on;             // right after setParam
        float switchIn;      // seconds to the next switch
        bool strikesAtOnce;  // setParam's own update of step 0 strikes
    };
    const Case cases[] = {
        {"no parameter", false, 0, false, 2.5f, false},
        {"phase 0", true, 0, false, 2.5f, false},
        {"phase 2.5: on at once", true, 2.5f, true, 1.2f, true},
        {"phase 3.6: on too briefly to strike", true, 3.6f, true, 0.1f, false},
        {"phase 5.0 is phase 1.3", true, 5.0f, false, 1.2f, false},
        {"a negative phase lengthens the off part", true, -1.0f, false, 3.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bed.step(kStep);  // a start time that is not 0
        testkit::Target& player = playerInBeam();
        ElecBeam& b = beam({0, 0, 0});
        const float start = bed.now();
        if (c.param) b.setParam(0, c.phase);
        EXPECT_EQ(b.isOn, c.on);
        EXPECT_NEAR((c.on ? b.offTime : b.onTime) - start, c.switchIn, 1e-4f);
        EXPECT_EQ(player.hits, c.strikesAtOnce ? 1 : 0);

        // Through the rest of this part and the next: strikes only while on, until 0.125 s before off.
        std::vector<float> struck;
        for (float t = 0; t < c.switchIn + 1.3f; t += kStep) {
            const int before = player.hits;
            bed.step(kStep);
            if (player.hits > before) struck.push_back(bed.now() - start);
        }
        if (c.on) {
            if (c.phase > 3.5f) {
                EXPECT_EQ(player.hits, 0);
                EXPECT_FALSE(b.isOn);
            } else {
                ASSERT_FALSE(struck.empty());
                EXPECT_LE(struck.back(), c.switchIn - 0.125f + kStep);
                EXPECT_GE(struck.back(), c.switchIn - 0.125f - kStep);
            }
        } else {
            ASSERT_FALSE(struck.empty());
            EXPECT_GT(struck.front(), c.switchIn);
            EXPECT_LE(struck.front(), c.switchIn + 2 * kStep);  // switched on, then striking
            EXPECT_LE(struck.back(), c.switchIn + 1.2f - 0.125f + kStep);
            EXPECT_GE(struck.back(), c.switchIn + 1.2f - 0.125f - kStep);
        }
        b.dead = player.dead = true;
        bed.step(kStep);
    }
}

TEST_F(ElecBeamTest, ABriefOnPartShowsFaintAndSwitchingOnSounds) {
    testkit::StartRecorder starts;
    ElecBeam& brief = beam({0, 0, 0});
    brief.setParam(0, 3.6f);
    Quorvan::GuiBitmap* glow = brief.glowBitmap;
    Quorvan::GuiBitmap* core = brief.coreBitmap;
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(core, nullptr);
    EXPECT_NEAR(core->colour[3], 0.4f, 1e-4f);
    EXPECT_NEAR(glow->colour[3], 0.48f, 1e-4f);
    // Plain alpha, so the pictures show inside the post chain's target too.
    EXPECT_EQ(glow->blendMode, Quorvan::kBlendAlpha);
    EXPECT_EQ(core->blendMode, Quorvan::kBlendAlpha);
    EXPECT_FLOAT_EQ(glow->width, 10.0f);
    EXPECT_FLOAT_EQ(glow->height, 40.0f);
    EXPECT_FLOAT_EQ(core->width, 6.0f);
    EXPECT_FLOAT_EQ(core->height, 43.0f);
    // Each shows its picture once across and, along the beam, once and 1.3 times.
    EXPECT_FLOAT_EQ(glow->texCoords[2] - glow->texCoords[0], 1.0f);
    EXPECT_FLOAT_EQ(glow->texCoords[5] - glow->texCoords[1], 1.0f);
    EXPECT_FLOAT_EQ(core->texCoords[2] - core->texCoords[0], 1.0f);
    EXPECT_FLOAT_EQ(core->texCoords[5] - core->texCoords[1], 1.3f);
    EXPECT_TRUE(starts.of(Kind::Sound, "elecbeam").empty());  // it was put on, not switched on

    ElecBeam& fresh = beam({100, 0, 0});
    bed.run(2.5f + 2 * kStep, kStep);
    EXPECT_TRUE(fresh.isOn);
    const auto sounds = starts.of(Kind::Sound, "elecbeam");
    ASSERT_GE(sounds.size(), 1u);
    EXPECT_FLOAT_EQ(sounds.back().position.x, 100.0f);

    // A tenth of a second before it switches on, the core has risen at 7 and the glow at 9 per second.
    ElecBeam& nearlyOn = beam({200, 0, 0});
    nearlyOn.setParam(0, 2.4f);
    EXPECT_FALSE(nearlyOn.isOn);
    EXPECT_NEAR(nearlyOn.coreBitmap->colour[3], 1.0f - 0.7f, 1e-4f);
    EXPECT_NEAR(nearlyOn.glowBitmap->colour[3], 0.8f * (1.0f - 0.9f), 1e-4f);
}

// The pictures jump to a drawn offset (0..1) whenever their clocks run out while the beam is off, or
// on with its core at half strength or more; a beam fading out below half keeps them still.
TEST_F(ElecBeamTest, ThePicturesFlickerToADrawnOffsetWhileOffOrAtLeastHalfBright) {
    struct Case {
        const char* what;
        bool on;
        float switchIn;  // to the next switch, from the update's time
        bool flickers;
        float glow, core;  // the offsets: the first draw, the second
    };
    const Case cases[] = {
        {"off", false, 1.0f, true, 0, 1},
        {"on, the core at exactly half", true, 0.125f, true, 1, 0},
        {"on, the core just below half", true, 0.12f, false, 0.5f, 0.5f},
    };
    testkit::ScriptedDraws draws;
    ElecBeam& b = beam({0, 0, 0});
    const float time = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.glowBitmap->setTexRect(0, 0.5f, 1, 1);
        b.coreBitmap->setTexRect(0, 0.5f, 1, 1.5f);
        b.isOn = c.on;
        (c.on ? b.offTime : b.onTime) = time + c.switchIn;
        b.glowFlickerTimer = b.coreFlickerTimer = -0.01f;
        draws.script({c.glow == 0 ? 0 : 2047, c.core == 0 ? 0 : 2047});
        b.update(time, 0.0f);
        EXPECT_EQ(draws.drawn(), c.flickers ? 2u : 0u);
        EXPECT_FLOAT_EQ(b.glowBitmap->texCoords[1], c.glow);
        EXPECT_FLOAT_EQ(b.glowBitmap->texCoords[5], c.glow + 1.0f);
        EXPECT_FLOAT_EQ(b.coreBitmap->texCoords[1], c.core);
        EXPECT_FLOAT_EQ(b.coreBitmap->texCoords[5], c.core + 1.5f);
        EXPECT_FLOAT_EQ(b.glowFlickerTimer, c.flickers ? 0.09f : -0.01f);
        EXPECT_FLOAT_EQ(b.coreFlickerTimer, c.flickers ? 0.05f : -0.01f);
    }
}

TEST_F(ElecBeamTest, TheStrikeBoxRunsFortyAlongTheEmittersY) {
    ElecBeam& upright = beam({100, 50, 0});
    EXPECT_NEAR(upright.beamMin.x, 96.5f, 1e-4f);
    EXPECT_NEAR(upright.beamMin.y, 50.0f, 1e-4f);
    EXPECT_NEAR(upright.beamMax.x, 103.5f, 1e-4f);
    EXPECT_NEAR(upright.beamMax.y, 90.0f, 1e-4f);

    Quat quarter;
    Quorvan::quatFromAxisAngle(quarter, 1.5707963f, Vec3{0, 0, 1});  // counter-clockwise
    ElecBeam& turned = beam({100, 50, 0}, quarter);
    EXPECT_NEAR(turned.beamMin.x, 60.0f, 1e-4f);
    EXPECT_NEAR(turned.beamMin.y, 46.5f, 1e-4f);
    EXPECT_NEAR(turned.beamMax.x, 100.0f, 1e-4f);
    EXPECT_NEAR(turned.beamMax.y, 53.5f, 1e-4f);
    EXPECT_NEAR(turned.beamAxis.x, -1.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(upright.glowBitmap->rotation), 0.0f, 1e-5f);
    EXPECT_NEAR(turned.glowBitmap->rotation, 1.5707963f, 1e-4f);
    EXPECT_FLOAT_EQ(turned.boxOffset.y, -2000.0f);
    EXPECT_EQ(turned.hit(nullptr, {0, 0, 0}, {200, 200, 0}, 5, 0, {}), 0);  // never struck
}

TEST_F(ElecBeamTest, TheCycleStandsStillWhileGameIsHeld) {
    Quorvan::Timer* game = bed.gameTimer;
    ElecBeam& b = beam({0, 0, 0});
    const float start = bed.now();
    for (int i = 0; i < 64; ++i) gameStep(kStep);  // one second of play
    game->hold(this);
    for (int i = 0; i < 64 * 5; ++i) gameStep(kStep);  // five seconds held: nothing moves
    EXPECT_FALSE(b.isOn);
    EXPECT_NEAR(bed.now() - start, 1.0f, 1e-4f);
    game->release(this);
    while (!b.isOn) gameStep(kStep);
    EXPECT_NEAR(bed.now() - start, 2.5f, kStep + 1e-4f);  // on after 2.5 s of play, not of waiting
}

TEST_F(ElecBeamTest, DeletionLeavesNoBitmapAndNoTile) {
    ElecBeam& b = beam({30, 20, 0});
    Quorvan::Unit* emitter = b.unit;
    EXPECT_EQ(trails.panel.children.size(), 2u);
    TileDef* tile = bed.tiles.getTileAt(30, 20, 0, kTileSolid);
    ASSERT_NE(tile, nullptr);  // the emitter blocks like a tile
    EXPECT_EQ(tile->unit, emitter);
    EXPECT_TRUE(tile->owned);

    b.dead = true;
    bed.step(kStep);
    EXPECT_TRUE(trails.panel.children.empty());
    EXPECT_EQ(bed.tiles.getTileAt(30, 20, 0, kTileAny), nullptr);
    EXPECT_EQ(bed.tiles.findOwnedTile(emitter), nullptr);
    EXPECT_EQ(unitsNamed(kEmitter), 0);
}

TEST_F(ElecBeamTest, NeighbouringEmittersSurviveMergingBlastsAndRestarts) {
    // An emitter record that merges with equal neighbours, as a tile set may give it.
    for (TileDef& def : bed.tiles.tileDefs)
        if (def.name == kEmitter) def.scaleX = true;
    ElecBeam& left = beam({100, 0, 0});
    ElecBeam& right = beam({110, 0, 0});
    bed.tiles.placeByName(kEmitter, Vec3{120, 0, 0});  // a layout emitter beside them: plain scenery
    EXPECT_EQ(unitsNamed(kEmitter), 3);
    EXPECT_EQ(bed.tiles.getTileAt(100, 0, 0, kTileAny)->unit, left.unit);
    EXPECT_EQ(bed.tiles.getTileAt(110, 0, 0, kTileAny)->unit, right.unit);

    bed.tiles.destroyTilesInRadius(110, 0, 0, 30, 200000);  // breaks the layout one only
    EXPECT_EQ(unitsNamed(kEmitter), 2);
    EXPECT_EQ(bed.tiles.getTileAt(100, 0, 0, kTileAny)->unit, left.unit);
    EXPECT_EQ(bed.tiles.getTileAt(110, 0, 0, kTileAny)->unit, right.unit);
    bed.run(0.5f, kStep);

    // A restart: broken tiles come back, every object goes.
    bed.tiles.reset();
    bed.world().clear();
    EXPECT_EQ(unitsNamed(kEmitter), 1);  // the layout one, back
    EXPECT_EQ(bed.tiles.getTileAt(100, 0, 0, kTileAny), nullptr);
    EXPECT_EQ(bed.tiles.getTileAt(110, 0, 0, kTileAny), nullptr);
    EXPECT_NE(bed.tiles.getTileAt(120, 0, 0, kTileAny), nullptr);
    EXPECT_TRUE(trails.panel.children.empty());
}

}  // namespace
