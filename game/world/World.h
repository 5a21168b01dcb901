#pragma once
// World: the container of every game object of the running level, its spawn factory by type id, and
// the queries through which objects find and strike each other.
//
// One World lives for the whole run (the Game owns it). Each level session hands it the level scene,
// updates it once per step and clears it at a restart and at the end. The World owns every object in
// its lists and deletes each exactly once: in update() when it is dead, or in clear(); after deleting
// an object it destroys the object's unit in the level scene. It owns neither the scene nor the trail
// workspace (the session does, and clears the world before it deletes either).
//
// The trail panel (the panel of the trail workspace, whose GUI coordinates are world coordinates)
// holds every flat picture of the level: bullet trails, beams, rails, fields, a cutscene's letters.
// Everyone goes into it through the world: createTrailBitmap / createTrailText make a picture there
// (null while no session gives a workspace) and removeTrailObject takes one out; clear() removes
// every picture still there.
//
// The groups are named in game/world/ThingyGroup.h. An index into a group's list is the object's slot;
// objects never move to another slot. Every object of the Platforms group is a MovingPlatform, read as
// one through asPlatform, and every one of the Players group a Player, read through asPlayer; the two
// classes of the Carts group are told apart by their type ids (asMovingLadder in
// game/world/MovingLadder.h).
//
// Objects may spawn and kill others from inside their update or hit: an object appended during the
// update pass is updated in the same pass once its slot comes; nothing is deleted except by the pass
// itself at the object's own slot.
//
// Links between objects: a pointer to an object is good until the next pass or clear at most. Anything
// that keeps an object across updates (an event its spawned object, a player its platform, a bullet its
// weapon, a rider its mount) keeps a ThingyRef (ref()) and resolves it before each use (resolve()), as
// it keeps a running effect in a Quorvan::EffectHandle. The world tells no object of a deletion.
//
// What keeps units in the level scene or pictures in the trail panel without being an object (a
// cutscene's props and letters) watches the clear (ClearWatcher): it is told before anything goes,
// takes out what it made and keeps no pointer into the scene or the panel, so nothing of a cleared
// level can pass for its own, whatever new object takes the old one's address.

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "engine/math/Math.h"
#include "game/world/ThingyGroup.h"
#include "game/world/ThingyRef.h"

namespace Quorvan {
class GuiBitmap;
class GuiObject;
class GuiSceneWorkspace;
class GuiText;
class Scene;
class Unit;
struct Timer;
}  // namespace Quorvan

class MovingPlatform;
class Player;
class Thingy;

// The platform an object is, by its group alone: every object of the Platforms group is a
// MovingPlatform (the factory table's test holds every class to it). Null for null and for an object
// of any other group.
MovingPlatform* asPlatform(Thingy* thingy);
// The player an object is: an object of the Players group that is a Player (every class of the
// factory table is; a test's stand-in of the group need not be). Null for null, for an object of any
// other group and for one of the group that is no Player.
Player* asPlayer(Thingy* thingy);
const Player* asPlayer(const Thingy* thingy);

// Makes the object of one class around a new unit.
using ThingyCreator = Thingy* (*)(Quorvan::Unit* unit);
// The class of a type id, or null for an id without one: the world spawns through the one it is given
// (the Game gives it the factory table's).
using ThingyFinder = ThingyCreator (*)(int typeId);

// Told by the world at the start of its next clear(), once, while the level scene, the trail panel
// and everything in them still stand: the watcher removes what it made there and forgets it.
class ClearWatcher {
  public:
    virtual void beforeClear() = 0;

  protected:
    ~ClearWatcher() = default;
};

class World {
  public:
    static constexpr int kGroupCount = ThingyGroup::Count;

    // Ten empty groups and the timer "game", which must exist already; objects are made through
    // finder (without one, no id has a class).
    explicit World(ThingyFinder finder = nullptr);
    // Releases the lists only: every object must be gone through clear() by now.
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    std::vector<Thingy*> groups[kGroupCount];  // a slot holds null once its object is deleted
    std::list<int> freeSlots[kGroupCount];     // emptied slots: added at the back, taken from the front
    int groupCount = kGroupCount;
    Quorvan::Scene* levelScene = nullptr;                  // set by the session; units and effects go here
    Quorvan::Timer* gameTimer = nullptr;                   // "game": every unit the factory makes runs on it
    Quorvan::GuiSceneWorkspace* trailWorkspace = nullptr;  // set by the session with the scene
    ThingyFinder findClass = nullptr;                      // spawnThingy's

    // How far a point lies from the screen centre, in half-screens (the game camera's screenDistance);
    // an object that removes itself off screen goes beyond 1.2. Until a session connects its camera
    // here, nothing counts as off screen.
    std::function<float(float x, float y, float z)> screenDistance;

    // Creates the object of typeId's class around a new unit of the named mesh, on the timer "game",
    // and stores it in its group, writing its slot and a new serial into it. Null, with the log line
    // "No Thingy Spawned", without a level scene (no unit is made) or for an id without a class (the
    // unit stays in the scene as scenery). The last argument is ignored.
    Thingy* spawnThingy(int typeId, const std::string& meshName, Quorvan::Vec3 position,
                        Quorvan::Quat rotation, int unused = 0);
    // The ref of an object of this world; an empty ref for null or for an object the world did not
    // spawn.
    ThingyRef ref(const Thingy* thingy) const;
    // The object a ref names while it is in its slot; null for an empty ref, an emptied slot or a slot
    // that holds another object. An object whose dead flag is set still resolves until the pass
    // deletes it.
    Thingy* resolve(ThingyRef ref) const;

    // One pass over all objects: the groups from the last down to the first (Players), slots upward.
    // An object on a paused timer is neither updated nor animated; an off-screen or dead one is
    // deleted all the same. The dead rule: an object whose flag is already set when its slot comes is
    // deleted without another update (one that sets its own flag in its update is deleted right after
    // it), so no class ever runs once more after its end.
    void update();
    // Tells the watchers (and lets them go), deletes every object (the players last) and empties every
    // list, then the pictures left in the trail panel.
    void clear();
    // The watcher (not yet watching) is told at the next clear(); one that goes before it unwatches.
    // Unwatching one that is not watching does nothing.
    void watchClear(ClearWatcher* watcher);
    void unwatchClear(ClearWatcher* watcher);

    // The object of the group whose unit is nearest the point (3D); the lower slot on a tie; dead
    // objects count; null for an empty group.
    Thingy* findNearest(int group, float x, float y, float z) const;
    // Appends every object of the group in slot order; out is not cleared.
    void collectGroup(int group, std::vector<Thingy*>& out) const;
    // Appends, in slot order, the objects of the group within radius of the point (distance <= radius).
    void collectInRadius(int group, std::vector<Thingy*>& out, float x, float y, float z, float radius) const;
    // Appends, in slot order, the players (the Players group) whose unit lies strictly inside the box.
    void collectInBox(std::vector<Thingy*>& out, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax) const;
    // The same over any group, in the argument order some callers use.
    void collectInBox(int group, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, std::vector<Thingy*>& out) const;
    // Damage through a box: each live object of the group whose bounds, grown by its boxHalfExtents,
    // overlap the box strictly in x and y (z is not tested) is asked through Thingy::hit; objects
    // flagged dead are skipped. Returns the first non-zero answer, or with all the last positive one;
    // a negative answer ends the query at once.
    int hitBox(int group, Thingy* attacker, Quorvan::Vec3 boxMin, Quorvan::Vec3 boxMax, float damage,
               int kind, Quorvan::Vec3 direction, bool all);
    // The all flag of the hitBox query that is asking an object now (false outside one), for a
    // struck object that records how it was struck.
    bool queryStrikesAll() const { return queryAll_; }
    // True when a moving platform (of the Platforms group) contains the point.
    bool isPointInPlatform(float x, float y, float z) const;

    // A flat picture placed in the level: a bitmap of the texture in the trail panel at the point, of
    // that size. The panel owns it; its maker removes it with removeTrailObject when it goes. Null
    // while no session gives a trail workspace.
    Quorvan::GuiBitmap* createTrailBitmap(Quorvan::Vec3 at, float width, float height,
                                          const std::string& texture);
    // A text in the trail panel at the point, of that box, owned and removed as a bitmap is; its maker
    // gives it its font, size and text. Null while no session gives a trail workspace.
    Quorvan::GuiText* createTrailText(Quorvan::Vec3 at, float width, float height);
    // Unlinks and deletes an object of the trail panel; nothing for null or without a workspace.
    void removeTrailObject(Quorvan::GuiObject* object);

  private:
    // Deletes the object in a slot of a group and destroys its unit.
    void deleteAt(int group, size_t slot);

    // The next object's serial: counts up for the whole life of the world, clear() included, so no
    // two objects of a run share one.
    std::uint64_t nextSerial_ = 1;
    bool queryAll_ = false;  // the running hitBox query's all flag; nested queries restore it
    std::vector<ClearWatcher*> clearWatchers_;  // not owned
};
