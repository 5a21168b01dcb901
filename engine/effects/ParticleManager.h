#pragma once
// ParticleManager: particle effect definitions by name.

namespace Quorvan {

class ParticleManager {
public:
    ParticleManager() = default;
};

}  // namespace Quorvan
