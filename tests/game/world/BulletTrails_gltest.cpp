// The trail panel drawn under Xvfb with the sample content: a standard shot's head and tail show
// where the shot flies, pink on the paper; in a tile, a standard shot is hidden by the tile's face
// while the laser's cyan head is drawn in front of it; a gravity field's dark stripes show over the
// paper through either frame chain.
#include <gtest/gtest.h>

#include "engine/gui/GuiWorkspace.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/level/EventBlock.h"
#include "game/level/PlayerEvents.h"
#include "game/shell/Game.h"
#include "game/shell/GameCamera.h"
#include "game/shell/Settings.h"
#include "game/world/Bullet.h"
#include "game/world/World.h"
#include "tests/support/GlLevel.h"

namespace {

using Quorvan::Vec3;

class BulletTrails : public testkit::GlLevelTest {
  protected:
    BulletTrails() : GlLevelTest(640, 360, {"robot", "ts1"}) {}  // robot's file holds the post chain's

    void SetUp() override {
        GlLevelTest::SetUp();
        if (!ready()) return;
        // A block 20 units wide around (30, 0, 0), its front face at z 10.
        Quorvan::Unit* block = scene->createUnit("tiles/area1/ground", Vec3{30, 0, 0}, Quorvan::Quat{});
        block->scale = Vec3{2, 2, 2};
        scene->addLight(Quorvan::kLightDirectional, Vec3{1, 1, 1}, Vec3{1, 0, 0}, Vec3{-1, -1, -1}, 0,
                        Vec3{1, 0, 0});
        World& world = *game->world;
        world.levelScene = scene.get();
        world.trailWorkspace = new Quorvan::GuiSceneWorkspace(scene.get(), 0, 0, 0, 1, 1, 1, 1, 0, 0, 0);
    }

    // A bullet of the type at the point, its trail placed.
    Bullet* shoot(int typeId, Vec3 at, Quorvan::Quat heading = {}) {
        auto* bullet = static_cast<Bullet*>(game->world->spawnThingy(typeId, "bullet", at, heading, 0));
        bullet->update(0.0f, 0.0f);
        return bullet;
    }
    void draw(int post = 0) {
        game->settings->options[Settings::kPostProcessing] = post;
        game->settings->options[Settings::kViewSize] = 100;
        camera->renderFrame();
    }
    // The pixel where a world point is seen.
    testkit::Pixel at(Vec3 point) {
        Vec3 s = camera->camera->project(point);
        return testkit::probeAt(s.x, s.y, engine.renderer->width, engine.renderer->height);
    }
    static bool pink(const testkit::Pixel& p) { return p.r > 150 && p.r > p.g + 40 && p.r > p.b + 40; }
    static bool cyan(const testkit::Pixel& p) { return p.g > p.r + 60 && p.b > p.r + 60; }
};

TEST_F(BulletTrails, AShotsHeadAndTailShowWhereItFlies) {
    const Vec3 shot{-30, 10, 0};
    shoot(76, shot);
    draw();
    testkit::Pixel head = at(shot), tail = at(shot - Vec3{2.0f, 0, 0});
    EXPECT_TRUE(pink(head)) << head.r << " " << head.g << " " << head.b;
    EXPECT_TRUE(pink(tail)) << tail.r << " " << tail.g << " " << tail.b;
    // Paper ahead of the head, behind the tail and above the streak.
    for (Vec3 off : {Vec3{3, 0, 0}, Vec3{-7, 0, 0}, Vec3{-2, 3, 0}}) {
        testkit::Pixel p = at(shot + off);
        EXPECT_FALSE(pink(p)) << off.x << ", " << off.y << ": " << p.r << " " << p.g << " " << p.b;
        EXPECT_GT(p.r + p.g + p.b, 3 * 180) << off.x << ", " << off.y;
    }
    // A shot flying straight up streaks downward from its head.
    game->world->clear();
    const float half = 0.70710678f;
    shoot(76, shot, Quorvan::Quat{half, 0, 0, half});
    draw();
    EXPECT_TRUE(pink(at(shot)));
    EXPECT_TRUE(pink(at(shot - Vec3{0, 2.0f, 0})));
    EXPECT_FALSE(pink(at(shot - Vec3{2.0f, 0, 0})));
    EXPECT_FALSE(pink(at(shot + Vec3{0, 3.0f, 0})));
}

TEST_F(BulletTrails, TheLaserShowsInFrontOfATileThatHidesAStandardShot) {
    const Vec3 laser{30, 4, 0}, hidden{30, -4, 0};  // both inside the block
    shoot(74, laser);
    shoot(76, hidden);
    draw();
    testkit::Pixel beam = at(laser), covered = at(hidden);
    EXPECT_TRUE(cyan(beam)) << beam.r << " " << beam.g << " " << beam.b;
    EXPECT_FALSE(pink(covered)) << covered.r << " " << covered.g << " " << covered.b;
    EXPECT_FALSE(cyan(covered));
    // The same laser off the block is cyan on the paper too.
    game->world->clear();
    shoot(74, Vec3{-30, -10, 0});
    draw();
    testkit::Pixel open = at(Vec3{-30, -10, 0});
    EXPECT_TRUE(cyan(open)) << open.r << " " << open.g << " " << open.b;
}

TEST_F(BulletTrails, AGravityFieldsStripesShowOverThePaperInBothChains) {
    EventBlock block;
    block.name = "Field";
    block.boxMin = Vec3{-60, -20, -1000};
    block.boxMax = Vec3{-20, 20, 1000};
    block.direction = 1;
    FieldEvent field(block);
    // The dark pixels of a patch of the field's box, which the stripes cross every 10 units.
    auto darkPixels = [&](int post) {
        draw(post);  // the post chain's targets are made by the first frame that uses them
        draw(post);
        int dark = 0;
        for (float x = -50; x < -30; x += 1.0f)
            for (float y = -10; y < 10; y += 1.0f) {
                const testkit::Pixel p = at(Vec3{x, y, 0});
                if (p.r + p.g + p.b < 3 * 110) ++dark;
            }
        return dark;
    };
    for (int post : {0, 1}) {
        const int paper = darkPixels(post);
        field.activate();
        ASSERT_NE(field.sprite, nullptr);
        EXPECT_GT(darkPixels(post), paper + 40) << "post " << post;
        field.reset();
    }
}

}  // namespace
