// Plain and shifted cosine waves, with and without the extra anchors on the zero crossings.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/graphics/CosineWave.h"

using namespace graphics;

namespace {

// Checks the anchors and handles of the paths built by the plain and the shifted wave builder, and
// the curve split they can be compared with. The tests call the builders with small round numbers
// and compare the result with positions worked out by hand. The y axis points down, so a crest
// lies at centre minus amplitude.
void ExpectAnchors(const Path& path, const std::vector<Point>& expected)
{
    ASSERT_EQ(path.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(path[i].anchor.x, expected[i].x, 1e-9) << i;
        EXPECT_NEAR(path[i].anchor.y, expected[i].y, 1e-9) << i;
    }
}

TEST(CosineWave, OnePlainPeriodHasCrestTroughCrestWithHorizontalHandles)
{
    const Path path = BuildCosineWavePath({0, 0}, 1, 100, 10, false);
    // Extremes lie half a wavelength apart, the first a quarter in: 100 / 4 = 25, then 75 and 125.
    ExpectAnchors(path, {{25, -10}, {75, 10}, {125, -10}});
    for (const PathPoint& p : path) {
        EXPECT_NEAR(p.anchor.x - p.left.x, 18.16901138162093, 1e-9);
        EXPECT_NEAR(p.right.x - p.anchor.x, 18.16901138162093, 1e-9);
        EXPECT_DOUBLE_EQ(p.left.y, p.anchor.y);
    }
}

TEST(CosineWave, ShiftedWaveStartsAndEndsOnTheCentreLine)
{
    ExpectAnchors(BuildShiftedWavePath({0, 0}, 1, 100, 10, false), {{25, 0}, {50, -10}, {100, 10}, {125, 0}});
    ExpectAnchors(BuildShiftedWavePath({0, 0}, 1, 100, 10, true), {{25, 0}, {50, -10}, {75, 0}, {100, 10}, {125, 0}});
}

TEST(CosineWave, AnchorCounts)
{
    struct Case {
        int n;
        bool shifted;
        bool split;
        std::size_t anchors;
    };
    // For n = 2 the counts are 2n + 1 plain, 2n + 2 shifted and 4n + 1 split. Zero periods break
    // this twice: plain split gives 0, shifted unsplit gives 4.
    for (const Case& c : {Case{2, false, false, 5}, Case{2, false, true, 9}, Case{2, true, false, 6}, Case{2, true, true, 9},
                          Case{0, false, false, 1}, Case{0, false, true, 0}, Case{0, true, true, 1}, Case{0, true, false, 4}}) {
        const Path p = c.shifted ? BuildShiftedWavePath({0, 0}, c.n, 100, 10, c.split) : BuildCosineWavePath({0, 0}, c.n, 100, 10, c.split);
        EXPECT_EQ(p.size(), c.anchors) << c.n << " shifted " << c.shifted << " split " << c.split;
    }
}

TEST(CosineWave, SplitKeepsTheShapeAndPutsAnchorsOnTheZeroCrossings)
{
    const Point c{10, 20};
    const Path plain = BuildCosineWavePath(c, 2, 80, 5, false);
    const Path split = BuildCosineWavePath(c, 2, 80, 5, true);
    ASSERT_EQ(split.size(), 9u);
    for (std::size_t i = 1; i < split.size(); i += 2) EXPECT_NEAR(split[i].anchor.y, c.y, 1e-9) << i;
    // The split curve's first half equals the plain curve's first segment at t = 0.25.
    const Bezier whole{plain[0].anchor, plain[0].right, plain[1].left, plain[1].anchor};
    // This half covers t from 0 to 0.5 of the whole, so its 0.5 is the whole's 0.25.
    const Bezier half{split[0].anchor, split[0].right, split[1].left, split[1].anchor};
    EXPECT_TRUE(SamePoint(half.Evaluate(0.5), whole.Evaluate(0.25)));
}

TEST(CosineWave, SplitBezierAtParameterShortensBothHandles)
{
    PathPoint a{{-5, 0}, {0, 0}, {10, 0}};
    PathPoint b{{20, 10}, {30, 10}, {35, 10}};
    const PathPoint m = SplitBezierAtParameter(a, b, 0.5);
    // Written out from the starting numbers because the split has already changed a.right and
    // b.left. Halving the handles gives (5, 0) and (25, 10); the new anchor is (15, 5).
    const Bezier before{{0, 0}, {10, 0}, {20, 10}, {30, 10}};
    EXPECT_TRUE(SamePoint(m.anchor, before.Evaluate(0.5)));
    EXPECT_TRUE(SamePoint(a.right, {5, 0}));
    EXPECT_TRUE(SamePoint(b.left, {25, 10}));
}

}  // namespace
