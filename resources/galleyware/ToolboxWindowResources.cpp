// Resource declarations of the toolbox's frame UI: the toolbox window and its tool list, the actions and
// menus, the help panel, the donation dialog, the one-column string list rows, the session's update flag.
#include "host/core/HostIDs.h"
#include "host/plugin/PlugIn.h"
#include "host/plugin/WidgetResources.h"
#include "panel/ActionComponent.h"
#include "common/ids/GalleywareID.h"

namespace {

using namespace host::rsrc;

// Fills a resource table with the toolbox's window, tool list, actions, menus, help panel,
// donation dialog and string list row. DeclareToolboxUI runs the Declare functions in turn on one
// table, and gToolboxUI passes it on during static initialisation. The classes bind boss IDs to
// implementations, and the views refer to those bosses by ID alone. Menu entries are tied to
// actions in the same way, by action ID, and the actions lead to a single action component.
WidgetID Offset(WidgetID base, uint32 n) { return WidgetID(base.Get() + n); }

void DeclareClasses(ResourceTable& t)
{
    // The update-available flag on the session.
    t.addIns.push_back({kSessionBoss, {{IID_GLWRUPDATEAVAILABLE, kPersistBoolDataImpl}}});

    t.classes.push_back({kGalleywareActionComponentBoss, kInvalidClass, "kGalleywareActionComponentBoss",
                         {{IID_IACTIONCOMPONENT, khbqActionComponentImpl}}});
    t.classes.push_back({kToolboxWindowBoss, kDialogBoss, "kToolboxWindowBoss",
                         {{IID_IDIALOGCONTROLLER, khbqDialogControllerImpl},
                          {IID_IOBSERVER, khbqDialogObserverImpl},
                          {IID_IEVENTHANDLER, kmainWindowEventHandlerImpl},
                          {IID_IINTDATA, kIntDataImpl}}});
    // The int list and string list implementations each appear twice under different interface
    // IDs, so the widget holds two separate lists of either kind. Code has to ask for the right
    // interface ID, because the types would not reveal a mix-up.
    t.classes.push_back({kToolListBoss, kTreeViewWidgetBoss, "kToolListBoss",
                         {{IID_ITREEVIEWWIDGETMGR, kGLWRListTVWidgetMgrImpl},
                          {IID_ITREEVIEWHIERARCHYADAPTER, kGLWRListTreeViewAdapterImpl},
                          {IID_IWIDGETINTLIST, kWidgetIntListImpl},
                          {IID_IWIDGETSTRINGLIST, kWidgetStringListImpl},
                          {IID_GLWRTOOLIDS, kWidgetIntListImpl},
                          {IID_GLWRTOOLNAMES, kWidgetStringListImpl}}});
    t.classes.push_back({kToolListRowBoss, kPanelWidgetBoss, "kToolListRowBoss", {{IID_IOBSERVER, kGLWRTreeNodeObserverImpl}}});
    // Derives from the button boss and adds a tip. The cells of a row view get this boss through
    // WithClass.
    t.classes.push_back({kToolListCellBoss, kButtonWidgetBoss, "kToolListCellBoss", {{IID_ITIP, kmytipsImpl}}});
    t.classes.push_back({kHelpPanelBoss, kPaletteBoss, "kHelpPanelBoss",
                         {{IID_IOBSERVER, kHELPPanelObserverImpl}, {IID_IEVENTHANDLER, kHelpEventHandlerImpl}}});
    t.classes.push_back({kDonationDialogBoss, kDialogBoss, "kDonationDialogBoss",
                         {{IID_IDIALOGCONTROLLER, kQRcodeDialogControllerImpl}, {IID_IOBSERVER, kQRcodeDialogObserverImpl}}});
    // Names its own control view, so drawing does not follow the parent picture widget's.
    t.classes.push_back({kDonationPictureBoss, kPictureWidgetBoss, "kDonationPictureBoss",
                         {{IID_ICONTROLVIEW, kQRcodeWidgetControlViewImpl}, {IID_IINTDATA, kIntDataImpl}}});
    t.classes.push_back({kStringListBoss, kTreeViewWidgetBoss, "kStringListBoss",
                         {{IID_ITREEVIEWWIDGETMGR, kQVLCmpTVWidgetMgrImpl},
                          {IID_ITREEVIEWHIERARCHYADAPTER, kQVLCmpTreeViewAdapterImpl},
                          {IID_IWIDGETSTRINGLIST, kWidgetStringListImpl}}});
}

void DeclareActionsAndMenus(ResourceTable& t)
{
    // The actions share one component boss, so that component has to tell them apart by action ID.
    for (const ToolboxAction& a : kToolboxActions) t.actions.push_back({a.id, kGalleywareActionComponentBoss, a.name});
    const char* menu = "Main:Galleyware";
    t.menus.push_back({kActionOpenToolbox, menu, 1});
    t.menus.push_back({kActionInstallContextMenus, menu, 2});
    t.menus.push_back({kActionRemoveContextMenus, menu, 3});
    t.menus.push_back({kActionPTI, menu, 4});
    // The separator is a menu entry with its own action ID and the path "Main:Galleyware:-".
    // Position 5 puts it between the entries at 4 and 6, so a renumbering has to include it. The
    // std::string is needed because two C strings cannot be joined with +.
    t.menus.push_back({kActionMenuSeparator, std::string(menu) + ":-", 5});
    t.menus.push_back({kActionShopPage, menu, 6});
}

void DeclareToolboxWindow(ResourceTable& t)
{
    // The scroll bar spans the same height as the list, 10 to 545, and its values start at 0. They
    // depend on how many rows the list gets, which is not known here.
    t.views.push_back({kToolboxDialogRsrcID,
                       Dialog(kToolboxWindowBoss, kToolboxWindowWidgetID, "Galleyware", {0, 0, 330, 590},
                              {
                                  TreeView(kToolListBoss, kToolListWidgetID, {10, 10, 300, 545}),
                                  ScrollBar(kToolboxScrollBarWidgetID, 0, 0, 0, {302, 10, 318, 545}),
                                  Button(kHelpButtonWidgetID, "Help", {10, 555, 90, 580}),
                              })});
    // A row of the tool list: two cells, which take their tools' node IDs when the row is filled.
    t.views.push_back({kToolListRowRsrcID,
                       Panel(kToolListRowBoss, kToolListRowWidgetID, "", {0, 0, 290, 30},
                             {
                                 WithClass(Button(kToolListLeftCellWidgetID, "", {0, 2, 143, 28}), kToolListCellBoss),
                                 WithClass(Button(kToolListRightCellWidgetID, "", {147, 2, 290, 28}), kToolListCellBoss),
                             })});
}

// The content panel sits inside a smaller viewport panel, so it can be moved behind it when
// scrolled. Neither the content nor the buttons get a frame here; their layout has to be set at
// run time.
void DeclareHelpPanel(ResourceTable& t)
{
    // A label's index is its button's offset from kHelpFirstButtonWidgetID: "findtext" at index 9
    // belongs to the first ID plus 9. Inserting a label in the middle shifts the IDs of those
    // after it.
    static const char* const kLabels[kHelpButtonCount] = {
        "Clear Space",   "Link TextFrames", "Split TextFrames", "Break TextFrames", "Single Page", "Cut & Paste",
        "fit overflow",  "move item",       "clear override",   "findtext",         "Chineseindex", "Chinese ruby",
        "FootNotes",     "Table",           "Backgly Tools",    "Graph"};
    std::vector<WidgetDef> buttons;
    for (int32 i = 0; i < kHelpButtonCount; ++i) {
        buttons.push_back(Button(Offset(kHelpFirstButtonWidgetID, static_cast<uint32>(i)), kLabels[i], {}));
    }
    t.views.push_back({kHelpPanelRsrcID,
                       Panel(kHelpPanelBoss, kHelpPanelWidgetID, "Galleyware help", {0, 0, 240, 120},
                             {
                                 Panel(kPanelWidgetBoss, kHelpViewportWidgetID, "", {0, 0, 215, 100},
                                       {Panel(kPanelWidgetBoss, kHelpContentWidgetID, "", {}, std::move(buttons))}),
                                 ScrollBar(kHelpScrollBarWidgetID, 0, 0, 0, {220, 0, 236, 100}),
                             })});
}

// One picture widget serves the three payment buttons, which share the width below it, from 10 to
// 250.
void DeclareDonationDialog(ResourceTable& t)
{
    t.views.push_back({kDonationDialogRsrcID,
                       Dialog(kDonationDialogBoss, kDonationDialogWidgetID, "Donate", {0, 0, 260, 330},
                              {
                                  Picture(kDonationPictureBoss, kDonationPictureWidgetID, {10, 10, 250, 250}),
                                  Button(kDonationButton0WidgetID, "WeChat", {10, 260, 85, 285}),
                                  Button(kDonationButton1WidgetID, "Alipay", {92, 260, 167, 285}),
                                  Button(kDonationButton2WidgetID, "PayPal", {175, 260, 250, 285}),
                                  Button(kOKButtonWidgetID, "OK", {170, 295, 250, 320}),
                              })});
}

// The row is a plain panel with a single text, declared empty and filled for each row.
void DeclareStringListRow(ResourceTable& t)
{
    t.views.push_back({kQVLCmpRowRsrcID, Panel(kPanelWidgetBoss, kQVLCmpRowWidgetID, "", {0, 0, 200, 20},
                                               {StaticText(kQVLCmpRowTextWidgetID, "", {2, 0, 198, 20})})});
}

// Keys must equal the English text exactly; "Help" and "Donate" are the button label and the
// dialog title used above.
void DeclareStrings(ResourceTable& t)
{
    t.stringTables.push_back({"zh",
                              {{"Galleyware toolbox", "Galleyware 工具箱"},
                               {"Install context menus", "安装右键菜单"},
                               {"Remove context menus", "移除右键菜单"},
                               {"Help", "帮助"},
                               {"Donate", "捐助"}}});
}

// The calls only append, so a view may name a boss whatever the order in which the two are
// declared.
void DeclareToolboxUI(ResourceTable& t)
{
    DeclareClasses(t);
    DeclareActionsAndMenus(t);
    DeclareToolboxWindow(t);
    DeclareHelpPanel(t);
    DeclareDonationDialog(t);
    DeclareStringListRow(t);
    DeclareStrings(t);
}

// Constructing this object is the only use of DeclareToolboxUI, so removing it would drop the
// toolbox's declarations without a compile error.
const host::rsrc::ResourceContribution gToolboxUI("1-toolbox-ui", &DeclareToolboxUI);

}  // namespace
