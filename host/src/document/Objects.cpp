// The host's document bosses and the implementations of their interfaces.
#include <algorithm>
#include <cstring>

#include "DocImpl.h"
#include "DocumentsArea.h"
#include "HostCommands.h"
#include "RubyStrand.h"
#include "core/Application.h"
#include "host/document/IDocument.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/IKeyValueData.h"
#include "host/document/ISpread.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextAdornments.h"
#include "host/document/ITextModel.h"
#include "host/styles/ITextAttributes.h"
#include "StyleModel.h"

namespace host::doc {

// The empty part is built once, on the first call, and then shared. Callers get a const reference
// that outlives the call, so they can read defaults without owning anything.
const ItemPart& ItemPart::Empty()
{
    static const ItemPart empty;
    return empty;
}

// Same pattern as ItemPart::Empty(): one shared const instance, so nobody can alter the defaults
// another reader sees.
const GeometryPart& GeometryPart::Empty()
{
    static const GeometryPart empty;
    return empty;
}

const StoryPart& StoryPart::Empty()
{
    static const StoryPart empty;
    return empty;
}

namespace {

// ---- Document ----

class DocumentImpl final : public DocImpl<IDocument> {
public:
    using DocImpl::DocImpl;
    PMString GetName() const override { return Doc() ? Doc()->GetName() : PMString(); }
    // The Document object is itself the database, which is why the same pointer also serves as the
    // first half of the UIDRefs built below.
    IDataBase* GetDocDataBase() const override { return Doc(); }
    // There is no separate workspace object here: the reference names this very boss in its own
    // document.
    UIDRef GetDocWorkSpace() const override { return UIDRef(Doc(), Self()); }
    PMRect GetPageSize() const override { return Rec() ? Rec()->Extra().pageSize : PMRect(); }
};
HOST_IMPLEMENTATION(DocumentImpl, kDocumentImpl);

// Spread UIDs are kept in order in the document record, and the position in that list is the
// spread index. The lookups by number and by UID are inverses as long as a UID occurs once in the
// list.
class SpreadListImpl final : public DocImpl<ISpreadList> {
public:
    using DocImpl::DocImpl;
    int32 GetSpreadCount() const override { return Rec() ? static_cast<int32>(Rec()->Extra().spreads.size()) : 0; }
    UID GetNthSpreadUID(int32 n) const override
    {
        const Record* r = Rec();
        // A negative number, a number at or past the end and a vanished record all give
        // kInvalidUID, so callers can probe without asking for the count first.
        return r && n >= 0 && n < static_cast<int32>(r->Extra().spreads.size()) ? r->Extra().spreads[static_cast<std::size_t>(n)] : kInvalidUID;
    }
    // Out of range, the result still carries the database and only its UID is invalid. Test the
    // UID rather than the database to detect the failure.
    UIDRef GetNthSpreadRef(int32 n) const override { return UIDRef(Doc(), GetNthSpreadUID(n)); }
    int32 GetSpreadIndex(UID spread) const override
    {
        const Record* r = Rec();
        if (!r) return -1;
        // A linear search that stops at the first match. An unknown UID gives -1, which
        // GetNthSpreadUID turns back into kInvalidUID.
        auto it = std::find(r->Extra().spreads.begin(), r->Extra().spreads.end(), spread);
        return it == r->Extra().spreads.end() ? -1 : static_cast<int32>(it - r->Extra().spreads.begin());
    }
};
HOST_IMPLEMENTATION(SpreadListImpl, kSpreadListImpl);

// Masters have a list of their own, apart from the ordinary spreads, so an index taken from here
// must not be used with ISpreadList.
class MasterSpreadListImpl final : public DocImpl<IMasterSpreadList> {
public:
    using DocImpl::DocImpl;
    int32 GetMasterSpreadCount() const override { return Rec() ? static_cast<int32>(Rec()->Extra().masters.size()) : 0; }
    UID GetNthMasterSpreadUID(int32 n) const override
    {
        const Record* r = Rec();
        return r && n >= 0 && n < static_cast<int32>(r->Extra().masters.size()) ? r->Extra().masters[static_cast<std::size_t>(n)] : kInvalidUID;
    }
};
HOST_IMPLEMENTATION(MasterSpreadListImpl, kMasterSpreadListImpl);

class StoryListImpl final : public DocImpl<IStoryList> {
public:
    using DocImpl::DocImpl;
    // The user-accessible calls forward to the plain ones, so no story is filtered out and an
    // index means the same story in both pairs of methods.
    int32 GetUserAccessibleStoryCount() const override { return GetAllTextModelCount(); }
    UIDRef GetNthUserAccessibleStoryUID(int32 n) const override { return GetNthTextModelUID(n); }
    int32 GetAllTextModelCount() const override { return Rec() ? static_cast<int32>(Rec()->Extra().stories.size()) : 0; }
    UIDRef GetNthTextModelUID(int32 n) const override
    {
        const Record* r = Rec();
        // Unlike GetNthSpreadRef, a bad index gives a default UIDRef, without this document as its
        // database.
        if (!r || n < 0 || n >= static_cast<int32>(r->Extra().stories.size())) return UIDRef();
        return UIDRef(Doc(), r->Extra().stories[static_cast<std::size_t>(n)]);
    }
};
HOST_IMPLEMENTATION(StoryListImpl, kStoryListImpl);

class LayerListImpl final : public DocImpl<ILayerList> {
public:
    using DocImpl::DocImpl;
    int32 GetCount() const override { return Rec() ? static_cast<int32>(Rec()->Extra().layers.size()) : 0; }
    UID GetNthLayerUID(int32 n) const override
    {
        const Record* r = Rec();
        return r && n >= 0 && n < static_cast<int32>(r->Extra().layers.size()) ? r->Extra().layers[static_cast<std::size_t>(n)] : kInvalidUID;
    }
    // Gives the layer's position in the document's layer list, or -1 if the UID is not in it or
    // the record is gone.
    int32 GetLayerIndex(UID layer) const override
    {
        const Record* r = Rec();
        if (!r) return -1;
        auto it = std::find(r->Extra().layers.begin(), r->Extra().layers.end(), layer);
        return it == r->Extra().layers.end() ? -1 : static_cast<int32>(it - r->Extra().layers.begin());
    }
};
HOST_IMPLEMENTATION(LayerListImpl, kLayerListImpl);

class DocumentLayerImpl final : public DocImpl<IDocumentLayer> {
public:
    using DocImpl::DocImpl;
    PMString GetName() const override { return Rec() ? PMString(Rec()->name) : PMString(); }
    // A layer whose record is gone reads as hidden, and by the next method as unlocked.
    bool16 IsVisible() const override { return Rec() && Rec()->visible; }
    bool16 IsLocked() const override { return Rec() && Rec()->locked; }
};
HOST_IMPLEMENTATION(DocumentLayerImpl, kDocumentLayerImpl);

// ---- Spreads, pages, layers ----

class SpreadImpl final : public DocImpl<ISpread> {
public:
    using DocImpl::DocImpl;
    int32 GetNumPages() const override { return Rec() ? static_cast<int32>(Rec()->Extra().pages.size()) : 0; }
    UID GetNthPageUID(int32 n) const override
    {
        const Record* r = Rec();
        return r && n >= 0 && n < static_cast<int32>(r->Extra().pages.size()) ? r->Extra().pages[static_cast<std::size_t>(n)] : kInvalidUID;
    }
    // The index counts within this spread only. A page that belongs to another spread gives -1, as
    // an unknown UID does.
    int32 GetPageIndex(UID page) const override
    {
        const Record* r = Rec();
        if (!r) return -1;
        auto it = std::find(r->Extra().pages.begin(), r->Extra().pages.end(), page);
        return it == r->Extra().pages.end() ? -1 : static_cast<int32>(it - r->Extra().pages.begin());
    }
    // Collects items two levels down: the spread's children are taken as layers, and their direct
    // children are tested against the page. A group is therefore reported as one item and its
    // members are not visited. The three flags are ignored, hidden and locked layers are not
    // filtered out, and results are appended to whatever the list already holds.
    void GetItemsOnPage(int32 pageIndex, UIDList* items, bool16, bool16, bool16) const override
    {
        const Record* r = Rec();
        // The lookup doubles as the range check: a bad page index gives an invalid UID, and the
        // next line then leaves the list untouched.
        const UID page = GetNthPageUID(pageIndex);
        if (!r || !items || !page.IsValid()) return;
        Document* d = Doc();
        // Page and items hang under different parents, so both boxes are taken in pasteboard
        // coordinates, where they can be compared directly.
        const PMRect pageBounds = d->PasteboardBounds(page);
        for (UID sl : r->children) {
            const Record* layer = d->Get(sl);
            if (!layer) continue;
            for (UID item : layer->children) {
                // With a page spanning 0 to 612 across, and the boxes overlapping vertically, an
                // item from 612 to 700 is listed and one starting at 612.5 is not. An item lying
                // across two pages is reported for each of them.
                const PMRect b = d->PasteboardBounds(item);
                // Items meeting the page, edges included (a line on the page's edge is on it).
                if (b.Left() <= pageBounds.Right() && b.Right() >= pageBounds.Left() && b.Top() <= pageBounds.Bottom() &&
                    b.Bottom() >= pageBounds.Top()) {
                    items->Append(item);
                }
            }
        }
    }
    // Maps a document layer to its counterpart on this spread. SpreadLayerImpl::GetDocLayerUID
    // goes the other way.
    UID QuerySpreadLayerUID(UID documentLayer) const override
    {
        return Doc() ? Doc()->SpreadLayerFor(Self(), documentLayer) : kInvalidUID;
    }
    PMRect GetPagesBounds() const override { return Doc() ? Doc()->InnerBounds(Self()) : PMRect(); }
};
HOST_IMPLEMENTATION(SpreadImpl, kSpreadImpl);

class MasterSpreadImpl final : public DocImpl<IMasterSpread> {
public:
    using DocImpl::DocImpl;
    PMString GetName() const override { return Rec() ? PMString(Rec()->name) : PMString(); }
};
HOST_IMPLEMENTATION(MasterSpreadImpl, kMasterSpreadImpl);

class PageImpl final : public DocImpl<IPage> {
public:
    using DocImpl::DocImpl;
    UID GetMasterSpreadUID() const override { return Rec() ? Rec()->Extra().master : kInvalidUID; }
};
HOST_IMPLEMENTATION(PageImpl, kPageImpl);

// A spread layer is one spread's share of a document layer. Visibility and locking are read
// through docLayer on each call rather than from its own record, so changing the document layer
// shows at once on each spread layer that points to it.
class SpreadLayerImpl final : public DocImpl<ISpreadLayer> {
public:
    using DocImpl::DocImpl;
    UID GetDocLayerUID() const override { return Rec() ? Rec()->Extra().docLayer : kInvalidUID; }
    bool16 IsVisible() const override
    {
        // Doc() is used only once Rec() is known to be non-null. If the document layer cannot be
        // found, the spread layer counts as hidden, and in IsLocked as unlocked.
        const Record* layer = Rec() ? Doc()->Get(Rec()->Extra().docLayer) : nullptr;
        return layer && layer->visible;
    }
    bool16 IsLocked() const override
    {
        const Record* layer = Rec() ? Doc()->Get(Rec()->Extra().docLayer) : nullptr;
        return layer && layer->locked;
    }
};
HOST_IMPLEMENTATION(SpreadLayerImpl, kSpreadLayerImpl);

// ---- Page items ----

class HierarchyImpl final : public DocImpl<IHierarchy> {
public:
    using DocImpl::DocImpl;
    UID GetParentUID() const override { return Rec() ? Rec()->parent : kInvalidUID; }
    int32 GetChildCount() const override { return Rec() ? static_cast<int32>(Rec()->children.size()) : 0; }
    UID GetChildUID(int32 n) const override
    {
        const Record* r = Rec();
        // Children are numbered from 0 in the order the record stores them, the same order
        // GetDescendents follows.
        return r && n >= 0 && n < static_cast<int32>(r->children.size()) ? r->children[static_cast<std::size_t>(n)] : kInvalidUID;
    }
    int32 GetChildIndex(UID child) const override
    {
        const Record* r = Rec();
        if (!r) return -1;
        auto it = std::find(r->children.begin(), r->children.end(), child);
        return it == r->children.end() ? -1 : static_cast<int32>(it - r->children.begin());
    }
    UID GetSpreadUID() const override { return Doc() ? Doc()->SpreadOf(Self()) : kInvalidUID; }
    UID GetSpreadLayerUID() const override { return Doc() ? Doc()->SpreadLayerOf(Self()) : kInvalidUID; }
    // Goes from the item to its spread layer and then to the document layer recorded there. An
    // object with no spread layer above it gives kInvalidUID.
    UID GetLayerUID() const override
    {
        const Record* sl = Doc() ? Doc()->Get(GetSpreadLayerUID()) : nullptr;
        return sl ? sl->Extra().docLayer : kInvalidUID;
    }
    // Appends the whole subtree without this object itself, and does not clear the list first.
    void GetDescendents(UIDList* out) const override
    {
        if (!out || !Rec()) return;
        Collect(Self(), out);
    }

private:
    // Depth first, with each parent ahead of its own children. If the children are a group G
    // holding a and b, followed by an item c, the list gains G, a, b, c. The recursion ends only
    // because the hierarchy has no cycles, so an edit must never make an object its own ancestor.
    void Collect(UID uid, UIDList* out) const
    {
        const Record* r = Doc()->Get(uid);
        // The UID was already appended by the caller, so a child without a record still appears in
        // the list but adds nothing below it.
        if (!r) return;
        for (UID c : r->children) {
            out->Append(c);
            Collect(c, out);
        }
    }
};
HOST_IMPLEMENTATION(HierarchyImpl, kHierarchyImpl);

class GeometryImpl final : public DocImpl<IGeometry> {
public:
    using DocImpl::DocImpl;
    // This box is in the object's own inner coordinates. The overload below takes a matrix and
    // gives the bounds under that transform instead.
    PMRect GetPathBoundingBox() const override { return Rec() ? Doc()->InnerBounds(Self()) : PMRect(); }
    PMRect GetPathBoundingBox(const PMMatrix& m) const override { return Rec() ? Doc()->BoundsUnder(Self(), m) : PMRect(); }
    PMMatrix GetInnerToParentMatrix() const override { return Rec() ? Doc()->InnerToParent(Self()) : PMMatrix(); }
    PMMatrix GetInnerToPasteboardMatrix() const override { return Rec() ? Doc()->InnerToPasteboard(Self()) : PMMatrix(); }
    PMMatrix GetInnerToSpreadMatrix() const override { return Rec() ? Doc()->InnerToSpread(Self()) : PMMatrix(); }
};
HOST_IMPLEMENTATION(GeometryImpl, kGeometryImpl);

class PathGeometryImpl final : public DocImpl<IPathGeometry> {
public:
    using DocImpl::DocImpl;
    int32 GetNumPaths() const override { return Rec() ? static_cast<int32>(Rec()->Geometry().paths.size()) : 0; }
    int32 GetNumPoints(int32 path) const override
    {
        const Path* p = PathAt(path);
        return p ? static_cast<int32>(p->points.size()) : 0;
    }
    // A bad path or point index gives a default point, which cannot be told from a real point with
    // the same values. Check GetNumPoints first where the difference matters.
    PMPathPoint GetNthPoint(int32 path, int32 n) const override
    {
        const Path* p = PathAt(path);
        return p && n >= 0 && n < static_cast<int32>(p->points.size()) ? p->points[static_cast<std::size_t>(n)] : PMPathPoint();
    }
    bool16 IsPathClosed(int32 path) const override
    {
        const Path* p = PathAt(path);
        return p && p->closed;
    }

private:
    // Common range check for the path methods, giving null for a bad index or missing record. The
    // pointer leads into the record's own vector, so use it at once and do not keep it across an
    // edit.
    const Path* PathAt(int32 i) const
    {
        const Record* r = Rec();
        return r && i >= 0 && i < static_cast<int32>(r->Geometry().paths.size()) ? &r->Geometry().paths[static_cast<std::size_t>(i)] : nullptr;
    }
};
HOST_IMPLEMENTATION(PathGeometryImpl, kPathGeometryImpl);

class PageItemNameImpl final : public DocImpl<IPageItemName> {
public:
    using DocImpl::DocImpl;
    PMString GetName() const override { return Rec() ? PMString(Rec()->name) : PMString(); }
    // An empty string is how an unnamed item is stored, so setting an empty name makes this false
    // again.
    bool16 HasName() const override { return Rec() && !Rec()->name.empty(); }
    // The name is checked up front and changed inside a host command. Document, UID and text are
    // copied to locals first, so the lambda holds those values and does not depend on this
    // interface object.
    ErrorCode SetName(const PMString& name) override
    {
        if (!Rec()) return kInvalidParameterError;
        Document* doc = Doc();
        const UID item = Self();
        const std::string text = name.GetUTF8String();
        // The check runs before the command is made, so malformed UTF-8 is refused without a
        // command being processed and never reaches the record.
        if (host::unicode::InvalidUTF8At(text) != std::string::npos) return kInvalidParameterError;
        return ProcessHostCommand(kSetNameCmdBoss, "Name Item", [=](ICommand&) {
            // The item is looked up again when the command runs, because Edit needs a record that
            // still exists at that moment.
            if (!doc->Get(item)) return kInvalidParameterError;
            doc->Edit(item).name = text;
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(PageItemNameImpl, kPageItemNameImpl);

class GraphicStyleImpl final : public DocImpl<IGraphicStyle> {
public:
    using DocImpl::DocImpl;
    // The text "none" stands for no colour, and it is also the answer when there is no record.
    std::string GetFillColor() const override { return Rec() ? Rec()->Geometry().fill : "none"; }
    std::string GetStrokeColor() const override { return Rec() ? Rec()->Geometry().stroke : "none"; }
    PMReal GetStrokeWeight() const override { return Rec() ? Rec()->Geometry().strokeWeight : 0.0; }
};
HOST_IMPLEMENTATION(GraphicStyleImpl, kGraphicStyleImpl);

class LockPositionImpl final : public DocImpl<ILockPosition> {
public:
    using DocImpl::DocImpl;
    // Only the item's own flag is read. An item on a locked layer can still report false here, so
    // ask ISpreadLayer about the layer.
    bool16 IsLocked() const override { return Rec() && Rec()->locked; }
};
HOST_IMPLEMENTATION(LockPositionImpl, kLockPositionImpl);

// Stores small blobs of bytes under integer keys in the object's record. Both directions copy the
// bytes, so neither side keeps a pointer into the other's memory.
class KeyValueDataImpl final : public DocImpl<IKeyValueData> {
public:
    using DocImpl::DocImpl;
    ErrorCode SetValue(int32 key, const void* bytes, int32 size) override
    {
        // Sizes from 1 to 65536 bytes are accepted. A value cannot be empty, so use RemoveKey to
        // take one away.
        if (!Rec() || !bytes || size < 1 || size > 65536) return kInvalidParameterError;
        const auto* b = static_cast<const uint8*>(bytes);
        std::vector<uint8> value(b, b + size);
        const auto& keyed = Rec()->Data().keyed;
        auto it = keyed.find(key);
        // Writing the bytes that are already there succeeds without calling Edit, so a repeated
        // write leaves the record alone.
        if (it != keyed.end() && it->second == value) return kSuccess;
        Doc()->Edit(Self()).EditData().keyed[key] = std::move(value);
        return kSuccess;
    }
    ErrorCode GetValue(int32 key, void* bytes, int32 size) const override
    {
        const Record* r = Rec();
        if (!r || !bytes) return kFailure;
        auto it = r->Data().keyed.find(key);
        // The size must match exactly: a value stored with 8 bytes cannot be read with a size of 4
        // or 16. On failure the caller's buffer is left untouched.
        if (it == r->Data().keyed.end() || static_cast<int32>(it->second.size()) != size) return kFailure;
        std::memcpy(bytes, it->second.data(), it->second.size());
        return kSuccess;
    }
    bool16 HasKey(int32 key) const override { return Rec() && Rec()->Data().keyed.count(key) != 0; }
    ErrorCode RemoveKey(int32 key) override
    {
        // HasKey also covers a missing record, so the line below can use Doc() and Edit without
        // further tests. Removing an absent key is a failure and edits nothing.
        if (!HasKey(key)) return kFailure;
        Doc()->Edit(Self()).EditData().keyed.erase(key);
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(KeyValueDataImpl, kKeyValueDataImpl);

// ---- Text frames ----

class TextFrameColumnImpl final : public DocImpl<ITextFrameColumn> {
public:
    using DocImpl::DocImpl;
    int32 TextStart() const override { return Span().first; }
    int32 TextSpan() const override { return Span().second; }
    UID GetTextModelUID() const override { return Rec() ? Rec()->story : kInvalidUID; }
    ITextModel* QueryTextModel() const override
    {
        return Rec() ? static_cast<ITextModel*>(Doc()->Instantiate(Rec()->story, IID_ITEXTMODEL)) : nullptr;
    }
    UID GetGraphicFrameUID() const override { return Rec() ? Rec()->parent : kInvalidUID; }
    // The frame's place in its story's chain, found by searching the story's frame list. It gives
    // -1 when the story is missing or does not list this frame. The neighbour methods below build
    // on it.
    int32 GetFrameIndex() const override
    {
        const Record* story = Rec() ? Doc()->Get(Rec()->story) : nullptr;
        if (!story) return -1;
        auto it = std::find(story->Lists().frames.begin(), story->Lists().frames.end(), Self());
        return it == story->Lists().frames.end() ? -1 : static_cast<int32>(it - story->Lists().frames.begin());
    }
    UID GetPreviousFrameUID() const override
    {
        const int32 i = GetFrameIndex();
        // An index above 0 proves that the record and the story both exist, so they are
        // dereferenced without checks. In a chain A, B, C, frame B gives A, while A at index 0 has
        // no predecessor.
        return i > 0 ? Doc()->Get(Rec()->story)->Lists().frames[static_cast<std::size_t>(i - 1)] : kInvalidUID;
    }
    UID GetNextFrameUID() const override
    {
        const int32 i = GetFrameIndex();
        // The test must come before the story is dereferenced, since -1 may mean there is no story
        // at all.
        if (i < 0) return kInvalidUID;
        const auto& frames = Doc()->Get(Rec()->story)->Lists().frames;
        return i + 1 < static_cast<int32>(frames.size()) ? frames[static_cast<std::size_t>(i + 1)] : kInvalidUID;
    }
    // The index test is needed because GetNextFrameUID also gives an invalid UID for a frame that
    // is in no chain, and such a frame must not count as the last one.
    bool16 IsLastFrame() const override { return GetFrameIndex() >= 0 && !GetNextFrameUID().IsValid(); }
    int32 GetColumnCount() const override { return Rec() ? Rec()->columns : 0; }
    PMReal GetGutter() const override { return Rec() ? Rec()->gutter : 0.0; }

private:
    // Gives the first text index and the length of what this frame shows, as a pair. The values
    // come from composing the story, so even TextStart and TextSpan can set off layout work.
    std::pair<int32, int32> Span() const
    {
        const Record* r = Rec();
        // The story is confirmed to exist before it is composed. An unattached frame reports an
        // empty span at 0.
        if (!r || !Doc()->Get(r->story)) return {0, 0};
        const Composition& c = Doc()->Compose(r->story);
        auto it = c.frames.find(Self());
        // A frame with no entry in the composition also reads as start 0 and span 0, so look at
        // the span before trusting the start.
        return it == c.frames.end() ? std::pair<int32, int32>(0, 0) : it->second;
    }
};
HOST_IMPLEMENTATION(TextFrameColumnImpl, kTextFrameColumnImpl);

class GraphicFrameDataImpl final : public DocImpl<IGraphicFrameData> {
public:
    using DocImpl::DocImpl;
    bool16 IsTextFrame() const override { return GetTextContentUID().IsValid(); }
    // A graphic frame holds text if one of its direct children is a multi-column item, and the
    // first such child wins. The class must match exactly: a class derived from it would not be
    // found.
    UID GetTextContentUID() const override
    {
        const Record* r = Rec();
        if (!r) return kInvalidUID;
        for (UID c : r->children) {
            const Record* child = Doc()->Get(c);
            if (child && child->cls == kMultiColumnItemBoss) return c;
        }
        return kInvalidUID;
    }
    ITextFrameColumn* QueryTextFrame() const override
    {
        const UID mc = GetTextContentUID();
        return mc.IsValid() ? static_cast<ITextFrameColumn*>(Doc()->Instantiate(mc, IID_ITEXTFRAMECOLUMN)) : nullptr;
    }
};
HOST_IMPLEMENTATION(GraphicFrameDataImpl, kGraphicFrameDataImpl);

// ---- Stories ----

class TextModelImpl final : public DocImpl<ITextModel> {
public:
    using DocImpl::DocImpl;
    int32 TotalLength() const override
    {
        const Record* r = Rec();
        // Counts the whole story text, cell text included, whereas GetPrimaryStoryThreadSpan
        // counts the main thread alone.
        return r ? static_cast<int32>(r->Lists().text.size()) : 0;
    }
    int32 GetPrimaryStoryThreadSpan() const override { return Rec() ? Doc()->MainLength(*Rec()) : 0; }
    // The index is a position in the text, not the number of a thread. The call finds the thread
    // that contains it.
    bool16 GetStoryThreadRange(int32 index, int32* start, int32* end, UID* owner) const override
    {
        const Record* r = Rec();
        if (!r) return kFalse;
        UID o;
        if (!Doc()->ThreadRange(*r, index, start, end, &o)) return kFalse;
        // ThreadRange leaves the owner invalid for the main thread, which belongs to the story
        // itself, so the story's own UID is put in its place.
        if (owner) *owner = o.IsValid() ? o : Self();
        return kTrue;
    }
    ITextStoryThread* QueryStoryThread(int32 index) const override
    {
        const Record* r = Rec();
        UID owner;
        // Only the owner is wanted here, so the range outputs are passed as null.
        if (!r || !Doc()->ThreadRange(*r, index, nullptr, nullptr, &owner)) return nullptr;
        return static_cast<ITextStoryThread*>(Doc()->Instantiate(owner.IsValid() ? owner : Self(), IID_ITEXTSTORYTHREAD));
    }
    UTF32TextChar GetChar(int32 index) const override
    {
        const Record* r = Rec();
        if (!r || index < 0 || index >= static_cast<int32>(r->Lists().text.size())) return 0;
        return r->Lists().text[static_cast<std::size_t>(index)];
    }
    // Out-of-range requests are trimmed rather than refused. With 10 characters, start 8 and count
    // 5 give the last 2.
    WideString GetText(int32 start, int32 count) const override
    {
        const Record* r = Rec();
        if (!r) return {};
        const auto total = static_cast<int32>(r->Lists().text.size());
        // The start is clamped first so that total - start cannot be negative, which std::clamp
        // needs for its upper limit. The count is not shortened when a negative start is raised:
        // start -3 with count 5 gives characters 0 to 4.
        start = std::clamp(start, 0, total);
        count = std::clamp(count, 0, total - start);
        return WideString(r->Lists().text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
    }
    ErrorCode Insert(int32 position, const WideString* text, int32) override
    {
        if (!text || !Rec()) return kInvalidParameterError;
        const UID story = Self();
        Document* doc = Doc();
        // The text is copied as UTF-32, because positions in a story count code points. The copy
        // also frees the command from the caller's string.
        const std::u32string cps = text->GetUTF32();
        // Processed at once, and the result of InsertText becomes the result of the command.
        // ITextModelCmds::InsertCmd makes the same change but hands the command back to the
        // caller.
        return ProcessHostCommand(kInsertTextCmdBoss, "Insert Text", [=](ICommand&) { return doc->InsertText(story, position, cps); });
    }
    ErrorCode Delete(int32 position, int32 length) override
    {
        if (!Rec()) return kInvalidParameterError;
        const UID story = Self();
        Document* doc = Doc();
        return ProcessHostCommand(kDeleteTextCmdBoss, "Delete Text", [=](ICommand&) { return doc->DeleteText(story, position, length); });
    }
    // The last flag is ignored. The style goes to the one strand named by the caller, so paragraph
    // and character styles are applied by separate calls.
    ErrorCode ApplyStyle(int32 position, int32 length, UID style, ClassID strand, bool16 replaceOverrides, bool16) override
    {
        if (!Rec()) return kInvalidParameterError;
        const UID story = Self();
        Document* doc = Doc();
        return ProcessHostCommand(kApplyTextStyleCmdBoss, "Apply Style", [=](ICommand&) {
            return doc->ApplyStyle(story, position, length, style, strand, replaceOverrides != 0);
        });
    }
    UID GetStyleAt(int32 index, ClassID strand) const override
    {
        const Record* r = Rec();
        if (!r) return kInvalidUID;
        auto it = r->Lists().strands.find(strand.Get());
        // A story without that strand gives kInvalidUID. Otherwise the strand's runs are searched
        // for the one covering the index.
        return it == r->Lists().strands.end() ? kInvalidUID : RunsStyleAt(it->second, index);
    }
    UIDRef GetStoryRef() const override { return UIDRef(Doc(), Self()); }
    IPMUnknown* QueryStrand(ClassID strand, PMIID iid) const override
    {
        if (!Rec()) return nullptr;
        // Owned items and ruby have their own providers, so they must be picked out before the
        // remaining strands are passed to the styles code.
        if (strand == kOwnedItemStrandBoss) return QueryOwnedItemStrand(Doc(), Self(), iid);
        if (strand == kRubyStrandBoss) return QueryRubyStrand(Doc(), Self(), iid);
        return styles::QueryStrand(Doc(), Self(), strand, iid);
    }
};
HOST_IMPLEMENTATION(TextModelImpl, kTextModelImpl);

class TextParagraphsImpl final : public DocImpl<ITextParagraphs> {
public:
    using DocImpl::DocImpl;
    // Finds the paragraph around a text index. In a thread holding "Hello\rWorld\r", index 8 gives
    // start 6 and length 6: the return at 5 lies before it and the one at 11 closes it. The
    // closing return counts as part of the paragraph, so index 5 gives start 0 and length 6. The
    // two flags are ignored.
    int32 GetParagraphStart(int32 index, int32* length, bool16, bool16) const override
    {
        const Record* r = Rec();
        int32 ts = 0, te = 0;
        // An index in no thread gives -1, and the length is set to 0 so the caller never reads a
        // stale value.
        if (!r || !Doc()->ThreadRange(*r, index, &ts, &te, nullptr)) {
            if (length) *length = 0;
            return -1;
        }
        const std::size_t before = r->Lists().text.FindBefore(U'\r', static_cast<std::size_t>(index));
        // The search runs over the whole story text and may find a return in a neighbouring
        // thread. Clamping to the thread's start keeps a cell's first paragraph from reaching into
        // the text before it.
        const int32 s = before == StoryText::npos ? ts : std::max(ts, static_cast<int32>(before) + 1);
        const std::size_t next = r->Lists().text.find(U'\r', static_cast<std::size_t>(index));
        // te is one past the thread's end, so te - 1 is its last character. The limit does for the
        // end of the paragraph what the clamp above does for the start.
        const int32 e = next == StoryText::npos ? te - 1 : std::min(te - 1, static_cast<int32>(next));
        if (length) *length = e + 1 - s;
        return s;
    }
    int32 GetParagraphCount() const override
    {
        const Record* r = Rec();
        // Each paragraph ends in a return, so counting returns counts paragraphs. The count covers
        // the whole story, cells included.
        return r ? r->Lists().text.Counts().returns : 0;
    }
    IPMUnknown* QueryAttributeAt(int32 start, int32, ClassID attrClass) const override
    {
        // The length parameter is ignored: the attribute is the one in force at the start
        // position.
        return Rec() ? styles::QueryAttributeAt(*Doc(), Self(), start, attrClass, IID_ITEXTATTRIBUTE) : nullptr;
    }
    IPMUnknown* QueryDrawingStyleAt(int32 index) const override
    {
        // The query is a replaceable hook that may be unset, in which case there is no drawing
        // style to give.
        return Rec() && gDrawingStyleQuery ? gDrawingStyleQuery(*Doc(), Self(), index) : nullptr;
    }
};
HOST_IMPLEMENTATION(TextParagraphsImpl, kTextParagraphsImpl);

// Commands made now may be processed later: the document must still be open then.
bool Open(const Document* doc) { return DocumentsArea::Get().IsOpen(doc); }

// Builds commands without processing them. The text methods capture document, story UID and
// arguments by value, since the command may run long after this interface object and the caller's
// data are gone.
class TextModelCmdsImpl final : public DocImpl<ITextModelCmds> {
public:
    using DocImpl::DocImpl;
    ICommand* InsertCmd(int32 position, const WideString& text) const override
    {
        Document* doc = Doc();
        const UID story = Self();
        const std::u32string cps = text.GetUTF32();
        UIDList items(UIDRef(doc, story));
        // The open test comes first, so a document closed in the meantime is not called into and
        // the command reports kInvalidParameterError.
        ICommand* cmd = MakeHostCommand(kInsertTextCmdBoss, "Insert Text", [=](ICommand&) { return Open(doc) ? doc->InsertText(story, position, cps) : kInvalidParameterError; });
        // The command can be null, so it is tested before the story is set as its item.
        if (cmd) cmd->SetItemList(items);
        return cmd;
    }
    ICommand* DeleteCmd(int32 position, int32 length) const override
    {
        Document* doc = Doc();
        const UID story = Self();
        ICommand* cmd = MakeHostCommand(kDeleteTextCmdBoss, "Delete Text", [=](ICommand&) { return Open(doc) ? doc->DeleteText(story, position, length) : kInvalidParameterError; });
        if (cmd) cmd->SetItemList(UIDList(UIDRef(doc, story)));
        return cmd;
    }
    ICommand* ApplyStyleCmd(int32 position, int32 length, UID style, ClassID strand, bool16 replaceOverrides) const override
    {
        Document* doc = Doc();
        const UID story = Self();
        ICommand* cmd = MakeHostCommand(kApplyTextStyleCmdBoss, "Apply Style", [=](ICommand&) {
            return Open(doc) ? doc->ApplyStyle(story, position, length, style, strand, replaceOverrides != 0) : kInvalidParameterError;
        });
        if (cmd) cmd->SetItemList(UIDList(UIDRef(doc, story)));
        return cmd;
    }
    ICommand* ApplyCmd(const RangeData& range, const AttributeBossListPtr& list, ClassID strand) const override
    {
        // Turns a start and end into a position and length: a range from 5 to 9 becomes position
        // 5, length 4.
        return styles::MakeApplyAttributesCmd(Doc(), Self(), range.start, range.end - range.start, list.get(), strand);
    }
    ICommand* ApplyCmd(int32 position, int32 length, const AttributeBossListPtr& list, ClassID strand) const override
    {
        return styles::MakeApplyAttributesCmd(Doc(), Self(), position, length, list.get(), strand);
    }
    ICommand* ClearOverridesCmd(int32 position, int32 length, const AttributeBossListPtr& list, ClassID strand) const override
    {
        return styles::MakeClearAttributesCmd(Doc(), Self(), position, length, list.get(), strand);
    }
    ICommand* CopyTextCmd(const UIDRef& source, int32 start, int32 end, int32 position) const override
    {
        Document* doc = Doc();
        const UID story = Self();
        // Decided now, while the source reference is at hand. Text can be copied only within one
        // document. For any other source a command is still returned, but it fails when processed.
        const bool sameDocument = source.GetDataBase() == doc;
        const UID from = source.GetUID();
        ICommand* cmd = MakeHostCommand(kMoveTextCmdBoss, "Paste", [=](ICommand&) {
            if (!Open(doc) || !sameDocument) return kInvalidParameterError;
            // The range belongs to the source story and the position to this one. The two may be
            // the same story.
            return doc->CopyMainRange(from, start, end, story, position);
        });
        if (cmd) cmd->SetItemList(UIDList(UIDRef(doc, story)));
        return cmd;
    }
};
HOST_IMPLEMENTATION(TextModelCmdsImpl, kTextModelCmdsImpl);

class ComposedLinesImpl final : public DocImpl<IComposedLines> {
public:
    using DocImpl::DocImpl;
    // The main thread's lines, then the cells' lines.
    int32 GetLineCount() const override
    {
        return Rec() ? static_cast<int32>(Comp().lines.size() + Comp().cellLines.size()) : 0;
    }
    ComposedLine GetLine(int32 n) const override
    {
        if (!Rec() || n < 0 || n >= GetLineCount()) return {};
        const auto main = Comp().lines.size();
        const auto i = static_cast<std::size_t>(n);
        // Cell lines are numbered on from the main lines: with 10 main lines, number 12 is
        // cellLines[2].
        return i < main ? Comp().lines[i] : Comp().cellLines[i - main];
    }
    // The main thread is tried first and the cells second. A hit in the cells is moved up by the
    // number of main lines, so the result can be passed straight to GetLine.
    int32 FindLine(int32 textIndex) const override
    {
        if (!Rec()) return -1;
        const int32 main = Find(Comp().lines, textIndex);
        if (main >= 0) return main;
        const int32 cell = Find(Comp().cellLines, textIndex);
        return cell >= 0 ? static_cast<int32>(Comp().lines.size()) + cell : -1;
    }
    bool16 IsOverset() const override { return Rec() && Comp().overset; }
    int32 GetComposedSpan() const override { return Rec() ? Comp().composedSpan : 0; }

private:
    // Composes this story, so callers must have checked Rec() first, as the public methods above
    // do.
    const Composition& Comp() const { return Doc()->Compose(Self()); }
    // Binary search for the line holding a text index. The lines must be sorted by textStart, so
    // whatever fills these vectors has to keep that order.
    static int32 Find(const std::vector<ComposedLine>& lines, int32 textIndex)
    {
        auto it = std::upper_bound(lines.begin(), lines.end(), textIndex,
                                   [](int32 i, const ComposedLine& l) { return i < l.textStart; });
        if (it == lines.begin()) return -1;
        --it;
        // The candidate may end before the index, past the last line or in a gap between lines. In
        // the example above, index 18 gives -1.
        return textIndex < it->textStart + it->span ? static_cast<int32>(it - lines.begin()) : -1;
    }
};
HOST_IMPLEMENTATION(ComposedLinesImpl, kComposedLinesImpl);

// The chain of frames that shows a story. It sits on the story boss, so Self() is the story's UID
// both for composing and for GetTextModelRef.
class FrameListImpl final : public DocImpl<IFrameList> {
public:
    using DocImpl::DocImpl;
    int32 GetFrameCount() const override { return Rec() ? static_cast<int32>(Rec()->Lists().frames.size()) : 0; }
    UID GetNthFrameUID(int32 n) const override
    {
        const Record* r = Rec();
        return r && n >= 0 && n < static_cast<int32>(r->Lists().frames.size()) ? r->Lists().frames[static_cast<std::size_t>(n)] : kInvalidUID;
    }
    ITextFrameColumn* QueryNthFrame(int32 n) const override
    {
        const UID f = GetNthFrameUID(n);
        return f.IsValid() ? static_cast<ITextFrameColumn*>(Doc()->Instantiate(f, IID_ITEXTFRAMECOLUMN)) : nullptr;
    }
    // Finds the frame that shows a text index. With frames covering 0 to 99 and 100 to 149, index
    // 100 gives frame 1, or frame 0 with leanLeft. Index 150 matches frame 1 only with leanLeft.
    // Text that no frame shows gives -1.
    int32 GetFrameIndexContaining(int32 textIndex, bool16 leanLeft) const override
    {
        const Record* r = Rec();
        if (!r) return -1;
        const Composition& c = Doc()->Compose(Self());
        for (std::size_t i = 0; i < r->Lists().frames.size(); ++i) {
            auto it = c.frames.find(r->Lists().frames[i]);
            // A frame missing from the composition shows nothing and is skipped, but it still
            // counts in the numbering.
            if (it == c.frames.end()) continue;
            const auto [start, span] = it->second;
            if (span > 0 && textIndex >= start && textIndex < start + span) return static_cast<int32>(i);
            // The order of the loop makes this work: the earlier frame is tested first and claims
            // the shared boundary before the next frame can match it as its start.
            if (leanLeft && span > 0 && textIndex == start + span) return static_cast<int32>(i);
        }
        // A cell's text is shown by the frame its line was set in.
        for (const ComposedLine& line : c.cellLines) {
            // Reached only when no frame's own span matched. Each cell line is tested as a
            // half-open range, so leanLeft has no effect on cell text.
            if (textIndex < line.textStart || textIndex >= line.textStart + line.span) continue;
            const auto at = std::find(r->Lists().frames.begin(), r->Lists().frames.end(), line.frame);
            return at == r->Lists().frames.end() ? -1 : static_cast<int32>(at - r->Lists().frames.begin());
        }
        return -1;
    }
    UIDRef GetTextModelRef() const override { return UIDRef(Doc(), Self()); }
};
HOST_IMPLEMENTATION(FrameListImpl, kFrameListImpl);

// The initialiser runs for its effect, registering the classes during static initialisation. The
// variable exists only to give it a place to run. Each entry holds a class id, a parent class or
// kInvalidClass, a name, and the interfaces paired with their implementations.
const bool gDocumentClasses = [] {
    using B = rsrc::InterfaceBinding;
    // Shared by the classes that have no parent. Those with a parent leave it out, because the
    // parent already lists it.
    const B keyed{IID_IKEYVALUEDATA, kKeyValueDataImpl};
    AddHostClass({kDocBoss, kInvalidClass, "kDocBoss",
                  {{IID_IDOCUMENT, kDocumentImpl}, {IID_ISPREADLIST, kSpreadListImpl}, {IID_ISTORYLIST, kStoryListImpl},
                   {IID_ILAYERLIST, kLayerListImpl}, {IID_IMASTERSPREADLIST, kMasterSpreadListImpl}, keyed}});
    AddHostClass({kSpreadBoss, kInvalidClass, "kSpreadBoss",
                  {{IID_ISPREAD, kSpreadImpl}, {IID_IHIERARCHY, kHierarchyImpl}, {IID_IGEOMETRY, kGeometryImpl}, keyed}});
    // With kSpreadBoss as parent, a master spread needs only its naming interface listed here.
    // Pages, hierarchy and geometry come from the spread's entry.
    AddHostClass({kMasterSpreadBoss, kSpreadBoss, "kMasterSpreadBoss", {{IID_IMASTERSPREAD, kMasterSpreadImpl}}});
    AddHostClass({kPageBoss, kInvalidClass, "kPageBoss",
                  {{IID_IPAGE, kPageImpl}, {IID_IHIERARCHY, kHierarchyImpl}, {IID_IGEOMETRY, kGeometryImpl}, keyed}});
    AddHostClass({kDocumentLayerBoss, kInvalidClass, "kDocumentLayerBoss", {{IID_IDOCUMENTLAYER, kDocumentLayerImpl}, keyed}});
    // A spread layer has a place in the hierarchy but no geometry interface.
    AddHostClass({kSpreadLayerBoss, kInvalidClass, "kSpreadLayerBoss",
                  {{IID_ISPREADLAYER, kSpreadLayerImpl}, {IID_IHIERARCHY, kHierarchyImpl}, keyed}});
    // The common base of what can be placed on a spread. An interface added here reaches splines,
    // groups, guides and multi-column items alike.
    AddHostClass({kPageItemBoss, kInvalidClass, "kPageItemBoss",
                  {{IID_IHIERARCHY, kHierarchyImpl}, {IID_IGEOMETRY, kGeometryImpl}, {IID_IPAGEITEMNAME, kPageItemNameImpl},
                   {IID_IGRAPHICSTYLE, kGraphicStyleImpl}, {IID_ILOCKPOSITION, kLockPositionImpl}, keyed}});
    // Splines alone carry IGraphicFrameData, so a frame is asked here whether it holds text.
    // Guides share the path interface but not that one.
    AddHostClass({kSplineItemBoss, kPageItemBoss, "kSplineItemBoss",
                  {{IID_IPATHGEOMETRY, kPathGeometryImpl}, {IID_IGRAPHICFRAMEDATA, kGraphicFrameDataImpl}}});
    // A group adds no interface to a page item. Its separate class id is what tells the two apart.
    AddHostClass({kGroupItemBoss, kPageItemBoss, "kGroupItemBoss", {}});
    AddHostClass({kGuideItemBoss, kPageItemBoss, "kGuideItemBoss", {{IID_IPATHGEOMETRY, kPathGeometryImpl}}});
    // GraphicFrameDataImpl looks for exactly this class id among a frame's children, so text
    // content must be created with this class to be found.
    AddHostClass({kMultiColumnItemBoss, kPageItemBoss, "kMultiColumnItemBoss", {{IID_ITEXTFRAMECOLUMN, kTextFrameColumnImpl}}});
    // These interfaces share one boss, so each sees the same story UID through Self() and reads
    // the same text and composition.
    AddHostClass({kTextStoryBoss, kInvalidClass, "kTextStoryBoss",
                  {{IID_ITEXTMODEL, kTextModelImpl}, {IID_ITEXTPARAGRAPHS, kTextParagraphsImpl},
                   {IID_ITEXTMODELCMDS, kTextModelCmdsImpl}, {IID_ICOMPOSEDLINES, kComposedLinesImpl},
                   {IID_IFRAMELIST, kFrameListImpl}, keyed}});
    return true;
}();

}  // namespace
}  // namespace host::doc
