// The footnote conversion dialog through the loaded plug-in: opened from the tool list, its pages and the
// widgets the observer keeps in step, each mode run by Convert (the dialog stays) or OK (it closes) in the
// sequence "Footnotes OP" over the scope its page shows, and failed runs rolled back.
#include <gmock/gmock.h>

#include "TextBatchDialogFixture.h"
#include "tests/support/UndoRedo.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/TreeView.h"

namespace d = host::driver;

namespace {

WidgetID Mode(int32 k) { return NthWidget(kFootnotesFirstModeWidgetID, k); }
WidgetID Group(int32 k) { return NthWidget(kFootnotesFirstGroupWidgetID, k); }

class FootnotesDialogTest : public TextBatchDialogTest {
protected:
    void Open() { d::Click(driver, {WidgetID(kGalleywarePrefix + 0x139), ""}); }
    // Shows page k and switches its mode on.
    void Choose(int32 k)
    {
        Page(k);
        Click(Mode(k));
    }
    UID Story(int32 page, const std::string& text, double top = 10)
    {
        return docs.StoryOf(docs.AddTextFrame(page, PMRect(10, top, 290, top + 150), text));
    }
};

TEST_F(FootnotesDialogTest, PagesModesAndOptionsKeepInStep)
{
    Open();
    ASSERT_EQ(Windows().front(), "modeless dialog 0x2E52E2 \"FootNotes\" from view 6230");
    InterfacePtr<ITreeViewMgr> list(d::ShownWidget(driver, {kSelectionListWidgetID, ""}), UseDefaultIID());
    EXPECT_EQ(list->GetRowCount(), kFootnoteModeCount);
    EXPECT_EQ(Describe(kTitleTextWidgetID), "0x623 text \"Marked text to footnotes\"");
    for (int32 k = 0; k < kFootnoteModeCount; ++k) {
        EXPECT_EQ(IsOn(Mode(k)), k == 0) << k;
        EXPECT_EQ(IsEnabled(Group(k)), k == 0) << k;
    }
    // A mode's radio switches its group on and every other mode off.
    Choose(2);
    EXPECT_EQ(Describe(kTitleTextWidgetID), "0x623 text \"Marked text to frames\"");
    EXPECT_FALSE(IsOn(Mode(0)));
    EXPECT_FALSE(IsEnabled(Group(0)));
    EXPECT_TRUE(IsEnabled(Group(2)));
    // Filter boxes switch their style lists; pairs and triples of radios stay single.
    EXPECT_FALSE(IsEnabled(kFootnotesParaStyle3WidgetID));
    Check(kFootnotesParaFilter3WidgetID, true);
    EXPECT_TRUE(IsEnabled(kFootnotesParaStyle3WidgetID));
    Check(kFootnotesParaFilter3WidgetID, false);
    EXPECT_FALSE(IsEnabled(kFootnotesParaStyle3WidgetID));
    Click(kFootnotesKeep3WidgetID);
    EXPECT_FALSE(IsOn(kFootnotesDelete3WidgetID));
    Click(NthWidget(kFootnotesScope3WidgetID, 2));
    EXPECT_FALSE(IsOn(kFootnotesScope3WidgetID));
    EXPECT_FALSE(IsOn(NthWidget(kFootnotesScope3WidgetID, 1)));
    Click(kCancelButtonWidgetID);
    EXPECT_EQ(Windows().size(), 1u);

    // Opened again, it starts afresh.
    Open();
    EXPECT_TRUE(IsOn(Mode(0)));
    EXPECT_FALSE(IsOn(Mode(2)));
    EXPECT_FALSE(IsEnabled(Group(2)));
    EXPECT_TRUE(IsOn(kFootnotesDelete3WidgetID));
    EXPECT_TRUE(IsOn(kFootnotesScope3WidgetID));
    Click(kCancelButtonWidgetID);
}

TEST_F(FootnotesDialogTest, ConvertKeepsTheDialogOpenAndOKClosesIt)
{
    const UID story = Story(1, "one##first%%two##second%%.");
    Open();
    Click(kFootnotesRunWidgetID);
    EXPECT_EQ(MainText(story), "one\x04two\x04.\r");
    EXPECT_EQ(Notes(story), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(docs.History(), std::vector<std::string>{"Footnotes OP"});
    EXPECT_EQ(Windows().size(), 2u);

    // Back to marked text, on OK.
    Choose(1);
    Click(kOKButtonWidgetID);
    EXPECT_EQ(docs.Text(story), "one##first%%two##second%%.\r");
    EXPECT_EQ(docs.History(), (std::vector<std::string>{"Footnotes OP", "Footnotes OP"}));
    EXPECT_EQ(Windows().size(), 1u);
}

TEST_F(FootnotesDialogTest, AConversionIsUndoneAndRedoneExactly)
{
    const UID story = Story(1, "one##first%%two##second%%three##third%%.");
    const std::string before = docs.Dump();
    Open();
    Click(kFootnotesRunWidgetID);
    Click(kCancelButtonWidgetID);
    ASSERT_EQ(Notes(story), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_TRUE(UndoesAndRedoesExactly(docs, before));
}

TEST_F(FootnotesDialogTest, MarkersAreTheTextTheUserTyped)
{
    for (const auto& [open, close] : {std::pair{"(", ")"}, std::pair{"[", "]"}}) {
        SCOPED_TRACE(open);
        const UID story = Story(1, std::string("Tea") + open + "green" + close + " and rice" + open + "white" + close + ".");
        Open();
        d::TypeText(driver, {kFootnotesOpen1WidgetID, ""}, open);
        d::TypeText(driver, {kFootnotesClose1WidgetID, ""}, close);
        d::ClearLogs(driver);
        Click(kOKButtonWidgetID);
        EXPECT_EQ(MainText(story), "Tea\x04 and rice\x04.\r");
        EXPECT_EQ(Notes(story), (std::vector<std::string>{"green", "white"}));
        EXPECT_TRUE(d::AlertLog(driver).empty());
        docs.Undo();
    }
}

TEST_F(FootnotesDialogTest, TheScopeDecidesWhichTextIsConverted)
{
    const struct {
        const char* name;
        int32 scope;  // 0 document, 1 story, 2 selection
        const char* first;
        const char* second;
    } cases[] = {
        {"document", 0, "a\x04\r", "b\x04\x04\r"},
        {"story of the selection", 1, "a##x%%\r", "b\x04\x04\r"},
        {"selection", 2, "a##x%%\r", "b\x04##z%%\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UID first = Story(1, "a##x%%");
        const UID second = Story(2, "b##y%%##z%%", 200);
        docs.SelectText(second, 0, 7);
        Open();
        Click(NthWidget(kFootnotesScope1WidgetID, c.scope));
        Click(kOKButtonWidgetID);
        EXPECT_EQ(MainText(first), c.first);
        EXPECT_EQ(MainText(second), c.second);
        docs.Undo();
        EXPECT_EQ(docs.Text(second), "b##y%%##z%%\r");
    }
}

TEST_F(FootnotesDialogTest, AnInsertionPointGivesModeOneItsStoryButNotModeThree)
{
    const UID story = Story(1, "a##x%%");
    docs.SelectText(story, 1, 1);
    const std::string before = docs.Dump();
    Open();
    Choose(2);
    Click(NthWidget(kFootnotesScope3WidgetID, 1));
    Click(kFootnotesRunWidgetID);
    EXPECT_EQ(docs.Dump(), before);
    Choose(0);
    Click(NthWidget(kFootnotesScope1WidgetID, 1));
    Click(kOKButtonWidgetID);
    EXPECT_EQ(MainText(story), "a\x04\r");
}

TEST_F(FootnotesDialogTest, MarkedTextToFramesOfAnObjectStyleAndBackToFootnotes)
{
    styles.Create(kObjectStyle, "Side");  // entry 1 of the object style lists
    const UID story = Story(1, "a##x%%b");
    Open();
    Choose(2);
    d::ChooseEntry(driver, {kFootnotesObjectStyle3WidgetID, ""}, "#1");
    Click(kFootnotesRunWidgetID);
    EXPECT_EQ(docs.Text(story), "a\ufffcb\r");
    // The frame's story joins; the frame it was copied from is gone.
    EXPECT_EQ(StoryCount(), 2u);

    // Frames of the style become footnotes; frames of another style stay.
    Choose(3);
    d::ChooseEntry(driver, {kFootnotesObjectStyle4WidgetID, ""}, "#0");
    Click(kFootnotesRunWidgetID);
    EXPECT_EQ(docs.Text(story), "a\ufffcb\r");
    d::ChooseEntry(driver, {kFootnotesObjectStyle4WidgetID, ""}, "#1");
    Click(kOKButtonWidgetID);
    EXPECT_EQ(MainText(story), "a\x04" "b\r");
    EXPECT_EQ(Notes(story), std::vector<std::string>{"x"});
    EXPECT_EQ(StoryCount(), 1u);
}

TEST_F(FootnotesDialogTest, AFailedRunIsRolledBackWhole)
{
    // Story one converts, then story two's marked text holds a footnote reference, which cannot move into a
    // footnote.
    Story(1, "a##x%%");
    const UID second = Story(2, "b##y%%", 200);
    footnotes.Add(second, 4, "inner");
    const std::string before = docs.Dump();
    Open();
    d::ClearLogs(driver);
    Click(kFootnotesRunWidgetID);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_TRUE(docs.History().empty());
    EXPECT_THAT(docs.SequenceLog(), testing::Contains("rolled back \"Footnotes OP\" to its mark"));
    // The user is told why.
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: The marked text \u201C##y\x04%%\u201D cannot become a "
                                                            "footnote: it holds a footnote reference or lies outside the main text."});

    // The selection scope without a text selection, and a run with no document: nothing changes, and the
    // alert says what is missing.
    Click(NthWidget(kFootnotesScope1WidgetID, 2));
    d::ClearLogs(driver);
    Click(kFootnotesRunWidgetID);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: Select the text to convert."});
    // The toolbox goes with the last document; the dialog stays and its run finds nothing to do.
    docs.Close();
    d::ClearLogs(driver);
    Click(kFootnotesRunWidgetID);
    EXPECT_EQ(Windows(), std::vector<std::string>{"modeless dialog 0x2E52E2 \"FootNotes\" from view 6230"});
    EXPECT_EQ(d::AlertLog(driver), std::vector<std::string>{"information: No document is open."});
    Click(kCancelButtonWidgetID);
}

TEST_F(FootnotesDialogTest, ACancelledRunSaysNothing)
{
    const UID story = Story(1, "a##x%%b##y%%");
    const std::string before = docs.Dump();
    Open();
    d::CancelProgressAt(driver, 1, "footnotes");
    d::ClearLogs(driver);
    Click(kFootnotesRunWidgetID);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(MainText(story), "a##x%%b##y%%\r");
    EXPECT_TRUE(d::AlertLog(driver).empty());
    Click(kCancelButtonWidgetID);
}

}  // namespace
