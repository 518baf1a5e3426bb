// Commands of threads, spreads, pages and frames: breaking a thread, moving pages onto a new spread, the
// spread's shuffle flag, locking, fitting a text frame's width or height, resizing pages; their data
// interfaces.
#include <algorithm>
#include <cmath>

#include "DocImpl.h"
#include "DocumentsArea.h"
#include "HostCommands.h"
#include "host/document/ITextThreads.h"
#include "host/core/CreateObject.h"
#include "host/document/ICommandData.h"
#include "host/document/ISelection.h"
#include "host/ui/ControlData.h"

namespace host::doc {
namespace {

// ---- Data ----

class BoolDataImpl final : public CPMUnknown<IBoolData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(bool16 value) override { fValue = value; }
    bool16 Get() const override { return fValue; }

private:
    bool16 fValue = kFalse;
};
HOST_IMPLEMENTATION(BoolDataImpl, kBoolDataImpl);

// Input of SplitSpreadCmd. The last three arguments of Set are accepted to satisfy the interface
// but not stored, so a caller can't influence the split through them. The command reads the count
// as the index just past the last page to move, not as the number of pages moved.
class SpreadPageCmdDataImpl final : public CPMUnknown<ISpreadPageCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& spread, int32 pageCount, int32 firstPage, int32, int32, PageSizeRule) override
    {
        fSpread = spread;
        fCount = pageCount;
        fFirst = firstPage;
    }
    UIDRef GetSpread() const override { return fSpread; }
    int32 GetPageCount() const override { return fCount; }
    int32 GetFirstPage() const override { return fFirst; }

private:
    UIDRef fSpread;
    int32 fCount = 0;
    int32 fFirst = 0;
};
HOST_IMPLEMENTATION(SpreadPageCmdDataImpl, kSpreadPageCmdDataImpl);

// Holds the coordinate space number of a page resize; the matrix handed over with it is not kept.
class CoordinateSpaceDataImpl final : public CPMUnknown<ICoordinateSpaceData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32 space, const PMMatrix&) override { fSpace = space; }
    int32 GetSpace() const override { return fSpace; }

private:
    int32 fSpace = 0;
};
HOST_IMPLEMENTATION(CoordinateSpaceDataImpl, kCoordinateSpaceDataImpl);

// Input of ResizePageCmd. Width and height are the new page size itself, not a change to the old
// one.
class ResizeCmdDataImpl final : public CPMUnknown<IResizeCmdData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const PMReal& width, const PMReal& height, const PMPoint& fixedPoint) override
    {
        fWidth = width;
        fHeight = height;
        fFixed = fixedPoint;
    }
    PMReal GetWidth() const override { return fWidth; }
    PMReal GetHeight() const override { return fHeight; }
    PMPoint GetFixedPoint() const override { return fFixed; }

private:
    PMReal fWidth, fHeight;
    PMPoint fFixed;
};
HOST_IMPLEMENTATION(ResizeCmdDataImpl, kResizeCmdDataImpl);

// Input of AnchorObjectCmd, which takes the start as the index of the marker character in the
// story's text.
class TextRangeDataImpl final : public CPMUnknown<ITextRangeData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(int32 start, int32 end) override
    {
        fStart = start;
        fEnd = end;
    }
    int32 GetStart() const override { return fStart; }
    int32 GetEnd() const override { return fEnd; }

private:
    int32 fStart = 0;
    int32 fEnd = 0;
};
HOST_IMPLEMENTATION(TextRangeDataImpl, kTextRangeDataImpl);

// Names the page item for AnchorObjectCmd to anchor. The story comes separately, in the command's
// own item list.
class UIDDataImpl final : public CPMUnknown<IUIDData> {
public:
    using CPMUnknown::CPMUnknown;
    void Set(const UIDRef& ref) override { fRef = ref; }
    UIDRef GetRef() const override { return fRef; }

private:
    UIDRef fRef;
};
HOST_IMPLEMENTATION(UIDDataImpl, kUIDDataImpl);

// ---- Helpers ----

Document* OpenDocOf(const UIDList& list)
{
    // A list without a document and a document that is not open both come back as null, so the
    // commands need a single test before they touch a record.
    Document* doc = AsDocument(list.GetDataBase());
    return doc && DocumentsArea::Get().IsOpen(doc) ? doc : nullptr;
}

bool AllPageItems(const Document& doc, const UIDList& items)
{
    // An empty list passes, because all_of is true for no elements; callers therefore test IsEmpty
    // themselves. A multi-column item is refused even though its kind is PageItem: the list must
    // name the frame around it.
    return std::all_of(items.begin(), items.end(), [&](UID u) {
        const Record* r = doc.Get(u);
        return r && r->kind == Kind::PageItem && r->cls != kMultiColumnItemBoss;
    });
}

// Finds the multi-column item that carries the text of `item`: the item itself if it is one,
// otherwise the first such direct child. Deeper levels are not searched, so a group holding a text
// frame gives kInvalidUID.
UID TextContainer(const Document& doc, UID item)
{
    const Record* r = doc.Get(item);
    if (!r) return kInvalidUID;
    if (r->cls == kMultiColumnItemBoss) return item;
    for (UID c : r->children) {
        if (doc.GetClass(c) == kMultiColumnItemBoss) return c;
    }
    return kInvalidUID;
}

// Gives -1 when the command has no integer data. Neither caller accepts -1 as an option, so a
// missing interface ends as a parameter error there.
int32 IntOption(const ICommand* cmd)
{
    InterfacePtr<IIntData> data(cmd, UseDefaultIID());
    return data ? data->Get() : -1;
}

// Moves the top-level page items whose centre lies on `page` by `dx` in their spread (and, when `to` is a
// spread layer of another spread, into that layer).
struct MovedItem {
    // The document layer is noted with the item because the old spread layer means nothing in
    // another spread; SplitSpreadCmd uses it to find the matching layer there.
    UID item;
    UID docLayer;
};
// Collects layer by layer, in child order, so items appended elsewhere in this order keep their
// stacking within a layer. The spread and its layers must exist, since their records are not
// tested for null.
std::vector<MovedItem> ItemsOnPage(const Document& doc, UID spread, UID page)
{
    std::vector<MovedItem> out;
    const PMRect pb = doc.PasteboardBounds(page);
    for (UID sl : doc.Get(spread)->children) {
        for (UID item : doc.Get(sl)->children) {
            const PMPoint c = doc.PasteboardBounds(item).GetCenter();
            // The right edge is excluded so that an item centred on the edge between two adjoining
            // pages belongs to one page. With pages spanning 0 to 600 and 600 to 1200, a centre at
            // x = 600 counts for the second page. Top and bottom are both included.
            if (c.X() >= pb.Left() && c.X() < pb.Right() && c.Y() >= pb.Top() && c.Y() <= pb.Bottom()) {
                out.push_back({item, doc.Get(sl)->Extra().docLayer});
            }
        }
    }
    return out;
}

void ShiftItem(Document& doc, UID item, double dx)
{
    // Items whose page did not move are left without an edit.
    if (dx == 0.0) return;
    doc.Edit(item).EditGeometry().matrix = doc.Get(item)->Geometry().matrix.Concat(PMMatrix(1, 0, 0, 1, dx, 0));
}

// ---- Commands ----

// Breaks the thread after the listed frame: the frames after it show a new, empty story; the text stays.
class ThreadBreakCmd final : public CCommand {
public:
    explicit ThreadBreakCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Break Thread"; }

protected:
    ErrorCode Do() override
    {
        Document* doc = OpenDocOf(fItems);
        if (!doc || fItems.Length() != 1) return kInvalidParameterError;
        const UID mc = TextContainer(*doc, fItems.At(0));
        if (!mc.IsValid()) return kInvalidParameterError;
        const UID story = doc->Get(mc)->story;
        // A copy, so the list can be cut here without changing the story until the shortened list
        // is stored below.
        std::vector<UID> frames = doc->Get(story)->Lists().frames;
        auto at = std::find(frames.begin(), frames.end(), mc);
        // The last frame of a thread is refused, as is a single unthreaded one: no frame follows
        // it that could move to the new story.
        if (at == frames.end() || at + 1 == frames.end()) return kInvalidParameterError;
        // Must be copied before the erase, which drops these elements. For frames A, B, C, D
        // broken at B, `moved` is C, D and the old story keeps A, B.
        const std::vector<UID> moved(at + 1, frames.end());
        frames.erase(at + 1, frames.end());
        doc->Edit(story).EditLists().frames = frames;
        const UID fresh = doc->NewStory();
        doc->Edit(fresh).EditLists().frames = moved;
        // A frame's story and the story's frame list point at each other, so both sides have to
        // change together.
        for (UID f : moved) doc->Edit(f).story = fresh;
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(ThreadBreakCmd, kThreadBreakCmdImpl);

class SplitSpreadCmd final : public CCommand {
public:
    explicit SplitSpreadCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Split Spread"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<ISpreadPageCmdData> data(this, UseDefaultIID());
        if (!data) return kInvalidParameterError;
        Document* doc = OpenDocOf(UIDList(data->GetSpread()));
        const UID spread = data->GetSpread().GetUID();
        const Record* s = doc ? doc->Get(spread) : nullptr;
        if (!s || s->kind != Kind::Spread) return kInvalidParameterError;
        const int32 count = data->GetPageCount(), first = data->GetFirstPage();
        // `first` must be at least 1, so the old spread keeps its first page. The range is half
        // open: with pages P0 to P3, first 1 and count 3, P1 and P2 move while P0 and P3 stay. An
        // empty range is refused.
        if (first < 1 || count > static_cast<int32>(s->Extra().pages.size()) || first >= count) return kInvalidParameterError;
        const std::vector<UID> pages(s->Extra().pages.begin() + first, s->Extra().pages.begin() + count);
        std::vector<std::pair<UID, std::vector<MovedItem>>> onPages;
        // Which items lie on a page is decided by the page's current bounds, so this has to happen
        // before the pages change spread and Relayout moves them.
        for (UID page : pages) onPages.emplace_back(page, ItemsOnPage(*doc, spread, page));
        const auto& list = doc->Root().Extra().spreads;
        // Position of the old spread in the document; the new one goes directly after it.
        const auto index = static_cast<int32>(std::find(list.begin(), list.end(), spread) - list.begin());
        const UID fresh = doc->AddSpread(0, index + 1);
        auto remaining = s->Extra().pages;
        remaining.erase(remaining.begin() + first, remaining.begin() + count);
        doc->Edit(spread).EditExtra().pages = remaining;
        // The page's parent and the spread's page list are changed together, and pushing in the
        // old order keeps the page sequence.
        for (UID page : pages) {
            doc->Edit(page).parent = fresh;
            doc->Edit(fresh).EditExtra().pages.push_back(page);
        }
        // Items keep their place on their page: from the old page's left edge to the new one's.
        std::map<UID, double> oldLeft;
        // Has to be read before Relayout, which gives the pages their new positions; the
        // difference is the shift for their items.
        for (UID page : pages) oldLeft[page] = doc->Get(page)->Geometry().bounds.Left().Value();
        doc->Relayout();
        // Each old spread layer gives up its moved items in one pass.
        std::map<UID, std::vector<UID>> leaving;
        // Groups by the current parent, so this must run before the loop below gives the items new
        // parents.
        for (const auto& [page, items] : onPages) {
            for (const MovedItem& m : items) leaving[doc->Get(m.item)->parent].push_back(m.item);
        }
        for (const auto& [from, gone] : leaving) doc->Edit(from).children.Erase(gone);
        for (const auto& [page, items] : onPages) {
            // A page whose left edge goes from 600 to 0 gives dx = -600, and its items move left
            // by 600 with it.
            const double dx = doc->Get(page)->Geometry().bounds.Left().Value() - oldLeft[page];
            for (const MovedItem& m : items) {
                // The item goes to the new spread's layer for the same document layer, so it stays
                // on its layer across the split.
                const UID to = doc->SpreadLayerFor(fresh, m.docLayer);
                doc->Edit(to).children.push_back(m.item);
                doc->Edit(m.item).parent = to;
                ShiftItem(*doc, m.item, dx);
            }
        }
        // The item list now names the new spread, which is how a caller can find it after the
        // command has run.
        fItems = UIDList(UIDRef(doc, fresh));
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(SplitSpreadCmd, kSplitSpreadCmdImpl);

class SetSpreadShuffleCmd final : public CCommand {
public:
    explicit SetSpreadShuffleCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Allow Pages to Shuffle"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IBoolData> data(this, UseDefaultIID());
        Document* doc = OpenDocOf(fItems);
        if (!data || !doc || fItems.IsEmpty()) return kInvalidParameterError;
        // The whole list is checked before the first edit, so a wrong entry can't leave some
        // spreads changed and others not.
        for (UID u : fItems) {
            const Record* r = doc->Get(u);
            if (!r || r->kind != Kind::Spread) return kInvalidParameterError;
        }
        for (UID u : fItems) {
            // Comparing with 0 turns the bool16 into a plain bool, and spreads that already have
            // the wanted value are not edited.
            if (doc->Get(u)->Extra().shuffle != (data->Get() != 0)) doc->Edit(u).EditExtra().shuffle = data->Get() != 0;
        }
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(SetSpreadShuffleCmd, kSetSpreadShuffleCmdImpl);

class SetLockPositionCmd final : public CCommand {
public:
    explicit SetLockPositionCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Lock Position"; }

protected:
    ErrorCode Do() override
    {
        const int32 flag = IntOption(this);
        Document* doc = OpenDocOf(fItems);
        // Option 1 locks and 0 unlocks; other values are refused, including the -1 that stands for
        // missing data.
        if (!doc || fItems.IsEmpty() || (flag != 0 && flag != 1) || !AllPageItems(*doc, fItems)) return kInvalidParameterError;
        for (UID u : fItems) {
            if (doc->Get(u)->locked != (flag == 1)) doc->Edit(u).locked = flag == 1;
        }
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(SetLockPositionCmd, kSetLockPositionCmdImpl);

// Option 2: each text frame takes the width of its widest composed line (its left edge staying); option 8:
// the height of its text, as fitting the frame to its content does. Other items are left alone.
class FitFrameSizeCmd final : public CCommand {
public:
    explicit FitFrameSizeCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Fit Frame"; }

protected:
    ErrorCode Do() override
    {
        const int32 option = IntOption(this);
        Document* doc = OpenDocOf(fItems);
        if (!doc || fItems.IsEmpty() || (option != 2 && option != 8) || !AllPageItems(*doc, fItems)) return kInvalidParameterError;
        // One locked item refuses the whole command, before a frame has been reshaped.
        for (UID u : fItems) {
            if (doc->IsLockedItem(u)) return kInvalidParameterError;
        }
        for (UID u : fItems) {
            const UID mc = TextContainer(*doc, u);
            // Items without a text column, such as pictures or lines, are skipped without an
            // error.
            if (!mc.IsValid() || mc == u) continue;
            const PMRect b = doc->InnerBounds(u);
            // Starts as the current bounds and has one edge changed below, so the left and top
            // edges stay where they are.
            PMRect want = b;
            if (option == 8) {
                want.Bottom(b.Top() + NeededTextHeight(*doc, u, mc));
            } else {
                const Record* m = doc->Get(mc);
                double widest = 0;
                // Composes the whole story, which may run through several threaded frames, and so
                // counts just the lines set in this one.
                for (const ComposedLine& line : doc->Compose(m->story).lines) {
                    if (line.frame == mc) widest = std::max(widest, line.width.Value());
                }
                // A frame without composed lines, or with lines of no width, keeps its size
                // instead of collapsing to zero.
                if (!(widest > 0)) continue;
                const int32 n = std::max<int32>(1, m->columns);
                // Every column gets the widest line's width, with gutters between columns only.
                // Two columns, a widest line of 150 and a gutter of 12 give 2 * 150 + 12 = 312; a
                // single column adds no gutter.
                want.Right(b.Left() + n * widest + (n - 1) * m->gutter);
            }
            ReshapeInner(*doc, u, b, want);
        }
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(FitFrameSizeCmd, kFitFrameSizeCmdImpl);

class ResizePageCmd final : public CCommand {
public:
    explicit ResizePageCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Resize Page"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<IResizeCmdData> data(this, UseDefaultIID());
        Document* doc = OpenDocOf(fItems);
        if (!data || !doc || fItems.IsEmpty()) return kInvalidParameterError;
        const double w = data->GetWidth().Value(), h = data->GetHeight().Value();
        // The finite test is needed besides the comparisons: NaN <= 0 is false, so NaN would
        // otherwise pass as a size.
        if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0) return kInvalidParameterError;
        for (UID u : fItems) {
            const Record* r = doc->Get(u);
            if (!r || r->kind != Kind::Page) return kInvalidParameterError;
        }
        // Pages are handled one after another with a Relayout each, so a second page from the same
        // spread is measured at the place the first resize left it.
        for (UID page : fItems) {
            const UID spread = doc->Get(page)->parent;
            // The pages after this one keep their items with them when they shift.
            std::vector<std::pair<UID, std::vector<MovedItem>>> later;
            const auto& pages = doc->Get(spread)->Extra().pages;
            // Starts after the resized page and counts on that page being in its parent's page
            // list. Items on the resized page itself and on earlier pages are not collected and so
            // keep their position.
            for (auto it = std::find(pages.begin(), pages.end(), page) + 1; it != pages.end(); ++it) {
                later.emplace_back(*it, ItemsOnPage(*doc, spread, *it));
            }
            std::map<UID, double> oldLeft;
            // Taken before the resize; after Relayout the old edges are gone.
            for (const auto& [p, items] : later) oldLeft[p] = doc->Get(p)->Geometry().bounds.Left().Value();
            PMRect b = doc->Get(page)->Geometry().bounds;
            // The page grows or shrinks from its top left corner.
            b.Right(b.Left() + w);
            b.Bottom(b.Top() + h);
            doc->Edit(page).EditGeometry().bounds = b;
            doc->Relayout();
            for (const auto& [p, items] : later) {
                // If a page widens from 600 to 700 and Relayout moves the next page's left edge
                // from 600 to 700, that page's items shift by 100.
                for (const MovedItem& m : items) ShiftItem(*doc, m.item, doc->Get(p)->Geometry().bounds.Left().Value() - oldLeft[p]);
            }
        }
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(ResizePageCmd, kResizePageCmdImpl);

// Anchors the page item on the U+FFFC at the range's start of the listed story: the item leaves its parent
// and becomes the one child of a new inline object (class 610) that the story holds and the character
// anchors, keeping its place on the pasteboard.
class AnchorObjectCmd final : public CCommand {
public:
    explicit AnchorObjectCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Anchor Object"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<ITextRangeData> range(this, UseDefaultIID());
        InterfacePtr<IUIDData> object(this, UseDefaultIID());
        Document* doc = OpenDocOf(fItems);
        // Story and item must belong to the same document, since the links made below are bare
        // UIDs that hold within one document.
        if (!range || !object || !doc || fItems.Length() != 1 || AsDocument(object->GetRef().GetDataBase()) != doc) {
            return kInvalidParameterError;
        }
        const UID storyUID = fItems.At(0), item = object->GetRef().GetUID();
        const Record* story = doc->Get(storyUID);
        const Record* r = doc->Get(item);
        const int32 at = range->GetStart();
        if (!story || story->kind != Kind::Story || !r || r->kind != Kind::PageItem || r->cls == kMultiColumnItemBoss) {
            return kInvalidParameterError;
        }
        // The index must lie inside the text and on an existing marker character; the command
        // fills a marker and does not add one for the caller.
        if (at < 0 || at >= static_cast<int32>(story->Lists().text.size()) || story->Lists().text[static_cast<std::size_t>(at)] != U'\uFFFC') {
            return kInvalidParameterError;
        }
        // The item may not hold the story it is anchored in, nor be anchored already.
        if (doc->WalkUp(item, [&](UID up, const Record&) { return doc->GetClass(up) == kTextStoryBoss; }).IsValid()) {
            return kInvalidParameterError;
        }
        // The one-character range must yield exactly one anchor slot, and that slot must still be
        // empty; a marker that already holds an object is refused.
        const std::vector<UID> here = AnchorsOf(*story, at, at + 1);
        if (here.size() != 1 || here[0].IsValid()) return kInvalidParameterError;
        // Read while the item still has its old parent, because the pasteboard position depends on
        // the parents above it.
        const PMMatrix placed = doc->InnerToPasteboard(item);
        doc->Edit(r->parent).children.Erase(item);
        // The inline object stands between story and item: the story is its parent and the item
        // its child. The item's own parent is changed further down to complete the link.
        const UID inlineItem = doc->NewRecord(Kind::PageItem, kInlineBoss);
        {
            Record& in = doc->Edit(inlineItem);
            in.parent = storyUID;
            in.children = {item};
        }
        Record& s = doc->Edit(storyUID);
        AnchorsErase(s, at, 1);
        AnchorsInsert(s, at, std::u32string(1, U'\uFFFC'));
        // The anchor slot is the number of markers before `at`. If the text has markers at 1 and 3
        // and `at` is 3, one marker comes before it, so the object goes into slot 1.
        s.EditLists().anchors.Set(static_cast<std::size_t>(MarkerCount(s.EditLists().text, 0, at, kAnchorMarker)), inlineItem);
        s.children.push_back(inlineItem);
        Record& a = doc->Edit(item);
        a.parent = inlineItem;
        // The old parents no longer contribute to the position, so the full transform to the
        // pasteboard becomes the item's own matrix.
        a.EditGeometry().matrix = placed;
        // The item has left the layout's layers, so it is taken out of a layout selection, also as
        // key object. If nothing else was selected, the selection is reset to its default; other
        // kinds of selection are left alone.
        if (doc->GetSelection().kind == SelectionKind::Layout) {
            Selection next = doc->GetSelection();
            std::erase(next.items, item);
            if (next.keyObject == item) next.keyObject = kInvalidUID;
            if (next.items.empty()) next = Selection{};
            doc->EditSelection() = next;
        }
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(AnchorObjectCmd, kAnchorObjectCmdImpl);


// The initialiser runs once during static initialisation and registers the command classes; the
// bool merely gives it something to initialise. Each entry pairs a command with the data
// interfaces its Do looks up through UseDefaultIID. A command that starts reading another
// interface needs it added here, or the lookup gives null and Do returns a parameter error.
// ThreadBreakCmd works from its item list alone and lists no data.
const bool gFrameCommandClasses = [] {
    AddHostClass({kThreadBreakCmdBoss, kInvalidClass, "kThreadBreakCmdBoss", {{IID_ICOMMAND, kThreadBreakCmdImpl}}});
    AddHostClass({kSplitSpreadCmdBoss, kInvalidClass, "kSplitSpreadCmdBoss",
                  {{IID_ICOMMAND, kSplitSpreadCmdImpl}, {IID_ISPREADPAGECMDDATA, kSpreadPageCmdDataImpl}}});
    AddHostClass({kSetSpreadShuffleCmdBoss, kInvalidClass, "kSetSpreadShuffleCmdBoss",
                  {{IID_ICOMMAND, kSetSpreadShuffleCmdImpl}, {IID_IBOOLDATA, kBoolDataImpl}}});
    AddHostClass({kSetLockPositionCmdBoss, kInvalidClass, "kSetLockPositionCmdBoss",
                  {{IID_ICOMMAND, kSetLockPositionCmdImpl}, {IID_IINTDATA, kIntDataImpl}}});
    AddHostClass({kFitFrameSizeCmdBoss, kInvalidClass, "kFitFrameSizeCmdBoss",
                  {{IID_ICOMMAND, kFitFrameSizeCmdImpl}, {IID_IINTDATA, kIntDataImpl}}});
    AddHostClass({kResizePageCmdBoss, kInvalidClass, "kResizePageCmdBoss",
                  {{IID_ICOMMAND, kResizePageCmdImpl}, {IID_ICOORDINATESPACEDATA, kCoordinateSpaceDataImpl},
                   {IID_IRESIZECMDDATA, kResizeCmdDataImpl}}});
    AddHostClass({kAnchorObjectCmdBoss, kInvalidClass, "kAnchorObjectCmdBoss",
                  {{IID_ICOMMAND, kAnchorObjectCmdImpl}, {IID_ITEXTRANGEDATA, kTextRangeDataImpl}, {IID_IUIDDATA, kUIDDataImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::doc
