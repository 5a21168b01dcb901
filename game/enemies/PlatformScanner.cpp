/*
 * Crawls a hazard round tile faces with two vectors, velocity along the face and down into it. The
 * constructor reads both from the spawn rotation; update predicts the next position, probes the
 * tile map around it, and at an outer edge or a wall gives both vectors the same quarter turn
 * before storing the position. The sense set at construction decides which way those turns go and
 * then stays fixed.
 */
#include "game/enemies/PlatformScanner.h"

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"

using Quorvan::Vec3;

namespace {

constexpr int kSurface = kTileSolid | kTileLadderTop;
const float kColour[4] = {0.82f, 0.85f, 0.85f, 1.0f};

// v turned about z by quarter turns (positive counter-clockwise), exactly, so the crawl stays on
// the grid's axes.
Vec3 quarterTurns(Vec3 v, int turns) {
    // C++ lets the remainder be negative, so it is shifted into 0 to 3: -1 becomes 3, and three
    // counter-clockwise steps equal one clockwise.
    for (int i = 0; i < ((turns % 4) + 4) % 4; ++i) v = Vec3{-v.y, v.x, v.z};
    return v;
}

TileDef* surfaceAt(const TileMap* map, Vec3 p) {
    return map ? map->getTileAt(p.x, p.y, p.z, kSurface) : nullptr;
}

}  // namespace

PlatformScanner::PlatformScanner(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    const TileMap* map = level::tileMap();
    Vec3 up;
    Quorvan::quatAxisY(up, unit->rotation);
    const Vec3 p = unit->position;
    for (int i = 0; i < 4; ++i) {
        down = quarterTurns(up * -6.0f, i);
        if (surfaceAt(map, p + down)) break;
    }
    Vec3 axis;
    Quorvan::quatAxisX(axis, unit->rotation);
    velocity = axis * kSpeed;
    unit->scale = Vec3{1.2f, 1.2f, 1.2f};
    const float half = -Quorvan::kPi / 4.0f;  // a quarter turn about y: the mesh's side to the camera
    // This overwrites the spawn rotation, so both axis reads above have to come first.
    unit->rotation = Quorvan::Quat{Quorvan::floatCos(half), 0.0f, Quorvan::floatSin(half), 0.0f};
    Quorvan::quatNormalize(unit->rotation);
    direction = velocity.x >= 0.0f ? 1 : -1;
    lastTurnTime = 0.0f;
    unit->makeMaterialsUnique();
    for (int i = 0; i < 4; ++i) colour[i] = kColour[i];
    updateHitFlash(0.0f, 0.1f);
    boxOffset = Vec3{0.0f, -2000.0f, 0.0f};  // homing shots never steer at it
}

void PlatformScanner::update(float time, float dt) {
    const float d = static_cast<float>(direction);
    turnBone(unit, 1, -7.0f * d * time, Vec3{1, 0, 0});
    turnBone(unit, 0, 0.2f * Quorvan::floatSin(3.3f * time), Vec3{1, 0, 0});

    const TileMap* map = level::tileMap();
    const Vec3 p = unit->position;
    Vec3 n;
    Quorvan::vec3Normalized(n, velocity);
    Vec3 next = p + velocity * dt;
    // The turn waits until the body is 4 past the edge. The second probe demands surface behind
    // the present position too, so a corner just rounded is not taken for another edge.
    const bool offTheEdge = !surfaceAt(map, next + down - n * 4.0f) && surfaceAt(map, p + down - n * 4.0f);
    if (offTheEdge && time > lastTurnTime + 0.1f) {
        // Over an outer edge: down the next face, held within 4 of the edge's cells.
        const TileDef* edge = surfaceAt(map, next + down - n * 6.0f);
        // The edge is looked up before this because that probe needs the old down. Crawling right
        // on a top, down (0, -6) becomes (-6, 0) and velocity (50, 0) becomes (0, -50).
        down = quarterTurns(down, -direction);
        velocity = quarterTurns(velocity, -direction);
        lastTurnTime = time;
        if (edge) {
            const Vec3& t = edge->position;
            // For one cell at t.x = 0 the range is -9 to 9; at 9 the new down reaches x = 3,
            // inside the tile.
            next.x = Quorvan::floatClamp(next.x, t.x - 9.0f, t.x + 10.0f * edge->size.x - 1.0f);
            next.y = Quorvan::floatClamp(next.y, t.y - 9.0f, t.y + 10.0f * edge->size.y - 1.0f);
        }
    } else if (const TileDef* wall = surfaceAt(map, next + n * 5.0f)) {
        // A wall ahead: stop 4 before its face and climb it.
        const Vec3& t = wall->position;
        // The speed of 50 lies along one axis, so a threshold of 1 picks that axis and ignores
        // rounding on the other.
        if (velocity.x > 1.0f)
            next.x = t.x - 9.0f;
        else if (velocity.x < -1.0f)
            next.x = t.x + 10.0f * wall->size.x - 1.0f;
        else if (velocity.y > 1.0f)
            next.y = t.y - 9.0f;
        else if (velocity.y < -1.0f)
            next.y = t.y + 10.0f * wall->size.y - 1.0f;
        down = quarterTurns(down, direction);
        velocity = quarterTurns(velocity, direction);
    }
    unit->position = next;

    const Vec3 half{3.0f, 3.0f, 14.0f};
    contactDamage(*this, unit->position - half, unit->position + half);
}

int PlatformScanner::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind, Vec3 dir) {
    return squareBlockerHit(this, attacker, boxMin, boxMax, damage, kind, dir);
}
