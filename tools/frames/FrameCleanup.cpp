/*
 * Tidies text frames in two independent ways. One gathers stories from the selection, picks the
 * frames that show none of their text and deletes them in a single call at the end, so a cancel or
 * an unreadable story leaves the document untouched. The other walks all stories of the front
 * document and fits the last frame of each overset one, changing frames as it goes, so a failure
 * leaves the earlier fits in place.
 */
#include "tools/frames/FrameCleanup.h"

#include <unordered_set>
#include <vector>

#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "common/TableHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IHierarchy.h"
#include "host/document/ISelection.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/ui/RangeProgressBar.h"

int32 RemoveEmptyFrames()
{
    IDataBase* db = GetDataBaseOrFront(nullptr);
    if (!db) return 1;
    std::vector<UID> stories;
    const UIDList text = GetSelectedPageItems(kSelectedText);
    // Text, table and page item selections all feed one list of story UIDs; for a text selection
    // the first entry is used directly as the story.
    if (!text.IsEmpty()) stories.push_back(text.At(0));
    const UIDList table = GetSelectedPageItems(kSelectedTable);
    if (!table.IsEmpty()) {
        UIDRef story;
        GetTableTextRange(table.GetRef(0), &story);
        if (!story.GetUID().IsValid()) return 1;
        stories.push_back(story.GetUID());
    }
    const UIDList items = GetSelectedPageItems(kSelectedPageItems);
    for (int32 i = 0; i < items.Length(); ++i) stories.push_back(GetFrameStoryRange(items.GetRef(i), nullptr, nullptr).GetUID());
    if (stories.empty()) return 1;

    // Insertion order keeps the deletion list in a fixed order; the set only remembers what is taken.
    std::vector<UID> frames;
    std::unordered_set<uint32> taken;
    for (UID storyUID : stories) {
        InterfacePtr<ITextModel> story(db, storyUID, UseDefaultIID());
        InterfacePtr<IFrameList> list(story.get(), UseDefaultIID());
        // One entry that does not open as a story with a frame list ends the whole run, before
        // anything is deleted.
        if (!story || !list) return 1;
        // A span of 1 is the closing return alone, so such a story gives up all its frames.
        // Otherwise only frames with a text span of 0 go: if a story fills two of its three
        // frames, just the third is taken.
        const bool empty = story->GetPrimaryStoryThreadSpan() == 1;
        for (int32 f = 0; f < list->GetFrameCount(); ++f) {
            InterfacePtr<ITextFrameColumn> frame(list->QueryNthFrame(f));
            if (!frame || (!empty && frame->TextSpan() != 0)) continue;
            // A story can be listed more than once, for example when two of its frames are
            // selected, and its frames must still be taken once.
            if (taken.insert(list->GetNthFrameUID(f).Get()).second) frames.push_back(list->GetNthFrameUID(f));
        }
    }
    RangeProgressBar bar(PMString("deleteitem"), 0, static_cast<int32>(frames.size()), kTrue);
    UIDList doomed(db);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        bar.SetPosition(static_cast<int32>(i));
        if (bar.WasCancelled()) return 1;
        InterfacePtr<IHierarchy> hierarchy(db, frames[i], UseDefaultIID());
        if (!hierarchy || !hierarchy->GetParentUID().IsValid()) continue;
        // The frame list names the text containers; what gets deleted is the parent that holds
        // each one.
        doomed.Append(hierarchy->GetParentUID());
    }
    return DeletePageItems(doomed);
}

int32 FitOversetFrames()
{
    IPMUnknown* document = GetFrontDocument();
    IDataBase* db = document ? ::GetDataBase(document) : nullptr;
    InterfacePtr<IStoryList> stories(document, UseDefaultIID());
    if (!db || !stories) return 1;
    Utils<IFrameContentUtils> fitting;
    if (!fitting) return 1;
    const int32 n = stories->GetAllTextModelCount();
    // The walk always runs to its end: the bar's cancel button is not looked at.
    RangeProgressBar bar(PMString("chuli"), 0, n, kTrue);
    for (int32 i = 0; i < n; ++i) {
        bar.SetPosition(i);
        const UIDRef storyRef = stories->GetNthTextModelUID(i);
        InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
        InterfacePtr<IFrameList> frames(story.get(), UseDefaultIID());
        InterfacePtr<IComposedLines> lines(story.get(), UseDefaultIID());
        if (!story || !frames || !lines || !lines->IsOverset()) continue;
        // Overset text lies beyond the last frame, so that is the one to fit.
        InterfacePtr<ITextFrameColumn> last(frames->QueryNthFrame(frames->GetFrameCount() - 1));
        if (!last) continue;
        // The fit is applied to the graphic frame around the text column, not to the column
        // itself.
        const ErrorCode fitted = fitting->FitFrameToContent(UIDList(UIDRef(db, last->GetGraphicFrameUID())));
        if (fitted != kSuccess) return fitted;
    }
    return 0;
}
