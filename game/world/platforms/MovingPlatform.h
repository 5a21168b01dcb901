#pragma once
// MovingPlatform: the base of every platform, the game objects of group Platforms that the player stands on,
// is pushed by and rides, and itself the plain moving platform (type id 18), which runs its path
// back and forth with eased turns and spins its mesh's second bone. It adds three operations to
// Thingy through which the player's collision code and World::isPointInPlatform treat every platform
// alike:
// - getDelta: the displacement a point carried by the platform made in the platform's last update;
// - collideBox: pushes a box out of the platform and says which way it went;
// - containsPoint: whether a point lies strictly inside the platform's box.
//
// Riding runs in two halves each step: the World updates group Platforms before the players, so a platform
// records its displacement first; the player then asks the platform it stood on for it and pushes its
// own box out, which marks the platform as stood on for its next update.
//
// The box spans x from unit.x - boxAnchor.x to that + boxSize.x and y from unit.y - boxAnchor.y to
// that + boxSize.y; z is ignored. Platforms are never struck and never die by themselves.
//
// Every object of group Platforms is a MovingPlatform, and this constructor is the only one that puts an
// object there: asPlatform (game/world/World.h) reads one from its group.

#include "engine/math/Math.h"
#include "game/world/Thingy.h"
#include "game/world/platforms/PlatformPath.h"

class MovingPlatform : public Thingy {
  public:
    // The Thingy part in group Platforms, the box (20, 10, 20) from (5, 5, 10), the path from the spawn
    // position along the spawn rotation's x axis; the mesh is then shown unturned. The unit stays at
    // its spawn point until the first update or parameter. The mesh "tiles/forest/p1shroom" gets the
    // box (10, 4, 20) from (5, 2, 10).
    explicit MovingPlatform(Quorvan::Unit* unit);

    PlatformPath path;
    Quorvan::Vec3 boxSize;           // width, height, depth of the box
    Quorvan::Vec3 boxAnchor;         // from the unit position to the box's left, bottom and back faces
    Quorvan::Vec3 delta;             // displacement of the unit in the last update
    Quorvan::Vec3 lastPushPosition;  // where collideBox put the last box it pushed
    int stoodOn = 0;                 // a box was pushed out on top since the last update

    // Runs the path one step, records the displacement, spins bone 1 about y (meshes with two bones
    // or more) and clears the stood-on mark.
    void update(float time, float dt) override;
    // Never struck.
    int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
            Quorvan::Vec3 direction) override;
    // The path keys 0..4 (PlatformPath's setParam), then the unit is placed.
    void setParam(int key, float value) override;

    // Writes into out the displacement that the point, carried by the platform, made in the platform's
    // last update, and returns out. Base: delta, whatever the point.
    virtual Quorvan::Vec3* getDelta(Quorvan::Vec3* out, float x, float y, float z);
    // Pushes a box out of the platform. position is the box's bottom centre and is moved in place;
    // the box spans x +- halfSize.x and y from position.y to position.y + 2 halfSize.y. velocity is the
    // caller's own and some platforms read or change it. normal receives the push direction ((0, 0, 0)
    // when the box does not touch) and is returned; a normal with y > 0 means the box stands on the
    // platform. Base: the nearest of the four sides (top first on a tie); on top it marks the platform
    // stood on, and the rail platform (type id 23) also counts a box on solid ground beside it.
    virtual Quorvan::Vec3* collideBox(Quorvan::Vec3* normal, Quorvan::Vec3* position,
                                      const Quorvan::Vec3* halfSize, Quorvan::Vec3* velocity);
    // Strictly inside the box in x and y; z is ignored.
    virtual bool containsPoint(float x, float y, float z);

    // Places the unit at the path's phase.
    void updatePathPosition();

  protected:
    // The push itself, shared by the platforms: when the box touches (edges count), moves it to the
    // nearest of the four sides, writes the side's normal and records lastPushPosition; false, with
    // normal (0, 0, 0) and nothing moved, when it does not touch.
    bool pushBoxOut(Quorvan::Vec3* normal, Quorvan::Vec3* position, const Quorvan::Vec3* halfSize);
    // Runs the path one step and records the displacement in delta.
    void followPath(float dt);
};
