// Delaunay triangles and clamped Voronoi cells of a shape, with a scripted random source.
#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <deque>

#include "tools/graphics/VoronoiCells.h"

using namespace graphics;

namespace {

const PolygonList kSquare{{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}};
const Box kSquareBounds{0, 0, 100, 100};

// Answers the queued fractions of the range in turn.
RandomRange Scripted(std::deque<double> fractions)
{
    auto queue = std::make_shared<std::deque<double>>(std::move(fractions));
    return [queue](double a, double b) {
        const double f = queue->empty() ? 0.5 : queue->front();
        if (!queue->empty()) queue->pop_front();
        return a + f * (b - a);
    };
}

TEST(GenerateDelaunayVoronoi, CornersAloneGiveFourCellsAndTwoTriangles)
{
    const DelaunayVoronoi result = GenerateDelaunayVoronoi(kSquare, kSquareBounds, 0, Scripted({}));
    EXPECT_TRUE(result.scattered);
    EXPECT_EQ(result.triangles.size(), 2u);
    EXPECT_EQ(result.cells.size(), 4u) << "repeated outline points become one vertex";
    for (const PointList& cell : result.cells) {
        for (const Point& p : cell) EXPECT_TRUE(SamePoint(p, {50, 50})) << "the cells meet at the circumcentre";
    }
}

TEST(GenerateDelaunayVoronoi, RandomPointsOnlyStrictlyInsideAndCellsClampedToTheBounds)
{
    // (0.5, 0.5) is inside; (0, 0.3) lies on the outline and (-, -) of a triangle's outside are redrawn.
    const PolygonList triangle{{{0, 0}, {100, 0}, {0, 100}}};
    const Box bounds{0, 0, 100, 100};
    const DelaunayVoronoi result =
        GenerateDelaunayVoronoi(triangle, bounds, 2, Scripted({0.9, 0.9, 0.0, 0.3, 0.2, 0.2, 0.3, 0.1}));
    ASSERT_TRUE(result.scattered);
    EXPECT_EQ(result.cells.size(), 5u) << "three corners and the two points drawn inside";
    for (const PointList& cell : result.cells) {
        for (const Point& p : cell) {
            EXPECT_GE(p.x, 0.0);
            EXPECT_LE(p.x, 100.0);
            EXPECT_GE(p.y, 0.0);
            EXPECT_LE(p.y, 100.0);
        }
    }
    for (const PointList& t : result.triangles) EXPECT_EQ(t.size(), 3u);
}

TEST(GenerateDelaunayVoronoi, ShapesWithoutInsideStopInsteadOfDrawingForever)
{
    const PolygonList line{{{0, 0}, {100, 100}}};
    EXPECT_FALSE(GenerateDelaunayVoronoi(line, {0, 0, 100, 100}, 3, Scripted({})).scattered);
    EXPECT_FALSE(GenerateDelaunayVoronoi(kSquare, {0, 0, 0, 0}, 1, Scripted({})).scattered);
    // A shape with an inside that the source never hits gives up after its draws.
    const PolygonList sliver{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    EXPECT_FALSE(GenerateDelaunayVoronoi(sliver, {0, 0, 100, 100}, 1, [](double a, double b) { return b - (b - a) * 0.01; }).scattered);
}

TEST(GenerateDelaunayVoronoi, FewerThanThreeDistinctPointsGiveNothing)
{
    const DelaunayVoronoi result = GenerateDelaunayVoronoi({{{5, 5}, {5, 5}}}, {5, 5, 5, 5}, 0, Scripted({}));
    EXPECT_TRUE(result.triangles.empty());
    EXPECT_TRUE(result.cells.empty());
}

TEST(RandomInRange, StaysInTheHalfOpenRange)
{
    for (int i = 0; i < 50; ++i) {
        const double v = RandomInRange(-3.0, 2.0);
        EXPECT_GE(v, -3.0);
        EXPECT_LT(v, 2.0);
    }
}

}  // namespace
