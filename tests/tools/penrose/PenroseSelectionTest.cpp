// The generators as the geometry dialog runs them: over the first selected page item of the front document.
#include <gtest/gtest.h>

#include "tests/host/DocumentFixture.h"
#include "tools/penrose/PenroseSelection.h"

namespace {

// Places one rectangle, 100 wide and 50 high, and leaves the selection to the test, so that a test
// can select it, add a second item before it in the document or select nothing at all.
class PenroseSelectionTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        frame = docs.AddRectangle(1, PMRect(20, 30, 120, 80));
    }
    UID frame;
};

// Copies the coordinates with no offset or scaling and keeps the order of outlines and points, so
// comparing a dialog list with a converted core list also checks the order of the tiles.
PenrosePolygonList ToPolygons(const penrose::OutlineList& outlines)
{
    PenrosePolygonList out;
    for (const auto& o : outlines) {
        PenrosePointList points;
        for (const auto& p : o) points.push_back(PMPoint(p.x, p.y));
        out.push_back(points);
    }
    return out;
}

TEST_F(PenroseSelectionTest, CoversThePasteboardBoundsOfTheFirstSelectedItem)
{
    // This second item is 60 wide, so the width of about 100 checked below shows that the bounds
    // came from the first item alone and not from this one or from both together.
    const UID other = docs.AddRectangle(1, PMRect(200, 200, 260, 260));
    docs.SelectItems({frame, other});
    penrose::Rect bounds;
    ASSERT_TRUE(GetPenroseBounds(bounds));
    EXPECT_GT(bounds.right - bounds.left, 99.9);
    EXPECT_LT(bounds.right - bounds.left, 100.1);

    PenrosePolygonList kites, darts;
    penrose::TilingStatus status;
    const PenrosePolygonList tiles = GenerateKiteDartTilingEven(10, &kites, &darts, &status);
    ASSERT_TRUE(status.ok());
    penrose::OutlineList coreKites, coreDarts;
    // The core generator gets the bounds read above. The lists below agree only if the dialog
    // function covered those same bounds.
    const penrose::Tiling core = penrose::GenerateKiteDartTilingEven(bounds, 10, &coreKites, &coreDarts);
    EXPECT_EQ(tiles, ToPolygons(core.tiles));
    EXPECT_EQ(kites, ToPolygons(coreKites));
    EXPECT_EQ(darts, ToPolygons(coreDarts));
    EXPECT_FALSE(tiles.empty());
    EXPECT_EQ(kites.size() + darts.size(), tiles.size());
}

TEST_F(PenroseSelectionTest, NothingSelectedGivesNothing)
{
    docs.Deselect();
    // The list starts with one polygon because an empty one could not show whether the call had
    // cleared it.
    PenrosePolygonList stars{{PMPoint(1, 1)}};
    EXPECT_TRUE(GeneratePenroseP1FromStar(10, &stars, nullptr, nullptr, nullptr).empty());
    EXPECT_EQ(stars.size(), 1u);
}

TEST_F(PenroseSelectionTest, ARefusedRunLeavesTheListsAndSaysWhy)
{
    docs.SelectItems({frame});
    // Both refusals below, first for the zero edge length and then for the tile count, must leave
    // this one polygon in place.
    PenrosePolygonList thin{{PMPoint(1, 1)}}, thick;
    penrose::TilingStatus status;
    EXPECT_TRUE(GenerateRhombTilingOdd(0.0, &thin, &thick, &status).empty());
    EXPECT_EQ(status.refusal, penrose::TilingRefusal::InvalidEdgeLength);
    EXPECT_EQ(thin.size(), 1u);
    EXPECT_TRUE(thick.empty());

    EXPECT_TRUE(GenerateRobinsonTrianglesOdd(1e-4, &thin, &thick, &status).empty());
    EXPECT_EQ(status.refusal, penrose::TilingRefusal::TooManyTiles);
    EXPECT_EQ(thin.size(), 1u);
}

TEST_F(PenroseSelectionTest, TheColouredTilingDeliversThroughItsSixLists)
{
    docs.SelectItems({frame});
    PenrosePolygonList lists[6];
    penrose::TilingStatus status;
    GenerateDecoratedTilingColoured(1, 10, &lists[0], &lists[1], &lists[2], &lists[3], &lists[4], &lists[5], &status);
    ASSERT_TRUE(status.ok());
    PenrosePolygonList stars, pentagons, boats, rhombi;
    const PenrosePolygonList all = GenerateDecoratedTilingEven(10, &stars, &pentagons, &boats, &rhombi);
    EXPECT_EQ(lists[0], stars);
    // The pentagons are spread over three lists, so only their total is compared with the single
    // list of the plain tiling.
    EXPECT_EQ(lists[1].size() + lists[2].size() + lists[3].size(), pentagons.size());
    EXPECT_EQ(lists[4], boats);
    EXPECT_EQ(lists[5], rhombi);
    EXPECT_EQ(stars.size() + pentagons.size() + boats.size() + rhombi.size(), all.size());
}

}  // namespace
