#pragma once
// Particle effect definitions: what an ".effect" file says. The ParticleManager fills one per
// effect name on its first request and keeps it, unchanged and at its address, for the run; the
// running effects point into it.
//
// The file ("data/effects/" + name + ".effect") is one "Effect" block of "ParticleSet" blocks
// (each with "Emitter" and "Affector" blocks) and "Sound" lines. A keyword with its brace glued on
// ("Emitter{") opens a block as "Emitter {" does; a word ending in "}" ends the block; unknown
// words are skipped, and the end of the data ends every open block.

#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace Quorvan {

struct TextReader;

struct EmitterDef {
    Vec3 offset;          // from the emitter's position, turned by its rotation
    float spawnRate = 0;  // particles per second; 0 for a burst
    float radius = 0;     // half the side of the cube particles start in
    Vec3 dir;             // direction of launch; its length scales the speed
    float spread = 0;     // degrees: particles leave within half of it around dir
    float speedMin = 0, speedMax = 0;
    int initSpawn = 0;  // particles spawned when the effect starts
};

enum AffectorType : int {
    kAffectorNone = 0,  // none given: acts as lin_alpha (with its parameter 0, nothing changes)
    kAffectorLinAlpha = 1,
    kAffectorLinSize = 2,
    kAffectorLinColour = 3,
    kAffectorLinForce = 4,
    kAffectorLinSpeedChange = 5,
    kAffectorCollision = 6,
};

struct AffectorDef {
    float startTime = 0;  // seconds of particle age: acts while startTime < age
    float endTime = -1;   // ... and age < endTime; an end below the start means no end
    int type = kAffectorNone;
    float params[3] = {0, 0, 0};
};

struct ParticleSetDef {
    bool speedAligned = true;                // particles face their velocity instead of spinning
    float rotSpeedMin = 0, rotSpeedMax = 0;  // degrees per second
    int numParticles = 0;                    // pool size
    std::string texture, material, shader;
    int blendMode = 3;
    float sizeMinX = 1, sizeMinY = 1, sizeMaxX = 1, sizeMaxY = 1;
    float colourMin[3] = {1, 1, 1};
    float colourMax[3] = {1, 1, 1};
    Vec3 pivot;  // drawing offset of every particle in half-sizes (x and y are used)
    float alphaMin = 1, alphaMax = 1;
    std::vector<AffectorDef> affectors;
    std::vector<EmitterDef> emitters;
};

struct EffectDef {
    std::string name;
    std::vector<ParticleSetDef> particleSets;
    std::vector<int> sounds;  // sound indices, played when an effect of this name starts
};

// The largest pool a particle set gets: a larger "num_particles" is cut to it, a negative one
// counts as 0, so no file can ask for an allocation that cannot be made.
constexpr int kMaxParticlesPerSet = 100000;

// Fills the definition from an effect file's words (the whole file is the "Effect" block).
void readEffectDef(TextReader& reader, EffectDef& def);

}  // namespace Quorvan
