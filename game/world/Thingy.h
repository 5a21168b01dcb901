#pragma once
// Thingy: the base of every game object (players, bullets, enemies, bosses, platforms, ladders, carts,
// rails, pickups, doors, decals, scenery), and the helpers every game object shares.
//
// Lifetime: the World creates an object with new through its spawn factory (the base part, then its
// class's constructor, then the factory stores the type id), updates it every step its unit's timer
// runs, and deletes it in its pass once `dead` is set; then it destroys the object's unit. No object
// ever deletes itself or another: it sets its own or the other's `dead`. The object does not own its
// unit; it owns whatever further units, effects and GUI objects it makes, and releases them in its
// destructor.
//
// An object that a level event spawned carries that event's index in `linkedEvent` and, no later than
// the update in which its `dead` gets set, tells the event it is gone (the notices, below). An
// object keeps another across updates only as a ThingyRef (World::ref, World::resolve), never as a
// pointer.

#include <cstdint>
#include <string>

#include "engine/math/Math.h"
#include "game/base/AnimationPlay.h"  // playAnimation, shared by every game object
#include "game/level/TileDef.h"
#include "game/world/Effects.h"  // spawnEffect, shared by every game object
#include "game/world/ThingyGroup.h"

namespace Quorvan {
class Scene;
class Unit;
}  // namespace Quorvan

class TileMap;
class World;

class Thingy {
  public:
    // The base part of every object: its unit and its group (a ThingyGroup, fixed by the class).
    Thingy(Quorvan::Unit* unit, int group);
    virtual ~Thingy();
    Thingy(const Thingy&) = delete;
    Thingy& operator=(const Thingy&) = delete;

    Quorvan::Vec3 velocity;            // units per second; each class integrates it itself
    int typeId = 0;                    // the id it was spawned with; set by the factory after construction
    Quorvan::Unit* unit;               // shows the object; its position is the object's position
    int group;                         // the World group list it lives in
    bool dead = false;                 // the World deletes the object in its next pass over its group
    bool removeWhenOffScreen = false;  // dead once the unit lies beyond 1.2 screen distances
    float health = 0.0f;
    float maxHealth = 0.0f;
    int linkedEvent = -1;      // the spawning level event's index; -1 when no event spawned it
    int slot = -1;             // its index in its group's list; written by World::spawnThingy
    std::uint64_t serial = 0;  // unique in the run, written by World::spawnThingy; 0 outside a world
    float hitFlash = -1.0f;    // strength of the red hit tint: 1 after a hit, fading to 0
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // base colour the hit tint is mixed from
    Quorvan::Vec3 boxOffset{0.0f, 5.0f, 0.0f};   // centre of the object's own box from the unit position
    Quorvan::Vec3 boxHalfExtents;                // how far World::hitBox grows the unit's bounds

    // One update step while the unit's timer runs: time is that timer's total, dt its step. Base:
    // nothing.
    virtual void update(float time, float dt);
    // Moves the object to the point (the teleport event). Base: nothing; the players override it.
    virtual void teleport(float x, float y, float z);
    // Asked by World::hitBox when the query box touches the object's grown bounds. The result says what
    // happened: 0 the box missed the object (its own test failed, or it cannot be struck), a positive
    // value it was struck (whether or not it took damage), a negative value stops the whole query at
    // once (armour). kind is read by no class; direction is the attacker's push, (0, 0, 0) for contact.
    // Base: hitFlash 1 and the result 1, with no box test of its own.
    virtual int hit(Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage, int kind,
                    Quorvan::Vec3 direction);
    // One numeric parameter of the spawning event, once per "param" line in file order, right after
    // the spawn. Base: nothing.
    virtual void setParam(int key, float value);
    // The spawning ThingyEvent was activated (doors toggle, bosses start). Base: nothing.
    virtual void activate();
    // Fades the hit tint by 3 per second and writes it into the unit's materials. Most classes call it
    // at the end of their update; time is not used.
    virtual void updateHitFlash(float time, float dt);
    // What the game camera adds to the unit's position when it follows the object. Base: nothing;
    // the players look ahead by their camera offset.
    virtual Quorvan::Vec3 cameraLookOffset() const { return Quorvan::Vec3{}; }

    // colour from the unit's materials: the last material named exactly "edge" whose colour is not
    // white; white otherwise.
    void initMaterialColours();
};

// The notices to the spawning event (Thingy::linkedEvent, EventManager::notifySpawnDone). Each one
// fires the event's triggers, and a SpawnEnemyEvent lets go of its object and may spawn again, so an
// object tells its event once: its death, its removal or the end of its dying phase tells the event
// and forgets it (tellSpawningEventAndForget, or markDead), and whatever would tell it again
// afterwards (a second killing hit in the same step, the removal of an object told at its killing
// hit, a dying object leaving the screen) finds no event and tells nothing. Three classes tell twice
// on purpose: the horse bandits (EnemyHorseBandit, SpaceHorse) and BigMacBoss tell their event at the
// killing hit, so that the level answers the kill at once, and again at their removal. That early
// notice alone keeps the link (tellSpawningEventAndKeep); the removal forgets it as every other does.
// Both do nothing for an object no event spawned, or while no level runs.

// Tells the spawning event that the object is gone and unlinks the object: its last notice.
void tellSpawningEventAndForget(Thingy& object);
// Tells the spawning event and keeps the link, for the early notice of the objects that are told of
// twice; their removal gives the second through tellSpawningEventAndForget.
void tellSpawningEventAndKeep(const Thingy& object);
// The dead flag and the last notice: how an object ends that sets its own flag (it left the screen,
// its dying phase is over).
void markDead(Thingy& object);

// The hit of an object that can never be struck: always 0.
int ignoreHit(Thingy* self, Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage,
              int kind, Quorvan::Vec3 direction);

// A blood decal (type id 100, mesh "blood1".."blood3" chosen at random) at the point, turned about y
// by (side - 1) x pi/2: callers pass +1 or -1 for the side the hit came from.
void spawnBlood(World* world, float x, float y, float z, int side);

// Poses one bone of the unit's skeleton directly: its local rotation becomes its bind rotation times a
// turn of angle radians about the axis (unit length). The skeleton's next update builds the pose
// from it. Nothing for a unit without a skeleton or a skeleton without that bone.
void turnBone(Quorvan::Unit* unit, int bone, float angle, Quorvan::Vec3 axis);

// Moves the object's unit out of the solid tiles of the game's tile map. The box is size.x wide and
// size.y high with its bottom edge on unit position - offset; normal receives the push direction
// (+1 x: pushed right, +1 y: standing on a floor, -1 y: head against a ceiling) and is returned.
// mask names the tiles the box's probes stop at (solid by default; the boss clone adds the one-way
// bit 4 while it stands); the neighbour tests that choose a push's direction ask solid tiles alone.
Quorvan::Vec3& collideBoxWithTiles(Thingy* object, Quorvan::Vec3& normal, Quorvan::Vec3 size,
                                   Quorvan::Vec3 offset, int mask = kTileSolid);
// The same against a given tile map (none: nothing is solid).
Quorvan::Vec3& collideBoxWithTiles(const TileMap* map, Thingy* object, Quorvan::Vec3& normal,
                                   Quorvan::Vec3 size, Quorvan::Vec3 offset, int mask = kTileSolid);
