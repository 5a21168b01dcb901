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

namespace {

// One edge of the turned box: from a to b (d = b - a), its unit direction n and its turn from level
// phi, which says whether it is a top, a wall or an underside.
struct Edge {
    Vec3 a, b, d, n;
    float phi;
};

// The box's four edges in the play plane, clockwise from the top left corner: top, right, bottom and
// left while unturned.
void turnedEdges(Vec3 size, float angle, Vec3 centre, Edge (&edges)[4]) {
    const float w = size.x / 2.0f, h = size.y / 2.0f;
    const Vec3 local[4] = {{-w, h, 0}, {w, h, 0}, {w, -h, 0}, {-w, -h, 0}};
    Vec3 corner[4];
    for (int i = 0; i < 4; ++i) {
        corner[i] = turnZ(local[i], angle) + centre;
        corner[i].z = 0.0f;
    }
    for (int i = 0; i < 4; ++i) {
        Edge& e = edges[i];
        e.a = corner[i];
        e.b = corner[(i + 1) % 4];
        e.d = e.b - e.a;
        Quorvan::vec3Normalized(e.n, e.d);
        e.phi = std::acos(floatClamp(e.n.x, -1.0f, 1.0f));
    }
}

// A walkable top under the box: the box stands on it (its feet at the edge's height below them).
bool landsOn(const Edge& e, Vec3& position, const Vec3& v) {
    if (!(e.phi < kWalkable && e.d.x > 0.0f)) return false;
    float& px = position.x;
    float& py = position.y;
    const float k = e.n.y / 0.707f;
    const float widenLeft = 2.0f * floatClamp(1.0f + k, 0.0f, 1.0f);
    const float widenRight = 2.0f * floatClamp(1.0f - k, 0.0f, 1.0f);
    if (!(e.a.x - widenLeft < px && px < e.b.x + widenRight)) return false;
    const float yl = e.a.y + (px - e.a.x) / e.d.x * e.d.y;
    if (!(((py <= yl + 1.0f && v.y < 1.0f) || py <= yl - 0.5f) && py > yl - 10.0f)) return false;
    py = yl;
    return true;
}

// A steep edge pushes the feet out to it; true when it did (the push counts as a landing's).
bool pushesFeet(const Edge& e, float s, Vec3& position) {
    float& px = position.x;
    const float py = position.y;
    const float ylo = std::min(e.a.y, e.b.y), yhi = std::max(e.a.y, e.b.y);
    if (!(ylo < py && py < yhi)) return false;
    const float t = floatClamp((py - e.a.y) / e.d.y, 0.0f, 1.0f);
    const float xe = e.a.x + e.d.x * t;
    if (!((s > 0.0f && xe - 5.0f < px && px <= xe) || (s < 0.0f && xe <= px && px < xe + 5.0f))) return false;
    px = xe;
    return true;
}

// A steep edge pushes the body's side out to it, where the body meets it at the end that lies
// farther out on its side.
bool pushesBody(const Edge& e, float s, Vec3& position, float hx, float hy) {
    float& px = position.x;
    const float py = position.y;
    const float ylo = std::min(e.a.y, e.b.y), yhi = std::max(e.a.y, e.b.y);
    if (!(ylo < py + 2.0f * hy && py + 4.0f < yhi)) return false;
    const bool endB = s > 0.0f ? e.b.x >= e.a.x : e.b.x <= e.a.x;
    const float outer = floatClamp(endB ? e.b.y : e.a.y, py + 4.0f, py + 2.0f * hy);
    const float t = floatClamp((outer - e.a.y) / e.d.y, 0.0f, 1.0f);
    const float xe = e.a.x + e.d.x * t;
    if (!((s > 0.0f && xe - 5.0f < px - hx && px - hx <= xe) ||
          (s < 0.0f && xe <= px + hx && px + hx < xe + 5.0f)))
        return false;
    px = xe + s * hx;
    return true;
}

// An underside over the box pushes its head down, where it is lowest over the box.
bool pushesHead(const Edge& e, Vec3& position, float hx, float hy) {
    const float px = position.x;
    float& py = position.y;
    const float xlo = std::min(e.a.x, e.b.x), xhi = std::max(e.a.x, e.b.x);
    if (!(xlo < px + hx && px - hx < xhi)) return false;
    const float lower = floatClamp(e.a.y < e.b.y ? e.a.x : e.b.x, px - hx, px + hx);
    const float t = floatClamp((lower - e.a.x) / e.d.x, 0.0f, 1.0f);
    const float ye = e.a.y + e.d.y * t;
    if (!(ye <= py + 2.0f * hy && py + 2.0f * hy < ye + 5.0f)) return false;
    py = ye - 2.0f * hy;
    return true;
}

}  // namespace

Vec3* RotatingPlatform::collideBox(Vec3* normal, Vec3* position, const Vec3* halfSize, Vec3* velocity) {
    Vec3 noVelocity;
    Vec3& v = velocity ? *velocity : noVelocity;
    const float hx = halfSize->x, hy = halfSize->y;
    Edge edges[4];
    turnedEdges(boxSize, angle, unit->position, edges);

    // Tops: the first walkable edge under the box lands it.
    for (const Edge& e : edges) {
        if (!landsOn(e, *position, v)) continue;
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
        if (e.phi >= kWalkable && e.phi < kWall && e.d.y != 0.0f) {
            // A wall: s +1 when it faces +x.
            const float s = e.n.y < 0.0f ? 1.0f : -1.0f;
            if (pushesFeet(e, s, *position)) {
                stoodOn = 5;
                lastPushPosition = *position;
                lastPushVelocity = Vec3{};
                normal->x = s;
            }
            if (pushesBody(e, s, *position, hx, hy)) normal->x = s;
        }
        if (e.phi > kUnderside && e.d.x != 0.0f && pushesHead(e, *position, hx, hy)) normal->y = -1.0f;
    }
    return normal;
}
