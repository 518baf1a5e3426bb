// The table toolbox through the loaded plug-in: its defaults on every opening, the option groups and enabling,
// the pattern presets, the operation buttons in their sequences, and the Excel import page.
#include <gtest/gtest.h>

#include <fstream>

#include "Documents.h"
#include "Styles.h"
#include "Tables.h"
#include "UIDriver.h"
#include "host/ui/UIIDs.h"
#include "common/ids/GalleywareID.h"
#include "tests/support/UndoRedo.h"

namespace d = host::driver;

namespace {

// Widget IDs are written in the tests as short offsets; adding the plug-in's prefix gives the full
// ID.
constexpr uint32 P(uint32 offset) { return kGalleywarePrefix + offset; }

// These tests reach the table tools only through the user interface: they press widgets by ID,
// answer choosers and alerts from queues filled beforehand, and read the result from the document,
// its history and the driver's logs. A queued answer has to be in place before the press that
// needs it, and logs are cleared just before a press so that they describe that press alone.
class TableDialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The plug-ins are loaded before the document is made, so it lives entirely with them
        // present.
        driver.LoadAll();
        docs.New("Tables", 300, 400);
        docs.AddSpread(1);
        // The frame's story is the letter "x" plus its final return; the import test counts on
        // that text.
        frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "x");
        story = docs.StoryOf(frame);
    }
    void TearDown() override
    {
        // The document is closed before unloading, so that what it holds is released before
        // references are counted.
        docs.Close();
        // Unloading reports every reference the plug-in's objects left behind.
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }

    void Open()
    {
        // Opening takes two steps: the action shows the toolbox, and the press on widget 0x16E
        // brings up the dialog, which is the window Close shuts. Tests of the toolbox's other
        // panels use the action alone.
        d::ChooseAction(driver, kActionOpenToolbox);
        d::Click(driver, {WidgetID(P(0x16E)), ""});
    }
    void Close() { d::CloseWindow(driver, {WidgetID(P(0x16F)), ""}); }
    void Page(const std::string& title) { d::SelectRow(driver, {kSelectionListWidgetID, ""}, title); }
    // The description is one line of text with the widget's quoted text and state words; On,
    // Enabled and Text each pick their answer out of it.
    std::string State(uint32 offset) { return d::DescribeWidget(driver, {WidgetID(P(offset)), ""}); }
    bool On(uint32 offset) { return State(offset).find(" on") != std::string::npos; }
    // A widget counts as enabled when the word is missing, as the description names only the
    // disabled state.
    bool Enabled(uint32 offset) { return State(offset).find(" disabled") == std::string::npos; }
    std::string Text(uint32 offset)
    {
        const std::string s = State(offset);
        // Searching from both ends keeps quotation marks inside the text. Equal positions mean
        // there is no closing quote, or no quote at all, and give an empty string.
        const auto a = s.find('"'), b = s.rfind('"');
        return a == std::string::npos || a == b ? std::string() : s.substr(a + 1, b - a - 1);
    }
    void Click(uint32 offset) { d::Click(driver, {WidgetID(P(offset)), ""}); }

    // Documents and Tables are constructed from the driver, so it has to be declared first:
    // members are built in this order and destroyed in reverse.
    d::Driver driver;
    d::Documents docs{driver};
    d::Tables tables{driver};
    UID frame, story;
};

TEST_F(TableDialogTest, EveryOpeningShowsTheDefaults)
{
    Open();
    Page("Cells");
    EXPECT_EQ(Text(0x1BF), ".+");
    // Choosing a preset overwrites the pattern box with the preset's expression.
    d::ChooseEntry(driver, {WidgetID(P(0x1C0)), ""}, "Digits");
    EXPECT_EQ(Text(0x1BF), "\\d+");
    d::TypeText(driver, {WidgetID(P(0x1BF)), ""}, "a+");
    EXPECT_EQ(Text(0x1BF), "a+") << "a typed pattern stays until the presets change";
    // 0x1BB and 0x1BC form one group, so pressing the second has to release the first.
    Click(0x1BC);
    EXPECT_TRUE(On(0x1BC));
    EXPECT_FALSE(On(0x1BB));
    // The dialog closes with a typed pattern and a changed option, so the second opening would
    // show them if it kept anything.
    Close();

    Open();
    // Walking through the pages first shows that switching between them does not disturb the
    // defaults.
    for (const char* page : {"Cells", "Rows", "Columns", "Tables"}) Page(page);
    Page("Cells");
    EXPECT_EQ(Text(0x1BF), ".+");
    EXPECT_TRUE(On(0x1BB));
    EXPECT_FALSE(Enabled(0x1C6));
    Page("Rows");
    EXPECT_EQ(Text(0x1D2), ".+");
    Page("Excel");
    EXPECT_EQ(Text(0x25F), "");
    Close();
}

TEST_F(TableDialogTest, ChecksAndModesEnableTheirWidgets)
{
    Open();
    Page("Continuation labels");
    EXPECT_FALSE(Enabled(0x182));
    // 0x181 governs the two options below it: they can be used only while it is on.
    Click(0x181);
    EXPECT_TRUE(Enabled(0x182));
    EXPECT_TRUE(Enabled(0x183));
    EXPECT_TRUE(On(0x182)) << "their states are kept";
    d::SetChecked(driver, {WidgetID(P(0x181)), ""}, false);
    EXPECT_FALSE(Enabled(0x183));

    Page("Rows by position");
    // The mode 0x214 makes the check box 0x233 available, and it is ticked here to give the mode
    // change something to clear.
    Click(0x214);
    Click(0x233);
    EXPECT_TRUE(On(0x233));
    // Unlike the check on the labels page, leaving this mode also clears the dependent box. Coming
    // back enables it again but does not bring the tick back.
    Click(0x20C);
    EXPECT_FALSE(On(0x233));
    EXPECT_FALSE(Enabled(0x233));
    Click(0x214);
    EXPECT_TRUE(Enabled(0x233));
    EXPECT_FALSE(On(0x233));
    Close();
}

TEST_F(TableDialogTest, ButtonsRunTheirOperationInTheSequenceTable)
{
    // A single column of three rows, of which only "1" matches the pattern typed below.
    const UID t = tables.InsertGrid(story, 0, {"a", "1", "b"});
    Open();
    Page("Rows");
    d::TypeText(driver, {WidgetID(P(0x1D2)), ""}, "\\d");
    d::ClearLogs(driver);
    Click(0x1E3);
    EXPECT_EQ(tables.Grid(t), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(docs.History().back(), "Table");

    // With the story scope and no text selection there is no table: the press is rolled back.
    Click(0x1CF);
    const std::string before = docs.Dump();
    // The successful press above logged its own sequence, which would otherwise appear in the
    // comparison.
    d::ClearLogs(driver);
    Click(0x1E3);
    // The sequence ends first and is then taken back to its mark. The unchanged dump shows that
    // the rollback is complete.
    EXPECT_EQ(docs.SequenceLog(), (std::vector<std::string>{"ended \"Table\"", "rolled back \"Table\" to its mark"}));
    EXPECT_EQ(docs.Dump(), before);

    // Deleting duplicates without a table selection succeeds having changed nothing: the Edit menu shows no new
    // undo step.
    const auto history = docs.History();
    Page("Merge and duplicates");
    d::ClearLogs(driver);
    Click(0x2FA);
    // There is no rollback entry here: the operation reported success, and only the lack of
    // changes keeps it out of the history.
    EXPECT_EQ(docs.SequenceLog(), std::vector<std::string>{"ended \"Table\""});
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(docs.History(), history);
    Close();
}

TEST_F(TableDialogTest, ExcelPageListsAndImportsSheets)
{
    const std::filesystem::path dir = std::filesystem::path(GALLEY_SOURCE_DIR) / "tests" / "fixtures" / "workbooks";
    Open();
    Page("Excel");
    // The five files cover each outcome of the listing: a workbook with data, one without rows,
    // and three that are turned down.
    d::QueueChooserAnswer(driver, {dir / "three_sheets.xlsx", dir / "no_rows.xlsx", dir / "other_app.xlsx", dir / "not_a_zip.xlsx",
                                   dir / "huge_entry.xlsx"});
    Click(0x25D);
    Click(0x25E);
    const std::string status = Text(0x25F);
    // Another application's workbook, a text file named .xlsx and an archive past the limits alike.
    for (const char* file : {"other_app.xlsx", "not_a_zip.xlsx", "huge_entry.xlsx"}) {
        // Each file takes one line in the status, ending in a return. Including the return in the
        // search makes sure nothing follows the remark.
        EXPECT_NE(status.find((dir / file).string() + "(Not MS File)\r"), std::string::npos) << file << "\n" << status;
    }
    EXPECT_NE(status.find((dir / "no_rows.xlsx").string() + "(null)\r"), std::string::npos) << status;
    // A usable workbook is listed with its bare path, so the return comes straight after the name.
    EXPECT_NE(status.find((dir / "three_sheets.xlsx").string() + "\r"), std::string::npos) << status;

    // Without a text frame selected: the alert, and nothing changes.
    const std::string before = docs.Dump();
    d::ClearLogs(driver);
    Click(0x259);
    EXPECT_EQ(d::AlertLog(driver), (std::vector<std::string>{"information: Select a text Frame and try again"}));
    EXPECT_EQ(docs.Dump(), before);

    docs.SelectItems({frame});
    // No chooser answer is queued for this press, so the import has to work from the listing made
    // earlier.
    Click(0x259);
    const std::vector<UID> made = tables.TablesOf(story);
    ASSERT_EQ(made.size(), 2u);  // Alpha and Gamma; the empty sheet is left out
    EXPECT_EQ(tables.Grid(made[0]), (std::vector<std::string>{"Name|Age", "Li|30", "Wang|41"}));
    EXPECT_EQ(tables.Grid(made[1]), (std::vector<std::string>{"City", "Xi'an"}));
    const std::string text = docs.Text(story);
    // Index 0 is the "x", 1 the first table's anchor, 2 the return and 3 the second anchor. 0x16
    // is the character a table's anchor takes in the story text.
    EXPECT_EQ(text.substr(0, 4), "x\x16\r\x16") << "the first table follows the text, the second a return";
    EXPECT_EQ(docs.History().back(), "Table");
    Close();
}

// A table broken over three threaded frames (pages 2 to 4) and the object style "Label".
UID ThreePartTable(d::Documents& docs, d::Tables& tables, d::Styles& styles)
{
    docs.AddSpread(2);
    // The pages are added here because the fixture's document does not have enough of them for
    // three more frames.
    docs.AddSpread(1);
    const UID a = docs.AddTextFrame(2, PMRect(10, 10, 200, 110), "");
    docs.Link(a, docs.AddTextFrame(3, PMRect(10, 10, 200, 110), ""));
    docs.Link(a, docs.AddTextFrame(4, PMRect(10, 10, 200, 390), ""));
    std::vector<std::string> grid{"Head"};
    for (int i = 1; i <= 14; ++i) grid.push_back("r" + std::to_string(i));
    const UID t = tables.InsertGrid(docs.StoryOf(a), 0, grid);
    tables.SetHeaderRows(t, 1);
    styles.Create(kObjectStyle, "Label");
    // The story is returned, not the table, because the caller counts the label characters in the
    // story's text.
    return docs.StoryOf(a);
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST_F(TableDialogTest, ContinuationLabelsAreAddedUpdatedAndRemoved)
{
    d::Styles styles(driver);
    const UID s = ThreePartTable(docs, tables, styles);
    // These three bytes are U+FFFC in UTF-8, the character that stands for an inline object, so
    // the count is the number of labels. The lambda reads the story afresh on each call.
    const auto labels = [&] { return Count(docs.Text(s), "\xEF\xBF\xBC"); };
    Open();
    Page("Continuation labels");

    // The document's own object style is refused with the alert; nothing changes.
    std::string before = docs.Dump();
    d::ClearLogs(driver);
    Click(0x171);
    EXPECT_EQ(d::AlertLog(driver), (std::vector<std::string>{
                                       "information: Default styles are not allowed. Create a new object style and set the "
                                       "location object option."}));
    EXPECT_EQ(docs.Dump(), before);

    d::ChooseEntry(driver, {WidgetID(P(0x17E)), ""}, "#1");  // "Label", after the document's own [None]
    d::TypeText(driver, {WidgetID(P(0x17F)), ""}, "cont.");
    Click(0x181);
    Click(0x171);
    EXPECT_EQ(labels(), 2u);
    EXPECT_EQ(docs.History().back(), "Table");
    std::string dump = docs.Dump();
    // The label's words live in the label frame's own story, not in the table's, so they are
    // looked for in the dump of the whole document.
    EXPECT_EQ(Count(dump, "cont.1"), 1u) << dump;
    EXPECT_EQ(Count(dump, "cont.2"), 1u);

    // Updating takes the labels' own style, whatever the drop-down shows, and the page's numbering.
    d::ChooseEntry(driver, {WidgetID(P(0x17E)), ""}, "#0");
    Click(0x183);
    Click(0x264);
    EXPECT_EQ(labels(), 2u);
    dump = docs.Dump();
    // The Arabic number must be gone, which shows that the labels were rebuilt rather than joined
    // by new ones.
    EXPECT_EQ(Count(dump, "cont.1"), 0u);
    EXPECT_EQ(Count(dump, "cont.一"), 1u);
    EXPECT_EQ(Count(dump, "cont.二"), 1u);

    // Cancelled removal: the labels stay exactly as they were.
    before = docs.Dump();
    // The cancel is set to strike at the first progress step of the next "Table" sequence.
    d::CancelProgressAt(driver, 0, "Table");
    Click(0x179);
    EXPECT_EQ(docs.Dump(), before);

    // The same press now runs to its end, as the cancel above applied only once.
    Click(0x179);
    EXPECT_EQ(labels(), 0u);
    EXPECT_EQ(Count(docs.Dump(), "cont."), 0u);
    // Updating a table without labels leaves it alone.
    before = docs.Dump();
    // With no labels there is no style to take over, so the update has nothing to build from.
    Click(0x264);
    EXPECT_EQ(docs.Dump(), before);
    Close();
}

TEST_F(TableDialogTest, TheWorkbookWarningsDontShowAgainHoldsUntilTheDialogOpensAgain)
{
    const std::filesystem::path dir = std::filesystem::path(GALLEY_SOURCE_DIR) / "tests" / "fixtures" / "workbooks";
    // The frame is selected up front; otherwise the import would stop at the alert about the
    // missing text frame.
    docs.SelectItems({frame});
    Open();
    Page("Excel");
    // No listing: the import asks for workbooks; the foreign one brings the warning, answered "Run" with the box.
    d::ClearLogs(driver);
    d::QueueChooserAnswer(driver, {dir / "other_app.xlsx"});
    // Answer 1 is the first button, "Run", and the flag ticks the box that suppresses the warning.
    d::QueueAlertAnswer(driver, 1, true);
    Click(0x259);
    ASSERT_EQ(d::AlertLog(driver).size(), 1u);
    EXPECT_NE(d::AlertLog(driver)[0].find("File error, whether to continue to run the program [Run/Break] -> Run, don't show again"),
              std::string::npos);
    // The next import goes on past the foreign workbook without asking.
    d::ClearLogs(driver);
    // The foreign workbook comes last, so the import meets it after a good one, and no alert
    // answer is queued for it.
    d::QueueChooserAnswer(driver, {dir / "three_sheets.xlsx", dir / "other_app.xlsx"});
    Click(0x259);
    EXPECT_TRUE(d::AlertLog(driver).empty());
    // Both tables come from the good workbook; the foreign one adds none.
    EXPECT_EQ(tables.TablesOf(story).size(), 2u);
    Close();

    // Opened again, the warning is shown again: "Break" stops the import and changes nothing.
    Open();
    Page("Excel");
    const std::string before = docs.Dump();
    d::ClearLogs(driver);
    d::QueueChooserAnswer(driver, {dir / "three_sheets.xlsx", dir / "other_app.xlsx"});
    d::QueueAlertAnswer(driver, 2);
    Click(0x259);
    EXPECT_EQ(d::AlertLog(driver).size(), 1u);
    // The good workbook comes first in the list, yet none of its tables remain. The dump taken
    // before already holds the two tables from the earlier import.
    EXPECT_EQ(docs.Dump(), before);
    Close();
}

TEST_F(TableDialogTest, TaggingPanelShowsAndGivesNames)
{
    const UID a = docs.AddRectangle(1, PMRect(10, 10, 50, 50));
    const UID b = docs.AddRectangle(1, PMRect(60, 10, 100, 50));
    docs.SetName(a, "a");
    docs.SetName(b, "b");
    d::ChooseAction(driver, kActionOpenToolbox);
    Click(0x56);
    // The selection is made after the panel opens, so the box has to follow the selection change.
    // Each item gives its name and a return, and the unnamed frame gives a return alone.
    docs.SelectItems({a, b, frame});
    EXPECT_EQ(Text(0x6A), "a\rb\r\r");
    d::TypeText(driver, {WidgetID(P(0x6C)), ""}, "Logo");
    // The press names the three selected items at once and empties the box.
    Click(0x5E);
    EXPECT_EQ(Text(0x6A), "Logo") << "the given name once, until the selection changes";
    EXPECT_EQ(Text(0x6C), "");
    docs.SelectItems({b, a});
    EXPECT_EQ(Text(0x6A), "Logo\rLogo\r");
    EXPECT_EQ(docs.History().back(), "Name Item");
    // Giving the empty name is how a name is removed; the box was left empty by the earlier press.
    Click(0x5E);  // an empty box gives the empty name
    docs.SelectItems({a});
    EXPECT_EQ(Text(0x6A), "\r");
}

// Writes a text file into the test output folder; returns its path.
std::filesystem::path WriteFile(const std::string& name, const std::string& text)
{
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "place-from-lists";
    std::filesystem::create_directories(dir);
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before its path is handed out. Binary mode keeps line ends and zero bytes as given.
    std::ofstream(dir / name, std::ios::binary) << text;
    return dir / name;
}

TEST_F(TableDialogTest, StylingFromListsFindsTheNamedItemsInPageOrder)
{
    d::Styles styles(driver);
    const UID bold = styles.Create(kCharacterStyle, "Bold");
    docs.AddSpread(1);
    // The frame on page 2 is made before the one on page 1, so creation order and page order
    // disagree and the result shows which one is followed.
    const UID late = docs.AddTextFrame(2, PMRect(10, 10, 200, 100), "B A B");
    const UID early = docs.AddTextFrame(1, PMRect(10, 100, 200, 200), "A B A");
    const UID other = docs.AddTextFrame(1, PMRect(10, 250, 200, 300), "A");
    for (UID f : {late, early}) docs.SetName(f, "Logo");
    const auto list = WriteFile("logo.txt", "A\nB\n");
    // Only the first line has a tab between name and path. The third uses a comma, which does not
    // separate, even in a file named .csv.
    const auto table = WriteFile("table.csv", "Logo\t" + list.string() + "\nno tab here\nLogo," + list.string() + "\n");

    d::ChooseAction(driver, kActionOpenToolbox);
    Click(0x6E);
    d::QueueChooserAnswer(driver, {table});
    Click(0x6F);
    EXPECT_EQ(Text(0x70), "Logo\t" + list.string() + "\r") << "lines without a tab are left out";
    d::ChooseEntry(driver, {WidgetID(P(0x77)), ""}, "Bold");
    Click(0x76);
    EXPECT_EQ(docs.History().back(), "findchange");
    // Page 1's Logo takes line 1 (A), page 2's line 2 (B); the frame without the name is left alone.
    const auto styled = [&](UID frame, int32 index) { return styles.StyleAt(docs.StoryOf(frame), index, false) == bold; };
    EXPECT_TRUE(styled(early, 0));
    EXPECT_FALSE(styled(early, 2));
    // "A B A" has an A at 0 and at 4, so each occurrence of the word is styled, not just the
    // first.
    EXPECT_TRUE(styled(early, 4));
    EXPECT_TRUE(styled(late, 0));
    EXPECT_FALSE(styled(late, 2));
    EXPECT_FALSE(styled(other, 0));
}

TEST_F(TableDialogTest, StylingFromListsAsksWhenTheCountsDifferAndNoChangesNothing)
{
    const UID f = docs.AddTextFrame(1, PMRect(10, 100, 200, 200), "A");
    docs.SetName(f, "Logo");
    // Two lines in the list against one frame named "Logo" is what makes the counts differ.
    const auto list = WriteFile("two.txt", "A\nB\n");
    const auto table = WriteFile("table2.txt", "Logo\t" + list.string() + "\n");
    d::ChooseAction(driver, kActionOpenToolbox);
    Click(0x6E);
    d::QueueChooserAnswer(driver, {table});
    Click(0x6F);
    const std::string before = docs.Dump();
    d::ClearLogs(driver);
    // Answer 2 is the second button, which declines to go on with the smaller number.
    d::QueueAlertAnswer(driver, 2);
    Click(0x76);
    EXPECT_EQ(d::AlertLog(driver).size(), 1u);
    EXPECT_NE(d::AlertLog(driver).front().find("资源数量与对象数量不一致，是否按最小数量继续？"), std::string::npos);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(TableDialogTest, PlacingMediaStopsAtAFileItCannotPlaceAndKeepsWhatItPlaced)
{
    const UID first = docs.AddRectangle(1, PMRect(10, 10, 60, 60));
    const UID second = docs.AddRectangle(1, PMRect(70, 10, 120, 60));
    for (UID r : {first, second}) docs.SetName(r, "Logo");
    // The length is given because the data contains zero bytes, at which a plain C string would
    // end: six characters of signature and four bytes after it make ten.
    const auto picture = WriteFile("one.gif", std::string("GIF89a\x10\x00\x08\x00", 10));
    // The extension is the same as the good file's, so it has to be refused for its content.
    const auto notPicture = WriteFile("two.gif", "not a picture");
    const auto list = WriteFile("media.txt", picture.string() + "\n" + notPicture.string() + "\n");
    const auto table = WriteFile("media.csv", "Logo\t" + list.string() + "\n");
    d::ChooseAction(driver, kActionOpenToolbox);
    Click(0x6E);
    d::QueueChooserAnswer(driver, {table});
    Click(0x6F);
    const std::string before = docs.Dump();
    d::ClearLogs(driver);
    // This button carries the host's own ID, so the plug-in's prefix is not added.
    d::Click(driver, {kOKButtonWidgetID, ""});
    EXPECT_EQ(d::AlertLog(driver), (std::vector<std::string>{"information: Wrong File: " + notPicture.string()}));
    // The step stays in the history although the run stopped early, because the first picture is
    // kept.
    EXPECT_EQ(docs.History().back(), "place media");
    EXPECT_NE(docs.Dump(), before) << "the first item holds the picture";
    // What was placed before the stop forms one step that undoes back to the starting dump.
    EXPECT_TRUE(UndoesAndRedoesExactly(docs, before));
}

}  // namespace

