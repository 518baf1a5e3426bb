// Tags in keyed data and collecting tagged items.
#include "common/ItemTags.h"
#include "common/ids/KeyedDataKeys.h"
#include "tests/host/DocumentFixture.h"

namespace {

using ItemTagsTest = DocumentFixture;

TEST_F(ItemTagsTest, WritesAndReadsTags)
{
    const UID item = docs.AddRectangle(1, PMRect(0, 0, 10, 10));
    SetItemKeyedInt16(Ref(item), kStrokesToolItemKey, 1);
    EXPECT_EQ(GetItemKeyedInt16(Ref(item), kStrokesToolItemKey, 0), 1);
    // This key was not written on the item, so the caller's default comes back; an invalid
    // reference gives the default as well.
    EXPECT_EQ(GetItemKeyedInt16(Ref(item), kTableLabelKey, -3), -3);
    EXPECT_EQ(GetItemKeyedInt16(kInvalidUIDRef, kStrokesToolItemKey, 5), 5);
    // The dump is compared to show that writing through an invalid reference leaves the document
    // unchanged.
    const std::string before = docs.Dump();
    SetItemKeyedInt16(kInvalidUIDRef, kStrokesToolItemKey, 1);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(ItemTagsTest, CollectsTaggedItemsOnceInTheOrderFound)
{
    const UID tagged = docs.AddRectangle(1, PMRect(0, 0, 10, 10));
    const UID zero = docs.AddRectangle(1, PMRect(20, 0, 30, 10));
    const UID member = docs.AddRectangle(2, PMRect(0, 0, 10, 10));
    const UID other = docs.AddRectangle(2, PMRect(20, 0, 30, 10));
    const UID group = docs.Group({member, other});
    const UID across = docs.AddRectangle(2, PMRect(250, 100, 350, 120));  // on both pages of spread 2
    const UID guide = docs.AddGuide(3, PMPoint(0, 10), PMPoint(100, 10));
    // The guide is left out of the result although it is tagged, and zero is left out because its
    // value is 0. member is found inside its group, although the group itself has no tag.
    for (UID u : {tagged, member, across, guide}) SetItemKeyedInt16(Ref(u), kStrokesToolItemKey, 1);
    SetItemKeyedInt16(Ref(zero), kStrokesToolItemKey, 0);
    UIDList out(db);
    // An entry put in beforehand must stay in front, since the walk appends.
    out.Append(UID(1));
    CollectKeyedPageItems(kStrokesToolItemKey, &out);
    // Page by page; within a page the walk goes from the topmost item down, each item before its members.
    EXPECT_EQ(out.UIDs(), (K2Vector<UID>{UID(1), tagged, across, member}));
    (void)group;
}

TEST(ItemTagsWithoutDocument, CollectsNothing)
{
    host::driver::Driver driver;
    UIDList out;
    out.Append(UID(3));
    // Without a front document the list keeps the one entry it had.
    CollectKeyedPageItems(kStrokesToolItemKey, &out);
    EXPECT_EQ(out.Length(), 1);
}

}  // namespace
