// The frame tools through the loaded plug-in: their tool-list entries and menu actions, the short-story,
// embedded-graphics, transform, move-items and anchored-objects dialogs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "Documents.h"
#include "Graphics.h"
#include "Styles.h"
#include "UIDriver.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IGeometry.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/UIIDs.h"
#include "common/ids/GalleywareID.h"

namespace d = host::driver;
namespace fs = std::filesystem;

namespace {

d::WidgetRef W(const WidgetID& id) { return {id, ""}; }
// Button i of a reference grid of the transform dialog (nine, the centre 4).
constexpr WidgetID GridButton(const WidgetID& grid, uint32 i) { return WidgetID(grid.Get() + i); }

// The tool-list cells the tests click: a cell's widget ID is its tool's node ID.
constexpr WidgetID kClearSpaceTool{kGalleywarePrefix + 0x02};
constexpr WidgetID kLinkTextFramesTool{kGalleywarePrefix + 0x04};
constexpr WidgetID kCutAndPasteTool{kGalleywarePrefix + 0x08};
constexpr WidgetID kRemoveFramesByWordCountTool{kGalleywarePrefix + 0x0D};
constexpr WidgetID kMoveItemsTool{kGalleywarePrefix + 0x10};
constexpr WidgetID kTransformTool{kGalleywarePrefix + 0x79};
constexpr WidgetID kExportHiddenLinksTool{kGalleywarePrefix + 0x3AE};
const d::WidgetRef kOK{kOKButtonWidgetID, ""};
const d::WidgetRef kCancel{kCancelButtonWidgetID, ""};

// Runs the tools as a user would: a tool is clicked in the toolbox, its dialog is filled in
// through the driver, and the result is read from the document, its history and the logs.
class FrameDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        driver.LoadAll();
        db = docs.New("Dialogs", 300, 400);
        // The added spreads supply further pages, which the linking and moving tests place items
        // on.
        docs.AddSpread(1);
        docs.AddSpread(2);
        d::ChooseAction(driver, kActionOpenToolbox);
    }
    void TearDown() override
    {
        // The document is closed before the plug-ins are unloaded, and the unloading must then
        // have nothing to report.
        docs.Close();
        EXPECT_EQ(driver.UnloadAll(), std::vector<std::string>());
    }
    void ClickTool(const WidgetID& tool) { d::Click(driver, W(tool)); }
    // The item's bounding box in pasteboard coordinates. For items on page 1 the tests compare it
    // directly with the rectangle given at creation; for other pages they compare differences.
    PMRect Bounds(UID item) const
    {
        InterfacePtr<IGeometry> g(db, item, UseDefaultIID());
        return g->GetPathBoundingBox(g->GetInnerToPasteboardMatrix());
    }
    // Needs at least one open window, because it takes the first of the list without a check.
    std::string Front() { return d::Windows(driver).front(); }

    // docs is built from driver, so driver must be declared first; it is then also destroyed last.
    d::Driver driver;
    d::Documents docs{driver};
    IDataBase* db = nullptr;
};

// Turned items have coordinates that come from floating-point matrices, so edges are compared
// within 1e-6 and not exactly.
void ExpectNear(const PMRect& a, const PMRect& b)
{
    EXPECT_NEAR(a.Left().Value(), b.Left().Value(), 1e-6);
    EXPECT_NEAR(a.Top().Value(), b.Top().Value(), 1e-6);
    EXPECT_NEAR(a.Right().Value(), b.Right().Value(), 1e-6);
    EXPECT_NEAR(a.Bottom().Value(), b.Bottom().Value(), 1e-6);
}

// ---- Tool-list entries and actions ----

TEST_F(FrameDialogsTest, ToolListAndMenuActionsRunInTheirSequences)
{
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 200, 100), "  text  ");
    ClickTool(kClearSpaceTool);
    EXPECT_EQ(docs.Text(docs.StoryOf(frame)), "text\r");
    const UID other = docs.AddTextFrame(1, PMRect(10, 200, 200, 300), "more");
    // The lower frame is selected first, yet the linked text begins with the upper frame's, so the
    // result does not simply follow the order of selection.
    docs.SelectItems({other, frame});
    d::ChooseAction(driver, kActionLinkTextFrames);
    EXPECT_EQ(docs.Text(docs.StoryOf(frame)), "text\rmore\r");
    // A failing action leaves no undo step.
    d::ChooseAction(driver, kActionBreakTextFrames);
    // The exact list shows that the break tool, which fails here, added nothing after the two
    // steps that worked.
    EXPECT_EQ(docs.History(), (std::vector<std::string>{"Clear Space", "Link TextFrames"}));
    EXPECT_EQ(docs.OpenSequences(), 0);
}

TEST_F(FrameDialogsTest, LinkWithAltCtrlAndShiftJoinsTheLabelledFrames)
{
    // The frames are on different pages and nothing is selected: the shared name ALL_LINK is all
    // that brings them together.
    const UID a = docs.AddTextFrame(1, PMRect(10, 10, 100, 60), "a");
    const UID b = docs.AddTextFrame(2, PMRect(10, 10, 100, 60), "b");
    docs.SetName(a, "ALL_LINK");
    docs.SetName(b, "ALL_LINK");
    // The keys must be down before the click, since they decide what the tool does with it.
    d::SetModifierKeys(driver, true, true, true);
    ClickTool(kLinkTextFramesTool);
    EXPECT_EQ(docs.Text(docs.StoryOf(a)), "a\rb\r");
    // The two texts now stand in the first frame's story as two paragraphs, and the second frame
    // is gone.
    EXPECT_FALSE(db->IsValidUID(b));
    EXPECT_TRUE(d::BrowserUrls(driver).empty());
}

TEST_F(FrameDialogsTest, CutAndPasteNeedsExactlyOneSelectedItem)
{
    ClickTool(kCutAndPasteTool);
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: Select an object and try"});
    docs.SelectItems({docs.AddRectangle(1, PMRect(10, 10, 20, 20))});
    ClickTool(kCutAndPasteTool);
    // rfind with position 0 tests for a prefix: the front window must be described as a modal
    // dialog.
    EXPECT_EQ(Front().rfind("modal dialog", 0), 0u) << Front();
    // The dialog is cancelled so that TearDown does not have to close the document beneath an open
    // modal dialog.
    d::Click(driver, kCancel);
}

// ---- Short-story frames ----

TEST_F(FrameDialogsTest, ShortStoryDialogDeletesUpToTheTruncatedLimit)
{
    // A story's closing return counts: "a" has length 2 and "ab" has length 3, as the names say.
    const UID two = docs.AddTextFrame(1, PMRect(10, 10, 100, 50), "a");
    const UID three = docs.AddTextFrame(1, PMRect(10, 100, 100, 150), "ab");
    const std::string before = docs.Dump();
    ClickTool(kRemoveFramesByWordCountTool);
    d::TypeText(driver, W(kRemoveFramesLimitWidgetID), "2.9");
    d::Click(driver, kCancel);
    EXPECT_EQ(docs.Dump(), before);
    ClickTool(kRemoveFramesByWordCountTool);
    // 2.9 is cut to 2, so the story of length 2 goes and the one of length 3 stays. Rounding to 3
    // would have deleted both.
    d::TypeText(driver, W(kRemoveFramesLimitWidgetID), "2.9");
    d::Click(driver, kOK);
    EXPECT_FALSE(db->IsValidUID(two));
    EXPECT_TRUE(db->IsValidUID(three));
    EXPECT_EQ(docs.History(), std::vector<std::string>{"remove"});
}

TEST_F(FrameDialogsTest, ShortStoryDialogRefusesALimitThatIsNoNumber)
{
    const UID one = docs.AddTextFrame(1, PMRect(10, 10, 100, 50), "a");
    const std::string before = docs.Dump();
    // What a person cannot type may still stand in the box (set by code): the tool checks it before it
    // takes it as an integer.
    auto setLimit = [&](const char* text) {
        InterfacePtr<ITextControlData> box(d::ShownWidget(driver, W(kRemoveFramesLimitWidgetID)), UseDefaultIID());
        box->SetString(PMString(text), kTrue, kFalse);
    };
    ClickTool(kRemoveFramesByWordCountTool);
    EXPECT_THROW(d::TypeText(driver, W(kRemoveFramesLimitWidgetID), "nan"), d::UIError);
    setLimit("nan");
    d::ClearLogs(driver);
    d::Click(driver, kOK);
    EXPECT_EQ(docs.Dump(), before);
    // The refusal has to come before a sequence is recorded, otherwise the user would find an undo
    // step that undoes nothing.
    EXPECT_TRUE(docs.History().empty()) << "no empty undo step";
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: Invalid value"});
    // A limit beyond what an integer holds takes every story.
    ClickTool(kRemoveFramesByWordCountTool);
    setLimit("1e12");
    d::Click(driver, kOK);
    EXPECT_FALSE(db->IsValidUID(one));
}

// ---- Embedded graphics ----

TEST_F(FrameDialogsTest, ExportDialogRefusesBadNamesBeforeAskingForAFolder)
{
    d::Graphics graphics(driver);
    // With a graphic to export, a refusal in the loop below can only be due to the name.
    graphics.Embed(docs.AddRectangle(1, PMRect(10, 10, 110, 60)), {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'});
    const std::string before = docs.Dump();
    struct Case {
        const char* name;
        const char* alert;
    };
    for (const Case c : {Case{"", "information: The name cannot be empty"}, Case{"a:b", "information: The filename contains illegal characters"}}) {
        // Cleared for each name, so that the alert and the empty chooser log belong to this
        // attempt alone.
        d::ClearLogs(driver);
        ClickTool(kExportHiddenLinksTool);
        d::TypeText(driver, W(kHideLinksBaseNameWidgetID), c.name);
        d::Click(driver, kOK);
        EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{c.alert});
        EXPECT_TRUE(d::ChooserLog(driver).empty());
        EXPECT_EQ(docs.Dump(), before);
    }
    const fs::path dir = fs::path(GALLEY_TEST_OUTPUT_DIR) / "frame-dialogs" / "export";
    // A file left by an earlier run would satisfy the check for "pic 1.jpg", so the folder is
    // emptied first.
    fs::remove_all(dir);
    fs::create_directories(dir);
    ClickTool(kExportHiddenLinksTool);
    d::TypeText(driver, W(kHideLinksBaseNameWidgetID), "pic");
    // Queued before OK is clicked, because the folder chooser is answered during that click.
    d::QueueChooserAnswer(driver, {dir});
    d::Click(driver, kOK);
    EXPECT_TRUE(fs::exists(dir / "pic 1.jpg"));
    EXPECT_EQ(docs.History(), std::vector<std::string>{"Export hiden links"});
}

// ---- Transform ----

class TransformDialogTest : public FrameDialogsTest {
protected:
    void SetUp() override
    {
        FrameDialogsTest::SetUp();
        a = docs.AddRectangle(1, PMRect(10, 10, 50, 30));
        b = docs.AddRectangle(1, PMRect(100, 10, 140, 30));
        c = docs.AddRectangle(1, PMRect(200, 10, 240, 30));
    }
    void Open() { ClickTool(kTransformTool); }
    // The state is read from the widget's description, in which a checked widget carries " on" and
    // a disabled one "disabled".
    bool Checked(const WidgetID& id) { return d::DescribeWidget(driver, W(id)).find(" on") != std::string::npos; }
    bool Enabled(const WidgetID& id) { return d::DescribeWidget(driver, W(id)).find("disabled") == std::string::npos; }
    UID a, b, c;
};

TEST_F(TransformDialogTest, OkAtOnceRotatesEveryItemAboutItsCentre)
{
    docs.SelectItems({a, b});
    Open();
    d::TypeText(driver, W(kTransformAngleWidgetID), "90");
    d::Click(driver, kOK);
    // a turns about its own centre (30, 20): 40 by 20 becomes 20 by 40, so it spans 20..40 across
    // and 0..40 down. b does the same about (120, 20), not about a centre shared by both.
    ExpectNear(Bounds(a), PMRect(20, 0, 40, 40));
    ExpectNear(Bounds(b), PMRect(110, 0, 130, 40));
    EXPECT_EQ(docs.History(), std::vector<std::string>{"transform Items"});
}

TEST_F(TransformDialogTest, PreviewShowsTheResultAndLeavesNothingWhenSwitchedOffOrCancelled)
{
    docs.SelectItems({a});
    const std::string before = docs.Dump();
    Open();
    d::TypeText(driver, W(kTransformAngleWidgetID), "90");
    d::SetChecked(driver, W(kTransformPreviewWidgetID), true);
    ExpectNear(Bounds(a), PMRect(20, 0, 40, 40));
    // While the preview shows, its changes sit in one open sequence; switching it off or
    // cancelling takes them back.
    EXPECT_EQ(docs.OpenSequences(), 1);
    d::SetChecked(driver, W(kTransformPreviewWidgetID), false);
    EXPECT_EQ(docs.Dump(), before);
    d::SetChecked(driver, W(kTransformPreviewWidgetID), true);
    // Each change runs again from the state before the preview: 45 then 180 give 180, not 225.
    d::TypeText(driver, W(kTransformAngleWidgetID), "45");
    d::TypeText(driver, W(kTransformAngleWidgetID), "180");
    // A turn of 180 degrees gives back the original bounds, whereas 225 would give a box of about
    // 42.4 on each side. Equal bounds could also mean that nothing happened, which is why the dump
    // must differ.
    ExpectNear(Bounds(a), PMRect(10, 10, 50, 30));
    EXPECT_NE(docs.Dump(), before) << "turned by 180 degrees";
    d::Click(driver, kCancel);
    EXPECT_EQ(docs.Dump(), before);
    // Cancelling also closes the sequence and leaves nothing in the history.
    EXPECT_EQ(docs.OpenSequences(), 0);
    EXPECT_TRUE(docs.History().empty());
}

// The modes do not simply exclude one another: step switches circle off but leaves rotate on,
// while distribute switches all three off.
TEST_F(TransformDialogTest, ModesAndGridsKeepEachOtherConsistent)
{
    Open();
    EXPECT_TRUE(Checked(kTransformRotateWidgetID));
    EXPECT_TRUE(Checked(GridButton(kTransformStepGridWidgetID, 4)));
    EXPECT_FALSE(Enabled(kTransformStepGroupWidgetID));
    d::SetChecked(driver, W(kTransformCircleWidgetID), true);
    d::SetChecked(driver, W(kTransformStepWidgetID), true);
    EXPECT_FALSE(Checked(kTransformCircleWidgetID));
    EXPECT_TRUE(Checked(kTransformRotateWidgetID)) << "the step mode leaves the rotate mode on";
    EXPECT_TRUE(Enabled(kTransformStepGroupWidgetID));
    d::SetChecked(driver, W(kTransformDistributeWidgetID), true);
    EXPECT_FALSE(Checked(kTransformStepWidgetID));
    EXPECT_FALSE(Checked(kTransformRotateWidgetID));
    EXPECT_FALSE(Checked(kTransformCircleWidgetID));
    EXPECT_TRUE(Enabled(kTransformDistributeGroupWidgetID));
    d::SetChecked(driver, W(kTransformRotateWidgetID), true);
    // Keeping the rotation on the circle and the rotate mode exclude each other, but only the
    // switching on has an effect on the other.
    d::SetChecked(driver, W(kTransformKeepCircleRotationWidgetID), true);
    EXPECT_FALSE(Checked(kTransformRotateWidgetID));
    d::SetChecked(driver, W(kTransformKeepCircleRotationWidgetID), false);
    EXPECT_FALSE(Checked(kTransformRotateWidgetID)) << "switching it off does not switch the rotate mode back on";
    d::SetChecked(driver, W(kTransformDistributeWidgetID), true);
    // A grid's own ID is that of its button 0, so this selects the first button, and the centre
    // button 4 of the same grid goes off.
    d::Click(driver, W(kTransformDistributeGridWidgetID));
    EXPECT_TRUE(Checked(kTransformDistributeGridWidgetID));
    EXPECT_FALSE(Checked(GridButton(kTransformDistributeGridWidgetID, 4)));
    EXPECT_TRUE(Checked(GridButton(kTransformStepGridWidgetID, 4))) << "the other grids stay";
    EXPECT_TRUE(Checked(GridButton(kTransformRotateGridWidgetID, 4)));
    d::Click(driver, kCancel);
}

TEST_F(TransformDialogTest, StepModeSpacesItemsFromTheKeyObject)
{
    // Selected out of order, with b as the key object: b must stay where it is whatever its place
    // in the selection.
    docs.SelectItems({c, a, b}, b);
    Open();
    // The step mode leaves the rotate mode on, so it is switched off here to test the spacing
    // alone.
    d::SetChecked(driver, W(kTransformRotateWidgetID), false);
    d::SetChecked(driver, W(kTransformStepWidgetID), true);
    d::Click(driver, W(kTransformOrderByXWidgetID));  // order by x
    d::TypeText(driver, W(kTransformStepXWidgetID), "10");
    d::TypeText(driver, W(kTransformStepYWidgetID), "0");
    d::Click(driver, kOK);
    // Centres: the key's at (120, 20); the others 10 points to either side of it.
    ExpectNear(Bounds(a), PMRect(90, 10, 130, 30));
    ExpectNear(Bounds(b), PMRect(100, 10, 140, 30));
    ExpectNear(Bounds(c), PMRect(110, 10, 150, 30));
}

TEST_F(TransformDialogTest, CircleModePutsTheCentresOnTheCircle)
{
    const UID e = docs.AddRectangle(1, PMRect(10, 100, 50, 120));
    docs.SelectItems({a, b, c, e});
    Open();
    d::SetChecked(driver, W(kTransformCircleWidgetID), true);
    // This also switches the rotate mode off, as the test of the modes shows.
    d::SetChecked(driver, W(kTransformKeepCircleRotationWidgetID), true);
    d::TypeText(driver, W(kTransformRadiusWidgetID), "50");
    d::TypeText(driver, W(kTransformStartAngleWidgetID), "0");
    d::Click(driver, kOK);
    // Union of the four: (10, 10, 240, 120), centre (125, 65); the k-th centre at 90 k degrees from (0, 50).
    std::set<std::pair<long, long>> centres;
    for (UID u : {a, b, c, e}) {
        const PMPoint p = Bounds(u).GetCenter();
        centres.insert({std::lround(p.X().Value()), std::lround(p.Y().Value())});
    }
    EXPECT_EQ(centres, (std::set<std::pair<long, long>>{{75, 65}, {175, 65}, {125, 15}, {125, 115}}));
}

TEST_F(TransformDialogTest, DistributeGivesInnerItemsEqualGaps)
{
    // The two added items are 10 wide against 40 for the others, so spacing by centres would give
    // a different order and different places from spacing by left edges.
    const UID e = docs.AddRectangle(1, PMRect(210, 50, 220, 60));
    const UID f = docs.AddRectangle(1, PMRect(20, 50, 30, 60));
    docs.SelectItems({a, b, c, e, f});
    Open();
    d::SetChecked(driver, W(kTransformDistributeWidgetID), true);
    d::SetChecked(driver, W(kTransformHorizontalWidgetID), true);
    d::Click(driver, W(kTransformDistributeGridWidgetID));  // left edges
    d::Click(driver, kOK);
    // Left edges 10, 20, 100, 200, 210 become 10, 60, 110, 160, 210.
    EXPECT_DOUBLE_EQ(Bounds(f).Left().Value(), 60.0);
    EXPECT_DOUBLE_EQ(Bounds(b).Left().Value(), 110.0);
    EXPECT_DOUBLE_EQ(Bounds(c).Left().Value(), 160.0);
    EXPECT_DOUBLE_EQ(Bounds(e).Left().Value(), 210.0);
}

// ---- Moving items on pages ----

TEST_F(FrameDialogsTest, MoveItemsMovesEvenAndOddPagesByTheirOffsets)
{
    const UID onFirst = docs.AddRectangle(1, PMRect(10, 10, 20, 20));
    const UID onSecond = docs.AddRectangle(2, PMRect(10, 10, 20, 20));
    const UID onThird = docs.AddRectangle(3, PMRect(10, 10, 20, 20));
    const UID locked = docs.AddRectangle(3, PMRect(100, 100, 120, 120));
    docs.SetLocked(locked, true);
    // The starting bounds are kept and only differences compared, because an item's pasteboard
    // coordinates also depend on where its page lies.
    const PMRect first = Bounds(onFirst), second = Bounds(onSecond), third = Bounds(onThird), lockedAt = Bounds(locked);
    const std::string before = docs.Dump();

    ClickTool(kMoveItemsTool);
    // The sequence opens with the dialog, before any preview, and so must be closed by Cancel and
    // OK alike.
    EXPECT_EQ(docs.OpenSequences(), 1);
    d::SetChecked(driver, W(kMoveEvenWidgetID), true);
    // As the bounds below show, the even controls move the items on pages 1 and 3 and the odd
    // controls those on page 2.
    d::ChooseEntry(driver, W(kMoveEvenLastWidgetID), "3");
    d::TypeText(driver, W(kMoveEvenXWidgetID), "5");
    d::SetChecked(driver, W(kMovePreviewWidgetID), true);  // preview
    EXPECT_EQ(Bounds(onThird).Left() - third.Left(), 5.0);
    d::Click(driver, kCancel);
    EXPECT_EQ(docs.Dump(), before);

    ClickTool(kMoveItemsTool);
    d::SetChecked(driver, W(kMoveEvenWidgetID), true);
    d::ChooseEntry(driver, W(kMoveEvenLastWidgetID), "3");
    d::TypeText(driver, W(kMoveEvenXWidgetID), "5");
    d::SetChecked(driver, W(kMoveOddWidgetID), true);
    d::TypeText(driver, W(kMoveOddYWidgetID), "-4");
    // Choosing a first page beyond the last one pulls the last along, so the range never runs
    // backwards. The range wanted, 1 to 2, is set afterwards, first page first.
    d::ChooseEntry(driver, W(kMoveOddFirstWidgetID), "3");
    EXPECT_EQ(d::DescribeWidget(driver, W(kMoveOddLastWidgetID)).find("\"3\"") != std::string::npos, true) << "the last page follows the first";
    d::ChooseEntry(driver, W(kMoveOddFirstWidgetID), "1");
    d::ChooseEntry(driver, W(kMoveOddLastWidgetID), "2");
    d::Click(driver, kOK);
    EXPECT_EQ(Bounds(onFirst).Left() - first.Left(), 5.0);
    EXPECT_EQ(Bounds(onSecond).Top() - second.Top(), -4.0);
    EXPECT_EQ(Bounds(onThird).Left() - third.Left(), 5.0);
    // The locked item is on page 3, whose unlocked item moved by 5, so only its lock kept it in
    // place.
    EXPECT_EQ(Bounds(locked), lockedAt) << "locked items stay";
    EXPECT_EQ(docs.OpenSequences(), 0);

    ClickTool(kMoveItemsTool);
    d::SetChecked(driver, W(kMoveEvenWidgetID), true);
    d::ChooseEntry(driver, W(kMoveEvenFirstWidgetID), "3");
    // With this box checked the locked item moves as well, by 10 downwards, and must be locked
    // again afterwards.
    d::SetChecked(driver, W(kMoveLockedWidgetID), true);
    d::TypeText(driver, W(kMoveEvenYWidgetID), "10");
    d::Click(driver, kOK);
    EXPECT_EQ(Bounds(locked).Top() - lockedAt.Top(), 10.0);
    EXPECT_NE(docs.Dump().find("\"locked\": true"), std::string::npos) << "locked again";
}

// ---- Anchored objects ----

TEST_F(FrameDialogsTest, AnchorDialogAnchorsACopyAfterEachMarker)
{
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "x[m]y[m]");
    docs.SelectItems({docs.AddRectangle(1, PMRect(10, 300, 30, 320))});
    ClickTool(kCutAndPasteTool);
    d::TypeText(driver, W(kAnchorMarkerWidgetID), "[m]");
    // The after and before choices exclude each other. With after chosen the markers stay in the
    // text, and a copy follows each of them.
    d::SetChecked(driver, W(kAnchorAfterWidgetID), true);
    EXPECT_EQ(d::DescribeWidget(driver, W(kAnchorBeforeWidgetID)).find(" on"), std::string::npos);
    d::Click(driver, kOK);
    // Two markers give two anchored copies from the one selected rectangle, recorded as a single
    // undo step.
    EXPECT_EQ(docs.Text(docs.StoryOf(frame)), "x[m]\xEF\xBF\xBCy[m]\xEF\xBF\xBC\r");
    EXPECT_EQ(docs.History(), std::vector<std::string>{"Anchored Object"});
}

TEST_F(FrameDialogsTest, AnchorDialogShowsTheSourceAndFiltersByStyle)
{
    d::Styles styles(driver);
    // The styles are made before the dialog opens, so that its lists already contain them.
    const UID body = styles.Create(kParagraphStyle, "Body");
    styles.Create(kCharacterStyle, "Mark");
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "x[m]\ry[m]");
    // The second paragraph, y[m], is at 5..9; the first keeps the style it had, so its marker must
    // be passed over.
    styles.Apply(docs.StoryOf(frame), 5, 9, body, false);
    // 35.5 less 10 gives the width of 25.50 and 320 less 300 the height of 20.00 that the
    // information text shows.
    docs.SelectItems({docs.AddRectangle(1, PMRect(10, 300, 35.5, 320))});
    ClickTool(kCutAndPasteTool);
    // The source carries the host's own object style, which is named with the advice to use one's own.
    EXPECT_THAT(d::DescribeWidget(driver, W(kAnchorInfoWidgetID)),
                testing::StartsWith("0x2E4D4A text \"应用样式：\r    [None]\r    (建议使用自定义对象样式）\r大小：25.50pt × 20.00pt\""));
    EXPECT_THAT(d::DescribeWidget(driver, W(kAnchorParaStyleWidgetID)), testing::StartsWith("0x2E4D4D drop-down \"[No paragraph style]\" disabled"));
    EXPECT_THAT(d::DescribeWidget(driver, W(kAnchorCharStyleWidgetID)), testing::StartsWith("0x2E4D4F drop-down \"[None]\" disabled"));
    d::SetChecked(driver, W(kAnchorParaFilterWidgetID), true);
    EXPECT_THAT(d::DescribeWidget(driver, W(kAnchorParaStyleWidgetID)), testing::StartsWith("0x2E4D4D drop-down \"[No paragraph style]\" ["));
    d::ChooseEntry(driver, W(kAnchorParaStyleWidgetID), "Body");
    d::TypeText(driver, W(kAnchorMarkerWidgetID), "[m]");
    d::Click(driver, kOK);
    // Neither before nor after was chosen here, and the copy takes the marker's place: [m] is gone
    // from the second paragraph.
    EXPECT_EQ(docs.Text(docs.StoryOf(frame)), "x[m]\ry\xEF\xBF\xBC[m]\r") << "only the marker in a Body paragraph";
}

}  // namespace
