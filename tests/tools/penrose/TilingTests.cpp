// Every generator, through the catalogue: what it refuses, and the properties of the tilings it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "TilingChecks.h"
#include "tools/penrose/PenroseCatalogue.h"

namespace penrose {
namespace {

using checks::EdgeLengths;

constexpr double kPhi = kGoldenRatio;
double Deg(double degrees) { return degrees * kPi / 180.0; }

// What every tile of one kind list looks like: its possible vertex counts and its edges, in units of s.
struct KindShape {
    std::vector<std::size_t> vertexCounts;
    std::vector<double> edges;
};

// One entry per kind list, in the order in which the generator gives them, since ExpectKindShapes
// pairs the two by index. A name that matches no prefix is taken as a P1 tiling.
std::vector<KindShape> ShapesOf(std::string_view generator)
{
    // The height of a regular pentagon of side 1, about 1.539.
    const double h = std::sqrt(5.0 + 2.0 * std::sqrt(5.0)) / 2.0;
    // The leg of an isosceles triangle with base 1 and an apex of 144 degrees, about 0.526.
    const double starInner = 1.0 / (2.0 * std::sin(Deg(72)));
    // The distance from centre to corner in a regular pentagon of side 1, about 0.851.
    const double pentagonRadius = 1.0 / (2.0 * std::sin(Deg(36)));
    const double tan54 = std::tan(Deg(54)), halfTan18 = 0.5 * std::tan(Deg(18));
    const std::string name(generator);
    if (name.starts_with("RobinsonTriangles")) return {{{3}, {1, 1 / kPhi}}, {{3}, {1, kPhi}}};
    if (name.starts_with("KiteDart")) return {{{4}, {1, kPhi}}, {{4}, {1, kPhi}}};
    if (name.starts_with("Rhomb")) return {{{4}, {1}}, {{4}, {1}}};
    if (name.starts_with("DecorationPieces"))
        return {{{4}, {1, 0.5, h}},
                {{3}, {starInner, 1, tan54}},
                {{3}, {pentagonRadius, 1}},
                {{3}, {starInner, halfTan18, 0.5}},
                {{3}, {pentagonRadius, 0.5, 0.5 / std::tan(Deg(36))}},
                {{4}, {1, 0.5, h}},
                {{4}, {1, 0.5, halfTan18, tan54}},
                {{4}, {1, 0.5, h}},
                {{3}, {starInner, 1, tan54}}};
    // Pentagons joined around a centre may be partial along the rim: corners of a pentagon, so their
    // edges are sides or diagonals.
    const KindShape partialPentagon{{3, 4, 5}, {1, kPhi}};
    // Has to be tested before the shorter prefix below, which these names match as well.
    if (name.starts_with("DecoratedTilingColoured"))
        return {{{20}, {1}}, partialPentagon, {{5}, {1}}, {{5}, {1}}, {{7}, {1}}, {{4}, {1}}};
    if (name.starts_with("DecoratedTiling")) return {{{20}, {1}}, partialPentagon, {{7}, {1}}, {{4}, {1}}};
    return {{{10}, {1}}, {{5}, {1}}, {{7}, {1}}, {{4}, {1}}};  // P1
}

bool IsP1(std::string_view generator) { return generator.starts_with("PenroseP1"); }

// The rectangle to fill and the edge length s to fill it with.
struct Scene {
    const char* name;
    Rect bounds;
    double s;
};

// Other tests pick the second scene by its index, so keep it there. Its origin is not zero and its
// top is negative, which would show up a generator that assumes bounds starting at 0, 0.
const Scene kScenes[] = {
    {"small", {0, 0, 100, 50}, 10},
    {"offset", {137, -53, 737, 347}, 40},
    {"tall", {-20, 10, 30, 310}, 12},
};

std::string Describe(std::string_view generator, const Scene& scene)
{
    return std::string(generator) + " over the " + scene.name + " scene";
}

void ExpectKindShapes(const PenroseGenerator& g, const TilingRun& run, double s, const std::string& what)
{
    const std::vector<KindShape> shapes = ShapesOf(g.name);
    // The loop indexes the kinds of the run by the shapes, so a different count must stop here. It
    // leaves this helper, while the calling test goes on.
    ASSERT_EQ(run.kinds.size(), shapes.size()) << what;
    for (std::size_t k = 0; k < shapes.size(); ++k)
        for (const Outline& tile : run.kinds[k]) {
            const auto& counts = shapes[k].vertexCounts;
            EXPECT_NE(std::find(counts.begin(), counts.end(), tile.size()), counts.end())
                << what << ": " << g.kindNames[k] << " with " << tile.size() << " points";
            for (double edge : EdgeLengths(tile)) {
                // The allowed error grows with s, and 1e-9 of it is far below the gaps between the
                // listed ratios. An edge has to match one of the ratios; which edge has which
                // length is not checked.
                const bool known = std::any_of(shapes[k].edges.begin(), shapes[k].edges.end(),
                                               [&](double ratio) { return std::fabs(edge - ratio * s) < 1e-9 * s; });
                EXPECT_TRUE(known) << what << ": " << g.kindNames[k] << " has an edge of " << edge / s << " s";
            }
        }
}

// Each kept tile is in exactly one kind list, and nothing else is.
void ExpectKindsPartitionTheResult(const TilingRun& run, const std::string& what)
{
    // Outlines are ordered by their exact coordinates, with no tolerance, so a kind list has to
    // hold the very same numbers as the result.
    std::map<Outline, int, bool (*)(const Outline&, const Outline&)> count(
        [](const Outline& a, const Outline& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](const Point& p, const Point& q) {
                return p.x != q.x ? p.x < q.x : p.y < q.y;
            });
        });
    for (const Outline& tile : run.tiles) ++count[tile];
    std::size_t listed = 0;
    for (const OutlineList& kind : run.kinds)
        for (const Outline& tile : kind) {
            // Adds an entry at -1 if the tile is not in the result. A tile listed in two kinds
            // also ends at -1, and one listed in none stays at 1, so the loop at the end catches
            // each case.
            --count[tile];
            ++listed;
        }
    EXPECT_EQ(listed, run.tiles.size()) << what;
    for (const auto& [tile, n] : count) EXPECT_EQ(n, 0) << what;
}

TEST(PenroseTilings, EveryGeneratorTilesTheBoundsWithWholeTiles)
{
    for (const PenroseGenerator& g : PenroseGenerators()) {
        for (const Scene& scene : kScenes) {
            const std::string what = Describe(g.name, scene);
            const TilingRun run = g.run(scene.bounds, scene.s);
            // A failure here or on the next line ends the whole test. The second one matters for
            // what follows: without tiles the overlap and coverage checks would find nothing to
            // report.
            ASSERT_TRUE(run.status.ok()) << what;
            ASSERT_FALSE(run.tiles.empty()) << what;
            ExpectKindsPartitionTheResult(run, what);
            ExpectKindShapes(g, run, scene.s, what);

            // Kept means touching the rectangle, checked here without the generators' keep test.
            for (const Outline& tile : run.tiles) EXPECT_TRUE(checks::TouchesRect(tile, scene.bounds)) << what;

            // Neighbours share edges whose ends differ by rounding, so slivers below a millionth
            // of s squared are let through: 0.0001 at s = 10.
            const auto overlaps = checks::OverlappingPairs(run.tiles, 1e-6 * scene.s * scene.s);
            EXPECT_TRUE(overlaps.empty()) << what << ": " << overlaps.size() << " pairs of tiles overlap, first "
                                          << (overlaps.empty() ? 0 : overlaps[0].first) << " and "
                                          << (overlaps.empty() ? 0 : overlaps[0].second);

            // The tiles cover the rectangle; P1 tilings only away from the rim, where gaps may stay.
            const double inset = IsP1(g.name) ? 3 * scene.s : 0.0;
            // Samples lie a quarter of an edge apart. For P1 in the offset scene the inset is 3 *
            // 40 = 120, which leaves 360 by 160 of the 600 by 400 rectangle to sample.
            const auto gaps = checks::UncoveredPoints(run.tiles, scene.bounds, inset, scene.s / 4);
            EXPECT_TRUE(gaps.empty()) << what << ": " << gaps.size() << " points uncovered, first at "
                                      << (gaps.empty() ? 0 : gaps[0].x) << ", " << (gaps.empty() ? 0 : gaps[0].y);

            // Nothing depends on state left by an earlier run or on container order.
            EXPECT_EQ(g.run(scene.bounds, scene.s).tiles, run.tiles) << what;

            // The loop variable is a reference into kScenes, so comparing addresses identifies the
            // scene. This gives one picture per generator, drawn from the second scene.
            if (&scene == &kScenes[1])
                checks::WriteTilingSvg(checks::SvgFolder() / (std::string(g.name) + ".svg"), scene.bounds,
                                        run.kinds, g.kindNames);
        }
    }
}

TEST(PenroseTilings, ColouredTilingSortsTheDecoratedTiling)
{
    // Returns a copy, so the result does not depend on the range the loop walks over. An unknown
    // name throws, which fails the test.
    const auto find = [](std::string_view name) {
        for (const PenroseGenerator& g : PenroseGenerators())
            if (g.name == name) return g;
        throw std::logic_error("no generator " + std::string(name));
    };
    const Scene& scene = kScenes[1];
    for (const auto& [plain, coloured] : {std::pair{"DecoratedTilingOdd", "DecoratedTilingColouredOdd"},
                                          std::pair{"DecoratedTilingEven", "DecoratedTilingColouredEven"}}) {
        const TilingRun a = find(plain).run(scene.bounds, scene.s);
        const TilingRun b = find(coloured).run(scene.bounds, scene.s);
        // Compares the order as well as the tiles, so both generators must emit them in the same
        // sequence.
        EXPECT_EQ(b.tiles, a.tiles) << coloured;
        EXPECT_EQ(b.kinds[0], a.kinds[0]) << coloured << ": stars";
        // The coloured tiling splits the pentagons into kinds 1, 2 and 3. Joined in that order
        // they must equal the single plain list, which is why boats and rhombi sit two places
        // later in the coloured run.
        OutlineList pentagons = b.kinds[1];
        for (int k : {2, 3}) pentagons.insert(pentagons.end(), b.kinds[k].begin(), b.kinds[k].end());
        EXPECT_EQ(pentagons, a.kinds[1]) << coloured << ": pentagons";
        EXPECT_EQ(b.kinds[4], a.kinds[2]) << coloured << ": boats";
        EXPECT_EQ(b.kinds[5], a.kinds[3]) << coloured << ": rhombi";
    }
}

// The list holds 1e-8 and a value below it, both small but positive. NaN compares false with
// everything, so a plain "too small" test would let it pass, and positive infinity is above any
// tolerance; both still have to be refused.
TEST(PenroseTilings, RefuseEdgeLengthsThatAreNotAboveTheTolerance)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const PenroseGenerator& g : PenroseGenerators())
        for (double s : {0.0, -1.0, 1e-8, 5e-9, nan, inf, -inf}) {
            const TilingRun run = g.run({0, 0, 100, 50}, s);
            EXPECT_EQ(run.status.refusal, TilingRefusal::InvalidEdgeLength) << g.name << " s " << s;
            EXPECT_TRUE(run.tiles.empty()) << g.name;
            for (const OutlineList& kind : run.kinds) EXPECT_TRUE(kind.empty()) << g.name;
        }
}

// Unlike a bad edge length, such bounds are no refusal: the status stays ok and the lists are
// empty. The cases are two single points, a NaN side and two infinite ones.
TEST(PenroseTilings, BoundsWithoutExtentGiveNothing)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Rect cases[] = {{0, 0, 0, 0}, {5, 7, 5, 7}, {nan, 0, 10, 10}, {0, 0, inf, 10}, {0, -inf, 10, 10}};
    for (const PenroseGenerator& g : PenroseGenerators())
        for (const Rect& bounds : cases) {
            const TilingRun run = g.run(bounds, 10);
            EXPECT_TRUE(run.status.ok()) << g.name;
            EXPECT_TRUE(run.tiles.empty()) << g.name << " over " << bounds.left << ", " << bounds.right;
            for (const OutlineList& kind : run.kinds) EXPECT_TRUE(kind.empty()) << g.name;
            // Runs no checks when the list is empty as expected. If the check above fails, the
            // test goes on and this tells whether the stray tiles have finite coordinates.
            for (const Outline& tile : run.tiles)
                for (const Point& p : tile) EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << g.name;
        }
}

TEST(PenroseTilings, AZeroWidthRuleStillGetsTilesAlongIt)
{
    // Zero wide but 80 high. Unlike the single points of the test before, it has extent in one
    // direction, and tiles have to touch that line.
    const Rect rule{10, 0, 10, 80};
    for (const PenroseGenerator& g : PenroseGenerators()) {
        const TilingRun run = g.run(rule, 10);
        ASSERT_TRUE(run.status.ok()) << g.name;
        EXPECT_FALSE(run.tiles.empty()) << g.name;
        for (const Outline& tile : run.tiles) EXPECT_TRUE(checks::TouchesRect(tile, rule)) << g.name;
    }
}

TEST(PenroseTilings, RefuseRunsBeyondTheTileCapUpFront)
{
    for (const PenroseGenerator& g : PenroseGenerators()) {
        // Each side is 20000 / 2 = 10000 edge lengths, so the rectangle holds 100 million squares
        // of side s.
        const TilingRun run = g.run({0, 0, 20000, 20000}, 2);
        EXPECT_EQ(run.status.refusal, TilingRefusal::TooManyTiles) << g.name;
        // The refused run still reports how many tiles it would have had to consider, though it
        // hands out none.
        EXPECT_GT(run.status.candidateTiles, kMaxTilesPerRun) << g.name;
        EXPECT_TRUE(run.tiles.empty()) << g.name;
        for (const OutlineList& kind : run.kinds) EXPECT_TRUE(kind.empty()) << g.name;
    }
}

TEST(PenroseTilings, CountTheirCandidatesBeforeTheKeepTest)
{
    // A generator name and the number of tiles it should count before those off the rectangle are
    // dropped.
    struct Case {
        std::string_view generator;
        std::uint64_t candidates;
    };
    // 100 x 50 at s = 10: 890 triangles (340 red, 550 blue) after five deflations, 340 (130, 210) after
    // four, 130 (50, 80) after three; four pieces per red and five per blue triangle for the decorated
    // tilings.
    const Case cases[] = {{"RobinsonTrianglesOdd", 890}, {"RobinsonTrianglesEven", 340},
                          {"KiteDartTilingOdd", 890},    {"RhombTilingEven", 340},
                          {"DecorationPiecesEven", 4 * 130 + 5 * 210}, {"DecoratedTilingOdd", 4 * 50 + 5 * 80}};
    for (const Case& c : cases)
        for (const PenroseGenerator& g : PenroseGenerators())
            if (g.name == c.generator) {
                // The match is exact, so a change in the number of deflations or in the pieces per
                // triangle shows here. DecorationPiecesEven comes to 520 + 1050 = 1570 and
                // DecoratedTilingOdd to 200 + 400 = 600.
                EXPECT_EQ(g.run({0, 0, 100, 50}, 10).status.candidateTiles, c.candidates) << g.name;
            }
    // The P1 estimate stays within a fifth above the tiles that are grown.
    for (const PenroseGenerator& g : PenroseGenerators())
        if (IsP1(g.name)) {
            // Larger than the other scenes, at 100 by 70 edge lengths, so that tiles along the rim
            // weigh less in the ratio.
            const TilingRun run = g.run({0, 0, 1000, 700}, 10);
            EXPECT_GE(run.status.candidateTiles, run.tiles.size()) << g.name;
            // Multiplies before dividing, because 6 / 5 alone would be 1 in whole numbers. For
            // 1000 tiles the estimate may be 1000 to 1200.
            EXPECT_LE(run.status.candidateTiles, run.tiles.size() * 6 / 5) << g.name;
        }
}

}  // namespace
}  // namespace penrose
