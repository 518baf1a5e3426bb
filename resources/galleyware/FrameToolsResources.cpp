// Resource declarations of the text-frame and page-item tools: the dialogs that delete short-story frames,
// export embedded graphics, transform and move items and anchor copies, and the CreatFrames panel.
#include "host/core/HostIDs.h"
#include "host/plugin/PlugIn.h"
#include "host/plugin/WidgetResources.h"
#include "host/styles/IStyleListData.h"
#include "common/ids/GalleywareID.h"

namespace {

using namespace host::rsrc;

// Lays out five dialogs and one panel and declares the classes behind them. DeclareFrameTools adds
// the classes first and then calls one function per view; each view is linked to its class by ID.
// Small helpers produce what repeats, such as the OK and Cancel buttons, the grid of nine radio
// buttons and widget IDs given as an offset from the plug-in's prefix. The transform dialog
// depends most on those offsets, since its grids take whole runs of IDs. Values and ticks given
// here are starting states, and the controllers and observers named by the classes do the work.
WidgetID W(uint32 offset) { return WidgetID(kGalleywarePrefix + offset); }

// Takes the top left corner and makes a button of 80 by 25: OK(100, 75) covers 100, 75 to 180,
// 100.
WidgetDef OK(double x, double y) { return Button(kOKButtonWidgetID, "OK", {x, y, x + 80, y + 25}); }
// Callers place this 90 to the right of OK, the button's width of 80 plus a gap of 10. In a dialog
// 280 wide, Cancel(190, 75) ends at 270 and leaves a margin of 10.
WidgetDef Cancel(double x, double y) { return Button(kCancelButtonWidgetID, "Cancel", {x, y, x + 80, y + 25}); }

// Nine radio buttons in three rows, the centre one on.
std::vector<WidgetDef> Grid(uint32 first, double x, double y)
{
    // The names follow the order in which the loop fills the grid, row by row from the top left,
    // so index 4 is the centre.
    static const char* const kNames[9] = {"top left", "top", "top right", "left", "centre", "right", "bottom left", "bottom", "bottom right"};
    std::vector<WidgetDef> buttons;
    // Uses nine consecutive IDs beginning at first, and the caller must keep that run free. The
    // grids below take 0x7F to 0x87, 0x88 to 0x90 and 0xA6 to 0xAE; the next offsets, 0x91 and
    // 0xAF, already belong to groups.
    for (uint32 i = 0; i < 9; ++i) {
        // The remainder gives the column and the whole-number quotient the row: i = 5 is column 2,
        // row 1, hence x + 36, y + 18. A step of 18 with buttons of 16 leaves a gap of 2.
        const double bx = x + (i % 3) * 18, by = y + (i / 3) * 18;
        buttons.push_back(RadioButton(W(first + i), kNames[i], {bx, by, bx + 16, by + 16}, i == 4));
    }
    return buttons;
}

void DeclareClasses(ResourceTable& t)
{
    // Gives each dialog the same parent and the same two interfaces. Controller and observer are
    // both of type ImplementationID, so the compiler does not notice if the two arguments are
    // exchanged.
    auto dialog = [&](ClassID cls, const char* name, ImplementationID controller, ImplementationID observer) {
        t.classes.push_back({cls, kDialogBoss, name, {{IID_IDIALOGCONTROLLER, controller}, {IID_IOBSERVER, observer}}});
    };
    dialog(kRemoveFramesDialogBoss, "kRemoveFramesDialogBoss", kRemoveFramesDialogControllerImpl, kremoveFramesDialogObserverImpl);
    dialog(kHideLinksDialogBoss, "kHideLinksDialogBoss", kHideLinksDialogControllerImpl, khidelinksDialogObserverImpl);
    dialog(kTransformDialogBoss, "kTransformDialogBoss", kTransformDialogControllerImpl, kTransformDialogObserverImpl);
    dialog(kMoveItemsDialogBoss, "kMoveItemsDialogBoss", kMoveItemsDialogControllerImpl, kMoveItemsDialogObserverImpl);
    // This is the class of the view built in DeclareAnchorDialog, whose widget IDs begin with
    // kAnchor instead.
    dialog(kDingweiDialogBoss, "kDingweiDialogBoss", kDingWDialogControllerImpl, kDingweiDialogObserverImpl);
    // Written out rather than passed to the helper because it is a panel: its parent is
    // kPaletteBoss and it has an observer but no dialog controller.
    t.classes.push_back({kCreatFramesPanelBoss, kPaletteBoss, "kCreatFramesPanelBoss", {{IID_IOBSERVER, kCreatFramesObserverImpl}}});
}

void DeclareRemoveFramesDialog(ResourceTable& t)
{
    // The limit starts at 1 and may range from -1000000 to 1000000000. As the caption words it,
    // the limit itself is included, so 1 covers stories of length 0 and 1.
    t.views.push_back({kRemoveFramesDialogRsrcID,
                       Dialog(kRemoveFramesDialogBoss, kRemoveFramesDialogWidgetID, "remove all emptytframe", {0, 0, 280, 110},
                              {
                                  StaticText(kInvalidWidgetID, "Delete the frames of stories no longer than", {10, 10, 270, 30}),
                                  NumberEdit(kRemoveFramesLimitWidgetID, 1, -1000000, 1000000000, {10, 35, 120, 55}),
                                  OK(100, 75),
                                  Cancel(190, 75),
                              })});
}

void DeclareCreatFramesPanel(ResourceTable& t)
{
    t.views.push_back({kCreatFramesPanelRsrcID,
                       Panel(kCreatFramesPanelBoss, kCreatFramesPanelWidgetID, "CreatFrames", {0, 0, 220, 60},
                             {StaticText(kInvalidWidgetID, "Creat TextFrames From", {10, 10, 210, 30})})});
}

void DeclareHideLinksDialog(ResourceTable& t)
{
    // The name field starts empty, and nothing in this layout keeps OK from being pressed while it
    // still is. Captions with kInvalidWidgetID are fixed texts.
    t.views.push_back({kHideLinksDialogRsrcID,
                       Dialog(kHideLinksDialogBoss, kHideLinksDialogWidgetID, "Export hiden links", {0, 0, 280, 110},
                              {
                                  StaticText(kInvalidWidgetID, "Name", {10, 10, 80, 30}),
                                  TextEdit(kHideLinksBaseNameWidgetID, "", {80, 10, 270, 30}),
                                  OK(100, 75),
                                  Cancel(190, 75),
                              })});
}

void DeclareTransformDialog(ResourceTable& t)
{
    // Frames inside a group count from the group's own corner, not from the dialog's. The fields
    // start at 70 because the grid beside them, placed at 10, ends at 10 + 36 + 16 = 62.
    std::vector<WidgetDef> step{NumberEdit(W(0x93), 10, -10000, 10000, {70, 20, 130, 40}),
                                NumberEdit(W(0x95), 0, -10000, 10000, {70, 45, 130, 65})};
    // The grid goes into the same list as the fields, so both become children of one group. Its
    // lowest row ends at 20 + 36 + 16 = 72, within the group's height of 80.
    for (auto& b : Grid(0x7F, 10, 20)) step.push_back(b);
    std::vector<WidgetDef> rotate{NumberEdit(W(0x97), 0, -360, 360, {70, 20, 130, 40})};
    for (auto& b : Grid(0x88, 10, 20)) rotate.push_back(b);
    std::vector<WidgetDef> distribute{CheckBox(W(0xB1), "horizontally", {70, 20, 170, 40}),
                                      CheckBox(W(0xB2), "vertically", {70, 45, 170, 65})};
    for (auto& b : Grid(0xA6, 10, 20)) distribute.push_back(b);
    // The three lists are moved into their groups here and must not be used afterwards. Each set
    // of radio buttons has a container of its own: the three grids and the pair of circle centres
    // lie in separate groups, while the three order buttons are direct children of the dialog. A
    // further radio button placed directly in the dialog would join the order buttons. Of the
    // operations, only "rotate" starts ticked.
    t.views.push_back(
        {kTransformDialogRsrcID,
         Dialog(kTransformDialogBoss, kTransformDialogWidgetID, "adjustitem", {0, 0, 480, 420},
                {
                    CheckBox(W(0x7B), "step", {10, 10, 120, 30}),
                    Group(W(0x7E), {10, 30, 230, 110}, std::move(step)),
                    CheckBox(W(0x7C), "rotate", {250, 10, 360, 30}, true),
                    Group(W(0x9F), {250, 30, 470, 110}, std::move(rotate)),
                    CheckBox(W(0x7D), "circle", {10, 120, 120, 140}),
                    Group(W(0x91), {10, 140, 230, 240},
                          {
                              RadioButton(W(0x98), "key object centre", {10, 0, 200, 20}),
                              RadioButton(W(0x99), "centre of all", {10, 22, 200, 42}, true),
                              NumberEdit(W(0x9C), 100, 0, 10000, {10, 46, 100, 66}),
                              NumberEdit(W(0x9E), 0, -360, 360, {110, 46, 200, 66}),
                          }),
                    CheckBox(W(0x9A), "keep circle rotation", {10, 245, 230, 265}),
                    RadioButton(W(0xA2), "order by x", {250, 120, 360, 140}),
                    RadioButton(W(0xA3), "order by y", {250, 142, 360, 162}),
                    RadioButton(W(0xA4), "order of creation", {250, 164, 400, 184}, true),
                    CheckBox(W(0xA5), "reverse", {250, 186, 360, 206}),
                    CheckBox(W(0xB0), "distribute", {250, 215, 360, 235}),
                    Group(W(0xAF), {250, 235, 470, 315}, std::move(distribute)),
                    CheckBox(W(0xB4), "move", {10, 275, 120, 295}),
                    Group(W(0xB3), {10, 295, 230, 345},
                          {
                              NumberEdit(W(0xB6), 0, -10000, 10000, {10, 0, 100, 20}),
                              NumberEdit(W(0xB8), 0, -10000, 10000, {110, 0, 200, 20}),
                          }),
                    CheckBox(W(0xA0), "preview", {10, 385, 120, 405}),
                    OK(300, 385),
                    Cancel(390, 385),
                })});
}

void DeclareMoveItemsDialog(ResourceTable& t)
{
    // Makes the contents of one group of 180 by 50. As its frames are relative to the group, the
    // same numbers serve the group at 10 and the one at 200. The drop-downs start with no entries
    // and the index -1, meaning no selection, so their page lists must be filled before a choice
    // can be made. All four parameters are widget IDs, so a wrong order still compiles.
    auto set = [](WidgetID first, WidgetID last, WidgetID x, WidgetID y) {
        return std::vector<WidgetDef>{DropDown(first, {}, -1, {10, 0, 90, 20}), DropDown(last, {}, -1, {100, 0, 180, 20}),
                                      NumberEdit(x, 0, -10000, 10000, {10, 25, 90, 45}),
                                      NumberEdit(y, 0, -10000, 10000, {100, 25, 180, 45})};
    };
    // The "Even" IDs go with pages 1, 3, 5 and the "Odd" IDs with pages 2, 4, 6. That agrees if
    // pages are counted from zero, where page 1 has index 0. Keep this in mind when matching the
    // widgets with code that uses page numbers.
    t.views.push_back({kMoveItemsDialogRsrcID,
                       Dialog(kMoveItemsDialogBoss, kMoveItemsDialogWidgetID, "move item", {0, 0, 400, 240},
                              {
                                  CheckBox(kMoveEvenWidgetID, "pages 1, 3, 5, ...", {10, 10, 190, 30}),
                                  Group(kMoveEvenGroupWidgetID, {10, 35, 190, 85},
                                        set(kMoveEvenFirstWidgetID, kMoveEvenLastWidgetID, kMoveEvenXWidgetID, kMoveEvenYWidgetID)),
                                  CheckBox(kMoveOddWidgetID, "pages 2, 4, 6, ...", {200, 10, 390, 30}),
                                  Group(kMoveOddGroupWidgetID, {200, 35, 390, 85},
                                        set(kMoveOddFirstWidgetID, kMoveOddLastWidgetID, kMoveOddXWidgetID, kMoveOddYWidgetID)),
                                  CheckBox(kMoveLockedWidgetID, "move locked items too", {10, 100, 250, 120}),
                                  CheckBox(kMovePreviewWidgetID, "preview", {10, 200, 120, 220}),
                                  OK(220, 200),
                                  Cancel(310, 200),
                              })});
}

void DeclareAnchorDialog(ResourceTable& t)
{
    // Both style lists start empty and disabled, in line with their unticked check boxes.
    // WithClass turns the plain drop-down into a style drop-down and Disabled wraps the result.
    // The three placement buttons form one choice that starts at "before".
    t.views.push_back({kDingweiDialogRsrcID,
                       Dialog(kDingweiDialogBoss, kAnchorDialogWidgetID, "Cut & Paste", {0, 0, 380, 260},
                              {
                                  StaticText(kAnchorInfoWidgetID, "", {10, 10, 370, 70}),
                                  TextEdit(kAnchorMarkerWidgetID, "", {10, 80, 370, 100}),
                                  CheckBox(kAnchorParaFilterWidgetID, "paragraph style", {10, 110, 150, 130}),
                                  Disabled(WithClass(DropDown(kAnchorParaStyleWidgetID, {}, -1, {160, 110, 370, 130}),
                                                     kStyleDropDownWidgetBoss)),
                                  CheckBox(kAnchorCharFilterWidgetID, "character style", {10, 135, 150, 155}),
                                  Disabled(WithClass(DropDown(kAnchorCharStyleWidgetID, {}, -1, {160, 135, 370, 155}),
                                                     kStyleDropDownWidgetBoss)),
                                  RadioButton(kAnchorBeforeWidgetID, "before", {10, 165, 110, 185}, true),
                                  RadioButton(kAnchorAfterWidgetID, "after", {120, 165, 220, 185}),
                                  RadioButton(kAnchorReplaceWidgetID, "replace", {230, 165, 330, 185}),
                                  OK(200, 220),
                                  Cancel(290, 220),
                              })});
}

void DeclareFrameTools(ResourceTable& t)
{
    // Every call appends to the table without reading it, so views may be declared in another
    // order without harm to the links by ID.
    DeclareClasses(t);
    DeclareRemoveFramesDialog(t);
    DeclareCreatFramesPanel(t);
    DeclareHideLinksDialog(t);
    DeclareTransformDialog(t);
    DeclareMoveItemsDialog(t);
    DeclareAnchorDialog(t);
}

// Holds the pointer through which the host's table reaches this code; nothing else refers to
// DeclareFrameTools.
const host::rsrc::ResourceContribution gFrameTools("7-frame-tools", &DeclareFrameTools);

}  // namespace
