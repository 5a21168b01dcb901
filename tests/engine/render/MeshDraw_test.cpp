// The depth bias of mesh drawing: larger for near units, and never turned away from the camera.
#include <gtest/gtest.h>

#include "engine/render/GlRenderer.h"

namespace Quorvan {
namespace {

TEST(MeshDraw, DepthBiasShrinksWithDepthAndHoldsBeyond140) {
    struct Case {
        float viewDepth, units;
    };
    const Case cases[] = {
        {-40, -1000}, {-90, -520}, {-140, -40}, {-144, -40}, {-170, -40}, {-600, -40}, {-20, -1192},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.units, meshDepthBiasUnits(1, c.viewDepth)) << c.viewDepth;
    EXPECT_FLOAT_EQ(-2000, meshDepthBiasUnits(2, -40));
}

}  // namespace
}  // namespace Quorvan
