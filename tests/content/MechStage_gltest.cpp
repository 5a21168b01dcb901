// level019's giant robot drawn under Xvfb with the sample content, in both frame chains: it stands
// 30 behind the play plane, and the floor runs back under it, so nothing but floor shows between its
// feet and the floor's front edge (no strip of paper under feet that would seem to hover).
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/shell/Game.h"
#include "tests/support/GlLevel.h"

namespace {

using Quorvan::Vec3;

class MechStage : public testkit::GlLevelTest {
  protected:
    MechStage() : GlLevelTest(1280, 720, {"robot", "ts1", "train"}) {}

    void SetUp() override {
        GlLevelTest::SetUp();
        if (!ready()) return;
        // Lit from the front and a little below, so the tops of the floor's tiles stay in shade and
        // tell from the paper.
        scene->addLight(Quorvan::kLightDirectional, Vec3{1, 1, 1}, Vec3{1, 0, 0}, Vec3{0, 0.2f, -1}, 0,
                        Vec3{1, 0, 0});
        // The robot where the level's event places it.
        std::ifstream event("data/levels/level019.event");
        std::string line;
        bool found = false;
        while (std::getline(event, line) && !found) {
            if (line.find("mesh bosses/mech") == std::string::npos) continue;
            found = std::sscanf(line.c_str() + line.find("pos"), "pos %f %f %f", &robotAt.x, &robotAt.y,
                                &robotAt.z) == 3;
        }
        ASSERT_TRUE(found) << "no robot in level019.event";
        // The level's tiles about it, at every depth.
        std::ifstream layout("data/levels/level019.level");
        ASSERT_TRUE(layout.good());
        float header[4];
        ASSERT_TRUE(layout >> header[0] >> header[1] >> header[2] >> header[3]);
        std::string mesh;
        Vec3 at;
        while (layout >> mesh >> at.x >> at.y >> at.z)
            if (at.x > robotAt.x - 60 && at.x < robotAt.x + 60)
                units.push_back(scene->createUnit(mesh, at, {}));
        robot = scene->createUnit("bosses/mech", robotAt, {});
        ASSERT_NE(robot->skeleton, nullptr);
        robot->scale = Vec3{1.1f, 1.1f, 1.1f};  // the class's
        robot->skeleton->playAnimation("start", 0.0f);
        units.push_back(robot);
        // Framed as in the fight: the arena's middle, the floor low in the view.
        Quorvan::Camera& view = *camera->camera;
        view.position = Vec3{robotAt.x, robotAt.y + 22, 180};
        view.rotation = Quorvan::Quat{};
    }

    // The window's pixels, bottom row first, r g b a.
    std::vector<unsigned char> picture(int post, bool shown) {
        for (Quorvan::Unit* unit : units) unit->visible = shown;
        game->settings->options[Settings::kPostProcessing] = post;
        game->settings->options[Settings::kViewSize] = 100;
        camera->renderFrame();
        glFinish();
        return testkit::readRgba(0, 0, engine.renderer->width, engine.renderer->height);
    }
    // The window column and row (from the bottom, as GL counts) of a world point.
    void pixelOf(Vec3 p, int& column, int& row) const {
        const Vec3 s = camera->camera->project(p);  // y from the top
        const int h = engine.renderer->height;
        column = static_cast<int>(s.x * static_cast<float>(engine.renderer->width));
        row = h - 1 - static_cast<int>(s.y * static_cast<float>(h));
    }

    Vec3 robotAt;
    Quorvan::Unit* robot = nullptr;
    std::vector<Quorvan::Unit*> units;
};

TEST_F(MechStage, NoPaperShowsBetweenTheRobotsFeetAndTheFloor) {
    if (!ready()) return;
    const int w = engine.renderer->width;
    for (int post : {0, 1}) {
        picture(post, false);  // the post chain's targets are made by the first frame that uses them
        const std::vector<unsigned char> empty = picture(post, false);
        const std::vector<unsigned char> drawn = picture(post, true);
        // How far (summed over r, g and b) a pixel may differ from the empty picture and still be
        // bare paper: the direct chain leaves it exact; the post chain's blur spreads up to about 90
        // of a nearby pen line into it, where the shaded floor differs by 140 or more.
        const int bareBelow = post == 0 ? 12 : 115;
        // Under each foot (3.4 to either side of the unit): from just above its sole down to just
        // above the front edge of the floor of the play plane.
        for (float side : {-1.0f, 1.0f}) {
            const float x = robotAt.x + side * 3.4f;
            int column = 0, top = 0, bottom = 0;
            pixelOf(Vec3{x, robotAt.y + 1.0f, robotAt.z}, column, top);
            pixelOf(Vec3{x, robotAt.y, 5.0f}, column, bottom);
            ASSERT_GT(top - bottom, 8) << "post " << post;
            int bare = 0;
            for (int row = bottom + 2; row <= top; ++row)
                for (int dx = -2; dx <= 2; ++dx) {
                    const size_t i = (static_cast<size_t>(row) * w + column + dx) * 4;
                    int d = 0;
                    for (int c = 0; c < 3; ++c) d += std::abs(drawn[i + c] - empty[i + c]);
                    if (d < bareBelow) ++bare;
                }
            EXPECT_EQ(bare, 0) << "post " << post << ", the foot at x " << x << ": rows " << bottom + 2
                               << " to " << top;
        }
    }
}

}  // namespace
