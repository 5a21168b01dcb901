#include "game/world/platforms/CylinderPlatform.h"

#include <cmath>

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::floatClamp;
using Quorvan::Vec3;

namespace {

constexpr float kTopArc = 1.0367255f;    // 0.33 pi: how far round from the top a box may stand
constexpr float kUnderArc = 2.3561945f;  // 3 pi / 4: a contact further round than this is under the log
constexpr float kCrushDamage = 10.0f;

Vec3 turnZ(Vec3 v, float a) {
    const float c = Quorvan::floatCos(a), s = Quorvan::floatSin(a);
    return Vec3{c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

// asin and acos of a ratio that must lie in -1..1; callers test the range first.
bool inUnitRange(float v) {
    return v >= -1.0f && v <= 1.0f;
}

float tileLeft(const TileDef& tile) {
    return tile.position.x - 5.0f;
}

float tileRight(const TileDef& tile) {
    return tile.position.x - 5.0f + 10.0f * tile.size.x;
}

}  // namespace

CylinderPlatform::CylinderPlatform(Quorvan::Unit* unitArg) : MovingPlatform(unitArg) {
    radius = 15.0f;
    angle = previousAngle = 0.0f;
    origin = unit->position;
    rolling = true;
    spin = 0.0f;
    friction = 1.3f;
    maxSpin = 2.0f;
    maxDistance = -1.0f;
    lastPushVelocity = Vec3{};
    boxSize = Vec3{20.0f, 10.0f, 20.0f};
    boxAnchor = Vec3{};
}

bool CylinderPlatform::beyond(float margin) const {
    return maxDistance > 0.0f && Quorvan::vec3Length(unit->position - origin) > maxDistance - margin;
}

const TileDef* CylinderPlatform::wallAt(float x, float y) const {
    const TileMap* map = level::tileMap();
    return map ? map->getTileAt(x, y, unit->position.z, kTileSolid) : nullptr;
}

void CylinderPlatform::update(float /*time*/, float dt) {
    const Vec3 before = unit->position;
    const float x0 = before.x;
    previousAngle = angle;

    const bool touched = stoodOn > 0;
    if (rolling && stoodOn > 0) {
        stoodOn -= 1;
        if (unit->position.y < lastPushPosition.y) {
            // Standing right of the top rolls it right; walking on it rolls it back under the feet.
            const float lo = lastPushVelocity.y <= 0.0f ? 1.0f : 0.0f;
            const float k = floatClamp(-lastPushVelocity.y * 0.1f, lo, 10.0f);
            spin -= (lastPushPosition.x - unit->position.x) * k * dt;
            spin += lastPushVelocity.x * 0.25f * dt;
        } else {
            // A side push: only pushing toward the log rolls it.
            const bool fromRight = lastPushPosition.x > x0;
            const float k =
                floatClamp(lastPushVelocity.x * 20.0f, fromRight ? -20.0f : 0.0f, fromRight ? 0.0f : 20.0f);
            spin -= 2.0f * k * dt;
        }
    }
    if (rolling) {
        spin = Quorvan::floatApproach(spin, 0.0f, friction * dt);
        spin = floatClamp(spin, -maxSpin, maxSpin);
    }

    Vec3& p = unit->position;
    p.x -= spin * radius * dt;
    Quorvan::Quat roll{Quorvan::floatCos(angle / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(angle / 2.0f)};
    Quorvan::quatNormalize(roll);
    unit->rotation = roll;

    if (rolling) {
        const float probeY = p.y + 5.0f - radius;
        // A box caught between the log and a wall on one side (-1 left, 1 right) is left with its
        // centre 3 from the wall's face, the log giving way; true when there was such a wall.
        const auto giveWay = [&](float side) {
            const TileDef* wall = wallAt(lastPushPosition.x + 3.0f * side, probeY);
            if (!wall) return false;
            p.x =
                (side < 0.0f ? tileRight(*wall) : tileLeft(*wall)) - (lastPushPosition.x - p.x + 3.0f * side);
            return true;
        };
        if (spin > 0.0f) {
            if (const TileDef* wall = wallAt(p.x - radius, probeY)) {
                spin = 0.0f;
                p.x = tileRight(*wall) + radius;
            }
            if (touched && lastPushPosition.x < p.x && giveWay(-1.0f)) spin = 0.0f;
        } else if (spin < 0.0f) {
            if (const TileDef* wall = wallAt(p.x + radius, probeY)) {
                spin = 0.0f;
                p.x = tileLeft(*wall) - radius;
            }
            if (touched && p.x < lastPushPosition.x && giveWay(1.0f)) spin = 0.0f;
        } else if (touched && !(p.y < lastPushPosition.y)) {
            // At rest, a box pushed out of its side against a wall (one that dropped into the gap
            // between them) makes the log give way as a rolling log stops for it; else the wall
            // pushes the box back into the log.
            giveWay(lastPushPosition.x < p.x ? -1.0f : 1.0f);
        }
    }

    if (beyond(0.0f)) markDead(*this);

    // The lowest 3 units of the leading half.
    if (spin != 0.0f) {
        const float lead = spin < 0.0f ? 0.7f * radius : -0.7f * radius;
        const Vec3 lo{std::fmin(p.x, p.x + lead), p.y - radius, p.z - 1.0f};
        const Vec3 hi{std::fmax(p.x, p.x + lead), p.y + 3.0f - radius, p.z + 1.0f};
        if (World* world = level::world())
            world->hitBox(ThingyGroup::Enemies, this, lo, hi, kCrushDamage, 1, Vec3{1, 0, 0}, true);
    }

    angle += spin * dt * 0.75f;  // the roll shown is three quarters of the distance rolled
    stoodOn = 0;
    delta = unit->position - before;
}

void CylinderPlatform::setParam(int key, float value) {
    if (key == 0) {
        rolling = false;
        spin = value;
    } else if (key == 1) {
        maxDistance = value;
    }
}

Vec3* CylinderPlatform::getDelta(Vec3* out, float x, float y, float z) {
    const Vec3 r = Vec3{x, y, z} - unit->position;
    *out = delta + turnZ(r, angle - previousAngle) - r;
    return out;
}

bool CylinderPlatform::containsPoint(float x, float y, float z) {
    return Quorvan::vec3Length(Vec3{x, y, z} - unit->position) <= radius;
}

Vec3* CylinderPlatform::collideBox(Vec3* normal, Vec3* position, const Vec3* halfSize, Vec3* velocity) {
    *normal = Vec3{};
    if (dead || beyond(5.0f)) return normal;
    const Vec3 v = velocity ? *velocity : Vec3{};
    const float cx = unit->position.x, cy = unit->position.y, r = radius;
    float& px = position->x;
    float& py = position->y;
    const float hx = halfSize->x, hy = halfSize->y;

    // Standing on the top third.
    const float dx = px - cx, dy = py - cy;
    const float h = v.y >= 1.0f ? dy + 0.3f : dy - 1.0f;
    const float across = dx / r, acrossNext = (dx + delta.x) / r;
    if (h > 0.0f && inUnitRange(across) && inUnitRange(acrossNext) &&
        Quorvan::floatAbs(std::asin(across)) <= kTopArc &&
        Quorvan::floatAbs(std::asin(acrossNext)) <= kTopArc && Quorvan::floatSqrt(dx * dx + h * h) < r) {
        py = cy + r * std::sin(std::acos(across));
        stoodOn = 1;
        lastPushPosition = *position;
        lastPushVelocity = v;
        *normal = Vec3{0, 1, 0};
        return normal;
    }

    // The body: the box's point nearest the centre, from 3 above its bottom.
    const Vec3 q{floatClamp(cx, px - hx, px + hx), floatClamp(cy, py + 3.0f, py + 2.0f * hy), 0.0f};
    const Vec3 e{q.x - cx, q.y - cy, 0.0f};
    if (Quorvan::vec3Length(e) < r) {
        if (Quorvan::vec3AngleBetween(e, Vec3{0, 1, 0}) > kUnderArc) {
            py += (cy - r * std::sin(std::acos(e.x / r))) - q.y;
            *normal = Vec3{0, -1, 0};
            return normal;
        }
        const float s = e.x > 0.0f ? 1.0f : -1.0f;
        px += (cx + s * r * std::cos(std::asin(e.y / r))) - q.x;
        stoodOn = 1;
        // The mark of a side push: 5 below the centre.
        lastPushPosition = Vec3{px, cy - 5.0f, position->z};
        lastPushVelocity = v;
        *normal = Vec3{s, 0, 0};
        return normal;
    }

    // The feet.
    if (Quorvan::floatSqrt(dx * dx + dy * dy) < r && inUnitRange(dy / r)) {
        const float s = dx > 0.0f ? 1.0f : -1.0f;
        px = cx + s * r * std::cos(std::asin(dy / r));
        *normal = Vec3{s, 0, 0};
    }
    return normal;
}
