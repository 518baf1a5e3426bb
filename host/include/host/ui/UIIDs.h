#pragma once
// Identifiers of the host's user interface. Numbers the plug-ins name are used as they name them; the
// host's own come from kHostPrefix + 0x400..0x6FF.
#include "host/base/Types.h"
#include "host/core/HostIDs.h"

// ---- Interfaces ----
inline constexpr PMIID IID_IDIALOGMGR{284};
inline constexpr PMIID IID_IK2SERVICEREGISTRY{288};
inline constexpr PMIID IID_IDOCUMENTLIST{290};            // protocol of the application's document-list changes
inline constexpr PMIID IID_IACTIVESELECTION{388};         // protocol of the active selection's changes
inline constexpr PMIID IID_ICONTROLVIEW{1537};
inline constexpr PMIID IID_IBOOLEANCONTROLDATA{1538};     // buttons: the click protocol
inline constexpr PMIID IID_ITEXTCONTROLDATA{1539};
inline constexpr PMIID IID_IPANELCONTROLDATA{1543};
inline constexpr PMIID IID_IWIDGETPARENT{1547};
inline constexpr PMIID IID_ICOUNTERCONTROLDATA{1550};
inline constexpr PMIID IID_ITRISTATECONTROLDATA{1579};
inline constexpr PMIID IID_ISELECTABLEDIALOGSWITCHER{1580};
inline constexpr PMIID IID_IDIALOGCREATOR{1582};
inline constexpr PMIID IID_IDROPDOWNLISTCONTROLLER{1590};
inline constexpr PMIID IID_ISTRINGLISTCONTROLDATA{1591};
inline constexpr PMIID IID_IRANGEDATA{1592};
inline constexpr PMIID IID_ITEXTVALUE{1593};
inline constexpr PMIID IID_ITREEVIEWCONTROLLER{1642};
inline constexpr PMIID IID_ITREEVIEWMGR{1643};
inline constexpr PMIID IID_IPALETTEPANELUTILS{1666};
inline constexpr PMIID IID_IINTDATA{4098};
inline constexpr PMIID IID_IWIDGETBOOLLIST{4129};
inline constexpr PMIID IID_IWIDGETSTRINGLIST{4139};
inline constexpr PMIID IID_IGRAPHICSPORT{5637};
inline constexpr PMIID IID_IMENUMANAGER{53764};
inline constexpr PMIID IID_IWIDGETINTLIST{79130};
inline constexpr PMIID IID_ISCRIPTUTILS{89862};
inline constexpr PMIID IID_IWIDGETUTILS{97794};

inline constexpr PMIID IID_IDIALOG{kHostPrefix + 0x400};
inline constexpr PMIID IID_IDIALOGCONTROLLER{kHostPrefix + 0x401};
inline constexpr PMIID IID_IPANELMGR{kHostPrefix + 0x402};
inline constexpr PMIID IID_IPANELCREATOR{kHostPrefix + 0x403};
inline constexpr PMIID IID_IACTIONCOMPONENT{kHostPrefix + 0x404};
inline constexpr PMIID IID_IACTIONMANAGER{kHostPrefix + 0x405};
inline constexpr PMIID IID_IIDLETASK{kHostPrefix + 0x406};
inline constexpr PMIID IID_IIDLETASKMGR{kHostPrefix + 0x407};
inline constexpr PMIID IID_IEVENTHANDLER{kHostPrefix + 0x408};
inline constexpr PMIID IID_ITIP{kHostPrefix + 0x409};
inline constexpr PMIID IID_ITREEVIEWHIERARCHYADAPTER{kHostPrefix + 0x40A};
inline constexpr PMIID IID_ITREEVIEWWIDGETMGR{kHostPrefix + 0x40B};
inline constexpr PMIID IID_IPERSISTBOOLDATA{kHostPrefix + 0x40C};

// ---- Change messages (ClassIDs carried by ISubject::Change) ----
inline constexpr ClassID kTrueStateMessage{1896};          // a button clicked; a check box or radio switched on
inline constexpr ClassID kListSelectionChangedMessage{1899};  // a tree view's selection changed
inline constexpr ClassID kDialogOpenedMessage{1939};       // sent to a dialog's observers when it opens
inline constexpr ClassID kCloseDocumentMessage{3586};      // changedBy of a document-list change: a document closed
inline constexpr ClassID kFalseStateMessage{kHostPrefix + 0x400};    // a check box or radio switched off
inline constexpr ClassID kTextChangedMessage{kHostPrefix + 0x401};   // a text or number edit box's text changed
inline constexpr ClassID kPopupChangedMessage{kHostPrefix + 0x402};  // a drop-down's selection changed
inline constexpr ClassID kCounterChangedMessage{kHostPrefix + 0x403};  // a scroll bar's value changed
inline constexpr ClassID kSelectionChangedMessage{kHostPrefix + 0x404};  // the active selection changed

// ---- Widget boss classes ----
inline constexpr ClassID kPanelWidgetBoss{kHostPrefix + 0x410};
inline constexpr ClassID kDialogBoss{kHostPrefix + 0x411};
inline constexpr ClassID kButtonWidgetBoss{kHostPrefix + 0x412};
inline constexpr ClassID kCheckBoxWidgetBoss{kHostPrefix + 0x413};
inline constexpr ClassID kRadioButtonWidgetBoss{kHostPrefix + 0x414};
inline constexpr ClassID kTextEditBoxWidgetBoss{kHostPrefix + 0x415};
inline constexpr ClassID kNumberEditBoxWidgetBoss{kHostPrefix + 0x416};
inline constexpr ClassID kDropDownListWidgetBoss{kHostPrefix + 0x417};
inline constexpr ClassID kStaticTextWidgetBoss{kHostPrefix + 0x418};
inline constexpr ClassID kPictureWidgetBoss{kHostPrefix + 0x419};
inline constexpr ClassID kTreeViewWidgetBoss{kHostPrefix + 0x41A};
inline constexpr ClassID kScrollBarWidgetBoss{kHostPrefix + 0x41B};
inline constexpr ClassID kPaletteBoss{kHostPrefix + 0x41C};           // a floating panel

// ---- Services ----
inline constexpr ServiceID kDialogCreatorService{1688};

// ---- Widgets of the host ----
inline constexpr WidgetID kOKButtonWidgetID{1538};
inline constexpr WidgetID kCancelButtonWidgetID{1539};
inline constexpr WidgetID kSelectionListWidgetID{1543};  // the page list of a selectable dialog
inline constexpr WidgetID kGroupPanelWidgetID{1544};     // where a selectable dialog shows its page
inline constexpr WidgetID kTitleTextWidgetID{1571};      // the page title of a selectable dialog

// ---- Tree-view node types ----
inline constexpr std::uint32_t kIntNodeIDType = 1538;  // the host's integer list node

// ---- Implementations ----
inline constexpr ImplementationID kControlViewImpl{kHostPrefix + 0x400};
inline constexpr ImplementationID kPanelControlDataImpl{kHostPrefix + 0x401};
inline constexpr ImplementationID kSubjectImpl{kHostPrefix + 0x402};
inline constexpr ImplementationID kTriStateControlDataImpl{kHostPrefix + 0x403};
inline constexpr ImplementationID kBooleanControlDataImpl{kHostPrefix + 0x404};
inline constexpr ImplementationID kTextControlDataImpl{kHostPrefix + 0x405};
inline constexpr ImplementationID kTextValueImpl{kHostPrefix + 0x406};
inline constexpr ImplementationID kRangeDataImpl{kHostPrefix + 0x407};
inline constexpr ImplementationID kStringListControlDataImpl{kHostPrefix + 0x408};
inline constexpr ImplementationID kDropDownListControllerImpl{kHostPrefix + 0x409};
inline constexpr ImplementationID kCounterControlDataImpl{kHostPrefix + 0x40A};
inline constexpr ImplementationID kIntDataImpl{kHostPrefix + 0x40B};
inline constexpr ImplementationID kWidgetStringListImpl{kHostPrefix + 0x40C};
inline constexpr ImplementationID kWidgetIntListImpl{kHostPrefix + 0x40D};
inline constexpr ImplementationID kPersistBoolDataImpl{kHostPrefix + 0x40E};
inline constexpr ImplementationID kTreeViewMgrImpl{kHostPrefix + 0x40F};
inline constexpr ImplementationID kTreeViewControllerImpl{kHostPrefix + 0x410};
inline constexpr ImplementationID kDialogImpl{kHostPrefix + 0x411};
inline constexpr ImplementationID kDialogMgrImpl{kHostPrefix + 0x412};
inline constexpr ImplementationID kPanelMgrImpl{kHostPrefix + 0x413};
inline constexpr ImplementationID kPalettePanelUtilsImpl{kHostPrefix + 0x414};
inline constexpr ImplementationID kWidgetUtilsImpl{kHostPrefix + 0x415};
inline constexpr ImplementationID kScriptUtilsImpl{kHostPrefix + 0x416};
inline constexpr ImplementationID kActionManagerImpl{kHostPrefix + 0x417};
inline constexpr ImplementationID kMenuManagerImpl{kHostPrefix + 0x418};
inline constexpr ImplementationID kIdleTaskMgrImpl{kHostPrefix + 0x419};
inline constexpr ImplementationID kServiceRegistryImpl{kHostPrefix + 0x41A};
inline constexpr ImplementationID kDialogControllerImpl{kHostPrefix + 0x41B};   // CDialogController as is
inline constexpr ImplementationID kDialogObserverImpl{kHostPrefix + 0x41C};     // CDialogObserver as is
inline constexpr ImplementationID kWidgetParentImpl{kHostPrefix + 0x41D};
inline constexpr ImplementationID kDropDownTextDataImpl{kHostPrefix + 0x41E};
// The provider of the services a boss's class declares (ClassDef::services): bound as a boss's IK2ServiceProvider.
inline constexpr ImplementationID kServiceProviderImpl{kHostPrefix + 0x420};
// A refresh button: a button that tells its observers under the panel-data protocol (IID_IPANELCONTROLDATA)
// when clicked, as the refresh controls of style lists do.
inline constexpr ClassID kRefreshButtonWidgetBoss{kHostPrefix + 0x421};
inline constexpr ImplementationID kRefreshButtonDataImpl{kHostPrefix + 0x421};
// The action component behind the menu entries of the panels the plug-ins list (PanelListDef).
inline constexpr ClassID kPanelListActionBoss{kHostPrefix + 0x41F};
inline constexpr ImplementationID kPanelListActionImpl{kHostPrefix + 0x41F};

// Combo boxes: a drop-down with a text of its own (choosing an entry shows it; any text can be set), and the
// font-family combo box whose entries are the installed font families when it is made.
inline constexpr ClassID kComboBoxWidgetBoss{kHostPrefix + 0x6C0};
inline constexpr ClassID kFontFamilyComboBoxWidgetBoss{kHostPrefix + 0x6C1};
inline constexpr ImplementationID kComboBoxControllerImpl{kHostPrefix + 0x6C0};
inline constexpr ImplementationID kFontFamilyListImpl{kHostPrefix + 0x6C1};
inline constexpr ImplementationID kWidgetBoolListImpl{kHostPrefix + 0x6F0};
