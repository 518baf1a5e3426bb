// The find engine over the host's find/change: text and GREP finds with style filters, first matches,
// change-all with its rollback, first-match changes, fresh searches and the include options.
#include "common/FindEngine.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ITextModel.h"
#include "host/find/IFindChange.h"
#include "host/styles/IStyles.h"
#include "host/core/CreateObject.h"
#include "host/document/Utils.h"
#include "host/base/IPMStream.h"
#include "host/ui/SelectableDialog.h"
#include "tests/host/DocumentFixture.h"

namespace {

using Hits = std::vector<TextRangeRecord>;

// Three paragraphs:  "Tea 茶 12" [0, 9)   "Cup 杯子 345" [9, 20)   "tea 茶壶 6" [20, 29), the last ending with the
// story's final return. Body on the first and last paragraph, Heading on the second; Emphasis on "Tea" and
// "345".
class FindEngineTest : public DocumentFixture {
protected:
    // The text has 28 characters and the host adds a final return, so the story spans 29. Body
    // goes on everything first and Heading replaces it in the second paragraph; in the other order
    // Body would cover Heading.
    void SetUp() override
    {
        DocumentFixture::SetUp();
        frame = docs.AddTextFrame(1, PMRect(0, 0, 250, 300), "Tea 茶 12\rCup 杯子 345\rtea 茶壶 6");
        storyUID = docs.StoryOf(frame);
        story = InterfacePtr<ITextModel>(Ref(storyUID), UseDefaultIID());
        body = styles.Create(kParagraphStyle, "Body");
        heading = styles.Create(kParagraphStyle, "Heading");
        emphasis = styles.Create(kCharacterStyle, "Emphasis");
        styles.Apply(storyUID, 0, 29, body, false);
        // One character is enough: a paragraph style takes the whole paragraph it touches, so [9,
        // 10) sets all of [9, 20).
        styles.Apply(storyUID, 9, 10, heading, false);
        styles.Apply(storyUID, 0, 3, emphasis, false);
        styles.Apply(storyUID, 16, 19, emphasis, false);
    }

    // Runs a GREP find with its eight switches on. An invalid UID becomes an empty UIDRef, which
    // means no filter, and the result code goes out through the optional pointer so that the hits
    // can be returned.
    Hits Grep(const WideString& pattern, UID para, UID chars, TextRangeRecord range, int32* result = nullptr)
    {
        const UIDRef p = para.IsValid() ? Ref(para) : UIDRef(), c = chars.IsValid() ? Ref(chars) : UIDRef();
        TextRangeList hits;
        const int32 r = FindAllGrep(hits, pattern, story.get(), &range, &p, &c, 1, 1, 1, 1, 1, 1, 1, 1);
        if (result) *result = r;
        return Hits(hits.begin(), hits.end());
    }

    // Reads the find or change string back from the session's options, so a test can see what a
    // find left there. The argument 1 is the same mode number that the GREP cases use.
    WideString Options(bool16 findString) const
    {
        InterfacePtr<IFindChangeOptions> options(GetExecutionContextSession(), UseDefaultIID());
        return findString ? options->GetFindString(1) : options->GetChangeString(1);
    }

    UID frame, storyUID, body, heading, emphasis;
    // Holds a reference for as long as the fixture lives. A test that expects no live references
    // at its end must reset it first and not use it after that.
    InterfacePtr<ITextModel> story;
    const TextRangeRecord all{0, 29};
};

TEST_F(FindEngineTest, GrepAndTextFindsWithStyleFilters)
{
    // Mode 1 runs FindAllGrep and any other value FindAllText; wholeWord and caseSensitive reach
    // only the text find.
    struct Case {
        const char* name;
        int32 mode;
        const char* find;
        UID para, chars;
        TextRangeRecord range;
        bool16 wholeWord, caseSensitive;
        Hits expected;
    };
    const UID none;
    // The offsets follow from the text above the class. "digits in Body" gives "12" at [6, 8) and
    // "6" at [27, 28) but not "345", which is in Heading. The range {4, 11} starts inside the
    // first paragraph and ends after "Cu" in the second, and the return at 8 parts the two hits.
    // The range {1, 29} begins inside "Tea", so just "tea" at 20 is left. An empty pattern with a
    // style gives the runs of that style.
    const Case cases[] = {
        {"ideographs", 1, "~K+", none, none, all, 0, 0, {{4, 5}, {13, 15}, {24, 26}}},
        {"digits in Body", 1, "\\d+", body, none, all, 0, 0, {{6, 8}, {27, 28}}},
        {"digits in Heading", 1, "\\d+", heading, none, all, 0, 0, {{16, 19}}},
        {"letters in Emphasis", 1, "[\\l\\u]+", none, emphasis, all, 0, 0, {{0, 3}}},
        {"both filters", 1, "\\d+", heading, emphasis, all, 0, 0, {{16, 19}}},
        {"filters that exclude each other", 1, "\\d+", body, emphasis, all, 0, 0, {}},
        {"the styles alone", 1, "", none, emphasis, all, 0, 0, {{0, 3}, {16, 19}}},
        {"a range cuts matches, paragraphs part them", 1, ".+", none, none, {4, 11}, 0, 0, {{4, 8}, {9, 11}}},
        {"never the final return", 1, ".+$", none, none, all, 0, 0, {{0, 8}, {9, 19}, {20, 28}}},
        {"text, any case", 0, "tea", none, none, all, 0, 0, {{0, 3}, {20, 23}}},
        {"text, case sensitive", 0, "Tea", none, none, all, 0, 1, {{0, 3}}},
        {"text, whole word", 0, "te", none, none, all, 1, 0, {}},
        {"text is literal", 0, "\\d", none, none, all, 0, 0, {}},
        {"text in a paragraph style", 0, "tea", body, none, {1, 29}, 0, 0, {{20, 23}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const UIDRef para = c.para.IsValid() ? Ref(c.para) : UIDRef(), chars = c.chars.IsValid() ? Ref(c.chars) : UIDRef();
        TextRangeList hits;
        const int32 result = c.mode == 1
                                 ? FindAllGrep(hits, WideString(c.find), story.get(), &c.range, &para, &chars, 1, 1, 1, 1, 1, 1, 1, 1)
                                 : FindAllText(hits, WideString(c.find), story.get(), &c.range, &para, &chars, 1, 1, 1, 1, 1, 1,
                                               c.wholeWord, c.caseSensitive, 1, 1);
        EXPECT_EQ(result, 0);
        EXPECT_EQ(Hits(hits.begin(), hits.end()), c.expected);
    }
    story.reset();  // the fixture's own reference
    EXPECT_EQ(driver.LiveReferences(), 0);
}

TEST_F(FindEngineTest, HitsAreAppendedAndFindFirstGivesAnEmptyHitForNone)
{
    // The entry (40, 41) lies beyond the 29 characters of the story, so it cannot be a hit; it has
    // to stay in front of the new one.
    TextRangeList hits{TextRangeRecord(40, 41)};
    ASSERT_EQ(FindAllGrep(hits, WideString("壶"), story.get(), &all, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(Hits(hits.begin(), hits.end()), (Hits{{40, 41}, {25, 26}}));

    TextRangeRecord hit(7, 9);
    ASSERT_EQ(FindFirstGrep(&hit, WideString("\\d"), story.get(), &all, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(hit, TextRangeRecord(6, 7));
    // [20, 26) holds "tea 茶壶" and stops before the digit at 27. Finding nothing is still result 0,
    // and the hit is set to (0, 0) instead of keeping the previous (6, 7).
    const TextRangeRecord tail(20, 26);
    ASSERT_EQ(FindFirstGrep(&hit, WideString("\\d"), story.get(), &tail, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(hit, TextRangeRecord(0, 0));

    // Finding in the whole object.
    TextRangeList inFrame;
    InterfacePtr<IPMUnknown> item(Ref(frame), IID_IUNKNOWN);
    ASSERT_EQ(FindAllGrepInObject(inFrame, WideString("\\d+"), item.get(), nullptr, nullptr, 1, 1, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(inFrame.size(), 3u);
}

TEST_F(FindEngineTest, GrepLiteralFindsTheTextItselfAndNothingElse)
{
    // Every character the dialect reads as syntax, each in a text that holds it once.
    const std::string texts[] = {"(x)", "[y]", "a.b", "c*+?", "{2}", "^$|", "\\d", "~K", "茶 (壶)", "e-f/g"};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // Each text stands twice behind fillers, so a hit shows both its start and its length. For
        // "(x)", n is 3 and the hits are [2, 5) and [7, 10).
        const UID other = docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 300, 250, 390), "zz" + text + "zz" + text));
        InterfacePtr<ITextModel> model(Ref(other), UseDefaultIID());
        // Text offsets count characters and not UTF-8 bytes: "茶 (壶)" is 5 characters but 9 bytes.
        const auto n = static_cast<int32>(host::unicode::DecodeUTF8(text).size());
        const TextRangeRecord whole(0, model->GetPrimaryStoryThreadSpan());
        TextRangeList hits;
        ASSERT_EQ(FindAllGrep(hits, GrepLiteral(WideString(std::string_view(text))), model.get(), &whole, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 1, 1), 0);
        EXPECT_EQ(Hits(hits.begin(), hits.end()), (Hits{{2, 2 + n}, {4 + n, 4 + 2 * n}}));
    }
}

TEST_F(FindEngineTest, AFailedFindStillResetsTheOptionsAndTheSearch)
{
    int32 result = 0;
    EXPECT_TRUE(Grep(WideString("(unclosed"), UID(), UID(), all, &result).empty());
    EXPECT_EQ(result, 1);
    TextRangeRecord hit;
    EXPECT_EQ(FindFirstGrep(&hit, WideString("~Q"), story.get(), &all, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 1, 1), 1);
    // A pattern that fails must still clear the find string from the session's options, or it
    // would stay there for whatever reads them next.
    EXPECT_TRUE(Options(kTrue).IsEmpty());
    TextRangeList hits;
    EXPECT_EQ(FindAllGrep(hits, WideString("a"), nullptr, &all, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 1, 1), 1);
    story.reset();  // the fixture's own reference
    EXPECT_EQ(driver.LiveReferences(), 0);
}

// ChangeAllInRange takes just a story and a range; strings, styles and flags are read from the
// session's options, so they must be set before the call, and after the reset.
TEST_F(FindEngineTest, ChangeAllChangesEveryMatchAndRollsBack)
{
    const std::string before = docs.Dump();
    ASSERT_EQ(ResetFindChangeOptions(), 0);
    // The first group takes one digit and the second the rest: "12" becomes "<1|2>" and "345"
    // becomes "<3|45>". The "6" at 27 stays, since the range ends at 20.
    const WideString find("(\\d)(\\d*)"), change("<$1|$2>");
    SetFindChangeStrings(1, &find, &change);
    const UIDRef none, emphasisRef = Ref(emphasis);
    // Only the last reference is set, the character style that changed text receives. The "<" at
    // index 6 then has Emphasis, while the unchanged ideograph at 4 keeps the root style.
    SetFindChangeStyles(1, &none, &none, &none, &emphasisRef);
    SetFindChangeFlags(1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 1);

    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    // The mark comes before the change, so rolling back to it undoes both replacements and their
    // styling together.
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    seq->SetName("findchange");
    const TextRangeRecord firstTwo(0, 20);
    ASSERT_EQ(ChangeAllInRange(story.get(), &firstTwo), 0);
    EXPECT_EQ(docs.Text(storyUID), "Tea 茶 <1|2>\rCup 杯子 <3|45>\rtea 茶壶 6\r");
    EXPECT_EQ(styles.StyleAt(storyUID, 6, false), emphasis);  // the change style
    EXPECT_EQ(styles.StyleAt(storyUID, 4, false), styles.Root(kCharacterStyle));
    CmdUtils::EndCommandSequence(seq);
    ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
    EXPECT_EQ(docs.Dump(), before);

    // A change text that is not sound changes nothing.
    const WideString bad("~K");
    SetFindChangeStrings(1, &find, &bad);
    EXPECT_EQ(ChangeAllInRange(story.get(), &all), 1);
    EXPECT_EQ(docs.Dump(), before);
    ResetFindChangeOptions();
    story.reset();  // the fixture's own reference
    EXPECT_EQ(driver.LiveReferences(), 0);
}

TEST_F(FindEngineTest, FirstMatchChangesStartAfreshOnEachRange)
{
    ResetFindChangeOptions();
    const WideString find("[Tt]ea"), change("TEA");
    SetFindChangeStrings(1, &find, &change);

    // Two matches in the first range: one is changed, and the search does not go on into the next range.
    const TextRangeRecord whole(0, 29);
    bool16 found = kFalse;
    UIDRef changedStory;
    TextRangeRecord changed;
    ASSERT_EQ(FindChangeFirstInRange(story.get(), &whole, &found, &changedStory, &changed), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(changedStory, Ref(storyUID));
    EXPECT_EQ(changed, TextRangeRecord(0, 3));
    const TextRangeRecord middle(9, 19);
    ASSERT_EQ(FindChangeFirstInRange(story.get(), &middle, &found, &changedStory, &changed), 0);
    EXPECT_FALSE(found);  // nothing in "Cup 杯子 345", although "tea" is left in the first range
    EXPECT_EQ(changed, TextRangeRecord(0, 3));  // not written when nothing is changed
    // "TEA" no longer matches [Tt]ea, so this run over the same range reaches the "tea" at 20. It
    // also shows that the three outputs may be null.
    ASSERT_EQ(FindChangeFirstInRange(story.get(), &whole, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(docs.Text(storyUID), "TEA 茶 12\rCup 杯子 345\rTEA 茶壶 6\r");

    // A search a tool left in progress over the first paragraph is not continued on another range.
    const WideString digit("\\d"), x("x");
    SetFindChangeStrings(1, &digit, &x);
    InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryServiceProviderByClassID(kFindChangeService, kFindChangeServiceBoss));
    InterfacePtr<IFindChangeService> state(provider.get(), UseDefaultIID());
    Utils<IFindChangeUtils> utils;
    const bool16 include[6] = {1, 1, 1, 1, 1, 1};
    // This target is the first paragraph, whose first digit is at 6. If the engine continued this
    // search, the change would fall there; the hit at [27, 28) shows that it began a new one on
    // the range it was given.
    InterfacePtr<ISearchTarget> first(utils->CreateTarget(story.get(), 0, 9, include));
    InterfacePtr<ISearchObject> search(CreateObject2<ISearchObject>(kSearchObjectBoss));
    InterfacePtr<IFindChangeOptions> options(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(state->BeginSearch(search.get(), first.get(), options.get(), 0), kSuccess);
    ASSERT_TRUE(state->IsSearchInProgress());
    const TextRangeRecord last(20, 29);
    ASSERT_EQ(FindChangeFirstInRange(story.get(), &last, &found, nullptr, &changed), 0);
    EXPECT_EQ(changed, TextRangeRecord(27, 28));
    EXPECT_EQ(docs.Text(storyUID), "TEA 茶 12\rCup 杯子 345\rTEA 茶壶 x\r");
    EXPECT_FALSE(state->IsSearchInProgress());
    ResetFindChangeOptions();
}

TEST_F(FindEngineTest, IncludeOptionsLeaveOutHiddenLayers)
{
    docs.AddLayer("Hidden");
    const UID hidden = docs.AddTextFrame(1, PMRect(0, 100, 200, 200), "茶", 1, "Hidden");
    docs.SetLayerVisible("Hidden", false);
    InterfacePtr<ITextModel> text(Ref(docs.StoryOf(hidden)), UseDefaultIID());
    const TextRangeRecord range(0, 2);
    TextRangeList hits;
    // The third switch is 0 here and 1 in the next find, and nothing else differs, so it alone
    // decides whether text on a hidden layer is found. The range is the ideograph and the final
    // return.
    ASSERT_EQ(FindAllGrep(hits, WideString("~K"), text.get(), &range, nullptr, nullptr, 1, 1, 0, 1, 1, 1, 1, 1), 0);
    EXPECT_TRUE(hits.empty());
    ASSERT_EQ(FindAllGrep(hits, WideString("~K"), text.get(), &range, nullptr, nullptr, 1, 1, 1, 1, 1, 1, 1, 1), 0);
    EXPECT_EQ(hits.size(), 1u);
}

}  // namespace
