// The texture table behind every renderer, on the null renderer: lookup by name, loading on first
// request, the retry of missing files, and render targets' colour textures under their names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/TestEngine.h"
#include "tools/writers/TgaWriter.h"

namespace {

long count(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

TEST(TextureTable, LoadsOnFirstRequestAndRetriesMissingFiles) {
    testkit::HeadlessEngine engine{testkit::Workdir::Temporary};
    testkit::TempDir& folder = engine.folder;
    Writers::TgaPicture picture;
    picture.width = 5;
    picture.height = 3;
    picture.format = Writers::TgaFormat::Grey8;
    picture.pixels.assign(15, 9);
    ASSERT_TRUE(Writers::writeTga(folder.file("data/textures/sprites/mouse.tga"), picture));
    Quorvan::Renderer& renderer = *engine.renderer;

    engine.log.clear();
    EXPECT_EQ(renderer.getTexture("missing"), -1);
    EXPECT_EQ(renderer.getTexture("missing"), -1);
    EXPECT_EQ(count(engine.log, "loadtexture missing"), 2);
    EXPECT_TRUE(renderer.textures.empty());

    int mouse = renderer.getTexture("sprites/mouse");
    ASSERT_EQ(mouse, 0);
    EXPECT_EQ(renderer.getTextureIndex("sprites/mouse", 2), mouse);
    EXPECT_EQ(count(engine.log, "loadtexture sprites/mouse"), 1);
    EXPECT_EQ(renderer.textures[0].width, 5);
    EXPECT_EQ(renderer.textures[0].height, 3);
    EXPECT_EQ(renderer.textures[0].renderTarget, -1);

    // A render target's colour texture is found by the target's name, without a file.
    int target = renderer.createRenderTarget("framebuffer", 1024, 1024);
    int colour = renderer.getTexture("framebuffer");
    ASSERT_GE(colour, 0);
    EXPECT_EQ(renderer.textures[colour].renderTarget, target);
    EXPECT_EQ(count(engine.log, "loadtexture framebuffer"), 0);
    EXPECT_EQ(renderer.createRenderTarget("framebuffer", 8, 8), target);
    EXPECT_EQ(renderer.createRenderTarget("", 8, 8), 0);
    EXPECT_EQ(renderer.textures.size(), 2u);
}

}  // namespace
