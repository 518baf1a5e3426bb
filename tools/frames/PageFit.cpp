/*
 * Matches sizes between a selected item and what lies beneath it, in two separate tools that both
 * use only the first selected item. FitPageToSelectedItem gives the page the item's size and then
 * shifts the page's items until the item sits in the page corner. ResizeUnderlyingItemToSelection
 * gives the next item down the selected one's size. Both find their target through the centre of
 * the selected item's bounds.
 */
#include "tools/frames/PageFit.h"

#include <cmath>

#include "common/DocumentHelpers.h"
#include "common/PageItemGeometry.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/ICommandData.h"
#include "host/document/IDataBase.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/document/Utils.h"
#include "common/ItemOrdering.h"

namespace {

// Coordinates are compared within the tolerance, so tiny rounding differences do not trigger a
// resize or a move.
bool Same(PMReal a, PMReal b) { return std::fabs((a - b).Value()) < kPositionTolerance; }

}  // namespace

int32 FitPageToSelectedItem()
{
    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    if (selected.IsEmpty()) return 1;
    IDataBase* db = selected.GetDataBase();
    const UIDRef item = selected.GetRef(0);
    const PMRect r = GetPageItemBounds(item, kPasteboardSpace);
    const PMPoint c = r.GetCenter();
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    Utils<IPasteboardUtils> pasteboard;
    if (!context || !pasteboard) return 1;
    InterfacePtr<ISpread> spread(pasteboard->QuerySpread(context->GetContextView(), c));
    if (!spread) return 1;
    int32 index = -1;
    for (int32 p = 0; p < spread->GetNumPages() && index < 0; ++p) {
        // The first page that contains the centre wins, and the loop condition then ends the
        // search.
        if (GetPageItemBounds(UIDRef(db, spread->GetNthPageUID(p)), kPasteboardSpace).PointIn(c)) index = p;
    }
    if (index < 0) return 1;
    const UIDRef page(db, spread->GetNthPageUID(index));
    UIDList onPage(db);
    // Collected while the page still has its old size, so the shift below covers the items that
    // were on it before the resize.
    spread->GetItemsOnPage(index, &onPage, kFalse, kFalse, kTrue);
    const PMRect pr = GetPageItemBounds(page, kPasteboardSpace);
    if (!Same(pr.Width(), r.Width()) || !Same(pr.Height(), r.Height())) {
        InterfacePtr<ICommand> resize(CmdUtils::CreateCommand(kResizePageCmdBoss));
        InterfacePtr<ICoordinateSpaceData> space(resize.get(), UseDefaultIID());
        InterfacePtr<IResizeCmdData> size(resize.get(), UseDefaultIID());
        if (!resize || !space || !size) return 1;
        resize->SetItemList(UIDList(page));
        space->Set(3, PMMatrix());
        size->Set(r.Width(), r.Height(), pr.LeftTop());
        if (CmdUtils::ProcessCommand(resize.get()) != kSuccess) return 1;
    }
    // Both corners are read after the resize, so the shift is worked out from where page and item
    // are now.
    const PMPoint p0 = GetPageItemPoint(page, PMRect::kTopLeft);
    const PMPoint i0 = GetPageItemPoint(item, PMRect::kTopLeft);
    if (Same(p0.X(), i0.X()) && Same(p0.Y(), i0.Y())) return 0;
    Utils<ITransformUtils> transform;
    if (!transform || onPage.IsEmpty()) return 1;
    TransformReferencePoint reference;
    reference.point = p0;
    TransformOperation op;
    // The items move, not the page. With the page corner at (0, 0) and the item at (30, 40),
    // everything collected shifts by (-30, -40).
    op.matrix = PMMatrix(1, 0, 0, 1, p0.X() - i0.X(), p0.Y() - i0.Y());
    return transform->TransformItems(onPage, TransformCoordinateSpace{}, reference, op, 2);
}

int32 ResizeUnderlyingItemToSelection()
{
    const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
    if (selected.IsEmpty()) return 1;
    const UIDRef item = selected.GetRef(0);
    const PMRect r = GetPageItemBounds(item, kPasteboardSpace);
    InterfacePtr<IActiveContext> context(GetExecutionContextSession(), UseDefaultIID());
    Utils<IPasteboardUtils> pasteboard;
    if (!context || !pasteboard) return 1;
    // The items under the centre, topmost first: the underlying item is the one right below the selected one.
    UIDList hits(item.GetDataBase());
    pasteboard->GetItemsAt(context->GetContextView(), r.GetCenter(), &hits);
    // With hits 12, 40 and 7 and item 40 selected, `at` is 1 and item 7 is resized. An item
    // missing from the hits, or last among them, gives 1.
    const int32 at = hits.Location(item.GetUID());
    if (at < 0 || at + 1 >= hits.Length()) return 1;
    const UIDRef under = hits.GetRef(at + 1);
    const PMRect u = GetPageItemBounds(under, kPasteboardSpace);
    // Only the sizes are compared; an item of equal size in another place counts as done.
    if (Same(u.Width(), r.Width()) && Same(u.Height(), r.Height())) return 0;
    // The underlying item's own top left corner is passed as the reference, not the selected
    // item's.
    return ResizePageItem(under, u.LeftTop(), r.Width(), r.Height()) == 0 ? 0 : 1;
}
