// Binding materials under Xvfb: the GL state each material setting names, texture units with their
// texture matrices and targets, and the uniforms of the bound shader.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <string>
#include <vector>

#include "engine/core/Timer.h"
#include "engine/render/MaterialManager.h"
#include "tests/support/GlEngine.h"
#include "tests/support/GlFixtures.h"

namespace {

using Writers::TgaFormat;

// Texture coordinates go through gl_TextureMatrix[0], the built-in view of unit 0's fixed-function
// texture matrix. Both samplers in the pixel shader read at this one uv.
const char* const kVertex =
    "#version 110\nvarying vec2 uv;\n"
    "void main() { uv = (gl_TextureMatrix[0] * gl_MultiTexCoord0).xy; gl_Position = ftransform(); }\n";
// Uses every uniform it declares, so none is optimised away.
const char* const kPixel =
    "#version 110\nuniform sampler2D tex;\nuniform sampler2D tex1;\nuniform vec4 basecolor;\nuniform vec4 "
    "alphaCol;\n"
    "uniform float tilt;\nuniform vec4 sketchOffset;\nvarying vec2 uv;\n"
    "void main() { gl_FragColor = texture2D(tex, uv) * texture2D(tex1, uv) * basecolor * alphaCol + "
    "vec4(tilt) + sketchOffset; }\n";

// Shared set-up for the material tests. The base class supplies the folder, the renderer and the
// material manager; this class adds two textures, a way to load one material from text, and two GL
// queries.
class GlMaterials : public testkit::GlFolderTest {
  protected:
    void SetUp() override {
        GlFolderTest::SetUp();
        // A return inside the base SetUp does not leave this one, so readiness is checked again
        // here, before textures are written that no test could use.
        if (!ready()) return;
        testkit::writeTexture(folder, "paper", testkit::solidPicture(4, 4, TgaFormat::Rgb24, 200, 200, 200));
        // A cube map needs six faces, laid side by side in one strip. A material reaches this one
        // with "cube texture sky".
        std::vector<Writers::TgaPicture> faces(6, testkit::solidPicture(2, 2, TgaFormat::Rgba32, 9, 9, 9));
        testkit::writeTexture(folder, "sky", Writers::cubeStrip(faces));
    }
    // Writes the text over the same test.material each time, loads that file and looks the
    // material up by name. ASSERT macros only work in functions returning void, so a missing
    // material is reported with EXPECT and the null pointer is still returned to the caller.
    Quorvan::Material* load(const std::string& text, const std::string& name) {
        folder.write("data/materials/test.material", text);
        EXPECT_TRUE(materials().loadMaterialFile("test"));
        Quorvan::Material* material = materials().findMaterial(name);
        EXPECT_NE(material, nullptr) << name;
        return material;
    }
    // GL leaves the output alone when a query fails, so the zero start gives a defined result
    // instead of an uninitialised one.
    GLint integer(GLenum what) {
        GLint value = 0;
        glGetIntegerv(what, &value);
        return value;
    }
    GLfloat real(GLenum what) {
        GLfloat value = 0;
        glGetFloatv(what, &value);
        return value;
    }
};

TEST_F(GlMaterials, EachSettingBindsItsGlState) {
    // One row is the text between the material's braces and the GL state expected after binding
    // it. The offsetUnits value is compared only where polygonOffset is true.
    struct Case {
        const char* body;
        bool cull;
        GLint cullFace;
        bool blend;
        GLint src, dst;
        bool depthWrites;
        bool alphaTest;
        GLint alphaFunc;
        float alphaRef;
        bool polygonOffset;
        float offsetUnits;
        bool lighting = true;  // additive and multiplying blends switch it off again
    };
    // The empty first row fixes the defaults: back faces culled, no blending, depth writes on, no
    // alpha test. Alpha references are written from 0 to 255 in the material and reach GL divided
    // by 255, so 128 becomes about 0.502.
    const Case cases[] = {
        {"", true, GL_BACK, false, GL_ONE, GL_ZERO, true, false, GL_ALWAYS, 0, false, 0},
        {"cull_hardware none", false, GL_BACK, false, GL_ONE, GL_ZERO, true, false, GL_ALWAYS, 0, false, 0},
        {"cull_hardware front depth_bias 0.5", true, GL_FRONT, false, GL_ONE, GL_ZERO, true, false, GL_ALWAYS,
         0, true, -1000},
        {"scene_blend add", true, GL_BACK, true, GL_ONE, GL_ONE, false, false, GL_ALWAYS, 0, false, 0, false},
        {"scene_blend modulate", true, GL_BACK, true, GL_DST_COLOR, GL_ZERO, false, false, GL_ALWAYS, 0,
         false, 0, false},
        {"alpha_rejection greater_equal 128", true, GL_BACK, false, GL_ONE, GL_ZERO, true, true, GL_GREATER,
         128 / 255.0f, false, 0},
        // Blended and still in the opaque list: in its blended drawing only alpha below 1 passes.
        {"scene_blend alpha_blend alpha_rejection greater 128", true, GL_BACK, true, GL_SRC_ALPHA,
         GL_ONE_MINUS_SRC_ALPHA, false, true, GL_LESS, 1.0f, false, 0},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Each row gets its own material name, m0, m1 and so on, so the lookup cannot return a
        // material loaded for an earlier row.
        const std::string name = "m" + std::to_string(index++);
        Quorvan::Material* m = load("material " + name + " { " + c.body + " }", name);
        // Known values before each binding keep rows independent. The row after "scene_blend
        // modulate" expects GL_ONE and GL_ZERO again, which the modulate factors would spoil.
        // Lighting starts off, so the rows expecting it on prove that the binding enables it.
        glBlendFunc(GL_ONE, GL_ZERO);
        glAlphaFunc(GL_ALWAYS, 0);
        glDisable(GL_LIGHTING);
        renderer().setMaterial(m);
        EXPECT_EQ(glIsEnabled(GL_CULL_FACE), c.cull) << c.body;
        EXPECT_EQ(integer(GL_CULL_FACE_MODE), c.cullFace) << c.body;
        EXPECT_EQ(glIsEnabled(GL_BLEND), c.blend) << c.body;
        EXPECT_EQ(integer(GL_BLEND_SRC), c.src) << c.body;
        EXPECT_EQ(integer(GL_BLEND_DST), c.dst) << c.body;
        GLboolean depthWrites = GL_FALSE;
        // The depth mask is not reset between rows. The alpha_rejection row follows a blended one
        // that left depth writes off, so it passes only if the binding turns them on again.
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
        EXPECT_EQ(depthWrites == GL_TRUE, c.depthWrites) << c.body;
        EXPECT_EQ(glIsEnabled(GL_ALPHA_TEST), c.alphaTest) << c.body;
        EXPECT_EQ(integer(GL_ALPHA_TEST_FUNC), c.alphaFunc) << c.body;
        EXPECT_FLOAT_EQ(real(GL_ALPHA_TEST_REF), c.alphaRef) << c.body;
        EXPECT_EQ(glIsEnabled(GL_POLYGON_OFFSET_FILL), c.polygonOffset) << c.body;
        if (c.polygonOffset) {
            EXPECT_FLOAT_EQ(real(GL_POLYGON_OFFSET_UNITS), c.offsetUnits) << c.body;
        }
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), c.lighting) << c.body;
        // None of these materials names a shader, so program 0, the fixed pipeline, must be
        // current.
        EXPECT_EQ(integer(GL_CURRENT_PROGRAM), 0) << c.body;
    }
    // GL keeps an error flag until it is read, so one check after the loop covers the calls of
    // every row.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Unit 0 is a scaled and scrolling 2D texture, unit 1 a cube map moved by a wave, and unit 2 has
// no texture. Each must get its own state, with nothing carried over from its neighbours.
TEST_F(GlMaterials, TextureUnitsBindTheirTargetsFiltersAndAnimatedMatrices) {
    Quorvan::Material* m = load(
        "material m {\n"
        " texture_unit { texture paper scale 2 4 scroll_anim 0.5 0 filtering none }\n"
        " texture_unit { cube texture sky wave_xform scroll_y sine 0 1 0 0.2 }\n"
        " texture_unit { }\n"
        "}\n",
        "m");
    // The v scroll is set by hand to a value the material text does not give, so finding it in the
    // matrix shows that this field is read.
    m->textureUnits[0].scrollV = 0.125f;
    // The animations read the main timer, so its total is fixed at 2 seconds before binding to
    // make the expected offsets exact.
    Quorvan::TimerManager::instance()->getTimer("main")->total = 2.0;
    // A unit left with a texture enabled by earlier drawing is switched off.
    glActiveTexture(GL_TEXTURE2);
    glEnable(GL_TEXTURE_2D);
    renderer().setMaterial(m);

    struct Expect {
        GLenum enabled, disabled;
        GLenum binding;
        int texture;
        float matrix[4];  // scale u, scale v, offset u, offset v
    };
    // The matrix holds the inverse of the written scale: 2 and 4 become 0.5 and 0.25. For unit 0
    // the u offset is 0.5 per second times 2 seconds, 1.0, and it is not wrapped back to 0. The v
    // offset is the 0.125 set above.
    const Expect expects[] = {
        {GL_TEXTURE_2D,
         GL_TEXTURE_CUBE_MAP,
         GL_TEXTURE_BINDING_2D,
         m->textureUnits[0].texture,
         {0.5f, 0.25f, 1.0f, 0.125f}},
        // At t = 2 the wave is 0 + 0.05 + 0.1 sin(2 pi) = 0.05: v moves by 0.25.
        {GL_TEXTURE_CUBE_MAP,
         GL_TEXTURE_2D,
         GL_TEXTURE_BINDING_CUBE_MAP,
         m->textureUnits[1].texture,
         {1, 1, 0, 0.25f}},
    };
    for (int i = 0; i < 2; ++i) {
        const Expect& e = expects[i];
        // Texture enables, bindings, matrices and environment belong to the active unit, so it
        // must be selected before any of the queries below.
        glActiveTexture(GL_TEXTURE0 + i);
        EXPECT_TRUE(glIsEnabled(e.enabled)) << "unit " << i;
        EXPECT_FALSE(glIsEnabled(e.disabled)) << "unit " << i;
        // The handle indexes the renderer's texture list on the next line, so a negative one has
        // to end the test here.
        ASSERT_GE(e.texture, 0);
        EXPECT_EQ(static_cast<GLuint>(integer(e.binding)), renderer().textures[e.texture].glTexture)
            << "unit " << i;
        GLfloat matrix[16] = {};
        glGetFloatv(GL_TEXTURE_MATRIX, matrix);
        // GL returns matrices column by column: elements 0 and 5 are the u and v scale, 12 and 13
        // the u and v translation.
        EXPECT_NEAR(matrix[0], e.matrix[0], 1e-5) << "unit " << i;
        EXPECT_NEAR(matrix[5], e.matrix[1], 1e-5) << "unit " << i;
        EXPECT_NEAR(matrix[12], e.matrix[2], 1e-5) << "unit " << i;
        EXPECT_NEAR(matrix[13], e.matrix[3], 1e-5) << "unit " << i;
        GLint env = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        EXPECT_EQ(env, GL_MODULATE);
    }
    glActiveTexture(GL_TEXTURE0);
    GLint filter = 0;
    // Filters belong to the texture object, so this reads them from the paper texture still bound
    // to unit 0. With "filtering none" both directions must use the nearest texel.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    glActiveTexture(GL_TEXTURE2);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // Drawing state is left for the mesh code: unit 0 active, model-view matrix mode.
    renderer().setMaterial(m);
    // Unit 2 was active just before this second binding, so unit 0 can only have been selected by
    // setMaterial.
    EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);

    // The next material's 2D unit 1 is not hidden behind the cube map enabled before.
    Quorvan::Material* flat =
        load("material flat { texture_unit { texture paper } texture_unit { texture paper } }", "flat");
    renderer().setMaterial(flat);
    glActiveTexture(GL_TEXTURE1);
    // In the fixed pipeline an enabled cube map takes precedence over a 2D texture on the same
    // unit, so enabling GL_TEXTURE_2D alone would not be enough.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    glActiveTexture(GL_TEXTURE0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GlMaterials, TheShaderGetsItsParametersBaseColourAndSamplers) {
    // The shader is loaded before the material, so that the material's "shader sketchtest" can be
    // compared with a known index.
    int shader = testkit::loadShaderFile(renderer(), folder, "sketchtest", kVertex, kPixel);
    ASSERT_GE(shader, 0);
    // The parameter named missing has no uniform in the pixel shader, which exercises the failed
    // lookup beside the successful one.
    Quorvan::Material* m = load(
        "material m { shader sketchtest ambient 0.5 1 0.25 0.75 shader_param tilt 0.3 shader_param missing "
        "2\n"
        " texture_unit { texture paper } texture_unit { texture paper } }",
        "m");
    ASSERT_EQ(m->shader, shader);
    // This parameter is absent from the material text, so it has to be set from code before the
    // binding that sends it.
    m->setShaderParam4("sketchOffset", 0.25f, 0.5f, 0, 0);
    renderer().setMaterial(m);

    const GLuint program = renderer().shaders[shader].currentProgram;
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(program));
    // The buffer has room for a vec4, because glGetUniformfv writes as many floats as the uniform
    // has. The -9 filling makes components that were never written fail the comparison, and the
    // resize trims a float uniform to one value.
    auto uniform = [&](const char* name, int count) {
        std::vector<GLfloat> values(4, -9.0f);
        glGetUniformfv(program, glGetUniformLocation(program, name), values.data());
        values.resize(count);
        return values;
    };
    auto sampler = [&](const char* name) {
        GLint unit = -1;
        glGetUniformiv(program, glGetUniformLocation(program, name), &unit);
        return unit;
    };
    EXPECT_EQ(uniform("tilt", 1), std::vector<GLfloat>{0.3f});
    EXPECT_EQ(uniform("sketchOffset", 4), (std::vector<GLfloat>{0.25f, 0.5f, 0, 0}));
    EXPECT_EQ(uniform("basecolor", 4), (std::vector<GLfloat>{0.5f, 1, 0.25f, 0.75f}));
    // The first three components of alphaCol are the ambient colour times 0.84, 0.65 and 0.62:
    // 0.42, 0.65 and 0.155 here. Alpha passes through as 0.75.
    const std::vector<GLfloat> alphaCol = uniform("alphaCol", 4);
    EXPECT_FLOAT_EQ(alphaCol[0], 0.84f * 0.5f);
    EXPECT_FLOAT_EQ(alphaCol[1], 0.65f);
    EXPECT_FLOAT_EQ(alphaCol[2], 0.62f * 0.25f);
    EXPECT_FLOAT_EQ(alphaCol[3], 0.75f);
    EXPECT_EQ(sampler("tex"), 0);
    EXPECT_EQ(sampler("tex1"), 1);
    // Locations are resolved once and cached; a name the program lacks is cached as -1.
    EXPECT_EQ(m->findShaderParam("tilt")->location, glGetUniformLocation(program, "tilt"));
    EXPECT_EQ(m->findShaderParam("missing")->location, -1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A new value reaches the program at the next binding; the programs' deletion (a shader-set
    // change) sends every location back to be looked up again in the rebuilt program.
    m->setShaderParam("tilt", 0.6f);
    renderer().setMaterial(m);
    EXPECT_EQ(uniform("tilt", 1), std::vector<GLfloat>{0.6f});
    renderer().reloadShaders("direct");
    // A location of -2 means not looked up yet, unlike -1, which means looked up and not found.
    // Both parameters must return to -2, since a rebuilt program may number its uniforms
    // differently.
    EXPECT_EQ(m->findShaderParam("tilt")->location, -2);
    EXPECT_EQ(m->findShaderParam("missing")->location, -2);
    renderer().setMaterial(m);
    ASSERT_TRUE(renderer().shaders[shader].loaded);
    const GLuint rebuilt = renderer().shaders[shader].currentProgram;
    EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(rebuilt));
    EXPECT_EQ(m->findShaderParam("tilt")->location, glGetUniformLocation(rebuilt, "tilt"));
    // The uniform lambda still refers to the old program, so the rebuilt one is queried directly.
    // Uniforms start at zero in a newly linked program, so 0.6 and 0.25 show that the binding sent
    // the stored values again.
    GLfloat tilt = 0;
    glGetUniformfv(rebuilt, glGetUniformLocation(rebuilt, "tilt"), &tilt);
    EXPECT_FLOAT_EQ(tilt, 0.6f);
    GLfloat base[4] = {};
    glGetUniformfv(rebuilt, glGetUniformLocation(rebuilt, "basecolor"), base);
    EXPECT_FLOAT_EQ(base[2], 0.25f);
}

}  // namespace
