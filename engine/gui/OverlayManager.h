#pragma once
// OverlayManager: the screen GUI root and its two passes.

namespace Quorvan {

class OverlayManager {
public:
    OverlayManager() = default;
};

}  // namespace Quorvan
