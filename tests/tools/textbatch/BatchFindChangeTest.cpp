// Batch find/change: list lines into pairs, the batch run over the document, a story or the selection, and
// the first-match run with its second pass; failures and cancels leave the document as it was.
#include <gmock/gmock.h>

#include "TextBatchFixture.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/find/IFindChange.h"
#include "tools/textbatch/BatchFindChange.h"

namespace d = host::driver;

namespace {

FindChangePairList Pairs(std::initializer_list<std::pair<const char*, const char*>> list)
{
    FindChangePairList pairs;
    for (const auto& [find, change] : list) pairs.push_back({WideString(find), WideString(change)});
    return pairs;
}

FindChangeSettings Settings(FindChangeScope scope, int32 mode = 0)
{
    FindChangeSettings s;
    s.mode = mode;
    s.scope = scope;
    // As the dialogs open: footnotes, kana and width sensitivity on.
    s.flags[4] = s.flags[8] = s.flags[9] = kTrue;
    return s;
}

class BatchFindChangeTest : public TextBatchTest {
protected:
    void SetUp() override
    {
        TextBatchTest::SetUp();
        first = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 100), "tea cup tea"));
        second = docs.StoryOf(docs.AddTextFrame(2, PMRect(10, 10, 290, 100), "cup of tea"));
    }
    int Batch(const FindChangePairList& pairs, const FindChangeSettings& s)
    {
        return Run([&] { return RunBatchFindChange(pairs, s); });
    }
    int Sequential(const FindChangePairList& pairs, const FindChangeSettings& s)
    {
        return Run([&] { return RunSequentialFindChange(pairs, s); });
    }
    WideString FindString() const
    {
        InterfacePtr<IFindChangeOptions> options(GetExecutionContextSession(), UseDefaultIID());
        return options->GetFindString(options->GetSearchMode());
    }
    UID first, second;
};

TEST(FindChangeListTest, LinesSplitAtTabsIntoPairsAndTheirDisplay)
{
    K2Vector<WideString> lines;
    for (const char* line : {"a\tb\tc", "\tx", "abc", "one,two\tthree", "x\t"}) lines.push_back(WideString(line));
    FindChangePairList pairs;
    WideString display;
    ParseFindChangeLines(lines, pairs, display);
    EXPECT_EQ(pairs, Pairs({{"a", "b"}, {"abc", ""}, {"one,two", "three"}, {"x", ""}}));
    EXPECT_EQ(display, WideString("a\tb\rabc\rone,two\tthree\rx\t\r"));
}

TEST_F(BatchFindChangeTest, BatchChangesEveryMatchOfEveryPairInTheScope)
{
    const FindChangePairList pairs = Pairs({{"tea", "cha"}, {"c(u)p", "m$1g"}});
    const struct {
        const char* name;
        FindChangeScope scope;
        int32 mode;
        const char* first;
        const char* second;
    } cases[] = {
        {"document, GREP", FindChangeScope::kDocument, 1, "cha mug cha\r", "mug of cha\r"},
        {"document, text (the second find is literal)", FindChangeScope::kDocument, 0, "cha cup cha\r", "cup of cha\r"},
        {"story of the selection", FindChangeScope::kStory, 1, "cha mug cha\r", "cup of tea\r"},
        {"selection", FindChangeScope::kSelection, 1, "tea mug tea\r", "cup of tea\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = docs.Dump();
        docs.SelectText(first, 2, 8);
        EXPECT_EQ(Batch(pairs, Settings(c.scope, c.mode)), 0);
        EXPECT_EQ(docs.Text(first), c.first);
        EXPECT_EQ(docs.Text(second), c.second);
        EXPECT_TRUE(FindString().IsEmpty()) << "the options are reset after a run";
        ASSERT_TRUE(docs.Undo());
        docs.Deselect();
        EXPECT_EQ(docs.Dump(), before);
    }
}

TEST_F(BatchFindChangeTest, OptionsAndStylesOfTheSettingsApply)
{
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    FindChangeSettings s = Settings(FindChangeScope::kDocument, 0);
    s.changeCharacter = Ref(emphasis);
    s.flags[7] = kTrue;  // case sensitive
    EXPECT_EQ(Batch(Pairs({{"TEA", "x"}, {"cup", "pot"}}), s), 0);
    EXPECT_EQ(docs.Text(first), "tea pot tea\r");
    EXPECT_EQ(styles.StyleAt(first, 4, false), emphasis);
    // The text-mode options do nothing in GREP mode: GREP is case sensitive unless the pattern says otherwise.
    s = Settings(FindChangeScope::kDocument, 1);
    s.flags[6] = s.flags[7] = kFalse;
    EXPECT_EQ(Batch(Pairs({{"TEA", "x"}}), s), 0);
    EXPECT_EQ(docs.Text(first), "tea pot tea\r");
}

TEST_F(BatchFindChangeTest, NothingToRunChangesNothing)
{
    const std::string before = docs.Dump();
    EXPECT_EQ(Batch({}, Settings(FindChangeScope::kDocument)), 0);
    EXPECT_EQ(Sequential({}, Settings(FindChangeScope::kDocument)), 0);
    EXPECT_EQ(docs.Dump(), before);
    docs.Close();
    EXPECT_EQ(RunBatchFindChange(Pairs({{"a", "b"}}), Settings(FindChangeScope::kDocument)), 0);
}

TEST_F(BatchFindChangeTest, FailuresAndCancelsLeaveTheDocumentAsItWas)
{
    const FindChangePairList good = Pairs({{"tea", "cha"}});
    // A pair whose pattern does not compile fails after the first pair changed the text.
    ExpectFailsUnchanged([&] { return RunBatchFindChange(Pairs({{"tea", "cha"}, {"(", "x"}}), Settings(FindChangeScope::kDocument, 1)); });
    // Without a text selection the story and selection scopes have no story.
    for (FindChangeScope scope : {FindChangeScope::kStory, FindChangeScope::kSelection}) {
        ExpectFailsUnchanged([&] { return RunBatchFindChange(good, Settings(scope)); });
    }
    ExpectFailsUnchanged([&] { return RunSequentialFindChange(good, Settings(FindChangeScope::kStory)); });
    docs.SelectText(first, 0, 0);
    ExpectFailsUnchanged([&] { return RunSequentialFindChange(Pairs({{"tea", "cha"}, {"(", "x"}}), Settings(FindChangeScope::kStory, 1)); });
    docs.Deselect();
    // Cancels: both bars of the document scope are asked; the story scope's bar is not.
    d::CancelProgressAt(driver, 1, "findchange");
    ExpectFailsUnchanged([&] { return RunBatchFindChange(good, Settings(FindChangeScope::kDocument)); });
    d::CancelProgressAt(driver, 0, "word");
    ExpectFailsUnchanged([&] { return RunBatchFindChange(good, Settings(FindChangeScope::kDocument)); });
    docs.SelectText(first, 0, 3);
    d::CancelProgressAt(driver, 0, "word");
    EXPECT_EQ(Batch(good, Settings(FindChangeScope::kStory)), 0);
    EXPECT_EQ(docs.Text(first), "cha cup cha\r");
}

TEST_F(BatchFindChangeTest, FirstMatchRunChangesOneMatchPerPairFromWhereTheLastChangeEnded)
{
    const UID third = docs.StoryOf(docs.AddTextFrame(3, PMRect(10, 10, 290, 100), "B A C"));
    const struct {
        const char* name;
        FindChangePairList pairs;
        FindChangeScope scope;
        const char* first;
        const char* second;
        const char* third;
    } cases[] = {
        // "tea" at the start of story 1, then "cup" after it, then "tea" after that.
        {"in list order", Pairs({{"tea", "1"}, {"cup", "2"}, {"tea", "3"}}), FindChangeScope::kDocument, "1 2 3\r",
         "cup of tea\r", "B A C\r"},
        // "of" is searched after story 1's change and found in story 2; "cup" after it is missed there and in
        // story 3, and found in the second pass from the start.
        {"missed, then found from the start", Pairs({{"tea", "1"}, {"of", "2"}, {"cup", "3"}}), FindChangeScope::kDocument,
         "1 3 tea\r", "cup 2 tea\r", "B A C\r"},
        // The only B lies before the first A: A; B after A, missed; C from the start; B in the second pass.
        {"document scope", Pairs({{"A", "a"}, {"B", "b"}, {"C", "c"}}), FindChangeScope::kDocument, "tea cup tea\r",
         "cup of tea\r", "b a c\r"},
        // In one story a missed pair leaves the range where it was.
        {"story scope", Pairs({{"A", "a"}, {"B", "b"}, {"C", "c"}}), FindChangeScope::kStory, "tea cup tea\r", "cup of tea\r",
         "b a c\r"},
        {"nothing found anywhere", Pairs({{"zz", "1"}}), FindChangeScope::kDocument, "tea cup tea\r", "cup of tea\r", "B A C\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = docs.Dump();
        const bool changes = c.first != docs.Text(first) || c.second != docs.Text(second) || c.third != docs.Text(third);
        docs.SelectText(third, 0, 0);
        EXPECT_EQ(Sequential(c.pairs, Settings(c.scope, 1)), 0);
        EXPECT_EQ(docs.Text(first), c.first);
        EXPECT_EQ(docs.Text(second), c.second);
        EXPECT_EQ(docs.Text(third), c.third);
        ASSERT_EQ(docs.Undo(), changes) << "a run that changes nothing leaves no step to undo";
        docs.Deselect();
        EXPECT_EQ(docs.Dump(), before);
    }
}

TEST_F(BatchFindChangeTest, FirstMatchRunInTheSelectionAndWithoutStories)
{
    docs.SelectText(first, 4, 11);
    EXPECT_EQ(Sequential(Pairs({{"tea", "x"}, {"cup", "y"}}), Settings(FindChangeScope::kSelection)), 0);
    EXPECT_EQ(docs.Text(first), "tea y x\r");
    d::CancelProgressAt(driver, 1, "findchange");
    ExpectFailsUnchanged([&] { return RunSequentialFindChange(Pairs({{"tea", "1"}, {"of", "2"}}), Settings(FindChangeScope::kDocument)); });
    // A document without stories: every pair is missed and the run succeeds.
    docs.New("Empty", 300, 400);
    EXPECT_EQ(Sequential(Pairs({{"a", "b"}}), Settings(FindChangeScope::kDocument)), 0);
}

}  // namespace
