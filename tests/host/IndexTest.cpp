// The index model: creating the index, topics in index order and their sections, page entries and their
// options, page references that move with the text, page numbers by page range, deleting topics, files.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include <nlohmann/json.hpp>

#include "DocumentFixture.h"
#include "DocIndex.h"
#include "core/ObjectModel.h"
#include "document/HostCommands.h"
#include "document/Index.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IIndex.h"
#include "host/document/ITextModel.h"

namespace {

using Level = std::pair<const char*, const char*>;  // text, sort text

IndexTopicKey Key(std::initializer_list<Level> levels)
{
    // levelCount is both the next free slot and the final count, so the levels stand in the key
    // from the top-level topic down to the innermost one. An empty sort text is passed on as it is
    // and means that the display text sorts the topic.
    IndexTopicKey key;
    for (const Level& l : levels) {
        key.levels[key.levelCount].text = WideString(l.first);
        key.levels[key.levelCount].sortText = WideString(l.second);
        ++key.levelCount;
    }
    return key;
}

class IndexTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        // Six one-line paragraphs, two on each page: A B on page 1, C D on page 2, E F on page 3; the empty
        // paragraphs of the linked frames' stories follow, overset (14 characters).
        const UID f1 = docs.AddTextFrame(1, PMRect(10, 10, 290, 40), "A\rB\rC\rD\rE\rF");
        const UID f2 = docs.AddTextFrame(2, PMRect(10, 10, 290, 40), "");
        const UID f3 = docs.AddTextFrame(3, PMRect(10, 10, 290, 40), "");
        docs.Link(f1, f2);
        // This link names f1 again, yet f3 comes last in the thread, behind f2. The page of each
        // letter rests on that order.
        docs.Link(f1, f3);
        // Positions in the tests count from here: each letter and its return take two characters,
        // so A is at 0, B at 2, C at 4, D at 6, E at 8 and F at 10.
        story = docs.StoryOf(f1);
    }

    // The code is handed back rather than asserted, since a second call on the same document is
    // expected to be refused.
    ErrorCode CreateIndex()
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateIndexCmdBoss));
        InterfacePtr<ICreateIndexCmdData> data(cmd.get(), UseDefaultIID());
        data->Set(Ref(db->GetRootUID()));
        cmd->SetItemList(UIDList(Ref(db->GetRootUID())));
        return CmdUtils::ProcessCommand(cmd.get());
    }
    // Asks for the index anew at each call instead of keeping a reference, so it can be used
    // before the index exists, when it gives an empty UIDRef, and after the document was changed,
    // undone or loaded again.
    UIDRef Index()
    {
        InterfacePtr<IIndexUtils> utils(GetExecutionContextSession(), UseDefaultIID());
        return utils->GetIndexOf(Ref(db->GetRootUID()));
    }
    // Runs a topic command; the first item of its list afterwards (or nothing when it failed).
    UID TopicCommand(ClassID cls, PMIID dataIID, const IndexTopicKey& key, ErrorCode* code = nullptr)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
        // Creating a topic, creating a page entry and deleting a topic take the same data, an
        // index and a key, but each command offers it under its own interface ID. Class and
        // interface ID must therefore be passed as a matching pair.
        InterfacePtr<IIndexTopicCmdData> data(cmd.get(), dataIID);
        data->Set(Index(), key);
        const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
        if (code) *code = result;
        // The list is read after processing, because the command puts what it made there. Callers
        // that delete a topic look at the code instead of this result.
        return result == kSuccess && cmd->GetItemList()->Length() ? cmd->GetItemList()->At(0) : kInvalidUID;
    }
    UID Topic(const IndexTopicKey& key) { return TopicCommand(kCreateTopicCmdBoss, IID_ICREATETOPICCMDDATA, key); }
    // Unlike Topic, this makes another entry when called again with the same key, and it fails
    // when the topic does not exist yet.
    UID Entry(const IndexTopicKey& key) { return TopicCommand(kCreatePageEntryCmdBoss, IID_ICREATEPAGEENTRYCMDDATA, key); }
    // The range is half open, so 2 to 3 covers just the letter B. The entry and the story go in
    // through one interface of the command and the range through another; both must be set before
    // it is processed.
    ErrorCode Reference(UID entry, int32 start, int32 end)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kInsertPageReferenceCmdBoss));
        InterfacePtr<IPageReferenceCmdData> data(cmd.get(), UseDefaultIID());
        InterfacePtr<ITextRangeData> range(cmd.get(), UseDefaultIID());
        data->Set(Ref(entry), Ref(story));
        range->Set(start, end);
        return CmdUtils::ProcessCommand(cmd.get());
    }
    // Page numbers are stored in the entry and worked out by this command, so it has to run after
    // a reference was made or the text moved. An entry without a reference is refused.
    ErrorCode UpdateEntry(UID entry)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kUpdatePageEntryCmdBoss));
        cmd->SetItemList(UIDList(Ref(entry)));
        return CmdUtils::ProcessCommand(cmd.get());
    }
    // One string per topic in index order: two spaces of indent per level below the first, the
    // text, the sort text in brackets if there is one, then the page numbers, as in "  sub 1".
    std::vector<std::string> Lines() { return host::driver::IndexLines(driver); }

    UID story;
};

TEST_F(IndexTest, DocumentHasOneIndexMadeByItsCommand)
{
    InterfacePtr<IIndexPresence> presence(Ref(db->GetRootUID()), UseDefaultIID());
    ASSERT_TRUE(presence);
    EXPECT_FALSE(presence->HasIndex());
    EXPECT_EQ(Index(), UIDRef());
    ASSERT_EQ(CreateIndex(), kSuccess);
    EXPECT_TRUE(presence->HasIndex());
    EXPECT_NE(Index(), UIDRef());
    // The whole document is compared before and after the refused command, so a partial change
    // would show even where the error code is right.
    const std::string before = docs.Dump();
    EXPECT_EQ(CreateIndex(), kInvalidParameterError);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(docs.History().back(), "Create Index");
}

TEST_F(IndexTest, TopicsKeepIndexOrderBySortTextAndFallIntoSections)
{
    ASSERT_EQ(CreateIndex(), kSuccess);
    Topic(Key({{"中文", "ZHONG1,04;WEN2,04"}}));
    Topic(Key({{"banana", ""}}));
    Topic(Key({{"中文", "ZHONG1,04;WEN2,04"}, {"文字", "WEN2,04;ZI4,06"}}));
    Topic(Key({{"Apple", ""}}));
    Topic(Key({{"阿", "A1,07"}, {"乙", "YI3,01"}, {"中", "ZHONG1,04"}}));  // parents made on the way
    Topic(Key({{"1984", ""}}));
    Topic(Key({{"中文", "ZHONG1,04;WEN2,04"}}));                          // exists: kept once
    // Eight lines from seven commands: the three-level key made three topics and the repeated one
    // made none. 阿 stands before Apple because its sort text A1,07 is compared with the text of
    // Apple, and the digit comes before the letter p.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"1984", "阿 [A1,07]", "  乙 [YI3,01]", "    中 [ZHONG1,04]", "Apple", "banana",
                                                 "中文 [ZHONG1,04;WEN2,04]", "  文字 [WEN2,04;ZI4,06]"}));
    InterfacePtr<ITopicList> topics(Index(), UseDefaultIID());
    ASSERT_TRUE(topics);
    EXPECT_EQ(topics->GetTopicCount(), 8);
    EXPECT_EQ(topics->GetSectionCount(), 27);
    struct Case {
        // The position n counts from zero within the section and goes through subtopics depth
        // first. Section 1 holds 阿, 乙, 中 and Apple at 0 to 3: a subtopic belongs to the section of
        // its top-level topic, whatever its own sort text begins with.
        int32 section, n;
        std::vector<std::string> path;  // empty: no topic there
    };
    for (const Case& c : {Case{0, 0, {"1984"}}, Case{0, 1, {}}, Case{1, 0, {"阿"}}, Case{1, 2, {"阿", "乙", "中"}},
                          Case{1, 3, {"Apple"}}, Case{2, 0, {"banana"}}, Case{26, 1, {"中文", "文字"}}, Case{27, 0, {}},
                          Case{-1, 0, {}}}) {
        // The key is filled beforehand so that a call that finds no topic has to clear it. If it
        // were left untouched, the path would be "x" instead of empty and the check would fail.
        IndexTopicKey key = Key({{"x", "y"}});
        topics->GetTopicKey(c.section, c.n, &key);
        std::vector<std::string> path;
        for (int16 i = 0; i < key.levelCount; ++i) path.push_back(key.levels[i].text.GetUTF8String());
        EXPECT_EQ(path, c.path) << c.section << "/" << c.n;
    }
    IndexTopicKey found;
    topics->GetTopicKey(26, 1, &found);
    EXPECT_EQ(found.levels[1].sortText, WideString("WEN2,04;ZI4,06"));
    EXPECT_EQ(found.levels[0].reserved2, 256);
    EXPECT_TRUE(topics->FindTopic(found).IsValid());
    // The sort text is part of what identifies a topic: the same display text with an empty sort
    // text is another key, and no such topic was made.
    EXPECT_FALSE(topics->FindTopic(Key({{"中文", ""}})).IsValid());
    // A key without levels or with an empty text names no topic.
    ErrorCode code = kSuccess;
    TopicCommand(kCreateTopicCmdBoss, IID_ICREATETOPICCMDDATA, IndexTopicKey{}, &code);
    EXPECT_EQ(code, kInvalidParameterError);
    // The sort text given here does not make up for the missing display text.
    TopicCommand(kCreateTopicCmdBoss, IID_ICREATETOPICCMDDATA, Key({{"", "A"}}), &code);
    EXPECT_EQ(code, kInvalidParameterError);
}

TEST_F(IndexTest, TopicsMadeInAnyOrderStandInOneOrderAndAreFoundAgain)
{
    ASSERT_EQ(CreateIndex(), kSuccess);
    // Folded keys tie ("apple", "Apple", "APPLE"; "x" and "x" [X]): the unfolded sort text, then the display
    // text decide; more than a small sibling list holds, so that the siblings are a tree.
    std::vector<Level> levels = {{"apple", ""}, {"Apple", ""}, {"APPLE", ""}, {"x", ""}, {"x", "X"},
                                 {"中", "ZHONG1,04"}, {"钟", "ZHONG1,04"}, {"Zh", ""}, {"é", ""}, {"1", ""}, {"a b", ""}};
    // A Level holds bare pointers, so these strings must outlive the list and must not move. That
    // is why the names are completed in one loop before the next loop takes their c_str; growing
    // this vector afterwards could leave the pointers dangling.
    std::vector<std::string> names;
    // 7 and 40 share no factor, so i * 7 % 40 gives each number from 0 to 39 once, in the
    // scattered order 0, 7, 14 and so on.
    for (int i = 0; i < 40; ++i) names.push_back("t" + std::to_string(i * 7 % 40));
    for (const std::string& n : names) levels.push_back({n.c_str(), ""});
    std::mt19937 random(7);
    std::vector<std::string> first;
    for (int round = 0; round < 3; ++round) {
        std::shuffle(levels.begin(), levels.end(), random);
        for (const Level& l : levels) Topic(Key({{"top", ""}, l}));
        // The second pass asks for the same keys when all siblings are in place, so each has to be
        // found among them. A tie resolved differently in searching than in inserting would add a
        // line and break the count below.
        for (const Level& l : levels) Topic(Key({{"top", ""}, l}));  // each kept once
        const std::vector<std::string> lines = Lines();
        // 11 fixed topics and 40 numbered ones, plus one line for their parent "top".
        ASSERT_EQ(lines.size(), levels.size() + 1);
        // The first round sets the order the later ones must repeat, since the order of creation
        // may not show in the result. What that order is gets checked after the loop.
        if (round == 0) first = lines;
        EXPECT_EQ(lines, first) << "round " << round;
        InterfacePtr<ITopicList> topics(Index(), UseDefaultIID());
        for (const Level& l : levels) EXPECT_TRUE(topics->FindTopic(Key({{"top", ""}, l})).IsValid()) << l.first << " " << l.second;
        EXPECT_FALSE(topics->FindTopic(Key({{"top", ""}, {"x", "Y"}})).IsValid());
        ErrorCode code = kFailure;
        // Deleting the parent takes the siblings with it, so the next round starts from an empty
        // index.
        TopicCommand(kDeleteTopicCmdBoss, IID_IDELETETOPICCMDDATA, Key({{"top", ""}}), &code);
        ASSERT_EQ(code, kSuccess);
    }
    const std::vector<std::string> head(first.begin(), first.begin() + 12);
    // The three spellings of apple fold to the same key, and the unfolded text puts capitals
    // first. Digits are compared as characters, not as numbers, which is why t10 follows t1
    // directly.
    EXPECT_EQ(head, (std::vector<std::string>{"top", "  1", "  a b", "  APPLE", "  Apple", "  apple", "  t0", "  t1", "  t10", "  t11",
                                              "  t12", "  t13"}));
    const std::vector<std::string> tail(first.end() - 7, first.end());
    // "x" with sort text X comes before plain "x" because X is less than x unfolded. 中 and 钟 share
    // their sort text, so the display text decides. é is not folded to e and stands behind the
    // ASCII letters.
    EXPECT_EQ(tail, (std::vector<std::string>{"  t9", "  x [X]", "  x", "  Zh", "  中 [ZHONG1,04]", "  钟 [ZHONG1,04]", "  é"}));
    // Equal in every order ("x" and "x" [x]): both kept, each found by its own key.
    Topic(Key({{"top", ""}, {"x", ""}}));
    Topic(Key({{"top", ""}, {"x", "x"}}));
    // Repeats the first of the two keys. The search must tell it from its twin, though both sort
    // alike, and must not make a third topic.
    Topic(Key({{"top", ""}, {"x", ""}}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"top", "  x", "  x [x]"}));
    InterfacePtr<ITopicList> topics(Index(), UseDefaultIID());
    EXPECT_NE(topics->FindTopic(Key({{"top", ""}, {"x", ""}})), topics->FindTopic(Key({{"top", ""}, {"x", "x"}})));
}

TEST_F(IndexTest, ManySiblingsKeepIndexOrderThroughDeletesUndoAndRedo)
{
    ASSERT_EQ(CreateIndex(), kSuccess);
    using Named = std::pair<std::string, std::string>;  // text, sort text
    // More siblings than are searched one by one, with keys that tie when folded, share their first 60
    // characters, or leave ASCII; sort texts shared by several topics.
    const std::string q(60, 'q');
    std::vector<Named> made = {{"apple", ""},  {"Apple", ""},        {"APPLE", ""},       {"x", ""},     {"x", "X"},
                               {"中", "ZHONG1,04"}, {"钟", "ZHONG1,04"}, {"é", ""},           {"\xF0\xA0\x80\x80", ""}, {"!", ""},
                               {"a b", ""},    {"ab", ""},           {"l1", q + "b"},     {"l2", q + "a"}, {"l3", q + "a"},
                               {q + "z", ""},  {q + "y", ""}};
    // 37 and 150 share no factor, so the 150 texts are distinct. Where i is a multiple of 3 the
    // topic gets one of the sort texts S0 to S10: i = 3 gives w111 with sort text S3. These 50
    // topics share 11 sort texts, so their display texts must often decide.
    for (int i = 0; i < 150; ++i) made.push_back({"w" + std::to_string(i * 37 % 150), i % 3 ? "" : "S" + std::to_string(i % 11)});
    std::mt19937 random(11);
    std::shuffle(made.begin(), made.end(), random);
    const auto key = [](const Named& n) { return Key({{"top", ""}, {n.first.c_str(), n.second.c_str()}}); };
    // What the index should hold, tracked beside it. present may be in any order, since it is
    // sorted before comparing, but gone is used as a stack, with the latest deletion at its back.
    std::vector<Named> present, gone;
    // Compares the index with this plain list in two ways: the lines must equal a full sort of
    // present, and the lookup by key must find what is present and miss what is gone. A topic in
    // the wrong place among its siblings can fail either check.
    const auto expectOrder = [&](const char* when) {
        SCOPED_TRACE(when);
        std::vector<Named> sorted = present;
        const auto order = [](const Named& n) {
            // The three steps of index order: the folded key, then the unfolded sort text or, if
            // that is empty, the display text, then the display text itself. Two topics that agree
            // in the first two, such as l2 and l3, are ordered by the last.
            return std::make_tuple(host::doc::TopicOrderKey(n.first, n.second), n.second.empty() ? n.first : n.second, n.first);
        };
        // The comparison is between UTF-8 strings, whose byte order is that of the code points, so
        // the topic from beyond the basic plane is ordered correctly as well.
        std::sort(sorted.begin(), sorted.end(), [&](const Named& a, const Named& b) { return order(a) < order(b); });
        std::vector<std::string> lines = {"top"};
        for (const Named& n : sorted) lines.push_back("  " + n.first + (n.second.empty() ? "" : " [" + n.second + "]"));
        EXPECT_EQ(Lines(), lines);
        InterfacePtr<ITopicList> topics(Index(), UseDefaultIID());
        for (const Named& n : present) EXPECT_TRUE(topics->FindTopic(key(n)).IsValid()) << n.first << " " << n.second;
        for (const Named& n : gone) EXPECT_FALSE(topics->FindTopic(key(n)).IsValid()) << n.first << " " << n.second;
    };
    for (const Named& n : made) {
        ASSERT_TRUE(Topic(key(n)).IsValid()) << n.first;
        present.push_back(n);
    }
    expectOrder("made in any order");
    for (int i = 0; i < 10; ++i) {
        ErrorCode code = kFailure;
        TopicCommand(kDeleteTopicCmdBoss, IID_IDELETETOPICCMDDATA, key(present[static_cast<std::size_t>(i) * 7]), &code);
        ASSERT_EQ(code, kSuccess);
        // Copied before the erase, which moves the later elements down and would leave another
        // topic at this index.
        gone.push_back(present[static_cast<std::size_t>(i) * 7]);
        present.erase(present.begin() + i * 7);
    }
    expectOrder("ten deleted");
    for (int i = 0; i < 10; ++i) {
        // Each deletion is one undo step, and the latest is taken back first, which is the topic
        // at the back of gone.
        ASSERT_TRUE(docs.Undo());
        present.push_back(gone.back());
        gone.pop_back();
    }
    expectOrder("the deletes undone");
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(docs.Redo());
        // The undos put the topic that was deleted first at the back of present, and redo repeats
        // the deletions from the first one on. Taking from the back therefore matches what each
        // redo deletes.
        gone.push_back(present.back());
        present.pop_back();
    }
    expectOrder("four deletes redone");
    // Made while six of the deletions could still be redone. w75a falls between the places of w74
    // and w76, the second "apple" goes among the S sort texts, and the last one has the same
    // sorting text as l2 and l3, so its display text puts it after them.
    for (const Named& n : {Named{"w75a", ""}, Named{"apple", "S3"}, Named{q + "a", ""}}) {
        ASSERT_TRUE(Topic(key(n)).IsValid()) << n.first;
        present.push_back(n);
    }
    expectOrder("made after undo and redo");
}

TEST_F(IndexTest, PageEntriesTakeOptionsThatAreSound)
{
    ASSERT_EQ(CreateIndex(), kSuccess);
    ErrorCode code = kSuccess;
    // Making an entry does not make the topic on the way, in contrast to a topic key, whose
    // missing parents are made.
    TopicCommand(kCreatePageEntryCmdBoss, IID_ICREATEPAGEENTRYCMDDATA, Key({{"B", ""}}), &code);
    EXPECT_EQ(code, kInvalidParameterError);  // no such topic
    Topic(Key({{"B", ""}}));
    const UID entry = Entry(Key({{"B", ""}}));
    ASSERT_TRUE(entry.IsValid());
    InterfacePtr<IPageEntryOptions> options(Ref(entry), UseDefaultIID());
    ASSERT_TRUE(options);
    EXPECT_EQ(options->GetPageRangeKind(), kIndexCurrentPage);
    const UID body = styles.Create(kParagraphStyle, "Body");
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    // The two styles are of different kinds: the page number takes a character style, the range a
    // paragraph style. The refusals below pass each where the other belongs.
    EXPECT_EQ(options->SetPageNumberStyle(emphasis), kSuccess);
    EXPECT_EQ(options->SetPageRange(kIndexToNextUseOfStyle, body, 2), kSuccess);
    // Taken after the two accepted calls, so the refused ones are measured against an entry with
    // non-default options, and a partly applied call would show.
    const std::string before = docs.Dump();
    EXPECT_EQ(options->SetPageNumberStyle(body), kInvalidParameterError);
    EXPECT_EQ(options->SetPageRange(9, body, 0), kInvalidParameterError);
    EXPECT_EQ(options->SetPageRange(kIndexForNextPages, kInvalidUID, -1), kInvalidParameterError);
    // The style is checked even for a page range that has no use for one.
    EXPECT_EQ(options->SetPageRange(kIndexCurrentPage, emphasis, 0), kInvalidParameterError);
    EXPECT_EQ(docs.Dump(), before);
    // The options still hold what the accepted calls set, including the count of 2, which is kept
    // although the kind set with it looks for a style.
    EXPECT_EQ(options->GetPageNumberStyle(), emphasis);
    EXPECT_EQ(options->GetRangeStyle(), body);
    EXPECT_EQ(options->GetRangeCount(), 2);
}

TEST_F(IndexTest, PageNumbersFollowThePageRange)
{
    ASSERT_EQ(CreateIndex(), kSuccess);
    const UID x = styles.Create(kParagraphStyle, "X");
    const UID y = styles.Create(kParagraphStyle, "Y");
    // X and Y each cover whole paragraphs, so from B on the style changes at D, and the next
    // paragraph in X after B is C, on page 2.
    styles.Apply(story, 0, 5, x, false);   // A B C
    styles.Apply(story, 6, 7, y, false);   // D
    Topic(Key({{"B", ""}}));
    struct Case {
        int32 kind;
        const char* style;
        int32 count;
        const char* pages;
    };
    // The reference is on B, page 1. A range up to the next use of a style stops before that
    // paragraph: for X it ends before C and stays on page 1, for Y it ends with C on page 2.
    // Counted paragraphs include B itself, so 3 reaches D on page 2, and 9 pages are cut off at
    // the last page, 3.
    const Case cases[] = {
        {kIndexCurrentPage, "", 0, "1"},          {kIndexSuppressPageNumber, "", 0, ""},
        {kIndexToNextStyleChange, "", 0, "1–2"},  {kIndexToNextUseOfStyle, "Y", 0, "1–2"},
        {kIndexToNextUseOfStyle, "X", 0, "1"},    {kIndexToNextUseOfStyle, "", 0, "1"},
        {kIndexToEndOfStory, "", 0, "1–3"},       {kIndexToEndOfSection, "", 0, "1–3"},
        {kIndexToEndOfDocument, "", 0, "1–3"},    {kIndexForNextParagraphs, "", 3, "1–2"},
        {kIndexForNextParagraphs, "", 1, "1"},    {kIndexForNextPages, "", 2, "1–2"},
        {kIndexForNextPages, "", 9, "1–3"},       {kIndexForNextPages, "", 0, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " style " << c.style << " count " << c.count);
        // A new entry for each case, because the refused update below needs one that has no
        // reference yet. The entries of earlier cases stay under the same topic.
        const UID entry = Entry(Key({{"B", ""}}));
        InterfacePtr<IPageEntryOptions> options(Ref(entry), UseDefaultIID());
        ASSERT_EQ(options->SetPageRange(c.kind, *c.style ? styles.Find(kParagraphStyle, c.style) : kInvalidUID, c.count), kSuccess);
        EXPECT_EQ(UpdateEntry(entry), kInvalidParameterError);  // no page reference yet
        ASSERT_EQ(Reference(entry, 2, 3), kSuccess);
        ASSERT_EQ(UpdateEntry(entry), kSuccess);
        EXPECT_EQ(options->GetPageNumbers().GetUTF8String(), c.pages);
    }
}

TEST_F(IndexTest, ReferencesMoveWithTheTextAndGoWithTheirTopic)
{
    ASSERT_EQ(CreateIndex(), kSuccess);
    Topic(Key({{"E", ""}, {"sub", ""}}));
    const UID e = Entry(Key({{"E", ""}}));
    const UID sub = Entry(Key({{"E", ""}, {"sub", ""}}));
    const std::string noReference = docs.Dump();
    // A start before the text, an empty range, and an end past the 14 characters of the story.
    for (auto [start, end] : {std::pair{-1, 1}, std::pair{3, 3}, std::pair{5, 15}}) {
        EXPECT_EQ(Reference(e, start, end), kInvalidParameterError) << start << ".." << end;
    }
    EXPECT_EQ(docs.Dump(), noReference);
    ASSERT_EQ(Reference(e, 8, 9), kSuccess);    // E, page 3
    ASSERT_EQ(Reference(sub, 0, 1), kSuccess);  // A, page 1
    InterfacePtr<IIndexUtils> utils(GetExecutionContextSession(), UseDefaultIID());
    ASSERT_EQ(utils->UpdateIndex(4, Index(), kTrue), kSuccess);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"E 3", "  sub 1"}));
    EXPECT_EQ(utils->UpdateIndex(3, Index(), kTrue), kInvalidParameterError);

    // Two new paragraphs in front push E onto the next page... of which there is none: it is overset.
    InterfacePtr<ITextModel> model(Ref(story), UseDefaultIID());
    // Four characters. E moves from 8 to 12, behind the twelve characters that fit on the three
    // pages, and A moves from 0 to 4, which is on page 2.
    const WideString more("0\r1\r");
    ASSERT_EQ(model->Insert(0, &more), kSuccess);
    ASSERT_EQ(utils->UpdateIndex(4, Index(), kTrue), kSuccess);
    // An overset reference is no error: the update succeeds and the entry is left without a page
    // number. The text was inserted exactly where the reference on A begins, and the reference
    // moved behind it instead of growing over it.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"E", "  sub 2"}));
    EXPECT_EQ(host::doc::ReferencesOf(*static_cast<host::doc::Document*>(db), e).front().start, 12);
    // Deleting the reference's text takes the reference away.
    ASSERT_EQ(model->Delete(0, 4), kSuccess);
    ASSERT_EQ(model->Delete(0, 2), kSuccess);
    EXPECT_EQ(UpdateEntry(sub), kInvalidParameterError);

    // Deleting a topic takes its subtopics, entries and references.
    ErrorCode code = kFailure;
    // The reference on E is still in the text at this point, now at 6, since just the text before
    // it was deleted. Deleting the topic therefore has to clear the reference from the story as
    // well.
    TopicCommand(kDeleteTopicCmdBoss, IID_IDELETETOPICCMDDATA, Key({{"E", ""}}), &code);
    EXPECT_EQ(code, kSuccess);
    EXPECT_TRUE(Lines().empty());
    const std::string dump = docs.Dump();
    EXPECT_EQ(dump.find("\"pageentry\""), std::string::npos);
    EXPECT_EQ(dump.find("\"" + host::HexID(e.Get()) + "\": \"i:1\""), std::string::npos);
    EXPECT_TRUE(host::doc::ReferencesOf(*static_cast<host::doc::Document*>(db), e).empty());
    // code holds kSuccess from the first deletion, so the refusal must really be reported for the
    // check to pass.
    TopicCommand(kDeleteTopicCmdBoss, IID_IDELETETOPICCMDDATA, Key({{"E", ""}}), &code);
    EXPECT_EQ(code, kInvalidParameterError);
}

// An entry's references read straight from the runs of the stories' reference strands.
std::vector<std::pair<int32, int32>> ScannedReferences(const host::doc::Document& doc, UID story, UID entry)
{
    std::vector<std::pair<int32, int32>> out;
    const auto& strands = doc.Get(story)->Lists().strands;
    const auto strand = strands.find(kIndexReferenceStrandBoss.Get());
    // A story without this strand has no references.
    if (strand == strands.end()) return out;
    int32 pos = 0;
    for (const host::doc::Run& run : strand->second) {
        if (run.overrides.count(entry.Get())) {
            // An entry's reference may be split over several runs where another entry's overlaps
            // it. If a has 2 to 5 and b has 4 to 7, the runs are 2 to 4, 4 to 5 and 5 to 7; the
            // first two are joined to 2 to 5 for a, the last two to 4 to 7 for b.
            if (!out.empty() && out.back().second == pos) out.back().second += run.length;
            else out.emplace_back(pos, pos + run.length);
        }
        // Runs hold just their lengths, so the position has to advance over those without this
        // entry too.
        pos += run.length;
    }
    return out;
}

TEST_F(IndexTest, ReferencesByEntryFollowEveryEditAndUndo)
{
    ASSERT_EQ(CreateIndex(), kSuccess);
    std::vector<UID> entries;
    for (const char* name : {"a", "b", "c"}) {
        Topic(Key({{name, ""}}));
        // Two entries for each topic, six in all, which is the range that pick(6) draws from
        // below. Entries of one topic must keep their references apart.
        entries.push_back(Entry(Key({{name, ""}})));
        entries.push_back(Entry(Key({{name, ""}})));
    }
    const auto& doc = *static_cast<host::doc::Document*>(db);
    InterfacePtr<ITextModel> model(Ref(story), UseDefaultIID());
    std::mt19937 random(11);
    // Gives 0 to n - 1, so n must be positive. The fixed seed makes a failing step come again.
    auto pick = [&](int32 n) { return static_cast<int32>(random() % static_cast<uint32>(n)); };
    for (int step = 0; step < 300; ++step) {
        const auto length = static_cast<int32>(doc.Get(story)->Lists().text.size());
        switch (pick(5)) {
        case 0:
        case 1: {  // a reference, often meeting or touching another of its entry
            const int32 start = pick(length - 1);
            // The end stays within the story: with length 14 and start 12, pick draws from min(4,
            // 2) and the end is 13 or 14. Without that limit the command would refuse the range
            // and the assertion would stop the test.
            ASSERT_EQ(Reference(entries[static_cast<std::size_t>(pick(6))], start, start + 1 + pick(std::min(4, length - start))), kSuccess);
            break;
        }
        case 2: {
            const WideString text("xy\r");
            ASSERT_EQ(model->Insert(pick(length), &text), kSuccess);
            break;
        }
        case 3:
            // Deleting just from longer texts keeps room for the ranges drawn above. The start is
            // at most length - 5, so three characters can go without touching the end of the
            // story.
            if (length > 20) {
                ASSERT_EQ(model->Delete(pick(length - 4), 3), kSuccess);
            }
            break;
        case 4: docs.Undo(); break;
        }
        for (UID e : entries) {
            std::vector<std::pair<int32, int32>> found;
            for (const auto& ref : host::doc::ReferencesOf(doc, e)) {
                EXPECT_EQ(ref.story, story);
                found.emplace_back(ref.start, ref.end);
            }
            // Compared after each step and fatal at the first difference, since the steps build on
            // one another and the number given is then that of the edit that caused it.
            ASSERT_EQ(found, ScannedReferences(doc, story, e)) << "step " << step << ", entry " << e.Get();
        }
    }
}

// Inside a sequence, as a tool builds an index, topics, entries and references are edited in place: a command that
// fails after making and changing them, and a roll back to a mark, put back exactly, and what is looked up afterwards
// (topics among many siblings, an entry's references) is what the document holds.
TEST_F(IndexTest, InsideASequenceWhatFailsOrIsRolledBackIsPutBackAndLookedUpAsItStands)
{
    ASSERT_EQ(CreateIndex(), kSuccess);
    const auto& doc = *static_cast<host::doc::Document*>(db);
    // Taken before the sequence opens, to be compared after the single undo at the end.
    const std::string beforeSequence = docs.Dump();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    seq->SetName("Build");
    // More siblings than are searched one by one, each with an entry and a reference.
    std::vector<std::string> names;
    std::vector<UID> entries;
    for (int i = 0; i < 80; ++i) names.push_back("t" + std::to_string(i * 37 % 80));
    for (const std::string& name : names) {
        ASSERT_TRUE(Topic(Key({{name.c_str(), ""}})).IsValid());
        entries.push_back(Entry(Key({{name.c_str(), ""}})));
        // The size after the push gives starts from 0 to 9, so many entries share the same
        // characters and their references overlap in the strand.
        ASSERT_EQ(Reference(entries.back(), static_cast<int32>(entries.size() % 10), static_cast<int32>(entries.size() % 10) + 1), kSuccess);
        ASSERT_EQ(UpdateEntry(entries.back()), kSuccess);
    }
    // Checks three lookups against the document: topics by key, the order of the lines, and the
    // references of each entry. entries is captured by reference, so it must list just the entries
    // that exist at the time of the call.
    const auto expectLookups = [&](const std::vector<std::string>& present, const std::vector<std::string>& gone) {
        InterfacePtr<ITopicList> topics(Index(), UseDefaultIID());
        for (const std::string& n : present) EXPECT_TRUE(topics->FindTopic(Key({{n.c_str(), ""}})).IsValid()) << n;
        for (const std::string& n : gone) EXPECT_FALSE(topics->FindTopic(Key({{n.c_str(), ""}})).IsValid()) << n;
        std::vector<std::string> sorted = present;
        // A plain string sort equals index order here, because the names consist of a lower-case
        // t, digits and at most a lower-case letter, without sort texts.
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::string> shown;
        // Cuts off the page numbers at the first space, which works because the names contain none
        // and the topics are at the top level, without indent.
        for (const std::string& line : Lines()) shown.push_back(line.substr(0, line.find(' ')));
        EXPECT_EQ(shown, sorted);
        for (UID e : entries) {
            std::vector<std::pair<int32, int32>> found;
            for (const auto& ref : host::doc::ReferencesOf(doc, e)) found.emplace_back(ref.start, ref.end);
            EXPECT_EQ(found, ScannedReferences(doc, story, e)) << "entry " << e.Get();
        }
    };
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    const std::string atMark = docs.Dump();
    // The rollback must give the UIDs back too, which is checked by this count in addition to the
    // dump.
    const uint32 nextAtMark = db->GetUIDCount();

    // Fails after a topic among the siblings, a second entry of a topic made before, a reference of it and the
    // first entry's page numbers changed.
    const ErrorCode failed = host::doc::ProcessHostCommand(kCommandBoss, "Fail", [&](ICommand&) {
        const UID made = Topic(Key({{"t40a", ""}}));
        const UID second = Entry(Key({{"t3", ""}}));
        const bool done = made.IsValid() && second.IsValid() && Reference(second, 6, 8) == kSuccess &&
                          Reference(entries.front(), 2, 4) == kSuccess && UpdateEntry(entries.front()) == kSuccess;
        // Turned round on purpose: the command fails when all its steps worked. If one of them did
        // not, it reports success, and the check for kFailure below shows that the case was not
        // tested as meant.
        return done ? kFailure : kSuccess;
    });
    EXPECT_EQ(failed, kFailure);
    EXPECT_EQ(docs.Dump(), atMark);
    expectLookups(names, {"t40a"});

    // Made for good, then rolled back to the mark: the same again, and the UIDs given back.
    ASSERT_TRUE(Topic(Key({{"t40b", ""}})).IsValid());
    // Added to the list so that the lookups cover it while it exists; it is taken off again after
    // the rollback.
    entries.push_back(Entry(Key({{"t40b", ""}})));
    ASSERT_EQ(Reference(entries.back(), 3, 5), kSuccess);
    std::vector<std::string> more = names;
    more.push_back("t40b");
    expectLookups(more, {"t40a"});
    // Undoes what came after the mark and leaves the sequence open, so it still has to be ended
    // below.
    ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
    entries.pop_back();
    EXPECT_EQ(docs.Dump(), atMark);
    EXPECT_EQ(db->GetUIDCount(), nextAtMark);
    expectLookups(names, {"t40a", "t40b"});
    CmdUtils::EndCommandSequence(seq);
    const std::string atEnd = docs.Dump();
    // The whole sequence is one undo step: a single undo takes away the 80 topics with their
    // entries and references, and a single redo brings them back.
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), beforeSequence);
    ASSERT_TRUE(docs.Redo());
    EXPECT_EQ(docs.Dump(), atEnd);
    expectLookups(names, {"t40a", "t40b"});
}

TEST_F(IndexTest, IndexSurvivesFilesAndDamagedReferencesAreRefused)
{
    ASSERT_EQ(CreateIndex(), kSuccess);
    Topic(Key({{"中文", "ZHONG1,04;WEN2,04"}, {"文字", "WEN2,04;ZI4,06"}}));
    const UID entry = Entry(Key({{"中文", "ZHONG1,04;WEN2,04"}, {"文字", "WEN2,04;ZI4,06"}}));
    ASSERT_EQ(Reference(entry, 4, 5), kSuccess);
    ASSERT_EQ(UpdateEntry(entry), kSuccess);
    const std::string before = docs.Dump();
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "index";
    std::filesystem::create_directories(dir);
    docs.Save(dir / "index.doc");
    docs.Load(dir / "index.doc");
    EXPECT_EQ(docs.Dump(), before);
    // The page number 2 comes from the file, since no update runs after loading. C, at 4, is on
    // page 2.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"中文 [ZHONG1,04;WEN2,04]", "  文字 [WEN2,04;ZI4,06] 2"}));

    // A page reference naming an object that is no page entry.
    nlohmann::json file;
    std::ifstream(dir / "index.doc") >> file;
    for (auto& o : file["document"]["objects"]) {
        // The object keeps its UID and just changes its kind, so the reference still finds
        // something, but not a page entry.
        if (o["kind"] == "pageentry") o["kind"] = "topic";
    }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before it is loaded.
    std::ofstream(dir / "damaged.doc") << file.dump();
    const int32 open = docs.OpenCount();
    EXPECT_THROW(docs.Load(dir / "damaged.doc"), std::exception);
    // A refused file must not leave a half-read document open.
    EXPECT_EQ(docs.OpenCount(), open);
}

TEST_F(IndexTest, FileWithTopicsOutOfIndexOrderIsRefused)
{
    ASSERT_EQ(CreateIndex(), kSuccess);
    Topic(Key({{"A", ""}}));
    Topic(Key({{"B", ""}}));
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "index";
    std::filesystem::create_directories(dir);
    docs.Save(dir / "order.doc");
    nlohmann::json file;
    std::ifstream(dir / "order.doc") >> file;
    // Shows that the file was really changed; otherwise an intact file would be loaded and the
    // failure below would mislead.
    bool swapped = false;
    for (auto& o : file["document"]["objects"]) {
        if (o["kind"] == "index" && o["children"].size() == 2) {
            std::swap(o["children"][0], o["children"][1]);
            swapped = true;
        }
    }
    ASSERT_TRUE(swapped);
    std::ofstream(dir / "order-swapped.doc") << file.dump();
    const int32 open = docs.OpenCount();
    try {
        docs.Load(dir / "order-swapped.doc");
        // Does not throw, so the test goes on to the check of the open documents.
        ADD_FAILURE() << "a file with topics out of index order was read";
    } catch (const std::exception& e) {
        // The message is checked because a refusal for another reason, such as a malformed file,
        // would not show that the order is tested.
        EXPECT_NE(std::string(e.what()).find("out of index order"), std::string::npos) << e.what();
    }
    EXPECT_EQ(docs.OpenCount(), open);
}

}  // namespace
