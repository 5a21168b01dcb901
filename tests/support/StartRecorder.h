#pragma once
// Records the effects and sounds the game starts by name, in the order they start, with the point
// each was started at: what the weapon, enemy and boss tests check ("the shot plays shot1 at the
// muzzle, then the flash"). It listens through the particle and sound managers' test hooks of the
// registry that lives when it is made, and must go before that registry does.
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace testkit {

class StartRecorder {
  public:
    enum class Kind { Effect, Sound };
    struct Start {
        Kind kind = Kind::Effect;
        std::string name;
        Quorvan::Vec3 position;  // (0, 0, 0) for a sound played without a point
        bool placed = false;     // effects always; sounds played at a point
    };

    StartRecorder();
    ~StartRecorder();
    StartRecorder(const StartRecorder&) = delete;
    StartRecorder& operator=(const StartRecorder&) = delete;

    // "effect <name>" and "sound <name>" in start order.
    std::vector<std::string> names() const;
    // The starts of one kind and name, in order.
    std::vector<Start> of(Kind kind, const std::string& name) const;
    void clear() { starts.clear(); }

    std::vector<Start> starts;
};

}  // namespace testkit
