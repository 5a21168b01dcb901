/*
 * Runs an electric barrier that switches itself on and off by absolute times. The constructor lays
 * the damage box and two bitmaps along the emitter's turned axes and starts in the off phase. Each
 * update derives two brightness values from the time left to the next switch, strikes players
 * while the beam is strong, flips the phase when its time has passed, and recolours the bitmaps.
 * The destructor gives back the bitmaps and the tile.
 */
#include "game/enemies/ElecBeam.h"

#include <cmath>

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/gui/GuiObject.h"
#include "engine/math/Random.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Unit.h"
#include "engine/sound/SoundManager.h"
#include "game/base/Level.h"
#include "game/enemies/EnemyProtocol.h"
#include "game/level/TileMap.h"
#include "game/world/World.h"

using Quorvan::Vec3;

namespace {

constexpr float kCycle = ElecBeam::kOffTime + ElecBeam::kOnTime;

// Gives null without a world or when no bitmap is made; the beam then still runs and strikes,
// unseen. The black set here lasts until the first update calls setColour.
Quorvan::GuiBitmap* makeBitmap(Vec3 at, float width, float height, float texHeight, float angle) {
    World* world = level::world();
    Quorvan::GuiBitmap* bitmap = world ? world->createTrailBitmap(at, width, height, "elecbeam") : nullptr;
    if (!bitmap) return nullptr;
    // Plain alpha rather than the glow blend: inside the post chain's target that adds the
    // picture's colour, and a beam added over the light paper shows nothing.
    bitmap->blendMode = Quorvan::kBlendAlpha;
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 4; ++i) bitmap->colour[i] = black[i];
    bitmap->setTexRect(0.0f, 0.0f, 1.0f, texHeight);
    bitmap->rotation = angle;
    return bitmap;
}

void setColour(Quorvan::GuiBitmap* bitmap, float alpha) {
    if (!bitmap) return;
    for (int i = 0; i < 3; ++i) bitmap->colour[i] = 1.0f;
    bitmap->colour[3] = alpha;
}

}  // namespace

ElecBeam::ElecBeam(Quorvan::Unit* unitArg) : Thingy(unitArg, ThingyGroup::Enemies) {
    unit->makeMaterialsUnique();
    updateHitFlash(0.0f, 0.1f);
    isOn = false;
    onTime = now() + kOffTime;

    if (TileMap* map = level::tileMap()) map->addOwnedTile(unit);

    const Vec3 p = unit->position;
    Vec3 axisX, axisY;
    Quorvan::quatAxisX(axisX, unit->rotation);
    Quorvan::quatAxisY(axisY, unit->rotation);
    beamAxis = axisY;
    // Two opposite corners of a strip 7 wide and 40 long, sorted below into minimum and maximum.
    // Unturned at the origin they are (3.5, 0) and (-3.5, 40), so x is swapped and the box runs
    // from (-3.5, 0) to (3.5, 40).
    const Vec3 a = p + axisX * 3.5f;
    const Vec3 b = p + axisY * kLength - axisX * 3.5f;
    beamMin = a;
    beamMax = b;
    if (a.x > b.x) {
        beamMin.x = b.x;
        beamMax.x = a.x;
    }
    if (a.y > b.y) {
        beamMin.y = b.y;
        beamMax.y = a.y;
    }

    // The angle between two vectors has no sign, so the y of the turned x axis supplies it: an
    // axis pointing straight down gives minus a quarter turn.
    float angle = Quorvan::vec3AngleBetween(axisX, Vec3{1, 0, 0});
    if (axisX.y < 0.0f) angle = -angle;
    Vec3 glowAt, coreAt;
    // The sideways shifts, 5 and 3, are half of each bitmap's width, which centres both on the
    // beam.
    Quorvan::quatRotateVec3(glowAt, unit->rotation, Vec3{-5, 5, 0});
    Quorvan::quatRotateVec3(coreAt, unit->rotation, Vec3{-3, 5, 0});
    glowBitmap = makeBitmap(p + glowAt, 10.0f, 40.0f, 1.0f, angle);
    coreBitmap = makeBitmap(p + coreAt, 6.0f, 43.0f, 1.3f, angle);

    glowFlickerTimer = 0.1f;
    coreFlickerTimer = 0.2f;
    boxOffset = Vec3{0.0f, -2000.0f, 0.0f};  // homing shots never steer at it
}

ElecBeam::~ElecBeam() {
    if (World* world = level::world()) {
        world->removeTrailObject(glowBitmap);
        world->removeTrailObject(coreBitmap);
    }
    glowBitmap = coreBitmap = nullptr;
    // The emitter's tile refers to the unit, which the world destroys next.
    if (TileMap* map = level::tileMap()) map->removeTile(map->findOwnedTile(unit));
}

float ElecBeam::now() const {
    return unit->timer ? static_cast<float>(unit->timer->total) : 0.0f;
}

int ElecBeam::hit(Thingy* attacker, Vec3 boxMin, Vec3 boxMax, float damage, int kind, Vec3 direction) {
    return ignoreHit(this, attacker, boxMin, boxMax, damage, kind, direction);
}

void ElecBeam::setParam(int key, float value) {
    const float t = now();
    if (key == 0) {
        // A value of 5.0 leaves phase 1.3: off, with 1.2 s to wait. A value of 3.0 is 0.5 s into
        // the on phase, which leaves 0.7 s.
        const float phase = std::fmod(value, kCycle);
        if (phase < kOffTime) {
            isOn = false;
            onTime = t + kOffTime - phase;
        } else {
            isOn = true;
            offTime = t + kOnTime - (phase - kOffTime);
        }
    }
    // Shows the new phase at once. This is a full update, so it can also strike a player or switch
    // the phase.
    update(t, 0.0f);
}

void ElecBeam::update(float time, float dt) {
    glowFlickerTimer -= dt;
    coreFlickerTimer -= dt;
    float a = 0.0f, b = 0.0f;
    if (isOn) {
        // The beam fades at the end of its on time: the core over the last 0.25 s, the glow over
        // the last 0.17 s. With 0.1 s left the core is at 0.4, too weak to strike.
        const float d = offTime - time;
        a = Quorvan::floatClamp(4.0f * d, 0.0f, 1.0f);
        b = Quorvan::floatClamp(6.0f * d, 0.0f, 1.0f);
        if (a > 0.5f) contactDamage(*this, beamMin, beamMax);
        if (offTime < time) {
            isOn = false;
            // Counted from the present step, not from the time that was due, so a late step shifts
            // the rest of the cycle.
            onTime = time + kOffTime;
        }
    } else {
        // The bitmaps brighten shortly before the switch, the core from 0.14 s and the glow from
        // 0.11 s ahead. This warning does no damage, since the strike belongs to the on branch.
        const float d = onTime - time;
        a = 1.0f - Quorvan::floatClamp(7.0f * d, 0.0f, 1.0f);
        b = 1.0f - Quorvan::floatClamp(9.0f * d, 0.0f, 1.0f);
        if (onTime < time) {
            Quorvan::gManagers->soundManager->playSoundAt("elecbeam", unit->position, 1.0f);
            isOn = true;
            offTime = time + kOnTime;
        }
    }

    // During the weak end of the on phase the pictures hold still while they fade; the timers keep
    // running down meanwhile.
    if (!isOn || a >= 0.5f) {
        if (glowFlickerTimer < 0.0f) {
            glowFlickerTimer = 0.09f;
            const float r = Quorvan::randomRange(0.0f, 1.0f);
            if (glowBitmap) glowBitmap->setTexRect(0.0f, r, 1.0f, 1.0f);
        }
        if (coreFlickerTimer < 0.0f) {
            coreFlickerTimer = 0.05f;
            const float r = Quorvan::randomRange(0.0f, 1.0f);
            if (coreBitmap) coreBitmap->setTexRect(0.0f, r, 1.0f, 1.5f);
        }
    }
    setColour(glowBitmap, 0.8f * b);
    setColour(coreBitmap, a);
}
