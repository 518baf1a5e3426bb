// The find command, one match per command: what it reports while the search goes on over many matches and
// when the story changes, the search is begun again or a change is made between two finds.
#include <functional>

#include "CommandFaults.h"
#include "DocumentFixture.h"
#include "document/Document.h"
#include "host/core/CreateObject.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/find/IFindChange.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/ui/SelectableDialog.h"

namespace {

using Hit = std::pair<int32, int32>;
using Hits = std::vector<Hit>;
const Hit kNone{-1, -1};

class FindCommandTest : public DocumentFixture {
public:
    void TearDown() override
    {
        if (state) state->ResetSearch(-1);
        InterfacePtr<IFindChangeOptions>(GetExecutionContextSession(), UseDefaultIID())->Reset();
    }

    InterfacePtr<ITextModel> Story(const std::string& text)
    {
        storyUID = docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 0, 250, 390), text));
        return InterfacePtr<ITextModel>(Ref(storyUID), UseDefaultIID());
    }

    // Begins a search of `find` (GREP, or text in mode 0) over [start, end) of the story, changing to `change`.
    void Begin(ITextModel* story, int32 start, int32 end, const char* find, const char* change = "", int32 mode = 1)
    {
        InterfacePtr<IFindChangeOptions> options(GetExecutionContextSession(), UseDefaultIID());
        options->SetSearchMode(mode);
        options->SetFindString(WideString(find), mode);
        options->SetChangeString(WideString(change), mode);
        if (!state) {
            InterfacePtr<IK2ServiceRegistry> registry(GetExecutionContextSession(), UseDefaultIID());
            InterfacePtr<IK2ServiceProvider> provider(registry->QueryServiceProviderByClassID(kFindChangeService, kFindChangeServiceBoss));
            state = InterfacePtr<IFindChangeService>(provider.get(), UseDefaultIID());
        }
        const bool16 include[6] = {1, 1, 1, 1, 1, 1};
        InterfacePtr<ISearchTarget> target(Utils<IFindChangeUtils>()->CreateTarget(story, start, end, include));
        InterfacePtr<ISearchObject> search(CreateObject2<ISearchObject>(kSearchObjectBoss));
        ASSERT_EQ(state->BeginSearch(search.get(), target.get(), options.get(), 0), kSuccess);
    }

    // Processes a find or change command on the search; the range it reports, kNone when there is none.
    Hit Run(ClassID cls)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        InterfacePtr<IFindChangeCmdData> data(cmd.get(), UseDefaultIID());
        data->Bind(state.get());
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
        if (data->GetStatus() != IFindChangeCmdData::kFound) return kNone;
        Hit hit;
        data->GetRange(&hit.first, &hit.second);
        return hit;
    }
    Hit Find() { return state->IsSearchInProgress() ? Run(kFindCmdBoss) : kNone; }

    // Finds until there is no match left.
    Hits FindRest()
    {
        Hits hits;
        for (Hit hit = Find(); hit != kNone; hit = Find()) hits.push_back(hit);
        return hits;
    }

    InterfacePtr<IFindChangeService> state;
    UID storyUID;
};

// Where `needle` lies in `text` (code points), left to right and not overlapping, inside [start, end) and
// within paragraphs.
Hits Occurrences(const std::u32string& text, const std::u32string& needle, int32 start, int32 end)
{
    Hits out;
    for (std::size_t at = text.find(needle, start); at != std::u32string::npos && at + needle.size() <= std::size_t(end);
         at = text.find(needle, at + needle.size())) {
        out.emplace_back(int32(at), int32(at + needle.size()));
    }
    return out;
}

TEST_F(FindCommandTest, OneFindAfterAnotherGivesEveryMatchOverManyParagraphs)
{
    // Paragraphs with none to five matches each, some at their very start or end.
    std::string text;
    for (int i = 0; i < 90; ++i) {
        for (int k = 0; k < i % 6; ++k) text += k % 2 ? "汉字-" : "汉字";
        text += i % 4 ? "x\r" : "\r";
    }
    InterfacePtr<ITextModel> story(Story(text));
    const std::u32string flat = host::unicode::DecodeUTF8(text + "\r");
    struct Case {
        int32 start, end;
    };
    const auto total = static_cast<int32>(flat.size());
    for (const Case& c : {Case{0, total}, Case{5, total - 40}, Case{17, 18}}) {
        SCOPED_TRACE(std::to_string(c.start) + ".." + std::to_string(c.end));
        Begin(story.get(), c.start, c.end, "汉字");
        const Hits expected = Occurrences(flat, U"汉字", c.start, c.end);
        EXPECT_EQ(FindRest(), expected);
        EXPECT_FALSE(state->IsSearchInProgress());
    }
    EXPECT_GT(Occurrences(flat, U"汉字", 0, total).size(), 200u);
}

TEST_F(FindCommandTest, TextFoundInALongStoryIsEveryOccurrenceOverItsPieces)
{
    // A period of seven characters, so that occurrences straddle every kind of place in the stored text.
    std::string text;
    for (int i = 0; i < 1500; ++i) text += i % 40 == 39 ? "ab汉xyZ\r" : "ab汉xyZ-";
    InterfacePtr<ITextModel> story(Story(text));
    const std::u32string flat = host::unicode::DecodeUTF8(text + "\r");
    std::u32string lower = flat;
    for (char32_t& c : lower) c = c == U'Z' ? U'z' : c;
    const auto total = static_cast<int32>(flat.size());
    struct Case {
        std::string find;
        bool16 caseSensitive;
        int32 start, end;
        Hits expected;
    };
    // Find texts longer than a piece of the stored text: a match reaches over several pieces.
    const std::u32string longer = flat.substr(1, 300), longest = flat.substr(50, 900);
    const Case cases[] = {
        {"Z-ab汉", kTrue, 0, total, Occurrences(flat, U"Z-ab汉", 0, total)},
        {host::unicode::EncodeUTF8(longer), kTrue, 0, total, Occurrences(flat, longer, 0, total)},
        {host::unicode::EncodeUTF8(longest), kTrue, 40, total, Occurrences(flat, longest, 40, total)},
        {"yz-a", kFalse, 3, total - 9, Occurrences(lower, U"yz-a", 3, total - 9)},  // caseless
        {"x", kTrue, 1000, 1001, Occurrences(flat, U"x", 1000, 1001)},
        {"b", kTrue, 1000, 5000, Occurrences(flat, U"b", 1000, 5000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find.substr(0, 12));
        InterfacePtr<IFindChangeOptions>(GetExecutionContextSession(), UseDefaultIID())->SetCaseSensitive(c.caseSensitive, 0);
        Begin(story.get(), c.start, c.end, c.find.c_str(), "", 0);
        EXPECT_EQ(FindRest(), c.expected);
    }
    EXPECT_GT(Occurrences(flat, U"Z-ab汉", 0, total).size(), 1000u);
    EXPECT_GT(Occurrences(flat, longest, 40, total).size(), 5u);
}

TEST_F(FindCommandTest, WhatHappensBetweenTwoFindsIsSeenByTheNext)
{
    // Six matches at 0, 3, .., 15; after two finds the search stands at 5.
    struct Case {
        const char* name;
        std::function<void(FindCommandTest&, ITextModel*)> between;
        Hits rest;
    };
    const Case cases[] = {
        {"a new match is typed where the search stands",
         [](FindCommandTest&, ITextModel* story) {
             const WideString typed("ab");
             ASSERT_EQ(story->Insert(5, &typed), kSuccess);
         },
         {{5, 7}, {8, 10}, {11, 13}, {14, 16}}},  // the target keeps its end
        {"the match found is changed",
         [](FindCommandTest& t, ITextModel*) { EXPECT_EQ(t.Run(kChangeCmdBoss), Hit(3, 6)); },
         {{7, 9}, {10, 12}, {13, 15}, {16, 18}}},
        {"text before the search's place is deleted",
         [](FindCommandTest&, ITextModel* story) { ASSERT_EQ(story->Delete(0, 1), kSuccess); },
         {{5, 7}, {8, 10}, {11, 13}, {14, 16}}},
        {"a new search is begun",
         [](FindCommandTest& t, ITextModel* story) { t.Begin(story, 9, 17, "b-a"); },
         {{10, 13}, {13, 16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InterfacePtr<ITextModel> story(Story("ab-ab-ab-ab-ab-ab"));
        Begin(story.get(), 0, 17, "ab", "XYZ");
        ASSERT_EQ(Find(), Hit(0, 2));
        ASSERT_EQ(Find(), Hit(3, 5));
        c.between(*this, story.get());
        EXPECT_EQ(FindRest(), c.rest);
    }
}

TEST_F(FindCommandTest, MatchesBeforeAPlaceWhereTheMatcherGivesUpAreFoundFirst)
{
    // From 6 on, every way of reading the a's is tried before the match fails: the matcher gives up.
    InterfacePtr<ITextModel> story(Story("ab-ab-" + std::string(30, 'a') + "cb"));
    Begin(story.get(), 0, 38, "(?:a|a)*b");
    EXPECT_EQ(Find(), Hit(0, 2));
    EXPECT_EQ(Find(), Hit(3, 5));
    ASSERT_TRUE(state->IsSearchInProgress());
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFindCmdBoss));
    InterfacePtr<IFindChangeCmdData> data(cmd.get(), UseDefaultIID());
    data->Bind(state.get());
    EXPECT_NE(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    EXPECT_EQ(data->GetStatus(), IFindChangeCmdData::kError);
    EXPECT_NE(data->GetErrorMessage().GetUTF8String().find("the search stopped"), std::string::npos);
}

TEST_F(FindCommandTest, AnUndoBetweenTwoFindsIsSeenByTheNext)
{
    InterfacePtr<ITextModel> story(Story("ab-ab-ab-ab"));
    const WideString typed("ab");
    ASSERT_EQ(story->Insert(0, &typed), kSuccess);  // "abab-ab-ab-ab"
    Begin(story.get(), 0, 13, "ab");
    ASSERT_EQ(Find(), Hit(0, 2));
    ASSERT_EQ(Find(), Hit(2, 4));
    ASSERT_TRUE(docs.Undo());  // "ab-ab-ab-ab": the search goes on from 4
    EXPECT_EQ(FindRest(), (Hits{{6, 8}, {9, 11}}));
}

// A find changes no document: it makes no undo step and leaves the modified flag as it was, inside a sequence or
// not; one that fails (here as asked for) leaves the search where it was; a change between finds is the only step.
TEST_F(FindCommandTest, FindsMakeNoStepAndAFailedFindLeavesTheSearchWhereItWas)
{
    InterfacePtr<ITextModel> story(Story("ab-ab-ab"));
    host::doc::AsDocument(Ref(storyUID).GetDataBase())->SetModified(kFalse);
    Begin(story.get(), 0, 8, "ab", "X");
    const auto history = docs.History();
    const std::string before = docs.Dump();
    ASSERT_EQ(Find(), Hit(0, 2));
    EXPECT_EQ(docs.History(), history);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_FALSE(docs.IsModified());

    ICommandSequence* seq = CmdUtils::BeginCommandSequence();
    ASSERT_NE(Run(kChangeCmdBoss), kNone);  // "X-ab-ab"
    host::driver::FailCommandAt(driver, kFindCmdBoss, 1);
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kFindCmdBoss));
        InterfacePtr<IFindChangeCmdData> data(cmd.get(), UseDefaultIID());
        data->Bind(state.get());
        EXPECT_EQ(CmdUtils::ProcessCommand(cmd.get()), kFailure);
    }
    EXPECT_EQ(Find(), Hit(2, 4));
    EXPECT_EQ(Find(), Hit(5, 7));
    CmdUtils::EndCommandSequence(seq);
    EXPECT_EQ(docs.History().size(), history.size() + 1);
    EXPECT_EQ(docs.Text(storyUID), "X-ab-ab\r");
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Text(storyUID), "ab-ab-ab\r");
    EXPECT_EQ(docs.History(), history);
}

// Commands come and go once per match: a new command starts with nothing of what the one before it of its class
// did, reported or was told (its result, error, item list and name).
TEST_F(FindCommandTest, ACommandStartsAsNewWhateverTheOneBeforeItDid)
{
    InterfacePtr<ITextModel> story(Story("ab-ab"));
    Begin(story.get(), 0, 6, "ab", "XY");
    ASSERT_EQ(Find(), Hit(0, 2));
    {
        InterfacePtr<ICommand> change(CmdUtils::CreateCommand(kChangeCmdBoss));
        InterfacePtr<IFindChangeCmdData> data(change.get(), UseDefaultIID());
        data->Bind(state.get());
        change->SetName("Renamed");
        ASSERT_EQ(CmdUtils::ProcessCommand(change.get()), kSuccess);
        ASSERT_FALSE(change->GetItemList()->IsEmpty());
    }
    state->ResetSearch(-1);
    for (ClassID cls : {kFindCmdBoss, kChangeAllCmdBoss}) {  // fail with a message: no search is in progress
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        InterfacePtr<IFindChangeCmdData> data(cmd.get(), UseDefaultIID());
        data->Bind(state.get());
        cmd->SetName("Renamed");
        ASSERT_NE(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
        ASSERT_FALSE(data->GetErrorMessage().empty());
    }
    const std::pair<ClassID, const char*> commands[] = {{kFindCmdBoss, "Find"}, {kChangeCmdBoss, "Change"}, {kChangeAllCmdBoss, "Change All"}};
    for (const auto& [cls, name] : commands) {
        SCOPED_TRACE(name);
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        InterfacePtr<IFindChangeCmdData> data(cmd.get(), UseDefaultIID());
        ASSERT_TRUE(cmd && data);
        EXPECT_EQ(cmd->GetName().GetUTF8String(), name);
        EXPECT_TRUE(cmd->GetItemList()->IsEmpty());
        EXPECT_EQ(cmd->GetItemList()->GetDataBase(), nullptr);
        EXPECT_EQ(data->GetStatus(), IFindChangeCmdData::kError);
        int32 start = 0, end = 0;
        data->GetRange(&start, &end);
        EXPECT_EQ(Hit(start, end), kNone);
        EXPECT_FALSE(data->GetStoryRef().IsValid());
        EXPECT_EQ(data->GetChangeCount(), 0);
        EXPECT_TRUE(data->GetErrorMessage().empty());
    }
}

}  // namespace
