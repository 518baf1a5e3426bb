// Continuation labels on a table broken over three threaded frames: labels at the first body row of every
// later part, numbered in Arabic or Chinese numerals, tagged so that they are found, replaced and removed
// again; failures leave the document exactly as before.
#include "Tables.h"
#include "common/CommandSequence.h"
#include "common/ItemTags.h"
#include "common/TableHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IHierarchy.h"
#include "host/document/IKeyValueData.h"
#include "host/document/ITable.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"
#include "host/document/Utils.h"
#include "common/ids/TableToolIDs.h"
#include "tests/host/DocumentFixture.h"
#include "tools/tables/ContinuationLabels.h"

namespace {

namespace d = host::driver;

// Each test starts from one story threaded through three frames, holding a 15-row table with one
// header row. The tool functions run through Run, so a nonzero result rolls the document back, and
// Labels reads the outcome from the document itself rather than from the tool's own lookup.
class ContinuationLabelsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // The first two frames are only 100 high, so the 15 rows cannot fit in them and run on
        // into the tall third frame. Changing these heights moves the breaks, which is why the
        // tests ask the layout for the first body rows instead of fixing them.
        const UID a = docs.AddTextFrame(1, PMRect(10, 10, 200, 110), "");
        const UID b = docs.AddTextFrame(2, PMRect(10, 10, 200, 110), "");
        const UID c = docs.AddTextFrame(3, PMRect(10, 10, 200, 390), "");
        docs.Link(a, b);
        docs.Link(a, c);
        story = docs.StoryOf(a);
        // One string makes one row. With "Head" as row 0, row n holds "r" followed by n, and the
        // removal check later relies on that.
        std::vector<std::string> grid{"Head"};
        for (int i = 1; i <= 14; ++i) grid.push_back("r" + std::to_string(i));
        table = tables.InsertGrid(story, 0, grid);
        tables.SetHeaderRows(table, 1);
        style = styles.Create(kObjectStyle, "Label");
    }

    int32 Run(const std::function<int32()>& work)
    {
        // The value -1 is kept if the work never runs, so it cannot be mistaken for success (0) or
        // failure (1).
        int32 result = -1;
        // The assignment is also the lambda's return value, so the sequence and the calling test
        // see the same result.
        RunInCommandSequence([&] { return result = work(); }, PMString("Table"));
        return result;
    }

    struct Label {
        int32 at;           // the anchor's text index
        std::string text;   // the label frame's text, its final return left out
        int16 tag;
        int32 styleKey;
        UID frameStyle;
    };
    // Every inline object in the table's cell text, in text order.
    std::vector<Label> Labels() const
    {
        std::vector<Label> out;
        Utils<ITextUtils> utils;
        InterfacePtr<ITextModel> text(Ref(story), UseDefaultIID());
        const TextRangeRecord cells = GetTableTextRange(Ref(table), nullptr);
        OwnedItemDataList items;
        // The call takes a start and a length, not a start and an end, hence the subtraction.
        utils->CollectOwnedItems(text.get(), cells.start, cells.end - cells.start, &items);
        for (const OwnedItemData& item : items) {
            // Owned items can be of other classes too; only inline objects can be labels.
            if (item.fClassID != kInlineBoss) continue;
            InterfacePtr<IHierarchy> h(Ref(item.fUID), UseDefaultIID());
            // The inline object is just the holder; the frame or rectangle itself is its first
            // child. The tag and the style key are read from the holder, the object style from the
            // child.
            const UID frame = h->GetChildUID(0);
            std::string shown;
            // An anchored rectangle has no story to read, so its text stays empty.
            if (Utils<IPageItemTypeUtils>()->IsTextFrame(Ref(frame))) {
                shown = docs.Text(docs.StoryOf(frame));
                shown.pop_back();
            }
            // Zero stays in place when the object carries no style key.
            int32 styleKey = 0;
            InterfacePtr<IKeyValueData> keyed(Ref(item.fUID), UseDefaultIID());
            keyed->GetValue(kTableLabelStyleKey, &styleKey, 4);
            // The tag falls back to 0, which is how an untagged object shows up in the results.
            out.push_back({item.fAt, shown, GetItemKeyedInt16(Ref(item.fUID), kTableLabelKey, 0), styleKey, GetItemObjectStyle(Ref(frame))});
        }
        return out;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const Label& l : Labels()) out.push_back(l.text);
        return out;
    }

    d::Tables tables{driver};
    UID story, table, style;
};

TEST_F(ContinuationLabelsTest, EveryLaterPartGetsANumberedLabelAtItsFirstBodyRow)
{
    // The parts as laid out: the repeated header first, then the part's first body row.
    InterfacePtr<ITableLayout> layout(Ref(table), UseDefaultIID());
    // This has to be an assertion that stops the test, because the loop below reads parts 1 and 2.
    ASSERT_EQ(layout->GetPartCount(), 3);
    std::vector<int32> firstBody;
    // Counting starts at 1 because the first part continues nothing and gets no label.
    for (int32 n = 1; n < 3; ++n) {
        const TablePart part = layout->GetPart(n);
        ASSERT_FALSE(part.rows[0].isBody);
        // The repeated header is entry 0 of a later part, so entry 1 is its first body row.
        firstBody.push_back(part.rows[1].row);
    }
    K2Vector<GridAddress> rows;
    CollectContinuationRows(Ref(table), rows);
    EXPECT_EQ(rows, (K2Vector<GridAddress>{{firstBody[0], 0}, {firstBody[1], 0}}));

    struct Case {
        bool16 number, chinese;
        std::vector<std::string> texts;
    };
    const std::vector<Case> cases = {
        {kTrue, kFalse, {"cont.1", "cont.2"}},
        {kTrue, kTrue, {"cont.一", "cont.二"}},
        {kFalse, kFalse, {"cont.", "cont."}},
    };
    // The three cases run on the same table without cleaning up in between. A count of two after
    // the second and third case therefore proves replacement; added labels would give four and
    // then six.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texts[0]);
        // Adding again replaces the labels of the run before.
        ASSERT_EQ(Run([&] { return InsertContinuationLabels(Ref(table), style, WideString("cont."), c.number, c.chinese); }), 0);
        const std::vector<Label> labels = Labels();
        ASSERT_EQ(labels.size(), 2u);
        for (std::size_t k = 0; k < 2; ++k) {
            EXPECT_EQ(labels[k].text, c.texts[k]);
            EXPECT_EQ(labels[k].at, tables.CellTextStart(table, firstBody[k], 0)) << "at the start of the row's first cell";
            EXPECT_EQ(labels[k].tag, 1);
            // The style's UID is stored on the inline object as a plain 32-bit number, so it is
            // compared after a cast.
            EXPECT_EQ(labels[k].styleKey, static_cast<int32>(style.Get()));
            EXPECT_EQ(labels[k].frameStyle, style);
        }
        EXPECT_EQ(FindTableLabelStyle(Ref(table)), style);
    }
    EXPECT_EQ(docs.History().back(), "Table");

    // Removing: the labels go, the cells keep their text; a second removal changes nothing.
    ASSERT_EQ(Run([&] { return DeleteTableLabels(Ref(table)); }), 0);
    EXPECT_TRUE(Labels().empty());
    // Comparing the whole cell text also shows that the label's anchor character has gone from the
    // cell.
    EXPECT_EQ(tables.CellText(table, firstBody[0], 0), "r" + std::to_string(firstBody[0]));
    EXPECT_EQ(FindTableLabelStyle(Ref(table)), kInvalidUID);
    const std::string none = docs.Dump();
    // Finding nothing to remove is success, not failure, so the sequence is not rolled back.
    EXPECT_EQ(Run([&] { return DeleteTableLabels(Ref(table)); }), 0);
    EXPECT_EQ(docs.Dump(), none);
}

TEST_F(ContinuationLabelsTest, UntaggedInlineObjectsAreLeftAlone)
{
    // This rectangle is anchored in a cell exactly as a label would be, but no tag is set on it.
    const UID other = docs.AddRectangle(1, PMRect(220, 10, 240, 30));
    const int32 at = tables.CellTextStart(table, 3, 0);
    ASSERT_EQ(Run([&] {
                  InterfacePtr<ITextModel> text(Ref(story), UseDefaultIID());
                  UIDRef anchored;
                  return AnchorItemAtTextIndex(text.get(), at, Ref(other), &anchored);
              }),
              0);
    // Inserting and deleting both look for old labels, so the foreign object has to survive two
    // passes.
    ASSERT_EQ(Run([&] { return InsertContinuationLabels(Ref(table), style, WideString("c"), kFalse, kFalse); }), 0);
    ASSERT_EQ(Run([&] { return DeleteTableLabels(Ref(table)); }), 0);
    const std::vector<Label> left = Labels();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].tag, 0);
    // The index matches the one taken before the run, so no label character is left in front of
    // the object.
    EXPECT_EQ(left[0].at, at);
    EXPECT_EQ(FindTableLabelStyle(Ref(table)), kInvalidUID) << "only tagged objects are labels";
}

TEST_F(ContinuationLabelsTest, ATableInOnePartLosesItsLabelsAndGetsNone)
{
    // A short table in a frame of its own, with a tagged label left from an earlier layout.
    const UID s = docs.StoryOf(docs.AddTextFrame(2, PMRect(10, 200, 200, 390), ""));
    const UID single = tables.InsertGrid(s, 0, {"a", "b"});
    const UID old = docs.AddRectangle(2, PMRect(220, 10, 240, 30));
    ASSERT_EQ(Run([&] {
                  InterfacePtr<ITextModel> text(Ref(s), UseDefaultIID());
                  UIDRef anchored;
                  const int32 result = AnchorItemAtTextIndex(text.get(), tables.CellTextStart(single, 1, 0), Ref(old), &anchored);
                  // Only the tag is written, no style key, so the tool has to recognise this
                  // object as a label by the tag alone.
                  SetItemKeyedInt16(anchored, kTableLabelKey, 1);
                  return result;
              }),
              0);
    EXPECT_EQ(FindTableLabelStyle(Ref(single)), styles.Root(kObjectStyle)) << "a frame without a style of its own";
    // Nothing is inserted here, yet the result is 0: clearing the stale label from a table that no
    // longer breaks is a complete run.
    EXPECT_EQ(Run([&] { return InsertContinuationLabels(Ref(single), style, WideString("c"), kTrue, kFalse); }), 0);
    EXPECT_EQ(FindTableLabelStyle(Ref(single)), kInvalidUID);
    EXPECT_EQ(tables.CellText(single, 1, 0), "b");
    // Labels reads the fixture's three-part table, not the short one.
    EXPECT_TRUE(Labels().empty()) << "the other table has none either";
}

TEST_F(ContinuationLabelsTest, AFailingRunLeavesTheOldLabelsExactlyAsTheyWere)
{
    ASSERT_EQ(Run([&] { return InsertContinuationLabels(Ref(table), style, WideString("old"), kTrue, kFalse); }), 0);
    // A cell style is a valid UID of the wrong kind, so the call fails on the style and not on a
    // missing object.
    const UID notAnObjectStyle = styles.Create(kCellStyle, "Cell");
    const std::string before = docs.Dump();
    EXPECT_EQ(Run([&] { return InsertContinuationLabels(Ref(table), notAnObjectStyle, WideString("new"), kTrue, kFalse); }), 1);
    // The dump covers the document as a whole, so this also rules out stray frames or stories left
    // by the failed attempt.
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"old1", "old2"}));
    // Not a table: nothing to reach.
    EXPECT_EQ(Run([&] { return InsertContinuationLabels(Ref(story), style, WideString("x"), kFalse, kFalse); }), 1);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(ContinuationLabelsTest, OnlyTheDocumentsOwnObjectStylesCountAsDefaults)
{
    EXPECT_TRUE(IsDefaultObjectStyle(db, styles.Root(kObjectStyle)));
    EXPECT_FALSE(IsDefaultObjectStyle(db, style));
    EXPECT_FALSE(IsDefaultObjectStyle(db, styles.Root(kCellStyle)));
    // A null database is answered with false even though the style itself would qualify.
    EXPECT_FALSE(IsDefaultObjectStyle(nullptr, styles.Root(kObjectStyle)));
    // Eleven shows the two-character form, ten followed by one; the cases above only reach one and
    // two.
    EXPECT_EQ(MakeLabelText(WideString("续"), kTrue, kTrue, 11), WideString("续十一"));
    // With no label text the number stands alone.
    EXPECT_EQ(MakeLabelText(WideString(""), kTrue, kFalse, 20), WideString("20"));
}

}  // namespace
