// The table of interned override sets drops the sets no run uses any more (closed documents, dropped undo and
// redo steps) and keeps every set something can still bring back: a document, its undo and redo steps, a
// sequence mark, a kept state, a buffer of runs, a command not processed yet. A set dropped too early is read
// after it was freed, which AddressSanitizer reports.
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "DocumentFixture.h"
#include "document/Document.h"
#include "host/core/CreateObject.h"
#include "host/document/ITextModel.h"
#include "host/styles/ITextAttributes.h"
#include "host/styles/StyleIDs.h"
#include "styles/AttrValue.h"

namespace {

using host::doc::KeptOverrides;
using host::doc::OverrideMap;
using host::doc::Overrides;
using DocRun = host::doc::Run;
using host::doc::RunList;

class OverrideSetsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        story = docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 0, 200, 300), "abcdefgh"));
    }
    // The sets in the table once every set nothing uses is gone.
    static std::size_t Live()
    {
        Overrides::Collect();
        return Overrides::Count();
    }
    std::string Dump() const { return docs.Dump(); }
    void SetSize(UID s, int32 start, int32 end, const std::string& points) { styles.SetLocal(s, start, end, "point-size", points); }

    UID story;
};

TEST_F(OverrideSetsTest, SetsOfAClosedDocumentGoWithIt)
{
    SetSize(story, 0, 2, "11.25");
    const std::string first = Dump();
    const std::size_t before = Live();

    docs.New("Other", 300, 400);
    docs.AddSpread(1);
    const UID other = docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 0, 200, 300), "xyz"));
    SetSize(other, 0, 2, "13.75");
    styles.SetLocal(other, 1, 3, "x-scale", "1.5");  // merged sets over it
    SetSize(other, 0, 3, "11.25");                     // one the first document uses too
    EXPECT_GT(Live(), before);

    docs.Close();  // collects by itself
    EXPECT_EQ(Overrides::Count(), before);
    EXPECT_EQ(Dump(), first);
}

TEST_F(OverrideSetsTest, UndoAndRedoStepsKeepTheirSetsUntilTheyAreDropped)
{
    const std::string plain = Dump();
    const std::size_t before = Live();

    // Reachable from an undo step only: the text that held it is gone.
    SetSize(story, 2, 5, "17.5");
    const std::string sized = Dump();
    InterfacePtr<ITextModelCmds> cmds(Ref(story), UseDefaultIID());
    InterfacePtr<ICommand> cut(cmds->DeleteCmd(0, 6));
    ASSERT_EQ(CmdUtils::ProcessCommand(cut.get()), kSuccess);
    const std::string cutDump = Dump();
    EXPECT_EQ(Live(), before + 1);
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(Dump(), sized);

    // Reachable from redo steps only.
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(Dump(), plain);
    EXPECT_EQ(Live(), before + 1);
    ASSERT_TRUE(docs.Redo());
    EXPECT_EQ(Dump(), sized);
    ASSERT_TRUE(docs.Redo());
    EXPECT_EQ(Dump(), cutDump);
    EXPECT_EQ(Live(), before + 1);
    ASSERT_TRUE(docs.Undo());
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(Dump(), plain);

    // A new step drops the redo steps, and their set goes.
    SetSize(story, 0, 1, "19.5");
    EXPECT_EQ(Live(), before + 1);
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(Dump(), plain);
    ASSERT_TRUE(docs.Redo());
    EXPECT_FALSE(docs.Redo());
}

TEST_F(OverrideSetsTest, EveryOtherHolderOfRunsKeepsItsSets)
{
    // A sequence mark: the set is in the state marked and nowhere else.
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SetSize(story, 1, 4, "21.5");
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    const std::string marked = Dump();
    styles.ClearLocal(story, 0, 8, "point-size");
    Overrides::Collect();
    ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
    EXPECT_EQ(Dump(), marked);
    CmdUtils::EndCommandSequence(seq);

    // A state kept by its holder after its document closed.
    docs.New("Kept", 300, 400);
    docs.AddSpread(1);
    const UID keptStory = docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 0, 200, 300), "kept"));
    SetSize(keptStory, 0, 2, "22.5");
    const host::doc::State state = host::doc::AsDocument(docs.Front())->Snapshot();
    docs.Close();
    Overrides::Collect();
    const DocRun& kept = state.records[keptStory.Get()]->strands.at(kCharAttrStrandBoss.Get())[0];
    EXPECT_EQ(kept.overrides.Map(), (OverrideMap{{kTextAttrPointSizeBoss.Get(), *host::styles::ParseValue(kTextAttrPointSizeBoss, "22.5")}}));

    // A buffer of runs outside every document.
    RunList buffer{DocRun{3, UID(), Overrides::Intern({{901, "buffered"}})}};
    Overrides::Collect();
    EXPECT_EQ(buffer[0].overrides.Map(), (OverrideMap{{901, "buffered"}}));

    // A command made now and processed after a collection: its values are kept for it.
    InterfacePtr<IAttrRealValue> size(CreateObject2<IAttrRealValue>(kTextAttrPointSizeBoss));
    size->Set(23.5);
    InterfacePtr<ITextAttribute> attr(size.get(), UseDefaultIID());
    auto list = AttributeBossListPtr(new AttributeBossList);
    ASSERT_TRUE(list->ApplyAttribute(attr.get()));
    InterfacePtr<ITextModelCmds> cmds(Ref(story), UseDefaultIID());
    InterfacePtr<ICommand> apply(cmds->ApplyCmd(5, 2, list, kCharAttrStrandBoss));
    Overrides::Collect();
    ASSERT_EQ(CmdUtils::ProcessCommand(apply.get()), kSuccess);
    EXPECT_EQ(styles.Effective(story, 6, "point-size"), "23.5");
}

TEST_F(OverrideSetsTest, MergesNamingADroppedSetAreForgotten)
{
    const OverrideMap a{{1, "a"}}, b{{2, "b"}}, both{{1, "a"}, {2, "b"}};
    const std::size_t before = Live();
    KeptOverrides keptA(Overrides::Intern(a)), keptB(Overrides::Intern(b));
    {
        KeptOverrides copy;
        copy = keptB;
        RunList runs{DocRun{1, UID(), Overrides::Merged(keptA.Get(), copy.Get())}};
        EXPECT_EQ(Live(), before + 3);
    }
    // The merged set went with its runs: merging the two again makes it anew.
    EXPECT_EQ(Live(), before + 2);
    EXPECT_EQ(Overrides::Merged(keptA.Get(), keptB.Get()).Map(), both);
    keptA = KeptOverrides();
    keptB = KeptOverrides();
    EXPECT_EQ(Live(), before);
}

TEST_F(OverrideSetsTest, AMovedHoldKeepsItsSetUntilItsLastOwnerGoes)
{
    const OverrideMap a{{1, "moved"}};
    const std::size_t before = Live();
    std::optional<KeptOverrides> moved;
    {
        KeptOverrides kept(Overrides::Intern(a));
        moved.emplace(std::move(kept));
    }
    // The handle it was moved from went: the set stays.
    EXPECT_EQ(Live(), before + 1);
    EXPECT_EQ(moved->Get().Map(), a);
    KeptOverrides other;
    other = std::move(*moved);
    moved.reset();
    EXPECT_EQ(Live(), before + 1);
    other = KeptOverrides();
    EXPECT_EQ(Live(), before);
}

TEST_F(OverrideSetsTest, TheTableStaysBoundedWhileEditsMakeNewSets)
{
    const std::size_t before = Live();
    std::vector<std::string> dumps;
    constexpr int kEdits = 6000;
    for (int i = 0; i < kEdits; ++i) {
        if (i >= kEdits - 5) dumps.push_back(Dump());
        SetSize(story, i % 8, i % 8 + 1, std::to_string(6 + i / 100.0));
    }
    // Nothing was asked to collect: the commands did it as the table grew.
    EXPECT_LT(Overrides::Count(), before + kEdits / 2);
    while (!dumps.empty()) {
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(Dump(), dumps.back());
        dumps.pop_back();
    }
}

}  // namespace
