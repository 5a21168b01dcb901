/*
 * Reads a pickup's kind from its mesh name, then takes it through growth, a fall onto solid tiles
 * and an idle bob until it is taken or expires. The physics runs on basePosition and the unit's
 * position is rebuilt from it, so the bob never feeds back into the fall. Expiry in update and
 * getKind both tell the spawning event before marking the pickup dead. dropPickup spawns by mesh
 * name, which the constructor turns back into the kind.
 */
#include "game/world/props/Pickup.h"

#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/base/ParamToInt.h"
#include "game/level/GameCamera.h"
#include "game/level/Session.h"
#include "game/level/TileMap.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Quat;
using Quorvan::Vec3;

namespace {

Quat turnAboutY(float a) {
    return Quat{Quorvan::floatCos(a / 2.0f), 0.0f, Quorvan::floatSin(a / 2.0f), 0.0f};
}

Quat turnAboutZ(float a) {
    return Quat{Quorvan::floatCos(a / 2.0f), 0.0f, 0.0f, Quorvan::floatSin(a / 2.0f)};
}

// The gun a drop gives in a level, from the draw u.
const char* gunFor(int level, float u) {
    if (level <= 2) return "spreadgun";
    if (level <= 8) return u > 0.75f ? "hominggun" : "spreadgun";
    // Thresholds are tested from the highest down: a draw of 0.5 fails 0.8, passes 0.45 and gives
    // the rocket gun. The shares here are 20, 35 and 45 percent.
    if (level <= 11) return u > 0.8f ? "hominggun" : u > 0.45f ? "rocketgun" : "spreadgun";
    if (level <= 15)
        return u > 0.75f ? "hominggun" : u > 0.5f ? "lasergun" : u > 0.25f ? "rocketgun" : "spreadgun";
    return u > 0.8f   ? "hominggun"
           : u > 0.6f ? "lasergun"
           : u > 0.4f ? "rocketgun"
           : u > 0.2f ? "bouncegun"
                      : "spreadgun";
}

}  // namespace

const char* const Pickup::kKindMeshes[Pickup::kKindCount] = {
    "pickups/cake1", "pickups/cake2", "spreadgun", "hominggun", "rocketgun", "lasergun", "bouncegun"};

Pickup::Pickup(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Pickups) {
    const std::string& mesh = unit->getMeshName();
    for (int i = 0; i < kKindCount; ++i)
        if (mesh == kKindMeshes[i]) {
            kind = i;
            break;
        }
    // Must come before the tint, which writes straight into the materials.
    unit->makeMaterialsUnique();
    for (Quorvan::SubMeshInstance& instance : unit->submeshes) {
        if (!instance.material) continue;
        float* c = instance.material->colour;
        c[0] = 1.0f;
        c[1] = 0.8f;
        c[2] = 0.9f;
        c[3] = 1.0f;
    }
    if (kind >= 2) {
        // First -36 degrees about y, then -90 about z.
        Quorvan::quatMultiply(baseRotation, turnAboutZ(-kPi / 2.0f), turnAboutY(-kPi / 5.0f));
        baseScale = 2.0f;
    }
    velocity = Vec3{0.0f, 50.0f, 0.0f};
    unit->scale = Vec3{0.01f, 0.01f, 0.01f};
    const Session* session = level::session();
    const float physics = session ? session->physicsFactor : 1.0f;
    if (physics == 0.0f) {
        falling = false;
        velocity = Vec3{};
    }
    gravity = 200.0f * physics;
    basePosition = unit->position;
}

void Pickup::update(float time, float dt) {
    age += dt;
    // Full size is reached after a sixth of a second: a gun at age 0.1 has 0.6 of its base scale
    // 2, so 1.2.
    float size = baseScale * Quorvan::floatClamp(6.0f * age, 0.01f, 1.0f);
    if (expires) {
        // Shrinks it through the last second, to half size at age 9.5.
        size *= Quorvan::floatClamp(10.0f - age, 0.01f, 1.0f);
        bool gone = age >= 10.0f;
        if (!gone) {
            const GameCamera* camera = level::camera();
            gone = camera && Quorvan::floatAbs(camera->screenDistance(unit->position)) > 1.5f;
        }
        if (gone) {
            tellSpawningEventAndForget(*this);
            dead = true;
        }
    }
    unit->scale = Vec3{size, size, size};

    if (falling) {
        // The cap on falling speed keeps a step at 60 frames per second to 2.5 units, so the
        // probes below don't skip far between frames.
        velocity.y = Quorvan::floatClamp(velocity.y - gravity * dt, -150.0f, 200.0f);
        basePosition += velocity * dt;
        const TileMap* map = level::tileMap();
        const TileDef* ground = nullptr;
        if (map) {
            // Two probes, 3 to each side and 4 below the centre, let a pickup land on an edge that
            // only one of them touches.
            ground = map->getTileAt(basePosition.x - 3.0f, basePosition.y - 4.0f, basePosition.z, kTileSolid);
            if (!ground)
                ground =
                    map->getTileAt(basePosition.x + 3.0f, basePosition.y - 4.0f, basePosition.z, kTileSolid);
        }
        if (ground) {
            // 4 above the tile's top; a pickup still rising is lifted but keeps rising.
            basePosition.y = ground->position.y - 5.0f + 10.0f * ground->size.y + 4.0f;
            // After landing the tiles are no longer tested, so the pickup keeps its height even if
            // the tile beneath it goes.
            if (velocity.y < 0.0f) {
                falling = false;
                velocity = Vec3{};
            }
        }
    }

    Quat spin, turned;
    // Driven by total time rather than age, so pickups given the same time turn and bob in step.
    Quorvan::quatMultiply(spin, turnAboutY(2.0f * time), turnAboutZ(0.1f * Quorvan::floatSin(1.5f * time)));
    Quorvan::quatMultiply(turned, spin, baseRotation);
    Quorvan::quatNormalize(turned);
    unit->rotation = turned;
    unit->position = basePosition + Vec3{0.0f, 2.0f * Quorvan::floatSin(2.0f * time), 0.0f};
}

void Pickup::setParam(int key, float value) {
    if (key == 0) {
        kind = paramToInt(value);
    } else if (key == 1 && value == 0.0f) {
        velocity = Vec3{};
        falling = false;
        expires = false;
    }
}

int Pickup::getKind() {
    tellSpawningEventAndForget(*this);
    dead = true;
    return kind;
}

void dropPickup(Session* current, Vec3 position) {
    World* world = current ? current->world : nullptr;
    if (!world) return;
    const Thingy* player = world->findNearest(ThingyGroup::Players, 0.0f, 0.0f, 0.0f);
    if (!player) return;
    const float health = player->maxHealth > 0.0f ? player->health / player->maxHealth : 1.0f;
    // At full health the chance is about 3 percent, at half health 20, near zero health almost 37.
    // A maximum health of 0 counts as full health.
    const float cakeChance = (1.1f - health) / 3.0f;
    const float u0 = static_cast<float>(Quorvan::randomInt() & 2047) / 2047.0f;
    if (u0 < cakeChance) {
        world->spawnThingy(ThingyType::Pickup, "pickups/cake1", position, Quat{}, 0);
        return;
    }
    // Level index 0 drops cakes only.
    if (current->levelIndex <= 0) return;
    if (Quorvan::randomRange(0.0f, 1.0f) >= 0.2f) return;
    const float u = Quorvan::randomRange(0.0f, 1.0f);
    world->spawnThingy(ThingyType::Pickup, gunFor(current->levelIndex, u), position, Quat{}, 0);
}
