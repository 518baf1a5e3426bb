// Delaunay triangles and Voronoi cells of a shape cut to its bounding rectangle, with a scripted or seeded random
// source.
#include <gtest/gtest.h>

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Delaunay_triangulation_adaptation_policies_2.h>
#include <CGAL/Delaunay_triangulation_adaptation_traits_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Voronoi_diagram_2.h>

#include <cmath>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <random>

#include "tests/tools/penrose/TilingChecks.h"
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
    ASSERT_EQ(result.cells.size(), 4u) << "repeated outline points become one vertex";
    // Each corner's cell is the quarter of the square at it: unbounded cells are cut, not dropped.
    for (const PointList& cell : result.cells) {
        ASSERT_EQ(cell.size(), 4u);
        EXPECT_TRUE(std::any_of(cell.begin(), cell.end(), [](const Point& p) { return SamePoint(p, {50, 50}); }));
        EXPECT_NEAR(penrose::checks::Area(penrose::Outline(cell.begin(), cell.end())), 2500.0, 1e-9);
    }
}

TEST(GenerateDelaunayVoronoi, RandomPointsOnlyStrictlyInsideAndCellsWithinTheBounds)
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

// A seeded source of uniform fractions, so that two calls draw the same points.
RandomRange Seeded(unsigned seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](double a, double b) { return std::uniform_real_distribution<double>(a, b)(*engine); };
}

TEST(GenerateDelaunayVoronoi, ACallAfterALargerOneGivesTheSameDiagram)
{
    // Co-circular grid points as well as random ones: every Voronoi vertex, shared or not, is made anew.
    PolygonList grid{{}};
    for (int i = 0; i <= 4; ++i)
        for (int j = 0; j <= 4; ++j) grid[0].push_back({25.0 * i, 25.0 * j});
    const DelaunayVoronoi first = GenerateDelaunayVoronoi(grid, kSquareBounds, 20, Seeded(3));
    const DelaunayVoronoi larger = GenerateDelaunayVoronoi(kSquare, kSquareBounds, 500, Seeded(4));
    ASSERT_GT(larger.cells.size(), first.cells.size());
    const DelaunayVoronoi again = GenerateDelaunayVoronoi(grid, kSquareBounds, 20, Seeded(3));
    EXPECT_EQ(again.cells, first.cells);
    EXPECT_EQ(again.triangles, first.triangles);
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

// CGAL's own Voronoi diagram (which merges the vertices of co-circular faces) over the same outline
// points, inserted in the same order: the cells that are bounded and lie within the bounds, the others none.
std::vector<std::optional<PointList>> DiagramCells(const PolygonList& polygons, const Box& bounds)
{
    using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
    using Triangulation = CGAL::Delaunay_triangulation_2<Kernel>;
    using Diagram = CGAL::Voronoi_diagram_2<Triangulation, CGAL::Delaunay_triangulation_adaptation_traits_2<Triangulation>,
                                            CGAL::Delaunay_triangulation_caching_degeneracy_removal_policy_2<Triangulation>>;
    std::vector<Kernel::Point_2> outline;
    for (const PointList& polygon : polygons) {
        for (const Point& p : polygon) outline.emplace_back(p.x, p.y);
        outline.emplace_back(polygon.front().x, polygon.front().y);
    }
    Triangulation triangulation;
    triangulation.insert(outline.begin(), outline.end());
    const Diagram diagram(triangulation);
    std::vector<std::optional<PointList>> cells;
    for (auto face = diagram.faces_begin(); face != diagram.faces_end(); ++face) {
        PointList cell;
        bool within = !face->is_unbounded();
        auto edge = face->ccb();
        const auto start = edge;
        do {
            if (edge->has_source()) {
                const auto& v = edge->source()->point();
                cell.push_back({v.x(), v.y()});
                within = within && v.x() >= bounds.left && v.x() <= bounds.right && v.y() >= bounds.top && v.y() <= bounds.bottom;
            }
        } while (++edge != start);
        cells.push_back(within ? std::optional<PointList>(std::move(cell)) : std::nullopt);
    }
    return cells;
}

TEST(GenerateDelaunayVoronoi, CoCircularPointsShareOneVoronoiVertexAsInCgalsDiagram)
{
    // A 6 x 6 grid (each row an outline), so every unit square's corners lie on one circle; a regular
    // octagon, whose six triangles all share one circle; the octagon with its centre.
    PolygonList grid;
    for (int row = 0; row < 6; ++row) {
        PointList line;
        for (int column = 0; column < 6; ++column) line.push_back({10.0 * column, 10.0 * row});
        grid.push_back(std::move(line));
    }
    PointList octagon;
    for (int k = 0; k < 8; ++k) octagon.push_back({50 + 40 * std::cos(k * M_PI / 4), 50 + 40 * std::sin(k * M_PI / 4)});
    PointList octagonAndCentre = octagon;
    octagonAndCentre.push_back({50, 50});
    const struct {
        const char* name;
        PolygonList polygons;
        Box bounds;
    } cases[] = {{"grid", grid, {0, 0, 50, 50}}, {"octagon", {octagon}, {10, 10, 90, 90}}, {"octagon and centre", {octagonAndCentre}, {10, 10, 90, 90}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DelaunayVoronoi result = GenerateDelaunayVoronoi(c.polygons, c.bounds, 0, Scripted({}));
        const std::vector<std::optional<PointList>> expected = DiagramCells(c.polygons, c.bounds);
        ASSERT_EQ(result.cells.size(), expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) {
            if (!expected[i]) continue;
            ASSERT_EQ(result.cells[i].size(), expected[i]->size()) << "cell " << i;
            for (std::size_t k = 0; k < expected[i]->size(); ++k) {
                EXPECT_EQ(result.cells[i][k].x, (*expected[i])[k].x) << "cell " << i << " vertex " << k;
                EXPECT_EQ(result.cells[i][k].y, (*expected[i])[k].y) << "cell " << i << " vertex " << k;
            }
        }
    }
    // The grid's inner cells are its unit squares, its border cells the squares' halves and quarters inside
    // the bounds: four corners each, not eight.
    const DelaunayVoronoi gridResult = GenerateDelaunayVoronoi(grid, {0, 0, 50, 50}, 0, Scripted({}));
    EXPECT_TRUE(std::any_of(gridResult.cells.begin(), gridResult.cells.end(), [](const PointList& cell) { return cell.size() == 4; }));
    for (const PointList& cell : gridResult.cells) EXPECT_LE(cell.size(), 4u);
}

TEST(GenerateDelaunayVoronoi, CellsTileTheBoundingRectangleWithoutOverlapping)
{
    // A square and a triangle (whose rectangle the cells of its hull reach into far beyond the shape), each
    // with points of several seeds; and the square with its corners repeated as flattening repeats them.
    const PolygonList triangle{{{0, 0}, {100, 0}, {30, 60}}};
    // The square as the geometry dialog hands it over: flattened with the step 0.1 summed up, so that each
    // corner comes twice, a rounding error apart.
    PolygonList flattened(1);
    ASSERT_TRUE(FlattenPathPoints(ToCornerPath({{0, 0}, {100, 0}, {100, 100}, {0, 100}}), flattened[0], 0.1));
    ASSERT_EQ(flattened[0].size(), 44u);
    const struct {
        const char* name;
        PolygonList polygons;
        Box bounds;
    } shapes[] = {{"square", kSquare, kSquareBounds}, {"triangle", triangle, {0, 0, 100, 60}}, {"flattened square", flattened, kSquareBounds}};
    for (const auto& shape : shapes) {
        for (unsigned seed : {1u, 2u, 3u, 4u, 5u}) {
            SCOPED_TRACE(std::string(shape.name) + " seed " + std::to_string(seed));
            const DelaunayVoronoi result = GenerateDelaunayVoronoi(shape.polygons, shape.bounds, 40, Seeded(seed));
            penrose::OutlineList cells;
            double area = 0;
            for (const PointList& cell : result.cells) {
                ASSERT_GE(cell.size(), 3u) << "every site's cell has a part within the bounds";
                for (const Point& p : cell) {
                    EXPECT_GE(p.x, shape.bounds.left - 1e-9);
                    EXPECT_LE(p.x, shape.bounds.right + 1e-9);
                    EXPECT_GE(p.y, shape.bounds.top - 1e-9);
                    EXPECT_LE(p.y, shape.bounds.bottom + 1e-9);
                }
                cells.emplace_back(cell.begin(), cell.end());
                area += penrose::checks::Area(cells.back());
            }
            const double rectangle = (shape.bounds.right - shape.bounds.left) * (shape.bounds.bottom - shape.bounds.top);
            EXPECT_NEAR(area, rectangle, rectangle * 1e-9);
            EXPECT_TRUE(penrose::checks::OverlappingPairs(cells, 1e-6).empty());
        }
    }
}

// The overlap check the tests above rely on: two cells of a run of the geometry dialog whose shared edge was
// computed for each of them apart (its ends 1e-13 from each other) touch and do not overlap (a general polygon
// intersection once reported 2.6e-5 for them); an overlap of known area is found, for convex outlines and for
// an outline with a notch (cut into convex pieces).
TEST(OverlappingPairs, EdgesComputedApartTouchAndRealOverlapsAreFoundWhateverTheShape)
{
    const penrose::Outline cellA{{167.73000000000008, 600.20000000000005}, {150, 600.20000000000005}, {150, 577.63617772320197},
                                 {183.14728531962541, 586.14907207161821}, {183.29768910469434, 587.74584871624461}};
    const penrose::Outline cellB{{188.39999999999998, 620}, {165.84000000000003, 620}, {165.84000000000003, 605.81599999999992},
                                 {167.72999999999993, 600.20000000000016}, {183.29768910469437, 587.74584871624461},
                                 {188.39999999999986, 593.36749751519721}};
    const penrose::Outline notched{{0, 0}, {10, 0}, {10, 10}, {6, 10}, {6, 4}, {4, 4}, {4, 10}, {0, 10}};  // a U
    const auto square = [](double x, double y, double side) {
        return penrose::Outline{{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}};
    };
    const struct {
        const char* name;
        penrose::Outline a, b;
        bool overlap;
    } cases[] = {
        {"cells sharing an edge", cellA, cellB, false},
        {"the cells, one moved 0.01 into the other", cellA, [&] {
             penrose::Outline moved = cellB;
             for (penrose::Point& p : moved) p = p + penrose::Point{0.01, -0.01};
             return moved;
         }(), true},
        {"a square in the notch of a U", notched, square(4, 4, 2), false},
        {"a square in the notch reaching into the U's floor", notched, square(4, 3, 2), true},
        {"a square beside the U", notched, square(10, 0, 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        penrose::OutlineList both{c.a, c.b};
        EXPECT_EQ(penrose::checks::OverlappingPairs(both, 1e-6).size(), c.overlap ? 1u : 0u);
    }
    // The area found is the area in common: the square reaching 1 into the floor of the U overlaps it by 2.
    penrose::OutlineList floor{notched, square(4, 3, 2)};
    EXPECT_TRUE(penrose::checks::OverlappingPairs(floor, 1.999).size() == 1 && penrose::checks::OverlappingPairs(floor, 2.001).empty());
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
