// The content picture: every generated character and prop of the content table drawn through the
// sketch shaders of the run folder under Xvfb, in its rest pose and in the middle of one of its
// animations (a static mesh: from the front and turned), in a labelled grid written as
// content-picture.png in the build folder, for people to look at. The test checks that every mesh
// draws something and that every animation shown moves its mesh.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "tests/support/GlEngine.h"
#include "tools/content/Table.h"
#include "tools/writers/FontSheet.h"
#include "tools/writers/PngWriter.h"

namespace {

using Quorvan::Quat;
using Quorvan::Vec3;

constexpr int kCell = 180;  // pixels of one drawing
constexpr int kLabel = 16;  // pixels of the label line under each pair
constexpr int kPairs = 5;   // pairs of drawings per row
constexpr unsigned char kPaper[3] = {246, 241, 229};

// Names of the animations a row shows first when it has them: the ones that tell most.
const char* const kShowcase[] = {
    "run",  "walk",    "fly",   "walk1", "wave",           "forward",    "fire",   "jump",
    "clap", "to_fire", "air11", "swing", "punch_r1_punch", "belly_fire", "default"};

std::string showcaseAnimation(const Content::MeshRow& row, const Content::Table& table) {
    const Content::SkeletonRow* skeleton = table.skeleton(row.skeleton);
    if (!skeleton) return "";
    const std::vector<std::string> names = table.animationNames(*skeleton);
    for (const char* wanted : kShowcase)
        if (std::find(names.begin(), names.end(), wanted) != names.end()) return wanted;
    return names.empty() ? "" : names.front();
}

// The picture, top row first, r g b.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    void fill(int x0, int y0, int w, int h, const unsigned char* colour) {
        for (int y = y0; y < y0 + h && y < height; ++y)
            for (int x = x0; x < x0 + w && x < width; ++x)
                std::copy(colour, colour + 3, &rgb[(y * width + x) * 3]);
    }
};

// Text in the label font, dark on the paper, from its left end.
class Labeller {
  public:
    Labeller() {
        std::vector<unsigned char> characters;
        for (int c = 33; c < 127; ++c) characters.push_back(static_cast<unsigned char>(c));
        int rowHeight = 0;
        for (const char* path :
             {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"})
            if (glyphs_.empty()) Writers::rasterizeGlyphs(path, 11, characters, glyphs_, rowHeight);
    }
    void write(Picture& picture, int x, int y, const std::string& text) const {
        for (char c : text) {
            if (c == ' ') {
                x += 4;
                continue;
            }
            for (const Writers::SheetGlyph& g : glyphs_) {
                if (g.character != static_cast<unsigned char>(c)) continue;
                for (int j = 0; j < g.inkHeight; ++j)
                    for (int i = 0; i < g.inkWidth; ++i) {
                        const int px = x + g.inkX + i, py = y + g.inkY + j - 2;
                        if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
                        const float a = g.ink[j * g.inkWidth + i] / 255.0f;
                        for (int k = 0; k < 3; ++k) {
                            unsigned char& v = picture.rgb[(py * picture.width + px) * 3 + k];
                            v = static_cast<unsigned char>(v * (1 - a) + 40 * a);
                        }
                    }
                x += g.width - 1;
                break;
            }
        }
    }

  private:
    std::vector<Writers::SheetGlyph> glyphs_;
};

class ContentPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!testkit::displayAvailable()) GTEST_SKIP() << "no X display";
        ASSERT_TRUE(engine.start(kCell, kCell));
        // Drawn straight to the window, as the direct chain draws.
        engine.renderer->reloadShaders("direct");
        for (const char* file : {"robot", "ts1", "train"})
            ASSERT_TRUE(engine.managers->materialManager->loadMaterialFile(file));
        scene.addLight(Quorvan::kLightDirectional, Vec3{1, 1, 1}, Vec3{}, Vec3{-0.5f, -1, -0.8f}, 0,
                       Vec3{1, 0, 0});
        scene.addLight(Quorvan::kLightDirectional, Vec3{0.35f, 0.35f, 0.4f}, Vec3{}, Vec3{0.7f, 0.2f, -0.3f},
                       0, Vec3{1, 0, 0});
    }

    // Draws one unit framed by its box into the window and reads the drawing back, top row first.
    std::vector<unsigned char> draw(Quorvan::Unit* unit, float frameScale) {
        const Vec3 lo = unit->mesh->boxMin, hi = unit->mesh->boxMax;
        Vec3 half = (hi - lo) * 0.5f;
        half = Vec3{half.x * frameScale, half.y * frameScale, half.z * frameScale};
        Vec3 centre = (lo + hi) * 0.5f;
        Vec3 turned;
        Quorvan::quatRotateVec3(turned, unit->rotation,
                                Vec3{centre.x * frameScale, centre.y * frameScale, centre.z * frameScale});
        const float radius = std::max(0.5f, Quorvan::vec3Length(half));
        Quorvan::Camera camera;
        const float distance = radius / std::tan(22.5f * 3.14159265f / 180.0f) * 1.02f;
        camera.init(&scene, unit->position + turned + Vec3{0, 0, distance}, Quat{}, 45, 1);
        camera.nearPlane = std::max(0.1f, distance - 3 * radius);
        camera.farPlane = distance + 3 * radius;
        engine.renderer->setViewport(0, 0, 1, 1);
        glViewport(0, 0, kCell, kCell);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glClearColor(kPaper[0] / 255.0f, kPaper[1] / 255.0f, kPaper[2] / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        engine.renderer->updateCounter++;
        engine.renderer->renderScene(&scene, &camera);
        glFinish();
        std::vector<unsigned char> rgba(kCell * kCell * 4), rgb(kCell * kCell * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, kCell, kCell, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        for (int y = 0; y < kCell; ++y)
            for (int x = 0; x < kCell; ++x)
                for (int k = 0; k < 3; ++k)
                    rgb[(y * kCell + x) * 3 + k] = rgba[((kCell - 1 - y) * kCell + x) * 4 + k];
        return rgb;
    }

    testkit::GlEngine engine;
    testkit::ScopedWorkingDirectory cwd{QV_RUN_DIR};
    Quorvan::Scene scene;
};

// Pixels that are not the bare paper: what the drawing put down.
int drawnPixels(const std::vector<unsigned char>& rgb) {
    int drawn = 0;
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        drawn += std::abs(rgb[i] - kPaper[0]) + std::abs(rgb[i + 1] - kPaper[1]) +
                     std::abs(rgb[i + 2] - kPaper[2]) >
                 24;
    return drawn;
}

int differingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int differ = 0;
    for (std::size_t i = 0; i < a.size(); i += 3)
        differ += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]) > 60;
    return differ;
}

TEST_F(ContentPicture, DrawsEveryCharacterAndPropAtRestAndMidAnimation) {
    const Content::Table& table = Content::contentTable();
    std::vector<const Content::MeshRow*> rows;
    for (const Content::MeshRow& row : table.meshes)
        if (row.pictured && !(row.family == "tiles" && row.skeleton.empty())) rows.push_back(&row);
    ASSERT_FALSE(rows.empty());

    Picture picture;
    picture.width = kPairs * 2 * kCell;
    const int rowsOfPairs = static_cast<int>((rows.size() + kPairs - 1) / kPairs);
    picture.height = rowsOfPairs * (kCell + kLabel);
    picture.rgb.assign(static_cast<std::size_t>(picture.width) * picture.height * 3, 255);
    const Labeller labels;
    Quorvan::Timer& main = *Quorvan::TimerManager::instance()->getTimer("main");

    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Content::MeshRow& row = *rows[i];
        SCOPED_TRACE(row.name);
        // Characters modelled facing +z are shown as the game turns them, looking right.
        Quat facing;
        if (row.facing == Content::Facing::PlusZ)
            Quorvan::quatFromAxisAngle(facing, 3.14159265f / 2, Vec3{0, 1, 0});
        Quorvan::Unit* unit = scene.createUnit(row.name, Vec3{}, facing);
        unit->scale = row.unitScale;
        const float frameScale = std::max({row.unitScale.x, row.unitScale.y, row.unitScale.z});
        main.dt = 0;
        const std::vector<unsigned char> rest = draw(unit, frameScale);
        std::string second;
        std::vector<unsigned char> other;
        const std::string animation = showcaseAnimation(row, table);
        if (unit->skeleton && !animation.empty()) {
            Quorvan::Animation* played = unit->skeleton->playAnimation(animation, 0);
            ASSERT_NE(played, nullptr) << animation;
            // A little before the middle: a whole sine cycle is back at rest in its middle.
            main.dt = played->length * 0.3f;
            other = draw(unit, frameScale);
            second = animation;
            // A tile's "default" may hold still (the hub waits for its beam).
            if (animation != "default") {
                EXPECT_GT(differingPixels(rest, other), 20) << animation << " does not move " << row.name;
            }
        } else {
            Quat t;
            Quorvan::quatFromAxisAngle(t, -0.7f, Vec3{0, 1, 0});
            Quorvan::quatMultiply(unit->rotation, t, facing);
            Quat tilt;
            Quorvan::quatFromAxisAngle(tilt, 0.35f, Vec3{1, 0, 0});
            Quorvan::quatMultiply(unit->rotation, tilt, Quat(unit->rotation));
            other = draw(unit, frameScale);
            second = "turned";
        }
        EXPECT_GT(drawnPixels(rest) + drawnPixels(other), 100) << row.name << " draws nothing";
        scene.destroyUnit(unit);

        const int x0 = static_cast<int>(i % kPairs) * 2 * kCell,
                  y0 = static_cast<int>(i / kPairs) * (kCell + kLabel);
        for (int pass = 0; pass < 2; ++pass) {
            const std::vector<unsigned char>& cell = pass == 0 ? rest : other;
            for (int y = 0; y < kCell; ++y)
                std::copy(cell.data() + y * kCell * 3, cell.data() + (y + 1) * kCell * 3,
                          picture.rgb.data() + ((y0 + y) * picture.width + x0 + pass * kCell) * 3);
        }
        const unsigned char rule[3] = {200, 195, 185};
        picture.fill(x0 + 2 * kCell - 1, y0, 1, kCell + kLabel, rule);
        labels.write(picture, x0 + 4, y0 + kCell + 2, row.name);
        labels.write(picture, x0 + kCell + 4, y0 + kCell + 2, second);
    }
    const std::string path =
        (std::filesystem::path(QV_RUN_DIR).parent_path() / "content-picture.png").string();
    ASSERT_TRUE(Writers::writePng(path, picture.width, picture.height, picture.rgb));
    std::printf("content picture: %s (%zu meshes)\n", path.c_str(), rows.size());
}

}  // namespace
