/*
 * Turns a rail into corner points with cumulative segment lengths, then drives the platform along
 * them by one number, the distance in path.phase, with its signed speed in path.rate. Contacts set
 * stoodOn and lastPushPosition beforehand; update reads them to choose a direction, advances the
 * distance, places the unit on the matching segment and clears the mark. Running off an open end
 * sets falling, after which velocity moves the unit and the rail no longer does.
 */
#include "game/world/platforms/ControlledPlatform.h"

#include <vector>

#include "engine/animation/Skeleton.h"
#include "engine/gui/GuiObject.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/RailWalk.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Vec3;

namespace {

constexpr float kLean = Quorvan::kPi / 50.0f;
const char* const kRailTexture = "town/platformrails";

Quorvan::GuiObject* createCap(World* world, Vec3 at) {
    Quorvan::GuiObject* cap =
        world ? world->createTrailBitmap(Vec3{at.x - 1.5f, at.y - 6.5f, at.z}, 3, 3, kRailTexture) : nullptr;
    if (cap) cap->setTexRect(0.0f, 0.0f, 0.5f, 1.0f);
    return cap;
}

}  // namespace

ControlledPlatform::ControlledPlatform(Quorvan::Unit* unitArg) : MovingPlatform(unitArg) {
    boxAnchor = Vec3{10.0f, 5.0f, 10.0f};
    path.rate = 0.0f;
    buildRailPath();
    path.phase = 0.0f;
    World* world = level::world();
    // The caps sit on the first and last corners, so buildRailPath has to run before this; with no
    // corners both go to the unit's position.
    startCap = createCap(world, pathPoints.empty() ? unit->position : pathPoints.front());
    endCap = createCap(world, pathPoints.empty() ? unit->position : pathPoints.back());
    endClosed = startClosed = true;
    falling = false;
}

ControlledPlatform::~ControlledPlatform() {
    // The caps go too: a platform its event removes in mid-level leaves nothing drawn behind.
    if (World* world = level::world()) {
        for (Quorvan::GuiObject* strip : railSegments) world->removeTrailObject(strip);
        world->removeTrailObject(startCap);
        world->removeTrailObject(endCap);
    }
    railSegments.clear();
}

// Meant to run once per platform: pathPoints is replaced, but pathLengths and railSegments are
// only appended to.
void ControlledPlatform::buildRailPath() {
    if (const TileMap* map = level::tileMap()) {
        const RailWalk walk = walkRail(*map, unit->position, RailRevisit::TryAnotherWay);
        walk.hideCells();
        pathPoints = walk.corners;
        if (walk.closed) pathPoints.back() = unit->position;  // a loop ends exactly where it began
    }

    pathLength = 0.0f;
    World* world = level::world();
    for (size_t i = 0; i + 1 < pathPoints.size(); ++i) {
        const Vec3 a = pathPoints[i];
        const Vec3 d = pathPoints[i + 1] - a;
        const float len = Quorvan::vec3Length(d);
        // Lengths are running totals: segments of 30 and 20 store 30 and 50. This comes before the
        // strip is made, so a missing strip cannot shift the indices.
        pathLengths.push_back(pathLengths.empty() ? len : pathLengths.back() + len);
        Quorvan::GuiObject* strip =
            world ? world->createTrailBitmap(Vec3{a.x, a.y - 5.0f, a.z}, len, 0.4f, kRailTexture) : nullptr;
        if (!strip) continue;
        // The strip runs from its point (5 below the rail) along the segment.
        const float turn = Quorvan::vec3AngleBetween(d, Vec3{1, 0, 0});
        // The angle between two vectors carries no sign, so the segment's y direction supplies it.
        strip->rotation = d.y < 0.0f ? -turn : turn;
        strip->setTexRect(0.0f, 0.0f, len / 10.0f, 1.0f);
        railSegments.push_back(strip);
    }
    if (!pathLengths.empty()) pathLength = pathLengths.back();
}

void ControlledPlatform::setParam(int key, float value) {
    if (key == 0) {
        if (pathLength > 0.0f) path.phase = value / pathLength;
    } else if (key == 1) {
        startClosed = value != 0.0f;
        if (startCap) startCap->visible = startClosed;
    } else if (key == 2) {
        endClosed = value != 0.0f;
        if (endCap) endCap->visible = endClosed;
    }
}

void ControlledPlatform::update(float /*time*/, float dt) {
    float& s = path.rate;
    float& distance = path.phase;
    const Vec3 before = unit->position;

    // The rider's side drives it, and that side dips at once.
    float lean = 0.0f;
    if (stoodOn != 0) {
        const bool left = lastPushPosition.x <= before.x;
        // From rest, full speed takes half a second (40 / 80) and a full reversal one second;
        // without a rider the platform coasts to a stop at half that rate.
        s = Quorvan::floatApproach(s, left ? -40.0f : 40.0f, 80.0f * dt);
        lean = left ? kLean : -kLean;
    } else {
        s = Quorvan::floatApproach(s, 0.0f, 40.0f * dt);
    }
    Quorvan::Quat tilt{Quorvan::floatCos(lean / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(lean / 2.0f)};
    Quorvan::quatNormalize(tilt);
    unit->rotation = tilt;

    if (!falling) {
        // The clamp lands the distance exactly on an end, which the tests below rely on. They also
        // check the sign of s, so a platform resting at an end can still be driven away from it.
        distance = Quorvan::floatClamp(distance + s * dt, 0.0f, pathLength);
        const size_t n = pathPoints.size();
        if (distance >= pathLength && s > 0.0f) {
            if (endClosed) {
                s = 0.0f;
            } else if (n > 1) {
                Quorvan::vec3Normalized(velocity, pathPoints[n - 1] - pathPoints[n - 2]);
                velocity *= s;
                falling = true;
            }
        }
        if (distance <= 0.0f && s < 0.0f) {
            if (startClosed) {
                s = 0.0f;
            } else if (n > 1) {
                // Back out of the start along the first segment.
                Quorvan::vec3Normalized(velocity, pathPoints[1] - pathPoints[0]);
                // s is negative here, so scaling the first segment's direction by it points the
                // velocity backwards, out of the start.
                velocity *= s;
                falling = true;
            }
        }
        if (pathLength > 0.0f) {
            // Finds the first segment whose running total reaches the distance. With totals 30 and
            // 50, distance 40 picks i = 1, and f = (40 - 30) / 20 = 0.5 puts the unit midway
            // between points 1 and 2.
            for (size_t i = 0; i < pathLengths.size(); ++i) {
                if (pathLengths[i] < distance) continue;
                const float previous = i == 0 ? 0.0f : pathLengths[i - 1];
                const float length = pathLengths[i] - previous;
                if (length > 0.0f) {
                    const float f = (distance - previous) / length;
                    unit->position = pathPoints[i] * (1.0f - f) + pathPoints[i + 1] * f;
                }
                break;
            }
        }
    }
    // Tested again rather than in an else, so the step that leaves the rail already moves by
    // velocity.
    if (falling) {
        velocity.y -= 200.0f * dt;
        unit->position += velocity * dt;
    }
    delta = unit->position - before;

    // Three wheels turn with the distance, the middle one the other way.
    if (unit->skeleton && unit->skeleton->bones.size() >= 4) {
        const float a = distance * 0.1f;
        for (int b = 1; b <= 3; ++b) turnBone(unit, b, b == 2 ? -a : a, Vec3{0, 0, 1});
    }
    stoodOn = 0;
}
