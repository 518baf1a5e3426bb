// Long random mixes of commands, undos and redos over several documents, with other documents coming to the
// front, closing and opening, and override sets collected between them: each document's undo and redo must give
// back exactly the document recorded at each point, and touch no other document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>

#include <nlohmann/json.hpp>

#include "Documents.h"
#include "document/Document.h"
#include "document/DocumentChecks.h"
#include "document/HostCommands.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/document/ICommand.h"
#include "host/document/ITextModel.h"
#include "host/styles/ITextAttributes.h"
#include "host/styles/StyleIDs.h"

namespace {

std::string DumpOf(IDataBase* db) { return host::doc::AsDocument(db)->Dump(); }

class UndoRedoRandomTest : public ::testing::Test {
protected:
    // What the test expects of one open document: its dump now, and the dumps its undo and redo steps lead to
    // (the next one last).
    struct Expected {
        std::string now;
        std::vector<std::string> undo;
        std::vector<std::string> redo;
    };

    IDataBase* Open(const std::string& name)
    {
        IDataBase* db = docs.New(name, 300, 400);
        docs.AddSpread(1);
        // Long enough for its text to take several leaves.
        std::string text = "第一段\rabc";
        for (int line = 0; line < 60; ++line) text += "\rline " + std::to_string(line) + " 汉字";
        const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 200), text);
        docs.AddRectangle(1, PMRect(20, 220, 80, 260));
        stories[db] = docs.StoryOf(frame);
        expected[db] = {DumpOf(db), {}, {}};
        return db;
    }

    IDataBase* Pick(std::mt19937& rng)
    {
        auto it = expected.begin();
        std::advance(it, static_cast<std::ptrdiff_t>(rng() % expected.size()));
        return it->first;
    }

    // A text edit of the document's story through its commands; false when the command failed. A quarter of
    // them give a character a point size of its own, a new one each time (a new override set).
    bool EditText(IDataBase* db, std::mt19937& rng)
    {
        InterfacePtr<ITextModel> story(UIDRef(db, stories[db]), UseDefaultIID());
        InterfacePtr<ITextModelCmds> commands(story.get(), IID_ITEXTMODELCMDS);
        const int32 n = story->TotalLength();
        const int32 at = static_cast<int32>(rng() % static_cast<uint32>(n));
        if (rng() % 4 == 0) {
            InterfacePtr<IAttrRealValue> size(CreateObject2<IAttrRealValue>(kTextAttrPointSizeBoss));
            size->Set(6 + ++sizes / 64.0);
            InterfacePtr<ITextAttribute> attribute(size.get(), UseDefaultIID());
            auto list = AttributeBossListPtr(new AttributeBossList);
            list->ApplyAttribute(attribute.get());
            InterfacePtr<ICommand> apply(commands->ApplyCmd(at, 1, list, kCharAttrStrandBoss));
            return CmdUtils::ProcessCommand(apply.get()) == kSuccess;
        }
        if (rng() % 3 == 0 && at + 2 < n) {
            // Characters typed over, as one sequence: the text keeps its length.
            ICommandSequence* seq = CmdUtils::BeginCommandSequence();
            bool ok = CmdUtils::ProcessCommand(InterfacePtr<ICommand>(commands->DeleteCmd(at, 2)).get()) == kSuccess;
            ok = ok && CmdUtils::ProcessCommand(InterfacePtr<ICommand>(commands->InsertCmd(at, WideString(std::u32string(U"改字")))).get()) == kSuccess;
            return CmdUtils::EndCommandSequence(seq) == kSuccess && ok;
        }
        InterfacePtr<ICommand> cmd(rng() % 3 == 0 && at + 1 < n ? commands->DeleteCmd(at, 1)
                                                                : commands->InsertCmd(at, WideString(std::u32string(U"注x").substr(rng() % 2))));
        return CmdUtils::ProcessCommand(cmd.get()) == kSuccess;
    }

    // Copies the newest page item of `from` into `to` (the first spread's first layer there).
    bool CopyItem(IDataBase* from, IDataBase* to)
    {
        docs.BringToFront(from);
        const UID item = docs.NewestItem();
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateCmdBoss));
        InterfacePtr<ICopyCmdData> data(cmd.get(), UseDefaultIID());
        auto* list = new (K2Memory::RTLCompatibleNewDelegate(sizeof(UIDList))) UIDList(UIDRef(from, item));
        data->Set(cmd.get(), list, UIDRef(to, kInvalidUID), 0);
        return CmdUtils::ProcessCommand(cmd.get()) == kSuccess;
    }

    // One command that renames the roots of two documents.
    bool RenameBoth(IDataBase* a, IDataBase* b, int32 step)
    {
        return host::doc::ProcessHostCommand(kCommandBoss, "Rename", [&](ICommand&) {
                   for (IDataBase* db : {a, b}) {
                       host::doc::Document& doc = *host::doc::AsDocument(db);
                       doc.Edit(doc.GetRootUID()).name = "renamed " + std::to_string(step);
                   }
                   return kSuccess;
               }) == kSuccess;
    }

    // The documents the last operation changed got a step each; only those in `allowed` may have changed.
    void Recorded(std::initializer_list<IDataBase*> allowed)
    {
        for (auto& [db, e] : expected) {
            const std::string now = DumpOf(db);
            if (now == e.now) continue;
            e.undo.push_back(e.now);
            if (e.undo.size() > kDepth) e.undo.erase(e.undo.begin());
            e.redo.clear();
            e.now = now;
            ASSERT_NE(std::find(allowed.begin(), allowed.end(), db), allowed.end()) << "a document the operation did not reach changed";
        }
    }

    void CheckAll(const char* what)
    {
        for (auto& [db, e] : expected) {
            ASSERT_EQ(DumpOf(db), e.now) << what;
            // Every state a command, undo or redo reaches is one a save writes and a load accepts.
            ASSERT_NO_THROW(host::doc::CheckDocument(*host::doc::AsDocument(db))) << what;
        }
        const Expected& front = expected.at(docs.Front());
        ASSERT_EQ(docs.History().size(), front.undo.size()) << what;
        ASSERT_EQ(docs.RedoHistory().size(), front.redo.size()) << what;
    }

    static constexpr std::size_t kDepth = 50;
    int32 sizes = 0;
    host::driver::Driver driver;
    host::driver::Documents docs{driver};
    std::map<IDataBase*, UID> stories;
    std::map<IDataBase*, Expected> expected;
};

TEST_F(UndoRedoRandomTest, EachDocumentsUndoAndRedoGiveBackItsDumpAtEveryPoint)
{
    const uint32 seed = 20261215;
    std::printf("random undo seed %u\n", seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    for (const char* name : {"A", "B", "C"}) Open(name);
    int32 undos = 0, redos = 0, refused = 0, cleared = 0, closed = 0, twoDocuments = 0;
    int32 opened = 0;

    for (int32 step = 0; step < 600; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        IDataBase* front = docs.Front();
        Expected& e = expected.at(front);
        const uint32 what = rng() % 20;
        if (what < 6) {
            // A command in the front document or in another one (which keeps the step).
            IDataBase* target = rng() % 3 == 0 ? Pick(rng) : front;
            const bool hadRedo = !expected.at(target).redo.empty();
            ASSERT_TRUE(EditText(target, rng));
            ASSERT_NO_FATAL_FAILURE(Recorded({target}));
            cleared += hadRedo ? 1 : 0;
        } else if (what == 6) {
            IDataBase* to = Pick(rng);
            ASSERT_TRUE(CopyItem(Pick(rng), to));
            docs.BringToFront(front);
            ASSERT_NO_FATAL_FAILURE(Recorded({to}));
        } else if (what == 7) {
            IDataBase* other = Pick(rng);
            if (other == front) continue;
            ASSERT_TRUE(RenameBoth(front, other, step));
            ASSERT_NO_FATAL_FAILURE(Recorded({front, other}));
            ++twoDocuments;
        } else if (what < 16) {
            // Undo or redo: the expected dump moves one step from one list to the other.
            const bool undo = what < 12;
            const bool done = undo ? docs.Undo() : docs.Redo();
            std::vector<std::string>& from = undo ? e.undo : e.redo;
            std::vector<std::string>& to = undo ? e.redo : e.undo;
            ASSERT_EQ(done, !from.empty());
            if (!done) {
                ++refused;
            } else {
                to.push_back(e.now);
                e.now = from.back();
                from.pop_back();
                ++(undo ? undos : redos);
            }
        } else if (what < 19) {
            docs.BringToFront(Pick(rng));
        } else if (expected.size() > 1) {
            // Closing a document drops its steps; a new one starts with none.
            expected.erase(front);
            stories.erase(front);
            docs.Close();
            ++closed;
            Open("D" + std::to_string(++opened));
        }
        // Override sets no run uses any more go; those the documents and their steps use stay.
        if (rng() % 4 == 0) host::doc::Overrides::Collect();
        ASSERT_NO_FATAL_FAILURE(CheckAll("after the operation"));
    }
    // Every kind of operation came up.
    EXPECT_GT(undos, 0);
    EXPECT_GT(redos, 0);
    EXPECT_GT(refused, 0);
    EXPECT_GT(cleared, 0);
    EXPECT_GT(closed, 0);
    EXPECT_GT(twoDocuments, 0);
}

}  // namespace
