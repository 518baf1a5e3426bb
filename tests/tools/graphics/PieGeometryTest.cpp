// Sectors, circles and the layout of pie and ring charts.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/graphics/PieGeometry.h"

using namespace graphics;

namespace {

const Point kC{200, 300};

// Here t counts turns from the point left of the centre towards smaller y: At(0.25, 100) is (200,
// 200) and At(0.5, 100) is (300, 300), up to rounding.
Point At(double t, double rho) { return {kC.x - rho * std::cos(t * 6.283185307179586), kC.y - rho * std::sin(t * 6.283185307179586)}; }

TEST(ArcSectorPath, SegmentCountsAndPointCounts)
{
    struct Case {
        double s, e, r;
        std::size_t points;
    };
    // An arc has its two ends plus a point at each quarter turn between them: 0.1..1.0 gives 0.1,
    // 0.25, 0.5, 0.75 and 1.0, five on each of two arcs, so 10. With an inner radius of 0 or
    // below, one point replaces the inner arc: 3 + 1 = 4. A nearly full turn, a nearly empty one
    // and a start below 0 give no path.
    for (const Case& c : {Case{0, 0.25, 40, 4}, Case{0, 0.6, 40, 8}, Case{0.1, 1.0, 40, 10}, Case{0, 0.3, 0, 4},
                          Case{0, 0.3, -5, 4}, Case{0, 0.99999999, 40, 0}, Case{0, 1e-8, 40, 0}, Case{-0.1, 0.2, 40, 0}}) {
        Path path;
        ArcSectorPath(path, kC, 100, c.s, c.e, c.r);
        EXPECT_EQ(path.size(), c.points) << c.s << ".." << c.e << " r " << c.r;
    }
}

TEST(ArcSectorPath, OuterArcRunsBackwardsFromTheEndAndCutsAtQuarterTurns)
{
    Path path;
    ArcSectorPath(path, kC, 100, 0.0, 0.6, 40);
    ASSERT_EQ(path.size(), 8u);
    // The outline goes back along the outer arc, crosses to the inner radius at the start and
    // returns along the inner arc to the end.
    const std::vector<Point> expected{At(0.6, 100), At(0.5, 100), At(0.25, 100), At(0.0, 100),
                                      At(0.0, 40),  At(0.25, 40), At(0.5, 40),   At(0.6, 40)};
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(SamePoint(path[i].anchor, expected[i])) << i;
    // Where the arcs meet the two radial sides the handles fall on their anchors, which keeps
    // those sides straight.
    EXPECT_EQ(path[0].left, path[0].anchor);
    EXPECT_EQ(path[3].right, path[3].anchor);
    EXPECT_EQ(path[4].left, path[4].anchor);
    EXPECT_EQ(path[7].right, path[7].anchor);
    // Handles of a quarter-turn segment: 4/3·tan(π/8)·R along the tangent.
    EXPECT_NEAR(Distance(path[2].anchor, path[2].left), 4.0 / 3.0 * std::tan(kPi / 8) * 100, 1e-9);
    // The short last segment (0.5..0.6) has a shorter handle than the quarter before it.
    EXPECT_LT(Distance(path[1].anchor, path[1].left), Distance(path[1].anchor, path[1].right));
    // The first point of the chart sits at the left of the centre.
    EXPECT_LT(path[3].anchor.x, kC.x);
}

TEST(CirclePath, DirectionsRunOppositeWays)
{
    Path one, zero;
    CirclePath(one, kC, 50, 1);
    CirclePath(zero, kC, 50, 0);
    ASSERT_EQ(one.size(), 4u);
    EXPECT_EQ(one[0].anchor, (Point{200, 350}));
    EXPECT_EQ(one[1].anchor, (Point{250, 300}));
    EXPECT_EQ(zero[0].anchor, (Point{150, 300}));
    EXPECT_EQ(zero[1].anchor, (Point{200, 250}));
    EXPECT_NEAR(one[0].right.x - one[0].anchor.x, 4.0 * 50 / 3.0 * 0.4142135623730951, 1e-12);
}

TEST(LayoutPieChart, SectorsTakeSharesInRowOrderAndSkipRowsNotAboveZero)
{
    const PieChart chart = LayoutPieChart({30, 0, 70, -5}, kC, 100, 40, 0);
    ASSERT_EQ(chart.refusal, PieRefusal::None);
    ASSERT_EQ(chart.pieces.size(), 2u);
    EXPECT_EQ(chart.pieces[0].row, 0u);
    EXPECT_EQ(chart.pieces[1].row, 2u);
    // A sector's path begins at its outer end, so the front anchor shows where its share stops: 30
    // of the counted 100 ends at 0.3, and 70 more reach 1.0.
    EXPECT_TRUE(SamePoint(chart.pieces[0].paths[0].front().anchor, At(0.3, 100)));
    EXPECT_TRUE(SamePoint(chart.pieces[1].paths[0].front().anchor, At(1.0, 100)));
    EXPECT_TRUE(SamePoint(chart.pieces[1].paths[0].back().anchor, At(1.0, 40)));
}

TEST(LayoutPieChart, GrowthFactorAndSwappedRadii)
{
    const PieChart grown = LayoutPieChart({30, 70}, kC, 100, 40, 1);
    // The radii exceed 100 by 9 and 49, in the ratio of 30² to 70²: doubling a share more than
    // doubles its growth.
    EXPECT_NEAR(Distance(grown.pieces[0].paths[0].front().anchor, kC), 109, 1e-9);
    EXPECT_NEAR(Distance(grown.pieces[1].paths[0].front().anchor, kC), 149, 1e-9);
    const PieChart swapped = LayoutPieChart({30, 70}, kC, 40, 100, 0);
    EXPECT_EQ(swapped.pieces[0].paths, LayoutPieChart({30, 70}, kC, 100, 40, 0).pieces[0].paths);
}

TEST(LayoutPieChart, OneCountedValueMakesARing)
{
    // A lone value would need a full turn, for which ArcSectorPath gives no points, so the piece
    // is built from two circles instead. The growth factor 5 leaves the radius at 100.
    const PieChart ring = LayoutPieChart({0, 12, 0}, kC, 100, 40, 5);
    ASSERT_EQ(ring.pieces.size(), 1u);
    EXPECT_EQ(ring.pieces[0].row, 1u);
    ASSERT_EQ(ring.pieces[0].paths.size(), 2u);
    // The starting points are those of CirclePath's direction 1 for the outer circle and 0 for the
    // inner, so the two run opposite ways.
    EXPECT_EQ(ring.pieces[0].paths[0][0].anchor, (Point{200, 400}));
    EXPECT_EQ(ring.pieces[0].paths[1][0].anchor, (Point{160, 300}));
}

TEST(LayoutPieChart, Refusals)
{
    // Being above zero is not quite enough: 1e-8 is too small to count.
    EXPECT_EQ(LayoutPieChart({0, -1, 1e-8}, kC, 100, 40, 0).refusal, PieRefusal::NoCountedValue);
    EXPECT_EQ(LayoutPieChart({}, kC, 100, 40, 0).refusal, PieRefusal::NoCountedValue);
    EXPECT_EQ(LayoutPieChart({5, 5}, kC, 40, 40, 0).refusal, PieRefusal::EqualRadii);
    EXPECT_EQ(LayoutPieChart({std::nan("")}, kC, 100, 40, 0).refusal, PieRefusal::NoCountedValue);
}

}  // namespace
