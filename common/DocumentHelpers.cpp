/*
 * Answers questions about the front document, the selection, the spreads and the view by walking
 * from session-wide utilities down to the object wanted. Selection queries share one path: the
 * active selection yields a list of targets, a helper takes the single target from it, and the
 * list is freed before the answer is built. Spread lookups by position share another, which asks
 * the pasteboard utilities for the spread at a point. Each step that can miss is checked, so a
 * caller tests the returned value and gets no reason for a miss.
 */
#include "common/DocumentHelpers.h"

#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/core/K2Memory.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IHierarchy.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/ui/UIIDs.h"

namespace {

// The single target of a kind that an integrator target hands out, with one reference; null unless the
// list holds exactly one non-null element answering the kind. The list is freed.
template <class Target>
InterfacePtr<Target> SingleTarget(IIntegratorTarget* selection, PMIID kind)
{
    if (!selection) return {};
    TargetInterfaceList* list = selection->GetTarget(kind);
    InterfacePtr<Target> target;
    // The target is queried from the element with a reference of its own before the list is
    // released, so it outlives the list. With two elements the selection is ambiguous and nothing
    // is chosen.
    if (list && list->count == 1 && list->elements[0]) target = InterfacePtr<Target>(list->elements[0], kind);
    ReleaseInterfaceList(&list);
    return target;
}

}  // namespace

IPMUnknown* GetFrontDocument()
{
    Utils<ILayoutUtils> layout;
    return layout ? layout->GetFrontDocument() : nullptr;
}

bool LastDocumentClosed(const PMIID& protocol, const void* changedBy)
{
    // changedBy is untyped and is read as a ClassID below, so for this protocol a caller must pass
    // the address of one.
    if (protocol != IID_IDOCUMENTLIST || !changedBy) return false;
    return *static_cast<const ClassID*>(changedBy) == kCloseDocumentMessage && !GetFrontDocument();
}

IDataBase* GetDataBaseOrFront(const IPMUnknown* object)
{
    // The front document stands in only for a null object; a given object whose database is null
    // gives null.
    if (object) return ::GetDataBase(object);
    IPMUnknown* front = GetFrontDocument();
    return front ? ::GetDataBase(front) : nullptr;
}

UIDList GetSelectedPageItems(int32 kind)
{
    Utils<ISelectionUtils> selection;
    if (!selection) return UIDList();
    switch (kind) {
    case kSelectedPageItems: {
        InterfacePtr<IIntegratorTarget> layout(selection->QueryActiveLayoutSelection());
        auto target = SingleTarget<ILayoutTarget>(layout.get(), IID_ILAYOUTTARGET);
        return target ? target->GetUIDList(1, 0) : UIDList();
    }
    case kSelectedText: {
        InterfacePtr<IIntegratorTarget> text(selection->QueryActiveTextSelection());
        auto target = SingleTarget<ITextTarget>(text.get(), IID_ITEXTTARGET);
        if (!target) return UIDList();
        InterfacePtr<ITextModel> model(target->QueryTextModel());
        if (!model) return UIDList();
        return UIDList(::GetUIDRef(model.get()));
    }
    case kSelectedTable: {
        InterfacePtr<ITableTarget> table(selection->QueryActiveTableSelection());
        if (!table || !table->GetTable().IsValid()) return UIDList();
        return UIDList(table->GetTable());
    }
    default: return UIDList();
    }
}

void ReleaseInterfaceList(TargetInterfaceList** holder)
{
    if (!holder || !*holder) return;
    // The holder is cleared before the teardown starts, so it never points at a list that is half
    // freed, and a second call with the same holder does nothing.
    TargetInterfaceList* list = *holder;
    *holder = nullptr;
    for (int32 i = 0; i < list->count; ++i) {
        if (list->elements[i]) list->elements[i]->Release();
    }
    // The elements may lie in the list's own built-in storage, which goes with the list; only a
    // separate array is freed by itself. This must precede the destructor, since it reads the
    // list's fields.
    if (list->elements != list->builtIn) K2Memory::RTLCompatibleDeleteDelegate(list->elements);
    list->~TargetInterfaceList();
    K2Memory::RTLCompatibleDeleteDelegate(list);
}

TextRangeRecord GetSelectedTextRange(UIDRef* story)
{
    Utils<ISelectionUtils> selection;
    if (!selection) return {};
    InterfacePtr<IIntegratorTarget> text(selection->QueryActiveTextSelection());
    auto target = SingleTarget<ITextTarget>(text.get(), IID_ITEXTTARGET);
    if (!target) return {};
    if (story) {
        InterfacePtr<ITextModel> model(target->QueryTextModel());
        *story = model ? ::GetUIDRef(model.get()) : kInvalidUIDRef;
    }
    const RangeData range = target->GetRange();
    TextRangeRecord result;
    result.start = range.start;
    result.end = range.end;
    result.reserved = range.lean;
    return result;
}

UIDRef GetSpreadRefByIndex(const IPMUnknown* object, int32 index)
{
    // There is no fallback to the front document here: a null object gives kInvalidUIDRef.
    IDataBase* db = object ? ::GetDataBase(object) : nullptr;
    if (!db) return kInvalidUIDRef;
    InterfacePtr<ISpreadList> spreads(db, db->GetRootUID(), UseDefaultIID());
    if (!spreads) return kInvalidUIDRef;
    return spreads->GetNthSpreadRef(index);
}

namespace {

ISpread* SpreadAt(const PMPoint& point)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IActiveContext> context(session, UseDefaultIID());
    if (!context) return nullptr;
    ILayoutView* view = context->GetContextView();
    Utils<IPasteboardUtils> pasteboard;
    return pasteboard ? pasteboard->QuerySpread(view, point) : nullptr;
}

}  // namespace

// Without a front view the bounds are the zero rectangle, so the spread is then looked up at the
// origin.
ISpread* GetSpreadAtViewCenter() { return SpreadAt(GetVisibleAreaBounds().GetCenter()); }

ISpread* GetSpreadAtRectCenter(const PMRect& rect) { return SpreadAt(rect.GetCenter()); }

PMRect GetVisibleAreaBounds()
{
    Utils<ILayoutUtils> layout;
    if (!layout) return PMRect();
    InterfacePtr<ILayoutView> view(layout->QueryFrontView());
    if (!view) return PMRect();
    // The view's box is converted to pasteboard coordinates, the space in which the spread lookup
    // takes its point.
    return TransformInnerRectToPasteboard(view.get(), view->GetBBox());
}

UIDRef GetItemSpreadLayer(const UIDRef& item)
{
    if (!item.GetDataBase()) return kInvalidUIDRef;
    InterfacePtr<IHierarchy> hierarchy(item, UseDefaultIID());
    if (!hierarchy) return kInvalidUIDRef;
    return UIDRef(item.GetDataBase(), hierarchy->GetSpreadLayerUID());
}

UIDRef GetTextIndexSpreadLayer(ITextModel* story, int32 index)
{
    InterfacePtr<IFrameList> frames(story, UseDefaultIID());
    if (!frames) return kInvalidUIDRef;
    // A negative index means that no frame holds this text position; the column then stays null
    // and the next check reports the miss.
    const int32 n = frames->GetFrameIndexContaining(index, kFalse);
    InterfacePtr<ITextFrameColumn> column(n >= 0 ? frames->QueryNthFrame(n) : nullptr);
    if (!column) return kInvalidUIDRef;
    IDataBase* db = ::GetDataBase(column.get());
    // The column is not the page item itself, so the way to the layer goes through the graphic
    // frame that holds it, in the same database.
    InterfacePtr<IHierarchy> frame(db, column->GetGraphicFrameUID(), UseDefaultIID());
    if (!frame) return kInvalidUIDRef;
    // Unlike GetItemSpreadLayer, the UID must lead to an object that answers ISpreadLayer before a
    // reference is returned.
    InterfacePtr<ISpreadLayer> layer(db, frame->GetSpreadLayerUID(), UseDefaultIID());
    if (!layer) return kInvalidUIDRef;
    return ::GetUIDRef(layer.get());
}

void InvalidateFrontDocumentViews()
{
    Utils<ILayoutUtils> layout;
    if (!layout) return;
    layout->InvalidateViews(static_cast<IDocument*>(GetFrontDocument()));
}
