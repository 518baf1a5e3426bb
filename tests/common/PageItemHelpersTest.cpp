// Page-item commands and geometry helpers.
#include <cmath>

#include "UIDriver.h"
#include "common/PageItemCommands.h"
#include "common/PageItemGeometry.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "tests/host/DocumentFixture.h"

namespace {

class PageItemHelpersTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        rect = docs.AddRectangle(1, PMRect(10, 10, 110, 60));
        oval = docs.AddEllipse(1, PMRect(10, 100, 110, 160));
    }
    PMRect Bounds(UID item) const { return GetPageItemBounds(Ref(item), kPasteboardSpace); }
    UIDRef GetItemSpreadLayerOf(UID item) const
    {
        InterfacePtr<IHierarchy> h(Ref(item), UseDefaultIID());
        return Ref(h->GetSpreadLayerUID());
    }
    UID rect, oval;
};

TEST_F(PageItemHelpersTest, CopiesAndDuplicates)
{
    UIDRef copy;
    ASSERT_EQ(DuplicatePageItem(Ref(rect), db, &copy), 0);
    EXPECT_NE(copy.GetUID(), rect);
    EXPECT_EQ(Bounds(copy.GetUID()), Bounds(rect));
    EXPECT_EQ(CopyPageItemTo(Ref(rect), GetItemSpreadLayerOf(rect), nullptr), 0);
    UIDRef inPlace;
    ASSERT_EQ(CopyPageItemInPlace(Ref(oval), &inPlace), 0);
    InterfacePtr<IHierarchy> a(Ref(oval), UseDefaultIID()), b(inPlace, UseDefaultIID());
    EXPECT_EQ(a->GetSpreadLayerUID(), b->GetSpreadLayerUID());
    EXPECT_EQ(CopyPageItemInPlace(UIDRef(nullptr, rect), nullptr), 1);

    // An invalid item is refused with the information alert "??", shown once, and nothing changes.
    const std::string before = docs.Dump();
    EXPECT_EQ(DuplicatePageItem(kInvalidUIDRef, db, &copy), 1);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(host::driver::AlertLog(driver), std::vector<std::string>{"information: ??"});
}

TEST_F(PageItemHelpersTest, GroupUngroupAndDelete)
{
    UIDList items(db);
    items.Append(rect);
    items.Append(oval);
    UIDRef group;
    ASSERT_EQ(GroupPageItems(items, &group), 0);
    EXPECT_EQ(GroupPageItems(items, nullptr), 1);
    EXPECT_EQ(Bounds(group.GetUID()), Bounds(rect).Union(Bounds(oval)));
    UIDList released(db);
    ASSERT_EQ(UngroupPageItem(group, &released), 0);
    EXPECT_EQ(released.UIDs(), (K2Vector<UID>{rect, oval}));
    EXPECT_FALSE(db->IsValidUID(group.GetUID()));
    EXPECT_EQ(UngroupPageItem(Ref(rect), nullptr), 1) << "a rectangle is no group";

    const std::string before = docs.Dump();
    EXPECT_EQ(DeletePageItems(UIDList(db)), kSuccess);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(DeletePageItems(released), kSuccess);
    EXPECT_FALSE(db->IsValidUID(rect));
}

TEST_F(PageItemHelpersTest, CreatesAndFitsTextFrames)
{
    InstallFixedFont();
    UIDRef frame;
    ASSERT_EQ(CreateTextFrame(GetItemSpreadLayerOf(rect), &frame, PMRect(0, 0, 24, 200), 1, 1, 0, 1), kSuccess);
    int32 start = -1, end = -1;
    const UIDRef story = GetFrameStoryRange(frame, &start, &end);
    ASSERT_TRUE(story.IsValid());
    InterfacePtr<ITextModel> text(story, UseDefaultIID());
    const WideString words("aaaa bbbb cccc");
    ASSERT_EQ(text->Insert(0, &words), kSuccess);
    EXPECT_EQ(GetFrameStoryRange(frame, &start, &end), story);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 15);
    ASSERT_EQ(FitFrameToContent(frame, 1), kSuccess);
    EXPECT_NEAR(GetPageItemExtent(frame, 1), 3 * 14.4, 1e-9);
    (void)words;
    start = end = 99;
    EXPECT_EQ(GetFrameStoryRange(Ref(rect), &start, &end), UIDRef::gNull);
    EXPECT_EQ(start, 99);
    EXPECT_EQ(CreateTextFrame(Ref(rect), &frame, PMRect(0, 0, 10, 10), 1, 1, 0, 1), kInvalidParameterError);
}

TEST_F(PageItemHelpersTest, CollectsItemsWithDescendantsEachOnce)
{
    const UID a1 = docs.AddRectangle(2, PMRect(0, 0, 5, 5));
    const UID a2 = docs.AddRectangle(2, PMRect(10, 0, 15, 5));
    const UID guide = docs.AddGuide(2, PMPoint(0, 50), PMPoint(100, 50));
    const UID a = docs.Group({a1, a2});
    const UID b = docs.AddRectangle(2, PMRect(50, 50, 60, 60));
    UIDList input(db);
    input.Append(a);
    input.Append(b);
    input.Append(a1);     // also a descendant of a: listed once
    input.Append(guide);  // guides are left out
    UIDList out(db);
    out.Append(UID(1));
    CollectItemsWithDescendants(input, &out);
    EXPECT_EQ(out.UIDs(), (K2Vector<UID>{UID(1), a1, b, a, a2}));
    UIDList none(db);
    CollectItemsWithDescendants(UIDList(db), &none);
    EXPECT_TRUE(none.IsEmpty());
}

TEST_F(PageItemHelpersTest, BoundsExtentsAndPointsAndTheirMisses)
{
    // Space 7 and -1 mean the pasteboard, like 0; the item is on the first spread, so spread = pasteboard.
    for (int16 space : {int16(0), int16(7), int16(-1), kSpreadSpace, kParentSpace, kInnerSpace}) {
        EXPECT_EQ(GetPageItemBounds(Ref(rect), space), PMRect(10, 10, 110, 60)) << space;
    }
    EXPECT_EQ(GetPageItemExtent(Ref(rect), 0), 100.0);
    EXPECT_EQ(GetPageItemExtent(Ref(rect), 2), 50.0);
    EXPECT_EQ(GetPageItemPoint(Ref(rect), PMRect::kCenter), PMPoint(60, 35));
    EXPECT_EQ(GetPageItemPoint(Ref(rect), PMRect::kBottomRight), PMPoint(110, 60));
    EXPECT_EQ(GetPageItemBounds(kInvalidUIDRef, 0), PMRect());
    EXPECT_EQ(GetPageItemExtent(kInvalidUIDRef, 0), -1.0);
    EXPECT_EQ(GetPageItemPoint(kInvalidUIDRef, PMRect::kCenter), PMPoint());
}

TEST_F(PageItemHelpersTest, MovesScalesAndResizes)
{
    EXPECT_EQ(MovePageItemTo(Ref(rect), PMPoint(10, 10), PMPoint(30, 50)), kSuccess);
    EXPECT_EQ(Bounds(rect), PMRect(30, 50, 130, 100));
    EXPECT_EQ(MovePageItemTo(Ref(rect), PMPoint(1, 1), PMPoint(1, 1)), kSuccess);
    EXPECT_EQ(ScalePageItemAbout(Ref(rect), 2.0, 1.0, PMPoint(30, 50)), kSuccess);
    EXPECT_EQ(Bounds(rect), PMRect(30, 50, 230, 100));
    // A new height with the current width; the reference point stays put.
    ASSERT_EQ(ResizePageItem(Ref(rect), PMPoint(230, 100), GetPageItemExtent(Ref(rect), 0), 20.0), kSuccess);
    EXPECT_EQ(Bounds(rect), PMRect(30, 80, 230, 100));
    // A missing item's extent (-1.0) never reaches the host.
    const std::string before = docs.Dump();
    EXPECT_EQ(ResizePageItem(Ref(rect), PMPoint(0, 0), GetPageItemExtent(kInvalidUIDRef, 0), 20.0), 1);
    EXPECT_EQ(ResizePageItem(Ref(rect), PMPoint(0, 0), 10.0, std::nan("")), 1);
    EXPECT_EQ(docs.Dump(), before);
}

double RotationOf(IDataBase* db, UID item)
{
    InterfacePtr<IGeometry> g(db, item, UseDefaultIID());
    const PMMatrix m = g->GetInnerToPasteboardMatrix();
    return std::atan2(m.B().Value(), m.A().Value()) * 180.0 / 3.14159265358979323846;
}

TEST_F(PageItemHelpersTest, RotationsNegateTheAngle)
{
    ASSERT_EQ(RotatePageItemAbout(Ref(rect), PMPoint(60, 35), 90), 0);
    EXPECT_NEAR(RotationOf(db, rect), -90, 1e-9);
    const PMRect turned = Bounds(rect);
    EXPECT_NEAR(turned.Width().Value(), 50, 1e-9);
    EXPECT_NEAR(turned.GetCenter().X().Value(), 60, 1e-9);
    for (double angle : {30.0, -45.0}) {
        ASSERT_EQ(SetPageItemRotation(Ref(rect), PMPoint(0, 0), angle), 0);
        EXPECT_NEAR(RotationOf(db, rect), -angle, 1e-9) << "whatever its rotation before";
    }
    const std::string before = docs.Dump();
    EXPECT_EQ(SetPageItemRotation(kInvalidUIDRef, PMPoint(), 30), 1);
    EXPECT_EQ(RotatePageItemAbout(UIDRef(db, UID(9999)), PMPoint(), 30), 1);
    EXPECT_EQ(docs.Dump(), before);
}

}  // namespace
