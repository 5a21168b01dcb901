/*
 * Decides how a box leaves a tile cell and adds up several exits without one cancelling another.
 * pushProbeOut finds the cell around a probe, picks an axis from filled neighbours, face distances
 * and speed, and returns a candidate centre. The caller hands that to TilePushRange::take, whose
 * shrinking bounds carry earlier pushes forward.
 */
#include "game/world/TilePush.h"

#include "game/level/TileMap.h"

using Quorvan::Vec3;

TilePushRange::TilePushRange(Vec3 c, float reachX, float reachY)
    : centre(c), result(c), xMin(c.x - reachX), xMax(c.x + reachX), yMin(c.y - reachY), yMax(c.y + reachY) {}

// If a floor lifts the centre from 12 to 14, yMin becomes 14; a later sideways candidate still at
// y 12 is clamped to 14 and keeps the lift.
void TilePushRange::take(Vec3 candidate) {
    result.x = candidate.x > xMax ? xMax : candidate.x < xMin ? xMin : candidate.x;
    result.y = candidate.y > yMax ? yMax : candidate.y < yMin ? yMin : candidate.y;
    if (result.x < centre.x) xMax = result.x;
    if (result.x > centre.x) xMin = result.x;
    if (result.y < centre.y) yMax = result.y;
    if (result.y > centre.y) yMin = result.y;
}

TileProbePush pushProbeOut(const TileMap& map, int mask, Vec3 c, float ox, float oy, Vec3 v, float dt,
                           float insetX, float insetY) {
    using Quorvan::floatAbs;
    auto filled = [&map, mask](float x, float y) { return map.getTileAt(x, y, 0.0f, mask) != nullptr; };

    const float qx = c.x + ox, qy = c.y + oy;
    // A right-hand probe left of the origin is nudged right, so that a probe on a cell's left face
    // rounds into the cell it touches.
    const float nudged = (qx < 0.0f && ox > 0.0f) ? qx + 0.01f : qx;
    // With origin 0, a probe at 27 gives centre 30, the cell from 25 to 35.
    const float X = map.originX + 10.0f * roundNearest((nudged - map.originX) / 10.0f);
    const float Y = map.originY + 10.0f * roundNearest((qy - map.originY) / 10.0f);

    TileProbePush push;
    // A side probe is pushed back toward the box's middle; a probe on the centre line goes to
    // whichever side of the cell the box's centre is on.
    push.sx = ox > 0.0f ? -1.0f : ox < 0.0f ? 1.0f : (c.x < X ? -1.0f : 1.0f);
    push.sy = oy > 0.0f ? -1.0f : oy < 0.0f ? 1.0f : (c.y < Y ? -1.0f : 1.0f);
    const float sx = push.sx, sy = push.sy;
    const float before = qy - v.y * dt;
    // True when the probe was already level with the cell one step ago. With Y 30, qy 34, speed
    // -60 and dt 0.05 it was at 37, above the top at 35, so it came from above.
    const bool sideEntry = Y - 5.0f < before && before < Y + 5.0f;

    if (oy == 0.0f || filled(X, Y + 10.0f * sy)) {
        push.alongX = true;
    } else {
        const float ax = qx - (X + 5.0f * sx), ay = qy - Y;
        const float bx = qx - X, by = qy - (Y + 5.0f * sy);
        // Distances to the midpoints of the side face and of the upper or lower face; a tie falls
        // through to the later tests.
        const float dA = Quorvan::floatSqrt(ax * ax + ay * ay);
        const float dB = Quorvan::floatSqrt(bx * bx + by * by);
        if (dB < dA)
            push.alongX = false;  // NOLINT(bugprone-branch-clone): one branch for each reason
        else if (qx != X + 5.0f * sx && floatAbs(v.y) > floatAbs(v.x) + 10.0f && sy * v.y < 0.0f &&
                 !sideEntry)
            push.alongX = false;  // a fast fall or jump into the cell lands on its face
        else if (ox == 0.0f)
            push.alongX = false;
        else
            push.alongX = !filled(X + 10.0f * sx, Y);
    }

    // The other axis keeps the centre passed in.
    if (push.alongX)
        push.candidate = Vec3{X + 5.0f * sx - ox - insetX, c.y, c.z};
    else
        push.candidate = Vec3{c.x, Y + 5.0f * sy - oy - insetY, c.z};
    return push;
}
