// The geometry dialog through the loaded plug-in: opening and defaults, option groups, and each action's
// success, refusal and cancel (a refused or cancelled action leaves the document exactly as it was).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "CommandFaults.h"
#include "Documents.h"
#include "Drawing.h"
#include "UIDriver.h"
#include "tests/tools/penrose/TilingChecks.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocumentCmdData.h"
#include "host/document/IGeometry.h"
#include "host/document/IGuideData.h"
#include "host/document/IDocument.h"
#include "host/styles/ISwatches.h"
#include "host/document/IHierarchy.h"
#include "host/document/ISpread.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/SelectableDialog.h"
#include "host/ui/TreeView.h"
#include "common/ids/GalleywareID.h"
#include "tests/support/UndoRedo.h"

namespace d = host::driver;

namespace {

// Drives the geometry dialog as a user would, by clicks, typed values and row selections, and then
// reads the document back to see what was drawn. Each test starts from a fresh document with one
// rectangle, opens the dialog, shows a panel, sets its fields and presses a button. Results are
// read as the children of the rectangle's layer, with new items at the end of that list. Refusals,
// cancelled progress and injected command failures run inside a check that compares the document
// and its undo history before and after.
constexpr uint32 P(uint32 offset) { return kGalleywarePrefix + offset; }
d::WidgetRef Ref(WidgetID id) { return {id, ""}; }
// Takes a bare number, so that ids computed with P can be passed on directly.
d::WidgetRef Ref(uint32 id) { return {WidgetID(id), ""}; }

// Holds what the tests share: the loaded driver, the document helper, the first document and the
// ids of its rectangle and layer. The helpers that read items use db and layer, so they go on
// looking at the first document and the rectangle's layer when a test opens other documents or
// adds layers.
class GeometryDialogTest : public testing::Test {
protected:
    // Runs before each test. The rectangle measures 200 x 200 and is the first child of its layer,
    // which is why many tests take items[0] as the rectangle and start looking for drawn items at
    // index 1.
    void SetUp() override
    {
        driver.LoadAll();
        db = docs.New("Shapes", 600, 800);
        docs.AddSpread(1);
        rect = docs.AddRectangle(1, PMRect(100, 100, 300, 300));
        // The layer is taken from the rectangle's own hierarchy, so LayerItems lists the layer on
        // which the selected item lies.
        InterfacePtr<IHierarchy> h(UIDRef(db, rect), UseDefaultIID());
        layer = h->GetSpreadLayerUID();
    }
    void TearDown() override
    {
        // A test may end with the dialog, the tool list or neither open. Closing a window that is
        // not there raises UIError, and catching it inside the loop lets the second window still
        // be tried.
        for (WidgetID w : {kSelectionListWidgetID, kToolListWidgetID}) {
            try {
                d::CloseWindow(driver, Ref(w));
            } catch (const d::UIError&) {
            }
        }
        // The windows have to be closed before this. Unloading returns a list of strings, and the
        // test passes only when that list is empty.
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }

    // Goes the way a user does: the menu action opens the tool list, a click there opens the
    // geometry dialog, and the tool list is closed again so that just the dialog stays up.
    void OpenDialog()
    {
        d::ChooseAction(driver, kActionOpenToolbox);
        d::Click(driver, Ref(P(0x323)));
        d::CloseWindow(driver, Ref(kToolListWidgetID));
    }
    // Panels counted from 1, as the list shows them.
    void ShowPanel(int panel) { d::SelectRow(driver, Ref(kSelectionListWidgetID), "#" + std::to_string(panel - 1)); }
    // Gives an empty string for a widget without text data as well as for one whose text is empty.
    std::string Text(WidgetID id)
    {
        InterfacePtr<ITextControlData> t(d::ShownWidget(driver, Ref(id)), UseDefaultIID());
        return t ? t->GetString().GetUTF8String() : "";
    }
    // A widget without tri-state data reads as off, the same as one that is not selected.
    bool On(WidgetID id)
    {
        InterfacePtr<ITriStateControlData> t(d::ShownWidget(driver, Ref(id)), UseDefaultIID());
        return t && t->IsSelected();
    }
    bool Enabled(WidgetID id) { return d::ShownWidget(driver, Ref(id))->IsEnabled(); }
    // Reads the hierarchy anew on each call, so a list taken before a click can be compared with
    // one taken after it. The order is that of the layer's children.
    std::vector<UID> LayerItems()
    {
        InterfacePtr<IHierarchy> h(db, layer, UseDefaultIID());
        std::vector<UID> items;
        for (int32 i = 0; i < h->GetChildCount(); ++i) items.push_back(h->GetChildUID(i));
        return items;
    }
    // Gives the points of one path in pasteboard coordinates, handles included, so that points of
    // different items can be compared whatever their own transforms are. An item without path
    // geometry gives an empty list, because the loop condition tests g first.
    std::vector<PMPathPoint> Points(UID item, int32 path = 0)
    {
        InterfacePtr<IPathGeometry> g(db, item, UseDefaultIID());
        InterfacePtr<IGeometry> geo(db, item, UseDefaultIID());
        std::vector<PMPathPoint> points;
        for (int32 i = 0; g && i < g->GetNumPoints(path); ++i) {
            const PMPathPoint p = g->GetNthPoint(path, i);
            const PMMatrix m = geo->GetInnerToPasteboardMatrix();
            points.emplace_back(m.Transform(p.left), m.Transform(p.anchor), m.Transform(p.right));
        }
        return points;
    }
    // Runs `act` and expects the document, its undo history and open sequences unchanged.
    void ExpectNoChange(const std::function<void()>& act)
    {
        // Both snapshots must be taken before act runs. Anything a test creates for the case
        // therefore has to be created outside the lambda, or it would count as a change. Alerts
        // are not compared here; tests check them separately.
        const std::string before = docs.Dump();
        const auto history = docs.History();
        act();
        EXPECT_EQ(docs.Dump(), before);
        EXPECT_EQ(docs.History(), history);
        // Compared with zero and not with an earlier value: a command sequence left open by a
        // refused or cancelled action fails the check.
        EXPECT_EQ(docs.OpenSequences(), 0);
    }
    InterfacePtr<ISwatchList> Swatches() { return InterfacePtr<ISwatchList>(db, db->GetRootUID(), UseDefaultIID()); }
    // The names of the swatches of a colour group; empty when there is no such group.
    std::vector<std::string> GroupSwatches(const std::string& name)
    {
        // The first group with the name is used. A group that exists but holds no swatches gives
        // the same empty result as a missing group.
        InterfacePtr<ISwatchList> list = Swatches();
        for (int32 i = 0; i < list->GetColorGroupCount(); ++i) {
            InterfacePtr<IColorGroup> group(db, list->GetNthColorGroupUID(i), UseDefaultIID());
            if (group->GetName().GetUTF8String() != name) continue;
            std::vector<std::string> names;
            for (int32 n = 0; n < group->GetSwatchCount(); ++n) {
                InterfacePtr<ISwatch> swatch(db, group->GetNthSwatchUID(n), UseDefaultIID());
                names.push_back(swatch->GetName().GetUTF8String());
            }
            return names;
        }
        return {};
    }
    // Uses the same pasteboard transform as Points, so the two can be compared directly.
    PMRect Bounds(UID item)
    {
        InterfacePtr<IGeometry> g(db, item, UseDefaultIID());
        return g->GetPathBoundingBox(g->GetInnerToPasteboardMatrix());
    }
    // A five-pointed star (outer radius 100, inner 45) about (200, 200): every one of its ten corners has a
    // Voronoi cell of three corners or more.
    UID AddStar()
    {
        std::vector<PMPoint> corners;
        for (int i = 0; i < 10; ++i) {
            // Even corners take the outer radius, odd ones the inner. The angle starts at -90
            // degrees and grows by 36: corner 0 is (200, 100), the top tip, and corner 1 is about
            // (226.5, 163.6).
            const double r = i % 2 ? 45 : 100, a = 3.14159265358979 * (i / 5.0 - 0.5);
            corners.push_back(PMPoint(200 + r * std::cos(a), 200 + r * std::sin(a)));
        }
        return docs.AddPolygon(1, corners);
    }
    // The children of the group that the item (a duplicate holding cells or triangles) holds.
    std::vector<UID> GroupIn(UID duplicate)
    {
        InterfacePtr<IHierarchy> frame(db, duplicate, UseDefaultIID());
        // A duplicate that holds anything but exactly one child gives an empty list, so a test
        // that expects a number of cells fails on its count.
        if (!frame || frame->GetChildCount() != 1) return {};
        InterfacePtr<IHierarchy> group(db, frame->GetChildUID(0), UseDefaultIID());
        std::vector<UID> children;
        for (int32 i = 0; i < group->GetChildCount(); ++i) children.push_back(group->GetChildUID(i));
        return children;
    }
    // The colour comes back as a string that tests compare between items or with "none". An item
    // without a graphic style gives an empty string.
    std::string Fill(UID item)
    {
        InterfacePtr<IGraphicStyle> style(db, item, UseDefaultIID());
        return style ? style->GetFillColor() : "";
    }
    // The texts of the information alerts shown so far.
    std::vector<std::string> Alerts()
    {
        std::vector<std::string> texts;
        // The log keeps growing during a test, which is why callers look at the last entry. Lines
        // of another kind keep their prefix: "information: Invalid value" becomes "Invalid value",
        // while any other alert would not match the bare text.
        for (const std::string& line : d::AlertLog(driver)) {
            const std::string prefix = "information: ";
            texts.push_back(line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : line);
        }
        return texts;
    }

    // Must stay above docs: members are built in the order of declaration, and docs is built from
    // the driver. For the same reason the driver is destroyed after docs.
    d::Driver driver;
    d::Documents docs{driver};
    IDataBase* db = nullptr;
    UID rect, layer;
};

// ---- the dialog ----

TEST_F(GeometryDialogTest, OpensWithSixNamedPanelsAndItsDefaults)
{
    // The second round opens the dialog again after it was closed, so the defaults have to hold on
    // a repeated opening too.
    for (int round = 0; round < 2; ++round) {
        OpenDialog();
        InterfacePtr<ITreeViewMgr> list(d::ShownWidget(driver, Ref(kSelectionListWidgetID)), UseDefaultIID());
        ASSERT_TRUE(list);
        ASSERT_EQ(list->GetRowCount(), 6);
        EXPECT_NE(d::DescribeWidget(driver, Ref(kMathGlyPanel1WidgetID)).find("Voronoi"), std::string::npos);
        ShowPanel(5);
        for (WidgetID b : {kPickB1WidgetID, kPickB2WidgetID}) EXPECT_EQ(Text(b), "NO B");
        for (WidgetID c : {kPickC1WidgetID, kPickC2WidgetID}) EXPECT_EQ(Text(c), "NO C");
        // The drawing controls stay disabled as long as any of the four picks of this panel is
        // missing; a later test fills them one after another.
        EXPECT_FALSE(Enabled(kRhombDrawGroupWidgetID));
        EXPECT_TRUE(On(kRhombEvenWidgetID));
        EXPECT_FALSE(On(kRhombOddWidgetID));
        ShowPanel(2);
        EXPECT_TRUE(On(kPenroseVariant1WidgetID));
        d::CloseWindow(driver, Ref(kSelectionListWidgetID));
    }
}

TEST_F(GeometryDialogTest, TheSwitcherNamesSelectsAndRebuildsItsPanelList)
{
    OpenDialog();
    InterfacePtr<ISelectableDialogSwitcher> face(d::ShownWidget(driver, Ref(kMathGlySwitcherWidgetID)), UseDefaultIID());
    // The calls below are made on the implementation class, so the interface found on the widget
    // is cast to it. The cast gives null if another class implements the interface, and the
    // assertion stops the test there.
    auto* switcher = dynamic_cast<CSelectableDialogSwitcher*>(face.get());
    ASSERT_TRUE(switcher);
    // Row n names the panel it stands for; there is no seventh.
    for (int32 n = 0; n < 6; ++n) {
        InterfacePtr<ITextControlData> text(switcher->GetDialogPanel(n), UseDefaultIID());
        PMString name = text->GetString();
        // The title is compared with the translated text of the panel, so the copy has to be
        // translated first.
        name.Translate();
        EXPECT_EQ(switcher->GetPanelTitle(n), name) << n;
        EXPECT_FALSE(name.empty()) << n;
    }
    // Rows run from 0 to 5, so index 6 is the first one out of range; it gives an empty title and
    // no error.
    EXPECT_TRUE(switcher->GetPanelTitle(6).empty());
    // Selecting a row as a person would (telling the observer) shows its panel; rebuilding keeps the rows.
    switcher->SelectPanelInList(4, kTrue);
    EXPECT_EQ(switcher->GetCurrentPanelIndex(), 4);
    EXPECT_NO_THROW(d::ShownWidget(driver, Ref(kPickB1WidgetID))) << "a widget of the fifth panel";
    switcher->RefreshPanelList();
    InterfacePtr<ITreeViewMgr> list(d::ShownWidget(driver, Ref(kSelectionListWidgetID)), UseDefaultIID());
    EXPECT_EQ(list->GetRowCount(), 6);
    // The list counter starts at 0 and goes up and down by one.
    EXPECT_EQ(switcher->GetListCounter(), 0);
    switcher->IncrementListCounter();
    EXPECT_EQ(switcher->GetListCounter(), 1);
    // With the counter at 1, row 1 is selected and the observer is told, yet the current panel
    // stays at 4.
    switcher->SelectPanelInList(1, kTrue);
    EXPECT_EQ(switcher->GetCurrentPanelIndex(), 4) << "while the counter is up, the list's changes are the switcher's own";
    // Each increment needs its decrement: the counter has to be back at 0 before selecting a row
    // can change the panel again.
    switcher->DecrementListCounter();
    EXPECT_EQ(switcher->GetListCounter(), 0);
}

TEST_F(GeometryDialogTest, OptionGroupsStayExclusive)
{
    OpenDialog();
    ShowPanel(2);
    // The ten variant buttons have consecutive ids, so variant k, counted from 0, is the first id
    // plus k. The other tests choose their variants in the same way.
    const WidgetID third(kPenroseVariant1WidgetID.Get() + 2);
    d::SetChecked(driver, Ref(third), true);
    // Reads all ten buttons, so both a second button left on and a chosen one left off are caught.
    for (uint32 i = 0; i < 10; ++i) EXPECT_EQ(On(WidgetID(kPenroseVariant1WidgetID.Get() + i)), i == 2) << i;
    d::SetChecked(driver, Ref(third), true);
    EXPECT_TRUE(On(third)) << "switching on an option that is on keeps the group as it is";
    ShowPanel(4);
    d::SetChecked(driver, Ref(kCosinePlainWidgetID), true);
    EXPECT_FALSE(On(kCosineShiftedWidgetID));
}

// ---- Voronoi ----

TEST_F(GeometryDialogTest, VoronoiWithNothingSelectedChangesNothing)
{
    OpenDialog();
    ExpectNoChange([&] { d::Click(driver, Ref(kVoronoiButtonWidgetID)); });
    // Here an empty selection is passed over in silence, unlike the Penrose button, which answers
    // it with an alert.
    EXPECT_TRUE(Alerts().empty());
}

TEST_F(GeometryDialogTest, VoronoiCellsOfTheOutlineReachToTheShapesBounds)
{
    // Without random points the shape's corners are the points. A rectangle's four corners have unbounded cells:
    // each is drawn as the quarter of the rectangle at its corner. A square notched at its bottom edge gives five
    // cells, the four outer ones cut to the bounds as well.
    const UID notched = docs.AddPolygon(1, {PMPoint(100, 400), PMPoint(300, 400), PMPoint(300, 600), PMPoint(200, 480), PMPoint(100, 600)});
    // The triangles cover the convex hull of the points, so n points with h on the hull give 2n -
    // 2 - h triangles. The rectangle has 8 - 2 - 4 = 2, and the notched square, whose fifth point
    // lies inside the hull, has 10 - 2 - 4 = 4.
    const struct {
        const char* name;
        UID shape;
        std::vector<std::size_t> groupSizes;  // cells (when any are drawn), then triangles
        std::size_t cellCorners;  // of every cell, when not 0
    } cases[] = {{"rectangle", rect, {4, 2}, 4}, {"notched square", notched, {5, 4}, 0}};
    OpenDialog();
    d::TypeText(driver, Ref(kVoronoiPointsWidgetID), "0");
    d::TypeText(driver, Ref(kVoronoiPrecisionWidgetID), "1");
    d::SetChecked(driver, Ref(kVoronoiDelaunayWidgetID), true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Taken again for each case, because the duplicates drawn for the case before stay on the
        // layer.
        const std::vector<UID> before = LayerItems();
        docs.SelectItems({c.shape});
        d::Click(driver, Ref(kVoronoiButtonWidgetID));
        EXPECT_EQ(docs.History().back(), "Voronoi");
        // The duplicates of the shape, each holding one group.
        std::vector<UID> items = LayerItems();
        // One duplicate is added for each group, the cells first and the triangles second, so two
        // new items are expected per case.
        ASSERT_EQ(items.size(), before.size() + c.groupSizes.size());
        std::vector<std::size_t> groupSizes;
        for (std::size_t k = before.size(); k < items.size(); ++k) {
            EXPECT_EQ(Points(items[k]).size(), Points(c.shape).size());
            const std::vector<UID> children = GroupIn(items[k]);
            groupSizes.push_back(children.size());
            for (UID child : children) EXPECT_GE(Points(child).size(), 3u) << "a path of fewer than three points encloses nothing";
        }
        EXPECT_EQ(groupSizes, c.groupSizes);
        if (c.cellCorners) {
            // The first new item holds the cells. For the rectangle, the cell at corner (100, 100)
            // is the square from 100 to 200 both ways, with four corners like the other three.
            for (UID cell : GroupIn(items[before.size()])) EXPECT_EQ(Points(cell).size(), c.cellCorners);
        }
        // Every corner lies within the shape's bounds.
        const PMRect bounds = Bounds(c.shape);
        // The limit is the bounding box and not the outline, since a cell of the notched square
        // may reach into the notch. The small margin allows for rounding.
        for (std::size_t k = before.size(); k < items.size(); ++k) {
            for (UID child : GroupIn(items[k])) {
                for (const PMPathPoint& p : Points(child)) {
                    EXPECT_GE(p.anchor.X().Value(), bounds.Left().Value() - 1e-9);
                    EXPECT_LE(p.anchor.X().Value(), bounds.Right().Value() + 1e-9);
                    EXPECT_GE(p.anchor.Y().Value(), bounds.Top().Value() - 1e-9);
                    EXPECT_LE(p.anchor.Y().Value(), bounds.Bottom().Value() + 1e-9);
                }
            }
        }
    }
}

// The cells pasted into the duplicate tile the frame on the page: run after run of random points, the areas of
// the cells (as page items, in pasteboard coordinates) add up to the frame's, each cell is convex and no two
// overlap.
TEST_F(GeometryDialogTest, VoronoiCellsOnThePageTileTheirFrame)
{
    // Lies away from the origin and is not square, so a wrong offset or swapped axes in placing
    // the cells would show in the sums below.
    const UID frame = docs.AddRectangle(1, PMRect(150, 320, 390, 620));  // 240 x 300, off the pasteboard origin
    OpenDialog();
    d::TypeText(driver, Ref(kVoronoiPointsWidgetID), "30");
    for (const char* precision : {"1", "10"}) {
        d::TypeText(driver, Ref(kVoronoiPrecisionWidgetID), precision);
        // The points are random, so one run proves little; twelve runs for each precision give 24
        // different layouts.
        for (int run = 0; run < 12; ++run) {
            SCOPED_TRACE(std::string("precision ") + precision + ", run " + std::to_string(run));
            docs.SelectItems({frame});
            const std::size_t before = LayerItems().size();
            d::Click(driver, Ref(kVoronoiButtonWidgetID));
            const std::vector<UID> items = LayerItems();
            // The triangles are not switched on here, so each run adds just the duplicate with the
            // cells.
            ASSERT_EQ(items.size(), before + 1);
            penrose::OutlineList cells;
            double area = 0;
            for (UID cell : GroupIn(items.back())) {
                penrose::Outline outline;
                for (const PMPathPoint& p : Points(cell)) outline.push_back({ToDouble(p.anchor.X()), ToDouble(p.anchor.Y())});
                const std::vector<double> angles = penrose::checks::InteriorAngles(outline);
                // An angle of exactly 180 degrees passes: a corner may lie on a straight edge of
                // its cell.
                EXPECT_TRUE(std::all_of(angles.begin(), angles.end(), [](double a) { return a <= 180 + 1e-6; }))
                    << "cell " << cell.Get() << " is not convex";
                area += penrose::checks::Area(outline);
                cells.push_back(std::move(outline));
            }
            // The area alone is not enough, as a gap and an overlap of equal size would cancel
            // out. The sum of 72000 together with the overlap check below shows that the cells
            // tile the frame.
            EXPECT_NEAR(area, 240.0 * 300.0, 1e-6);
            EXPECT_TRUE(penrose::checks::OverlappingPairs(cells, 1e-6).empty());
            // Takes the duplicate away again, so that every run works on the same layer contents.
            docs.Undo();
        }
    }
}

TEST_F(GeometryDialogTest, VoronoiCancelWhileMakingCellsAndBadCountsChangeNothing)
{
    docs.SelectItems({rect});
    OpenDialog();
    d::TypeText(driver, Ref(kVoronoiPointsWidgetID), "20");
    // Stops the progress bar named Voronoi at its fifth step, in the middle of making cells. The
    // whole action is then rolled back, which differs from a cancel during the painting of the
    // cells.
    d::CancelProgressAt(driver, 5, "Voronoi");
    ExpectNoChange([&] { d::Click(driver, Ref(kVoronoiButtonWidgetID)); });
    const std::string line = docs.Dump();
    // An open line of two points encloses no area, so none of the 20 points still asked for can be
    // placed. The line is added before the check begins and so belongs to its starting state.
    docs.SelectItems({docs.AddPolygon(1, {PMPoint(10, 10), PMPoint(50, 50)}, false)});
    ExpectNoChange([&] { d::Click(driver, Ref(kVoronoiButtonWidgetID)); });
    EXPECT_EQ(Alerts().back(), "No random point fits inside the selected shape");
}

// ---- Penrose tilings ----

TEST_F(GeometryDialogTest, PenroseRefusalsShowTheirAlertAndChangeNothing)
{
    OpenDialog();
    ShowPanel(2);
    // Nothing is selected yet. The check for a selected item is seen here on its own, with the
    // edge field still at its default.
    ExpectNoChange([&] { d::Click(driver, Ref(kPenroseTilingButtonWidgetID)); });
    EXPECT_EQ(Alerts().back(), "Select a PageItem");
    docs.SelectItems({rect});
    // The last value equals 1e-8 and is still refused, while 1e-7 below is accepted, so the
    // smallest edge allowed lies between the two.
    for (const char* edge : {"0", "-1", "1e-9", "0.00000001"}) {
        d::TypeText(driver, Ref(kPenroseEdgeWidgetID), edge);
        ExpectNoChange([&] { d::Click(driver, Ref(kPenroseTilingButtonWidgetID)); });
        EXPECT_EQ(Alerts().back(), "Invalid value") << edge;
    }
    d::TypeText(driver, Ref(kPenroseEdgeWidgetID), "1e-7");
    ExpectNoChange([&] { d::Click(driver, Ref(kPenroseTilingButtonWidgetID)); });
    EXPECT_NE(Alerts().back(), "Invalid value") << "1e-7 passes the edge check (and makes too many tiles)";
    // In colour the swatches are made before the tiling is refused, and go with the roll back: two, six and
    // four kinds alike.
    d::SetChecked(driver, Ref(kPenroseColourWidgetID), true);
    // The edge is still 1e-7, so each variant fails on the number of tiles after its swatches were
    // made. Variants 2, 0 and 8 stand for the two, six and four kinds, in that order.
    for (uint32 variant : {2u, 0u, 8u}) {
        d::SetChecked(driver, Ref(WidgetID(kPenroseVariant1WidgetID.Get() + variant)), true);
        ExpectNoChange([&] { d::Click(driver, Ref(kPenroseTilingButtonWidgetID)); });
        EXPECT_EQ(Alerts().back(), "Too many tiles: choose a longer edge or a smaller item") << variant;
        EXPECT_TRUE(GroupSwatches("Galleyware_Penrose").empty()) << variant;
    }
}

TEST_F(GeometryDialogTest, PenroseKitesAndDartsBesideTheSelectedItem)
{
    docs.SelectItems({rect});
    OpenDialog();
    ShowPanel(2);
    d::SetChecked(driver, Ref(WidgetID(kPenroseVariant1WidgetID.Get() + 2)), true);
    d::TypeText(driver, Ref(kPenroseEdgeWidgetID), "40");
    const std::string before = docs.Dump();
    d::Click(driver, Ref(kPenroseTilingButtonWidgetID));
    EXPECT_EQ(docs.History().back(), "Penrose Tiling");
    const std::vector<UID> items = LayerItems();
    ASSERT_GT(items.size(), 10u);
    // Starts at 1 to leave out the rectangle. Kites and darts both have four points, and each must
    // be a corner point, so the edges are straight.
    for (std::size_t i = 1; i < items.size(); ++i) {
        const auto points = Points(items[i]);
        ASSERT_EQ(points.size(), 4u);
        for (const PMPathPoint& p : points) EXPECT_TRUE(p.IsCorner());
    }
    // The pieces option changes nothing for kites and darts.
    const std::size_t tiles = items.size() - 1;
    // The count is kept before the undo. The exact comparison after it makes sure that the second
    // run starts from the same document, so the two counts can be compared.
    docs.Undo();
    EXPECT_EQ(docs.Dump(), before);
    d::SetChecked(driver, Ref(kPenrosePiecesWidgetID), true);
    d::Click(driver, Ref(kPenroseTilingButtonWidgetID));
    EXPECT_EQ(LayerItems().size() - 1, tiles);
}

TEST_F(GeometryDialogTest, PenroseCancelLeavesNoTile)
{
    docs.SelectItems({rect});
    OpenDialog();
    ShowPanel(2);
    d::TypeText(driver, Ref(kPenroseEdgeWidgetID), "30");
    // The cancel comes at the third step of the drawing, so tiles drawn up to then have to be gone
    // afterwards.
    d::CancelProgressAt(driver, 3, "Drawing");
    ExpectNoChange([&] { d::Click(driver, Ref(kPenroseTilingButtonWidgetID)); });
}

// ---- shapes at the centre of the view ----

TEST_F(GeometryDialogTest, ContainersTakeASixthOfThePageAndFormARhomb)
{
    // The view covers the whole page, which puts its centre at (300, 400). The expected
    // coordinates below are measured from there.
    docs.SetVisibleArea(PMRect(0, 0, 600, 800));
    OpenDialog();
    ShowPanel(3);
    d::Click(driver, Ref(kAddContainersWidgetID));
    EXPECT_EQ(docs.History().back(), "Add Containers");
    const std::vector<UID> items = LayerItems();
    ASSERT_EQ(items.size(), 3u);
    // The rectangle comes first, then the dart and then the kite, in the order in which they were
    // added.
    const auto dart = Points(items[1]);
    const auto kite = Points(items[2]);
    ASSERT_EQ(dart.size(), 4u);
    EXPECT_EQ(dart[1].anchor, PMPoint(300, 400)) << "the dart's reflex vertex at the centre";
    EXPECT_NEAR(ToDouble(dart[3].anchor.Y()), 500.0, 1e-9) << "s = 600 / 6";
    // With s = 100, point 3 of the dart lies s below the centre, and point 1 of the kite lies s
    // times the golden ratio, about 161.8, above it.
    EXPECT_NEAR(ToDouble(kite[1].anchor.Y()), 400 - 161.8033988749895, 1e-9);
}

TEST_F(GeometryDialogTest, CosineCountIsTruncatedAndBadValuesAreRefused)
{
    docs.SetVisibleArea(PMRect(0, 0, 600, 800));
    OpenDialog();
    ShowPanel(4);
    d::SetChecked(driver, Ref(kCosinePlainWidgetID), true);
    // Cut down to 2 periods, not rounded to 3: the plain wave then has 2 * 2 + 1 = 5 anchors,
    // where 3 periods would give 7.
    d::TypeText(driver, Ref(kCosinePeriodsWidgetID), "2.9");
    d::TypeText(driver, Ref(kCosineWavelengthWidgetID), "100");
    d::TypeText(driver, Ref(kCosineAmplitudeWidgetID), "10");
    d::Click(driver, Ref(kCosineButtonWidgetID));
    EXPECT_EQ(docs.History().back(), "Cosine");
    const auto wave = Points(LayerItems().back());
    ASSERT_EQ(wave.size(), 5u);
    // The wave starts at the view's centre (300, 400): the first crest is a quarter wavelength to
    // the right and one amplitude up, at (325, 390). The last is two wavelengths of 100 further
    // on, at x = 525.
    EXPECT_EQ(wave[0].anchor, PMPoint(325, 390));
    EXPECT_EQ(wave[4].anchor, PMPoint(525, 390));
    // The other fields keep their valid values, so it is the amplitude that is refused, for zero
    // as well as for a negative number.
    for (const char* bad : {"0", "-2"}) {
        d::TypeText(driver, Ref(kCosineAmplitudeWidgetID), bad);
        ExpectNoChange([&] { d::Click(driver, Ref(kCosineButtonWidgetID)); });
        EXPECT_EQ(Alerts().back(), "Invalid value");
    }
}

TEST_F(GeometryDialogTest, TemplatesAreDrawnOnTheActiveLayer)
{
    docs.AddLayer("Art");
    d::SetActiveLayer(driver, "Art");
    docs.SetVisibleArea(PMRect(0, 0, 600, 800));
    OpenDialog();
    ShowPanel(6);
    d::Click(driver, Ref(kGoldenGnomonButtonWidgetID));
    // LayerItems reads the rectangle's layer, not the active one. A count of 1 therefore means
    // that the template did not land beside the rectangle, and the history entry below shows that
    // something was drawn.
    EXPECT_EQ(LayerItems().size(), 1u) << "nothing on the first layer";
    EXPECT_EQ(docs.History().back(), "Draw");
}

TEST_F(GeometryDialogTest, AddTemplatesMakesTwoDocumentsWithShapeAndGuides)
{
    OpenDialog();
    ShowPanel(3);
    d::Click(driver, Ref(kAddTemplatesWidgetID));
    // The document from SetUp and the two templates.
    ASSERT_EQ(docs.OpenCount(), 3);
    // The front document is the dart's: one page of 1175.57 x 809.02, the dart and seven guides on its layer.
    IDataBase* front = docs.Front();
    // LayerItems and Points read the first document, so the items of the new one are reached from
    // its root: the first spread, then the part of the first layer on that spread.
    InterfacePtr<ISpreadList> spreads(front, front->GetRootUID(), UseDefaultIID());
    InterfacePtr<ILayerList> layers(front, front->GetRootUID(), UseDefaultIID());
    InterfacePtr<ISpread> spread(front, spreads->GetNthSpreadUID(0), UseDefaultIID());
    InterfacePtr<IHierarchy> onLayer(front, spread->QuerySpreadLayerUID(layers->GetNthLayerUID(0)), UseDefaultIID());
    ASSERT_EQ(onLayer->GetChildCount(), 8);
    EXPECT_EQ(front->GetClass(onLayer->GetChildUID(0)), kSplineItemBoss);
    InterfacePtr<IPathGeometry> dart(front, onLayer->GetChildUID(0), UseDefaultIID());
    // Read straight from the path, without the transform that Points applies. Point 0 sits at the
    // full page width and height 0, the top right corner of the page.
    EXPECT_NEAR(ToDouble(dart->GetNthPoint(0, 0).anchor.X()), 1175.5705045849463, 1e-9);
    EXPECT_NEAR(ToDouble(dart->GetNthPoint(0, 0).anchor.Y()), 0.0, 1e-9);
    // Edges and centre line in colour 6, the two golden sections in colour 1.
    std::vector<int32> colours;
    for (int32 i = 1; i < 8; ++i) {
        EXPECT_EQ(front->GetClass(onLayer->GetChildUID(i)), kGuideItemBoss) << i;
        InterfacePtr<IGuideData> guide(front, onLayer->GetChildUID(i), UseDefaultIID());
        // A guide without data is recorded as -1, so the comparison of the lists fails instead of
        // a null pointer being used.
        colours.push_back(guide ? guide->GetColorIndex() : -1);
    }
    EXPECT_EQ(colours, (std::vector<int32>{6, 6, 6, 6, 6, 1, 1}));
    // Child 0 is the dart, so the guide with colour entry k is child k + 1. Child 6 is the first
    // of the two guides in colour 1.
    InterfacePtr<IPathGeometry> golden(front, onLayer->GetChildUID(6), UseDefaultIID());
    EXPECT_NEAR(ToDouble(golden->GetNthPoint(0, 0).anchor.Y()), 427.05098312484233, 1e-9);
}

TEST_F(GeometryDialogTest, AddTemplatesThatFailsClosesTheDocumentsItOpened)
{
    OpenDialog();
    ShowPanel(3);
    // A failure at each step of either document: the first or the second new document, its window, its
    // set-up, its first or last guide.
    struct Case {
        ClassID command;
        int32 at;
    };
    // Each document gets seven guides, so guide commands 1 and 7 are the first and last of the
    // first document, and 8 and 14 those of the second. When the second document fails, the
    // finished first one has to be closed as well.
    for (const Case& c : {Case{kNewDocCmdBoss, 1}, Case{kOpenLayoutCmdBoss, 1}, Case{kSetupDocumentCmdBoss, 1},
                          Case{kNewGuideCmdBoss, 1}, Case{kNewGuideCmdBoss, 7}, Case{kNewDocCmdBoss, 2},
                          Case{kOpenLayoutCmdBoss, 2}, Case{kSetupDocumentCmdBoss, 2}, Case{kNewGuideCmdBoss, 8},
                          Case{kNewGuideCmdBoss, 14}}) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.command.Get() << " #" << std::dec << c.at);
        d::FailCommandAt(driver, c.command, c.at);
        ExpectNoChange([&] { d::Click(driver, Ref(kAddTemplatesWidgetID)); });
        // Only the document from SetUp may remain open, also when one template was already
        // complete.
        EXPECT_EQ(docs.OpenCount(), 1);
        EXPECT_EQ(docs.Front(), db) << "the document in front before is in front again";
    }
    // Nothing was left waiting: the next run makes both documents.
    d::Click(driver, Ref(kAddTemplatesWidgetID));
    EXPECT_EQ(docs.OpenCount(), 3);
    EXPECT_TRUE(docs.History().empty()) << "a document the run opened has nothing before it to undo to";
}

// ---- template picks and the tilings from templates ----

TEST_F(GeometryDialogTest, PicksAreRefusedUnlessOnePointOfTheSameItem)
{
    // A rhomb with point 0 at the top and point 2 at the bottom. The selections below name the
    // item, the path and the point.
    const UID thin = docs.AddPolygon(1, {PMPoint(400, 100), PMPoint(430, 200), PMPoint(400, 300), PMPoint(370, 200)});
    OpenDialog();
    ShowPanel(5);
    d::SelectPathPoints(driver, {{thin, 0, 0}, {thin, 0, 2}});
    d::Click(driver, Ref(kPickB1WidgetID));
    EXPECT_EQ(Text(kPickB1WidgetID), "NO B") << "two points";
    d::SelectPathPoints(driver, {{thin, 0, 0}});
    d::Click(driver, Ref(kPickB1WidgetID));
    EXPECT_EQ(Text(kPickB1WidgetID), "Ready");
    // The same point is still selected, so this pick asks for C where B already lies and is
    // refused.
    d::Click(driver, Ref(kPickC1WidgetID));
    EXPECT_EQ(Text(kPickC1WidgetID), "NO C") << "C on B's point";
    d::SelectPathPoints(driver, {{rect, 0, 1}});
    d::Click(driver, Ref(kPickC1WidgetID));
    EXPECT_EQ(Text(kPickC1WidgetID), "NO C") << "C on another item than B";
    // B is not picked again after the two refused attempts, so accepting C here also shows that a
    // refusal leaves B recorded.
    d::SelectPathPoints(driver, {{thin, 0, 2}});
    d::Click(driver, Ref(kPickC1WidgetID));
    EXPECT_EQ(Text(kPickC1WidgetID), "Ready");
    EXPECT_FALSE(Enabled(kRhombDrawGroupWidgetID)) << "pair 2 is still missing";
    // A swap on a pair with nothing recorded changes nothing visible.
    d::Click(driver, Ref(kSwapPair2WidgetID));
    EXPECT_EQ(Text(kPickB2WidgetID), "NO B");
}

TEST_F(GeometryDialogTest, RhombTilingCopiesTheTemplatesAndLostTemplatesResetThePicks)
{
    docs.SetVisibleArea(PMRect(0, 0, 600, 800));
    OpenDialog();
    ShowPanel(5);
    d::Click(driver, Ref(kThinRhombButtonWidgetID));
    d::Click(driver, Ref(kThickRhombButtonWidgetID));
    const std::vector<UID> shapes = LayerItems();
    ASSERT_EQ(shapes.size(), 3u);
    // The templates follow the rectangle in the order of the two clicks, thin first. Their points
    // 1 and 3 are the ones picked below.
    const UID thin = shapes[1], thick = shapes[2];
    // B and C on the long diagonal of each rhomb (top and bottom corners).
    for (auto [item, b, c] : {std::tuple{thin, kPickB1WidgetID, kPickC1WidgetID}, std::tuple{thick, kPickB2WidgetID, kPickC2WidgetID}}) {
        d::SelectPathPoints(driver, {{item, 0, 1}});
        d::Click(driver, Ref(b));
        d::SelectPathPoints(driver, {{item, 0, 3}});
        d::Click(driver, Ref(c));
    }
    // All four picks are now recorded, which is what enables the drawing controls.
    EXPECT_TRUE(Enabled(kRhombDrawGroupWidgetID));
    docs.SelectItems({rect});
    d::TypeText(driver, Ref(kRhombSizeWidgetID), "40");
    const std::string before = docs.Dump();
    // Kept so that the templates can be compared point by point, handles included: the tiling has
    // to scale copies and leave the templates alone.
    const auto thinBefore = Points(thin);
    d::Click(driver, Ref(kRhombTilingButtonWidgetID));
    EXPECT_EQ(docs.History().back(), "Draw");
    const std::vector<UID> after = LayerItems();
    ASSERT_GT(after.size(), 10u);
    // Every copy is a rhomb of side 40 (the template's side was 100).
    for (std::size_t i = 3; i < after.size(); ++i) {
        const auto p = Points(after[i]);
        ASSERT_EQ(p.size(), 4u);
        const double side = std::hypot(ToDouble(p[1].anchor.X() - p[0].anchor.X()), ToDouble(p[1].anchor.Y() - p[0].anchor.Y()));
        EXPECT_NEAR(side, 40.0, 1e-6) << i;
    }
    // The templates themselves are unchanged.
    EXPECT_EQ(Points(thin), thinBefore);
    // Compares with the state before the click, so the whole tiling has to be a single step of the
    // undo history.
    EXPECT_TRUE(UndoesAndRedoesExactly(docs, before));

    // Cancelling in the middle leaves nothing of the run.
    d::CancelProgressAt(driver, 4, "Draw");
    ExpectNoChange([&] { d::Click(driver, Ref(kRhombTilingButtonWidgetID)); });

    // Deleting the thick template: the tiling says so and resets all four picks, also those still alive.
    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(UIDRef(db, thick)));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    // The snapshot is taken after the deletion, so what is checked is that the refused tiling adds
    // nothing to it.
    ExpectNoChange([&] { d::Click(driver, Ref(kRhombTilingButtonWidgetID)); });
    EXPECT_EQ(Alerts().back(), "Objects Lost");
    // This pick lies on the thin rhomb, which still exists; it is reset with the others.
    EXPECT_EQ(Text(kPickB1WidgetID), "NO B");
    EXPECT_EQ(Text(kPickC2WidgetID), "NO C");
    EXPECT_FALSE(Enabled(kRhombDrawGroupWidgetID));
}

TEST_F(GeometryDialogTest, ContainerTilingMeasuresTheContainersAndReportsLostOnes)
{
    docs.SetVisibleArea(PMRect(0, 0, 600, 800));
    OpenDialog();
    ShowPanel(3);
    // Neither containers nor a selection exist here, and the alert names the containers: they are
    // checked before the selection. Containers that were never added get the same message as lost
    // ones.
    ExpectNoChange([&] { d::Click(driver, Ref(kFillContainersWidgetID)); });
    EXPECT_EQ(Alerts().back(), "Containers Lost");
    d::Click(driver, Ref(kAddContainersWidgetID));
    const std::vector<UID> containers = LayerItems();
    d::TypeText(driver, Ref(kContainerSizeWidgetID), "30");
    // The containers exist now, so the check goes on to the selection and stops there.
    ExpectNoChange([&] { d::Click(driver, Ref(kFillContainersWidgetID)); });
    EXPECT_EQ(Alerts().back(), "Select a PageItem");
    docs.SelectItems({rect});
    d::Click(driver, Ref(kFillContainersWidgetID));
    EXPECT_EQ(docs.History().back(), "Penrose Tiling");
    const std::vector<UID> after = LayerItems();
    ASSERT_GT(after.size(), containers.size() + 4);
    // The earlier list holds the rectangle and both containers, so the tiles begin at index 3.
    for (std::size_t i = containers.size(); i < after.size(); ++i) {
        const auto p = Points(after[i]);
        ASSERT_EQ(p.size(), 4u);
        // Kites (K3-K0) and darts (D1-D0) alike have a short side of the edge length next to point 0.
        const double a = std::hypot(ToDouble(p[3].anchor.X() - p[0].anchor.X()), ToDouble(p[3].anchor.Y() - p[0].anchor.Y()));
        const double b = std::hypot(ToDouble(p[1].anchor.X() - p[0].anchor.X()), ToDouble(p[1].anchor.Y() - p[0].anchor.Y()));
        // The two kinds of tile have their short side at different ends of point 0, so it is
        // enough that one of the two measures 30.
        EXPECT_TRUE(std::fabs(a - 30) < 1e-6 || std::fabs(b - 30) < 1e-6) << i;
    }
}

TEST_F(GeometryDialogTest, EachVariantDrawsItsOwnTileShapes)
{
    // Two items selected: the first one is tiled, on its own layer.
    docs.AddLayer("Other");
    // Selected second and placed on another layer. LayerItems reads the layer of the first item,
    // so the growth checked below shows that the first one was tiled.
    const UID second = docs.AddRectangle(1, PMRect(350, 350, 450, 450), "Other");
    docs.SelectItems({rect, second});
    OpenDialog();
    ShowPanel(2);
    d::TypeText(driver, Ref(kPenroseEdgeWidgetID), "40");
    struct Case {
        uint32 variant;
        std::set<std::size_t> corners;  // the vertex counts of the tiles
    };
    for (const Case& c : {Case{4, {4}}, Case{6, {3}}, Case{8, {4, 5, 7, 10}}}) {
        d::SetChecked(driver, Ref(WidgetID(kPenroseVariant1WidgetID.Get() + c.variant)), true);
        const std::size_t before = LayerItems().size();
        d::Click(driver, Ref(kPenroseTilingButtonWidgetID));
        const std::vector<UID> items = LayerItems();
        ASSERT_GT(items.size(), before) << c.variant;
        std::set<std::size_t> corners;
        for (std::size_t i = before; i < items.size(); ++i) corners.insert(Points(items[i]).size());
        // Variant 8 mixes four shapes, and which of them occur depends on the area covered. The
        // star must be there, and any other count has to be one of those listed; the other
        // variants have to match exactly.
        if (c.variant == 8) {
            EXPECT_TRUE(corners.count(10)) << "the seed star";
            for (std::size_t n : corners) EXPECT_TRUE(c.corners.count(n)) << n;
        } else {
            EXPECT_EQ(corners, c.corners) << c.variant;
        }
        // Removes the tiling, so the next variant starts on a clear layer.
        docs.Undo();
    }
}

TEST_F(GeometryDialogTest, TriangleTilingPutsBOnTheBaseOfEveryTriangle)
{
    docs.SetVisibleArea(PMRect(0, 0, 600, 800));
    OpenDialog();
    ShowPanel(6);
    d::Click(driver, Ref(kGoldenTriangleButtonWidgetID));
    d::Click(driver, Ref(kGoldenGnomonButtonWidgetID));
    const std::vector<UID> shapes = LayerItems();
    ASSERT_EQ(shapes.size(), 3u);
    // B and C on the base (points 1 and 2) of each template.
    for (auto [item, b, c] : {std::tuple{shapes[1], kPickB3WidgetID, kPickC3WidgetID}, std::tuple{shapes[2], kPickB4WidgetID, kPickC4WidgetID}}) {
        d::SelectPathPoints(driver, {{item, 0, 1}});
        d::Click(driver, Ref(b));
        d::SelectPathPoints(driver, {{item, 0, 2}});
        d::Click(driver, Ref(c));
    }
    EXPECT_TRUE(Enabled(kTriangleDrawGroupWidgetID));
    docs.SelectItems({rect});
    d::TypeText(driver, Ref(kTriangleSizeWidgetID), "50");
    d::Click(driver, Ref(kTriangleTilingButtonWidgetID));
    const std::vector<UID> after = LayerItems();
    ASSERT_GT(after.size(), 10u);
    // Every copy is a triangle with legs of 50 meeting at its apex (point 0).
    for (std::size_t i = 3; i < after.size(); ++i) {
        const auto p = Points(after[i]);
        ASSERT_EQ(p.size(), 3u);
        // Both legs are measured, so the size field has to set the length of the legs and not of
        // the base, for both kinds of triangle.
        for (int k : {1, 2}) {
            EXPECT_NEAR(std::hypot(ToDouble(p[k].anchor.X() - p[0].anchor.X()), ToDouble(p[k].anchor.Y() - p[0].anchor.Y())), 50.0, 1e-6) << i;
        }
    }
}

// ---- colour ----

TEST_F(GeometryDialogTest, VoronoiInColourMakesItsSwatchesOnceAndPaintsCellsInTurn)
{
    const UID star = AddStar();
    docs.SelectItems({star});
    OpenDialog();
    // With no random points the ten corners of the star are the points, which fixes the number of
    // cells at ten.
    d::TypeText(driver, Ref(kVoronoiPointsWidgetID), "0");
    d::TypeText(driver, Ref(kVoronoiPrecisionWidgetID), "1");
    d::SetChecked(driver, Ref(kVoronoiDelaunayWidgetID), true);
    d::SetChecked(driver, Ref(kVoronoiColourWidgetID), true);
    d::Click(driver, Ref(kVoronoiButtonWidgetID));
    EXPECT_EQ(GroupSwatches("Galleyware_Group"),
              (std::vector<std::string>{"C=10 M=0 Y=40 K=0", "C=20 M=0 Y=30 K=0", "C=30 M=0 Y=20 K=0", "C=40 M=0 Y=30 K=0",
                                        "C=0 M=20 Y=30 K=0", "C=0 M=30 Y=40 K=0", "C=0 M=40 Y=20 K=0", "C=0 M=50 Y=30 K=0"}));
    // The rectangle, the star, the duplicate holding the cells, the one holding the triangles.
    const std::vector<UID> items = LayerItems();
    ASSERT_EQ(items.size(), 4u);
    const std::vector<UID> cells = GroupIn(items[2]);
    ASSERT_EQ(cells.size(), 10u);
    // Cell k takes swatch V(1 + k mod 4); the duplicate holding the cells takes V4.
    EXPECT_NE(Fill(cells[0]), Fill(cells[1]));
    // Cells 0 and 4 both take V1, since 4 mod 4 = 0. Cell 3 takes V4, the same swatch as the
    // duplicate that holds the cells.
    EXPECT_EQ(Fill(cells[0]), Fill(cells[4]));
    EXPECT_EQ(Fill(cells[3]), Fill(items[2]));

    const int32 swatches = Swatches()->GetNoOfSwatches();
    d::Click(driver, Ref(kVoronoiButtonWidgetID));
    EXPECT_EQ(Swatches()->GetNoOfSwatches(), swatches) << "the second run finds its swatches by name";
    EXPECT_EQ(GroupSwatches("Galleyware_Group").size(), 8u);
}

TEST_F(GeometryDialogTest, CancelWhilePaintingVoronoiCellsKeepsWhatIsDone)
{
    docs.SelectItems({AddStar()});
    OpenDialog();
    d::TypeText(driver, Ref(kVoronoiPointsWidgetID), "0");
    d::TypeText(driver, Ref(kVoronoiPrecisionWidgetID), "1");
    d::SetChecked(driver, Ref(kVoronoiColourWidgetID), true);
    // Stops the bar for the painting, which runs after the cells are made. At this stage a cancel
    // ends the work early but keeps the result, while a cancel of the bar named Voronoi rolls
    // everything back.
    d::CancelProgressAt(driver, 2, "Voronoi_Fillcolor");
    d::Click(driver, Ref(kVoronoiButtonWidgetID));
    EXPECT_EQ(docs.History().back(), "Voronoi") << "the step is kept";
    const std::vector<UID> items = LayerItems();
    // The cells are still loose on the layer, 2 + 10 = 12 items, so grouping and pasting come
    // after the painting. Cells 0 and 1 are filled, and cell 2 is the first left without a fill.
    ASSERT_EQ(items.size(), 12u) << "the rectangle, the star and ten loose cells: no group, no duplicate";
    EXPECT_NE(Fill(items[2]), "none");
    EXPECT_NE(Fill(items[3]), "none");
    EXPECT_EQ(Fill(items[4]), "none");
}

TEST_F(GeometryDialogTest, PenroseInColourPaintsEachKindAndCancelTakesEverythingBack)
{
    docs.SelectItems({rect});
    OpenDialog();
    ShowPanel(2);
    d::SetChecked(driver, Ref(WidgetID(kPenroseVariant1WidgetID.Get() + 2)), true);
    d::SetChecked(driver, Ref(kPenroseColourWidgetID), true);
    d::TypeText(driver, Ref(kPenroseEdgeWidgetID), "40");
    d::CancelProgressAt(driver, 2, "Drawing");
    ExpectNoChange([&] { d::Click(driver, Ref(kPenroseTilingButtonWidgetID)); });
    EXPECT_TRUE(GroupSwatches("Galleyware_Penrose").empty()) << "the group and swatches went with the roll back";
    // So does a failing new-swatch notice (the second swatch's, once that swatch is made).
    d::FailCommandAt(driver, kNewSwatchNoticeCmdBoss, 2);
    ExpectNoChange([&] { d::Click(driver, Ref(kPenroseTilingButtonWidgetID)); });
    EXPECT_TRUE(GroupSwatches("Galleyware_Penrose").empty());

    d::Click(driver, Ref(kPenroseTilingButtonWidgetID));
    EXPECT_EQ(GroupSwatches("Galleyware_Penrose"), (std::vector<std::string>{"C=0 M=100 Y=100 K=0", "C=0 M=0 Y=100 K=0"}));
    std::set<std::string> fills;
    for (UID item : LayerItems()) {
        // The rectangle is left out because its own fill would count as one more colour.
        if (item != rect) fills.insert(Fill(item));
    }
    EXPECT_EQ(fills.size(), 2u) << "kites in one colour, darts in the other";
    // Swatches found by name send no notice: one that would fail no longer matters.
    const int32 swatches = Swatches()->GetNoOfSwatches();
    const std::size_t items = LayerItems().size();
    // Set to fail the very next notice. The run still succeeds because both swatches are found by
    // name and no notice is sent.
    d::FailCommandAt(driver, kNewSwatchNoticeCmdBoss, 1);
    d::Click(driver, Ref(kPenroseTilingButtonWidgetID));
    EXPECT_EQ(Swatches()->GetNoOfSwatches(), swatches);
    EXPECT_GT(LayerItems().size(), items);
}

TEST_F(GeometryDialogTest, ColourSetsGrowWithTheKindsOfTheVariant)
{
    docs.SelectItems({rect});
    OpenDialog();
    ShowPanel(2);
    d::SetChecked(driver, Ref(kPenroseColourWidgetID), true);
    d::TypeText(driver, Ref(kPenroseEdgeWidgetID), "60");
    d::Click(driver, Ref(kPenroseTilingButtonWidgetID));  // decorated, even: six kinds
    EXPECT_EQ(GroupSwatches("Galleyware_Penrose").size(), 6u);
    d::SetChecked(driver, Ref(kPenrosePiecesWidgetID), true);
    // Nine kinds are needed and six exist, so three swatches are added to the same group.
    d::Click(driver, Ref(kPenroseTilingButtonWidgetID));  // its pieces: nine kinds, the first six shared
    EXPECT_EQ(GroupSwatches("Galleyware_Penrose").size(), 9u);
    d::SetChecked(driver, Ref(WidgetID(kPenroseVariant1WidgetID.Get() + 8)), true);
    // The four swatches of this variant are new to the group and come after the nine, 13 in all.
    // They are the last four entries, from index 9 on.
    d::Click(driver, Ref(kPenroseTilingButtonWidgetID));  // P1: the two-kind pair, magenta and green
    const std::vector<std::string> all = GroupSwatches("Galleyware_Penrose");
    ASSERT_EQ(all.size(), 13u);
    EXPECT_EQ(std::vector<std::string>(all.begin() + 9, all.end()),
              (std::vector<std::string>{"C=0 M=100 Y=100 K=0", "C=0 M=0 Y=100 K=0", "C=0 M=100 Y=0 K=0", "C=100 M=0 Y=100 K=0"}));
}

TEST_F(GeometryDialogTest, ShapesAtTheViewCentreNeedAPageOrASpreadThere)
{
    // The view shows the pasteboard beside the page: no page at its centre for the containers.
    docs.SetVisibleArea(PMRect(2000, 2000, 2600, 2800));
    OpenDialog();
    ShowPanel(3);
    ExpectNoChange([&] { d::Click(driver, Ref(kAddContainersWidgetID)); });
    // A document without spreads has nothing under the view for the templates.
    docs.New("Empty");
    ShowPanel(5);
    ExpectNoChange([&] { d::Click(driver, Ref(kThinRhombButtonWidgetID)); });
}

TEST_F(GeometryDialogTest, ContainerTilingCancelledLeavesNothing)
{
    docs.SetVisibleArea(PMRect(0, 0, 600, 800));
    OpenDialog();
    ShowPanel(3);
    // The containers and the selection both have to be there. Without either of them the click
    // would be refused with an alert before the drawing starts, and the cancel would not be
    // reached.
    d::Click(driver, Ref(kAddContainersWidgetID));
    docs.SelectItems({rect});
    d::TypeText(driver, Ref(kContainerSizeWidgetID), "30");
    d::CancelProgressAt(driver, 5, "Drawing");
    ExpectNoChange([&] { d::Click(driver, Ref(kFillContainersWidgetID)); });
}

}  // namespace
