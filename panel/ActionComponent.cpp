/*
 * Turns an action ID from the host into work. DoAction handles the feedback form first, looks up
 * every other ID in kToolboxActions and switches on the kind found in the row. Sequence rows name
 * their handler by a string, which FindToolWork resolves at the moment of the call, so a row and
 * its handler are tied only by that name.
 */
#include "panel/ActionComponent.h"

#include "common/HostScripting.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/Dialogs.h"
#include "host/ui/IControlView.h"
#include "panel/ContextMenus.h"
#include "panel/FeedbackForm.h"
#include "panel/ToolboxPages.h"

// Searches the table linearly and returns a pointer into it. The table is a constant, so the
// pointer stays valid and must not be freed.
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
        // The window is recognised by the widget ID of its panel, so the dialog resource and this
        // constant must agree; otherwise each choice opens another window.
        if (view && view->GetWidgetID() == kToolboxWindowWidgetID) {
            open->BringToFront();
            return;
        }
    }
    const RsrcSpec spec{MLocaleSetting::GetLocale(), kGalleywarePluginID, kViewRsrcType, kToolboxDialogRsrcID, kTrue};
    IDialog* dialog = dialogs->CreateNewDialog(spec, IDialog::kModeless, kTrue, kTrue, 0);
    if (dialog) dialog->Open(nullptr, kTrue);
}

void hbqActionComponent::DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*)
{
    // The feedback form's menu entry is the toolbox's own, beside the actions of the table.
    if (actionID == kActionFeedbackForm) return OpenFeedbackForm();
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
    case ActionKind::kSequenceAfterIdentity:
        // Both sequence kinds share this call and differ only in the last argument. For
        // kActionSplitTextAndTable it passes the work "SeparateTablesInDocument", the sequence
        // "splittextandtable" and true; for kActionClearSpace the last argument is false.
        RunToolInSequence(FindToolWork(action->work), action->sequence, action->kind == ActionKind::kSequenceAfterIdentity);
        break;
    case ActionKind::kSeparator:
        break;
    }
}

CREATE_PMINTERFACE(hbqActionComponent, khbqActionComponentImpl);
