// Dialogs, selectable dialogs and floating panels.
#include <algorithm>

#include "host/base/IPMStream.h"
#include "host/core/CreateObject.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/Actions.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/Panels.h"
#include "host/ui/SelectableDialog.h"
#include "host/ui/TreeView.h"
#include "ui/UIArea.h"

using host::ui::Area;

// ---- CDialogObserver ----

IPanelControlData* CDialogObserver::QueryPanelControlData() const
{
    // QueryInterface returns a counted reference, so the caller has to release it; the methods
    // below do so by holding it in an InterfacePtr.
    return static_cast<IPanelControlData*>(QueryInterface(IID_IPANELCONTROLDATA));
}

void CDialogObserver::AttachToWidget(const WidgetID& widgetID, const PMIID& protocol, IPanelControlData* panel)
{
    if (!panel) return;
    InterfacePtr<ISubject> subject(panel->FindWidget(widgetID), UseDefaultIID());
    // The IsAttached test makes a repeated attach harmless: without it one click could reach
    // Update twice. The protocol and attach IID must be the same ones DetachFromWidget uses, or
    // the observer would not be found there.
    if (subject && !subject->IsAttached(this, protocol, GetAttachIID())) subject->AttachObserver(this, protocol, GetAttachIID());
}

void CDialogObserver::DetachFromWidget(const WidgetID& widgetID, const PMIID& protocol, IPanelControlData* panel)
{
    if (!panel) return;
    InterfacePtr<ISubject> subject(panel->FindWidget(widgetID), UseDefaultIID());
    // Detaching an observer that was never attached, for instance because the widget was missing
    // at attach time, is skipped.
    if (subject && subject->IsAttached(this, protocol, GetAttachIID())) subject->DetachObserver(this, protocol, GetAttachIID());
}

void CDialogObserver::AutoAttach()
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    // Both buttons are watched through their boolean control data; a press arrives in Update as
    // kTrueStateMessage.
    AttachToWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA, panel.get());
    AttachToWidget(kCancelButtonWidgetID, IID_IBOOLEANCONTROLDATA, panel.get());
}

void CDialogObserver::AutoDetach()
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    DetachFromWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA, panel.get());
    DetachFromWidget(kCancelButtonWidgetID, IID_IBOOLEANCONTROLDATA, panel.get());
}

void CDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID&, void*)
{
    // Other changes are dropped here, which lets a derived observer pass each of its messages on
    // to this method first.
    if (theChange != kTrueStateMessage || !theSubject) return;
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    if (!view) return;
    const WidgetID id = view->GetWidgetID();
    if (id == kOKButtonWidgetID) {
        // Fields are validated before they are applied, so ApplyDialogFields runs only when no
        // widget was reported as wrong. A dialog without a controller has nothing to check and
        // simply closes.
        InterfacePtr<IDialogController> controller(this, UseDefaultIID());
        if (controller) {
            if (controller->ValidateDialogFields(nullptr).IsValid()) return;  // a field to correct: stay open
            controller->ApplyDialogFields(nullptr, id);
        }
        CloseDialog(kTrue);
    } else if (id == kCancelButtonWidgetID) {
        // Cancel closes without validating or applying anything, so wrong entries cannot keep the
        // dialog open.
        CloseDialog(kFalse);
    }
}

void CDialogObserver::CloseDialog(bool16)
{
    // The argument is ignored: OK and Cancel close the dialog in the same way, and what sets them
    // apart has been done in Update by now.
    InterfacePtr<IDialog> dialog(this, UseDefaultIID());
    if (dialog) dialog->Close();
}

// ---- CSelectableDialogSwitcher ----

CSelectableDialogSwitcher::~CSelectableDialogSwitcher()
{
    // Each entry holds the reference that LoadDialogPanels took over with forget(), and this gives
    // it back.
    for (IControlView* panel : fPanels) panel->Release();
}

IControlView* CSelectableDialogSwitcher::FindOwnWidget(const WidgetID& id) const
{
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    return panel ? panel->FindWidget(id) : nullptr;
}

void CSelectableDialogSwitcher::SetDialogServiceID(const ServiceID& service, const WidgetID& groupPanel,
                                                   const WidgetID& selectionList, const WidgetID& titleText)
{
    // The IDs have to be stored before the pages are loaded, because LoadDialogPanels and
    // RefreshPanelList find the service, the group and the list through them.
    fService = service;
    fGroupPanel = groupPanel;
    fSelectionList = selectionList;
    fTitleText = titleText;
    LoadDialogPanels();
}

void CSelectableDialogSwitcher::LoadDialogPanels()
{
    InterfacePtr<IPanelControlData> group(FindOwnWidget(fGroupPanel), UseDefaultIID());
    // Pages are loaded once: a second call finds fPanels filled and leaves. If no page could be
    // built the first time, a later call tries again.
    if (!group || !fPanels.empty()) return;
    host::Application& app = Area().App();
    std::vector<ClassID> creators = app.Services().Providers(fService);
    // The pages come in the order of the creators' ordered-panel list of their plug-in.
    auto rank = [&](ClassID cls) {
        const host::LoadedPlugin* owner = app.FindPlugin(app.Model().ClassOwner(cls));
        if (!owner) return std::size_t(-1);
        for (const auto& list : owner->plugin->GetResourceAccess().orderedPanels) {
            auto it = std::find(list.panelCreators.begin(), list.panelCreators.end(), cls);
            if (it != list.panelCreators.end()) return static_cast<std::size_t>(it - list.panelCreators.begin());
        }
        // The largest size_t stands for a creator in no ordered list, which sorts it behind every
        // listed one.
        return std::size_t(-1);
    };
    // Ranks count within a creator's own plug-in, so the first pages of two plug-ins both rank 0
    // and the stable sort keeps them in provider order. For a list of A, B and providers B, X, A,
    // with X unlisted, the result is A, B, X.
    std::stable_sort(creators.begin(), creators.end(), [&](ClassID a, ClassID b) { return rank(a) < rank(b); });
    for (ClassID cls : creators) {
        InterfacePtr<IPanelCreator> creator(CreateObject2<IPanelCreator>(cls));
        // Creators that yield no object or no view are skipped, so a page's index counts the pages
        // built and can be lower than its creator's position among the providers.
        if (!creator) continue;
        InterfacePtr<IControlView> page(host::ui::BuildView(app.Model().ClassOwner(cls), creator->GetPanelRsrcID()));
        if (!page) continue;
        // Pages go into the group hidden; SwitchDialogPanelByIndex later shows one of them.
        page->Hide();
        group->AddWidget(page.get());
        // forget() hands the reference to fPanels without releasing it; the destructor releases
        // it.
        fPanels.push_back(page.forget());
    }
    // The pages are part of the dialog's window from now on.
    InterfacePtr<IControlView> groupView(group.get(), UseDefaultIID());
    // The check starts from the window's root and runs after the pages were added, so that their
    // widget IDs are looked at together with those of the rest of the dialog.
    host::ui::UIArea::CheckWidgetIDs(host::ui::UIArea::WindowRootOf(groupView.get()));
    // While the counter is above zero, CSelectableDialogObserver::Update ignores selection
    // changes, so rebuilding the list does not switch pages. Each increment needs its decrement,
    // or clicks in the list would stay without effect.
    IncrementListCounter();
    RefreshPanelList();
    DecrementListCounter();
}

void CSelectableDialogSwitcher::RefreshPanelList()
{
    InterfacePtr<ITreeViewMgr> list(FindOwnWidget(fSelectionList), UseDefaultIID());
    if (list) list->ChangeRoot(kTrue);
}

PMString CSelectableDialogSwitcher::GetPanelTitle(int32 position)
{
    // A page's title is the text of its own view. A position out of range, or a page without text
    // data, gives an empty string.
    InterfacePtr<ITextControlData> pageText(GetDialogPanel(position), UseDefaultIID());
    return pageText ? pageText->GetDisplayString() : PMString();
}

void CSelectableDialogSwitcher::SelectPanelInList(int32 position, bool16 notify)
{
    InterfacePtr<ITreeViewMgr> list(FindOwnWidget(fSelectionList), UseDefaultIID());
    InterfacePtr<ITreeViewController> selection(list.get(), UseDefaultIID());
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(list.get(), UseDefaultIID());
    if (!selection || !adapter) return;
    // The old selection is cleared first so that exactly one page ends up selected. Callers that
    // must not set off a page switch pass kFalse and also raise the list counter.
    selection->DeselectAll(notify);
    selection->Select(adapter->GetNthChild(adapter->GetRootNode(), position), notify);
}

WidgetID CSelectableDialogSwitcher::GetPanelWidgetID(int32 index) const
{
    IControlView* panel = GetDialogPanel(index);
    return panel ? panel->GetWidgetID() : kInvalidWidgetID;
}

IControlView* CSelectableDialogSwitcher::GetDialogPanel(int32 index) const
{
    // The range check lets GetPanelTitle and GetPanelWidgetID take any index and answer with an
    // empty value.
    return index >= 0 && index < GetNumDialogPanels() ? fPanels[static_cast<std::size_t>(index)] : nullptr;
}

void CSelectableDialogSwitcher::SwitchDialogPanelByID(const WidgetID& panelWidget)
{
    // The first page with this ID wins; an ID that no page has leaves the current page showing.
    for (int32 i = 0; i < GetNumDialogPanels(); ++i) {
        if (GetPanelWidgetID(i) == panelWidget) {
            SwitchDialogPanelByIndex(i);
            return;
        }
    }
}

void CSelectableDialogSwitcher::SwitchDialogPanelByIndex(int32 index)
{
    // An index out of range changes nothing, so fCurrent never takes a bad value from here.
    if (index < 0 || index >= GetNumDialogPanels()) return;
    fCurrent = index;
    // One pass shows the chosen page and hides all others, whichever was showing before.
    for (int32 i = 0; i < GetNumDialogPanels(); ++i) fPanels[static_cast<std::size_t>(i)]->Show(i == index);
    InterfacePtr<ITextControlData> title(FindOwnWidget(fTitleText), UseDefaultIID());
    if (title) {
        PMString shown = GetPanelTitle(index);
        // The title is already the display string, so it is marked as not translatable to keep it
        // from being looked up as a key again.
        shown.SetTranslatable(kFalse);
        title->SetString(shown, kTrue, kFalse);
    }
    // The page list follows without telling anyone (the switch may come from it).
    InterfacePtr<ITreeViewMgr> list(FindOwnWidget(fSelectionList), UseDefaultIID());
    InterfacePtr<ITreeViewController> selection(list.get(), UseDefaultIID());
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(list.get(), UseDefaultIID());
    if (selection && adapter) {
        NodeIDList selected;
        selection->GetSelectedItems(selected);
        const NodeID node = adapter->GetNthChild(adapter->GetRootNode(), index);
        // When the switch came from a click in the list, the node is already the sole selection
        // and is left alone. Otherwise, as after a switch by ID, the list is brought into line.
        if (selected.size() != 1 || !(selected.front() == node)) {
            // The raised counter keeps the observer from answering this selection with another
            // call to SwitchDialogPanelByIndex.
            IncrementListCounter();
            SelectPanelInList(index, kFalse);
            DecrementListCounter();
        }
    }
}

void CSelectableDialogSwitcher::ReadWrite(IPMStream* stream, ImplementationID)
{
    // The same call reads or writes, depending on the stream's direction. Only the index is
    // transferred; reading it does not show the page.
    if (stream) stream->XferInt32(fCurrent);
}

// ---- CSelectableDialogObserver ----

void CSelectableDialogObserver::AutoAttach()
{
    // The base class attaches the OK and Cancel buttons; only the selection list is added here,
    // and AutoDetach mirrors this.
    CDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    AttachToWidget(kSelectionListWidgetID, IID_ITREEVIEWCONTROLLER, panel.get());
}

void CSelectableDialogObserver::AutoDetach()
{
    CDialogObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    DetachFromWidget(kSelectionListWidgetID, IID_ITREEVIEWCONTROLLER, panel.get());
}

void CSelectableDialogObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    // The buttons are handled by the base class; its early return for other messages ends only its
    // own work, so list changes still get through to the code below.
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (theChange != kListSelectionChangedMessage || protocol != IID_ITREEVIEWCONTROLLER) return;
    InterfacePtr<IControlView> list(theSubject, UseDefaultIID());
    if (!list || list->GetWidgetID() != kSelectionListWidgetID) return;
    InterfacePtr<IWidgetParent> parent(list.get(), UseDefaultIID());
    // The switcher is not on the list itself, so it is looked for upwards through the list's
    // parents.
    InterfacePtr<ISelectableDialogSwitcher> switcher(
        parent ? static_cast<ISelectableDialogSwitcher*>(parent->QueryParentFor(IID_ISELECTABLEDIALOGSWITCHER)) : nullptr);
    // A counter above zero means that the switcher is changing the list itself, and following that
    // change would call back into it.
    if (switcher && switcher->GetListCounter() == 0) switcher->SwitchDialogPanelByIndex(GetSelectedPanelIndex());
}

int32 CSelectableDialogObserver::GetSelectedPanelIndex()
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    IControlView* list = panel ? panel->FindWidget(kSelectionListWidgetID) : nullptr;
    InterfacePtr<ITreeViewController> selection(list, UseDefaultIID());
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(list, UseDefaultIID());
    // Page 0 is the answer whenever no selection can be read, so clearing the list's selection
    // with notification leads Update to the first page.
    if (!selection || !adapter) return 0;
    NodeIDList selected;
    selection->GetSelectedItems(selected);
    if (selected.empty()) return 0;
    const int32 index = adapter->GetChildIndex(adapter->GetRootNode(), selected.front());
    // A selected node that is not a direct child of the root has no page index of its own and also
    // counts as page 0.
    return index < 0 ? 0 : index;
}

// ---- CDialogCreator ----

void CDialogCreator::GetOrderedPanelIDs(PluginID plugin, K2Vector<ClassID>& panelIDs)
{
    const host::rsrc::OrderedPanelsDef* list = Area().FindOrderedPanels(plugin, GetOrderedPanelsRsrcID());
    if (!list) return;
    // The creators are appended in their listed order; what the caller already had in panelIDs
    // stays in front. Without a list, panelIDs is left unchanged.
    panelIDs.insert(panelIDs.end(), list->panelCreators.begin(), list->panelCreators.end());
}

namespace host::ui {
namespace {

IPMUnknown* RootBoss(const IPMUnknown* face)
{
    // QueryInterface adds a reference that is dropped at once, so the result is a borrowed
    // pointer: it is good only while something else keeps the object alive, and whoever stores it
    // must call AddRef.
    IPMUnknown* boss = face->QueryInterface(IID_IUNKNOWN);
    boss->Release();
    return boss;
}

class DialogImpl final : public CPMUnknown<IDialog> {
public:
    using CPMUnknown::CPMUnknown;

    void Open(IPMUnknown*, bool16) override
    {
        Window* window = Area().FindWindow(this);
        if (!window) return;
        // A dialog that is already showing only comes to the front; its fields are not initialised
        // again, so what the user has entered stays.
        if (window->shown) {
            Area().BringToFront(window->boss);
            return;
        }
        InterfacePtr<IDialogController> controller(this, UseDefaultIID());
        InterfacePtr<IControlView> view(this, UseDefaultIID());
        if (view) view->Show(kTrue);
        // The lists are built before the controller initialises the fields, so that it finds their
        // contents in place, and the window is shown last, already holding its starting values.
        Area().BuildListsOfTree(view.get());
        if (controller) controller->InitializeDialogFields(nullptr);
        Area().ShowWindow(*window);
        InterfacePtr<IObserver> observer(this, IID_IOBSERVER);
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        // The observer is told only if the window is really up by now. The message goes straight
        // to its Update, not through the subject's attached observers.
        if (observer && Area().IsShown(RootBoss(this))) {
            observer->Update(kDialogOpenedMessage, subject.get(), IID_IDIALOG, nullptr);
        }
    }
    void Close() override
    {
        // Closing hides the window; a dialog the host has no window for is left as it is.
        Window* window = Area().FindWindow(this);
        if (window) Area().HideWindow(*window);
    }
    bool16 IsOpen() const override { return Area().IsShown(RootBoss(this)) ? kTrue : kFalse; }
    DialogType GetDialogType() const override
    {
        Window* window = Area().FindWindow(this);
        // Only a window recorded as modal counts as movable modal; a dialog without a window
        // reports modeless.
        return window && window->modal ? kMovableModal : kModeless;
    }
    IControlView* GetDialogPanel() const override
    {
        InterfacePtr<IControlView> view(this, UseDefaultIID());
        return view.get();  // the dialog's boss keeps its view
    }
    void BringToFront() override { Area().BringToFront(RootBoss(this)); }
};
HOST_IMPLEMENTATION(DialogImpl, kDialogImpl);

class DialogMgrImpl final : public CPMUnknown<IDialogMgr> {
public:
    using CPMUnknown::CPMUnknown;
    IDialog* CreateNewDialog(const RsrcSpec& spec, const int32& dialogType, bool16, bool16, int32) override
    {
        if (spec.type != kViewRsrcType) return nullptr;
        InterfacePtr<IControlView> view(BuildView(spec.plugin, spec.id));
        // The view's boss must also carry IDialog. If the view could not be built or is of another
        // kind, the caller gets null and nothing is registered.
        InterfacePtr<IDialog> dialog(view.get(), UseDefaultIID());
        if (!dialog) return nullptr;
        UIArea::CheckWidgetIDs(view.get());
        // A new dialog starts hidden and is registered with its modality; it appears when the
        // caller opens it.
        view->Hide();
        Area().AddDialog(RootBoss(view.get()), dialogType == IDialog::kMovableModal, spec.plugin, spec.id);
        RootBoss(view.get())->AddRef();  // the host keeps the dialog until it closes
        // Both smart pointers let go on return; the pointer stays good through the reference added
        // above.
        return dialog.get();
    }
    int32 CountOpenDialogs() const override { return static_cast<int32>(OpenDialogs().size()); }
    IDialog* GetNthOpenDialog(int32 n) const override
    {
        const auto dialogs = OpenDialogs();
        if (n < 0 || n >= static_cast<int32>(dialogs.size())) return nullptr;
        InterfacePtr<IDialog> dialog(dialogs[static_cast<std::size_t>(n)]->boss, UseDefaultIID());
        return dialog.get();
    }

private:
    static std::vector<Window*> OpenDialogs()
    {
        std::vector<Window*> open;
        for (Window* w : Area().ShownWindows()) {
            // Dialogs and panels share one list of shown windows, so panels have to be left out
            // for the count and the indices to cover dialogs only.
            if (!w->isPanel) open.push_back(w);
        }
        return open;
    }
};
HOST_IMPLEMENTATION(DialogMgrImpl, kDialogMgrImpl);

class DefaultDialogController final : public CDialogController {
public:
    using CDialogController::CDialogController;
};
HOST_IMPLEMENTATION(DefaultDialogController, kDialogControllerImpl);

class DefaultDialogObserver final : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
};
HOST_IMPLEMENTATION(DefaultDialogObserver, kDialogObserverImpl);

// ---- panels ----

class PanelMgrImpl final : public CPMUnknown<IPanelMgr> {
public:
    using CPMUnknown::CPMUnknown;
    void RegisterPanel(int32, IControlView* panelView, int32, const PMString&, int32, const PMString&, const uint32&,
                       PluginID plugin, int32, PMReal) override
    {
        // A second panel with the same widget ID is ignored, because panels are looked up by that
        // ID alone.
        if (!panelView || DoesPanelExist(panelView->GetWidgetID())) return;
        UIArea::CheckWidgetIDs(panelView);
        IPMUnknown* boss = RootBoss(panelView);
        // RootBoss returns a borrowed pointer, so a reference is added for the host before the
        // panel is handed over. The panel stays hidden until ShowPanelByWidgetID.
        boss->AddRef();
        panelView->Hide();
        Area().AddPanel(boss, plugin);
    }
    bool16 DoesPanelExist(const WidgetID& panelWidget) const override
    {
        return Area().FindPanel(panelWidget) ? kTrue : kFalse;
    }
    bool16 IsPanelWithWidgetIDShown(const WidgetID& panelWidget) const override
    {
        Window* w = Area().FindPanel(panelWidget);
        return w && w->shown ? kTrue : kFalse;
    }
    void ShowPanelByWidgetID(const WidgetID& panelWidget, bool16) override
    {
        if (Window* w = Area().FindPanel(panelWidget)) Area().ShowWindow(*w);
    }
    void HidePanelByWidgetID(const WidgetID& panelWidget) override
    {
        if (Window* w = Area().FindPanel(panelWidget)) Area().HideWindow(*w);
    }
    void BringPanelToFront(IControlView* panelView) override
    {
        if (panelView) Area().BringToFront(RootBoss(panelView));
    }
    IControlView* GetPanelFromWidgetID(const WidgetID& panelWidget) const override
    {
        Window* w = Area().FindPanel(panelWidget);
        if (!w) return nullptr;
        // The view is returned without a reference of its own; the one added in RegisterPanel
        // keeps it alive.
        InterfacePtr<IControlView> view(w->boss, UseDefaultIID());
        return view.get();
    }
};
HOST_IMPLEMENTATION(PanelMgrImpl, kPanelMgrImpl);

class PalettePanelUtilsImpl final : public CPMUnknown<IPalettePanelUtils> {
public:
    using CPMUnknown::CPMUnknown;
    void ClosePanel(IPMUnknown* panelBoss) override
    {
        if (!panelBoss) return;
        Window* w = Area().FindWindow(panelBoss);
        // A boss that belongs to a dialog is ignored here, so this call can close panels only.
        if (w && w->isPanel) Area().HideWindow(*w);
    }
};
HOST_IMPLEMENTATION(PalettePanelUtilsImpl, kPalettePanelUtilsImpl);

// The menu entry of a panel a plug-in lists: the panel is built once, then shown in front.
class PanelListAction final : public CActionComponent {
public:
    using CActionComponent::CActionComponent;
    void DoAction(IActiveContext*, ActionID actionID, GSysPoint, IPMUnknown*) override
    {
        PluginID plugin;
        // The lookup also reports the plug-in that lists the panel, which is needed to find the
        // view resource and to register the panel.
        const rsrc::PanelListDef* listed = Area().FindListedPanel(actionID, &plugin);
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IPanelMgr> panels(app.get(), UseDefaultIID());
        if (!listed || !panels) return;
        // Later uses of the menu entry skip this block and show the panel built the first time,
        // with its state kept.
        if (!panels->DoesPanelExist(listed->panel)) {
            InterfacePtr<IControlView> view(BuildView(plugin, listed->view));
            // The panel is found again by its listed ID. A view with another ID would never be
            // found under it, and each use of the menu entry would build one more.
            if (!view || view->GetWidgetID() != listed->panel) return;
            panels->RegisterPanel(0, view.get(), 0, PMString(listed->menuPath), 0, PMString(listed->name), 0, plugin, 0,
                                  listed->position);
        }
        // The panel is shown before it is brought to the front, as a panel registered just now is
        // still hidden.
        panels->ShowPanelByWidgetID(listed->panel, kTrue);
        panels->BringPanelToFront(panels->GetPanelFromWidgetID(listed->panel));
    }
};
HOST_IMPLEMENTATION(PanelListAction, kPanelListActionImpl);

void InvalidateTree(IControlView* view)
{
    if (!view) return;
    view->Invalidate();
    InterfacePtr<IPanelControlData> panel(view, UseDefaultIID());
    // A view without panel data has no children, and the recursion ends there.
    if (!panel) return;
    for (int32 i = 0; i < panel->Length(); ++i) InvalidateTree(panel->GetWidget(i));
}

class WidgetUtilsImpl final : public CPMUnknown<IWidgetUtils> {
public:
    using CPMUnknown::CPMUnknown;
    void RefreshView(IControlView* view) override { InvalidateTree(view); }
};
HOST_IMPLEMENTATION(WidgetUtilsImpl, kWidgetUtilsImpl);

// ---- the session's service registry ----

class ServiceRegistryImpl final : public CPMUnknown<IK2ServiceRegistry> {
public:
    using CPMUnknown::CPMUnknown;
    int32 GetServiceProviderCount(const ServiceID& service) const override
    {
        return static_cast<int32>(Area().App().Services().Providers(service).size());
    }
    IK2ServiceProvider* QueryServiceProviderByClassID(const ServiceID& service, const ClassID& providerClass) override
    {
        const auto providers = Area().App().Services().Providers(service);
        // A class is created only if it is registered for this service; a valid class of another
        // service gives null.
        if (std::find(providers.begin(), providers.end(), providerClass) == providers.end()) return nullptr;
        // The new object's reference passes to the caller, who has to release it.
        return CreateObject2<IK2ServiceProvider>(providerClass);
    }
    IK2ServiceProvider* QueryNthServiceProvider(const ServiceID& service, int32 n) override
    {
        const auto providers = Area().App().Services().Providers(service);
        // The list is read again on each call, and an index outside it gives null, so a caller can
        // simply count up until nothing comes back.
        if (n < 0 || n >= static_cast<int32>(providers.size())) return nullptr;
        return CreateObject2<IK2ServiceProvider>(providers[static_cast<std::size_t>(n)]);
    }
};
HOST_IMPLEMENTATION(ServiceRegistryImpl, kServiceRegistryImpl);

// The lambda runs once during static initialisation, so these registrations need no call from
// elsewhere; the stored value only gives it a variable to initialise.
const bool gDialogClasses = [] {
    AddHostClass({kDialogBoss, kPanelWidgetBoss, "kDialogBoss",
                  {{IID_IDIALOG, kDialogImpl},
                   {IID_IDIALOGCONTROLLER, kDialogControllerImpl},
                   {IID_IOBSERVER, kDialogObserverImpl}}});
    // Add-ins put interfaces on bosses declared elsewhere: the application gets the dialog and
    // panel managers, the session the service registry, and the utils boss the palette and widget
    // helpers.
    AddHostAddIn({kApplicationBoss, {{IID_IDIALOGMGR, kDialogMgrImpl}, {IID_IPANELMGR, kPanelMgrImpl}}});
    AddHostClass({kPanelListActionBoss, kInvalidClass, "kPanelListActionBoss", {{IID_IACTIONCOMPONENT, kPanelListActionImpl}}});
    AddHostAddIn({kSessionBoss, {{IID_IK2SERVICEREGISTRY, kServiceRegistryImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IPALETTEPANELUTILS, kPalettePanelUtilsImpl}, {IID_IWIDGETUTILS, kWidgetUtilsImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::ui
