#pragma once
// ParticleSystem: one running particle set of an effect: a fixed pool of particles, its emitters
// and affectors, and a private material instance that draws it with the transparent objects.
//
// The pool is allocated once when the system is built and never grows: spawning reuses dead slots
// through a cursor, and a full pool drops what does not fit. Particles live in world coordinates
// (the drawing transform stays at the identity); emitters follow the effect's position and rotation.
// Every random value comes from randomRange in a fixed order, so runs repeat exactly.

#include <vector>

#include "engine/effects/EffectDef.h"
#include "engine/math/Math.h"

namespace Quorvan {

class Material;

struct Particle {
    Vec3 position;
    float sizeX = 0, sizeY = 0;
    float r = 0, g = 0, b = 0;
    Vec3 velocity;  // units per second
    Vec3 pivot;
    float rotation = 0;       // radians about the view axis
    float rotationSpeed = 0;  // radians per second
    float alpha = 0;
    bool alive = false;
    float age = 0;  // seconds
};

struct EmitterState {
    Vec3 position;
    Quat rotation;
    bool active = true;
    const EmitterDef* def = nullptr;
    float spawnRate = 0;  // the definition's; 0 once stopped for good
    // Timer seconds of the last spawn. Kept in double like the timer itself, so emission stays
    // even however long the run has lasted.
    double lastSpawnTime = 0;
};

struct AffectorState;
// One affector's action on a live particle of the given age in a step of dt seconds.
using AffectorOperation = void (*)(const AffectorState& affector, float age, float dt, Particle& particle);

struct AffectorState {
    AffectorOperation operation = nullptr;
    const float* params = nullptr;  // the definition's three parameters
    float startTime = 0;
    float endTime = -1;
};

class ParticleSystem {
  public:
    ParticleSystem() = default;
    // Releases the material instance.
    ~ParticleSystem();
    ParticleSystem(const ParticleSystem&) = delete;
    ParticleSystem& operator=(const ParticleSystem&) = delete;

    // Builds the pool, the material instance, the emitters (each spawning its initial particles)
    // and the affectors of a set, at the effect's position and rotation and the timer's time.
    void init(const ParticleSetDef* setDef, Vec3 startPosition, Quat startRotation, double time);
    // One step: emitters, then every live particle (affectors, turn, move). True while the system
    // is active: an emitter with a non-zero rate, or a particle alive when the step began.
    bool update(double now, float dt);
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    // Up to count new particles from the emitter, as long as free slots are found.
    void spawn(EmitterState& emitter, int count);

    // Drawing transform; never changed, so particles stay in world coordinates.
    Vec3 position;
    Vec3 scale{1, 1, 1};
    Quat rotation;

    int particleCount = 0;
    Material* material = nullptr;  // an instance owned through the MaterialManager
    std::vector<Particle> particles;
    int freeCursor = 0;  // where the next spawn looks first; -1 when the pool was found full
    const ParticleSetDef* set = nullptr;
    std::vector<AffectorState> affectors;
    std::vector<EmitterState> emitters;
};

// The operation an affector type runs (a type outside 1 to 6 gets lin_alpha's).
AffectorOperation affectorOperation(int type);

}  // namespace Quorvan
