// P1 tiles: outlines, turning and moving, the seed and growth steps, and the two P1 generators.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TilingChecks.h"
#include "tools/penrose/P1Tiles.h"
#include "tools/penrose/PenroseTilings.h"

namespace penrose {
namespace {

using checks::EdgeLengths;

void ExpectPoints(const Outline& actual, const Outline& expected, double tolerance, const char* what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, tolerance) << what << " point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, tolerance) << what << " point " << i;
    }
}

void ExpectNear(const Point& actual, const Point& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST(P1Outlines, NumberTheirVerticesFromTheUpperRight)
{
    const Point o{0, 0};
    ExpectPoints(Pentagon(o, 1).points, {{0.809, -0.263}, {0, -0.851}, {-0.809, -0.263}, {-0.5, 0.688}, {0.5, 0.688}},
                 5e-4, "pentagon");
    const Outline star{{1.309, -0.425}, {0.309, -0.425}, {0, -1.376},   {-0.309, -0.425}, {-1.309, -0.425},
                       {-0.5, 0.162},   {-0.809, 1.114}, {0, 0.526},    {0.809, 1.114},   {0.5, 0.162}};
    ExpectPoints(Star(o, 1).points, star, 5e-4, "star");
    ExpectPoints(Boat(o, 1).points, {star[0], star[1], star[2], star[3], star[4], star[5], star[9]}, 5e-4, "boat");
    ExpectPoints(Rhombus(o, 1).points, {{0.309, 0}, {0, 0.951}, {-0.309, 0}, {0, -0.951}}, 5e-4, "rhombus");

    // Flag clear swaps the second and fourth points; 144° folds to 36°, 90.000000005° does not fold.
    const Outline set = RhombusPoints(o, 1, 36, true);
    ExpectPoints(RhombusPoints(o, 1, 36, false), {set[0], set[3], set[2], set[1]}, 0, "rhombus, flag clear");
    ExpectPoints(RhombusPoints(o, 1, 144, true), set, 1e-15, "rhombus of 144°");
    EXPECT_NEAR(RhombusPoints(o, 1, 90.000000005, true)[0].x, std::sin(90.000000005 * kPi / 360), 1e-15);

    for (const double s : {1.0, 20.0, 1e-5}) {
        const Outline tips = Star(o, s).points;
        for (double edge : EdgeLengths(tips)) EXPECT_NEAR(edge, s, 1e-9 * s) << "star of edge " << s;
        EXPECT_NEAR(Length(tips[2]), 1.3763819204711736 * s, 1e-9 * s);
        const Outline boat = Boat(o, s).points;
        EXPECT_NEAR(Length(boat[6] - boat[5]), s, 1e-9 * s);
    }
}

TEST(PenrosePic, RotatesAboutItsCentreAndMovesWhole)
{
    Pentagon pentagon({3, 4}, 1);
    const Outline before = pentagon.points;
    pentagon.Rotate(0);
    EXPECT_EQ(pentagon.points, before);
    EXPECT_EQ(pentagon.angle, 0);

    Pentagon turned({0, 0}, 1);
    turned.Rotate(72);
    EXPECT_EQ(turned.angle, 72);
    ExpectPoints(turned.points, {{0, -0.851}, {-0.809, -0.263}, {-0.5, 0.688}, {0.5, 0.688}, {0.809, -0.263}}, 5e-4,
                 "pentagon turned by 72°");

    const Star star({0, 0}, 1);
    Star star72({0, 0}, 1);
    star72.Rotate(72);
    for (std::size_t k = 0; k < 10; ++k) EXPECT_TRUE(PointEqual(star72.points[k], star.points[(k + 2) % 10])) << k;
    Star star36({0, 0}, 1);
    star36.Rotate(36);
    EXPECT_FALSE(PointEqual(star36.points[0], star.points[0]));
    // Its tips point where its inner corners pointed.
    EXPECT_NEAR(std::atan2(star36.points[0].y, star36.points[0].x), std::atan2(star.points[1].y, star.points[1].x), 1e-12);

    Boat boat({0, 0}, 1);
    boat.MoveVertexTo(3, boat.points[3]);
    EXPECT_EQ(boat.points, Boat({0, 0}, 1).points);
    boat.MoveVertexTo(0, {10, 10});
    EXPECT_EQ(boat.points[0], (Point{10, 10}));
    EXPECT_NEAR(boat.centre.x, 10 - Boat({0, 0}, 1).points[0].x, 1e-12);
}

TEST(IsNewTile, AsksThePlacedVerticesForAllButPentagons)
{
    PointSet placed;
    const Pentagon pentagon({0, 0}, 1);
    const Boat boat({0, 0}, 1);
    EXPECT_TRUE(IsNewTile(boat, placed));
    placed.insert(boat.points[6]);
    EXPECT_FALSE(IsNewTile(boat, placed));
    for (const Point& p : pentagon.points) placed.insert(p);
    EXPECT_TRUE(IsNewTile(pentagon, placed));
}

const Rect kLarge{0, 0, 1000, 1000};

std::vector<std::pair<std::int16_t, double>> KindsAndAngles(const TileQueue& queue)
{
    std::vector<std::pair<std::int16_t, double>> out;
    for (const auto& tile : queue) out.emplace_back(tile->kind, tile->angle);
    return out;
}

TEST(StarSteps, SeedPlacesPentagonsAndBoatsInRowOrder)
{
    TileGrowth growth(kLarge);
    Star seed({500, 500}, 20);
    seed.SeedStarTiling(growth);
    const std::vector<std::pair<std::int16_t, double>> expected = {
        {0, 108}, {0, 144}, {2, -36}, {0, 180}, {0, 216}, {2, 36},  {0, 252}, {0, 288},
        {2, 108}, {0, 324}, {0, 0},   {2, 180}, {0, 36},  {0, 72},  {2, 252}};
    EXPECT_EQ(KindsAndAngles(growth.queue), expected);
    EXPECT_EQ(growth.placedVertices.size(), 10u + 5 * 7);

    // Its vertices are placed now: a second seed step places nothing.
    const std::size_t queued = growth.queue.size();
    seed.SeedStarTiling(growth);
    EXPECT_EQ(growth.queue.size(), queued);
}

TEST(StarSteps, GrowthReducesTurnsPastAFullCircle)
{
    TileGrowth growth(kLarge);
    Star star({500, 500}, 20);
    star.Rotate(324);
    star.GrowStarTiling(growth);
    // Rows i = 1, 7 and 9 add a boat after their pentagon; the last two tiles are row 9's.
    ASSERT_EQ(growth.queue.size(), 13u);
    EXPECT_EQ(growth.queue[11]->angle, 36);   // 36 · 9 + (324 + 108) = 756, remainder 36
    EXPECT_EQ(growth.queue[12]->angle, 216);  // 252 + 324 = 576, less 360 once
}

TEST(PentagonSteps, SeedPlacesFiveBoatsClearOfTheSeed)
{
    TileGrowth growth(kLarge);
    Pentagon seed({500, 500}, 20);
    seed.SeedPentagonTiling(growth);
    EXPECT_EQ(KindsAndAngles(growth.queue),
              (std::vector<std::pair<std::int16_t, double>>{{2, 144}, {2, 216}, {2, 288}, {2, 360}, {2, 432}}));
    EXPECT_EQ(growth.placedVertices.size(), 35u);
    for (const Point& p : seed.points) EXPECT_FALSE(growth.placedVertices.contains(p));
}

TEST(BoatSteps, StarVariantTurnsPentagonsReducedAndTheRestAsComputed)
{
    TileGrowth growth(kLarge);
    Boat boat({500, 500}, 20);
    boat.Rotate(360);
    boat.GrowStarTiling(growth);
    // P0, R, S, P1, P2, R2.
    EXPECT_EQ(KindsAndAngles(growth.queue), (std::vector<std::pair<std::int16_t, double>>{
                                                {0, 0}, {3, 396}, {1, 432}, {0, 36}, {0, 72}, {3, 324}}));
}

TEST(BoatSteps, PentagonVariantPlacesTheWorkedExample)
{
    const Rect everywhere{-100, -100, 100, 100};
    TileGrowth growth(everywhere);
    Boat boat({0, 0}, 1);
    boat.GrowPentagonTiling(growth);
    // P0, the bottom star S, R and the star S2 beyond it, P1, P2, R2 (S is not new after P1 and P2).
    const TileQueue& q = growth.queue;
    ASSERT_EQ(q.size(), 7u);
    EXPECT_EQ(KindsAndAngles(q), (std::vector<std::pair<std::int16_t, double>>{
                                     {0, 0}, {1, 36}, {3, 36}, {1, 72}, {0, 36}, {0, 72}, {3, -36}}));
    ExpectNear(q[0]->centre, {0.809, -1.114}, "P0");
    ExpectNear(q[1]->centre, {0, 2.227}, "S");
    ExpectNear(q[2]->centre, {1.059, -2.146}, "R");
    ExpectNear(q[3]->centre, {3.427, -2.490}, "S2");
    ExpectNear(q[4]->centre, {0, -2.227}, "P1");
    ExpectNear(q[5]->centre, {-0.809, -1.114}, "P2");
    ExpectNear(q[6]->centre, {-1.059, -2.146}, "R2");

    // Where both rhombi are taken, two pentagons stand against each instead. The two on the outer edge of
    // P1 fall on one place and only the first is kept.
    TileGrowth blocked(everywhere);
    blocked.placedVertices.insert(q[2]->points[0]);
    blocked.placedVertices.insert(q[6]->points[0]);
    Boat again({0, 0}, 1);
    again.GrowPentagonTiling(blocked);
    const TileQueue& b = blocked.queue;
    ASSERT_EQ(b.size(), 7u);
    EXPECT_EQ(b[2]->kind, kPentagonTile);
    ExpectNear(b[2]->centre, {0, -3.603}, "Q1");
    ExpectNear(b[3]->centre, {2.118, -0.688}, "Q2");
    ExpectNear(b[6]->centre, {-2.118, -0.688}, "Q4");
}

// The growth keeps no copies of what it placed: once a tile is delivered and taken from the queue, its
// vertices and, for a pentagon, its centre are found in the delivered list.
TEST(TileGrowth, FindsTheTilesItPlacedOnceTheyAreDeliveredAndTaken)
{
    OutlineList delivered;
    TileGrowth growth(kLarge);
    growth.DeliverTo(&delivered, 0);
    Star({500, 500}, 20).SeedStarTiling(growth);
    std::vector<Pentagon> pentagons;
    std::vector<Boat> boats;
    while (!growth.queue.empty()) {
        const PenrosePic& tile = growth.queue.front();
        delivered.emplace_back(tile.points.begin(), tile.points.end());
        if (tile.kind == kPentagonTile) pentagons.push_back(static_cast<const Pentagon&>(tile));
        if (tile.kind == kBoatTile) boats.push_back(static_cast<const Boat&>(tile));
        growth.queue.pop_front();
    }
    ASSERT_EQ(pentagons.size(), 10u);
    ASSERT_EQ(boats.size(), 5u);
    for (const Pentagon& pentagon : pentagons) EXPECT_TRUE(growth.PlacePentagon(pentagon));
    for (const Boat& boat : boats) EXPECT_FALSE(growth.PlaceNew(boat));
    EXPECT_TRUE(growth.queue.empty());
}

TEST(BoatSteps, APentagonMissingTheBoundsSkipsWhatDependsOnIt)
{
    // Bounds that only the boat's lower part reaches: none of P0, P1, P2 overlaps.
    TileGrowth growth({-0.2, 0.4, 0.2, 0.5});
    Boat boat({0, 0}, 1);
    boat.GrowPentagonTiling(growth);
    boat.GrowStarTiling(growth);
    EXPECT_TRUE(growth.queue.empty());
    EXPECT_EQ(growth.placedVertices.size(), 0u);
}

TEST(P1Generators, StartWithTheSeedAndItsSeedStep)
{
    OutlineList stars, pentagons, boats, rhombi;
    const Tiling fromStar = GeneratePenroseP1FromStar(kLarge, 20, &stars, &pentagons, &boats, &rhombi);
    ASSERT_TRUE(fromStar.status.ok());
    ASSERT_GE(fromStar.tiles.size(), 16u);
    ExpectPoints(fromStar.tiles[0], Star({500, 500}, 20).points, 1e-12, "seed star");
    TileGrowth growth(kLarge);
    Star({500, 500}, 20).SeedStarTiling(growth);
    for (std::size_t i = 0; i < 15; ++i) ExpectPoints(fromStar.tiles[i + 1], growth.queue[i]->points, 1e-12, "seed step");
    EXPECT_EQ(stars.size() + pentagons.size() + boats.size() + rhombi.size(), fromStar.tiles.size());

    const Tiling fromPentagon = GeneratePenroseP1FromPentagon(kLarge, 20, nullptr, nullptr, nullptr, nullptr);
    ASSERT_GE(fromPentagon.tiles.size(), 6u);
    ExpectPoints(fromPentagon.tiles[0], Pentagon({500, 500}, 20).points, 1e-12, "seed pentagon");
    for (std::size_t i = 1; i <= 5; ++i) EXPECT_EQ(fromPentagon.tiles[i].size(), 7u);

    // Every run owns its state: a second run gives the same tiles.
    EXPECT_EQ(GeneratePenroseP1FromStar(kLarge, 20, nullptr, nullptr, nullptr, nullptr).tiles, fromStar.tiles);
    EXPECT_EQ(GeneratePenroseP1FromPentagon(kLarge, 20, nullptr, nullptr, nullptr, nullptr).tiles, fromPentagon.tiles);
}

TEST(P1Generators, StayFreeOfOverlapsWhereTilesAreReachedAlongSeveralPaths)
{
    // At this size pentagons are reached from two sides, and vertices reached along different paths
    // differ in their last bits, some of them across the border of a hash cell.
    const Rect bounds{0, 0, 1000, 700};
    constexpr double s = 5;
    for (auto generate : {GeneratePenroseP1FromStar, GeneratePenroseP1FromPentagon}) {
        const Tiling tiling = generate(bounds, s, nullptr, nullptr, nullptr, nullptr);
        ASSERT_GT(tiling.tiles.size(), 18000u);
        EXPECT_TRUE(checks::OverlappingPairs(tiling.tiles, 1e-6 * s * s).empty());
        EXPECT_TRUE(checks::UncoveredPoints(tiling.tiles, bounds, 3 * s, 2).empty());
    }
}

TEST(P1Generators, AnEdgeLongerThanTheItemGivesTheSeedAndItsNeighbours)
{
    const Rect small{0, 0, 10, 10};
    const Tiling tiling = GeneratePenroseP1FromStar(small, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_FALSE(tiling.tiles.empty());
    EXPECT_EQ(tiling.tiles[0].size(), 10u);
    for (const Outline& tile : tiling.tiles) EXPECT_TRUE(checks::TouchesRect(tile, small));
}

}  // namespace
}  // namespace penrose
