#include "panel/ActionComponent.h"

#include "common/CommandSequence.h"
#include "common/HostScripting.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/Dialogs.h"
#include "host/ui/IControlView.h"
#include "panel/ContextMenus.h"
#include "panel/FrameTextActions.h"
#include "tools/frames/FrameCleanup.h"
#include "tools/frames/FrameLinks.h"
#include "tools/frames/PageFit.h"
#include "tools/frames/SinglePage.h"
#include "tools/frames/StorySplitting.h"
#include "panel/ToolboxPages.h"

const ToolboxAction* FindToolboxAction(ActionID id)
{
    for (const ToolboxAction& action : kToolboxActions) {
        if (action.id == id) return &action;
    }
    return nullptr;
}

void OpenToolboxDialog()
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IApplication> app(session ? session->QueryApplication() : nullptr);
    InterfacePtr<IDialogMgr> dialogs(app.get(), UseDefaultIID());
    if (!dialogs) return;
    // One toolbox window: choosing the action again brings the open one forward.
    for (int32 i = 0; i < dialogs->CountOpenDialogs(); ++i) {
        IDialog* open = dialogs->GetNthOpenDialog(i);
        IControlView* view = open ? open->GetDialogPanel() : nullptr;
        if (view && view->GetWidgetID() == kToolboxWindowWidgetID) {
            open->BringToFront();
            return;
        }
    }
    const RsrcSpec spec{MLocaleSetting::GetLocale(), kGalleywarePluginID, kViewRsrcType, kToolboxDialogRsrcID, kTrue};
    IDialog* dialog = dialogs->CreateNewDialog(spec, IDialog::kModeless, kTrue, kTrue, 0);
    if (dialog) dialog->Open(nullptr, kTrue);
}

namespace {

// The handler of a sequence action; null for the actions whose tools have not landed.
int32 (*SequenceHandler(ActionID id))()
{
    if (id == kActionClearSpace) return &ClearParagraphSpace;
    if (id == kActionFitTextFrameWidth) return &FitFramesWidth;
    if (id == kActionLinkTextFrames) return &LinkSelectedTextFrames;
    if (id == kActionSplitTextFrames) return &SplitStoryFrames;
    if (id == kActionBreakTextFrames) return &BreakStoryAtFrame;
    if (id == kActionSinglePage) return &MakeSinglePageSpreads;
    if (id == kActionRemoveEmptyFrames) return &RemoveEmptyFrames;
    if (id == kActionFitOverflow) return &FitOversetFrames;
    if (id == kActionPTI) return &FitPageToSelectedItem;
    return nullptr;
}

}  // namespace

void hbqActionComponent::DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*)
{
    const ToolboxAction* action = FindToolboxAction(actionID);
    if (!action) return;
    switch (action->kind) {
    case ActionKind::kShopPage:
        OpenUrlInBrowser(PMString(kShopPage));
        break;
    case ActionKind::kOpenToolbox:
        OpenToolboxDialog();
        break;
    case ActionKind::kInstallContextMenus:
        InstallContextMenus();
        break;
    case ActionKind::kRemoveContextMenus:
        RemoveContextMenus();
        break;
    case ActionKind::kSequence:
    case ActionKind::kSequenceAfterIdentity: {
        // The table actions' handlers come with the table tools; until then those change nothing.
        int32 (*handler)() = SequenceHandler(actionID);
        if (!handler) break;
        const WorkFunction work = [handler] { return static_cast<int>(handler()); };
        if (action->kind == ActionKind::kSequenceAfterIdentity) {
            RunInSequenceAfterIdentityTransform(work, PMString(action->sequence));
        } else {
            RunInCommandSequence(work, PMString(action->sequence));
        }
        break;
    }
    case ActionKind::kSeparator:
        break;
    }
}

CREATE_PMINTERFACE(hbqActionComponent, khbqActionComponentImpl);
