// The 3D half of the GL renderer: the camera's projection, view and fog, unit transforms, the
// choice of up to eight fixed-function lights per unit, and the drawing of one submesh (from its
// mesh buffer's buffer objects, or vertex by vertex) with its optional outline pass and the
// flat-colour fallback without OpenGL 2.0.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>
#include <cstring>

#include "engine/core/Managers.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/MeshFile.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "platform/Platform.h"

namespace Quorvan {
namespace {

constexpr int kMaxLights = 8;
// A non-directional light is set for a unit only above this colour over attenuation.
constexpr float kLightThreshold = 0.0390625f;
constexpr double kDegreesPerRadian = 57.29577951308232;

}  // namespace

// ---- Camera and view ---------------------------------------------------------------------------

void GlRenderer::setCamera(Camera* camera) {
    // Onto the current matrix: callers make the projection current and the identity first.
    gluPerspective(camera->fovY, camera->aspect, camera->nearPlane, camera->farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    modelView = kMat4Identity;
    glEnable(GL_MULTISAMPLE);
    setClearColour(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);

    const Scene* scene = camera->scene;
    const int fogMode = scene ? scene->fogMode : 0;
    if (fogMode == 0) {
        glDisable(GL_FOG);
        fogEnabled = false;
    } else if (fogMode == 1 || fogMode == 2) {
        if (fogMode == 1) {
            glFogi(GL_FOG_MODE, GL_LINEAR);
            glFogf(GL_FOG_START, scene->fogStart);
            glFogf(GL_FOG_END, scene->fogEnd);
        } else {
            glFogi(GL_FOG_MODE, GL_EXP);
            glFogf(GL_FOG_DENSITY, scene->fogStart);
        }
        const float colour[4] = {scene->fogColour[0], scene->fogColour[1], scene->fogColour[2], 1};
        glFogfv(GL_FOG_COLOR, colour);
        glHint(GL_FOG_HINT, GL_DONT_CARE);
        glEnable(GL_FOG);
        fogEnabled = true;
    }
}

void GlRenderer::setViewTransform(Camera* camera) {
    glLoadIdentity();
    modelView = kMat4Identity;
    popTransform(camera->position, camera->rotation, Vec3{1, 1, 1});
}

void GlRenderer::pushTransform(Vec3 position, Quat rotation, Vec3 scale) {
    glTranslatef(position.x, position.y, position.z);
    float angle;
    Vec3 axis;
    quatToAxisAngle(angle, axis, rotation);
    glRotatef(static_cast<float>(angle * kDegreesPerRadian), axis.x, axis.y, axis.z);
    glScalef(scale.x, scale.y, scale.z);
    Mat4 m;
    mat4Multiply(modelView, modelView, mat4Compose(m, position, rotation, scale));
}

void GlRenderer::popTransform(Vec3 position, Quat rotation, Vec3 scale) {
    Mat4 m;
    mat4Multiply(modelView, modelView, mat4ComposeInverse(m, position, rotation, scale));
    glScalef(1 / scale.x, 1 / scale.y, 1 / scale.z);
    Quat inverse;
    quatInverse(inverse, rotation);
    float angle;
    Vec3 axis;
    quatToAxisAngle(angle, axis, inverse);
    glRotatef(static_cast<float>(angle * kDegreesPerRadian), axis.x, axis.y, axis.z);
    glTranslatef(-position.x, -position.y, -position.z);
}

// ---- Lights ------------------------------------------------------------------------------------

void GlRenderer::setLights(Scene* scene, Camera* camera, Unit* unit) {
    shadowCasterCount = 0;
    LightState wanted[kMaxLights];
    int used = 0;
    if (scene) {
        // The unit's world box, made at the first light that needs it and kept for the others.
        Bounds box;
        bool boxMade = false;
        for (Light* light : scene->lights) {
            if (used >= kMaxLights) break;
            if (light->type != kLightDirectional) {
                if (!boxMade) {
                    box = unit->updateWorldBounds();
                    boxMade = true;
                }
                if (!lightAffectsBox(*light, box, kLightThreshold)) continue;
            }
            wanted[used++] = lightState(*light, *camera);
        }
    }
    // Units drawn one after another mostly get the same lights under the same view: only what
    // differs from the GL's lights is sent. Positions are given under the model-view matrix.
    float modelViewNow[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelViewNow);
    for (int n = 0; n < kMaxLights; ++n) {
        if (n >= used) wanted[n].enabled = false;
        applyLight(n, wanted[n], modelViewNow);
    }
    glEnable(GL_LIGHTING);
}

LightState GlRenderer::lightState(const Light& light, const Camera& camera) {
    LightState s;
    s.known = s.enabled = true;
    auto set = [](float* v, float x, float y, float z, float w) { v[0] = x, v[1] = y, v[2] = z, v[3] = w; };
    const Vec3& c = light.colour;
    switch (light.type) {
        case kLightDirectional:
            set(s.position, -10000 * light.direction.x, -10000 * light.direction.y,
                -10000 * light.direction.z, 0);
            set(s.diffuse, c.x, c.y, c.z, 1);
            break;
        case kLightViewPoint: {
            Quat inverse;
            quatInverse(inverse, camera.rotation);
            Vec3 p;
            quatRotateVec3(p, inverse, light.position);
            p -= camera.position;
            set(s.position, p.x, p.y, p.z, 1);
            set(s.diffuse, 0, 0, 0, 1);
            set(s.specular, c.x, c.y, c.z, 1);
            break;
        }
        case kLightViewDirectional:
            // Given in view space: set under an identity model-view matrix.
            s.viewSpace = true;
            set(s.position, -light.direction.x, -light.direction.y, -light.direction.z, 0);
            set(s.diffuse, c.x, c.y, c.z, 1);
            break;
        default:  // point and spot lights in world space
            set(s.position, light.position.x, light.position.y, light.position.z, 1);
            set(s.diffuse, c.x, c.y, c.z, 1);
            if (light.type == kLightSpot) {
                set(s.spotDirection, light.direction.x, light.direction.y, light.direction.z, 0);
                s.spotCutoff = std::clamp(light.spotCutoff, 0.0f, 90.0f);
            }
            break;
    }
    s.attenuation[0] = light.attenuation.x;
    s.attenuation[1] = light.attenuation.y;
    s.attenuation[2] = light.attenuation.z;
    return s;
}

void GlRenderer::applyLight(int n, const LightState& wanted, const float* modelViewNow) {
    LightState& have = lightStates[n];
    const GLenum id = GL_LIGHT0 + n;
    const bool all = !have.known;
    // Bit for bit on purpose: the cache holds what was sent, so equal bits need no call; a -0 or
    // a NaN sent again costs one, where comparing values would send a NaN on every draw.
    auto differs = [all](const float* a, const float* b, int count) {
        // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison): bit for bit, as said above
        return all || std::memcmp(a, b, sizeof(float) * count) != 0;
    };
    static const float kBlack[4] = {0, 0, 0, 1};
    if (!wanted.enabled) {
        // An unused light: off, with a black diffuse colour.
        const bool off = have.known ? !have.enabled && !differs(have.diffuse, kBlack, 4) : have.offKnown;
        if (!off) {
            glDisable(id);
            glLightfv(id, GL_DIFFUSE, kBlack);
        }
        have.offKnown = true;
        if (have.known) {
            have.enabled = false;
            std::memcpy(have.diffuse, kBlack, sizeof kBlack);
        }
        return;
    }
    // Positions and spot directions of the GL are in eye space: a light given under another
    // matrix than this one is given again.
    const bool modelViewChanged = differs(have.modelView, modelViewNow, 16);
    if (differs(have.position, wanted.position, 4) || have.viewSpace != wanted.viewSpace ||
        (!wanted.viewSpace && modelViewChanged)) {
        if (wanted.viewSpace) {
            glPushMatrix();
            glLoadIdentity();
            glLightfv(id, GL_POSITION, wanted.position);
            glPopMatrix();
        } else {
            glLightfv(id, GL_POSITION, wanted.position);
        }
    }
    if (differs(have.diffuse, wanted.diffuse, 4)) glLightfv(id, GL_DIFFUSE, wanted.diffuse);
    if (differs(have.specular, wanted.specular, 4)) glLightfv(id, GL_SPECULAR, wanted.specular);
    LightState next = wanted;
    std::memcpy(next.modelView, modelViewNow, sizeof next.modelView);
    if (wanted.spotCutoff != 180) {
        // The spot direction is given under the model-view matrix like the position.
        if (!have.spotDirectionKnown || differs(have.spotDirection, wanted.spotDirection, 4) ||
            modelViewChanged)
            glLightfv(id, GL_SPOT_DIRECTION, wanted.spotDirection);
        next.spotDirectionKnown = true;
    } else {
        // The direction of a light that is no spot is not sent: it stays what it was.
        std::memcpy(next.spotDirection, have.spotDirection, sizeof next.spotDirection);
        next.spotDirectionKnown = have.known && have.spotDirectionKnown && !modelViewChanged;
    }
    if (all || have.spotCutoff != wanted.spotCutoff) glLightf(id, GL_SPOT_CUTOFF, wanted.spotCutoff);
    if (all) {
        static const float kAmbient[4] = {0, 0, 0, 1};
        glLightfv(id, GL_AMBIENT, kAmbient);
    }
    if (all || have.attenuation[0] != wanted.attenuation[0])
        glLightf(id, GL_CONSTANT_ATTENUATION, wanted.attenuation[0]);
    if (all || have.attenuation[1] != wanted.attenuation[1])
        glLightf(id, GL_LINEAR_ATTENUATION, wanted.attenuation[1]);
    if (all || have.attenuation[2] != wanted.attenuation[2])
        glLightf(id, GL_QUADRATIC_ATTENUATION, wanted.attenuation[2]);
    if (all || !have.enabled) glEnable(id);
    have = next;
}

void GlRenderer::forgetLights() {
    for (LightState& state : lightStates) state = LightState{};
}

// ---- Meshes ------------------------------------------------------------------------------------

int GlRenderer::createMeshBuffer(SubMesh* subMesh) {
    // Without OpenGL 2.0 meshes are drawn as flat silhouettes from their arrays, and without a
    // context there is nothing to hold a buffer.
    if (!subMesh || !shadersSupported || !Platform::hasWindow() || !glGenBuffers) return -1;
    MeshBuffer buffer;
    buffer.submesh = subMesh;
    if (!loadMeshBuffer(buffer)) return -1;
    meshBuffers.push_back(buffer);
    return static_cast<int>(meshBuffers.size()) - 1;
}

bool GlRenderer::loadMeshBuffer(MeshBuffer& buffer) {
    const SubMesh& sub = *buffer.submesh;
    if (!sub.positions || sub.vertexCount <= 0) return false;
    const std::size_t vertices = static_cast<std::size_t>(sub.vertexCount);
    const std::size_t positionBytes = vertices * 3 * sizeof(float);
    const std::size_t normalBytes = sub.normals ? vertices * 3 * sizeof(float) : 0;
    const std::size_t texCoordBytes = sub.texCoords ? vertices * 2 * sizeof(float) : 0;
    const std::size_t colourBytes = sub.hasColours && sub.colours ? vertices * 3 : 0;
    buffer.normalOffset = positionBytes;
    buffer.texCoordOffset = buffer.normalOffset + normalBytes;
    buffer.colourOffset = buffer.texCoordOffset + texCoordBytes;
    const std::size_t total = buffer.colourOffset + colourBytes;

    GLuint names[2] = {0, 0};
    glGenBuffers(2, names);
    buffer.vertexBuffer = names[0];
    buffer.indexBuffer = names[1];
    glBindBuffer(GL_ARRAY_BUFFER, buffer.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(total), nullptr, GL_STATIC_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(positionBytes), sub.positions);
    if (normalBytes)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(buffer.normalOffset),
                        static_cast<GLsizeiptr>(normalBytes), sub.normals);
    if (texCoordBytes)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(buffer.texCoordOffset),
                        static_cast<GLsizeiptr>(texCoordBytes), sub.texCoords);
    if (colourBytes)
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(buffer.colourOffset),
                        static_cast<GLsizeiptr>(colourBytes), sub.colours);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(sub.indices.size() * sizeof(int)),
                 sub.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    buffer.loaded = true;
    return true;
}

bool GlRenderer::drawFromMeshBuffer(const SubMeshInstance& instance, const int* indices, int indexCount) {
    if (instance.meshBuffer < 0 || instance.meshBuffer >= static_cast<int>(meshBuffers.size())) return false;
    MeshBuffer& buffer = meshBuffers[instance.meshBuffer];
    const SubMesh& sub = *buffer.submesh;
    if (&sub != instance.submesh || indices != sub.indices.data() ||
        indexCount > static_cast<int>(sub.indices.size()))
        return false;
    if (!buffer.loaded && !loadMeshBuffer(buffer)) return false;
    if (indexCount <= 0) return true;

    const int stride = instance.skinned.stride;
    const bool skinned =
        instance.skinPairCount != 0 && stride > 0 && instance.skinned.size() >= stride * instance.vertexCount;
    // NOLINTNEXTLINE(performance-no-int-to-ptr): the GL takes offsets into a bound buffer as pointers
    auto at = [](std::size_t offset) { return reinterpret_cast<const void*>(offset); };
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer.indexBuffer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    const Vec3* store = skinned ? instance.skinned.entries.data() : nullptr;
    if (skinned) {
        // Skinned on the CPU: positions and normals from the store, the rest from the buffer.
        glColor4f(1, 1, 1, 1);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        const GLsizei bytes = static_cast<GLsizei>(sizeof(Vec3)) * stride;
        glVertexPointer(3, GL_FLOAT, bytes, &store[0].x);
        glNormalPointer(GL_FLOAT, bytes, &store[1].x);
        glBindBuffer(GL_ARRAY_BUFFER, buffer.vertexBuffer);
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, buffer.vertexBuffer);
        glVertexPointer(3, GL_FLOAT, 0, at(0));
        if (sub.normals)
            glNormalPointer(GL_FLOAT, 0, at(buffer.normalOffset));
        else
            glDisableClientState(GL_NORMAL_ARRAY);
    }
    if (sub.texCoords) {
        glClientActiveTexture(GL_TEXTURE0);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, at(buffer.texCoordOffset));
    }
    const bool colours = sub.hasColours && sub.colours;
    if (colours) {
        glEnableClientState(GL_COLOR_ARRAY);
        glColorPointer(3, GL_UNSIGNED_BYTE, 0, at(buffer.colourOffset));
    }
    glDrawRangeElements(GL_TRIANGLES, 0, static_cast<GLuint>(sub.vertexCount - 1), indexCount,
                        GL_UNSIGNED_INT, at(0));
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    if (sub.texCoords) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    if (colours) glDisableClientState(GL_COLOR_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // Vertex by vertex, the last vertex's attributes would stay the current ones, which later
    // drawing without arrays of its own reads: they are left the same here.
    const int last = indices[indexCount - 1];
    if (skinned) {
        const Vec3& n = store[static_cast<std::size_t>(stride) * last + 1];
        glNormal3f(n.x, n.y, n.z);
    } else if (sub.normals) {
        glNormal3fv(sub.normals + 3 * last);
    }
    if (sub.texCoords) glTexCoord2f(sub.texCoords[2 * last], sub.texCoords[2 * last + 1]);
    if (colours) glColor3ubv(sub.colours + 3 * last);
    return true;
}

float meshDepthBiasUnits(float depthBias, float viewDepth) {
    // Near units get the larger offset. The blend runs down to 140 units in front of the camera
    // and holds there: carried on, it changes sign below -144 and would push biased surfaces
    // away from a level camera some 170 units off.
    float t = std::min((-viewDepth - 40) / 100, 1.0f);
    float k = 0.02f * t + 0.5f * (1 - t);
    return -depthBias * k * 2000;
}

void GlRenderer::renderMesh(SubMeshInstance* instance, Unit* unit) {
    Material* own = instance->material;
    const SubMesh* sub = instance->submesh;
    // An instance with a mesh buffer has no index pointer of its own: its submesh's are drawn.
    const int* indices = instance->indices;
    if (!indices && sub && instance->meshBuffer >= 0) indices = sub->indices.data();
    if (!own || !sub || !indices) return;
    drawingIntoBoundTarget();
    MaterialManager* materials = gManagers->materialManager;

    Material* use = own;
    if (outlinePass) {
        if (!edgeMaterial) edgeMaterial = materials->getMaterial("edge");
        if (edgeMaterial) {
            use = edgeMaterial;
            std::copy(own->colour, own->colour + 4, edgeMaterial->colour);
        }
    } else if (edgeMaterial && own == edgeMaterial) {
        std::fill(edgeMaterial->colour, edgeMaterial->colour + 4, 1.0f);
    }

    use->setShaderParam("scale", 1 / unit->scale.x);
    // The edge shader draws an outline as ink of the outlined material's tint, but "edge" drawn as a
    // unit's own material (a surface its game object tints) as that surface: it is told which it draws.
    if (use->name == "edge") use->setShaderParam("outline", outlinePass ? 1.0f : 0.0f);
    glDepthMask(GL_TRUE);
    setMaterial(use);
    if (use->depthBias > 0) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(0, meshDepthBiasUnits(own->depthBias, unit->viewDepth));
    }

    // Without OpenGL 2.0: a silhouette in the material's colour, made of fog that covers every
    // pixel; the outline pass pushes its vertices out along their normals.
    float outline = 0;
    const bool extrude = !shadersSupported && use->name == "edge";
    if (!shadersSupported) {
        setTexturing(0, GL_TEXTURE_2D, false);
        glDisable(GL_LIGHTING);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, 0);
        glFogf(GL_FOG_END, 0.1f);
        float colour[4] = {use->colour[0], use->colour[1], use->colour[2], use->colour[3]};
        if (extrude) {
            for (int i = 0; i < 3; ++i) colour[i] *= kAlphaColTint[i];
            float z = modelView.m[11];
            outline = (z < 0 ? -z : z) / 400;
            if (unit->scale.x > 0) outline /= unit->scale.x;
        }
        glFogfv(GL_FOG_COLOR, colour);
        glHint(GL_FOG_HINT, GL_DONT_CARE);
        glEnable(GL_FOG);
    }

    const int indexCount = 3 * instance->triangleCount;
    if (shadersSupported && drawFromMeshBuffer(*instance, indices, indexCount)) {
        finishMesh(instance, unit, use);
        return;
    }
    const int stride = instance->skinned.stride;
    const bool skinned = instance->skinPairCount != 0 && stride > 0 &&
                         instance->skinned.size() >= stride * instance->vertexCount;
    glBegin(GL_TRIANGLES);
    if (skinned) {
        // Skinned on the CPU: positions and normals come from the store, whose normal-mapped
        // layout holds three entries per vertex.
        glColor4f(1, 1, 1, 1);
        const std::vector<Vec3>& store = instance->skinned.entries;
        for (int k = 0; k < indexCount; ++k) {
            const int i = indices[k];
            const Vec3& p = store[static_cast<std::size_t>(stride) * i];
            const Vec3& n = store[static_cast<std::size_t>(stride) * i + 1];
            if (extrude) {
                Vec3 unitNormal;
                vec3Normalized(unitNormal, n);
                glVertex3f(p.x + outline * unitNormal.x, p.y + outline * unitNormal.y,
                           p.z + outline * unitNormal.z);
                continue;
            }
            if (sub->texCoords) glTexCoord2f(sub->texCoords[2 * i], sub->texCoords[2 * i + 1]);
            if (sub->hasColours && sub->colours) glColor3ubv(sub->colours + 3 * i);
            glNormal3f(n.x, n.y, n.z);
            glVertex3f(p.x, p.y, p.z);
        }
    } else {
        for (int k = 0; k < indexCount; ++k) {
            const int i = indices[k];
            const float* p = sub->positions + 3 * i;
            const float* n = sub->normals ? sub->normals + 3 * i : nullptr;
            if (extrude) {
                if (n)
                    glVertex3f(p[0] + outline * n[0], p[1] + outline * n[1], p[2] + outline * n[2]);
                else
                    glVertex3fv(p);
                continue;
            }
            if (n) glNormal3fv(n);
            if (sub->texCoords) glTexCoord2f(sub->texCoords[2 * i], sub->texCoords[2 * i + 1]);
            if (sub->hasColours && sub->colours) glColor3ubv(sub->colours + 3 * i);
            glVertex3fv(p);
        }
    }
    glEnd();
    finishMesh(instance, unit, use);
}

void GlRenderer::finishMesh(SubMeshInstance* instance, Unit* unit, const Material* used) {
    glDepthMask(GL_TRUE);
    if (outlinePass) {
        outlinePass = false;
    } else if (used->outlines) {
        outlinePass = true;
        renderMesh(instance, unit);
    }
}

}  // namespace Quorvan
