/*
 * Keeps the level's objects in one slot list per group, and creates, updates, finds and deletes
 * them there. A spawn makes a unit, lets the class of the type id build an object round it, and
 * files that object under the group it names for itself. Its slot and serial then form the ref by
 * which others find it again. The update pass is where dead objects leave and their slots become
 * free for later spawns, while a clear empties everything at once. Deleted objects leave null
 * behind, so code that walks a list has to expect gaps.
 */
#include "game/world/World.h"

#include <algorithm>

#include "engine/animation/Skeleton.h"
#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/gui/GuiWorkspace.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Unit.h"
#include "game/world/Thingy.h"
#include "game/world/platforms/MovingPlatform.h"
#include "game/world/player/Player.h"

using Quorvan::Vec3;

namespace {

// Guards the array index: a group number may come from a caller, a ref or an object's own field,
// and a negative one is refused too.
bool validGroup(int group) {
    return group >= 0 && group < World::kGroupCount;
}

float distance(const Vec3& a, float x, float y, float z) {
    return Quorvan::vec3Length(Vec3{a.x - x, a.y - y, a.z - z});
}

}  // namespace

// The static_cast checks nothing at run time, so the group number alone vouches for the class. An
// object of another class filed under Platforms would be read as the wrong type.
MovingPlatform* asPlatform(Thingy* thingy) {
    return thingy && thingy->group == ThingyGroup::Platforms ? static_cast<MovingPlatform*>(thingy) : nullptr;
}

Player* asPlayer(Thingy* thingy) {
    return thingy && thingy->group == ThingyGroup::Players ? dynamic_cast<Player*>(thingy) : nullptr;
}

const Player* asPlayer(const Thingy* thingy) {
    return thingy && thingy->group == ThingyGroup::Players ? dynamic_cast<const Player*>(thingy) : nullptr;
}

World::World(ThingyFinder finder) : findClass(finder) {
    gameTimer = Quorvan::TimerManager::instance()->getTimer("game");
}

World::~World() = default;

Thingy* World::spawnThingy(int typeId, const std::string& meshName, Vec3 position, Quorvan::Quat rotation,
                           int /*unused*/) {
    if (!levelScene) {
        Quorvan::logLine("No Thingy Spawned");
        return nullptr;
    }
    Quorvan::Unit* unit = levelScene->createUnit(meshName, position, rotation);
    // The timer is set before the creator runs, so the object's constructor already finds it on
    // its unit. The skeleton holds a timer pointer of its own and needs the same one, or its
    // animation would not follow the game timer.
    if (gameTimer) {
        unit->timer = gameTimer;
        if (unit->skeleton) unit->skeleton->timer = gameTimer;
    }
    ThingyCreator create = findClass ? findClass(typeId) : nullptr;
    Thingy* thingy = create ? create(unit) : nullptr;
    if (!thingy) {
        // The unit stays in the scene, owned by no object: level files use such ids for scenery.
        Quorvan::logLine("No Thingy Spawned");
        return nullptr;
    }
    thingy->typeId = typeId;
    int g = thingy->group;
    // The group comes from the new object, so it can be checked only once that exists, and must be
    // before it indexes the arrays. Object first, then unit, is the order deleteAt keeps as well.
    if (!validGroup(g)) {
        Quorvan::logLine("No Thingy Spawned");
        delete thingy;
        levelScene->destroyUnit(unit);
        return nullptr;
    }
    // A free slot is taken only while two or more are listed: with exactly one the object is appended
    // and the index stays.
    std::list<int>& free = freeSlots[g];
    // With slots 3 and 5 free, this spawn takes 3 and leaves 5 waiting; the next one, in a list of
    // 8, is appended as slot 8.
    if (free.size() >= 2) {
        int slot = free.front();
        free.pop_front();
        groups[g][slot] = thingy;
        thingy->slot = slot;
    } else {
        thingy->slot = static_cast<int>(groups[g].size());
        groups[g].push_back(thingy);
    }
    // Counting starts at 1 because ref() reads serial 0 as an object that was never spawned here.
    thingy->serial = nextSerial_++;
    return thingy;
}

ThingyRef World::ref(const Thingy* thingy) const {
    if (!thingy || thingy->serial == 0) return ThingyRef{};
    return ThingyRef{thingy->group, thingy->slot, thingy->serial};
}

Thingy* World::resolve(ThingyRef ref) const {
    // The range is tested against the present list, since a clear may have shortened it after the
    // ref was made.
    if (ref.empty() || !validGroup(ref.group) || ref.slot < 0) return nullptr;
    const std::vector<Thingy*>& list = groups[ref.group];
    if (static_cast<size_t>(ref.slot) >= list.size()) return nullptr;
    Thingy* thingy = list[ref.slot];
    // Slots are reused, so the serial decides. If slot 4 held serial 17 and now holds serial 52, a
    // ref kept from the first object gives null and not the newcomer.
    return thingy && thingy->serial == ref.serial ? thingy : nullptr;
}

// The slot must hold an object. It is emptied before the delete, so a query made from the
// destructor no longer finds the object, and the unit pointer is read out while the object still
// exists. The free list is left to the caller: update() records the slot, clear() drops the whole
// list.
void World::deleteAt(int group, size_t slot) {
    Thingy* thingy = groups[group][slot];
    groups[group][slot] = nullptr;
    Quorvan::Unit* unit = thingy->unit;
    delete thingy;
    if (levelScene) levelScene->destroyUnit(unit);
}

void World::update() {
    const int frame = Quorvan::gManagers->renderer->updateCounter;
    for (int g = kGroupCount - 1; g >= 0; --g) {
        // The length is read at every slot: objects appended during the pass are visited in it.
        for (size_t slot = 0; slot < groups[g].size(); ++slot) {
            // An update may spawn into this group and make the vector reallocate, hence the index
            // and no iterator. A newcomer put into a slot already passed, say slot 2 while slot 6
            // is being updated, waits for the next pass.
            Thingy* thingy = groups[g][slot];
            if (!thingy) continue;
            // Flagged from outside since its last update (a bullet's hit, its event): its life is
            // over, so it is not updated again; no death runs twice and nothing is notified twice.
            if (thingy->dead) {
                freeSlots[g].push_back(static_cast<int>(slot));
                deleteAt(g, slot);
                continue;
            }
            Quorvan::Unit* unit = thingy->unit;
            Quorvan::Timer* timer = unit->timer;
            // A unit without a timer still runs, with total and dt both 0. The object goes before
            // its unit, so the unit's own update works from what the object has just set.
            if (!timer || timer->paused == 0.0f) {
                float total = timer ? static_cast<float>(timer->total) : 0.0f;
                float dt = timer ? timer->dt : 0.0f;
                thingy->update(total, dt);
                unit->update(frame);
            }
            if (thingy->removeWhenOffScreen && screenDistance) {
                float d = screenDistance(unit->position.x, unit->position.y, unit->position.z);
                // The distance may have either sign: 1.3 and -1.3 both count as off screen,
                // exactly 1.2 does not. The flag set here is acted on just below, in the same
                // pass.
                if (Quorvan::floatAbs(d) > 1.2f) thingy->dead = true;
            }
            if (thingy->dead) {
                freeSlots[g].push_back(static_cast<int>(slot));
                deleteAt(g, slot);
            }
        }
    }
}

void World::clear() {
    // Told first, while the scene and the panel still hold what they made; each is told once.
    std::vector<ClearWatcher*> watchers;
    // The list is swapped out before the calls, so a watcher may watch or unwatch from beforeClear
    // without disturbing the loop; one added then waits for the next clear. Each watcher in the
    // local copy must stay alive until its call.
    watchers.swap(clearWatchers_);
    for (ClearWatcher* watcher : watchers) watcher->beforeClear();
    for (int g = kGroupCount - 1; g >= 0; --g) {
        for (size_t slot = 0; slot < groups[g].size(); ++slot)
            if (groups[g][slot]) deleteAt(g, slot);
        groups[g].clear();
        // Free slots must go together with the lists, since an old index would lie outside the
        // emptied vector. The serial counter is not reset, so refs from before the clear cannot
        // match later objects.
        freeSlots[g].clear();
    }
    // The trail sprites belong to the objects just deleted.
    if (trailWorkspace) trailWorkspace->panel.clear();
}

void World::watchClear(ClearWatcher* watcher) {
    if (watcher) clearWatchers_.push_back(watcher);
}

void World::unwatchClear(ClearWatcher* watcher) {
    // Takes out each entry equal to the watcher, so one registered twice is gone completely.
    clearWatchers_.erase(std::remove(clearWatchers_.begin(), clearWatchers_.end(), watcher),
                         clearWatchers_.end());
}

Thingy* World::findNearest(int group, float x, float y, float z) const {
    if (!validGroup(group)) return nullptr;
    Thingy* nearest = nullptr;
    float best = 0.0f;
    for (Thingy* thingy : groups[group]) {
        if (!thingy) continue;
        float d = distance(thingy->unit->position, x, y, z);
        // The first object found is taken whatever its distance, so the starting 0 in best is
        // never compared.
        if (!nearest || d < best) {
            nearest = thingy;
            best = d;
        }
    }
    return nearest;
}

void World::collectGroup(int group, std::vector<Thingy*>& out) const {
    if (!validGroup(group)) return;
    for (Thingy* thingy : groups[group])
        if (thingy) out.push_back(thingy);
}

void World::collectInRadius(int group, std::vector<Thingy*>& out, float x, float y, float z,
                            float radius) const {
    if (!validGroup(group)) return;
    for (Thingy* thingy : groups[group]) {
        if (!thingy) continue;
        const Vec3& p = thingy->unit->position;
        if (distance(p, x, y, z) <= radius) out.push_back(thingy);
    }
}

void World::collectInBox(std::vector<Thingy*>& out, Vec3 boxMin, Vec3 boxMax) const {
    collectInBox(ThingyGroup::Players, boxMin, boxMax, out);
}

void World::collectInBox(int group, Vec3 boxMin, Vec3 boxMax, std::vector<Thingy*>& out) const {
    if (!validGroup(group)) return;
    for (Thingy* thingy : groups[group]) {
        if (!thingy) continue;
        const Vec3& p = thingy->unit->position;
        // Only the unit's position is tested, not its bounds: a large object whose centre lies
        // outside is left out, and so is one exactly on a face.
        if (boxMin.x < p.x && p.x < boxMax.x && boxMin.y < p.y && p.y < boxMax.y && boxMin.z < p.z &&
            p.z < boxMax.z)
            out.push_back(thingy);
    }
}

int World::hitBox(int group, Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind,
                  Vec3 direction, bool all) {
    if (!validGroup(group)) return 0;
    int result = 0;
    // A hit may ask a query of its own: the outer query's flag comes back when this one ends.
    struct FlagScope {
        // A reference to the member and a copy of its old value, taken before the new flag is
        // written. The destructor puts the old value back on each of the return paths below.
        bool& flag;
        bool outer;
        ~FlagScope() { flag = outer; }
    } scope{queryAll_, queryAll_};
    queryAll_ = all;
    // By index: a hit may spawn objects into this very group.
    for (size_t slot = 0; slot < groups[group].size(); ++slot) {
        Thingy* thingy = groups[group][slot];
        // A dead object has had its end: a second killing hit must not run its death again.
        if (!thingy || thingy->dead) continue;
        Quorvan::Unit* unit = thingy->unit;
        // Recomputing first undoes the growth left by an earlier query. Otherwise bounds of 0..10
        // with a half extent of 2 would become -2..12, then -4..14 at the next query.
        unit->updateWorldBounds();
        // The grown box stays in the unit until its bounds are next recomputed.
        unit->worldBoxMin -= thingy->boxHalfExtents;
        unit->worldBoxMax += thingy->boxHalfExtents;
        const Vec3& lo = unit->worldBoxMin;
        const Vec3& hi = unit->worldBoxMax;
        if (!(boxMax.x > lo.x && boxMin.x < hi.x && boxMax.y > lo.y && boxMin.y < hi.y)) continue;
        int r = thingy->hit(attacker, boxMin, boxMax, damage, kind, direction);
        if (r == 0) continue;
        result = r;
        // For answers 0, 2, 0, 5 the query returns 2 at once, or 5 with all set. An answer of -1
        // is returned immediately even if a positive one came before it.
        if (!all || r < 0) return r;
    }
    return result;
}

bool World::isPointInPlatform(float x, float y, float z) const {
    for (Thingy* thingy : groups[ThingyGroup::Platforms])
        if (MovingPlatform* platform = asPlatform(thingy); platform && platform->containsPoint(x, y, z))
            return true;
    return false;
}

Quorvan::GuiBitmap* World::createTrailBitmap(Vec3 at, float width, float height, const std::string& texture) {
    if (!trailWorkspace) return nullptr;
    auto* bitmap = static_cast<Quorvan::GuiBitmap*>(
        trailWorkspace->panel.createObject(Quorvan::kGuiBitmap, at.x, at.y, at.z, width, height));
    bitmap->setTexture(texture);
    return bitmap;
}

Quorvan::GuiText* World::createTrailText(Vec3 at, float width, float height) {
    if (!trailWorkspace) return nullptr;
    return static_cast<Quorvan::GuiText*>(
        trailWorkspace->panel.createObject(Quorvan::kGuiText, at.x, at.y, at.z, width, height));
}

void World::removeTrailObject(Quorvan::GuiObject* object) {
    if (object && trailWorkspace) trailWorkspace->panel.removeObject(object);
}
