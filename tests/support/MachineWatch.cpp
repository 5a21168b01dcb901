#include "tests/support/MachineWatch.h"

#include <utility>
#include <vector>

#include "engine/scene/Unit.h"
#include "game/base/Level.h"
#include "game/enemies/Robot1.h"
#include "game/level/Event.h"
#include "game/level/EventManager.h"
#include "game/world/ThingyType.h"
#include "game/world/World.h"

namespace testkit {

void MachineWatch::look(World& world, const Thingy* player) {
    const EventManager* events = level::events();
    std::vector<Thingy*> enemies;
    world.collectGroup(ThingyGroup::Enemies, enemies);
    std::map<const Thingy*, int> homes;
    for (const Thingy* t : enemies) {
        if (!t || (t->typeId != ThingyType::Robot1 && t->typeId != ThingyType::Turret)) continue;
        // Keyed by its event, as a robot rolls away from where it came; a machine that has told its
        // event that it is gone keeps the key it had.
        const int e = t->linkedEvent;
        int home = static_cast<int>(t->unit->position.x);
        if (events && e >= 0 && e < static_cast<int>(events->events.size()))
            home = static_cast<int>(events->events[static_cast<size_t>(e)]->position.x);
        else if (auto known = homes_.find(t); known != homes_.end())
            home = known->second;
        homes[t] = home;
        Machine& m = machines[home];
        m.typeId = t->typeId;
        if (t->typeId == ThingyType::Robot1 && static_cast<const Robot1*>(t)->state == Robot1::kCharging)
            m.charged = true;
        if (t->health <= 0.0f) m.shotDown = true;
        if (player && t->health > 0.0f && player->unit->position.x > t->unit->position.x + 10.0f)
            m.passed = true;
    }
    homes_ = std::move(homes);
}

}  // namespace testkit
