#pragma once
// Selectable dialogs: a dialog whose pages (panels) are switched by a page list. A dialog-creator boss that
// provides kDialogCreatorService creates the dialog; the switcher on a widget of the dialog loads one panel
// per panel creator that answers the dialog's panel service, in the order of the creators' ordered-panel
// resource, into the group panel (1544); the page list (1543) shows one row per page and the title text
// (1571) the page's title.
#include "host/base/K2Vector.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/ui/Dialogs.h"

class IPMStream;

class IDialogCreator : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOGCREATOR;
    // The dialog, created and not opened (not counted: the host keeps it); null on failure.
    virtual IDialog* CreateDialog() = 0;
    virtual RsrcID GetOrderedPanelsRsrcID() const = 0;
    virtual void GetOrderedPanelIDs(K2Vector<ClassID>& panelIDs) = 0;
};

class CDialogCreator : public CPMUnknown<IDialogCreator> {
public:
    explicit CDialogCreator(IPMUnknown* boss) : CPMUnknown<IDialogCreator>(boss) {}
    virtual ~CDialogCreator() = default;
    IDialog* CreateDialog() override { return nullptr; }
    RsrcID GetOrderedPanelsRsrcID() const override { return RsrcID(); }
    void GetOrderedPanelIDs(K2Vector<ClassID>&) override {}

protected:
    // Fills `panelIDs` from the plug-in's ordered-panel resource GetOrderedPanelsRsrcID().
    void GetOrderedPanelIDs(PluginID plugin, K2Vector<ClassID>& panelIDs);
};

class IPanelCreator : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IPANELCREATOR;
    virtual RsrcID GetPanelRsrcID() const = 0;
};

class CPanelCreator : public CPMUnknown<IPanelCreator> {
public:
    explicit CPanelCreator(IPMUnknown* boss) : CPMUnknown<IPanelCreator>(boss) {}
    virtual ~CPanelCreator() = default;
    RsrcID GetPanelRsrcID() const override { return RsrcID(); }
};

class ISelectableDialogSwitcher : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ISELECTABLEDIALOGSWITCHER;
    // Names the panel service and the three widgets, then loads the pages.
    virtual void SetDialogServiceID(const ServiceID& service, const WidgetID& groupPanel, const WidgetID& selectionList,
                                    const WidgetID& titleText) = 0;
    virtual void LoadDialogPanels() = 0;
    virtual int32 GetNumDialogPanels() const = 0;
    // The page's panel widget ID, 0 out of range.
    virtual WidgetID GetPanelWidgetID(int32 index) const = 0;
    // The page's panel view (not counted), null out of range.
    virtual IControlView* GetDialogPanel(int32 index) const = 0;
    virtual void SwitchDialogPanelByID(const WidgetID& panelWidget) = 0;
    virtual void SwitchDialogPanelByIndex(int32 index) = 0;
    virtual int32 GetCurrentPanelIndex() const = 0;  // -1 before the first switch
    // The page list's counter: how many changes the switcher is making to its own page list just now (its
    // rows made again, a row selected to follow a switch). The switcher raises it before such a change and
    // lowers it after; while it is above 0 the dialog's observer takes a change of the list's selection for
    // the switcher's own and switches no page on it.
    virtual void IncrementListCounter() = 0;
    virtual int32 GetListCounter() const = 0;
    virtual void DecrementListCounter() = 0;
};

class CSelectableDialogSwitcher : public CPMUnknown<ISelectableDialogSwitcher> {
public:
    explicit CSelectableDialogSwitcher(IPMUnknown* boss) : CPMUnknown<ISelectableDialogSwitcher>(boss) {}
    virtual ~CSelectableDialogSwitcher();

    void SetDialogServiceID(const ServiceID& service, const WidgetID& groupPanel, const WidgetID& selectionList,
                            const WidgetID& titleText) override;
    void LoadDialogPanels() override;
    int32 GetNumDialogPanels() const override { return static_cast<int32>(fPanels.size()); }
    WidgetID GetPanelWidgetID(int32 index) const override;
    IControlView* GetDialogPanel(int32 index) const override;
    void SwitchDialogPanelByID(const WidgetID& panelWidget) override;
    void SwitchDialogPanelByIndex(int32 index) override;
    int32 GetCurrentPanelIndex() const override { return fCurrent; }
    void IncrementListCounter() override { ++fListCounter; }
    int32 GetListCounter() const override { return fListCounter; }
    void DecrementListCounter() override { --fListCounter; }

    void ReadWrite(IPMStream* stream, ImplementationID prop);

    // What switching asks of the switcher, for subclasses to refine: the title of the page at a position
    // (its panel's text, translated), the page list's row of a page selected (the list's selection cleared
    // first), and the page list's rows made again (after the pages are loaded).
    virtual PMString GetPanelTitle(int32 position);
    virtual void SelectPanelInList(int32 position, bool16 notify);
    virtual void RefreshPanelList();

protected:
    // The page list's and the group panel's widgets in this switcher's panel (not counted).
    IControlView* FindOwnWidget(const WidgetID& id) const;
    WidgetID SelectionListWidgetID() const { return fSelectionList; }

private:
    ServiceID fService;
    WidgetID fGroupPanel;
    WidgetID fSelectionList;
    WidgetID fTitleText;
    K2Vector<IControlView*> fPanels;  // each holds one reference of its panel's boss
    int32 fCurrent = -1;
    int32 fListCounter = 0;
};

// The observer of a selectable dialog: a change of the page list's selection switches to the page that
// GetSelectedPanelIndex names, unless the switcher is changing the list itself (its list counter is above 0).
class CSelectableDialogObserver : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
    // The position of the first selected row of the page list; 0 when none is selected.
    virtual int32 GetSelectedPanelIndex();
};

// The session's service registry (interface 288).
class IK2ServiceRegistry : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IK2SERVICEREGISTRY;
    virtual int32 GetServiceProviderCount(const ServiceID& service) const = 0;
    // The provider boss of `service` whose class is `providerClass`, as IK2ServiceProvider with one reference.
    virtual IK2ServiceProvider* QueryServiceProviderByClassID(const ServiceID& service, const ClassID& providerClass) = 0;
    virtual IK2ServiceProvider* QueryNthServiceProvider(const ServiceID& service, int32 n) = 0;
};
