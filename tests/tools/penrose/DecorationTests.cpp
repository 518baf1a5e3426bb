// Decoration pieces of a single triangle, the two angular sorts, and the tiles joined from the pieces.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>

#include "TilingChecks.h"
#include "tools/penrose/DecoratedTilings.h"
#include "tools/penrose/Decorations.h"
#include "tools/penrose/PenroseTilings.h"

namespace penrose {
namespace {

using checks::Area;
using checks::EdgeLengths;
using checks::Encloses;
using checks::InteriorAngles;
using checks::Simplified;

double Deg(double degrees) { return degrees * kPi / 180.0; }

struct PieceShape {
    std::vector<double> sides;  // in units of the joined tiles' edge L, from the piece's first point on
    std::vector<double> angles;
};

const double kH = std::sqrt(5.0 + 2.0 * std::sqrt(5.0)) / 2.0;  // height of the regular pentagon of edge 1
const double kStarInner = 1.0 / (2.0 * std::sin(Deg(72)));
const double kPentagonRadius = 1.0 / (2.0 * std::sin(Deg(36)));

const PieceShape kRedShapes[] = {
    {{1, 1, 0.5, kH}, {54, 108, 108, 90}},                                     // half pentagon
    {{kStarInner, 1, std::tan(Deg(54))}, {36, 126, 18}},                       // tenth of a star
    {{kPentagonRadius, 1, kPentagonRadius}, {72, 54, 54}},                     // fifth of a pentagon
    {{kStarInner, 0.5 * std::tan(Deg(18)), 0.5}, {18, 72, 90}},                // right triangle
};
const PieceShape kBlueShapes[] = {
    {{kPentagonRadius, 0.5, 0.5 / std::tan(Deg(36))}, {36, 54, 90}},           // tenth of a pentagon
    {{1, 1, 0.5, kH}, {54, 108, 108, 90}},                                     // half pentagon
    {{1, 0.5, 0.5 * std::tan(Deg(18)), std::tan(Deg(54))}, {18, 144, 90, 108}},
    {{1, 1, 0.5, kH}, {54, 108, 108, 90}},                                     // half pentagon
    {{kStarInner, 1, std::tan(Deg(54))}, {36, 126, 18}},                       // tenth of a star
};

double TriangleArea(const Point& a, const Point& b, const Point& c) { return Area({a, b, c}); }

void ExpectPiece(const Piece& piece, const PieceShape& shape, double edge, const char* what, std::size_t index)
{
    const Outline outline = piece.ToOutline();
    ASSERT_EQ(outline.size(), shape.sides.size()) << what << " piece " << index;
    const std::vector<double> sides = EdgeLengths(outline);
    const std::vector<double> angles = InteriorAngles(outline);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        EXPECT_NEAR(sides[i], shape.sides[i] * edge, 1e-9) << what << " piece " << index << " side " << i;
        EXPECT_NEAR(angles[i], shape.angles[i], 1e-7) << what << " piece " << index << " angle " << i;
    }
}

TEST(DecorateRedTriangle, CutsTheTriangleIntoItsFourPieces)
{
    constexpr double leg = 7.0;
    const double edge = 2.0 * std::sin(Deg(36)) * leg / (kGoldenRatio * kGoldenRatio);
    const Point p{3, 4};
    const Point q{3 + leg, 4};
    const Point r{3 + leg * std::cos(Deg(36)), 4 + leg * std::sin(Deg(36))};
    const auto pieces = DecorateRedTriangle(p, q, r);
    double total = 0.0;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        ExpectPiece(pieces[i], kRedShapes[i], edge, "red", i);
        total += Area(pieces[i].ToOutline());
    }
    EXPECT_NEAR(total, TriangleArea(p, q, r), 1e-9);
}

TEST(DecorateBlueTriangle, CutsEitherMirrorImageIntoItsFivePieces)
{
    constexpr double leg = 7.0;
    const double edge = 2.0 * std::sin(Deg(36)) * leg / (kGoldenRatio * kGoldenRatio);
    const Point x{-2, 1};
    const Point y{-2 + leg, 1};
    const Point z{-2 + leg * std::cos(Deg(108)), 1 + leg * std::sin(Deg(108))};
    struct Case {
        const char* what;
        Point y, z;
    };
    for (const Case& c : {Case{"blue", y, z}, Case{"mirrored blue", z, y}}) {
        const auto pieces = DecorateBlueTriangle(x, c.y, c.z);
        double total = 0.0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            ExpectPiece(pieces[i], kBlueShapes[i], edge, c.what, i);
            total += Area(pieces[i].ToOutline());
        }
        EXPECT_NEAR(total, TriangleArea(x, y, z), 1e-9) << c.what;
        // W, point 1 of piece 1, lies inside the triangle whichever way it runs.
        EXPECT_TRUE(Encloses({x, c.y, c.z}, pieces[1][1])) << c.what;
    }
}

TEST(DecorateBlueTriangle, KeepsItsOrientationAtTinySizes)
{
    // Legs of 1e-5: the orientation measure is far below 1e-8 in absolute terms.
    const double leg = 1e-5;
    const Point x{0, 0};
    const Point y{leg, 0};
    const Point z{leg * std::cos(Deg(108)), leg * std::sin(Deg(108))};
    for (const auto& [b, c] : {std::pair{y, z}, std::pair{z, y}}) {
        const auto pieces = DecorateBlueTriangle(x, b, c);
        EXPECT_TRUE(Encloses({x, b, c}, pieces[1][1]));
    }
}

TEST(AngularSorts, RunAscendingFromJustAboveMinusPi)
{
    // Ten tenths of a star meeting at the origin, 36° apart, given in a scrambled order.
    std::vector<Piece> pieces;
    for (int k : {3, 7, 0, 9, 5, 1, 8, 2, 6, 4}) {
        const double a = Deg(-162 + 36 * k);
        const Point mid{std::cos(a), std::sin(a)};
        Piece piece;
        piece.points = {Point{0, 0}, mid + Point{-mid.y, mid.x} * 0.1, mid - Point{-mid.y, mid.x} * 0.1, Point{}};
        piece.count = 3;
        pieces.push_back(piece);
    }
    SortPiecesByDirection(pieces);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const Point mid = (pieces[k][1] + pieces[k][2]) * 0.5;
        EXPECT_NEAR(std::atan2(mid.y, mid.x), Deg(-162 + 36 * double(k)), 1e-12);
    }

    std::vector<Point> points{{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    SortPointsByAngle(points, {0, 0});
    // Straight up on the page (−π/2), right (0), down (π/2), left (π) last.
    EXPECT_EQ(points, (std::vector<Point>{{0, -1}, {1, 0}, {0, 1}, {-1, 0}}));
}

TEST(JoinDecoratedTiles, JoinsWholeTilesOfOneEdgeLength)
{
    const PreparedFrame prepared = PrepareRobinsonFrame({0, 0, 600, 400}, 40, DeflationPlan::DecoratedOdd, 4, 5);
    ASSERT_TRUE(prepared.frame);
    const double edge = prepared.frame->deflation.length;
    const DecoratedTiles tiles = JoinDecoratedTiles(prepared.frame->triangles);

    struct Shape {
        const char* what;
        const OutlineList* tiles;
        std::vector<double> angles;  // of the simplified outline, from some vertex on (cyclic)
    };
    const Shape shapes[] = {
        {"rhombus", &tiles.rhombi, {36, 144, 36, 144}},
        {"pair A pentagon", &tiles.pairAPentagons, {108, 108, 108, 108, 108}},
        {"pair B pentagon", &tiles.pairBPentagons, {108, 108, 108, 108, 108}},
        {"boat", &tiles.boats, {144, 36, 252, 36, 252, 36, 144}},
        {"star", &tiles.stars, {36, 252, 36, 252, 36, 252, 36, 252, 36, 252}},
    };
    for (const Shape& shape : shapes) {
        EXPECT_FALSE(shape.tiles->empty()) << shape.what;
        for (const Outline& tile : *shape.tiles) {
            const Outline simple = Simplified(tile);
            ASSERT_EQ(simple.size(), shape.angles.size()) << shape.what;
            for (double side : EdgeLengths(simple)) EXPECT_NEAR(side, edge, 1e-9) << shape.what;
            std::vector<double> angles = InteriorAngles(simple);
            // Match the cyclic sequence from any starting vertex.
            bool matched = false;
            for (std::size_t start = 0; start < angles.size() && !matched; ++start) {
                matched = true;
                for (std::size_t i = 0; i < angles.size(); ++i)
                    matched = matched && std::fabs(angles[(start + i) % angles.size()] - shape.angles[i]) < 1e-6;
            }
            EXPECT_TRUE(matched) << shape.what;
        }
    }
    // Boats come out in the stated vertex order: 144, 36, 252, 36, 252, 36, 144.
    for (const Outline& boat : tiles.boats) {
        const std::vector<double> angles = InteriorAngles(boat);
        const double expected[] = {144, 36, 252, 36, 252, 36, 144};
        for (std::size_t i = 0; i < 7; ++i) EXPECT_NEAR(angles[i], expected[i], 1e-6);
    }
    // The 20-point star outline retraces the edges from a tip to the next inner corner.
    for (const Outline& star : tiles.stars) {
        EXPECT_EQ(star.size(), 20u);
        for (double side : EdgeLengths(star)) EXPECT_NEAR(side, edge, 1e-9);
    }
    // Whole pentagons around a centre; along the rim partial ones with sides and diagonals only.
    std::size_t whole = 0;
    std::size_t partial = 0;
    for (const Outline& pentagon : tiles.centrePentagons) {
        ASSERT_GE(pentagon.size(), 3u);
        ASSERT_LE(pentagon.size(), 5u);
        whole += pentagon.size() == 5;
        partial += pentagon.size() < 5;
        for (double side : EdgeLengths(pentagon)) {
            const bool sideOrDiagonal = std::fabs(side - edge) < 1e-9 || std::fabs(side - kGoldenRatio * edge) < 1e-9;
            EXPECT_TRUE(sideOrDiagonal) << side;
        }
    }
    EXPECT_GT(whole, 0u);
    EXPECT_GT(partial, 0u);
}

TEST(JoinDecoratedTiles, KeepsGroupsWholeFarOutOnThePasteboard)
{
    // Pieces meeting at one key are computed in different triangles; this far from the origin some of
    // their coordinates differ across the border of a 1e-9 cell, and must still be joined.
    const Rect far{12345.6, -777.7, 13100, 0};
    const Tiling tiling = GenerateDecoratedTilingEven(far, 4, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(tiling.status.ok());
    EXPECT_TRUE(checks::UncoveredPoints(tiling.tiles, far, 0, 2).empty());
}

TEST(DecoratedTilings, AppendToListsThatHoldTilesAlready)
{
    // Some thousands of tiles, so that they are held in more than one chunk.
    const Rect bounds{0, 0, 500, 400};
    const double s = 4;
    std::array<OutlineList, 6> fresh;
    ASSERT_TRUE(GenerateDecoratedTilingColoured(true, bounds, s, &fresh[0], &fresh[1], &fresh[2], &fresh[3], &fresh[4],
                                                &fresh[5])
                    .ok());
    std::size_t all = 0;
    for (const OutlineList& list : fresh) all += list.size();
    ASSERT_GT(all, 5000u);
    const auto appended = [](std::initializer_list<const OutlineList*> parts) {
        OutlineList all{Outline{{-1, -1}, {-2, -1}, {-2, -2}}};
        for (const OutlineList* part : parts) all.insert(all.end(), part->begin(), part->end());
        return all;
    };
    const Tiling plain = GenerateDecoratedTilingEven(bounds, s, nullptr, nullptr, nullptr, nullptr);

    // Every list holds a tile before the run; the pentagons of all three kinds share one list.
    for (const bool withResult : {false, true}) {
        OutlineList stars = appended({}), pentagons = appended({}), boats = appended({}), rhombi = appended({});
        if (withResult) {
            EXPECT_EQ(GenerateDecoratedTilingEven(bounds, s, &stars, &pentagons, &boats, &rhombi).tiles, plain.tiles);
        } else {
            ASSERT_TRUE(GenerateDecoratedTilingColoured(true, bounds, s, &stars, &pentagons, &pentagons, &pentagons,
                                                        &boats, &rhombi)
                            .ok());
        }
        EXPECT_EQ(stars, appended({&fresh[0]})) << withResult;
        EXPECT_EQ(pentagons, appended({&fresh[1], &fresh[2], &fresh[3]})) << withResult;
        EXPECT_EQ(boats, appended({&fresh[4]})) << withResult;
        EXPECT_EQ(rhombi, appended({&fresh[5]})) << withResult;
    }
}

}  // namespace
}  // namespace penrose
