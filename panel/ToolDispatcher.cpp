/*
 * Turns a click on a tool-list cell or on the help button into the work, dialog, panel or web page
 * of its tool. The row observer passes the clicked widget's ID to DispatchToolClick, which finds
 * the row of kToolDispatchTable with that ID and reads the Alt key to choose between the row's
 * plain action, run by RunClick, and its Alt action. The widget ID is the only link between a cell
 * and its tool. Nothing is remembered between clicks: keys and interface language are read anew
 * each time.
 */
#include "panel/ToolDispatcher.h"

#include "common/DialogOpeners.h"
#include "common/DocumentHelpers.h"
#include "common/HostScripting.h"
#include "common/ToolRegistry.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ISelection.h"
#include "host/document/Utils.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "panel/DocumentFonts.h"
#include "panel/ToolList.h"

namespace {

// A null address for the chosen language opens nothing; there is no fallback to the pair's other
// address.
void OpenPage(const PagePair& pages, bool chinese)
{
    const char* address = chinese ? pages.chinese : pages.other;
    if (address) OpenUrlInBrowser(PMString(address));
}

// The selection utilities' active selection drops what is selected.
void DropActiveSelection()
{
    Utils<ISelectionUtils> selection;
    InterfacePtr<ISelectionManager> active(selection ? selection->QueryActiveSelection() : nullptr);
    if (active) active->DeselectAll(0);
}

void OpenSelectable(const ToolDispatch& row)
{
    OpenSelectableDialog(ServiceID(static_cast<uint32>(row.service)), ClassID(static_cast<uint32>(row.creatorClass)),
                         WidgetID(static_cast<uint32>(row.widget)), WidgetID(static_cast<uint32>(row.firstPanel)));
}

// Runs the plain action of a row; row.click decides which of the row's other fields are read.
// DispatchToolClick also comes here with Alt held, for the kSameAsClick rows.
void RunClick(const ToolDispatch& row, bool chinese)
{
    switch (row.click) {
    case ToolClick::kSequence:
    case ToolClick::kSequenceAfterIdentity:
        RunToolInSequence(FindToolWork(row.work), row.sequence, row.click == ToolClick::kSequenceAfterIdentity);
        break;
    case ToolClick::kCall:
        // A name that yields no work makes the click do nothing.
        if (const ToolWork work = FindToolWork(row.work)) work();
        break;
    case ToolClick::kModalDialog:
        OpenModalDialogByRsrc(row.resource, IDialog::kMovableModal);
        break;
    case ToolClick::kPanel:
        OpenPanelByRsrc(kGalleywarePluginID, row.resource, WidgetID(static_cast<uint32>(row.widget)));
        break;
    case ToolClick::kSelectableDialog:
        OpenSelectable(row);
        break;
    case ToolClick::kSelectableDialogWithoutSelection:
        DropActiveSelection();
        OpenSelectable(row);
        break;
    case ToolClick::kOneItemDialog:
        // An empty selection and a selection of two items both end in the alert.
        if (GetSelectedPageItems(kSelectedPageItems).Length() == 1) {
            OpenModalDialogByRsrc(row.resource, IDialog::kMovableModal);
        } else {
            ShowInformationAlert(kSelectOneObjectAlert);
        }
        break;
    case ToolClick::kStrokeFontDialog:
        // A tool that is not part of the toolbox cannot say what it lacks: its dialog does not open.
        if (const ToolRequirement requirement = FindToolRequirement(row.work); !requirement) {
            break;
        } else if (const WideString missing = requirement(); !missing.IsEmpty()) {
            // The requirement's result is itself the alert text, so only an empty result lets the
            // dialog open.
            ShowInformationAlert(PMString(missing));
        } else {
            OpenModalDialogByRsrc(row.resource, IDialog::kMovableModal);
        }
        break;
    case ToolClick::kDownloadPage:
        OpenUrlInBrowser(PMString(DownloadPageAddress(chinese)));
        break;
    case ToolClick::kIssuePage:
        OpenUrlInBrowser(PMString(kIssuePage));
        break;
    }
}

}  // namespace

// Scans from the top and returns the first match, so a second row with the same ID would never be
// reached. The pointer leads into the constant table: it stays valid, and the caller must not free
// it.
const ToolDispatch* FindToolDispatch(int32 widgetID)
{
    for (const ToolDispatch& row : kToolDispatchTable) {
        if (row.nodeID == widgetID) return &row;
    }
    return nullptr;
}

void DispatchToolClick(int32 widgetID)
{
    const bool alt = IsAltKeyDown() != 0;
    const bool chinese = IsChineseUI();
    const ToolDispatch* row = FindToolDispatch(widgetID);
    // An ID without a row is ignored, so a tool added to kToolListEntries also needs a row in the
    // dispatch table before its cell does anything.
    if (!row) return;
    // "Link TextFrames" reads Ctrl and Shift on every click, before the Alt decision.
    bool labelled = false;
    if (row->alt == ToolAltClick::kVideoOrLabelled) {
        const bool ctrl = IsCtrlKeyDown() != 0;
        const bool shift = IsShiftKeyDown() != 0;
        labelled = ctrl && shift;
    }
    // Without Alt the value of labelled is not used: Ctrl and Shift alone still give the plain
    // click.
    if (!alt) return RunClick(*row, chinese);
    switch (row->alt) {
    case ToolAltClick::kVideo:
        OpenPage(row->video, chinese);
        break;
    case ToolAltClick::kSameAsClick:
        RunClick(*row, chinese);
        break;
    case ToolAltClick::kNothing:
        break;
    case ToolAltClick::kSocialPage:
        OpenPage(kMakerSocialPages, chinese);
        break;
    case ToolAltClick::kVideoOrLabelled:
        // For "Link TextFrames", Alt with Ctrl and Shift runs LinkAllLabelledFrames under the
        // row's sequence name; Alt with just one of them, or alone, opens the video.
        if (labelled) {
            RunToolInSequence(FindToolWork(row->altWork), row->sequence, false);
        } else {
            OpenPage(row->video, chinese);
        }
        break;
    }
}

void GLWRTreeNodeObserver::AutoAttach()
{
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!panel) return;
    // The observer does not know which two tools its row shows, so it goes through the whole list.
    // These node IDs are the widget IDs that FillNodeWidget gives the cells.
    for (const ToolListEntry& entry : kToolListEntries) {
        AttachWidgetObserver(panel.get(), WidgetID(static_cast<uint32>(entry.nodeID)), this, IID_IBOOLEANCONTROLDATA);
    }
}

void GLWRTreeNodeObserver::AutoDetach()
{
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!panel) return;
    // Must go through the same entries with the same protocol as AutoAttach, so that no attachment
    // is left behind.
    for (const ToolListEntry& entry : kToolListEntries) {
        DetachWidgetObserver(panel.get(), WidgetID(static_cast<uint32>(entry.nodeID)), this, IID_IBOOLEANCONTROLDATA);
    }
}

void GLWRTreeNodeObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID&, void*)
{
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!panel || !theSubject) return;
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    if (!view || theChange != kTrueStateMessage) return;
    // The cell's widget ID is its tool's node ID, so it serves directly as the table key.
    DispatchToolClick(static_cast<int32>(view->GetWidgetID().Get()));
}

CREATE_PMINTERFACE(GLWRTreeNodeObserver, kGLWRTreeNodeObserverImpl);
