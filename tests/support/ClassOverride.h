#pragma once
// The one way a test or benchmark stands a class of its own in for a type id of the spawn factory: a
// guard that puts its class in force while it lives and, when it goes, the class that was in force
// before it. A test stopped by a failed ASSERT so leaves the factory as it found it. Guards of one
// id nest, the inner one going first; a null class puts the game's own class of the id (or none) in
// force for the guard's life.
//
// Every test reaches the factory's overrides through this header alone. Header only, so the
// benchmarks, which do not link the test kit, use it too. Test-only ids are in TestTypeIds.h.

#include "game/shell/ThingyTypes.h"
#include "game/world/World.h"

namespace testkit {

class ClassOverride {
  public:
    ClassOverride(int typeId, ThingyCreator creator)
        : typeId_(typeId), before_(setThingyClass(typeId, creator)) {}
    ~ClassOverride() { setThingyClass(typeId_, before_); }
    ClassOverride(const ClassOverride&) = delete;
    ClassOverride& operator=(const ClassOverride&) = delete;

  private:
    int typeId_;
    ThingyCreator before_;
};

}  // namespace testkit
