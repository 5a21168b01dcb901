/*
 * Sweeps a beam by one angle that drives the hub's bone, the two strips and the strike probes, so
 * what is drawn and what hurts stay aligned. The constructor derives that angle from the spawn
 * rotation, settles which tile is the hub and makes the strips; update advances the angle before
 * anything reads it. A strip can be null, so drawing code checks first, and the destructor removes
 * the hub tile only if this object entered it.
 */
#include "game/enemies/RotatingBeam.h"

#include <vector>

#include "engine/gui/GuiObject.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::kPi;
using Quorvan::Vec3;

namespace {

Quorvan::GuiBitmap* makeStrip(float width, float height) {
    World* world = level::world();
    Quorvan::GuiBitmap* strip = world ? world->createTrailBitmap(Vec3{}, width, height, "elecbeam") : nullptr;
    // Plain alpha rather than the glow blend: inside the post chain's target that adds the
    // picture's colour, and a beam added over the light paper shows nothing.
    if (strip) strip->blendMode = Quorvan::kBlendAlpha;
    return strip;
}

// A random start in the texture, so the strip's pattern jumps.
float flickerOffset() {
    // The mask leaves 0 to 2047 even from a negative integer, so the result runs from 0 to 1
    // inclusive.
    return static_cast<float>(Quorvan::randomInt() & 2047) / 2047.0f;
}

}  // namespace

RotatingBeam::RotatingBeam(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    unit->makeMaterialsUnique();
    updateHitFlash(0.0f, 0.1f);
    Vec3 up;
    Quorvan::quatAxisY(up, unit->rotation);
    // The angle between two vectors has no sign, so up.x supplies it: up along +x gives -pi/2,
    // which points the beam to +x.
    const float lean = Quorvan::vec3AngleBetween(Vec3{0, 1, 0}, up);
    angle = up.x > 0.0f ? -lean : lean;
    placedTile = true;
    angularSpeed = 1.0f;
    length = 50.0f;
    if (TileMap* map = level::tileMap()) {
        const Vec3& p = unit->position;
        // This test has to come before the unit is entered as a tile, or it could find the beam's
        // own.
        if (map->getTileAt(p.x, p.y, p.z, kTileAny)) {
            // The level's own tile is the hub.
            unit->visible = false;
            placedTile = false;
        } else {
            map->addOwnedTile(unit);
        }
    } else {
        placedTile = false;
    }
    wideSprite = makeStrip(10.0f, length - 5.0f);
    narrowSprite = makeStrip(6.0f, length - 2.0f);
    if (wideSprite) wideSprite->colour[3] = 0.8f;
    // The texture repeats once per 40 units: a length of 50 gives 45 / 40 = 1.125, and 1.6875 for
    // the narrow strip.
    texRepeat = (length - 5.0f) / 40.0f;
    if (wideSprite) wideSprite->setTexRect(0.0f, 0.0f, 1.0f, texRepeat);
    if (narrowSprite) narrowSprite->setTexRect(0.0f, 0.0f, 1.0f, 1.5f * texRepeat);
    wideFlickerTimer = 0.1f;
    narrowFlickerTimer = 0.2f;
    unit->rotation = Quorvan::Quat{};
    laySprites();
    boxOffset = Vec3{0.0f, -2000.0f, 0.0f};  // homing shots never steer at it
}

RotatingBeam::~RotatingBeam() {
    if (placedTile)
        if (TileMap* map = level::tileMap()) map->removeTile(map->findOwnedTile(unit));
    if (World* world = level::world()) {
        world->removeTrailObject(wideSprite);
        world->removeTrailObject(narrowSprite);
    }
}

void RotatingBeam::laySprites() {
    const float c = Quorvan::floatCos(angle), s = Quorvan::floatSin(angle);
    for (Quorvan::GuiBitmap* strip : {wideSprite, narrowSprite}) {
        if (!strip) continue;
        // Each strip starts 5 from the hub's centre and runs out along the beam, centred on it.
        const float x = -strip->width / 2.0f, y = 5.0f;
        // x and y are an offset in the beam's own frame, turned here by the angle: for the wide
        // strip, (-5, 5) at angle 0 becomes (-5, -5) at pi/2.
        strip->rotation = angle;
        strip->x = unit->position.x + x * c - y * s;
        strip->y = unit->position.y + x * s + y * c;
        strip->z = unit->position.z;
    }
}

void RotatingBeam::update(float /*time*/, float dt) {
    angle += angularSpeed * dt;
    turnBone(unit, 1, angle, Vec3{0, 0, 1});
    laySprites();

    wideFlickerTimer -= dt;
    narrowFlickerTimer -= dt;
    if (wideFlickerTimer < 0.0f) {
        wideFlickerTimer = 0.09f;
        const float r = flickerOffset();
        if (wideSprite) wideSprite->setTexRect(0.0f, r, 1.0f, texRepeat);
    }
    if (narrowFlickerTimer < 0.0f) {
        narrowFlickerTimer = 0.05f;
        const float r = flickerOffset();
        if (narrowSprite) narrowSprite->setTexRect(0.0f, r, 1.0f, 1.5f * texRepeat);
    }

    World* world = level::world();
    if (!world) return;
    const Vec3 hub = unit->position;
    const Vec3 along{-Quorvan::floatSin(angle), Quorvan::floatCos(angle), 0.0f};
    std::vector<Thingy*> players;
    world->collectInRadius(ThingyGroup::Players, players, hub.x, hub.y, hub.z, length + 30.0f);
    const Vec3 half{1.0f, 1.0f, 10.0f};
    for (Thingy* player : players)
        for (int k = 0; 2.5f * static_cast<float>(k) < length; ++k) {
            // At a length of 50, k runs from 0 to 19, so the last probe is centred at 47.5 and its
            // half size of 1 carries it to 48.5.
            const float s = 2.5f * static_cast<float>(k);  // exact, as the running sum of steps was
            const Vec3 p = hub + along * s;
            // The first non-zero answer ends this player's probes, so at most one strike counts
            // per player in an update; the other players are still tried.
            if (player->hit(this, p - half, p + half, 1.0f, 0, along * s) != 0) break;
        }
}

int RotatingBeam::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind, Vec3 direction) {
    return ignoreHit(this, attacker, boxMin, boxMax, damage, kind, direction);
}

void RotatingBeam::setParam(int key, float value) {
    if (key == 0)
        angle = value * kPi / 180.0f;
    else if (key == 1)
        angularSpeed = value;
}
