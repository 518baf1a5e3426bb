// Resource declarations of the table toolbox: the dialog creator and its service, the switcher with its page
// list, the twelve pages and the page-list rows.
#include "host/core/HostIDs.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/plugin/PlugIn.h"
#include "host/plugin/WidgetResources.h"
#include "host/styles/IStyleListData.h"
#include "host/base/IPMStream.h"
#include "host/ui/SelectableDialog.h"
#include "common/ids/GalleywareID.h"
#include "common/ids/TableToolIDs.h"
#include "common/ids/WidgetIDs.h"

namespace {

using namespace host::rsrc;

// Widgets placed one under another on a page.
class Page {
public:
    // The qualification is required: inside the class, plain Button means this two-argument
    // member, which hides the host's function, and the three-argument call would not compile.
    // CheckBox, RadioButton and the others have names of their own and need none.
    WidgetDef Button(WidgetID id, const char* label) { return host::rsrc::Button(id, label, Next(200)); }
    WidgetDef Check(WidgetID id, const char* label) { return CheckBox(id, label, Next(200)); }
    WidgetDef Radio(WidgetID id, const char* label) { return RadioButton(id, label, Next(200)); }
    WidgetDef Text(WidgetID id, const char* text) { return TextEdit(id, text, Next(200)); }
    // The lower bound is fixed at 0, so callers choose just the starting value and the maximum. A
    // field that starts at 1, such as a row count, can therefore still be set to 0.
    WidgetDef Number(WidgetID id, double value, double max) { return NumberEdit(id, value, 0, max, Next(100)); }
    WidgetDef Label(WidgetID id, const char* text) { return StaticText(id, text, Next(200)); }
    // Differs from GroupStyles in the widget class alone. The match pages use this one for
    // paragraph and character styles, and GroupStyles for table and cell styles.
    WidgetDef Styles(WidgetID id) { return WidgetDef{kStyleDropDownWidgetBoss, id, "", Next(200)}; }
    WidgetDef GroupStyles(WidgetID id) { return WidgetDef{kStyleGroupDropDownWidgetBoss, id, "", Next(200)}; }
    WidgetDef Refresh(WidgetID id, const char* label)
    {
        // Builds an ordinary button first, then replaces its class, so the button keeps its ID,
        // label and bounds but behaves as kRefreshButtonWidgetBoss defines.
        return WithClass(host::rsrc::Button(id, label, Next(100)), kRefreshButtonWidgetBoss);
    }
    WidgetDef Presets(WidgetID id)
    {
        // The four match pages all get their presets here, so a change to these entries reaches
        // each of them.
        return DropDown(id, {"Any text", "CJK characters", "Digits", "Latin letters"}, 0, Next(150));
    }

private:
    // Hands out the bounds of the next row and moves on, so each call uses up a row and widgets
    // appear from top to bottom in the order of the calls. The pages rely on braced lists being
    // evaluated left to right, which the language guarantees; the same calls written as ordinary
    // function arguments could come out in another order.
    PMRect Next(double width)
    {
        // Edges are left, top, right, bottom. With a width of 200 the first widget gets (10, 10,
        // 210, 30) and the second (10, 34, 210, 54).
        const PMRect r(10, fY, 10 + width, fY + 20);
        // A step of 24 under a height of 20 leaves a gap of 4 between rows.
        fY += 24;
        return r;
    }
    // Top edge of the next row. Nothing resets it, so every page of the dialog needs a Page object
    // of its own.
    double fY = 10;
};

// The panel size is fixed and not computed from the children. A page's n-th widget ends at 24n +
// 6, so 37 widgets fit (the last ends at 894) and a 38th would pass the bottom edge at 900. The
// longest pages now have 25 widgets and end at 606.
WidgetDef PagePanel(WidgetID panelWidget, const char* title, std::vector<WidgetDef> children)
{
    return Panel(kPanelWidgetBoss, panelWidget, title, {0, 0, 420, 900}, std::move(children));
}

// Works in two stages: first it fills one widget list per page, then a single loop at the end
// turns each list into a view plus a creator class. The page index joins everything: the lists,
// titles, panel widget IDs, resource IDs and class IDs all have to agree on it, so inserting or
// moving a page means changing each of them.
void DeclarePages(ResourceTable& t)
{
    // Indexes 0 to 2 and 7 to 11 are filled by the separate blocks, 3 to 6 by the loop over the
    // match pages.
    std::vector<WidgetDef> pages[12];
    {
        // Each block has its own scope and its own Page, so the layout starts again at the top.
        Page p;
        pages[0] = {p.Radio(kTblLabelsDocumentWidgetID, "Document"),
                    p.Radio(kTblLabelsStoryWidgetID, "Story"),
                    p.Radio(kTblLabelsSelectionWidgetID, "Selection"),
                    p.GroupStyles(kTblLabelsObjectStyleWidgetID),
                    p.Refresh(kTblLabelsRefreshStylesWidgetID, "Refresh"),
                    p.Text(kTblLabelsTextWidgetID, "Continued"),
                    p.Check(kTblLabelsNumberWidgetID, "Number"),
                    p.Radio(kTblLabelsArabicNumeralsWidgetID, "1, 2, 3"),
                    p.Radio(kTblLabelsChineseNumeralsWidgetID, "一, 二, 三"),
                    p.Button(kTblAddLabelsButtonWidgetID, "Add labels"),
                    p.Button(kTblRemoveLabelsButtonWidgetID, "Remove labels"),
                    p.Button(kTblUpdateLabelsButtonWidgetID, "Update labels")};
    }
    {
        Page p;
        // Captions repeat on this page: the delete and separate operations each have a Document,
        // Story and Selection choice, told apart by widget ID alone.
        pages[1] = {p.Radio(kTblSplitAtRowWidgetID, "At the row"),
                    p.Radio(kTblSplitAtColumnWidgetID, "At the column"),
                    p.Button(kTblSplitButtonWidgetID, "Split at the cursor"),
                    p.Radio(kTblEmptyDocumentWidgetID, "Document"),
                    p.Radio(kTblEmptyStoryWidgetID, "Story"),
                    p.Radio(kTblEmptySelectionWidgetID, "Selection"),
                    p.Button(kTblDeleteEmptyButtonWidgetID, "Delete empty rows and columns"),
                    p.Radio(kTblSeparateDocumentWidgetID, "Document"),
                    p.Radio(kTblSeparateStoryWidgetID, "Story"),
                    p.Radio(kTblSeparateSelectionWidgetID, "Selection"),
                    p.Button(kTblSeparateButtonWidgetID, "Separate tables from text")};
    }
    {
        Page p;
        // Since each widget takes a full row, a unit label stands under or over its number field
        // and not beside it: the width field is the seventh entry, at 154 to 174, and its "pt"
        // follows at 178. Inserting an entry moves all those after it down by 24.
        pages[2] = {p.Radio(kTblWidthsDocumentWidgetID, "Document"),
                    p.Radio(kTblWidthsStoryWidgetID, "Story"),
                    p.Radio(kTblWidthsSelectionWidgetID, "Selection"),
                    p.Radio(kTblWidthOfFrameWidgetID, "Text frame"),
                    p.Radio(kTblWidthOfColumnWidgetID, "Text column"),
                    p.Radio(kTblWidthGivenWidgetID, "Width"),
                    p.Number(kTblWidthWidgetID, 100, 8640),
                    p.Label(kTblWidthUnitWidgetID, "pt"),
                    p.Radio(kTblWidthsEqualWidgetID, "Equal"),
                    p.Radio(kTblWidthsProportionalWidgetID, "Proportional"),
                    p.Radio(kTblWidthsEqualChangeWidgetID, "Equal change"),
                    p.Button(kTblFitWidthsButtonWidgetID, "Fit column widths"),
                    p.Button(kTblColumnWidthsButtonWidgetID, "Column widths"),
                    p.Check(kTblMaxRowHeightOnWidgetID, "Maximum row height"),
                    p.Label(kTblMaxRowHeightUnitWidgetID, "pt"),
                    p.Number(kTblMaxRowHeightWidgetID, 20, 1000),
                    p.Button(kTblSetMaxRowHeightButtonWidgetID, "Set"),
                    p.Radio(kTblHeightsDocumentWidgetID, "Document"),
                    p.Radio(kTblHeightsStoryWidgetID, "Story"),
                    p.Radio(kTblHeightsSelectionWidgetID, "Selection"),
                    p.Radio(kTblHeightsFillWidgetID, "Fill"),
                    p.Radio(kTblHeightsResetWidgetID, "Reset"),
                    p.Label(kTblThresholdLabelWidgetID, "Threshold"),
                    p.Number(kTblThresholdWidgetID, 20, 1000),
                    p.Button(kTblFitHeightsButtonWidgetID, "Fit row heights")};
    }
    // The four match pages: scope, pattern, filters, their style lists, the operation's style and buttons.
    struct MatchPage {
        // checks[i] and lists[i] belong together, in the order paragraph, character, table, cell
        // style; scope runs Document, Story, Selection. All members have the same type, so IDs
        // given in the wrong order still compile and end up under the wrong caption.
        WidgetID scope[3], presets, pattern, checks[4], lists[4];
    };
    // The order is cells, rows, columns, tables. It has to match both the cases of the switch
    // below and titles 3 to 6.
    const MatchPage match[4] = {
        {{kTblCellsDocumentWidgetID, kTblCellsStoryWidgetID, kTblCellsSelectionWidgetID},
         kTblCellsPresetsWidgetID,
         kTblCellsPatternWidgetID,
         {kTblCellsByParaStyleWidgetID, kTblCellsByCharStyleWidgetID, kTblCellsByTableStyleWidgetID,
          kTblCellsByCellStyleWidgetID},
         {kTblCellsParaStyleWidgetID, kTblCellsCharStyleWidgetID, kTblCellsTableStyleWidgetID, kTblCellsCellStyleWidgetID}},
        {{kTblRowsDocumentWidgetID, kTblRowsStoryWidgetID, kTblRowsSelectionWidgetID},
         kTblRowsPresetsWidgetID,
         kTblRowsPatternWidgetID,
         {kTblRowsByParaStyleWidgetID, kTblRowsByCharStyleWidgetID, kTblRowsByTableStyleWidgetID, kTblRowsByCellStyleWidgetID},
         {kTblRowsParaStyleWidgetID, kTblRowsCharStyleWidgetID, kTblRowsTableStyleWidgetID, kTblRowsCellStyleWidgetID}},
        {{kTblColumnsDocumentWidgetID, kTblColumnsStoryWidgetID, kTblColumnsSelectionWidgetID},
         kTblColumnsPresetsWidgetID,
         kTblColumnsPatternWidgetID,
         {kTblColumnsByParaStyleWidgetID, kTblColumnsByCharStyleWidgetID, kTblColumnsByTableStyleWidgetID,
          kTblColumnsByCellStyleWidgetID},
         {kTblColumnsParaStyleWidgetID, kTblColumnsCharStyleWidgetID, kTblColumnsTableStyleWidgetID,
          kTblColumnsCellStyleWidgetID}},
        {{kTblTablesDocumentWidgetID, kTblTablesStoryWidgetID, kTblTablesSelectionWidgetID},
         kTblTablesPresetsWidgetID,
         kTblTablesPatternWidgetID,
         {kTblTablesByParaStyleWidgetID, kTblTablesByCharStyleWidgetID, kTblTablesByTableStyleWidgetID,
          kTblTablesByCellStyleWidgetID},
         {kTblTablesParaStyleWidgetID, kTblTablesCharStyleWidgetID, kTblTablesTableStyleWidgetID, kTblTablesCellStyleWidgetID}},
    };
    for (int k = 0; k < 4; ++k) {
        // Lives through the switch as well, so the widgets added there continue below the common
        // ones: thirteen rows are used up by then, and the first extra widget starts at 10 + 13 *
        // 24 = 322.
        Page p;
        const MatchPage& m = match[k];
        // A reference, so the assignment and the later insert write straight into the page's list.
        // k = 0 fills pages[3], "Cells", and k = 3 fills pages[6], "Tables".
        std::vector<WidgetDef>& w = pages[3 + k];
        // Each check box comes directly before its list, so that the filter stands above the
        // styles it refers to. The starting pattern ".+", read as a regular expression, matches
        // any text that isn't empty, which agrees with the first preset.
        w = {p.Radio(m.scope[0], "Document"),
             p.Radio(m.scope[1], "Story"),
             p.Radio(m.scope[2], "Selection"),
             p.Presets(m.presets),
             p.Text(m.pattern, ".+"),
             p.Check(m.checks[0], "Paragraph style"),
             p.Styles(m.lists[0]),
             p.Check(m.checks[1], "Character style"),
             p.Styles(m.lists[1]),
             p.Check(m.checks[2], "Table style"),
             p.GroupStyles(m.lists[2]),
             p.Check(m.checks[3], "Cell style"),
             p.GroupStyles(m.lists[3])};
        // Adds what the page's own operation needs after the shared filters. The longest result is
        // the rows page, with 13 + 7 = 20 widgets.
        switch (k) {
        case 0:
            // Of the four match pages this one alone carries refresh buttons, one for each kind of
            // style the filters offer.
            w.insert(w.end(),
                     {p.GroupStyles(kTblCellsApplyStyleWidgetID), p.Button(kTblStyleCellsButtonWidgetID, "Style the cells"),
                      p.Refresh(kTblRefreshCharStylesWidgetID, "Refresh character styles"),
                      p.Refresh(kTblRefreshParaStylesWidgetID, "Refresh paragraph styles"),
                      p.Refresh(kTblRefreshTableStylesWidgetID, "Refresh table styles"),
                      p.Refresh(kTblRefreshCellStylesWidgetID, "Refresh cell styles")});
            break;
        case 1:
            w.insert(w.end(),
                     {p.Radio(kTblRowsToHeaderWidgetID, "Header rows"), p.Radio(kTblRowsToBodyWidgetID, "Body rows"),
                      p.Radio(kTblRowsToFooterWidgetID, "Footer rows"), p.Check(kTblRowsConvertWithStyleWidgetID, "Cell style"),
                      p.GroupStyles(kTblRowsConvertStyleWidgetID), p.Button(kTblDeleteRowsButtonWidgetID, "Delete the rows"),
                      p.Button(kTblConvertRowsButtonWidgetID, "Convert the rows")});
            break;
        case 2:
            // The style list serves the last button; deleting columns needs just the scope and the
            // filters above.
            w.insert(w.end(), {p.GroupStyles(kTblColumnsApplyStyleWidgetID),
                               p.Button(kTblDeleteColumnsButtonWidgetID, "Delete the columns"),
                               p.Button(kTblStyleColumnsButtonWidgetID, "Style the columns")});
            break;
        // Stands for k == 3, the tables page. A fifth match page would land here too unless it
        // gets a case of its own.
        default:
            // The note starts with no text but still takes a full row, which leaves a gap above
            // the button until something is written to it.
            w.insert(w.end(), {p.GroupStyles(kTblTablesApplyStyleWidgetID), p.Label(kTblTablesNoteWidgetID, ""),
                               p.Button(kTblStyleTablesButtonWidgetID, "Style the tables")});
            break;
        }
    }
    {
        Page p;
        // The four block fields follow the order spelled out in the label after them: start, skip,
        // take, keep at the end. Take starts at 1 and the others at 0. With 25 widgets this page
        // is as long as the widths page.
        pages[7] = {p.Radio(kTblRowPositionsDocumentWidgetID, "Document"),
                    p.Radio(kTblRowPositionsStoryWidgetID, "Story"),
                    p.Radio(kTblRowPositionsSelectionWidgetID, "Selection"),
                    p.Radio(kTblRowPositionsFirstWidgetID, "First"),
                    p.Number(kTblRowPositionsFirstNWidgetID, 1, 10000),
                    p.Label(kTblRowPositionsFirstUnitWidgetID, "rows"),
                    p.Radio(kTblRowPositionsLastWidgetID, "Last"),
                    p.Number(kTblRowPositionsLastNWidgetID, 1, 10000),
                    p.Label(kTblRowPositionsLastUnitWidgetID, "rows"),
                    p.Radio(kTblRowPositionsNumberWidgetID, "Number"),
                    p.Number(kTblRowPositionsNumberNWidgetID, 1, 10000),
                    p.Label(kTblRowPositionsNumberUnitWidgetID, ""),
                    p.Radio(kTblRowPositionsBlocksWidgetID, "Blocks"),
                    p.Number(kTblRowPositionsBlockStartWidgetID, 0, 10000),
                    p.Number(kTblRowPositionsBlockSkipWidgetID, 0, 10000),
                    p.Number(kTblRowPositionsBlockTakeWidgetID, 1, 10000),
                    p.Number(kTblRowPositionsBlockKeepAtEndWidgetID, 0, 10000),
                    p.Label(kTblRowPositionsBlocksUnitWidgetID, "start, skip, take, keep at the end"),
                    p.Radio(kTblRowPositionsToHeaderWidgetID, "Header rows"),
                    p.Radio(kTblRowPositionsToBodyWidgetID, "Body rows"),
                    p.Radio(kTblRowPositionsToFooterWidgetID, "Footer rows"),
                    p.Check(kTblRowPositionsConvertWithStyleWidgetID, "Cell style"),
                    p.GroupStyles(kTblRowPositionsConvertStyleWidgetID),
                    p.Button(kTblDeleteRowPositionsButtonWidgetID, "Delete the rows"),
                    p.Button(kTblConvertRowPositionsButtonWidgetID, "Convert the rows")};
    }
    {
        Page p;
        // Repeats the first 18 entries of the row page for columns, with maximums of 200 in place
        // of 10000. It then offers one style list and two buttons, as there is no header, body or
        // footer choice for columns.
        pages[8] = {p.Radio(kTblColumnPositionsDocumentWidgetID, "Document"),
                    p.Radio(kTblColumnPositionsStoryWidgetID, "Story"),
                    p.Radio(kTblColumnPositionsSelectionWidgetID, "Selection"),
                    p.Radio(kTblColumnPositionsFirstWidgetID, "First"),
                    p.Number(kTblColumnPositionsFirstNWidgetID, 1, 200),
                    p.Label(kTblColumnPositionsFirstUnitWidgetID, "columns"),
                    p.Radio(kTblColumnPositionsLastWidgetID, "Last"),
                    p.Number(kTblColumnPositionsLastNWidgetID, 1, 200),
                    p.Label(kTblColumnPositionsLastUnitWidgetID, "columns"),
                    p.Radio(kTblColumnPositionsNumberWidgetID, "Number"),
                    p.Number(kTblColumnPositionsNumberNWidgetID, 1, 200),
                    p.Label(kTblColumnPositionsNumberUnitWidgetID, ""),
                    p.Radio(kTblColumnPositionsBlocksWidgetID, "Blocks"),
                    p.Number(kTblColumnPositionsBlockStartWidgetID, 0, 200),
                    p.Number(kTblColumnPositionsBlockSkipWidgetID, 0, 200),
                    p.Number(kTblColumnPositionsBlockTakeWidgetID, 1, 200),
                    p.Number(kTblColumnPositionsBlockKeepAtEndWidgetID, 0, 200),
                    p.Label(kTblColumnPositionsBlocksUnitWidgetID, "start, skip, take, keep at the end"),
                    p.GroupStyles(kTblColumnPositionsApplyStyleWidgetID),
                    p.Button(kTblDeleteColumnPositionsButtonWidgetID, "Delete the columns"),
                    p.Button(kTblStyleColumnPositionsButtonWidgetID, "Style the columns")};
    }
    {
        Page p;
        pages[9] = {p.Radio(kTblTableStyleDocumentWidgetID, "Document"), p.Radio(kTblTableStyleStoryWidgetID, "Story"),
                    p.Radio(kTblTableStyleSelectionWidgetID, "Selection"), p.GroupStyles(kTblTableStyleListWidgetID),
                    p.Button(kTblApplyTableStyleButtonWidgetID, "Apply the table style")};
    }
    {
        Page p;
        // The status label begins empty and keeps its row, so the Import button doesn't move when
        // text appears.
        pages[10] = {p.Button(kTblChooseWorkbooksButtonWidgetID, "Choose workbooks"),
                     p.Button(kTblListSheetsButtonWidgetID, "List sheets"), p.Label(kTblExcelStatusWidgetID, ""),
                     p.Button(kTblImportButtonWidgetID, "Import")};
    }
    {
        Page p;
        // The scope at the top comes before the unmerge button; merging has no scope, as its
        // caption speaks of the selected cells. Its three options are check boxes, so they can be
        // combined, whereas rows or columns for the duplicates are radio buttons.
        pages[11] = {p.Radio(kTblUnmergeDocumentWidgetID, "Document"),
                     p.Radio(kTblUnmergeStoryWidgetID, "Story"),
                     p.Radio(kTblUnmergeSelectionWidgetID, "Selection"),
                     p.Button(kTblUnmergeButtonWidgetID, "Unmerge all cells"),
                     p.Check(kTblMergeDownColumnsWidgetID, "Down the columns"),
                     p.Check(kTblMergeAlongRowsWidgetID, "Along the rows"),
                     p.Check(kTblMergeFromEndWidgetID, "From the end"),
                     p.Button(kTblMergeButtonWidgetID, "Merge the selected cells"),
                     p.Radio(kTblDuplicateRowsWidgetID, "Rows"),
                     p.Radio(kTblDuplicateColumnsWidgetID, "Columns"),
                     p.Button(kTblDeleteDuplicatesButtonWidgetID, "Delete duplicates")};
    }
    // Matched to pages by position. With the size written out, a title too many fails to compile,
    // but one too few leaves a null pointer at the end without an error.
    static const char* const kTitles[12] = {"Continuation labels", "Split and separate", "Widths and heights", "Cells",
                                            "Rows", "Columns", "Tables", "Rows by position", "Columns by position",
                                            "Table style", "Excel", "Merge and duplicates"};
    // Same order as kTitles. A forgotten entry here also compiles, and leaves the last page with a
    // default widget ID.
    static const WidgetID kPanelWidgets[12] = {
        kTblLabelsPageWidgetID,     kTblSplitPageWidgetID,        kTblWidthsPageWidgetID,
        kTblCellsPageWidgetID,      kTblRowsPageWidgetID,         kTblColumnsPageWidgetID,
        kTblTablesPageWidgetID,     kTblRowPositionsPageWidgetID, kTblColumnPositionsPageWidgetID,
        kTblTableStylePageWidgetID, kTblExcelPageWidgetID,        kTblMergePageWidgetID};
    // Collects the creator classes in page order while the loop runs, for the single ordered list
    // registered after it.
    std::vector<ClassID> order;
    for (int k = 0; k < 12; ++k) {
        // The widget list is moved out, so pages[k] must not be read after this statement.
        t.views.push_back({kTablePageRsrcIDs[k], PagePanel(kPanelWidgets[k], kTitles[k], std::move(pages[k]))});
        // Relies on twelve consecutive class IDs: k = 0 gives kTablePanelCreatorBoss1 itself and k
        // = 11 the ID eleven above it. Another class defined within that range would clash with a
        // page's creator.
        const ClassID creator(kTablePanelCreatorBoss1.Get() + static_cast<std::uint32_t>(k));
        // The first page has an implementation ID apart from the run; the other eleven count up
        // from kTablePanel2CreatorImpl, so k = 1 adds 0 and k = 11 adds 10. Those eleven must stay
        // consecutive, and in page order, or a page gets another page's creator.
        const ImplementationID impl(k == 0 ? kTablePanel1CreatorImpl.Get() : kTablePanel2CreatorImpl.Get() + static_cast<std::uint32_t>(k - 1));
        // All twelve classes carry the same name string, so just the class ID tells them apart.
        // The last field lists the service they are offered under, which differs from that of the
        // dialog creator.
        t.classes.push_back({creator, kInvalidClass, "kTablePanelCreatorBoss",
                             {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IPANELCREATOR, impl}},
                             {kTablePanelService}});
        order.push_back(creator);
    }
    // Placed after the loop so that the list is registered once, complete with all twelve
    // creators.
    t.orderedPanels.push_back({kTablePanelOrderRsrcID, order});
}

// Sets up the dialog's frame: the service that creates it, the classes with special behaviour, the
// window and the row of the page list. The pages aren't nested in the window; DeclarePages
// registers them as views of their own.
void Declare(ResourceTable& t)
{
    // Uses the same general provider implementation as the page creators; the service ID in the
    // last field is what makes this one a dialog creator.
    t.classes.push_back({kTableDialogCreatorBoss, kInvalidClass, "kTableDialogCreatorBoss",
                         {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IDIALOGCREATOR, kTableDialogCreatorImpl}},
                         {kDialogCreatorService}});
    // Adds an observer alone and takes everything else from kDialogBoss, unlike the dialogs that
    // also bring a controller.
    t.classes.push_back({kTableDialogBoss, kDialogBoss, "kTableDialogBoss", {{IID_IOBSERVER, kTableDialogObserverImpl}}});
    // An ordinary panel with one interface added. The page list, the title and the group are its
    // children in the view below, so the switcher encloses the parts it works with.
    t.classes.push_back({kTableSwitcherBoss, kPanelWidgetBoss, "kTableSwitcherBoss",
                         {{IID_ISELECTABLEDIALOGSWITCHER, kTableTreeViewDlgSwitcherImpl}}});
    // The adapter supplies the tree's structure and the widget manager its rows; both have to be
    // on the tree's own class.
    t.classes.push_back({kTablePageListBoss, kTreeViewWidgetBoss, "kTablePageListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, kTableTreeViewAdapterImpl}, {IID_ITREEVIEWWIDGETMGR, kTableTreeViewWidgetMgrImpl}}});
    // The switcher takes the top 900 of the window's 940, which leaves a strip for the Close
    // button at 905 to 930. Inside it, the list ends at 160 and the title and group start at 170.
    // The group is declared with no children, as the place beside the list for a page. The Close
    // button carries the OK button's ID, so code looking for it must use that.
    t.views.push_back({kTableDialogRsrcID,
                       Dialog(kTableDialogBoss, kTableDialogWidgetID, "Table", {0, 0, 600, 940},
                              {Panel(kTableSwitcherBoss, kTblSwitcherWidgetID, "", {0, 0, 600, 900},
                                     {TreeView(kTablePageListBoss, kSelectionListWidgetID, {0, 0, 160, 900}),
                                      StaticText(kTitleTextWidgetID, "", {170, 0, 600, 20}),
                                      Group(kGroupPanelWidgetID, {170, 30, 600, 900}, {})}),
                               Button(kOKButtonWidgetID, "Close", {500, 905, 590, 930})})});
    // One row of the page list. Its width of 160 equals that of the tree, so both have to change
    // together.
    t.views.push_back({kTablePageRowRsrcID, Panel(kPanelWidgetBoss, kTablePageRowWidgetID, "", {0, 0, 160, 20},
                                                  {StaticText(kTblPageRowTextWidgetID, "", {0, 0, 160, 20})})});
    DeclarePages(t);
}

// The item tagging panel: the names of the selected items, the name box and its button, and a list of
// page items whose rows show the strings the list keeps.
void DeclareItemTagging(ResourceTable& t)
{
    // Derived from the palette class and not from kDialogBoss, so it has no dialog controller; the
    // observer is the one interface added.
    t.classes.push_back({kItemTaggingPanelBoss, kPaletteBoss, "kItemTaggingPanelBoss", {{IID_IOBSERVER, kDatamergeDialogObserverImpl}}});
    // The string list sits on the tree's own class next to the adapter and the widget manager, so
    // both can reach it from the widget they belong to.
    t.classes.push_back({kPageitemListBoss, kTreeViewWidgetBoss, "kPageitemListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, kPageitemTreeViewAdapterImpl},
                          {IID_ITREEVIEWWIDGETMGR, kpageitemTVWidgetMgrImpl},
                          {IID_IWIDGETSTRINGLIST, kWidgetStringListImpl}}});
    // The name box ends at 160 and its button starts at 170 on the same line. Bounds here are
    // written by hand, as the Page helper can't place widgets side by side.
    t.views.push_back({kItemTaggingPanelRsrcID,
                       Panel(kItemTaggingPanelBoss, kItemTaggingPanelWidgetID, "data merge", {0, 0, 240, 260},
                             {StaticText(kItemNamesTextWidgetID, "", {10, 10, 230, 110}), TextEdit(kItemNameBoxWidgetID, "", {10, 120, 160, 140}),
                              host::rsrc::Button(kItemNameButtonWidgetID, "Name", {170, 120, 230, 140}),
                              TreeView(kPageitemListBoss, kPageitemListWidgetID, {10, 150, 230, 250})})});
    // The row's panel has a default widget ID, so a row's text has to be reached through
    // kPageitemRowTextWidgetID. The width of 220 is that of the list, 230 - 10.
    t.views.push_back({kPageitemRowRsrcID, Panel(kPanelWidgetBoss, WidgetID(), "", {0, 0, 220, 20}, {StaticText(kPageitemRowTextWidgetID, "", {0, 0, 220, 20})})});
}

// The dialog that styles text (and places media) from lists.
void DeclarePlaceFromLists(ResourceTable& t)
{
    t.classes.push_back({kPlaceFromListsDialogBoss, kDialogBoss, "kPlaceFromListsDialogBoss",
                         {{IID_IDIALOGCONTROLLER, kdatamergeDialogControllerImpl}, {IID_IOBSERVER, kMDialogObserverImpl}}});
    // The fit modes are check boxes, so nothing in this declaration stops several from being
    // ticked together. The trailing true ticks the first one at the start; the other three leave
    // that argument out. Each caption's number is its index in kListsFitModeWidgetIDs, so the two
    // should stay in step.
    t.views.push_back({kPlaceFromListsDialogRsrcID,
                       Dialog(kPlaceFromListsDialogBoss, kPlaceFromListsDialogWidgetID, "add resource", {0, 0, 420, 300},
                              {host::rsrc::Button(kListsImportButtonWidgetID, "Import table", {10, 10, 130, 30}), StaticText(kListsTableTextWidgetID, "", {10, 40, 410, 140}),
                               CheckBox(kListsFitModeWidgetIDs[0], "Fit 0", {10, 150, 100, 170}, true), CheckBox(kListsFitModeWidgetIDs[1], "Fit 1", {110, 150, 200, 170}),
                               CheckBox(kListsFitModeWidgetIDs[2], "Fit 2", {210, 150, 300, 170}), CheckBox(kListsFitModeWidgetIDs[3], "Fit 3", {310, 150, 400, 170}),
                               WidgetDef{kStyleDropDownWidgetBoss, kListsStyleListWidgetID, "", {10, 180, 250, 200}},
                               host::rsrc::Button(kListsFindChangeButtonWidgetID, "findchange", {260, 180, 400, 200}),
                               host::rsrc::Button(kCancelButtonWidgetID, "Cancel", {220, 260, 310, 285}),
                               host::rsrc::Button(kOKButtonWidgetID, "OK", {320, 260, 410, 285})})});
}

// Gathers the three groups because the contribution below takes a single function; a new group has
// to be called from here to be registered.
void DeclareAll(ResourceTable& t)
{
    Declare(t);
    DeclareItemTagging(t);
    DeclarePlaceFromLists(t);
}

// Being in an unnamed namespace, the declaring functions can't be reached by name from other
// files; the pointer handed over here, while statics are initialised, is the way in.
const ResourceContribution gTableToolbox("table toolbox", &DeclareAll);

}  // namespace
