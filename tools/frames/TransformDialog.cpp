/*
 * Keeps the transform dialog's check boxes, groups and grids consistent and runs TransformItems
 * for OK and for the live preview. Update takes a change through the grids, then OK and Cancel,
 * then the rules of the single widget, and refreshes the preview last. While previewOn is set, the
 * open command sequence holds the previewed result; each refresh rolls it back before transforming
 * again. OK keeps that sequence if lastResult is 0, and Cancel, switching the preview off or
 * destroying the observer undoes it.
 */
#include "tools/frames/TransformDialog.h"

#include <array>

#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "common/ids/GalleywareID.h"
#include "tools/frames/TransformOperations.h"

namespace {

constexpr const char* kSequenceName = "transform Items";

// The reference grids: nine buttons each, numbered from the first, the centre selected at first.
constexpr std::array<WidgetID, 3> kGrids{kTransformStepGridWidgetID, kTransformRotateGridWidgetID,
                                         kTransformDistributeGridWidgetID};
constexpr uint32 kGridButtons = 9;
// Counted from 0 in a grid of three by three: 4 = 1 * 3 + 1, the middle of the middle row.
constexpr uint32 kGridCentre = 4;

// Relies on the nine buttons of a grid having consecutive IDs from the grid's own ID on; another
// widget's ID placed among them would be taken for a button.
constexpr WidgetID GridButton(const WidgetID& grid, uint32 i) { return WidgetID(grid.Get() + i); }

// The widgets the observer hears on the tri-state protocol and on the text protocol.
std::vector<WidgetID> TriStateWidgets()
{
    // Attaching and detaching both build their list here, so a widget added to it is covered by
    // both. The list comes to 42 entries: these 2, 27 grid buttons and 13 more.
    std::vector<WidgetID> ids{kTransformStepWidgetID, kTransformCircleWidgetID};
    for (const WidgetID& grid : kGrids) {
        for (uint32 i = 0; i < kGridButtons; ++i) ids.push_back(GridButton(grid, i));
    }
    for (const WidgetID& id : {kTransformRotateWidgetID, kTransformKeepCircleRotationWidgetID, kTransformKeyCentreWidgetID,
                               kTransformUnionCentreWidgetID, kTransformPreviewWidgetID, kTransformOrderByXWidgetID,
                               kTransformOrderByYWidgetID, kTransformOrderByUIDWidgetID, kTransformReverseWidgetID,
                               kTransformDistributeWidgetID, kTransformHorizontalWidgetID, kTransformVerticalWidgetID,
                               kTransformMoveWidgetID})
        ids.push_back(id);
    return ids;
}

constexpr std::array<WidgetID, 7> kEditBoxes{kTransformStepXWidgetID,      kTransformStepYWidgetID,  kTransformAngleWidgetID,
                                             kTransformStartAngleWidgetID, kTransformRadiusWidgetID, kTransformMoveYWidgetID,
                                             kTransformMoveXWidgetID};

void Check(IPanelControlData* panel, const WidgetID& widget, bool on)
{
    if (on) {
        CheckWidget(panel, widget, kFalse);
    } else {
        UncheckWidget(panel, widget, kFalse);
    }
}

void Enable(IPanelControlData* panel, const WidgetID& widget, bool on)
{
    if (on) {
        EnableWidget(panel, widget);
    } else {
        DisableWidget(panel, widget);
    }
}

}  // namespace

void SelectGridRadio(IPanelControlData* panel, const WidgetID& widget)
{
    for (const WidgetID& grid : kGrids) {
        // The range is half open: for a grid starting at 100, the IDs 100 to 108 belong to it and
        // 109 does not. An ID outside all grids changes nothing, so Update can pass in whatever
        // widget has changed.
        if (widget < grid || widget >= GridButton(grid, kGridButtons)) continue;
        // The clicked button is checked again along with clearing the others, so clicking the
        // selected one cannot leave the grid without a selection.
        for (uint32 i = 0; i < kGridButtons; ++i) Check(panel, GridButton(grid, i), GridButton(grid, i) == widget);
        return;
    }
}

// Sets a state that agrees with the rules in Update: rotation is the only mode switched on, and
// each group is enabled exactly when its check box is checked. The edit boxes are not touched.
void ResetTransformDialog(IPanelControlData* panel)
{
    Check(panel, kTransformStepWidgetID, false);
    Enable(panel, kTransformStepGroupWidgetID, false);
    SelectGridRadio(panel, GridButton(kTransformStepGridWidgetID, kGridCentre));
    Check(panel, kTransformRotateWidgetID, true);
    Enable(panel, kTransformRotateGroupWidgetID, true);
    SelectGridRadio(panel, GridButton(kTransformRotateGridWidgetID, kGridCentre));
    Check(panel, kTransformCircleWidgetID, false);
    Enable(panel, kTransformCircleGroupWidgetID, false);
    Check(panel, kTransformKeyCentreWidgetID, false);
    Check(panel, kTransformUnionCentreWidgetID, true);
    Check(panel, kTransformKeepCircleRotationWidgetID, false);
    Check(panel, kTransformOrderByXWidgetID, false);
    Check(panel, kTransformOrderByYWidgetID, false);
    Check(panel, kTransformOrderByUIDWidgetID, true);
    Check(panel, kTransformReverseWidgetID, false);
    Check(panel, kTransformPreviewWidgetID, false);
    Check(panel, kTransformDistributeWidgetID, false);
    Enable(panel, kTransformDistributeGroupWidgetID, false);
    SelectGridRadio(panel, GridButton(kTransformDistributeGridWidgetID, kGridCentre));
    Check(panel, kTransformHorizontalWidgetID, false);
    Check(panel, kTransformVerticalWidgetID, false);
    Check(panel, kTransformMoveWidgetID, false);
    Enable(panel, kTransformMoveGroupWidgetID, false);
}

TransformDialogObserver::~TransformDialogObserver()
{
    // A dialog closed some other way than OK or Cancel leaves no preview behind.
    if (previewOn) EndOpenSequence(true);
}

void TransformDialogObserver::AutoAttach()
{
    CDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    previewOn = kFalse;
    // Done before the observer attaches to these widgets, so that setting the defaults is not
    // heard as changes by the user.
    ResetTransformDialog(panel.get());
    for (const WidgetID& id : TriStateWidgets()) AttachToWidget(id, IID_ITRISTATECONTROLDATA, panel.get());
    for (const WidgetID& id : kEditBoxes) AttachToWidget(id, IID_ITEXTCONTROLDATA, panel.get());
}

void TransformDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    // The same lists and protocols as in AutoAttach; an attachment is only removed under the
    // protocol it was made with.
    for (const WidgetID& id : TriStateWidgets()) DetachFromWidget(id, IID_ITRISTATECONTROLDATA, panel.get());
    for (const WidgetID& id : kEditBoxes) DetachFromWidget(id, IID_ITEXTCONTROLDATA, panel.get());
}

// Leaves the sequence open on return, so each call must be followed by EndOpenSequence before the
// next one; otherwise the pointer to the open sequence would be overwritten.
void TransformDialogObserver::BeginPreviewSequence()
{
    openSequence = CmdUtils::BeginAbortableCmdSeq();
    // Taken before any command runs, so that rolling back to the mark undoes everything done in
    // the sequence.
    sequenceMark = CmdUtils::SetSequenceMark(openSequence);
    if (openSequence) openSequence->SetName(PMString(kSequenceName));
}

void TransformDialogObserver::EndOpenSequence(bool rollBack)
{
    // Lets callers end without asking first whether a sequence is open, as RefreshPreview does.
    if (!openSequence) return;
    // The sequence is ended before it is rolled back, and both need the pointer and the mark,
    // which are therefore cleared last.
    CmdUtils::EndCommandSequence(openSequence);
    if (rollBack) CmdUtils::RollBackCommandSequence(openSequence, sequenceMark);
    openSequence = nullptr;
    sequenceMark.reset();
}

void TransformDialogObserver::RefreshPreview(IPanelControlData* panel)
{
    // Every refresh starts from the untransformed items. If the angle is changed from 10 to 20,
    // the items end up turned by 20 and not by 30.
    EndOpenSequence(true);
    BeginPreviewSequence();
    // Kept for OK, which decides by it whether the previewed result may stay.
    lastResult = TransformItems(panel);
}

void TransformDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    if (!view || theChange == kDialogOpenedMessage) return;
    const WidgetID id = view->GetWidgetID();
    // Runs before the preview is refreshed, so the transform reads the grid with the new button
    // selected.
    SelectGridRadio(panel.get(), id);
    // A change in an edit box is neither on nor off; it passes through the switch without effect
    // and still reaches the refresh at the end.
    const bool on = theChange == kTrueStateMessage;
    const bool off = theChange == kFalseStateMessage;
    IPanelControlData* p = panel.get();

    if (id == kOKButtonWidgetID || id == kCancelButtonWidgetID) {
        if (!on) return;
        if (id == kCancelButtonWidgetID) {
            // Without a preview nothing has been changed yet, so Cancel has nothing to undo.
            if (previewOn) EndOpenSequence(true);
        } else if (previewOn) {
            // The items already stand as previewed. The sequence is only closed, as transforming
            // once more would apply the values twice; a failed preview is rolled back.
            EndOpenSequence(lastResult != 0);
        } else {
            // Without a preview the transform runs here once, in a sequence that is closed at once
            // and rolled back if it fails.
            BeginPreviewSequence();
            lastResult = TransformItems(p);
            EndOpenSequence(lastResult != 0);
        }
        // Keeps the destructor and later changes from treating a preview as still running.
        previewOn = kFalse;
        return;
    }

    switch (id.Get()) {
    // Step, circle and distribute exclude one another, while rotation may be combined with step or
    // circle. The circle's keep-rotation box is cleared along with the circle.
    case kTransformStepWidgetID.Get():
        if (on) {
            Check(p, kTransformCircleWidgetID, false);
            Check(p, kTransformKeepCircleRotationWidgetID, false);
            Check(p, kTransformDistributeWidgetID, false);
            Enable(p, kTransformStepGroupWidgetID, true);
            Enable(p, kTransformCircleGroupWidgetID, false);
            Enable(p, kTransformDistributeGroupWidgetID, false);
        } else if (off) {
            Enable(p, kTransformStepGroupWidgetID, false);
        }
        break;
    case kTransformRotateWidgetID.Get():
        if (on) {
            // Rotating and keeping the circle's rotation exclude each other; the opposite
            // direction is handled in the case for that box.
            Check(p, kTransformKeepCircleRotationWidgetID, false);
            Check(p, kTransformDistributeWidgetID, false);
            Enable(p, kTransformRotateGroupWidgetID, true);
            Enable(p, kTransformDistributeGroupWidgetID, false);
        } else if (off) {
            Enable(p, kTransformRotateGroupWidgetID, false);
        }
        break;
    case kTransformCircleWidgetID.Get():
        if (on) {
            Check(p, kTransformStepWidgetID, false);
            Check(p, kTransformDistributeWidgetID, false);
            Enable(p, kTransformCircleGroupWidgetID, true);
            Enable(p, kTransformStepGroupWidgetID, false);
            Enable(p, kTransformDistributeGroupWidgetID, false);
        } else if (off) {
            Enable(p, kTransformCircleGroupWidgetID, false);
        }
        break;
    // Clearing this box brings nothing back: rotation stays off until the user checks it again.
    case kTransformKeepCircleRotationWidgetID.Get():
        if (on) {
            Check(p, kTransformRotateWidgetID, false);
            Enable(p, kTransformRotateGroupWidgetID, false);
        }
        break;
    case kTransformKeyCentreWidgetID.Get():
    case kTransformUnionCentreWidgetID.Get():
        // The two centre boxes act as a pair: checking one clears the other.
        if (on) Check(p, id == kTransformKeyCentreWidgetID ? kTransformUnionCentreWidgetID : kTransformKeyCentreWidgetID, false);
        break;
    case kTransformOrderByXWidgetID.Get():
    case kTransformOrderByYWidgetID.Get():
    case kTransformOrderByUIDWidgetID.Get():
        if (on) {
            for (const WidgetID& other : {kTransformOrderByXWidgetID, kTransformOrderByYWidgetID, kTransformOrderByUIDWidgetID}) {
                if (other != id) Check(p, other, false);
            }
        }
        break;
    // Distribution works alone among the modes, so step, rotation and circle are cleared and their
    // groups disabled. Moving is independent and stays as it is.
    case kTransformDistributeWidgetID.Get():
        if (on) {
            Check(p, kTransformStepWidgetID, false);
            Enable(p, kTransformStepGroupWidgetID, false);
            Check(p, kTransformRotateWidgetID, false);
            Enable(p, kTransformRotateGroupWidgetID, false);
            Check(p, kTransformCircleWidgetID, false);
            Enable(p, kTransformCircleGroupWidgetID, false);
            Enable(p, kTransformDistributeGroupWidgetID, true);
        } else if (off) {
            Enable(p, kTransformDistributeGroupWidgetID, false);
        }
        break;
    case kTransformMoveWidgetID.Get():
        if (on) Enable(p, kTransformMoveGroupWidgetID, true);
        else if (off) Enable(p, kTransformMoveGroupWidgetID, false);
        break;
    case kTransformPreviewWidgetID.Get():
        if (on) {
            // This sequence is still empty; the refresh after the switch rolls it back and opens
            // the one that holds the transform.
            if (!previewOn) BeginPreviewSequence();
            previewOn = kTrue;
        } else {
            previewOn = kFalse;
            // Puts the items back as they were before the preview, and returning here skips the
            // refresh.
            EndOpenSequence(true);
            return;
        }
        break;
    // Reverse, horizontal, vertical, the grid buttons and the edit boxes affect no other widget's
    // state and need just the refresh.
    default: break;
    }
    // Comes last because TransformItems is given the panel, which must already show the outcome of
    // the exclusions above.
    if (previewOn) RefreshPreview(p);
}

// Registers both classes under the implementation IDs by which the host creates them.
CREATE_PMINTERFACE(TransformDialogController, kTransformDialogControllerImpl);
CREATE_PMINTERFACE(TransformDialogObserver, kTransformDialogObserverImpl);
