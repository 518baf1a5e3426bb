// Signed areas, strict point-in-polygon and shapes with holes; style runs.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/graphics/CharPatternGeometry.h"

using namespace graphics;

namespace {

const PointList kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const PointList kHoleAgainst{{3, 3}, {3, 7}, {7, 7}, {7, 3}, {3, 3}};  // wound the other way
const PointList kInnerSame{{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}};

TEST(PolygonArea, SignFollowsTheWinding)
{
    EXPECT_DOUBLE_EQ(PolygonArea({{0, 0}, {1, 0}, {1, 1}, {0, 1}}), -1.0);
    EXPECT_DOUBLE_EQ(PolygonArea({{0, 0}, {0, 1}, {1, 1}, {1, 0}}), 1.0);
    EXPECT_DOUBLE_EQ(PolygonArea({{0, 0}, {1, 1}}), 0.0);
    EXPECT_DOUBLE_EQ(PolygonArea({}), 0.0);
}

TEST(PointInPolygon, StrictlyInsideOnly)
{
    EXPECT_TRUE(PointInPolygon(kSquare, {5, 5}));
    EXPECT_FALSE(PointInPolygon(kSquare, {10, 5})) << "on the ring";
    EXPECT_FALSE(PointInPolygon(kSquare, {11, 5}));
    EXPECT_FALSE(PointInPolygon({{0, 0}, {10, 10}, {0, 0}}, {5, 5})) << "fewer than four points";
    EXPECT_FALSE(PointInPolygon({{0, 0}, {10, 10}, {20, 20}, {0, 0}}, {10, 10})) << "a flat ring holds nothing";
}

TEST(PolygonContainsGlyph, HolesAndExtraParts)
{
    const PolygonList rings{kSquare, kHoleAgainst};
    const std::vector<double> areas{PolygonArea(kSquare), PolygonArea(kHoleAgainst)};
    EXPECT_TRUE(PolygonContainsGlyph(rings, areas, {1, 1}));
    EXPECT_FALSE(PolygonContainsGlyph(rings, areas, {5, 5})) << "inside the hole";
    // A third ring wound like the first adds its inside back.
    const PolygonList three{kSquare, kHoleAgainst, kInnerSame};
    const std::vector<double> threeAreas{areas[0], areas[1], PolygonArea(kInnerSame)};
    EXPECT_TRUE(PolygonContainsGlyph(three, threeAreas, {5, 5}));
    EXPECT_FALSE(PolygonContainsGlyph(three, threeAreas, {3.5, 3.5}));
    EXPECT_FALSE(PolygonContainsGlyph({}, {}, {5, 5}));
}

TEST(AddToStyleRuns, JoinsNeighboursOfOneStyleOnly)
{
    std::vector<StyleRun> runs;
    for (auto [index, style] : std::vector<std::pair<int, unsigned>>{{0, 7}, {1, 7}, {2, 8}, {4, 8}, {5, 8}}) {
        AddToStyleRuns(runs, index, style);
    }
    EXPECT_EQ(runs, (std::vector<StyleRun>{{0, 2, 7}, {2, 3, 8}, {4, 6, 8}}));
}

}  // namespace
