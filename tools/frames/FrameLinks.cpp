/*
 * Joins the stories of several text frames into one thread. Both entry points turn page items into
 * the first text container of each story, drop repeats and pass the ordered list to one shared
 * routine, which links the tail of the thread so far to the head of the next story. They differ in
 * where the order comes from: the selection is sorted by height on the page, labelled frames page
 * by page. The labelled run then deletes every item but the first, which it may do only after
 * threading has succeeded.
 */
#include "tools/frames/FrameLinks.h"

#include <set>

#include "common/DocumentHelpers.h"
#include "common/PageItemCommands.h"
#include "common/PageItemGeometry.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/ISpread.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ItemOrdering.h"

UID GetMultiColumnFrameUID(const UIDRef& item)
{
    if (!item.GetDataBase()) return kInvalidUID;
    InterfacePtr<IGraphicFrameData> graphic(item, UseDefaultIID());
    // An item without graphic frame data gives kInvalidUID, the same answer as a missing database.
    return graphic ? graphic->GetTextContentUID() : kInvalidUID;
}

UID FirstFrameOfStory(const UIDRef& item)
{
    const UIDRef story = GetFrameStoryRange(item, nullptr, nullptr);
    if (!story.GetDataBase()) return kInvalidUID;
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    // Any frame of a thread leads to the same first frame, so this UID can stand for the story
    // when repeats are dropped.
    return frames ? frames->GetNthFrameUID(0) : kInvalidUID;
}

UID LastFrameOfStory(IDataBase* db, UID frame)
{
    InterfacePtr<ITextFrameColumn> column(db, frame, UseDefaultIID());
    if (!column) return kInvalidUID;
    // The way goes from the frame to its text model and on to that model's frame list, so the
    // result reflects links made just before.
    InterfacePtr<IFrameList> frames(db, column->GetTextModelUID(), UseDefaultIID());
    return frames ? frames->GetNthFrameUID(frames->GetFrameCount() - 1) : kInvalidUID;
}

namespace {

// Deletes the return at `at` of the story, which must not be its final return.
ErrorCode DeleteReturn(ITextModel* story, int32 at)
{
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    InterfacePtr<ICommand> cmd(commands ? commands->DeleteCmd(at, 1) : nullptr);
    // A missing command interface leaves cmd null and is reported as kFailure.
    return cmd ? CmdUtils::ProcessCommand(cmd.get()) : kFailure;
}

// Threads the stories (each named by its first text container) one after another; a later story that shows
// text starts a new paragraph, one that shows none (at most its final return) adds no paragraph.
int32 ThreadStoryList(IDataBase* db, const K2Vector<UID>& stories)
{
    // Repeats are already gone, so frames that all belong to one story end here with 1.
    if (stories.size() < 2) return 1;
    Utils<ITextUtils> textUtils;
    if (!textUtils) return 1;
    const auto n = static_cast<int32>(stories.size());
    // `last` is the tail of the thread built so far, and each further story is linked behind it.
    UID last = LastFrameOfStory(db, stories[0]);
    // n stories need n - 1 links, so the bar counts from 1 to n - 1.
    RangeProgressBar bar(PMString(""), 1, n - 1, kTrue);
    for (int32 k = 1; k < n; ++k) {
        bar.SetPosition(k);
        if (bar.WasCancelled()) return 1;
        const UID next = stories[static_cast<std::size_t>(k)];
        InterfacePtr<ITextFrameColumn> from(db, last, UseDefaultIID());
        InterfacePtr<ITextFrameColumn> to(db, next, UseDefaultIID());
        if (!from || !to) return 1;
        // The later story must start a paragraph of its own. This host threads a story after the earlier
        // one's closing return, which stays as the paragraph's end, so no return is inserted for it. A later
        // story whose first frame shows less than two characters starts no paragraph: there the earlier
        // closing return goes, and the two texts run on as one.
        InterfacePtr<ITextModel> story(to->QueryTextModel());
        InterfacePtr<ITextModel> joined(from->QueryTextModel());
        if (!story || !joined) return 1;
        // The span and the closing return's position are read before linking, because afterwards
        // both frames belong to one story and the old boundary can no longer be read from it.
        const bool startsParagraph = to->TextSpan() >= 2;
        const int32 closingReturn = joined->GetPrimaryStoryThreadSpan() - 1;
        const ErrorCode linked = textUtils->LinkFrames(UIDRef(db, last), UIDRef(db, next), 0);
        if (linked != kSuccess) return linked;
        if (!startsParagraph) {
            // If the earlier story is "abc" and a return, its span is 4 and closingReturn is 3.
            // Linking a story of a lone return puts that return at 4; deleting position 3 leaves
            // "abc" with one return.
            const ErrorCode deleted = DeleteReturn(joined.get(), closingReturn);
            if (deleted != kSuccess) return deleted;
        }
        // The next story may have several frames, so the tail moves to its last frame, not to the
        // one just linked.
        last = LastFrameOfStory(db, next);
    }
    return 0;
}

void AppendOnce(K2Vector<UID>& stories, std::set<uint32>& taken, UID first)
{
    // insert reports whether the UID was new, so the first occurrence decides a story's place in
    // the order.
    if (taken.insert(first.Get()).second) stories.push_back(first);
}

}  // namespace

int32 LinkSelectedTextFrames()
{
    const UIDList items = GetSelectedPageItems(kSelectedPageItems);
    Utils<IPageItemTypeUtils> types;
    if (!types) return 1;
    K2Vector<LinkCandidate> candidates;
    for (int32 i = 0; i < items.Length(); ++i) {
        const UIDRef item = items.GetRef(i);
        if (!types->IsTextFrame(item)) continue;
        // Each candidate carries the y of its top centre point, its index in the selection and the
        // frame itself. Items that are not text frames have been dropped.
        candidates.push_back({GetPageItemPoint(item, PMRect::kTopCenter).Y().Value(), i, item});
    }
    if (candidates.empty()) return 1;
    SortLinkCandidates(candidates);
    K2Vector<UID> stories;
    std::set<uint32> taken;
    // Stories are collected after sorting, so one with several selected frames takes the place of
    // the first of them in sorted order.
    for (const LinkCandidate& c : candidates) AppendOnce(stories, taken, FirstFrameOfStory(c.frame));
    return ThreadStoryList(items.GetDataBase(), stories);
}

int32 ThreadStoriesInOrder(const UIDList& items)
{
    if (items.IsEmpty()) return 1;
    K2Vector<UID> stories;
    std::set<uint32> taken;
    // The caller's order is kept as it is; nothing is sorted here.
    for (int32 i = 0; i < items.Length(); ++i) AppendOnce(stories, taken, FirstFrameOfStory(items.GetRef(i)));
    return ThreadStoryList(items.GetDataBase(), stories);
}

K2Vector<UIDList> CollectLabelledFrames(const PMString& label)
{
    K2Vector<UIDList> pages;
    IPMUnknown* document = GetFrontDocument();
    IDataBase* db = document ? ::GetDataBase(document) : nullptr;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (!db || !spreads) return pages;
    for (int32 s = 0; s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->GetNthSpreadRef(s), UseDefaultIID());
        if (!spread) continue;
        for (int32 p = 0; p < spread->GetNumPages(); ++p) {
            UIDList onPage(db);
            spread->GetItemsOnPage(p, &onPage, kFalse, kFalse, kTrue);
            UIDList all(db);
            // Descendants are included so that a named item inside a group is found as well.
            CollectItemsWithDescendants(onPage, &all);
            // The ordered set lists each item once and by ascending UID, whatever order the page
            // returned.
            std::set<uint32> named;
            for (UID uid : all) {
                InterfacePtr<IPageItemName> name(db, uid, UseDefaultIID());
                if (name && name->GetName() == label) named.insert(uid.Get());
            }
            UIDList list(db);
            for (uint32 uid : named) list.Append(UID(uid));
            // A page without a match still adds an empty list, so the result keeps one entry for
            // each page of every spread that opens.
            pages.push_back(list);
        }
    }
    return pages;
}

int32 LinkAllLabelledFrames()
{
    const K2Vector<UIDList> pages = CollectLabelledFrames(PMString(kLinkAllLabel));
    IDataBase* db = GetDataBaseOrFront(nullptr);
    UIDList all(db);
    for (UIDList page : pages) {
        // Sorting within each page before appending keeps the pages in document order, so a frame
        // on an earlier page comes before all those on later ones.
        SortItemsByReferencePoint(page, kFalse, PMRect::kTopLeft, kFalse);
        all.Append(page);
    }
    const int32 threaded = ThreadStoriesInOrder(all);
    // With fewer than two stories threading returns 1, so nothing is deleted in that case.
    if (threaded != 0) return threaded;
    // Starts at 1 to keep the first item, whose story heads the thread. The items go one at a
    // time, and the first delete that fails ends the run with its error.
    for (int32 i = 1; i < all.Length(); ++i) {
        InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kDeleteCmdBoss));
        if (!cmd) return 1;
        cmd->SetItemList(UIDList(all.GetRef(i)));
        const ErrorCode deleted = CmdUtils::ProcessCommand(cmd.get());
        if (deleted != kSuccess) return deleted;
    }
    return 0;
}
