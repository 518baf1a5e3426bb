#include "tools/frames/TransformDialog.h"

#include <array>

#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "plugin/GalleywareID.h"
#include "tools/frames/TransformOperations.h"

namespace {

constexpr const char* kSequenceName = "transform Items";

WidgetID W(uint32 offset) { return WidgetID(kGalleywarePrefix + offset); }

// The first button of each reference grid.
constexpr std::array<uint32, 3> kGridStarts{0x7F, 0x88, 0xA6};

// The widgets the observer hears on the tri-state protocol and on the text protocol.
std::vector<WidgetID> TriStateWidgets()
{
    std::vector<WidgetID> ids{W(0x7B), W(0x7D)};
    for (uint32 start : kGridStarts) {
        for (uint32 i = 0; i < 9; ++i) ids.push_back(W(start + i));
    }
    for (uint32 offset : {0x7Cu, 0x9Au, 0x98u, 0x99u, 0xA0u, 0xA2u, 0xA3u, 0xA4u, 0xA5u, 0xB0u, 0xB1u, 0xB2u, 0xB4u}) ids.push_back(W(offset));
    return ids;
}

constexpr std::array<uint32, 7> kEditBoxes{0x93, 0x95, 0x97, 0x9E, 0x9C, 0xB8, 0xB6};

void Check(IPanelControlData* panel, uint32 offset, bool on)
{
    if (on) {
        CheckWidget(panel, W(offset), kFalse);
    } else {
        UncheckWidget(panel, W(offset), kFalse);
    }
}

void Enable(IPanelControlData* panel, uint32 offset, bool on)
{
    if (on) {
        EnableWidget(panel, W(offset));
    } else {
        DisableWidget(panel, W(offset));
    }
}

}  // namespace

void SelectGridRadio(IPanelControlData* panel, const WidgetID& widget)
{
    for (uint32 start : kGridStarts) {
        if (widget.Get() < kGalleywarePrefix + start || widget.Get() >= kGalleywarePrefix + start + 9) continue;
        for (uint32 i = 0; i < 9; ++i) Check(panel, start + i, W(start + i) == widget);
        return;
    }
}

void ResetTransformDialog(IPanelControlData* panel)
{
    Check(panel, 0x7B, false);
    Enable(panel, 0x7E, false);
    SelectGridRadio(panel, W(0x83));
    Check(panel, 0x7C, true);
    Enable(panel, 0x9F, true);
    SelectGridRadio(panel, W(0x8C));
    Check(panel, 0x7D, false);
    Enable(panel, 0x91, false);
    Check(panel, 0x98, false);
    Check(panel, 0x99, true);
    Check(panel, 0x9A, false);
    Check(panel, 0xA2, false);
    Check(panel, 0xA3, false);
    Check(panel, 0xA4, true);
    Check(panel, 0xA5, false);
    Check(panel, 0xA0, false);
    Check(panel, 0xB0, false);
    Enable(panel, 0xAF, false);
    SelectGridRadio(panel, W(0xAA));
    Check(panel, 0xB1, false);
    Check(panel, 0xB2, false);
    Check(panel, 0xB4, false);
    Enable(panel, 0xB3, false);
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
    ResetTransformDialog(panel.get());
    for (const WidgetID& id : TriStateWidgets()) AttachToWidget(id, IID_ITRISTATECONTROLDATA, panel.get());
    for (uint32 offset : kEditBoxes) AttachToWidget(W(offset), IID_ITEXTCONTROLDATA, panel.get());
}

void TransformDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    for (const WidgetID& id : TriStateWidgets()) DetachFromWidget(id, IID_ITRISTATECONTROLDATA, panel.get());
    for (uint32 offset : kEditBoxes) DetachFromWidget(W(offset), IID_ITEXTCONTROLDATA, panel.get());
}

void TransformDialogObserver::BeginPreviewSequence()
{
    openSequence = CmdUtils::BeginAbortableCmdSeq();
    sequenceMark = CmdUtils::SetSequenceMark(openSequence);
    if (openSequence) openSequence->SetName(PMString(kSequenceName));
}

void TransformDialogObserver::EndOpenSequence(bool rollBack)
{
    if (!openSequence) return;
    CmdUtils::EndCommandSequence(openSequence);
    if (rollBack) CmdUtils::RollBackCommandSequence(openSequence, sequenceMark);
    openSequence = nullptr;
    sequenceMark.reset();
}

void TransformDialogObserver::RefreshPreview(IPanelControlData* panel)
{
    EndOpenSequence(true);
    BeginPreviewSequence();
    lastResult = TransformItems(panel);
}

void TransformDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    if (!view || theChange == kDialogOpenedMessage) return;
    const WidgetID id = view->GetWidgetID();
    SelectGridRadio(panel.get(), id);
    const bool on = theChange == kTrueStateMessage;
    const bool off = theChange == kFalseStateMessage;
    IPanelControlData* p = panel.get();

    if (id == kOKButtonWidgetID || id == kCancelButtonWidgetID) {
        if (!on) return;
        if (id == kCancelButtonWidgetID) {
            if (previewOn) EndOpenSequence(true);
        } else if (previewOn) {
            EndOpenSequence(lastResult != 0);
        } else {
            BeginPreviewSequence();
            lastResult = TransformItems(p);
            EndOpenSequence(lastResult != 0);
        }
        previewOn = kFalse;
        return;
    }

    switch (id.Get() - kGalleywarePrefix) {
    case 0x7B:
        if (on) {
            Check(p, 0x7D, false);
            Check(p, 0x9A, false);
            Check(p, 0xB0, false);
            Enable(p, 0x7E, true);
            Enable(p, 0x91, false);
            Enable(p, 0xAF, false);
        } else if (off) {
            Enable(p, 0x7E, false);
        }
        break;
    case 0x7C:
        if (on) {
            Check(p, 0x9A, false);
            Check(p, 0xB0, false);
            Enable(p, 0x9F, true);
            Enable(p, 0xAF, false);
        } else if (off) {
            Enable(p, 0x9F, false);
        }
        break;
    case 0x7D:
        if (on) {
            Check(p, 0x7B, false);
            Check(p, 0xB0, false);
            Enable(p, 0x91, true);
            Enable(p, 0x7E, false);
            Enable(p, 0xAF, false);
        } else if (off) {
            Enable(p, 0x91, false);
        }
        break;
    case 0x9A:
        if (on) {
            Check(p, 0x7C, false);
            Enable(p, 0x9F, false);
        }
        break;
    case 0x98:
    case 0x99:
        if (on) Check(p, id.Get() - kGalleywarePrefix == 0x98 ? 0x99 : 0x98, false);
        break;
    case 0xA2:
    case 0xA3:
    case 0xA4:
        if (on) {
            for (uint32 other : {0xA2u, 0xA3u, 0xA4u}) {
                if (W(other) != id) Check(p, other, false);
            }
        }
        break;
    case 0xB0:
        if (on) {
            Check(p, 0x7B, false);
            Enable(p, 0x7E, false);
            Check(p, 0x7C, false);
            Enable(p, 0x9F, false);
            Check(p, 0x7D, false);
            Enable(p, 0x91, false);
            Enable(p, 0xAF, true);
        } else if (off) {
            Enable(p, 0xAF, false);
        }
        break;
    case 0xB4:
        if (on) Enable(p, 0xB3, true);
        else if (off) Enable(p, 0xB3, false);
        break;
    case 0xA0:
        if (on) {
            if (!previewOn) BeginPreviewSequence();
            previewOn = kTrue;
        } else {
            previewOn = kFalse;
            EndOpenSequence(true);
            return;
        }
        break;
    default: break;
    }
    if (previewOn) RefreshPreview(p);
}

CREATE_PMINTERFACE(TransformDialogController, kTransformDialogControllerImpl);
CREATE_PMINTERFACE(TransformDialogObserver, kTransformDialogObserverImpl);
