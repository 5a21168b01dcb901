// Materials on the null renderer: the ".material" parser with its turn rule, plain materials for
// undefined names, instances, shader parameters, the sketch offsets and the texture transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MaterialManager.h"
#include "tests/support/TestEngine.h"
#include "tools/writers/TgaWriter.h"

namespace {

using Quorvan::Material;
using Quorvan::MaterialManager;
using Quorvan::TextureUnit;

// Writes material text and small textures into a temporary folder, loads them through the material
// manager and checks the resulting Material objects. Most tests go through load(), which rewrites
// the same file, parses it and looks one material up by name; others call getMaterial(), which
// makes a material when none has the name. The manager keeps materials and instances in two
// separate lists, and operations on shader parameters have to reach both. Shader and texture
// numbers in a material are indices into what the null renderer has loaded. The last test stands
// apart: it feeds texture units and a time straight to textureTransform().
class Materials : public ::testing::Test {
  protected:
    testkit::HeadlessEngine engine{testkit::Workdir::Temporary};
    // Both references are bound to parts of engine, so engine has to be declared, and thereby
    // constructed, before them.
    testkit::TempDir& folder = engine.folder;
    MaterialManager& manager = *engine.managers->materialManager;

    void writeTexture(const std::string& name, int width = 4, int height = 2) {
        Writers::TgaPicture picture;
        picture.width = width;
        picture.height = height;
        picture.format = Writers::TgaFormat::Rgba32;
        // Four bytes a pixel: the default 4 x 2 picture holds 32 bytes, all 128. The size has to
        // match width and height, so it is computed from them.
        picture.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 128);
        ASSERT_TRUE(Writers::writeTga(folder.file("data/textures/" + name + ".tga"), picture));
    }
    // Loads one file of that text and returns its material of that name.
    Material* load(const std::string& text, const std::string& name = "m") {
        folder.write("data/materials/test.material", text);
        // ASSERT cannot be used in a function that returns a value. After a failed load the lookup
        // still runs, so callers check the pointer for null before they use it.
        EXPECT_TRUE(manager.loadMaterialFile("test"));
        return manager.findMaterial(name);
    }
};

TEST_F(Materials, BlendAndAlphaRejectionGiveTheSameResultInEitherOrder) {
    struct Case {
        const char* body;
        int blend;
        bool alphaTest;
        float threshold;
        bool blended, opaque;
    };
    // Each row gives the expected blend mode, alpha test, threshold and the two flags. The
    // argument of alpha_rejection is divided by 255, so 128 becomes about 0.502; without that
    // keyword the threshold stays at 0.5. A blend keyword alone makes the material blended and not
    // opaque, while adding alpha rejection makes it both. The first two rows hold the same
    // keywords swapped, so neither may undo what the other has set.
    const Case cases[] = {
        {"scene_blend alpha_blend alpha_rejection greater_equal 128", 3, true, 128 / 255.0f, true, true},
        {"alpha_rejection greater_equal 128 scene_blend alpha_blend", 3, true, 128 / 255.0f, true, true},
        {"scene_blend add", 1, false, 0.5f, true, false},
        {"scene_blend modulate", 2, false, 0.5f, true, false},
        {"scene_blend src_alpha one_minus_src_alpha", 3, false, 0.5f, true, false},
        {"scene_blend specialalpha", 10, false, 0.5f, true, false},
        // An unknown mode keeps the blend mode but still makes the material blended.
        {"scene_blend colour_blend", 0, false, 0.5f, true, false},
        {"alpha_rejection greater 64", 0, true, 64 / 255.0f, false, true},
    };
    for (const Case& c : cases) {
        Material* m = load(std::string("material m { technique { pass { ") + c.body + " } } }");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->blendMode, c.blend) << c.body;
        EXPECT_EQ(m->alphaTest, c.alphaTest) << c.body;
        EXPECT_FLOAT_EQ(m->alphaThreshold, c.threshold) << c.body;
        EXPECT_EQ(m->blended, c.blended) << c.body;
        EXPECT_EQ(m->opaque, c.opaque) << c.body;
        // Every row defines a material named m. Emptying the list makes sure that the next lookup
        // finds the new one and not this one; the pointer m must not be used after this.
        manager.materials.clear();
    }
}

TEST_F(Materials, FlagsColourDepthBiasCullingAndIgnoredKeywords) {
    // The ignored colour keywords carry 9, 8 and 7, so a value leaking into the material's colour
    // would show which keyword it came from. Only ambient sets the colour, and its -1 must arrive
    // unclamped.
    Material* m = load(
        "material m\n{\n technique\n {\n  pass\n  {\n"
        "   lighting off\n   cast_shadows\n   recieve_shadows\n   use_vertex_colors\n   alpha_as_spec_map\n"
        "   fog_override true\n   colour_op modulate\n   tex_coord_set 0\n"
        "   diffuse 9 9 9 9\n   specular 8 8 8 8\n   emissive 7 7 7 7\n"
        "   ambient 0.5 0.25 -1 1\n   depth_bias 0.75\n   outlines\n   normalmaps\n   cull_hardware "
        "clockwise\n"
        "  }\n }\n}\n");
    ASSERT_NE(m, nullptr);
    EXPECT_FLOAT_EQ(m->colour[0], 0.5f);
    EXPECT_FLOAT_EQ(m->colour[1], 0.25f);
    EXPECT_FLOAT_EQ(m->colour[2], -1.0f);
    EXPECT_FLOAT_EQ(m->colour[3], 1.0f);
    EXPECT_FLOAT_EQ(m->depthBias, 0.75f);
    EXPECT_TRUE(m->outlines);
    EXPECT_TRUE(m->normalMaps);
    // The word clockwise selects neither flag; none and front each set their own, as the two loads
    // at the end show.
    EXPECT_FALSE(m->cullNone);
    EXPECT_FALSE(m->cullFront);
    EXPECT_EQ(m->blendMode, 0);
    EXPECT_TRUE(m->textureUnits.empty());

    // These keywords stand directly in the material block: no technique or pass is needed around
    // them.
    EXPECT_TRUE(load("material c { cull_hardware none }", "c")->cullNone);
    EXPECT_TRUE(load("material f { cull_hardware front }", "f")->cullFront);
}

TEST_F(Materials, TextureUnitsWithKindsAnimationsAndTextures) {
    // The unusual width of 6 identifies this picture among the renderer's textures.
    writeTexture("stone", 6, 3);
    writeTexture("sky");
    Material* m = load(
        "material m {\n"
        " texture_unit { texture stone scale 2 3 scroll_anim 0.5 -0.25 filtering none }\n"
        " texture_unit {\n  cube texture sky\n"
        "  wave_xform scroll_x sine 0 1 0 0.2\n  wave_xform scroll_y triangle 1 2 3 4\n"
        "  wave_xform scale_x sine 5 6 7 8\n  wave_xform scale_y sine 1 1 1 1\n  wave_xform rotate sine 1 1 "
        "1 1\n }\n"
        " texture_unit { normal_map texture nothing_here }\n"
        "}\n");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->textureUnits.size(), 3u);
    const TextureUnit& first = m->textureUnits[0];
    EXPECT_EQ(first.textureName, "stone");
    // The index is checked before it is used: a texture that could not be loaded has -1, which
    // would read outside the vector.
    ASSERT_GE(first.texture, 0);
    EXPECT_EQ(engine.renderer->textures[first.texture].width, 6);
    EXPECT_EQ(first.kind, 0);
    EXPECT_FLOAT_EQ(first.scaleU, 2.0f);
    EXPECT_FLOAT_EQ(first.scaleV, 3.0f);
    EXPECT_EQ(first.filtering, 0);
    ASSERT_EQ(first.animations.size(), 1u);
    EXPECT_EQ(first.animations[0].type, 1);
    EXPECT_FLOAT_EQ(first.animations[0].a, 0.5f);
    EXPECT_FLOAT_EQ(first.animations[0].b, -0.25f);

    const TextureUnit& second = m->textureUnits[1];
    EXPECT_EQ(second.kind, 2);
    ASSERT_GE(second.texture, 0);
    // The kind must reach the renderer as well as the unit, because the renderer keeps a kind for
    // each texture it loads.
    EXPECT_EQ(engine.renderer->textures[second.texture].kind, 2);
    std::vector<int> types;
    for (const auto& anim : second.animations) types.push_back(anim.type);
    // Scroll waves are 0x110 and 0x111, scale waves 0x120 and 0x121, with the last digit choosing
    // x or y. A rotate wave is still stored, but as type 0, which textureTransform() passes over.
    // The entries keep the order of the file.
    EXPECT_EQ(types, (std::vector<int>{0x110, 0x111, 0x120, 0x121, 0}));
    // The wave's four numbers go to a, b, c and d in order. The word triangle is read past and
    // does not shift them.
    EXPECT_FLOAT_EQ(second.animations[1].a, 1);
    EXPECT_FLOAT_EQ(second.animations[1].d, 4);
    EXPECT_EQ(second.filtering, 1);

    const TextureUnit& third = m->textureUnits[2];
    EXPECT_EQ(third.kind, 1);
    EXPECT_EQ(third.textureName, "nothing_here");
    // A missing picture does not fail the load: the unit keeps its name and kind and just has no
    // texture.
    EXPECT_EQ(third.texture, -1);
}

TEST_F(Materials, AnArgumentIsTestedAgainstTheLaterKeywordsOfItsTurn) {
    // Within one turn a word is held against the keywords in a fixed order, and an argument just
    // read takes its place for those still to come. So shader_param reads the name scale and the
    // value 2; the name then matches the later keyword scale, which reads 3 and 4. Reordering the
    // parser's tests would change what such files mean.
    Material* m = load(
        "material m { texture_unit { shader_param scale 2 3 4 } texture outlines shader ambient 0.1 0.2 0.3 "
        "0.4 }");
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->shaderParams.size(), 1u);
    EXPECT_EQ(m->shaderParams[0].name, "scale");
    EXPECT_FLOAT_EQ(m->shaderParams[0].value, 2.0f);
    EXPECT_FALSE(m->shaderParams[0].fourComponents);
    // The texture keyword comes after the unit's closing brace and still applies to that unit, the
    // last one opened. Likewise the shader_param inside the unit went to the material.
    ASSERT_EQ(m->textureUnits.size(), 1u);
    EXPECT_FLOAT_EQ(m->textureUnits[0].scaleU, 3.0f);
    EXPECT_FLOAT_EQ(m->textureUnits[0].scaleV, 4.0f);
    // "texture outlines" names the texture "outlines" and sets the flag in the same turn.
    EXPECT_EQ(m->textureUnits[0].textureName, "outlines");
    EXPECT_TRUE(m->outlines);
    // "shader ambient": the shader is named "ambient", which then reads the colour.
    EXPECT_EQ(engine.renderer->shaderNames, std::vector<std::string>{"ambient"});
    EXPECT_FLOAT_EQ(m->colour[0], 0.1f);
    EXPECT_FLOAT_EQ(m->colour[3], 0.4f);
}

TEST_F(Materials, ShadersAndParameters) {
    // This has to precede the load, because shaders are requested while the file is parsed.
    engine.renderer->missingShaders.insert("broken");
    // The first shader requested gets index 0 and the second 1. The second tilt replaces the first
    // one's value, so two parameters remain, not three.
    Material* m = load(
        "material m { shader sketchshader shadow_shader depthonly shader_param4 sketchOffset 0.5 0.25 0 1 "
        "shader_param tilt -1.5 shader_param tilt 2 }\n"
        "material n { shader broken }\n");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->shader, 0);
    EXPECT_EQ(m->shadowShader, 1);
    ASSERT_EQ(m->shaderParams.size(), 2u);
    EXPECT_EQ(m->shaderParams[0].name, "sketchOffset");
    EXPECT_TRUE(m->shaderParams[0].fourComponents);
    EXPECT_FLOAT_EQ(m->shaderParams[0].values[1], 0.25f);
    EXPECT_FLOAT_EQ(m->shaderParams[1].value, 2.0f);
    // -2 marks a location that has not been looked up yet.
    EXPECT_EQ(m->shaderParams[1].location, -2);
    Material* n = manager.findMaterial("n");
    ASSERT_NE(n, nullptr);
    // A shader that fails leaves -1 and sets the renderer's failure flag, but the material exists
    // and the file still counts as loaded.
    EXPECT_EQ(n->shader, -1);
    EXPECT_TRUE(engine.renderer->shaderFailed);
}

TEST_F(Materials, TextureUnitKeywordsBeforeAnyUnitAreReadAndIgnored) {
    // Every keyword here stands before the only texture_unit, which must come out with default
    // values: nothing may be saved up for a later unit.
    Material* m = load(
        "material m { texture stone scale 3 4 scroll_anim 1 2 filtering none cube normal_map "
        "wave_xform scroll_x sine 1 2 3 4 depth_bias 0.5 texture_unit { } }");
    ASSERT_NE(m, nullptr);
    // The arguments were consumed: the words after them still read as keywords.
    EXPECT_FLOAT_EQ(m->depthBias, 0.5f);
    ASSERT_EQ(m->textureUnits.size(), 1u);
    const TextureUnit& unit = m->textureUnits[0];
    EXPECT_EQ(unit.textureName, "");
    EXPECT_EQ(unit.texture, -1);
    EXPECT_FLOAT_EQ(unit.scaleU, 1.0f);
    EXPECT_EQ(unit.kind, 0);
    EXPECT_TRUE(unit.animations.empty());
    // The texture must not even be requested from the renderer when no unit can hold it.
    EXPECT_TRUE(engine.log.end() == std::find(engine.log.begin(), engine.log.end(), "loadtexture stone"));
}

TEST_F(Materials, BlocksNestAndEndAtTheirBraceOrAtTheEndOfTheFile) {
    // No material is named m here, so the result of load() is null and is dropped. In a, three
    // braces open and three close, which puts the fourth closing brace and depth_bias 3 outside
    // any material. In b the pass has closed but the material has not, so 0.25 still belongs to b.
    load(
        "junk words material a { technique { pass { outlines } } } } depth_bias 3\n"
        "material b { pass { texture_unit { } } depth_bias 0.25 }\n"
        "material c { normalmaps\n"
        "material d { outlines }\n"
        "material e { depth_bias 2");
    std::vector<std::string> names;
    for (const auto& m : manager.materials) names.push_back(m->name);
    // The "}" after a's block is a top-level word; c's missing brace swallows d, and e's block
    // ends with the file.
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "e"}));
    EXPECT_FLOAT_EQ(manager.findMaterial("e")->depthBias, 2.0f);
    EXPECT_TRUE(manager.findMaterial("a")->outlines);
    EXPECT_FLOAT_EQ(manager.findMaterial("a")->depthBias, 0.0f);
    EXPECT_FLOAT_EQ(manager.findMaterial("b")->depthBias, 0.25f);
    EXPECT_TRUE(manager.findMaterial("c")->normalMaps);
    // The outlines keyword was written in d. Since d's opening brace adds no level inside c, its
    // closing brace ends c, and e starts at the top level again.
    EXPECT_TRUE(manager.findMaterial("c")->outlines);
}

TEST_F(Materials, HostileFilesNeitherOverflowNorRecurse) {
    std::string text = "material m { texture_unit { texture " + std::string(10000, 'x') + " } ";
    // This adds 1.4 million characters of blocks that never close. One function call per level
    // could exhaust the stack at this depth; the keyword after the last of them must still reach
    // the material.
    for (int i = 0; i < 200000; ++i) text += "pass { ";
    text += "outlines";
    Material* m = load(text);
    ASSERT_NE(m, nullptr);
    // A word of 10000 characters is cut to its first 1024, and parsing goes on behind it.
    EXPECT_EQ(m->textureUnits[0].textureName.size(), 1024u);
    EXPECT_TRUE(m->outlines);
    EXPECT_FALSE(manager.loadMaterialFile("no_such_file"));
}

TEST_F(Materials, AnUndefinedNameBecomesAPlainMaterialShowingItsTexture) {
    writeTexture("crate");
    // No material file is loaded in this test: the name alone yields a material with one unit
    // whose texture has the same name.
    Material* crate = manager.getMaterial("crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_EQ(crate->name, "crate");
    EXPECT_EQ(crate->shader, -1);
    EXPECT_EQ(crate->blendMode, 0);
    ASSERT_EQ(crate->textureUnits.size(), 1u);
    EXPECT_EQ(crate->textureUnits[0].textureName, "crate");
    ASSERT_GE(crate->textureUnits[0].texture, 0);
    EXPECT_EQ(engine.renderer->textures[crate->textureUnits[0].texture].name, "crate");
    // The second request must find the first material again, not add another of that name.
    EXPECT_EQ(manager.getMaterial("crate"), crate);
    // The pointer stays valid however many materials follow.
    for (int i = 0; i < 500; ++i) manager.getMaterial("filler" + std::to_string(i));
    EXPECT_EQ(manager.getMaterial("crate"), crate);
    EXPECT_EQ(crate->name, "crate");
    EXPECT_EQ(manager.getMaterial("nofile")->textureUnits[0].texture, -1);
}

TEST_F(Materials, InstancesAreFullCopiesWithUnresolvedLocations) {
    // Unlike getMaterial(), createInstance() does not make up a material for an unknown name, so
    // rock has to be requested first.
    EXPECT_EQ(manager.createInstance("rock"), nullptr);
    Material* rock = manager.getMaterial("rock");
    rock->setShaderParam("scroll", 0.5f);
    // Setting a location by hand shows that the copy starts at -2 again while the original keeps
    // its 7.
    rock->shaderParams[0].location = 7;
    rock->textureUnits[0].animations.push_back({1, 2, 3, 4, 5});
    Material* copy = manager.createInstance("rock");
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, rock);
    EXPECT_EQ(copy->name, "rock");
    ASSERT_EQ(copy->shaderParams.size(), 1u);
    EXPECT_FLOAT_EQ(copy->shaderParams[0].value, 0.5f);
    EXPECT_EQ(copy->shaderParams[0].location, -2);
    EXPECT_EQ(rock->shaderParams[0].location, 7);
    ASSERT_EQ(copy->textureUnits[0].animations.size(), 1u);
    // Changes to the copy, in its own fields as well as inside its texture units, must not show in
    // the original.
    copy->colour[0] = 0.0f;
    copy->textureUnits[0].scrollU = 0.3f;
    EXPECT_FLOAT_EQ(rock->colour[0], 1.0f);
    EXPECT_FLOAT_EQ(rock->textureUnits[0].scrollU, 0.0f);

    // With two instances of the same name, releasing must go by pointer: a search for the name
    // rock could remove the wrong one.
    Material* second = manager.createInstance("rock");
    manager.releaseInstance(copy);
    // The original is in the list of materials, not among the instances, so it survives this call
    // and can still be found by name.
    manager.releaseInstance(rock);  // not an instance: ignored
    manager.releaseInstance(nullptr);
    ASSERT_EQ(manager.instances.size(), 1u);
    EXPECT_EQ(manager.instances[0].get(), second);
    EXPECT_EQ(manager.findMaterial("rock"), rock);
}

TEST_F(Materials, ParametersUpdateInPlaceAndLocationsInvalidateTogether) {
    Material* m = manager.getMaterial("m");
    m->setShaderParam("a", 1);
    m->setShaderParam4("b", 1, 2, 3, 4);
    m->shaderParams[0].location = 3;
    // Switching a from one number to four keeps its place in the list and its location of 3, and
    // sets the single value to 0. The call for b below switches the other way.
    m->setShaderParam4("a", 5, 6, 7, 8);
    m->setShaderParam("b", 9);
    ASSERT_EQ(m->shaderParams.size(), 2u);
    EXPECT_EQ(m->shaderParams[0].name, "a");
    EXPECT_TRUE(m->shaderParams[0].fourComponents);
    EXPECT_FLOAT_EQ(m->shaderParams[0].value, 0.0f);
    EXPECT_FLOAT_EQ(m->shaderParams[0].values[3], 8.0f);
    EXPECT_EQ(m->shaderParams[0].location, 3);
    EXPECT_FALSE(m->shaderParams[1].fourComponents);
    EXPECT_FLOAT_EQ(m->shaderParams[1].value, 9.0f);

    Material* instance = manager.createInstance("m");
    // A new instance starts with every location at -2. This one is set so that the check below can
    // tell whether instances are reached as well as materials.
    instance->shaderParams[1].location = 4;
    manager.invalidateShaderParams();
    for (Material* each : {m, instance})
        for (const auto& param : each->shaderParams) EXPECT_EQ(param.location, -2);
}

TEST_F(Materials, SketchOffsetsGoToEveryMaterialAndInstanceOfThatShader) {
    Material* a = manager.getMaterial("a");
    Material* b = manager.getMaterial("b");
    Material* none = manager.getMaterial("none");
    a->shader = 2;
    b->shader = 5;
    // The instance copies the shader number, so it must be created after a->shader is set; earlier
    // it would have copied -1 and been left out.
    Material* instance = manager.createInstance("a");
    // The first argument is the shader number to match. Neither matching material has the
    // parameter yet, so the call must add it, with four components.
    manager.setSketchOffset(2, 0.25f, 0.5f, 0.0f, 0.0f);
    for (Material* m : {a, instance}) {
        Quorvan::ShaderParam* offset = m->findShaderParam("sketchOffset");
        ASSERT_NE(offset, nullptr);
        EXPECT_TRUE(offset->fourComponents);
        EXPECT_FLOAT_EQ(offset->values[0], 0.25f);
        EXPECT_FLOAT_EQ(offset->values[1], 0.5f);
    }
    EXPECT_EQ(b->findShaderParam("sketchOffset"), nullptr);
    EXPECT_EQ(none->findShaderParam("sketchOffset"), nullptr);
}

TEST(TextureTransform, ScaleThenScrollThenAnimations) {
    struct Case {
        const char* what;
        std::vector<Quorvan::TexAnim> animations;
        float scaleU, scaleV, scrollU, scrollV;
        double t;
        float expectScaleU, expectScaleV, expectOffsetU, expectOffsetV;
    };
    // Three quarters of a turn put the sine at its lowest, -1. The offset expected for scroll_y, 5
    // x (1 + 1 + 2s), is therefore about 0.
    const double s = std::sin(3.14159265358979 * 2 * (0.5 + 0.25));  // frequency 2, phase 0.5, t 0.25
    // The numbers after the animations are scale u and v, scroll u and v, the time, then the
    // expected scale and offset. Scale is inverted: 2 and 4 give 0.5 and 0.25. Scrolling grows
    // with time: 0.1 + 0.5 x 2 = 1.1. Each of the two scale waves adds 1 to a scale of 1, and 1 /
    // 2 = 0.5. A zero scale must count as 1, since it has no inverse.
    const Case cases[] = {
        {"identity", {}, 1, 1, 0, 0, 3.0, 1, 1, 0, 0},
        {"scale 2 shows the texture twice as large", {}, 2, 4, 0, 0, 0.0, 0.5f, 0.25f, 0, 0},
        {"scroll", {}, 1, 1, 0.1f, -0.2f, 0.0, 1, 1, 0.1f, -0.2f},
        {"scroll_anim at t = 2", {{1, 0.5f, -0.25f, 0, 0}}, 1, 1, 0.1f, 0, 2.0, 1, 1, 1.1f, -0.5f},
        {"wave scroll_x 0 1 0 0.2 at t = 0", {{0x110, 0, 1, 0, 0.2f}}, 1, 1, 0, 0, 0.0, 1, 1, 0.25f, 0},
        {"wave scroll_y",
         {{0x111, 1, 2, 0.5f, 4}},
         1,
         1,
         0,
         0,
         0.25,
         1,
         1,
         0,
         static_cast<float>(5 * (1 + 1 + 2 * s))},
        {"scale waves add to the scale",
         {{0x120, 1, 0, 0, 0}, {0x121, 0.5f, 0, 0, 2}},
         1,
         1,
         0,
         0,
         0.0,
         0.5f,
         0.5f,
         0,
         0},
        {"unknown wave", {{0, 9, 9, 9, 9}}, 1, 1, 0, 0, 1.0, 1, 1, 0, 0},
        {"a zero scale shows the texture unscaled", {}, 0, 0, 0, 0, 0.0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TextureUnit unit;
        unit.animations = c.animations;
        unit.scaleU = c.scaleU;
        unit.scaleV = c.scaleV;
        unit.scrollU = c.scrollU;
        unit.scrollV = c.scrollV;
        // The time is passed in and not read from a clock, so each row gives the same result on
        // every run.
        Quorvan::TextureTransform transform = Quorvan::textureTransform(unit, c.t);
        EXPECT_NEAR(transform.scaleU, c.expectScaleU, 1e-5) << c.what;
        EXPECT_NEAR(transform.scaleV, c.expectScaleV, 1e-5) << c.what;
        EXPECT_NEAR(transform.offsetU, c.expectOffsetU, 1e-5) << c.what;
        EXPECT_NEAR(transform.offsetV, c.expectOffsetV, 1e-5) << c.what;
    }
}

}  // namespace
