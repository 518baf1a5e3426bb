// Commands, sequences, marks, rollback and undo.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "CommandFaults.h"
#include "DocumentFixture.h"
#include "UIDriver.h"
#include "document/DocumentsArea.h"
#include "document/HostCommands.h"
#include "document/Limits.h"
#include "document/StoryEdit.h"
#include "host/core/CreateObject.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/document/ICommand.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/IKeyValueData.h"
#include "host/document/IPageItemUtils.h"
#include "host/document/ITextModel.h"
#include "host/document/IVerticalStory.h"
#include "host/document/Utils.h"
#include "host/styles/ITextAttributes.h"
#include "tests/support/UndoRedo.h"

namespace {

ErrorCode ProcessWithItems(ClassID cls, const UIDList& items)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    if (!cmd) return kFailure;
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
}

// Runs `run` inside one command sequence of that name.
void InSequence(const char* name, const std::function<void()>& run)
{
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    seq->SetName(name);
    run();
    CmdUtils::EndCommandSequence(seq);
}

// Gives [at, at + count) of the story a point size of its own (none: takes the point size off again).
ErrorCode SetPointSize(ITextModel* story, int32 at, int32 count, std::optional<double> size)
{
    InterfacePtr<IAttrRealValue> value(CreateObject2<IAttrRealValue>(kTextAttrPointSizeBoss));
    value->Set(size.value_or(12));
    InterfacePtr<ITextAttribute> attribute(value.get(), UseDefaultIID());
    auto list = AttributeBossListPtr(new AttributeBossList);
    list->ApplyAttribute(attribute.get());
    InterfacePtr<ITextModelCmds> cmds(story, IID_ITEXTMODELCMDS);
    InterfacePtr<ICommand> cmd(size ? cmds->ApplyCmd(at, count, list, kCharAttrStrandBoss)
                                    : cmds->ClearOverridesCmd(at, count, list, kCharAttrStrandBoss));
    return CmdUtils::ProcessCommand(cmd.get());
}

ErrorCode SetKeyedInt16(const UIDRef& item, int32 key, int16 value)
{
    InterfacePtr<IKeyValueData> keyed(item, UseDefaultIID());
    return keyed->SetValue(key, &value, 2);
}

UIDList* NewList(const UIDList& list) { return new (K2Memory::RTLCompatibleNewDelegate(sizeof(UIDList))) UIDList(list); }

ErrorCode Group(const UIDList& items, UID* group = nullptr)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kGroupCmdBoss));
    InterfacePtr<IGroupCmdData> data(cmd.get(), UseDefaultIID());
    data->Set(NewList(items));
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    if (code == kSuccess && group) *group = cmd->GetItemList()->At(0);
    return code;
}

ErrorCode Copy(ClassID cls, const UIDRef& item, const UIDRef& parent)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cls));
    InterfacePtr<ICopyCmdData> data(cmd.get(), UseDefaultIID());
    data->Set(cmd.get(), NewList(UIDList(item)), parent, 0);
    return CmdUtils::ProcessCommand(cmd.get());
}

class CommandsTest : public DocumentFixture {
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        rect = docs.AddRectangle(1, PMRect(10, 10, 110, 60));
        oval = docs.AddEllipse(1, PMRect(10, 100, 110, 160));
        frame = docs.AddTextFrame(2, PMRect(10, 10, 110, 70), "Hello world\rSecond line");
        next = docs.AddTextFrame(3, PMRect(10, 10, 110, 70), "");
        docs.SetKeyedInt16(rect, 77, 5);
        story = docs.StoryOf(frame);
        model.reset(static_cast<ITextModel*>(db->Instantiate(story, IID_ITEXTMODEL)));
    }
    void TearDown() override { model.reset(); }

    // The rectangle's layer with 90 more rectangles on it: its children are a long list.
    UID LayerWithManyItems()
    {
        for (int32 i = 0; i < 90; ++i) docs.AddRectangle(1, PMRect(i, i, i + 10, i + 10));
        InterfacePtr<IHierarchy> item(Ref(rect), UseDefaultIID());
        return item->GetParentUID();
    }
    std::vector<UID> ChildrenOf(UID parent)
    {
        InterfacePtr<IHierarchy> stack(Ref(parent), UseDefaultIID());
        std::vector<UID> now;
        for (int32 n = 0; n < stack->GetChildCount(); ++n) now.push_back(stack->GetChildUID(n));
        return now;
    }

    UID rect, oval, frame, next, story;
    InterfacePtr<ITextModel> model;
};

// Steps below the latest keep their texts as the characters that differ from the step above; however steps go
// (the latest taken, the oldest dropped past the depth, the steps made after a point dropped from the top, from
// the bottom as redo steps lie, or from the middle), every step left gives back its texts whole.
TEST(StepStackTest, StepsGiveBackTheirTextsWholeHoweverStepsGo)
{
    using host::doc::HistoryEntry;
    using host::doc::StepStack;
    using host::doc::State;
    // States of two stories: one typed over in place step by step, one the same through the first steps.
    std::u32string text(2000, U'a');
    std::vector<std::u32string> texts;
    std::vector<State> states;
    for (int k = 0; k < 6; ++k) {
        text[static_cast<std::size_t>(300 * k + 7)] = U'0' + static_cast<char32_t>(k);
        texts.push_back(text);
        State state;
        state.records.resize(3);
        auto story = host::doc::MakeRecord();
        story->EditLists().text = text;
        state.records.Set(1, std::move(story));
        auto other = host::doc::MakeRecord();
        other->EditLists().text = k < 3 ? std::u32string(U"kept") : std::u32string(U"KEPT");
        state.records.Set(2, std::move(other));
        states.push_back(std::move(state));
    }
    const auto textOf = [](const HistoryEntry& e, std::size_t uid) { return e.state.records[uid]->Lists().text.substr(); };
    const auto push = [&](StepStack& steps, int k, uint64 serial, std::size_t depth = 50) {
        steps.Push({PMString("step"), states[static_cast<std::size_t>(k)], serial, {}}, depth);
    };
    const auto popped = [&](StepStack& steps, std::initializer_list<int> expected) {
        for (int k : expected) EXPECT_EQ(textOf(steps.Pop(), 1), texts[static_cast<std::size_t>(k)]) << k;
        EXPECT_TRUE(steps.empty());
    };
    {
        // Taken one by one: each comes back whole.
        StepStack steps;
        for (int k = 0; k < 6; ++k) push(steps, k, static_cast<uint64>(k + 1));
        EXPECT_TRUE(textOf(steps.front(), 1).empty()) << "a step below the latest keeps the whole text";
        for (int k = 5; k >= 0; --k) {
            const HistoryEntry e = steps.Pop();
            EXPECT_EQ(textOf(e, 1), texts[static_cast<std::size_t>(k)]) << k;
            EXPECT_EQ(textOf(e, 2), k < 3 ? U"kept" : U"KEPT") << k;
        }
    }
    {
        // Past the depth the oldest go; the steps after serial 4 dropped; one pushed again.
        StepStack steps;
        for (int k = 0; k < 6; ++k) push(steps, k, static_cast<uint64>(k + 1), 4);
        ASSERT_EQ(steps.size(), 4u);
        steps.DropAfter(4);
        ASSERT_EQ(steps.size(), 2u);
        push(steps, 5, 7, 4);
        popped(steps, {5, 3, 2});
    }
    {
        // Made the other way round, as redo steps lie: the later ones go from the bottom.
        StepStack steps;
        for (int k = 0; k < 6; ++k) push(steps, k, static_cast<uint64>(10 - k));
        steps.DropAfter(7);
        popped(steps, {5, 4, 3});
    }
    {
        // A step made after the point lying below one made before it: it goes from the middle.
        StepStack steps;
        push(steps, 0, 1);
        push(steps, 1, 9);
        push(steps, 2, 2);
        push(steps, 3, 8);
        steps.DropAfter(2);
        popped(steps, {2, 0});
    }
}

TEST_F(CommandsTest, RollbackToTheMarkRestoresEveryKindOfChangeExactly)
{
    Utils<ITransformUtils> transform;
    Utils<IResizeUtils> resize;
    Utils<IFrameContentUtils> fitting;
    Utils<ITextUtils> text;
    Utils<ITextFrameUtils> frames;
    const UID emphasis = styles.Create(kCharacterStyle, "Emphasis");
    const std::vector<std::pair<const char*, std::function<ErrorCode()>>> changes = {
        {"delete", [&] { return ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))); }},
        {"delete a threaded frame", [&] {
             docs.Link(frame, next);
             return ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(frame)));
         }},
        {"group", [&] {
             UIDList items(db);
             items.Append(rect);
             items.Append(oval);
             return Group(items);
         }},
        {"copy", [&] { return Copy(kCopyCmdBoss, Ref(frame), UIDRef(db, kInvalidUID)); }},
        {"duplicate", [&] { return Copy(kDuplicateCmdBoss, Ref(oval), UIDRef(db, kInvalidUID)); }},
        {"insert text", [&] {
             const WideString more("more ");
             return model->Insert(6, &more);
         }},
        {"delete text", [&] { return model->Delete(0, 6); }},
        {"apply style", [&] { return model->ApplyStyle(0, 5, emphasis, kCharAttrStrandBoss, kTrue, kTrue); }},
        {"move text", [&] {
             InterfacePtr<ICommand> cmd(text->MakeMoveTextCmd(Ref(story), Ref(docs.StoryOf(next)), 0, 6, 0, UIDRef(), kFalse));
             return CmdUtils::ProcessCommand(cmd.get());
         }},
        {"link frames", [&] { return text->LinkFrames(Ref(frame), Ref(next), 0); }},
        {"rotate", [&] {
             TransformOperation op;
             op.matrix.Rotate(30);
             TransformReferencePoint about;
             about.point = PMPoint(50, 50);
             return transform->TransformItems(UIDList(Ref(oval)), {}, about, op, 2);
         }},
        {"resize", [&] {
             ResizeValue size;
             size.width = 40;
             size.height = 90;
             return resize->ResizeItems(UIDList(Ref(rect)), {}, 0, {}, size);
         }},
        {"fit frame to content", [&] { return fitting->FitFrameToContent(UIDList(Ref(frame))); }},
        {"create text frame", [&] {
             UIDRef made;
             InterfacePtr<IHierarchy> h(Ref(rect), UseDefaultIID());
             return frames->CreateTextFrame(Ref(h->GetSpreadLayerUID()), &made, PMRect(0, 0, 50, 50), 1, 1, 0, 1, kFrameClass);
         }},
        {"keyed data", [&] {
             InterfacePtr<IKeyValueData> keyed(Ref(oval), UseDefaultIID());
             const int32 value = 99;
             return keyed->SetValue(12, &value, 4);
         }},
        {"keyed data beside what the item holds", [&] {
             InterfacePtr<IKeyValueData> keyed(Ref(rect), UseDefaultIID());
             const int16 value = 6;
             return keyed->SetValue(77, &value, 2);
         }},
        {"selection", [&] {
             docs.SelectText(story, 2, 5);
             return kSuccess;
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        const std::string before = docs.Dump();
        const auto history = docs.History();
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        seq->SetName("Change");
        ASSERT_EQ(change(), kSuccess);
        EXPECT_NE(docs.Dump(), before) << "the change changed nothing";
        ASSERT_EQ(CmdUtils::EndCommandSequence(seq), kSuccess);
        ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
        EXPECT_EQ(docs.Dump(), before);
        EXPECT_EQ(docs.History(), history) << "a sequence rolled back to its start leaves no undo step";
    }
}

TEST_F(CommandsTest, SequenceThatCreatesGroupsAndDeletesRollsBackWithTheSameUIDs)
{
    const std::string before = docs.Dump();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    const UID made = docs.AddRectangle(1, PMRect(200, 200, 250, 250));
    UIDList items(db);
    items.Append(made);
    items.Append(rect);
    UID group;
    ASSERT_EQ(Group(items, &group), kSuccess);
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(group))), kSuccess);
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(oval))), kSuccess);
    EXPECT_FALSE(db->IsValidUID(rect));
    CmdUtils::EndCommandSequence(seq);
    CmdUtils::RollBackCommandSequence(seq, mark);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_TRUE(db->IsValidUID(rect));
    EXPECT_FALSE(db->IsValidUID(made));
    EXPECT_FALSE(db->IsValidUID(group));
    // The UIDs handed out inside the rolled-back sequence are handed out again: no state that stays holds them.
    const UID after = docs.AddRectangle(1, PMRect(0, 0, 5, 5));
    EXPECT_EQ(after, made);
}

// A run that is put back as if it had never been (a failed command, an aborted sequence, a roll back to a mark)
// gives back the UIDs it handed out; an interface held on an object it made answers as a deleted object's, also
// once the UID names a new object. Undo leaves them taken: the redo step holds the objects.
TEST_F(CommandsTest, UIDsOfARunPutBackAreHandedOutAgainButNotThoseOfAnUndoneStep)
{
    host::doc::Document& doc = *host::doc::AsDocument(db);
    // Makes two rectangles, holds the first one's geometry and keeps its UID, as a plug-in might.
    InterfacePtr<IGeometry> held;
    UID kept;
    const auto makeTwo = [&] {
        const UID first = docs.AddRectangle(1, PMRect(200, 200, 250, 250));
        kept = first;
        docs.AddRectangle(1, PMRect(0, 0, 20, 20));
        held.reset(static_cast<IGeometry*>(db->Instantiate(first, IID_IGEOMETRY)));
    };
    const auto failingCommand = [&] {
        return host::doc::ProcessHostCommand(kCommandBoss, "Make and fail", [&](ICommand&) {
            makeTwo();
            return kFailure;
        });
    };
    const auto rolledBackToMark = [&](bool ended) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        makeTwo();
        if (ended) CmdUtils::EndCommandSequence(seq);
        EXPECT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
        if (!ended) CmdUtils::EndCommandSequence(seq);
    };
    const std::vector<std::pair<const char*, std::function<void()>>> runs = {
        {"a failed command", [&] { EXPECT_EQ(failingCommand(), kFailure); }},
        {"a failed command in a sequence",
         [&] {
             IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
             EXPECT_EQ(failingCommand(), kFailure);
             CmdUtils::EndCommandSequence(seq);
         }},
        {"an aborted sequence",
         [&] {
             IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
             makeTwo();
             CmdUtils::AbortCommandSequence(seq);
         }},
        {"a sequence rolled back to its mark, open", [&] { rolledBackToMark(false); }},
        {"a sequence rolled back to its mark once ended, as a tool's failed run is", [&] { rolledBackToMark(true); }},
    };
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        const std::string before = docs.Dump();
        const auto history = docs.History();
        const uint32 next = db->GetUIDCount();
        run();
        EXPECT_EQ(docs.Dump(), before);
        EXPECT_EQ(docs.History(), history);
        EXPECT_EQ(db->GetUIDCount(), next);
        // The UID kept across the run names no object until the next command hands it out again.
        EXPECT_EQ(kept.Get(), next);
        EXPECT_FALSE(db->IsValidUID(kept));
        EXPECT_EQ(db->GetClass(kept), kInvalidClass);
        EXPECT_EQ(db->Instantiate(kept, IID_IGEOMETRY), nullptr);
        const UID again = docs.AddRectangle(1, PMRect(10, 10, 30, 30));
        EXPECT_EQ(again.Get(), next);
        ASSERT_TRUE(held);
        EXPECT_EQ(held->GetPathBoundingBox(), PMRect()) << "the interface held on the object put back is not the new one's";
        InterfacePtr<IGeometry> now(Ref(again), UseDefaultIID());
        EXPECT_EQ(now->GetPathBoundingBox(), PMRect(10, 10, 30, 30));
        held.reset();
        doc.DeleteItem(again);
    }

    // Undone, a command's objects are gone but their UIDs stay taken: redo brings them back under them.
    UID made;
    ASSERT_EQ(host::doc::ProcessHostCommand(kCommandBoss, "Make", [&](ICommand&) {
                  made = docs.AddRectangle(1, PMRect(200, 200, 250, 250));
                  return kSuccess;
              }),
              kSuccess);
    const uint32 next = db->GetUIDCount();
    ASSERT_TRUE(docs.Undo());
    EXPECT_FALSE(db->IsValidUID(made));
    EXPECT_EQ(db->GetUIDCount(), next);
    ASSERT_TRUE(docs.Redo());
    EXPECT_TRUE(db->IsValidUID(made));
    EXPECT_EQ(db->GetUIDCount(), next);
}

// A document whose next UID is near the last one a document may hand out: a run that would pass it is refused with
// an alert naming the cap and put back, UIDs and all, so that the document saves and loads as before.
TEST_F(CommandsTest, ARunPastTheLastUIDIsRefusedNamingItAndTheDocumentStillSaves)
{
    const auto dir = std::filesystem::path(GALLEY_TEST_OUTPUT_DIR) / "host";
    std::filesystem::create_directories(dir);
    const auto file = dir / "near-the-last-uid.doc";
    docs.Save(file);
    std::string text;
    {
        std::ifstream in(file, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const uint32 near = host::doc::kMaxDocumentUIDs - 3;  // room for three objects
    const auto at = text.find("\"nextUID\":") + 10;
    text.replace(at, text.find_first_not_of("0123456789", at) - at, std::to_string(near));
    std::ofstream(file, std::ios::binary) << text;
    db = docs.Load(file);
    const std::string before = docs.Dump();

    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    std::vector<ErrorCode> results;
    for (int i = 0; i < 5; ++i) {
        results.push_back(host::doc::ProcessHostCommand(kCommandBoss, "Make Rectangle", [&](ICommand&) {
            docs.AddRectangle(1, PMRect(i, i, i + 10, i + 10));
            return kSuccess;
        }));
    }
    EXPECT_EQ(results, (std::vector<ErrorCode>{kSuccess, kSuccess, kSuccess, kFailure, kFailure}));
    EXPECT_EQ(db->GetUIDCount(), host::doc::kMaxDocumentUIDs);
    const auto alerts = host::driver::AlertLog(driver);
    ASSERT_FALSE(alerts.empty());
    EXPECT_NE(alerts.back().find("\u201CMake Rectangle\u201D was refused"), std::string::npos) << alerts.back();
    EXPECT_NE(alerts.back().find("16777215 object IDs"), std::string::npos) << alerts.back();
    CmdUtils::EndCommandSequence(seq);
    ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(db->GetUIDCount(), near);

    // Outside a command the refusal is an error, and nothing changes either.
    EXPECT_THROW(
        {
            for (int i = 0; i < 4; ++i) docs.AddRectangle(1, PMRect(i, i, i + 10, i + 10));
        },
        host::doc::UIDsExhausted);
    EXPECT_EQ(db->GetUIDCount(), host::doc::kMaxDocumentUIDs);
    docs.Save(file);
    docs.Load(file);
}

TEST_F(CommandsTest, ALayerOfManyItemsKeepsItsStackingOrderThroughMovesDeletesAndGroupsAndUndoesExactly)
{
    const UID layer = LayerWithManyItems();
    const auto children = [&] { return ChildrenOf(layer); };
    std::vector<UID> expected = children();
    ASSERT_EQ(expected.size(), 92u);
    const std::string before = docs.Dump();

    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    seq->SetName("Restack");
    Utils<IPageItemUtils> utils;
    for (const auto& [from, to] : {std::pair{80, 3}, std::pair{2, 70}, std::pair{50, -1}, std::pair{91, 0}}) {
        const UID item = expected[static_cast<std::size_t>(from)];
        ASSERT_EQ(utils->MoveUnder(Ref(item), Ref(layer), to), kSuccess);
        expected.erase(expected.begin() + from);
        expected.insert(to < 0 ? expected.end() : expected.begin() + to, item);
    }
    const UID gone = expected[40];
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(gone))), kSuccess);
    std::erase(expected, gone);
    UIDList members(db);
    for (std::size_t i : {10u, 60u, 61u}) members.Append(expected[i]);
    UID group;
    ASSERT_EQ(Group(members, &group), kSuccess);
    // The group takes the topmost member's place.
    expected.insert(expected.begin() + 62, group);
    for (UID m : members) std::erase(expected, m);
    CmdUtils::EndCommandSequence(seq);
    EXPECT_EQ(children(), expected);
    InterfacePtr<IHierarchy> stack(Ref(layer), UseDefaultIID());
    EXPECT_EQ(stack->GetChildIndex(group), 59);
    EXPECT_EQ(stack->GetChildIndex(gone), -1);

    EXPECT_TRUE(UndoesAndRedoesExactly(docs, before));
}

TEST_F(CommandsTest, OneDeleteOfManyItemsKeepsTheRestInOrderMendsTheSelectionAndUndoesExactly)
{
    const UID layer = LayerWithManyItems();
    const auto children = [&] { return ChildrenOf(layer); };
    std::vector<UID> expected = children();
    UIDList members(db);
    for (std::size_t i : {30u, 31u}) members.Append(expected[i]);
    UID group;
    ASSERT_EQ(Group(members, &group), kSuccess);
    expected = children();
    host::doc::Document& doc = *host::doc::AsDocument(db);
    const UID kept = expected[3];
    docs.SelectItems({expected[0], kept, expected[50], group}, expected[50]);
    const std::string before = docs.Dump();

    // Not a page item: refused before anything goes.
    UIDList bad(db);
    bad.Append(expected[10]);
    bad.Append(story);
    EXPECT_NE(ProcessWithItems(kDeleteCmdBoss, bad), kSuccess);
    EXPECT_EQ(docs.Dump(), before);

    // The group, one of its members (gone with it when its turn comes), items scattered over the layer, a threaded
    // frame of another spread and the last item, in no order.
    docs.Link(frame, next);
    const std::string linked = docs.Dump();
    UIDList gone(db);
    for (UID u : {expected[50], group, members.At(0), expected[0], frame, expected.back(), expected[89], expected[7]})
        gone.Append(u);
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, gone), kSuccess);
    for (UID u : gone) {
        std::erase(expected, u);
        EXPECT_FALSE(db->IsValidUID(u));
    }
    EXPECT_FALSE(db->IsValidUID(members.At(1)));
    EXPECT_EQ(children(), expected);
    EXPECT_EQ(doc.GetSelection().items, std::vector<UID>{kept});
    EXPECT_EQ(doc.GetSelection().keyObject, kInvalidUID);
    EXPECT_TRUE(db->IsValidUID(story)) << "the story keeps its other frame";
    EXPECT_EQ(docs.StoryOf(next), story);

    EXPECT_TRUE(UndoesAndRedoesExactly(docs, linked));
}

TEST_F(CommandsTest, DeletedUIDsResolveToNilAndAreNeverHandedOutAgain)
{
    InterfacePtr<IGeometry> held(Ref(rect), UseDefaultIID());
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))), kSuccess);
    EXPECT_FALSE(db->IsValidUID(rect));
    EXPECT_EQ(db->GetClass(rect), kInvalidClass);
    InterfacePtr<IGeometry> again(Ref(rect), UseDefaultIID());
    EXPECT_EQ(again, nullptr);
    EXPECT_EQ(held->GetPathBoundingBox(), PMRect()) << "an interface held across the delete answers neutrally";
    const UID made = docs.AddRectangle(1, PMRect(0, 0, 5, 5));
    EXPECT_GT(made.Get(), story.Get());
    EXPECT_NE(made, rect);
}

TEST_F(CommandsTest, EndedSequenceIsOneNamedUndoStepAndUndoRestoresItsStart)
{
    const std::string before = docs.Dump();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    seq->SetName("Two Deletes");
    ICommandSequence* inner = CmdUtils::BeginCommandSequence();
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))), kSuccess);
    CmdUtils::EndCommandSequence(inner);
    EXPECT_TRUE(docs.History().empty()) << "an inner sequence ends into the outer one";
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(oval))), kSuccess);
    EXPECT_EQ(docs.OpenSequences(), 1);
    CmdUtils::EndCommandSequence(seq);
    EXPECT_EQ(docs.History(), std::vector<std::string>{"Two Deletes"});
    EXPECT_EQ(docs.OpenSequences(), 0);
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_TRUE(docs.History().empty());
    EXPECT_FALSE(docs.Undo());
}

TEST_F(CommandsTest, RollbackToALaterMarkKeepsWhatCameBefore)
{
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    seq->SetName("Partly");
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))), kSuccess);
    const std::string middle = docs.Dump();
    SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(oval))), kSuccess);
    CmdUtils::EndCommandSequence(seq);
    CmdUtils::RollBackCommandSequence(seq, mark);
    EXPECT_EQ(docs.Dump(), middle);
    EXPECT_EQ(docs.History(), std::vector<std::string>{"Partly"});
}

TEST_F(CommandsTest, SequenceStaysOpenAcrossLaterCallsUntilEnded)
{
    // A live dialog keeps its sequence open while the user works; each change joins it.
    const std::string before = docs.Dump();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    for (int i = 0; i < 3; ++i) {
        const WideString more("x");
        ASSERT_EQ(model->Insert(0, &more), kSuccess);
        EXPECT_EQ(docs.OpenSequences(), 1);
    }
    EXPECT_EQ(docs.Text(story).substr(0, 3), "xxx");
    CmdUtils::EndCommandSequence(seq);
    CmdUtils::RollBackCommandSequence(seq, mark);
    EXPECT_EQ(docs.Dump(), before);
}

TEST_F(CommandsTest, RolledBackSequencesLeaveNoStepWhenTheHistoryIsFull)
{
    const WideString x("x");
    for (int i = 0; i < 60; ++i) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        seq->SetName("Step " + std::to_string(i));
        ASSERT_EQ(model->Insert(0, &x), kSuccess);
        CmdUtils::EndCommandSequence(seq);
    }
    ASSERT_EQ(docs.History().size(), 50u);
    const auto history = docs.History();
    for (bool abort : {false, true}) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        seq->SetName("Rolled back");
        ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))), kSuccess);
        if (abort) {
            CmdUtils::AbortCommandSequence(seq);
        } else {
            CmdUtils::EndCommandSequence(seq);
            CmdUtils::RollBackCommandSequence(seq, mark);
        }
        EXPECT_EQ(docs.History(), history) << "the oldest step too";
        EXPECT_TRUE(db->IsValidUID(rect));
    }
    // Each step still undoes to what it did: down to the oldest kept, which a full history had pushed aside.
    for (int i = 59; i >= 10; --i) ASSERT_TRUE(docs.Undo()) << i;
    EXPECT_EQ(docs.Text(story).substr(0, 11), "xxxxxxxxxxH");
}

// A sequence that fails (ended, then rolled back to the mark at its start) leaves the undo and redo steps as they
// were: what it undid stays to be redone. One rolled back to a later mark keeps a step, which drops them as any
// step does.
TEST_F(CommandsTest, ASequenceRolledBackToItsStartKeepsTheRedoSteps)
{
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(oval))), kSuccess);
    const std::string deleted = docs.Dump();
    ASSERT_TRUE(docs.Undo());
    const std::string undone = docs.Dump();
    const auto history = docs.History();
    ASSERT_EQ(docs.RedoHistory(), std::vector<std::string>{"Delete"});
    const WideString x("x");
    for (const bool laterMark : {false, true}) {
        SCOPED_TRACE(laterMark ? "rolled back to a later mark" : "rolled back to its start");
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        seq->SetName("Failing");
        if (laterMark) ASSERT_EQ(model->Insert(0, &x), kSuccess);
        const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        ASSERT_EQ(model->Insert(0, &x), kSuccess);
        ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))), kSuccess);
        CmdUtils::EndCommandSequence(seq);
        ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
        if (laterMark) {
            EXPECT_EQ(docs.History().back(), "Failing");
            EXPECT_TRUE(docs.RedoHistory().empty());
            continue;
        }
        EXPECT_EQ(docs.Dump(), undone);
        EXPECT_EQ(docs.History(), history);
        EXPECT_EQ(docs.RedoHistory(), std::vector<std::string>{"Delete"});
        ASSERT_TRUE(docs.Redo());
        EXPECT_EQ(docs.Dump(), deleted);
        ASSERT_TRUE(docs.Undo());
    }
    ASSERT_TRUE(docs.Undo());
    ASSERT_TRUE(docs.Redo());
    EXPECT_FALSE(docs.Redo());

    // Rolled back after an undo came between (the step it made undone): nothing is given back.
    ASSERT_TRUE(docs.Undo());
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    const SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    ASSERT_EQ(model->Insert(0, &x), kSuccess);
    CmdUtils::EndCommandSequence(seq);
    ASSERT_TRUE(docs.Undo());
    ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
    EXPECT_TRUE(docs.RedoHistory().empty());
    EXPECT_FALSE(docs.Redo());
}

// The Edit menu offers to undo only what changed the document: a sequence or a command that leaves every
// document as it found it (nothing done, or undone again within it) records no step and keeps the modified flag.
TEST_F(CommandsTest, WhatChangesNothingRecordsNoUndoStep)
{
    const WideString x("x");
    const auto deleteNothing = [&] { ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(db)), kSuccess); };
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"empty sequence", [] {}},
        {"a command that finds nothing to do", deleteNothing},
        {"text typed and deleted again",
         [&] {
             ASSERT_EQ(model->Insert(3, &x), kSuccess);
             ASSERT_EQ(model->Delete(3, 1), kSuccess);
         }},
        {"an item moved to the front and back",
         [&] {
             InterfacePtr<IHierarchy> item(Ref(rect), UseDefaultIID());
             const UIDRef layer(db, item->GetParentUID());
             const std::vector<UID> order = ChildrenOf(layer.GetUID());
             const auto at = static_cast<int32>(std::find(order.begin(), order.end(), rect) - order.begin());
             Utils<IPageItemUtils> utils;
             ASSERT_EQ(utils->MoveUnder(Ref(rect), layer, at == 0 ? -1 : 0), kSuccess);
             ASSERT_EQ(utils->MoveUnder(Ref(rect), layer, at), kSuccess);
             ASSERT_EQ(ChildrenOf(layer.GetUID()), order);
         }},
        {"a character replaced by one as long and put back",
         [&] {
             const WideString j("J"), h("H");
             ASSERT_EQ(model->Delete(0, 1), kSuccess);
             ASSERT_EQ(model->Insert(0, &j), kSuccess);
             ASSERT_EQ(model->Delete(0, 1), kSuccess);
             ASSERT_EQ(model->Insert(0, &h), kSuccess);
         }},
        {"a point size set on ten characters and taken off again",
         [&] {
             ASSERT_EQ(SetPointSize(model.get(), 1, 10, 14), kSuccess);
             ASSERT_EQ(SetPointSize(model.get(), 1, 10, std::nullopt), kSuccess);
         }},
        {"a point size changed and set back on characters that had one",
         [&] {
             ASSERT_EQ(SetPointSize(model.get(), 13, 3, 14), kSuccess);
             ASSERT_EQ(SetPointSize(model.get(), 13, 3, 9), kSuccess);
         }},
        {"keyed data changed and set back",
         [&] {
             ASSERT_EQ(SetKeyedInt16(Ref(rect), 77, 6), kSuccess);
             ASSERT_EQ(SetKeyedInt16(Ref(rect), 77, 5), kSuccess);
         }},
    };
    // Characters 12..16 carry a point size of their own before every case.
    styles.SetLocal(story, 12, 17, "point-size", "9");
    const auto history = docs.History();
    db->SetModified(kFalse);
    const std::string before = docs.Dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InSequence("Nothing", c.run);
        EXPECT_EQ(docs.Dump(), before);
        EXPECT_EQ(docs.History(), history);
        EXPECT_FALSE(db->IsModified());
    }
    // Outside a sequence, a lone command that changes nothing alike.
    deleteNothing();
    EXPECT_EQ(docs.History(), history);
    // A sequence that changed something before its mark and is rolled back there keeps its step; one whose
    // change all came after the mark keeps none.
    for (const bool changeBeforeMark : {false, true}) {
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        seq->SetName("Partly");
        if (changeBeforeMark) ASSERT_EQ(model->Insert(0, &x), kSuccess);
        else deleteNothing();
        SequenceMark mark = CmdUtils::SetSequenceMark(seq);
        ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(oval))), kSuccess);
        CmdUtils::EndCommandSequence(seq);
        CmdUtils::RollBackCommandSequence(seq, mark);
        std::vector<std::string> expected = history;
        if (changeBeforeMark) expected.push_back("Partly");
        EXPECT_EQ(docs.History(), expected);
    }
    EXPECT_TRUE(UndoesAndRedoesExactly(docs, before));
}

// The other side: a sequence or a command that changes one small thing in a long story or one field of an item
// records its step, however little it changed.
TEST_F(CommandsTest, WhatChangesOnlyAFewCharactersOrOneFieldRecordsAStep)
{
    const UID longFrame = docs.AddTextFrame(1, PMRect(10, 200, 290, 390), std::string(6000, 'a') + "\r" + std::string(6000, 'b'));
    InterfacePtr<ITextModel> text(db, docs.StoryOf(longFrame), IID_ITEXTMODEL);
    InterfacePtr<IVerticalStory> direction(db, docs.StoryOf(longFrame), UseDefaultIID());
    ASSERT_TRUE(direction);
    host::doc::Document& doc = *host::doc::AsDocument(db);
    const struct {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"a character replaced by one as long",
         [&] {
             const WideString c("c");
             ASSERT_EQ(text->Delete(9000, 1), kSuccess);
             ASSERT_EQ(text->Insert(9000, &c), kSuccess);
         }},
        {"a point size on ten characters", [&] { ASSERT_EQ(SetPointSize(text.get(), 7000, 10, 14), kSuccess); }},
        {"a point size on ten characters, changed again before the end",
         [&] {
             ASSERT_EQ(SetPointSize(text.get(), 7000, 10, 14), kSuccess);
             ASSERT_EQ(SetPointSize(text.get(), 7000, 10, 15), kSuccess);
         }},
        {"a keyed value of an item", [&] { ASSERT_EQ(SetKeyedInt16(Ref(rect), 77, 6), kSuccess); }},
        {"a keyed value of the same bytes under another key",
         [&] {
             ASSERT_EQ(SetKeyedInt16(Ref(rect), 77, 5), kSuccess);
             ASSERT_EQ(SetKeyedInt16(Ref(rect), 78, 5), kSuccess);
         }},
        {"an adornment of an item", [&] { doc.Edit(rect).EditData().adornments.emplace_back(0x7F0101, 1); }},
        {"the draw order of an adornment", [&] { doc.Edit(oval).EditData().adornments.front().second = 2; }},
        {"the state of a plug-in's persistent implementation",
         [&] { doc.Edit(oval).EditData().persist[0x7F0102] = {1, 2, 4}; }},
        // A flag of the story record and nothing else: the command's whole change.
        {"the direction of a story", [&] { ASSERT_EQ(direction->SetVertical(kTrue), kSuccess); }},
    };
    {
        // The oval's adornment and plug-in state before every case.
        IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
        seq->SetName("Setup");
        doc.Edit(oval).EditData().adornments.emplace_back(0x7F0101, 1);
        doc.Edit(oval).EditData().persist[0x7F0102] = {1, 2, 3};
        CmdUtils::EndCommandSequence(seq);
    }
    const auto history = docs.History();
    const std::string before = docs.Dump();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InSequence("Change", c.run);
        EXPECT_NE(docs.Dump(), before);
        ASSERT_EQ(docs.History().size(), history.size() + 1);
        EXPECT_EQ(docs.History().back(), "Change");
        ASSERT_TRUE(docs.Undo());
        EXPECT_EQ(docs.Dump(), before);
    }
    // A lone command alike.
    ASSERT_EQ(SetPointSize(text.get(), 100, 10, 14), kSuccess);
    EXPECT_EQ(docs.History().size(), history.size() + 1);
    ASSERT_EQ(direction->SetVertical(kTrue), kSuccess);
    EXPECT_EQ(docs.History().size(), history.size() + 2);
    EXPECT_EQ(docs.History().back(), "Text Direction");
}

TEST_F(CommandsTest, RollbackThatChangesTheSelectionTellsTheSelectionListeners)
{
    int told = 0;
    host::doc::DocumentsArea::Get().AddSelectionListener([&](host::doc::Document&) { ++told; });
    docs.SelectText(story, 1, 4);
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    docs.SelectItems({rect, oval}, oval);
    CmdUtils::EndCommandSequence(seq);
    EXPECT_EQ(told, 2);
    CmdUtils::RollBackCommandSequence(seq, mark);
    EXPECT_EQ(told, 3);
    EXPECT_NE(docs.Dump().find("\"kind\": \"text\""), std::string::npos);
}

TEST_F(CommandsTest, SequenceLogTellsWhatBecameOfEachSequenceInOrder)
{
    IAbortableCmdSeq* kept = CmdUtils::BeginAbortableCmdSeq();
    kept->SetName("Kept");
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(oval))), kSuccess);
    CmdUtils::EndCommandSequence(kept);
    IAbortableCmdSeq* failed = CmdUtils::BeginAbortableCmdSeq();
    SequenceMark mark = CmdUtils::SetSequenceMark(failed);
    failed->SetName("Failed");
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))), kSuccess);
    CmdUtils::EndCommandSequence(failed);
    CmdUtils::RollBackCommandSequence(failed, mark);
    IAbortableCmdSeq* aborted = CmdUtils::BeginAbortableCmdSeq();
    aborted->SetName("Aborted");
    CmdUtils::AbortCommandSequence(aborted);
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.SequenceLog(), (std::vector<std::string>{"ended \"Kept\"", "ended \"Failed\"",
                                                            "rolled back \"Failed\" to its mark", "aborted \"Aborted\"",
                                                            "undid \"Kept\""}));
    EXPECT_TRUE(db->IsValidUID(oval));
}

TEST_F(CommandsTest, AbortEndsAndRollsBackToTheSequenceStart)
{
    const std::string before = docs.Dump();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))), kSuccess);
    CmdUtils::AbortCommandSequence(seq);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_FALSE(seq->IsOpen());
    EXPECT_TRUE(docs.History().empty());
}

TEST_F(CommandsTest, FailingCommandsChangeNothingAndReportTheirError)
{
    const std::string before = docs.Dump();
    const WideString text("x");
    const std::vector<std::pair<const char*, std::function<ErrorCode()>>> failures = {
        {"insert after the final return", [&] { return model->Insert(model->TotalLength(), &text); }},
        {"insert at a negative index", [&] { return model->Insert(-1, &text); }},
        {"delete the final return", [&] { return model->Delete(0, model->TotalLength()); }},
        {"negative delete", [&] { return model->Delete(2, -1); }},
        {"lone surrogate", [&] {
             const WideString broken(std::u16string(1, u'\xD800'));
             return model->Insert(0, &broken);
         }},
        {"group items of different parents", [&] {
             UIDList items(db);
             items.Append(rect);
             items.Append(next);
             items.Append(UID(9999));
             return Group(items);
         }},
        {"ungroup a rectangle", [&] { return ProcessWithItems(kUngroupCmdBoss, UIDList(Ref(rect))); }},
        {"delete a deleted UID", [&] { return ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(UID(9999)))); }},
        {"resize to a negative width", [&] {
             ResizeValue size;
             size.width = -1.0;
             size.height = 10;
             return Utils<IResizeUtils>()->ResizeItems(UIDList(Ref(rect)), {}, 0, {}, size);
         }},
        {"transform by a singular matrix", [&] {
             TransformOperation op;
             op.matrix = PMMatrix(0, 0, 0, 0, 0, 0);
             return Utils<ITransformUtils>()->TransformItems(UIDList(Ref(rect)), {}, {}, op, 2);
         }},
        {"link a frame to its own story", [&] { return Utils<ITextUtils>()->LinkFrames(Ref(frame), Ref(frame), 0); }},
        {"rollback with a mark of another sequence", [&] {
             IAbortableCmdSeq* a = CmdUtils::BeginAbortableCmdSeq();
             SequenceMark mark = CmdUtils::SetSequenceMark(a);
             IAbortableCmdSeq* b = CmdUtils::BeginAbortableCmdSeq();
             const ErrorCode code = CmdUtils::RollBackCommandSequence(b, mark);
             CmdUtils::EndCommandSequence(a);
             return code == kSuccess ? kSuccess : kInvalidParameterError;
         }},
    };
    for (const auto& [name, failure] : failures) {
        SCOPED_TRACE(name);
        EXPECT_NE(failure(), kSuccess);
        EXPECT_EQ(docs.Dump(), before);
    }
    EXPECT_EQ(docs.OpenSequences(), 0);
}

TEST_F(CommandsTest, CommandThatFailsHalfwayLeavesNoTrace)
{
    // A delete of a live and a dead item fails before touching either.
    const std::string before = docs.Dump();
    UIDList items(db);
    items.Append(rect);
    items.Append(UID(9999));
    EXPECT_NE(ProcessWithItems(kDeleteCmdBoss, items), kSuccess);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_TRUE(docs.History().empty());
}

// A command that changes the document (itself and through commands it runs) and then fails, wherever it runs:
// the document is as before it, and what the surrounding sequence and mark know of still holds.
TEST_F(CommandsTest, ACommandThatFailsAfterChangingLeavesNoTraceInAnySequence)
{
    host::doc::Document& doc = *host::doc::AsDocument(db);
    const auto changeThenFail = [&] {
        return host::doc::ProcessHostCommand(kCommandBoss, "Change and fail", [&](ICommand&) {
            const WideString more("new ");
            if (model->Insert(0, &more) != kSuccess) return kSuccess;  // a command run by the command
            doc.Edit(oval).name = "renamed";
            auto& selection = doc.EditSelection();
            selection = host::doc::Selection{};
            selection.kind = host::doc::SelectionKind::Layout;
            selection.items = {oval};
            doc.Remove(rect);
            return kFailure;
        });
    };
    for (int depth = 0; depth <= 3; ++depth) {
        SCOPED_TRACE("sequences around the command: " + std::to_string(depth) + (depth == 3 ? " and a mark" : ""));
        const std::string atBegin = docs.Dump();
        std::vector<IAbortableCmdSeq*> open;
        for (int i = 0; i < std::min(depth, 2); ++i) open.push_back(CmdUtils::BeginAbortableCmdSeq());
        SequenceMark mark;
        std::string atMark;
        if (depth == 3) {
            const WideString early("early ");
            ASSERT_EQ(model->Insert(0, &early), kSuccess);
            mark = CmdUtils::SetSequenceMark(open.back());
            atMark = docs.Dump();
        }
        const std::string before = docs.Dump();
        const auto history = docs.History();
        EXPECT_EQ(changeThenFail(), kFailure);
        EXPECT_EQ(docs.Dump(), before);
        if (depth > 0) {
            EXPECT_EQ(docs.History(), history) << "an open sequence makes the undo steps";
        }
        EXPECT_TRUE(db->IsValidUID(rect));
        if (depth == 3) {
            const WideString late("late ");
            ASSERT_EQ(model->Insert(0, &late), kSuccess);
            ASSERT_EQ(CmdUtils::RollBackCommandSequence(open.back(), mark), kSuccess);
            EXPECT_EQ(docs.Dump(), atMark);
        }
        for (auto it = open.rbegin(); it != open.rend(); ++it) CmdUtils::AbortCommandSequence(*it);
        EXPECT_EQ(docs.Dump(), atBegin);
    }
}

// A story's edit in place holds the story's record: once a state of the document is taken (the command's own, or a
// snapshot), that state shares the record, and an edit through it would change the state too. Such an edit is
// refused before it changes anything, in every build; the command it throws out of is put back whole.
TEST_F(CommandsTest, AStoryEditThatOutlivesAStateTakenOfItsDocumentIsRefused)
{
    host::doc::Document& doc = *host::doc::AsDocument(db);
    const std::string before = docs.Dump();
    const auto history = docs.History();
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    bool refused = false;
    const ErrorCode result = host::doc::ProcessHostCommand(kCommandBoss, "Edit", [&](ICommand&) {
        // Inside a sequence the command edits the story in place until it takes its state.
        auto edit = doc.EditStory(story);
        edit.InsertText(0, U"a");
        doc.Edit(oval).name = "renamed";  // takes the command's state
        try {
            edit.InsertText(0, U"b");
        } catch (const std::logic_error&) {
            refused = true;
            throw;
        }
        return kSuccess;
    });
    CmdUtils::EndCommandSequence(seq);
    EXPECT_TRUE(refused);
    EXPECT_EQ(result, kFailure);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(docs.History(), history);

    // Outside any command: a snapshot taken after the edit began.
    auto edit = doc.EditStory(story);
    const host::doc::State kept = doc.Snapshot();
    EXPECT_THROW(edit.InsertText(0, U"c"), std::logic_error);
    EXPECT_THROW(edit.EditStrands(0, 0, [](uint32, host::doc::RunList&) {}), std::logic_error);
    EXPECT_EQ(kept.records[story.Get()]->Lists().text.size(), doc.Get(story)->Lists().text.size());
    EXPECT_EQ(docs.Dump(), before);
}

// Commands run commands: a failing inner command gives back what the outer one did before it, and an outer
// command that fails after an inner one succeeded gives back both.
TEST_F(CommandsTest, NestedCommandsFailAndRollBackEachToItsOwnStart)
{
    host::doc::Document& doc = *host::doc::AsDocument(db);
    const std::string before = docs.Dump();
    std::string afterOuterEdit;
    ASSERT_EQ(host::doc::ProcessHostCommand(kCommandBoss, "Outer", [&](ICommand&) {
                  doc.Edit(rect).name = "outer";
                  afterOuterEdit = docs.Dump();
                  const ErrorCode inner = host::doc::ProcessHostCommand(kCommandBoss, "Inner", [&](ICommand&) {
                      doc.Edit(rect).name = "inner";
                      doc.Remove(oval);
                      return kFailure;
                  });
                  return inner == kFailure && docs.Dump() == afterOuterEdit ? kSuccess : kFailure;
              }),
              kSuccess);
    EXPECT_EQ(docs.Dump(), afterOuterEdit);
    EXPECT_EQ(docs.History(), std::vector<std::string>{"Outer"});
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), before);

    EXPECT_EQ(host::doc::ProcessHostCommand(kCommandBoss, "Outer", [&](ICommand&) {
                  const ErrorCode inner = host::doc::ProcessHostCommand(kCommandBoss, "Inner", [&](ICommand&) {
                      doc.Remove(oval);
                      return kSuccess;
                  });
                  return inner == kSuccess && !db->IsValidUID(oval) ? kFailure : kSuccess;
              }),
              kFailure);
    EXPECT_EQ(docs.Dump(), before);
}

// A document the outer command reaches only through a command it runs is given back with the outer command's own
// changes when the outer command fails, and by its undo step when it succeeded.
TEST_F(CommandsTest, ADocumentFirstChangedByAnInnerCommandIsGivenBackWithTheOuterCommand)
{
    host::doc::Document& first = *host::doc::AsDocument(db);
    host::doc::Document& second = *host::doc::AsDocument(docs.New("Other", 300, 400));
    const auto dump = [](const host::doc::Document& d) { return d.Dump(); };
    const std::string firstBefore = dump(first), secondBefore = dump(second);
    const auto outer = [&](ErrorCode result) {
        return host::doc::ProcessHostCommand(kCommandBoss, "Outer", [&, result](ICommand&) {
            const ErrorCode inner = host::doc::ProcessHostCommand(kCommandBoss, "Inner", [&](ICommand&) {
                second.Edit(second.GetRootUID()).name = "inner";
                return kSuccess;
            });
            first.Edit(rect).name = "outer";
            return inner == kSuccess ? result : kFailure;
        });
    };
    first.SetModified(kFalse);
    second.SetModified(kFalse);
    EXPECT_EQ(outer(kFailure), kFailure);
    EXPECT_EQ(dump(first), firstBefore);
    EXPECT_EQ(dump(second), secondBefore);

    ASSERT_EQ(outer(kSuccess), kSuccess);
    EXPECT_NE(dump(first), firstBefore);
    EXPECT_NE(dump(second), secondBefore);
    EXPECT_TRUE(first.IsModified());
    EXPECT_TRUE(second.IsModified());
    // One step in each document it changed, each undone with its own document.
    EXPECT_EQ(docs.History(), std::vector<std::string>{"Outer"});
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(dump(second), secondBefore);
    EXPECT_NE(dump(first), firstBefore);
    docs.BringToFront(db);
    EXPECT_EQ(docs.History().back(), "Outer");
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(dump(first), firstBefore);
}

// Each document keeps its own steps: undo and redo take those of the front document only, and a closed
// document's steps go with it.
TEST_F(CommandsTest, UndoAndRedoTakeTheFrontDocumentsOwnSteps)
{
    IDataBase* first = db;
    host::doc::DocumentsArea::Get().Commands().ClearSequenceLog();
    const std::string firstBefore = docs.Dump();
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))), kSuccess);
    const std::string firstAfter = docs.Dump();
    IDataBase* second = docs.New("Other", 300, 400);
    docs.AddSpread(1);
    const UID box = docs.AddRectangle(1, PMRect(10, 10, 50, 50));
    const std::string secondBefore = docs.Dump();
    EXPECT_TRUE(docs.History().empty()) << "the new document has no steps of its own";
    EXPECT_FALSE(docs.Undo()) << "nor does it take the other document's";
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(UIDRef(second, box))), kSuccess);
    const std::string secondAfter = docs.Dump();

    docs.BringToFront(first);
    EXPECT_EQ(docs.History(), std::vector<std::string>{"Delete"});
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), firstBefore);
    EXPECT_EQ(docs.RedoHistory(), std::vector<std::string>{"Delete"});
    docs.BringToFront(second);
    EXPECT_EQ(docs.Dump(), secondAfter) << "the other document kept its change";
    EXPECT_TRUE(docs.RedoHistory().empty());
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), secondBefore);
    ASSERT_TRUE(docs.Redo());
    EXPECT_EQ(docs.Dump(), secondAfter);
    EXPECT_FALSE(docs.Redo());
    ASSERT_TRUE(docs.Undo());

    // Closing it drops its steps, undone ones too; the first document's redo is still there.
    docs.Close();
    ASSERT_EQ(docs.Front(), first);
    EXPECT_TRUE(docs.History().empty());
    ASSERT_TRUE(docs.Redo());
    EXPECT_EQ(docs.Dump(), firstAfter);
    EXPECT_EQ(docs.SequenceLog(), (std::vector<std::string>{"undid \"Delete\"", "undid \"Delete\"", "redid \"Delete\"",
                                                            "undid \"Delete\"", "redid \"Delete\""}));
    EXPECT_EQ(CmdUtils::UndoCommand(second), kInvalidParameterError) << "a closed document";
    EXPECT_EQ(CmdUtils::UndoCommand(nullptr), kInvalidParameterError);
}

// Redo takes a step again only onto the document its undo left: a new step drops the redo steps, and so does a
// change made without a step (which redo would otherwise throw away); an aborted sequence or a selection keeps
// them.
TEST_F(CommandsTest, RedoIsTakenOnlyOntoTheDocumentItsUndoLeft)
{
    const auto undoneDelete = [&](UID item) {
        ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(item))), kSuccess);
        ASSERT_TRUE(docs.Undo());
        ASSERT_EQ(docs.RedoHistory(), std::vector<std::string>{"Delete"});
    };
    undoneDelete(rect);
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(oval))), kSuccess);
    EXPECT_TRUE(docs.RedoHistory().empty());
    EXPECT_FALSE(docs.Redo());
    EXPECT_TRUE(db->IsValidUID(rect));

    ASSERT_TRUE(docs.Undo());
    undoneDelete(rect);
    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(oval))), kSuccess);
    EXPECT_EQ(CmdUtils::RedoCommand(db), kFailure) << "not while a sequence is open";
    CmdUtils::AbortCommandSequence(seq);
    docs.SelectItems({oval});
    const std::string undone = docs.Dump();
    ASSERT_TRUE(docs.Redo());
    EXPECT_FALSE(db->IsValidUID(rect));
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), undone);

    const UID made = docs.AddRectangle(1, PMRect(0, 0, 5, 5));  // no command: no step
    const std::string changed = docs.Dump();
    EXPECT_FALSE(docs.Redo());
    EXPECT_EQ(docs.Dump(), changed);
    EXPECT_TRUE(db->IsValidUID(made));
    EXPECT_TRUE(docs.RedoHistory().empty());
}

// A command that only moves the selection is an undo step like any other; one that changes nothing leaves the
// document unmodified.
TEST_F(CommandsTest, SelectionOnlyCommandsAreUndoneAndRolledBackAndTellTheListeners)
{
    host::doc::Document& doc = *host::doc::AsDocument(db);
    int told = 0;
    host::doc::DocumentsArea::Get().AddSelectionListener([&](host::doc::Document&) { ++told; });
    docs.SelectText(story, 1, 4);
    told = 0;
    doc.SetModified(kFalse);
    ASSERT_EQ(host::doc::ProcessHostCommand(kCommandBoss, "Nothing", [](ICommand&) { return kSuccess; }), kSuccess);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(told, 0);

    const std::string before = docs.Dump();
    const auto selectOval = [&](ErrorCode result) {
        return host::doc::ProcessHostCommand(kCommandBoss, "Select", [&, result](ICommand&) {
            auto& selection = doc.EditSelection();
            selection = host::doc::Selection{};
            selection.kind = host::doc::SelectionKind::Layout;
            selection.items = {oval};
            return result;
        });
    };
    EXPECT_EQ(selectOval(kFailure), kFailure);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(told, 1) << "the selection is given back";

    ASSERT_EQ(selectOval(kSuccess), kSuccess);
    EXPECT_EQ(told, 2);
    EXPECT_NE(docs.Dump(), before);
    EXPECT_EQ(docs.History().back(), "Select");
    ASSERT_TRUE(docs.Undo());
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(told, 3);

    IAbortableCmdSeq* seq = CmdUtils::BeginAbortableCmdSeq();
    SequenceMark mark = CmdUtils::SetSequenceMark(seq);
    ASSERT_EQ(selectOval(kSuccess), kSuccess);
    CmdUtils::EndCommandSequence(seq);
    ASSERT_EQ(CmdUtils::RollBackCommandSequence(seq, mark), kSuccess);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(told, 5);
}

TEST_F(CommandsTest, ACommandFaultStrikesTheNthCommandOfItsClassOnce)
{
    host::driver::FailCommandAt(driver, kDeleteCmdBoss, 2);
    ASSERT_EQ(Group(UIDList(Ref(frame)), nullptr), kSuccess) << "other classes are not counted";
    ASSERT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(next))), kSuccess);
    const std::string before = docs.Dump();
    const auto history = docs.History();
    EXPECT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))), kFailure);
    EXPECT_EQ(docs.Dump(), before);
    EXPECT_EQ(docs.History(), history);
    EXPECT_EQ(ProcessWithItems(kDeleteCmdBoss, UIDList(Ref(rect))), kSuccess) << "used up";
    EXPECT_THROW(host::driver::FailCommandAt(driver, kDeleteCmdBoss, 0), std::exception);
}

TEST_F(CommandsTest, DuplicateIntoAnotherDocumentCopiesTheFrameWithTheTextItShows)
{
    IDataBase* source = db;
    IDataBase* other = docs.New("Other", 300, 400);
    docs.AddSpread(1);
    const std::string otherBefore = docs.Dump();
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDuplicateCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd.get(), UseDefaultIID());
    data->Set(cmd.get(), NewList(UIDList(UIDRef(source, frame))), UIDRef(other, kInvalidUID), 0);
    ASSERT_EQ(CmdUtils::ProcessCommand(cmd.get()), kSuccess);
    const UID copy = cmd->GetItemList()->At(0);
    EXPECT_EQ(cmd->GetItemList()->GetDataBase(), other);
    EXPECT_EQ(docs.Text(docs.StoryOf(copy)), "Hello world\rSecond line\r");
    EXPECT_TRUE(UndoesAndRedoesExactly(docs, otherBefore));
}

// Host commands of a class take turns with one boss and object: each is as new, and what a command's action holds
// goes with the command's last reference.
TEST_F(CommandsTest, AHostCommandStartsAsMadeThoughItsObjectServedTheOneBefore)
{
    model.reset();
    auto held = std::make_shared<int>(1);
    ICommand* first = host::doc::MakeHostCommand(kCommandBoss, "First", [held](ICommand&) { return kSuccess; });
    ASSERT_NE(first, nullptr);
    first->SetItemList(UIDList(Ref(rect)));
    EXPECT_EQ(held.use_count(), 2);
    // Another reference keeps the command and its action.
    first->AddRef();
    first->Release();
    EXPECT_EQ(held.use_count(), 2);
    first->Release();
    EXPECT_EQ(held.use_count(), 1);

    // Actions of either size, in the command or in room of their own, run as made.
    struct Large {
        std::array<int32, 64> values{};
    };
    for (bool large : {true, false, true}) {
        int32 ran = 0;
        Large extra;
        extra.values.back() = large ? 2 : 1;
        ICommand* next = large ? host::doc::MakeHostCommand(kCommandBoss, "Large", [&ran, extra](ICommand&) {
            ran = extra.values.back();
            return kSuccess;
        })
                               : host::doc::MakeHostCommand(kCommandBoss, "Small", [&ran](ICommand&) {
                                     ran = 1;
                                     return kSuccess;
                                 });
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next, first) << "the released command's object serves the next of its class";
        EXPECT_TRUE(next->GetItemList()->IsEmpty());
        EXPECT_EQ(next->GetItemList()->GetDataBase(), nullptr);
        EXPECT_EQ(next->GetName(), PMString(large ? "Large" : "Small"));
        EXPECT_EQ(CmdUtils::ProcessCommand(next), kSuccess);
        EXPECT_EQ(ran, large ? 2 : 1);
        // Released through its boss, it is put back all the same.
        InterfacePtr<IPMUnknown> boss(next->QueryInterface(IID_IUNKNOWN));
        next->Release();
    }

    // A command never given an action fails; one never named has no name.
    InterfacePtr<ICommand> bare(CmdUtils::CreateCommand(kCommandBoss));
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->GetName(), PMString());
    EXPECT_EQ(CmdUtils::ProcessCommand(bare.get()), kFailure);
    bare.reset();
    EXPECT_EQ(driver.LiveReferences(), 0);
}

TEST_F(CommandsTest, InterfacesOfDocumentObjectsAreReleased)
{
    model.reset();
    {
        InterfacePtr<IGeometry> g(Ref(rect), UseDefaultIID());
        InterfacePtr<ITextModel> t(Ref(story), UseDefaultIID());
        EXPECT_GT(driver.LiveReferences(), 0);
    }
    EXPECT_EQ(driver.LiveReferences(), 0);
}

}  // namespace
