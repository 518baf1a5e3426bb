// Story threads and owned items: the create-footnote command, threads and their owners, references deleted
// with their notes, anchored objects that travel with their characters,
// moving and copying ranges between threads and stories, owned items, the range test, the footnote options,
// searches in footnotes, rollback, saving and duplicating.
#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "DocumentFixture.h"
#include "Footnotes.h"
#include "FindChange.h"
#include "Tables.h"
#include "document/Document.h"
#include "core/Application.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/document/ICommand.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"
#include "host/document/Utils.h"

namespace fs = std::filesystem;

namespace {

// Each test starts from one text frame whose main text is "ab␄cd␄ef" plus a final return. Most
// positions in the tests are counted from it: a 0, b 1, first U+0004 at 2, c 3, d 4, second U+0004
// at 5, e 6, f 7, return 8. The main thread therefore ends at 9, and the first footnote's thread
// starts there. Both U+0004 characters are free at first: they become references only when a
// footnote is created for them.
class FootnotesTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        frame = docs.AddTextFrame(1, PMRect(10, 10, 250, 200), "ab\u0004cd\u0004ef");
        story = docs.StoryOf(frame);
        model = InterfacePtr<ITextModel>(Ref(story), UseDefaultIID());
    }

    // The create-footnote command for the reference at `at`; the new footnote in `made`.
    ErrorCode Create(int32 at, UID* made = nullptr)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateFootnoteCmdBoss));
        InterfacePtr<ITextRangeData> range(cmd.get(), UseDefaultIID());
        range->Set(at, at);
        cmd->SetItemList(UIDList(Ref(story)));
        const ErrorCode err = CmdUtils::ProcessCommand(cmd.get());
        // The new UID is read back from the command's own data once it has run. `made` is written
        // whatever the result, so a caller must check the returned code before using it.
        InterfacePtr<IUIDData> uid(cmd.get(), UseDefaultIID());
        if (made) *made = uid->GetRef().GetUID();
        return err;
    }
    // Copies or moves `range` of one story to the position `at` of another or the same one. The
    // target is an empty range, so nothing there is replaced. `at` counts in the text as it stands
    // before the move.
    ErrorCode Transfer(bool copy, UID from, RangeData range, UID to, int32 at)
    {
        Utils<ITextUtils> text;
        const RangeData target{at, at, 0};
        InterfacePtr<ICommand> cmd(copy ? text->MakeCopyRangeCmd(Ref(from), Ref(to), range, target, kTrue)
                                        : text->MakeMoveRangeCmd(Ref(from), Ref(to), range, target, kTrue));
        // The maker may refuse by giving no command at all. That counts as a failure, so tests of
        // refused moves need not care whether the refusal came here or while the command ran.
        if (!cmd) return kFailure;
        EXPECT_EQ(cmd->GetItemList()->At(0), to);
        return CmdUtils::ProcessCommand(cmd.get());
    }
    // Puts each footnote as "reference:note", where the note leaves out the number, the separator
    // and the final return. A thread "␄\tx\r" whose reference stands at 0 reads "0:x", and an
    // empty note at 2 reads "2:".
    std::vector<std::string> Notes(UID s) const
    {
        std::vector<std::string> out;
        for (const auto& info : footnotes.Of(s)) out.push_back(std::to_string(info.reference) + ":" + info.note);
        return out;
    }
    std::string Text() const { return docs.Text(story); }

    host::driver::Footnotes footnotes{driver};
    UID frame, story;
    InterfacePtr<ITextModel> model;
};

TEST_F(FootnotesTest, CreatingAFootnoteGivesItAThreadAfterTheMainText)
{
    UID second, first;
    // The later reference gets its footnote first on purpose. Its thread starts out at 9 to 12 and
    // must shift to 12 to 15 when the footnote of the reference at 2 is put in front of it.
    ASSERT_EQ(Create(5, &second), kSuccess);
    ASSERT_EQ(Create(2, &first), kSuccess);
    // Threads in the order of the references, whatever the order of making: number, separator, return.
    EXPECT_EQ(Text(), "ab\u0004cd\u0004ef\r\u0004\t\r\u0004\t\r");
    InterfacePtr<ITextStoryThread> thread(Ref(first), UseDefaultIID());
    EXPECT_EQ(thread->GetTextStart(), 9);
    EXPECT_EQ(thread->GetTextEnd(), 12);
    EXPECT_EQ(thread->GetTextSpan(), 3);
    InterfacePtr<IFootnote> note(Ref(second), UseDefaultIID());
    EXPECT_EQ(note->GetReferenceIndex(), 5);
    InterfacePtr<IFootnoteContainer> container(Ref(story), UseDefaultIID());
    ASSERT_EQ(container->CountFootnotes(), 2);
    EXPECT_EQ(container->GetNthFootnote(0), first);
    EXPECT_EQ(container->GetNthFootnote(1), second);

    // The thread at an index names its owner; only the main thread's owner holds footnotes.
    InterfacePtr<ITextStoryThread> main(model->QueryStoryThread(1));
    // Index 13 lies inside the second thread, 12 to 15, and not on its first character, so the
    // look-up has to find a thread by its range. The whole text is 15 characters long, so 99 below
    // belongs to no thread.
    InterfacePtr<ITextStoryThread> inNote(model->QueryStoryThread(13));
    EXPECT_EQ(main->GetDictUID(), story);
    EXPECT_EQ(main->GetTextEnd(), 9);
    EXPECT_EQ(inNote->GetDictUID(), second);
    EXPECT_TRUE(InterfacePtr<IFootnoteContainer>(Ref(main->GetDictUID()), UseDefaultIID()));
    EXPECT_TRUE(InterfacePtr<ITextStoryThreadDict>(Ref(inNote->GetDictUID()), UseDefaultIID()));
    EXPECT_FALSE(InterfacePtr<IFootnoteContainer>(Ref(inNote->GetDictUID()), UseDefaultIID()));
    EXPECT_FALSE(model->QueryStoryThread(99));
}

// A footnote's boss holds nothing of its own: it goes with its last reference and the next look-up makes one that
// answers for the footnote as it stands then (after edits, undo and redo); one held across them answers the same.
// The story's boss, which holds state, stays for the document's life.
TEST_F(FootnotesTest, AFootnoteBossGoesWithItsLastReferenceAndAnotherAnswersTheSame)
{
    // Counts the live bosses that stand for `uid` in this document. The database is compared as
    // well, because a UID means something only within its own document.
    const auto live = [&](UID uid) {
        int32 n = 0;
        for (const host::Boss* boss : host::Application::Current()->Model().LiveBosses()) {
            n += boss->GetDataBase() == db && boss->GetUID() == uid;
        }
        return n;
    };
    // The interfaces taken here are released when the lambda returns. Calling it thus makes a boss
    // for the footnote and lets it go again, unless another reference, such as `held` below, keeps
    // it alive.
    const auto range = [&](UID note) {
        InterfacePtr<ITextStoryThread> thread(Ref(note), UseDefaultIID());
        InterfacePtr<IFootnote> footnote(Ref(note), UseDefaultIID());
        return std::vector<int32>{thread->GetTextStart(), thread->GetTextEnd(), footnote->GetReferenceIndex()};
    };
    UID first, second;
    ASSERT_EQ(Create(2, &first), kSuccess);
    ASSERT_EQ(Create(5, &second), kSuccess);
    EXPECT_EQ(range(first), (std::vector<int32>{9, 12, 2}));
    EXPECT_EQ(range(second), (std::vector<int32>{12, 15, 5}));
    EXPECT_EQ(live(first) + live(second), 0) << "no footnote boss is left once unreferenced";

    InterfacePtr<IFootnote> held(Ref(second), UseDefaultIID());
    const WideString more("xy");
    // Two characters in front of everything move each position by 2: the first thread from 9 to 12
    // becomes 11 to 14, its reference 2 becomes 4, and the second reference 5 becomes 7. `held`
    // was taken before the edit, so it must work its answer out anew and not remember 5.
    ASSERT_EQ(model->Insert(0, &more), kSuccess);
    EXPECT_EQ(range(first), (std::vector<int32>{11, 14, 4}));
    EXPECT_EQ(held->GetReferenceIndex(), 7);
    InterfacePtr<IFootnote> again(Ref(second), UseDefaultIID());
    EXPECT_EQ(again.get(), held.get()) << "a boss still referenced is the one looked up";
    // Leaves `held` as the only reference to the boss, so that the count after held.reset()
    // further down can reach 0.
    again.reset();
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(range(first), (std::vector<int32>{9, 12, 2}));
    EXPECT_EQ(held->GetReferenceIndex(), 5);
    // Position 5 is the second reference again, since the insertion has been undone. With the
    // footnote gone, the boss still held answers -1, while a new look-up gives a null interface.
    ASSERT_EQ(model->Delete(5, 1), kSuccess);
    EXPECT_EQ(held->GetReferenceIndex(), -1) << "its footnote deleted";
    EXPECT_FALSE(InterfacePtr<IFootnote>(Ref(second), UseDefaultIID()));
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(held->GetReferenceIndex(), 5);
    ASSERT_TRUE(docs.Redo());
    EXPECT_EQ(held->GetReferenceIndex(), -1);
    held.reset();
    EXPECT_EQ(live(second), 0);
    // The deletion is undone while no boss of the footnote is alive, so the answers must come from
    // the document and not from an object that outlived the change.
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(range(second), (std::vector<int32>{12, 15, 5}));

    // The bare address is kept without a reference, only to be compared after `model` has let go.
    // Equal addresses show that the same boss was found again and not a new one made.
    ITextModel* const storyModel = model.get();
    model.reset();
    EXPECT_EQ(live(story), 1) << "the story's boss holds state and stays";
    model = InterfacePtr<ITextModel>(Ref(story), UseDefaultIID());
    EXPECT_EQ(model.get(), storyModel);
}

TEST_F(FootnotesTest, TheCommandRefusesWhatIsNoFreeReference)
{
    ASSERT_EQ(Create(2), kSuccess);
    const std::string before = docs.Dump();
    // In order: an ordinary letter, a reference that has its footnote already, the number at the
    // start of the footnote's thread, the main text's final return, and two positions outside the
    // text.
    for (int32 at : {0, 2, 9, 8, -1, 400}) {
        SCOPED_TRACE(at);
        EXPECT_NE(Create(at), kSuccess);
    }
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(FootnotesTest, AFootnoteGoesWithItsReferenceAndKeepsItsNumber)
{
    const UID note = footnotes.Add(story, 0, "x");
    EXPECT_EQ(Notes(story), std::vector<std::string>{"0:x"});
    int32 start = 0, end = 0;
    // The thread starts with its number at `start` and the separator at start + 1, so start + 2 is
    // the first place where text may go in. This is why the insertion at `start` and the deletion
    // of two characters are refused while the insertion at start + 2 succeeds.
    ASSERT_TRUE(static_cast<host::doc::Document*>(db)->FootnoteThread(note, &start, &end));
    const std::string before = docs.Dump();
    const WideString more("y");
    EXPECT_NE(model->Insert(start, &more), kSuccess) << "nothing before the number";
    EXPECT_NE(model->Delete(start, 2), kSuccess) << "the number stays";
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(model->Insert(start + 2, &more), kSuccess);
    EXPECT_EQ(Notes(story), std::vector<std::string>{"0:yx"});

    // Deleting a range that holds the reference deletes the footnote and its thread.
    EXPECT_EQ(model->Delete(0, 2), kSuccess);
    EXPECT_EQ(Text(), "b\u0004cd\u0004ef\r");
    EXPECT_FALSE(db->IsValidUID(note));
}

TEST_F(FootnotesTest, MovingRangesWithinAStoryAndBetweenStories)
{
    ASSERT_EQ(Create(2), kSuccess);  // "ab␄cd␄ef\r" + "␄\t\r" at 9..12
    // Main text into the footnote, before its return (as marked text becomes a note).
    ASSERT_EQ(Transfer(false, story, {3, 5, 0}, story, 11), kSuccess);
    // With "cd" gone the main text is 7 characters long, so the footnote's thread now starts at 7
    // and its "cd" stands at 9 to 11. That is the range the next move takes.
    EXPECT_EQ(Notes(story), std::vector<std::string>{"2:cd"});
    EXPECT_EQ(Text(), "ab\u0004\u0004ef\r\u0004\tcd\r");
    // And back out, before the reference.
    ASSERT_EQ(Transfer(false, story, {9, 11, 0}, story, 2), kSuccess);
    EXPECT_EQ(Text(), "abcd\u0004\u0004ef\r\u0004\t\r");

    // A copy of a reference gets a copy of its footnote; a move takes the footnote along.
    const UID other = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 250, 250, 390), "z"));
    // The range 3 to 5 is "d" and the reference at 4. The other U+0004, at 5, has no footnote and
    // stays an ordinary character, so one thread is copied.
    ASSERT_EQ(Transfer(true, story, {3, 5, 0}, other, 0), kSuccess);
    EXPECT_EQ(docs.Text(other), "d\u0004z\r\u0004\t\r");
    ASSERT_EQ(footnotes.Of(other).size(), 1u);
    EXPECT_NE(footnotes.Of(other)[0].footnote, footnotes.Of(story)[0].footnote);
    const UID moved = footnotes.Of(story)[0].footnote;
    // Position 3 of "d␄z\r" is just before the final return. The moved reference comes after the
    // copied one at 1, so its thread goes last. The footnote keeps its UID on a move, whereas the
    // copy above got a new one.
    ASSERT_EQ(Transfer(false, story, {4, 5, 0}, other, 3), kSuccess);
    EXPECT_EQ(Text(), "abcd\u0004ef\r");
    EXPECT_EQ(docs.Text(other), "d\u0004z\u0004\r\u0004\t\r\u0004\t\r");
    EXPECT_EQ(Notes(other), (std::vector<std::string>{"1:", "3:"}));
    EXPECT_EQ(footnotes.Of(other)[1].footnote, moved);
}

// Footnotes of one story are alike but for their UIDs, as made and as read from a file: a change to one of them
// (its story, when its reference moves to another) is its own, whatever they share, and undo gives it back.
TEST_F(FootnotesTest, AFootnoteThatMovesLeavesItsNeighboursInTheirStory)
{
    UID first, second;
    ASSERT_EQ(Create(2, &first), kSuccess);
    ASSERT_EQ(Create(5, &second), kSuccess);
    const UID other = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 250, 250, 390), "z"));
    // Moves the second reference to the other story, checks both stories and undoes the move, so
    // it leaves the document as it found it and can run twice. An ASSERT in a lambda leaves only
    // the lambda, not the test.
    const auto moveSecond = [&] {
        const std::string before = docs.Dump();
        ASSERT_EQ(Transfer(false, story, {5, 6, 0}, other, 0), kSuccess);
        EXPECT_EQ(Notes(story), std::vector<std::string>{"2:"});
        EXPECT_EQ(Notes(other), std::vector<std::string>{"0:"});
        EXPECT_EQ(InterfacePtr<IFootnote>(Ref(first), UseDefaultIID())->GetReferenceIndex(), 2);
        EXPECT_EQ(InterfacePtr<IFootnote>(Ref(second), UseDefaultIID())->GetReferenceIndex(), 0);
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Dump(), before);
    };
    {
        SCOPED_TRACE("as made");
        moveSecond();
    }
    const fs::path file = fs::path(GALLEY_TEST_OUTPUT_DIR) / "two-footnotes.doc";
    fs::create_directories(file.parent_path());
    docs.Save(file);
    // The fixture's `db` has to follow the loaded document, because the second run compares and
    // looks up there. The UIDs taken before saving are used again, so this also relies on the file
    // keeping them.
    db = docs.Load(file);
    SCOPED_TRACE("as read");
    moveSecond();
}

TEST_F(FootnotesTest, MovesThatBreakTheRulesChangeNothing)
{
    ASSERT_EQ(Create(2), kSuccess);
    const std::string before = docs.Dump();
    // The text is 12 characters long: the main thread 0 to 9, with its reference at 2 and its
    // return at 8, then the footnote 9 to 12 with its number at 9 and its return at 11. Position
    // 11 is a place where plain text would be accepted, so the first two cases fail because of the
    // reference they carry.
    const struct {
        const char* name;
        bool copy;
        RangeData range;
        int32 at;
    } cases[] = {
        {"a reference into a footnote", false, {1, 3, 0}, 11},
        {"a copied reference into a footnote", true, {2, 3, 0}, 11},
        {"into the moved range", false, {0, 4, 0}, 2},
        {"across threads", false, {7, 10, 0}, 0},
        {"the final return", false, {7, 9, 0}, 0},
        {"the footnote's number", false, {9, 10, 0}, 0},
        {"before the footnote's number", false, {0, 1, 0}, 9},
        {"outside the text", false, {0, 1, 0}, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(Transfer(c.copy, story, c.range, story, c.at), kSuccess);
        EXPECT_EQ(docs.Dump(), before);
    }
}

TEST_F(FootnotesTest, OwnedItemsAndTheRangeTest)
{
    UID first, second;
    ASSERT_EQ(Create(2, &first), kSuccess);
    ASSERT_EQ(Create(5, &second), kSuccess);
    Utils<ITextUtils> text;
    OwnedItemDataList items;
    text->CollectOwnedItems(model.get(), 0, 9, &items);
    EXPECT_EQ(items, (OwnedItemDataList{{2, first, kFootnoteBoss}, {5, second, kFootnoteBoss}}));
    items.clear();
    // "c" and "d" at 3 and 4 own nothing, and the reference at 5 must not be counted in. The
    // strand's look-up from 3 further down reaches 5 but leaves out the reference at 2.
    text->CollectOwnedItems(model.get(), 3, 2, &items);
    EXPECT_TRUE(items.empty());
    InterfacePtr<IOwnedItemStrand> strand(static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    ASSERT_TRUE(strand);
    UIDList uids(db);
    strand->GetOwnedUIDs(3, 10, &uids, 0);
    EXPECT_EQ(uids.UIDs(), K2Vector<UID>{second});

    // Ranges fit when they hold plain main text, like "ab" and "cd". Unfit are, in order, one with
    // the reference at 2, one with the final return at 8, one inside the footnote's thread, an
    // empty one and one that starts before the text.
    const struct {
        RangeData range;
        bool16 unfit;
    } cases[] = {{{0, 2, 0}, kFalse}, {{3, 5, 0}, kFalse}, {{1, 3, 0}, kTrue}, {{7, 9, 0}, kTrue},
                 {{10, 11, 0}, kTrue}, {{4, 4, 0}, kTrue}, {{-1, 1, 0}, kTrue}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.range.start);
        EXPECT_EQ(text->IsRangeUnfitForFootnote(model.get(), c.range), c.unfit);
    }
}

TEST_F(FootnotesTest, AnchoredObjectsTravelWithTheirCharactersAndCopiesGetCopies)
{
    // These bytes are U+FFFC, the object replacement character, in UTF-8. It has to be in the text
    // before docs.Anchor can tie the box to position 1.
    const WideString anchor("\xEF\xBF\xBC");
    ASSERT_EQ(model->Insert(1, &anchor), kSuccess);  // "a￼b␄cd␄ef"
    const UID box = docs.AddRectangle(1, PMRect(20, 300, 40, 320));
    const UID inlineItem = docs.Anchor(story, 1, box);

    Utils<ITextUtils> text;
    OwnedItemDataList items;
    text->CollectOwnedItems(model.get(), 0, 10, &items);
    EXPECT_EQ(items, (OwnedItemDataList{{1, inlineItem, kInlineBoss}}));

    const UID other = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 250, 250, 290), "z"));
    // The range is "a" and the anchor character, so the other story becomes "a￼z". The copy must
    // bring its own inline item and its own child, or deleting one anchor would take the other's
    // box along.
    ASSERT_EQ(Transfer(true, story, {0, 2, 0}, other, 0), kSuccess);
    OwnedItemDataList copies;
    InterfacePtr<ITextModel> otherModel(Ref(other), UseDefaultIID());
    text->CollectOwnedItems(otherModel.get(), 0, 3, &copies);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(copies[0].fUID, inlineItem);
    InterfacePtr<IHierarchy> copied(Ref(copies[0].fUID), UseDefaultIID());
    EXPECT_NE(copied->GetChildUID(0), box);
    EXPECT_EQ(copied->GetParentUID(), other);

    // Moved, the inline object changes stories; deleting its character in the new story deletes the box.
    ASSERT_EQ(Transfer(false, story, {1, 2, 0}, other, 0), kSuccess);
    InterfacePtr<IHierarchy> moved(Ref(inlineItem), UseDefaultIID());
    EXPECT_EQ(moved->GetParentUID(), other);
    // After the move the other story reads "￼a￼z", with the original at 0 and the copy at 2.
    // Deleting the first character removes the original box only, and the copy's child must
    // survive.
    EXPECT_EQ(otherModel->Delete(0, 1), kSuccess);
    EXPECT_FALSE(db->IsValidUID(box));
    EXPECT_TRUE(db->IsValidUID(copied->GetChildUID(0)));
}

TEST_F(FootnotesTest, FootnotesAndTablesShareTheThreadsAfterTheMainText)
{
    host::driver::Tables tables(driver);
    const UID note = footnotes.Add(story, 0, "n");
    const UID table = tables.Insert(story, 3, 1, 2);  // after the reference, before the text "cd"
    tables.SetCellText(table, 0, 1, "cell");
    EXPECT_EQ(Notes(story), std::vector<std::string>{"0:n"});
    EXPECT_EQ(tables.CellText(table, 0, 1), "cell");
    // Cells first, then the footnote; both keep their text through edits of either.
    const UID second = footnotes.Add(story, 6, "m");
    EXPECT_EQ(Notes(story), (std::vector<std::string>{"0:n", "6:m"}));
    InterfacePtr<ITextStoryThread> thread(Ref(note), UseDefaultIID());
    EXPECT_GT(thread->GetTextStart(), tables.CellTextStart(table, 0, 1));
    ASSERT_EQ(model->Delete(3, 1), kSuccess) << "the table goes with its anchor";
    EXPECT_TRUE(tables.TablesOf(story).empty());
    EXPECT_EQ(Notes(story), (std::vector<std::string>{"0:n", "5:m"}));

    // Text with a table and a footnote moves to another story with both.
    const UID again = tables.Insert(story, 1, 1, 1);
    tables.SetCellText(again, 0, 0, "x");
    const UID other = docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 250, 250, 390), "z"));
    Utils<ITextUtils> text;
    InterfacePtr<ICommand> move(text->MakeMoveTextCmd(Ref(story), Ref(other), 0, 3, 0, UIDRef(), kFalse));
    ASSERT_EQ(CmdUtils::ProcessCommand(move.get()), kSuccess);
    EXPECT_EQ(Notes(other), std::vector<std::string>{"0:n"});
    EXPECT_EQ(tables.TablesOf(other), std::vector<UID>{again});
    EXPECT_EQ(tables.CellText(again, 0, 0), "x");
    EXPECT_EQ(Notes(story), std::vector<std::string>{"3:m"});
    EXPECT_TRUE(db->IsValidUID(second));

    const fs::path file = fs::path(GALLEY_TEST_OUTPUT_DIR) / "footnotes-and-tables.doc";
    fs::create_directories(file.parent_path());
    docs.Save(file);
    EXPECT_NO_THROW(docs.Load(file));
}

// Many footnotes made in no particular order behind a table: each thread lands among the others in the order
// of the references (whether its neighbours stand first, last or in between), and a deleted reference takes
// its footnote alone, undone exactly.
TEST_F(FootnotesTest, ManyFootnotesKeepTheirThreadsInReferenceOrder)
{
    host::driver::Tables tables(driver);
    const UID table = tables.Insert(story, 1, 2, 2);
    tables.SetCellText(table, 1, 1, "cell");
    std::map<UID, std::string> made;
    for (int32 k = 0; k < 600; ++k) {
        InterfacePtr<ITextModel> text(Ref(story), UseDefaultIID());
        // The remainder scatters the references over the text and keeps them in front of the final
        // return, which the span counts. The span grows by one with each reference: for k = 0 it
        // is 10 and the position 0, for k = 1 it is 11 and the position 37 % 10 = 7.
        const int32 at = (k * 37) % (text->GetPrimaryStoryThreadSpan() - 1);
        const std::string note = "n" + std::to_string(k);
        made[footnotes.Add(story, at, note)] = note;
    }
    // Compares the story with `made`, which maps each footnote's UID to its text. Threads must
    // follow one another without a gap, each starting where the one before ended, while the
    // references strictly rise. An unknown UID would get an empty text from `made` and so fail the
    // comparison.
    const auto check = [&] {
        const std::vector<host::driver::FootnoteInfo> infos = footnotes.Of(story);
        ASSERT_EQ(infos.size(), made.size());
        // The last cell holds the four letters of "cell" and its return, hence 5.
        int32 threadStart = tables.CellTextStart(table, 1, 1) + 5;  // after the last cell
        int32 reference = -1;
        for (const auto& info : infos) {
            EXPECT_EQ(info.note, made[info.footnote]);
            EXPECT_GT(info.reference, reference);
            EXPECT_EQ(info.threadStart, threadStart);
            reference = info.reference;
            threadStart = info.threadEnd;
        }
        EXPECT_EQ(tables.CellText(table, 1, 1), "cell");
    };
    check();

    const std::string before = docs.Dump();
    const host::driver::FootnoteInfo middle = footnotes.Of(story)[300];
    ASSERT_EQ(model->Delete(middle.reference, 1), kSuccess);
    EXPECT_FALSE(db->IsValidUID(middle.footnote));
    // The expectation has to lose the footnote too, since check() compares the counts first. It is
    // not put back after the undo, so the end of the test compares dumps instead.
    made.erase(middle.footnote);
    check();
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(FootnotesTest, SeparatorCodesOfTheFootnoteOptions)
{
    Utils<IFootnoteUtils> utils;
    InterfacePtr<IFootnoteOptions> options(Ref(db->GetRootUID()), UseDefaultIID());
    EXPECT_EQ(options->GetSeparator(), WideString("^t"));
    // Codes are read from left to right, so "^^t" is a caret followed by a plain "t" and not a
    // tab. An unknown code and a caret at the very end are kept as written.
    const struct {
        const char* raw;
        const char* text;
    } cases[] = {{"^t", "\t"}, {". ^m", ". \u2003"}, {"^>^s", "\u2002\u00A0"}, {"^^t", "^t"}, {"^x^", "^x^"}};
    for (const auto& c : cases) {
        footnotes.SetSeparator(c.raw);
        EXPECT_EQ(utils->GetSeparatorText(options.get()), WideString(c.text)) << c.raw;
    }
    // This separator comes to three characters where the default is one. Reading the note back as
    // "n" shows that the start of its text is found from the separator in use and not from a fixed
    // distance.
    footnotes.SetSeparator(". ^m");
    footnotes.Add(story, 0, "n");
    EXPECT_EQ(Text(), "\u0004ab\u0004cd\u0004ef\r\u0004. \u2003n\r");
    EXPECT_EQ(Notes(story), std::vector<std::string>{"0:n"});
}

TEST_F(FootnotesTest, SearchesLookInFootnotesOnlyWhenTheyAreIncluded)
{
    // "ab" now stands once in the main text, at 0 to 2, and once in the footnote. With the flag
    // below turned off, only the match in the main text is left.
    footnotes.Add(story, 2, "ab");
    host::driver::FindRequest request;
    request.mode = 1;
    request.find = "ab";
    EXPECT_EQ(host::driver::FindAll(driver, story, request).size(), 2u);
    request.flags[4] = false;
    EXPECT_EQ(host::driver::FindAll(driver, story, request), (std::vector<std::pair<int32, int32>>{{0, 2}}));
}

TEST_F(FootnotesTest, RollbackSaveAndDuplicateKeepFootnotes)
{
    const std::string before = docs.Dump();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    // The mark is set before the first command, so rolling back to it undoes both the new footnote
    // and the text moved into it.
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    ASSERT_EQ(Create(2), kSuccess);
    ASSERT_EQ(Transfer(false, story, {3, 5, 0}, story, 11), kSuccess);
    CmdUtils::EndCommandSequence(seq);
    ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
    EXPECT_EQ(docs.Dump(), before);

    footnotes.Add(story, 0, "note");
    const fs::path file = fs::path(GALLEY_TEST_OUTPUT_DIR) / "footnotes.doc";
    fs::create_directories(file.parent_path());
    docs.Save(file);
    docs.Load(file);
    EXPECT_EQ(Notes(story), std::vector<std::string>{"0:note"});

    // A duplicate of the frame shows copies of the footnotes its text refers to.
    InterfacePtr<ICommand> dup(CmdUtils::CreateCommand(kDuplicateCmdBoss));
    InterfacePtr<ICopyCmdData> data(dup.get(), UseDefaultIID());
    // The list is made with K2Memory's allocator and handed over as a pointer; nothing here
    // deletes it. The front document is named because this test does not set `db` to the loaded
    // one.
    data->Set(dup.get(), new (K2Memory::RTLCompatibleNewDelegate(sizeof(UIDList))) UIDList(UIDRef(docs.Front(), frame)),
              UIDRef(docs.Front(), kInvalidUID), 0);
    ASSERT_EQ(CmdUtils::ProcessCommand(dup.get()), kSuccess);
    const UID copy = docs.StoryOf(dup->GetItemList()->At(0));
    EXPECT_EQ(Notes(copy), std::vector<std::string>{"0:note"});
    EXPECT_NE(footnotes.Of(copy)[0].footnote, footnotes.Of(story)[0].footnote);
}

TEST_F(FootnotesTest, ADocumentFileWithBrokenReferencesIsRefused)
{
    footnotes.Add(story, 0, "x");
    const fs::path file = fs::path(GALLEY_TEST_OUTPUT_DIR) / "broken-footnotes.doc";
    fs::create_directories(file.parent_path());
    docs.Save(file);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::size_t at = text.find("\"notes\"");
    ASSERT_NE(at, std::string::npos);
    // The story's reference names the document object instead of its footnote.
    const std::size_t open = text.find('[', at);
    const std::size_t close = text.find(']', open);
    // Replaces everything from the opening to the closing bracket, both included, so the file is
    // still well-formed JSON. The refusal must therefore come from checking what the reference
    // points to and not from the parser.
    text.replace(open, close - open + 1, "[1, 0, 0, 0]");
    // The stream is a temporary, closed at the end of the statement, so the whole text is on disk
    // before the load below.
    std::ofstream(file) << text;
    EXPECT_THROW(docs.Load(file), host::doc::HostDocError);
    EXPECT_EQ(docs.OpenCount(), 1);
}

TEST_F(FootnotesTest, AFootnoteWithoutAThreadOfItsOwnIsRefused)
{
    footnotes.Add(story, 0, "x");
    footnotes.Add(story, 2, "y");
    const fs::path file = fs::path(GALLEY_TEST_OUTPUT_DIR) / "threadless-footnote.doc";
    fs::create_directories(file.parent_path());
    docs.Save(file);
    nlohmann::json j;
    std::ifstream(file) >> j;
    // Loading the undamaged file first shows that a later refusal is due to the damage alone. It
    // also leaves a second document open, which is why 2 is expected both here and after the
    // refused load.
    docs.Load(file);  // as saved, it loads
    EXPECT_EQ(docs.OpenCount(), 2);
    // The first footnote's thread handed to the second: the first has none left.
    bool damaged = false;
    for (auto& o : j["document"]["objects"]) {
        // Picks out the story by its two footnote threads. Testing contains() first matters,
        // because operator[] on a JSON object that may be changed would add the missing key.
        if (o["kind"] != "story" || !o.contains("threads") || o["threads"].size() != 2) continue;
        o["threads"][0]["owner"] = o["threads"][1]["owner"];
        damaged = true;
    }
    ASSERT_TRUE(damaged);
    std::ofstream(file) << j.dump();
    // The exception is caught by hand because its message is checked too: a refusal for some other
    // reason must not pass.
    try {
        docs.Load(file);
        ADD_FAILURE() << "loaded";
    } catch (const host::doc::HostDocError& e) {
        EXPECT_NE(std::string(e.what()).find("is not one of its own"), std::string::npos) << e.what();
    }
    EXPECT_EQ(docs.OpenCount(), 2);
}

}  // namespace
