// The host's drawing services: new path items and further paths, moving an item under another, the items
// under a point, chosen path points, the active layer, new documents and ruler guides, closing documents.
// Refused calls change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "DocumentFixture.h"
#include "Drawing.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDocument.h"
#include "host/document/IDocumentCmdData.h"
#include "host/document/IGeometry.h"
#include "host/document/IGuideData.h"
#include "host/document/IHierarchy.h"
#include "host/document/ILayerUtils.h"
#include "host/document/IPageItemUtils.h"
#include "host/document/IPathSelection.h"
#include "host/document/IPathUtils.h"
#include "host/document/ISelection.h"
#include "host/core/ISession.h"
#include "host/document/ISpread.h"
#include "host/document/Utils.h"
#include "tests/support/UndoRedo.h"

namespace {

// Works on the document that DocumentFixture opens, with one rectangle on page 1. Tests that
// expect a refusal take a dump of the document first and compare it afterwards, which shows a
// change anywhere in what the dump holds.
class DrawingServicesTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        rect = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
        InterfacePtr<IHierarchy> h(Ref(rect), UseDefaultIID());
        // Page items hang under a spread layer, the part of a document layer that lies on one
        // spread. The rectangle's own is kept as a valid parent for new items on the first spread.
        layer = Ref(h->GetSpreadLayerUID());
    }
    // Builds each path point from its anchor alone, the short way to a path of straight segments.
    K2Vector<PMPathPoint> Corners(std::initializer_list<PMPoint> points)
    {
        K2Vector<PMPathPoint> out;
        for (const PMPoint& p : points) out.emplace_back(p);
        return out;
    }
    // Path points are stored in the item's own coordinates, so they are mapped through the item's
    // matrix before they can be compared with the points passed to the services. `path` and `n`
    // count from 0 and must exist.
    PMPoint PasteboardPoint(UID item, int32 path, int32 n)
    {
        InterfacePtr<IPathGeometry> paths(Ref(item), UseDefaultIID());
        InterfacePtr<IGeometry> geometry(Ref(item), UseDefaultIID());
        return geometry->GetInnerToPasteboardMatrix().Transform(paths->GetNthPoint(path, n).anchor);
    }
    // The first document layer's spread layer on the second spread, and where that spread's origin lies on
    // the pasteboard.
    UIDRef SecondSpreadLayer(PMPoint* origin)
    {
        // Needs a document with at least two spreads. `origin` is written without a check for
        // null, so the caller has to pass a place for it.
        InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
        InterfacePtr<ISpread> second(db, spreads->GetNthSpreadUID(1), UseDefaultIID());
        InterfacePtr<ILayerList> layers(db, db->GetRootUID(), UseDefaultIID());
        InterfacePtr<IGeometry> geometry(second.get(), UseDefaultIID());
        *origin = geometry->GetInnerToPasteboardMatrix().Transform(PMPoint(0, 0));
        // A document layer has a separate spread layer on each spread; the second spread is asked
        // for the one that belongs to document layer 0.
        return UIDRef(db, second->QuerySpreadLayerUID(layers->GetNthLayerUID(0)));
    }
    UID rect;
    UIDRef layer;
};

TEST_F(DrawingServicesTest, SplinesAreMadeAtTheirPasteboardPointsAndRefusedWithoutALayer)
{
    Utils<IPathUtils> paths;
    // The second spread lies below the first: pasteboard points on it map into its own coordinates.
    PMPoint origin;
    // The second spread is used on purpose. Where a spread's origin differs from the pasteboard's,
    // a conversion that was left out shows up as a wrong point.
    const UIDRef secondLayer = SecondSpreadLayer(&origin);
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    const PMPoint a = origin + PMPoint(20, 30), b = origin + PMPoint(80, 30), c = origin + PMPoint(50, 90);
    const UIDRef made = paths->CreateSpline(secondLayer, Corners({a, b, c}), 1, 1, kFalse, PMMatrix());
    ASSERT_TRUE(made.IsValid());
    // Goes the other way round from the creation: the stored point is mapped back to the
    // pasteboard and has to land on the second point given.
    EXPECT_EQ(PasteboardPoint(made.GetUID(), 0, 1), b);
    InterfacePtr<IPathGeometry> geometry(made, UseDefaultIID());
    EXPECT_FALSE(geometry->IsPathClosed(0));

    ASSERT_EQ(paths->AddPath(made, Corners({a, c, b}), kTrue), kSuccess);
    // The interface was fetched before AddPath and still reports both paths, so it reads the
    // item's present state and not a copy made when it was fetched.
    EXPECT_EQ(geometry->GetNumPaths(), 2);
    // The second path was given as a, c, b, so its point 1 is c; the order of the points is kept.
    EXPECT_EQ(PasteboardPoint(made.GetUID(), 1, 1), c);

    // Taken after the successful calls, as the state that the four refused ones below have to
    // leave in place.
    const std::string before = docs.Dump();
    InterfacePtr<ISpread> first(db, spreads->GetNthSpreadUID(0), UseDefaultIID());
    // A page is no layer and cannot be the parent of a new item. The calls after it fail for other
    // reasons: a coordinate that is not a number, a matrix of zeros, which has no inverse, and a
    // path added to a layer instead of an item.
    EXPECT_FALSE(paths->CreateSpline(UIDRef(db, first->GetNthPageUID(0)), Corners({a, b}), 1, 1, kTrue, PMMatrix()).IsValid());
    EXPECT_FALSE(paths->CreateSpline(layer, Corners({a, PMPoint(std::nan(""), 0)}), 1, 1, kTrue, PMMatrix()).IsValid());
    EXPECT_FALSE(paths->CreateSpline(layer, Corners({a, b}), 1, 1, kTrue, PMMatrix(0, 0, 0, 0, 0, 0)).IsValid());
    EXPECT_NE(paths->AddPath(layer, Corners({a, b}), kTrue), kSuccess);
    EXPECT_EQ(docs.Dump(), before);
    // An empty point list makes an item without a path, to which paths are added.
    const UIDRef empty = paths->CreateSpline(layer, {}, 1, 1, kTrue, PMMatrix());
    InterfacePtr<IPathGeometry> none(empty, UseDefaultIID());
    // This item is made after the comparison of dumps, since unlike the refused calls it does
    // change the document.
    EXPECT_EQ(none->GetNumPaths(), 0);
}

// Creates 70 closed polygons in one call and checks their order under the parent, their points,
// the single undo step and the refusals.
TEST_F(DrawingServicesTest, ManyCornerSplinesAreOneCommandAndUndoRedoExactly)
{
    Utils<IPathUtils> paths;
    PMPoint origin;
    const UIDRef secondLayer = SecondSpreadLayer(&origin);
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    docs.AddRectangle(2, PMRect(0, 0, 10, 10));  // an item already there stays below the new ones
    InterfacePtr<IHierarchy> parent(secondLayer, UseDefaultIID());
    // Children already there keep their places, so new item i is expected at index below + i.
    const int32 below = parent->GetChildCount();

    // Past the size at which a parent's children move into a shared list; polygons of three to five points.
    K2Vector<K2Vector<PMPoint>> polygons;
    for (int32 i = 0; i < 70; ++i) {
        K2Vector<PMPoint> polygon;
        // The number of points goes 3, 4, 5 and round again, and the shapes differ from one
        // another, so items swapped or points taken from a neighbour would be noticed. For i = 4
        // and k = 2 the point is the origin plus (10, 96).
        for (int32 k = 0; k < 3 + i % 3; ++k) polygon.push_back(origin + PMPoint(i * 2.0 + k, 100.0 - k * k));
        polygons.push_back(polygon);
    }
    const std::string before = docs.Dump();
    const std::size_t steps = docs.History().size();
    UIDList made(db);
    // Takes the polygons as an array with a count and adds the UIDs of the new items to `made`, in
    // the order of the polygons.
    ASSERT_EQ(paths->CreateCornerSplines(secondLayer, polygons.data(), static_cast<int32>(polygons.size()), &made), kSuccess);
    ASSERT_EQ(made.Length(), 70);
    // One step for all 70 items, so that a single undo takes back the whole call.
    EXPECT_EQ(docs.History().size(), steps + 1);
    ASSERT_EQ(parent->GetChildCount(), below + 70);
    for (int32 i = 0; i < 70; ++i) {
        EXPECT_EQ(parent->GetChildUID(below + i), made[i]);
        InterfacePtr<IPathGeometry> geometry(made.GetRef(i), UseDefaultIID());
        ASSERT_EQ(geometry->GetNumPaths(), 1);
        // The call has no argument for open or closed: corner splines come out closed.
        EXPECT_TRUE(geometry->IsPathClosed(0));
        ASSERT_EQ(geometry->GetNumPoints(0), static_cast<int32>(polygons[i].size()));
        for (int32 k = 0; k < geometry->GetNumPoints(0); ++k) {
            EXPECT_TRUE(geometry->GetNthPoint(0, k).IsCorner());
            EXPECT_EQ(PasteboardPoint(made[i], 0, k), polygons[i][k]) << "item " << i << " point " << k;
        }
    }
    const std::string after = docs.Dump();
    ASSERT_TRUE(UndoesAndRedoesExactly(docs, before));
    // The helper leaves the step undone, so it is redone here before the state is compared with
    // `after`. The refusals below also count on the polygons being there.
    ASSERT_TRUE(docs.Redo());
    EXPECT_EQ(docs.Dump(), after);

    // Refused whole: a point that is not finite, a polygon without points, a parent that is not a layer.
    K2Vector<K2Vector<PMPoint>> bad = polygons;
    // Polygon 50 has five points, so index 1 exists. The fifty polygons in front of it are good,
    // which shows that items are not made up to the point of failure.
    bad[50][1] = PMPoint(std::nan(""), 0);
    K2Vector<K2Vector<PMPoint>> hollow = polygons;
    hollow[3].clear();
    InterfacePtr<ISpread> first(db, spreads->GetNthSpreadUID(0), UseDefaultIID());
    // The second members point at the local lists and are valid as long as those are. The last
    // pair has good polygons and a bad parent, the other two the reverse.
    const std::pair<UIDRef, const K2Vector<K2Vector<PMPoint>>*> refused[] = {
        {secondLayer, &bad}, {secondLayer, &hollow}, {UIDRef(db, first->GetNthPageUID(0)), &polygons}};
    for (const auto& [where, list] : refused) {
        UIDList none(db);
        EXPECT_EQ(paths->CreateCornerSplines(where, list->data(), static_cast<int32>(list->size()), &none), kInvalidParameterError);
        // The list handed in for results stays empty too, so a caller does not receive UIDs of
        // items that do not exist.
        EXPECT_EQ(none.Length(), 0);
        EXPECT_EQ(docs.Dump(), after);
    }
}

// An item's coordinates are relative to its parent, so a change of parent has to be balanced in
// the item's matrix for it to stay where it is seen.
TEST_F(DrawingServicesTest, MovingUnderAnotherItemKeepsThePlaceOnThePasteboard)
{
    // Lies well apart from the fixture's rectangle, which ends at 60, 40. The place is therefore
    // kept even when the new parent does not surround the item.
    const UID box = docs.AddRectangle(1, PMRect(100, 100, 200, 200));
    const PMPoint before = PasteboardPoint(rect, 0, 2);
    Utils<IPageItemUtils> items;
    ASSERT_EQ(items->MoveUnder(Ref(rect), Ref(box), -1), kSuccess);
    InterfacePtr<IHierarchy> h(Ref(rect), UseDefaultIID());
    EXPECT_EQ(h->GetParentUID(), box);
    EXPECT_EQ(PasteboardPoint(rect, 0, 2), before);
    const std::string state = docs.Dump();
    // The box is now the parent of the rectangle. Putting it under the rectangle would close a
    // loop in the hierarchy, so the call has to fail and leave the document alone.
    EXPECT_NE(items->MoveUnder(Ref(box), Ref(rect), -1), kSuccess) << "an item cannot go under its own child";
    EXPECT_EQ(docs.Dump(), state);
}

TEST_F(DrawingServicesTest, TheItemsUnderAPointComeTopmostFirstFromVisibleLayers)
{
    // Page 1 is the first spread, so page and pasteboard coordinates agree on it.
    docs.AddLayer("Art");
    docs.AddLayer("Hidden");
    const UID low = docs.AddRectangle(1, PMRect(0, 0, 100, 100));
    // "Art" was added after the first layer and lies above it, so this item comes before `high`
    // although it was created earlier. The layer counts before the order of creation.
    const UID art = docs.AddRectangle(1, PMRect(30, 30, 40, 40), "Art");
    const UID high = docs.AddEllipse(1, PMRect(20, 20, 80, 80));
    docs.AddRectangle(1, PMRect(0, 0, 100, 100), "Hidden");
    // The hidden rectangle covers three of the four points tested and would head those lists if
    // its layer were shown.
    docs.SetLayerVisible("Hidden", false);
    InterfacePtr<IActiveContext> context(driver.Session(), UseDefaultIID());
    Utils<IPasteboardUtils> pasteboard;
    struct Case {
        PMPoint point;
        // Topmost first. At (35, 35) all four visible items are hit. At (90, 90) just `low` is
        // left, since the ellipse ends at 80. (15, 15) lies outside the ellipse, which starts at
        // 20, but inside `low` and `rect`. (150, 150) is beyond them all.
        std::vector<UID> hits;
    };
    // `rect` (10, 10, 60, 40) is the fixture's, in the first layer below `low`.
    for (const Case& c : {Case{PMPoint(35, 35), {art, high, low, rect}}, Case{PMPoint(90, 90), {low}},
                          Case{PMPoint(15, 15), {low, rect}}, Case{PMPoint(150, 150), {}}}) {
        SCOPED_TRACE(testing::Message() << c.point.X().Value() << ", " << c.point.Y().Value());
        UIDList hits(db);
        pasteboard->GetItemsAt(context->GetContextView(), c.point, &hits);
        EXPECT_EQ(std::vector<UID>(hits.begin(), hits.end()), c.hits);
    }
    UIDList none(db);
    pasteboard->GetItemsAt(nullptr, PMPoint(35, 35), &none);
    // Without a view there is nothing to look in, and the list stays empty although four items lie
    // at that point.
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(DrawingServicesTest, ChosenPathPointsAreGivenPerItemAndForgottenWithTheItem)
{
    const UID other = docs.AddPolygon(1, {PMPoint(0, 0), PMPoint(30, 0), PMPoint(0, 30)});
    // The rectangle is named twice with the other item between, to show that points are grouped by
    // item and that items come in the order in which they were first chosen.
    host::driver::SelectPathPoints(driver, {{rect, 0, 2}, {other, 0, 1}, {rect, 0, 0}});
    Utils<IPathSelection> selection;
    UIDList items(db);
    K2Vector<K2Vector<PathPointIndex>> points;
    selection->GetSelectedPathPoints(items, points);
    ASSERT_EQ(items.Length(), 2);
    EXPECT_EQ(items.At(0), rect);
    ASSERT_EQ(points[0].size(), 2u);
    // Within an item the points keep the order of choosing and are not sorted: the rectangle has 2
    // and then 0.
    EXPECT_EQ(points[0][1].point, 0);
    // The rectangle has no point 9. The refused choice leaves the earlier one standing, which the
    // check after the deletion depends on.
    EXPECT_THROW(host::driver::SelectPathPoints(driver, {{rect, 0, 9}}), std::exception);

    InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
    remove->SetItemList(UIDList(Ref(rect)));
    ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
    UIDList after(db);
    K2Vector<K2Vector<PathPointIndex>> left;
    selection->GetSelectedPathPoints(after, left);
    // Just the deleted item's points are gone; the chosen point of the other item remains.
    ASSERT_EQ(after.Length(), 1);
    EXPECT_EQ(after.At(0), other);
}

TEST_F(DrawingServicesTest, ActiveLayerStartsAtTheFirstAndTakesOnlyLayersOfTheDocument)
{
    const UID art = docs.AddLayer("Art");
    Utils<ILayerUtils> layers;
    Utils<ILayoutUtils> layout;
    InterfacePtr<IDocumentLayer> active(layers->QueryActiveLayer(layout->GetFrontDocument()));
    // Adding a layer does not make it the active one.
    EXPECT_EQ(active->GetName(), PMString("Layer 1"));
    host::driver::SetActiveLayer(driver, "Art");
    // Queried again, because the pointer from before still refers to the layer that was active
    // then.
    active = InterfacePtr<IDocumentLayer>(layers->QueryActiveLayer(layout->GetFrontDocument()));
    EXPECT_EQ(::GetUID(active.get()), art);
    // The rectangle is an object of the document but no layer. The next line tries a name that no
    // layer has, where the driver throws instead of returning an error code.
    EXPECT_NE(layers->SetActiveLayer(Ref(rect)), kSuccess);
    EXPECT_THROW(host::driver::SetActiveLayer(driver, "None such"), std::exception);
}

TEST_F(DrawingServicesTest, NewDocumentsAndGuides)
{
    InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewDocCmdBoss));
    InterfacePtr<INewDocCmdData> size(create.get(), UseDefaultIID());
    size->SetPageSize(-5, 100);
    // The same command is processed again below with a good size, so a refusal must not leave it
    // unusable.
    EXPECT_NE(CmdUtils::ProcessCommand(create.get()), kSuccess);
    EXPECT_EQ(docs.OpenCount(), 1) << "a bad size makes no document";
    size->SetPageSize(500, 250);
    ASSERT_EQ(CmdUtils::ProcessCommand(create.get()), kSuccess);
    ASSERT_EQ(docs.OpenCount(), 2);
    // The command's item list refers to the new document, and this is how its database is found.
    IDataBase* made = create->GetItemList()->GetDataBase();
    EXPECT_EQ(docs.Front(), made);
    InterfacePtr<ISpreadList> spreads(made, made->GetRootUID(), UseDefaultIID());
    InterfacePtr<ISpread> spread(made, spreads->GetNthSpreadUID(0), UseDefaultIID());
    ASSERT_EQ(spread->GetNumPages(), 1);
    InterfacePtr<ILayerList> layers(made, made->GetRootUID(), UseDefaultIID());
    // The guide needs the spread layer of the new document; the fixture's `layer` belongs to
    // another database.
    const UIDRef spreadLayer(made, spread->QuerySpreadLayerUID(layers->GetNthLayerUID(0)));

    InterfacePtr<ICommand> guide(CmdUtils::CreateCommand(kNewGuideCmdBoss));
    InterfacePtr<INewGuideCmdData> data(guide.get(), UseDefaultIID());
    data->Set(spreadLayer, kTrue, -25.0, ::GetUID(spread.get()), kFalse, 0.05, 6, 0);
    ASSERT_EQ(CmdUtils::ProcessCommand(guide.get()), kSuccess);
    InterfacePtr<IPathGeometry> line(made, guide->GetItemList()->At(0), UseDefaultIID());
    // The position given is counted from the middle of the page and y grows downwards. The page is
    // 250 high, so its middle is at 125, and -25 puts the line at 100.
    EXPECT_EQ(line->GetNthPoint(0, 0).anchor.Y(), 125.0 - 25.0) << "25 points above the page's middle";
    EXPECT_EQ(made->GetClass(guide->GetItemList()->At(0)), kGuideItemBoss);
}

TEST_F(DrawingServicesTest, GuidesKeepTheirColourIndexThroughSaveAndLoad)
{
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    InterfacePtr<ISpread> spread(db, spreads->GetNthSpreadUID(0), UseDefaultIID());
    // Gives kInvalidUID when the command is refused, so the same helper serves the good colours
    // and the bad ones. The item list is read after success alone.
    auto addGuide = [&](bool16 horizontal, int32 colour) {
        InterfacePtr<ICommand> guide(CmdUtils::CreateCommand(kNewGuideCmdBoss));
        InterfacePtr<INewGuideCmdData> data(guide.get(), UseDefaultIID());
        data->Set(layer, horizontal, 10.0, ::GetUID(spread.get()), kFalse, 0.05, colour, 0);
        const ErrorCode result = CmdUtils::ProcessCommand(guide.get());
        return result == kSuccess ? guide->GetItemList()->At(0) : kInvalidUID;
    };
    const UID six = addGuide(kTrue, 6);
    const UID one = addGuide(kFalse, 1);
    const UID plain = docs.AddGuide(1, PMPoint(0, 300), PMPoint(300, 300));
    ASSERT_TRUE(six.IsValid() && one.IsValid());
    auto colour = [&](UID guide) { return InterfacePtr<IGuideData>(Ref(guide), UseDefaultIID())->GetColorIndex(); };
    EXPECT_EQ(colour(six), 6);
    EXPECT_EQ(colour(one), 1);
    EXPECT_EQ(colour(plain), 0) << "a guide made without a colour has the first";
    // The interface is null for an item that is no guide, so code can ask for it to tell guides
    // from other items.
    EXPECT_FALSE(InterfacePtr<IGuideData>(Ref(rect), UseDefaultIID())) << "only guides have guide data";
    // The rendering strokes each guide in its own colour.
    const std::string svg = docs.RenderSvg();
    for (auto [guide, index] : {std::pair{six, 6}, std::pair{one, 1}, std::pair{plain, 0}}) {
        // The closing quote is part of the search, so that UID 12 does not match 123.
        const std::size_t at = svg.find("data-uid=\"" + std::to_string(guide.Get()) + "\"");
        ASSERT_NE(at, std::string::npos) << svg;
        // Each guide is expected on a line of its own. The search ends at the line break, or the
        // stroke of a later guide could pass for this one's.
        EXPECT_NE(svg.substr(at, svg.find('\n', at) - at).find("stroke=\"" + GuideColor(index) + "\""), std::string::npos) << index;
    }
    // If both indices gave one colour, the strokes above could not show that each guide uses its
    // own.
    EXPECT_NE(GuideColor(6), GuideColor(1));

    // Indices that are no guide colour are refused and make nothing.
    for (int32 bad : {-1, kGuideColorCount}) {
        // The bad values are the nearest ones outside the range on either side: valid indices run
        // from 0 to kGuideColorCount - 1.
        const std::string before = docs.Dump();
        EXPECT_FALSE(addGuide(kTrue, bad).IsValid()) << bad;
        EXPECT_EQ(docs.Dump(), before);
        EXPECT_EQ(GuideColor(bad), "");
    }

    const std::string dump = docs.Dump();
    // The dump writes a space after the colon while the saved file does not, hence the different
    // search text further down.
    EXPECT_NE(dump.find("\"guideColor\": 6"), std::string::npos);
    const auto file = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "host" / "guides.doc";
    std::filesystem::create_directories(file.parent_path());
    docs.Save(file);
    // Closed before loading, so that what is compared comes from the file and not from the
    // document still in memory.
    docs.Close();
    IDataBase* loaded = docs.Load(file);
    EXPECT_EQ(docs.Dump(), dump);
    // Saving keeps UIDs, so the guide is found in the new database under its old one.
    EXPECT_EQ(InterfacePtr<IGuideData>(UIDRef(loaded, six), UseDefaultIID())->GetColorIndex(), 6);
    // A file whose guide has a colour index outside the guide colours is refused.
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("\"guideColor\":6");
    ASSERT_NE(at, std::string::npos);
    // The 14 characters are the quoted key with 12, the colon and the digit. Writing 60 in place
    // of 6 keeps the file valid JSON, so the refusal is about the value.
    text.replace(at, 14, "\"guideColor\":60");
    const auto damaged = file.parent_path() / "guides-damaged.doc";
    // The stream is a temporary that is closed at the end of the statement, so the file is
    // complete before it is loaded. Binary mode keeps the bytes as they are.
    std::ofstream(damaged, std::ios::binary) << text;
    const int32 open = docs.OpenCount();
    EXPECT_THROW(docs.Load(damaged), std::exception);
    // A load that fails must not leave a half-made document open.
    EXPECT_EQ(docs.OpenCount(), open);
}

// The order of the documents follows when each was last in front and not when it was opened.
// Before the first closing it is third, first, second.
TEST_F(DrawingServicesTest, ClosingADocumentBringsBackTheOneThatWasInFrontBeforeIt)
{
    auto newDocument = [] {
        InterfacePtr<ICommand> create(CmdUtils::CreateCommand(kNewDocCmdBoss));
        EXPECT_EQ(CmdUtils::ProcessCommand(create.get()), kSuccess);
        // Refers to the new document's root, the form in which the open and close commands below
        // take a document.
        return create->GetItemList()->GetRef(0);
    };
    // Runs a command that takes a document as its one item and hands back the result, so that the
    // test can expect success or refusal.
    auto process = [](ClassID cls, const UIDRef& document) {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(cls));
        command->SetItemList(UIDList(document));
        return CmdUtils::ProcessCommand(command.get());
    };
    const UIDRef first(db, db->GetRootUID());
    const UIDRef second = newDocument();
    // The first document comes to the front again, then a third opens over it.
    ASSERT_EQ(process(kOpenLayoutCmdBoss, first), kSuccess);
    const UIDRef third = newDocument();
    ASSERT_EQ(process(kCloseDocCmdBoss, third), kSuccess);
    EXPECT_EQ(docs.Front(), db) << "not the second, which was opened later but lay behind";
    EXPECT_EQ(docs.OpenCount(), 2);
    EXPECT_TRUE(docs.History().empty()) << "bringing a document to the front or closing one changes it not: no undo step";
    // `third` still names a document that is gone. The command answers with an error code and
    // leaves the open documents as they are.
    EXPECT_NE(process(kCloseDocCmdBoss, third), kSuccess) << "a document that is closed already";
    // Closing a document behind the front one leaves the front as it is.
    ASSERT_EQ(process(kCloseDocCmdBoss, second), kSuccess);
    // The second document lay behind the first, so closing it uncovers nothing and the first stays
    // in front as the one still open.
    EXPECT_EQ(docs.Front(), db);
    EXPECT_EQ(docs.OpenCount(), 1);
}

}  // namespace
