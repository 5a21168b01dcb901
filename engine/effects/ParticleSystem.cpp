/*
 * Simulates one particle set: a fixed pool of particles fed by emitters and changed by affectors.
 * init() sizes the pool, makes the material instance, starts the emitters with their bursts and
 * binds each affector to its function. update() first spawns what is due, then, per living
 * particle, applies the affectors, turns, moves and ages it. The emitters share the pool through
 * freeCursor, the place where spawn() starts looking for a dead slot, with -1 meaning that none is
 * known; update() sets it anew after spawning.
 */
#include "engine/effects/ParticleSystem.h"

#include <algorithm>

#include "engine/core/Managers.h"
#include "engine/effects/ParticleManager.h"
#include "engine/math/Random.h"
#include "engine/render/MaterialManager.h"
#include "engine/render/Renderer.h"

namespace Quorvan {
namespace {

// ---- Affectors -----------------------------------------------------------------------------------

void linAlpha(const AffectorState& a, float age, float dt, Particle& p) {
    float step = dt;
    // The last step is cut to the time left, so the fade stops at its end time: with endTime 2 and
    // age 1.99, a step of 0.033 counts as 0.01.
    if (a.endTime > 0) step = std::min(step, a.endTime - age);
    const float k = a.params[0];
    p.alpha = std::clamp(p.alpha + k * step, 0.0f, 1.0f);
    // Only a fade-out kills; a particle fading in from alpha 0 has to survive.
    if (p.alpha <= 0 && k < 0) p.alive = false;
}

void linSize(const AffectorState& a, float, float dt, Particle& p) {
    p.sizeX += a.params[0] * dt;
    p.sizeY += a.params[1] * dt;
    if (p.sizeX <= 0 || p.sizeY <= 0) p.alive = false;
}

void linColour(const AffectorState& a, float, float dt, Particle& p) {
    p.r += a.params[0] * dt;
    p.g += a.params[1] * dt;
    p.b += a.params[2] * dt;
}

void linForce(const AffectorState& a, float, float dt, Particle& p) {
    p.velocity += Vec3{a.params[0], a.params[1], a.params[2]} * dt;
}

void linSpeedChange(const AffectorState& a, float, float dt, Particle& p) {
    p.velocity *= 1 + a.params[0] * dt;
}

// Bounces a particle off the solid tile it has entered, onto the face it came through, unless
// the neighbouring cell on that side is solid too. A tile spans P - 5 .. P + 10 S - 5 on each axis.
void collide(const AffectorState&, float, float, Particle& p) {
    TileQuery query = gManagers->particleManager->tileQuery;
    if (!query) return;
    TileProbe t, neighbour;
    if (!query(p.position.x, p.position.y, p.position.z, 1, t)) return;
    const Vec3 P = t.position, S = t.size;
    if (p.velocity.y < 0 && P.y < p.position.y) {
        // With P.y 0 and S.y 3 the cells are centred on 0, 10 and 20, so the cell above is at 30
        // and the upper face at 25.
        if (!query(P.x, P.y + 10 * S.y, P.z, 1, neighbour)) {
            p.position.y = P.y + 10 * S.y - 5;
            p.velocity.y = -0.5f * p.velocity.y;
        }
    }
    if (p.velocity.y > 0 && p.position.y < P.y) {
        if (!query(P.x, P.y - 10, P.z, 1, neighbour)) {
            p.position.y = P.y - 5;  // the tile's lower face
            p.velocity.y = -0.5f * p.velocity.y;
        }
    }
    if (p.velocity.x < 0 && P.x < p.position.x) {
        if (!query(P.x + 10, P.y, P.z, 1, neighbour)) {
            p.position.x = P.x + 10 * S.x - 5;
            p.velocity.x = -0.5f * p.velocity.x;
        }
    } else if (p.velocity.x > 0 && p.position.x < P.x) {
        if (!query(P.x - 10, P.y, P.z, 1, neighbour)) {
            p.position.x = P.x - 5;  // the tile's left face
            p.velocity.x = -0.5f * p.velocity.x;
        }
    }
}

// A point of the cube -1..1 from three draws: the first gives z, the second y, the third x.
Vec3 randomCubePoint() {
    const float a = randomRange(0, 1);
    const float b = randomRange(0, 1);
    const float c = randomRange(0, 1);
    return Vec3{2 * c - 1, 2 * b - 1, 2 * a - 1};
}

}  // namespace

AffectorOperation affectorOperation(int type) {
    switch (type) {
        case kAffectorLinSize:
            return linSize;
        case kAffectorLinColour:
            return linColour;
        case kAffectorLinForce:
            return linForce;
        case kAffectorLinSpeedChange:
            return linSpeedChange;
        case kAffectorCollision:
            return collide;
        // Covers kAffectorNone and unknown values, so the result is never null and update() calls
        // it unchecked.
        default:
            return linAlpha;
    }
}

ParticleSystem::~ParticleSystem() {
    if (material) gManagers->materialManager->releaseInstance(material);
}

void ParticleSystem::init(const ParticleSetDef* setDef, Vec3 startPosition, Quat startRotation, double time) {
    // Kept as a pointer, as is each emitter's def, so the set must outlive this system.
    set = setDef;
    particleCount = set->numParticles;
    particles.assign(static_cast<size_t>(particleCount), Particle());
    freeCursor = 0;

    MaterialManager* materials = gManagers->materialManager;
    Renderer* renderer = gManagers->renderer;
    if (set->material.empty()) {
        materials->getMaterial("particle");
        material = materials->createInstance("particle");
        if (material) material->shader = renderer->loadShader("defaultParticle");
    } else {
        // A name no file defined becomes the plain material of that name first, so the set always
        // gets an instance to draw with.
        materials->getMaterial(set->material);
        material = materials->createInstance(set->material);
    }
    if (material) {
        if (!set->texture.empty() && !material->textureUnits.empty())
            material->textureUnits[0].setTexture(set->texture);
        if (!set->shader.empty()) material->shader = renderer->loadShader(set->shader);
        material->blendMode = set->blendMode;
        material->blended = true;
        material->opaque = false;
    }

    emitters.assign(set->emitters.size(), EmitterState());
    for (std::size_t i = 0; i < emitters.size(); ++i) {
        EmitterState& e = emitters[i];
        e.position = startPosition;
        e.rotation = startRotation;
        e.active = true;
        e.def = &set->emitters[i];
        e.spawnRate = e.def->spawnRate;
        // Continuous emission counts from here: at rate 10 the first particle is due 0.1 s after
        // the start.
        e.lastSpawnTime = time;
        // Emitters draw on one pool in order: with 10 slots and bursts of 8 and 5, the second gets
        // only 2.
        spawn(e, e.def->initSpawn);
    }

    affectors.assign(set->affectors.size(), AffectorState());
    for (std::size_t i = 0; i < affectors.size(); ++i) {
        const AffectorDef& def = set->affectors[i];
        AffectorState& a = affectors[i];
        a.operation = affectorOperation(def.type);
        a.params = def.params;
        a.startTime = def.startTime;
        a.endTime = def.endTime;
    }
}

void ParticleSystem::spawn(EmitterState& emitter, int count) {
    // An empty pool has no slot to look at.
    if (particleCount <= 0) {
        freeCursor = -1;
        return;
    }
    // The slots passed since begin are all alive, so a search that comes round to begin has proved
    // the pool full.
    const int begin = freeCursor;
    for (int n = 0; n < count; ++n) {
        if (freeCursor < 0) return;
        int slot = freeCursor;
        while (particles[slot].alive) {
            slot = (slot + 1) % particleCount;
            if (slot == begin) {
                freeCursor = -1;
                return;
            }
        }
        freeCursor = slot;
        Particle& p = particles[slot];
        p.alive = true;

        // The draws stand in this order: the generator's sequence depends on it.
        p.r = randomRange(set->colourMin[0], set->colourMax[0]);
        p.g = randomRange(set->colourMin[1], set->colourMax[1]);
        p.b = randomRange(set->colourMin[2], set->colourMax[2]);
        p.alpha = randomRange(set->alphaMin, set->alphaMax);
        p.sizeX = randomRange(set->sizeMinX, set->sizeMaxX);
        p.sizeY = randomRange(set->sizeMinY, set->sizeMaxY);
        p.pivot = set->pivot;

        const EmitterDef& def = *emitter.def;
        Vec3 offset;
        quatRotateVec3(offset, emitter.rotation, def.offset);
        const Vec3 cube = randomCubePoint();
        p.position = emitter.position + offset + cube * def.radius;
        p.age = 0;

        p.rotation = set->speedAligned ? 0.0f : randomRange(0, 2 * kPi);
        p.rotationSpeed = randomRange(set->rotSpeedMin, set->rotSpeedMax) * kPi / 180.0f;

        const Vec3 w = randomCubePoint();
        // An axis at right angles to dir tilts dir by exactly the drawn angle; the random w only
        // picks the side it leans to.
        Vec3 axis = vec3Cross(def.dir, w);
        vec3Normalize(axis);
        // Dividing by 360 halves the spread while converting to radians: 90 degrees gives tilts
        // from 0 to pi/4.
        const float angle = randomRange(0, def.spread) * kPi / 360.0f;
        Quat turn;
        quatFromAxisAngle(turn, angle, axis);
        Vec3 d;
        quatRotateVec3(d, turn, def.dir);
        const float speed = randomRange(def.speedMin, def.speedMax);
        Vec3 launched;
        quatRotateVec3(launched, emitter.rotation, d);
        p.velocity = launched * speed;
    }
}

bool ParticleSystem::update(double now, float dt) {
    bool active = false;
    for (EmitterState& e : emitters) {
        // An emitter with rate 0 has only its initial burst and must not keep the effect running.
        if (e.spawnRate == 0) continue;
        active = true;
        if (!e.active) {
            // Moving the clock along while switched off prevents a flood of overdue particles when
            // the emitter is switched on again.
            e.lastSpawnTime = now;
            continue;
        }
        // Below 1 the time keeps adding up: at rate 12 and steps of 1/30 s, n is 0.4, 0.8, then
        // 1.2, and one particle spawns.
        const double n = static_cast<double>(e.spawnRate) * (now - e.lastSpawnTime);
        if (n >= 1) {
            // More than the pool holds cannot spawn anyway; the bound keeps the count an int.
            spawn(e, static_cast<int>(std::min(n, static_cast<double>(particleCount) + 1)));
            e.lastSpawnTime = now;
        }
    }

    // The scan notes the first slot that was already dead; one freed by an affector in this pass
    // is noticed in the next.
    freeCursor = -1;
    for (int i = 0; i < particleCount; ++i) {
        Particle& p = particles[i];
        if (!p.alive) {
            if (freeCursor == -1) freeCursor = i;
            continue;
        }
        active = true;
        for (const AffectorState& a : affectors) {
            // With startTime 0 the strict comparison leaves a newborn particle, age 0, untouched
            // in its first step. Affectors run in file order, and later ones still act on a
            // particle an earlier one killed.
            if (a.startTime < p.age && (p.age < a.endTime || a.endTime < a.startTime))
                a.operation(a, p.age, dt, p);
        }
        if (set->speedAligned) {
            p.rotation = vec3AngleBetween(Vec3{p.velocity.x, p.velocity.y, 0}, Vec3{1, 0, 0});
            // The angle alone has no sign, so downward motion is negated: velocity (1, -1) gives
            // -pi/4.
            if (p.velocity.y < 0) p.rotation = -p.rotation;
        } else {
            p.rotation += p.rotationSpeed * dt;
        }
        p.position += p.velocity * dt;
        p.age += dt;
    }
    return active;
}

void ParticleSystem::setPosition(Vec3 p) {
    // The offsets are added only at spawning, so emitters moved to one point still keep their
    // spacing.
    for (EmitterState& e : emitters) e.position = p;
}

void ParticleSystem::setRotation(Quat q) {
    for (EmitterState& e : emitters) e.rotation = q;
}

}  // namespace Quorvan
