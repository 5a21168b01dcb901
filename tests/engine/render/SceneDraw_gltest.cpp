// Scenes drawn by the GL renderer under Xvfb: camera, fog, lights, transforms, skinned and rigid
// meshes, outlines, blending over opaque units and the flat-colour fallback, checked by probes at
// the points Camera::project gives.
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cmath>

#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "tests/support/GlEngine.h"
#include "tests/support/SceneKit.h"

namespace Quorvan {
namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Basecolour lit by the eight fixed-function lights (unused ones have a black diffuse), then
// linear fog by eye depth.
const char kLitShader[] =
    "VERTEX\n#version 110\nvarying vec3 normal;\nvarying float fogDepth;\n"
    "void main() {\n  vec4 eye = gl_ModelViewMatrix * gl_Vertex;\n  normal = gl_NormalMatrix * gl_Normal;\n"
    "  fogDepth = -eye.z;\n  gl_Position = gl_ProjectionMatrix * eye;\n}\n"
    "PIXEL\n#version 110\nuniform vec4 basecolor;\nvarying vec3 normal;\nvarying float fogDepth;\n"
    "void main() {\n  vec3 n = normalize(normal);\n  vec3 light = vec3(0.2);\n"
    "  for (int i = 0; i < 8; ++i)\n"
    "    light += gl_LightSource[i].diffuse.rgb * max(dot(n, normalize(gl_LightSource[i].position.xyz)), "
    "0.0);\n"
    "  float f = clamp((gl_Fog.end - fogDepth) * gl_Fog.scale, 0.0, 1.0);\n"
    "  gl_FragColor = vec4(mix(gl_Fog.color.rgb, basecolor.rgb * light, f), basecolor.a);\n}\n";
// The vertex colour times basecolour.
const char kColourShader[] =
    "VERTEX\n#version 110\nvoid main() { gl_FrontColor = gl_Color; gl_Position = ftransform(); }\n"
    "PIXEL\n#version 110\nuniform vec4 basecolor;\nvoid main() { gl_FragColor = gl_Color * basecolor; }\n";
const char kUnlitShader[] =
    "VERTEX\n#version 110\nvoid main() { gl_Position = ftransform(); }\n"
    "PIXEL\n#version 110\nuniform vec4 basecolor;\nvoid main() { gl_FragColor = basecolor; }\n";
// The outline: pushed out along the normals by half a unit (times "scale", which undoes the
// unit's scale), in the ink colour.
const char kEdgeShader[] =
    "VERTEX\n#version 110\nuniform float scale;\n"
    "void main() { gl_Position = gl_ModelViewProjectionMatrix * vec4(gl_Vertex.xyz + gl_Normal * 0.5 * "
    "scale, 1.0); }\n"
    "PIXEL\n#version 110\nuniform vec4 basecolor;\nuniform vec4 alphaCol;\n"
    "void main() { gl_FragColor = vec4(alphaCol.rgb, basecolor.a); }\n";

Writers::SkeletonSource heroSkeleton() {
    Writers::SkeletonSource s;
    s.bones = {{"root", -1, {0, 0, 0}, 0, {1, 0, 0}}, {"root|body", 0, {0, 0, 0}, 0, {1, 0, 0}}};
    auto constant = [](Vec3 p) {
        std::vector<Writers::SkeletonSource::Key> keys(3);
        for (int i = 0; i < 3; ++i) keys[i].time = 0.5f * i, keys[i].position = p;
        return keys;
    };
    s.animations = {{"idle", 1, {{}, constant({0, 0, 0})}}, {"run", 1, {{}, constant({0, 4, 0})}}};
    return s;
}

class SceneDraw : public testkit::GlFolderTest {
  protected:
    void SetUp() override {
        GlFolderTest::SetUp();
        if (!ready()) return;
        folder.write("data/shaders/lit.shader", kLitShader);
        folder.write("data/shaders/unlit.shader", kUnlitShader);
        folder.write("data/shaders/edge.shader", kEdgeShader);
        folder.write("data/shaders/colour.shader", kColourShader);
        auto mesh = [&](const std::string& name, const std::string& material, float half) {
            Writers::writeFile(
                folder.file("data/units/" + name + ".mesh"),
                Writers::writeMesh(testkit::boxMesh(material, {-half, -half, -half}, {half, half, half})));
        };
        mesh("crate", "lit", 1.5f);
        mesh("inked", "ink", 1.5f);
        mesh("wall", "white", 2);
        mesh("pane", "glass", 1.5f);
        mesh("flat", "orange", 1.5f);
        Writers::MeshSource hero = testkit::boxMesh("skin", {-1, -1, -1}, {1, 1, 1});
        hero.skeletonName = "hero.skeleton";
        for (int v = 0; v < 24; ++v)
            hero.skinPairs.insert(hero.skinPairs.end(), {v, 1}), hero.skinWeights.push_back(1);
        Writers::writeFile(folder.file("data/units/hero.mesh"), Writers::writeMesh(hero));
        hero.submeshes[0].name = "bumpy";  // a normal-mapped material: three store entries per vertex
        Writers::writeFile(folder.file("data/units/bumpyhero.mesh"), Writers::writeMesh(hero));
        Writers::writeFile(folder.file("data/units/hero.skeleton"), Writers::writeSkeleton(heroSkeleton()));
        renderer = engine.renderer;
        ASSERT_TRUE(renderer->shadersSupported);
        camera.init(&scene, Vec3{}, Quat{}, 45, static_cast<float>(kWidth) / kHeight);
        camera.farPlane = 200;
    }

    Material* material(const std::string& name, const std::string& shader, Vec3 colour, float alpha = 1) {
        Material* m = engine.managers->materialManager->getMaterial(name);
        m->shader = shader.empty() ? -1 : renderer->loadShader(shader);
        m->colour[0] = colour.x, m->colour[1] = colour.y, m->colour[2] = colour.z, m->colour[3] = alpha;
        return m;
    }
    // One drawing of the scene into the cleared back buffer, as the game camera does it.
    void draw() {
        renderer->setViewport(0, 0, 1, 1);
        glViewport(0, 0, kWidth, kHeight);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderer->updateCounter++;
        renderer->renderScene(&scene, &camera);
        glFinish();
    }
    // The pixel at the screen point Camera::project gives for a world point.
    testkit::Pixel probe(Vec3 world) {
        Vec3 s = camera.project(world);
        return testkit::probeAt(s.x, s.y, kWidth, kHeight);
    }

    GlRenderer* renderer = nullptr;
    Scene scene;
    Camera camera;
};

TEST_F(SceneDraw, DrawsLitFoggedSkinnedOutlinedAndBlendedUnitsWhereTheCameraProjectsThem) {
    material("lit", "lit", {1, 1, 1});
    material("skin", "unlit", {1, 1, 0});
    material("ink", "unlit", {1, 1, 1})->outlines = true;
    material("edge", "edge", {1, 1, 1})->cullFront = true;
    material("white", "unlit", {1, 1, 1});
    Material* glass = material("glass", "unlit", {0, 1, 0}, 0.5f);
    glass->blended = true;
    glass->opaque = false;
    glass->blendMode = kBlendAlpha;

    scene.fogMode = 1;
    scene.fogStart = 20;
    scene.fogEnd = 100;
    scene.fogColour[2] = 1;
    // A red sun shining at the camera's side of the crate, then lights that do not reach it.
    scene.addLight(kLightDirectional, Vec3{0.5f, 0, 0}, Vec3{}, Vec3{0, 0, -1}, 0, Vec3{1, 0, 0});
    scene.addLight(kLightPoint, Vec3{0, 1, 0}, Vec3{0, 0, -500}, Vec3{}, 0, Vec3{1, 1, 0});
    for (int i = 0; i < 8; ++i)
        scene.addLight(kLightDirectional, Vec3{0, 0, 1}, Vec3{}, Vec3{0, 0, 1}, 0, Vec3{1, 0, 0});

    scene.createUnit("crate", Vec3{-6, 4, -30}, Quat{});
    Unit* hero = scene.createUnit("hero", Vec3{0, -4, -30}, Quat{});
    scene.createUnit("inked", Vec3{6, 4, -30}, Quat{});
    scene.createUnit("wall", Vec3{-6, -4, -34}, Quat{});
    scene.createUnit("pane", Vec3{-6, -4, -30}, Quat{});

    material("bumpy", "unlit", {0, 1, 1})->normalMaps = true;
    Unit* bumpy = scene.createUnit("bumpyhero", Vec3{0, 6, -30}, Quat{});
    ASSERT_EQ(3 * 24, bumpy->submeshes[0].skinned.size());
    bumpy->skeleton->playAnimation("run", 0);

    ASSERT_NE(nullptr, hero->skeleton);
    hero->skeleton->playAnimation("idle", 0);
    Timer* main = TimerManager::instance()->getTimer("main");
    main->dt = 0;
    draw();
    EXPECT_PIXEL(probe({0, -4, -29}), 255, 255, 0, 8);  // idle: the body where the unit stands
    // Crossfade to "run" over 0.5 s; a quarter second in, the body is half way up (4 x 0.5).
    hero->skeleton->playAnimation("run", 0.5f);
    main->dt = 0.25f;
    draw();
    main->dt = 0;

    // The crate: the red sun on its front face (the other lights reach only its back or not at
    // all), fogged blue by the depth of that face.
    float f = (100 - 28.5f) / 80;
    EXPECT_PIXEL(probe({-6, 4, -28.5f}), static_cast<int>(255 * 0.7f * f), static_cast<int>(255 * 0.2f * f),
                 static_cast<int>(255 * (0.2f * f + 1 - f)), 10);
    // The skinned body, posed between the two animations.
    EXPECT_PIXEL(probe({0, -2, -29}), 255, 255, 0, 8);
    EXPECT_PIXEL(probe({0, -4.6f, -29}), 0, 0, 0, 8);
    // The normal-mapped skinned unit, read from its store with three entries per vertex: whole,
    // and lifted by its animation.
    EXPECT_PIXEL(probe({0, 10, -29}), 0, 255, 255, 8);
    EXPECT_PIXEL(probe({0, 9.2f, -29}), 0, 255, 255, 8);
    EXPECT_PIXEL(probe({0, 10.8f, -29}), 0, 255, 255, 8);
    EXPECT_PIXEL(probe({0, 7.5f, -29}), 0, 0, 0, 8);
    // The outlined unit: its own colour inside, the ink of the "edge" pass just outside it.
    EXPECT_PIXEL(probe({6, 4, -28.5f}), 255, 255, 255, 8);
    EXPECT_PIXEL(probe({7.75f, 4, -28.5f}), 214, 166, 158, 10);
    EXPECT_PIXEL(probe({9, 4, -28.5f}), 0, 0, 0, 8);
    // Half-transparent green over the white wall behind it, and the wall alone beside it.
    EXPECT_PIXEL(probe({-6, -4, -28.5f}), 128, 255, 128, 10);
    EXPECT_PIXEL(probe({-4.2f, -4, -32}), 255, 255, 255, 8);
}

// Meshes drawn from their buffer objects give the picture of vertex-by-vertex drawing, and leave
// the last vertex's attributes current as that drawing would: a mesh without colours drawn next
// takes the colour of the last vertex before it.
TEST_F(SceneDraw, MeshBuffersGiveThePictureOfVertexByVertexDrawing) {
    Writers::MeshSource painted = testkit::boxMesh("paint", {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f});
    painted.hasColours = true;
    for (int v = 0; v < 24; ++v) {
        const bool last = v == 23;  // the last index of the triangle list
        painted.colours.insert(painted.colours.end(),
                               {std::uint8_t(last ? 0 : 40 * (v % 6)), std::uint8_t(last ? 255 : 30),
                                std::uint8_t(last ? 0 : 200)});
    }
    Writers::writeFile(folder.file("data/units/painted.mesh"), Writers::writeMesh(painted));
    Writers::writeFile(
        folder.file("data/units/plain.mesh"),
        Writers::writeMesh(testkit::boxMesh("paint", {-1.5f, -1.5f, -1.5f}, {1.5f, 1.5f, 1.5f})));
    material("paint", "colour", {1, 1, 1});
    material("skin", "colour", {1, 1, 1});
    Unit* front = scene.createUnit("painted", Vec3{-3, 0, -20}, Quat{});
    Quat turned;
    quatFromAxisAngle(turned, 0.6f, Vec3{1, 1, 0});
    front->rotation = turned;
    Unit* behind = scene.createUnit("plain", Vec3{4, 0, -30}, Quat{});
    Unit* skinned = scene.createUnit("hero", Vec3{0, -5, -40}, Quat{});  // drawn last
    skinned->skeleton->playAnimation("run", 0);
    for (Unit* unit : {front, behind, skinned}) {
        ASSERT_GE(unit->submeshes[0].meshBuffer, 0);
        EXPECT_EQ(nullptr, unit->submeshes[0].indices);  // drawn from the buffer's indices
    }
    auto picture = [&] {
        draw();
        std::vector<unsigned char> rgba(kWidth * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    const std::vector<unsigned char> fromBuffers = picture();
    EXPECT_PIXEL(probe({4, 0, -28.5f}), 0, 255, 0, 2);

    // After a change of video mode the buffers are made again at their next drawing.
    renderer->releaseGLObjects();
    EXPECT_TRUE(fromBuffers == picture()) << "buffers made again";
    EXPECT_TRUE(renderer->meshBuffers[front->submeshes[0].meshBuffer].loaded);

    for (Unit* unit : {front, behind, skinned}) {
        unit->submeshes[0].meshBuffer = -1;
        unit->submeshes[0].indices = unit->submeshes[0].submesh->indices.data();
    }
    EXPECT_TRUE(fromBuffers == picture()) << "vertex by vertex";
}

// Lights are sent only where they differ from what the GL holds: a change of a light, of the
// lights chosen or of the view still reaches the GL.
TEST_F(SceneDraw, LightsFollowChangesOfTheLightsAndOfTheView) {
    Unit* unit = scene.createUnit("crate", Vec3{0, 0, -30}, Quat{});
    Light* sun =
        scene.addLight(kLightDirectional, Vec3{0.5f, 0, 0}, Vec3{}, Vec3{0, 0, -1}, 0, Vec3{1, 0, 0});
    Light* lamp = scene.addLight(kLightPoint, Vec3{0, 0.75f, 0}, Vec3{0, 10, -30}, Vec3{}, 0, Vec3{1, 0, 0});
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    auto light = [](int n, GLenum what) {
        std::vector<float> v(4);
        glGetLightfv(GL_LIGHT0 + n, what, v.data());
        return v;
    };
    renderer->setLights(&scene, &camera, unit);
    renderer->setLights(&scene, &camera, unit);
    EXPECT_EQ(light(0, GL_DIFFUSE), (std::vector<float>{0.5f, 0, 0, 1}));
    EXPECT_EQ(light(1, GL_POSITION), (std::vector<float>{0, 10, -30, 1}));

    sun->colour = Vec3{0, 0.25f, 0};
    renderer->setLights(&scene, &camera, unit);
    EXPECT_EQ(light(0, GL_DIFFUSE), (std::vector<float>{0, 0.25f, 0, 1}));

    // Each attenuation term alone is a change, the others kept, also to the value another holds.
    auto attenuation = [] {
        std::vector<float> terms(3);
        glGetLightfv(GL_LIGHT1, GL_CONSTANT_ATTENUATION, &terms[0]);
        glGetLightfv(GL_LIGHT1, GL_LINEAR_ATTENUATION, &terms[1]);
        glGetLightfv(GL_LIGHT1, GL_QUADRATIC_ATTENUATION, &terms[2]);
        return terms;
    };
    lamp->attenuation.z = 0.001f;
    renderer->setLights(&scene, &camera, unit);
    EXPECT_EQ(attenuation(), (std::vector<float>{1, 0, 0.001f}));
    lamp->attenuation.y = 0.01f;
    renderer->setLights(&scene, &camera, unit);
    EXPECT_EQ(attenuation(), (std::vector<float>{1, 0.01f, 0.001f}));
    lamp->attenuation.z = 0.01f;
    renderer->setLights(&scene, &camera, unit);
    EXPECT_EQ(attenuation(), (std::vector<float>{1, 0.01f, 0.01f}));
    lamp->attenuation.x = 0.9f;
    renderer->setLights(&scene, &camera, unit);
    EXPECT_EQ(attenuation(), (std::vector<float>{0.9f, 0.01f, 0.01f}));

    // Positions are given under the model-view matrix: another view gives them anew.
    glTranslatef(5, 0, 0);
    renderer->setLights(&scene, &camera, unit);
    EXPECT_EQ(light(1, GL_POSITION), (std::vector<float>{5, 10, -30, 1}));

    // Switched off under one view and on again under it: its position is given under that view.
    Scene dark;
    glTranslatef(0, 3, 0);
    renderer->setLights(&dark, &camera, unit);
    EXPECT_FALSE(glIsEnabled(GL_LIGHT0));
    EXPECT_EQ(light(1, GL_DIFFUSE), (std::vector<float>{0, 0, 0, 1}));
    renderer->setLights(&scene, &camera, unit);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
    EXPECT_EQ(light(1, GL_DIFFUSE), (std::vector<float>{0, 0.75f, 0, 1}));
    EXPECT_EQ(light(1, GL_POSITION), (std::vector<float>{5, 13, -30, 1}));
    EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
}

TEST_F(SceneDraw, LightsAreChosenPerUnitUpToEight) {
    scene.createUnit("crate", Vec3{0, 0, -30}, Quat{});
    Unit* unit = scene.units.back();
    // A point light too weak at the unit's box is skipped; the next light takes its number.
    scene.addLight(kLightDirectional, Vec3{0.5f, 0, 0}, Vec3{}, Vec3{0, 0, -1}, 0, Vec3{1, 0, 0});
    scene.addLight(kLightPoint, Vec3{0.01f, 0.01f, 0.01f}, Vec3{0, 0, -30}, Vec3{}, 0, Vec3{1, 0, 0});
    scene.addLight(kLightPoint, Vec3{0, 0.75f, 0}, Vec3{0, 10, -30}, Vec3{}, 0, Vec3{1, 0, 0});
    for (int i = 0; i < 10; ++i)
        scene.addLight(kLightDirectional, Vec3{0, 0, 0.1f * i}, Vec3{}, Vec3{1, 0, 0}, 0, Vec3{1, 0, 0});
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    renderer->setLights(&scene, &camera, unit);
    float diffuse[4];
    glGetLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(0.5f, diffuse[0]);
    glGetLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    EXPECT_FLOAT_EQ(0.75f, diffuse[1]);
    for (int n = 2; n < 8; ++n) {
        glGetLightfv(GL_LIGHT0 + n, GL_DIFFUSE, diffuse);
        EXPECT_FLOAT_EQ(0.1f * (n - 2), diffuse[2]) << n;
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + n));
    }
    float position[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_FLOAT_EQ(10000, position[2]);  // -10000 x direction, w 0: shining along it
    EXPECT_FLOAT_EQ(0, position[3]);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));

    // Fewer lights: the rest are switched off with a black diffuse.
    Scene dark;
    renderer->setLights(&dark, &camera, unit);
    for (int n = 0; n < 8; ++n) {
        EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + n)) << n;
        glGetLightfv(GL_LIGHT0 + n, GL_DIFFUSE, diffuse);
        EXPECT_EQ(0.0f, diffuse[0]);
        EXPECT_EQ(1.0f, diffuse[3]);
    }
    EXPECT_EQ(0, renderer->shadowCasterCount);
}

TEST_F(SceneDraw, CameraSetsFogAndTransformsUndoThemselves) {
    scene.fogMode = 2;
    scene.fogStart = 0.02f;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    renderer->setCamera(&camera);
    GLint mode = 0;
    glGetIntegerv(GL_FOG_MODE, &mode);
    EXPECT_EQ(GL_EXP, mode);
    float density = 0;
    glGetFloatv(GL_FOG_DENSITY, &density);
    EXPECT_FLOAT_EQ(0.02f, density);
    EXPECT_TRUE(glIsEnabled(GL_FOG));
    EXPECT_TRUE(renderer->fogEnabled);
    GLint matrixMode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    EXPECT_EQ(GL_MODELVIEW, matrixMode);
    scene.fogMode = 0;
    renderer->setCamera(&camera);
    EXPECT_FALSE(glIsEnabled(GL_FOG));
    EXPECT_FALSE(renderer->fogEnabled);

    camera.position = {3, -2, 40};
    quatFromAxisAngle(camera.rotation, 0.3f, Vec3{0, 1, 0});
    renderer->setViewTransform(&camera);
    float before[16], after[16], gl[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, before);
    Mat4 copy = renderer->modelView;
    Quat q;
    quatFromAxisAngle(q, 1.1f, Vec3{0.6f, 0, 0.8f});
    renderer->pushTransform(Vec3{5, 6, 7}, q, Vec3{2, 0.5f, 3});
    glGetFloatv(GL_MODELVIEW_MATRIX, gl);
    // The copy is GL's matrix, row by row (GL stores it column by column).
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(gl[4 * c + r], renderer->modelView.m[4 * r + c], 1e-4f);
    renderer->popTransform(Vec3{5, 6, 7}, q, Vec3{2, 0.5f, 3});
    glGetFloatv(GL_MODELVIEW_MATRIX, after);
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(before[i], after[i], 1e-4f) << i;
        EXPECT_NEAR(copy.m[i], renderer->modelView.m[i], 1e-4f) << i;
    }
    // The view is the inverse of the camera: the eye's own position lands at the origin.
    Vec3 eye;
    mat4TransformPoint(eye, renderer->modelView, camera.position);
    EXPECT_NEAR(0.0f, eye.x, 1e-5f);
    EXPECT_NEAR(0.0f, eye.z, 1e-5f);
}

TEST_F(SceneDraw, MeshDrawingSetsScaleDepthBiasAndTheEdgeColour) {
    Material* ink = material("ink", "unlit", {0.25f, 0.5f, 0.75f});
    ink->outlines = true;
    ink->depthBias = 1;
    Material* edge = material("edge", "edge", {0, 0, 0});
    Unit* unit = scene.createUnit("inked", Vec3{0, 0, -30}, Quat{});
    unit->scale = {2, 2, 2};
    unit->viewDepth = -170;  // about where the level camera sits
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    renderer->outlinePass = true;  // only the edge pass: its offset is the last one set
    renderer->renderMesh(&unit->submeshes[0], unit);
    EXPECT_FALSE(renderer->outlinePass);
    EXPECT_EQ(edge, renderer->edgeMaterial);
    EXPECT_EQ(0.25f, edge->colour[0]);  // the outline takes the colour of the outlined material
    EXPECT_EQ(0.75f, edge->colour[2]);
    ASSERT_NE(nullptr, edge->findShaderParam("scale"));
    EXPECT_EQ(0.5f, edge->findShaderParam("scale")->value);
    ASSERT_NE(nullptr, edge->findShaderParam("outline"));
    EXPECT_EQ(1.0f, edge->findShaderParam("outline")->value);  // the shader inks it
    float units = 0;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_FLOAT_EQ(0.0f, units);  // "edge" has no bias of its own: no offset is set for it

    renderer->renderMesh(&unit->submeshes[0], unit);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    EXPECT_FLOAT_EQ(-40.0f, units);  // held at its far value, still towards the camera
    EXPECT_EQ(0.5f, ink->findShaderParam("scale")->value);

    // "edge" drawn as a unit's own material is white.
    unit->submeshes[0].material = edge;
    edge->outlines = false;
    renderer->renderMesh(&unit->submeshes[0], unit);
    EXPECT_EQ(1.0f, edge->colour[0]);
    EXPECT_EQ(1.0f, edge->colour[3]);
    EXPECT_EQ(0.0f, edge->findShaderParam("outline")->value);  // a surface: shown in its colour
}

TEST_F(SceneDraw, WithoutOpenGL2MeshesAreFlatSilhouettesAndOutlinesExtrude) {
    material("orange", "", {1, 0.5f, 0});
    Material* ink = material("ink", "", {0, 0, 1});
    ink->outlines = true;
    scene.createUnit("flat", Vec3{-4, 0, -30}, Quat{});
    scene.createUnit("inked", Vec3{4, 0, -30}, Quat{});
    scene.addLight(kLightDirectional, Vec3{1, 1, 1}, Vec3{}, Vec3{0, 0, -1}, 0, Vec3{1, 0, 0});
    renderer->shadersSupported = false;
    draw();
    renderer->shadersSupported = true;
    // Lighting and texturing off: every pixel takes the material's colour.
    EXPECT_PIXEL(probe({-4, 0, -28.5f}), 255, 128, 0, 6);
    EXPECT_PIXEL(probe({-4, 1.2f, -28.5f}), 255, 128, 0, 6);
    // The outline pass covers the outlined unit in the edge colour: its colour times
    // (0.84, 0.65, 0.62), pushed out along the normals.
    EXPECT_PIXEL(probe({4, 0, -28.5f}), 0, 0, 158, 6);
    EXPECT_PIXEL(probe({0, 0, -28.5f}), 0, 0, 0, 6);
}

}  // namespace
}  // namespace Quorvan
