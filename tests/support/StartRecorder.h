#pragma once
// Records the effects and sounds the game starts by name, in the order they start, with the point
// each was started at: what the weapon, enemy and boss tests check ("the shot plays shot1 at the
// muzzle, then the flash"). It listens through the particle and sound managers' test hooks of the
// registry that lives when it is made, and must go before that registry does.
//
// AnimationRecorder, beside it, records the animations started on units' skeletons, through the unit
// manager's hook in the same way.
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/math/Math.h"

struct AnimationPlay;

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

// Each animation started on a unit's skeleton, as it stands when its unit next updates: after the
// code that started it set it up, before its clock moves (UnitManager::animationStarted); and each
// speed an animation runs at, as it stands at any update of its unit while it plays
// (UnitManager::animationsPlaying), so also a speed set long after the start.
class AnimationRecorder {
  public:
    struct Start {
        std::string mesh;  // the unit's
        // The type id of the world's object whose unit it is; 0 for a unit that is no object's (a
        // tile, a cutscene's prop) or while no world lives.
        int type = 0;
        std::string name;
        const AnimationPlay* play = nullptr;  // the record a start by name was played through, if any
        bool succession = false;              // the skeleton started it as another's successor
        bool givenWay = false;                // another start since fades it out (its looping is off)
        float speed = 0;                      // the rate of its clock (its size: backwards too)
        bool looping = true;
        std::string next;  // the successor pending on it ("" none), its lead and its start time
        float lead = 0;
        float nextFrom = 0;
    };
    // A speed an animation ran at, once for each unit, animation, record of its last start and speed.
    struct Rate {
        std::string mesh;
        int type = 0;
        std::string name;
        const AnimationPlay* play = nullptr;  // the record its last start by name went through, if any
        float speed = 0;                      // its size: backwards too
    };

    AnimationRecorder();
    ~AnimationRecorder();
    AnimationRecorder(const AnimationRecorder&) = delete;
    AnimationRecorder& operator=(const AnimationRecorder&) = delete;

    std::vector<Start> starts;
    std::vector<Rate> rates;

  private:
    // What was heard already: the unit's id, the animation, its record and its speed.
    std::set<std::tuple<int, const void*, const void*, float>> heardRates_;
};

}  // namespace testkit
