// The geometry of a view straight down onto the play plane, which the level's camera and the menus'
// share: the field of view at a window's aspect, the half view from a distance and the distances
// that show a width and a height.
#include "game/base/ViewGeometry.h"

#include <gtest/gtest.h>

namespace {

TEST(ViewGeometry, TheFieldOfViewWidensAsTheWindowNarrows) {
    const struct {
        float aspect, degrees;
    } rows[] = {
        {16.0f / 9.0f, 30.0f}, {16.0f / 10.0f, 31.6667f}, {4.0f / 3.0f, 35.0f}, {5.0f / 4.0f, 36.3333f}};
    for (const auto& row : rows) EXPECT_NEAR(fieldOfViewFor(row.aspect), row.degrees, 1e-3f) << row.aspect;
}

TEST(ViewGeometry, TheHalfViewAndTheDistancesThatShowAWidthOrAHeightAgree) {
    // tan(15 degrees) = 0.267949: at 30 degrees and 16:9, 180 away the view is 85.7 by 48.2 each way.
    const HalfView half = halfViewAt(30.0f, 16.0f / 9.0f, 180.0f);
    EXPECT_NEAR(half.height, 48.2309f, 1e-3f);
    EXPECT_NEAR(half.width, 85.7438f, 1e-3f);
    EXPECT_NEAR(halfViewPerDistance(30.0f, 2.0f).width, 2.0f * 0.267949f, 1e-5f);
    EXPECT_NEAR(distanceShowingWidth(30.0f, 16.0f / 9.0f, 2.0f * half.width), 180.0f, 1e-3f);
    // The menus' camera: 100 high from 186.6 away.
    EXPECT_NEAR(distanceShowingHeight(30.0f, 100.0f), 186.603f, 1e-3f);
    EXPECT_NEAR(distanceShowingHeight(35.0f, 2.0f * halfViewAt(35.0f, 1.0f, 90.0f).height), 90.0f, 1e-3f);
}

}  // namespace
