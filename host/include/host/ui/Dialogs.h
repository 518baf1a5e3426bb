#pragma once
// Dialogs: the dialog manager (284) creates a dialog from a plug-in's 'VIEW' resource; the dialog's boss
// carries IDialog, its controller and its observer. Opening shows the widget tree: list rows are built,
// every observer in the tree is attached (AutoAttach), the controller initialises the fields and the
// dialog's observer receives kDialogOpenedMessage. OK (widget 1538) validates, applies and closes; Cancel
// (1539) closes. Closing detaches every observer; the dialog goes once nobody holds it.
#include "host/core/IDs.h"
#include "host/ui/IObserver.h"
#include "host/ui/LocaleSetting.h"

class IControlView;
class IPanelControlData;
class IActiveContext;

// Names a resource of a plug-in.
struct RsrcSpec {
    PMLocaleId locale;
    PluginID plugin;
    uint32 type = 0;  // 'VIEW'
    RsrcID id;
    bool16 flag = kTrue;
};
inline constexpr uint32 kViewRsrcType = 0x56494557;  // 'VIEW'

class IDialog : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOG;
    enum DialogType { kMovableModal = 1, kModeless = 2 };

    virtual void Open(IPMUnknown* parent = nullptr, bool16 giveFocus = kTrue) = 0;
    virtual void Close() = 0;
    virtual bool16 IsOpen() const = 0;
    virtual DialogType GetDialogType() const = 0;
    // The dialog's own view (not counted).
    virtual IControlView* GetDialogPanel() const = 0;
    // Brings an open dialog in front of the other windows.
    virtual void BringToFront() = 0;
};

class IDialogMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOGMGR;
    // A new dialog, unopened; the host keeps it (the pointer is not counted). Null when the resource is not a
    // dialog of a loaded plug-in.
    virtual IDialog* CreateNewDialog(const RsrcSpec& spec, const int32& dialogType, bool16 a = kTrue,
                                     bool16 b = kTrue, int32 c = 0) = 0;
    // Open dialogs, front first (not counted).
    virtual int32 CountOpenDialogs() const = 0;
    virtual IDialog* GetNthOpenDialog(int32 n) const = 0;
};

class IDialogController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IDIALOGCONTROLLER;
    virtual void InitializeDialogFields(IActiveContext* context) = 0;
    // 0 when every field is valid, else the widget to correct.
    virtual WidgetID ValidateDialogFields(IActiveContext* context) = 0;
    virtual void ApplyDialogFields(IActiveContext* context, const WidgetID& widgetID) = 0;
};

class CDialogController : public CPMUnknown<IDialogController> {
public:
    explicit CDialogController(IPMUnknown* boss) : CPMUnknown<IDialogController>(boss) {}
    virtual ~CDialogController() = default;
    void InitializeDialogFields(IActiveContext*) override {}
    WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
    void ApplyDialogFields(IActiveContext*, const WidgetID&) override {}
};

class CDialogObserver : public CObserver {
public:
    explicit CDialogObserver(IPMUnknown* boss, PMIID attachIID = IID_IOBSERVER) : CObserver(boss, attachIID) {}
    virtual ~CDialogObserver() = default;

    // Attaches to the dialog's OK and Cancel buttons.
    void AutoAttach() override;
    void AutoDetach() override;
    // OK: validate, apply and close; Cancel: close.
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;

    virtual void CloseDialog(bool16 applied = kFalse);

protected:
    // The dialog's widget tree (counted); null when the boss has none.
    IPanelControlData* QueryPanelControlData() const;
    void AttachToWidget(const WidgetID& widgetID, const PMIID& protocol, IPanelControlData* panel);
    void DetachFromWidget(const WidgetID& widgetID, const PMIID& protocol, IPanelControlData* panel);
};
using AbstractDialogObserver = CDialogObserver;

// Builds a widget tree from a 'VIEW' resource and returns `interfaceID` of its root with one reference; the
// tree goes when the last reference does. Null when the resource is unknown.
IPMUnknown* CreateViewFromResource(const RsrcSpec& spec, PMIID interfaceID);
