// The 3D half of the GL renderer: the camera's projection, view and fog, unit transforms, the
// choice of up to eight fixed-function lights per unit, and the immediate-mode drawing of one
// submesh with its optional outline pass and the flat-colour fallback without OpenGL 2.0.
#include <GL/glew.h>
#include <GL/glu.h>

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"

namespace Quorvan {
namespace {

constexpr int kMaxLights = 8;
// A non-directional light is set for a unit only above this colour over attenuation.
constexpr float kLightThreshold = 0.0390625f;
constexpr double kDegreesPerRadian = 57.29577951308232;

void lightVector(int n, GLenum what, float x, float y, float z, float w) {
    const float v[4] = {x, y, z, w};
    glLightfv(GL_LIGHT0 + n, what, v);
}

}  // namespace

// ---- Camera and view ---------------------------------------------------------------------------

void GlRenderer::setCamera(Camera* camera) {
    // Onto the current matrix: callers make the projection current and the identity first.
    gluPerspective(camera->fovY, camera->aspect, camera->nearPlane, camera->farPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    modelView = kMat4Identity;
    glEnable(GL_MULTISAMPLE);
    glClearColor(clearColour[0], clearColour[1], clearColour[2], clearColour[3]);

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
            setupLight(used++, *light, *camera);
        }
    }
    for (int n = used; n < kMaxLights; ++n) {
        glDisable(GL_LIGHT0 + n);
        lightVector(n, GL_DIFFUSE, 0, 0, 0, 1);
    }
    glEnable(GL_LIGHTING);
}

void GlRenderer::setupLight(int n, const Light& light, const Camera& camera) {
    const Vec3& c = light.colour;
    switch (light.type) {
        case kLightDirectional:
            lightVector(n, GL_POSITION, -10000 * light.direction.x, -10000 * light.direction.y,
                        -10000 * light.direction.z, 0);
            lightVector(n, GL_DIFFUSE, c.x, c.y, c.z, 1);
            lightVector(n, GL_SPECULAR, 0, 0, 0, 0);
            break;
        case kLightViewPoint: {
            Quat inverse;
            quatInverse(inverse, camera.rotation);
            Vec3 p;
            quatRotateVec3(p, inverse, light.position);
            p -= camera.position;
            lightVector(n, GL_POSITION, p.x, p.y, p.z, 1);
            lightVector(n, GL_DIFFUSE, 0, 0, 0, 1);
            lightVector(n, GL_SPECULAR, c.x, c.y, c.z, 1);
            break;
        }
        case kLightViewDirectional:
            // Given in view space: set under an identity model-view matrix.
            glPushMatrix();
            glLoadIdentity();
            lightVector(n, GL_POSITION, -light.direction.x, -light.direction.y, -light.direction.z, 0);
            glPopMatrix();
            lightVector(n, GL_DIFFUSE, c.x, c.y, c.z, 1);
            lightVector(n, GL_SPECULAR, 0, 0, 0, 0);
            break;
        default:  // point and spot lights in world space
            lightVector(n, GL_POSITION, light.position.x, light.position.y, light.position.z, 1);
            lightVector(n, GL_DIFFUSE, c.x, c.y, c.z, 1);
            lightVector(n, GL_SPECULAR, 0, 0, 0, 0);
            if (light.type == kLightSpot) {
                lightVector(n, GL_SPOT_DIRECTION, light.direction.x, light.direction.y, light.direction.z, 0);
                glLightf(GL_LIGHT0 + n, GL_SPOT_CUTOFF, std::clamp(light.spotCutoff, 0.0f, 90.0f));
            }
            break;
    }
    if (light.type != kLightSpot) glLightf(GL_LIGHT0 + n, GL_SPOT_CUTOFF, 180);
    lightVector(n, GL_AMBIENT, 0, 0, 0, 1);
    glLightf(GL_LIGHT0 + n, GL_CONSTANT_ATTENUATION, light.attenuation.x);
    glLightf(GL_LIGHT0 + n, GL_LINEAR_ATTENUATION, light.attenuation.y);
    glLightf(GL_LIGHT0 + n, GL_QUADRATIC_ATTENUATION, light.attenuation.z);
    glEnable(GL_LIGHT0 + n);
}

// ---- Meshes ------------------------------------------------------------------------------------

int GlRenderer::createMeshBuffer(SubMesh*) {
    // Meshes are drawn from their arrays every frame; no buffer objects.
    return -1;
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
    if (!own || !sub || !instance->indices) return;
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
        glDisable(GL_TEXTURE_2D);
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
    const int* indices = instance->indices;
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
    glDepthMask(GL_TRUE);

    if (outlinePass) {
        outlinePass = false;
    } else if (use->outlines) {
        outlinePass = true;
        renderMesh(instance, unit);
    }
}

}  // namespace Quorvan
