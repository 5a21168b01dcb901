/*
 * Projects world points to screen fractions by undoing the eye's rotation, then dividing by the
 * view's half extents at the point's depth.
 */
#include "engine/scene/Camera.h"

#include <cmath>

namespace Quorvan {

void Camera::init(Scene* viewedScene, Vec3 eyePosition, Quat eyeRotation, float fieldOfViewY,
                  float aspectRatio) {
    scene = viewedScene;
    position = eyePosition;
    rotation = eyeRotation;
    fovY = fieldOfViewY;
    aspect = aspectRatio;
    farPlane = 1000;
    nearPlane = 1;
}

Vec3 Camera::project(Vec3 p) const {
    Quat inverse;
    quatInverse(inverse, rotation);
    Vec3 r;
    // Eye minus point makes depth ahead positive; x and y come out negated too, hence x's flip
    // below.
    quatRotateVec3(r, inverse, position - p);
    // Dividing by 360 halves the angle: fovY 90 gives t = 1.
    float t = static_cast<float>(std::tan(static_cast<double>(fovY) * kPiDouble / 360.0));
    float depth = r.z < 0 ? -r.z : r.z;
    float h = depth * t;
    float w = depth * aspect * t;
    // At zero depth (the eye's own plane) nothing is divided.
    if (h > 0) r.y = r.y / h;
    if (w > 0) r.x = r.x / w;
    return {1 - (0.5f + 0.5f * r.x), 0.5f + 0.5f * r.y, 0.5f * r.z};
}

}  // namespace Quorvan
