// Saving, loading and dumping when memory runs out: the allocation that fails unwinds the step cleanly (nothing
// on the way out takes memory, or the process would end), the old file stays, every open document stays as it
// was, and the process goes on. The program's operator new can be told to refuse every allocation from a given
// one on, so that each allocation of a step is made to fail in turn; and a scenario runs under an address-space
// limit as a user's process would.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <set>
#include <sstream>
#include <string>

#include "Documents.h"
#include "Driver.h"
#include "FindChange.h"
#include "Scenario.h"
#include "Styles.h"
#include "Tables.h"
#include "document/Document.h"
#include "document/HostCommands.h"
#include "document/StyleModel.h"
#include "host/document/ICommand.h"
#include "host/base/PMRect.h"
#include "host/base/PoolMemory.h"
#include "tests/support/AddressSpace.h"
#include "tests/support/ReplacedAllocation.h"

namespace {

std::atomic<bool> gRefusing{false};
std::atomic<std::size_t> gAllowed{0};  // while refusing: the allocations still made before the refusals start
std::atomic<bool> gRefusingOnce{false};  // only the first allocation refused is: the later ones are made

}  // namespace

void OnAllocation()
{
    if (!gRefusing.load(std::memory_order_relaxed)) return;
    if (gAllowed.load(std::memory_order_relaxed) == 0) {
        if (gRefusingOnce.load(std::memory_order_relaxed)) gRefusing = false;
        throw std::bad_alloc();
    }
    gAllowed.fetch_sub(1, std::memory_order_relaxed);
}

namespace {

namespace fs = std::filesystem;

// A new document of one page whose one text frame holds `text`; the frame's story.
UID NewBookWithStory(host::driver::Documents& docs, const char* text)
{
    docs.New("Book", 300, 400);
    docs.AddSpread(1);
    return docs.StoryOf(docs.AddTextFrame(1, PMRect(10, 10, 290, 390), text));
}

// While it lives, the pool's allocations (records, the nodes of their lists, text) count with the program's.
struct PoolAllocationsCount {
    PoolAllocationsCount() { host::pool::SetAllocationHook(&OnAllocation); }
    ~PoolAllocationsCount() { host::pool::SetAllocationHook(nullptr); }
    PoolAllocationsCount(const PoolAllocationsCount&) = delete;
    PoolAllocationsCount& operator=(const PoolAllocationsCount&) = delete;
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

fs::path Folder(const std::string& name)
{
    const auto dir = fs::path(GALLEY_TEST_OUTPUT_DIR) / "memory" / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string Read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::set<std::string> Names(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

// Runs `step` with the allocations after the first `allowed` refused; whether it ended before a refusal.
bool RunRefusingFrom(std::size_t allowed, const std::function<void()>& step)
{
    gAllowed = allowed;
    gRefusing = true;
    try {
        step();
    } catch (const std::bad_alloc&) {
        gRefusing = false;
        return false;
    } catch (...) {
        gRefusing = false;
        throw;
    }
    gRefusing = false;
    return true;
}

// Runs `step` with allocation `allowed` + 1 refused, and only that one; whether the step ran without it being
// refused (it made fewer allocations).
bool RunRefusingOnly(std::size_t allowed, const std::function<void()>& step)
{
    gRefusingOnce = true;
    gAllowed = allowed;
    gRefusing = true;
    try {
        step();
    } catch (...) {
        gRefusing = false;
        gRefusingOnce = false;
        throw;
    }
    const bool ran = gRefusing;
    gRefusing = false;
    gRefusingOnce = false;
    return ran;
}

TEST(OutOfMemoryTest, EveryAllocationOfASaveALoadOrADumpCanFailAndNothingIsLost)
{
    host::driver::Driver driver;
    host::driver::Documents docs(driver);
    host::driver::Styles styles(driver);
    // Another open document, which must come through as it was.
    IDataBase* other = docs.New("Other", 300, 400);
    docs.AddSpread(1);
    docs.AddRectangle(1, PMRect(10, 10, 60, 40));
    const std::string otherDump = host::doc::AsDocument(other)->Dump();

    // A document of every kind of value a file holds: a table, styled text with overrides, a swatch, a group.
    docs.New("Book", 300, 400);
    docs.AddSpread(1);
    const UID frame = docs.AddTextFrame(1, PMRect(10, 10, 290, 390), "汉字 text\rsecond");
    const UID story = docs.StoryOf(frame);
    host::driver::Tables(driver).InsertGrid(story, 2, {"a|b", "c|d"});
    styles.SetLocal(story, 0, 2, "ruby-string", "hàn zì");
    styles.SetLocal(story, 3, 6, "point-size", "14");
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    styles.SetAttribute(emphasis, "point-size", "18");
    styles.Apply(story, 7, 9, emphasis, false);
    styles.CreateSwatch("Teal", "rgb", {0, 0.5, 0.5});
    docs.Group({docs.AddRectangle(1, PMRect(10, 10, 60, 40)), docs.AddEllipse(1, PMRect(70, 10, 90, 40))});

    const fs::path folder = Folder("every allocation");
    const fs::path file = folder / "book.doc";
    docs.Save(file);
    const std::string saved = Read(file);
    const std::string dump = docs.Dump();
    const int32 open = docs.OpenCount();

    struct Step {
        const char* name;
        std::function<void()> run;
        std::function<void()> undo;  // once it ran: what puts the documents back
    };
    const Step steps[] = {
        {"save", [&] { docs.Save(file); }, [] {}},
        {"load", [&] { docs.Load(file); }, [&] { docs.Close(); }},
        {"dump", [&] { (void)docs.Dump(); }, [] {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        std::size_t allowed = 0;
        while (!RunRefusingFrom(allowed, step.run)) {
            SCOPED_TRACE("the allocation refused: " + std::to_string(allowed + 1));
            ASSERT_EQ(Read(file), saved);
            ASSERT_EQ(Names(folder), std::set<std::string>{"book.doc"}) << "no temporary is left";
            ASSERT_EQ(docs.OpenCount(), open);
            ASSERT_EQ(docs.Dump(), dump);
            ASSERT_EQ(host::doc::AsDocument(other)->Dump(), otherDump);
            ++allowed;
        }
        EXPECT_GT(allowed, 0u) << "the step allocates";
        // Once memory suffices, the step does its work.
        EXPECT_EQ(Read(file), saved);
        if (std::string(step.name) == "load") EXPECT_EQ(docs.Dump(), dump);
        step.undo();
        EXPECT_EQ(docs.OpenCount(), open);
    }
    EXPECT_EQ(host::doc::Document::ReadFile(saved, "again")->Dump(), dump);
}

// A command inside an open sequence edits its stories in place, each edit journaled, so that it can be put back
// should it fail: every allocation of such a command is made to fail in turn, alone. Each time the command fails whole
// (the document as the sequence's earlier command left it, the journal holding nothing of the failed one), undoing
// the sequence gives back the document before it, redoing gives back its earlier command, and rolling back to the
// mark gives back the document before the sequence.
TEST(OutOfMemoryTest, EveryAllocationOfJournaledEditsInASequenceCanFailAndEachIsPutBackWhole)
{
    // The records, the nodes of their lists and the text come from the pool: its allocations count with the
    // program's.
    const PoolAllocationsCount counting;
    host::driver::Driver driver;
    host::driver::Documents docs(driver);
    const UID story = NewBookWithStory(docs, "汉字 text\rsecond paragraph");
    host::doc::Document& doc = *host::doc::AsDocument(docs.Front());
    const std::string start = docs.Dump();
    // Edits of the story's text, runs and paragraph runs, several to a command, each journaled.
    const auto edits = [&](ICommand&) {
        ErrorCode err = doc.InsertText(story, 0, U"first ");
        if (err == kSuccess) err = doc.DeleteText(story, 8, 3);
        if (err == kSuccess) err = doc.InsertText(story, 12, U"中间 middle");
        if (err != kSuccess) return err;
        const host::styles::Status set = host::styles::ApplyOverrides(doc, story, 2, 9, kCharAttrStrandBoss,
                                                                        {{kTextAttrPointSizeBoss.Get(), host::styles::AttrValue::Real(14)}});
        const host::styles::Status para = host::styles::ApplyOverrides(doc, story, 0, 1, kParaAttrStrandBoss,
                                                                         {{kTextAttrSkewBoss.Get(), host::styles::AttrValue::Real(5)}});
        if (!set.ok() || !para.ok()) return kFailure;
        return doc.InsertText(story, 4, U"\r");
    };
    std::size_t allowed = 0;
    for (bool done = false; !done; ++allowed) {
        SCOPED_TRACE("the allocation refused: " + std::to_string(allowed + 1));
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        ASSERT_EQ(host::doc::ProcessHostCommand(kCommandBoss, "Earlier", [&](ICommand&) { return doc.InsertText(story, 2, U"earlier "); }), kSuccess);
        const std::string earlier = docs.Dump();
        ErrorCode result = kFailure;
        // Memory may run out making the command (the caller is told by the exception) or in it (by its result).
        done = RunRefusingOnly(allowed, [&] {
            try {
                result = host::doc::ProcessHostCommand(kCommandBoss, "Edits", edits);
            } catch (const std::bad_alloc&) {
                result = kOutOfMemoryError;
            }
        });
        if (!done) {
            ASSERT_EQ(result, kOutOfMemoryError);
            ASSERT_EQ(docs.Dump(), earlier) << "the failed command is put back whole";
            // Once more, whole: the journal holds nothing of the failed one to take back with it.
            ASSERT_EQ(host::doc::ProcessHostCommand(kCommandBoss, "Edits", edits), kSuccess);
        }
        const std::string edited = docs.Dump();
        CmdUtils::EndCommandSequence(seq);
        ASSERT_TRUE(docs.Undo());
        ASSERT_EQ(docs.Dump(), start);
        ASSERT_TRUE(docs.Redo());
        ASSERT_EQ(docs.Dump(), edited);
        ASSERT_TRUE(docs.Undo());
        // Rolled back to its mark: as before the sequence.
        IAbortableCmdSeq* again = CmdUtils::BeginAbortableCmdSeq();
        const SequenceMark atStart = CmdUtils::SetSequenceMark(again);
        ASSERT_EQ(host::doc::ProcessHostCommand(kCommandBoss, "Earlier", [&](ICommand&) { return doc.InsertText(story, 2, U"earlier "); }), kSuccess);
        RunRefusingOnly(allowed, [&] {
            try {
                host::doc::ProcessHostCommand(kCommandBoss, "Edits", edits);
            } catch (const std::bad_alloc&) {
            }
        });
        ASSERT_EQ(CmdUtils::RollBackCommandSequence(again, atStart), kSuccess);
        CmdUtils::EndCommandSequence(again);
        ASSERT_EQ(docs.Dump(), start);
        (void)mark;
    }
    EXPECT_GT(allowed, 1u) << "the command allocates";
}

// Every allocation of a change-all refused in turn, alone: the change-all either changes every match or fails
// saying that memory ran out (or, before its command is made, by the exception), and the document is as it was.
TEST(OutOfMemoryTest, AChangeAllThatRunsOutOfMemorySaysSoAtEveryAllocation)
{
    const PoolAllocationsCount counting;
    host::driver::Driver driver;
    host::driver::Documents docs(driver);
    const UID story = NewBookWithStory(docs, "tea and rice, tea and 茶\rtea");
    const std::string before = docs.Dump();
    host::driver::FindRequest request;
    request.find = "tea";
    request.change = "green tea";
    std::size_t allowed = 0;
    int32 changed = 0;
    for (bool done = false; !done; ++allowed) {
        SCOPED_TRACE("the allocation refused: " + std::to_string(allowed + 1));
        std::string error;
        done = RunRefusingOnly(allowed, [&] {
            try {
                changed = host::driver::ChangeAll(driver, story, request);
            } catch (const std::bad_alloc&) {
                error = "bad_alloc";
            } catch (const host::doc::HostDocError& e) {
                error = e.what();
            }
        });
        if (done) break;
        ASSERT_TRUE(error == "bad_alloc" || error.find("memory ran out") != std::string::npos) << error;
        ASSERT_EQ(docs.Text(story), "tea and rice, tea and 茶\rtea\r") << error;
        ASSERT_EQ(docs.Dump(), before);
    }
    EXPECT_EQ(changed, 3);
    EXPECT_GT(allowed, 1u) << "the change-all allocates";
}

// Runs `text` as a scenario in `folder` (its output in folder/out): the error, or "" when it ran.
std::string RunScenario(host::driver::Driver& driver, const fs::path& folder, const std::string& text)
{
    const fs::path file = folder / "case.scn";
    std::ofstream(file) << text;
    std::ostringstream log;
    try {
        host::runner::RunScenario(driver, file, folder / "out", log);
    } catch (const host::runner::ScenarioError& e) {
        return e.what();
    }
    return "";
}

// Loads, dumps and saves a table of 316 x 316 cells with the process's address space held to a few MiB more than
// it has (far less than loading or dumping the table needs); the exit status tells what went wrong, each thing
// wrong also printed.
int RunLimited()
{
    host::driver::Driver driver;
    host::driver::Documents docs(driver);
    const fs::path folder = Folder("limited");
    const std::string made = RunScenario(driver, folder,
                                         "new-document Other\nadd-spread 1\nrectangle 1 5 5 20 20\n"
                                         "new-document Big\nadd-spread 1\ntext-frame 1 10 10 500 700 \"x\" as f\n"
                                         "table-insert @f 0 316 316 as t\nsave big.doc\n");
    if (!made.empty()) {
        std::fprintf(stderr, "setup: %s\n", made.c_str());
        return 3;
    }
    const fs::path file = folder / "out" / "big.doc";
    const std::string saved = Read(file);
    const std::string bigDump = docs.Dump();
    IDataBase* other = docs.Named("Other");
    const std::string otherDump = host::doc::AsDocument(other)->Dump();

    galley::test::LimitAddressSpace(std::size_t(4) << 20);
    std::string errors[3];
    const char* stepsRun[] = {"load-document big.doc", "dump", "save big.doc"};
    for (int i = 0; i < 3; ++i) errors[i] = RunScenario(driver, folder, std::string(stepsRun[i]) + "\n");
    galley::test::LiftAddressSpaceLimit();

    int failed = 0;
    const auto expect = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::fprintf(stderr, "%s\n", what.c_str());
            ++failed;
        }
    };
    for (int i = 0; i < 2; ++i) {
        const std::string step = std::string(stepsRun[i]).substr(0, std::string(stepsRun[i]).find(' '));
        expect(errors[i] == "case.scn:1: step \"" + step + "\" ran out of memory; the front document is as it was before the step",
               "step " + step + ": " + errors[i]);
    }
    // The save needs little room of its own: it either saves or runs out of memory; the file holds the
    // same document either way.
    expect(errors[2].empty() || errors[2].find("ran out of memory") != std::string::npos, "save: " + errors[2]);
    expect(Read(file) == saved, "the saved file changed");
    expect(docs.OpenCount() == 2, "documents opened or closed: " + std::to_string(docs.OpenCount()));
    expect(docs.Dump() == bigDump, "the big document changed");
    expect(host::doc::AsDocument(other)->Dump() == otherDump, "the other document changed");
    // And the run goes on.
    const std::string after = RunScenario(driver, folder, "load-document big.doc\n");
    expect(after.empty() && docs.Dump() == bigDump, "loading after the limit: " + after);
    return failed == 0 ? 0 : 4;
}

TEST(OutOfMemoryTest, AStepThatRunsOutOfMemorySaysSoAndTheRunGoesOnWithEveryDocumentAsItWas)
{
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's allocator ends the process when memory runs out";
    // In a child process, so that the limit holds it alone.
    EXPECT_EXIT(std::exit(RunLimited()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
