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

namespace {

using namespace host::rsrc;

WidgetID W(std::uint32_t offset) { return TableWidget(offset); }

// Widgets placed one under another on a page.
class Page {
public:
    WidgetDef Button(std::uint32_t id, const char* label) { return host::rsrc::Button(W(id), label, Next(200)); }
    WidgetDef Check(std::uint32_t id, const char* label) { return CheckBox(W(id), label, Next(200)); }
    WidgetDef Radio(std::uint32_t id, const char* label) { return RadioButton(W(id), label, Next(200)); }
    WidgetDef Text(std::uint32_t id, const char* text) { return TextEdit(W(id), text, Next(200)); }
    WidgetDef Number(std::uint32_t id, double value, double max) { return NumberEdit(W(id), value, 0, max, Next(100)); }
    WidgetDef Label(std::uint32_t id, const char* text) { return StaticText(W(id), text, Next(200)); }
    WidgetDef Styles(std::uint32_t id) { return WidgetDef{kStyleDropDownWidgetBoss, W(id), "", Next(200)}; }
    WidgetDef GroupStyles(std::uint32_t id) { return WidgetDef{kStyleGroupDropDownWidgetBoss, W(id), "", Next(200)}; }
    WidgetDef Refresh(std::uint32_t id, const char* label) { return WithClass(host::rsrc::Button(W(id), label, Next(100)), kRefreshButtonWidgetBoss); }
    WidgetDef Presets(std::uint32_t id)
    {
        return DropDown(W(id), {"Any text", "CJK characters", "Digits", "Latin letters"}, 0, Next(150));
    }

private:
    PMRect Next(double width)
    {
        const PMRect r(10, fY, 10 + width, fY + 20);
        fY += 24;
        return r;
    }
    double fY = 10;
};

WidgetDef PagePanel(std::uint32_t panelWidget, const char* title, std::vector<WidgetDef> children)
{
    return Panel(kPanelWidgetBoss, W(panelWidget), title, {0, 0, 420, 900}, std::move(children));
}

void DeclarePages(ResourceTable& t)
{
    std::vector<WidgetDef> pages[12];
    {
        Page p;
        pages[0] = {p.Radio(0x17A, "Document"), p.Radio(0x17B, "Story"), p.Radio(0x17C, "Selection"),
                    p.GroupStyles(0x17E), p.Refresh(0x174, "Refresh"), p.Text(0x17F, "Continued"),
                    p.Check(0x181, "Number"), p.Radio(0x182, "1, 2, 3"), p.Radio(0x183, "一, 二, 三"),
                    p.Button(0x171, "Add labels"), p.Button(0x179, "Remove labels"), p.Button(0x264, "Update labels")};
    }
    {
        Page p;
        pages[1] = {p.Radio(0x188, "At the row"), p.Radio(0x189, "At the column"), p.Button(0x185, "Split at the cursor"),
                    p.Radio(0x18A, "Document"), p.Radio(0x18B, "Story"), p.Radio(0x18C, "Selection"),
                    p.Button(0x186, "Delete empty rows and columns"),
                    p.Radio(0x18D, "Document"), p.Radio(0x18E, "Story"), p.Radio(0x18F, "Selection"),
                    p.Button(0x187, "Separate tables from text")};
    }
    {
        Page p;
        pages[2] = {p.Radio(0x199, "Document"), p.Radio(0x19A, "Story"), p.Radio(0x19B, "Selection"),
                    p.Radio(0x19C, "Text frame"), p.Radio(0x19D, "Text column"), p.Radio(0x19E, "Width"),
                    p.Number(0x1AE, 100, 8640), p.Label(0x1B0, "pt"),
                    p.Radio(0x19F, "Equal"), p.Radio(0x1A0, "Proportional"), p.Radio(0x1A1, "Equal change"),
                    p.Button(0x1AC, "Fit column widths"), p.Button(0x1AB, "Column widths"),
                    p.Check(0x387, "Maximum row height"), p.Label(0x388, "pt"), p.Number(0x389, 20, 1000), p.Button(0x38A, "Set"),
                    p.Radio(0x1A2, "Document"), p.Radio(0x1A3, "Story"), p.Radio(0x1A4, "Selection"),
                    p.Radio(0x1A5, "Fill"), p.Radio(0x1A6, "Reset"), p.Label(0x1A7, "Threshold"), p.Number(0x1AF, 20, 1000),
                    p.Button(0x1AD, "Fit row heights")};
    }
    // The four match pages: scope, pattern, filters, their style lists, the operation's style and buttons.
    struct MatchPage {
        std::uint32_t scope[3], presets, pattern, checks[4], lists[4];
    };
    const MatchPage match[4] = {
        {{0x1BB, 0x1BC, 0x1BD}, 0x1C0, 0x1BF, {0x1C2, 0x1C3, 0x1C4, 0x1C5}, {0x1C6, 0x1C7, 0x1C8, 0x1C9}},
        {{0x1CE, 0x1CF, 0x1D0}, 0x1D3, 0x1D2, {0x1D5, 0x1D7, 0x1D9, 0x1DB}, {0x1D6, 0x1D8, 0x1DA, 0x1DC}},
        {{0x1E6, 0x1E7, 0x1E8}, 0x1EB, 0x1EA, {0x1ED, 0x1EF, 0x1F1, 0x1F3}, {0x1EE, 0x1F0, 0x1F2, 0x1F4}},
        {{0x1FA, 0x1FB, 0x1FC}, 0x1FF, 0x1FE, {0x201, 0x203, 0x205, 0x207}, {0x202, 0x204, 0x206, 0x208}},
    };
    for (int k = 0; k < 4; ++k) {
        Page p;
        const MatchPage& m = match[k];
        std::vector<WidgetDef>& w = pages[3 + k];
        w = {p.Radio(m.scope[0], "Document"), p.Radio(m.scope[1], "Story"), p.Radio(m.scope[2], "Selection"),
             p.Presets(m.presets), p.Text(m.pattern, ".+"),
             p.Check(m.checks[0], "Paragraph style"), p.Styles(m.lists[0]), p.Check(m.checks[1], "Character style"), p.Styles(m.lists[1]),
             p.Check(m.checks[2], "Table style"), p.GroupStyles(m.lists[2]), p.Check(m.checks[3], "Cell style"), p.GroupStyles(m.lists[3])};
        switch (k) {
        case 0:
            w.insert(w.end(), {p.GroupStyles(0x1CC), p.Button(0x1CB, "Style the cells"), p.Refresh(0x175, "Refresh character styles"),
                               p.Refresh(0x176, "Refresh paragraph styles"), p.Refresh(0x177, "Refresh table styles"),
                               p.Refresh(0x178, "Refresh cell styles")});
            break;
        case 1:
            w.insert(w.end(), {p.Radio(0x1E0, "Header rows"), p.Radio(0x1E1, "Body rows"), p.Radio(0x1E2, "Footer rows"),
                               p.Check(0x1DF, "Cell style"), p.GroupStyles(0x1DE), p.Button(0x1E3, "Delete the rows"),
                               p.Button(0x1E4, "Convert the rows")});
            break;
        case 2:
            w.insert(w.end(), {p.GroupStyles(0x1F6), p.Button(0x1F7, "Delete the columns"), p.Button(0x1F8, "Style the columns")});
            break;
        default:
            w.insert(w.end(), {p.GroupStyles(0x20A), p.Label(0x234, ""), p.Button(0x20B, "Style the tables")});
            break;
        }
    }
    {
        Page p;
        pages[7] = {p.Radio(0x22B, "Document"), p.Radio(0x22C, "Story"), p.Radio(0x22D, "Selection"),
                    p.Radio(0x20C, "First"), p.Number(0x20D, 1, 10000), p.Label(0x20E, "rows"),
                    p.Radio(0x210, "Last"), p.Number(0x211, 1, 10000), p.Label(0x212, "rows"),
                    p.Radio(0x214, "Number"), p.Number(0x215, 1, 10000), p.Label(0x216, ""),
                    p.Radio(0x224, "Blocks"), p.Number(0x220, 0, 10000), p.Number(0x221, 0, 10000), p.Number(0x222, 1, 10000),
                    p.Number(0x223, 0, 10000), p.Label(0x225, "start, skip, take, keep at the end"),
                    p.Radio(0x231, "Header rows"), p.Radio(0x232, "Body rows"), p.Radio(0x233, "Footer rows"),
                    p.Check(0x22F, "Cell style"), p.GroupStyles(0x230),
                    p.Button(0x228, "Delete the rows"), p.Button(0x229, "Convert the rows")};
    }
    {
        Page p;
        pages[8] = {p.Radio(0x236, "Document"), p.Radio(0x237, "Story"), p.Radio(0x238, "Selection"),
                    p.Radio(0x239, "First"), p.Number(0x23C, 1, 200), p.Label(0x23A, "columns"),
                    p.Radio(0x23D, "Last"), p.Number(0x240, 1, 200), p.Label(0x23E, "columns"),
                    p.Radio(0x241, "Number"), p.Number(0x244, 1, 200), p.Label(0x242, ""),
                    p.Radio(0x245, "Blocks"), p.Number(0x248, 0, 200), p.Number(0x24A, 0, 200), p.Number(0x24C, 1, 200),
                    p.Number(0x24E, 0, 200), p.Label(0x246, "start, skip, take, keep at the end"),
                    p.GroupStyles(0x250), p.Button(0x251, "Delete the columns"), p.Button(0x252, "Style the columns")};
    }
    {
        Page p;
        pages[9] = {p.Radio(0x255, "Document"), p.Radio(0x256, "Story"), p.Radio(0x257, "Selection"), p.GroupStyles(0x25A),
                    p.Button(0x258, "Apply the table style")};
    }
    {
        Page p;
        pages[10] = {p.Button(0x25D, "Choose workbooks"), p.Button(0x25E, "List sheets"), p.Label(0x25F, ""),
                     p.Button(0x259, "Import")};
    }
    {
        Page p;
        pages[11] = {p.Radio(0x260, "Document"), p.Radio(0x261, "Story"), p.Radio(0x262, "Selection"), p.Button(0x263, "Unmerge all cells"),
                     p.Check(0x2F5, "Down the columns"), p.Check(0x2F6, "Along the rows"), p.Check(0x2F7, "From the end"),
                     p.Button(0x2F4, "Merge the selected cells"),
                     p.Radio(0x2F8, "Rows"), p.Radio(0x2F9, "Columns"), p.Button(0x2FA, "Delete duplicates")};
    }
    static const char* const kTitles[12] = {"Continuation labels", "Split and separate", "Widths and heights", "Cells",
                                            "Rows", "Columns", "Tables", "Rows by position", "Columns by position",
                                            "Table style", "Excel", "Merge and duplicates"};
    static const std::uint32_t kPanelWidgets[12] = {0x170, 0x172, 0x180, 0x190, 0x1B1, 0x1C1, 0x1D1, 0x1E9, 0x209, 0x235, 0x253, 0x2F3};
    std::vector<ClassID> order;
    for (int k = 0; k < 12; ++k) {
        t.views.push_back({kTablePageRsrcIDs[k], PagePanel(kPanelWidgets[k], kTitles[k], std::move(pages[k]))});
        const ClassID creator(kTablePanelCreatorBoss1.Get() + static_cast<std::uint32_t>(k));
        const ImplementationID impl(k == 0 ? kTablePanel1CreatorImpl.Get() : kTablePanel2CreatorImpl.Get() + static_cast<std::uint32_t>(k - 1));
        t.classes.push_back({creator, kInvalidClass, "kTablePanelCreatorBoss",
                             {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IPANELCREATOR, impl}},
                             {kTablePanelService}});
        order.push_back(creator);
    }
    t.orderedPanels.push_back({kTablePanelOrderRsrcID, order});
}

void Declare(ResourceTable& t)
{
    t.classes.push_back({kTableDialogCreatorBoss, kInvalidClass, "kTableDialogCreatorBoss",
                         {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IDIALOGCREATOR, kTableDialogCreatorImpl}},
                         {kDialogCreatorService}});
    t.classes.push_back({kTableDialogBoss, kDialogBoss, "kTableDialogBoss", {{IID_IOBSERVER, kTableDialogObserverImpl}}});
    t.classes.push_back({kTableSwitcherBoss, kPanelWidgetBoss, "kTableSwitcherBoss",
                         {{IID_ISELECTABLEDIALOGSWITCHER, kTableTreeViewDlgSwitcherImpl}}});
    t.classes.push_back({kTablePageListBoss, kTreeViewWidgetBoss, "kTablePageListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, kTableTreeViewAdapterImpl}, {IID_ITREEVIEWWIDGETMGR, kTableTreeViewWidgetMgrImpl}}});
    t.views.push_back({kTableDialogRsrcID,
                       Dialog(kTableDialogBoss, kTableDialogWidgetID, "Table", {0, 0, 600, 940},
                              {Panel(kTableSwitcherBoss, W(0x16F), "", {0, 0, 600, 900},
                                     {TreeView(kTablePageListBoss, kSelectionListWidgetID, {0, 0, 160, 900}),
                                      StaticText(kTitleTextWidgetID, "", {170, 0, 600, 20}),
                                      Group(kGroupPanelWidgetID, {170, 30, 600, 900}, {})}),
                               Button(kOKButtonWidgetID, "Close", {500, 905, 590, 930})})});
    t.views.push_back({kTablePageRowRsrcID, Panel(kPanelWidgetBoss, kTablePageRowWidgetID, "", {0, 0, 160, 20},
                                                  {StaticText(W(0x173), "", {0, 0, 160, 20})})});
    DeclarePages(t);
}

// The item tagging panel: the names of the selected items, the name box and its button, and a list of
// page items whose rows show the strings the list keeps.
void DeclareItemTagging(ResourceTable& t)
{
    t.classes.push_back({kItemTaggingPanelBoss, kPaletteBoss, "kItemTaggingPanelBoss", {{IID_IOBSERVER, kDatamergeDialogObserverImpl}}});
    t.classes.push_back({kPageitemListBoss, kTreeViewWidgetBoss, "kPageitemListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, kPageitemTreeViewAdapterImpl},
                          {IID_ITREEVIEWWIDGETMGR, kpageitemTVWidgetMgrImpl},
                          {IID_IWIDGETSTRINGLIST, kWidgetStringListImpl}}});
    t.views.push_back({kItemTaggingPanelRsrcID,
                       Panel(kItemTaggingPanelBoss, W(0x57), "data merge", {0, 0, 240, 260},
                             {StaticText(W(0x6A), "", {10, 10, 230, 110}), TextEdit(W(0x6C), "", {10, 120, 160, 140}),
                              host::rsrc::Button(W(0x5E), "Name", {170, 120, 230, 140}),
                              TreeView(kPageitemListBoss, kPageitemListWidgetID, {10, 150, 230, 250})})});
    t.views.push_back({kPageitemRowRsrcID, Panel(kPanelWidgetBoss, WidgetID(), "", {0, 0, 220, 20}, {StaticText(W(0x67), "", {0, 0, 220, 20})})});
}

// The dialog that styles text (and places media) from lists.
void DeclarePlaceFromLists(ResourceTable& t)
{
    t.classes.push_back({kPlaceFromListsDialogBoss, kDialogBoss, "kPlaceFromListsDialogBoss",
                         {{IID_IDIALOGCONTROLLER, kdatamergeDialogControllerImpl}, {IID_IOBSERVER, kMDialogObserverImpl}}});
    t.views.push_back({kPlaceFromListsDialogRsrcID,
                       Dialog(kPlaceFromListsDialogBoss, kPlaceFromListsDialogWidgetID, "add resource", {0, 0, 420, 300},
                              {host::rsrc::Button(W(0x6F), "Import table", {10, 10, 130, 30}), StaticText(W(0x70), "", {10, 40, 410, 140}),
                               CheckBox(W(0x72), "Fit 0", {10, 150, 100, 170}, true), CheckBox(W(0x73), "Fit 1", {110, 150, 200, 170}),
                               CheckBox(W(0x74), "Fit 2", {210, 150, 300, 170}), CheckBox(W(0x75), "Fit 3", {310, 150, 400, 170}),
                               WidgetDef{kStyleDropDownWidgetBoss, W(0x77), "", {10, 180, 250, 200}},
                               host::rsrc::Button(W(0x76), "findchange", {260, 180, 400, 200}),
                               host::rsrc::Button(kCancelButtonWidgetID, "Cancel", {220, 260, 310, 285}),
                               host::rsrc::Button(kOKButtonWidgetID, "OK", {320, 260, 410, 285})})});
}

void DeclareAll(ResourceTable& t)
{
    Declare(t);
    DeclareItemTagging(t);
    DeclarePlaceFromLists(t);
}

const ResourceContribution gTableToolbox("table toolbox", &DeclareAll);

}  // namespace
