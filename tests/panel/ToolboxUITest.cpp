// The toolbox window and its tool list, the dispatcher, the action table, the context menus, the tips, the
// help panel and the donation dialog, all through the loaded plug-in.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "CommandFaults.h"
#include "Documents.h"
#include "Fonts.h"
#include "Tables.h"
#include "UIDriver.h"
#include "host/core/CreateObject.h"
#include "host/core/IApplication.h"
#include "host/core/InterfacePtr.h"
#include "host/document/RecordingGraphicsPort.h"
#include "host/ui/Actions.h"
#include "host/ui/ControlData.h"
#include "host/ui/Dialogs.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ListData.h"
#include "host/ui/TreeView.h"
#include "common/ids/GalleywareID.h"
#include "host/document/ICommand.h"
#include "panel/ActionComponent.h"
#include "panel/ToolDispatcher.h"
#include "panel/ToolList.h"

namespace d = host::driver;

namespace {

// Turns an offset into a full widget or action ID by adding the plug-in's prefix. P(0x0B) is
// 0x2E4D0B, as the context menu listing below shows for Clear Space. Offsets above 0xFF carry into
// the higher digits: P(0x3B0) is 0x2E50B0.
constexpr uint32 P(uint32 offset) { return kGalleywarePrefix + offset; }

// Each test gets a driver with the plug-ins loaded, works the user interface through the driver's
// functions, and judges the outcome by the driver's logs, the shown windows and the document
// dumps.
class ToolboxTest : public testing::Test {
protected:
    void SetUp() override { driver.LoadAll(); }
    // Unloading returns a list of strings that must be empty, so whatever it reports fails a test
    // even when the test's own checks passed.
    void TearDown() override { EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>()); }

    void OpenToolbox() { d::ChooseAction(driver, kActionOpenToolbox); }
    // What became of the sequences since the logs were last cleared.
    std::vector<std::string> Sequences() { return docs.SequenceLog(); }
    // The log of a tool that ran in its named sequence and failed: the sequence is ended, then rolled back to
    // its mark.
    static std::vector<std::string> RolledBack(const std::string& name)
    {
        return {"ended \"" + name + "\"", "rolled back \"" + name + "\" to its mark"};
    }
    // The front window comes first in the list. With no window open the list is not empty but
    // holds the one string "no window is shown", so a size of 1 alone does not prove that a window
    // is open.
    std::vector<std::string> ShownWindows() { return d::Windows(driver); }
    // Every menu with its entries, to compare the menu manager before and after.
    std::vector<std::string> AllMenus()
    {
        // Each menu's name goes in before its indented entries, so an entry that moved from one
        // menu to another also makes two snapshots differ.
        std::vector<std::string> all;
        for (const auto& menu : d::MenuNames(driver)) {
            all.push_back(menu + ":");
            for (const auto& entry : d::MenuEntries(driver, menu)) all.push_back("  " + entry);
        }
        return all;
    }

    // The driver must be declared before the documents, which are built on it: members are
    // constructed in this order and destroyed in the reverse one.
    d::Driver driver;
    d::Documents docs{driver};
};

// ---- the tool list ----

TEST_F(ToolboxTest, ToolListHasSeventeenRowsOfTwoCellsInTableOrder)
{
    OpenToolbox();
    // A widget is looked up by an ID with an empty name, as here, or by an empty ID with a name,
    // as in {WidgetID(), "Help"}.
    InterfacePtr<ITreeViewMgr> list(d::ShownWidget(driver, {kToolListWidgetID, ""}), UseDefaultIID());
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetRowCount(), 17);
    // Gives a cell's widget ID and shown text as a pair, so one comparison covers both what a
    // click would address and what the user reads.
    auto cell = [&](int32 row, int32 index) {
        InterfacePtr<IPanelControlData> cells(list->GetRowWidget(row), UseDefaultIID());
        IControlView* view = cells->GetWidget(index);
        InterfacePtr<ITextControlData> text(view, UseDefaultIID());
        return std::make_pair(view->GetWidgetID().Get(), text->GetDisplayString().GetUTF8String());
    };
    // Entry i sits in row i / 2: an odd i in the first cell, an even i in the second.
    struct Expect {
        int32 row;
        int32 cell;
        uint32 id;
        const char* name;
    };
    // Samples the first, a middle and the last rows. Row 0 shows entry 1, "Link TextFrames",
    // before entry 0, "Clear Space"; row 16 shows entry 33, "Diruvavi", before entry 32,
    // "Feedback".
    for (const Expect& e : {Expect{0, 0, P(0x04), "Link TextFrames"}, Expect{0, 1, P(0x02), "Clear Space"},
                            Expect{5, 0, P(0x0B), "Export Fonts"}, Expect{5, 1, P(0x10), "move item"},
                            Expect{15, 0, P(0x3B0), "Update"}, Expect{15, 1, P(0x3AE), "Export hiden links"},
                            Expect{16, 0, P(0x16D), "Diruvavi"}, Expect{16, 1, P(0x3B2), "Feedback"}}) {
        EXPECT_EQ(cell(e.row, e.cell), std::make_pair(e.id, std::string(e.name))) << e.row << "/" << e.cell;
    }
    // A set drops duplicates, so a size of 34, two cells in each of 17 rows, proves that no two
    // cells share an ID. Clicks find their cell by this ID.
    std::set<uint32> ids;
    for (int32 row = 0; row < 17; ++row) {
        ids.insert(cell(row, 0).first);
        ids.insert(cell(row, 1).first);
    }
    EXPECT_EQ(ids.size(), 34u);
}

TEST_F(ToolboxTest, UpdateCellFollowsTheSessionFlagOnOpening)
{
    struct Case {
        bool flag;
        const char* state;
    };
    for (const Case c : {Case{false, "disabled"}, Case{true, ""}}) {
        // The flag has to be set before the window opens, since the cell takes its state on
        // opening.
        d::SetSessionFlag(driver, IID_GLWRUPDATEAVAILABLE, c.flag);
        OpenToolbox();
        const std::string cell = d::DescribeWidget(driver, {kUpdateEntryWidgetID, ""});
        // The first character of the expected state decides: "disabled" starts with a letter and
        // gives true, the empty string starts with its terminator and gives false. So the word
        // must be present in one case and absent in the other.
        EXPECT_EQ(cell.find("disabled") != std::string::npos, *c.state != 0) << cell;
        d::ShownWidget(driver, {kToolboxWindowWidgetID, ""});
        InterfacePtr<IDialog> window(d::ShownWidget(driver, {kToolboxWindowWidgetID, ""}), UseDefaultIID());
        // Closed so that the next round opens a new window; choosing the toolbox while it is open
        // only brings the old one forward.
        window->Close();
    }
}

TEST_F(ToolboxTest, ChoosingTheToolboxAgainBringsTheOpenWindowForward)
{
    OpenToolbox();
    d::Click(driver, {WidgetID(), "Help"});
    ASSERT_EQ(ShownWindows().size(), 2u);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix; the same form is used throughout these tests.
    EXPECT_EQ(ShownWindows().front().rfind("panel", 0), 0u);
    OpenToolbox();
    const auto windows = ShownWindows();
    // Still two windows: the second choice must not open another toolbox.
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows.front(), "modeless dialog 0x2E5100 \"Galleyware\" from view 250");
}

// ---- the dispatcher ----

// kGeometryDialog, kPiePanel, kModelessToolDialog: the tool's window opens (and is closed again by the test).
enum class Effect {
    // The outcomes the dispatcher test tells apart by alerts, windows, pages and sequences. A
    // value added without a branch in that test falls into its last one, which expects the toolbox
    // to be the only window, and counts as opening no page.
    kNothing, kVideo, kDonationDialog, kSocialPage, kDownloadPage, kIssuePage, kSequence, kSelectOneAlert, kToolDialog, kToolPanel,
    kFolderDialog, kGeometryDialog, kPiePanel, kSelectShapesAlert, kTableToolbox, kTaggingPanel,
    kMissingStrokeFontAlert, kModelessToolDialog
};

// One row of the tool list with what a click on it does. The trailing members have defaults, so a
// case names them only when its effect needs them; the "Chinese ruby" case has to write a null
// sequence to reach its panel.
struct DispatchCase {
    uint32 node;
    const char* entry;
    Effect plain;
    Effect alt;
    const char* sequence = nullptr;  // kSequence: the sequence's (undo) name
    WidgetID panel = kCreatFramesPanelWidgetID;  // kToolPanel: the panel shown
};

// What a click does, with and without Alt, with no document open. The tools run in a sequence find nothing to
// work on and fail in it, so that it is rolled back. "Cut & Paste" finds no page item selected; "Export Fonts"
// finds no document. The frame tools', the Chinese tools' and the text batch tools' dialogs and panels open.
const DispatchCase kDispatchCases[] = {
    {P(0x02), "Clear Space", Effect::kSequence, Effect::kVideo, "Clear Space"},
    {P(0x04), "Link TextFrames", Effect::kSequence, Effect::kVideo, "Link TextFrames"},
    {P(0x05), "Split TextFrames", Effect::kSequence, Effect::kVideo, "Split TextFrames"},
    {P(0x06), "Break TextFrames", Effect::kSequence, Effect::kVideo, "Break TextFrames"},
    {P(0x07), "Single Page", Effect::kSequence, Effect::kVideo, "Single Page"},
    {P(0x08), "Cut & Paste", Effect::kSelectOneAlert, Effect::kVideo},
    {P(0x09), "Remove Empty Frames", Effect::kSequence, Effect::kVideo, "Remove empty"},
    {P(0x0A), "Creat TextFrames From", Effect::kSequence, Effect::kVideo, "creat frames"},
    {P(0x0C), "fit overflow", Effect::kSequence, Effect::kVideo, "fit"},
    {P(0x0D), "remove all emptytframe", Effect::kToolDialog, Effect::kVideo},
    {P(0x10), "move item", Effect::kToolDialog, Effect::kVideo},
    {P(0x0B), "Export Fonts", Effect::kFolderDialog, Effect::kVideo},
    {P(0x13), "clear override", Effect::kToolDialog, Effect::kVideo},
    {P(0x56), "data merge", Effect::kTaggingPanel, Effect::kVideo},
    {P(0x6E), "add resource", Effect::kToolDialog, Effect::kVideo},
    {P(0x78), "copytext", Effect::kSequence, Effect::kVideo, "copy"},
    {P(0x79), "adjustitem", Effect::kToolDialog, Effect::kVideo},
    {P(0xB9), "findtext", Effect::kToolDialog, Effect::kVideo},
    {P(0xD2), "oncefindtext", Effect::kToolDialog, Effect::kVideo},
    {P(0xE8), "Chineseindex", Effect::kToolDialog, Effect::kVideo},
    {P(0x124), "Chinese ruby", Effect::kToolPanel, Effect::kVideo, nullptr, kRubyPanelWidgetID},
    {P(0x139), "FootNotes", Effect::kModelessToolDialog, Effect::kVideo},
    {P(0x16E), "Table", Effect::kTableToolbox, Effect::kVideo},
    {P(0x265), "Exportpdf", Effect::kNothing, Effect::kVideo},
    {P(0x266), "Strokes Tools", Effect::kMissingStrokeFontAlert, Effect::kVideo},
    {P(0x288), "Backgly Tools", Effect::kToolDialog, Effect::kVideo},
    {P(0x302), "Pie", Effect::kPiePanel, Effect::kVideo},
    {P(0x318), "CharPattern", Effect::kSelectShapesAlert, Effect::kVideo},
    {P(0x323), "Graph", Effect::kGeometryDialog, Effect::kVideo},
    {P(0x397), "CreatFrames", Effect::kToolPanel, Effect::kNothing},
    {P(0x3AE), "Export hiden links", Effect::kToolDialog, Effect::kToolDialog},
    {P(0x3B0), "Update", Effect::kDownloadPage, Effect::kDownloadPage},
    {P(0x3B2), "Feedback", Effect::kIssuePage, Effect::kIssuePage},
    {P(0x16D), "Diruvavi", Effect::kDonationDialog, Effect::kSocialPage},
};

// Clicks each of the 34 entries plainly and with Alt in both languages, 136 clicks in one toolbox
// window. Each click is judged on its own by cleared logs, and whatever window it opened is closed
// again, so that the next click starts with the toolbox alone.
TEST_F(ToolboxTest, DispatcherActsOnEveryEntryWithAndWithoutAlt)
{
    // Without the flag the Update cell would be disabled on opening, and its click is expected to
    // open the download page.
    d::SetSessionFlag(driver, IID_GLWRUPDATEAVAILABLE, true);
    OpenToolbox();
    // Pages seen per language: a video row's page, keyed by entry.
    std::map<std::string, std::vector<std::string>> videos;
    // Holds effect, language and address of each page opened. Repeats collapse, so Update clicked
    // with and without Alt counts once per language as long as both clicks open the same page. In
    // all, 56 video pages and 6 others make 62.
    std::set<std::string> pageKinds;
    for (const char* language : {"zh", "en"}) {
        d::SetInterfaceLanguage(driver, language);
        for (const DispatchCase& c : kDispatchCases) {
            for (bool alt : {false, true}) {
                SCOPED_TRACE(std::string(c.entry) + (alt ? " with Alt" : "") + " in " + language);
                d::ClearLogs(driver);
                d::SetModifierKeys(driver, alt, false, false);
                d::Click(driver, {WidgetID(c.node), ""});
                const Effect expected = alt ? c.alt : c.plain;
                // The pages and windows are taken down before the branches below close anything,
                // so they show the state the click itself left.
                const auto urls = d::BrowserUrls(driver);
                const auto windows = ShownWindows();
                std::vector<std::string> alerts;
                if (expected == Effect::kSelectOneAlert) alerts = {"information: Select an object and try"};
                if (expected == Effect::kMissingStrokeFontAlert) alerts = {"information: 所需缺少字体文件: song_strokes_1"};
                if (expected == Effect::kSelectShapesAlert) {
                    // The language is a character pointer, so one side is made a string to compare
                    // the text and not the addresses. The two other alerts are expected with the
                    // same text in both languages.
                    alerts = {std::string("information: ") + (language == std::string("zh") ? "请先选择文本框和图形。" : "Select a text frame and the shapes first.")};
                }
                // Compared for each click, so an entry with no alert of its own must also stay
                // silent.
                EXPECT_EQ(d::AlertLog(driver), alerts);
                // Export Fonts asks for a folder first, even without a document (the dialog is cancelled here).
                EXPECT_EQ(d::ChooserLog(driver).size(), expected == Effect::kFolderDialog ? 1u : 0u);
                if (expected == Effect::kDonationDialog) {
                    EXPECT_EQ(windows.front().rfind("modal dialog 0x2E5102 ", 0), 0u) << windows.front();
                    // The modifiers still stand as they were for the click on the entry, so they
                    // are released before the button is pressed, here and in the branches below.
                    d::SetModifierKeys(driver, false, false, false);
                    d::Click(driver, {kOKButtonWidgetID, ""});
                } else if (expected == Effect::kToolDialog) {
                    ASSERT_EQ(windows.size(), 2u);
                    EXPECT_EQ(windows.front().rfind("modal dialog ", 0), 0u) << windows.front();
                    d::SetModifierKeys(driver, false, false, false);
                    d::Click(driver, {kCancelButtonWidgetID, ""});
                } else if (expected == Effect::kModelessToolDialog) {
                    ASSERT_EQ(windows.size(), 2u);
                    EXPECT_EQ(windows.front().rfind("modeless dialog ", 0), 0u) << windows.front();
                    d::SetModifierKeys(driver, false, false, false);
                    d::Click(driver, {kCancelButtonWidgetID, ""});
                } else if (expected == Effect::kTableToolbox) {
                    EXPECT_EQ(windows.front().rfind("modal dialog 0x2E5180 ", 0), 0u) << windows.front();
                    d::CloseWindow(driver, {WidgetID(0x2E5180), ""});
                } else if (expected == Effect::kTaggingPanel) {
                    EXPECT_EQ(windows.front().rfind("panel 0x2E4D57 ", 0), 0u) << windows.front();
                    d::CloseWindow(driver, {WidgetID(0x2E4D57), ""});
                } else if (expected == Effect::kToolPanel) {
                    ASSERT_EQ(windows.size(), 2u);
                    EXPECT_EQ(windows.front().rfind("panel ", 0), 0u) << windows.front();
                    // The case names the panel to close: "Chinese ruby" gives its own,
                    // "CreatFrames" relies on the default.
                    d::CloseWindow(driver, {c.panel, ""});
                } else if (expected == Effect::kGeometryDialog) {
                    ASSERT_EQ(windows.size(), 2u);
                    EXPECT_EQ(windows.front().rfind("modeless dialog 0x2E51A0 ", 0), 0u) << windows.front();
                    // The key here is that of a list, not the ID of the window that was checked
                    // just before.
                    d::CloseWindow(driver, {kSelectionListWidgetID, ""});
                } else if (expected == Effect::kPiePanel) {
                    ASSERT_EQ(windows.size(), 2u);
                    EXPECT_EQ(windows.front().rfind("panel 0x2E5003 ", 0), 0u) << windows.front();
                    d::CloseWindow(driver, {kPieListWidgetID, ""});
                } else {
                    EXPECT_EQ(windows.size(), 1u);
                }
                // The move-items dialog keeps its sequence open while it is shown, and rolls it back on Cancel.
                if (expected != Effect::kToolDialog) {
                    EXPECT_EQ(Sequences(), expected == Effect::kSequence ? RolledBack(c.sequence) : std::vector<std::string>());
                }
                // Checked after the dialogs were closed, so it also holds for the tool dialogs,
                // whose sequences the check above leaves out.
                EXPECT_EQ(docs.OpenSequences(), 0);
                const bool opensPage = expected == Effect::kVideo || expected == Effect::kSocialPage || expected == Effect::kDownloadPage ||
                                       expected == Effect::kIssuePage;
                // Stops the test on a wrong count, because the first page is read by index below.
                ASSERT_EQ(urls.size(), opensPage ? 1u : 0u);
                if (!opensPage) continue;
                EXPECT_EQ(urls[0].rfind("https://", 0), 0u);
                // Appended once per language, Chinese first, so index 0 is the Chinese page and
                // index 1 the English one.
                if (expected == Effect::kVideo) videos[c.entry].push_back(urls[0]);
                pageKinds.insert(std::to_string(static_cast<int>(expected)) + " " + language + " " + urls[0]);
            }
        }
    }
    // Every video row has its own pair of pages, one per language, except the two find/change rows.
    std::set<std::string> distinct;
    for (const auto& [entry, pages] : videos) {
        // Two pages and no more: a plain click on a video row must not have opened the video as
        // well.
        ASSERT_EQ(pages.size(), 2u) << entry;
        EXPECT_NE(pages[0], pages[1]) << entry;
        distinct.insert(pages[0]);
        distinct.insert(pages[1]);
    }
    // The 34 entries less the five that open no video with Alt: CreatFrames, Export hiden links,
    // Update, Feedback and Diruvavi.
    EXPECT_EQ(videos.size(), 29u);
    EXPECT_EQ(videos["findtext"], videos["oncefindtext"]);
    // 29 video rows, of which "findtext" and "oncefindtext" share their pages, leave 28 different
    // pages in each language.
    EXPECT_EQ(distinct.size(), 2u * 28u);
    // Update, Feedback and the social pages differ by language too; with and without Alt alike.
    EXPECT_EQ(pageKinds.size(), 2u * 28u + 2u * 3u);
}

TEST_F(ToolboxTest, LinkTextFramesWithModifiers)
{
    OpenToolbox();
    struct Case {
        bool alt, ctrl, shift;
        bool video;  // else the link runs in its sequence
    };
    // Alt opens the video unless Ctrl and Shift are both held too. With all three keys another
    // tool runs, under the same sequence name as the plain click; without a document both fail, so
    // the sequence log reads alike for the two.
    for (const Case c : {Case{true, true, true, false}, Case{false, true, true, false}, Case{false, false, false, false},
                         Case{true, true, false, true}, Case{true, false, true, true}}) {
        SCOPED_TRACE(testing::Message() << "alt " << c.alt << " ctrl " << c.ctrl << " shift " << c.shift);
        d::ClearLogs(driver);
        // The driver takes the keys in the order Alt, Shift, Ctrl, while the cases list them as
        // Alt, Ctrl, Shift.
        d::SetModifierKeys(driver, c.alt, c.shift, c.ctrl);
        d::Click(driver, {WidgetID(P(0x04)), ""});
        EXPECT_EQ(d::BrowserUrls(driver).size(), c.video ? 1u : 0u);
        EXPECT_EQ(Sequences(), c.video ? std::vector<std::string>() : RolledBack("Link TextFrames"));
        // Every click reads Alt, then Ctrl and Shift, before anything is decided.
        const auto scripts = d::ScriptLog(driver);
        // Only a lower bound, as other scripts may follow the three key queries; it must stop the
        // test, because the lines below index the log.
        ASSERT_GE(scripts.size(), 3u);
        EXPECT_NE(scripts[0].find("keyboardState.altKey"), std::string::npos);
        EXPECT_NE(scripts[1].find("keyboardState.ctrlKey"), std::string::npos);
        EXPECT_NE(scripts[2].find("keyboardState.shiftKey"), std::string::npos);
    }
}

// ---- the dispatcher with a document ----

TEST_F(ToolboxTest, CutAndPasteWantsExactlyOneSelectedPageItem)
{
    docs.New("Doc");
    docs.AddSpread(1);
    const UID a = docs.AddRectangle(1, PMRect(10, 10, 60, 60));
    const UID b = docs.AddEllipse(1, PMRect(10, 80, 60, 120));
    const UID frame = docs.AddTextFrame(1, PMRect(100, 10, 200, 60), "text");
    OpenToolbox();
    struct Case {
        const char* selection;
        // The selection is made inside the loop, right before the click, because each case
        // replaces the selection of the one before.
        std::function<void()> select;
        bool alert;
    };
    const Case cases[] = {
        {"nothing", [&] { docs.Deselect(); }, true},
        {"one item", [&] { docs.SelectItems({a}); }, false},
        {"two items", [&] { docs.SelectItems({a, b}); }, true},
        {"text", [&] { docs.SelectText(docs.StoryOf(frame), 0, 2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selection);
        c.select();
        d::ClearLogs(driver);
        // Taken after the selection is made, so the comparison covers only what the click did. It
        // holds for the opened dialog too: opening it must not yet change the document.
        const std::string before = docs.Dump();
        d::Click(driver, {WidgetID(), "Cut & Paste"});
        EXPECT_EQ(d::AlertLog(driver), c.alert ? std::vector<std::string>{"information: Select an object and try"}
                                               : std::vector<std::string>());
        EXPECT_EQ(docs.Dump(), before);
        // One selected item: the batch dialog opens.
        EXPECT_EQ(ShownWindows().size(), c.alert ? 1u : 2u);
        // Cancelled so that the next case starts with the toolbox as the only window.
        if (!c.alert) d::Click(driver, {kCancelButtonWidgetID, ""});
    }
}

TEST_F(ToolboxTest, ClearOverrideDropsTheActiveSelectionFirst)
{
    docs.New("Doc");
    docs.AddSpread(1);
    const UID a = docs.AddRectangle(1, PMRect(10, 10, 60, 60));
    docs.SelectItems({a});
    OpenToolbox();
    d::ClearLogs(driver);
    d::Click(driver, {WidgetID(P(0x13)), ""});
    // The dump names a layout selection while page items are selected, as the check after the Alt
    // click shows; its absence means that the rectangle is no longer selected.
    EXPECT_EQ(docs.Dump().find("\"kind\": \"layout\""), std::string::npos);
    // Dropping the selection must not count as an edit: it leaves no undo step.
    EXPECT_TRUE(docs.History().empty());
    EXPECT_TRUE(d::AlertLog(driver).empty());
    ASSERT_EQ(ShownWindows().size(), 2u);
    d::Click(driver, {kCancelButtonWidgetID, ""});
    // With Alt the video opens and the selection stays.
    docs.SelectItems({a});
    d::SetModifierKeys(driver, true, false, false);
    d::Click(driver, {WidgetID(P(0x13)), ""});
    EXPECT_NE(docs.Dump().find("\"kind\": \"layout\""), std::string::npos);
    // The logs were not cleared between the two clicks, so a count of one also shows that the
    // plain click opened no page.
    EXPECT_EQ(d::BrowserUrls(driver).size(), 1u);
}

// The identity transform of the first spread is made inside the sequence, so that the tool's failure takes
// it back too: no step of its own is left behind.
TEST_F(ToolboxTest, RemoveEmptyFramesLeavesNoStepWhenItsToolFails)
{
    docs.New("Doc");
    docs.AddSpread(2);
    const UID box = docs.AddRectangle(1, PMRect(10, 10, 60, 60));
    const UID frame = docs.AddTextFrame(2, PMRect(10, 10, 200, 60), "");
    // A selected item without text makes the tool fail after it found the empty frame.
    docs.SelectItems({frame, box});
    OpenToolbox();
    d::ClearLogs(driver);
    // Taken with both items selected, so a rollback that lost the selection or the frame would
    // show as a difference.
    const std::string before = docs.Dump();
    d::Click(driver, {WidgetID(), "Remove Empty Frames"});
    EXPECT_EQ(docs.Dump(), before);
    // The log must hold the ending and the rollback of this one sequence and nothing else; a
    // second sequence, for the identity transform, would add lines.
    EXPECT_EQ(Sequences(), RolledBack("Remove empty"));
    EXPECT_TRUE(docs.History().empty());
}

// Every tool the tool list or an action runs in a sequence, in a document where it finds work to do, with one of
// its commands refused (the first, the second, ... until it gets through): each run that fails leaves the document,
// its undo steps and its redo steps as they were, also once the tool had changed the document before the refusal.
// A new tool that runs in a sequence needs a document here.
TEST_F(ToolboxTest, EveryToolThatFailsInItsSequenceLeavesTheUndoAndRedoStepsAsTheyWere)
{
    d::Tables tables(driver);
    // What each tool finds to work on, by the name its work is registered under; the frames are selected.
    const auto threaded = [&](std::vector<UID>* frames) {
        // The story is 45 a's, 45 b's and 10 c's, 100 characters in all, given to the first frame;
        // the other three frames start empty and are linked to it below.
        const UID first = docs.AddTextFrame(1, PMRect(10, 10, 100, 55), std::string(45, 'a') + std::string(45, 'b') + std::string(10, 'c'));
        const UID second = docs.AddTextFrame(2, PMRect(10, 10, 100, 55), "");
        const UID third = docs.AddTextFrame(3, PMRect(10, 10, 100, 110), "");
        const UID fourth = docs.AddTextFrame(3, PMRect(150, 10, 240, 55), "");
        for (UID next : {second, third, fourth}) docs.Link(first, next);
        *frames = {first, second, third, fourth};
    };
    // Two frames whose paragraphs have a space or tab at their ends and empty paragraphs between
    // or after them, so there is white space of several kinds to clear.
    const auto spaced = [&] {
        return std::vector<UID>{docs.AddTextFrame(1, PMRect(10, 10, 200, 100), " one \r\r two "),
                                docs.AddTextFrame(1, PMRect(10, 150, 200, 250), "\tthree\r\r")};
    };
    // Keyed by the name a work is registered under, which is how each run below finds its
    // document. Works on a selection get one here; ClearParagraphSpace and the works on the whole
    // document get their content with nothing selected.
    const std::map<std::string, std::function<void()>> setups = {
        {"ClearSpaceInSelection", [&] { docs.SelectItems(spaced()); }},
        {"ClearParagraphSpace", [&] { spaced(); }},
        {"FitFramesWidth",
         [&] {
             docs.SelectItems({docs.AddTextFrame(1, PMRect(10, 10, 110, 200), "aaaa bbbb cccc dddd eeee\rxx\nyy"),
                               docs.AddTextFrame(1, PMRect(10, 210, 110, 390), "ffff gggg hhhh")});
         }},
        {"LinkSelectedTextFrames",
         [&] {
             docs.SelectItems({docs.AddTextFrame(1, PMRect(10, 200, 100, 300), "lower"), docs.AddTextFrame(1, PMRect(150, 10, 250, 100), "upper"),
                               docs.AddTextFrame(1, PMRect(10, 320, 100, 390), "two")});
         }},
        {"LinkAllLabelledFrames",
         [&] {
             // The frame of page 2 is added first, and on page 1 the lower frame before the upper,
             // so the order of creation differs from the order on the pages. The name set on each
             // frame, not a selection, is what marks them.
             for (const UID u : {docs.AddTextFrame(2, PMRect(10, 10, 100, 60), "p2"), docs.AddTextFrame(1, PMRect(10, 200, 100, 260), "p1 low"),
                                 docs.AddTextFrame(1, PMRect(10, 10, 100, 60), "p1 up")}) {
                 docs.SetName(u, "ALL_LINK");
             }
         }},
        {"SplitStoryFrames",
         [&] {
             std::vector<UID> frames;
             threaded(&frames);
             // The second frame of the thread is selected, so the story runs on both before and
             // after the place where the tool works.
             docs.SelectItems({frames[1]});
         }},
        {"BreakStoryAtFrame",
         [&] {
             std::vector<UID> frames;
             threaded(&frames);
             docs.SelectItems({frames[1]});
         }},
        {"MakeSinglePageSpreads", [&] { docs.AddRectangle(3, PMRect(10, 10, 50, 50)); }},
        {"RemoveEmptyFrames",
         [&] {
             std::vector<UID> frames;
             threaded(&frames);
             docs.SelectItems({frames[0], frames[3]});
         }},
        {"CreateFramesOnLaterSpreads", [&] { docs.SelectItems({docs.AddTextFrame(1, PMRect(10, 10, 100, 40), std::string(60, 'x'))}); }},
        {"FitOversetFrames",
         [&] {
             // Both frames are 90 wide and only 15 high, too small for their 40 characters, which
             // leaves each with overset text to fit.
             docs.AddTextFrame(1, PMRect(10, 200, 100, 215), std::string(40, 'x'));
             docs.AddTextFrame(1, PMRect(150, 200, 240, 215), std::string(40, 'y'));
         }},
        {"SplitParagraphsToFrames",
         [&] {
             docs.SetVisibleArea(PMRect(0, 0, 300, 400));
             const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 300), "first\r\rthird one\rnot selected");
             // Counted from 0, position 2 is the r of "first" and position 9 the i of "third". The
             // range starts and ends inside a paragraph, spans the empty one between them and
             // stays clear of the last.
             docs.SelectText(docs.StoryOf(frame), 2, 9);
         }},
        {"SplitTableAtCursorRow",
         [&] {
             const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "before"));
             // "before" has six characters, so position 6 puts the table at the end of the text.
             // Each string is a row, with its cells divided by bars: four rows of three cells.
             const UID t = tables.InsertGrid(story, 6, {"0|a|A", "1|b|B", "2|c|C", "3|d|D"});
             // Equal start and end make an insertion point, not a range: the cursor stands in a
             // cell.
             docs.SelectText(story, tables.CellTextStart(t, 2, 1), tables.CellTextStart(t, 2, 1));
         }},
        {"SplitTableAtCursorColumn",
         [&] {
             const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "before"));
             docs.SelectCells(tables.InsertGrid(story, 6, {"0|a|A|x", "1|b|B|y"}), 0, 2, 1, 3);
         }},
        {"DeleteEmptyRowsInDocument",
         [&] {
             const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "tables"));
             // Rows 1 and 3, counted from 0, have no text in any cell; the middle column is empty
             // too, but rows 0 and 2 hold text in other cells. This grid goes in before the one at
             // position 0, which would otherwise shift position 6.
             tables.InsertGrid(story, 6, {"a||b", "||", "c||d", "||"});
             tables.InsertGrid(story, 0, {"e|", "|", "f|"});
         }},
        {"SeparateTablesInDocument",
         [&] {
             const UID story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "abcd"));
             // The later position is filled first: a table inserted at 1 beforehand would move the
             // text behind it, and position 2 would no longer be the same place.
             tables.InsertGrid(story, 2, {"x|y"});
             tables.InsertGrid(story, 1, {"z"});
         }},
        {"FitPageToSelectedItem",
         [&] {
             const UID item = docs.AddRectangle(2, PMRect(30, 40, 230, 140));
             // A second item away from the selected one, which ends at 140 from the top while this
             // one starts at 300, so the page also holds something the fit is not made for.
             docs.AddRectangle(2, PMRect(100, 300, 120, 320));
             docs.SelectItems({item});
         }},
    };

    // One way to start a tool: what the failure message shows, the name that finds its document,
    // the name its sequence is logged under, and the click or action itself.
    struct Run {
        std::string what;
        std::string work;
        std::string sequence;
        std::function<void()> press;
    };
    std::vector<Run> runs;
    // The runs come from the plug-in's own tables and not from a list kept here, so a new entry
    // that runs in a sequence is tested as soon as it is added.
    for (const ToolDispatch& row : kToolDispatchTable) {
        const WidgetID node(static_cast<uint32>(row.nodeID));
        // A row the tool list shows no entry for is run by an action (Fit TextFrame Width).
        if (std::none_of(kToolListEntries.begin(), kToolListEntries.end(), [&](const ToolListEntry& e) { return e.nodeID == row.nodeID; })) continue;
        if (row.click == ToolClick::kSequence || row.click == ToolClick::kSequenceAfterIdentity) {
            // The node is captured by value because the press happens after this loop has ended
            // and its variables are gone; the driver, which outlives the runs, is captured by
            // reference.
            runs.push_back({std::string("tool list: ") + row.entry, row.work, row.sequence, [&, node] {
                                d::SetModifierKeys(driver, false, false, false);
                                d::Click(driver, {node, ""});
                            }});
        }
        // The same row can give two runs: the plain click and the click with all three keys, which
        // runs a different work in a sequence of the same name.
        if (row.alt == ToolAltClick::kVideoOrLabelled) {
            runs.push_back({std::string("tool list with Alt, Ctrl and Shift: ") + row.entry, row.altWork, row.sequence, [&, node] {
                                d::SetModifierKeys(driver, true, true, true);
                                d::Click(driver, {node, ""});
                                // The keys are released again, since the runs for the actions do
                                // not set them and would start with them held.
                                d::SetModifierKeys(driver, false, false, false);
                            }});
        }
    }
    // Must outlive the loop over the runs, as the actions' runs hold it by reference.
    InterfacePtr<IActionComponent> component(CreateObject2<IActionComponent>(kGalleywareActionComponentBoss));
    ASSERT_TRUE(component);
    for (const ToolboxAction& action : kToolboxActions) {
        if (action.kind != ActionKind::kSequence && action.kind != ActionKind::kSequenceAfterIdentity) continue;
        const ActionID id = action.id;
        runs.push_back({std::string("action: ") + action.name, action.work, action.sequence,
                        [&, id] { component->DoAction(nullptr, id, PMPoint(), nullptr); }});
    }

    // For each run a fresh document is prepared, then the tool is started again and again with a
    // later command refused each time, until a start gets through with no refusal.
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        const auto setup = setups.find(run.work);
        // A tool without an entry in the map stops the test here instead of being passed over.
        ASSERT_NE(setup, setups.end()) << run.work << " has no document to work on here";
        docs.New("Tools", 300, 400);
        docs.AddSpread(1);
        docs.AddSpread(2);
        // Set before the document's text is made, so the frames are filled with the fixture font
        // and not with whatever the machine has.
        d::SetFontFolder(driver, GALLEY_SOURCE_DIR "/tests/fixtures/fixed-font");
        setup->second();
        // A step undone before the tool runs: it waits to be redone.
        InterfacePtr<ICommand> remove(CmdUtils::CreateCommand(kDeleteCmdBoss));
        ASSERT_TRUE(remove);
        remove->SetItemList(UIDList(UIDRef(docs.Front(), docs.AddRectangle(3, PMRect(250, 350, 290, 390)))));
        // Deleting a rectangle and undoing the deletion leaves exactly one step to redo. A new
        // step normally discards what waits to be redone, so this one shows whether a failed tool
        // left a step behind.
        ASSERT_EQ(CmdUtils::ProcessCommand(remove.get()), kSuccess);
        ASSERT_TRUE(docs.Undo());
        // Opened anew in each run, because the toolbox closes with the last document at the end of
        // the run before.
        OpenToolbox();
        // These three are what a failed start must give back. They are not constant: a start that
        // survives its refused command replaces them below.
        std::string before = docs.Dump();
        auto history = docs.History();
        auto redo = docs.RedoHistory();
        ASSERT_EQ(redo, std::vector<std::string>{"Delete"});
        int32 n = 1;
        // Counts the starts and is also the number of the command refused. A tool that runs three
        // commands and fails on each refusal is refused at 1, 2 and 3 and leaves the loop at 4.
        for (;; ++n) {
            // A limit, so that a tool that never ends a start cleanly fails the test instead of
            // looping for ever.
            ASSERT_LT(n, 500) << "the tool never got through";
            SCOPED_TRACE("the command refused: " + std::to_string(n));
            d::ClearLogs(driver);
            // No class is named, so the count runs over commands of whatever class the tool uses.
            d::FailCommandAt(driver, kInvalidClass, n);
            run.press();
            // Nothing pending means that the refusal was used up during this start; otherwise the
            // tool ran fewer than n commands. It must be read before the faults are cleared, which
            // would make it always true.
            const bool struck = d::PendingCommandFaults(driver) == 0;
            d::ClearCommandFaults(driver);
            // An ending with no rollback after it means that the tool succeeded, whether or not
            // one of its commands was refused.
            if (Sequences() == std::vector<std::string>{"ended \"" + run.sequence + "\""}) {
                // Without this check a setup that gives the tool no work would pass, as nothing
                // would ever need taking back.
                EXPECT_NE(docs.Dump(), before) << "the tool found nothing to do";
                if (!struck) break;
                // The tool went on past the refused command: its step is undone, and waits to be redone in turn.
                ASSERT_TRUE(docs.Undo());
                // The old values no longer hold: after the undo the tool's own step is the one to
                // redo, where "Delete" was before.
                before = docs.Dump();
                history = docs.History();
                redo = docs.RedoHistory();
                continue;
            }
            // Each start that did not succeed must have ended its sequence and rolled it back; any
            // other log fails here.
            ASSERT_EQ(Sequences(), RolledBack(run.sequence));
            EXPECT_EQ(docs.Dump(), before);
            EXPECT_EQ(docs.History(), history);
            EXPECT_EQ(docs.RedoHistory(), redo);
        }
        // Leaving the loop at 1 would mean that the first start met no command to refuse, so that
        // no failure was tested at all.
        EXPECT_GT(n, 1) << "the tool ran no command";
        // Also closes the toolbox, so the next run starts with no document and no window.
        docs.Close();
    }
}

TEST_F(ToolboxTest, ToolboxWindowAndHelpPanelCloseWithTheLastDocument)
{
    docs.New("First");
    docs.New("Second");
    OpenToolbox();
    d::Click(driver, {kHelpButtonWidgetID, ""});
    ASSERT_EQ(ShownWindows().size(), 2u);
    docs.Close();  // "First" stays open
    EXPECT_EQ(ShownWindows().size(), 2u);
    docs.Close();
    // Both windows must be gone: the list then holds this one string instead of window
    // descriptions.
    EXPECT_EQ(ShownWindows(), std::vector<std::string>{"no window is shown"});
    // Opened again without a document, they stay until a document closes and none is left.
    OpenToolbox();
    d::Click(driver, {kHelpButtonWidgetID, ""});
    docs.New("Third");
    // A document that opens does not close the windows, although none was open when they were
    // shown.
    EXPECT_EQ(ShownWindows().size(), 2u);
    docs.Close();
    EXPECT_EQ(ShownWindows(), std::vector<std::string>{"no window is shown"});
    // Closed, both stopped listening to the application.
    InterfacePtr<IApplication> app(driver.Session()->QueryApplication());
    InterfacePtr<ISubject> appSubject(app.get(), UseDefaultIID());
    // Must be zero after two rounds of opening and closing; an observer left attached would go on
    // being notified for a window that is closed.
    EXPECT_EQ(appSubject->CountObservers(), 0);
}

TEST_F(ToolboxTest, UpdateLinkCarriesTheAccessCodeFromTheSettings)
{
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "toolbox-settings";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "good.conf") << "update.share-access-code = x7Q2\n";
    // The backslash belongs to the C++ literal: the file holds the code followed by a quote, an
    // ampersand and a word. Such a value is refused as a whole, not cut at the quote, so the link
    // carries no code.
    std::ofstream(dir / "bad.conf") << "update.share-access-code = x7Q2\"&evil\n";
    // Set before the window is opened, because a disabled Update cell could not be clicked.
    d::SetSessionFlag(driver, IID_GLWRUPDATEAVAILABLE, true);
    d::SetInterfaceLanguage(driver, "zh");
    OpenToolbox();
    struct Case {
        std::filesystem::path settings;
        bool withCode;
    };
    // missing.conf is never written, so the second case stands for a settings file that does not
    // exist; the click must still open the page, only without the code.
    for (const Case& c : {Case{dir / "good.conf", true}, Case{dir / "missing.conf", false}, Case{dir / "bad.conf", false}}) {
        // The toolbox is already open when the variable changes, so the settings must be read at
        // each click and not kept from the opening or from the last case.
        setenv("GALLEYWARE_SETTINGS", c.settings.c_str(), 1);
        d::ClearLogs(driver);
        d::Click(driver, {kUpdateEntryWidgetID, ""});
        const auto urls = d::BrowserUrls(driver);
        ASSERT_EQ(urls.size(), 1u);
        EXPECT_EQ(urls[0].find("?pwd=x7Q2") != std::string::npos, c.withCode) << urls[0];
        EXPECT_EQ(urls[0].find("evil"), std::string::npos);
        // The printed script log never shows the code.
        for (const auto& line : d::ScriptLog(driver)) EXPECT_EQ(line.find("x7Q2"), std::string::npos) << line;
    }
    unsetenv("GALLEYWARE_SETTINGS");
}

// ---- the action table ----

TEST_F(ToolboxTest, ActionTableActsOnEveryID)
{
    // The component is called directly, without menus, so IDs that no menu or action declaration
    // offers can be tried as well.
    InterfacePtr<IActionComponent> component(CreateObject2<IActionComponent>(kGalleywareActionComponentBoss));
    ASSERT_TRUE(component);
    const auto menusBefore = AllMenus();
    // The handlers run in their named sequences. Without a document each fails there, but Fit TextFrame Width,
    // which has nothing to fit, and deleting empty rows and separating tables, which find no table, succeed.
    const std::map<uint32, std::string> sequences{
        {0x0B, "Clear Space"}, {0x10, "Fit TextFrame Width"}, {0x11, "Link TextFrames"}, {0x12, "Split TextFrames"},
        {0x13, "Break TextFrames"}, {0x14, "Single Page"}, {0x15, "Remove Empty Frames"}, {0x16, "fit overflow"},
        {0x17, "chaifenhang"}, {0x18, "chaifenlie"}, {0x19, "deletenull"}, {0x1A, "splittextandtable"}, {0x21, "PTI"}};
    // Covers 37 offsets in rising order, among them IDs that stand for no command; those must
    // leave no sequence, page, window or menu change.
    for (uint32 offset = 0; offset <= 0x24; ++offset) {
        SCOPED_TRACE(offset);
        d::ClearLogs(driver);
        component->DoAction(nullptr, ActionID(P(offset)), PMPoint(), nullptr);
        const auto urls = d::BrowserUrls(driver);
        const auto windows = ShownWindows();
        const auto sequence = sequences.find(offset);
        // These three log only the ending of their sequence; the iterator can be used without a
        // check because all three offsets are keys of the map.
        if (offset == 0x10 || offset == 0x19 || offset == 0x1A) {
            EXPECT_EQ(Sequences(), std::vector<std::string>{"ended \"" + sequence->second + "\""});
        } else {
            EXPECT_EQ(Sequences(), sequence == sequences.end() ? std::vector<std::string>() : RolledBack(sequence->second));
        }
        EXPECT_EQ(docs.OpenSequences(), 0);
        if (offset == 0x00) {
            ASSERT_EQ(urls.size(), 1u);
            EXPECT_EQ(urls[0].rfind("https://", 0), 0u);
        } else {
            EXPECT_TRUE(urls.empty());
        }
        if (offset == 0x04) {
            EXPECT_EQ(windows.front(), "modeless dialog 0x2E5100 \"Galleyware\" from view 250");
            // Closed at once, since the following offsets are expected to find no window shown.
            InterfacePtr<IDialog>(d::ShownWidget(driver, {kToolboxWindowWidgetID, ""}), UseDefaultIID())->Close();
        } else {
            EXPECT_EQ(windows, std::vector<std::string>{"no window is shown"});
        }
        // The entries that 0x1B installs stay in the menus for this round only: 0x1C comes next
        // and takes them out, so the comparison holds again from there on. The order of the
        // offsets matters for this.
        if (offset == 0x1B) {
            EXPECT_NE(AllMenus(), menusBefore);
        } else {
            EXPECT_EQ(AllMenus(), menusBefore);  // 0x1C removes what 0x1B added
        }
    }
}

TEST_F(ToolboxTest, DeclaredActionsAreChosenFromTheMainMenu)
{
    d::ChooseMenu(driver, "Main:Galleyware", "Galleyware toolbox");
    EXPECT_EQ(ShownWindows().size(), 1u);
    // A wrong entry throws and is not passed over, so a renamed menu entry cannot go unnoticed in
    // a test that chooses it.
    EXPECT_THROW(d::ChooseMenu(driver, "Main:Galleyware", "No such entry"), d::UIError);
    // The component accepts this ID silently in the test above; it is the choice through the
    // declared actions that refuses it.
    EXPECT_THROW(d::ChooseAction(driver, ActionID(P(0x01))), d::UIError);  // not declared
}

// ---- context menus ----

TEST_F(ToolboxTest, ContextMenuInstallAndRemoveLeaveTheMenusAsBefore)
{
    const auto before = AllMenus();
    d::ChooseAction(driver, kActionRemoveContextMenus);  // before any install: nothing
    EXPECT_EQ(AllMenus(), before);
    d::ChooseAction(driver, kActionInstallContextMenus);
    d::ChooseAction(driver, kActionInstallContextMenus);  // twice: each entry once
    // Each line gives position, name and action ID. The entries take positions 0 to 0.05 and the
    // separator 0.1, which keeps the toolbox's group together with the separator at its end.
    EXPECT_EQ(d::MenuEntries(driver, "RtMouseLayout"),
              (std::vector<std::string>{"0 Clear Space [0x2E4D0B]", "0.01 Fit TextFrame Width [0x2E4D10]",
                                        "0.02 Link TextFrames [0x2E4D11]", "0.03 Split TextFrames [0x2E4D12]",
                                        "0.04 Break TextFrames [0x2E4D13]", "0.05 Remove Empty Frames [0x2E4D15]",
                                        "0.1 ---- [0x2E4D1D]"}));
    struct MenuCase {
        const char* menu;
        std::size_t entries;  // toolbox entries before the separator
    };
    for (const MenuCase& m : {MenuCase{"RtMouseText", 1}, MenuCase{"RtMouseDefault", 4}, MenuCase{"RtMenuPagesPanel", 1},
                              MenuCase{"RtMouseTable", 2}}) {
        const auto entries = d::MenuEntries(driver, m.menu);
        // One more than the number of toolbox entries, for the separator; anything doubled by the
        // second install would raise the count.
        ASSERT_EQ(entries.size(), m.entries + 1) << m.menu;
        EXPECT_EQ(entries.back(), "0.1 ---- [0x2E4D1D]") << m.menu;
    }
    // One removal must undo both installs.
    d::ChooseAction(driver, kActionRemoveContextMenus);
    EXPECT_EQ(AllMenus(), before);
}

// ---- tips ----

TEST_F(ToolboxTest, TipsOfTheCells)
{
    OpenToolbox();
    // The ending shared by the tips of the entries that have a help video; "Clear Space" gets its
    // own sentence followed by this one.
    const std::string video = " (Hold down the Alt key and click the button to view the help video.)";
    struct Case {
        const char* entry;
        std::string tip;
    };
    // Covers the kinds of tip: one with the video ending, one with an ending of its own, and
    // entries without a tip, for which the text is empty.
    for (const Case& c : {Case{"Clear Space", "Clear leading/trailing whitespace of paragraph" + video},
                          Case{"oncefindtext", "Batch find and replace (first only)" + video},
                          Case{"Diruvavi", "Donate (Hold down the Alt key and click the button to fellow me on Twitter.)"},
                          Case{"Update", ""}, Case{"Feedback", ""}, Case{"Graph", ""}, Case{"CreatFrames", ""},
                          Case{"Export hiden links", ""}}) {
        EXPECT_EQ(d::TipText(driver, {WidgetID(), c.entry}), c.tip) << c.entry;
    }
}

// ---- help panel ----

TEST_F(ToolboxTest, HelpPanelLaysOutItsButtonsAndScrollsByWheel)
{
    OpenToolbox();
    d::Click(driver, {kHelpButtonWidgetID, ""});
    auto frame = [&](uint32 id) {
        const PMRect f = d::ShownWidget(driver, {WidgetID(id), ""})->GetFrame();
        return std::vector<double>{f.Left().Value(), f.Top().Value(), f.Right().Value(), f.Bottom().Value()};
    };
    // The buttons are 100 by 25 and stand in two columns with gaps of 5, so columns start at 0 and
    // 105 and rows are 30 apart. 0x2C7 is the sixteenth button: second column, eighth row, top at
    // 7 * 30 = 210.
    EXPECT_EQ(frame(P(0x2B8)), (std::vector<double>{0, 0, 100, 25}));
    EXPECT_EQ(frame(P(0x2B9)), (std::vector<double>{105, 0, 205, 25}));
    EXPECT_EQ(frame(P(0x2C7)), (std::vector<double>{105, 210, 205, 235}));
    // The content is as large as its buttons, 205 by 235, and starts 5 in from the left and top: 5
    // + 205 = 210 and 5 + 235 = 240.
    EXPECT_EQ(frame(P(0x2B7)), (std::vector<double>{5, 5, 210, 240}));
    InterfacePtr<ICounterControlData> bar(d::ShownWidget(driver, {WidgetID(P(0x2B6)), ""}), UseDefaultIID());
    // The bar starts at its minimum, 5, not at 0; the first case of the loop below counts from
    // there.
    EXPECT_EQ(std::make_tuple(bar->GetMinimum(), bar->GetMaximum(), bar->GetValue()), std::make_tuple(5, 140, 5));

    // The cases build on each other and must keep their order. A turn of -1 moves the bar by 5, or
    // by 10 with the modifier: 5, 10, 20. From 20, a turn of 0.5 gives 18. The content's top moves
    // from 5 to 5 - 10 = -5 at first and is 5 minus the bar's value in each case: 5 - 20 = -15, 5
    // - 18 = -13.
    struct Case {
        double dy;
        bool modifier;
        int32 value;
        double contentTop;
    };
    // The first move after the layout shifts the content by the whole value; then it follows the bar.
    // A wheel turned further than any integer holds stops at the bar's ends all the same.
    for (const Case c : {Case{-1, false, 10, -5}, Case{-1, true, 20, -15}, Case{0.5, false, 18, -13}, Case{-100, false, 140, -135},
                         Case{100, true, 5, 0}, Case{-1e12, false, 140, -135}, Case{1e12, true, 5, 0}, Case{-1e300, true, 140, -135}}) {
        SCOPED_TRACE(c.value);
        // The wheel is turned over a button and not over the bar, so the event must reach the
        // panel from a widget inside it.
        EXPECT_TRUE(d::Wheel(driver, {WidgetID(P(0x2B8)), ""}, c.dy, c.modifier));
        EXPECT_EQ(bar->GetValue(), c.value);
        // At the bar's minimum the top is 0, not the 5 of the first layout, because of the shift
        // by the whole value in the first move.
        EXPECT_EQ(frame(P(0x2B7))[1], c.contentTop);
    }
}

TEST_F(ToolboxTest, ToolboxWindowKeepsTheKeyPressedInIt)
{
    OpenToolbox();
    EXPECT_TRUE(d::KeyPress(driver, {kToolListWidgetID, ""}, 65));
    // The key was sent to the list, but it is read from the window's own integer, so it must have
    // been passed up to the window.
    InterfacePtr<IIntData> key(d::ShownWidget(driver, {kToolboxWindowWidgetID, ""}), UseDefaultIID());
    EXPECT_EQ(key->Get(), 65);
    EXPECT_TRUE(d::Wheel(driver, {kToolListWidgetID, ""}, -1, false));  // handled, though its bar has no range
}

// ---- one-column string lists ----

TEST_F(ToolboxTest, StringListShowsOneRowPerStringInListOrder)
{
    // The list is created on its own, outside any window, so its strings and rows are all that is
    // tested.
    InterfacePtr<IControlView> list(CreateObject2<IControlView>(kStringListBoss));
    InterfacePtr<IWidgetStringList> strings(list.get(), UseDefaultIID());
    InterfacePtr<ITreeViewMgr> rows(list.get(), UseDefaultIID());
    rows->ChangeRoot(kTrue);
    EXPECT_EQ(rows->GetRowCount(), 0);
    strings->Set({"x", "y", "x"});
    // The rows are counted only after the root is changed again; setting the strings is followed
    // by this call to rebuild them.
    rows->ChangeRoot(kTrue);
    ASSERT_EQ(rows->GetRowCount(), 3);
    std::vector<std::string> shown;
    for (int32 i = 0; i < 3; ++i) {
        InterfacePtr<IPanelControlData> row(rows->GetRowWidget(i), UseDefaultIID());
        InterfacePtr<ITextControlData> text(row->FindWidget(kQVLCmpRowTextWidgetID), UseDefaultIID());
        shown.push_back(text->GetString().GetUTF8String());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"x", "y", "x"}));
    // Rows 0 and 2 both show "x" and have equal nodes: a node is told apart by its string, not by
    // its row, so it cannot say which of two equal strings is meant.
    EXPECT_TRUE(rows->GetRowNode(0) == rows->GetRowNode(2));
    EXPECT_FALSE(rows->GetRowNode(0) == rows->GetRowNode(1));
}

// ---- donation dialog ----

// The rectangles a picture fills: the dark ones (a code's modules) and the others (its white ground).
struct Fills {
    std::vector<PMRect> fills;
    std::vector<PMRect> squares;
};

// Walks the recorded drawing in order and files each filled rectangle under the colour set last
// before it. A fill made before any colour is set counts as ground.
Fills FillsOf(const RecordingGraphicsPort& port)
{
    Fills out;
    bool dark = false;
    for (const RecordedDrawOp& op : port.Ops()) {
        // Only the first colour component is looked at: exactly 0 is dark, anything else is
        // ground.
        if (op.kind == RecordedDrawOp::kRGBColor) dark = op.values[0] == 0.0;
        if (op.kind != RecordedDrawOp::kRectFill) continue;
        // The values are left, top, width and height, while PMRect takes four edges: 10, 20, 5, 5
        // becomes the rectangle 10, 20, 15, 25.
        const double* v = op.values;
        (dark ? out.squares : out.fills).push_back(PMRect(v[0], v[1], v[0] + v[2], v[1] + v[3]));
    }
    return out;
}

TEST_F(ToolboxTest, DonationDialogShowsTheChosenCode)
{
    OpenToolbox();
    d::Click(driver, {WidgetID(P(0x16D)), ""});
    IControlView* picture = d::ShownWidget(driver, {kDonationPictureWidgetID, ""});
    const PMRect frame = picture->GetFrame();
    const double side = frame.Width().Value();
    // Each call draws into a new port, so a picture is judged without the rectangles of the one
    // before.
    auto draw = [&] {
        RecordingGraphicsPort port;
        picture->Draw(&port);
        return FillsOf(port);
    };
    const Fills blank = draw();
    EXPECT_TRUE(blank.squares.empty());  // white until a button is clicked
    // The single fill is the white ground; its corner is the origin for the positions checked
    // below.
    ASSERT_EQ(blank.fills.size(), 1u);
    struct Case {
        uint32 button;
        int modules;
    };
    // Three codes of different sizes, then the first again, which must come back in its own size
    // after a smaller one was shown.
    for (const Case c : {Case{P(0x3C0), 41}, Case{P(0x3BF), 49}, Case{P(0x3C1), 33}, Case{P(0x3C0), 41}}) {
        SCOPED_TRACE(c.modules);
        d::Click(driver, {WidgetID(c.button), ""});
        const Fills port = draw();
        ASSERT_FALSE(port.squares.empty());
        // A code of n modules has a border of one module on each side, so the picture's side is
        // divided by n + 2: by 43 for 41 modules.
        const double m = side / (c.modules + 2);
        const PMRect& first = port.squares.front();
        // A code's top-left module is dark (its finder pattern), one module in from the picture's corner.
        EXPECT_DOUBLE_EQ(first.Width().Value(), m);
        EXPECT_DOUBLE_EQ(first.Left().Value(), blank.fills[0].Left().Value() + m);
        EXPECT_DOUBLE_EQ(first.Top().Value(), blank.fills[0].Top().Value() + m);
        // The largest right and bottom edges of the dark modules give the code's extent. For 41
        // modules the edge lies 42 modules from the ground's corner, the border and the code
        // together. It is compared with a tolerance, since adding a position and a width can
        // round.
        double right = 0, bottom = 0;
        for (const PMRect& s : port.squares) {
            right = std::max(right, s.Right().Value());
            bottom = std::max(bottom, s.Bottom().Value());
        }
        // The code's last column and row hold dark modules too: n modules across, one module of border.
        EXPECT_NEAR(right, blank.fills[0].Left().Value() + (c.modules + 1) * m, 1e-9);
        EXPECT_NEAR(bottom, blank.fills[0].Top().Value() + (c.modules + 1) * m, 1e-9);
    }
    d::Click(driver, {kOKButtonWidgetID, ""});
    // Only the toolbox is left once the button has closed the dialog.
    EXPECT_EQ(ShownWindows().size(), 1u);
}

TEST_F(ToolboxTest, DonationPictureUsesTheShorterSideOfItsWidget)
{
    InterfacePtr<IControlView> picture(CreateObject2<IControlView>(kDonationPictureBoss));
    picture->SetFrame(PMRect(0, 0, 200, 300));
    // The picture's integer chooses the code, so the test can set it without a dialog or buttons.
    // 0 is the code with 41 modules.
    InterfacePtr<IIntData>(picture.get(), UseDefaultIID())->Set(0);
    RecordingGraphicsPort port;
    picture->Draw(&port);
    const Fills shown = FillsOf(port);
    ASSERT_FALSE(shown.squares.empty());
    // The widget is 200 wide and 300 high; the shorter side is shared by 41 modules and 2 of
    // border, so a module is 200 / 43 wide.
    EXPECT_DOUBLE_EQ(shown.squares.front().Width().Value(), 200.0 / 43);
    // 7 stands for no code; the picture must then draw no dark module.
    InterfacePtr<IIntData>(picture.get(), UseDefaultIID())->Set(7);
    // A second port is needed, because the first still holds the modules recorded for code 0.
    RecordingGraphicsPort none;
    picture->Draw(&none);
    EXPECT_TRUE(FillsOf(none).squares.empty());
}

// ---- resources ----

TEST_F(ToolboxTest, EveryDeclaredViewActionAndMenuHolds)
{
    // The check returns what it finds wrong as strings, so a failure prints the resources
    // concerned.
    EXPECT_EQ(d::VerifyUIResources(driver, kGalleywarePluginID), std::vector<std::string>());
}

}  // namespace
