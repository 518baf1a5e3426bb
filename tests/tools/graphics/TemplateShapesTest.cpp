// Containers, templates, template documents and how templates are placed onto tiles.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/graphics/TemplateShapes.h"

using namespace graphics;

namespace {

void ExpectPoint(const Point& p, double x, double y, double tolerance = 1e-9)
{
    EXPECT_NEAR(p.x, x, tolerance);
    EXPECT_NEAR(p.y, y, tolerance);
}

// The plain difference does not fold at the ±180° cut. It gives the angle between the two
// directions only while neither crosses that cut. From an apex above its base both directions
// point downwards, for example 72° and 108°, which leaves 36°.
double Angle(const Point& at, const Point& a, const Point& b)
{
    return std::fabs(AngleDegrees(at, a) - AngleDegrees(at, b));
}

TEST(TemplateShapes, KiteAndDartFitIntoOneRhomb)
{
    const Point p{300, 400};
    const PointList kite = KitePoints(p, 100);
    const PointList dart = DartPoints(p, 100);
    ExpectPoint(kite[1], 300, 400 - kGoldenRatio * 100, 1e-9);
    EXPECT_NEAR(Distance(kite[3], kite[0]), 100, 1e-9);
    EXPECT_NEAR(Distance(kite[0], kite[1]), kGoldenRatio * 100, 1e-9);
    EXPECT_NEAR(Distance(dart[2], dart[3]), kGoldenRatio * 100, 1e-9);
    // They share the short sides K3–K0 and K2–K3 (= D1–D0, D1–D2).
    EXPECT_TRUE(SamePoint(kite[0], dart[0]));
    EXPECT_TRUE(SamePoint(kite[2], dart[2]));
    EXPECT_TRUE(SamePoint(kite[3], dart[1]));
    // The rhomb K1, K0, D3, K2 has sides φ·s.
    EXPECT_NEAR(Distance(dart[0], dart[3]), Distance(kite[1], kite[0]), 1e-9);
}

TEST(TemplateShapes, GoldenSplitAndArcCentre)
{
    // The split lies at 381.97, which is 618.03 from the second point and not from the first, so
    // swapping the arguments gives another point.
    ExpectPoint(GoldenSplit({0, 0}, {0, 1000}), 0, 1000 - 618.0339887498948);
    // A chord seen under 90°: the apex lies above the middle of a chord drawn left to right.
    ExpectPoint(ArcCentre({0, 0}, {10, 0}, 90), 5, -5);
}

// The side is a sixth of the smaller page side, whichever of the two it is: 600 x 800 and 900 x
// 600 both give 100. The last case makes the width smaller by only 5e-9, within the margin, so the
// height is the side that gets divided.
TEST(TemplateShapes, ContainerSideTakesTheSmallerPageSide)
{
    EXPECT_DOUBLE_EQ(ContainerSide(600, 800), 100);
    EXPECT_DOUBLE_EQ(ContainerSide(600, 600), 100);
    EXPECT_DOUBLE_EQ(ContainerSide(900, 600), 100);
    EXPECT_DOUBLE_EQ(ContainerSide(600, 600 + 5e-9), (600 + 5e-9) / 6) << "not smaller by more than 1e-8: the height";
}

TEST(TemplateShapes, TemplatesHaveSidesOfASixthOfTheSpreadAndTheirAngles)
{
    const Point c{500, 500};
    struct Case {
        TemplateShape shape;
        double apexAngle;
    };
    for (const Case& t : {Case{TemplateShape::GoldenTriangle, 36}, Case{TemplateShape::GoldenGnomon, 108}}) {
        // The spread of 600 gives sides of 600 / 6 = 100. Point 0 is the apex between the two
        // equal sides, and y grows downwards, so the apex has the smaller y.
        const PointList tri = TemplateShapePoints(t.shape, c, 600);
        ASSERT_EQ(tri.size(), 3u);
        EXPECT_NEAR(Distance(tri[0], tri[1]), 100, 1e-9);
        EXPECT_NEAR(Distance(tri[0], tri[2]), 100, 1e-9);
        EXPECT_NEAR(Angle(tri[0], tri[1], tri[2]), t.apexAngle, 1e-9);
        EXPECT_LT(tri[0].y, c.y) << "apex above the base";
    }
    const PointList thin = TemplateShapePoints(TemplateShape::ThinRhomb, c, 600);
    // Half the long diagonal of a rhomb with side 100 and a 36° tip is 100·cos 18° ≈ 95.1, which
    // puts the upper tip 95.1 above the centre.
    ExpectPoint(thin[1], 500, 500 - 100 * CosDegrees(18));
    EXPECT_NEAR(Distance(thin[0], thin[1]), 100, 1e-9);
}

TEST(TemplateDocuments, KiteFillsItsPageAndGuidesSitOnEdgesAndGoldenLines)
{
    const TemplateDocument doc = KiteTemplateDocument();
    // The kite's axis is as long as its long sides, here 1000. Each half of the kite has 36° at
    // the top corner, so the width is 2·1000·sin 36° ≈ 1175.57.
    EXPECT_NEAR(doc.width, 1175.5705045849463, 1e-9);
    const Box page{0, 0, doc.width, doc.height};
    const PointList kite = KiteTemplateShape(page);
    ExpectPoint(kite[0], page.right, kite[0].y, 1e-9);
    ExpectPoint(kite[1], page.right / 2, 0, 1e-9);
    ExpectPoint(kite[2], 0, kite[2].y, 1e-9);
    ExpectPoint(kite[3], page.right / 2, 1000, 1e-9);
    const std::vector<GuideSpec> guides = KiteTemplateGuides(kite);
    ASSERT_EQ(guides.size(), 7u);
    // The last two guides split the height of 1000 by the golden ratio, once from each end, at
    // 381.97 and 618.03. A guide's place in the list matters, since the test reads them by index.
    EXPECT_NEAR(guides[5].at.y, 1000 - 618.0339887498948, 1e-9);
    EXPECT_NEAR(guides[6].at.y, 618.0339887498948, 1e-9);
    EXPECT_EQ(guides[5].colour, 1);
    EXPECT_TRUE(guides[1].horizontal);
}

TEST(TemplateDocuments, DartHasItsCornersOnTheTopCornersAndItsTipOnTheBottom)
{
    const TemplateDocument doc = DartTemplateDocument();
    const Box page{0, 0, doc.width, doc.height};
    const PointList dart = DartTemplateShape(page);
    ExpectPoint(dart[0], page.right, 0, 1e-9);
    ExpectPoint(dart[2], 0, 0, 1e-9);
    ExpectPoint(dart[3], page.right / 2, doc.height, 1e-9);
    // With long sides of 1000 the dart is 1000·cos 36° ≈ 809.02 high, and its notch lies 190.98
    // below the top edge, so 618.03 remain between the notch and the tip.
    ExpectPoint(dart[1], page.right / 2, 190.98300562505253, 1e-9);
    const std::vector<GuideSpec> guides = DartTemplateGuides(dart);
    // The golden lines divide the stretch from the notch to the tip, not the whole page: 190.98 +
    // 0.382·618.03 ≈ 427.05 and 190.98 + 0.618·618.03 ≈ 572.95.
    EXPECT_NEAR(guides[5].at.y, 427.05098312484233, 1e-9);
    EXPECT_NEAR(guides[6].at.y, 572.9490168751577, 1e-9);
}

// Turning the direction `a` by the host rotation (which subtracts it) must give the tile's direction.
TEST(TemplatePlacement, RotationTurnsBCOntoTheTileDiagonalOrBase)
{
    const double a = 30.0;  // AngleDegrees(B, C) of a pick
    const PointList thin{{0, 0}, {50, 10}, {100, 0}, {50, -10}};
    TilePlacement p = PlaceTemplateOnTile(TemplateList::ThinRhomb, a, thin);
    EXPECT_TRUE(SamePoint(p.target, thin[0]));
    // T0→T2 points along 0°, so a pick at 30° needs a rotation of 30.
    EXPECT_NEAR(a - p.rotation, AngleDegrees(thin[0], thin[2]), 1e-12);
    // The mirror image: T1 on the other side of T0→T2.
    const PointList mirrored{{0, 0}, {50, -10}, {100, 0}, {50, 10}};
    ASSERT_TRUE(IsLeftOf(mirrored[0], mirrored[1], mirrored[2]));
    p = PlaceTemplateOnTile(TemplateList::ThinRhomb, a, mirrored);
    EXPECT_TRUE(SamePoint(p.target, mirrored[2]));
    // T2→T0 points along 180°, so -150 and 210 are the same rotation. The remainder folds full
    // turns away and accepts either.
    EXPECT_NEAR(std::remainder(a - p.rotation - AngleDegrees(mirrored[2], mirrored[0]), 360.0), 0.0, 1e-12);

    const PointList triangle{{50, -80}, {0, 0}, {100, 0}};
    p = PlaceTemplateOnTile(TemplateList::GoldenGnomon, a, triangle);
    const bool mirror = IsLeftOf(triangle[1], triangle[2], triangle[0]);
    EXPECT_TRUE(SamePoint(p.target, mirror ? triangle[2] : triangle[1]));
}

TEST(TemplatePlacement, ScaleMakesBCTheDiagonalOrBaseOfTheTile)
{
    const Point b{0, 0}, c{10, 0};
    // B and C are 10 apart, so the scale times 10 is the placed length of BC. For a thin rhomb
    // with side 50 that is 2·50·cos 18° ≈ 95.1, a scale of about 9.51.
    EXPECT_NEAR(TemplateScale(TemplateList::ThinRhomb, 50, b, c) * 10, 2 * 50 * CosDegrees(18), 1e-9);
    EXPECT_NEAR(TemplateScale(TemplateList::ThickRhomb, 50, b, c) * 10, 2 * 50 * CosDegrees(36), 1e-9);
    EXPECT_NEAR(TemplateScale(TemplateList::GoldenTriangle, 50, b, c) * 10, 2 * 50 * SinDegrees(18), 1e-9);
    EXPECT_NEAR(TemplateScale(TemplateList::GoldenGnomon, 50, b, c) * 10, 2 * 50 * SinDegrees(54), 1e-9);
}

TEST(TemplatePlacement, ContainersPointTheirAxisAlongTheTile)
{
    // A kite tile whose axis T1→T3 points right: an axis pointing up (−90°) must end at 0°.
    const PointList kite{{0, 0}, {-50, 0}, {0, 10}, {50, 0}};
    const TilePlacement p = PlaceKiteOnTile(kite);
    EXPECT_TRUE(SamePoint(p.target, kite[3]));
    // The tile's axis points along 0°, so the rotation must be -90: subtracting it from the
    // template's -90° gives 0°.
    EXPECT_NEAR(-p.rotation - 90.0, AngleDegrees(kite[1], kite[3]), 1e-12);
    const PointList dart{{0, 0}, {1, 1}, {0, 50}, {2, 2}};
    EXPECT_TRUE(SamePoint(PlaceDartOnTile(dart).target, dart[0]));
}

}  // namespace
