/*
 * Shifts page items by an offset chosen separately for alternate pages, and lets the user see the
 * result before accepting it. MoveItemsOnPages reads the widgets, walks the spreads and hands each
 * matching page to MovePageItems. The observer keeps one abortable command sequence open: every
 * preview rolls the last one back, opens a new one and runs the move in it. OK keeps the
 * sequence's contents unless a move made at that moment fails, while Cancel rolls them back. The
 * sequence pointer and its mark are set and cleared together.
 */
#include "tools/frames/MoveItemsDialog.h"

#include <array>

#include "common/DocumentHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/ISpread.h"
#include "host/document/Utils.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ListData.h"
#include "host/ui/RangeProgressBar.h"
#include "common/ids/GalleywareID.h"
#include "tools/frames/LaterSpreadFrames.h"

namespace {

constexpr const char* kSequenceName = "Move Items";

constexpr std::array<WidgetID, 3> kCheckBoxes{kMoveEvenWidgetID, kMoveOddWidgetID, kMovePreviewWidgetID};
// AutoAttach and AutoDetach both loop over these arrays, so a widget added here is attached and
// detached alike.
constexpr std::array<WidgetID, 4> kOffsetBoxes{kMoveEvenXWidgetID, kMoveEvenYWidgetID, kMoveOddXWidgetID, kMoveOddYWidgetID};
constexpr std::array<WidgetID, 4> kPageLists{kMoveEvenFirstWidgetID, kMoveEvenLastWidgetID, kMoveOddLastWidgetID, kMoveOddFirstWidgetID};

// Splits the page's items by lock state, since locked ones need unlocking around the move. Without
// moveLocked they stay where they are and only the others move.
int32 MovePageItems(ISpread* spread, int32 page, const PMReal& dx, const PMReal& dy, bool moveLocked, IDataBase* db)
{
    UIDList items(db);
    spread->GetItemsOnPage(page, &items, kFalse, kFalse, kTrue);
    UIDList others(db);
    const UIDList locked = SplitLockedItems(items, &others);
    if (moveLocked && !locked.IsEmpty()) {
        // The steps run in order and stop at the first failure, which can leave items unlocked;
        // the observer then rolls the whole sequence back, and the lock changes with it.
        if (SetItemsLocked(locked, 0) != 0 || MoveItemsBy(locked, dx, dy) != 0 || SetItemsLocked(locked, 1) != 0) return 1;
    }
    if (others.IsEmpty()) return 0;
    return MoveItemsBy(others, dx, dy) != 0 ? 1 : 0;
}

}  // namespace

int32 MoveItemsBy(const UIDList& items, const PMReal& dx, const PMReal& dy)
{
    Utils<ITransformUtils> transform;
    if (!transform) return 1;
    TransformOperation op;
    // A plain translation: with dx 10 and dy -5, the point (100, 50) goes to (110, 45).
    op.matrix = PMMatrix(1, 0, 0, 1, dx, dy);
    return transform->TransformItems(items, TransformCoordinateSpace{}, TransformReferencePoint{}, op, 2) == kSuccess ? 0 : 1;
}

void KeepRangeEndAfterStart(IPanelControlData* panel, const WidgetID& first, const WidgetID& last)
{
    const int32 start = GetDropDownIndex(panel, first);
    // A start of 7 with an end of 4 raises the end to 7, while a start of 2 changes nothing. If
    // the new selection notifies the observer, the ends are already equal and the opposite helper
    // has nothing to do.
    if (GetDropDownIndex(panel, last) < start) SelectDropDownIndex(panel, last, start);
}

void KeepRangeStartBeforeEnd(IPanelControlData* panel, const WidgetID& first, const WidgetID& last)
{
    const int32 end = GetDropDownIndex(panel, last);
    if (end < GetDropDownIndex(panel, first)) SelectDropDownIndex(panel, first, end);
}

void FillPageDropDown(IPanelControlData* panel, const WidgetID& dropDown)
{
    IControlView* view = panel ? panel->FindWidget(dropDown, 9999) : nullptr;
    InterfacePtr<IStringListControlData> list(view, UseDefaultIID());
    if (!list) return;
    // Cleared before the document is looked up, so with no document open the list ends up empty
    // instead of keeping old rows.
    list->Clear(kFalse, kFalse);
    IPMUnknown* document = GetFrontDocument();
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    // Counts on across spreads, so row 0 is named 1 and a row's index equals the zero-based page
    // position MoveItemsOnPages compares with.
    int32 position = 0;
    for (int32 s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
        InterfacePtr<ISpread> spread(spreads->GetNthSpreadRef(s), UseDefaultIID());
        for (int32 p = 0; spread && p < spread->GetNumPages(); ++p) {
            // Pages are named by their number in the document.
            PMString name(std::to_string(++position));
            // The name is a number to show as it stands, not a key to look up in the string
            // tables.
            name.SetTranslatable(kFalse);
            list->AddString(name, -1, kFalse, kFalse);
        }
    }
    SelectDropDownIndex(panel, dropDown, 0);
}

int32 MoveItemsOnPages(IPanelControlData* panel)
{
    if (!panel) return 1;
    const bool even = IsWidgetChecked(panel, kMoveEvenWidgetID) != 0;
    const bool odd = IsWidgetChecked(panel, kMoveOddWidgetID) != 0;
    const bool moveLocked = IsWidgetChecked(panel, kMoveLockedWidgetID) != 0;
    const PMReal evenX = GetEditBoxValue(panel, kMoveEvenXWidgetID), evenY = GetEditBoxValue(panel, kMoveEvenYWidgetID);
    const PMReal oddX = GetEditBoxValue(panel, kMoveOddXWidgetID), oddY = GetEditBoxValue(panel, kMoveOddYWidgetID);
    // A negative index, as from a list without a choice, is taken as the first page.
    auto index = [&](const WidgetID& id) { return std::max<int32>(0, GetDropDownIndex(panel, id)); };
    const int32 evenFirst = index(kMoveEvenFirstWidgetID), evenLast = index(kMoveEvenLastWidgetID);
    const int32 oddFirst = index(kMoveOddFirstWidgetID), oddLast = index(kMoveOddLastWidgetID);

    IPMUnknown* document = GetFrontDocument();
    IDataBase* db = document ? ::GetDataBase(document) : nullptr;
    InterfacePtr<ISpreadList> spreads(document, UseDefaultIID());
    if (!db || !spreads) return 1;
    const int32 count = spreads->GetSpreadCount();
    // The pass always runs to its end: the bar's cancel button is not looked at.
    RangeProgressBar bar(PMString("chuli"), 0, count, kTrue);
    if (count < 1) return 0;
    int32 position = 0;
    for (int32 u = 0; u < count; ++u) {
        bar.SetPosition(u);
        InterfacePtr<ISpread> spread(spreads->GetNthSpreadRef(u), UseDefaultIID());
        if (!spread) continue;
        for (int32 i = 0; i < spread->GetNumPages(); ++i) {
            // Position in the whole document, counted from 0. After a first spread of one page,
            // the second spread's pages get 1 and 2.
            const int32 p = position + i;
            // Even refers to the zero-based position: it matches 0, 2 and 4, which the drop-downs
            // name 1, 3 and 5. Both range ends are included, and a range of 2 to 4 moves positions
            // 2 and 4.
            if (even && p % 2 == 0 && p >= evenFirst && p <= evenLast &&
                MovePageItems(spread.get(), i, evenX, evenY, moveLocked, db) != 0) {
                return 1;
            }
            if (odd && p % 2 == 1 && p >= oddFirst && p <= oddLast && MovePageItems(spread.get(), i, oddX, oddY, moveLocked, db) != 0) {
                return 1;
            }
        }
        position += spread->GetNumPages();
    }
    return 0;
}

MoveItemsDialogObserver::~MoveItemsDialogObserver()
{
    // A dialog closed some other way than OK or Cancel: what it left open goes back.
    if (openSequence) EndSequence(true);
}

void MoveItemsDialogObserver::AutoAttach()
{
    CDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    // The offsets are zeroed before the observer attaches to their boxes.
    for (const WidgetID& id : kOffsetBoxes) SetEditBoxValue(panel.get(), id, 0.0, kFalse);
    for (const WidgetID& id : kCheckBoxes) AttachToWidget(id, IID_ITRISTATECONTROLDATA, panel.get());
    for (const WidgetID& id : kOffsetBoxes) AttachToWidget(id, IID_ITEXTCONTROLDATA, panel.get());
    for (const WidgetID& id : kPageLists) AttachToWidget(id, IID_ISTRINGLISTCONTROLDATA, panel.get());
}

void MoveItemsDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    // Each widget is detached with the same interface ID it was attached with.
    for (const WidgetID& id : kCheckBoxes) DetachFromWidget(id, IID_ITRISTATECONTROLDATA, panel.get());
    for (const WidgetID& id : kOffsetBoxes) DetachFromWidget(id, IID_ITEXTCONTROLDATA, panel.get());
    for (const WidgetID& id : kPageLists) DetachFromWidget(id, IID_ISTRINGLISTCONTROLDATA, panel.get());
}

// Overwrites the sequence pointer, so an open sequence must be ended first; each caller runs
// EndSequence(true) just before.
void MoveItemsDialogObserver::BeginSequence()
{
    openSequence = CmdUtils::BeginAbortableCmdSeq();
    // The mark is set before any move is made, so rolling back to it removes everything the
    // sequence did.
    sequenceMark = CmdUtils::SetSequenceMark(openSequence);
    if (openSequence) openSequence->SetName(PMString(kSequenceName));
}

void MoveItemsDialogObserver::EndSequence(bool rollBack)
{
    // Makes the call harmless when nothing is open, as on the dialog's first opening or in the
    // destructor after OK.
    if (!openSequence) return;
    // The sequence is closed first and rolled back afterwards; clearing the pointer below keeps it
    // from being ended twice.
    CmdUtils::EndCommandSequence(openSequence);
    if (rollBack) CmdUtils::RollBackCommandSequence(openSequence, sequenceMark);
    openSequence = nullptr;
    sequenceMark.reset();
}

void MoveItemsDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    IPanelControlData* p = panel.get();
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (theChange == kDialogOpenedMessage) {
        for (const WidgetID& id : kPageLists) FillPageDropDown(p, id);
        for (const WidgetID& id : kCheckBoxes) UncheckWidget(p, id, kFalse);
        DisableWidget(p, kMoveEvenGroupWidgetID);
        DisableWidget(p, kMoveOddGroupWidgetID);
        previewOn = kFalse;
        // Drops a sequence left from an earlier opening, then starts the one that the preview or
        // OK will fill.
        EndSequence(true);
        BeginSequence();
        return;
    }
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    if (!view) return;
    const WidgetID id = view->GetWidgetID();
    const bool on = theChange == kTrueStateMessage;
    // A page list change ends here once the range is in order; MoveItemsOnPages reads the lists
    // when it next runs.
    if (id == kMoveEvenFirstWidgetID) return KeepRangeEndAfterStart(p, kMoveEvenFirstWidgetID, kMoveEvenLastWidgetID);
    if (id == kMoveEvenLastWidgetID) return KeepRangeStartBeforeEnd(p, kMoveEvenFirstWidgetID, kMoveEvenLastWidgetID);
    if (id == kMoveOddFirstWidgetID) return KeepRangeEndAfterStart(p, kMoveOddFirstWidgetID, kMoveOddLastWidgetID);
    if (id == kMoveOddLastWidgetID) return KeepRangeStartBeforeEnd(p, kMoveOddFirstWidgetID, kMoveOddLastWidgetID);
    // These boxes do not return: with the preview on, control reaches the end of the method and
    // the move is redone for the new choice.
    if (id == kMoveEvenWidgetID || id == kMoveOddWidgetID) {
        const WidgetID group = id == kMoveEvenWidgetID ? kMoveEvenGroupWidgetID : kMoveOddGroupWidgetID;
        if (on) {
            EnableWidget(p, group);
        } else {
            DisableWidget(p, group);
        }
    } else if (id == kMovePreviewWidgetID) {
        if (on) {
            previewOn = kTrue;
        } else {
            previewOn = kFalse;
            // Takes the previewed move back but opens a fresh sequence, because OK without preview
            // still needs one to work in.
            EndSequence(true);
            BeginSequence();
        }
    }
    if (id == kCancelButtonWidgetID) {
        // Without the preview the sequence is empty: rolling it back as well leaves no empty undo step.
        if (on) EndSequence(true);
        previewOn = kFalse;
        return;
    }
    if (id == kOKButtonWidgetID) {
        if (!on) return;
        // With the preview on, the moves are already in the open sequence, so OK only closes it.
        // Moving again would turn an offset of 10 into 20.
        if (previewOn) {
            EndSequence(false);
        } else {
            lastResult = MoveItemsOnPages(p);
            // A failed move may have shifted some pages already; rolling back removes that part.
            EndSequence(lastResult != 0);
        }
        previewOn = kFalse;
        return;
    }
    if (!previewOn) return;
    // Each preview starts from the unmoved items. Changing an offset from 5 to 8 gives a shift of
    // 8, not 13.
    EndSequence(true);
    BeginSequence();
    lastResult = MoveItemsOnPages(p);
    // Removes the moves made before the failure and leaves an empty sequence open for the next
    // change.
    if (lastResult != 0) {
        EndSequence(true);
        BeginSequence();
    }
}

// Ties each class to the implementation ID by which the host creates it.
CREATE_PMINTERFACE(MoveItemsDialogController, kMoveItemsDialogControllerImpl);
CREATE_PMINTERFACE(MoveItemsDialogObserver, kMoveItemsDialogObserverImpl);
