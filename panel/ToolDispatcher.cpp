#include "panel/ToolDispatcher.h"

#include "common/CommandSequence.h"
#include "common/DialogOpeners.h"
#include "common/DocumentHelpers.h"
#include "common/HostScripting.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "panel/FrameTextActions.h"
#include "panel/ToolList.h"
#include "tools/frames/FrameCleanup.h"
#include "tools/frames/FrameLinks.h"
#include "tools/frames/LaterSpreadFrames.h"
#include "tools/frames/ParagraphFrames.h"
#include "tools/frames/PdfExport.h"
#include "tools/frames/SinglePage.h"
#include "tools/frames/StorySplitting.h"

namespace {

void OpenPage(const PagePair& pages, bool chinese)
{
    const char* address = chinese ? pages.chinese : pages.other;
    if (address) OpenUrlInBrowser(PMString(address));
}

// The work of a tool that runs in its row's sequence, and whether the identity transform of the first spread
// comes first; no work for a row whose tool has not landed.
struct SequenceWork {
    int32 (*work)() = nullptr;
    bool identityFirst = false;
};

SequenceWork SequenceWorkOf(int32 nodeID)
{
    switch (nodeID - static_cast<int32>(kGalleywarePrefix)) {
    case 0x02: return {&ClearSpaceInSelection, true};
    case 0x03: return {&FitFramesWidth, true};
    case 0x04: return {&LinkSelectedTextFrames, false};
    case 0x05: return {&SplitStoryFrames, false};
    case 0x06: return {&BreakStoryAtFrame, false};
    case 0x07: return {&MakeSinglePageSpreads, false};
    case 0x09: return {&RemoveEmptyFrames, false};
    case 0x0A: return {&CreateFramesOnLaterSpreads, false};
    case 0x0C: return {&FitOversetFrames, false};
    case 0x78: return {&SplitParagraphsToFrames, false};
    default: return {};
    }
}

void RunSequence(const ToolDispatch& row, int32 (*work)(), bool identityFirst)
{
    const WorkFunction run = [work] { return static_cast<int>(work()); };
    if (identityFirst) {
        RunInSequenceAfterIdentityTransform(run, PMString(row.sequence));
    } else {
        RunInCommandSequence(run, PMString(row.sequence));
    }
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
    case ToolClick::kSequence: {
        const SequenceWork work = SequenceWorkOf(row.nodeID);
        if (work.work) RunSequence(row, work.work, work.identityFirst);
        break;
    }
    case ToolClick::kCall:
        if (row.nodeID == static_cast<int32>(kGalleywarePrefix + 0x265)) ExportDocumentPdf();
        break;
    case ToolClick::kOneItemDialog:
        if (GetSelectedPageItems(kSelectedPageItems).Length() != 1) {
            ShowInformationAlert(PMString("Select an object and try"));
            break;
        }
        OpenModalDialogByRsrc(row.resource, IDialog::kMovableModal);
        break;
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
            RunSequence(*row, &LinkAllLabelledFrames, false);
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
