/*
 * Takes threaded stories apart in two ways. Splitting collects the page items along the thread,
 * copies each onto its own spread layer, moves the overset text into the last copy and only then
 * deletes the originals. Breaking unlinks an item from the frame before it and moves the text from
 * there on out of the old story into the one the item now shows. In both, positions and references
 * in the old story are taken before the thread is changed.
 */
#include "tools/frames/StorySplitting.h"

#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/ui/RangeProgressBar.h"
#include "tools/frames/FrameLinks.h"

// A reference that is no text column also gives kFalse, so a loop that waits for the last frame
// must test for the column itself, as CollectStoryFrameChain does.
bool16 IsLastFrameInChain(const UIDRef& frame)
{
    if (!frame.GetDataBase()) return kFalse;
    InterfacePtr<ITextFrameColumn> column(frame, UseDefaultIID());
    return column ? column->IsLastFrame() : kFalse;
}

UID GetFrameParentUID(const UIDRef& frame)
{
    if (!frame.GetDataBase()) return kInvalidUID;
    InterfacePtr<IHierarchy> hierarchy(frame, UseDefaultIID());
    return hierarchy ? hierarchy->GetParentUID() : kInvalidUID;
}

void CollectStoryFrameChain(const UIDRef& frame, UIDList& chain)
{
    UIDRef current = frame;
    // For a thread A, B, C the loop appends the parents of A and B, and the line after it that of
    // C. A missing column or next frame ends the walk early with what has been collected.
    while (!IsLastFrameInChain(current)) {
        InterfacePtr<ITextFrameColumn> column(current, UseDefaultIID());
        if (!column) return;
        chain.Append(GetFrameParentUID(current));
        const UID next = column->GetNextFrameUID();
        if (!next.IsValid()) return;
        current = UIDRef(current.GetDataBase(), next);
    }
    chain.Append(GetFrameParentUID(current));
}

namespace {

// A copy holds the text its frame shows. The text that the thread's last frame leaves overset goes into the
// last copy, before the copy's final return, so that deleting the frames loses nothing of the story.
int32 MoveOversetTextIntoCopy(const UIDRef& lastItem, const UIDRef& copy)
{
    InterfacePtr<IGraphicFrameData> graphic(lastItem, UseDefaultIID());
    InterfacePtr<ITextFrameColumn> column(graphic ? graphic->QueryTextFrame() : nullptr);
    InterfacePtr<ITextModel> story(column ? column->QueryTextModel() : nullptr);
    if (!story) return 0;
    // One past the last character that the thread's last frame shows.
    const int32 shownEnd = column->TextStart() + column->TextSpan();
    const int32 main = story->GetPrimaryStoryThreadSpan();
    // The story's final return sits at main - 1. With main = 100, a shownEnd of 99 or 100 means
    // nothing is overset, while 80 leaves the characters 80 to 98 to move.
    if (shownEnd >= main - 1) return 0;
    const UIDRef copyStory = GetFrameStoryRange(copy, nullptr, nullptr);
    InterfacePtr<ITextModel> copyText(copyStory, UseDefaultIID());
    Utils<ITextUtils> textUtils;
    if (!copyText || !textUtils) return 1;
    const int32 copied = copyText->GetPrimaryStoryThreadSpan();
    // When the shown text ended with a return, the copy's final return is that one: the return goes along
    // with the rest, so that it still ends its paragraph before the rest begins.
    const int32 from = copied == column->TextSpan() ? shownEnd - 1 : shownEnd;
    // Take shownEnd 80 and main 100. If the shown span and the copy are equally long, say 30, the
    // range 79 to 99 goes in at 29; if the copy has 31 characters, the range 80 to 99 goes in at
    // 30. Either way the copy's own final return stays last, and the source's final return is not
    // moved.
    return ProcessFactoryCommand(textUtils.get(), ::GetUIDRef(story.get()), copyStory, TextRangeRecord(from, main - 1),
                                 TextRangeRecord(copied - 1, copied - 1), kTrue);
}

}  // namespace

int32 SplitStoryFrames()
{
    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    if (selected.IsEmpty()) return 1;
    IDataBase* db = selected.GetDataBase();
    UIDList chain(db);
    // Only the first selected item decides which story is split; its thread is taken from the
    // first frame, wherever in the thread the item stands.
    const UID first = FirstFrameOfStory(selected.GetRef(0));
    if (first.IsValid()) CollectStoryFrameChain(UIDRef(db, first), chain);
    RangeProgressBar bar(PMString(""), 0, chain.Length(), kTrue);
    for (int32 i = 0; i < chain.Length(); ++i) {
        bar.SetPosition(i);
        if (bar.WasCancelled()) return 1;
        const UIDRef item = chain.GetRef(i);
        InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
        if (!hierarchy) continue;
        UIDRef copy;
        const int32 copied = CopyPageItemTo(item, UIDRef(db, hierarchy->GetSpreadLayerUID()), &copy);
        if (copied != 0) return copied;
        // Overset text hangs on the end of the thread, so only the last copy receives it. It must
        // move now, while the original frames and their story still exist.
        if (i == chain.Length() - 1 && MoveOversetTextIntoCopy(item, copy) != 0) return 1;
    }
    // The originals go only after all copies are made. Deleting one earlier would let the text
    // flow on into the remaining frames and change what later copies show.
    return DeletePageItems(chain);
}

int32 UnlinkPreviousFrame(const UIDRef& item)
{
    InterfacePtr<IGraphicFrameData> graphic(item, UseDefaultIID());
    InterfacePtr<ITextFrameColumn> column(graphic ? graphic->QueryTextFrame() : nullptr);
    const UID previous = column ? column->GetPreviousFrameUID() : kInvalidUID;
    // The first frame of a thread has no predecessor and so nothing to break from.
    if (!previous.IsValid()) return 1;
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kThreadBreakCmdBoss));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(UIDRef(item.GetDataBase(), previous)));
    return CmdUtils::ProcessCommand(cmd.get());
}

int32 BreakStoryBeforeFrame(const UIDRef& item)
{
    Utils<IPageItemTypeUtils> types;
    if (!types || !item.GetDataBase() || !types->IsTextFrame(item)) return 1;
    InterfacePtr<IGraphicFrameData> graphic(item, UseDefaultIID());
    InterfacePtr<ITextFrameColumn> column(graphic ? graphic->QueryTextFrame() : nullptr);
    InterfacePtr<ITextModel> story(column ? column->QueryTextModel() : nullptr);
    if (!story) return 1;
    // Read before unlinking, because afterwards the frame belongs to another story and its start
    // would be counted from there.
    const int32 start = column->TextStart();
    // At 0 no text comes before the frame, so there is nothing to cut off.
    if (start == 0) return 1;
    const int32 main = story->GetPrimaryStoryThreadSpan();
    if (main == 1) return 1;
    // Kept now, since after the break the item leads to the new story and no longer to this one.
    const UIDRef oldStory = ::GetUIDRef(story.get());
    const int32 unlinked = UnlinkPreviousFrame(item);
    if (unlinked != 0) return unlinked;
    const UIDRef newStory = GetFrameStoryRange(item, nullptr, nullptr);
    Utils<ITextUtils> textUtils;
    if (!textUtils || !newStory.GetDataBase()) return 1;
    // With start 40 and main 100, the characters 40 to 98 move; the old story keeps 0 to 39 and
    // its final return.
    const TextRangeRecord moved(start, main - 1);
    return ProcessFactoryCommand(textUtils.get(), oldStory, newStory, moved, UIDRef(), 0);
}

int32 BreakStoryAtFrame()
{
    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    if (selected.IsEmpty()) return 1;
    return BreakStoryBeforeFrame(selected.GetRef(0));
}
