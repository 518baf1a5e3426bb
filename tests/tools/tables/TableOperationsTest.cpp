// The table toolbox's operations on a host document: scopes, separating tables, matching, row and column
// operations, tidying and splitting; each failure and cancel leaves the document exactly as before.
#include "Tables.h"
#include "UIDriver.h"
#include "common/CommandSequence.h"
#include "common/TableHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITable.h"
#include "host/document/ITextModel.h"
#include "tests/host/DocumentFixture.h"
#include "tools/tables/CellMatching.h"
#include "tools/tables/RowColumnOperations.h"
#include "tools/tables/SeparateTables.h"
#include "tools/tables/TableScope.h"
#include "tools/tables/TableSplitting.h"
#include "tools/tables/TableTidying.h"

namespace {

namespace d = host::driver;

// The operations are called directly on one frame's story, "before after", to which each test adds
// the tables it needs. Grids are written as one string per row with "|" between cells, and read
// back in the same form. Calls that may fail or be cancelled go through Run, because it is the
// sequence around them that restores the document; operations without it are tested for their
// result alone.
class TableToolsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "before after");
        story = docs.StoryOf(frame);
    }

    UIDList List(std::initializer_list<UID> uids) const
    {
        UIDList list(db);
        // The order given is kept, which matters to the tests where a stop or a cancel falls
        // between two tables.
        for (UID u : uids) list.Append(u);
        return list;
    }

    // Runs the work in the sequence "Table" as the toolbox does; returns its result.
    int32 Run(const std::function<int32()>& work)
    {
        int32 result = -1;
        // Passing the result on lets the sequence roll back on failure, while the test still sees
        // the number.
        RunInCommandSequence([&] { return result = work(); }, PMString("Table"));
        return result;
    }

    std::vector<std::string> Grid(UID t) const { return tables.Grid(t); }

    d::Tables tables{driver};
    UID frame, story;
};

// ---- scopes and access ----

TEST_F(TableToolsTest, SelectionScopeFollowsTheCellOrTheAnchorsSelected)
{
    // Each insertion moves the later text by one, so the anchors end up at 6, 8 and 9, the last
    // two side by side.
    const UID a = tables.InsertGrid(story, 6, {"x"});
    const UID b = tables.InsertGrid(story, 8, {"y"});
    const UID c = tables.InsertGrid(story, 9, {"z"});
    // The list is collected anew on each call, so it reflects the selection at that moment.
    const auto selected = [&] {
        UIDList list(db);
        CollectSelectedTables(&list);
        return std::vector<UID>(list.begin(), list.end());
    };
    docs.SelectText(story, 0, 12);  // over all three anchors
    EXPECT_EQ(selected(), (std::vector<UID>{a, b, c}));
    docs.SelectText(story, tables.CellTextStart(b, 0, 0), tables.CellTextStart(c, 0, 0) + 1);  // from b's cell out
    // Once the selection starts inside a cell, only that cell's table counts, even though the
    // range reaches into the next table.
    EXPECT_EQ(selected(), (std::vector<UID>{b}));
    docs.SelectText(story, 2, 2);  // a caret outside the tables
    EXPECT_TRUE(selected().empty());
    // The caret lies in no table, but it does name a story, and that is enough for the story
    // scope.
    EXPECT_EQ(CollectScopeTables(TableScope::Story).Length(), 3);
    docs.SelectTable(c);
    EXPECT_EQ(selected(), (std::vector<UID>{c}));
    docs.Deselect();
    // Without a selection there is no story to search, while the document scope needs none.
    EXPECT_EQ(CollectScopeTables(TableScope::Story).Length(), 0);
    EXPECT_EQ(CollectScopeTables(TableScope::Document).Length(), 3);
}

TEST_F(TableToolsTest, DocumentScopeFollowsTheStoryList)
{
    const UID first = docs.StoryOf(docs.AddTextFrame(2, PMRect(0, 0, 100, 100), "q"));
    // This table is created first but sits in the later story, so creation order would give the
    // opposite result.
    const UID late = tables.InsertGrid(first, 0, {"1"});
    const UID early = tables.InsertGrid(story, 0, {"2"});
    const UIDList list = CollectScopeTables(TableScope::Document);
    EXPECT_EQ(std::vector<UID>(list.begin(), list.end()), (std::vector<UID>{early, late}));
    UIDRef anchorStory;
    // The range covers the single anchor character at index 0.
    EXPECT_EQ(GetTableAnchorRange(Ref(early), &anchorStory), TextRangeRecord(0, 1));
    EXPECT_EQ(anchorStory, Ref(story));
    EXPECT_EQ(GetTableTextRange(Ref(story), nullptr), TextRangeRecord(0, 0));  // not a table
}

TEST_F(TableToolsTest, SeparatingGivesEachTableAParagraphOfItsOwn)
{
    struct Case {
        const char* text;
        int32 at;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"ab", 1, "a\r\x16\rb\r"},      // inside a paragraph: a return on each side
        {"a\rb", 2, "a\r\x16\rb\r"},    // after a return: only the one behind it
        {"ab", 0, "\x16\rab\r"},        // at the start of the story
        {"ab", 2, "ab\r\x16\r"},        // before the final return: only the one in front
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const UID s = docs.StoryOf(docs.AddTextFrame(2, PMRect(0, 0, 100, 100), c.text));
        const UID t = tables.InsertGrid(s, c.at, {"x"});
        EXPECT_EQ(IsolateTable(Ref(t)), 0);
        const std::string text = docs.Text(s);
        // The story text ends with the cell's text, "x" and the character closing the cell; those
        // two are cut off.
        EXPECT_EQ(text.substr(0, text.size() - 2), c.expected);  // the cell's text follows
        const std::string once = docs.Dump();
        EXPECT_EQ(IsolateTable(Ref(t)), 0);
        EXPECT_EQ(docs.Dump(), once) << "a separated table stays as it is";
    }
    // A story is not a table, so the call reports failure.
    EXPECT_EQ(IsolateTable(Ref(story)), 1);
}

TEST_F(TableToolsTest, TwoTablesInARowAreSeparatedByOneReturn)
{
    const UID s = docs.StoryOf(docs.AddTextFrame(2, PMRect(0, 0, 100, 100), "ab"));
    tables.InsertGrid(s, 1, {"x"});
    // The first anchor sits at index 1, so inserting at 2 puts the second directly behind it.
    tables.InsertGrid(s, 2, {"y"});
    EXPECT_EQ(Run([&] { return SeparateTablesInList(CollectScopeTables(TableScope::Document)); }), 0);
    // The return placed behind the first table already stands in front of the second, so no
    // additional one goes between them. Further out, "a" and "b" each keep one.
    EXPECT_EQ(docs.Text(s).substr(0, 8), "a\r\x16\r\x16\rb\r");
    EXPECT_EQ(docs.History().back(), "Table");
}

// ---- matching ----

TEST_F(TableToolsTest, MatchingCellsRowsAndColumns)
{
    const UID t = tables.InsertGrid(story, 0, {"a|b|c", "1 2|x|", "y|z|w", "3|4|5", "|6|v", "7|k|8"});
    // The first field is the pattern; the empty ones leave their filters off. The fourth is the
    // table style, as used further down.
    MatchInputs digits{WideString("\\d+"), {}, {}, {}, {}};
    std::vector<GridAddress> cells;
    ASSERT_EQ(FindMatchingCells(cells, Ref(t), digits), 0);
    // "1 2" is hit twice and listed once, at its first hit.
    EXPECT_EQ(cells, (std::vector<GridAddress>{{1, 0}, {3, 0}, {3, 1}, {3, 2}, {4, 1}, {5, 0}, {5, 2}}));
    std::vector<RowRange> rows;
    ASSERT_EQ(FindMatchingRows(rows, Ref(t), digits), 0);
    // A range is a first row and a count. Rows 3, 4 and 5 each contain a digit somewhere, so they
    // form one run {3, 3}; row 1 stands alone.
    EXPECT_EQ(rows, (std::vector<RowRange>{{1, 1}, {3, 3}}));
    std::vector<ColRange> cols;
    MatchInputs letters{WideString("[a-c]"), {}, {}, {}, {}};
    ASSERT_EQ(FindMatchingColumns(cols, Ref(t), letters), 0);
    // Each column matches through the top row, "a", "b" and "c", so the three join into one range.
    EXPECT_EQ(cols, (std::vector<ColRange>{{0, 3}}));
    // A first hit of length zero matches nothing; a table style other than the filter gives no match.
    rows.clear();
    // "q*" succeeds at the start of the first cell with nothing consumed, which must not count as
    // a match.
    ASSERT_EQ(FindMatchingRows(rows, Ref(t), MatchInputs{WideString("q*"), {}, {}, {}, {}}), 0);
    EXPECT_TRUE(rows.empty());
    // Starting from 1 shows that the call really writes 0 and does not just leave the variable
    // alone.
    int16 found = 1;
    // The story's UID serves as a style the table surely does not have. The pattern would match,
    // so only the filter can give 0.
    ASSERT_EQ(AnyCellMatches(found, Ref(t), MatchInputs{WideString(".+"), {}, {}, UID(story), {}}), 0);
    EXPECT_EQ(found, 0);
    EXPECT_EQ(FindMatchingRows(rows, Ref(story), digits), 1) << "not a table";
}

TEST_F(TableToolsTest, AMergedCellThatMatchesMakesOnlyItsTopRowMatch)
{
    const UID t = tables.InsertGrid(story, 0, {"1|a", "b|c", "d|2"});
    // The merge starts at row 0, column 0 and spans two rows and one column. Row 1 still has "c"
    // of its own but no longer a cell starting in column 0.
    tables.Merge(t, 0, 0, 2, 1);
    std::vector<RowRange> rows;
    ASSERT_EQ(FindMatchingRows(rows, Ref(t), MatchInputs{WideString("\\d"), {}, {}, {}, {}}), 0);
    EXPECT_EQ(rows, (std::vector<RowRange>{{0, 1}, {2, 1}}));
}

// ---- operations by match ----

TEST_F(TableToolsTest, DeleteMatchingRowsGoesFromTheLastRunAndKeepsTablesWhoseBodyWouldGo)
{
    // Rows 2 and 5 to 6 match. Deleting 5 to 6 first leaves row 2 where it was; the other way
    // round the later run would have moved up to 4 to 5.
    const UID t = tables.InsertGrid(story, 0, {"h", "a", "1", "b", "c", "2", "3", "d"});
    tables.SetHeaderRows(t, 1);
    // Both body rows match here, so deleting them would leave only the header; the table is passed
    // over and the run still succeeds.
    const UID all = tables.InsertGrid(story, 1, {"h", "1", "2"});
    tables.SetHeaderRows(all, 1);
    const MatchInputs digits{WideString("\\d"), {}, {}, {}, {}};
    EXPECT_EQ(Run([&] { return DeleteMatchingRowsIn(List({t, all}), digits); }), 0);
    EXPECT_EQ(Grid(t), (std::vector<std::string>{"h", "a", "b", "c", "d"}));
    EXPECT_EQ(Grid(all), (std::vector<std::string>{"h", "1", "2"}));
    // An empty list is a failure, unlike a table in which nothing matches.
    EXPECT_EQ(Run([&] { return DeleteMatchingRowsIn(List({}), digits); }), 1);
}

TEST_F(TableToolsTest, ACancelDuringTheSecondTableLeavesTheFirstUnchangedToo)
{
    const UID a = tables.InsertGrid(story, 0, {"1", "x"});
    const UID b = tables.InsertGrid(story, 1, {"2", "y"});
    const std::string before = docs.Dump();
    // Steps count from 0, so 1 cancels during the second table, after the first has been worked
    // on.
    d::CancelProgressAt(driver, 1, "Table");
    // The cancelled call returns 1, and the sequence then also undoes the row already deleted from
    // the first table.
    EXPECT_EQ(Run([&] { return DeleteMatchingRowsIn(List({a, b}), MatchInputs{WideString("\\d"), {}, {}, {}, {}}); }), 1);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(TableToolsTest, ConvertingMatchingRowsAndStylingThem)
{
    const UID cellStyle = styles.Create(kCellStyle, "Shade");
    struct Case {
        const char* name;
        RowConversion conversion;
        int32 header, footer;
    };
    const std::vector<Case> cases = {
        {"header to the first row of the last run", {true, false, false, cellStyle}, 8, 0},
        {"footer from the first run", {false, false, true, cellStyle}, 0, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows 3, 7 and 8 match, as the runs {3, 1} and {7, 2}. The header reaches through row 7,
        // which is 8 rows; the footer runs from row 3 to the end, which is 10 - 3 = 7 rows.
        const UID t = tables.InsertGrid(story, 0, {"a", "b", "c", "1", "d", "e", "f", "2", "3", "g"});
        ASSERT_EQ(Run([&] { return ConvertMatchingRowsIn(List({t}), MatchInputs{WideString("\\d"), {}, {}, {}, {}}, c.conversion); }), 0);
        InterfacePtr<ITableModel> model(Ref(t), UseDefaultIID());
        EXPECT_EQ(model->GetHeaderRows().count, c.header);
        EXPECT_EQ(model->GetFooterRows().count, c.footer);
        InterfacePtr<ITableStyleAccess> access(Ref(t), UseDefaultIID());
        const int32 styledFrom = c.header ? 0 : 3;
        // The style goes to the converted rows. In the header case row 8 matches too, but lies
        // behind the header and stays unstyled.
        const int32 styledTo = c.header ? 8 : 10;
        for (int32 r = 0; r < 10; ++r) EXPECT_EQ(access->GetCellStyle({r, 0}) == cellStyle, r >= styledFrom && r < styledTo) << r;
    }
    // A header reaching the end of the body converts nothing, but the rows are still styled.
    const UID t = tables.InsertGrid(story, 0, {"a", "1"});
    // The match is in the last row, so a header reaching it would take both rows and leave no
    // body.
    ASSERT_EQ(Run([&] { return ConvertMatchingRowsIn(List({t}), MatchInputs{WideString("\\d"), {}, {}, {}, {}}, {true, false, false, cellStyle}); }), 0);
    InterfacePtr<ITableModel> model(Ref(t), UseDefaultIID());
    EXPECT_EQ(model->GetHeaderRows().count, 0);
    InterfacePtr<ITableStyleAccess> access(Ref(t), UseDefaultIID());
    EXPECT_EQ(access->GetCellStyle({1, 0}), cellStyle);
}

TEST_F(TableToolsTest, ColumnsAndTablesByMatch)
{
    const UID t = tables.InsertGrid(story, 0, {"1|a|2|3", "b|c|d|e"});
    const UID kept = tables.InsertGrid(story, 1, {"4|5"});
    const UID plain = tables.InsertGrid(story, 2, {"x"});
    const MatchInputs digits{WideString("\\d"), {}, {}, {}, {}};
    // Columns 0, 2 and 3 match through the top row and are deleted. In the second table both
    // columns match, so it is left whole.
    EXPECT_EQ(Run([&] { return DeleteMatchingColumnsIn(List({t, kept}), digits); }), 0);
    EXPECT_EQ(Grid(t), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(Grid(kept), (std::vector<std::string>{"4|5"}));
    const UID tableStyle = styles.Create(kTableStyle, "Ruled");
    EXPECT_EQ(Run([&] { return StyleTablesOfMatchingCellsIn(List({kept, plain}), digits, tableStyle); }), 0);
    InterfacePtr<ITableStyleAccess> keptStyle(Ref(kept), UseDefaultIID()), plainStyle(Ref(plain), UseDefaultIID());
    EXPECT_EQ(keptStyle->GetTableStyle(), tableStyle);
    // An invalid UID means that the table never received a style.
    EXPECT_EQ(plainStyle->GetTableStyle(), kInvalidUID);
}

// ---- by position ----

TEST_F(TableToolsTest, PositionRanges)
{
    struct Case {
        const char* name;
        PositionChoice choice;
        int32 total;
        PositionResult result;
        std::vector<RowRange> ranges;
    };
    // Numbers count from 1 while ranges count from 0: "number 5" of 5 gives {4, 1}, and "last 2"
    // of 5 starts at 5 - 2 = 3. In block mode the fifth value is how many rows each block takes;
    // the first block case takes two and leaves one between, hence the starts 1, 4 and 7.
    const std::vector<Case> cases = {
        {"first 2", {PositionMode::FirstN, 2}, 5, PositionResult::kRanges, {{0, 2}}},
        {"first 0", {PositionMode::FirstN, 0}, 5, PositionResult::kStop, {}},
        {"last 2", {PositionMode::LastN, 2}, 5, PositionResult::kRanges, {{3, 2}}},
        {"last 6", {PositionMode::LastN, 6}, 5, PositionResult::kStop, {}},
        {"number 5", {PositionMode::NumberN, 5}, 5, PositionResult::kRanges, {{4, 1}}},
        {"number 6", {PositionMode::NumberN, 6}, 5, PositionResult::kStop, {}},
        {"blocks", {PositionMode::Blocks, 0, 1, 1, 2, 2}, 10, PositionResult::kRanges, {{1, 2}, {4, 2}, {7, 2}}},
        {"blocks longer than the table", {PositionMode::Blocks, 0, 0, 0, 3, 0}, 2, PositionResult::kSkip, {}},
        {"take 0", {PositionMode::Blocks, 0, 0, 1, 0, 0}, 10, PositionResult::kStop, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<RowRange> ranges;
        EXPECT_EQ(BuildPositionRanges(c.choice, c.total, ranges), c.result);
        // When the result is kStop or kSkip the list has to stay empty as well.
        EXPECT_EQ(ranges, c.ranges);
    }
}

TEST_F(TableToolsTest, DeletingRowsByPositionStopsAtATableTooShort)
{
    const UID a = tables.InsertGrid(story, 0, {"a", "b", "c", "d"});
    const UID b = tables.InsertGrid(story, 1, {"e", "f"});
    const UID c = tables.InsertGrid(story, 2, {"g", "h", "i", "j"});
    // The first table has four rows and keeps one. The second has only two, the same situation as
    // "last 6" of 5 above, which gives kStop.
    PositionChoice last3{PositionMode::LastN, 3};
    // Stopping is not a failure: the result is 0, so the rows deleted from the first table stay
    // deleted.
    EXPECT_EQ(Run([&] { return DeleteRowsByPositionIn(List({a, b, c}), last3); }), 0);
    EXPECT_EQ(Grid(a), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Grid(b), (std::vector<std::string>{"e", "f"}));
    EXPECT_EQ(Grid(c), (std::vector<std::string>{"g", "h", "i", "j"})) << "the run stopped at the short table";
    PositionChoice columns{PositionMode::NumberN, 1};
    EXPECT_EQ(Run([&] { return DeleteColumnsByPositionIn(List({a}), columns); }), 0);
    EXPECT_EQ(Grid(a), (std::vector<std::string>{"a"})) << "the only column stays";
}

// ---- tidying ----

TEST_F(TableToolsTest, BlankCellsRowsAndColumns)
{
    const UID t = tables.InsertGrid(story, 0, {" \t|x| ", "|| ", " x|y|"});
    // A cell holding nothing but returns is blank as well, so row 1 becomes wholly blank.
    tables.SetCellText(t, 1, 0, "\r\r");
    InterfacePtr<ITableModel> model(Ref(t), UseDefaultIID());
    EXPECT_TRUE(IsBlankCell(model.get(), {0, 0}, kTrue));
    EXPECT_TRUE(IsBlankCell(model.get(), {1, 0}, kTrue));
    EXPECT_FALSE(IsBlankCell(model.get(), {2, 0}, kTrue));
    // An address outside the table counts as blank.
    EXPECT_TRUE(IsBlankCell(model.get(), {9, 9}, kTrue));
    ASSERT_EQ(Run([&] { return DeleteEmptyRowsAndColumnsInList(List({t})); }), 0);
    // Row 1 and column 2 are gone. The cell at the top left is blank too, but its row and column
    // both hold text elsewhere, so it stays.
    EXPECT_EQ(Grid(t), (std::vector<std::string>{" \t|x", " x|y"}));

    const UID blank = tables.InsertGrid(story, 0, {" |", "|"});
    ASSERT_EQ(Run([&] { return DeleteEmptyRowsAndColumns(Ref(blank)); }), 0);
    EXPECT_FALSE(db->IsValidUID(blank)) << "a blank table goes with its anchor";
}

TEST_F(TableToolsTest, ABlankLastBodyRowUnderTextRollsTheWholePressBack)
{
    // The only body row is blank while the header has text, so the table is not blank as a whole,
    // yet removing the row would leave it without a body.
    const UID t = tables.InsertGrid(story, 0, {"head", ""});
    tables.SetHeaderRows(t, 1);
    const std::string before = docs.Dump();
    EXPECT_EQ(Run([&] { return DeleteEmptyRowsAndColumnsInList(List({t})); }), 1);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(TableToolsTest, DuplicatesUnmergingAndRunPasses)
{
    // Of the three equal rows the first is kept. The last row shares the "b" but differs in column
    // 1, so it is no duplicate.
    const UID t = tables.InsertGrid(story, 0, {"a|1", "b|2", "b|2", "b|2", "b|3"});
    ASSERT_EQ(Run([&] { return DeleteDuplicates(Ref(t), true); }), 0);
    EXPECT_EQ(Grid(t), (std::vector<std::string>{"a|1", "b|2", "b|3"}));
    tables.SetGraphicCell(t, 2, 1);
    // The comparison below sets the cell against itself, the one case where equal text would
    // otherwise be certain.
    InterfacePtr<ITableModel> model(Ref(t), UseDefaultIID());
    EXPECT_FALSE(CellsHaveEqualText(model.get(), {2, 1}, {2, 1})) << "a graphic cell equals nothing";

    const UID m = tables.InsertGrid(story, 1, {"p|q|r", "s|t|u"});
    tables.Merge(m, 0, 0, 2, 2);
    ASSERT_EQ(Run([&] { return UnmergeCellsInList(List({m})); }), 0);
    InterfacePtr<ITableModel> merged(Ref(m), UseDefaultIID());
    // Two rows of three columns make six cells; the merge of two by two had reduced them to three.
    EXPECT_EQ(merged->GetCellCount(), 6);

    const UID runs = tables.InsertGrid(story, 2, {"x|a", "|", "y|", "|b"});
    // Only column 0 is selected over the four rows, so the blank cells of column 1 have to stay
    // unmerged.
    docs.SelectCells(runs, 0, 0, 4, 1);
    ASSERT_EQ(Run([] { return MergeSelectedCellsWith(true, false, false); }), 0);
    // "^" marks a cell merged into the one above it. Each blank cell joins the filled cell over
    // it, and "y" starts a new run.
    EXPECT_EQ(Grid(runs), (std::vector<std::string>{"x|a", "^|", "y|", "^|b"}));
    docs.Deselect();
    const std::string before = docs.Dump();
    EXPECT_EQ(Run([] { return MergeSelectedCellsWith(true, true, false); }), 0) << "no table selected: nothing happens";
    EXPECT_EQ(docs.Dump(), before);
}

// ---- splitting ----

TEST_F(TableToolsTest, SplittingAtTheCursorRowOrColumn)
{
    // Each row begins with its own number, so the first cell shows where a part was cut.
    const UID t = tables.InsertGrid(story, 6, {"0|a|A|1|!", "1|b|B|2|@", "2|c|C|3|#", "3|d|D|4|$", "4|e|E|5|%", "5|f|F|6|^"});
    // A caret is enough; its row becomes the first row of the lower table, whatever column it
    // stands in.
    docs.SelectText(story, tables.CellTextStart(t, 3, 1), tables.CellTextStart(t, 3, 1));
    ASSERT_EQ(Run(SplitTableAtCursorRow), 0);
    const std::vector<UID> two = tables.TablesOf(story);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(Grid(two[0]).size(), 3u);
    EXPECT_EQ(Grid(two[1]).front(), "3|d|D|4|$");
    EXPECT_EQ(Grid(two[1]).size(), 3u);
    // The anchors are two apart: the upper table's anchor, one return, then the lower one's.
    EXPECT_EQ(tables.AnchorIndex(two[1]), tables.AnchorIndex(two[0]) + 2) << "one return between the tables";

    // The selected cell is in column 2 of the lower table, so the cut falls in front of that
    // column.
    docs.SelectCells(two[1], 0, 2, 1, 3);
    ASSERT_EQ(Run(SplitTableAtCursorColumn), 0);
    const std::vector<UID> three = tables.TablesOf(story);
    ASSERT_EQ(three.size(), 3u);
    // Entry 0 is the untouched upper table; entries 1 and 2 are the left and right parts of the
    // lower one.
    EXPECT_EQ(Grid(three[1]).front(), "3|d");
    EXPECT_EQ(Grid(three[2]).front(), "D|4|$");
}

TEST_F(TableToolsTest, RefusedSplitsLeaveTheDocumentAsItWas)
{
    const UID t = tables.InsertGrid(story, 0, {"h", "a", "b", "f"});
    tables.SetHeaderRows(t, 1);
    tables.SetFooterRows(t, 1);
    struct Case {
        const char* name;
        int32 row;
        bool alert;
    };
    // Row 0 has nothing above it to split off and is refused quietly. Row 3 is the footer, and its
    // refusal comes with the alert that header and footer may not be split.
    for (const Case& c : std::vector<Case>{{"first row", 0, false}, {"footer row", 3, true}, {"header row", 0, false}}) {
        SCOPED_TRACE(c.name);
        // Clearing inside the loop keeps the footer row's alert from being counted in the case
        // after it.
        d::ClearLogs(driver);
        docs.SelectCells(t, c.row, 0, c.row + 1, 1);
        const std::string before = docs.Dump();
        EXPECT_EQ(Run(SplitTableAtCursorRow), 1);
        EXPECT_EQ(docs.Dump(), before);
        EXPECT_EQ(!d::AlertLog(driver).empty(), c.alert);
        if (c.alert) {
            EXPECT_NE(d::AlertLog(driver).front().find("不允许拆分表头、表尾"), std::string::npos);
        }
    }
    docs.Deselect();
    // With nothing selected there is no cell to cut at, so the split fails rather than choosing a
    // column itself.
    EXPECT_EQ(Run(SplitTableAtCursorColumn), 1) << "no cursor";
}

}  // namespace
