#include "game/world/platforms/RotatingPlatform.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Unit.h"

using Quorvan::floatClamp;
using Quorvan::Vec3;

namespace {

constexpr float kWalkable = 0.8168140649795532f;   // 0.26 pi: steeper than this, an edge is no top
constexpr float kWall = 2.670353755551324f;        // 0.85 pi
constexpr float kUnderside = 1.8849555921538759f;  // 0.6 pi

// v turned about z by a.
Vec3 turnZ(Vec3 v, float a) {
    const float c = Quorvan::floatCos(a), s = Quorvan::floatSin(a);
    return Vec3{c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

Quorvan::Quat turnQuat(float a) {
    Quorvan::Quat q{Quorvan::floatCos(a / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(a / 2.0f)};
    Quorvan::quatNormalize(q);
    return q;
}

}  // namespace

RotatingPlatform::RotatingPlatform(Quorvan::Unit* unitArg) : MovingPlatform(unitArg) {
    boxSize = Vec3{60.0f, 10.0f, 20.0f};
    boxAnchor = Vec3{};
    if (unit->getMeshName() == "tiles/cave/rotplatform") boxSize = Vec3{50.0f, 20.0f, 20.0f};
    angle = previousAngle = 0.0f;
    path.startPosition = unit->position;
    unit->rotation = turnQuat(angle);
    lastPushVelocity = Vec3{};
}

Vec3 RotatingPlatform::pivot() const {
    return path.startPosition + boxAnchor;
}

void RotatingPlatform::update(float /*time*/, float dt) {
    previousAngle = angle;
    angle += dt * angularSpeed;
    if (swinging) {
        angle = floatClamp(angle, minAngle, maxAngle);
        if (stoodOn > 0) {
            // Weight right of the pivot turns it clockwise; a hard landing kicks up to 60 times harder.
            const float k = floatClamp(-lastPushVelocity.y * 0.4f, 1.0f, 60.0f);
            stoodOn -= 1;
            angularSpeed -= (lastPushPosition.x - pivot().x) * 0.025f * k * 60.0f * dt;
        }
        angularSpeed = Quorvan::floatApproach(angularSpeed, 0.0f, friction * dt);
        if (stiffness > 0.0f)
            angularSpeed += stiffness * floatClamp((restAngle - angle) * 10.0f, -0.5f, 0.5f) * dt;
        angularSpeed = floatClamp(angularSpeed, -maxAngularSpeed, maxAngularSpeed);
    }
    unit->rotation = turnQuat(angle);
    unit->position = pivot() - turnZ(boxAnchor, angle);
}

void RotatingPlatform::setParam(int key, float value) {
    if (key == 0) {
        swinging = false;
        angularSpeed = value;
    } else if (key == 1) {
        angle = restAngle = value;
    }
}

Vec3* RotatingPlatform::getDelta(Vec3* out, float x, float y, float z) {
    const Vec3 r = Vec3{x, y, z} - pivot();
    *out = delta + turnZ(r, angle - previousAngle) - r;
    return out;
}

bool RotatingPlatform::containsPoint(float x, float y, float /*z*/) {
    const Vec3 p = turnZ(Vec3{x, y, 0.0f} - Vec3{unit->position.x, unit->position.y, 0.0f}, -angle);
    return Quorvan::floatAbs(p.x) < boxSize.x / 2.0f && Quorvan::floatAbs(p.y) < boxSize.y / 2.0f;
}

Vec3* RotatingPlatform::collideBox(Vec3* normal, Vec3* position, const Vec3* halfSize, Vec3* velocity) {
    Vec3 noVelocity;
    Vec3& v = velocity ? *velocity : noVelocity;
    float& px = position->x;
    float& py = position->y;
    const float hx = halfSize->x, hy = halfSize->y;

    // The corners in the platform's frame, clockwise from the top left: the edges are top, right,
    // bottom and left while unturned.
    const float w = boxSize.x / 2.0f, h = boxSize.y / 2.0f;
    const Vec3 local[4] = {{-w, h, 0}, {w, h, 0}, {w, -h, 0}, {-w, -h, 0}};
    Vec3 corner[4];
    for (int i = 0; i < 4; ++i) {
        corner[i] = turnZ(local[i], angle) + unit->position;
        corner[i].z = 0.0f;
    }
    struct Edge {
        Vec3 a, b, d, n;
        float phi;
    };
    Edge edges[4];
    for (int i = 0; i < 4; ++i) {
        Edge& e = edges[i];
        e.a = corner[i];
        e.b = corner[(i + 1) % 4];
        e.d = e.b - e.a;
        Quorvan::vec3Normalized(e.n, e.d);
        e.phi = std::acos(floatClamp(e.n.x, -1.0f, 1.0f));
    }

    // Tops: the first walkable edge under the box lands it.
    for (const Edge& e : edges) {
        if (!(e.phi < kWalkable && e.d.x > 0.0f)) continue;
        const float k = e.n.y / 0.707f;
        const float widenLeft = 2.0f * floatClamp(1.0f + k, 0.0f, 1.0f);
        const float widenRight = 2.0f * floatClamp(1.0f - k, 0.0f, 1.0f);
        if (!(e.a.x - widenLeft < px && px < e.b.x + widenRight)) continue;
        const float yl = e.a.y + (px - e.a.x) / e.d.x * e.d.y;
        if (!(((py <= yl + 1.0f && v.y < 1.0f) || py <= yl - 0.5f) && py > yl - 10.0f)) continue;
        py = yl;
        stoodOn = 5;
        lastPushPosition = *position;
        lastPushVelocity = v;
        // A hard landing on a slope slides the box down it.
        if (v.y < -10.0f) v.x += Quorvan::floatAbs(e.n.x) * e.n.y * v.y * 0.7f;
        *normal = Vec3{0, 1, 0};
        return normal;
    }

    *normal = Vec3{};
    for (const Edge& e : edges) {
        const Vec3 a = e.a, b = e.b, d = e.d;
        if (e.phi >= kWalkable && e.phi < kWall && d.y != 0.0f) {
            // A wall: s +1 when it faces +x.
            const float s = e.n.y < 0.0f ? 1.0f : -1.0f;
            const float ylo = std::min(a.y, b.y), yhi = std::max(a.y, b.y);
            if (ylo < py && py < yhi) {
                const float t = floatClamp((py - a.y) / d.y, 0.0f, 1.0f);
                const float xe = a.x + d.x * t;
                if ((s > 0.0f && xe - 5.0f < px && px <= xe) || (s < 0.0f && xe <= px && px < xe + 5.0f)) {
                    px = xe;
                    stoodOn = 5;
                    lastPushPosition = *position;
                    lastPushVelocity = Vec3{};
                    normal->x = s;
                }
            }
            if (ylo < py + 2.0f * hy && py + 4.0f < yhi) {
                // The body meets the wall at the end that lies farther out on its side.
                const bool endB = s > 0.0f ? b.x >= a.x : b.x <= a.x;
                const float outer = floatClamp(endB ? b.y : a.y, py + 4.0f, py + 2.0f * hy);
                const float t = floatClamp((outer - a.y) / d.y, 0.0f, 1.0f);
                const float xe = a.x + d.x * t;
                if ((s > 0.0f && xe - 5.0f < px - hx && px - hx <= xe) ||
                    (s < 0.0f && xe <= px + hx && px + hx < xe + 5.0f)) {
                    px = xe + s * hx;
                    normal->x = s;
                }
            }
        }
        if (e.phi > kUnderside && d.x != 0.0f) {
            const float xlo = std::min(a.x, b.x), xhi = std::max(a.x, b.x);
            if (xlo < px + hx && px - hx < xhi) {
                const float lower = floatClamp(a.y < b.y ? a.x : b.x, px - hx, px + hx);
                const float t = floatClamp((lower - a.x) / d.x, 0.0f, 1.0f);
                const float ye = a.y + d.y * t;
                if (ye <= py + 2.0f * hy && py + 2.0f * hy < ye + 5.0f) {
                    py = ye - 2.0f * hy;
                    normal->y = -1.0f;
                }
            }
        }
    }
    return normal;
}
