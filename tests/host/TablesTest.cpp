// Tables: anchors and cell threads, edits of rows, columns and cells with exact rollback, layout across
// frames with repeated header and footer rows (turned in vertical stories), drawing, save and load.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <random>
#include <regex>

#include "DocumentFixture.h"
#include "Fonts.h"
#include "Footnotes.h"
#include "Tables.h"
#include "document/Document.h"
#include "document/DocumentsArea.h"
#include "document/HostCommands.h"
#include "output/Svg.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ICommandData.h"
#include "host/document/ITable.h"
#include "host/document/ITextFrame.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "host/document/Utils.h"

namespace {

class TablesTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "ab");
        story = docs.StoryOf(frame);
    }

    template <class I>
    InterfacePtr<I> Face(UID uid) const
    {
        return InterfacePtr<I>(static_cast<I*>(db->Instantiate(uid, I::kDefaultIID)));
    }

    // Runs `edit` inside a sequence that is then rolled back; the document must be exactly as before.
    void ExpectRolledBack(const std::function<ErrorCode()>& edit)
    {
        const std::string before = docs.Dump();
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        EXPECT_EQ(edit(), kSuccess);
        EXPECT_NE(docs.Dump(), before);
        CmdUtils::EndCommandSequence(seq);
        CmdUtils::RollBackCommandSequence(seq, mark);
        EXPECT_EQ(docs.Dump(), before);
    }

    host::driver::Tables tables{driver};
    UID frame, story;
};

TEST_F(TablesTest, CellThreadsFollowTheMainThreadInCellOrder)
{
    const UID t = tables.InsertGrid(story, 1, {"x|y", "z|"});
    EXPECT_EQ(docs.Text(story), "a\x16" "b\rx\ry\rz\r\r");
    InterfacePtr<ITextModel> text = Face<ITextModel>(story);
    EXPECT_EQ(text->GetPrimaryStoryThreadSpan(), 4);
    int32 start = 0, end = 0;
    UID owner;
    ASSERT_TRUE(text->GetStoryThreadRange(6, &start, &end, &owner));
    EXPECT_EQ(std::make_tuple(start, end, owner), std::make_tuple(6, 8, t));

    InterfacePtr<ITableTextContainer> container = Face<ITableTextContainer>(t);
    EXPECT_EQ(container->GetTextStart(), 4);
    EXPECT_EQ(container->GetTextSpan(), 7);
    int32 cellStart = 0;
    EXPECT_EQ(container->GetCellTextSpan(4, &cellStart), 1);  // the empty cell: its closing return alone
    EXPECT_EQ(cellStart, 10);
    InterfacePtr<ITableAnchor> anchor = Face<ITableAnchor>(t);
    EXPECT_EQ(anchor->GetAnchorTextIndex(), 1);
    InterfacePtr<ITableList> list = Face<ITableList>(story);
    EXPECT_EQ(list->GetTableAnchoredAt(1), t);
    EXPECT_FALSE(list->GetTableAnchoredAt(0).IsValid());

    // Typing into a cell grows its thread only; an anchor cannot be typed.
    const WideString yy("yy");
    ASSERT_EQ(text->Insert(6, &yy, 0), kSuccess);
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"x|yyy", "z|"}));
    const WideString anchorChar(std::u32string(1, U'\x16'));
    EXPECT_EQ(text->Insert(0, &anchorChar, 0), kInvalidParameterError);
}

TEST_F(TablesTest, DeletingTheAnchorDeletesTheTableAndUndoBringsItBack)
{
    const UID t = tables.InsertGrid(story, 1, {"x|y"});
    const std::string before = docs.Dump();
    InterfacePtr<ITextModel> text = Face<ITextModel>(story);
    ASSERT_EQ(text->Delete(0, 2), kSuccess);
    EXPECT_EQ(docs.Text(story), "b\r");
    EXPECT_FALSE(db->IsValidUID(t));
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), before);
}

struct RowEdit {
    const char* name;
    std::function<ErrorCode(ITableCommands&)> edit;
    std::vector<std::string> grid;
    int32 header, footer;
};

TEST_F(TablesTest, RowAndColumnEditsAndTheirRollback)
{
    const std::vector<RowEdit> cases = {
        {"delete rows", [](ITableCommands& c) { return c.DeleteRows({1, 2}); }, {"h|H", "c|C", "d|D", "f|F"}, 1, 1},
        {"delete a header row", [](ITableCommands& c) { return c.DeleteRows({0, 1}); }, {"a|A", "b|B", "c|C", "d|D", "f|F"}, 0, 1},
        {"delete columns", [](ITableCommands& c) { return c.DeleteColumns({0, 1}); }, {"H", "A", "B", "C", "D", "F"}, 1, 1},
        {"header rows grow down", [](ITableCommands& c) { return c.ConvertToHeaderRows({0, 3}); }, {"h|H", "a|A", "b|B", "c|C", "d|D", "f|F"}, 3, 1},
        {"footer rows grow up", [](ITableCommands& c) { return c.ConvertToFooterRows({3, 3}); }, {"h|H", "a|A", "b|B", "c|C", "d|D", "f|F"}, 1, 3},
        {"body rows from the header", [](ITableCommands& c) { return c.ConvertToBodyRows({0, 2}); }, {"h|H", "a|A", "b|B", "c|C", "d|D", "f|F"}, 0, 1},
    };
    for (const RowEdit& e : cases) {
        SCOPED_TRACE(e.name);
        const UID t = tables.InsertGrid(story, 0, {"h|H", "a|A", "b|B", "c|C", "d|D", "f|F"});
        tables.SetHeaderRows(t, 1);
        tables.SetFooterRows(t, 1);
        InterfacePtr<ITableCommands> cmds = Face<ITableCommands>(t);
        ExpectRolledBack([&] { return e.edit(*cmds); });
        ASSERT_EQ(e.edit(*cmds), kSuccess);
        EXPECT_EQ(tables.Grid(t), e.grid);
        InterfacePtr<ITableModel> model = Face<ITableModel>(t);
        EXPECT_EQ(model->GetHeaderRows().count, e.header);
        EXPECT_EQ(model->GetFooterRows().count, e.footer);
        docs.Undo();
    }
}

// Rows or columns of random tables deleted by sets of ranges (in any order, overlapping), against the grid with
// those lines taken out; refused sets change nothing, and undo puts the table back exactly.
TEST_F(TablesTest, RangesOfRowsOrColumnsGoInOneCommand)
{
    std::mt19937 random(5);
    auto pick = [&](int32 n) { return static_cast<int32>(random() % static_cast<uint32>(n)); };
    host::doc::Document* doc = host::doc::AsDocument(db);
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        const int32 rows = 1 + pick(7), cols = 1 + pick(5);
        std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(rows));
        std::vector<std::string> grid;
        for (int32 r = 0; r < rows; ++r) {
            std::string line;
            for (int32 c = 0; c < cols; ++c) {
                cells[static_cast<std::size_t>(r)].push_back(pick(4) ? std::to_string(r) + "." + std::to_string(c) : "");
                line += (c ? "|" : "") + cells[static_cast<std::size_t>(r)].back();
            }
            grid.push_back(line);
        }
        const UID t = tables.InsertGrid(story, 0, grid);
        const int32 header = rows > 2 ? pick(2) : 0, footer = rows > 2 ? pick(2) : 0;
        if (header) tables.SetHeaderRows(t, header);
        if (footer) tables.SetFooterRows(t, footer);
        const bool columns = round % 2 == 1;
        const int32 total = columns ? cols : rows;
        std::vector<char> goes(static_cast<std::size_t>(total), 0);
        std::vector<RowRange> rowRanges;
        std::vector<ColRange> colRanges;
        for (int32 k = 1 + pick(3); k > 0; --k) {
            const int32 start = pick(total), count = 1 + pick(std::min(3, total - start));
            std::fill_n(goes.begin() + start, count, char{1});
            if (columns) colRanges.push_back({start, count});
            else rowRanges.push_back({start, count});
        }
        int32 left = 0, headerLeft = 0, footerLeft = 0;
        for (int32 i = 0; i < total; ++i) {
            if (goes[static_cast<std::size_t>(i)]) continue;
            ++left;
            if (!columns && i < header) ++headerLeft;
            if (!columns && i >= rows - footer) ++footerLeft;
        }
        const std::string before = docs.Dump();
        InterfacePtr<ITableCommands> cmds = Face<ITableCommands>(t);
        const ErrorCode result = columns ? cmds->DeleteColumnRanges(colRanges) : cmds->DeleteRowRanges(rowRanges);
        if (left == 0 || headerLeft + footerLeft >= left) {
            EXPECT_EQ(result, kInvalidParameterError);
            EXPECT_EQ(docs.Dump(), before);
            continue;
        }
        ASSERT_EQ(result, kSuccess);
        std::vector<std::string> expected;
        for (int32 r = 0; r < rows; ++r) {
            if (!columns && goes[static_cast<std::size_t>(r)]) continue;
            std::string line;
            bool first = true;
            for (int32 c = 0; c < cols; ++c) {
                if (columns && goes[static_cast<std::size_t>(c)]) continue;
                line += (first ? "" : "|") + cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
                first = false;
            }
            expected.push_back(line);
        }
        EXPECT_EQ(tables.Grid(t), expected);
        InterfacePtr<ITableModel> model = Face<ITableModel>(t);
        EXPECT_EQ(model->GetHeaderRows().count, columns ? header : headerLeft);
        EXPECT_EQ(model->GetFooterRows().count, columns ? footer : footerLeft);
        EXPECT_EQ(host::doc::Document::ReadFile(doc->FileText(), "reloaded")->Dump(), doc->Dump());
        EXPECT_EQ(docs.History().back(), columns ? "Delete Columns" : "Delete Rows");
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Dump(), before);
    }
}

TEST_F(TablesTest, AMergedCellThatLosesItsTopRowMovesItsTextInCellOrder)
{
    // The merged cell over rows 0-1 and columns 1-2 comes before d in cell order; once row 0 goes, after it.
    const UID t = tables.InsertGrid(story, 0, {"a|b|c", "d|e|f", "g|h|i"});
    InterfacePtr<ITableCommands> cmds = Face<ITableCommands>(t);
    ASSERT_EQ(cmds->MergeCells({0, 1, 2, 3}), kSuccess);
    const std::string before = docs.Dump();
    ASSERT_EQ(cmds->DeleteRowRanges({{2, 1}, {0, 1}}), kSuccess);
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"d|b\rc\re\rf|^"}));
    InterfacePtr<ITableModel> model = Face<ITableModel>(t);
    EXPECT_EQ(model->GetCellArea({0, 2}), (GridArea{0, 1, 1, 3}));
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(TablesTest, RefusedEditsChangeNothing)
{
    const UID t = tables.InsertGrid(story, 0, {"h", "a", "f"});
    tables.SetHeaderRows(t, 1);
    tables.SetFooterRows(t, 1);
    InterfacePtr<ITableCommands> cmds = Face<ITableCommands>(t);
    const std::string before = docs.Dump();
    EXPECT_EQ(cmds->DeleteRows({0, 3}), kInvalidParameterError);   // every row
    EXPECT_EQ(cmds->DeleteRows({1, 1}), kInvalidParameterError);   // the last body row
    EXPECT_EQ(cmds->DeleteColumns({0, 1}), kInvalidParameterError);
    EXPECT_EQ(cmds->DeleteRowRanges({}), kInvalidParameterError);
    EXPECT_EQ(cmds->DeleteRowRanges({{0, 1}, {2, 0}}), kInvalidParameterError);  // an empty range
    EXPECT_EQ(cmds->DeleteRowRanges({{0, 1}, {2, 2}}), kInvalidParameterError);  // past the end
    EXPECT_EQ(cmds->DeleteColumnRanges({{-1, 1}}), kInvalidParameterError);
    EXPECT_EQ(cmds->ConvertToHeaderRows({0, 2}), kInvalidParameterError);
    EXPECT_EQ(cmds->ConvertToFooterRows({1, 1}), kInvalidParameterError);  // would leave no body row
    EXPECT_EQ(cmds->ResizeRows({0, 1}, 2.0), kInvalidParameterError);
    EXPECT_EQ(cmds->ApplyCellStyle({0, 0, 1, 1}, story), kInvalidParameterError);  // not a cell style
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(TablesTest, MergedCellsShrinkWithTheirRowsAndUnmergeIntoEmptyCells)
{
    const UID t = tables.InsertGrid(story, 0, {"a|b|c", "d|e|f", "g|h|i"});
    InterfacePtr<ITableCommands> cmds = Face<ITableCommands>(t);
    ASSERT_EQ(cmds->MergeCells({0, 0, 2, 2}), kSuccess);
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"a\rb\rd\re|^|c", "^|^|f", "g|h|i"}));
    InterfacePtr<ITableModel> model = Face<ITableModel>(t);
    EXPECT_EQ(model->GetSpanCount({1, 1}), 4);
    EXPECT_EQ(model->GetCellArea({1, 1}), (GridArea{0, 0, 2, 2}));
    EXPECT_EQ(cmds->MergeCells({1, 1, 3, 3}), kInvalidParameterError);  // cuts the merged cell

    ASSERT_EQ(cmds->DeleteRows({1, 1}), kSuccess);
    EXPECT_EQ(model->GetCellArea({0, 1}), (GridArea{0, 0, 1, 2}));
    ASSERT_EQ(cmds->UnmergeCell({0, 1}), kSuccess);
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"a\rb\rd\re||c", "g|h|i"}));
}

TEST_F(TablesTest, ManyAreasMergeAndManyCellsUnmergeInOneUndoStep)
{
    const UID t = tables.InsertGrid(story, 0, {"a|b|c", "|e|", "g||i", "j|k|l"});
    InterfacePtr<ITableCommands> cmds = Face<ITableCommands>(t);
    const std::string before = docs.Dump();
    // Overlapping areas, an area outside the table, an area cutting a merged cell: refused, nothing changes.
    EXPECT_EQ(cmds->MergeCellAreas({{0, 0, 2, 1}, {1, 0, 3, 1}}), kInvalidParameterError);
    EXPECT_EQ(cmds->MergeCellAreas({{0, 0, 2, 1}, {3, 2, 5, 3}}), kInvalidParameterError);
    EXPECT_EQ(cmds->UnmergeCells({{0, 0}, {4, 0}}), kInvalidParameterError);
    EXPECT_EQ(docs.Dump(), before);

    ASSERT_EQ(cmds->MergeCellAreas({{0, 0, 2, 1}, {2, 1, 3, 3}, {0, 2, 2, 3}, {3, 0, 4, 1}}), kSuccess);
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"a|b|c", "^|e|^", "g|i|^", "j|k|l"}));
    InterfacePtr<ITableModel> model = Face<ITableModel>(t);
    EXPECT_EQ(model->GetCellArea({2, 2}), (GridArea{2, 1, 3, 3}));
    EXPECT_EQ(cmds->MergeCellAreas({{1, 1, 3, 2}}), kInvalidParameterError) << "cuts the merged cell";
    const std::string merged = docs.Dump();
    docs.Undo();
    EXPECT_EQ(docs.Dump(), before) << "all areas went in one undo step";
    docs.Redo();
    EXPECT_EQ(docs.Dump(), merged);

    ASSERT_EQ(cmds->UnmergeCells({{1, 0}, {2, 2}, {3, 1}}), kSuccess);
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"a|b|c", "|e|^", "g|i|", "j|k|l"}));
    EXPECT_EQ(model->GetCellCount(), 11);
    docs.Undo();
    EXPECT_EQ(docs.Dump(), merged);
}

TEST_F(TablesTest, JoiningACellMergesItIntoTheAnchorCell)
{
    const UID t = tables.InsertGrid(story, 0, {"a|b", "|c", "|d"});
    InterfacePtr<ITableModel> model = Face<ITableModel>(t);
    EXPECT_FALSE(model->IsCellContentEmpty({0, 0}));
    EXPECT_TRUE(model->IsCellContentEmpty({1, 0}));
    EXPECT_EQ(model->JoinCell({1, 0}, 30, {0, 0, 1, 1}), kInvalidParameterError);
    ASSERT_EQ(model->JoinCell({1, 0}, 31, {0, 0, 1, 1}), kSuccess);
    ASSERT_EQ(model->JoinCell({2, 0}, 31, {0, 0, 1, 1}), kSuccess);
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"a|b", "^|c", "^|d"}));
}

TEST_F(TablesTest, PartsRepeatHeaderAndFooterRowsAcrossThreadedFrames)
{
    InstallFixedFont();
    // Rows of one 12 pt line are 22.4 pt high (14.4 and the cell's insets of 4 pt above and below); header and
    // footer rows come in every part.
    const UID a = docs.AddTextFrame(2, PMRect(10, 10, 200, 150), "");
    const UID b = docs.AddTextFrame(2, PMRect(10, 160, 200, 390), "after");
    docs.Link(a, b);
    const UID s = docs.StoryOf(a);
    std::vector<std::string> grid{"H"};
    for (int i = 1; i <= 10; ++i) grid.push_back(std::to_string(i));
    grid.push_back("F");
    const UID t = tables.InsertGrid(s, 0, grid);
    tables.SetHeaderRows(t, 1);
    tables.SetFooterRows(t, 1);

    InterfacePtr<ITableLayout> layout = Face<ITableLayout>(t);
    ASSERT_EQ(layout->GetPartCount(), 2);
    const TablePart first = layout->GetPart(0), second = layout->GetPart(1);
    ASSERT_EQ(first.rows.size(), 6u);  // 140 pt: header, four body rows, footer
    EXPECT_EQ(first.rows.front().row, 0);
    EXPECT_FALSE(first.rows.front().isBody);
    EXPECT_EQ(first.rows[4].row, 4);
    EXPECT_TRUE(first.rows[4].isBody);
    EXPECT_EQ(first.rows.back().row, 11);
    EXPECT_NEAR(first.rows.back().height.Value(), 22.4, 1e-9);
    ASSERT_EQ(second.rows.size(), 8u);  // header, rows 5 to 10, footer
    EXPECT_EQ(second.rows[1].row, 5);
    EXPECT_EQ(second.frame, host::doc::AsDocument(db)->Get(b)->children.front());
    EXPECT_EQ(first.inner.Top().Value(), first.outer.Top().Value() + 0.5);

    // The anchor lies in the first frame, the text after the table in the second.
    InterfacePtr<IFrameList> frames = Face<IFrameList>(s);
    EXPECT_EQ(frames->GetFrameIndexContaining(0), 0);
    EXPECT_EQ(frames->GetFrameIndexContaining(1), 1);

    // Each cell's text is composed once, where its row first appears: the header cell in the first frame, rows
    // 5 and 10 in the second, five rows apart.
    InterfacePtr<IComposedLines> lines = Face<IComposedLines>(s);
    const int32 head = tables.CellTextStart(t, 0, 0), five = tables.CellTextStart(t, 5, 0), ten = tables.CellTextStart(t, 10, 0);
    const ComposedLine headLine = lines->GetLine(lines->FindLine(head));
    const ComposedLine fiveLine = lines->GetLine(lines->FindLine(five + 1));
    const ComposedLine tenLine = lines->GetLine(lines->FindLine(ten));
    EXPECT_EQ(headLine.frame, first.frame);
    EXPECT_EQ(headLine.textStart, head);
    EXPECT_EQ(fiveLine.textStart, five);
    EXPECT_EQ(tenLine.frame, second.frame);
    EXPECT_EQ(tenLine.span, 3);
    EXPECT_NEAR((tenLine.origin.Y() - fiveLine.origin.Y()).Value(), 5 * 22.4, 1e-9);
    EXPECT_NEAR(tenLine.width.Value(), 12.0, 1e-9);
    EXPECT_EQ(frames->GetFrameIndexContaining(head), 0);
    EXPECT_EQ(frames->GetFrameIndexContaining(ten), 1);
    const std::string svg = docs.RenderSvg();
    EXPECT_NE(svg.find("data-table=\"" + std::to_string(t.Get()) + "\""), std::string::npos);
    EXPECT_TRUE(DrawsOutline(svg, "1", "matrix(12 0 0 12 " + host::doc::SvgNumber(tenLine.origin.X().Value()) + " " + host::doc::SvgNumber(tenLine.origin.Y().Value()) + ")")) << svg;
    EXPECT_NE(svg.find("data-char=\"H\""), svg.rfind("data-char=\"H\""));  // the header row drawn in both parts
}

TEST_F(TablesTest, VerticalStoriesTurnTheirTablesRowsLeftwardsColumnsDown)
{
    InstallFixedFont();
    // Two frames 140 and 215 pt wide on the first page and the pasteboard left of it (whose coordinates are the
    // pasteboard's), the table's rows 22.4 pt across the lines (a line and the cell's insets): the first frame
    // takes the header, four body rows and the footer (134.4 pt), the second the header, rows 5 to 10 and the
    // footer (179.2 pt), then the return after the table and "after", a line each, left of them.
    const UID a = docs.AddTextFrame(1, PMRect(160, 10, 300, 300), "");
    const UID b = docs.AddTextFrame(1, PMRect(-60, 10, 155, 300), "after");
    docs.Link(a, b);
    const UID s = docs.StoryOf(a);
    InterfacePtr<IVerticalStory> vertical = Face<IVerticalStory>(s);
    ASSERT_EQ(vertical->SetVertical(kTrue), kSuccess);
    std::vector<std::string> grid{"H|h"};
    for (int i = 1; i <= 10; ++i) grid.push_back(std::to_string(i) + "|x");
    grid.push_back("F|f");
    const UID t = tables.InsertGrid(s, 0, grid, 40);
    tables.SetHeaderRows(t, 1);
    tables.SetFooterRows(t, 1);

    InterfacePtr<ITableLayout> layout = Face<ITableLayout>(t);
    ASSERT_EQ(layout->GetPartCount(), 2);
    const TablePart first = layout->GetPart(0), second = layout->GetPart(1);
    ASSERT_EQ(first.rows.size(), 6u);
    EXPECT_EQ(first.rows[4].row, 4);
    EXPECT_EQ(first.rows.back().row, 11);
    const auto near = [](const PMRect& r, double left, double top, double right, double bottom) {
        return std::abs(r.Left().Value() - left) < 1e-9 && std::abs(r.Top().Value() - top) < 1e-9 &&
               std::abs(r.Right().Value() - right) < 1e-9 && std::abs(r.Bottom().Value() - bottom) < 1e-9;
    };
    // The columns run down from the frame's top (two of 40 pt), the rows leftwards from its right edge.
    EXPECT_TRUE(near(first.inner, 300 - 6 * 22.4, 10, 300, 90)) << first.inner.Left().Value();
    EXPECT_TRUE(near(first.outer, 300 - 6 * 22.4 - 0.5, 9.5, 300.5, 90.5));
    ASSERT_EQ(second.rows.size(), 8u);
    EXPECT_EQ(second.rows[1].row, 5);
    EXPECT_EQ(second.frame, host::doc::AsDocument(db)->Get(b)->children.front());
    EXPECT_TRUE(near(second.inner, 155 - 8 * 22.4, 10, 155, 90)) << second.inner.Left().Value();

    InterfacePtr<IFrameList> frames = Face<IFrameList>(s);
    EXPECT_EQ(frames->GetFrameIndexContaining(0), 0) << "the anchor";
    EXPECT_EQ(frames->GetFrameIndexContaining(1), 1) << "the text after the table";
    // Lines run down, their em column at their right side: "after" one line left of the last part; the cells'
    // lines from their cell's right side and top, inset by 4 pt, the second column's 40 pt further down than the
    // first's.
    InterfacePtr<IComposedLines> lines = Face<IComposedLines>(s);
    InterfacePtr<IGeometry> geometry = Face<IGeometry>(b);
    const PMMatrix toPasteboard = geometry->GetInnerToPasteboardMatrix();
    const ComposedLine after = lines->GetLine(lines->FindLine(2));
    EXPECT_TRUE(after.vertical);
    EXPECT_EQ(after.textStart, 2);
    EXPECT_NEAR(toPasteboard.Transform(after.origin).X().Value(), 155 - 8 * 22.4 - 14.4 - 12, 1e-9);
    const ComposedLine five = lines->GetLine(lines->FindLine(tables.CellTextStart(t, 5, 0)));
    const ComposedLine fiveRight = lines->GetLine(lines->FindLine(tables.CellTextStart(t, 5, 1)));
    EXPECT_TRUE(five.vertical);
    EXPECT_EQ(five.frame, second.frame);
    const PMPoint at = toPasteboard.Transform(five.origin);
    EXPECT_NEAR(at.X().Value(), 155 - 22.4 - 4 - 12, 1e-9) << "row 5 comes second, after the header";
    EXPECT_NEAR(at.Y().Value(), 10 + 4 + 12, 1e-9);
    EXPECT_NEAR((fiveRight.origin.Y() - five.origin.Y()).Value(), 40, 1e-9);
    EXPECT_EQ(fiveRight.origin.X(), five.origin.X());
    // Drawn turned: "10" set down its line (each character at its own place, one x), the header cell as tall as
    // the column.
    const std::string svg = docs.RenderSvg();
    std::smatch ten;
    ASSERT_TRUE(std::regex_search(svg, ten, std::regex(R"re(<use data-char="1" xlink:href="#[^"]+" transform="matrix\(0 12 -12 0 ([-\d.]+) ([-\d.]+)\)"/>\s*<use data-char="0" xlink:href="#[^"]+" transform="matrix\(0 12 -12 0 ([-\d.]+) ([-\d.]+)\)"/>)re")))
        << svg;
    EXPECT_EQ(ten[1], ten[3]);
    EXPECT_NEAR(std::stod(ten[4]) - std::stod(ten[2]), 6, 1e-3);
    EXPECT_TRUE(std::regex_search(svg, std::regex(R"(<rect data-cell="0,0" x="[^"]+" y="[^"]+" width="22.4" height="40")"))) << svg;
}

TEST_F(TablesTest, CellTextKeepsTheCellInsetsClearOfTheRules)
{
    InstallFixedFont();
    // Columns of 40 pt: a cell's text wraps at 32 pt (5 letters of 6 pt), and a row is as tall as its tallest
    // cell's lines and the insets above and below them; in a vertical story the same holds turned.
    for (const bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        const UID s = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 390), ""));
        if (vertical) {
            ASSERT_EQ(Face<IVerticalStory>(s)->SetVertical(kTrue), kSuccess);
        }
        const UID t = tables.InsertGrid(s, 0, {"abcdefgh|x", "一|二"}, 40);
        InterfacePtr<ITableLayout> layout = Face<ITableLayout>(t);
        ASSERT_EQ(layout->GetPartCount(), 1);
        const TablePart part = layout->GetPart(0);
        ASSERT_EQ(part.rows.size(), 2u);
        EXPECT_NEAR(part.rows[0].height.Value(), 4 + 2 * 14.4 + 4, 1e-9);
        EXPECT_NEAR(part.rows[1].height.Value(), 4 + 14.4 + 4, 1e-9);
        InterfacePtr<IComposedLines> lines = Face<IComposedLines>(s);
        for (int32 row = 0; row < 2; ++row) {
            for (int32 col = 0; col < 2; ++col) {
                // The cell's box: across the rows (leftwards in a vertical story) and down or across the columns.
                const double rowStart = row == 0 ? 0 : part.rows[0].height.Value(), rowDepth = part.rows[static_cast<std::size_t>(row)].height.Value();
                const PMRect box = vertical ? PMRect(part.inner.Right() - rowStart - rowDepth, part.inner.Top() + 40 * col,
                                                     part.inner.Right() - rowStart, part.inner.Top() + 40 * (col + 1))
                                            : PMRect(part.inner.Left() + 40 * col, part.inner.Top() + rowStart, part.inner.Left() + 40 * (col + 1),
                                                     part.inner.Top() + rowStart + rowDepth);
                const int32 start = tables.CellTextStart(t, row, col);
                const int32 end = start + static_cast<int32>(host::unicode::DecodeUTF8(tables.CellText(t, row, col)).size());
                for (int32 n = lines->FindLine(start); n >= 0 && n < lines->GetLineCount(); ++n) {
                    const ComposedLine line = lines->GetLine(n);
                    if (line.textStart >= end) break;
                    for (const ComposedGlyph& g : line.glyphs) {
                        if (g.advance.Value() <= 0) continue;
                        // The glyph's em box: a line's em lies one em above the baseline (a vertical line's em
                        // column one em wide, right of its origin, each character's place from one em above the
                        // origin plus its x).
                        const PMPoint o = GlyphOrigin(line, g);
                        const double top = (line.origin.Y() + g.x).Value() - 12;
                        const PMRect em = vertical ? PMRect(o.X(), top, o.X() + 12, top + g.advance)
                                                   : PMRect(o.X(), o.Y() - 12, o.X() + g.advance, o.Y());
                        const std::string at = std::to_string(row) + "," + std::to_string(col) + " text " + std::to_string(g.textIndex);
                        EXPECT_GE(em.Left().Value(), box.Left().Value() + 4 - 1e-9) << at;
                        EXPECT_LE(em.Right().Value(), box.Right().Value() - 4 + 1e-9) << at;
                        EXPECT_GE(em.Top().Value(), box.Top().Value() + 4 - 1e-9) << at;
                        EXPECT_LE(em.Bottom().Value(), box.Bottom().Value() - 4 + 1e-9) << at;
                    }
                    // The first line starts at the insets.
                    if (line.textStart == start) {
                        EXPECT_NEAR((vertical ? box.Right() - line.origin.X() - 12 : line.origin.X() - box.Left()).Value(), 4, 1e-9);
                    }
                }
            }
        }
        const ComposedLine wrapped = lines->GetLine(lines->FindLine(tables.CellTextStart(t, 0, 0)));
        EXPECT_EQ(wrapped.span, 5);
    }
}

TEST_F(TablesTest, TableTextIsDrawnAsTheOutlinesOfItsFont)
{
    // With fonts installed, cell text is drawn like all other text: as outlines of the font its attributes name,
    // the host's default font where they name none; no character of the table is left as bare text.
    host::driver::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fonts");
    const UID t = tables.InsertGrid(story, 1, {"A一|二A"}, 40);
    const std::string svg = docs.RenderSvg();
    const auto from = svg.find("<g data-table=\"" + std::to_string(t.Get()) + "\">");
    ASSERT_NE(from, std::string::npos) << svg;
    const std::string table = svg.substr(from, svg.find("</g>", from) - from);
    EXPECT_EQ(table.find("<text"), std::string::npos) << table;
    std::size_t outlines = 0;
    for (auto at = table.find("<use data-char="); at != std::string::npos; at = table.find("<use data-char=", at + 1)) ++outlines;
    EXPECT_EQ(outlines, 4u) << table;
}

TEST_F(TablesTest, TheFinalReturnAfterATableIsSetWithItAndTakesNoLine)
{
    // A frame 100 pt deep and a table of one 90 pt row: no room for another line below it.
    const UID a = docs.AddTextFrame(2, PMRect(10, 10, 200, 110), "");
    const UID s = docs.StoryOf(a);
    const UID t = tables.InsertGrid(s, 0, {"x"});
    tables.SetRowHeight(t, 0, 90);
    InterfacePtr<IComposedLines> lines = Face<IComposedLines>(s);
    EXPECT_FALSE(lines->IsOverset());
    EXPECT_EQ(lines->GetComposedSpan(), 2) << "the anchor and the final return";
    InterfacePtr<IFrameList> frames = Face<IFrameList>(s);
    EXPECT_EQ(frames->GetFrameIndexContaining(1), 0);
    InterfacePtr<ITextFrameColumn> column(frames->QueryNthFrame(0));
    EXPECT_EQ(column->TextSpan(), 2);

    // A return that does not end the story still starts a line below the table.
    InterfacePtr<ITextModel> model = Face<ITextModel>(s);
    const WideString more("\rmore");
    ASSERT_EQ(model->Insert(1, &more), kSuccess);
    EXPECT_TRUE(lines->IsOverset());
}

TEST_F(TablesTest, ATableTooTallForAnyFrameIsOverset)
{
    const UID t = tables.InsertGrid(story, 0, {"x"});
    tables.SetRowHeight(t, 0, 500);
    InterfacePtr<ITableLayout> layout = Face<ITableLayout>(t);
    EXPECT_EQ(layout->GetPartCount(), 0);
    InterfacePtr<IComposedLines> lines = Face<IComposedLines>(story);
    EXPECT_TRUE(lines->IsOverset());
}

TEST_F(TablesTest, CopiedAndMovedTextTakesItsTablesAlong)
{
    const UID t = tables.InsertGrid(story, 1, {"x|y"});
    const UID other = docs.StoryOf(docs.AddTextFrame(2, PMRect(0, 0, 200, 200), "q"));
    ASSERT_EQ(db->IsValidUID(other), kTrue);
    host::doc::Document* doc = host::doc::AsDocument(db);
    ASSERT_EQ(doc->CopyMainRange(story, 1, 2, other, 0), kSuccess);
    const std::vector<UID> copies = tables.TablesOf(other);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0], t);
    EXPECT_EQ(tables.Grid(copies[0]), (std::vector<std::string>{"x|y"}));
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"x|y"}));

    // Linking frames appends the second story, its tables after the first story's.
    const UID g = docs.AddTextFrame(1, PMRect(0, 0, 50, 50), "");
    tables.InsertGrid(docs.StoryOf(g), 0, {"m"});
    docs.Link(frame, g);
    const std::vector<UID> joined = tables.TablesOf(story);
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[0], t);
    EXPECT_EQ(tables.Grid(joined[1]), (std::vector<std::string>{"m"}));
    EXPECT_EQ(tables.AnchorIndex(joined[1]), 4);
}

// A table made with its cells' texts holds them in cell order, with the attributes of the character its anchor
// goes before; texts that are not one a cell or that a story cannot hold make no table and change nothing.
TEST_F(TablesTest, ATableMadeWithItsTextsHoldsThemInCellOrder)
{
    styles.SetLocal(story, 1, 2, "point-size", "18");
    host::doc::Document* doc = host::doc::AsDocument(db);
    const std::string before = docs.Dump();
    struct Refused {
        const char* name;
        std::vector<std::u32string> texts;
    };
    const std::vector<Refused> refused = {
        {"one text too few", {U"1", U"2", U"3", U"4", U"5"}},
        {"a table anchor", {U"1", U"2", U"\x16", U"4", U"5", U"6"}},
        {"a lone surrogate", {U"1", U"2", U"3", std::u32string(1, char32_t(0xD800)), U"5", U"6"}},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(doc->NewTable(story, 1, 3, 2, 12.0, 40.0, r.texts).IsValid());
        EXPECT_EQ(docs.Dump(), before);
    }
    // Given joined, each cell's length reaches its closing return and the lengths cover the text exactly.
    struct RefusedJoined {
        const char* name;
        std::u32string text;
        std::vector<int32> lengths;
    };
    const std::vector<RefusedJoined> refusedJoined = {
        {"one length too few", U"1\r2\r3\r4\r5\r6\r", {2, 2, 2, 2, 4}},
        {"a cell not closed by a return", U"1\r2\r3\r4\r5\r6\r", {2, 2, 2, 1, 3, 2}},
        {"an empty length", U"1\r2\r3\r4\r5\r6\r", {2, 2, 2, 2, 4, 0}},
        {"lengths short of the text", U"1\r2\r3\r4\r5\r6\r7\r", {2, 2, 2, 2, 2, 2}},
        {"lengths past the text", U"1\r2\r3\r4\r5\r6\r", {2, 2, 2, 2, 2, 3}},
        {"a table anchor", U"1\r2\r\x16\r4\r5\r6\r", {2, 2, 2, 2, 2, 2}},
    };
    for (const RefusedJoined& r : refusedJoined) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(doc->NewTable(story, 1, 3, 2, 12.0, 40.0, r.text, r.lengths).IsValid());
        EXPECT_EQ(docs.Dump(), before);
    }
    const UID t = doc->NewTable(story, 1, 3, 2, 12.0, 40.0, {U"r1", U"", U"\u6C49\u5B57", U"x\ry", U"", U"6"});
    ASSERT_TRUE(t.IsValid());
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"r1|", "\xE6\xB1\x89\xE5\xAD\x97|x\ry", "|6"}));
    EXPECT_EQ(docs.Text(story), "a\x16" "b\rr1\r\r\u6C49\u5B57\rx\ry\r\r6\r");
    for (const auto& [row, col] : std::vector<std::pair<int32, int32>>{{0, 0}, {1, 1}, {2, 0}}) {
        SCOPED_TRACE(std::to_string(row) + "," + std::to_string(col));
        const int32 start = tables.CellTextStart(t, row, col);
        EXPECT_EQ(styles.Effective(story, start, "point-size"), "18");
    }
    EXPECT_EQ(host::doc::Document::ReadFile(doc->FileText(), "reloaded")->Dump(), doc->Dump());
}

// Text holding two tables, moved or copied into a story between two tables of its own: the tables come among
// the others in anchor order with their cells' texts and attributes; a move takes the item anchored in a cell
// along, a copy makes new tables and anchors nothing; both stories stay sound for a reload, and the command is
// undone exactly.
TEST_F(TablesTest, MovedAndCopiedTablesKeepTheirCellsAmongTheTargetsTables)
{
    const UID s = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 400, 290, 590), "p\rq\rr"));
    const UID second = tables.InsertGrid(s, 2, {"c|d"});
    const UID first = tables.InsertGrid(s, 0, {"a|b", "e|f"});
    styles.SetLocal(s, tables.CellTextStart(first, 0, 1), tables.CellTextStart(first, 0, 1) + 1, "point-size", "18");
    InterfacePtr<ITextModel> source = Face<ITextModel>(s);
    const WideString object(std::u32string(1, U'\uFFFC'));
    ASSERT_EQ(source->Insert(tables.CellTextStart(first, 1, 0), &object, 0), kSuccess);
    const UID box = docs.AddRectangle(1, PMRect(0, 0, 10, 10));
    const UID wrapper = docs.Anchor(s, tables.CellTextStart(first, 1, 0), box);
    const UID after = tables.InsertGrid(story, 2, {"z"});
    const UID ahead = tables.InsertGrid(story, 0, {"y"});
    ASSERT_EQ(docs.Text(story).substr(0, 5), "\x16" "ab\x16\r");
    host::doc::Document* doc = host::doc::AsDocument(db);
    const auto sound = [&] { return host::doc::Document::ReadFile(doc->FileText(), "reloaded")->Dump() == doc->Dump(); };

    for (const bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copy" : "move");
        const std::string before = docs.Dump();
        const RangeData range{0, 4, 0}, target{2, 2, 0};  // both tables and the paragraph between, before "b"
        Utils<ITextUtils> text;
        InterfacePtr<ICommand> cmd(copy ? text->MakeCopyRangeCmd(Ref(s), Ref(story), range, target, kTrue)
                                        : text->MakeMoveRangeCmd(Ref(s), Ref(story), range, target, kTrue));
        ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
        EXPECT_EQ(docs.Text(story).substr(0, 9), "\x16" "a\x16p\r\x16" "b\x16\r");
        const std::vector<UID> made = tables.TablesOf(story);
        ASSERT_EQ(made.size(), 4u);
        EXPECT_EQ(made[0], ahead);
        EXPECT_EQ(made[3], after);
        EXPECT_EQ(made[1] != first && made[2] != second, copy);
        EXPECT_EQ(tables.Grid(made[0]), (std::vector<std::string>{"y"}));
        EXPECT_EQ(tables.Grid(made[1]), (std::vector<std::string>{"a|b", "\xEF\xBF\xBC" "e|f"}));
        EXPECT_EQ(tables.Grid(made[2]), (std::vector<std::string>{"c|d"}));
        EXPECT_EQ(tables.Grid(made[3]), (std::vector<std::string>{"z"}));
        EXPECT_EQ(styles.Effective(story, tables.CellTextStart(made[1], 0, 1), "point-size"), "18");
        EXPECT_NE(styles.Effective(story, tables.CellTextStart(made[1], 0, 0), "point-size"), "18");
        InterfacePtr<IHierarchy> anchored(Ref(wrapper), UseDefaultIID());
        ASSERT_TRUE(anchored);
        EXPECT_EQ(anchored->GetParentUID(), copy ? s : story);
        EXPECT_EQ(tables.TablesOf(s).size(), copy ? 2u : 0u);
        EXPECT_EQ(docs.Text(s).substr(0, 5), copy ? std::string("\x16p\r\x16q") : std::string("q\rr\r"));
        EXPECT_TRUE(sound());
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Dump(), before);
    }
}

// Inside a sequence a command's story edits are made in place: one that makes a table in a story and moves text
// with that table and another (with an item anchored in a cell, or not) into a second story puts back the text,
// tables, threads and records exactly when it fails, whether the command took the document's state after those
// edits (the anchored item's move) or not; one that succeeds is undone and redone exactly with its sequence.
TEST_F(TablesTest, TablesMadeAndMovedInsideASequenceRollBackAndUndoExactly)
{
    host::doc::Document* doc = host::doc::AsDocument(db);
    struct Case {
        const char* name;
        bool anchored;
        bool fail;
    };
    for (const Case& c : {Case{"fails", false, true}, Case{"fails, the anchored item moved", true, true},
                          Case{"succeeds", false, false}, Case{"succeeds, the anchored item moved", true, false}}) {
        SCOPED_TRACE(c.name);
        const UID s = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 400, 290, 590), "p\rq\rr"));
        const UID kept = tables.InsertGrid(s, 2, {"c|d"});
        if (c.anchored) {
            InterfacePtr<ITextModel> source = Face<ITextModel>(s);
            const WideString object(std::u32string(1, U'\uFFFC'));
            ASSERT_EQ(source->Insert(tables.CellTextStart(kept, 0, 1), &object, 0), kSuccess);
            docs.Anchor(s, tables.CellTextStart(kept, 0, 1), docs.AddRectangle(1, PMRect(0, 0, 10, 10)));
        }
        const std::string before = docs.Dump();
        ICommandSequence* seq = CmdUtils::BeginCommandSequence();
        UID made;
        const ErrorCode result = host::doc::ProcessHostCommand(kCommandBoss, "Make and move", [&](ICommand&) {
            made = doc->NewTable(s, 0, 2, 2, 12.0, 40.0, {U"1", U"2", U"3", U"4"});
            if (!made.IsValid()) return kFailure;
            // The new table, the paragraph after it and the table of the story, before "b".
            if (doc->TransferText(s, 0, 5, story, 1, false) != kSuccess) return kFailure;
            return c.fail ? kFailure : kSuccess;
        });
        CmdUtils::EndCommandSequence(seq);
        if (c.fail) {
            EXPECT_EQ(result, kFailure);
            EXPECT_EQ(docs.Dump(), before);
            continue;
        }
        ASSERT_EQ(result, kSuccess);
        const std::vector<UID> moved = tables.TablesOf(story);
        ASSERT_EQ(moved.size(), 2u);
        EXPECT_EQ(moved[0], made);
        EXPECT_EQ(moved[1], kept);
        EXPECT_EQ(tables.Grid(made), (std::vector<std::string>{"1|2", "3|4"}));
        EXPECT_TRUE(tables.TablesOf(s).empty());
        EXPECT_EQ(host::doc::Document::ReadFile(doc->FileText(), "reloaded")->Dump(), doc->Dump());
        const std::string after = docs.Dump();
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Dump(), before);
        ASSERT_TRUE(docs.Redo());
        EXPECT_EQ(docs.Dump(), after);
        ASSERT_TRUE(docs.Undo());
    }
}

// Three tables, a footnote after them and an item anchored in a cell of the last table: an edit of the middle
// table leaves the other tables' cells, the footnote and the anchored item as they were, keeps the story sound
// for a reload, and is undone exactly.
TEST_F(TablesTest, AnEditOfOneTableLeavesTheOthersAndTheFootnotesAlone)
{
    host::driver::Footnotes notes{driver};
    const UID s = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 400, 290, 590), "p\rq\rr\rs"));
    const UID last = tables.InsertGrid(s, 4, {"e|f", "g|h"});
    const UID middle = tables.InsertGrid(s, 2, {"1|2|3", "4|5|6", "7|8|9"});
    const UID first = tables.InsertGrid(s, 0, {"a|b"});
    notes.Add(s, 7, "note");
    InterfacePtr<ITextModel> text = Face<ITextModel>(s);
    const WideString object(std::u32string(1, U'\uFFFC'));
    ASSERT_EQ(text->Insert(tables.CellTextStart(last, 1, 0), &object, 0), kSuccess);
    const UID box = docs.AddRectangle(1, PMRect(0, 0, 10, 10));
    docs.Anchor(s, tables.CellTextStart(last, 1, 0), box);
    const std::vector<std::string> firstGrid = tables.Grid(first), lastGrid = tables.Grid(last);
    const auto noteText = notes.Of(s).at(0).note;
    host::doc::Document* doc = host::doc::AsDocument(db);

    struct Case {
        const char* name;
        std::function<ErrorCode(ITableCommands&)> edit;
        std::vector<std::string> grid;
    };
    const std::vector<Case> cases = {
        {"delete a row", [](ITableCommands& c) { return c.DeleteRows({1, 1}); }, {"1|2|3", "7|8|9"}},
        {"delete columns", [](ITableCommands& c) { return c.DeleteColumns({0, 2}); }, {"3", "6", "9"}},
        {"delete ranges of rows", [](ITableCommands& c) { return c.DeleteRowRanges({{2, 1}, {0, 1}}); }, {"4|5|6"}},
        {"delete ranges of columns", [](ITableCommands& c) { return c.DeleteColumnRanges({{0, 1}, {2, 1}, {0, 1}}); }, {"2", "5", "8"}},
        {"merge cells", [](ITableCommands& c) { return c.MergeCells({0, 0, 2, 2}); }, {"1\r2\r4\r5|^|3", "^|^|6", "7|8|9"}},
    };
    InterfacePtr<ITableCommands> cmds = Face<ITableCommands>(middle);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectRolledBack([&] { return c.edit(*cmds); });
        const std::string before = docs.Dump();
        ASSERT_EQ(c.edit(*cmds), kSuccess);
        EXPECT_EQ(tables.Grid(middle), c.grid);
        EXPECT_EQ(tables.Grid(first), firstGrid);
        EXPECT_EQ(tables.Grid(last), lastGrid);
        ASSERT_EQ(notes.Of(s).size(), 1u);
        EXPECT_EQ(notes.Of(s)[0].note, noteText);
        EXPECT_EQ(tables.CellText(last, 1, 0), "\xEF\xBF\xBCg");
        EXPECT_TRUE(db->IsValidUID(box));
        // What a reload reads back is the same document (a reload checks the threads, tables and anchors).
        EXPECT_EQ(host::doc::Document::ReadFile(doc->FileText(), "reloaded")->Dump(), doc->Dump());
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Dump(), before);
    }

    // Deleting the middle table's anchor takes only that table.
    const std::string before = docs.Dump();
    ASSERT_EQ(text->Delete(tables.AnchorIndex(middle), 1), kSuccess);
    EXPECT_FALSE(db->IsValidUID(middle));
    EXPECT_EQ(tables.TablesOf(s), (std::vector<UID>{first, last}));
    EXPECT_EQ(tables.Grid(first), firstGrid);
    EXPECT_EQ(tables.Grid(last), lastGrid);
    EXPECT_EQ(notes.Of(s).at(0).note, noteText);
    EXPECT_TRUE(db->IsValidUID(box));
    EXPECT_EQ(host::doc::Document::ReadFile(doc->FileText(), "reloaded")->Dump(), doc->Dump());
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(TablesTest, SaveAndLoadKeepTablesAndRejectDamagedOnes)
{
    const UID t = tables.InsertGrid(story, 1, {"x|y", "z|w"});
    tables.SetHeaderRows(t, 1);
    tables.Merge(t, 1, 0, 2, 2);
    docs.SelectCells(t, 0, 1, 1, 2);
    const auto file = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "tables-roundtrip.json";
    std::filesystem::create_directories(file.parent_path());
    docs.Save(file);
    const std::string before = docs.Dump();
    docs.Load(file);
    EXPECT_EQ(docs.Dump(), before);

    nlohmann::json j;
    std::ifstream(file) >> j;
    const auto damage = [&](const std::function<void(nlohmann::json&)>& change) {
        nlohmann::json copy = j;
        for (auto& o : copy["document"]["objects"]) change(o);
        const auto bad = file.parent_path() / "tables-damaged.json";
        std::ofstream(bad) << copy.dump();
        return bad;
    };
    const int32 open = docs.OpenCount();
    // Cells that leave a grid position uncovered, and a story listing one table too few.
    EXPECT_THROW(docs.Load(damage([](nlohmann::json& o) {
                     if (o["kind"] == "table") o["table"]["cells"].erase(0);
                 })),
                 std::exception);
    EXPECT_THROW(docs.Load(damage([](nlohmann::json& o) {
                     if (o["kind"] == "story" && o.contains("tables")) o["tables"] = nlohmann::json::array();
                 })),
                 std::exception);
    EXPECT_EQ(docs.OpenCount(), open);
}

}  // namespace

namespace {

// The table command of a class over an area of the table; its data set by `setUp`.
ErrorCode ProcessTableCommand(ClassID cls, const UIDRef& table, const GridArea& area,
                              const std::function<void(ICommand*)>& setUp = {})
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<ITableCellRangeData> range(cmd.get(), UseDefaultIID());
    if (!cmd || !range) return kFailure;
    cmd->SetItemList(UIDList(table));
    range->Set(area);
    if (setUp) setUp(cmd.get());
    return CmdUtils::ProcessCommand(cmd.get());
}

TEST_F(TablesTest, CommandsClearRowOverridesAndApplyCellStyles)
{
    const UID table = tables.Insert(story, 1, 2, 2);
    auto cmds = Face<ITableCommands>(table);
    auto model = Face<ITableModel>(table);
    ASSERT_EQ(cmds->SetRowAttribute(RowRange{0, 2}, ClassID(0x1234), 7), kSuccess);
    ExpectRolledBack([&] { return ProcessTableCommand(kClearTableOverridesCmdBoss, Ref(table), GridArea{1, 0, 2, 2}); });
    ASSERT_EQ(ProcessTableCommand(kClearTableOverridesCmdBoss, Ref(table), GridArea{1, 0, 2, 2}), kSuccess);
    EXPECT_EQ(model->GetRowAttribute(0, ClassID(0x1234)), 7.0);
    EXPECT_EQ(model->GetRowAttribute(1, ClassID(0x1234)), 0.0);

    const UID shaded = styles.Create(kCellStyle, "Shaded");
    auto withStyle = [&](UID style) {
        return [&, style](ICommand* cmd) {
            InterfacePtr<IBoolData>(cmd, UseDefaultIID())->Set(kTrue);
            InterfacePtr<IUIDData>(cmd, UseDefaultIID())->Set(Ref(style));
        };
    };
    ASSERT_EQ(ProcessTableCommand(kApplyCellStyleCmdBoss, Ref(table), GridArea{0, 1, 2, 2}, withStyle(shaded)), kSuccess);
    auto access = Face<ITableStyleAccess>(table);
    EXPECT_EQ(access->GetCellStyle({1, 1}), shaded);
    EXPECT_NE(access->GetCellStyle({1, 0}), shaded);

    // Areas outside the table and styles of another kind change nothing.
    const UID tableStyle = styles.Create(kTableStyle, "T");
    const std::string before = docs.Dump();
    EXPECT_NE(ProcessTableCommand(kClearTableOverridesCmdBoss, Ref(table), GridArea{0, 0, 3, 2}), kSuccess);
    EXPECT_NE(ProcessTableCommand(kApplyCellStyleCmdBoss, Ref(table), GridArea{0, 0, 1, 1}, withStyle(tableStyle)), kSuccess);
    EXPECT_NE(ProcessTableCommand(kApplyCellStyleCmdBoss, Ref(table), GridArea{1, 1, 1, 2}, withStyle(shaded)), kSuccess);
    EXPECT_EQ(docs.Dump(), before);
}

}  // namespace
