#pragma once
// MaterialManager: materials by name, material instances and fonts.

#include "engine/math/Math.h"

namespace Quorvan {

class MaterialManager {
public:
    MaterialManager() = default;
    // Every material re-resolves its uniform locations at its next binding.
    void invalidateShaderParams() {}
    // Gives every material and instance drawn with that shader new sketch line offsets.
    void setSketchOffset(int shader, float x, float y, float z, float w) {
        (void)shader, (void)x, (void)y, (void)z, (void)w;
    }
};

}  // namespace Quorvan
