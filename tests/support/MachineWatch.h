#pragma once
// Test kit of the playthroughs that meet the wheeled robots (type 3) and the block turrets (type 6):
// looked at once a step, it keeps per machine, by the x of the level event that spawned it, whether
// it came, charged (a robot), was shot down, or lived on behind the player.
#include <map>

class Thingy;
class World;

namespace testkit {

class MachineWatch {
  public:
    struct Machine {
        int typeId = 0;
        bool charged = false;   // seen in its charge
        bool shotDown = false;  // its health seen at 0 or less
        bool passed = false;    // seen alive with the player's feet more than 10 beyond it on +x
        bool met() const { return shotDown || passed; }
    };

    // The world's machines in this step, against the player (none: only their coming and going).
    void look(World& world, const Thingy* player);

    std::map<int, Machine> machines;  // by the x of the spawning event

  private:
    std::map<const Thingy*, int> homes_;  // the machines of the last look and their keys
};

}  // namespace testkit
