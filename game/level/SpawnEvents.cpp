/*
 * Turns level events into game objects. Activation, the update step or the level start leads to
 * spawnForEvent, which asks the world for the object and ties it to the event; the object's end
 * comes back through onSpawnDone, which fires the event's triggers. Events that follow their
 * object keep a ThingyRef and go through resolve, keep and release, so an object the world has
 * already deleted reads as none. The rail event works differently: it spawns its object directly
 * and walks its triggers as links between points.
 */
#include "game/level/SpawnEvents.h"

#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Managers.h"
#include "engine/math/Random.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Unit.h"
#include "engine/scene/UnitManager.h"
#include "game/base/Level.h"
#include "game/level/EventBlock.h"
#include "game/level/EventManager.h"
#include "game/level/GameCamera.h"
#include "game/world/RailThingy.h"
#include "game/world/Thingy.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::Vec3;

namespace {

// The distances are in the units of GameCamera::screenDistance. The despawn limit lies well beyond
// the outer edge of the band (2.6 against 1.5), so an enemy spawned in the band is not removed
// again at once by a small camera move.
constexpr float kRespawnDelay = 3.0f;
constexpr float kDespawnDistance = 2.6f;
constexpr float kBandInner = 1.25f;
constexpr float kBandOuter = 1.5f;

void preloadMaterials(const std::string& meshName) {
    Quorvan::gManagers->unitManager->preloadMaterials(meshName);
}

// The object a ref names while it lives, else null; a ref whose object is gone is emptied.
Thingy* resolve(ThingyRef& ref) {
    World* world = level::world();
    Thingy* object = world ? world->resolve(ref) : nullptr;
    if (!object) ref = ThingyRef{};
    return object;
}

// The ref an event keeps of an object it spawned (empty for none).
ThingyRef keep(Thingy* object) {
    World* world = level::world();
    return world ? world->ref(object) : ThingyRef{};
}

// Lets go of an object: the world removes it once it is off screen.
void release(ThingyRef& ref) {
    // The object may stay in view for a while after this. The event has already forgotten it, so
    // it can spawn a successor while the old one is still there.
    if (Thingy* object = resolve(ref)) object->removeWhenOffScreen = true;
    ref = ThingyRef{};
}

}  // namespace

Thingy* spawnForEvent(Event& event, int typeId, const std::string& meshName, Vec3 position,
                      Quorvan::Quat rotation) {
    World* target = level::world();
    if (!target) return nullptr;
    Thingy* object = target->spawnThingy(typeId, meshName, position, rotation, 0);
    if (!object) return nullptr;
    // The link and the parameters arrive after spawnThingy has returned, so the object cannot rely
    // on them while it is being created. With a repeated key, the later value is set last.
    object->linkedEvent = event.index;
    for (const EventParam& param : event.params) object->setParam(param.key, param.value);
    return object;
}

// ---- SpawnEnemyEvent ---------------------------------------------------------------------------------

SpawnEnemyEvent::SpawnEnemyEvent(const EventBlock& block) : meshName(block.meshName), typeId(block.typeId) {
    position = block.position;
    rotation = block.rotation;
    updatable = true;
    preloadMaterials(meshName);
}

void SpawnEnemyEvent::activate() {
    // Only the change from inactive to active forces a spawn; activating an armed spawner again
    // changes nothing.
    if (!active) forceSpawn = true;
    active = true;
}

void SpawnEnemyEvent::reset() {
    release(spawned);
    Event::reset();
}

void SpawnEnemyEvent::update(float /*time*/, float dt) {
    GameCamera* camera = level::camera();
    // One of three things happens per update: watch the living object, count the delay down, or
    // look for a chance to spawn. An object that vanished without calling onSpawnDone leaves the
    // delay as it was, so at 0 the spawn test runs in the same update.
    if (Thingy* object = resolve(spawned)) {
        if (camera && camera->screenDistance(object->unit->position) > kDespawnDistance) {
            object->dead = true;
            spawned = ThingyRef{};
        }
    } else if (respawnDelay > 0) {
        respawnDelay -= dt;
    } else if (camera) {
        const float d = camera->screenDistance(position + Vec3{0, 10, 0});
        // Both limits are exclusive. A spot at 1.4 spawns, one at 0.5 spawns only when forced, and
        // one at 2.0 does not spawn even then.
        const bool inBand = d < kBandOuter && d > kBandInner;
        if (!inBand) spawnFailed = false;
        if (d < kBandOuter && (inBand || forceSpawn) && !spawnFailed) {
            spawned = keep(spawnForEvent(*this, typeId, meshName, position, rotation));
            // A forced spawn that fails outside the band needs no mark, since forceSpawn is
            // cleared below and the attempt is not repeated.
            spawnFailed = spawned.empty() && inBand;
        }
    }
    // The force lasts for a single update, even one spent on a living object or on the respawn
    // delay.
    forceSpawn = false;
}

void SpawnEnemyEvent::onSpawnDone() {
    fireTriggers();
    respawnDelay = kRespawnDelay;
    // Emptied here so that the next update starts on the delay, even if the world has not deleted
    // the object yet.
    spawned = ThingyRef{};
}

// ---- RepeatedSpawnEvent ------------------------------------------------------------------------------

RepeatedSpawnEvent::RepeatedSpawnEvent(const EventBlock& block)
    : meshName(block.meshName),
      typeId(block.typeId),
      side(block.spawnType & 255),
      spread(block.spread),
      relativeToPlayer((block.spawnType & 256) != 0),
      interval(block.interval) {
    // The initialisers above split spawnType: the low byte is the side and bit 256 makes the
    // position relative to the player. 258 is 256 + 2, so it means left of the view and relative.
    position = block.position;
    rotation = block.rotation;
    updatable = true;
    preloadMaterials(meshName);
}

void RepeatedSpawnEvent::activate() {
    // Starting at 0 makes the first update with a positive dt spawn. Activating a running stream
    // keeps its rhythm.
    if (!active) countdown = 0.0f;
    active = true;
}

void RepeatedSpawnEvent::update(float /*time*/, float dt) {
    if (interval <= 0.0f) {
        if (!intervalReported)
            Quorvan::logLine("RepeatedSpawn event " + std::to_string(index) + ": interval " +
                             std::to_string(interval) + " is not above 0, spawning once per activation");
        intervalReported = true;
        // Idle until the next activation arms it again.
        active = false;
        // Runs after active is cleared, so an activation that reaches this event during the spawn
        // arms it again.
        spawnOne();
        return;
    }
    countdown -= dt;
    if (!(countdown < 0)) return;
    // Adding the interval keeps the overshoot: with an interval of 2, a countdown of -0.25 becomes
    // 1.75. After a long step the countdown can stay below 0, and the stream catches up by one
    // object per update.
    countdown += interval;
    spawnOne();
}

void RepeatedSpawnEvent::spawnOne() {
    // The y offset is drawn before the x offset.
    const float offsetY = Quorvan::randomRange(0, spread.y);
    const float offsetX = Quorvan::randomRange(0, spread.x);
    Vec3 p = position + Vec3{offsetX, offsetY, 0};

    World* target = level::world();
    GameCamera* camera = level::camera();
    Thingy* player = target ? target->findNearest(ThingyGroup::Players, p.x, p.y, p.z) : nullptr;
    // The middle of the screen passes both edge tests below, so without a player or a camera no
    // spawn is skipped.
    float screenX = 0.5f;
    if (player) {
        // The event's position, spread included, becomes an offset from the player.
        if (relativeToPlayer) p = player->unit->position + p;
        if (camera && camera->camera) screenX = camera->camera->project(player->unit->position).x;
    }
    if (side > 0 && camera && camera->camera) {
        const Vec3 c = camera->camera->position;
        // The view's half extents are taken at the camera's distance from the plane z = 0.
        const HalfView half = camera->halfViewAt(std::fabs(c.z));
        const float hw = half.width, hh = half.height;
        switch (side) {
            case 1:
                // A side replaces one coordinate and keeps the other with its spread. With the
                // camera at x 70 and a half width of 100, the object appears at x 210, 40 units
                // outside the view.
                p.x = c.x + hw + 40.0f;
                // A player this close to the edge would have the object appear right beside them.
                // The countdown has already moved on, so the skipped object is not made up later.
                if (screenX > 0.82f) return;
                break;
            case 2:
                p.x = c.x - hw - 40.0f;
                if (screenX < 0.18f) return;
                break;
            case 3:
                p.y = c.y + hh + 40.0f;
                break;
            case 4:
                p.y = c.y - hh - 40.0f;
                break;
            default:
                break;
        }
    }
    spawnForEvent(*this, typeId, meshName, p, rotation);
}

void RepeatedSpawnEvent::onSpawnDone() {
    fireTriggers();
}

// ---- SpawnThingyEvent --------------------------------------------------------------------------------

SpawnThingyEvent::SpawnThingyEvent(const EventBlock& block) : meshName(block.meshName), typeId(block.typeId) {
    position = block.position;
    rotation = block.rotation;
    preloadMaterials(meshName);
}

void SpawnThingyEvent::activate() {
    // While the kept object lives, further activations do nothing.
    if (!resolve(spawned)) spawned = keep(spawnForEvent(*this, typeId, meshName, position, rotation));
}

void SpawnThingyEvent::reset() {
    release(spawned);
    Event::reset();
}

void SpawnThingyEvent::onSpawnDone() {
    fireTriggers();
    spawned = ThingyRef{};
}

// ---- ThingyEvent -------------------------------------------------------------------------------------

ThingyEvent::ThingyEvent(const EventBlock& block) : meshName(block.meshName), typeId(block.typeId) {
    position = block.position;
    rotation = block.rotation;
}

void ThingyEvent::activate() {
    // Once the object is gone, activations have no effect until the next level start spawns a new
    // one.
    if (Thingy* object = resolve(spawned)) object->activate();
}

void ThingyEvent::reset() {
    release(spawned);
    Event::reset();
}

void ThingyEvent::onSpawnDone() {
    fireTriggers();
    spawned = ThingyRef{};
}

void ThingyEvent::onLevelStart() {
    release(spawned);
    spawned = keep(spawnForEvent(*this, typeId, meshName, position, rotation));
}

// ---- SpawnPlayerEvent --------------------------------------------------------------------------------

SpawnPlayerEvent::SpawnPlayerEvent(const EventBlock& block) : meshName(block.meshName) {
    position = block.position;
    rotation = block.rotation;
}

void SpawnPlayerEvent::activate() {
    spawnForEvent(*this, ThingyType::PlayerStandard, meshName, position - Vec3{0, 1, 0}, rotation);
}

void SpawnPlayerEvent::onSpawnDone() {
    fireTriggers();
}

// ---- RailEvent ---------------------------------------------------------------------------------------

RailEvent::RailEvent(const EventBlock& block) {
    position = block.position;
}

void RailEvent::activate() {
    World* target = level::world();
    Thingy* object =
        target ? target->spawnThingy(ThingyType::RailThingy, "", position, Quorvan::Quat{}, 0) : nullptr;
    // The rail is spawned without spawnForEvent, so this event neither links itself to it nor
    // passes it parameters.
    rail = keep(object);
    collect(object);
}

void RailEvent::collect(Thingy* railObject) {
    // Depth first in trigger order, kept on a list of its own rather than the call stack, and each
    // Rail event at most once per walk: a chain that links back ends instead of looping.
    std::vector<RailEvent*> pending{this};
    std::unordered_set<const RailEvent*> walked;
    while (!pending.empty()) {
        RailEvent* event = pending.back();
        pending.pop_back();
        if (!walked.insert(event).second) continue;
        // The cast is unchecked: railObject has to be a RailThingy or null. With null the walk
        // still runs but leaves nothing behind.
        if (railObject)
            static_cast<RailThingy*>(railObject)
                ->addPoint(event->position.x, event->position.y, event->position.z);
        if (!event->manager) continue;
        // Pushed in reverse so that the first trigger is popped first. If A names B and C, and B
        // names A, the points come out as A, B, C, and the second visit to A is dropped.
        for (auto it = event->triggers.rbegin(); it != event->triggers.rend(); ++it)
            if (auto* next = dynamic_cast<RailEvent*>(event->manager->getEvent(*it))) pending.push_back(next);
    }
}
