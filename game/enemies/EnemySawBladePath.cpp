/*
 * Turns a traced rail into a list of corners with running lengths, then moves the saw by a single
 * distance along it. Each update advances and clamps that distance, settles what happens at the
 * two ends, and converts the distance back to a position. Once the saw leaves an open end, its
 * velocity under gravity takes over and the rail is no longer consulted. Contact and spin are
 * handled the same way in both cases.
 */
#include "game/enemies/EnemySawBladePath.h"

#include "engine/gui/GuiObject.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/RailWalk.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Vec3;

EnemySawBladePath::EnemySawBladePath(Quorvan::Unit* unitArg) : EnemySawBlade(unitArg) {
    path.rate = 0.0f;
    buildPath();
    path.phase = 0.0f;
    // Without a traced rail both stops sit at the spawn position.
    const Vec3 first = points.empty() ? unit->position : points.front();
    const Vec3 last = points.empty() ? unit->position : points.back();
    for (int end = 0; end < 2; ++end) {
        const Vec3 at = end == 0 ? first : last;
        Quorvan::GuiBitmap* cap =
            makeSprite(Vec3{at.x - 1.5f, at.y - 1.5f, at.z}, 3.0f, 3.0f, 0.0f, 0.0f, 0.5f, 1.0f);
        // The stop is made transparent and not invisible, so keys 1 and 2, which set visible,
        // cannot bring it into view on a loop.
        if (cap && closedLoop) cap->colour[3] = 0.0f;  // a loop has no ends to show
        (end == 0 ? startCap : endCap) = cap;
    }
    stopAtEnd = true;
    path.rate = kDefaultSpeed;
    stopAtStart = true;
    flyingOff = false;
}

// railSprites also holds both stops, so this one loop removes everything the saw has drawn.
EnemySawBladePath::~EnemySawBladePath() {
    World* world = level::world();
    if (!world) return;
    for (Quorvan::GuiObject* sprite : railSprites) world->removeTrailObject(sprite);
}

Quorvan::GuiBitmap* EnemySawBladePath::makeSprite(Vec3 at, float width, float height, float u, float v,
                                                  float w, float h) {
    World* world = level::world();
    Quorvan::GuiBitmap* sprite =
        world ? world->createTrailBitmap(at, width, height, "town/platformrails") : nullptr;
    if (!sprite) return nullptr;
    sprite->setTexRect(u, v, w, h);
    railSprites.push_back(sprite);
    return sprite;
}

void EnemySawBladePath::buildPath() {
    TileMap* map = level::tileMap();
    if (!map) return;
    const RailWalk walk = walkRail(*map, unit->position, RailRevisit::Retrace);
    walk.hideCells();  // the strips stand in for the rail's meshes
    points = walk.corners;
    closedLoop = walk.closed;

    // Corners 30 and then 40 apart give the running lengths 30 and 70, one entry per segment, so
    // entry k always has a corner k + 1.
    float total = 0.0f;
    for (size_t k = 0; k + 1 < points.size(); ++k) {
        const Vec3 segment = points[k + 1] - points[k];
        const float length = Quorvan::vec3Length(segment);
        total += length;
        cumulativeLengths.push_back(total);
        // The texture repeats once per 10 units of length. The length was recorded before this, so
        // the rail can be followed even when no strip is made.
        Quorvan::GuiBitmap* strip = makeSprite(points[k], length, 0.4f, 0.0f, 0.0f, length / 10.0f, 1.0f);
        if (!strip) continue;
        // The angle between two vectors has no sign, so a segment that goes down needs it negated:
        // (10, -10) gives 45 degrees, used as -45.
        const float angle = Quorvan::vec3AngleBetween(Vec3{1, 0, 0}, segment);
        strip->rotation = segment.y < 0.0f ? -angle : angle;
    }
    totalLength = cumulativeLengths.empty() ? 0.0f : cumulativeLengths.back();
}

void EnemySawBladePath::update(float time, float dt) {
    // These are references into the inherited record, so every change below persists to the next
    // step.
    float& distance = path.phase;
    float& speed = path.rate;
    if (!flyingOff) {
        // The clamp drops any overshoot: at 99 of 100 with speed 40 and a step of 0.1, the saw
        // lands on exactly 100.
        distance = Quorvan::floatClamp(distance + speed * dt, 0.0f, totalLength);
        // The flight direction comes from an end segment, which needs two corners; with fewer the
        // saw stays at the end.
        const bool canLeave = points.size() >= 2;
        if (distance >= totalLength && speed > 0.0f) {
            if (stopAtEnd) {
                if (closedLoop)
                    distance = 0.0f;
                else
                    speed = -speed;
            } else if (canLeave) {
                Vec3 along;
                Quorvan::vec3Normalized(along, points[points.size() - 1] - points[points.size() - 2]);
                velocity = along * speed;
                flyingOff = true;
            }
        }
        if (distance <= 0.0f && speed < 0.0f) {
            if (stopAtStart) {
                if (closedLoop) {
                    // The distance was clamped to 0, so this moves it to the last point. The end
                    // test above needs a positive speed and does not send it back.
                    distance += totalLength;
                } else {
                    distance = -distance;
                    speed = -speed;
                }
            } else if (canLeave) {
                Vec3 along;
                Quorvan::vec3Normalized(along, points[1] - points[0]);
                velocity = along * speed;  // off the start: the speed is negative
                flyingOff = true;
            }
        }
        // On the step that leaves the rail the saw is still placed on the end point; the flight
        // starts with the next update.
        placeOnPath();
    } else {
        velocity.y -= 200.0f * dt;
        unit->position += velocity * dt;
    }
    hurtPlayers();
    // The turn follows the time and not the distance, so a saw with speed 0 still spins.
    spinTo(3.0f * kPi * time);
}

void EnemySawBladePath::placeOnPath() {
    if (totalLength <= 0.0f) return;
    const float distance = path.phase;
    for (size_t k = 0; k < cumulativeLengths.size(); ++k) {
        // The first segment that ends at or beyond the distance is the right one. With running
        // lengths 30 and 70, distance 50 falls in the second: (50 - 30) / 40 = 0.5, its midpoint.
        if (cumulativeLengths[k] < distance) continue;
        const float before = k == 0 ? 0.0f : cumulativeLengths[k - 1];
        const float length = cumulativeLengths[k] - before;
        if (length > 0.0f) {
            const float s = (distance - before) / length;
            unit->position = points[k] * (1.0f - s) + points[k + 1] * s;
        }
        return;
    }
}

// The base class's keys are replaced, not extended. A negative speed runs toward the first point.
// Key 1 or 2 with a nonzero value sent after key 3 makes that stop visible again.
void EnemySawBladePath::setParam(int key, float value) {
    switch (key) {
        case 0:
            if (totalLength > 0.0f) path.rate = value;
            break;
        case 1:
            stopAtStart = value != 0.0f;
            if (startCap) startCap->visible = stopAtStart;
            break;
        case 2:
            stopAtEnd = value != 0.0f;
            if (endCap) endCap->visible = stopAtEnd;
            break;
        case 3:
            for (Quorvan::GuiObject* sprite : railSprites) sprite->visible = false;
            break;
        default:
            break;
    }
}
