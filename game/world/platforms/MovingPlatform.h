#pragma once
// MovingPlatform: the base of every platform, the game objects of group 3 that the player stands on,
// is pushed by and rides. It adds three operations to Thingy through which the player's collision code
// and World::isPointInPlatform treat every platform alike:
// - getDelta: the displacement a point carried by the platform made in the platform's last update;
// - collideBox: pushes a box out of the platform and says which way it went;
// - containsPoint: whether a point lies strictly inside the platform's box.
//
// Riding runs in two halves each step: the World updates group 3 before the players, so a platform
// records its displacement first; the player then asks the platform it stood on for it and pushes its
// own box out, which marks the platform as stood on for its next update.
//
// This header is the family's interface: the fields every platform has and the base answers of
// getDelta and containsPoint. The path movement, the parameters and the push itself are each
// platform class's own (collideBox has no shared body here).

#include "engine/math/Math.h"
#include "engine/scene/Unit.h"
#include "game/world/Thingy.h"

class MovingPlatform : public Thingy {
  public:
    explicit MovingPlatform(Quorvan::Unit* unitArg) : Thingy(unitArg, 3) {
        using namespace Quorvan;
        boxSize = Vec3{20.0f, 10.0f, 20.0f};
        boxAnchor = Vec3{5.0f, 5.0f, 10.0f};
        // The spawn rotation only chooses the direction of travel; the mesh is shown unturned.
        quatAxisX(axis, unit->rotation);
        startPosition = unit->position;
        unit->rotation = Quat{};
        if (unit->getMeshName() == "tiles/forest/p1shroom") {
            boxSize = Vec3{10.0f, 4.0f, 20.0f};
            boxAnchor = Vec3{5.0f, 2.0f, 10.0f};
        }
    }

    Quorvan::Vec3 startPosition;     // start of the path: the unit position at construction
    Quorvan::Vec3 axis;              // direction of the path: the x axis of the spawn rotation
    float range = 60.0f;             // length of the path
    float phase = 0.0f;              // 0..1 start to end, 1..2 back
    float rate = 0.5f;               // phase units per second
    float period = 4.0f;             // seconds of one back-and-forth
    float easeTime = 0.4f;           // seconds of easing at each turn
    float pauseTime = 0.0f;          // the circling platform's rest
    Quorvan::Vec3 boxSize;           // width, height, depth of the box
    Quorvan::Vec3 boxAnchor;         // from the unit position to the box's left, bottom and back faces
    Quorvan::Vec3 delta;             // displacement of the unit in the last update
    Quorvan::Vec3 lastPushPosition;  // where collideBox put the last box it pushed
    int stoodOn = 0;                 // a box was pushed out on top since the last update

    // Never struck.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override {
        return ignoreHit(this, attacker, boxMin, boxMax, damage, kind, direction);
    }

    // Writes into out the displacement that the point, carried by the platform, made in the platform's
    // last update, and returns out. Base: delta, whatever the point.
    virtual Quorvan::Vec3* getDelta(Quorvan::Vec3* out, float /*x*/, float /*y*/, float /*z*/) {
        *out = delta;
        return out;
    }
    // Pushes a box out of the platform. position is the box's bottom centre and is moved in place;
    // the box spans x +- halfSize.x and y from position.y to position.y + 2 halfSize.y. velocity is the
    // caller's own and some platforms change it. normal receives the push direction ((0, 0, 0) when the
    // box does not touch) and is returned; a normal with y > 0 means the box stands on the platform.
    virtual Quorvan::Vec3* collideBox(Quorvan::Vec3* normal, Quorvan::Vec3* position,
                                      const Quorvan::Vec3* halfSize, Quorvan::Vec3* velocity) = 0;
    // Strictly inside the box in x and y; z is ignored.
    virtual bool containsPoint(float x, float y, float /*z*/) {
        float left = unit->position.x - boxAnchor.x;
        float bottom = unit->position.y - boxAnchor.y;
        return left < x && x < left + boxSize.x && bottom < y && y < bottom + boxSize.y;
    }
};
