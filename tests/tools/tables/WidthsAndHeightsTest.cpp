// Column widths fitted to frames, maximum and reset row heights, and the free depth below a table's parts
// given to their body rows; in vertical stories the widths along the frame's height and the depth to the left.
#include "Tables.h"
#include "UIDriver.h"
#include "common/CommandSequence.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IGeometry.h"
#include "host/document/ITable.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "tests/host/DocumentFixture.h"
#include "tools/tables/WidthsAndHeights.h"

namespace {

namespace d = host::driver;

class WidthsAndHeightsTest : public DocumentFixture {
protected:
    int32 Run(const std::function<int32()>& work)
    {
        int32 result = -1;
        RunInCommandSequence([&] { return result = work(); }, PMString("Table"));
        return result;
    }
    std::vector<double> Widths(UID t) const
    {
        InterfacePtr<ITableModel> model(Ref(t), UseDefaultIID());
        std::vector<double> out;
        for (int32 c = 0; c < model->GetTotalCols().count; ++c) out.push_back(model->GetColumnWidth(c).Value());
        return out;
    }
    UIDList List(UID t) const { return UIDList(Ref(t)); }
    // A text frame whose story is set vertically.
    UID AddVerticalFrame(const PMRect& bounds)
    {
        const UID frame = docs.AddTextFrame(2, bounds, "");
        InterfacePtr<IVerticalStory> vertical(Ref(docs.StoryOf(frame)), UseDefaultIID());
        EXPECT_EQ(vertical->SetVertical(kTrue), kSuccess);
        return frame;
    }
    // A header row and eight body rows (each 22.4 pt: one line of text and the cell's insets) from frame `a` on
    // into `b`.
    UID ThreadedTable(UID a, UID b)
    {
        docs.Link(a, b);
        std::vector<std::string> grid{"H"};
        for (int i = 1; i <= 8; ++i) grid.push_back(std::to_string(i));
        const UID t = tables.InsertGrid(docs.StoryOf(a), 0, grid);
        tables.SetHeaderRows(t, 1);
        return t;
    }

    d::Tables tables{driver};
};

TEST_F(WidthsAndHeightsTest, ColumnsFitTheFrameByDistribution)
{
    // A frame 300 pt wide; the table's border adds 1 pt to its width.
    const UID frame = docs.AddTextFrame(2, PMRect(0, 0, 300, 300), "");
    const UID t = tables.InsertGrid(docs.StoryOf(frame), 0, {"a|b|c|d"}, 20);
    EXPECT_EQ(Run([&] { return FitTableColumnWidthsIn(List(t), WidthTarget::TextFrame, WidthDistribution::Equal, 0); }), 0);
    EXPECT_EQ(Widths(t), (std::vector<double>{74.75, 74.75, 74.75, 74.75}));

    const UID u = tables.InsertGrid(docs.StoryOf(frame), 1, {"a|b"}, 20);
    Run([&] { return FitTableColumnWidthsIn(List(u), WidthTarget::GivenWidth, WidthDistribution::Equal, 61); });
    EXPECT_EQ(Widths(u), (std::vector<double>{30, 30}));
    InterfacePtr<ITableCommands> cmds(Ref(u), UseDefaultIID());
    ASSERT_EQ(cmds->ResizeColumns(ColRange{1, 1}, 90), kSuccess);
    EXPECT_EQ(Run([&] { return FitTableColumnWidthsIn(List(u), WidthTarget::GivenWidth, WidthDistribution::Proportional, 241); }), 0);
    EXPECT_EQ(Widths(u), (std::vector<double>{60, 180})) << "the ratio 1 : 3 kept";
    // Equal change: every column changes by the same amount; a table at its target changes nothing.
    EXPECT_EQ(Run([&] { return FitTableColumnWidthsIn(List(u), WidthTarget::GivenWidth, WidthDistribution::EqualChange, 201); }), 0);
    EXPECT_EQ(Widths(u), (std::vector<double>{40, 160}));
    const std::string before = docs.Dump();
    EXPECT_EQ(Run([&] { return FitTableColumnWidthsIn(List(u), WidthTarget::GivenWidth, WidthDistribution::EqualChange, 201); }), 0);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(WidthsAndHeightsTest, AWidthOutOfRangeIsReportedAndTheTableKept)
{
    const UID frame = docs.AddTextFrame(2, PMRect(0, 0, 300, 300), "");
    const UID t = tables.InsertGrid(docs.StoryOf(frame), 0, {"a|b|c|d"}, 20);
    d::ClearLogs(driver);
    EXPECT_EQ(Run([&] { return FitTableColumnWidthsIn(List(t), WidthTarget::GivenWidth, WidthDistribution::Equal, 10); }), 0);
    EXPECT_EQ(d::AlertLog(driver), (std::vector<std::string>{"information: A table column width value is out of range"}));
    EXPECT_EQ(Widths(t), (std::vector<double>{20, 20, 20, 20}));
}

TEST_F(WidthsAndHeightsTest, AnOversetTableAsksWhetherToGoOn)
{
    const UID frame = docs.AddTextFrame(2, PMRect(0, 0, 300, 20), "x");
    const UID t = tables.InsertGrid(docs.StoryOf(frame), 1, {"a|b"}, 20);
    for (int answer : {1, 2}) {
        SCOPED_TRACE(answer);
        d::ClearLogs(driver);
        d::QueueAlertAnswer(driver, answer);
        const std::string before = docs.Dump();
        EXPECT_EQ(Run([&] { return FitTableColumnWidthsIn(List(t), WidthTarget::TextFrame, WidthDistribution::Equal, 0); }), answer == 1 ? 0 : 1);
        EXPECT_EQ(docs.Dump(), before);
        ASSERT_EQ(d::AlertLog(driver).size(), 1u);
        EXPECT_NE(d::AlertLog(driver)[0].find("The presence table is in the overflow text"), std::string::npos);
    }
}

TEST_F(WidthsAndHeightsTest, MaximumAndResetRowHeights)
{
    const UID frame = docs.AddTextFrame(2, PMRect(0, 0, 300, 300), "");
    const UID t = tables.InsertGrid(docs.StoryOf(frame), 0, {"a", "b"});
    const std::string before = docs.Dump();
    EXPECT_EQ(Run([&] { return SetMaxRowHeightIn(List(t), 2); }), 0);
    EXPECT_EQ(docs.Dump(), before) << "below 3 pt nothing changes";
    EXPECT_EQ(Run([&] { return SetMaxRowHeightIn(List(t), 20); }), 0);
    InterfacePtr<ITableModel> model(Ref(t), UseDefaultIID());
    EXPECT_EQ(model->GetRowAttribute(1, ClassID(46703)).Value(), 20);
    EXPECT_EQ(Run([&] { return ResetRowHeightsIn(List(t)); }), 0);
    for (int32 r : {0, 1}) {
        EXPECT_EQ(model->GetRowHeight(r).Value(), 3);
        EXPECT_EQ(model->GetRowAttribute(r, ClassID(46751)).Value(), 1);
    }
}

TEST_F(WidthsAndHeightsTest, BodyRowsOfFilledPartsTakeTheFreeDepth)
{
    // Rows of 22.4 pt: the first frame (130 pt) takes the header and four body rows (112 pt, 112.5 pt with the
    // border), 17.5 pt free.
    const UID a = docs.AddTextFrame(2, PMRect(0, 0, 200, 130), "");
    const UID t = ThreadedTable(a, docs.AddTextFrame(2, PMRect(0, 150, 200, 400), ""));
    int16 lastPart = 1;
    EXPECT_TRUE(TablePartsToFill(Ref(t), &lastPart));
    EXPECT_EQ(lastPart, 0) << "the story's last paragraph follows the table in its last frame";

    const std::string before = docs.Dump();
    EXPECT_EQ(Run([&] { return FitTableRowHeightsIn(List(t), 10); }), 0);
    EXPECT_EQ(docs.Dump(), before) << "17.5 pt free is more than the threshold";

    EXPECT_EQ(Run([&] { return FitTableRowHeightsIn(List(t), 20); }), 0);
    InterfacePtr<ITableModel> model(Ref(t), UseDefaultIID());
    EXPECT_NEAR(model->GetRowHeight(1).Value(), 22.4 + 17.5 / 4, 1e-9);
    EXPECT_NEAR(model->GetRowHeight(4).Value(), 22.4 + 17.5 / 4, 1e-9);
    EXPECT_NEAR(model->GetRowHeight(0).Value(), 12, 1e-9) << "the header row keeps its height";
    InterfacePtr<ITableLayout> layout(Ref(t), UseDefaultIID());
    InterfacePtr<IGeometry> frame(Ref(a), UseDefaultIID());
    const PMRect bounds = frame->GetPathBoundingBox(frame->GetInnerToPasteboardMatrix());
    EXPECT_NEAR(layout->GetPart(0).outer.Bottom().Value(), bounds.Bottom().Value(), 1e-6) << "the first part fills its frame";
    EXPECT_EQ(layout->GetPart(1).rows.size(), 5u) << "the last part is left: header and rows 5 to 8";
    EXPECT_NEAR(model->GetRowHeight(5).Value(), 12, 1e-9);
}

TEST_F(WidthsAndHeightsTest, ATableThatEndsItsStoryIsFilledWithoutOverset)
{
    // A header and four body rows of 22.4 pt in a frame 140 pt deep: 112.5 pt with the border, 27.5 pt free;
    // only the story's final return follows the table.
    const UID a = docs.AddTextFrame(2, PMRect(0, 0, 200, 140), "");
    const UID t = tables.InsertGrid(docs.StoryOf(a), 0, {"H", "1", "2", "3", "4"});
    tables.SetHeaderRows(t, 1);
    InterfacePtr<IComposedLines> lines(Ref(docs.StoryOf(a)), UseDefaultIID());
    ASSERT_FALSE(lines->IsOverset());
    int16 lastPart = 0;
    EXPECT_TRUE(TablePartsToFill(Ref(t), &lastPart));
    EXPECT_EQ(lastPart, 1) << "a table that ends its story has its last part filled";

    EXPECT_EQ(Run([&] { return FitTableRowHeightsIn(List(t), 30); }), 0);
    InterfacePtr<ITableModel> model(Ref(t), UseDefaultIID());
    for (int32 row : {1, 4}) EXPECT_NEAR(model->GetRowHeight(row).Value(), 22.4 + 27.5 / 4, 1e-9) << row;
    InterfacePtr<ITableLayout> layout(Ref(t), UseDefaultIID());
    InterfacePtr<IGeometry> frame(Ref(a), UseDefaultIID());
    const PMRect bounds = frame->GetPathBoundingBox(frame->GetInnerToPasteboardMatrix());
    EXPECT_NEAR(layout->GetPart(0).outer.Bottom().Value(), bounds.Bottom().Value(), 1e-6) << "the table fills its frame";
    EXPECT_FALSE(lines->IsOverset()) << "the story's final return ends the table's paragraph and needs no line";
}

TEST_F(WidthsAndHeightsTest, TheColumnsOfOneFrameCountAsTextColumnsOfTheirOwn)
{
    // A frame of two columns, 130 pt deep: the first column takes the header and four body rows, 17.5 pt free;
    // the rest of the table and the text after it follow in the second column of the same frame.
    const UID a = docs.AddTextFrame(2, PMRect(0, 0, 400, 130), "", 2);
    std::vector<std::string> grid{"H"};
    for (int i = 1; i <= 8; ++i) grid.push_back(std::to_string(i));
    const UID t = tables.InsertGrid(docs.StoryOf(a), 0, grid);
    tables.SetHeaderRows(t, 1);
    InterfacePtr<ITextModel> story(Ref(docs.StoryOf(a)), UseDefaultIID());
    const WideString after("after");
    ASSERT_EQ(story->Insert(1, &after), kSuccess);
    InterfacePtr<ITableLayout> layout(Ref(t), UseDefaultIID());
    ASSERT_EQ(layout->GetPartCount(), 2);
    ASSERT_EQ(layout->GetPart(1).frame, layout->GetPart(0).frame);
    ASSERT_EQ(layout->GetPart(1).column, 1);

    int16 lastPart = 1;
    EXPECT_TRUE(TablePartsToFill(Ref(t), &lastPart)) << "the text after the table is in another column";
    EXPECT_EQ(lastPart, 0) << "and in the column of the last part";
    EXPECT_EQ(Run([&] { return FitTableRowHeightsIn(List(t), 20); }), 0);
    InterfacePtr<ITableModel> model(Ref(t), UseDefaultIID());
    for (int32 row : {1, 4}) EXPECT_NEAR(model->GetRowHeight(row).Value(), 22.4 + 17.5 / 4, 1e-9) << row;
    EXPECT_NEAR(model->GetRowHeight(5).Value(), 12, 1e-9) << "the last part is left";
}

TEST_F(WidthsAndHeightsTest, ATableFollowedByTextInItsFirstFrameIsNotFilled)
{
    const UID a = docs.AddTextFrame(2, PMRect(0, 0, 200, 100), "");
    const UID t = tables.InsertGrid(docs.StoryOf(a), 0, {"x"});
    tables.SetCellText(t, 0, 0, "x");
    InterfacePtr<ITextModel> story(Ref(docs.StoryOf(a)), UseDefaultIID());
    const WideString after("\rmore");
    ASSERT_EQ(story->Insert(1, &after), kSuccess);
    int16 lastPart = 0;
    EXPECT_FALSE(TablePartsToFill(Ref(t), &lastPart));
}

TEST_F(WidthsAndHeightsTest, AVerticalStoryFitsItsColumnsToTheFramesHeight)
{
    // A frame 200 pt wide and 300 pt high: the columns run down it, so they share its height.
    const UID frame = AddVerticalFrame(PMRect(0, 0, 200, 300));
    const UID t = tables.InsertGrid(docs.StoryOf(frame), 0, {"a|b|c|d"}, 20);
    EXPECT_EQ(Run([&] { return FitTableColumnWidthsIn(List(t), WidthTarget::TextFrame, WidthDistribution::Equal, 0); }), 0);
    EXPECT_EQ(Widths(t), (std::vector<double>{74.75, 74.75, 74.75, 74.75}));
    // Equal change measures the table's current extent down the frame: 300 pt, nothing to change.
    const std::string before = docs.Dump();
    EXPECT_EQ(Run([&] { return FitTableColumnWidthsIn(List(t), WidthTarget::TextFrame, WidthDistribution::EqualChange, 0); }), 0);
    EXPECT_EQ(docs.Dump(), before);
    // The given width is a height too: with the 1 pt border, 121 pt leave 30 pt a column.
    EXPECT_EQ(Run([&] { return FitTableColumnWidthsIn(List(t), WidthTarget::GivenWidth, WidthDistribution::EqualChange, 121); }), 0);
    EXPECT_EQ(Widths(t), (std::vector<double>{30, 30, 30, 30}));
}

TEST_F(WidthsAndHeightsTest, AVerticalStoryGivesTheDepthLeftOfItsPartsToTheirBodyRows)
{
    // Rows of 22.4 pt follow each other leftwards: the first frame (130 pt wide) takes the header and four body
    // rows (112 pt, 112.5 pt with the border), 17.5 pt free to their left; the frames are 300 pt high.
    const UID a = AddVerticalFrame(PMRect(170, 0, 300, 300));
    const UID t = ThreadedTable(a, docs.AddTextFrame(2, PMRect(0, 0, 150, 300), ""));

    const std::string before = docs.Dump();
    EXPECT_EQ(Run([&] { return FitTableRowHeightsIn(List(t), 10); }), 0);
    EXPECT_EQ(docs.Dump(), before) << "17.5 pt free is more than the threshold";

    EXPECT_EQ(Run([&] { return FitTableRowHeightsIn(List(t), 20); }), 0);
    InterfacePtr<ITableModel> model(Ref(t), UseDefaultIID());
    for (int32 row : {1, 4}) EXPECT_NEAR(model->GetRowHeight(row).Value(), 22.4 + 17.5 / 4, 1e-9) << row;
    EXPECT_NEAR(model->GetRowHeight(0).Value(), 12, 1e-9) << "the header row keeps its height";
    EXPECT_NEAR(model->GetRowHeight(5).Value(), 12, 1e-9) << "the last part is left";
    InterfacePtr<ITableLayout> layout(Ref(t), UseDefaultIID());
    InterfacePtr<IGeometry> frame(Ref(a), UseDefaultIID());
    const PMRect bounds = frame->GetPathBoundingBox(frame->GetInnerToPasteboardMatrix());
    EXPECT_NEAR(layout->GetPart(0).outer.Left().Value(), bounds.Left().Value(), 1e-6) << "the first part fills its frame";
}

}  // namespace
