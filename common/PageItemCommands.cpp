/*
 * Wraps the host's commands for copying, grouping, deleting, framing and moving text, and reads
 * item trees and story ranges. The command helpers share one pattern: create the command, fill its
 * data or item list, process it, then read results from the command's own list. A command or
 * interface that cannot be had gives 1 before anything is processed. Copying and duplicating share
 * CopyWith and differ in command class, parent and the code they report.
 */
#include "common/PageItemCommands.h"

#include <unordered_set>

#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/ui/CAlert.h"

namespace {

// Makes a heap copy for command data that takes a raw pointer. Nothing here deletes it after it is
// handed over, so call this only where the list is passed on at once.
UIDList* NewList(const UIDList& list) { return new (K2Memory::RTLCompatibleNewDelegate(sizeof(UIDList))) UIDList(list); }

// Copy or duplicate: the copy data gets a list of the item and the parent; the first item of the processed
// command's list is the copy.
int32 CopyWith(ClassID commandClass, const UIDRef& item, const UIDRef& parent, UIDRef* newItem, bool passCode)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(commandClass));
    if (!cmd) return 1;
    InterfacePtr<ICopyCmdData> data(cmd.get(), UseDefaultIID());
    if (!data) return 1;
    // The list is allocated only after the command and its data are known to exist, so the early
    // returns above leave no list behind.
    data->Set(cmd.get(), NewList(UIDList(item)), parent, 0);
    const ErrorCode code = CmdUtils::ProcessCommand(cmd.get());
    // With a host error of 5, for instance, the caller gets 5 when `passCode` is set and 1
    // otherwise.
    if (code != kSuccess) return passCode ? code : 1;
    // A processed command with an empty list still gives 0 and leaves `newItem` untouched; a
    // caller that needs the copy should start with an invalid reference and test it.
    if (newItem && cmd->GetItemList()->Length() > 0) *newItem = cmd->GetItemList()->GetRef(0);
    return 0;
}

}  // namespace

int32 DuplicatePageItem(const UIDRef& item, IDataBase* targetDataBase, UIDRef* newItem)
{
    if (item == kInvalidUIDRef) {
        CAlert::InformationAlert("??");
        return 1;
    }
    // The parent reference names only the target database; its UID stays invalid, as no particular
    // parent is asked for.
    return CopyWith(kDuplicateCmdBoss, item, UIDRef(targetDataBase, kInvalidUID), newItem, false);
}

int32 CopyPageItemTo(const UIDRef& item, const UIDRef& parent, UIDRef* newItem)
{
    return CopyWith(kCopyCmdBoss, item, parent, newItem, false);
}

int32 CopyPageItemInPlace(const UIDRef& item, UIDRef* newItem)
{
    if (!item.GetDataBase()) return 1;
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (!hierarchy) return 1;
    // The parent is the spread layer reported by the hierarchy, not the item's direct parent, so
    // the copy of an item inside a group is not requested inside that group.
    return CopyWith(kCopyCmdBoss, item, UIDRef(item.GetDataBase(), hierarchy->GetSpreadLayerUID()), newItem, true);
}

int32 GroupPageItems(const UIDList& items, UIDRef* group)
{
    if (!group) return 1;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kGroupCmdBoss));
    if (!cmd) return 1;
    InterfacePtr<IGroupCmdData> data(cmd.get(), UseDefaultIID());
    if (!data) return 1;
    data->Set(NewList(items));
    // Success with an empty list counts as failure here, because the group is read from the first
    // entry.
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess || cmd->GetItemList()->IsEmpty()) return 1;
    *group = cmd->GetItemList()->GetRef(0);
    return 0;
}

int32 UngroupPageItem(const UIDRef& group, UIDList* released)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kUngroupCmdBoss));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(group));
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return 1;
    // The list that held the group going in is read after processing as the released items. They
    // are added to what `released` already holds.
    if (released) released->Append(*cmd->GetItemList());
    return 0;
}

int32 DeletePageItems(const UIDList& items)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
    if (!cmd) return 1;
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
}

int32 CreateTextFrame(const UIDRef& parent, UIDRef* newFrame, const PMRect& bounds, int32 value1, int32 value2, int32 value3,
                      int16 flag)
{
    Utils<ITextFrameUtils> frames;
    if (!frames) return 1;
    return frames->CreateTextFrame(parent, newFrame, bounds, value1, value2, value3, flag, kFrameClass);
}

int32 FitFrameToContent(const UIDRef& frame, int16 twice)
{
    Utils<IFrameContentUtils> fitting;
    if (!fitting) return 1;
    const UIDList list(frame);
    // A failure of the first fit is always reported as 1, while the last fit's own code reaches
    // the caller.
    if (twice && fitting->FitFrameToContent(list) != kSuccess) return 1;
    return fitting->FitFrameToContent(list);
}

int32 ProcessFactoryCommand(IPMUnknown* factory, const UIDRef& source, const UIDRef& destination, const TextRangeRecord& range,
                            const UIDRef& third, int16 flag)
{
    InterfacePtr<ITextUtils> text(factory, UseDefaultIID());
    InterfacePtr<ICommand> cmd(text ? text->MakeMoveTextCmd(source, destination, range.start, range.end, range.reserved, third, flag)
                                    : nullptr);
    // One test covers both cases: a factory without text utilities and a command that was not
    // made.
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(destination));
    return CmdUtils::ProcessCommand(cmd.get());
}

int32 ProcessFactoryCommand(IPMUnknown* factory, const UIDRef& source, const UIDRef& destination,
                            const TextRangeRecord& sourceRange, const TextRangeRecord& destinationRange, int16 flag)
{
    InterfacePtr<ITextUtils> text(factory, UseDefaultIID());
    // The range records are copied field by field into the host's type, `reserved` included, so
    // both ends and the reserved value arrive unchanged.
    const RangeData from{sourceRange.start, sourceRange.end, sourceRange.reserved};
    const RangeData to{destinationRange.start, destinationRange.end, destinationRange.reserved};
    InterfacePtr<ICommand> cmd(text ? text->MakeMoveRangeCmd(source, destination, from, to, flag) : nullptr);
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(destination));
    return CmdUtils::ProcessCommand(cmd.get());
}

void CollectItemsWithDescendants(const UIDList& items, UIDList* out)
{
    if (!out) return;
    IDataBase* db = items.GetDataBase();
    Utils<IPageItemTypeUtils> types;
    // A stack instead of recursion, so deep nesting costs no call depth. For items A, B where A
    // has children C, D, it pops B, then A, pushes C and D, and pops D before C: the output is B,
    // A, D, C.
    std::vector<UID> stack(items.begin(), items.end());
    std::unordered_set<uint32> listed;
    while (!stack.empty()) {
        const UID uid = stack.back();
        stack.pop_back();
        // Skipping a guide here, before its children are pushed, is what leaves out everything
        // under it. Without the type utilities no item is taken for a guide.
        if (!db || (types && types->IsGuide(UIDRef(db, uid)))) continue;
        // Needed when the input holds both a group and one of its members: the member is reached
        // twice but listed, and its children pushed, only once.
        if (!listed.insert(uid.Get()).second) continue;
        InterfacePtr<IHierarchy> hierarchy(db, uid, UseDefaultIID());
        if (!hierarchy) continue;
        out->Append(uid);
        for (int32 i = 0; i < hierarchy->GetChildCount(); ++i) stack.push_back(hierarchy->GetChildUID(i));
    }
}

UIDRef GetFrameStoryRange(const UIDRef& frame, int32* start, int32* end)
{
    if (!frame.GetDataBase()) return UIDRef::gNull;
    InterfacePtr<IGraphicFrameData> graphic(frame, UseDefaultIID());
    if (!graphic) return UIDRef::gNull;
    InterfacePtr<ITextFrameColumn> part(graphic->QueryTextFrame());
    if (!part) return UIDRef::gNull;
    if (start) *start = part->TextStart();
    // The end is one past the last character: a start of 10 and a span of 25 give 35, with the
    // text at 10 to 34.
    if (end) *end = part->TextStart() + part->TextSpan();
    return UIDRef(frame.GetDataBase(), part->GetTextModelUID());
}
