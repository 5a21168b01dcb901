// The renderer's scene traversal, shared by every renderer: culling, the two depth-sorted render
// lists, the order of a scene's passes and the choice of what each pass draws of a unit, and the
// passes of the scene's GUI workspaces and particle effects.
#include <algorithm>
#include <cmath>

#include "engine/effects/Effect.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"

namespace Quorvan {

// The render lists must be rebuilt before the units are drawn. Transparent units follow the opaque
// ones so that they blend over them, and particles come last.
void Renderer::renderScene(Scene* scene, Camera* camera) {
    setCamera(camera);
    setViewTransform(camera);
    updateRenderLists(scene, camera);
    renderSceneWorkspaces(camera, 0);
    for (Unit* unit : opaqueList) renderUnit(unit, 0, camera);
    for (Unit* unit : transparentList) renderUnit(unit, 1, camera);
    renderSceneWorkspaces(camera, 1);
    renderSceneParticles(scene, camera);
}

void Renderer::updateRenderLists(Scene* scene, Camera* camera) {
    opaqueList.clear();
    transparentList.clear();

    // View bounds: a sphere and a cone around the direction of sight that hold the frustum.
    const float t = static_cast<float>(std::tan(static_cast<double>(camera->fovY) * kPiDouble / 360.0));
    Vec3 forward, right, up;
    quatAxisZ(forward, camera->rotation);
    // The camera looks along its negative z axis.
    forward = -forward;
    quatAxisX(right, camera->rotation);
    quatAxisY(up, camera->rotation);
    const float nearZ = camera->nearPlane;
    const float farZ = camera->farPlane;
    const Vec3 nearCentre = camera->position + forward * nearZ;
    const Vec3 farCentre = camera->position + forward * farZ;
    // t is the half height of the view per unit of distance. A fovY of 90 gives t = 1, so with
    // farZ = 100 and an aspect of 1.5 the corner lies 150 to the right and 100 up.
    const Vec3 farCorner = farCentre + right * (farZ * t * camera->aspect) + up * (farZ * t);
    camera->viewSphereCentre = (nearCentre + farCentre) * 0.5f;
    // The centre is midway between the near and far planes, so the far corners are the farthest
    // points of the frustum and a radius reaching one of them encloses it all.
    camera->viewSphereRadius = vec3Length(farCorner - camera->viewSphereCentre);
    camera->viewDirection = forward;
    const double h = static_cast<double>(farZ) * t;
    const double w = h * camera->aspect;
    // Half the cone's opening angle, measured to a corner rather than an edge: h = 100, w = 150
    // and farZ = 100 give about 61 degrees.
    camera->viewConeAngle = std::atan(std::sqrt(h * h + w * w) / farZ);
    double sine = std::sin(camera->viewConeAngle);
    if (sine == 0) sine = 1;
    // Moving the cone's apex back by radius / sine widens it by exactly that radius on every side.
    // At a half angle of 30 degrees the sine is 0.5, so a unit of radius 3 is tested against an
    // apex 6 further back.
    const Vec3 coneOffset = forward * static_cast<float>(1.0 / sine);
    Quat inverseCamera;
    quatInverse(inverseCamera, camera->rotation);
    // The lists are filled in insertion order with each unit's depth as it stood at its insertion
    // and sorted once at the end, as inserting each unit in its sorted place would leave them.
    sortOpaque.clear();
    sortTransparent.clear();
    auto add = [&](Unit* u, bool transparent) {
        (transparent ? sortTransparent : sortOpaque).push_back(DepthEntry{u->viewDepth, u});
    };

    for (Unit* unit : scene->units) {
        if (!unit->visible) continue;
        Vec3 turned;
        quatRotateVec3(turned, unit->rotation, unit->localCentre);
        const Vec3 centre = unit->position + componentProduct(unit->scale, turned);
        // The length of the scale is at least its largest component, so the sphere is never too
        // small. A scale of (1, 1, 1) turns a radius of 2 into about 3.46.
        const float radius = vec3Length(unit->scale) * unit->radius;
        // Written as a negated "less than" so that a distance that is not a number also culls the
        // unit.
        if (!(vec3Length(centre - camera->viewSphereCentre) < radius + camera->viewSphereRadius)) continue;
        if (angleBetween(centre + coneOffset * radius - camera->position, forward) > camera->viewConeAngle)
            continue;
        Vec3 inView;
        quatRotateVec3(inView, inverseCamera, centre - camera->position);
        unit->viewDepth = inView.z;
        // Depths in front of the camera are negative, hence the sign changes. With farZ = 100, a
        // centre 102 away with radius 3 is kept, since 102 - 3 = 99.
        if (!(-inView.z + radius >= nearZ && -inView.z - radius <= farZ)) continue;
        // The costliest test, with up to eight projected corners, runs last, on units that passed
        // the cheaper ones.
        if (isOutsideClipBox(unit, camera)) continue;

        // Only units that survive the culling are updated here. Their attached children come in
        // with them without a culling test of their own and are sorted by the viewDepth they
        // already hold.
        unit->update(updateCounter);
        for (Attachment& attachment : unit->attachments) {
            Unit* child = attachment.child;
            if (!child->visible) continue;
            child->update(updateCounter);
            if (child->hasTransparent) add(child, true);
            if (child->hasOpaque) add(child, false);
        }
        if (unit->hasTransparent) add(unit, true);
        if (unit->hasOpaque) add(unit, false);
    }
    // Opaque units are listed from near to far, transparent ones from far to near. For depths of
    // -5 and -50 the opaque order is -5, -50 and the transparent order -50, -5.
    fillSorted(sortOpaque, opaqueList, false);
    fillSorted(sortTransparent, transparentList, true);
}

void Renderer::fillSorted(std::vector<DepthEntry>& entries, std::vector<Unit*>& list, bool transparent) {
    // A stable sort keeps equal depths in insertion order, as the insertion does. A depth that is
    // not a number orders nothing: then the insertion itself is run, one unit after another.
    const bool numbers =
        std::none_of(entries.begin(), entries.end(), [](const DepthEntry& e) { return std::isnan(e.depth); });
    if (numbers) {
        if (transparent)
            std::stable_sort(entries.begin(), entries.end(),
                             [](const DepthEntry& a, const DepthEntry& b) { return a.depth < b.depth; });
        else
            std::stable_sort(entries.begin(), entries.end(),
                             [](const DepthEntry& a, const DepthEntry& b) { return a.depth > b.depth; });
        list.reserve(entries.size());
        for (const DepthEntry& e : entries) list.push_back(e.unit);
        return;
    }
    std::vector<DepthEntry> placed;
    placed.reserve(entries.size());
    // Comparisons with NaN are false, so such an entry goes to the end and later ones pass over
    // it. Opaque depths -5, NaN, -3 end up as -3, -5, NaN.
    for (const DepthEntry& e : entries) {
        auto at = std::find_if(placed.begin(), placed.end(), [&](const DepthEntry& other) {
            return transparent ? other.depth > e.depth : other.depth < e.depth;
        });
        placed.insert(at, e);
    }
    list.reserve(placed.size());
    for (const DepthEntry& e : placed) list.push_back(e.unit);
}

// Places one unit by the same rule as fillSorted, after those of equal depth. The list must
// already be in order, and the depths are read from the units as they are now.
void Renderer::insertSorted(Unit* unit, bool transparent) {
    std::vector<Unit*>& list = transparent ? transparentList : opaqueList;
    auto at = std::find_if(list.begin(), list.end(), [&](const Unit* other) {
        return transparent ? other->viewDepth > unit->viewDepth : other->viewDepth < unit->viewDepth;
    });
    list.insert(at, unit);
}

// Reports outside only when all eight corners lie beyond one and the same edge of the 0..1 view
// square. A box reaching from x = -2 to x = 3 across the view therefore counts as inside although
// no corner is.
bool Renderer::isOutsideClipBox(Unit* unit, Camera* camera) {
    const Bounds box = unit->updateWorldBounds();
    bool right = false, left = false, below = false, above = false;
    for (int c = 0; c < 8; ++c) {
        // The bits of c pick the maximum or minimum per axis: c = 5 takes max x, min y and max z.
        Vec3 corner{(c & 1) ? box.max.x : box.min.x, (c & 2) ? box.max.y : box.min.y,
                    (c & 4) ? box.max.z : box.min.z};
        Vec3 s = camera->project(corner);
        right = right || s.x > 0;
        left = left || s.x < 1;
        below = below || s.y > 0;
        above = above || s.y < 1;
        if (right && left && below && above) return false;
    }
    return true;
}

void Renderer::renderUnit(Unit* unit, int pass, Camera* camera) {
    setLights(camera->scene, camera, unit);
    pushTransform(unit->position, unit->rotation, unit->scale);
    for (SubMeshInstance& instance : unit->submeshes) {
        Material* material = instance.material;
        if (!material) continue;
        // An alpha-tested blended material is drawn in both lists: alpha-tested and unblended in
        // the opaque one, blended in the transparent one.
        const bool bothLists = material->alphaTest && material->blendMode != kBlendOpaque;
        int blendMode = material->blendMode;
        if (bothLists) {
            // These flags let the unit enter both lists from the next updateRenderLists on; the
            // lists being drawn now do not change.
            unit->hasOpaque = true;
            unit->hasTransparent = true;
            // Makes the test below succeed in either pass. The blend mode is replaced for the
            // opaque pass only and must be put back, because other submeshes and the later pass
            // may use the same material.
            material->blended = pass == 1;
            if (pass == 0) material->blendMode = kBlendOpaque;
        }
        if (instance.visible && material->blended == (pass == 1) && material->name != "shadow")
            renderMesh(&instance, unit);
        if (bothLists) {
            material->blendMode = blendMode;
            material->alphaTest = true;
        }
    }
    // Goes back to the plain camera view in place of a popTransform, so this unit's transform does
    // not carry over to the next draw.
    setViewTransform(camera);
}

bool Renderer::lightAffects(Light* light, Unit* unit, float threshold) {
    return lightAffectsBox(*light, unit->updateWorldBounds(), threshold);
}

// Clamping the light's position to the box gives the box's nearest point, and a light inside has
// distance 0. For a colour of (1, 1, 1), attenuation (1, 0, 1) and distance 3 the result is 3 / 10
// = 0.3, which passes a threshold of 0.25.
bool Renderer::lightAffectsBox(const Light& light, const Bounds& box, float threshold) {
    Vec3 nearest = light.position;
    vec3Clamp(nearest, nearest, box.min, box.max);
    const float d = vec3Length(light.position - nearest);
    const Vec3& a = light.attenuation;
    const float strength = light.colour.x + light.colour.y + light.colour.z;
    return strength / (a.x + a.y * d + a.z * d * d) > threshold;
}

float Renderer::angleBetween(Vec3 a, Vec3 b) {
    double ax = a.x, ay = a.y, az = a.z, bx = b.x, by = b.y, bz = b.z;
    double la = std::sqrt(ax * ax + ay * ay + az * az);
    double lb = std::sqrt(bx * bx + by * by + bz * bz);
    // Vectors of almost no length are left unscaled to avoid dividing by zero; a zero vector
    // yields a dot product of 0 and so a right angle.
    if (la > 0.001) ax /= la, ay /= la, az /= la;
    if (lb > 0.001) bx /= lb, by /= lb, bz /= lb;
    // Rounding can push the product just past 1, where acos would return NaN.
    double dot = std::clamp(ax * bx + ay * by + az * bz, -1.0, 1.0);
    return static_cast<float>(std::acos(dot));
}

// The workspaces come from camera->scene, which may be null. The view is set before that check, so
// it is in place on return either way.
void Renderer::renderSceneWorkspaces(Camera* camera, int pass) {
    setViewTransform(camera);
    if (!camera->scene) return;
    for (GuiSceneWorkspace* workspace : camera->scene->workspaces) {
        guiWorkspaceRotation = workspace->rotation;
        guiWorkspacePosition = workspace->position;
        guiWorkspaceScale = workspace->scale;
        pushTransform(workspace->position, workspace->rotation, workspace->scale);
        renderGui(&workspace->panel, pass, camera);
        setViewTransform(camera);
    }
}

void Renderer::renderSceneParticles(Scene* scene, Camera* camera) {
    // Quads face the camera: they span its x and y axes and turn about its z axis.
    Vec3 right, up, axis;
    // The axes depend on the camera alone, so one set serves all systems. These are drawn in list
    // order, without depth sorting among them.
    quatAxisX(right, camera->rotation);
    quatAxisY(up, camera->rotation);
    quatAxisZ(axis, camera->rotation);
    for (Effect* effect : scene->effects) {
        for (int i = 0; i < effect->systemCount; ++i) {
            ParticleSystem& system = effect->systems[i];
            pushTransform(system.position, system.rotation, system.scale);
            renderParticles(&system, right, up, axis);
            setViewTransform(camera);
        }
    }
}

}  // namespace Quorvan
