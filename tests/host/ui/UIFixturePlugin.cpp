// A plug-in for the host's user-interface tests: a form dialog whose observer logs what it is told, a
// selectable dialog of two pages, a panel that follows the selection, and an idle task that counts its runs.
#include <cstdio>
#include <string>

#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/plugin/PlugIn.h"
#include "host/plugin/WidgetResources.h"
#include "host/ui/ActiveSelectionObserver.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/IdleTask.h"
#include "host/ui/SelectableDialog.h"
#include "host/ui/TreeView.h"
#include "tests/host/ui/UIFixtureIDs.h"

namespace {

constexpr ImplementationID kFormObserverImpl{kFix + 0x01};
constexpr ImplementationID kPagedObserverImpl{kFix + 0x02};
constexpr ImplementationID kSwitcherImpl{kFix + 0x03};
constexpr ImplementationID kPageListAdapterImpl{kFix + 0x04};
constexpr ImplementationID kPageListWidgetMgrImpl{kFix + 0x05};
constexpr ImplementationID kCreatorImpl{kFix + 0x06};
constexpr ImplementationID kCreatorProviderImpl{kFix + 0x07};
constexpr ImplementationID kFirstPageCreatorImpl{kFix + 0x08};
constexpr ImplementationID kSecondPageCreatorImpl{kFix + 0x09};
constexpr ImplementationID kCountingTaskImpl{kFix + 0x0B};
constexpr ImplementationID kSelectionObserverImpl{kFix + 0x0C};

constexpr ClassID kFormDialogBoss{kFix + 0x10};
constexpr ClassID kPagedDialogBoss{kFix + 0x11};
constexpr ClassID kSwitcherBoss{kFix + 0x12};
constexpr ClassID kPageListBoss{kFix + 0x13};
constexpr ClassID kSelectionPanelBoss{kFix + 0x14};
constexpr ClassID kFirstPageCreatorBoss{kFix + 0x101};
constexpr ClassID kSecondPageCreatorBoss{kFix + 0x102};

std::string Hex(std::uint32_t v)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "0x%X", v);
    return buffer;
}

// Logs every change it is told of as "<change> <widget> <protocol>" lines in the log text.
class FormObserver final : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override
    {
        CDialogObserver::AutoAttach();
        InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
        AttachToWidget(kCheck, IID_ITRISTATECONTROLDATA, panel.get());
        for (WidgetID radio : {kRadioA, kRadioB, kRadioC}) AttachToWidget(radio, IID_ITRISTATECONTROLDATA, panel.get());
        AttachToWidget(kPush, IID_IBOOLEANCONTROLDATA, panel.get());
        AttachToWidget(kDeepButton, IID_IBOOLEANCONTROLDATA, panel.get());
        AttachToWidget(kText, IID_ITEXTCONTROLDATA, panel.get());
        AttachToWidget(kNumber, IID_ITEXTCONTROLDATA, panel.get());
        AttachToWidget(kChoice, IID_ISTRINGLISTCONTROLDATA, panel.get());
    }
    void AutoDetach() override
    {
        CDialogObserver::AutoDetach();
        InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
        DetachFromWidget(kCheck, IID_ITRISTATECONTROLDATA, panel.get());
        for (WidgetID radio : {kRadioA, kRadioB, kRadioC}) DetachFromWidget(radio, IID_ITRISTATECONTROLDATA, panel.get());
        DetachFromWidget(kPush, IID_IBOOLEANCONTROLDATA, panel.get());
        DetachFromWidget(kDeepButton, IID_IBOOLEANCONTROLDATA, panel.get());
        DetachFromWidget(kText, IID_ITEXTCONTROLDATA, panel.get());
        DetachFromWidget(kNumber, IID_ITEXTCONTROLDATA, panel.get());
        DetachFromWidget(kChoice, IID_ISTRINGLISTCONTROLDATA, panel.get());
    }
    void Update(const ClassID& change, ISubject* subject, const PMIID& protocol, void* changedBy) override
    {
        CDialogObserver::Update(change, subject, protocol, changedBy);
        if (change == kDialogOpenedMessage) return;
        InterfacePtr<IControlView> view(subject, UseDefaultIID());
        InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
        InterfacePtr<ITextControlData> log(panel ? panel->FindWidget(kLog) : nullptr, UseDefaultIID());
        if (!log) return;
        PMString text = log->GetString();
        text.Append(std::string_view(Hex(change.Get()) + " " + Hex(view ? view->GetWidgetID().Get() : 0) + " " +
                                     Hex(protocol.Get()) + "\n"));
        text.SetTranslatable(kFalse);
        log->SetString(text, kTrue, kFalse);
    }
};
CREATE_PMINTERFACE(FormObserver, kFormObserverImpl);

class PagedObserver final : public CSelectableDialogObserver {
public:
    using CSelectableDialogObserver::CSelectableDialogObserver;
};
CREATE_PMINTERFACE(PagedObserver, kPagedObserverImpl);

// Tells of the page-list rows it selects itself (as a switcher may), and logs every switch.
class Switcher final : public CSelectableDialogSwitcher {
public:
    using CSelectableDialogSwitcher::CSelectableDialogSwitcher;
    void SelectPanelInList(int32 position, bool16) override { CSelectableDialogSwitcher::SelectPanelInList(position, kTrue); }
    void SwitchDialogPanelByIndex(int32 index) override
    {
        InterfacePtr<ITextControlData> log(FindOwnWidget(kSwitchLog), UseDefaultIID());
        if (log) {
            PMString text = log->GetString();
            text.Append(std::string_view(std::to_string(index) + "\n"));
            text.SetTranslatable(kFalse);
            log->SetString(text, kTrue, kFalse);
        }
        CSelectableDialogSwitcher::SwitchDialogPanelByIndex(index);
    }
};
CREATE_PERSIST_PMINTERFACE(Switcher, kSwitcherImpl);

ISelectableDialogSwitcher* QuerySwitcherAbove(const IPMUnknown* widget)
{
    InterfacePtr<IWidgetParent> parent(widget, UseDefaultIID());
    return parent ? static_cast<ISelectableDialogSwitcher*>(parent->QueryParentFor(IID_ISELECTABLEDIALOGSWITCHER)) : nullptr;
}

class PageListAdapter final : public ListTreeViewAdapter {
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;
    int32 GetNumListItems() const override
    {
        InterfacePtr<ISelectableDialogSwitcher> switcher(QuerySwitcherAbove(this));
        return switcher ? switcher->GetNumDialogPanels() : 0;
    }
};
CREATE_PMINTERFACE(PageListAdapter, kPageListAdapterImpl);

class PageListWidgetMgr final : public CTreeViewWidgetMgr {
public:
    explicit PageListWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}
    void RegisterStyles() override { RegisterStyleWidget(0, kPageRowRsrc, kFixturePluginID); }
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* row, int32) override
    {
        const IntNodeID* n = NodeCast<IntNodeID>(node, kIntNodeIDType);
        InterfacePtr<ISelectableDialogSwitcher> switcher(QuerySwitcherAbove(this));
        if (!n || !switcher) return kTrue;
        InterfacePtr<ITextControlData> title(switcher->GetDialogPanel(n->Get()), UseDefaultIID());
        if (title) SetNodeName(row, kPageRowName, title->GetDisplayString());
        return kTrue;
    }
};
CREATE_PMINTERFACE(PageListWidgetMgr, kPageListWidgetMgrImpl);

class PagedCreator final : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override
    {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDialogMgr> dialogs(app.get(), UseDefaultIID());
        if (!dialogs) return nullptr;
        const RsrcSpec spec{MLocaleSetting::GetLocale(), kFixturePluginID, kViewRsrcType, kPagedDialogRsrc, kTrue};
        return dialogs->CreateNewDialog(spec, IDialog::kMovableModal);
    }
    RsrcID GetOrderedPanelsRsrcID() const override { return kPagedOrderRsrc; }
    void GetOrderedPanelIDs(K2Vector<ClassID>& ids) override { CDialogCreator::GetOrderedPanelIDs(kFixturePluginID, ids); }
};
CREATE_PMINTERFACE(PagedCreator, kCreatorImpl);

class CreatorProvider final : public CServiceProvider {
public:
    using CServiceProvider::CServiceProvider;
    ServiceID GetServiceID() override { return kDialogCreatorService; }
};
CREATE_PMINTERFACE(CreatorProvider, kCreatorProviderImpl);

class FirstPageCreator final : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return kFirstPageRsrc; }
};
CREATE_PMINTERFACE(FirstPageCreator, kFirstPageCreatorImpl);

class SecondPageCreator final : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return kSecondPageRsrc; }
};
CREATE_PMINTERFACE(SecondPageCreator, kSecondPageCreatorImpl);

// Writes a line "selection" into its panel's log for each change of the active selection.
class SelectionObserver final : public ActiveSelectionObserver {
public:
    explicit SelectionObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss) {}

protected:
    void HandleSelectionChanged() override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        InterfacePtr<ITextControlData> log(panel ? panel->FindWidget(kSelectionLog) : nullptr, UseDefaultIID());
        if (!log) return;
        PMString text = log->GetString();
        text.Append(std::string_view("selection\n"));
        text.SetTranslatable(kFalse);
        log->SetString(text, kTrue, kFalse);
    }
};
CREATE_PMINTERFACE(SelectionObserver, kSelectionObserverImpl);

class CountingTask final : public CIdleTask {
public:
    using CIdleTask::CIdleTask;
    uint32 RunTask(uint32 flags, IdleTimer*) override
    {
        if (flags & 0x1) return kOnFlagChange;
        InterfacePtr<IIntData> runs(this, UseDefaultIID());
        if (runs) runs->Set(runs->Get() + 1);
        return 500;
    }
    const char* TaskName() override { return "counting"; }
};
CREATE_PMINTERFACE(CountingTask, kCountingTaskImpl);

void Declare(host::rsrc::ResourceTable& t)
{
    using namespace host::rsrc;
    t.pluginID = kFixturePluginID;
    t.pluginName = "UIFixture";
    t.classes.push_back({kFormDialogBoss, kDialogBoss, "kFormDialogBoss", {{IID_IOBSERVER, kFormObserverImpl}}});
    t.classes.push_back({kPagedDialogBoss, kDialogBoss, "kPagedDialogBoss", {{IID_IOBSERVER, kPagedObserverImpl}}});
    t.classes.push_back({kSwitcherBoss, kPanelWidgetBoss, "kSwitcherBoss", {{IID_ISELECTABLEDIALOGSWITCHER, kSwitcherImpl}}});
    t.classes.push_back({kPageListBoss, kTreeViewWidgetBoss, "kPageListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, kPageListAdapterImpl}, {IID_ITREEVIEWWIDGETMGR, kPageListWidgetMgrImpl}}});
    // The second page's creator is declared first: the page order comes from the ordered-panel list. The page
    // creators offer the dialog's panel service through the host's provider, the dialog creator through its own.
    t.classes.push_back({kSecondPageCreatorBoss, kInvalidClass, "kSecondPageCreatorBoss",
                         {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IPANELCREATOR, kSecondPageCreatorImpl}},
                         {kPagedPanelService}});
    t.classes.push_back({kFirstPageCreatorBoss, kInvalidClass, "kFirstPageCreatorBoss",
                         {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IPANELCREATOR, kFirstPageCreatorImpl}},
                         {kPagedPanelService}});
    t.classes.push_back({kPagedCreatorBoss, kInvalidClass, "kPagedCreatorBoss",
                         {{IID_IK2SERVICEPROVIDER, kCreatorProviderImpl}, {IID_IDIALOGCREATOR, kCreatorImpl}}});
    t.classes.push_back({kSelectionPanelBoss, kPanelWidgetBoss, "kSelectionPanelBoss", {{IID_IOBSERVER, kSelectionObserverImpl}}});
    t.classes.push_back({kCountingTaskBoss, kInvalidClass, "kCountingTaskBoss",
                         {{IID_IIDLETASK, kCountingTaskImpl}, {IID_IINTDATA, kIntDataImpl}}});

    t.views.push_back({kFormDialogRsrc,
                       Dialog(kFormDialogBoss, kFormWidget, "Form", {0, 0, 300, 300},
                              {CheckBox(kCheck, "Keep", {10, 10, 100, 30}),
                               RadioButton(kRadioA, "A", {10, 40, 50, 60}, true),
                               RadioButton(kRadioB, "B", {60, 40, 100, 60}),
                               RadioButton(kRadioC, "C", {110, 40, 150, 60}),
                               Button(kPush, "Push", {10, 70, 100, 95}),
                               TextEdit(kText, "hello", {10, 100, 200, 120}),
                               NumberEdit(kNumber, 12.5, 0, 100, {10, 130, 100, 150}),
                               DropDown(kChoice, {"alpha", "beta", "gamma"}, 1, {10, 160, 150, 180}),
                               StaticText(kLog, "", {10, 190, 290, 250}),
                               StaticText(kDeepLabel, "Deep", {200, 0, 290, 10}),
                               Group(kGroup, {200, 10, 290, 100}, {Group(WidgetID(), {}, {Button(kDeepButton, "Deep", {})})}),
                               Button(kOKButtonWidgetID, "OK", {200, 260, 290, 290}),
                               Button(kCancelButtonWidgetID, "Cancel", {100, 260, 190, 290})})});
    t.views.push_back({kPagedDialogRsrc,
                       Dialog(kPagedDialogBoss, kPagedWidget, "Paged", {0, 0, 400, 300},
                              {Panel(kSwitcherBoss, kSwitcherWidget, "", {0, 0, 400, 260},
                                     {TreeView(kPageListBoss, kSelectionListWidgetID, {0, 0, 120, 260}),
                                      StaticText(kTitleTextWidgetID, "", {130, 0, 290, 20}),
                                      StaticText(kSwitchLog, "", {300, 0, 400, 20}),
                                      Group(kGroupPanelWidgetID, {130, 30, 400, 260}, {})}),
                               Button(kOKButtonWidgetID, "OK", {300, 270, 390, 295})})});
    t.views.push_back({kFirstPageRsrc, Panel(kPanelWidgetBoss, kFirstPage, "First page", {}, {CheckBox(kFirstPageCheck, "one", {})})});
    t.views.push_back({kSecondPageRsrc, Panel(kPanelWidgetBoss, kSecondPage, "Second page", {}, {CheckBox(kSecondPageCheck, "two", {})})});
    t.views.push_back({kSelectionPanelRsrc, Panel(kSelectionPanelBoss, kSelectionPanel, "Selection", {0, 0, 200, 100},
                                                  {StaticText(kSelectionLog, "", {0, 0, 200, 80}),
                                                   // The form has a widget of this ID too: IDs are unique within a window.
                                                   Button(kPush, "Push", {0, 80, 100, 100})})});
    t.views.push_back({kPageRowRsrc, Panel(kPanelWidgetBoss, WidgetID(), "", {}, {StaticText(kPageRowName, "", {})})});
    t.orderedPanels.push_back({kPagedOrderRsrc, {kFirstPageCreatorBoss, kSecondPageCreatorBoss}});
    t.views.push_back({kDuplicateRsrc, Panel(kPanelWidgetBoss, kDuplicatePanel, "Twice", {},
                                             {StaticText(kDuplicated, "", {}), Group(WidgetID(), {}, {Button(kDuplicated, "Again", {})})})});
    t.panels.push_back({kSelectionPanelRsrc, kSelectionPanel, kSelectionPanelAction, "Selection", "Main:Window", 2.0});
    t.addIns.push_back({kSessionBoss, {{IID_FIXTUREFLAGA, kPersistBoolDataImpl}, {IID_FIXTUREFLAGB, kPersistBoolDataImpl}}});
    // Two actions for the menu tests (nothing performs them).
    t.actions.push_back({ActionID(kFix + 1), kCountingTaskBoss, "First"});
    t.actions.push_back({ActionID(kFix + 2), kCountingTaskBoss, "Second"});
    t.stringTables.push_back({"zh", {{"Keep", "保留"}, {"Second page", "第二页"}}});
}
const host::rsrc::ResourceContribution gFixture("fixture", &Declare);

}  // namespace
