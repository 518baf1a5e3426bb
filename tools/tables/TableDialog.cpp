// The table toolbox: a movable modal dialog of twelve pages switched by a page list. Its observer sets the
// defaults on every opening and dispatches every widget: option groups, enabling, style-list refreshes,
// pattern presets, and the operation buttons, each run in its own named command sequence.
#include <algorithm>
#include <array>

#include "common/CommandSequence.h"
#include "common/DocumentHelpers.h"
#include "common/StyleLists.h"
#include "common/WidgetHelpers.h"
#include "host/core/CreateObject.h"
#include "host/core/IApplication.h"
#include "host/core/ISession.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/Utils.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/CAlert.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/LocaleSetting.h"
#include "host/ui/NodeID.h"
#include "host/ui/SelectableDialog.h"
#include "host/ui/TreeView.h"
#include "common/ids/TableToolIDs.h"
#include "tools/tables/ContinuationLabels.h"
#include "tools/tables/ExcelImport.h"
#include "tools/tables/RowColumnOperations.h"
#include "tools/tables/SeparateTables.h"
#include "tools/tables/TableDialog.h"
#include "tools/tables/TableSplitting.h"
#include "tools/tables/TableTidying.h"
#include "tools/tables/WidthsAndHeights.h"

namespace {

WidgetID W(std::uint32_t offset) { return TableWidget(offset); }

// ---- Dialog creator, switcher, page list, panel creators ----

class TableDialogCreator final : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override
    {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDialogMgr> dialogs(app.get(), UseDefaultIID());
        if (!app || !dialogs) return nullptr;
        const RsrcSpec spec{MLocaleSetting::GetLocale(), kGalleywarePluginID, kViewRsrcType, kTableDialogRsrcID, kTrue};
        return dialogs->CreateNewDialog(spec, IDialog::kMovableModal);
    }
    RsrcID GetOrderedPanelsRsrcID() const override { return kTablePanelOrderRsrcID; }
    void GetOrderedPanelIDs(K2Vector<ClassID>& panelIDs) override { CDialogCreator::GetOrderedPanelIDs(kGalleywarePluginID, panelIDs); }
};
CREATE_PMINTERFACE(TableDialogCreator, kTableDialogCreatorImpl);

ISelectableDialogSwitcher* QuerySwitcherAbove(const IPMUnknown* widget)
{
    InterfacePtr<IWidgetParent> parent(widget, UseDefaultIID());
    return parent ? static_cast<ISelectableDialogSwitcher*>(parent->QueryParentFor(IID_ISELECTABLEDIALOGSWITCHER)) : nullptr;
}

// Rebuilds the page list of the switcher's dialog from its root.
void RebuildPageList(const ISelectableDialogSwitcher* switcher)
{
    InterfacePtr<IPanelControlData> panel(switcher, UseDefaultIID());
    IControlView* list = panel ? panel->FindWidget(kSelectionListWidgetID, 9999) : nullptr;
    InterfacePtr<ITreeViewMgr> tree(list, UseDefaultIID());
    if (tree) tree->ChangeRoot(kTrue);
}

class TableTreeViewDlgSwitcher final : public CSelectableDialogSwitcher {
public:
    using CSelectableDialogSwitcher::CSelectableDialogSwitcher;
    void LoadDialogPanels() override
    {
        CSelectableDialogSwitcher::LoadDialogPanels();
        RebuildPageList(this);
    }
};
CREATE_PERSIST_PMINTERFACE(TableTreeViewDlgSwitcher, kTableTreeViewDlgSwitcherImpl);

class TableTreeViewAdapter final : public ListTreeViewAdapter {
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;
    int32 GetNumListItems() const override
    {
        InterfacePtr<ISelectableDialogSwitcher> switcher(QuerySwitcherAbove(this));
        return switcher ? switcher->GetNumDialogPanels() : 0;
    }
};
CREATE_PMINTERFACE(TableTreeViewAdapter, kTableTreeViewAdapterImpl);

class TableTreeViewWidgetMgr final : public CTreeViewWidgetMgr {
public:
    explicit TableTreeViewWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}
    void RegisterStyles() override { RegisterStyleWidget(kTablePageRowStyle, kTablePageRowRsrcID, kGalleywarePluginID); }
    int32 GetWidgetTypeForNode(const NodeID&) const override { return kTablePageRowStyle; }
    // The row shows the title of its page's panel.
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* row, int32) override
    {
        const IntNodeID* n = NodeCast<IntNodeID>(node, kIntNodeIDType);
        InterfacePtr<ISelectableDialogSwitcher> switcher(QuerySwitcherAbove(this));
        if (!n || !switcher) return kTrue;
        InterfacePtr<ITextControlData> title(switcher->GetDialogPanel(n->Get()), UseDefaultIID());
        if (title) SetNodeName(row, W(0x173), title->GetDisplayString());
        return kTrue;
    }
};
CREATE_PMINTERFACE(TableTreeViewWidgetMgr, kTableTreeViewWidgetMgrImpl);

template <int Page>
class TablePanelCreator final : public CPanelCreator {
public:
    using CPanelCreator::CPanelCreator;
    RsrcID GetPanelRsrcID() const override { return kTablePageRsrcIDs[Page - 1]; }
};
using TablePanel_1_Creator = TablePanelCreator<1>;
using TablePanel_2_Creator = TablePanelCreator<2>;
using TablePanel_3_Creator = TablePanelCreator<3>;
using TablePanel_4_Creator = TablePanelCreator<4>;
using TablePanel_5_Creator = TablePanelCreator<5>;
using TablePanel_6_Creator = TablePanelCreator<6>;
using TablePanel_7_Creator = TablePanelCreator<7>;
using TablePanel_8_Creator = TablePanelCreator<8>;
using TablePanel_9_Creator = TablePanelCreator<9>;
using TablePanel_10_Creator = TablePanelCreator<10>;
using TablePanel_11_Creator = TablePanelCreator<11>;
using TablePanel_12_Creator = TablePanelCreator<12>;
CREATE_PMINTERFACE(TablePanel_1_Creator, kTablePanel1CreatorImpl);
CREATE_PMINTERFACE(TablePanel_2_Creator, kTablePanel2CreatorImpl);
CREATE_PMINTERFACE(TablePanel_3_Creator, ImplementationID(kGalleywarePrefix + 0x36));
CREATE_PMINTERFACE(TablePanel_4_Creator, ImplementationID(kGalleywarePrefix + 0x37));
CREATE_PMINTERFACE(TablePanel_5_Creator, ImplementationID(kGalleywarePrefix + 0x38));
CREATE_PMINTERFACE(TablePanel_6_Creator, ImplementationID(kGalleywarePrefix + 0x39));
CREATE_PMINTERFACE(TablePanel_7_Creator, ImplementationID(kGalleywarePrefix + 0x3A));
CREATE_PMINTERFACE(TablePanel_8_Creator, ImplementationID(kGalleywarePrefix + 0x3B));
CREATE_PMINTERFACE(TablePanel_9_Creator, ImplementationID(kGalleywarePrefix + 0x3C));
CREATE_PMINTERFACE(TablePanel_10_Creator, ImplementationID(kGalleywarePrefix + 0x3D));
CREATE_PMINTERFACE(TablePanel_11_Creator, ImplementationID(kGalleywarePrefix + 0x3E));
CREATE_PMINTERFACE(TablePanel_12_Creator, ImplementationID(kGalleywarePrefix + 0x3F));

// ---- The observer's tables ----

// Buttons whose handler runs in a command sequence.
struct SequenceButton {
    std::uint32_t widget;
    int32 (*run)(IPanelControlData*);
    const char* sequence;
    bool views;  // refresh the document views after the handler
};

int32 SplitTable(IPanelControlData* panel)
{
    return IsWidgetChecked(panel, W(0x188)) ? SplitTableAtCursorRow() : SplitTableAtCursorColumn();
}

int32 SeparateAfterIdentity(IPanelControlData* panel)
{
    ApplyIdentityTransformToFirstSpread();
    return SeparateTablesFromText(panel);
}

const std::array<SequenceButton, 22> kSequenceButtons{{
    {0x171, AddTableContinuationLabels, "Table", false},
    {0x179, RemoveTableContinuationLabels, "Table", false},
    {0x264, UpdateTableContinuationLabels, "Table", false},
    {0x185, SplitTable, "Table", false},
    {0x186, DeleteEmptyRowsAndColumnsInScope, "Table", true},
    {0x187, SeparateAfterIdentity, "Table", false},
    {0x1AC, FitTableColumnWidths, "Table", true},
    {0x1AD, FitTableRowHeights, "Table", true},
    {0x38A, SetMaxRowHeight, "Max Row Height", false},
    {0x1CB, StyleMatchingCells, "Table", true},
    {0x1E3, DeleteMatchingRows, "Table", true},
    {0x1E4, ConvertMatchingRows, "Table", true},
    {0x1F7, DeleteMatchingColumns, "Table", true},
    {0x1F8, StyleMatchingColumns, "Table", true},
    {0x20B, StyleTablesOfMatchingCells, "Table", true},
    {0x228, DeleteRowsByPosition, "Table", true},
    {0x229, ConvertRowsByPosition, "Table", true},
    {0x251, DeleteColumnsByPosition, "Table", true},
    {0x252, StyleColumnsByPosition, "Table", true},
    {0x258, ApplyTableStyle, "Table", true},
    {0x263, UnmergeAllCells, "Table", true},
    {0x2F4, MergeSelectedCells, "Table", true},
}};
constexpr std::uint32_t kDuplicatesButton = 0x2FA;  // "Table", no refresh
constexpr std::uint32_t kImportButton = 0x259, kChooseButton = 0x25D, kListButton = 0x25E;
constexpr std::uint32_t kDoNothingButton = 0x1AB;

// Option groups: a switch-on of a member turns the others off.
const std::vector<std::vector<std::uint32_t>> kGroups{
    {0x17A, 0x17B, 0x17C}, {0x182, 0x183}, {0x188, 0x189}, {0x18A, 0x18B, 0x18C}, {0x18D, 0x18E, 0x18F},
    {0x199, 0x19A, 0x19B}, {0x19C, 0x19D, 0x19E}, {0x19F, 0x1A0, 0x1A1}, {0x1A2, 0x1A3, 0x1A4}, {0x1A5, 0x1A6},
    {0x1BB, 0x1BC, 0x1BD}, {0x1CE, 0x1CF, 0x1D0}, {0x1E0, 0x1E1, 0x1E2}, {0x1E6, 0x1E7, 0x1E8}, {0x1FA, 0x1FB, 0x1FC},
    {0x22B, 0x22C, 0x22D}, {0x20C, 0x210, 0x214, 0x224}, {0x231, 0x232, 0x233}, {0x236, 0x237, 0x238},
    {0x239, 0x23D, 0x241, 0x245}, {0x255, 0x256, 0x257}, {0x260, 0x261, 0x262}, {0x2F8, 0x2F9},
};

// Switch-on effects beyond the group: widgets enabled, disabled, and disabled and turned off.
struct SwitchEffect {
    std::uint32_t widget;
    std::vector<std::uint32_t> enable, disable, disableAndOff;
};
const std::vector<SwitchEffect> kSwitchEffects{
    {0x19C, {}, {0x1B0, 0x1AE}, {}},
    {0x19D, {}, {0x1B0, 0x1AE}, {}},
    {0x19E, {0x1B0, 0x1AE}, {}, {}},
    {0x1A5, {0x1A7}, {}, {}},
    {0x1A6, {}, {0x1A7}, {}},
    {0x20C, {0x20E, 0x231}, {0x212, 0x216, 0x225}, {0x233}},
    {0x210, {0x212, 0x233}, {0x20E, 0x216, 0x225}, {0x231}},
    {0x214, {0x216, 0x233, 0x231}, {0x20E, 0x212, 0x225}, {}},
    {0x224, {0x225, 0x233, 0x231}, {0x20E, 0x212, 0x216}, {}},
    {0x239, {0x23A}, {0x23E, 0x242, 0x246}, {}},
    {0x23D, {0x23E}, {0x23A, 0x242, 0x246}, {}},
    {0x241, {0x242}, {0x23A, 0x23E, 0x246}, {}},
    {0x245, {0x246}, {0x23A, 0x23E, 0x242}, {}},
};

// Check boxes that enable their widgets when on and disable them when off.
struct Toggle {
    std::uint32_t box;
    std::vector<std::uint32_t> widgets;
};
const std::vector<Toggle> kToggles{
    {0x181, {0x182, 0x183}},
    {0x387, {0x388, 0x389, 0x38A}},
    {0x1C2, {0x1C6}}, {0x1C3, {0x1C7}}, {0x1C4, {0x1C8}}, {0x1C5, {0x1C9}},
    {0x1D5, {0x1D6}}, {0x1D7, {0x1D8}}, {0x1D9, {0x1DA}}, {0x1DB, {0x1DC}}, {0x1DF, {0x1DE}},
    {0x1ED, {0x1EE}}, {0x1EF, {0x1F0}}, {0x1F1, {0x1F2}}, {0x1F3, {0x1F4}},
    {0x201, {0x202}}, {0x203, {0x204}}, {0x205, {0x206}}, {0x207, {0x208}},
    {0x22F, {0x230}},
};

// Style-list refresh controls and the drop-downs they refill.
struct Refresh {
    std::uint32_t control;
    PMIID group;
    bool groupList;  // table, cell and object styles
    std::vector<std::uint32_t> lists;
};
const std::vector<Refresh> kRefreshes{
    {0x174, kObjectStyleGroupIID, true, {0x17E}},
    {0x175, kCharStyleGroupIID, false, {0x1C7, 0x1D8, 0x1F0, 0x204}},
    {0x176, kParaStyleGroupIID, false, {0x1C6, 0x1D6, 0x1EE, 0x202}},
    {0x177, kTableStyleGroupIID, true, {0x1C8, 0x1DA, 0x1F2, 0x206, 0x20A, 0x25A}},
    {0x178, kCellStyleGroupIID, true, {0x1C9, 0x1CC, 0x1DC, 0x1DE, 0x1F4, 0x1F6, 0x208, 0x230, 0x250}},
};

// Pattern presets: drop-down → text box.
const std::vector<std::pair<std::uint32_t, std::uint32_t>> kPresets{{0x1C0, 0x1BF}, {0x1D3, 0x1D2}, {0x1EB, 0x1EA}, {0x1FF, 0x1FE}};
const char* const kPresetPatterns[] = {".+", "~K+", "\\d+", "[\\l\\u]+"};

// Every check box and radio button the observer listens to.
std::vector<std::uint32_t> TriStateWidgets()
{
    std::vector<std::uint32_t> out;
    for (const auto& g : kGroups) out.insert(out.end(), g.begin(), g.end());
    for (const Toggle& t : kToggles) out.push_back(t.box);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::uint32_t> ButtonWidgets()
{
    std::vector<std::uint32_t> out;
    for (const SequenceButton& b : kSequenceButtons) out.push_back(b.widget);
    for (std::uint32_t b : {kDuplicatesButton, kImportButton, kChooseButton, kListButton, kDoNothingButton}) out.push_back(b);
    return out;
}

void FillStyles(IPanelControlData* panel, const Refresh& r)
{
    for (std::uint32_t list : r.lists) {
        if (r.groupList) FillStyleGroupDropDown(panel, W(list), r.group, UID());
        else FillStyleDropDown(panel, W(list), r.group, UID());
    }
}

void Set(IPanelControlData* panel, std::initializer_list<std::uint32_t> on, std::initializer_list<std::uint32_t> off)
{
    for (std::uint32_t w : on) CheckWidget(panel, W(w), kFalse);
    for (std::uint32_t w : off) UncheckWidget(panel, W(w), kFalse);
}

void Enable(IPanelControlData* panel, std::initializer_list<std::uint32_t> widgets, bool enabled)
{
    for (std::uint32_t w : widgets) {
        if (enabled) EnableWidget(panel, W(w));
        else DisableWidget(panel, W(w));
    }
}

void SelectInGroup(IPanelControlData* panel, std::uint32_t chosen)
{
    for (const auto& g : kGroups) {
        if (std::find(g.begin(), g.end(), chosen) == g.end()) continue;
        std::vector<WidgetID> ids;
        for (std::uint32_t w : g) ids.push_back(W(w));
        SelectRadioInGroup(panel, W(chosen), ids.data(), static_cast<int32>(ids.size()));
    }
}

}  // namespace

// ---- The observer ----

void SetTableDialogDefaults(IPanelControlData* panel, ExcelImportState& excel)
{
    // Labels.
    Set(panel, {0x17A}, {0x181, 0x17B, 0x17C});
    FillStyles(panel, kRefreshes[0]);
    Set(panel, {0x182}, {0x183});
    Enable(panel, {0x182, 0x183}, false);
    // Splitting, empty rows, separating, unmerging.
    SelectInGroup(panel, 0x260);
    Set(panel, {0x188, 0x18A, 0x18D}, {0x189, 0x18B, 0x18C, 0x18E, 0x18F});
    // Widths and heights.
    Set(panel, {0x199, 0x19C, 0x19F, 0x1A2, 0x1A6}, {0x19A, 0x19B, 0x19D, 0x19E, 0x1A0, 0x1A1, 0x387, 0x1A3, 0x1A4, 0x1A5});
    Enable(panel, {0x1B0, 0x1AE, 0x388, 0x389, 0x38A, 0x1A7}, false);
    // The four match pages.
    for (const auto& [dropDown, box] : kPresets) {
        SelectDropDownIndex(panel, W(dropDown), 0);
        SetWidgetText(panel, W(box), PMString(kPresetPatterns[0]));
    }
    for (std::uint32_t r : {0x1BB, 0x1CE, 0x1E0, 0x1E6, 0x1FA}) SelectInGroup(panel, r);
    Set(panel, {}, {0x1C2, 0x1C3, 0x1C4, 0x1C5, 0x1D5, 0x1D7, 0x1D9, 0x1DB, 0x1DF, 0x1ED, 0x1EF, 0x1F1, 0x1F3, 0x201, 0x203, 0x205, 0x207});
    for (std::size_t k = 1; k < kRefreshes.size(); ++k) FillStyles(panel, kRefreshes[k]);
    Enable(panel, {0x1C6, 0x1C7, 0x1C8, 0x1C9, 0x1D6, 0x1D8, 0x1DA, 0x1DC, 0x1DE, 0x1EE, 0x1F0, 0x1F2, 0x1F4, 0x202, 0x204, 0x206, 0x208, 0x234}, false);
    // Rows by position.
    for (std::uint32_t r : {0x22B, 0x20C, 0x231}) SelectInGroup(panel, r);
    Set(panel, {}, {0x22F});
    Enable(panel, {0x230, 0x216, 0x212, 0x225}, false);
    Enable(panel, {0x20E, 0x231}, true);
    for (std::uint32_t box : {0x20D, 0x211, 0x215, 0x220, 0x221, 0x222, 0x223}) SetEditBoxRange(panel, W(box), 0, 10000);
    // Columns by position.
    for (std::uint32_t r : {0x236, 0x239}) SelectInGroup(panel, r);
    Enable(panel, {0x23A}, true);
    Enable(panel, {0x242, 0x23E, 0x246}, false);
    for (std::uint32_t box : {0x23C, 0x240, 0x244, 0x248, 0x24A, 0x24C, 0x24E}) SetEditBoxRange(panel, W(box), 0, 200);
    // Table style, Excel, duplicates.
    SelectInGroup(panel, 0x255);
    Utils<IDontShowAgainUtils> dontShowAgain;
    if (dontShowAgain) dontShowAgain->SetShowAgain(kExcelImportAlertID, kTrue);
    SetWidgetText(panel, W(0x25F), PMString(""));
    excel = ExcelImportState();
    Set(panel, {0x2F8}, {0x2F9});
}

TableDialogObserver::~TableDialogObserver() = default;

void TableDialogObserver::Attachments(bool attach)
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel) return;
    const auto each = [&](std::uint32_t widget, const PMIID& protocol) {
        if (attach) AttachWidgetObserver(panel.get(), W(widget), this, protocol);
        else DetachWidgetObserver(panel.get(), W(widget), this, protocol);
    };
    if (attach) AttachWidgetObserver(panel.get(), kSelectionListWidgetID, this, IID_ITREEVIEWCONTROLLER);
    else DetachWidgetObserver(panel.get(), kSelectionListWidgetID, this, IID_ITREEVIEWCONTROLLER);
    for (std::uint32_t b : ButtonWidgets()) each(b, IID_IBOOLEANCONTROLDATA);
    for (std::uint32_t t : TriStateWidgets()) each(t, IID_ITRISTATECONTROLDATA);
    for (const Refresh& r : kRefreshes) each(r.control, IID_IPANELCONTROLDATA);
    for (const auto& p : kPresets) each(p.first, IID_ISTRINGLISTCONTROLDATA);
}

void TableDialogObserver::AutoAttach()
{
    CSelectableDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (panel) SetTableDialogDefaults(panel.get(), fExcel);
    Attachments(true);
}

void TableDialogObserver::AutoDetach()
{
    CSelectableDialogObserver::AutoDetach();
    Attachments(false);
}

void TableDialogObserver::Update(const ClassID& change, ISubject* subject, const PMIID& protocol, void* changedBy)
{
    CSelectableDialogObserver::Update(change, subject, protocol, changedBy);
    InterfacePtr<IControlView> view(subject, UseDefaultIID());
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!view || !panel) return;
    const std::uint32_t widget = view->GetWidgetID().Get() - kGalleywarePrefix;
    IPanelControlData* p = panel.get();
    const bool on = change == kTrueStateMessage;

    if (protocol == IID_IPANELCONTROLDATA) {
        for (const Refresh& r : kRefreshes) {
            if (r.control == widget) FillStyles(p, r);
        }
        return;
    }
    if (protocol == IID_ISTRINGLISTCONTROLDATA) {
        for (const auto& [dropDown, box] : kPresets) {
            const int32 entry = GetDropDownIndex(p, W(dropDown));
            if (dropDown == widget && entry >= 0 && entry < 4) SetWidgetText(p, W(box), PMString(kPresetPatterns[entry]));
        }
        return;
    }
    if (protocol == IID_ITRISTATECONTROLDATA) {
        for (const Toggle& t : kToggles) {
            if (t.box != widget) continue;
            for (std::uint32_t w : t.widgets) {
                if (on) EnableWidget(p, W(w));
                else DisableWidget(p, W(w));
            }
        }
        if (!on) return;
        for (const auto& g : kGroups) {
            if (std::find(g.begin(), g.end(), widget) == g.end()) continue;
            std::vector<WidgetID> ids;
            for (std::uint32_t w : g) ids.push_back(W(w));
            HandleRadioGroupClick(p, W(widget), change, ids.data(), static_cast<int32>(ids.size()));
        }
        for (const SwitchEffect& e : kSwitchEffects) {
            if (e.widget != widget) continue;
            for (std::uint32_t w : e.enable) EnableWidget(p, W(w));
            for (std::uint32_t w : e.disable) DisableWidget(p, W(w));
            for (std::uint32_t w : e.disableAndOff) {
                DisableWidget(p, W(w));
                UncheckWidget(p, W(w), kFalse);
            }
        }
        return;
    }
    if (protocol != IID_IBOOLEANCONTROLDATA || !on) return;
    for (const SequenceButton& b : kSequenceButtons) {
        if (b.widget != widget) continue;
        RunInCommandSequence(
            [&] {
                const int32 result = b.run(p);
                if (b.views) InvalidateFrontDocumentViews();
                return static_cast<int>(result);
            },
            PMString(b.sequence));
        return;
    }
    switch (widget) {
    case kDuplicatesButton:
        RunInCommandSequence([&] { return static_cast<int>(DeleteDuplicateRowsOrColumns(p)); }, PMString("Table"));
        break;
    case kImportButton:
        RunInCommandSequence(
            [&] {
                const int32 result = ImportExcelSheets(fExcel);
                InvalidateFrontDocumentViews();
                return static_cast<int>(result);
            },
            PMString("Table"));
        break;
    case kChooseButton: ChooseExcelFiles(fExcel, p); break;
    case kListButton: ListSheetsOfChosenFiles(fExcel, p); break;
    default: break;  // +0x1AB does nothing
    }
}

CREATE_PMINTERFACE(TableDialogObserver, kTableDialogObserverImpl);
