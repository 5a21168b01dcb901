#pragma once
// UnitManager: meshes and skeleton files by name, each loaded on first request and kept for the whole run.

namespace Quorvan {

class UnitManager {
public:
    UnitManager() = default;
};

}  // namespace Quorvan
