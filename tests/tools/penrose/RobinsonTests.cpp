// The Robinson-triangle frame (decagon, start wheel, deflation) and the kite/dart and rhomb joins.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "TilingChecks.h"
#include "tools/penrose/ClosedPolygon.h"
#include "tools/penrose/DecoratedTilings.h"
#include "tools/penrose/Decorations.h"
#include "tools/penrose/RobinsonFrame.h"
#include "tools/penrose/RobinsonTilings.h"

namespace penrose {
namespace {

using checks::EdgeLengths;
using checks::InteriorAngles;

// The corners of this item lie 55.9017 from its centre (50, 25), which gives a decagon radius of
// 55.9017 / cos 18° = 58.7785. The lengths and tile counts expected below for this item follow
// from that radius.
const Rect kSmall{0, 0, 100, 50};

TEST(PlanDeflation, ChoosesTheCountFromTheDecagonAndTheEdgeLength)
{
    // The leg after n steps is the decagon radius divided by φ^n, and n keeps the parity of its
    // plan. For the small item at s = 10, three steps leave 13.88, still too long, so the odd plan
    // takes five and reaches 5.30. Two steps leave 22.45, so the even plan takes four and reaches
    // 8.58.
    struct Case {
        Rect bounds;
        double s;
        DeflationPlan plan;
        int count;
        double length;  // 0: not checked
    };
    const Rect square{0, 0, 100, 100};
    // Here the radius is 379.11. Four steps leave legs of 55.31 but a joined edge of 24.84, so the
    // even plan stops at four for s = 40, although its legs are still longer than that.
    const Rect large{0, 0, 600, 400};
    const Case cases[] = {
        {kSmall, 10, DeflationPlan::RobinsonOdd, 5, 5.30005631},
        {kSmall, 10, DeflationPlan::TilesOdd, 5, 5.30005631},
        {kSmall, 10, DeflationPlan::RobinsonEven, 4, 8.57567126},
        {kSmall, 10, DeflationPlan::TilesEven, 4, 8.57567126},
        // An edge longer than the whole item: the least count of each form.
        {square, 1000, DeflationPlan::RobinsonOdd, 1, 0},
        {square, 1000, DeflationPlan::TilesOdd, 1, 0},
        {square, 1000, DeflationPlan::RobinsonEven, 2, 0},
        {square, 1000, DeflationPlan::TilesEven, 2, 0},
        // Decorated plans track the edge of the joined tiles, not the legs.
        {large, 40, DeflationPlan::DecoratedOdd, 5, 15.3497232538},
        {large, 40, DeflationPlan::DecoratedEven, 4, 24.8363739425},
        {large, 15.35, DeflationPlan::DecoratedOdd, 5, 15.3497232538},
        {large, 15.35, DeflationPlan::DecoratedEven, 6, 0},
    };
    for (const Case& c : cases) {
        const Deflation d = PlanDeflation(c.plan, PenroseDecagon(c.bounds).radius, c.s);
        EXPECT_EQ(d.count, c.count) << "plan " << int(c.plan) << " s " << c.s;
        if (c.length != 0) {
            EXPECT_NEAR(d.length, c.length, 1e-8) << "plan " << int(c.plan) << " s " << c.s;
        }
        // The tracked length may exceed the requested edge by no more than the epsilon, the slack
        // that lets an edge equal to that length count as reached.
        EXPECT_LE(d.length, c.s + kGeometryEpsilon);
    }
    // An edge length exactly equal to the tracked length takes no further step.
    const double radius = PenroseDecagon(large).radius;
    // The length found for s = 40 goes back in as the edge. A comparison that missed equality
    // would take two more steps to keep the count odd, and give 7 instead of 5.
    const Deflation exact = PlanDeflation(DeflationPlan::DecoratedOdd, radius, 40);
    EXPECT_EQ(PlanDeflation(DeflationPlan::DecoratedOdd, radius, exact.length).count, exact.count);
}

TEST(PenroseDecagon, CoversTheBoundsCorners)
{
    EXPECT_NEAR(PenroseDecagon(kSmall).radius, 58.7785252, 1e-6);
    // With no width, half the height alone sets the radius: 40 / cos 18° = 42.0584. The decagon
    // therefore still has an area to fill with triangles.
    const Decagon rule = PenroseDecagon({10, 0, 10, 80});  // a zero-width item
    EXPECT_NEAR(rule.radius, 42.0584, 1e-4);
    EXPECT_EQ(rule.centre, (Point{10, 40}));
    // The inscribed circle (R · cos 18°) passes through the corners.
    EXPECT_NEAR(PenroseDecagon(kSmall).radius * 0.9510565162951535, Length(Point{100, 50} - Point{50, 25}), 1e-9);
}

TEST(PenroseStartWheel, MirrorsNeighboursAcrossTheirCommonLeg)
{
    // Triangles 0 and 1 share the leg from the centre to D0 and both hold D0 as c, while their b
    // points lie on either side of it, at D9 and D1. This alternation makes neighbours mirror
    // images, which the later joins depend on.
    const std::vector<Point> d = PenroseStartDecagon(kSmall);
    const std::vector<TriangleRecord> wheel = PenroseStartWheel(kSmall);
    ASSERT_EQ(wheel.size(), 10u);
    const Point centre{50, 25};
    EXPECT_EQ(wheel[0].a, centre);
    EXPECT_EQ(wheel[0].b, d[9]);
    EXPECT_EQ(wheel[0].c, d[0]);
    EXPECT_EQ(wheel[1].b, d[1]);
    EXPECT_EQ(wheel[1].c, d[0]);
    // D0 upper right, D2 straight above, D7 straight below the centre.
    EXPECT_GT(d[0].x, centre.x);
    // Y grows downwards here, so the upper points have the smaller y.
    EXPECT_LT(d[0].y, centre.y);
    EXPECT_NEAR(d[2].x, centre.x, 1e-12);
    EXPECT_LT(d[2].y, centre.y);
    EXPECT_NEAR(d[7].x, centre.x, 1e-12);
    EXPECT_GT(d[7].y, centre.y);
    for (const TriangleRecord& t : wheel) {
        EXPECT_EQ(t.kind, 0);
        EXPECT_EQ(t.groupPoint, t.b);
    }
}

TEST(SubdivideRobinsonTriangles, SplitsRedInTwoAndBlueInThree)
{
    // The red triangle has its 36° apex at the origin and legs of length 1. Both children carry
    // the point that divides AB at 1/φ from A as their group point, hence 0.618 on the x axis.
    const double c36 = std::cos(kPi / 5), s36 = std::sin(kPi / 5);
    const TriangleRecord red{2, {0, 0}, {1, 0}, {c36, s36}, {0, 0}};
    const std::vector<TriangleRecord> redChildren = SubdivideRobinsonTriangles({red});
    ASSERT_EQ(redChildren.size(), 2u);
    EXPECT_EQ(redChildren[0].kind, 0);
    EXPECT_EQ(redChildren[1].kind, 1);
    for (const TriangleRecord& t : redChildren) {
        EXPECT_NEAR(t.groupPoint.x, 0.6180339887, 1e-9);
        EXPECT_NEAR(t.groupPoint.y, 0.0, 1e-12);
    }
    // The blue triangle has a 108° apex and legs of length 1. Of its children, kind 2 is red and
    // kinds 3 and 4 are blue, and only kinds 2 and 4 share a group point.
    const TriangleRecord blue{1, {0, 0}, {1, 0}, {std::cos(0.6 * kPi), std::sin(0.6 * kPi)}, {0, 0}};
    const std::vector<TriangleRecord> blueChildren = SubdivideRobinsonTriangles({blue});
    ASSERT_EQ(blueChildren.size(), 3u);
    EXPECT_EQ(blueChildren[0].kind, 3);
    EXPECT_EQ(blueChildren[1].kind, 2);
    EXPECT_EQ(blueChildren[2].kind, 4);
    EXPECT_EQ(blueChildren[1].groupPoint, blueChildren[2].groupPoint);
    EXPECT_EQ(blueChildren[0].groupPoint, blueChildren[0].a);  // S, the only child that carries it
}

TEST(RobinsonTriangleCounts, AgreeWithTheDeflatedWheel)
{
    // A red triangle gives one red and one blue, a blue one gives one red and two blue. From 10
    // red and 0 blue the wheel goes to 10 and 10, then 20 and 30, then 50 and 80, which are the
    // totals 20, 50 and 130.
    std::vector<TriangleRecord> triangles = PenroseStartWheel(kSmall);
    const std::size_t expected[] = {10, 20, 50, 130, 340, 890, 2330, 6100};
    for (int n = 0; n < 8; ++n) {
        std::size_t red = 0;
        for (const TriangleRecord& t : triangles) red += IsRed(t);
        const TriangleCounts counts = RobinsonTriangleCounts(n);
        EXPECT_EQ(triangles.size(), expected[n]);
        EXPECT_EQ(counts.red, red) << n;
        EXPECT_EQ(counts.blue, triangles.size() - red) << n;
        // Subdividing comes after the checks, so n = 0 tests the wheel before its first deflation.
        triangles = SubdivideRobinsonTriangles(triangles);
    }
}

TEST(PrepareRobinsonFrame, DeflatesToTheCandidateTriangles)
{
    struct Case {
        DeflationPlan plan;
        std::size_t red, blue;
    };
    // These are the five and four steps planned for this item at s = 10, and the sums 890 and 340
    // match the wheel totals for those counts.
    for (const Case& c : {Case{DeflationPlan::RobinsonOdd, 340, 550}, Case{DeflationPlan::RobinsonEven, 130, 210}}) {
        const PreparedFrame prepared = PrepareRobinsonFrame(kSmall, 10, c.plan, 1, 1);
        ASSERT_TRUE(prepared.frame);
        std::size_t red = 0;
        for (const TriangleRecord& t : prepared.frame->triangles) red += IsRed(t);
        EXPECT_EQ(red, c.red);
        EXPECT_EQ(prepared.frame->triangles.size() - red, c.blue);
        EXPECT_EQ(prepared.status.candidateTiles, c.red + c.blue);
    }
}

// Every side either the leg length L or φ·L, with the angles in the vertex order the tiles promise.
void ExpectShape(const Outline& tile, double leg, const std::vector<double>& sides, const std::vector<double>& angles)
{
    // A wrong vertex count has to stop here, because the loop reads sides and angles by the index
    // of the tile's points. The assertion leaves only this helper, and the calling test goes on
    // with its next tile.
    ASSERT_EQ(tile.size(), angles.size());
    const std::vector<double> lengths = EdgeLengths(tile);
    const std::vector<double> turns = InteriorAngles(tile);
    for (std::size_t i = 0; i < tile.size(); ++i) {
        // Side i runs from vertex i to the next one. The tolerance grows with the leg, while the
        // one for the angles is a fixed number of degrees.
        EXPECT_NEAR(lengths[i], sides[i] * leg, 1e-9 * leg) << "side " << i;
        EXPECT_NEAR(turns[i], angles[i], 1e-7) << "vertex " << i;
    }
}

TEST(BuildKitesAndDarts, JoinsWholeTilesOnly)
{
    struct Case {
        DeflationPlan plan;
        std::size_t kites, darts;
    };
    constexpr double phi = kGoldenRatio;
    // A kite covers two red and two blue triangles, a dart two blue ones. In the odd case 165
    // kites take 330 of the 340 red, and with 100 darts 530 of the 550 blue are used. The 10 red
    // and 20 blue left over complete no tile and are dropped.
    for (const Case& c : {Case{DeflationPlan::TilesOdd, 165, 100}, Case{DeflationPlan::TilesEven, 60, 35}}) {
        const PreparedFrame prepared = PrepareRobinsonFrame(kSmall, 10, c.plan, 1, 1);
        const double leg = prepared.frame->deflation.length;
        const TilePair tiles = BuildKitesAndDarts(prepared.frame->triangles);
        EXPECT_EQ(tiles.first.size(), c.kites);
        EXPECT_EQ(tiles.second.size(), c.darts);
        // Kite: a side vertex, the 144° vertex, the other side vertex, the apex; the two short sides meet
        // at the 144° vertex.
        for (const Outline& kite : tiles.first) ExpectShape(kite, leg, {1, 1, phi, phi}, {72, 144, 72, 72});
        // Dart: the reflex vertex, a corner, the tip, the other corner.
        for (const Outline& dart : tiles.second) ExpectShape(dart, leg, {1, phi, phi, 1}, {216, 36, 72, 36});
    }
}

TEST(BuildRhombs, PairsTrianglesAcrossTheirBase)
{
    struct Case {
        DeflationPlan plan;
        std::size_t thin, thick;
    };
    // A thin rhomb is two red triangles and a thick one two blue. The even case uses 120 of 130
    // red and 200 of 210 blue, and the rest, having no partner, yield no tile.
    for (const Case& c : {Case{DeflationPlan::TilesOdd, 165, 265}, Case{DeflationPlan::TilesEven, 60, 100}}) {
        const PreparedFrame prepared = PrepareRobinsonFrame(kSmall, 10, c.plan, 1, 1);
        const double leg = prepared.frame->deflation.length;
        const TilePair tiles = BuildRhombs(prepared.frame->triangles);
        EXPECT_EQ(tiles.first.size(), c.thin);
        EXPECT_EQ(tiles.second.size(), c.thick);
        // Points 0 and 2 are the apexes of the two triangles.
        for (const Outline& thin : tiles.first) ExpectShape(thin, leg, {1, 1, 1, 1}, {36, 144, 36, 144});
        for (const Outline& thick : tiles.second) ExpectShape(thick, leg, {1, 1, 1, 1}, {108, 72, 108, 72});
    }
}

// The generators deflate depth first, pass over triangles far outside the bounds and join as they go. The
// result must be exactly what keeping the joined tiles of the whole deflated wheel gives, tile for tile and
// point for point, also where most of the wheel lies outside the bounds (a thin rule, a far corner).
OutlineList KeepAll(std::vector<OutlineList*> kinds, const RobinsonFrame& frame, const Rect& bounds, double s)
{
    const BoundsKeepTest keep(bounds);
    // The result gathers the kept tiles over all the calls, so the order of the kinds passed in is
    // the order the generators are held to. What lands in the list per kind is not compared.
    OutlineList result, kindList;
    for (OutlineList* candidates : kinds) KeepScaledTiles(*candidates, frame, s, keep, &kindList, &result);
    return result;
}

TEST(RobinsonGenerators, KeepWhatJoiningTheWholeWheelKeeps)
{
    struct Scene {
        Rect bounds;
        double s;
    };
    // An ordinary item, a rule 1 wide and 390 high that reaches into negative coordinates, and a
    // flat strip far from the origin.
    const Scene scenes[] = {{{0, 0, 300, 200}, 15}, {{-40, 10, -39, 400}, 8}, {{1000, 1000, 1400, 1010}, 7}};
    using Generate = Tiling (*)(const Rect&, double, OutlineList*, OutlineList*);
    struct Pairs {
        const char* name;
        Generate generate;
        DeflationPlan plan;
        TilePair (*build)(const std::vector<TriangleRecord>&);
    };
    // The plan in a row must be the one its generator uses, since a different step count would
    // give tiles of another size and no list could match.
    const Pairs pairs[] = {
        {"kites and darts, even", GenerateKiteDartTilingEven, DeflationPlan::TilesEven, BuildKitesAndDarts},
        {"kites and darts, odd", GenerateKiteDartTilingOdd, DeflationPlan::TilesOdd, BuildKitesAndDarts},
        {"rhombs, even", GenerateRhombTilingEven, DeflationPlan::TilesEven, BuildRhombs},
        {"rhombs, odd", GenerateRhombTilingOdd, DeflationPlan::TilesOdd, BuildRhombs},
    };
    for (const Scene& scene : scenes) {
        for (const Pairs& g : pairs) {
            PreparedFrame prepared = PrepareRobinsonFrame(scene.bounds, scene.s, g.plan, 1, 1);
            ASSERT_TRUE(prepared.frame) << g.name;
            TilePair all = g.build(prepared.frame->triangles);
            const OutlineList expected = KeepAll({&all.first, &all.second}, *prepared.frame, scene.bounds, scene.s);
            const Tiling tiling = g.generate(scene.bounds, scene.s, nullptr, nullptr);
            // Without this check two empty lists would compare equal and the scene would prove
            // nothing.
            EXPECT_FALSE(expected.empty()) << g.name;
            EXPECT_EQ(tiling.tiles, expected) << g.name << " over " << scene.bounds.left << ", " << scene.bounds.top;
        }
        for (const bool even : {false, true}) {
            const DeflationPlan plan = even ? DeflationPlan::DecoratedEven : DeflationPlan::DecoratedOdd;
            PreparedFrame prepared = PrepareRobinsonFrame(scene.bounds, scene.s, plan, 4, 5);
            ASSERT_TRUE(prepared.frame);
            DecoratedTiles all = JoinDecoratedTiles(prepared.frame->triangles);
            // The order of these six lists is part of the expectation: rhombi first, then the
            // three groups of pentagons, boats and stars.
            const OutlineList expected =
                KeepAll({&all.rhombi, &all.centrePentagons, &all.pairAPentagons, &all.pairBPentagons, &all.boats, &all.stars},
                        *prepared.frame, scene.bounds, scene.s);
            const Tiling tiling = (even ? GenerateDecoratedTilingEven : GenerateDecoratedTilingOdd)(
                scene.bounds, scene.s, nullptr, nullptr, nullptr, nullptr);
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(tiling.tiles, expected) << "decorated tiling, even " << even;

            // The pieces and the triangles themselves: each kept or dropped on its own.
            OutlineList pieces;
            // The decorating functions take the corners as a, c, b, not in the order the record
            // stores them. The pieces stay in triangle order, which the generator must reproduce.
            for (const TriangleRecord& t : prepared.frame->triangles) {
                if (IsRed(t))
                    for (const Piece& piece : DecorateRedTriangle(t.a, t.c, t.b)) pieces.push_back(piece.ToOutline());
                else
                    for (const Piece& piece : DecorateBlueTriangle(t.a, t.c, t.b)) pieces.push_back(piece.ToOutline());
            }
            const OutlineList keptPieces = KeepAll({&pieces}, *prepared.frame, scene.bounds, scene.s);
            EXPECT_EQ((even ? GenerateDecorationPiecesEven : GenerateDecorationPiecesOdd)(scene.bounds, scene.s, {}).tiles,
                      keptPieces)
                << "decoration pieces, even " << even;
        }
        PreparedFrame triangles = PrepareRobinsonFrame(scene.bounds, scene.s, DeflationPlan::RobinsonOdd, 1, 1);
        ASSERT_TRUE(triangles.frame);
        OutlineList outlines;
        // The corners go in as a, b, c, because outlines are compared point by point and another
        // starting corner or direction would fail.
        for (const TriangleRecord& t : triangles.frame->triangles) outlines.push_back({t.a, t.b, t.c});
        EXPECT_EQ(GenerateRobinsonTrianglesOdd(scene.bounds, scene.s, nullptr, nullptr).tiles,
                  KeepAll({&outlines}, *triangles.frame, scene.bounds, scene.s));
    }
}

// Each kind list takes copies of its tiles in the order of the result, after what it held; one list asked
// for both kinds takes the first kind's, then the second's.
TEST(RobinsonGenerators, AppendEachKindInTheOrderOfTheResult)
{
    using Generate = Tiling (*)(const Rect&, double, OutlineList*, OutlineList*);
    const Rect bounds{0, 0, 300, 200};
    // An outline of two points cannot be mistaken for a kite, dart or rhomb, which have four, so
    // finding it in front shows that the list was appended to.
    const Outline held{{-1, -1}, {-2, -2}};
    for (const Generate generate : {GenerateKiteDartTilingEven, GenerateKiteDartTilingOdd, GenerateRhombTilingEven,
                                    GenerateRhombTilingOdd}) {
        const OutlineList alone = generate(bounds, 15, nullptr, nullptr).tiles;
        OutlineList first{held}, second;
        const Tiling split = generate(bounds, 15, &first, &second);
        EXPECT_EQ(split.tiles, alone);
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(first.front(), held);
        EXPECT_FALSE(second.empty());
        // Skips the held outline, then puts the second kind behind the first. Equality with the
        // run without lists shows that no tile is lost, repeated or moved between the kinds.
        OutlineList joined(first.begin() + 1, first.end());
        joined.insert(joined.end(), second.begin(), second.end());
        EXPECT_EQ(joined, alone);

        OutlineList both{held};
        EXPECT_EQ(generate(bounds, 15, &both, &both).tiles, alone);
        // The size is asserted first because the comparison below reads as many elements of this
        // list, after the held one, as the plain run has tiles.
        ASSERT_EQ(both.size(), alone.size() + 1);
        EXPECT_EQ(both.front(), held);
        EXPECT_TRUE(std::equal(alone.begin(), alone.end(), both.begin() + 1));
    }
}

}  // namespace
}  // namespace penrose
