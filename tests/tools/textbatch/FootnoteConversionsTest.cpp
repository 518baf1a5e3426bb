// The footnote conversions: marked text to footnotes and to anchored frames, footnotes to marked text and to
// anchored frames, anchored frames of an object style to footnotes; their refusals and cancels.
#include <gmock/gmock.h>

#include "CommandFaults.h"
#include "TextBatchFixture.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"
#include "host/document/Utils.h"
#include "host/styles/IStyles.h"
#include "tools/textbatch/FootnoteConversions.h"

namespace d = host::driver;

namespace {

// Each test builds a small story, runs one conversion through it, and compares the running text,
// the notes and the anchored frames with what is expected. In the expected text U+0004 stands for
// a footnote reference and U+FFFC for an anchored object. Conversions that make frames also need a
// template frame, made on page 2 before the run. A failed or cancelled conversion must leave the
// document unchanged, and the reason for a failure is kept in a state shared between runs, so
// tests that read it clear it first.
class FootnoteConversionsTest : public TextBatchTest {
protected:
    // A call adds another frame and story to the same document, so cases in a loop do not see each
    // other's text; the conversion is handed the new story alone.
    UID Story(const std::string& text)
    {
        frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 200), text);
        return docs.StoryOf(frame);
    }
    InterfacePtr<ITextModel> Model(UID story) const { return InterfacePtr<ITextModel>(Ref(story), UseDefaultIID()); }
    // A frame of 100 x 100 points on page 2 with the object style (0: none), as the dialog makes its template.
    UIDRef Template(UID objectStyle = kInvalidUID)
    {
        const UID made = docs.AddTextFrame(2, PMRect(0, 0, 100, 100), "");
        if (objectStyle.IsValid()) styles.ApplyObjectStyle({made}, objectStyle);
        return Ref(made);
    }
    // The owned items of a story's main text.
    OwnedItemDataList Owned(UID story) const
    {
        Utils<ITextUtils> text;
        OwnedItemDataList items;
        InterfacePtr<ITextModel> model(Model(story));
        // The primary thread's span leaves out the footnote threads, so objects anchored inside a
        // note are not counted.
        text->CollectOwnedItems(model.get(), 0, model->GetPrimaryStoryThreadSpan(), &items);
        return items;
    }
    // The text of the frame anchored by an inline object.
    std::string AnchoredText(UID inlineItem) const
    {
        // The inline object is only a holder: its first child is the frame, and the frame leads to
        // the story with the text.
        InterfacePtr<IHierarchy> h(Ref(inlineItem), UseDefaultIID());
        return docs.Text(docs.StoryOf(h->GetChildUID(0)));
    }
    // Anchors a frame holding `text` at `at` of the story.
    UID AnchorFrame(UID story, int32 at, const std::string& text, UID objectStyle)
    {
        // The frame is made and styled while it is still loose on page 2. The placeholder
        // character is then inserted, and the command ties the frame to that index through an
        // empty range. The frame keeps its UID, so the caller can check later whether it still
        // exists.
        const UID item = docs.AddTextFrame(2, PMRect(0, 0, 80, 80), text);
        styles.ApplyObjectStyle({item}, objectStyle);
        InterfacePtr<ITextModel> model(Model(story));
        const WideString anchor("\xEF\xBF\xBC");
        EXPECT_EQ(model->Insert(at, &anchor), kSuccess);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kAnchorObjectCmdBoss));
        InterfacePtr<ITextRangeData>(cmd.get(), UseDefaultIID())->Set(at, at);
        InterfacePtr<IUIDData>(cmd.get(), UseDefaultIID())->Set(Ref(item));
        cmd->SetItemList(UIDList(Ref(story)));
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
        return item;
    }

    // An empty reference passed as a style filter lets text of any style match.
    const UIDRef none{};
    UID frame;
};

TEST_F(FootnoteConversionsTest, MarkedTextBecomesFootnotes)
{
    // The expected running text has one U+0004 where each hit stood, and the notes are in text
    // order. For "a##x%%b##y%%c" the hits "##x%%" and "##y%%" leave "a", "b" and "c" around two
    // references; keep decides whether the notes are "x" and "y" or still have their markers.
    // Without a close marker a hit stops before the return, so "a##xy\rz##w" gives "xy" and "w"
    // and stays two paragraphs. The bracket, backslash and dot cases show that markers are matched
    // as literal text, not as pattern signs.
    const struct {
        const char* name;
        const char* text;
        const char* open;
        const char* close;
        bool16 keep;
        const char* running;
        std::vector<std::string> notes;
    } cases[] = {
        {"markers taken out", "a##x%%b##y%%c", "##", "%%", kFalse, "a\u0004b\u0004c\r", {"x", "y"}},
        {"markers kept", "a##x%%b##y%%c", "##", "%%", kTrue, "a\u0004b\u0004c\r", {"##x%%", "##y%%"}},
        {"no close marker: to the paragraph's end", "a##xy\rz##w", "##", "", kFalse, "a\u0004\rz\u0004\r", {"xy", "w"}},
        {"round brackets are brackets", "Tea(green) and rice(white).", "(", ")", kFalse, "Tea\u0004 and rice\u0004.\r", {"green", "white"}},
        {"square brackets are brackets", "a[x]b[y]", "[", "]", kFalse, "a\u0004b\u0004\r", {"x", "y"}},
        {"a typed backslash is a backslash", "a\\[x\\]b[y]", "\\[", "\\]", kFalse, "a\u0004b[y]\r", {"x"}},
        {"a dot marker is a dot", "a.x.b", ".", ".", kTrue, "a\u0004b\r", {".x."}},
        {"nothing marked", "abc", "##", "%%", kFalse, "abc\r", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UID story = Story(c.text);
        // The two empty references are the style filters, followed by the markers and whether the
        // markers stay in the note.
        EXPECT_EQ(Run([&] { return MarkedStoryToFootnotes(Ref(story), none, none, WideString(c.open), WideString(c.close), c.keep); }), 0);
        EXPECT_EQ(MainText(story), c.running);
        EXPECT_EQ(Notes(story), c.notes);
    }
    // The bar has one step for each hit: two hits give the range 0 to 2 and the positions 0 and 1.
    EXPECT_THAT(d::ProgressLog(driver), testing::Contains("progress \"footnotes\" 0..2: 0 1"));
}

TEST_F(FootnoteConversionsTest, MarkedTextInARangeWithStyleFilters)
{
    const UID story = Story("##a%% ##b%%\r##c%%");
    const UID marked = styles.Create(kCharacterStyle, "Marked");
    // "##a%%" takes 0 to 4, "##b%%" 6 to 10, the return 11 and "##c%%" 12 to 16, so the style
    // covers the second hit exactly.
    styles.Apply(story, 6, 11, marked, false);
    const UIDRef filter = Ref(marked);
    // The range ends just after the first return and so shuts out "##c%%". Of the two hits inside
    // it, "##a%%" lacks the character style, which leaves "##b%%" alone to be converted.
    EXPECT_EQ(Run([&] { return MarkedRangesToFootnotes(Ref(story), TextRangeRecord(0, 12), none, filter, WideString("##"), WideString("%%"), kFalse); }), 0);
    EXPECT_EQ(MainText(story), "##a%% \u0004\r##c%%\r");
    EXPECT_EQ(Notes(story), std::vector<std::string>{"b"});
}

TEST_F(FootnoteConversionsTest, MarkedTextThatCannotBecomeAFootnoteFailsTheRun)
{
    // The second hit holds a footnote reference: the whole run fails and changes nothing.
    const UID story = Story("##a%% ##b");
    // The reference goes in at 9, right after the "b", and the close marker at 10 behind it. The
    // second hit is then "##b", a reference and "%%", while "##a%%" in front of it could be
    // converted by itself.
    footnotes.Add(story, 9, "n");
    InterfacePtr<ITextModel> model(Model(story));
    const WideString close("%%");
    ASSERT_EQ(model->Insert(10, &close), kSuccess);
    // The first reason recorded wins, so one left from an earlier run would hide the one expected
    // here.
    ClearFootnoteRunFailure();
    ExpectFailsUnchanged([&] { return MarkedStoryToFootnotes(Ref(story), none, none, WideString("##"), close, kFalse); });
    // The reason is stated for the alert; the first one counts.
    EXPECT_EQ(FootnoteRunFailure(), "The marked text \u201C##b\u0004%%\u201D cannot become a footnote: it holds a footnote "
                                    "reference or lies outside the main text.");
    // Recording a reason returns 1, the failure code, but does not replace the reason already
    // there.
    EXPECT_EQ(FootnoteRunFailed("later"), 1);
    EXPECT_NE(FootnoteRunFailure(), "later");
    // Marked text inside a footnote cannot become another footnote.
    footnotes.Add(story, 0, "##in%%");
    // The new note's reference stands at 0, ahead of the other one, so it comes first in the list.
    // Its thread then serves as the range, which puts the search wholly inside footnote text.
    const auto thread = footnotes.Of(story)[0];
    ExpectFailsUnchanged([&] {
        return MarkedRangesToFootnotes(Ref(story), TextRangeRecord(thread.threadStart, thread.threadEnd), none, none,
                                       WideString("##"), close, kFalse);
    });
    // A story that is gone.
    ExpectFailsUnchanged([&] { return MarkedStoryToFootnotes(UIDRef(), none, none, WideString("##"), close, kFalse); });
}

TEST_F(FootnoteConversionsTest, CancellingAConversionLeavesTheDocumentAsItWas)
{
    const UID story = Story("a##x%%b##y%%c");
    // Position 1 is the second hit, so the cancel arrives when the first has already been dealt
    // with.
    d::CancelProgressAt(driver, 1, "footnotes");
    ClearFootnoteRunFailure();
    ExpectFailsUnchanged([&] { return MarkedStoryToFootnotes(Ref(story), none, none, WideString("##"), WideString("%%"), kFalse); });
    EXPECT_EQ(FootnoteRunFailure(), "") << "a cancel gives the user nothing to be told";
    // Clearing also forgets the cancel. With neither a cancel nor a reason recorded, the general
    // sentence comes back instead of an empty one.
    ClearFootnoteRunFailure();
    EXPECT_EQ(FootnoteRunFailure(), "The conversion failed.") << "a failure without a reason still says it failed";
}

TEST_F(FootnoteConversionsTest, FootnotesBecomeMarkedText)
{
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    // The first pass runs without a style and checks the text alone; the second also checks where
    // the style lands.
    for (const UID style : {kInvalidUID, emphasis}) {
        SCOPED_TRACE(style.Get());
        const UID story = Story("ab");
        footnotes.Add(story, 1, "x");
        // The first reference has moved "b" to 2, so 3 is the place right after it.
        footnotes.Add(story, 3, "yz");
        InterfacePtr<ITextModel> model(Model(story));
        EXPECT_EQ(Run([&] { return FootnotesToMarkedRange(model.get(), WholeStoryRange(model.get()), style, WideString("##"), WideString("%%")); }), 0);
        EXPECT_EQ(docs.Text(story), "a##x%%b##yz%%\r");
        EXPECT_TRUE(footnotes.Of(story).empty());
        if (!style.IsValid()) continue;
        // The style covers exactly the converted text.
        EXPECT_NE(styles.StyleAt(story, 0, false), emphasis);
        // In "a##x%%b##yz%%" the converted notes take 1 to 5 and 7 to 12, markers included. The
        // first and last character of each must have the style, and the "b" between them at 6 must
        // not.
        for (int32 i : {1, 5, 7, 12}) EXPECT_EQ(styles.StyleAt(story, i, false), emphasis) << i;
        EXPECT_NE(styles.StyleAt(story, 6, false), emphasis);
    }
}

// Memory that runs out in any command of a conversion fails the run, leaves the document as it was and says so,
// whatever the step: the reference put in, the footnote made, the text moved, the markers put in or taken out.
TEST_F(FootnoteConversionsTest, MemoryRunningOutInAnyStepIsSaid)
{
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    // Builds a new story and returns the conversion to be run on it. The two are split so that the
    // story exists before the document's state is compared. The inner function copies the story's
    // UID, because the local variable is gone by the time it runs.
    const auto toFootnotes = [&] {
        const UID story = Story("a##x%%b");
        return [=] { return MarkedStoryToFootnotes(Ref(story), none, none, WideString("##"), WideString("%%"), kFalse); };
    };
    const auto toMarkedText = [&] {
        const UID story = Story("ab");
        footnotes.Add(story, 1, "x");
        // The model is fetched when the conversion runs; only the UIDs and the fixture are carried
        // over from the set-up.
        return [=] {
            InterfacePtr<ITextModel> model(Model(story));
            return FootnotesToMarkedRange(model.get(), WholeStoryRange(model.get()), emphasis, WideString("##"), WideString("%%"));
        };
    };
    struct Case {
        const char* name;
        std::function<std::function<int32()>()> make;
        ClassID command;
    };
    const std::vector<Case> cases = {
        {"to footnotes: the reference", toFootnotes, kInsertTextCmdBoss},
        {"to footnotes: the footnote", toFootnotes, kCreateFootnoteCmdBoss},
        {"to footnotes: the markers taken out", toFootnotes, kDeleteTextCmdBoss},
        {"to marked text: the markers", toMarkedText, kInsertTextCmdBoss},
        {"to marked text: the reference taken out", toMarkedText, kDeleteTextCmdBoss},
        {"to marked text: the style", toMarkedText, kApplyTextStyleCmdBoss},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The story must be built before the fault is armed, or the commands of the set-up could
        // run into it instead of the conversion.
        const auto work = c.make();
        ClearFootnoteRunFailure();
        d::RunOutOfMemoryAt(driver, c.command, 1);
        ExpectFailsUnchanged(work);
        // Disarmed here so that the next case can build its story undisturbed.
        d::ClearCommandFaults(driver);
        EXPECT_THAT(FootnoteRunFailure(), ::testing::StartsWith("Memory ran out. "));
    }
}

TEST_F(FootnoteConversionsTest, FootnotesOutsideTheRangeOrTooShortForTheirSeparator)
{
    const UID story = Story("abc");
    footnotes.Add(story, 0, "x");
    InterfacePtr<ITextModel> model(Model(story));
    // Made before the dump is taken, so that its frame does not count as a change.
    const UIDRef frameTemplate = Template();
    const std::string before = docs.Dump();
    // A range without footnotes, and an insertion point: nothing to do.
    for (const TextRangeRecord range : {TextRangeRecord(1, 3), TextRangeRecord(0, 0)}) {
        EXPECT_EQ(Run([&] { return FootnotesToMarkedRange(model.get(), range, kInvalidUID, WideString("("), WideString(")")); }), 0);
        EXPECT_EQ(Run([&] { return FootnotesInRangeToFrames(Ref(story), frameTemplate, range); }), 0);
        EXPECT_EQ(docs.Dump(), before);
    }
    // A longer separator now than when the note was made: the thread holds no note after it.
    footnotes.SetSeparator("^t^t^t");
    ExpectFailsUnchanged([&] { return FootnotesToMarkedRange(model.get(), WholeStoryRange(model.get()), kInvalidUID, WideString("("), WideString(")")); });
    // The log is emptied so that the exact list compared below holds the alerts of the frame
    // conversion only.
    d::ClearLogs(driver);
    ExpectFailsUnchanged([&] { return FootnotesInRangeToFrames(Ref(story), frameTemplate, WholeStoryRange(model.get())); });
    EXPECT_EQ(d::AlertLog(driver), (std::vector<std::string>{"information: wrong", "information: 0"}));
}

TEST_F(FootnoteConversionsTest, MarkedTextBecomesAnchoredFrames)
{
    // Keep decides whether the markers go into the frame; move decides whether the marked text
    // leaves the story. With move off, the anchor is put in front of the hit, which stays in the
    // text with its markers: "a##x%%b" keeps its seven characters and gains one.
    const struct {
        const char* name;
        bool16 keep, move;
        const char* running;
        const char* framed;
    } cases[] = {
        {"moved, markers out", kFalse, kTrue, "a\ufffcb\r", "x\r"},
        {"moved, markers kept", kTrue, kTrue, "a\ufffcb\r", "##x%%\r"},
        {"copied", kFalse, kFalse, "a\ufffc##x%%b\r", "x\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UID story = Story("a##x%%b");
        const UIDRef frameTemplate = Template();
        EXPECT_EQ(Run([&] { return MarkedStoryToFrames(frameTemplate, Ref(story), none, none, WideString("##"), WideString("%%"), c.keep, c.move); }), 0);
        EXPECT_EQ(docs.Text(story), c.running);
        const OwnedItemDataList owned = Owned(story);
        // Has to stop the test on a mismatch, since the first item is read next.
        ASSERT_EQ(owned.size(), 1u);
        EXPECT_EQ(owned[0].fClassID, kInlineBoss);
        EXPECT_EQ(AnchoredText(owned[0].fUID), c.framed);
    }
    // In a range: only the hits inside it.
    const UID story = Story("##a%%##b%%");
    // "##a%%" takes 0 to 4 and "##b%%" 5 to 9, so the range 5 to 10 holds the second hit exactly.
    EXPECT_EQ(Run([&] { return MarkedRangesToFrames(Template(), Ref(story), TextRangeRecord(5, 10), none, none, WideString("##"), WideString("%%"), kFalse, kTrue); }), 0);
    EXPECT_EQ(docs.Text(story), "##a%%\ufffc\r");
    // The story reference has a UID but no database, which makes it invalid.
    ExpectFailsUnchanged([&] { return MarkedStoryToFrames(UIDRef(), UIDRef(nullptr, story), none, none, WideString("##"), WideString("%%"), kFalse, kTrue); });
    EXPECT_EQ(d::AlertLog(driver).back(), "information: ???");
}

TEST_F(FootnoteConversionsTest, AnchoredFramesOfTheStyleBecomeFootnotes)
{
    const UID sidebar = styles.Create(kObjectStyle, "Sidebar");
    const UID other = styles.Create(kObjectStyle, "Other");
    const UID story = Story("ab");
    // The later index is filled first. The second insertion at 1 then pushes this frame's anchor
    // from 2 to 3, giving "a", the Sidebar frame, "b", the other frame and the return.
    const UID kept = AnchorFrame(story, 2, "keep me", other);
    const UID converted = AnchorFrame(story, 1, "note\rtwo", sidebar);
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    styles.Apply(docs.StoryOf(converted), 0, 4, emphasis, false);
    // The range 0 to 4 takes in both anchors, so it is the object style that decides which frame
    // is converted.
    EXPECT_EQ(Run([&] { return FramesInRangeToFootnotes(Ref(story), TextRangeRecord(0, 4), sidebar); }), 0);
    EXPECT_EQ(MainText(story), "a\u0004b\ufffc\r");
    // The return inside the frame's text survives in the note, while the one that closes the
    // frame's story is not carried along.
    EXPECT_EQ(Notes(story), std::vector<std::string>{"note\rtwo"});
    // The converted frame is deleted from the document, not just taken out of the text; the one
    // with the other style stays.
    EXPECT_FALSE(db->IsValidUID(converted));
    EXPECT_TRUE(db->IsValidUID(kept));
    // The note's text arrives without the frame's formatting.
    EXPECT_NE(styles.StyleAt(story, footnotes.Of(story)[0].threadStart + 2, false), emphasis);
}

TEST_F(FootnoteConversionsTest, FootnotesBecomeAnchoredFramesOfTheTemplate)
{
    const UID sidebar = styles.Create(kObjectStyle, "Sidebar");
    const UID story = Story("abc");
    footnotes.Add(story, 1, "one");
    footnotes.Add(story, 3, "two");
    const UIDRef frameTemplate = Template(sidebar);
    // Two references among "abc" and the closing return make six characters, so 0 to 6 is the
    // whole running text.
    EXPECT_EQ(Run([&] { return FootnotesInRangeToFrames(Ref(story), frameTemplate, TextRangeRecord(0, 6)); }), 0);
    EXPECT_EQ(docs.Text(story), "a\ufffcb\ufffcc\r");
    const OwnedItemDataList owned = Owned(story);
    ASSERT_EQ(owned.size(), 2u);
    EXPECT_EQ(AnchoredText(owned[0].fUID), "one\r");
    EXPECT_EQ(AnchoredText(owned[1].fUID), "two\r");
    // The style sits on the frame inside the inline object, so it is read from the first child.
    // Finding Sidebar there shows that the new frame took it from the template.
    InterfacePtr<IHierarchy> h(Ref(owned[0].fUID), UseDefaultIID());
    InterfacePtr<IObjectStyleRef> style(Ref(h->GetChildUID(0)), UseDefaultIID());
    EXPECT_EQ(style->GetObjectStyleUID(), sidebar);
    // An invalid template fails with the duplicate's alert.
    const UID more = Story("x");
    footnotes.Add(more, 0, "n");
    ExpectFailsUnchanged([&] { return FootnotesInRangeToFrames(Ref(more), UIDRef(), TextRangeRecord(0, 2)); });
    EXPECT_EQ(d::AlertLog(driver).back(), "information: ??");
}

}  // namespace
