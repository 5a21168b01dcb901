#pragma once
// Effect: a running particle effect made from a named definition at a position and rotation, one
// particle system per particle set, advanced on the timer "main" (never paused).
//
// Ownership: an effect placed in a scene's effect list (spawnEffect) belongs to that list. The
// scene frees it in its first effect pass after it finished (updateEffectList), or at once when
// the list is cleared or the scene dies (clearEffectList).
//
// Keeping a pointer: code that keeps an Effect beyond the call that made it (to move it, turn it
// or stop it later) holds an EffectHandle. A held effect is never freed under its holder: the
// scene's pass keeps a finished held effect in its list, and a list that is cleared or dies while
// an effect is held hands that effect over to its holders, the last of whom frees it on release.
// An effect handed over is no longer advanced or drawn. Holders therefore never check whether
// their effect still exists; they stop it (setEmitting(-1), or finished = true) when they are
// done with it and let the handle go.

#include <memory>
#include <string>
#include <vector>

#include "engine/effects/ParticleSystem.h"

namespace Quorvan {

struct Timer;

class Effect {
  public:
    Effect() = default;
    ~Effect();
    Effect(const Effect&) = delete;
    Effect& operator=(const Effect&) = delete;

    // Fills a new effect: plays the definition's sounds at the position, then builds one system
    // per particle set. An effect whose definition has no particle set is finished at once.
    void create(const std::string& name, float px, float py, float pz, float rw, float rx, float ry,
                float rz);
    // One step of every system; finished once none is active any more.
    void update();
    // Move or turn every emitter; particles already emitted keep their own motion.
    void setPosition(float x, float y, float z);
    void setRotation(float w, float x, float y, float z);
    // > 0: every emitter on; <= 0: every emitter off; < 0 also stops them for good (rate 0), so the
    // effect finishes once its particles are gone.
    void setEmitting(int mode);

    int systemCount = 0;
    std::unique_ptr<ParticleSystem[]> systems;
    Timer* timer = nullptr;  // "main"
    bool finished = false;

    // ---- Holding (see above) -----------------------------------------------------------------
    void claim() { ++claimCount_; }
    // Drops one claim; frees the effect when it was the last one and no list owns it any more.
    static void release(Effect* effect);
    bool held() const { return claimCount_ > 0; }

  private:
    friend void updateEffectList(std::vector<Effect*>& effects);
    friend void clearEffectList(std::vector<Effect*>& effects);

    int claimCount_ = 0;
    bool handedOver_ = false;  // its list let it go while it was held
};

// A scene's effect pass: every effect is updated in list order; a finished one that nobody holds
// is freed and its entry removed, the others keep their order.
void updateEffectList(std::vector<Effect*>& effects);
// Frees every effect nobody holds, hands the held ones over to their holders, empties the list.
void clearEffectList(std::vector<Effect*>& effects);

// A claim on an effect for as long as the handle holds it: the effect stays valid however the
// scene's list changes. Move-only; releases on reset and destruction.
class EffectHandle {
  public:
    EffectHandle() = default;
    explicit EffectHandle(Effect* effect) { reset(effect); }
    ~EffectHandle() { reset(); }
    EffectHandle(EffectHandle&& other) noexcept : effect_(other.effect_) { other.effect_ = nullptr; }
    EffectHandle& operator=(EffectHandle&& other) noexcept;
    EffectHandle(const EffectHandle&) = delete;
    EffectHandle& operator=(const EffectHandle&) = delete;

    // Holds another effect (or none), releasing the one held before.
    void reset(Effect* effect = nullptr);
    Effect* get() const { return effect_; }
    Effect* operator->() const { return effect_; }
    explicit operator bool() const { return effect_ != nullptr; }

  private:
    Effect* effect_ = nullptr;
};

}  // namespace Quorvan
