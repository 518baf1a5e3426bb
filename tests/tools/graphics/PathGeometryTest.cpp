// Paths flattened into polygons, Bézier evaluation and the small angle helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/graphics/GraphicsGeometry.h"

using namespace graphics;

namespace {

Path Corners(std::initializer_list<Point> points) { return ToCornerPath(PointList(points)); }

TEST(FlattenPathPoints, RectangleGivesElevenSamplesPerSideAndNoExtraClosingPoint)
{
    PointList polygon;
    ASSERT_TRUE(FlattenPathPoints(Corners({{0, 0}, {100, 0}, {100, 50}, {0, 50}}), polygon, 0.1));
    // The eleventh sample of each side lies at t = 0.9999999999999999, within 1e-8 of the side's end.
    ASSERT_EQ(polygon.size(), 44u);
    // Side i fills indices 11i to 11i + 10, so index 10 ends the first side and 11 starts the
    // second: the shared corner is stored twice.
    EXPECT_TRUE(SamePoint(polygon[10], {100, 0}));
    EXPECT_TRUE(SamePoint(polygon[11], {100, 0}));
    EXPECT_TRUE(SamePoint(polygon.back(), polygon.front()));
    EXPECT_TRUE(SamePoint(polygon[5], {50, 0}));
}

TEST(FlattenPathPoints, OpenTwoPointPathIsSampledAsAClosedLoop)
{
    PointList polygon;
    FlattenPathPoints(Corners({{0, 0}, {10, 0}}), polygon, 0.5);
    // There and back: 0, 5, 10 on the way out, 10, 5, 0 on the way back.
    ASSERT_EQ(polygon.size(), 6u);
    EXPECT_TRUE(SamePoint(polygon[4], {5, 0}));
    EXPECT_TRUE(SamePoint(polygon[5], {0, 0}));
}

TEST(FlattenPathPoints, DegenerateInputsAndSteps)
{
    // Filled beforehand, so that a polygon left alone can be told from one that was cleared.
    PointList polygon{{7, 7}};
    FlattenPathPoints(Corners({{1, 1}}), polygon, 0.1);
    EXPECT_EQ(polygon, (PointList{{7, 7}})) << "one point: no segment, the polygon as it was";

    PointList infinite;
    // After t = 0 the next t is already past 1, so three sides give three points; the fourth
    // repeats the first to close the loop.
    FlattenPathPoints(Corners({{0, 0}, {4, 0}, {4, 4}}), infinite, 1.0 / 0.0);
    EXPECT_EQ(infinite, (PointList{{0, 0}, {4, 0}, {4, 4}, {0, 0}})) << "an infinite step samples each start only";

    // None of these steps carries t from 0 past 1: zero stands still, -0.5 runs backwards and NaN
    // makes every ordered comparison false.
    for (double step : {0.0, -0.5, std::nan("")}) {
        PointList none;
        EXPECT_FALSE(FlattenPathPoints(Corners({{0, 0}, {4, 0}}), none, step)) << step;
        EXPECT_TRUE(none.empty());
    }
}

TEST(FlattenPathPoints, CurvedSegmentsFollowTheirHandles)
{
    // A quarter circle of radius 100 from (100, 0) to (0, 100) with the usual 0.5523 handles.
    const double k = 55.22847498;
    // A point lists left handle, anchor, right handle; the arc is shaped by the first point's
    // right handle and the second's left.
    const Path path{{{100, 0}, {100, 0}, {100, k}}, {{k, 100}, {0, 100}, {0, 100}}};
    PointList polygon;
    FlattenPathPoints(path, polygon, 0.5);
    ASSERT_GE(polygon.size(), 2u);
    // The straight chord has its middle at (50, 50), 70.7 from the origin, so ignored handles
    // would fail here.
    EXPECT_NEAR(std::hypot(polygon[1].x, polygon[1].y), 100.0, 0.03);
}

TEST(Bezier, SubDivideKeepsTheCurve)
{
    const Bezier b{{0, 0}, {10, 30}, {40, 30}, {50, 0}};
    Bezier first, second;
    b.SubDivide(0.5, first, second);
    EXPECT_TRUE(SamePoint(first.p3, b.Evaluate(0.5)));
    // The first half covers t = 0 to 0.5 of the whole curve, so its middle is the whole's 0.25;
    // the second half's middle is 0.75.
    EXPECT_TRUE(SamePoint(first.Evaluate(0.5), b.Evaluate(0.25)));
    EXPECT_TRUE(SamePoint(second.Evaluate(0.5), b.Evaluate(0.75)));
}

TEST(AngleHelpers, DegreesAndSides)
{
    EXPECT_DOUBLE_EQ(AngleDegrees({0, 0}, {0, -10}), -90.0);
    EXPECT_DOUBLE_EQ(AngleDegrees({0, 0}, {-1, 0}), 180.0);
    EXPECT_NEAR(SinDegrees(30), 0.5, 1e-15);
    // The cross product of (10, 0) and (5, 1) is 10, and positive counts as left; y = -1 gives
    // -10.
    EXPECT_TRUE(IsLeftOf({0, 0}, {10, 0}, {5, 1}));
    EXPECT_FALSE(IsLeftOf({0, 0}, {10, 0}, {5, -1}));
    EXPECT_FALSE(IsLeftOf({0, 0}, {10, 0}, {5, 0})) << "collinear is not strictly left";
}

}  // namespace
