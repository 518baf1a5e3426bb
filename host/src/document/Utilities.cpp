// The documents' utilities on the host's utilities boss: layout, selection, pasteboard, transform, resize,
// item types, fitting, text frames and text; and the selection targets and manager, the layout view and the
// active context.
#include <cmath>
#include <numbers>

#include "DocumentsArea.h"
#include "HostCommands.h"
#include "host/core/CreateObject.h"
#include "host/core/K2Memory.h"
#include "host/document/IDocument.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/ICommand.h"
#include "host/document/Utils.h"

namespace host::doc {
namespace {

IDocument* DocumentInterface(Document* doc)
{
    if (!doc) return nullptr;
    // Borrowed: the document object's boss is kept by its database for as long as the document is open.
    IPMUnknown* face = doc->Instantiate(doc->GetRootUID(), IID_IDOCUMENT);
    if (face) face->Release();
    return static_cast<IDocument*>(face);
}

// Uses Find, whose result may be null, so asking for the front document is possible without an
// area. The targets and utilities below go through here on each call and keep no document of their
// own.
Document* FrontDoc()
{
    DocumentsArea* area = DocumentsArea::Find();
    return area ? area->Front() : nullptr;
}

// ---- Views and context ----

// The front layout view: a non-persistent boss that reads the area each time.
class LayoutViewImpl final : public CPMUnknown<ILayoutView> {
public:
    using CPMUnknown::CPMUnknown;
    // The visible area moved to the origin with its size kept; GetInnerToPasteboardMatrix holds
    // the shift that was taken out. For an area from (100, 50) to (700, 450) the box is (0, 0,
    // 600, 400) and the matrix takes (0, 0) back to (100, 50). The two must change together.
    PMRect GetBBox() const override
    {
        const PMRect v = DocumentsArea::Get().VisibleArea();
        return PMRect(0, 0, v.Width(), v.Height());
    }
    PMMatrix GetInnerToPasteboardMatrix() const override
    {
        const PMRect v = DocumentsArea::Get().VisibleArea();
        return PMMatrix(1, 0, 0, 1, v.Left(), v.Top());
    }
    UIDRef GetDocumentRef() const override
    {
        Document* doc = FrontDoc();
        return doc ? UIDRef(doc, doc->GetRootUID()) : UIDRef();
    }
};
HOST_IMPLEMENTATION(LayoutViewImpl, kLayoutViewImpl);

// Adds no reference: the area keeps the view, and the caller must not release it. QueryFrontView
// is the variant for callers that do release. Without a front document there is no view, even when
// the area exists.
ILayoutView* BorrowFrontView()
{
    DocumentsArea* area = DocumentsArea::Find();
    return area && area->Front() ? static_cast<ILayoutView*>(area->BorrowView(IID_ILAYOUTVIEW)) : nullptr;
}

ILayoutView* QueryFrontView()
{
    ILayoutView* view = BorrowFrontView();
    if (view) view->AddRef();
    return view;
}

class ActiveContextImpl final : public CPMUnknown<IActiveContext> {
public:
    using CPMUnknown::CPMUnknown;
    ILayoutView* GetContextView() const override { return BorrowFrontView(); }
    IDocument* GetContextDocument() const override { return DocumentInterface(FrontDoc()); }
};
HOST_IMPLEMENTATION(ActiveContextImpl, kActiveContextImpl);

// ---- Selection targets ----

TargetInterfaceList* MakeTargetList(std::vector<IPMUnknown*> elements)
{
    // Both the list and a long element array come from K2Memory and not from plain new, so they
    // have to be freed the same way. Nothing here keeps a pointer to them; they belong to the
    // caller.
    auto* list = new (K2Memory::RTLCompatibleNewDelegate(sizeof(TargetInterfaceList))) TargetInterfaceList();
    list->count = static_cast<int32>(elements.size());
    // Up to four elements sit inside the list itself, and a fifth makes a separate array
    // necessary. Readers go through elements in both cases. For a short list that pointer points
    // into the list's own memory, so a bytewise copy of the list would still refer to the first
    // one.
    if (elements.size() <= 4) {
        list->elements = list->builtIn;
    } else {
        list->elements = static_cast<IPMUnknown**>(K2Memory::RTLCompatibleNewDelegate(sizeof(IPMUnknown*) * elements.size()));
    }
    // The pointers are stored without AddRef, so the references the caller holds pass to the list.
    for (std::size_t i = 0; i < elements.size(); ++i) list->elements[i] = elements[i];
    return list;
}

// A selection boss: one target of its own kind.
class IntegratorTargetImpl final : public CPMUnknown<IIntegratorTarget> {
public:
    using CPMUnknown::CPMUnknown;
    TargetInterfaceList* GetTarget(PMIID kind) const override
    {
        // The query goes to the boss this object belongs to, so the same class serves layout and
        // text selections: the layout boss answers IID_ILAYOUTTARGET and the text boss
        // IID_ITEXTTARGET. Another kind gives null. The reference from the query goes into the
        // list.
        IPMUnknown* target = QueryInterface(kind);
        if (!target) return nullptr;
        return MakeTargetList({target});
    }
};
HOST_IMPLEMENTATION(IntegratorTargetImpl, kIntegratorTargetImpl);

class LayoutTargetImpl final : public CPMUnknown<ILayoutTarget> {
public:
    using CPMUnknown::CPMUnknown;
    UIDList GetUIDList(int32, int32) const override
    {
        Document* doc = FrontDoc();
        // The selection is read at the time of the call. A target kept from earlier therefore
        // answers with an empty list, without a database, once the selection has become text or a
        // table.
        if (!doc || doc->GetSelection().kind != SelectionKind::Layout) return UIDList();
        UIDList list(doc);
        for (UID u : doc->GetSelection().items) list.Append(u);
        return list;
    }
    UID GetKeyObject() const override
    {
        Document* doc = FrontDoc();
        return doc && doc->GetSelection().kind == SelectionKind::Layout ? doc->GetSelection().keyObject : kInvalidUID;
    }
};
HOST_IMPLEMENTATION(LayoutTargetImpl, kLayoutTargetImpl);

class TextTargetImpl final : public CPMUnknown<ITextTarget> {
public:
    using CPMUnknown::CPMUnknown;
    ITextModel* QueryTextModel() const override
    {
        Document* doc = FrontDoc();
        if (!doc || doc->GetSelection().kind != SelectionKind::Text) return nullptr;
        // The reference that Instantiate adds is passed on, so the caller releases the model.
        return static_cast<ITextModel*>(doc->Instantiate(doc->GetSelection().story, IID_ITEXTMODEL));
    }
    RangeData GetRange() const override
    {
        Document* doc = FrontDoc();
        if (!doc || doc->GetSelection().kind != SelectionKind::Text) return {};
        return {doc->GetSelection().start, doc->GetSelection().end, 0};
    }
};
HOST_IMPLEMENTATION(TextTargetImpl, kTextTargetImpl);

class TableTargetImpl final : public CPMUnknown<ITableTarget> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetTable() const override
    {
        Document* doc = FrontDoc();
        if (!doc || doc->GetSelection().kind != SelectionKind::Table) return UIDRef();
        return UIDRef(doc, doc->GetSelection().table);
    }
    GridArea GetSelectedArea() const override
    {
        Document* doc = FrontDoc();
        if (!doc || doc->GetSelection().kind != SelectionKind::Table) return {};
        const Selection& s = doc->GetSelection();
        return {s.topRow, s.leftCol, s.bottomRow, s.rightCol};
    }
    GridAddress GetCurrentCell() const override
    {
        // Taken from the area's top left corner. Without a table selection that is the corner of a
        // default GridArea, so GetTable is the call that tells whether a table is selected.
        const GridArea area = GetSelectedArea();
        return {area.topRow, area.leftCol};
    }
};
HOST_IMPLEMENTATION(TableTargetImpl, kTableTargetImpl);

// ---- Utilities ----

class LayoutUtilsImpl final : public CPMUnknown<ILayoutUtils> {
public:
    using CPMUnknown::CPMUnknown;
    IDocument* GetFrontDocument() const override { return DocumentInterface(FrontDoc()); }
    // The namespace is needed: the bare name would find this method again and call itself without
    // end.
    ILayoutView* QueryFrontView() const override { return doc::QueryFrontView(); }
    void InvalidateViews(const IDocument*) const override {}  // views are drawn on demand (render)
    void GetSelectedPages(const IDocument* document, UIDList* pages, int32, int32, int32) const override
    {
        Document* doc = document ? AsDocument(document->GetDocDataBase()) : nullptr;
        if (!doc || !pages) return;
        // Pages are appended spread by spread in document order, behind whatever the list already
        // holds.
        for (UID spread : doc->Root().Extra().spreads) {
            for (UID page : doc->Get(spread)->Extra().pages) pages->Append(page);
        }
    }
};
HOST_IMPLEMENTATION(LayoutUtilsImpl, kLayoutUtilsImpl);

// The front document's selection as a whole.
class SelectionManagerImpl final : public CPMUnknown<ISelectionManager> {
public:
    using CPMUnknown::CPMUnknown;
    void DeselectAll(int32) override
    {
        Document* doc = FrontDoc();
        // With nothing selected there is no change, so no notice goes out either.
        if (!doc || doc->GetSelection().kind == SelectionKind::None) return;
        doc->EditSelection() = Selection{};
        DocumentsArea::Get().SelectionChanged(*doc);
    }
    ErrorCode SelectPageItems(const UIDList& items) override
    {
        Document* doc = FrontDoc();
        // Only the front document's selection is read by the targets, so items of another document
        // are refused, as is an empty list; DeselectAll is the way to select nothing.
        if (!doc || items.IsEmpty() || AsDocument(items.GetDataBase()) != doc) return kInvalidParameterError;
        for (UID u : items) {
            // All items are tested before the selection is touched, so one bad item leaves the old
            // selection whole. A text container is refused because its frame is what can be
            // selected.
            if (!doc->IsPageItem(u) || doc->GetClass(u) == kMultiColumnItemBoss) return kInvalidParameterError;
        }
        // Starting from a fresh Selection drops the text range, table cells and key object of the
        // previous one.
        Selection s;
        s.kind = SelectionKind::Layout;
        s.items.assign(items.begin(), items.end());
        doc->EditSelection() = s;
        // Sent after the new selection is in place, so that whoever is told reads the new state.
        DocumentsArea::Get().SelectionChanged(*doc);
        return kSuccess;
    }
};
HOST_IMPLEMENTATION(SelectionManagerImpl, kSelectionManagerImpl);

class SelectionUtilsImpl final : public CPMUnknown<ISelectionUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ISelectionManager* QueryActiveSelection() const override
    {
        // A front document is enough; the manager is handed out even when nothing is selected, so
        // that it can be used to make a selection.
        if (!FrontDoc()) return nullptr;
        return static_cast<ISelectionManager*>(CreateObject(kSelectionManagerBoss, IID_ISELECTIONMANAGER));
    }
    IIntegratorTarget* QueryActiveLayoutSelection() const override { return Query(SelectionKind::Layout, kLayoutSelectionBoss); }
    IIntegratorTarget* QueryActiveTextSelection() const override { return Query(SelectionKind::Text, kTextSelectionBoss); }
    ITableTarget* QueryActiveTableSelection() const override
    {
        Document* doc = FrontDoc();
        if (!doc || doc->GetSelection().kind != SelectionKind::Table) return nullptr;
        return static_cast<ITableTarget*>(CreateObject(kTableSelectionBoss, IID_ITABLETARGET));
    }
private:
    // Gives an object only while the front document's selection is of the asked kind. The object
    // is created without any data of the selection, as its targets read that themselves. The
    // caller owns the reference.
    static IIntegratorTarget* Query(SelectionKind kind, ClassID cls)
    {
        Document* doc = FrontDoc();
        if (!doc || doc->GetSelection().kind != kind) return nullptr;
        return static_cast<IIntegratorTarget*>(CreateObject(cls, IID_IINTEGRATORTARGET));
    }
};
HOST_IMPLEMENTATION(SelectionUtilsImpl, kSelectionUtilsImpl);

class PasteboardUtilsImpl final : public CPMUnknown<IPasteboardUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ISpread* QuerySpread(const ILayoutView* view, const PMPoint& point) const override
    {
        Document* doc = view ? AsDocument(view->GetDocumentRef().GetDataBase()) : nullptr;
        // SpreadAt falls back to the nearest spread, so a point between two spreads still gets an
        // answer. Null is left for a missing view or document, or a document without spreads.
        const UID spread = doc ? SpreadAt(*doc, point) : kInvalidUID;
        return spread.IsValid() ? static_cast<ISpread*>(doc->Instantiate(spread, IID_ISPREAD)) : nullptr;
    }
    void GetItemsAt(const ILayoutView* view, const PMPoint& point, UIDList* items) const override
    {
        const Document* doc = view ? AsDocument(view->GetDocumentRef().GetDataBase()) : nullptr;
        const Record* spread = doc && items ? doc->Get(SpreadAt(*doc, point)) : nullptr;
        if (!spread) return;
        // Layers and their items are both walked from last to first, so the list begins with the
        // last item of the last visible layer that lies under the point.
        for (auto layer = spread->children.rbegin(); layer != spread->children.rend(); ++layer) {
            const Record* sl = doc->Get(*layer);
            const Record* docLayer = sl ? doc->Get(sl->Extra().docLayer) : nullptr;
            // Visibility belongs to the document layer and not to the spread's part of it, hence
            // the second lookup. A hidden layer drops out with all its items.
            if (!docLayer || !docLayer->visible) continue;
            for (auto item = sl->children.rbegin(); item != sl->children.rend(); ++item) {
                // The test is on the bounding box on the pasteboard, so a point in the empty
                // corner of a round or rotated item counts as a hit.
                if (doc->PasteboardBounds(*item).PointIn(point)) items->Append(*item);
            }
        }
    }

private:
    // The spread under the point, or the nearest one; kInvalidUID without spreads.
    static UID SpreadAt(const Document& doc, const PMPoint& point)
    {
        UID best;
        double bestDistance = 0;
        for (UID spread : doc.Root().Extra().spreads) {
            const PMRect b = doc.SpreadPasteboardBounds(spread);
            // Only the vertical distance counts, and it is 0 between top and bottom. With spreads
            // from 0 to 800 and from 900 to 1700, a point at y 860 is 60 from the first and 40
            // from the second, which wins.
            const double dy = point.Y() < b.Top() ? (b.Top() - point.Y()).Value()
                              : point.Y() > b.Bottom() ? (point.Y() - b.Bottom()).Value() : 0.0;
            // The first spread is always taken, whatever its distance. After that the strict
            // comparison keeps the earlier spread on a tie, as at y 850 in the gap from 800 to
            // 900.
            if (!best.IsValid() || dy < bestDistance) {
                best = spread;
                bestDistance = dy;
            }
        }
        return best;
    }
};
HOST_IMPLEMENTATION(PasteboardUtilsImpl, kPasteboardUtilsImpl);

// The common gate of transform, resize and fitting: one locked item, text container or item that
// is no page item refuses the whole list. It also sets doc, which callers may use only after a
// true result.
bool CheckItemList(const UIDList& items, Document*& doc)
{
    doc = AsDocument(items.GetDataBase());
    if (items.IsEmpty() || !doc || !DocumentsArea::Get().IsOpen(doc)) return false;
    for (UID u : items) {
        if (!doc->IsPageItem(u) || doc->IsLockedItem(u) || doc->GetClass(u) == kMultiColumnItemBoss) return false;
    }
    return true;
}

// A transformation of spreads works on the page items of their layers.
UIDList ExpandSpreads(const UIDList& items)
{
    Document* doc = AsDocument(items.GetDataBase());
    if (!doc) return items;
    UIDList out(doc);
    for (UID u : items) {
        const Record* r = doc->Get(u);
        if (!r || r->kind != Kind::Spread) {
            out.Append(u);
            continue;
        }
        for (UID sl : r->children) {
            for (UID item : doc->Get(sl)->children) {
                // Locked items inside a spread are left out quietly, whereas a locked item named
                // by the caller stays in the list and makes CheckItemList refuse it.
                if (!doc->IsLockedItem(item)) out.Append(item);
            }
        }
    }
    return out;
}

bool Finite(PMReal v) { return std::isfinite(v.Value()); }

bool FiniteMatrix(const PMMatrix& m)
{
    return Finite(m.A()) && Finite(m.B()) && Finite(m.C()) && Finite(m.D()) && Finite(m.Tx()) && Finite(m.Ty());
}

PMMatrix About(const PMMatrix& m, const PMPoint& p)
{
    // Concat applies the left matrix first: the point moves to the origin, m acts there, and the
    // point moves back. Scaling by 2 about x = 10 takes x = 15 to 5, then 10, then 20, while 10
    // itself stays put.
    return PMMatrix(1, 0, 0, 1, -p.X(), -p.Y()).Concat(m).Concat(PMMatrix(1, 0, 0, 1, p.X(), p.Y()));
}

// The angle in degrees, from -180 to 180, of the direction the matrix gives the x axis. A uniform
// positive scale does not change it, as both arguments grow alike.
double RotationOf(const PMMatrix& m) { return std::atan2(m.B().Value(), m.A().Value()) * 180.0 / std::numbers::pi; }

// Applies a pasteboard transformation to an item's matrix.
void TransformItem(Document& doc, UID item, const PMMatrix& pasteboard)
{
    if (pasteboard.IsIdentity()) return;
    const Record* r = doc.Get(item);
    const PMMatrix parentToPasteboard = doc.InnerToPasteboard(r->parent);
    // An item's matrix leads into its parent's coordinates, so the change is carried out to the
    // pasteboard, applied there and brought back. Under a parent scaled by 2, a pasteboard move of
    // 10 becomes a move of 5 in the matrix. Content needs no edit of its own, since its way to the
    // pasteboard runs through this matrix.
    doc.Edit(item).EditGeometry().matrix = r->Geometry().matrix.Concat(parentToPasteboard).Concat(pasteboard).Concat(parentToPasteboard.Inverse());
}

// Applies a pasteboard transformation to the path points of an item and its descendants.
void ReshapeItem(Document& doc, UID item, const PMMatrix& pasteboard)
{
    const Record* r = doc.Get(item);
    if (!r) return;
    if (!r->Geometry().paths.empty()) {
        const PMMatrix inner = doc.InnerToPasteboard(item);
        // Here the points change and the matrix stays, so the transformation is expressed in the
        // item's inner coordinates. For an item shifted by 100 and a scale of 2 about pasteboard x
        // = 100, inner x = 10 goes to 110, then 120, then back to 20.
        const PMMatrix m = inner.Concat(pasteboard).Concat(inner.Inverse());
        auto paths = r->Geometry().paths;
        for (Path& p : paths) {
            for (PMPathPoint& pt : p.points) pt = PMPathPoint(m.Transform(pt.left), m.Transform(pt.anchor), m.Transform(pt.right));
        }
        doc.Edit(item).EditGeometry().paths = std::move(paths);
        // An item with paths ends the descent, so its children keep their points and matrices.
        // Only an item without paths passes the change on to its children.
        return;
    }
    // Walks a copy of the child list, because the recursion edits the document during the loop.
    for (UID c : std::vector<UID>(r->children)) ReshapeItem(doc, c, pasteboard);
}

class TransformUtilsImpl final : public CPMUnknown<ITransformUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode TransformItems(const UIDList& items, const TransformCoordinateSpace& space, const TransformReferencePoint& reference,
                             const TransformOperation& op, int32) const override
    {
        Document* doc = nullptr;
        // Decided on the caller's list, before the expansion. Spreads that hold nothing to
        // transform are then a success with no command, while an empty list from the caller still
        // fails in CheckItemList.
        const bool onlySpreads = !items.IsEmpty() && std::all_of(items.begin(), items.end(), [&](UID u) {
            return items.GetDataBase() && items.GetDataBase()->GetClass(u) == kSpreadBoss;
        });
        const UIDList expanded = ExpandSpreads(items);
        if (onlySpreads && expanded.IsEmpty()) return kSuccess;
        // A matrix that cannot be inverted, such as a scale of 0, would flatten the items for
        // good. NaN and infinite values are kept out because they would end up in the stored
        // geometry.
        if (!CheckItemList(expanded, doc) || space.kind != 0 || !FiniteMatrix(op.matrix) || !op.matrix.IsInvertible() ||
            !Finite(reference.point.X()) || !Finite(reference.point.Y())) {
            return kInvalidParameterError;
        }
        // Two pairs of modes are understood: the first applies the matrix as it is, the second
        // takes only its angle as the rotation the items shall end up with. Other pairs are
        // refused.
        const bool relative = op.mode1 == 0 && op.mode2 == 0;
        const bool setRotation = op.mode1 == 1 && op.mode2 == 4;
        if (!relative && !setRotation) return kInvalidParameterError;
        const UIDList list = expanded;
        return ProcessHostCommand(kTransformItemsCmdBoss, "Transform", [=](ICommand&) {
            for (UID u : list) {
                PMMatrix m = op.matrix;
                if (setRotation) {
                    m = PMMatrix();
                    // Each item turns by what it lacks. If the matrix stands for 90 degrees and
                    // the item already lies at 30 on the pasteboard, it turns by 60, so items with
                    // different angles end up alike. Scale and shift in op.matrix have no effect
                    // in this mode.
                    m.Rotate(RotationOf(op.matrix) - RotationOf(doc->InnerToPasteboard(u)));
                }
                TransformItem(*doc, u, About(m, reference.point));
            }
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(TransformUtilsImpl, kTransformUtilsImpl);

class ResizeUtilsImpl final : public CPMUnknown<IResizeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode ResizeItems(const UIDList& items, const TransformCoordinateSpace&, int32, const TransformReferencePoint& reference,
                          const ResizeValue& value) const override
    {
        Document* doc = nullptr;
        // The finite test has to stand beside the comparison with zero, since NaN <= 0.0 is false
        // and would pass it.
        if (!CheckItemList(items, doc) || !Finite(value.width) || !Finite(value.height) || value.width <= 0.0 ||
            value.height <= 0.0 || !Finite(reference.point.X()) || !Finite(reference.point.Y())) {
            return kInvalidParameterError;
        }
        // A separate pass ahead of the command, so that a flat item late in the list cannot leave
        // the earlier ones resized. The width and height tested here are the divisors below;
        // writing the test as !(x > 0) also catches NaN.
        for (UID u : items) {
            const PMRect b = doc->PasteboardBounds(u);
            if (!(b.Width() > 0.0) || !(b.Height() > 0.0) || !doc->InnerToPasteboard(u).IsInvertible()) return kInvalidParameterError;
        }
        const UIDList list = items;
        return ProcessHostCommand(kResizeItemsCmdBoss, "Resize", [=](ICommand&) {
            for (UID u : list) {
                const PMRect b = doc->PasteboardBounds(u);
                // The factors come from each item's own bounds, as the value is a size and not a
                // scale. An item 50 wide and 20 high with a wanted size of 100 by 20 gets the
                // factors 2 and 1.
                const PMMatrix scale(value.width / b.Width(), 0, 0, value.height / b.Height(), 0, 0);
                ReshapeItem(*doc, u, About(scale, reference.point));
            }
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(ResizeUtilsImpl, kResizeUtilsImpl);

class PageItemTypeUtilsImpl final : public CPMUnknown<IPageItemTypeUtils> {
public:
    using CPMUnknown::CPMUnknown;
    bool16 IsTextFrame(const UIDRef& item) const override
    {
        const Document* doc = AsDocument(item.GetDataBase());
        const Record* r = doc ? doc->Get(item.GetUID()) : nullptr;
        // A text frame is known by its text container child. The container itself is not one,
        // although it belongs to the same structure.
        if (!r || r->cls == kMultiColumnItemBoss || r->kind != Kind::PageItem) return kFalse;
        return std::any_of(r->children.begin(), r->children.end(), [&](UID c) { return doc->GetClass(c) == kMultiColumnItemBoss; });
    }
    bool16 IsGroup(const UIDRef& item) const override { return Class(item) == kGroupItemBoss; }
    bool16 IsGraphicFrameWithContent(const UIDRef& item) const override
    {
        const Document* doc = AsDocument(item.GetDataBase());
        const Record* r = doc ? doc->Get(item.GetUID()) : nullptr;
        // A frame's text container is a child too, so a text frame has to be ruled out before a
        // child counts as graphic content.
        return r && r->cls == kSplineItemBoss && !r->children.empty() && !IsTextFrame(item);
    }
    bool16 IsGuide(const UIDRef& item) const override { return Class(item) == kGuideItemBoss; }

private:
    static ClassID Class(const UIDRef& item)
    {
        return item.GetDataBase() ? item.GetDataBase()->GetClass(item.GetUID()) : kInvalidClass;
    }
};
HOST_IMPLEMENTATION(PageItemTypeUtilsImpl, kPageItemTypeUtilsImpl);

}  // namespace

// The height a text frame needs for its own text (the last frame of a thread: for all text left), each line
// with the room its ruby keeps above it, as the composer sets it.
double NeededTextHeight(const Document& doc, UID frame, UID mc)
{
    const Record* m = doc.Get(mc);
    const Record* story = doc.Get(m->story);
    const Composition& c = doc.Compose(m->story);
    // A frame that the composition has no entry for counts as starting at 0 with no text, and then
    // the minimum at the end decides unless it is the thread's last frame.
    const auto [start, span] = c.frames.count(mc) ? c.frames.at(mc) : std::pair<int32, int32>(0, 0);
    const bool last = !story->Lists().frames.empty() && story->Lists().frames.back() == mc;
    // The last frame measures to the end of the main text, so text that does not fit at present is
    // counted as well. The others keep to the span they were given, since the rest belongs to the
    // next frame.
    const int32 end = last ? doc.MainLength(*story) : start + span;
    const PMRect b = doc.InnerBounds(frame);
    const int32 n = std::max<int32>(1, m->columns);
    // The gutters lie between columns, so there is one fewer than columns. A frame 200 wide with 2
    // columns and a gutter of 10 has columns of (200 - 10) / 2 = 95.
    const double width = (b.Width().Value() - (n - 1) * m->gutter) / n;
    double height = 0;
    LineBreaker breaker(doc, *story);
    for (int32 pos = start; pos < end;) {
        const BrokenLine line = breaker.Break(pos, end, width);
        // A line that takes no characters would leave pos where it is and the loop would never
        // end.
        if (line.span <= 0) break;
        height += LeadingOf(line.pointSize) + RubyRoom(doc, *story, pos, line.span);
        pos += line.span;
    }
    // The lines were added up as one tall column, so the sum is shared among the columns: 10 lines
    // of 14 in 2 columns need 70. The lower limit of one line's leading keeps an empty frame from
    // collapsing to no height.
    return std::max(height / n, LeadingOf(MetricsAt(doc, *story, start).pointSize));
}

// The width a vertical text frame needs for its own text (lines set right to left), each line with the room its
// ruby keeps beside it.
double NeededTextWidth(const Document& doc, UID frame, UID mc)
{
    const Record* m = doc.Get(mc);
    const Record* story = doc.Get(m->story);
    const Composition& c = doc.Compose(m->story);
    const auto [start, span] = c.frames.count(mc) ? c.frames.at(mc) : std::pair<int32, int32>(0, 0);
    const bool last = !story->Lists().frames.empty() && story->Lists().frames.back() == mc;
    const int32 end = last ? doc.MainLength(*story) : start + span;
    // In vertical text the lines run down the frame, so its height is the line length to break at,
    // and the leadings add up to a width.
    const double length = doc.InnerBounds(frame).Height().Value();
    double width = 0;
    LineBreaker breaker(doc, *story);
    for (int32 pos = start; pos < end;) {
        const BrokenLine line = breaker.Break(pos, end, length);
        if (line.span <= 0) break;
        width += LeadingOf(line.pointSize) + RubyRoom(doc, *story, pos, line.span);
        pos += line.span;
    }
    return std::max(width, LeadingOf(MetricsAt(doc, *story, start).pointSize));
}

void ReshapeInner(Document& doc, UID item, const PMRect& from, const PMRect& to)
{
    // Equal rectangles need no edit, and a flat source rectangle would divide by zero below, so
    // both leave the item as it is.
    if (to == from || !(from.Width() > 0.0) || !(from.Height() > 0.0)) return;
    // Takes the old corner to the origin, scales, then moves to the new corner. From 0..100 to
    // 0..150 a point at 40 goes to 60. Only the points change; the item's matrix and its children
    // stay.
    const PMMatrix inner = PMMatrix(1, 0, 0, 1, -from.Left(), -from.Top())
                               .Concat(PMMatrix(to.Width() / from.Width(), 0, 0, to.Height() / from.Height(), 0, 0))
                               .Concat(PMMatrix(1, 0, 0, 1, to.Left(), to.Top()));
    auto paths = doc.Get(item)->Geometry().paths;
    for (Path& p : paths) {
        for (PMPathPoint& pt : p.points) pt = PMPathPoint(inner.Transform(pt.left), inner.Transform(pt.anchor), inner.Transform(pt.right));
    }
    doc.Edit(item).EditGeometry().paths = std::move(paths);
}

namespace {

// The bounds of a frame's graphic content (not a text container), in the frame's inner coordinates.
bool ContentBounds(const Document& doc, UID frame, PMRect& out)
{
    bool any = false;
    for (UID c : doc.Get(frame)->children) {
        if (doc.GetClass(c) == kMultiColumnItemBoss) continue;
        // The child's own matrix leads into the frame's coordinates, so the result compares
        // directly with the frame's inner bounds.
        const PMRect cb = doc.BoundsUnder(c, doc.Get(c)->Geometry().matrix);
        // The first child sets the rectangle and does not join an empty one, which could pull the
        // origin into the bounds. Without graphic content the function returns false and leaves
        // out as it was.
        out = any ? out.Union(cb) : cb;
        any = true;
    }
    return any;
}

// Moves and scales the content of a frame (inner coordinates of the frame) by `m`.
void TransformContent(Document& doc, UID frame, const PMMatrix& m)
{
    for (UID c : std::vector<UID>(doc.Get(frame)->children)) {
        if (doc.GetClass(c) == kMultiColumnItemBoss) continue;
        // Put after the child's matrix, so m works in the frame's coordinates. The content's own
        // points stay as they are.
        doc.Edit(c).EditGeometry().matrix = doc.Get(c)->Geometry().matrix.Concat(m);
    }
}

// The first way changes the frame's path points; the other three change the matrices of the
// content and leave the frame alone.
enum class ContentFit { kFrameToContent, kContentToFrame, kProportionally, kCentre };

class FrameContentUtilsImpl final : public CPMUnknown<IFrameContentUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode FitFrameToContent(const UIDList& items) const override { return Fit(items, ContentFit::kFrameToContent, "Fit Frame to Content"); }
    ErrorCode FitContentToFrame(const UIDList& items) const override { return Fit(items, ContentFit::kContentToFrame, "Fit Content to Frame"); }
    ErrorCode FitContentProportionally(const UIDList& items) const override
    {
        return Fit(items, ContentFit::kProportionally, "Fit Content Proportionally");
    }
    ErrorCode CenterContentInFrame(const UIDList& items) const override { return Fit(items, ContentFit::kCentre, "Center Content"); }

private:
    static ErrorCode Fit(const UIDList& items, ContentFit how, const char* name)
    {
        Document* doc = nullptr;
        if (!CheckItemList(items, doc)) return kInvalidParameterError;
        const UIDList list = items;
        return ProcessHostCommand(kFitFrameToContentCmdBoss, name, [=](ICommand&) {
            for (UID u : list) {
                const Record* r = doc->Get(u);
                UID mc;
                for (UID c : r->children) {
                    if (doc->GetClass(c) == kMultiColumnItemBoss) mc = c;
                }
                const PMRect b = doc->InnerBounds(u);
                PMRect content;
                if (mc.IsValid()) {
                    // Text is not scaled or moved to suit its frame, so the three content ways
                    // pass over text frames and the command still succeeds for the rest of the
                    // list.
                    if (how != ContentFit::kFrameToContent) continue;
                    PMRect want = b;
                    const Record* story = doc->Get(doc->Get(mc)->story);
                    if (story && story->vertical) {
                        // Vertical lines begin at the right, so the right edge stays and the left
                        // one moves. With the right edge at 300 and a needed width of 80, the left
                        // edge goes to 220.
                        want.Left(b.Right() - NeededTextWidth(*doc, u, mc));
                        ReshapeInner(*doc, u, b, want);
                        continue;
                    }
                    // Horizontal text begins at the top, so the top edge stays and the bottom one
                    // moves, up or down.
                    want.Bottom(b.Top() + NeededTextHeight(*doc, u, mc));
                    ReshapeInner(*doc, u, b, want);
                    continue;
                }
                // Items that are not splines and frames without content are skipped without an
                // error.
                if (r->cls != kSplineItemBoss || !ContentBounds(*doc, u, content)) continue;
                if (how == ContentFit::kFrameToContent) {
                    // The frame goes to the content: its points are stretched onto the content's
                    // bounds, and the content keeps its place.
                    ReshapeInner(*doc, u, b, content);
                    continue;
                }
                // The content's size is the divisor of the scales below.
                if (!(content.Width() > 0.0) || !(content.Height() > 0.0)) continue;
                double sx = 1, sy = 1;
                if (how == ContentFit::kContentToFrame) {
                    sx = (b.Width() / content.Width()).Value();
                    sy = (b.Height() / content.Height()).Value();
                } else if (how == ContentFit::kProportionally) {
                    // The smaller ratio makes the content fit both ways. A frame of 200 by 100 and
                    // content of 50 by 50 give 4 and 2, so 2 is used and the content becomes 100
                    // by 100.
                    sx = sy = std::min((b.Width() / content.Width()).Value(), (b.Height() / content.Height()).Value());
                }
                // Scaled content starts at the frame's top left corner. Centring leaves sx and sy
                // at 1, so the content's present size can be used: in a frame from 0 to 200,
                // content 50 wide starts at 75.
                PMPoint target = b.LeftTop();
                if (how == ContentFit::kCentre) {
                    target = PMPoint(b.GetCenter().X() - content.Width() / 2, b.GetCenter().Y() - content.Height() / 2);
                }
                // The content's corner has to reach the origin before the scaling; otherwise the
                // scaling would also move that corner and the content would miss the target.
                TransformContent(*doc, u, PMMatrix(1, 0, 0, 1, -content.Left(), -content.Top())
                                              .Concat(PMMatrix(sx, 0, 0, sy, target.X(), target.Y())));
            }
            return kSuccess;
        });
    }
};
HOST_IMPLEMENTATION(FrameContentUtilsImpl, kFrameContentUtilsImpl);

class TextFrameUtilsImpl final : public CPMUnknown<ITextFrameUtils> {
public:
    using CPMUnknown::CPMUnknown;
    ErrorCode CreateTextFrame(const UIDRef& parent, UIDRef* newFrame, const PMRect& bounds, int32, int32 horizontal, int32, bool16,
                              ClassID frameClass) const override
    {
        Document* doc = AsDocument(parent.GetDataBase());
        UID parentUID = parent.GetUID();
        // UID 0: the first layer of the first spread.
        if (doc && !parentUID.IsValid() && !doc->Root().Extra().spreads.empty()) {
            parentUID = doc->SpreadLayerFor(doc->Root().Extra().spreads.front(), doc->Root().Extra().layers.front());
        }
        const Record* p = doc ? doc->Get(parentUID) : nullptr;
        // A frame can be put on a spread layer or into a group, and no other parent is accepted.
        // The bounds must be finite and enclose an area.
        if (!p || !DocumentsArea::Get().IsOpen(doc) || frameClass != kFrameClass || !newFrame ||
            (p->kind != Kind::SpreadLayer && !(p->kind == Kind::PageItem && p->cls == kGroupItemBoss)) ||
            !Finite(bounds.Left()) || !Finite(bounds.Top()) || !Finite(bounds.Right()) || !Finite(bounds.Bottom()) ||
            bounds.IsEmpty()) {
            return kInvalidParameterError;
        }
        UID made;
        // Captures by reference, unlike the other commands here, because it hands the new UID back
        // in made. This relies on the command running before the call returns.
        const ErrorCode result = ProcessHostCommand(kCreateTextFrameCmdBoss, "Create Text Frame", [&](ICommand&) {
            made = doc->NewTextFrame(parentUID, bounds, 1, 12.0, kInvalidUID);
            for (UID c : doc->Get(made)->children) {
                const Record* container = doc->Get(c);
                // The writing direction belongs to the story and not to the frame, so the new
                // container is looked up to reach its story; a horizontal value of 0 makes it
                // vertical.
                if (horizontal == 0 && container->cls == kMultiColumnItemBoss) doc->Edit(container->story).vertical = true;
            }
            return kSuccess;
        });
        // The caller's reference is written only on success and otherwise keeps its old value.
        if (result == kSuccess) *newFrame = UIDRef(doc, made);
        return result;
    }
};
HOST_IMPLEMENTATION(TextFrameUtilsImpl, kTextFrameUtilsImpl);

// Lets callers name either the text container or the frame around it. An item with neither gives
// kInvalidUID.
UID TextContainerOf(const Document& doc, UID uid)
{
    const Record* r = doc.Get(uid);
    if (!r) return kInvalidUID;
    if (r->cls == kMultiColumnItemBoss) return uid;
    for (UID c : r->children) {
        if (doc.GetClass(c) == kMultiColumnItemBoss) return c;
    }
    return kInvalidUID;
}

class TextUtilsImpl final : public CPMUnknown<ITextUtils> {
public:
    using CPMUnknown::CPMUnknown;
    UIDRef GetStoryPageItem(const UIDRef& story) const override
    {
        const Document* doc = AsDocument(story.GetDataBase());
        const Record* s = doc ? doc->Get(story.GetUID()) : nullptr;
        if (!s || s->kind != Kind::Story || s->Lists().frames.empty()) return UIDRef();
        // The story lists its text containers; the page item is the frame around the first of
        // them. A story without frames gives an empty reference.
        return UIDRef(story.GetDataBase(), doc->Get(s->Lists().frames.front())->parent);
    }
    ErrorCode LinkFrames(const UIDRef& from, const UIDRef& to, int32) const override
    {
        Document* doc = AsDocument(from.GetDataBase());
        if (!doc || to.GetDataBase() != from.GetDataBase() || !DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
        const UID a = TextContainerOf(*doc, from.GetUID());
        const UID b = TextContainerOf(*doc, to.GetUID());
        if (!a.IsValid() || !b.IsValid()) return kInvalidParameterError;
        const UID storyA = doc->Get(a)->story;
        const UID storyB = doc->Get(b)->story;
        // Frames of one story are already in the same thread, and joining a story to itself has no
        // meaning.
        if (storyA == storyB) return kInvalidParameterError;
        return ProcessHostCommand(kThreadFramesCmdBoss, "Link Frames", [=](ICommand&) { return doc->JoinStories(storyA, storyB); });
    }
    ICommand* MakeMoveTextCmd(const UIDRef& source, const UIDRef& destination, int32 start, int32 end, int32, const UIDRef&,
                              bool16 keepSource) const override
    {
        Document* doc = AsDocument(source.GetDataBase());
        if (!doc || destination.GetDataBase() != source.GetDataBase() || doc->GetClass(source.GetUID()) != kTextStoryBoss ||
            doc->GetClass(destination.GetUID()) != kTextStoryBoss) {
            return nullptr;
        }
        const UID from = source.GetUID(), to = destination.GetUID();
        const bool keep = keepSource != 0;
        return MakeHostCommand(kMoveTextCmdBoss, keep ? "Copy Text" : "Move Text", [=](ICommand&) {
            // The command is only made here and may be processed later, so the document is checked
            // again. The range is not checked at making time; MoveText receives it when the
            // command runs.
            if (!DocumentsArea::Get().IsOpen(doc)) return kInvalidParameterError;
            return doc->MoveText(from, to, start, end, keep);
        });
    }
    ICommand* MakeMoveRangeCmd(const UIDRef& source, const UIDRef& destination, const RangeData& sourceRange,
                               const RangeData& destinationRange, bool16) const override
    {
        return MakeTransferCmd(source, destination, sourceRange, destinationRange, false);
    }
    ICommand* MakeCopyRangeCmd(const UIDRef& source, const UIDRef& destination, const RangeData& sourceRange,
                               const RangeData& destinationRange, bool16) const override
    {
        return MakeTransferCmd(source, destination, sourceRange, destinationRange, true);
    }
    void CollectOwnedItems(const ITextModel* story, int32 start, int32 length, OwnedItemDataList* items) const override
    {
        if (!story || !items) return;
        const UIDRef ref = story->GetStoryRef();
        const Document* doc = AsDocument(ref.GetDataBase());
        if (!doc) return;
        for (const OwnedItemData& item : OwnedItemsInRange(*doc, ref.GetUID(), start, length)) items->push_back(item);
    }
    bool16 IsRangeUnfitForFootnote(const ITextModel* story, const RangeData& range) const override
    {
        if (!story || range.start < 0 || range.start >= range.end) return kTrue;
        // The last character of the main text may not be part of the range: with a span of 10, the
        // end can be 9 at most.
        if (range.end > story->GetPrimaryStoryThreadSpan() - 1) return kTrue;
        const WideString text = story->GetText(range.start, range.end - range.start);
        // A range that already holds a footnote marker is unfit as well, which keeps a footnote
        // from being made around another.
        return text.IndexOf(UTF32TextChar(kTextChar_FootnoteMarker)) >= 0 ? kTrue : kFalse;
    }

private:
    // Moving and copying a range differ only in keep, which picks the name and tells TransferText
    // whether the source text stays. References to other classes than stories, or to two
    // documents, give null and no command.
    static ICommand* MakeTransferCmd(const UIDRef& source, const UIDRef& destination, const RangeData& sourceRange,
                                     const RangeData& destinationRange, bool keep)
    {
        Document* doc = AsDocument(source.GetDataBase());
        if (!doc || destination.GetDataBase() != source.GetDataBase() || doc->GetClass(source.GetUID()) != kTextStoryBoss ||
            doc->GetClass(destination.GetUID()) != kTextStoryBoss) {
            return nullptr;
        }
        const UID from = source.GetUID(), to = destination.GetUID();
        const RangeData range = sourceRange, target = destinationRange;
        ICommand* cmd = MakeHostCommand(kMoveTextCmdBoss, keep ? "Copy Text" : "Move Text", [=](ICommand&) {
            // The destination has to be an insertion point, that is, an empty range such as 5 to
            // 5. A range with a length is reported when the command runs, not by a null command.
            if (!DocumentsArea::Get().IsOpen(doc) || target.end != target.start) return kInvalidParameterError;
            return doc->TransferText(from, range.start, range.end, to, target.start, keep);
        });
        // The command names the destination story as its item, not the source.
        if (cmd) cmd->SetItemList(UIDList(destination));
        return cmd;
    }
};
HOST_IMPLEMENTATION(TextUtilsImpl, kTextUtilsImpl);

const bool gUtilityClasses = [] {
    // The utilities join a boss that is declared elsewhere, hence an add-in; the selection,
    // manager and view bosses below are declared here as classes of their own.
    AddHostAddIn({kUtilsBoss,
                  {{IID_ILAYOUTUTILS, kLayoutUtilsImpl}, {IID_ISELECTIONUTILS, kSelectionUtilsImpl},
                   {IID_IPASTEBOARDUTILS, kPasteboardUtilsImpl}, {IID_ITRANSFORMUTILS, kTransformUtilsImpl},
                   {IID_IRESIZEUTILS, kResizeUtilsImpl}, {IID_IPAGEITEMTYPEUTILS, kPageItemTypeUtilsImpl},
                   {IID_IFRAMECONTENTUTILS, kFrameContentUtilsImpl}, {IID_ITEXTFRAMEUTILS, kTextFrameUtilsImpl},
                   {IID_ITEXTUTILS, kTextUtilsImpl}}});
    AddHostClass({kLayoutSelectionBoss, kInvalidClass, "kLayoutSelectionBoss",
                  {{IID_IINTEGRATORTARGET, kIntegratorTargetImpl}, {IID_ILAYOUTTARGET, kLayoutTargetImpl}}});
    AddHostClass({kTextSelectionBoss, kInvalidClass, "kTextSelectionBoss",
                  {{IID_IINTEGRATORTARGET, kIntegratorTargetImpl}, {IID_ITEXTTARGET, kTextTargetImpl}}});
    // Has no integrator target, because QueryActiveTableSelection hands out the table target
    // directly.
    AddHostClass({kTableSelectionBoss, kInvalidClass, "kTableSelectionBoss", {{IID_ITABLETARGET, kTableTargetImpl}}});
    AddHostClass({kSelectionManagerBoss, kInvalidClass, "kSelectionManagerBoss", {{IID_ISELECTIONMANAGER, kSelectionManagerImpl}}});
    AddHostClass({kLayoutViewBoss, kInvalidClass, "kLayoutViewBoss", {{IID_ILAYOUTVIEW, kLayoutViewImpl}}});
    AddHostAddIn({kSessionBoss, {{IID_IACTIVECONTEXT, kActiveContextImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::doc

PMRect TransformInnerRectToPasteboard(const ILayoutView* view, const PMRect& rect)
{
    // Without a view there is no matrix to apply, and the result is a default rectangle.
    return view ? view->GetInnerToPasteboardMatrix().TransformRect(rect) : PMRect();
}
