#include "game/world/Thingy.h"

#include <cmath>

#include "engine/animation/Animation.h"
#include "engine/animation/Skeleton.h"
#include "engine/core/Timer.h"
#include "engine/math/Random.h"
#include "engine/render/MaterialManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/level/TileMap.h"
#include "game/shell/Level.h"
#include "game/world/World.h"

using Quorvan::Vec3;

Thingy::Thingy(Quorvan::Unit* unitArg, int groupArg) : unit(unitArg), group(groupArg) {
    initMaterialColours();
}

Thingy::~Thingy() = default;

void Thingy::update(float /*time*/, float /*dt*/) {}

void Thingy::teleport(float /*x*/, float /*y*/, float /*z*/) {}

int Thingy::hit(Thingy* /*attacker*/, Vec3 /*boxMin*/, Vec3 /*boxMax*/, float /*damage*/, int /*kind*/,
                Vec3 /*direction*/) {
    hitFlash = 1.0f;
    return 1;
}

void Thingy::setParam(int /*key*/, float /*value*/) {}

void Thingy::activate() {}

void Thingy::initMaterialColours() {
    for (float& c : colour) c = 1.0f;
    if (!unit) return;
    for (const Quorvan::SubMeshInstance& instance : unit->submeshes) {
        const Quorvan::Material* material = instance.material;
        if (!material || material->name != "edge") continue;
        const float* c = material->colour;
        if (c[0] == 1.0f && c[1] == 1.0f && c[2] == 1.0f && c[3] == 1.0f) continue;
        for (int i = 0; i < 4; ++i) colour[i] = c[i];
    }
}

void Thingy::updateHitFlash(float /*time*/, float dt) {
    if (hitFlash == 0.0f) return;
    hitFlash = Quorvan::floatClamp(hitFlash - 3.0f * dt, 0.0f, 1.0f);
    float f = 0.3f * hitFlash;
    const float tint[4] = {0.5f, 0.0f, 0.0f, 1.0f};
    if (!unit) return;
    for (Quorvan::SubMeshInstance& instance : unit->submeshes) {
        if (!instance.material) continue;
        for (int i = 0; i < 4; ++i) instance.material->colour[i] = colour[i] * (1.0f - f) + tint[i] * f;
    }
}

int ignoreHit(Thingy* /*self*/, Thingy* /*attacker*/, Vec3 /*boxMin*/, Vec3 /*boxMax*/, float /*damage*/,
              int /*kind*/, Vec3 /*direction*/) {
    return 0;
}

void spawnBlood(World* world, float x, float y, float z, int side) {
    if (!world) return;
    char digit = static_cast<char>('1' + Quorvan::randomInt() % 3);
    float a = (0.5f * static_cast<float>(side) - 0.5f) * 3.14159265358979f;
    Quorvan::Quat turn{Quorvan::floatCos(a / 2.0f), 0.0f, Quorvan::floatSin(a / 2.0f), 0.0f};
    world->spawnThingy(100, std::string("blood") + digit, Vec3{x, y, z}, turn, 0);
}

Quorvan::Animation* playAnimation(Quorvan::Unit* unit, const std::string& name, float crossfade) {
    if (!unit || !unit->skeleton) return nullptr;
    return unit->skeleton->playAnimation(name, crossfade);
}

void setNextAnimation(Quorvan::Animation* animation, const std::string& name, float crossfade) {
    if (!animation) return;
    animation->setFollowUp(name, crossfade);
    animation->followUpStartTime = 0.0f;
}

Vec3& collideBoxWithTiles(Thingy* object, Vec3& normal, Vec3 size, Vec3 offset) {
    return collideBoxWithTiles(level::tileMap(), object, normal, size, offset);
}

Vec3& collideBoxWithTiles(const TileMap* map, Thingy* object, Vec3& normal, Vec3 size, Vec3 offset) {
    using Quorvan::floatAbs;
    normal = Vec3{};
    Quorvan::Unit* unit = object->unit;
    auto solid = [map](float x, float y) { return map && map->getTileAt(x, y, 0.0f, kTileSolid) != nullptr; };

    float hw = size.x / 2.0f, hh = size.y / 2.0f;
    float vx = object->velocity.x, vy = object->velocity.y;
    float dt = unit->timer ? unit->timer->dt : 0.0f;

    Vec3 c{unit->position.x - offset.x, unit->position.y - offset.y + hh, 0.0f};
    float xMin = c.x - (hw + 5.0f), xMax = c.x + (hw + 5.0f);
    float yMin = c.y - (hh + 5.0f), yMax = c.y + (hh + 5.0f);
    Vec3 r = c;

    // Top middle, then clockwise.
    const float samples[8][2] = {{0, hh},  {hw, hh},   {hw, 0},  {hw, -hh},
                                 {0, -hh}, {-hw, -hh}, {-hw, 0}, {-hw, hh}};
    for (const auto& s : samples) {
        float px = s[0], py = s[1];
        float qxs = c.x + px, qy = c.y + py;
        if (!solid(qxs, qy)) continue;

        float qx = (qxs < 0.0f && px > 0.0f) ? qxs + 0.01f : qxs;
        float X = 10.0f * roundNearest(qx / 10.0f);
        float Y = 10.0f * roundNearest(qy / 10.0f);
        float dx = px > 0.0f ? -1.0f : px < 0.0f ? 1.0f : (c.x < X ? -1.0f : 1.0f);
        float dy = py > 0.0f ? -1.0f : py < 0.0f ? 1.0f : (c.y < Y ? -1.0f : 1.0f);
        float before = qy - vy * dt;
        bool sideEntry = Y - 5.0f < before && before < Y + 5.0f;

        bool horizontal;
        if (py == 0.0f || solid(X, Y + 10.0f * dy)) {
            horizontal = true;
        } else {
            float ax = qxs - (X + 5.0f * dx), ay = qy - Y;
            float bx = qxs - X, by = qy - (Y + 5.0f * dy);
            float dA = Quorvan::floatSqrt(ax * ax + ay * ay);
            float dB = Quorvan::floatSqrt(bx * bx + by * by);
            if (dB < dA)
                horizontal = false;
            else if (qxs != X + 5.0f * dx && floatAbs(vy) > floatAbs(vx) + 10.0f && dy * vy < 0.0f &&
                     !sideEntry)
                horizontal = false;  // a fast fall or jump into the cell
            else if (px == 0.0f)
                horizontal = false;
            else
                horizontal = !solid(X + 10.0f * dx, Y);
        }

        Vec3 candidate;
        if (horizontal) {
            candidate = Vec3{X + 5.0f * dx - px, c.y, 0.0f};
            if (candidate.x != c.x) normal.x = dx;
        } else {
            candidate = Vec3{c.x, Y + 5.0f * dy - py - 0.01f, 0.0f};
            normal.y = dy;
        }
        r.x = candidate.x > xMax ? xMax : candidate.x < xMin ? xMin : candidate.x;
        r.y = candidate.y > yMax ? yMax : candidate.y < yMin ? yMin : candidate.y;
        if (r.x < c.x) xMax = r.x;
        if (r.x > c.x) xMin = r.x;
        if (r.y < c.y) yMax = r.y;
        if (r.y > c.y) yMin = r.y;
    }

    unit->position.x = r.x + offset.x;
    unit->position.y = r.y - hh + offset.y;
    unit->position.z = unit->position.z + offset.z;
    return normal;
}
