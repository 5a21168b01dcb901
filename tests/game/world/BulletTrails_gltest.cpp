// The trail panel drawn under Xvfb with the sample content: a standard shot's head and tail show
// where the shot flies, pink on the paper; in a tile, a standard shot is hidden by the tile's face
// while the laser's cyan head is drawn in front of it; a gravity field's dark stripes show over the
// paper through either frame chain, which shows untouched between them.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <vector>

#include "engine/gui/GuiWorkspace.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Settings.h"
#include "game/level/EventBlock.h"
#include "game/level/GameCamera.h"
#include "game/level/PlayerEvents.h"
#include "game/shell/Game.h"
#include "game/world/Bullet.h"
#include "game/world/ThingyType.h"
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
        lightLevel();
        worldOnScene();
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
    shoot(ThingyType::PlayerStandardBullet, shot);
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
    shoot(ThingyType::PlayerStandardBullet, shot, Quorvan::Quat{half, 0, 0, half});
    draw();
    EXPECT_TRUE(pink(at(shot)));
    EXPECT_TRUE(pink(at(shot - Vec3{0, 2.0f, 0})));
    EXPECT_FALSE(pink(at(shot - Vec3{2.0f, 0, 0})));
    EXPECT_FALSE(pink(at(shot + Vec3{0, 3.0f, 0})));
}

TEST_F(BulletTrails, TheLaserShowsInFrontOfATileThatHidesAStandardShot) {
    const Vec3 laser{30, 4, 0}, hidden{30, -4, 0};  // both inside the block
    shoot(ThingyType::LaserBullet, laser);
    shoot(ThingyType::PlayerStandardBullet, hidden);
    draw();
    testkit::Pixel beam = at(laser), covered = at(hidden);
    EXPECT_TRUE(cyan(beam)) << beam.r << " " << beam.g << " " << beam.b;
    EXPECT_FALSE(pink(covered)) << covered.r << " " << covered.g << " " << covered.b;
    EXPECT_FALSE(cyan(covered));
    // The same laser off the block is cyan on the paper too.
    game->world->clear();
    shoot(ThingyType::LaserBullet, Vec3{-30, -10, 0});
    draw();
    testkit::Pixel open = at(Vec3{-30, -10, 0});
    EXPECT_TRUE(cyan(open)) << open.r << " " << open.g << " " << open.b;
}

TEST_F(BulletTrails, AGravityFieldsStripesShowDarkAndTheLevelShowsUntouchedBetweenThemInBothChains) {
    EventBlock block;
    block.name = "Field";
    block.boxMin = Vec3{-60, -20, -1000};
    block.boxMax = Vec3{-20, 20, 1000};
    block.direction = 1;
    FieldEvent field(block);
    // The window pixels of a patch inside the field's box, which the stripes cross twice every 10
    // units.
    const Vec3 low = camera->camera->project(Vec3{-50, -10, -10}),
               high = camera->camera->project(Vec3{-30, 10, -10});
    const int w = engine.renderer->width, h = engine.renderer->height;
    const int x0 = static_cast<int>(low.x * w), x1 = static_cast<int>(high.x * w);
    const int y0 = static_cast<int>((1 - low.y) * h), y1 = static_cast<int>((1 - high.y) * h);
    ASSERT_GT(x1 - x0, 20);
    ASSERT_GT(y1 - y0, 20);
    auto patch = [&](int post) {
        draw(post);  // the post chain's targets are made by the first frame that uses them
        draw(post);
        return testkit::readRgba(x0, y0, x1 - x0, y1 - y0);
    };
    for (int post : {0, 1}) {
        const std::vector<unsigned char> paper = patch(post);
        field.activate();
        field.update(0.0f, 0.0f);
        ASSERT_NE(field.sprite, nullptr);
        const std::vector<unsigned char> shown = patch(post);
        int dark = 0, untouched = 0;
        const int count = static_cast<int>(shown.size() / 4);
        for (size_t i = 0; i < shown.size(); i += 4) {
            int luma = 0, change = 0;
            for (size_t c = 0; c < 3; ++c) {
                luma += shown[i + c];
                change += std::abs(shown[i + c] - paper[i + c]);
            }
            if (luma < 3 * 110) ++dark;
            if (change <= 9) ++untouched;
        }
        EXPECT_GT(dark, count / 10) << "post " << post;
        // A field that tinted its whole box would leave no pixel as it was; the post chain's soft
        // edge takes a little of the room between the stripes.
        EXPECT_GT(untouched, count / 3) << "post " << post;
        field.reset();
    }
}

}  // namespace
