// The sample content read headless: the three material files define every material the system
// names, with the texture units the code wires, and every picture they or the game name exists
// and decodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/MaterialManager.h"
#include "engine/render/Tga.h"
#include "tests/support/TestEngine.h"

namespace {

// Two headless checks that share no state. The first starts an engine in the run folder, loads the
// material files into its material manager, then looks materials up by name and walks the whole
// list for unloaded textures. The second needs no engine: it moves to the run folder itself and
// hands each picture name straight to the texture reader, then checks the shape and pixel size of
// a few.
TEST(SampleContent, TheMaterialFilesDefineTheNamedMaterialsWithTheirTextures) {
    testkit::HeadlessEngine engine{testkit::Workdir::Run};
    Quorvan::MaterialManager& manager = *engine.managers->materialManager;
    for (const char* file : {"robot", "ts1", "train"}) EXPECT_TRUE(manager.loadMaterialFile(file)) << file;

    struct Named {
        const char* name;
        size_t units;  // at least
        bool shader;
    };
    const Named named[] = {
        {"post", 2, true},   {"blur1", 1, true},   {"blur2", 1, true},    {"erasor", 0, true},
        {"nopost", 0, true}, {"edge", 0, true},    {"particle", 1, true}, {"trainbg", 1, true},
        {"wind", 1, true},   {"bandit1", 1, true}, {"shadow", 0, false},  {"collision", 0, false},
        {"blood", 1, true},  {"mcrail", 1, true},  {"ladder", 1, true},   {"map", 1, true},
    };
    for (const Named& n : named) {
        Quorvan::Material* material = manager.findMaterial(n.name);
        ASSERT_NE(material, nullptr) << n.name;
        EXPECT_GE(material->textureUnits.size(), n.units) << n.name;
        // An equality, so it works both ways: "shadow" and "collision" must have a negative shader
        // index, and a shader added to either fails here.
        EXPECT_EQ(material->shader >= 0, n.shader) << n.name;
    }
    // Used without a null check because the loop above has already asserted that both "erasor" and
    // "edge" are found.
    EXPECT_EQ(manager.findMaterial("erasor")->blendMode, Quorvan::kBlendAlpha);
    EXPECT_TRUE(manager.findMaterial("edge")->cullFront);

    // Every texture a unit names is there: the post chain's units name none (the camera wires
    // the render targets), every other named one loads.
    for (const auto& material : manager.materials)
        for (const Quorvan::TextureUnit& unit : material->textureUnits)
            if (!unit.textureName.empty()) {
                EXPECT_GE(unit.texture, 0) << material->name << ": " << unit.textureName;
            }
    EXPECT_FALSE(engine.renderer->shaderFailed);
}

TEST(SampleContent, EveryNamedPictureExistsAndEveryKindIsAmongThem) {
    testkit::ScopedWorkingDirectory cwd(QV_RUN_DIR);
    const char* const names[] = {
        "bullet",
        "homingbullet",
        "sprites/homingbullet",
        "fireball",
        "elecbeam",
        "town/platformrails",
        "sprites/gravityfield",
        "bg",
        "maps/map1",
        "maps/map2",
        "maps/map3",
        "maps/map4",
        "sprites/mouse",
        "ctrl/dpad",
        "ctrl/pumpbtn",
        "ctrl/jumpbtn",
        "ctrl/pausebtn",
        "checkbox",
        "volume",
        "twittericon",
        "bloggericon",
        "androidicon",
        "maps/mapicons",
        "maps/maparrows",
        "maps/bullet",
        "sprites/mapmarker",
        "particle",
    };
    for (const char* name : names) {
        Quorvan::TgaImage image;
        EXPECT_EQ(Quorvan::readTextureFile(name, image), Quorvan::TextureFileResult::Loaded) << name;
        EXPECT_FALSE(image.truncated) << name;
    }
    // One image is reused for all the reads below, so each read is an ASSERT: after a failed one,
    // the checks would measure whatever the picture before it left there.
    Quorvan::TgaImage image;
    ASSERT_EQ(Quorvan::readTextureFile("maps/mapicons", image), Quorvan::TextureFileResult::Loaded);
    EXPECT_EQ(image.width, 4 * image.height);
    ASSERT_EQ(Quorvan::readTextureFile("volume", image), Quorvan::TextureFileResult::Loaded);
    // The height must divide into whole steps of 32 rows: 64 passes, 48 leaves 16 over and fails.
    EXPECT_EQ(image.height % 32, 0);
    ASSERT_EQ(Quorvan::readTextureFile("env/paperbox", image), Quorvan::TextureFileResult::Loaded);
    // Six squares stacked in one column: at a width of 64 the height has to be 384.
    EXPECT_EQ(image.height, 6 * image.width);
    EXPECT_EQ(image.bytesPerPixel, 4);
    // A grey, a palette, a 24-bit odd-width picture.
    ASSERT_EQ(Quorvan::readTextureFile("materials/metal", image), Quorvan::TextureFileResult::Loaded);
    EXPECT_EQ(image.bytesPerPixel, 1);
    ASSERT_EQ(Quorvan::readTextureFile("materials/cloth", image), Quorvan::TextureFileResult::Loaded);
    // The palette picture comes out of the reader as four bytes a pixel, its indices already
    // replaced by colours, while the grey one above stays at one.
    EXPECT_EQ(image.bytesPerPixel, 4);
    ASSERT_EQ(Quorvan::readTextureFile("bg", image), Quorvan::TextureFileResult::Loaded);
    EXPECT_EQ(image.bytesPerPixel, 3);
    // With an odd width a row of three-byte pixels is never a multiple of four bytes (101 pixels
    // make 303), so this picture covers rows that miss GL's default four-byte alignment.
    EXPECT_EQ(image.width % 2, 1);
}

}  // namespace
