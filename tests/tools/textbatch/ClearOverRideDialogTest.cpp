// The clear-override dialog through the loaded plug-in: opened from the tool list with every group off, its
// style lists filled from the document and ticked row by row, and OK clearing the overrides of the ticked
// styles of the groups that are on, in the sequence "clear override".
#include <gmock/gmock.h>

#include "TextBatchDialogFixture.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/TreeView.h"
#include "tools/textbatch/ClearOverRideDialog.h"

namespace d = host::driver;

namespace {

class ClearOverRideDialogTest : public TextBatchDialogTest {
protected:
    void SetUp() override
    {
        TextBatchDialogTest::SetUp();
        body = styles.Create(kParagraphStyle, "Body");
        styles.CreateGroup(kParagraphStyle, "Notes");
        styles.CreateGroup(kParagraphStyle, "Sub", "Notes");
        note = styles.Create(kParagraphStyle, "Note", "", "Sub");
        styles.Create(kCharacterStyle, "Strong");
        story = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 200), "one\rtwo"));
        styles.Apply(story, 0, 4, body, false);
        styles.Apply(story, 4, 8, note, false);
        styles.SetLocal(story, 0, 8, "x-scale", "0.5", true);
        setUpSteps = docs.History().size();
    }
    void Open() { d::Click(driver, {WidgetID(kGalleywarePrefix + 0x13), ""}); }
    // Each row of a style list: its label, with " *" when ticked.
    std::vector<std::string> Rows(const WidgetID& list)
    {
        InterfacePtr<ITreeViewMgr> rows(d::ShownWidget(driver, {list, ""}), UseDefaultIID());
        std::vector<std::string> out;
        for (int32 n = 0; n < rows->GetRowCount(); ++n) {
            InterfacePtr<IPanelControlData> row(rows->GetRowWidget(n), UseDefaultIID());
            InterfacePtr<ITextControlData> label(row->FindWidget(kStyleListRowTextWidgetID, 9999), UseDefaultIID());
            InterfacePtr<ITriStateControlData> box(row->FindWidget(kStyleListRowCheckWidgetID, 9999), UseDefaultIID());
            out.push_back(label->GetString().GetUTF8String() + (box->IsSelected() ? " *" : ""));
        }
        return out;
    }
    void Tick(const WidgetID& list, const std::string& row) { d::SelectRow(driver, {list, ""}, row); }
    std::string XScale(int32 index) { return styles.Effective(story, index, "x-scale"); }
    // The undo steps made since the set-up.
    std::vector<std::string> NewSteps() const
    {
        const std::vector<std::string> all = docs.History();
        return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(setUpSteps), all.end());
    }

    UID body, note, story;
    size_t setUpSteps = 0;
};

TEST_F(ClearOverRideDialogTest, OpensWithEveryGroupOffAndItsListsFilled)
{
    Open();
    ASSERT_EQ(Windows().front(), "modal dialog 0x2E52E8 \"clear override\" from view 7100");
    InterfacePtr<ITreeViewMgr> pages(d::ShownWidget(driver, {kSelectionListWidgetID, ""}), UseDefaultIID());
    EXPECT_EQ(pages->GetRowCount(), kOverrideGroupCount);
    for (int32 g = 0; g < kOverrideGroupCount; ++g) {
        SCOPED_TRACE(kClearOverrideGroups[g].title);
        Page(g);
        EXPECT_EQ(Describe(kTitleTextWidgetID), std::string("0x623 text \"") + kClearOverrideGroups[g].title + "\"");
        EXPECT_FALSE(IsOn(kClearOverrideGroups[g].box));
        EXPECT_FALSE(IsEnabled(kClearOverrideGroups[g].list));
    }
    // Grouped styles name their groups; the paragraph list leaves out the two built-in styles.
    Page(0);
    EXPECT_EQ(Rows(kClearParagraphListWidgetID), (std::vector<std::string>{"Body", "Note(Notes:Sub)"}));
    Page(1);
    EXPECT_EQ(Rows(kClearCharacterListWidgetID), (std::vector<std::string>{"[None]", "Strong"}));
    Check(kClearCharacterBoxWidgetID, true);
    EXPECT_TRUE(IsEnabled(kClearCharacterListWidgetID));
    Check(kClearCharacterBoxWidgetID, false);
    EXPECT_FALSE(IsEnabled(kClearCharacterListWidgetID));
    Click(kCancelButtonWidgetID);
    EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(ClearOverRideDialogTest, RowsAreTickedByTheirSelectionAndUntickedByTheirBox)
{
    Open();
    Check(kClearParagraphBoxWidgetID, true);
    Tick(kClearParagraphListWidgetID, "Note(Notes:Sub)");
    Tick(kClearParagraphListWidgetID, "Body");
    EXPECT_EQ(Rows(kClearParagraphListWidgetID), (std::vector<std::string>{"Body *", "Note(Notes:Sub) *"}));
    // A ticked row's box (the first one here) selects its row again, which takes the tick off.
    Check(kStyleListRowCheckWidgetID, false);
    EXPECT_EQ(Rows(kClearParagraphListWidgetID), (std::vector<std::string>{"Body", "Note(Notes:Sub) *"}));
    Click(kCancelButtonWidgetID);
    EXPECT_EQ(XScale(1), "0.5");
    EXPECT_TRUE(NewSteps().empty());
}

TEST_F(ClearOverRideDialogTest, OKClearsTheTickedStylesOfTheGroupsThatAreOn)
{
    struct Case {
        const char* name;
        bool boxOn;
        const char* bodyScale;
    };
    for (const Case& c : {Case{"group on", true, "1"}, Case{"group switched off again", false, "0.5"}}) {
        SCOPED_TRACE(c.name);
        Open();
        Check(kClearParagraphBoxWidgetID, true);
        Tick(kClearParagraphListWidgetID, "Body");
        if (!c.boxOn) Check(kClearParagraphBoxWidgetID, false);
        Click(kOKButtonWidgetID);
        EXPECT_EQ(Windows().size(), 1u);
        EXPECT_EQ(XScale(1), c.bodyScale);
        EXPECT_EQ(XScale(5), "0.5") << "the unticked style keeps its overrides";
        // With the group off nothing is cleared, and nothing is left to undo.
        EXPECT_EQ(NewSteps(), c.boxOn ? std::vector<std::string>{"clear override"} : std::vector<std::string>{});
        if (c.boxOn) docs.Undo();
    }
}

}  // namespace
