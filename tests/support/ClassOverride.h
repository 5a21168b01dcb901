#pragma once
// The one way a test or benchmark stands a class of its own in for a type id of the spawn factory: a
// guard that puts its class in force while it lives and, when it goes, the class that was in force
// before it. A test stopped by a failed ASSERT so leaves the factory as it found it. Guards of one
// id nest, the inner one going first; a null class puts the game's own class of the id (or none) in
// force for the guard's life.
//
// Every test reaches the factory's overrides through this header alone. Header only, so the
// benchmarks, which do not link the test kit, use it too. Test-only ids are in TestTypeIds.h.

#include <map>

#include "game/shell/ThingyTypes.h"
#include "game/world/World.h"

namespace testkit {

class ClassOverride {
  public:
    ClassOverride(int typeId, ThingyCreator creator) : typeId_(typeId), before_(inForce(typeId)) {
        apply(typeId, creator);
    }
    ~ClassOverride() { apply(typeId_, before_); }
    ClassOverride(const ClassOverride&) = delete;
    ClassOverride& operator=(const ClassOverride&) = delete;

  private:
    // The stand-ins the guards have put in force (the factory does not tell a stand-in from its
    // table's own class).
    static std::map<int, ThingyCreator>& standIns() {
        static std::map<int, ThingyCreator> inForce;
        return inForce;
    }
    static ThingyCreator inForce(int typeId) {
        const auto it = standIns().find(typeId);
        return it == standIns().end() ? nullptr : it->second;
    }
    static void apply(int typeId, ThingyCreator creator) {
        if (creator)
            standIns()[typeId] = creator;
        else
            standIns().erase(typeId);
        setThingyClass(typeId, creator);
    }

    int typeId_;
    ThingyCreator before_;
};

}  // namespace testkit
