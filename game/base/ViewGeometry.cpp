/*
 * Derives the field of view from the window's aspect and converts between camera distance and
 * visible size through the tangents of the half angles.
 */
#include "game/base/ViewGeometry.h"

#include <cmath>

#include "engine/math/Math.h"

float fieldOfViewFor(float aspect) {
    return (160.0f / 3.0f / aspect) * 0.5f + 15.0f;
}

HalfView halfViewPerDistance(float fovY, float aspect) {
    // Dividing by 360 instead of 180 halves the angle while turning degrees into radians.
    const float height = static_cast<float>(std::tan(static_cast<double>(fovY) * Quorvan::kPiDouble / 360.0));
    return {height * aspect, height};
}

HalfView halfViewAt(float fovY, float aspect, float distance) {
    const HalfView t = halfViewPerDistance(fovY, aspect);
    return {t.width * distance, t.height * distance};
}

float distanceShowingWidth(float fovY, float aspect, float width) {
    return width * 0.5f / halfViewPerDistance(fovY, aspect).width;
}

float distanceShowingHeight(float fovY, float height) {
    return height * 0.5f / halfViewPerDistance(fovY, 1.0f).height;
}
