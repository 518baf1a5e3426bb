// Front document, selections, spreads under the view, spread layers.
#include "common/DocumentHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/document/IDocument.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/document/ITextModel.h"
#include "Tables.h"
#include "tests/host/DocumentFixture.h"

namespace {

// A host driver runs here but no document is open, so each helper must return its own empty value:
// a null pointer, an empty list or range, an empty rectangle or kInvalidUIDRef.
TEST(DocumentHelpersWithoutDocument, GiveTheirNeutralValues)
{
    host::driver::Driver driver;
    EXPECT_EQ(GetFrontDocument(), nullptr);
    EXPECT_EQ(GetDataBaseOrFront(nullptr), nullptr);
    for (int32 kind : {kSelectedPageItems, kSelectedText, kSelectedTable}) {
        const UIDList list = GetSelectedPageItems(kind);
        EXPECT_TRUE(list.IsEmpty());
        EXPECT_EQ(list.GetDataBase(), nullptr);
    }
    // The address 0x10 is a marker that is compared and must not be dereferenced. It lets the test
    // see whether the helper writes to the caller's story when there is no selection.
    UIDRef story(reinterpret_cast<IDataBase*>(0x10), UID(5));
    EXPECT_EQ(GetSelectedTextRange(&story), TextRangeRecord());
    EXPECT_EQ(story, UIDRef(reinterpret_cast<IDataBase*>(0x10), UID(5))) << "the story keeps what the caller put there";
    EXPECT_EQ(GetVisibleAreaBounds(), PMRect());
    EXPECT_EQ(GetSpreadAtViewCenter(), nullptr);
    EXPECT_EQ(GetItemSpreadLayer(kInvalidUIDRef), kInvalidUIDRef);
    InvalidateFrontDocumentViews();
    EXPECT_EQ(driver.LiveReferences(), 0);
}

// Adds one rectangle and one text frame to the base fixture's document. The tests select by rect
// and frame, while text calls need story, the UID of the text inside the frame.
class DocumentHelpersTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        rect = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
        frame = docs.AddTextFrame(2, PMRect(10, 10, 110, 60), "Hello world");
        story = docs.StoryOf(frame);
    }
    UID rect, frame, story;
};

TEST_F(DocumentHelpersTest, FrontDocumentAndItsDataBase)
{
    IPMUnknown* front = GetFrontDocument();
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(GetDataBaseOrFront(nullptr), db);
    InterfacePtr<ITextModel> text(Ref(story), UseDefaultIID());
    EXPECT_EQ(GetDataBaseOrFront(text.get()), db);
    text.reset();
    EXPECT_EQ(driver.LiveReferences(), 0) << "the front document is borrowed";
}

TEST_F(DocumentHelpersTest, SelectedItemsByKind)
{
    struct Case {
        const char* name;
        std::function<void()> select;
        std::vector<int32> kindsWithItems;
    };
    const std::vector<Case> cases = {
        {"page items", [&] { docs.SelectItems({rect, frame}); }, {kSelectedPageItems}},
        {"text", [&] { docs.SelectText(story, 1, 3); }, {kSelectedText}},
        {"table", [&] { docs.SelectTable(host::driver::Tables(driver).Insert(story, 0, 1, 1)); }, {kSelectedTable}},
        {"nothing", [&] { docs.Deselect(); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        // 1234 is none of the three named kinds and stands in no case's list, so it must give an
        // empty result under each selection.
        for (int32 kind : {kSelectedPageItems, kSelectedText, kSelectedTable, 1234}) {
            const UIDList list = GetSelectedPageItems(kind);
            const bool expected = std::find(c.kindsWithItems.begin(), c.kindsWithItems.end(), kind) != c.kindsWithItems.end();
            EXPECT_EQ(!list.IsEmpty(), expected) << kind;
        }
    }
    docs.SelectItems({rect, frame});
    // The count is taken after the selection is made, so a later difference comes from the call
    // itself. The returned list is a temporary and is gone before the second count.
    const std::size_t allocations = driver.HostAllocations();
    EXPECT_EQ(GetSelectedPageItems(kSelectedPageItems).UIDs(), (K2Vector<UID>{rect, frame}));
    EXPECT_EQ(driver.HostAllocations(), allocations) << "target lists are freed";
    docs.SelectText(story, 1, 3);
    EXPECT_EQ(GetSelectedPageItems(kSelectedText).GetRef(0), Ref(story));
    EXPECT_EQ(driver.LiveReferences(), 0);
}

TEST_F(DocumentHelpersTest, SelectedTextRangeAndStory)
{
    docs.SelectText(story, 2, 2);  // a caret
    UIDRef out;
    EXPECT_EQ(GetSelectedTextRange(&out), TextRangeRecord(2, 2));
    EXPECT_EQ(out, Ref(story));
    docs.SelectText(story, 1, 5);
    EXPECT_EQ(GetSelectedTextRange(nullptr), TextRangeRecord(1, 5));
    docs.SelectItems({rect});
    // Starts out at the rectangle so that a write without a text selection would show.
    out = Ref(rect);
    EXPECT_TRUE(GetSelectedTextRange(&out).IsEmpty());
    EXPECT_EQ(out, Ref(rect));
}

TEST_F(DocumentHelpersTest, SpreadsByIndexAndUnderTheView)
{
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    EXPECT_EQ(GetSpreadRefByIndex(GetFrontDocument(), 1), spreads->GetNthSpreadRef(1));
    EXPECT_EQ(GetSpreadRefByIndex(nullptr, 0), kInvalidUIDRef);

    // The centre is halfway between 0 and 600 and between 400 and 900, at (300, 650), which falls
    // on the second spread. The rectangle used below has its centre at (50, 50), on the first.
    docs.SetVisibleArea(PMRect(0, 400, 600, 900));
    EXPECT_EQ(GetVisibleAreaBounds(), PMRect(0, 400, 600, 900));
    InterfacePtr<ISpread> atView(GetSpreadAtViewCenter());
    ASSERT_NE(atView, nullptr);
    EXPECT_EQ(::GetUID(atView.get()), spreads->GetNthSpreadUID(1));
    InterfacePtr<ISpread> atRect(GetSpreadAtRectCenter(PMRect(0, 0, 100, 100)));
    EXPECT_EQ(::GetUID(atRect.get()), spreads->GetNthSpreadUID(0));
}

TEST_F(DocumentHelpersTest, SpreadLayersOfItemsAndTextIndices)
{
    const UIDRef layer = GetItemSpreadLayer(Ref(frame));
    ASSERT_NE(layer, kInvalidUIDRef);
    EXPECT_EQ(db->GetClass(layer.GetUID()), kSpreadLayerBoss);
    InterfacePtr<ITextModel> text(Ref(story), UseDefaultIID());
    // The text is "Hello world", so index 3 is inside it and takes the layer of the frame that
    // shows it, while 500 is far past the end.
    EXPECT_EQ(GetTextIndexSpreadLayer(text.get(), 3), layer);
    EXPECT_EQ(GetTextIndexSpreadLayer(text.get(), 500), kInvalidUIDRef);
    EXPECT_EQ(GetTextIndexSpreadLayer(nullptr, 0), kInvalidUIDRef);
}

TEST(ReleaseInterfaceListTest, FreesOnceAndClearsTheHolder)
{
    host::driver::Driver driver;
    host::driver::Documents docs(driver);
    IDataBase* db = docs.New("T");
    docs.AddSpread(1);
    std::vector<UID> items;
    for (int i = 0; i < 6; ++i) items.push_back(docs.AddRectangle(1, PMRect(i * 10, 0, i * 10 + 5, 5)));
    // A list larger than the built-in storage, with one reference per element.
    const std::size_t allocations = driver.HostAllocations();
    // The struct and its element array both come from K2Memory, so that the release can return
    // them there and bring HostAllocations back to the earlier count.
    auto* list = new (K2Memory::RTLCompatibleNewDelegate(sizeof(TargetInterfaceList))) TargetInterfaceList();
    list->count = 6;
    list->elements = static_cast<IPMUnknown**>(K2Memory::RTLCompatibleNewDelegate(6 * sizeof(IPMUnknown*)));
    // Each Instantiate hands over one reference, so the list owns six, which the count confirms
    // before the release.
    for (int i = 0; i < 6; ++i) list->elements[i] = db->Instantiate(items[static_cast<std::size_t>(i)], IID_IUNKNOWN);
    EXPECT_EQ(driver.LiveReferences(), 6);
    ReleaseInterfaceList(&list);
    EXPECT_EQ(list, nullptr);
    // The first call set the holder to null, so this second one must do nothing rather than
    // release the elements again.
    ReleaseInterfaceList(&list);
    EXPECT_EQ(driver.LiveReferences(), 0);
    EXPECT_EQ(driver.HostAllocations(), allocations);
}

}  // namespace
