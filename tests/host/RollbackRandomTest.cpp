// Long random mixes of edits, nested sequences, marks, failing commands and undos: every rollback, abort,
// failure and undo must give back exactly the document recorded at its mark.
#include <cstdio>
#include <random>

#include "CommandFaults.h"
#include "DocumentFixture.h"
#include "document/Document.h"
#include "document/DocumentChecks.h"
#include "document/HostCommands.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IGeometry.h"
#include "host/document/FootnoteIDs.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"
#include "host/document/Utils.h"

namespace {

class RollbackRandomTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "第一段文字\r第二段\rabc");
        story = InterfacePtr<ITextModel>(Ref(docs.StoryOf(frame)), UseDefaultIID());
        commands = InterfacePtr<ITextModelCmds>(story.get(), IID_ITEXTMODELCMDS);
        emphasis = styles.Create(kCharacterStyle, "Emphasis");
    }

    int32 Length() const { return story->TotalLength(); }

    ErrorCode Process(ICommand* made)
    {
        InterfacePtr<ICommand> cmd(made);
        return cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
    }

    // One random edit through commands; false when it failed (which must have changed nothing).
    bool Edit(std::mt19937& rng)
    {
        const int32 n = Length();
        const auto pick = [&](int32 below) { return below > 0 ? static_cast<int32>(rng() % static_cast<uint32>(below)) : 0; };
        const int32 at = pick(n);  // never past the closing return
        const int32 count = std::min(n - 1 - at, 1 + pick(4));
        static const char32_t kChars[] = U"文字段落注音abc \r";
        std::u32string text;
        for (int32 k = 1 + pick(3); k > 0; --k) text += kChars[pick(sizeof kChars / sizeof kChars[0] - 1)];
        const WideString wide(text);
        if (withMarkers && rng() % 4 == 0) return AddFootnote(rng);
        if (withComposites && rng() % 3 == 0) return Composite(rng);
        switch (rng() % 9) {
        case 0:
        case 1: return Process(commands->InsertCmd(at, wide)) == kSuccess;
        case 2: return count > 0 && Process(commands->DeleteCmd(at, count)) == kSuccess;
        case 3: {
            // A replacement as one sequence; half of them as long as what they replace (characters typed over).
            std::u32string with = text;
            if (count > 0 && rng() % 2) with.resize(static_cast<std::size_t>(count), U'字');
            ICommandSequence* seq = CmdUtils::BeginCommandSequence();
            bool ok = count <= 0 || Process(commands->DeleteCmd(at, count)) == kSuccess;
            ok = ok && Process(commands->InsertCmd(at, WideString(with))) == kSuccess;
            CmdUtils::EndCommandSequence(seq);
            return ok;
        }
        case 4:
            styles.SetLocal(story->GetStoryRef().GetUID(), at, at + std::max(count, 1), "point-size", std::to_string(6 + pick(4)));
            return true;
        case 5:
            styles.Apply(story->GetStoryRef().GetUID(), at, at + std::max(count, 1), rng() % 2 ? emphasis : kInvalidUID, false);
            return true;
        case 6: {
            const double x = 10 + pick(200), y = 10 + pick(300);
            items.push_back(docs.AddRectangle(1 + pick(3), PMRect(x, y, x + 20, y + 30)));
            return true;
        }
        case 7:
            if (items.empty()) return false;
            docs.SetFill(items[static_cast<std::size_t>(pick(static_cast<int32>(items.size())))], rng() % 2 ? "Black" : "None");
            return true;
        default:
            docs.SelectText(story->GetStoryRef().GetUID(), at, at + std::max(count, 0));
            return true;
        }
    }

    // A footnote reference typed into the main text and its footnote made, as one sequence.
    bool AddFootnote(std::mt19937& rng)
    {
        InterfacePtr<ITextStoryThread> main(story->QueryStoryThread(0));
        const int32 at = static_cast<int32>(rng() % static_cast<uint32>(main->GetTextEnd()));
        ICommandSequence* seq = CmdUtils::BeginCommandSequence();
        bool ok = Process(commands->InsertCmd(at, WideString(std::u32string(1, U'\u0004')))) == kSuccess;
        if (ok) {
            InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateFootnoteCmdBoss));
            InterfacePtr<ITextRangeData>(cmd.get(), UseDefaultIID())->Set(at, at);
            cmd->SetItemList(UIDList(Ref(story->GetStoryRef().GetUID())));
            ok = CmdUtils::ProcessCommand(cmd.get()) == kSuccess;
        }
        CmdUtils::EndCommandSequence(seq);
        footnotesMade += ok ? 1 : 0;
        return ok;
    }

    // One command of several edits: run edits made in the command itself and by the commands it runs, text
    // edits, selections and inner commands that fail after their own run edits; it fails itself half the time,
    // and then the document must be as before it. Outside a sequence it runs no commands of its own, so that
    // it is one undo step.
    bool Composite(std::mt19937& rng)
    {
        host::doc::Document& doc = *host::doc::AsDocument(db);
        const UID storyUID = story->GetStoryRef().GetUID();
        const bool nested = rng() % 2 == 0;
        const bool fail = rng() % 2 == 0;
        const auto range = [&](int32* at, int32* count) {
            const int32 n = Length();
            *at = static_cast<int32>(rng() % static_cast<uint32>(n));
            *count = std::max<int32>(1, std::min<int32>(n - *at, 1 + static_cast<int32>(rng() % 6)));
        };
        const auto toggle = [&] {
            int32 at = 0, count = 0;
            range(&at, &count);
            doc.TransformRuns(storyUID, kCharAttrStrandBoss.Get(), at, count, [&](const host::doc::Run& r) {
                return host::doc::Run{0, r.style == emphasis ? kInvalidUID : emphasis, r.overrides};
            });
        };
        bool innerKept = true;
        bool madeNote = false;
        ICommandSequence* seq = nested ? CmdUtils::BeginCommandSequence() : nullptr;
        const std::string before = docs.Dump();
        const ErrorCode result = host::doc::ProcessHostCommand(kCommandBoss, "Composite", [&](ICommand&) {
            for (int32 k = 1 + static_cast<int32>(rng() % 6); k > 0; --k) {
                int32 at = 0, count = 0;
                switch (rng() % (nested ? (notesInComposites ? 7 : 6) : 3)) {
                case 0:
                    toggle();
                    break;
                case 1:
                    range(&at, &count);
                    doc.InsertText(storyUID, std::min(at, Length() - 1), U"注");
                    break;
                case 2:
                    range(&at, &count);
                    doc.EditSelection().kind = rng() % 2 ? host::doc::SelectionKind::Text : host::doc::SelectionKind::None;
                    break;
                case 3:
                    range(&at, &count);
                    styles.SetLocal(storyUID, at, at + count, "point-size", std::to_string(6 + rng() % 4));
                    break;
                case 4:
                    range(&at, &count);
                    Process(commands->InsertCmd(std::min(at, Length() - 1), WideString(std::u32string(U"音"))));
                    break;
                case 6:
                    madeNote = MarkedTextToFootnote(doc, storyUID, rng) || madeNote;
                    break;
                default: {
                    const std::string atInner = docs.Dump();
                    const ErrorCode inner = host::doc::ProcessHostCommand(kCommandBoss, "Inner", [&](ICommand&) {
                        toggle();
                        int32 a = 0, c = 0;
                        range(&a, &c);
                        styles.SetLocal(storyUID, a, a + c, "point-size", "9");
                        toggle();
                        return kFailure;
                    });
                    innerKept = innerKept && inner == kFailure && docs.Dump() == atInner;
                }
                }
            }
            return fail ? kFailure : kSuccess;
        });
        EXPECT_TRUE(innerKept) << "an inner command that failed left a trace";
        EXPECT_EQ(result, fail ? kFailure : kSuccess);
        if (fail) {
            EXPECT_EQ(docs.Dump(), before) << "a composite command that failed left a trace";
            notesRolledBack += madeNote ? 1 : 0;
        }
        if (seq) CmdUtils::EndCommandSequence(seq);
        return result == kSuccess;
    }

    // What turning marked text into a footnote does, inside the command around it: a reference typed into the
    // main text, its footnote made, the characters after it moved to the note's end, one of them deleted there.
    bool MarkedTextToFootnote(host::doc::Document& doc, UID storyUID, std::mt19937& rng)
    {
        const int32 at = static_cast<int32>(rng() % static_cast<uint32>(doc.MainLength(*doc.Get(storyUID))));
        UID note;
        if (doc.InsertText(storyUID, at, U"\u0004") != kSuccess || doc.CreateFootnote(storyUID, at, &note) != kSuccess) return false;
        const int32 mainEnd = doc.MainLength(*doc.Get(storyUID)) - 1;  // the main text's closing return stays
        const int32 end = std::min(mainEnd, at + 2 + static_cast<int32>(rng() % 3));
        int32 start = 0, stop = 0;
        if (!doc.FootnoteThread(note, &start, &stop)) return false;
        // A range holding another reference stays where it is (the call refuses it and changes nothing).
        if (end > at + 1) doc.TransferText(storyUID, at + 1, end, storyUID, stop - 1, false);
        if (doc.FootnoteThread(note, &start, &stop) && stop - 1 > start + 2) doc.DeleteText(storyUID, stop - 2, 1);
        return true;
    }

    void Run(uint32 seed);

    bool notesInComposites = false;
    bool withComposites = false;
    bool withMarkers = false;
    int32 footnotesMade = 0;
    int32 notesRolledBack = 0;  // failed composite commands that had made a footnote
    UID frame;
    UID emphasis;
    InterfacePtr<ITextModel> story;
    InterfacePtr<ITextModelCmds> commands;
    std::vector<UID> items;
};

TEST_F(RollbackRandomTest, EveryRollbackGivesBackTheDocumentAtItsMark) { Run(20261214); }

// The same with footnotes made and deleted among the edits, so that the marker lists take part.
TEST_F(RollbackRandomTest, RollbacksGiveBackFootnoteReferencesToo)
{
    withMarkers = true;
    Run(20261215);
}

// The same with commands of many edits, run edits among them, failing whole or in part.
TEST_F(RollbackRandomTest, CommandsOfRunEditsAndOtherEditsRollBackExactly)
{
    withComposites = true;
    Run(20261216);
}

// The same with footnotes made inside those commands, which edit the story in place inside a sequence: what a
// failed one did to the text, the marker lists, the threads and the records is put back.
TEST_F(RollbackRandomTest, CommandsMakingFootnotesInsideSequencesRollBackExactly)
{
    withComposites = true;
    notesInComposites = true;
    Run(20261217);
}

void RollbackRandomTest::Run(uint32 seed)
{
    std::printf("random rollback seed %u\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    struct Open {
        IAbortableCmdSeq* seq;
        SequenceMark mark;
        std::string atMark;
        std::string atBegin;
    };
    std::vector<Open> open;
    std::vector<std::string> undoable;  // the dump before each undo step made here, oldest first
    int32 rollbacks = 0, aborts = 0, failures = 0, undos = 0;

    for (int32 step = 0; step < 400; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // Undo steps stay fewer than the history keeps, so that each one is known here.
        const uint32 what = open.empty() && docs.History().size() >= 40 ? 19 : rng() % 20;
        if (what < 9) {
            const std::string before = docs.Dump();
            const std::size_t history = docs.History().size();
            // Items the rolled-back steps made are gone: forget them all when they may be.
            try {
                Edit(rng);
            } catch (const std::exception&) {
                ASSERT_EQ(docs.Dump(), before) << "a failed edit changed the document";
            }
            if (open.empty() && docs.History().size() > history) undoable.push_back(before);
        } else if (what < 12 && open.size() < 4) {
            const std::string now = docs.Dump();
            IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
            open.push_back({seq, CmdUtils::SetSequenceMark(seq), now, now});
        } else if (what == 12 && !open.empty()) {
            open.back().mark = CmdUtils::SetSequenceMark(open.back().seq);
            open.back().atMark = docs.Dump();
        } else if (what == 13 && !open.empty()) {
            // Back to the mark, the sequence still open.
            ASSERT_EQ(CmdUtils::RollBackCommandSequence(open.back().seq, open.back().mark), kSuccess);
            ASSERT_EQ(docs.Dump(), open.back().atMark) << "rollback to a mark";
            ++rollbacks;
        } else if (what == 14 && !open.empty()) {
            CmdUtils::AbortCommandSequence(open.back().seq);
            ASSERT_EQ(docs.Dump(), open.back().atBegin) << "abort";
            open.pop_back();
            ++aborts;
        } else if (what < 17 && !open.empty()) {
            const Open done = open.back();
            open.pop_back();
            const std::size_t history = docs.History().size();
            ASSERT_EQ(CmdUtils::EndCommandSequence(done.seq), kSuccess);
            if (open.empty() && docs.History().size() > history) undoable.push_back(done.atBegin);
        } else if (what == 17) {
            // A command that fails before it runs leaves everything as it was.
            const std::string before = docs.Dump();
            host::driver::FailCommandAt(driver, kApplyTextAttrCmdBoss, 1);
            EXPECT_ANY_THROW(styles.SetLocal(story->GetStoryRef().GetUID(), 0, 1, "point-size", "20"));
            ASSERT_EQ(docs.Dump(), before) << "failed command";
            ++failures;
        } else if (open.empty() && !undoable.empty()) {
            const std::size_t steps = docs.History().size();
            if (steps < undoable.size()) undoable.erase(undoable.begin(), undoable.end() - static_cast<std::ptrdiff_t>(steps));
            if (steps == 0) continue;
            ASSERT_TRUE(docs.Undo());
            ASSERT_EQ(docs.Dump(), undoable.back()) << "undo";
            undoable.pop_back();
            ++undos;
        }
        std::erase_if(items, [&](UID u) { return !db->IsValidUID(u); });
        // Every state an edit, a rollback, an abort or an undo leaves is one a save writes and a load accepts.
        try {
            host::doc::CheckDocument(*host::doc::AsDocument(db));
        } catch (const host::doc::HostDocError& e) {
            FAIL() << "a save would be refused: " << e.what();
        }
    }
    while (!open.empty()) {
        CmdUtils::AbortCommandSequence(open.back().seq);
        ASSERT_EQ(docs.Dump(), open.back().atBegin) << "final abort";
        open.pop_back();
    }
    // Every kind of rollback came up.
    EXPECT_GT(rollbacks, 0);
    EXPECT_GT(aborts, 0);
    EXPECT_GT(failures, 0);
    EXPECT_GT(undos, 0);
    if (withMarkers) {
        EXPECT_GT(footnotesMade, 0);
    }
    if (notesInComposites) {
        EXPECT_GT(notesRolledBack, 0);
    }
}

}  // namespace
