// Running work functions in named, abortable sequences.
#include <stdexcept>

#include "common/CommandSequence.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "tests/host/DocumentFixture.h"

namespace {

// Runs work through the sequence helpers, then judges the result by the document's dump, its
// history and the number of open sequences. Work that returns 0 keeps its changes as one step,
// while any other result or an exception restores the document. The fixture starts with two items
// whose creation leaves no history entry, which the checks for an empty history rely on. The last
// test runs without a document.
class CommandSequenceTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        rect = docs.AddRectangle(1, PMRect(10, 10, 60, 40));
        oval = docs.AddEllipse(2, PMRect(10, 10, 60, 40));
    }
    ErrorCode Delete(UID item)
    {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
        cmd->SetItemList(UIDList(Ref(item)));
        return CmdUtils::ProcessCommand(cmd.get());
    }
    UID rect, oval;
};

TEST_F(CommandSequenceTest, SuccessKeepsTheChangesAsOneNamedStep)
{
    // Two commands must end up as one history entry. A failed delete would return 1 and roll both
    // back.
    RunInCommandSequence([&] { return Delete(rect) == kSuccess && Delete(oval) == kSuccess ? 0 : 1; }, "Clear Space");
    EXPECT_FALSE(db->IsValidUID(rect));
    EXPECT_FALSE(db->IsValidUID(oval));
    EXPECT_EQ(docs.History(), std::vector<std::string>{"Clear Space"});
    EXPECT_EQ(docs.OpenSequences(), 0);
}

TEST_F(CommandSequenceTest, WorkThatChangesNothingLeavesNoStep)
{
    const std::string before = docs.Dump();
    RunInCommandSequence([] { return 0; }, "Nothing");
    EXPECT_TRUE(docs.History().empty());
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(CommandSequenceTest, AnyNonZeroResultRollsEverythingBack)
{
    // The rounds share one document, so deleting rect again works only if the round before
    // restored it.
    for (int code : {1, 4, -7}) {
        SCOPED_TRACE(code);
        const std::string before = docs.Dump();
        RunInSequenceAfterIdentityTransform([&] {
            Delete(rect);
            docs.AddRectangle(1, PMRect(0, 0, 5, 5));
            return code;
        }, "Fails");
        EXPECT_EQ(docs.Dump(), before);
        EXPECT_TRUE(docs.History().empty());
        EXPECT_EQ(docs.OpenSequences(), 0);
    }
}

TEST_F(CommandSequenceTest, ThrowingWorkIsRolledBackAndNeverLeavesTheSequenceOpen)
{
    const std::string before = docs.Dump();
    // The lambda has no return statement, so without the explicit int its type would be void.
    EXPECT_THROW(RunInCommandSequence([&]() -> int {
        Delete(rect);
        throw std::runtime_error("broken");
    }, "Throws"), std::runtime_error);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(docs.OpenSequences(), 0);
    EXPECT_TRUE(docs.History().empty());
}

TEST_F(CommandSequenceTest, IdentityTransformMovesNothing)
{
    const std::string before = docs.Dump();
    RunInSequenceAfterIdentityTransform([] { return 0; }, "Identity");
    EXPECT_EQ(docs.Dump(), before);
    // The transform must not show up as a step either.
    EXPECT_TRUE(docs.History().empty());
}

TEST(CommandSequenceWithoutDocument, IdentityTransformDoesNothing)
{
    host::driver::Driver driver;
    ApplyIdentityTransformToFirstSpread();
    int calls = 0;
    // The comma counts the call and then returns 0: the work must run once even without a
    // document.
    RunInCommandSequence([&] { return ++calls, 0; }, "No document");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(driver.LiveReferences(), 0);
}

}  // namespace
