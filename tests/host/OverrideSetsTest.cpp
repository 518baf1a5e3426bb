// The table of interned override sets drops the sets no run uses any more (closed documents, dropped undo and
// redo steps) and keeps every set something can still bring back: a document, its undo and redo steps, a
// sequence mark, a kept state, a buffer of runs, a command not processed yet. A set dropped too early is read
// after it was freed, which AddressSanitizer reports.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "DocumentFixture.h"
#include "document/Document.h"
#include "host/core/CreateObject.h"
#include "host/document/ITextModel.h"
#include "host/styles/ITextAttributes.h"
#include "host/styles/StyleIDs.h"
#include "attributes/AttrValue.h"
#include "document/KnownLists.h"
#include "document/StyleModel.h"

namespace {

using host::doc::KeptOverrides;
using host::doc::OverrideMap;
using host::doc::Overrides;
using DocRun = host::doc::Run;
using host::doc::RunList;

// A value of the tests of sets alone: the text given, as a string value.
host::styles::AttrValue V(std::string_view text) { return host::styles::AttrValue::String(WideString(text)); }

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
    const DocRun& kept = state.records[keptStory.Get()]->Lists().strands.at(kCharAttrStrandBoss.Get())[0];
    EXPECT_EQ(kept.overrides.Map(), (OverrideMap{{kTextAttrPointSizeBoss.Get(), *host::styles::ParseValue(kTextAttrPointSizeBoss, "22.5")}}));

    // A buffer of runs outside every document.
    RunList buffer{DocRun{3, UID(), Overrides::Intern({{901, V("buffered")}})}};
    Overrides::Collect();
    EXPECT_EQ(buffer[0].overrides.Map(), (OverrideMap{{901, V("buffered")}}));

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

TEST_F(OverrideSetsTest, ACommandKeepsItsValuesWhileLaterListsTurnTheListMemoOver)
{
    // The runs the command meets have a value of their own: it reads which classes its values set as well.
    SetSize(story, 4, 8, "9.5");
    InterfacePtr<ITextModelCmds> cmds(Ref(story), UseDefaultIID());
    auto sizeCommand = [&](double points, int32 at) {
        InterfacePtr<IAttrRealValue> size(CreateObject2<IAttrRealValue>(kTextAttrPointSizeBoss));
        size->Set(points);
        InterfacePtr<ITextAttribute> attr(size.get(), UseDefaultIID());
        auto list = AttributeBossListPtr(new AttributeBossList);
        EXPECT_TRUE(list->ApplyAttribute(attr.get()));
        return InterfacePtr<ICommand>(cmds->ApplyCmd(at, 2, list, kCharAttrStrandBoss));
    };
    InterfacePtr<ICommand> first = sizeCommand(23.5, 5);
    // Lists of as many other values as the memo of lists holds twice over, made and dropped.
    for (int i = 0; i < 5000; ++i) sizeCommand(30 + i / 64.0, 0);
    Overrides::Collect();
    ASSERT_EQ(CmdUtils::ProcessCommand(first.get()), kSuccess);
    EXPECT_EQ(styles.Effective(story, 5, "point-size"), "23.5");
    EXPECT_EQ(styles.Effective(story, 6, "point-size"), "23.5");
    EXPECT_EQ(styles.Effective(story, 7, "point-size"), "9.5");
    // A list met again after the turnover is made anew and applies as the first one did.
    ASSERT_EQ(CmdUtils::ProcessCommand(sizeCommand(23.5, 0).get()), kSuccess);
    EXPECT_EQ(styles.Effective(story, 0, "point-size"), "23.5");
}

TEST_F(OverrideSetsTest, MergesNamingADroppedSetAreForgotten)
{
    const OverrideMap a{{1, V("a")}}, b{{2, V("b")}}, both{{1, V("a")}, {2, V("b")}};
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
    const OverrideMap a{{1, V("moved")}};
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

TEST_F(OverrideSetsTest, HandlesOfDroppedSetsGoToNewSetsWithoutTouchingKeptOnes)
{
    const OverrideMap a{{1, V("kept")}}, b{{2, V("dropped")}}, ab{{1, V("kept")}, {2, V("dropped")}};
    const OverrideMap c1{{2, V("new one")}}, c2{{3, V("new two")}};
    Overrides::Collect();
    KeptOverrides keptA(Overrides::Intern(a));
    // A set and its merge with the kept one, held by nothing past the collection.
    const uint32 droppedB = Overrides::Intern(b).Id();
    const uint32 droppedAB = Overrides::Merged(keptA.Get(), Overrides::Intern(b)).Id();
    ASSERT_EQ(Overrides::Merged(keptA.Get(), Overrides::Intern(b)).Map(), ab);
    Overrides::Collect();

    // Both handles are given to the next sets made, and mean those sets now.
    const Overrides first = Overrides::Intern(c1), second = Overrides::Intern(c2);
    ASSERT_EQ((std::set<uint32>{first.Id(), second.Id()}), (std::set<uint32>{droppedB, droppedAB}));
    EXPECT_EQ(first.Map(), c1);
    EXPECT_EQ(second.Map(), c2);
    EXPECT_EQ(Overrides::Intern(c1), first);
    // The merge remembered for the old set under the reused handle is not given for the new one.
    EXPECT_EQ(Overrides::Merged(keptA.Get(), first).Map(), (OverrideMap{{1, V("kept")}, {2, V("new one")}}));
    EXPECT_EQ(Overrides::Merged(keptA.Get(), second).Map(), (OverrideMap{{1, V("kept")}, {3, V("new two")}}));
    // The kept set is untouched and still found by its values.
    EXPECT_EQ(keptA.Get().Map(), a);
    EXPECT_EQ(Overrides::Intern(a), keptA.Get());
    EXPECT_NE(Overrides::Intern(b), keptA.Get());
}

// A run keeps its own overrides under the values applied over it unless the values set every class of them. The
// answer is kept for the set a command met last; a collection gives that set's handle to another set, which is
// asked again.
TEST_F(OverrideSetsTest, AHandleGivenToAnotherSetIsAskedAgainWhetherTheValuesCoverIt)
{
    namespace styles = host::styles;
    host::doc::Document& doc = *host::doc::AsDocument(db);
    const uint32 size = kTextAttrPointSizeBoss.Get(), xScale = kTextAttrXScaleBoss.Get(), yScale = kTextAttrYScaleBoss.Get();
    const KeptOverrides values(Overrides::Intern({{size, styles::AttrValue::Real(12)}, {xScale, styles::AttrValue::Real(1.5)}}));
    styles::CheckedValues checked;
    checked.inPlace = 2;
    checked.few[0] = size;
    checked.few[1] = xScale;
    auto own = [&](int32 at) { return host::doc::RunAt(doc.Get(story)->Lists().strands.at(kCharAttrStrandBoss.Get()), at)->overrides; };
    auto apply = [&](int32 at, int32 count, const OverrideMap& map) {
        ASSERT_TRUE(styles::ApplyOverrides(doc, story, at, count, kCharAttrStrandBoss, map).ok());
    };

    Overrides::Collect();
    const OverrideMap sized{{size, styles::AttrValue::Real(10)}};
    apply(0, 8, sized);
    const uint32 handle = own(0).Id();
    ASSERT_TRUE(styles::ApplyOverrides(doc, story, 0, 1, kCharAttrStrandBoss, values.Get(), &checked).ok());
    EXPECT_EQ(own(0), values.Get());  // covered: the size is the values' own

    // No run holds the sized set any more: the next set made takes its handle.
    ASSERT_TRUE(styles::ClearOverrides(doc, story, 0, 8, kCharAttrStrandBoss, {}).ok());
    Overrides::Collect();
    const OverrideMap scaled{{yScale, styles::AttrValue::Real(2)}};
    apply(0, 8, scaled);
    ASSERT_EQ(own(0).Id(), handle);
    ASSERT_TRUE(styles::ApplyOverrides(doc, story, 1, 1, kCharAttrStrandBoss, values.Get(), &checked).ok());
    EXPECT_EQ(own(1).Map(), (OverrideMap{{size, styles::AttrValue::Real(12)}, {xScale, styles::AttrValue::Real(1.5)}, {yScale, styles::AttrValue::Real(2)}}));
    EXPECT_EQ(own(2).Map(), scaled);
}

TEST_F(OverrideSetsTest, ARunListIsReadOnAnotherThreadWhileSetsAreMade)
{
    // Runs of sets made before the reader starts, read while this thread makes many more (the table of sets
    // grows several times over under the reader).
    std::vector<OverrideMap> values;
    RunList runs;
    for (uint32 i = 0; i < 300; ++i) {
        values.push_back({{7, V("read " + std::to_string(i))}});
        runs.push_back(DocRun{1, UID(), Overrides::Intern(values.back())});
    }
    std::atomic<bool> stop{false};
    std::size_t wrong = 0, passes = 0;
    std::thread reader([&] {
        do {
            for (std::size_t i = 0; i < values.size(); ++i) wrong += runs[i].overrides.Map() != values[i];
            ++passes;
        } while (!stop.load());
    });
    std::vector<KeptOverrides> made;
    for (uint32 i = 0; i < 20000; ++i) made.emplace_back(Overrides::Intern({{8, V("made " + std::to_string(i))}}));
    stop = true;
    reader.join();
    EXPECT_GT(passes, 0u);
    EXPECT_EQ(wrong, 0u);
    for (uint32 i = 0; i < made.size(); i += 997) EXPECT_EQ(made[i].Get().Map(), (OverrideMap{{8, V("made " + std::to_string(i))}}));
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

// Commands of attribute lists find the set of a list's values by the values the list holds: lists that differ
// in a class, a type, one value or a string's length must never share a set, and a list changed after its
// command was made must not change what the command applies.
namespace {
void AddShort(AttributeBossList& list, ClassID cls, int16 value)
{
    InterfacePtr<IAttrBoolValue> object(CreateObject2<IAttrBoolValue>(cls, IID_IATTRBOOLVALUE));
    object->Set(value);
    ASSERT_TRUE(list.ApplyAttribute(object.get()));
}
void AddReal(AttributeBossList& list, ClassID cls, double value)
{
    InterfacePtr<IAttrRealValue> object(CreateObject2<IAttrRealValue>(cls, IID_IATTRREALVALUE));
    object->Set(value);
    ASSERT_TRUE(list.ApplyAttribute(object.get()));
}
IAttrStringValue* AddString(AttributeBossList& list, ClassID cls, const char* value, PMIID iid = IID_IATTRSTRINGVALUE)
{
    InterfacePtr<IAttrStringValue> object(CreateObject2<IAttrStringValue>(cls, iid));
    object->Set(WideString(value));
    EXPECT_TRUE(list.ApplyAttribute(object.get()));
    return object.get();  // the list holds it
}
void AddUID(AttributeBossList& list, ClassID cls, UID value)
{
    InterfacePtr<IAttrUIDValue> object(CreateObject2<IAttrUIDValue>(cls, IID_IATTRUIDVALUE));
    object->Set(value);
    ASSERT_TRUE(list.ApplyAttribute(object.get()));
}
ErrorCode ApplyList(IDataBase* db, UID story, int32 at, const AttributeBossListPtr& list)
{
    InterfacePtr<ITextModelCmds> cmds(UIDRef(db, story), UseDefaultIID());
    InterfacePtr<ICommand> cmd(cmds->ApplyCmd(at, 1, list, kCharAttrStrandBoss));
    return cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
}
}  // namespace

TEST_F(OverrideSetsTest, ListsAlikeButForOneValueApplyEachTheirOwn)
{
    const UID text = docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 0, 200, 300), "abcdefghijklmnopqrstuvwxyz"));
    struct Case {
        std::function<void(AttributeBossList&)> fill;
        std::map<std::string, std::string> expected;  // attribute → effective value
    };
    const std::vector<Case> cases = {
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōng"); },
         {{"ruby", "1"}, {"ruby-string", "\"zhōng\""}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 0); AddString(l, kTextAttrRubyStringBoss, "zhōng"); },
         {{"ruby", "0"}, {"ruby-string", "\"zhōng\""}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōn"); },
         {{"ruby", "1"}, {"ruby-string", "\"zhōn\""}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, ""); },
         {{"ruby", "1"}, {"ruby-string", "\"\""}}},
        // Long texts alike but for their last character.
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōng huá rén mín"); },
         {{"ruby-string", "\"zhōng huá rén mín\""}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōng huá rén mīn"); },
         {{"ruby-string", "\"zhōng huá rén mīn\""}}},
        {[](auto& l) { AddString(l, kTextAttrFontStyleBoss, "zhōng", IID_IATTRFONTSTYLEVALUE); },
         {{"font-style", "\"zhōng\""}, {"ruby-string", "\"\""}}},
        {[](auto& l) { AddReal(l, kTextAttrPointSizeBoss, 12); }, {{"point-size", "12"}}},
        {[](auto& l) { AddReal(l, kTextAttrPointSizeBoss, 1.25); }, {{"point-size", "1.25"}}},
        {[](auto& l) { AddReal(l, kTextAttrXScaleBoss, 1.25); }, {{"x-scale", "1.25"}}},
    };
    // Twice over: the second round finds every list met in the first.
    for (std::size_t round = 0; round < 2; ++round) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            auto list = AttributeBossListPtr(new AttributeBossList);
            cases[k].fill(*list);
            ASSERT_EQ(ApplyList(db, text, static_cast<int32>(round * cases.size() + k), list), kSuccess) << "case " << k;
        }
    }
    for (std::size_t round = 0; round < 2; ++round) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            for (const auto& [attribute, value] : cases[k].expected) {
                EXPECT_EQ(styles.Effective(text, static_cast<int32>(round * cases.size() + k), attribute), value)
                    << "case " << k << ", round " << round << ", " << attribute;
            }
        }
    }

    // Values put over a character's own: those of other classes stay, those of the same classes give way.
    auto over = AttributeBossListPtr(new AttributeBossList);
    AddShort(*over, kTextAttrRubyFlagBoss, 1);
    AddString(*over, kTextAttrRubyStringBoss, "rén");
    const int32 scaled = static_cast<int32>(cases.size() - 1);
    ASSERT_EQ(ApplyList(db, text, scaled, over), kSuccess);
    ASSERT_EQ(ApplyList(db, text, 0, over), kSuccess);
    EXPECT_EQ(styles.Effective(text, scaled, "x-scale"), "1.25");
    EXPECT_EQ(styles.Effective(text, scaled, "ruby-string"), "\"rén\"");
    EXPECT_EQ(styles.Effective(text, 0, "ruby-string"), "\"rén\"");
    // The same with more classes than a command holds in place.
    auto more = AttributeBossListPtr(new AttributeBossList);
    AddShort(*more, kTextAttrRubyFlagBoss, 1);
    AddString(*more, kTextAttrRubyStringBoss, "mín");
    AddReal(*more, kTextAttrPointSizeBoss, 9);
    ASSERT_EQ(ApplyList(db, text, scaled, more), kSuccess);
    ASSERT_EQ(ApplyList(db, text, 0, more), kSuccess);
    for (const int32 at : {scaled, 0}) {
        EXPECT_EQ(styles.Effective(text, at, "ruby-string"), "\"mín\"") << at;
        EXPECT_EQ(styles.Effective(text, at, "point-size"), "9") << at;
    }
    EXPECT_EQ(styles.Effective(text, scaled, "x-scale"), "1.25");

    // One list changed between the commands made of it, which are processed the other way round.
    auto list = AttributeBossListPtr(new AttributeBossList);
    IAttrStringValue* reading = AddString(*list, kTextAttrRubyStringBoss, "guó");
    InterfacePtr<ITextModelCmds> cmds(Ref(text), UseDefaultIID());
    InterfacePtr<ICommand> first(cmds->ApplyCmd(20, 1, list, kCharAttrStrandBoss));
    reading->Set(WideString("zhōng"));
    InterfacePtr<ICommand> second(cmds->ApplyCmd(21, 1, list, kCharAttrStrandBoss));
    reading->Set(WideString("rén"));
    ASSERT_EQ(CmdUtils::ProcessCommand(second.get()), kSuccess);
    ASSERT_EQ(CmdUtils::ProcessCommand(first.get()), kSuccess);
    EXPECT_EQ(styles.Effective(text, 20, "ruby-string"), "\"guó\"");
    EXPECT_EQ(styles.Effective(text, 21, "ruby-string"), "\"zhōng\"");

    // One list whose objects change between commands: an object put in place of another of its class, then one
    // taken out and another added.
    auto changing = AttributeBossListPtr(new AttributeBossList);
    AddString(*changing, kTextAttrRubyStringBoss, "a");
    ASSERT_EQ(ApplyList(db, text, 22, changing), kSuccess);
    AddString(*changing, kTextAttrRubyStringBoss, "b");
    ASSERT_EQ(ApplyList(db, text, 23, changing), kSuccess);
    changing->RemoveAttribute(kTextAttrRubyStringBoss);
    AddReal(*changing, kTextAttrPointSizeBoss, 7);
    ASSERT_EQ(ApplyList(db, text, 24, changing), kSuccess);
    EXPECT_EQ(styles.Effective(text, 22, "ruby-string"), "\"a\"");
    EXPECT_EQ(styles.Effective(text, 23, "ruby-string"), "\"b\"");
    EXPECT_EQ(styles.Effective(text, 24, "ruby-string"), "\"\"");
    EXPECT_EQ(styles.Effective(text, 24, "point-size"), "7");

    // A set no run holds any more goes, and a list of its values met again brings it back.
    styles.ClearLocal(text, 0, 26, "");
    Overrides::Collect();
    auto again = AttributeBossListPtr(new AttributeBossList);
    AddString(*again, kTextAttrRubyStringBoss, "guó");
    ASSERT_EQ(ApplyList(db, text, 3, again), kSuccess);
    EXPECT_EQ(styles.Effective(text, 3, "ruby-string"), "\"guó\"");
}

TEST_F(OverrideSetsTest, OneListSetToTextsAlikeButForTheirLastUnitOrLengthAppliesEach)
{
    // Texts about the lengths where a text's units fill a word, each unlike the one before only in its last unit
    // or its length (a trailing U+0000 included), set one after another into the string object of one list.
    const std::vector<std::u16string> texts = {u"a",    u"b",    u"ab",    std::u16string(u"ab\0", 3), u"abc",
                                               u"abd",  u"abcd", u"abce",  u"abcde",  u"abcdf",
                                               u"abcdefgh", u"abcdefgi", u"abcdefghi", u"abcdefghj"};
    const std::size_t n = texts.size();
    const UID text = docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 0, 200, 300), std::string(2 * n, 'x')));
    auto list = AttributeBossListPtr(new AttributeBossList);
    AddShort(*list, kTextAttrRubyFlagBoss, 1);
    IAttrStringValue* reading = AddString(*list, kTextAttrRubyStringBoss, "");
    // Twice over, the second time the other way round: the second round finds each text met in the first.
    const auto textAt = [&](std::size_t k) -> const std::u16string& { return texts[k < n ? k : 2 * n - 1 - k]; };
    for (std::size_t k = 0; k < 2 * n; ++k) {
        reading->Set(WideString(textAt(k)));
        ASSERT_EQ(ApplyList(db, text, static_cast<int32>(k), list), kSuccess) << k;
    }
    for (std::size_t k = 0; k < 2 * n; ++k) {
        std::string expected = "\"";
        host::unicode::AppendUTF8(expected, textAt(k));
        expected += "\"";
        EXPECT_EQ(styles.Effective(text, static_cast<int32>(k), "ruby-string"), expected) << k;
    }
}

// With one hash for every list, every list lies in one probe sequence of the memo of lists, and only the
// comparison of their entries tells them apart: lists alike but for one class, one value, a string's last unit or
// length, a real's last bit or one entry more must each find their own values.
TEST_F(OverrideSetsTest, TheMemoOfListsTellsListsApartByTheirEntriesAlone)
{
    using host::styles::AttrValue;
    host::styles::KnownLists known([](const uint64*, std::size_t) -> uint64 { return 0x5EED; });
    const host::doc::Document& doc = *host::doc::AsDocument(db);
    const uint32 flag = kTextAttrRubyFlagBoss.Get(), reading = kTextAttrRubyStringBoss.Get(), size = kTextAttrPointSizeBoss.Get();
    const uint32 xScale = kTextAttrXScaleBoss.Get(), yScale = kTextAttrYScaleBoss.Get(), fill = kGraphicAttrFillSwatchBoss.Get();
    const auto s = [](const char* text) { return AttrValue::String(WideString(text)); };
    const double past1 = std::nextafter(1.0, 2.0);
    struct Case {
        std::function<void(AttributeBossList&)> fill;
        OverrideMap values;
    };
    const std::vector<Case> cases = {
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōng"); },
         {{flag, AttrValue::Int16(1)}, {reading, s("zhōng")}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 0); AddString(l, kTextAttrRubyStringBoss, "zhōng"); },
         {{flag, AttrValue::Int16(0)}, {reading, s("zhōng")}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōnh"); },
         {{flag, AttrValue::Int16(1)}, {reading, s("zhōnh")}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōn"); },
         {{flag, AttrValue::Int16(1)}, {reading, s("zhōn")}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōng "); },
         {{flag, AttrValue::Int16(1)}, {reading, s("zhōng ")}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); }, {{flag, AttrValue::Int16(1)}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōng"); AddReal(l, kTextAttrPointSizeBoss, 12); },
         {{flag, AttrValue::Int16(1)}, {reading, s("zhōng")}, {size, AttrValue::Real(12)}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōng"); AddReal(l, kTextAttrPointSizeBoss, 13); },
         {{flag, AttrValue::Int16(1)}, {reading, s("zhōng")}, {size, AttrValue::Real(13)}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōng huá rén mín"); },
         {{flag, AttrValue::Int16(1)}, {reading, s("zhōng huá rén mín")}}},
        {[](auto& l) { AddShort(l, kTextAttrRubyFlagBoss, 1); AddString(l, kTextAttrRubyStringBoss, "zhōng huá rén mīn"); },
         {{flag, AttrValue::Int16(1)}, {reading, s("zhōng huá rén mīn")}}},
        {[](auto& l) { AddReal(l, kTextAttrXScaleBoss, 1); }, {{xScale, AttrValue::Real(1)}}},
        {[&](auto& l) { AddReal(l, kTextAttrXScaleBoss, past1); }, {{xScale, AttrValue::Real(past1)}}},
        {[](auto& l) { AddReal(l, kTextAttrYScaleBoss, 1); }, {{yScale, AttrValue::Real(1)}}},
        {[](auto& l) { AddUID(l, kGraphicAttrFillSwatchBoss, UID(1)); }, {{fill, AttrValue::Uid(UID(1))}}},
        {[](auto& l) { AddUID(l, kGraphicAttrFillSwatchBoss, UID(2)); }, {{fill, AttrValue::Uid(UID(2))}}},
    };
    // Twice over: the second round finds each list met in the first, past all the others in the sequence.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t k = 0; k < cases.size(); ++k) {
            AttributeBossList list;
            cases[k].fill(list);
            const host::styles::KnownList values = known.Of(doc, list);
            ASSERT_TRUE(values.holder) << k;
            EXPECT_EQ(values.set.Map(), cases[k].values) << "case " << k << ", round " << round;
        }
    }

    // One list whose string is set anew between commands, as a tool setting character after character does.
    AttributeBossList list;
    AddShort(list, kTextAttrRubyFlagBoss, 1);
    IAttrStringValue* text = AddString(list, kTextAttrRubyStringBoss, "");
    for (const char* r : {"a", "ab", "abc", "abd", "ab", "a", "abd"}) {
        text->Set(WideString(r));
        EXPECT_EQ(known.Of(doc, list).set.Map(), (OverrideMap{{flag, AttrValue::Int16(1)}, {reading, s(r)}})) << r;
    }
}

TEST_F(OverrideSetsTest, AListIsCheckedAgainstTheDocumentEachCommandLandsIn)
{
    // A value out of range fails each time, the second time as the first.
    const std::string plain = Dump();
    for (int time = 0; time < 2; ++time) {
        auto list = AttributeBossListPtr(new AttributeBossList);
        AddReal(*list, kTextAttrPointSizeBoss, 0.01);
        EXPECT_NE(ApplyList(db, story, 0, list), kSuccess);
        EXPECT_EQ(Dump(), plain);
    }

    // A swatch of one document named in a list applied to another, which has no object of that UID.
    for (int i = 0; i < 4; ++i) docs.AddTextFrame(1, PMRect(0, 0, 50, 50), "x");
    const UID swatch = styles.CreateSwatch("Only here", "rgb", {0.2, 0.4, 0.6});
    auto list = AttributeBossListPtr(new AttributeBossList);
    AddUID(*list, kGraphicAttrFillSwatchBoss, swatch);
    ASSERT_EQ(ApplyList(db, story, 1, list), kSuccess);

    IDataBase* other = docs.New("Other", 300, 400);
    docs.AddSpread(1);
    const UID otherStory = docs.StoryOf(docs.AddTextFrame(1, PMRect(0, 0, 200, 300), "xyz"));
    ASSERT_EQ(host::doc::AsDocument(other)->Get(swatch), nullptr);
    const std::string otherPlain = Dump();
    EXPECT_NE(ApplyList(other, otherStory, 1, list), kSuccess);
    EXPECT_EQ(Dump(), otherPlain);
}
