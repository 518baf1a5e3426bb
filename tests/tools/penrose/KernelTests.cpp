// The geometry kernel: point hashes, the point containers, closing outlines, the keep test and regular
// polygons.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tools/penrose/ClosedPolygon.h"
#include "tools/penrose/PenroseGeometry.h"
#include "tools/penrose/PointContainers.h"

namespace penrose {
namespace {

TEST(PointHash, MatchesTheFixedMixing)
{
    struct Case {
        Point p;
        std::uint64_t hash;
    };
    for (const Case& c : {Case{{0, 0}, 0xa0288cc3ee7bd6b1ULL}, Case{{1.5, -2.25}, 0xed9bfdfc91b4128aULL},
                          Case{{100, 200}, 0x50be5b09ef459130ULL}})
        EXPECT_EQ(PointHash(c.p), c.hash) << c.p.x << ", " << c.p.y;
}

TEST(PointHash, TellsApartTheCellsOfTruncatedParts)
{
    struct Case {
        Point a, b;
        bool sameHash;
    };
    const Case cases[] = {
        {{0.1234567891, 5}, {0.1234567896, 5}, true},  // one 1e-9 cell
        {{0.9999999999, 5}, {1.0, 5}, false},          // 1e-10 apart, either side of an integer
        {{-0.3, 0}, {0.3, 0}, false},                  // fractions keep the coordinate's sign
        {{-1.25, 0}, {-1.75, 0}, false},               // same integer part −1 (toward zero)
        {{5, -1.25}, {-1.25, 5}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(PointHash(c.a) == PointHash(c.b), c.sameHash) << c.a.x << " vs " << c.b.x;
}

TEST(PointEqual, IsStrictlyBelowTheTolerance)
{
    EXPECT_TRUE(PointEqual({0, 0}, {0.9e-8, -0.9e-8}));
    EXPECT_FALSE(PointEqual({0, 0}, {2e-8, 0}));
    EXPECT_FALSE(PointEqual({0, 0}, {0, -2e-8}));
}

TEST(PointSet, FindsPointsWithinTheToleranceWhereverTheyLie)
{
    PointSet set;
    EXPECT_FALSE(set.find({1, 2}).has_value());
    EXPECT_TRUE(set.insert({1, 2}));
    EXPECT_FALSE(set.insert({1, 2}));
    EXPECT_TRUE(set.insert({0.9999999999, 5}));
    EXPECT_TRUE(set.insert({2.0000009999, -3}));  // just below the border of a 1e-6 grid cell
    struct Case {
        Point p;
        bool found;
    };
    const Case cases[] = {
        {{1.0000000001, 2}, true},
        {{1.0000000001, 5}, true},  // across an integer: another hash cell, the same place
        {{1.00000002, 5}, false},
        {{0.9999999999, 5.000000015}, false},
        {{2.0000010001, -3}, true},  // across the grid cell's border
        {{2.0000010001, -3.0000000099}, true},
        {{-2.0000009999, -3}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(set.contains(c.p), c.found) << c.p.x << ", " << c.p.y;
    EXPECT_FALSE(set.insert({1.0000000001, 5}));
    EXPECT_EQ(set.size(), 3u);
    ASSERT_TRUE(set.find({1.0000000001, 2}).has_value());
    EXPECT_EQ(*set.find({1.0000000001, 2}), (Point{1, 2}));
    EXPECT_EQ(set.add({0.9999999999, 5.000000001}), 1u);  // numbered in insertion order
    set.clear();
    EXPECT_FALSE(set.contains({1, 2}));
}

TEST(PointKeyTable, FindsWhatIsStoredUnderItsKindUntilItIsTakenOut)
{
    PointKeyTable table;
    EXPECT_EQ(table.find({1, 2}, 0), PointKeyTable::kAbsent);
    table.insert({1, 2}, 0, 10);
    table.insert({1, 2}, 1, 11);  // the same point under another kind
    table.insert({2.0000009999, -3}, 0, 12);
    struct Case {
        Point p;
        std::uint8_t kind;
        std::uint32_t value;  // 0: absent
    };
    const Case cases[] = {
        {{1.0000000001, 2}, 0, 10}, {{1.0000000001, 2}, 1, 11}, {{1, 2}, 2, 0},
        {{2.0000010001, -3}, 0, 12},  // across a grid cell's border
        {{2.0000010001, -3}, 1, 0},    {{1.00000002, 2}, 0, 0},
    };
    for (const Case& c : cases) {
        const std::size_t at = table.find(c.p, c.kind);
        if (c.value == 0) {
            EXPECT_EQ(at, PointKeyTable::kAbsent) << c.p.x << ", " << c.p.y << " kind " << int(c.kind);
            continue;
        }
        ASSERT_NE(at, PointKeyTable::kAbsent) << c.p.x << ", " << c.p.y << " kind " << int(c.kind);
        EXPECT_EQ(table.value(at), c.value) << c.p.x << ", " << c.p.y << " kind " << int(c.kind);
    }

    // Many keys in a few cells share long probe runs; taking out the even ones, in a scrambled order, must
    // leave every odd one found.
    PointKeyTable crowded;
    constexpr std::uint32_t kKeys = 3000;
    const auto key = [](std::uint32_t n) { return Point{(n % 50) * 3e-7, (n / 50) * 3e-7}; };
    for (std::uint32_t n = 0; n < kKeys; ++n) crowded.insert(key(n), static_cast<std::uint8_t>(n % 3), n);
    for (std::uint32_t n = 0; n < kKeys; n += 2) {
        const std::size_t at = crowded.find(key(n * 7 % kKeys), static_cast<std::uint8_t>(n * 7 % kKeys % 3));
        ASSERT_NE(at, PointKeyTable::kAbsent) << n;
        crowded.erase(at);
    }
    EXPECT_EQ(crowded.size(), kKeys / 2);
    for (std::uint32_t n = 0; n < kKeys; ++n) {
        const std::size_t at = crowded.find(key(n), static_cast<std::uint8_t>(n % 3));
        if (n % 2 == 0) {
            ASSERT_EQ(at, PointKeyTable::kAbsent) << n;
        } else {
            ASSERT_NE(at, PointKeyTable::kAbsent) << n;
            EXPECT_EQ(crowded.value(at), n);
        }
    }
    crowded.clear();
    EXPECT_EQ(crowded.find(key(1), 1), PointKeyTable::kAbsent);
}

TEST(PointGrid, FindsPointsWithinTheToleranceAcrossCellBordersAndOutsideTheRegion)
{
    // Cells of 1 x 1 over 0..10; 3 and 7 are cell borders.
    PointGrid grid({0, 0, 10, 10}, 1.0);
    EXPECT_TRUE(grid.insert({2.9999999999, 4.5}));
    EXPECT_TRUE(grid.insert({5.5, 7.0000000001}));
    EXPECT_TRUE(grid.insert({-40, 25}));  // outside: stored in a border cell
    EXPECT_TRUE(grid.insert({-40, 25.5}));
    struct Case {
        Point p;
        bool found;
    };
    const Case cases[] = {
        {{3.0000000001, 4.5}, true},  // the next column, the same place
        {{5.5, 6.9999999999}, true},  // the row above
        {{3.00000002, 4.5}, false},
        {{-40, 25.0000000001}, true},
        {{-40.00000002, 25}, false},
        {{0, 10}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(grid.contains(c.p), c.found) << c.p.x << ", " << c.p.y;
    EXPECT_FALSE(grid.insert({3.0000000001, 4.5}));
    EXPECT_EQ(grid.size(), 4u);

    // A region without extent still holds points.
    PointGrid line({2, 0, 2, 0});
    EXPECT_TRUE(line.insert({2, 0}));
    EXPECT_TRUE(line.insert({5, 1}));
    EXPECT_TRUE(line.contains({5.000000001, 1}));
    EXPECT_FALSE(line.insert({2, 0.000000001}));
}

// Points inserted by number are looked up where their holder keeps them, side by side with copies.
TEST(PointGrid, FindsPointsInsertedByNumberWhereTheirHolderKeepsThem)
{
    struct Held final : PointSource {
        std::vector<Point> points{{1, 1}, {2.5, 2.5}, {8, 3}};
        Point PointAt(std::uint32_t ref) const override { return points[ref]; }
    } held;
    PointGrid grid({0, 0, 10, 10}, 1.0, &held);
    EXPECT_TRUE(grid.insert(held.points[1], 1));
    EXPECT_TRUE(grid.insert({1, 1}));  // a copy, though the holder has the same point
    EXPECT_FALSE(grid.insert(held.points[0], 0));
    EXPECT_TRUE(grid.insert(held.points[2], 2));
    EXPECT_FALSE(grid.insert({8.000000001, 3}));
    EXPECT_EQ(grid.size(), 3u);
    EXPECT_TRUE(grid.contains({2.5, 2.4999999999}));
    // Only the number is stored: the point is wherever the holder has it now.
    held.points[1] = {2.5, 2.6};
    EXPECT_FALSE(grid.contains({2.5, 2.5}));
    EXPECT_TRUE(grid.contains({2.5, 2.6}));
    EXPECT_TRUE(grid.contains({1, 1}));
}

TEST(PointMultimap, KeepsEachKeysValuesTogetherInInsertionOrder)
{
    PointMultimap<std::string> map;
    map.insert({5, 5}, "A");
    // Enough other keys between the three values that the table grows several times.
    for (int i = 0; i < 500; ++i) map.insert({double(i), 0.5}, "other");
    map.insert({5.0000000001, 5}, "B");
    for (int i = 0; i < 500; ++i) map.insert({double(i), 1.5}, "other");
    map.insert({5, 5}, "C");

    const auto run = map.find({5, 5});
    ASSERT_EQ(run.size(), 3u);
    EXPECT_EQ(run[0], "A");
    EXPECT_EQ(run[1], "B");
    EXPECT_EQ(run[2], "C");
    EXPECT_TRUE(map.find({5, 6}).empty());

    std::size_t runs = 0, values = 0;
    map.ForEachRun([&](const Point& key, std::span<std::string> r) {
        ++runs;
        values += r.size();
        if (PointEqual(key, {5, 5})) {
            EXPECT_EQ(r.size(), 3u);
        }
    });
    EXPECT_EQ(runs, 1001u);
    EXPECT_EQ(values, 1003u);

    // Inserting after a walk keeps the order too.
    map.insert({5, 5}, "D");
    ASSERT_EQ(map.find({5, 5}).size(), 4u);
    EXPECT_EQ(map.find({5, 5})[3], "D");
}

TEST(BuildClosedPolygon, ClosesOnlyAnOpenOutline)
{
    struct Case {
        double lastY;
        std::size_t ringSize;
    };
    for (const Case& c : {Case{5e-9, 4}, Case{2e-8, 5}}) {
        const ClosedPolygon polygon = BuildClosedPolygon({{0, 0}, {10, 0}, {10, 10}, {0, c.lastY}});
        EXPECT_EQ(polygon.outer().size(), c.ringSize) << c.lastY;
        EXPECT_TRUE(polygon.inners().empty());
    }
}

TEST(PolygonsOverlap, KeepsTilesThatMeetTheRectangleWhicheverWayTheyRun)
{
    // The rectangle as the generators build it: (left, bottom), (right, bottom), (right, top), (left, top).
    const Outline rect{{0, 50}, {100, 50}, {100, 0}, {0, 0}};
    struct Case {
        const char* what;
        Outline tile;
        bool overlaps;
    };
    const Case cases[] = {
        {"shares one corner", {{100, 50}, {110, 60}, {120, 50}}, true},
        {"shares part of an edge", {{50, 0}, {60, 0}, {55, -10}}, true},
        {"crosses an edge", {{90, 20}, {120, 20}, {105, 40}}, true},
        {"strictly inside", {{10, 10}, {20, 10}, {15, 20}}, true},
        {"holds the rectangle", {{-1000, -1000}, {1000, -1000}, {0, 1000}}, true},
        {"one unit away", {{101, 10}, {110, 10}, {105, 20}}, false},
        {"far away", {{500, 500}, {510, 500}, {505, 520}}, false},
    };
    for (const Case& c : cases) {
        const Outline tiles[] = {c.tile, Outline(c.tile.rbegin(), c.tile.rend())};
        const Outline rects[] = {rect, Outline(rect.rbegin(), rect.rend())};
        for (const Outline& tile : tiles)
            for (const Outline& bounds : rects) {
                const ClosedPolygon a = BuildClosedPolygon(tile);
                const ClosedPolygon b = BuildClosedPolygon(bounds);
                EXPECT_EQ(PolygonsOverlap(a, b), c.overlaps) << c.what;
                EXPECT_EQ(PolygonsOverlap(b, a), c.overlaps) << c.what << " (arguments exchanged)";
            }
        EXPECT_EQ(BoundsKeepTest({0, 0, 100, 50}).Keeps(c.tile), c.overlaps) << c.what;
    }
}

TEST(RegularPolygonPoints, StartsUpperRightWithTheSecondVertexStraightUp)
{
    const Outline pentagon = RegularPolygonPoints({0, 0}, 1.0, 5);
    ASSERT_EQ(pentagon.size(), 5u);
    EXPECT_NEAR(pentagon[1].x, 0.0, 1e-12);
    EXPECT_NEAR(pentagon[1].y, -0.8506508083520399, 1e-12);
    EXPECT_GT(pentagon[0].x, 0.0);
    EXPECT_LT(pentagon[0].y, 0.0);
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(Length(pentagon[(i + 1) % 5] - pentagon[i]), 1.0, 1e-12);
    EXPECT_TRUE(RegularPolygonPoints({0, 0}, 1.0, 2).empty());
}

TEST(RegularPolygonPoints, AreTheCentrePlusTheOffsetsToTheLastBit)
{
    const Point centre{123.456789, -987.654321};
    for (const double s : {1.0, 2.5 * kGoldenRatio, 1e-5}) {
        Point offsets[5];
        WriteRegularPolygonOffsets(s, offsets);
        const Outline pentagon = RegularPolygonPoints(centre, s, 5);
        for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(pentagon[k], centre + offsets[k]) << "s " << s << ", vertex " << k;
    }
}

// The table must give what std::cos and std::sin give, bit for bit: tilings match vertices reached along
// different paths, and a last-bit difference would move them.
TEST(CosSinOfDegrees, GivesTheLibrarysValuesInsideAndOutsideTheTable)
{
    for (const double degrees : {1.0, -1.0, 36.0, -108.0, 359.0, 1080.0, -1080.0, 1081.0, -5000.0, 36.5, 1e-300, 0.0}) {
        const CosSin got = CosSinOfDegrees(degrees);
        const double radians = degrees * kPi / 180.0;
        EXPECT_EQ(got.cos, std::cos(radians)) << degrees;
        EXPECT_EQ(got.sin, std::sin(radians)) << degrees;
    }
    EXPECT_TRUE(std::signbit(CosSinOfDegrees(-0.0).sin));
    EXPECT_TRUE(std::isnan(CosSinOfDegrees(std::nan("")).cos));
}

}  // namespace
}  // namespace penrose
