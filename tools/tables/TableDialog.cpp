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
#include "common/ids/WidgetIDs.h"
#include "tools/tables/ContinuationLabels.h"
#include "tools/tables/ExcelImport.h"
#include "tools/tables/RowColumnOperations.h"
#include "tools/tables/SeparateTables.h"
#include "tools/tables/TableDialog.h"
#include "tools/tables/TableSplitting.h"
#include "tools/tables/TableTidying.h"
#include "tools/tables/WidthsAndHeights.h"

namespace {

// ---- Dialog creator, switcher, page list, panel creators ----

class TableDialogCreator final : public CDialogCreator {
public:
    using CDialogCreator::CDialogCreator;
    IDialog* CreateDialog() override
    {
        InterfacePtr<IApplication> app(GetExecutionContextSession()->QueryApplication());
        InterfacePtr<IDialogMgr> dialogs(app.get(), UseDefaultIID());
        if (!app || !dialogs) return nullptr;
        // The view resource is looked up by the current locale within this plug-in, so each locale
        // the dialog supports needs a resource reachable under this ID.
        const RsrcSpec spec{MLocaleSetting::GetLocale(), kGalleywarePluginID, kViewRsrcType, kTableDialogRsrcID, kTrue};
        return dialogs->CreateNewDialog(spec, IDialog::kMovableModal);
    }
    // The page order comes from a resource, not from the order of the creator classes below. The
    // index that the page list uses for a panel follows from it.
    RsrcID GetOrderedPanelsRsrcID() const override { return kTablePanelOrderRsrcID; }
    void GetOrderedPanelIDs(K2Vector<ClassID>& panelIDs) override { CDialogCreator::GetOrderedPanelIDs(kGalleywarePluginID, panelIDs); }
};
CREATE_PMINTERFACE(TableDialogCreator, kTableDialogCreatorImpl);

// Climbs from a widget inside the dialog to the ancestor that carries the switcher. The result
// holds a reference that the caller must release, which is why both callers put it straight into
// an InterfacePtr. Null when the widget has no parent interface or no switcher lies above it.
ISelectableDialogSwitcher* QuerySwitcherAbove(const IPMUnknown* widget)
{
    InterfacePtr<IWidgetParent> parent(widget, UseDefaultIID());
    return parent ? static_cast<ISelectableDialogSwitcher*>(parent->QueryParentFor(IID_ISELECTABLEDIALOGSWITCHER)) : nullptr;
}

// Rebuilds the page list of the switcher's dialog from its root.
void RebuildPageList(const ISelectableDialogSwitcher* switcher)
{
    // The switcher and the dialog's panel data sit on the same object, so the list can be found
    // from the switcher without climbing.
    InterfacePtr<IPanelControlData> panel(switcher, UseDefaultIID());
    IControlView* list = panel ? panel->FindWidget(kSelectionListWidgetID, 9999) : nullptr;
    InterfacePtr<ITreeViewMgr> tree(list, UseDefaultIID());
    // Makes the tree drop its rows and ask the adapter for their number again. A dialog without
    // the list is left as it is.
    if (tree) tree->ChangeRoot(kTrue);
}

class TableTreeViewDlgSwitcher final : public CSelectableDialogSwitcher {
public:
    using CSelectableDialogSwitcher::CSelectableDialogSwitcher;
    void LoadDialogPanels() override
    {
        // The base must load the panels first: the rebuilt list takes its row count from the
        // switcher's number of panels, and rebuilding earlier would count pages that are not there
        // yet.
        CSelectableDialogSwitcher::LoadDialogPanels();
        RebuildPageList(this);
    }
};
CREATE_PERSIST_PMINTERFACE(TableTreeViewDlgSwitcher, kTableTreeViewDlgSwitcherImpl);

// Supplies the page list with one row for each panel the switcher holds. It stores no count of its
// own, so the list is right only after a rebuild that follows a change of the panels. Without a
// switcher above it the list is empty.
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

// Draws the rows of the page list. It uses one row layout throughout and reads each title from the
// live panel, so a page's name is kept in its panel resource and not repeated here.
class TableTreeViewWidgetMgr final : public CTreeViewWidgetMgr {
public:
    explicit TableTreeViewWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}
    void RegisterStyles() override { RegisterStyleWidget(kTablePageRowStyle, kTablePageRowRsrcID, kGalleywarePluginID); }
    // The node makes no difference; the value must be the style registered in RegisterStyles, or
    // the tree has no widget to build the row from.
    int32 GetWidgetTypeForNode(const NodeID&) const override { return kTablePageRowStyle; }
    // The row shows the title of its page's panel.
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* row, int32) override
    {
        // The node's integer is the index of the row and of the panel alike: row 0 takes its title
        // from panel 0, row 11 from panel 11.
        const IntNodeID* n = NodeCast<IntNodeID>(node, kIntNodeIDType);
        InterfacePtr<ISelectableDialogSwitcher> switcher(QuerySwitcherAbove(this));
        // A node of another kind, or a list outside a switcher, leaves the row's text untouched
        // and still reports success.
        if (!n || !switcher) return kTrue;
        InterfacePtr<ITextControlData> title(switcher->GetDialogPanel(n->Get()), UseDefaultIID());
        if (title) SetNodeName(row, kTblPageRowTextWidgetID, title->GetDisplayString());
        return kTrue;
    }
};
CREATE_PMINTERFACE(TableTreeViewWidgetMgr, kTableTreeViewWidgetMgrImpl);

// One creator for each page, differing only in the panel resource. Page counts from 1 but the
// resource table from 0, so TablePanelCreator<3> returns kTablePageRsrcIDs[2]. Page 0 or a page
// past the table's end would read outside it.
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
// From here on the implementation ID is worked out from page 2's: page P uses
// kTablePanel2CreatorImpl plus P - 2, so page 3 is +1 and page 12 is +10. The ten IDs after page
// 2's must therefore stay reserved for these creators in this order; another implementation given
// one of them would collide.
CREATE_PMINTERFACE(TablePanel_3_Creator, ImplementationID(kTablePanel2CreatorImpl.Get() + 1));
CREATE_PMINTERFACE(TablePanel_4_Creator, ImplementationID(kTablePanel2CreatorImpl.Get() + 2));
CREATE_PMINTERFACE(TablePanel_5_Creator, ImplementationID(kTablePanel2CreatorImpl.Get() + 3));
CREATE_PMINTERFACE(TablePanel_6_Creator, ImplementationID(kTablePanel2CreatorImpl.Get() + 4));
CREATE_PMINTERFACE(TablePanel_7_Creator, ImplementationID(kTablePanel2CreatorImpl.Get() + 5));
CREATE_PMINTERFACE(TablePanel_8_Creator, ImplementationID(kTablePanel2CreatorImpl.Get() + 6));
CREATE_PMINTERFACE(TablePanel_9_Creator, ImplementationID(kTablePanel2CreatorImpl.Get() + 7));
CREATE_PMINTERFACE(TablePanel_10_Creator, ImplementationID(kTablePanel2CreatorImpl.Get() + 8));
CREATE_PMINTERFACE(TablePanel_11_Creator, ImplementationID(kTablePanel2CreatorImpl.Get() + 9));
CREATE_PMINTERFACE(TablePanel_12_Creator, ImplementationID(kTablePanel2CreatorImpl.Get() + 10));

// ---- The observer's tables ----

// Buttons whose handler runs in a command sequence.
struct SequenceButton {
    // The key by which Update finds the entry; it takes the first match, so a second entry for the
    // same button would not run.
    WidgetID widget;
    // Gets the whole dialog's panel, not one page, and reads its options from there. Its result is
    // handed on to the command sequence, with 0 for success.
    int32 (*run)(IPanelControlData*);
    // The name the command sequence is given.
    const char* sequence;
    bool views;  // refresh the document views after the handler
};

// Only the row option is read: whenever it is off, the table is split at the column. The two
// options form a group in kGroups, so switching one on turns the other off.
int32 SplitTable(IPanelControlData* panel)
{
    return IsWidgetChecked(panel, kTblSplitAtRowWidgetID) ? SplitTableAtCursorRow() : SplitTableAtCursorColumn();
}

// Both steps run within the one command sequence of the button. The transform comes first, so the
// tables are collected and separated afterwards; the code returned is that of the separation.
int32 SeparateAfterIdentity(IPanelControlData* panel)
{
    ApplyIdentityTransformToFirstSpread();
    return SeparateTablesFromText(panel);
}

// The size is part of the type. A new button needs the 22 raised, or the array does not compile; a
// size larger than the list leaves entries with a null handler. An entry here is enough to have
// the button both observed and dispatched, since ButtonWidgets and Update walk this array.
const std::array<SequenceButton, 22> kSequenceButtons{{
    {kTblAddLabelsButtonWidgetID, AddTableContinuationLabels, "Table", false},
    {kTblRemoveLabelsButtonWidgetID, RemoveTableContinuationLabels, "Table", false},
    {kTblUpdateLabelsButtonWidgetID, UpdateTableContinuationLabels, "Table", false},
    {kTblSplitButtonWidgetID, SplitTable, "Table", false},
    {kTblDeleteEmptyButtonWidgetID, DeleteEmptyRowsAndColumnsInScope, "Table", true},
    {kTblSeparateButtonWidgetID, SeparateAfterIdentity, "Table", false},
    {kTblFitWidthsButtonWidgetID, FitTableColumnWidths, "Table", true},
    {kTblFitHeightsButtonWidgetID, FitTableRowHeights, "Table", true},
    {kTblSetMaxRowHeightButtonWidgetID, SetMaxRowHeight, "Max Row Height", false},
    {kTblStyleCellsButtonWidgetID, StyleMatchingCells, "Table", true},
    {kTblDeleteRowsButtonWidgetID, DeleteMatchingRows, "Table", true},
    {kTblConvertRowsButtonWidgetID, ConvertMatchingRows, "Table", true},
    {kTblDeleteColumnsButtonWidgetID, DeleteMatchingColumns, "Table", true},
    {kTblStyleColumnsButtonWidgetID, StyleMatchingColumns, "Table", true},
    {kTblStyleTablesButtonWidgetID, StyleTablesOfMatchingCells, "Table", true},
    {kTblDeleteRowPositionsButtonWidgetID, DeleteRowsByPosition, "Table", true},
    {kTblConvertRowPositionsButtonWidgetID, ConvertRowsByPosition, "Table", true},
    {kTblDeleteColumnPositionsButtonWidgetID, DeleteColumnsByPosition, "Table", true},
    {kTblStyleColumnPositionsButtonWidgetID, StyleColumnsByPosition, "Table", true},
    {kTblApplyTableStyleButtonWidgetID, ApplyTableStyle, "Table", true},
    {kTblUnmergeButtonWidgetID, UnmergeAllCells, "Table", true},
    {kTblMergeButtonWidgetID, MergeSelectedCells, "Table", true},
}};

// Option groups: a switch-on of a member turns the others off.
const std::vector<std::vector<WidgetID>> kGroups{
    {kTblLabelsDocumentWidgetID, kTblLabelsStoryWidgetID, kTblLabelsSelectionWidgetID},
    {kTblLabelsArabicNumeralsWidgetID, kTblLabelsChineseNumeralsWidgetID},
    {kTblSplitAtRowWidgetID, kTblSplitAtColumnWidgetID},
    {kTblEmptyDocumentWidgetID, kTblEmptyStoryWidgetID, kTblEmptySelectionWidgetID},
    {kTblSeparateDocumentWidgetID, kTblSeparateStoryWidgetID, kTblSeparateSelectionWidgetID},
    {kTblWidthsDocumentWidgetID, kTblWidthsStoryWidgetID, kTblWidthsSelectionWidgetID},
    {kTblWidthOfFrameWidgetID, kTblWidthOfColumnWidgetID, kTblWidthGivenWidgetID},
    {kTblWidthsEqualWidgetID, kTblWidthsProportionalWidgetID, kTblWidthsEqualChangeWidgetID},
    {kTblHeightsDocumentWidgetID, kTblHeightsStoryWidgetID, kTblHeightsSelectionWidgetID},
    {kTblHeightsFillWidgetID, kTblHeightsResetWidgetID},
    {kTblCellsDocumentWidgetID, kTblCellsStoryWidgetID, kTblCellsSelectionWidgetID},
    {kTblRowsDocumentWidgetID, kTblRowsStoryWidgetID, kTblRowsSelectionWidgetID},
    {kTblRowsToHeaderWidgetID, kTblRowsToBodyWidgetID, kTblRowsToFooterWidgetID},
    {kTblColumnsDocumentWidgetID, kTblColumnsStoryWidgetID, kTblColumnsSelectionWidgetID},
    {kTblTablesDocumentWidgetID, kTblTablesStoryWidgetID, kTblTablesSelectionWidgetID},
    {kTblRowPositionsDocumentWidgetID, kTblRowPositionsStoryWidgetID, kTblRowPositionsSelectionWidgetID},
    {kTblRowPositionsFirstWidgetID, kTblRowPositionsLastWidgetID, kTblRowPositionsNumberWidgetID,
     kTblRowPositionsBlocksWidgetID},
    {kTblRowPositionsToHeaderWidgetID, kTblRowPositionsToBodyWidgetID, kTblRowPositionsToFooterWidgetID},
    {kTblColumnPositionsDocumentWidgetID, kTblColumnPositionsStoryWidgetID, kTblColumnPositionsSelectionWidgetID},
    {kTblColumnPositionsFirstWidgetID, kTblColumnPositionsLastWidgetID, kTblColumnPositionsNumberWidgetID,
     kTblColumnPositionsBlocksWidgetID},
    {kTblTableStyleDocumentWidgetID, kTblTableStyleStoryWidgetID, kTblTableStyleSelectionWidgetID},
    {kTblUnmergeDocumentWidgetID, kTblUnmergeStoryWidgetID, kTblUnmergeSelectionWidgetID},
    {kTblDuplicateRowsWidgetID, kTblDuplicateColumnsWidgetID},
};

// Switch-on effects beyond the group: widgets enabled, disabled, and disabled and turned off.
struct SwitchEffect {
    // The option whose switch-on starts the effect. Switching it off has no effect of its own; the
    // option that takes its place must put the widgets right.
    WidgetID widget;
    // Applied in this order, so a widget named in two lists ends as the later one says.
    std::vector<WidgetID> enable, disable, disableAndOff;
};
// Since effects run on switch-on only, each member of a position group enables its own unit and
// disables the other three. The first rows cannot become footer rows, as MakeFooterRows leaves a
// range from the top of the body unchanged, so that choice also turns the footer option off; the
// last rows do the same to the header option. Number and blocks enable both again. Leaving one
// unit out of a member's list would keep it live beside the chosen one.
const std::vector<SwitchEffect> kSwitchEffects{
    {kTblWidthOfFrameWidgetID, {}, {kTblWidthUnitWidgetID, kTblWidthWidgetID}, {}},
    {kTblWidthOfColumnWidgetID, {}, {kTblWidthUnitWidgetID, kTblWidthWidgetID}, {}},
    {kTblWidthGivenWidgetID, {kTblWidthUnitWidgetID, kTblWidthWidgetID}, {}, {}},
    {kTblHeightsFillWidgetID, {kTblThresholdLabelWidgetID}, {}, {}},
    {kTblHeightsResetWidgetID, {}, {kTblThresholdLabelWidgetID}, {}},
    {kTblRowPositionsFirstWidgetID,
     {kTblRowPositionsFirstUnitWidgetID, kTblRowPositionsToHeaderWidgetID},
     {kTblRowPositionsLastUnitWidgetID, kTblRowPositionsNumberUnitWidgetID, kTblRowPositionsBlocksUnitWidgetID},
     {kTblRowPositionsToFooterWidgetID}},
    {kTblRowPositionsLastWidgetID,
     {kTblRowPositionsLastUnitWidgetID, kTblRowPositionsToFooterWidgetID},
     {kTblRowPositionsFirstUnitWidgetID, kTblRowPositionsNumberUnitWidgetID, kTblRowPositionsBlocksUnitWidgetID},
     {kTblRowPositionsToHeaderWidgetID}},
    {kTblRowPositionsNumberWidgetID,
     {kTblRowPositionsNumberUnitWidgetID, kTblRowPositionsToFooterWidgetID, kTblRowPositionsToHeaderWidgetID},
     {kTblRowPositionsFirstUnitWidgetID, kTblRowPositionsLastUnitWidgetID, kTblRowPositionsBlocksUnitWidgetID},
     {}},
    {kTblRowPositionsBlocksWidgetID,
     {kTblRowPositionsBlocksUnitWidgetID, kTblRowPositionsToFooterWidgetID, kTblRowPositionsToHeaderWidgetID},
     {kTblRowPositionsFirstUnitWidgetID, kTblRowPositionsLastUnitWidgetID, kTblRowPositionsNumberUnitWidgetID},
     {}},
    {kTblColumnPositionsFirstWidgetID,
     {kTblColumnPositionsFirstUnitWidgetID},
     {kTblColumnPositionsLastUnitWidgetID, kTblColumnPositionsNumberUnitWidgetID, kTblColumnPositionsBlocksUnitWidgetID},
     {}},
    {kTblColumnPositionsLastWidgetID,
     {kTblColumnPositionsLastUnitWidgetID},
     {kTblColumnPositionsFirstUnitWidgetID, kTblColumnPositionsNumberUnitWidgetID, kTblColumnPositionsBlocksUnitWidgetID},
     {}},
    {kTblColumnPositionsNumberWidgetID,
     {kTblColumnPositionsNumberUnitWidgetID},
     {kTblColumnPositionsFirstUnitWidgetID, kTblColumnPositionsLastUnitWidgetID, kTblColumnPositionsBlocksUnitWidgetID},
     {}},
    {kTblColumnPositionsBlocksWidgetID,
     {kTblColumnPositionsBlocksUnitWidgetID},
     {kTblColumnPositionsFirstUnitWidgetID, kTblColumnPositionsLastUnitWidgetID, kTblColumnPositionsNumberUnitWidgetID},
     {}},
};

// Check boxes that enable their widgets when on and disable them when off.
struct Toggle {
    // Unlike a SwitchEffect, a toggle acts on both changes of its box, so one entry covers
    // enabling and disabling.
    WidgetID box;
    // Their contents are kept while the box is off; only their enabled state follows it.
    std::vector<WidgetID> widgets;
};
// The row-height box governs the button as well as the number, so the height cannot be set from
// the dialog while the box is off. The other entries govern drop-downs or the two numeral options.
const std::vector<Toggle> kToggles{
    {kTblLabelsNumberWidgetID, {kTblLabelsArabicNumeralsWidgetID, kTblLabelsChineseNumeralsWidgetID}},
    {kTblMaxRowHeightOnWidgetID,
     {kTblMaxRowHeightUnitWidgetID, kTblMaxRowHeightWidgetID, kTblSetMaxRowHeightButtonWidgetID}},
    {kTblCellsByParaStyleWidgetID, {kTblCellsParaStyleWidgetID}},
    {kTblCellsByCharStyleWidgetID, {kTblCellsCharStyleWidgetID}},
    {kTblCellsByTableStyleWidgetID, {kTblCellsTableStyleWidgetID}},
    {kTblCellsByCellStyleWidgetID, {kTblCellsCellStyleWidgetID}},
    {kTblRowsByParaStyleWidgetID, {kTblRowsParaStyleWidgetID}},
    {kTblRowsByCharStyleWidgetID, {kTblRowsCharStyleWidgetID}},
    {kTblRowsByTableStyleWidgetID, {kTblRowsTableStyleWidgetID}},
    {kTblRowsByCellStyleWidgetID, {kTblRowsCellStyleWidgetID}},
    {kTblRowsConvertWithStyleWidgetID, {kTblRowsConvertStyleWidgetID}},
    {kTblColumnsByParaStyleWidgetID, {kTblColumnsParaStyleWidgetID}},
    {kTblColumnsByCharStyleWidgetID, {kTblColumnsCharStyleWidgetID}},
    {kTblColumnsByTableStyleWidgetID, {kTblColumnsTableStyleWidgetID}},
    {kTblColumnsByCellStyleWidgetID, {kTblColumnsCellStyleWidgetID}},
    {kTblTablesByParaStyleWidgetID, {kTblTablesParaStyleWidgetID}},
    {kTblTablesByCharStyleWidgetID, {kTblTablesCharStyleWidgetID}},
    {kTblTablesByTableStyleWidgetID, {kTblTablesTableStyleWidgetID}},
    {kTblTablesByCellStyleWidgetID, {kTblTablesCellStyleWidgetID}},
    {kTblRowPositionsConvertWithStyleWidgetID, {kTblRowPositionsConvertStyleWidgetID}},
};

// Style-list refresh controls and the drop-downs they refill.
struct Refresh {
    // Reports through the panel protocol and not as a button, so it belongs here and not in
    // ButtonWidgets.
    WidgetID control;
    // The style group that the drop-downs are filled from.
    PMIID group;
    // Picks the filling helper: true for FillStyleGroupDropDown, false for FillStyleDropDown,
    // which serves paragraph and character styles.
    bool groupList;  // table, cell and object styles
    std::vector<WidgetID> lists;
};
// One control can serve drop-downs on several pages; the cell-style control refills nine. A new
// style drop-down must be added to its entry, because the defaults and the refresh both fill just
// the lists named here.
const std::vector<Refresh> kRefreshes{
    {kTblLabelsRefreshStylesWidgetID, kObjectStyleGroupIID, true, {kTblLabelsObjectStyleWidgetID}},
    {kTblRefreshCharStylesWidgetID,
     kCharStyleGroupIID,
     false,
     {kTblCellsCharStyleWidgetID, kTblRowsCharStyleWidgetID, kTblColumnsCharStyleWidgetID, kTblTablesCharStyleWidgetID}},
    {kTblRefreshParaStylesWidgetID,
     kParaStyleGroupIID,
     false,
     {kTblCellsParaStyleWidgetID, kTblRowsParaStyleWidgetID, kTblColumnsParaStyleWidgetID, kTblTablesParaStyleWidgetID}},
    {kTblRefreshTableStylesWidgetID,
     kTableStyleGroupIID,
     true,
     {kTblCellsTableStyleWidgetID, kTblRowsTableStyleWidgetID, kTblColumnsTableStyleWidgetID, kTblTablesTableStyleWidgetID,
      kTblTablesApplyStyleWidgetID, kTblTableStyleListWidgetID}},
    {kTblRefreshCellStylesWidgetID,
     kCellStyleGroupIID,
     true,
     {kTblCellsCellStyleWidgetID, kTblCellsApplyStyleWidgetID, kTblRowsCellStyleWidgetID, kTblRowsConvertStyleWidgetID,
      kTblColumnsCellStyleWidgetID, kTblColumnsApplyStyleWidgetID, kTblTablesCellStyleWidgetID,
      kTblRowPositionsConvertStyleWidgetID, kTblColumnPositionsApplyStyleWidgetID}},
};

// Pattern presets: drop-down → text box.
const std::vector<std::pair<WidgetID, WidgetID>> kPresets{{kTblCellsPresetsWidgetID, kTblCellsPatternWidgetID},
                                                          {kTblRowsPresetsWidgetID, kTblRowsPatternWidgetID},
                                                          {kTblColumnsPresetsWidgetID, kTblColumnsPatternWidgetID},
                                                          {kTblTablesPresetsWidgetID, kTblTablesPatternWidgetID}};
// Indexed by the entry chosen in a preset drop-down, so the order must match the items of all four
// drop-downs. Entry 0 is also the default on opening. The limit of 4 in Update is this array's
// length and must change with it. The doubled backslashes are C++ escapes: entry 2 puts \d+ into
// the text box.
const char* const kPresetPatterns[] = {".+", "~K+", "\\d+", "[\\l\\u]+"};

// Every check box and radio button the observer listens to.
std::vector<WidgetID> TriStateWidgets()
{
    std::vector<WidgetID> out;
    for (const auto& g : kGroups) out.insert(out.end(), g.begin(), g.end());
    for (const Toggle& t : kToggles) out.push_back(t.box);
    // A widget that is both a group member and a toggle box must be listed once, or it would be
    // attached twice. Sorting comes first because unique removes only neighbouring duplicates.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<WidgetID> ButtonWidgets()
{
    std::vector<WidgetID> out;
    // The table's buttons come in by themselves; a button with a branch of its own in Update has
    // to be named in the second list, or its presses never arrive.
    for (const SequenceButton& b : kSequenceButtons) out.push_back(b.widget);
    // Deleting duplicates runs in a sequence that refreshes no view; the column-widths button does nothing.
    for (WidgetID b : {kTblDeleteDuplicatesButtonWidgetID, kTblImportButtonWidgetID, kTblChooseWorkbooksButtonWidgetID,
                       kTblListSheetsButtonWidgetID, kTblColumnWidthsButtonWidgetID}) {
        out.push_back(b);
    }
    return out;
}

// Refills every drop-down of one entry. The defaults and the refresh controls share it, so a list
// is built in the same way on opening and on request.
void FillStyles(IPanelControlData* panel, const Refresh& r)
{
    for (WidgetID list : r.lists) {
        if (r.groupList) FillStyleGroupDropDown(panel, list, r.group, UID());
        else FillStyleDropDown(panel, list, r.group, UID());
    }
}

// Turns the first list on and then the second off. It knows nothing of groups or toggles: the
// caller must name every member of a group and set the enabled states separately. A widget in both
// lists ends off.
void Set(IPanelControlData* panel, std::initializer_list<WidgetID> on, std::initializer_list<WidgetID> off)
{
    for (WidgetID w : on) CheckWidget(panel, w, kFalse);
    for (WidgetID w : off) UncheckWidget(panel, w, kFalse);
}

// Changes only whether the widgets can be used, not whether they are on or what they contain.
void Enable(IPanelControlData* panel, std::initializer_list<WidgetID> widgets, bool enabled)
{
    for (WidgetID w : widgets) {
        if (enabled) EnableWidget(panel, w);
        else DisableWidget(panel, w);
    }
}

// Turns one option on and the rest of its group off, with the members taken from kGroups, so a
// member added there needs no change in the callers. An option that is in no group is left as it
// is.
void SelectInGroup(IPanelControlData* panel, WidgetID chosen)
{
    for (const auto& g : kGroups) {
        if (std::find(g.begin(), g.end(), chosen) == g.end()) continue;
        // kGroups is constant, so the members are copied to a local array whose address and length
        // are passed on.
        std::vector<WidgetID> ids;
        for (WidgetID w : g) ids.push_back(w);
        SelectRadioInGroup(panel, chosen, ids.data(), static_cast<int32>(ids.size()));
    }
}

}  // namespace

// ---- The observer ----

void SetTableDialogDefaults(IPanelControlData* panel, ExcelImportState& excel)
{
    // Labels.
    Set(panel, {kTblLabelsDocumentWidgetID},
        {kTblLabelsNumberWidgetID, kTblLabelsStoryWidgetID, kTblLabelsSelectionWidgetID});
    // Entry 0 holds the label page's object-style list; the loop for the match pages starts at
    // entry 1, so together they fill each entry once.
    FillStyles(panel, kRefreshes[0]);
    Set(panel, {kTblLabelsArabicNumeralsWidgetID}, {kTblLabelsChineseNumeralsWidgetID});
    // The numbering box was turned off above, so its two options must start disabled, with Arabic
    // already chosen for when the box is switched on.
    Enable(panel, {kTblLabelsArabicNumeralsWidgetID, kTblLabelsChineseNumeralsWidgetID}, false);
    // Splitting, empty rows, separating, unmerging.
    SelectInGroup(panel, kTblUnmergeDocumentWidgetID);
    // Three groups are set in one call, so the second list has to name each of their other
    // members; one left out would keep its earlier state beside the default.
    Set(panel, {kTblSplitAtRowWidgetID, kTblEmptyDocumentWidgetID, kTblSeparateDocumentWidgetID},
        {kTblSplitAtColumnWidgetID, kTblEmptyStoryWidgetID, kTblEmptySelectionWidgetID, kTblSeparateStoryWidgetID,
         kTblSeparateSelectionWidgetID});
    // Widths and heights.
    Set(panel,
        {kTblWidthsDocumentWidgetID, kTblWidthOfFrameWidgetID, kTblWidthsEqualWidgetID, kTblHeightsDocumentWidgetID,
         kTblHeightsResetWidgetID},
        {kTblWidthsStoryWidgetID, kTblWidthsSelectionWidgetID, kTblWidthOfColumnWidgetID, kTblWidthGivenWidgetID,
         kTblWidthsProportionalWidgetID, kTblWidthsEqualChangeWidgetID, kTblMaxRowHeightOnWidgetID, kTblHeightsStoryWidgetID,
         kTblHeightsSelectionWidgetID, kTblHeightsFillWidgetID});
    // The defaults are frame width, no maximum row height and reset heights, so the widgets of the
    // other choices start disabled. This has to be spelled out because AutoAttach attaches the
    // observer to the options only afterwards, and kSwitchEffects and kToggles are not run for
    // these settings.
    Enable(panel,
           {kTblWidthUnitWidgetID, kTblWidthWidgetID, kTblMaxRowHeightUnitWidgetID, kTblMaxRowHeightWidgetID,
            kTblSetMaxRowHeightButtonWidgetID, kTblThresholdLabelWidgetID},
           false);
    // The four match pages.
    for (const auto& [dropDown, box] : kPresets) {
        // Choosing the entry by code does not pass through the preset branch of Update here, so
        // the text box gets the pattern of entry 0 separately. Without that the two could disagree
        // on opening.
        SelectDropDownIndex(panel, dropDown, 0);
        SetWidgetText(panel, box, PMString(kPresetPatterns[0]));
    }
    for (WidgetID r : {kTblCellsDocumentWidgetID, kTblRowsDocumentWidgetID, kTblRowsToHeaderWidgetID,
                       kTblColumnsDocumentWidgetID, kTblTablesDocumentWidgetID})
        SelectInGroup(panel, r);
    // With the style boxes off, the drop-downs they govern are disabled further down. A new box in
    // kToggles needs both steps, or its page opens with a usable list beside a box that is off.
    Set(panel, {},
        {kTblCellsByParaStyleWidgetID, kTblCellsByCharStyleWidgetID, kTblCellsByTableStyleWidgetID,
         kTblCellsByCellStyleWidgetID, kTblRowsByParaStyleWidgetID, kTblRowsByCharStyleWidgetID,
         kTblRowsByTableStyleWidgetID, kTblRowsByCellStyleWidgetID, kTblRowsConvertWithStyleWidgetID,
         kTblColumnsByParaStyleWidgetID, kTblColumnsByCharStyleWidgetID, kTblColumnsByTableStyleWidgetID,
         kTblColumnsByCellStyleWidgetID, kTblTablesByParaStyleWidgetID, kTblTablesByCharStyleWidgetID,
         kTblTablesByTableStyleWidgetID, kTblTablesByCellStyleWidgetID});
    // Filling on every opening picks up styles that were added or removed since the last one.
    for (std::size_t k = 1; k < kRefreshes.size(); ++k) FillStyles(panel, kRefreshes[k]);
    Enable(panel,
           {kTblCellsParaStyleWidgetID, kTblCellsCharStyleWidgetID, kTblCellsTableStyleWidgetID, kTblCellsCellStyleWidgetID,
            kTblRowsParaStyleWidgetID, kTblRowsCharStyleWidgetID, kTblRowsTableStyleWidgetID, kTblRowsCellStyleWidgetID,
            kTblRowsConvertStyleWidgetID, kTblColumnsParaStyleWidgetID, kTblColumnsCharStyleWidgetID,
            kTblColumnsTableStyleWidgetID, kTblColumnsCellStyleWidgetID, kTblTablesParaStyleWidgetID,
            kTblTablesCharStyleWidgetID, kTblTablesTableStyleWidgetID, kTblTablesCellStyleWidgetID, kTblTablesNoteWidgetID},
           false);
    // Rows by position.
    for (WidgetID r : {kTblRowPositionsDocumentWidgetID, kTblRowPositionsFirstWidgetID, kTblRowPositionsToHeaderWidgetID})
        SelectInGroup(panel, r);
    // Goes with the disabling of the conversion's style list in the next call.
    Set(panel, {}, {kTblRowPositionsConvertWithStyleWidgetID});
    Enable(panel,
           {kTblRowPositionsConvertStyleWidgetID, kTblRowPositionsNumberUnitWidgetID, kTblRowPositionsLastUnitWidgetID,
            kTblRowPositionsBlocksUnitWidgetID},
           false);
    // Choosing the last rows disables both of these, so they are enabled here in case an earlier
    // opening left them that way.
    Enable(panel, {kTblRowPositionsFirstUnitWidgetID, kTblRowPositionsToHeaderWidgetID}, true);
    // The same limits go to the three single-number modes and the four block values. Zero lies
    // within them, so a box can hold a number that makes no range; BuildPositionRanges answers
    // such a choice with kStop.
    for (WidgetID box : {kTblRowPositionsFirstNWidgetID, kTblRowPositionsLastNWidgetID, kTblRowPositionsNumberNWidgetID,
                         kTblRowPositionsBlockStartWidgetID, kTblRowPositionsBlockSkipWidgetID,
                         kTblRowPositionsBlockTakeWidgetID, kTblRowPositionsBlockKeepAtEndWidgetID})
        SetEditBoxRange(panel, box, 0, 10000);
    // Columns by position.
    for (WidgetID r : {kTblColumnPositionsDocumentWidgetID, kTblColumnPositionsFirstWidgetID}) SelectInGroup(panel, r);
    // Restores the unit of the default mode, which each of the other three column modes disables.
    Enable(panel, {kTblColumnPositionsFirstUnitWidgetID}, true);
    Enable(
        panel,
        {kTblColumnPositionsNumberUnitWidgetID, kTblColumnPositionsLastUnitWidgetID, kTblColumnPositionsBlocksUnitWidgetID},
        false);
    // Columns take 200 as the upper limit where rows take 10000.
    for (WidgetID box :
         {kTblColumnPositionsFirstNWidgetID, kTblColumnPositionsLastNWidgetID, kTblColumnPositionsNumberNWidgetID,
          kTblColumnPositionsBlockStartWidgetID, kTblColumnPositionsBlockSkipWidgetID, kTblColumnPositionsBlockTakeWidgetID,
          kTblColumnPositionsBlockKeepAtEndWidgetID})
        SetEditBoxRange(panel, box, 0, 200);
    // Table style, Excel, duplicates.
    SelectInGroup(panel, kTblTableStyleDocumentWidgetID);
    Utils<IDontShowAgainUtils> dontShowAgain;
    // Lets the import alert appear again after each opening, even when the user had asked not to
    // see it any more.
    if (dontShowAgain) dontShowAgain->SetShowAgain(kExcelImportAlertID, kTrue);
    SetWidgetText(panel, kTblExcelStatusWidgetID, PMString(""));
    // A fresh state replaces the choices of an earlier opening, in step with the status text
    // emptied above; otherwise an import could use files the dialog no longer shows.
    excel = ExcelImportState();
    Set(panel, {kTblDuplicateRowsWidgetID}, {kTblDuplicateColumnsWidgetID});
}

TableDialogObserver::~TableDialogObserver() = default;

// Attaches or detaches the whole set in one walk, so that what was attached is also what gets
// detached. The protocol given for a widget decides which branch of Update receives its changes,
// so a widget moved to another list changes its handling too. Without a panel nothing is done.
void TableDialogObserver::Attachments(bool attach)
{
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    if (!panel) return;
    const auto each = [&](WidgetID widget, const PMIID& protocol) {
        if (attach) AttachWidgetObserver(panel.get(), widget, this, protocol);
        else DetachWidgetObserver(panel.get(), widget, this, protocol);
    };
    // Update has no branch for this protocol: changes of the page list are left to the base class,
    // which Update calls first.
    if (attach) AttachWidgetObserver(panel.get(), kSelectionListWidgetID, this, IID_ITREEVIEWCONTROLLER);
    else DetachWidgetObserver(panel.get(), kSelectionListWidgetID, this, IID_ITREEVIEWCONTROLLER);
    for (WidgetID b : ButtonWidgets()) each(b, IID_IBOOLEANCONTROLDATA);
    for (WidgetID t : TriStateWidgets()) each(t, IID_ITRISTATECONTROLDATA);
    // A refresh control is observed through its panel data, which keeps its changes apart from
    // those of the operation buttons.
    for (const Refresh& r : kRefreshes) each(r.control, IID_IPANELCONTROLDATA);
    for (const auto& p : kPresets) each(p.first, IID_ISTRINGLISTCONTROLDATA);
}

void TableDialogObserver::AutoAttach()
{
    CSelectableDialogObserver::AutoAttach();
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    // The defaults come before the attachment. In the other order each option set here could come
    // back through Update and start group and switch effects while the dialog is only half set up.
    if (panel) SetTableDialogDefaults(panel.get(), fExcel);
    Attachments(true);
}

void TableDialogObserver::AutoDetach()
{
    CSelectableDialogObserver::AutoDetach();
    // Detaches by the same lists that AutoAttach used, so they must not change while the dialog is
    // open.
    Attachments(false);
}

// Receives every change of the attached widgets. The base class goes first, then the protocol
// selects one branch: refresh controls, presets, options, or buttons. Each of the first three
// returns at its end, so an option never reaches the button handling.
void TableDialogObserver::Update(const ClassID& change, ISubject* subject, const PMIID& protocol, void* changedBy)
{
    CSelectableDialogObserver::Update(change, subject, protocol, changedBy);
    InterfacePtr<IControlView> view(subject, UseDefaultIID());
    InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
    // A change whose subject is not a widget has no ID to look up and ends here.
    if (!view || !panel) return;
    const WidgetID widget = view->GetWidgetID();
    IPanelControlData* p = panel.get();
    // The message that marks both an option switched on and a button pressed.
    const bool on = change == kTrueStateMessage;

    if (protocol == IID_IPANELCONTROLDATA) {
        for (const Refresh& r : kRefreshes) {
            if (r.control == widget) FillStyles(p, r);
        }
        return;
    }
    if (protocol == IID_ISTRINGLISTCONTROLDATA) {
        for (const auto& [dropDown, box] : kPresets) {
            const int32 entry = GetDropDownIndex(p, dropDown);
            // The entry must lie from 0 to 3 to index the patterns; with nothing chosen the index
            // falls outside and the text box keeps what it has. The widget test confines the
            // change to the page whose drop-down was used.
            if (dropDown == widget && entry >= 0 && entry < 4) SetWidgetText(p, box, PMString(kPresetPatterns[entry]));
        }
        return;
    }
    if (protocol == IID_ITRISTATECONTROLDATA) {
        // Toggles come before the test for switch-on because they must also react when their box
        // goes off.
        for (const Toggle& t : kToggles) {
            if (t.box != widget) continue;
            for (WidgetID w : t.widgets) {
                if (on) EnableWidget(p, w);
                else DisableWidget(p, w);
            }
        }
        // Groups and effects answer a switch-on only. When the group handling turns the other
        // members off, the changes this may send back end here and do not start another round.
        if (!on) return;
        for (const auto& g : kGroups) {
            if (std::find(g.begin(), g.end(), widget) == g.end()) continue;
            std::vector<WidgetID> ids;
            for (WidgetID w : g) ids.push_back(w);
            // Turns the other members off, so that a handler reading the group finds one choice.
            HandleRadioGroupClick(p, widget, change, ids.data(), static_cast<int32>(ids.size()));
        }
        // Runs after the group handling, when the option chosen before is already off, and brings
        // the dependent widgets in line with the new one.
        for (const SwitchEffect& e : kSwitchEffects) {
            if (e.widget != widget) continue;
            for (WidgetID w : e.enable) EnableWidget(p, w);
            for (WidgetID w : e.disable) DisableWidget(p, w);
            for (WidgetID w : e.disableAndOff) {
                DisableWidget(p, w);
                // Disabling alone would leave the option checked, and handlers that read the check
                // mark would still act on it. Example: with the last rows and the footer
                // conversion chosen, a switch to the first rows disables the footer option and
                // clears it, so no conversion is chosen until the user picks one.
                UncheckWidget(p, w, kFalse);
            }
        }
        return;
    }
    // Only presses go on from here; the release of a button and changes of other protocols, such
    // as the page list's, are dropped.
    if (protocol != IID_IBOOLEANCONTROLDATA || !on) return;
    for (const SequenceButton& b : kSequenceButtons) {
        if (b.widget != widget) continue;
        // The handler runs inside the sequence so that its commands belong together and a failure
        // can take them all back.
        RunInCommandSequence(
            [&] {
                // The result is held while the views are refreshed, so the refresh happens after a
                // failure as well and does not hide the handler's code from the sequence.
                const int32 result = b.run(p);
                if (b.views) InvalidateFrontDocumentViews();
                return static_cast<int>(result);
            },
            PMString(b.sequence));
        // Leaves before the chain below, which serves just the buttons that are not in the table.
        return;
    }
    if (widget == kTblDeleteDuplicatesButtonWidgetID) {
        RunInCommandSequence([&] { return static_cast<int>(DeleteDuplicateRowsOrColumns(p)); }, PMString("Table"));
    } else if (widget == kTblImportButtonWidgetID) {
        // Import has its own branch because it works from fExcel, while the handlers in
        // kSequenceButtons receive only the panel.
        RunInCommandSequence(
            [&] {
                const int32 result = ImportExcelSheets(fExcel);
                InvalidateFrontDocumentViews();
                return static_cast<int>(result);
            },
            PMString("Table"));
    } else if (widget == kTblChooseWorkbooksButtonWidgetID) {
        // Choosing workbooks and listing their sheets run outside a command sequence. Both work on
        // fExcel, which carries the choice from one press to the next until the import uses it;
        // opening the dialog again resets it.
        ChooseExcelFiles(fExcel, p);
    } else if (widget == kTblListSheetsButtonWidgetID) {
        ListSheetsOfChosenFiles(fExcel, p);
    }
}

CREATE_PMINTERFACE(TableDialogObserver, kTableDialogObserverImpl);
