/*
 * Runs particle effects and decides when they are freed. create() looks the definition up, plays
 * its sounds and builds one ParticleSystem per set; update() then advances those systems by the
 * main timer's latest step, so the timers must be advanced first. A scene's list frees finished
 * effects, while EffectHandle counts claims that postpone this until the last holder lets go.
 */
#include "engine/effects/Effect.h"

#include "engine/core/Managers.h"
#include "engine/core/Timer.h"
#include "engine/effects/ParticleManager.h"
#include "engine/sound/SoundManager.h"

namespace Quorvan {

Effect::~Effect() = default;

void Effect::create(const std::string& name, float px, float py, float pz, float rw, float rx, float ry,
                    float rz) {
    timer = TimerManager::instance()->getTimer("main");
    finished = false;
    ParticleManager& particles = *gManagers->particleManager;
    if (particles.effectStarted) particles.effectStarted(name, Vec3{px, py, pz});
    const EffectDef* def = particles.getEffectDef(name);
    for (int index : def->sounds) gManagers->soundManager->playSoundIndexAt(index, px, py, pz, 1.0f);

    systemCount = static_cast<int>(def->particleSets.size());
    if (systemCount == 0) {
        finished = true;
        return;
    }
    systems.reset(new ParticleSystem[static_cast<size_t>(systemCount)]);
    const double now = timer ? timer->total : 0.0;
    // Each system keeps a pointer into the definition, which therefore has to stay unchanged while
    // the effect lives.
    for (int i = 0; i < systemCount; ++i)
        systems[i].init(&def->particleSets[i], Vec3{px, py, pz}, Quat{rw, rx, ry, rz}, now);
}

void Effect::update() {
    const double now = timer ? timer->total : 0.0;
    const float dt = timer ? timer->dt : 0.0f;
    bool active = false;
    for (int i = 0; i < systemCount; ++i)
        if (systems[i].update(now, dt)) active = true;
    if (!active) finished = true;
}

void Effect::setPosition(float x, float y, float z) {
    for (int i = 0; i < systemCount; ++i) systems[i].setPosition(Vec3{x, y, z});
}

void Effect::setRotation(float w, float x, float y, float z) {
    for (int i = 0; i < systemCount; ++i) systems[i].setRotation(Quat{w, x, y, z});
}

void Effect::setEmitting(int mode) {
    for (int i = 0; i < systemCount; ++i) {
        for (EmitterState& e : systems[i].emitters) {
            e.active = mode > 0;
            // Nothing restores a zeroed rate, so a later mode 1 cannot restart the emitter; mode 0
            // keeps the rate and can be undone.
            if (mode < 0) e.spawnRate = 0;
        }
    }
}

void Effect::release(Effect* effect) {
    if (!effect || effect->claimCount_ <= 0) return;
    --effect->claimCount_;
    if (effect->claimCount_ == 0 && effect->handedOver_) delete effect;
}

void updateEffectList(std::vector<Effect*>& effects) {
    bool freed = false;
    for (Effect*& effect : effects) {
        effect->update();
        if (effect->finished && !effect->held()) {
            delete effect;
            // Freed entries are nulled and removed in one sweep after the loop, because erasing
            // here would invalidate the iteration.
            effect = nullptr;
            freed = true;
        }
    }
    if (freed) std::erase(effects, nullptr);
}

void clearEffectList(std::vector<Effect*>& effects) {
    std::vector<Effect*> doomed;
    // The list is emptied first, so it never shows an effect that is already freed.
    doomed.swap(effects);
    for (Effect* effect : doomed) {
        if (effect->held())
            effect->handedOver_ = true;
        else
            delete effect;
    }
}

EffectHandle& EffectHandle::operator=(EffectHandle&& other) noexcept {
    if (this != &other) {
        reset();
        effect_ = other.effect_;
        other.effect_ = nullptr;
    }
    return *this;
}

void EffectHandle::reset(Effect* effect) {
    // Claiming before releasing matters when both are the same effect: its count goes 1, 2, 1
    // instead of reaching 0, which would free a handed-over effect.
    if (effect) effect->claim();
    Effect* previous = effect_;
    effect_ = effect;
    Effect::release(previous);
}

}  // namespace Quorvan
