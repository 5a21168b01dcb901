// The intro drawn under Xvfb with the sample content, in both frame chains: the wagon the bandit
// drags rolls on the road his horse gallops on, its wheels neither above the road nor sunk in it.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <vector>

#include "engine/gui/GuiWorkspace.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/base/MenuStack.h"
#include "game/base/Settings.h"
#include "game/level/GameCamera.h"
#include "game/menus/IntroCutscene.h"
#include "game/shell/Game.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"
#include "tests/support/GlLevel.h"

namespace {

using Quorvan::Vec3;

constexpr float kStep = 1.0f / 30.0f;

class IntroPicture : public testkit::GlLevelTest {
  protected:
    IntroPicture() : GlLevelTest(640, 360, {"robot", "ts1"}) {}  // robot's file holds the post chain's

    void SetUp() override {
        GlLevelTest::SetUp();
        if (!ready()) return;
        game->menuStack->closeAllExcept(nullptr, true);
        lightLevel();
        World& world = worldOnScene();
        ASSERT_NE(world.spawnThingy(ThingyType::PlayerStandard, "player", Vec3{-300, 5, 0}, Quorvan::Quat{}),
                  nullptr);
    }

    // The window's pixels, bottom row first.
    std::vector<unsigned char> picture(int post) {
        game->settings->options[Settings::kPostProcessing] = post;
        game->settings->options[Settings::kViewSize] = 100;
        camera->renderFrame();
        glFinish();
        return testkit::readRgba(0, 0, engine.renderer->width, engine.renderer->height);
    }
    // The lowest window row, counted from the top, in which a few pixels differ between the two
    // pictures; -1 when none do.
    int lowestChange(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
        const int w = engine.renderer->width, h = engine.renderer->height;
        for (int row = 0; row < h; ++row) {  // GL's bottom row first
            int changed = 0;
            for (int x = 0; x < w; ++x) {
                const size_t i = (static_cast<size_t>(row) * w + x) * 4;
                int d = 0;
                for (int c = 0; c < 3; ++c) d += std::abs(a[i + c] - b[i + c]);
                if (d > 120) ++changed;
            }
            if (changed >= 3) return h - 1 - row;
        }
        return -1;
    }
};

TEST_F(IntroPicture, TheWagonsWheelsRunOnTheRoadTheHorseGallopsOn) {
    auto* intro = new IntroCutscene();
    game->menuStack->pushMenu(intro);
    float time = 0;
    for (int i = 0; i < 30; ++i) {
        time += kStep;
        game->menuStack->update(time, kStep);
    }
    ASSERT_EQ(intro->stage, 0);
    ASSERT_NE(intro->wagon, nullptr);
    const Vec3 bandit = intro->horseBandit->position;
    // The road is the height the horse runs at; seen level from that height, it is the row across
    // the middle of the window whatever the depth, so the wheels' near and far sides meet it alike.
    Quorvan::Camera& view = *camera->camera;
    view.position = Vec3{bandit.x - 20, bandit.y, 110};
    view.rotation = Quorvan::Quat{};
    const Vec3 road = view.project(Vec3{bandit.x - 40, bandit.y, 0});
    const int roadRow = static_cast<int>(road.y * static_cast<float>(engine.renderer->height));
    // A unit of the world, in window rows, there.
    const float unitRows = (view.project(Vec3{bandit.x, bandit.y - 1, 0}).y - road.y) *
                           static_cast<float>(engine.renderer->height);
    ASSERT_GT(unitRows, 3.0f);

    for (int post : {0, 1}) {
        intro->horseBandit->visible = false;
        intro->damsel->visible = false;
        intro->wagon->visible = false;
        picture(post);  // the post chain's targets are made by the first frame that uses them
        const std::vector<unsigned char> empty = picture(post);
        intro->wagon->visible = true;
        const int wheels = lowestChange(empty, picture(post));
        // The jolts of the road lift the wagon by up to 0.4; the sketch's edge adds a pixel or two.
        EXPECT_GE(wheels, roadRow - static_cast<int>(0.4f * unitRows) - 3) << "post " << post;
        EXPECT_LE(wheels, roadRow + 3) << "post " << post;
        intro->horseBandit->visible = intro->damsel->visible = true;
    }
}

}  // namespace
