#pragma once
// SoundManager: sounds by name and the one streamed music track.

namespace Quorvan {

class SoundManager {
public:
    SoundManager() = default;
};

}  // namespace Quorvan
