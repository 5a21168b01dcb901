#pragma once
// Camera: the view through which a scene is drawn: position, rotation (looking along its local
// negative z axis), vertical field of view in degrees, aspect, clip distances and the scene it
// views (its fog and lights). The render lists write the view bounds of the last drawing into it.
// Its owner allocates it and calls init.

#include "engine/math/Math.h"

namespace Quorvan {

class Scene;

class Camera {
  public:
    // Stores the arguments; far plane 1000, near plane 1 (callers then set their own).
    void init(Scene* viewedScene, Vec3 eyePosition, Quat eyeRotation, float fieldOfViewY, float aspectRatio);
    // Screen position of a world point: x 0 (left) to 1 (right), y 0 (top) to 1 (bottom) inside
    // the view, z half the depth along the view axis (positive in front of the eye). Points
    // behind the eye are mapped with their absolute depth and get a negative z.
    Vec3 project(Vec3 p) const;

    Vec3 viewSphereCentre;  // a sphere holding the view frustum (render lists)
    float viewSphereRadius = 0;
    Vec3 viewDirection;        // unit direction of sight (render lists)
    double viewConeAngle = 0;  // half-angle of a cone around it that holds the frustum (render lists)
    Vec3 position;
    Quat rotation;
    float fovY = 45;
    float aspect = 1;
    float farPlane = 1000;
    float nearPlane = 1;
    Scene* scene = nullptr;
};

}  // namespace Quorvan
