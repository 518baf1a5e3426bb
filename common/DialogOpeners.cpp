/*
 * Opens windows described by plug-in resources, by three routes: a plain dialog through the dialog
 * manager, a floating panel through the panel manager, and a multi-page dialog through a
 * registered creator service. Each route starts from the session, obtains one host interface after
 * another and returns at the first that is missing. The functions share no state and report no
 * result, so a caller cannot tell from the call whether a window appeared.
 */
#include "common/DialogOpeners.h"

#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/Panels.h"
#include "host/ui/SelectableDialog.h"
#include "common/ids/GalleywarePrefix.h"

void OpenModalDialogByRsrc(int32 resource, int32 dialogType)
{
    InterfacePtr<IApplication> app(GetExecutionContextSession() ? GetExecutionContextSession()->QueryApplication() : nullptr);
    if (!app) return;
    InterfacePtr<IDialogMgr> dialogs(app.get(), UseDefaultIID());
    if (!dialogs) return;
    const RsrcSpec spec{MLocaleSetting::GetLocale(), kGalleywarePluginID, kViewRsrcType, RsrcID(static_cast<uint32>(resource)), kTrue};
    IDialog* dialog = dialogs->CreateNewDialog(spec, dialogType, kTrue, kTrue, 0);
    if (dialog) dialog->Open(nullptr, kTrue);
}

void OpenPanelByRsrc(PluginID plugin, const int32& resource, const WidgetID& panelWidget)
{
    InterfacePtr<IApplication> app(GetExecutionContextSession() ? GetExecutionContextSession()->QueryApplication() : nullptr);
    if (!app) return;
    InterfacePtr<IPanelMgr> panels(app.get(), UseDefaultIID());
    if (!panels) return;
    if (panels->IsPanelWithWidgetIDShown(panelWidget)) return;
    // A panel that exists but is hidden is shown again without building a second view, so the
    // resource is loaded only when the manager does not know the widget ID.
    if (panels->DoesPanelExist(panelWidget)) {
        panels->ShowPanelByWidgetID(panelWidget, kTrue);
        return;
    }
    const RsrcSpec spec{MLocaleSetting::GetLocale(), plugin, kViewRsrcType, RsrcID(static_cast<uint32>(resource)), kTrue};
    InterfacePtr<IControlView> view(static_cast<IControlView*>(CreateViewFromResource(spec, IID_ICONTROLVIEW)));
    if (!view) return;
    const uint32 creator = 0x43504E53;  // 'CPNS'
    // Registration has to come before the show call, because the manager finds the panel by its
    // widget ID and not by the view.
    panels->RegisterPanel(8, view.get(), 0, PMString(), 0, PMString(), creator, plugin, 0, 0.0);
    panels->ShowPanelByWidgetID(panelWidget, kTrue);
    panels->BringPanelToFront(view.get());
}

void OpenSelectableDialog(const ServiceID& service, const ClassID& creatorClass, const WidgetID& switcherWidget,
                          const WidgetID& firstPanelWidget)
{
    ISession* session = GetExecutionContextSession();
    InterfacePtr<IK2ServiceRegistry> registry(session, UseDefaultIID());
    if (!registry) return;
    InterfacePtr<IK2ServiceProvider> provider(registry->QueryServiceProviderByClassID(kDialogCreatorService, creatorClass));
    if (!provider) return;
    InterfacePtr<IDialogCreator> creator(provider.get(), UseDefaultIID());
    IDialog* dialog = creator ? creator->CreateDialog() : nullptr;
    if (!dialog) return;
    InterfacePtr<IPanelControlData> panel(dialog, UseDefaultIID());
    IControlView* switcherView = panel ? panel->FindWidget(switcherWidget, 9999) : nullptr;
    InterfacePtr<ISelectableDialogSwitcher> switcher(switcherView, UseDefaultIID());
    if (!switcher) return;  // the dialog stays created and unopened
    // The service and the widget IDs are set before a page is chosen, and the page is chosen
    // before opening, so the dialog comes up with its first page in place.
    switcher->SetDialogServiceID(service, kGroupPanelWidgetID, kSelectionListWidgetID, kTitleTextWidgetID);
    switcher->SwitchDialogPanelByID(firstPanelWidget);
    dialog->Open(nullptr, kTrue);
}
