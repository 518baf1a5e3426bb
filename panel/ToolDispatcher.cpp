#include "panel/ToolDispatcher.h"

#include "common/DialogOpeners.h"
#include "common/HostScripting.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "panel/DocumentFonts.h"
#include "panel/ToolList.h"

namespace {

void OpenPage(const PagePair& pages, bool chinese)
{
    const char* address = chinese ? pages.chinese : pages.other;
    if (address) OpenUrlInBrowser(PMString(address));
}

void RunClick(const ToolDispatch& row, bool chinese)
{
    switch (row.click) {
    case ToolClick::kModalDialog:
        OpenModalDialogByRsrc(row.resource, IDialog::kMovableModal);
        break;
    case ToolClick::kPanel:
        OpenPanelByRsrc(kGalleywarePluginID, row.resource, WidgetID(static_cast<uint32>(row.widget)));
        break;
    case ToolClick::kSelectableDialog:
        OpenSelectableDialog(ServiceID(static_cast<uint32>(row.service)), ClassID(static_cast<uint32>(row.creatorClass)),
                             WidgetID(static_cast<uint32>(row.widget)), WidgetID(static_cast<uint32>(row.firstPanel)));
        break;
    case ToolClick::kDownloadPage:
        OpenUrlInBrowser(PMString(DownloadPageAddress(chinese)));
        break;
    case ToolClick::kIssuePage:
        OpenUrlInBrowser(PMString(kIssuePage));
        break;
    case ToolClick::kCall:
        if (row.nodeID == P(0x0B)) ExportDocumentFonts();
        break;
    case ToolClick::kSequence:
    case ToolClick::kOneItemDialog:
    case ToolClick::kStrokeFontDialog:
        // These tools, and the selection and font checks before their dialogs, come with their own parts of
        // the toolbox; each wires its row here when it lands.
        break;
    }
}

}  // namespace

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
    if (!row) return;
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
        if (IsCtrlKeyDown() && IsShiftKeyDown()) {
            // The labelled-frames link runs in the row's sequence once the frame tools land.
            break;
        }
        OpenPage(row->video, chinese);
        break;
    }
}

void GLWRTreeNodeObserver::AutoAttach()
{
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!panel) return;
    for (const ToolListEntry& entry : kToolListEntries) {
        AttachWidgetObserver(panel.get(), WidgetID(static_cast<uint32>(entry.nodeID)), this, IID_IBOOLEANCONTROLDATA);
    }
}

void GLWRTreeNodeObserver::AutoDetach()
{
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!panel) return;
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
    DispatchToolClick(static_cast<int32>(view->GetWidgetID().Get()));
}

CREATE_PMINTERFACE(GLWRTreeNodeObserver, kGLWRTreeNodeObserverImpl);
