/*
 * Repeats the selected frames of one story on the spreads after theirs and links the results into
 * a thread. CreateFramesOnLaterSpreads groups the selection, copies the group with
 * CopyItemsToSpread, links neighbouring entries of `copies`, and ungroups at the end. That list
 * carries the work from step to step: the original group comes first, then the copies in spread
 * order. The lock helpers are independent of this and work on any item list.
 */
#include "tools/frames/LaterSpreadFrames.h"

#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "common/PageItemGeometry.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/document/Utils.h"
#include "host/ui/ControlData.h"
#include "host/ui/RangeProgressBar.h"
#include "tools/frames/FrameLinks.h"

UIDList SplitLockedItems(const UIDList& items, UIDList* others)
{
    UIDList locked(items.GetDataBase());
    for (int32 i = 0; i < items.Length(); ++i) {
        InterfacePtr<ILockPosition> lock(items.GetRef(i), UseDefaultIID());
        if (lock && lock->IsLocked()) {
            locked.Append(items.At(i));
        } else if (others) {
            // Only the bare UID is passed on, so `others` has to belong to the same database as
            // `items`.
            others->Append(items.At(i));
        }
    }
    return locked;
}

int32 SetItemsLocked(const UIDList& items, int32 flag)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kSetLockPositionCmdBoss));
    InterfacePtr<IIntData> data(cmd.get(), UseDefaultIID());
    // Both pointers are tested together after the query, before either is used.
    if (!cmd || !data) return 1;
    data->Set(flag);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
}

int32 CopyItemsToSpread(const UIDList& items, ISpread* spread, UIDList& copies)
{
    if (items.IsEmpty() || !spread) return 1;
    IDataBase* db = items.GetDataBase();
    // The first item's layer decides the target for the whole list, so all items go to one spread
    // layer.
    InterfacePtr<IHierarchy> first(items.GetRef(0), UseDefaultIID());
    if (!first) return 1;
    InterfacePtr<ISpreadLayer> layer(db, first->GetSpreadLayerUID(), UseDefaultIID());
    if (!layer) return 1;
    // Goes from the item's spread layer to its document layer and from there to the matching layer
    // of the target spread; without a match the copy fails.
    const UID target = spread->QuerySpreadLayerUID(layer->GetDocLayerUID());
    if (!target.IsValid()) return 1;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCopyCmdBoss));
    InterfacePtr<ICopyCmdData> data(cmd.get(), UseDefaultIID());
    if (!cmd || !data) return 1;
    // The command data receives a pointer to a heap copy of the list, and nothing in this function
    // deletes it.
    data->Set(cmd.get(), new (K2Memory::RTLCompatibleNewDelegate(sizeof(UIDList))) UIDList(items), UIDRef(db, target), 0);
    if (CmdUtils::ProcessCommand(cmd.get()) != kSuccess) return 1;
    // After processing, the command's item list is read as the list of new items, so this has to
    // follow the success check.
    copies.Append(*cmd->GetItemList());
    return 0;
}

namespace {

// The first child of a group.
UIDRef FirstChild(const UIDRef& group)
{
    InterfacePtr<IHierarchy> hierarchy(group, UseDefaultIID());
    if (!hierarchy || hierarchy->GetChildCount() < 1) return kInvalidUIDRef;
    return UIDRef(group.GetDataBase(), hierarchy->GetChildUID(0));
}

}  // namespace

int32 CreateFramesOnLaterSpreads()
{
    IPMUnknown* document = GetFrontDocument();
    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    if (!document || selected.IsEmpty()) return 1;
    IDataBase* db = selected.GetDataBase();
    const UIDRef story = GetFrameStoryRange(selected.GetRef(0), nullptr, nullptr);
    // Every selected item must give the same story as the first one, or nothing is grouped or
    // copied.
    for (int32 i = 1; i < selected.Length(); ++i) {
        if (!(GetFrameStoryRange(selected.GetRef(i), nullptr, nullptr) == story)) return 1;
    }
    UIDRef group;
    // One group lets a single copy per spread carry all the frames with their arrangement, and
    // gives FirstChild a parent to look into later.
    GroupPageItems(selected, &group);

    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    ILayoutView* view = context ? context->GetContextView() : nullptr;
    Utils<IPasteboardUtils> pasteboard;
    if (!view || !pasteboard) return 1;
    const PMPoint centre = GetPageItemBounds(selected.GetRef(0), kPasteboardSpace).GetCenter();
    InterfacePtr<ISpread> here(pasteboard->QuerySpread(view, centre));
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (!here || !spreads) return 1;
    // Spread indices count from 0. With 5 spreads and the selection on index 1, the loop below
    // visits 2, 3 and 4.
    const int32 j = spreads->GetSpreadIndex(::GetUID(here.get()));
    const int32 count = spreads->GetSpreadCount();

    UIDList copies(db);
    if (group.GetDataBase()) copies.Append(group.GetUID());
    RangeProgressBar bar(PMString(""), j + 1, count, kTrue);
    for (int32 k = j + 1; k < count; ++k) {
        bar.SetPosition(k);
        if (bar.WasCancelled()) return 1;
        InterfacePtr<ISpread> spread(spreads->GetNthSpreadRef(k), UseDefaultIID());
        // A spread whose copy fails adds nothing to `copies`, so the thread goes from the spread
        // before it to the next one that worked.
        if (spread && group.GetDataBase()) CopyItemsToSpread(UIDList(group), spread.get(), copies);
    }
    // Linking needs the original group and at least one copy; a selection on the last spread ends
    // here with 1.
    if (copies.Length() < 2) return 1;

    Utils<ITextUtils> textUtils;
    if (!textUtils) return 1;
    // Ascending order matters. With entries A, B and C, the first round joins the end of A's
    // thread to the start of B's; the second begins at B, whose thread does not yet reach C.
    for (int32 k = 0; k + 1 < copies.Length(); ++k) {
        const UIDRef from = FirstChild(copies.GetRef(k));
        const UIDRef to = FirstChild(copies.GetRef(k + 1));
        const UID fromFrame = GetMultiColumnFrameUID(from);
        const UID last = fromFrame.IsValid() ? LastFrameOfStory(db, fromFrame) : kInvalidUID;
        const UID next = to.GetDataBase() ? FirstFrameOfStory(to) : kInvalidUID;
        if (!last.IsValid() || !next.IsValid()) return 1;
        const ErrorCode linked = textUtils->LinkFrames(UIDRef(db, last), UIDRef(db, next), 0);
        // Passes on the host's own error code, so callers should test for a value other than 0,
        // not for 1.
        if (linked != kSuccess) return linked;
    }
    // Ungrouping waits until all links exist, because FirstChild finds the frames through the
    // groups.
    for (int32 k = 0; k < copies.Length(); ++k) {
        if (UngroupPageItem(copies.GetRef(k), nullptr) != 0) return 1;
    }
    return 0;
}
