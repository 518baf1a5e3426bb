// The word-cloud record: its stored form, the command that writes it onto page items, the test panel and
// the adornment's draw pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>

#include "CommandFaults.h"
#include "Documents.h"
#include "Drawing.h"
#include "Fonts.h"
#include "Signals.h"
#include "UIDriver.h"
#include "common/DialogOpeners.h"
#include "common/PageItemAdornments.h"
#include "host/document/IHierarchy.h"
#include "host/document/Utils.h"
#include "host/fonts/IFontMgr.h"
#include "host/fonts/IPMFont.h"
#include "host/ui/IFontInstance.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IAdornments.h"
#include "host/document/ICommand.h"
#include "host/document/ICommandData.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "common/ids/GalleywareID.h"
#include "tools/graphics/tool/WordCloud.h"
#include "tests/support/UndoRedo.h"

namespace d = host::driver;

namespace {

// The record comes by value because the same function reads and writes, depending on the stream,
// and so takes a record it may change.
std::vector<uint8> Store(WordCloudRecord record)
{
    InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
    ReadWriteWordCloudRecord(out.get(), record, nullptr);
    return StreamUtil::GetMemoryStreamBytes(out.get());
}

// The caller chooses what the record holds before reading, so a test can tell whether old content
// is replaced or merely added to. The state is taken after the read, when a failure has already
// shown up in the stream.
WordCloudRecord Load(const std::vector<uint8>& bytes, WordCloudRecord into, StreamState* state = nullptr)
{
    InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(bytes.data(), bytes.size()));
    ReadWriteWordCloudRecord(in.get(), into, nullptr);
    if (state) *state = in->GetStreamState();
    return into;
}

TEST(WordCloudRecord, StoredAndReadBackWholeReplacingLongerLists)
{
    const WordCloudRecord sample = MakeSampleWordCloudRecord(nullptr);
    WordCloudRecord longer = sample;
    longer.words.push_back(WideString("extra"));
    longer.open = kFalse;
    StreamState state;
    // The target starts with a fourth word and a closed flag, so it equals the sample only if the
    // read drops the surplus word and overwrites the flag.
    EXPECT_EQ(Load(Store(sample), longer, &state), sample);
    EXPECT_EQ(state, kStreamStateGood);
    // Reading an empty record over a filled one must clear each list, not skip those with a count
    // of zero.
    EXPECT_EQ(Load(Store(WordCloudRecord()), sample), WordCloudRecord());
}

TEST(WordCloudRecord, StoredFormOrderAndEmptyRecord)
{
    // Seven zero counts, the empty colour list and a false flag.
    const std::vector<uint8> empty = Store(WordCloudRecord());
    // Eight counts of four bytes and one byte for the flag make 33 bytes.
    EXPECT_EQ(empty.size(), 8u * 4u + 1u);
    // The rotation list comes before the size list: a record with one rotation and no size stores the
    // rotation's count in the fifth count.
    WordCloudRecord rotated;
    rotated.rotations = {45.0};
    const std::vector<uint8> bytes = Store(rotated);
    // Four empty lists take bytes 0 to 15, so the fifth count is at 16 to 19. If sizes were stored
    // first, the rotation's count would move to 20 and these bytes would be zero. Comparing
    // against zero keeps the check independent of byte order.
    const std::vector<uint8> fifthCount(bytes.begin() + 16, bytes.begin() + 20);
    EXPECT_NE(fifthCount, (std::vector<uint8>{0, 0, 0, 0}));
}

TEST(WordCloudRecord, DamagedCountFailsTheStreamWithoutReadingPastIt)
{
    std::vector<uint8> bytes = Store(MakeSampleWordCloudRecord(nullptr));
    bytes[0] = 0x7F;  // the word count now claims far more words than the stream holds
    StreamState state;
    const WordCloudRecord read = Load(bytes, WordCloudRecord(), &state);
    EXPECT_EQ(state, kStreamStateFailure);
    // The list stays empty, rather than holding the words that could still be read before the
    // stream ran out.
    EXPECT_TRUE(read.words.empty());
}

// Seven lists of three entries, one point and the flag make the 23 lines. The order of the text is
// not the stored order: here sizes come before rotations. Lines end in a carriage return, the last
// one too.
TEST(WordCloudRecord, TextOfTheSampleHasItsTwentyThreeLines)
{
    const std::string text = WordCloudRecordText(MakeSampleWordCloudRecord(nullptr)).GetUTF8String();
    EXPECT_EQ(text,
              "WordList: WordList1\rWordList: WordList2\rWordList: WordList3\r"
              "fontnameList: 方正大雅宋_GBK\rfontnameList: fontnameList2\rfontnameList: fontnameList3\r"
              "StylenameList: Regular\rStylenameList: StylenameList2\rStylenameList: StylenameList3\r"
              "TintList: 1\rTintList: 2\rTintList: 3\rSizeList: 14\rSizeList: 15\rSizeList: 16\r"
              "Colorlist: 100\rColorlist: 101\rColorlist: 102\rRotaList: 0\rRotaList: 5\rRotaList: 6\r"
              "ptlist: (0,0)\rWordCloudOpen: 1\r");
    // An empty list leaves no line at all, while the flag is written even for an empty record.
    EXPECT_EQ(WordCloudRecordText(WordCloudRecord()).GetUTF8String(), "WordCloudOpen: 0\r");
    WordCloudRecord fractions;
    // Whole numbers print without a decimal part, as the sample's tints show, and fractions keep
    // theirs.
    fractions.tints = {0.25};
    EXPECT_EQ(WordCloudRecordText(fractions).GetUTF8String(), "TintList: 0.25\rWordCloudOpen: 0\r");
}

class WordCloudTest : public testing::Test {
protected:
    void SetUp() override
    {
        driver.LoadAll();
        db = docs.New("Cloud", 600, 800);
        docs.AddSpread(1);
        rect = docs.AddRectangle(1, PMRect(100, 100, 300, 200));
        guide = docs.AddGuide(1, PMPoint(0, 50), PMPoint(600, 50));
    }
    // The panel is found by its sample button, and a test that never opened it makes the close
    // throw, which is no failure here. The panel goes before the unload, whose returned list must
    // be empty.
    void TearDown() override
    {
        try {
            d::CloseWindow(driver, {kWordCloudSampleWidgetID, ""});
        } catch (const d::UIError&) {
        }
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }
    // As a person shows it: from the host's window menu.
    void ShowPanel() { d::ChooseMenu(driver, "Main:Window", "Word cloud"); }
    // An item without the record interface yields an empty record, just like an item whose record
    // was never written. Comparing with an empty record therefore does not tell the two apart.
    WordCloudRecord RecordOf(UID item)
    {
        InterfacePtr<IWordCloudData> data(UIDRef(db, item), UseDefaultIID());
        return data ? data->GetRecord() : WordCloudRecord();
    }
    // The command carries the record in its own data interface and the targets in its item list.
    // Processing it copies the record onto the items, so both must be set beforehand.
    ErrorCode WriteRecord(const UIDList& items, const WordCloudRecord& record)
    {
        InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kWordCloudDataCmdBoss));
        InterfacePtr<IWordCloudData> data(command.get(), UseDefaultIID());
        data->SetRecord(record);
        command->SetItemList(items);
        return CmdUtils::ProcessCommand(command.get());
    }

    d::Driver driver;
    d::Documents docs{driver};
    IDataBase* db = nullptr;
    UID rect, guide;
};

TEST_F(WordCloudTest, CommandWritesACopyOntoItemsThatCarryARecord)
{
    WordCloudRecord record = MakeSampleWordCloudRecord(db);
    UIDList items(db);
    // The guide comes first, so the command has to carry on past an item without a record to reach
    // the rectangle.
    items.Append(guide);
    items.Append(rect);
    ASSERT_EQ(WriteRecord(items, record), kSuccess) << "the guide, which carries no record, is skipped";
    EXPECT_EQ(RecordOf(rect), record);
    // Clearing the words of the local record after the command ran shows that the item does not
    // share its lists.
    record.words.clear();
    EXPECT_EQ(RecordOf(rect).words.size(), 3u) << "the item holds a copy";
    EXPECT_EQ(docs.History().back(), "WordCloud");

    const std::string before = docs.Dump();
    EXPECT_NE(WriteRecord(UIDList(db), record), kSuccess) << "an empty item list fails";
    EXPECT_EQ(docs.Dump(), before);
    // The failed command left no step behind, so this single undo reaches the write before it.
    docs.Undo();
    EXPECT_EQ(RecordOf(rect), WordCloudRecord()) << "undone";
}

TEST_F(WordCloudTest, RecordIsSavedWithTheDocument)
{
    UIDList items(db);
    items.Append(rect);
    ASSERT_EQ(WriteRecord(items, MakeSampleWordCloudRecord(db)), kSuccess);
    const auto file = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "wordcloud.json";
    std::filesystem::create_directories(file.parent_path());
    docs.Save(file);
    docs.Close();
    // Closing the document ends the use of the old database pointer, so the member has to take the
    // loaded one before any later lookup. The rectangle keeps its UID through saving and loading,
    // which is why it can still be used to find the item.
    db = docs.Load(file);
    EXPECT_EQ(RecordOf(rect), MakeSampleWordCloudRecord(db));
}

TEST_F(WordCloudTest, TheWindowMenuShowsThePanelOnceAndInFront)
{
    const auto entries = d::MenuEntries(driver, "Main:Window");
    // The search includes the spaces and the bracket around the name, so that a longer menu name
    // containing the same words is not counted.
    ASSERT_EQ(std::count_if(entries.begin(), entries.end(), [](const std::string& e) { return e.find(" Word cloud [") != std::string::npos; }), 1)
        << ::testing::PrintToString(entries);
    ShowPanel();
    // Opening the toolbox in between gives the second menu choice something to do: the panel must
    // come to the front, and two windows in all show that it was not opened twice.
    d::ChooseAction(driver, kActionOpenToolbox);
    ShowPanel();
    const auto windows = d::Windows(driver);
    ASSERT_EQ(windows.size(), 2u) << ::testing::PrintToString(windows);
    EXPECT_EQ(windows.front(), "panel 0x2E51AB \"Word cloud\"");
    // After a close the same menu entry has to bring the panel back.
    d::CloseWindow(driver, {kWordCloudPanelWidgetID, ""});
    ShowPanel();
    EXPECT_EQ(d::Windows(driver).front(), "panel 0x2E51AB \"Word cloud\"");
}

TEST_F(WordCloudTest, PanelWritesTheSampleAndShowsTheFirstRecord)
{
    ShowPanel();
    // The dump is taken with the panel already open and nothing selected, so any difference
    // afterwards comes from the two buttons.
    const std::string empty = docs.Dump();
    d::Click(driver, {kWordCloudSampleWidgetID, ""});
    d::Click(driver, {kWordCloudShowWidgetID, ""});
    EXPECT_EQ(docs.Dump(), empty) << "nothing selected: nothing happens";
    EXPECT_TRUE(d::AlertLog(driver).empty());

    docs.SelectItems({rect});
    d::Click(driver, {kWordCloudSampleWidgetID, ""});
    EXPECT_EQ(RecordOf(rect), MakeSampleWordCloudRecord(db));
    // Showing the record raises an alert with the same text that WordCloudRecordText builds, so
    // the checks look for its beginning and its end.
    d::Click(driver, {kWordCloudShowWidgetID, ""});
    ASSERT_EQ(d::AlertLog(driver).size(), 1u);
    EXPECT_NE(d::AlertLog(driver).front().find("WordList: WordList1\rWordList: WordList2"), std::string::npos);
    EXPECT_NE(d::AlertLog(driver).front().find("ptlist: (0,0)\rWordCloudOpen: 1\r"), std::string::npos);
}

TEST_F(WordCloudTest, AdornmentPaintsOnlyOpenRecordsAndGivesThePortItsStateBack)
{
    UIDList items(db);
    items.Append(rect);
    WordCloudRecord closed = MakeSampleWordCloudRecord(db);
    closed.open = kFalse;
    ASSERT_EQ(WriteRecord(items, closed), kSuccess);
    InterfacePtr<ICommand> add(CmdUtils::CreateCommand(kAddPageItemAdornmentCmdBoss));
    InterfacePtr<IClassIDData> adornment(add.get(), UseDefaultIID());
    // The adornment command names the adornment by its class, while the item list says which items
    // receive it.
    adornment->Set(kWordCloudAdornmentBoss);
    add->SetItemList(items);
    ASSERT_EQ(CmdUtils::ProcessCommand(add.get()), kSuccess);
    InterfacePtr<IPageItemAdornmentList> list(UIDRef(db, rect), UseDefaultIID());
    EXPECT_TRUE(list->HasAdornment(kWordCloudAdornmentBoss, 0x1000));

    // The list of calls is empty, so a closed record does not even save and restore the port's
    // state.
    EXPECT_TRUE(d::DrawAdornments(driver).empty()) << "a closed record paints nothing";
    ASSERT_EQ(WriteRecord(items, MakeSampleWordCloudRecord(db)), kSuccess);
    const std::vector<std::string> calls = d::DrawAdornments(driver);
    ASSERT_FALSE(calls.empty());
    // Whatever the painting sets in between, a save as the first call and a restore as the last
    // hand the port back as it was.
    EXPECT_EQ(calls.front(), "gsave");
    EXPECT_EQ(calls.back(), "grestore");
}

TEST_F(WordCloudTest, EnsuringTheAdornmentAddsItOnceThenRefreshesTheItem)
{
    // The rectangle's record is never written here. EnsurePageItemAdornment adds the adornment
    // without looking at a record; deciding which items deserve one is left to its callers.
    UIDList items(db);
    items.Append(rect);
    InterfacePtr<IDocument> document(db, db->GetRootUID(), UseDefaultIID());
    Utils<IAdornmentRefreshUtils> views;
    // A failed add-adornment command adds nothing; the document is refreshed all the same, once a call.
    d::FailCommandAt(driver, kAddPageItemAdornmentCmdBoss, 1);
    // The first add command is made to fail, so this call leaves the item bare and the next one
    // has to add the adornment. The refresh count rises by one for each call, whether the add
    // succeeded or not.
    EnsurePageItemAdornment(items, kWordCloudAdornmentBoss, 0x1000);
    EXPECT_EQ(views->GetRefreshCount(document.get()), 1);
    EnsurePageItemAdornment(items, kWordCloudAdornmentBoss, 0x1000);
    EXPECT_EQ(views->GetRefreshCount(document.get()), 2);
    InterfacePtr<IPageItemAdornmentList> list(UIDRef(db, rect), UseDefaultIID());
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetNthAdornmentClass(0), kWordCloudAdornmentBoss);
    const auto history = docs.History();
    InterfacePtr<IHierarchy> item(UIDRef(db, rect), UseDefaultIID());
    // An item that already has the adornment is redrawn through its parent in the hierarchy, so
    // the refresh is counted there and not on the rectangle itself.
    InterfacePtr<IPageItemRefresh> parent(db, item->GetParentUID(), UseDefaultIID());
    const int32 refreshes = parent->GetRefreshCount();
    EnsurePageItemAdornment(UIDList(UIDRef(db, rect)), kWordCloudAdornmentBoss, 0x1000);
    EXPECT_EQ(list->GetCount(), 1) << "not added twice";
    EXPECT_EQ(docs.History(), history) << "no command the second time";
    EXPECT_EQ(parent->GetRefreshCount(), refreshes + 1);
    EXPECT_EQ(views->GetRefreshCount(document.get()), 3);
}

// The signal may come any number of times for one item. It must adorn only items with a written
// record, and must not add a second adornment to an item that has one.
TEST_F(WordCloudTest, PageItemSignalGivesItemsWithARecordTheirAdornment)
{
    UIDList items(db);
    items.Append(rect);
    const UID plain = docs.AddRectangle(1, PMRect(400, 400, 450, 450));
    d::SendPageItemSignal(driver, plain);
    InterfacePtr<IPageItemAdornmentList> none(UIDRef(db, plain), UseDefaultIID());
    EXPECT_EQ(none->GetCount(), 0) << "an item whose record was never written gets none";
    ASSERT_EQ(WriteRecord(items, MakeSampleWordCloudRecord(db)), kSuccess);
    // Writing the record has already brought the adornment, so this signal and the one below both
    // meet an adorned item, and the count has to stay at 1.
    d::SendPageItemSignal(driver, rect);
    InterfacePtr<IPageItemAdornmentList> list(UIDRef(db, rect), UseDefaultIID());
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_TRUE(list->HasAdornment(kWordCloudAdornmentBoss, 0x1000));
    d::SendPageItemSignal(driver, rect);
    EXPECT_EQ(list->GetCount(), 1);
}

// A record written onto many items adorns them all with one command (a command per item would weigh every record
// of the document once per item): a second add-adornment command, made to fail, is never reached.
TEST_F(WordCloudTest, WritingRecordsOntoManyItemsAdornsThemAllInOneCommand)
{
    UIDList items(db);
    items.Append(rect);
    items.Append(docs.AddRectangle(1, PMRect(400, 400, 450, 450)));
    items.Append(docs.AddRectangle(1, PMRect(400, 500, 450, 550)));
    // Only the second add command would fail. With three items, a command for each would hit that
    // failure and leave at least one item without its adornment.
    d::FailCommandAt(driver, kAddPageItemAdornmentCmdBoss, 2);
    ASSERT_EQ(WriteRecord(items, MakeSampleWordCloudRecord(db)), kSuccess);
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<IPageItemAdornmentList> list(items.GetRef(i), UseDefaultIID());
        EXPECT_TRUE(list->HasAdornment(kWordCloudAdornmentBoss, 0x1000)) << "item " << i;
    }
    // One undo must clear all three items, which holds only if the adornments belong to the same
    // step as the records.
    ASSERT_TRUE(docs.Undo());
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<IPageItemAdornmentList> list(items.GetRef(i), UseDefaultIID());
        EXPECT_EQ(list->GetCount(), 0) << "item " << i << " keeps no adornment after the undo";
    }
}

// The host signals the item itself once a command wrote the record; the adornment belongs to that command's undo
// step.
TEST_F(WordCloudTest, WritingARecordGivesTheItemItsAdornmentInTheSameUndoStep)
{
    const std::string before = docs.Dump();
    const auto history = docs.History();
    UIDList items(db);
    items.Append(rect);
    ASSERT_EQ(WriteRecord(items, MakeSampleWordCloudRecord(db)), kSuccess);
    {
        // The inner block releases the adornment list before the undo and redo below run.
        InterfacePtr<IPageItemAdornmentList> list(UIDRef(db, rect), UseDefaultIID());
        ASSERT_EQ(list->GetCount(), 1);
        EXPECT_TRUE(list->HasAdornment(kWordCloudAdornmentBoss, 0x1000));
    }
    // The add command runs inside the write, so the history grows by one entry and not by two.
    EXPECT_EQ(docs.History().size(), history.size() + 1) << "the responder's command makes no step of its own";
    EXPECT_TRUE(UndoesAndRedoesExactly(docs, before)) << "undo takes back the record and the adornment";
}

// A record of the installed fixture font: the word in 12 points at the item's centre, once per point, also
// where the item is drawn when it is anchored in text.
TEST_F(WordCloudTest, AdornmentShowsTheFirstWordOncePerPointAtTheItemsCentre)
{
    // The fixture folder makes the installed fonts known, so that the record can name a family and
    // style that really exist and the glyph numbers stay the same on each machine.
    d::SetFontFolder(driver, std::filesystem::path(GALLEY_SOURCE_DIR) / "tests/fixtures/fonts");
    const auto installed = d::InstalledFonts(driver);
    auto font = std::find_if(installed.begin(), installed.end(), [](const d::InstalledFont& f) { return f.file.extension() == ".ttf"; });
    ASSERT_NE(font, installed.end());
    UIDList items(db);
    items.Append(rect);
    WordCloudRecord record = MakeSampleWordCloudRecord(db);
    record.fontNames = {WideString(font->family.c_str())};
    record.styleNames = {WideString(font->style.c_str())};
    // The emoji lies outside the basic plane. Where wide strings use UTF-16 it takes two units,
    // and drawing it unit by unit would give four glyphs instead of three.
    record.words = {WideString("Ab\U0001F600")};
    // Only the number of points counts: three points give three identical show calls at the
    // centre, and none is shifted by 5 or 9.
    record.points = {PMPoint(0, 0), PMPoint(5, 5), PMPoint(9, 9)};
    record.rotations = {90.0};  // takes no part
    ASSERT_EQ(WriteRecord(items, record), kSuccess);
    // Writing the record already adorned the rectangle. A second adornment from this call would
    // double the exact list of calls expected below.
    EnsurePageItemAdornment(items, kWordCloudAdornmentBoss, 0x1000);
    // The rectangle 100..300 x 100..200: its centre is (200, 150); the emoji is one glyph (the fixture font has
    // A as glyph 2, and neither b nor the emoji). The colour is the front document's black swatch.
    const std::string show = "show 200 150 glyph 2 0 0";
    // The size comes from neither the record nor its points: the sample's first size is 14, yet
    // the font matrix is 12. The tint of 1 is the sample's first.
    EXPECT_EQ(d::DrawAdornments(driver), (std::vector<std::string>{"gsave", "setrgbcolor 0 0 0", "settint 1",
                                                                    "selectfont " + font->family + " 12 0 0 12", show, show, show,
                                                                    "grestore"}));
    // The picture shows the same painting, the first word's letter as its outline in its font at the item's
    // centre.
    const std::string svg = docs.RenderSvg();
    EXPECT_TRUE(std::regex_search(svg, std::regex("<use data-glyph=\"\\d+\" data-font-family=\"" + font->family +
                                                  "\" xlink:href=\"#[^\"]+\" transform=\"matrix\\(12 0 0 12 200 150\\)\" fill=\"#000000\"/>")))
        << svg;

    // A font that is not installed: nothing is shown and the port's state comes back.
    record.fontNames = {WideString("Not installed")};
    ASSERT_EQ(WriteRecord(items, record), kSuccess);
    // The missing font ends the painting after the colour is set, before the tint and the font,
    // but the restore still follows.
    EXPECT_EQ(d::DrawAdornments(driver), (std::vector<std::string>{"gsave", "setrgbcolor 0 0 0", "grestore"}));

    // Anchored in text, on the U+FFFC after "ab", the rectangle is drawn there and the painting goes with it: the
    // letter lands at the centre of the rectangle as drawn.
    record.fontNames = {WideString(font->family.c_str())};
    ASSERT_EQ(WriteRecord(items, record), kSuccess);
    const UID frame = docs.AddTextFrame(1, PMRect(10, 300, 590, 500), "ab\xEF\xBF\xBC");
    InterfacePtr<ICommand> anchor(CmdUtils::CreateCommand(kAnchorObjectCmdBoss));
    InterfacePtr<ITextRangeData> range(anchor.get(), UseDefaultIID());
    InterfacePtr<IUIDData> item(anchor.get(), UseDefaultIID());
    // The placeholder is the third character, at index 2 after "ab", and the empty range there
    // tells the command where to anchor. The item to anchor goes into the command's data, while
    // its item list names the story that receives it.
    range->Set(2, 2);
    item->Set(UIDRef(db, rect));
    anchor->SetItemList(UIDList(UIDRef(db, docs.StoryOf(frame))));
    ASSERT_EQ(CmdUtils::ProcessCommand(anchor.get()), kSuccess);
    const std::string anchored = docs.RenderSvg();
    // The first four groups take the left and top of the path's first corner, the right of its
    // second and the bottom of its third. The fifth is the matrix that moves the painting to the
    // drawn rectangle, the sixth the matrix of the glyph within it.
    const std::regex drawn("<g data-inline=\"\\d+\">\\s*<path data-uid=\"" + std::to_string(rect.Get()) +
                           "\" d=\"M([-\\d.]+) ([-\\d.]+) L([-\\d.]+) [-\\d.]+ L[-\\d.]+ ([-\\d.]+)[^>]*>\\s*"
                           "<g transform=\"matrix\\(([^)]*)\\)\">\\s*<use data-glyph=[^>]*transform=\"matrix\\(([^)]*)\\)\"[^>]*/>");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(anchored, m, drawn)) << anchored;
    const double left = std::stod(m[1]), top = std::stod(m[2]), right = std::stod(m[3]), bottom = std::stod(m[4]);
    EXPECT_NE(left, 100.0) << "the rectangle moved";
    // Reading stops at the first text that is not a number, so the size checks below also catch a
    // matrix written in another form.
    auto values = [](const std::string& list) {
        std::istringstream in(list);
        std::vector<double> out;
        for (double v; in >> v;) out.push_back(v);
        return out;
    };
    const std::vector<double> shift = values(m[5]), glyph = values(m[6]);
    ASSERT_EQ(shift.size(), 6u);
    ASSERT_EQ(glyph.size(), 6u);
    // A matrix a b c d e f maps a point to x' = a·x + c·y + e and y' = b·x + d·y + f. The last two
    // values of the glyph's matrix are its origin, which the outer matrix then carries to the
    // page.
    EXPECT_NEAR(shift[0] * glyph[4] + shift[2] * glyph[5] + shift[4], (left + right) / 2, 1e-3);
    EXPECT_NEAR(shift[1] * glyph[4] + shift[3] * glyph[5] + shift[5], (top + bottom) / 2, 1e-3);
}

TEST_F(WordCloudTest, FontInstancesGiveTheGlyphsOfTheFontsCharacterMap)
{
    d::SetFontFolder(driver, std::filesystem::path(GALLEY_SOURCE_DIR) / "tests/fixtures/fonts");
    InterfacePtr<IFontMgr> fonts(driver.Session(), UseDefaultIID());
    Utils<IFontInstanceUtils> instances;
    for (const d::InstalledFont& f : d::InstalledFonts(driver)) {
        InterfacePtr<IPMFont> font(fonts->QueryFont(PMString(f.family), PMString(f.style)));
        InterfacePtr<IFontInstance> instance(instances->QueryFontInstance(font.get(), PMMatrix()));
        ASSERT_TRUE(instance) << f.file;
        // Glyph 0 stands for a character the font does not map, so a nonzero number means that A
        // was found in the character map.
        EXPECT_NE(instance->GetGlyphID(UTF32TextChar('A')), 0) << f.file << " maps A";
        EXPECT_EQ(instance->GetGlyphID(UTF32TextChar(0x10FFFD)), 0) << f.file << " has no private-use plane glyph";
    }
    // Without a font there is no instance, and the call returns null, so callers have to check the
    // result before using it.
    EXPECT_EQ(instances->QueryFontInstance(nullptr, PMMatrix()), nullptr);
}

}  // namespace

// The command tells the document's observers of the items it changed, naming itself as the changer; a command
// that failed tells nobody.
TEST_F(WordCloudTest, CommandTellsTheDocumentsObservers)
{
    // The recorder is attached before the failing command, so a message sent ahead of the failure
    // would be caught as well.
    d::DocumentChangeRecorder told(db, IID_IPAGEITEMCHANGES);
    EXPECT_NE(WriteRecord(UIDList(db), MakeSampleWordCloudRecord(db)), kSuccess);
    EXPECT_TRUE(told.Changes().empty());

    // The command is built here instead of through WriteRecord because the test needs its address.
    // Holding the pointer until the end keeps that address valid for the comparison with the
    // changer.
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kWordCloudDataCmdBoss));
    InterfacePtr<IWordCloudData> data(command.get(), UseDefaultIID());
    data->SetRecord(MakeSampleWordCloudRecord(db));
    command->SetItemList(UIDList(UIDRef(db, rect)));
    ASSERT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    // One message is expected for the write, although the adornment is added in the course of the
    // same command.
    ASSERT_EQ(told.Changes().size(), 1u);
    EXPECT_EQ(told.Changes()[0].change, kPageItemDataChangedMessage);
    EXPECT_EQ(told.Changes()[0].changedBy, static_cast<void*>(command.get()));
}
