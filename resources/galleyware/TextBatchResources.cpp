// Resource declarations of the text and style batch tools: the two batch find/change dialogs, the footnote
// conversion dialog and the clear-override dialog with their pages, and the clear-override style lists.
#include "host/core/HostIDs.h"
#include "host/plugin/IK2ServiceProvider.h"
#include "host/plugin/PlugIn.h"
#include "host/plugin/WidgetResources.h"
#include "host/styles/IStyleListData.h"
#include "host/ui/ListData.h"
#include "host/ui/SelectableDialog.h"
#include "host/ui/WidgetListData.h"
#include "common/ids/GalleywareID.h"
#include "tools/textbatch/ClearOverRideDialog.h"

namespace {

using namespace host::rsrc;

// Fills a resource table with the boss classes, dialog views, page orders and strings of four
// dialogs. DeclareTextBatchUI runs the Declare functions one after another on the same table, and
// gTextBatchUI passes that function on during static initialisation. The two find/change dialogs
// share one view builder; the footnote and clear-override dialogs share DeclareMultiPageBosses and
// DeclareMultiPageView and add their own pages. Runs of widgets and panel bosses are addressed as
// a base ID plus an index, so the IDs behind a base must stay consecutive and in the order used
// here.
WidgetID Offset(WidgetID base, uint32 n) { return WidgetID(base.Get() + n); }

// The drop-down is declared with an empty item list, so no style name is fixed here and the
// entries have to come in at run time. WithClass binds it to the style drop-down boss in place of
// the plain one.
WidgetDef StyleList(WidgetID id, PMRect frame) { return WithClass(DropDown(id, {}, -1, frame), kStyleDropDownWidgetBoss); }

// Both bosses derive from the dialog boss and name their own controller and observer. Since the
// two views come from the same builder, these implementations are where the dialogs differ in
// behaviour.
void DeclareClasses(ResourceTable& t)
{
    t.classes.push_back({kFindChangeDialogBoss, kDialogBoss, "kFindChangeDialogBoss",
                         {{IID_IDIALOGCONTROLLER, kFindChangeDialogControllerImpl}, {IID_IOBSERVER, kFindChangeDialogObserverImpl}}});
    t.classes.push_back({kOneFindChangeDialogBoss, kDialogBoss, "kOneFindChangeDialogBoss",
                         {{IID_IDIALOGCONTROLLER, koneFindChangeDialogControllerImpl},
                          {IID_IOBSERVER, koneFindChangeDialogObserverImpl}}});
}

// Both dialogs show the same widgets.
WidgetDef FindChangeDialog(ClassID boss, WidgetID id, const char* title)
{
    // A label's index is also its offset from kFindChangeFirstOptionWidgetID, so swapping two
    // labels puts each caption on the other option's check box. If the count grew without a new
    // label, the last entries would be null pointers; if it shrank below nine, the array would not
    // compile.
    static const char* const kOptions[kFindChangeOptionCount] = {
        "Include locked layers", "Include locked stories", "Include hidden layers", "Include master pages",
        "Include footnotes",     "Whole word",             "Case sensitive",        "Kana sensitive",
        "Width sensitive"};
    // Of the two mode buttons only Text is declared as on, so the dialog starts in text mode.
    std::vector<WidgetDef> widgets{
        Button(kFindChangeImportWidgetID, "Import list", {10, 10, 130, 35}),
        TextEdit(kFindChangeListTextWidgetID, "", {10, 45, 510, 205}),
        RadioButton(kFindChangeTextModeWidgetID, "Text", {10, 215, 90, 235}, true),
        RadioButton(kFindChangeGrepModeWidgetID, "GREP", {100, 215, 180, 235}),
    };
    for (int32 n = 0; n < kFindChangeOptionCount; ++n) {
        // Three columns 170 apart and rows 22 apart; the integer division drops the remainder
        // before the row is multiplied. For n = 5 the column is 2 and the row 1, so x = 350 and y
        // = 267, and the box ends at x = 515, inside the 520 wide dialog.
        const double x = 10 + (n % 3) * 170, y = 245 + (n / 3) * 22;
        widgets.push_back(CheckBox(Offset(kFindChangeFirstOptionWidgetID, static_cast<uint32>(n)), kOptions[n], {x, y, x + 165, y + 20}));
    }
    // Pairs each check box with the style list it governs. The IDs are written out, so rows can
    // change places on screen without touching any ID.
    const struct {
        WidgetID box, list;
        const char* label;
    } filters[] = {
        {kFindChangeUseFindParaWidgetID, kFindChangeFindParaStyleWidgetID, "Find paragraph style"},
        {kFindChangeUseFindCharWidgetID, kFindChangeFindCharStyleWidgetID, "Find character style"},
        {kFindChangeUseChangeParaWidgetID, kFindChangeChangeParaStyleWidgetID, "Change to paragraph style"},
        {kFindChangeUseChangeCharWidgetID, kFindChangeChangeCharStyleWidgetID, "Change to character style"},
    };
    // Starts below the option grid, whose third row ends at 245 + 2 * 22 + 20 = 309. The four rows
    // start at 320, 345, 370 and 395, so the last ends at 415, just above the scope buttons at
    // 425. A fifth row would end at 440 and run into them.
    double y = 320;
    for (const auto& f : filters) {
        widgets.push_back(CheckBox(f.box, f.label, {10, y, 200, y + 20}));
        // The list starts disabled to match its check box, which is not declared as ticked. The
        // declaration does not link the two, so enabling the list when the box is ticked is up to
        // the running dialog.
        widgets.push_back(Disabled(StyleList(f.list, {210, y, 510, y + 20})));
        y += 25;
    }
    widgets.push_back(RadioButton(kFindChangeDocumentScopeWidgetID, "Document", {10, 425, 110, 445}, true));
    // Story and Selection start disabled, which leaves Document, the button that is on, as the one
    // scope to choose until code enables the others.
    widgets.push_back(Disabled(RadioButton(kFindChangeStoryScopeWidgetID, "Story", {120, 425, 220, 445})));
    widgets.push_back(Disabled(RadioButton(kFindChangeSelectionScopeWidgetID, "Selection", {230, 425, 330, 445})));
    widgets.push_back(Button(kOKButtonWidgetID, "OK", {340, 455, 420, 480}));
    widgets.push_back(Button(kCancelButtonWidgetID, "Cancel", {430, 455, 510, 480}));
    // The widgets are moved into the dialog, so the vector must not be used after this. The frame
    // has to enclose what was added above: the buttons reach 510 by 480 within 520 by 490.
    return Dialog(boss, id, title, {0, 0, 520, 490}, std::move(widgets));
}

// The two titles are also keys in DeclareStrings. A title changed here without its key there no
// longer matches its translation.
void DeclareFindChangeDialogs(ResourceTable& t)
{
    t.views.push_back({kFindChangeDialogRsrcID, FindChangeDialog(kFindChangeDialogBoss, kFindChangeDialogWidgetID, "findtext")});
    t.views.push_back({kOneFindChangeDialogRsrcID,
                       FindChangeDialog(kOneFindChangeDialogBoss, kOneFindChangeDialogWidgetID, "oncefindtext")});
}

// Like StyleList, but bound to the style group boss. The footnote pages use it for their object
// style rows.
WidgetDef StyleGroupList(WidgetID id, PMRect frame) { return WithClass(DropDown(id, {}, -1, frame), kStyleGroupDropDownWidgetBoss); }

// The frame's bosses of a multi-page dialog: the creator, the dialog, the switcher's panel, the page list and
// one panel-creator boss per page.
struct MultiPageBosses {
    // Goes between a leading "k" and a suffix to form the boss names: "Footnotes" gives
    // "kFootnotesDialogBoss".
    const char* name;
    // firstPanel begins a run of consecutive class IDs, one per page, so the IDs that follow it
    // must be reserved for the other panels. The other four are single bosses.
    ClassID creator, dialog, switcher, pageList, firstPanel;
    // These share one type and the callers fill the struct by position, so two swapped
    // implementations would still compile.
    ImplementationID creatorImpl, observerImpl, switcherImpl, adapterImpl, widgetMgrImpl;
    ServiceID panelService;  // the service the dialog's panel creators offer
    // One entry per page, in page order; its length decides how many panel bosses are declared.
    std::vector<ImplementationID> panelCreators;
    RsrcID orderedPanels;
};

// Adds the four frame bosses, then one boss per entry of panelCreators, and lists those panel
// bosses in the same order under b.orderedPanels. A dialog gets another page by a longer
// panelCreators, without a change here.
void DeclareMultiPageBosses(ResourceTable& t, const MultiPageBosses& b)
{
    const std::string name(b.name);
    // The creator has no parent class. It is declared as a service provider offering
    // kDialogCreatorService, so it can be found by service and not only by its class ID.
    t.classes.push_back({b.creator, kInvalidClass, "k" + name + "DialogCreatorBoss",
                         {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IDIALOGCREATOR, b.creatorImpl}},
                         {kDialogCreatorService}});
    t.classes.push_back({b.dialog, kDialogBoss, "k" + name + "DialogBoss", {{IID_IOBSERVER, b.observerImpl}}});
    t.classes.push_back({b.switcher, kPanelWidgetBoss, "k" + name + "SwitcherPanelBoss", {{IID_ISELECTABLEDIALOGSWITCHER, b.switcherImpl}}});
    t.classes.push_back({b.pageList, kTreeViewWidgetBoss, "k" + name + "PageListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, b.adapterImpl}, {IID_ITREEVIEWWIDGETMGR, b.widgetMgrImpl}}});
    OrderedPanelsDef ordered{b.orderedPanels, {}};
    for (std::size_t n = 0; n < b.panelCreators.size(); ++n) {
        // The page at index 2 gets the class ID firstPanel + 2, which must be the ID reserved for
        // the third panel.
        const ClassID boss(b.firstPanel.Get() + static_cast<uint32>(n));
        // The panel bosses of one dialog share one name, so only the class ID tells them apart.
        // The service they offer is passed in per dialog, which keeps the footnote pages separate
        // from the clear-override pages.
        t.classes.push_back({boss, kInvalidClass, "k" + name + "PanelBoss",
                             {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IPANELCREATOR, b.panelCreators[n]}},
                             {b.panelService}});
        // The position in this list is the page's place in the order, so it has to follow
        // panelCreators.
        ordered.panelCreators.push_back(boss);
    }
    t.orderedPanels.push_back(std::move(ordered));
}

// A multi-page dialog's view: the switcher's panel with the page list, the title and the group panel, then
// the buttons below it; and its page-list row.
void DeclareMultiPageView(ResourceTable& t, RsrcID dialog, ClassID boss, WidgetID id, const char* title, ClassID switcherBoss,
                          WidgetID switcher, ClassID pageList, std::vector<WidgetDef> buttons, RsrcID row, WidgetID rowID,
                          WidgetID rowText)
{
    // The title and the group panel are declared empty, because the pages are views of their own.
    // The group measures 390 by 285 (550 - 160 by 320 - 35), exactly the frame of a page panel, so
    // a change to one size needs the same change to the other. The list, title and group IDs are
    // the same in both dialogs; the switcher's ID is passed in.
    std::vector<WidgetDef> widgets{Panel(switcherBoss, switcher, "", {0, 0, 560, 330},
                                         {
                                             TreeView(pageList, kSelectionListWidgetID, {10, 10, 150, 320}),
                                             StaticText(kTitleTextWidgetID, "", {160, 10, 550, 30}),
                                             Group(kGroupPanelWidgetID, {160, 35, 550, 320}, {}),
                                         })};
    // The buttons are placed in dialog coordinates. Callers put them at y 340 to 365, between the
    // switcher's lower edge at 330 and the dialog's at 375.
    for (auto& b : buttons) widgets.push_back(std::move(b));
    t.views.push_back({dialog, Dialog(boss, id, title, {0, 0, 560, 375}, std::move(widgets))});
    // The row is 140 wide, the width of the page list from 10 to 150.
    t.views.push_back({row, Panel(kPanelWidgetBoss, rowID, "", {0, 0, 140, 20}, {StaticText(rowText, "", {2, 0, 138, 20})})});
}

// Used for widget IDs that belong to a numbered run: Next(first, 2) is the third ID of the run,
// and an offset of 0 gives the base itself.
WidgetID Next(WidgetID id, uint32 n) { return WidgetID(id.Get() + n); }

// Takes three consecutive widget IDs from first on, in the order Document, Story, Selection, so
// code that turns an ID back into a scope depends on this order. Document starts on. Unlike in the
// find/change dialog, the other two start enabled.
std::vector<WidgetDef> ScopeRadios(WidgetID first, double y)
{
    return {RadioButton(first, "Document", {10, y, 110, y + 20}, true), RadioButton(Next(first, 1), "Story", {120, y, 220, y + 20}),
            RadioButton(Next(first, 2), "Selection", {230, y, 330, y + 20})};
}

// Declares the frame, then five pages. A page's index ties together its entry in the panel creator
// list, its panel boss, its mode button and its option group, so the creator list and the page
// calls below must keep the same order.
void DeclareFootnotesDialog(ResourceTable& t)
{
    DeclareMultiPageBosses(t, {"Footnotes", kFootnotesDialogCreatorBoss, kFootnotesDialogBoss, kFootnotesSwitcherPanelBoss,
                               kFootnotesPageListBoss, kFootnotesPanel_1_Boss, kFootnotesDialogCreatorImpl, kFootnotesDialogObserverImpl,
                               kFootnotesTreeViewDlgSwitcherImpl, kFootnotesTreeViewAdapterImpl, kFootnotesTreeViewWidgetMgrImpl,
                               kFootnotesPanelService,
                               {kFootnotesPanel_1_CreatorImpl, kFootnotesPanel_2_CreatorImpl, kFootnotesPanel_3_CreatorImpl,
                                kFootnotesPanel_4_CreatorImpl, kFootnotesPanel_5_CreatorImpl},
                               kFootnotesOrderedPanelsRsrcID});
    DeclareMultiPageView(t, kFootnotesDialogRsrcID, kFootnotesDialogBoss, kFootnotesDialogWidgetID, "FootNotes", kFootnotesSwitcherPanelBoss,
                         kFootnotesSwitcherWidgetID, kFootnotesPageListBoss,
                         {Button(kFootnotesRunWidgetID, "Convert", {160, 340, 280, 365}), Button(kCancelButtonWidgetID, "Cancel", {370, 340, 450, 365}),
                          Button(kOKButtonWidgetID, "OK", {460, 340, 550, 365})},
                         kFootnotesPageRowRsrcID, kFootnotesPageRowWidgetID, kFootnotesPageRowTextWidgetID);

    // Wraps a page's options in a group below the page's mode button. Option frames count from the
    // group's corner at y 30, so an option at y 140 stands at 170 on the panel. Mode button and
    // group take IDs at offset k, and only page 0 has its mode button on.
    auto page = [&](int32 k, RsrcID rsrc, WidgetID id, const char* title, const char* mode, std::vector<WidgetDef> options) {
        t.views.push_back({rsrc, Panel(kPanelWidgetBoss, id, title, {0, 0, 390, 285},
                                       {RadioButton(Next(kFootnotesFirstModeWidgetID, static_cast<uint32>(k)), mode, {10, 5, 380, 25}, k == 0),
                                        Group(Next(kFootnotesFirstGroupWidgetID, static_cast<uint32>(k)), {0, 30, 390, 285}, std::move(options))})});
    };
    // The captions share kInvalidWidgetID and cannot be looked up one by one; a caption that code
    // must address needs an ID of its own. The fields carry IDs for this page alone, so equal
    // fields on other pages do not clash with them. Delete is the marker choice that starts on.
    std::vector<WidgetDef> marked{
        StaticText(kInvalidWidgetID, "Open marker", {10, 0, 110, 20}),  TextEdit(kFootnotesOpen1WidgetID, "##", {120, 0, 240, 20}),
        StaticText(kInvalidWidgetID, "Close marker", {10, 25, 110, 45}), TextEdit(kFootnotesClose1WidgetID, "%%", {120, 25, 240, 45}),
        CheckBox(kFootnotesParaFilter1WidgetID, "Paragraph style", {10, 55, 130, 75}),
        Disabled(WithClass(DropDown(kFootnotesParaStyle1WidgetID, {}, -1, {140, 55, 380, 75}), kStyleDropDownWidgetBoss)),
        CheckBox(kFootnotesCharFilter1WidgetID, "Character style", {10, 80, 130, 100}),
        Disabled(WithClass(DropDown(kFootnotesCharStyle1WidgetID, {}, -1, {140, 80, 380, 100}), kStyleDropDownWidgetBoss)),
        RadioButton(kFootnotesKeep1WidgetID, "Keep markers", {10, 110, 150, 130}),
        RadioButton(kFootnotesDelete1WidgetID, "Delete markers", {160, 110, 300, 130}, true)};
    // The returned vector lives until the loop ends, so its elements can be moved out one by one.
    // The row at 140 leaves a gap of 10 under the marker choice.
    for (auto& w : ScopeRadios(kFootnotesScope1WidgetID, 140)) marked.push_back(std::move(w));
    page(0, kFootnotesPanel_1_RsrcID, kFootnotesPanel_1_WidgetID, "Marked text to footnotes", "Marked text to footnotes", std::move(marked));

    // This page has one style filter and no keep or delete choice, so the scope row moves up to
    // 85, 10 below the style row that ends at 75.
    std::vector<WidgetDef> toText{
        StaticText(kInvalidWidgetID, "Open marker", {10, 0, 110, 20}),  TextEdit(kFootnotesOpen2WidgetID, "##", {120, 0, 240, 20}),
        StaticText(kInvalidWidgetID, "Close marker", {10, 25, 110, 45}), TextEdit(kFootnotesClose2WidgetID, "%%", {120, 25, 240, 45}),
        CheckBox(kFootnotesStyleCheck2WidgetID, "Character style", {10, 55, 130, 75}),
        Disabled(WithClass(DropDown(kFootnotesCharStyle2WidgetID, {}, -1, {140, 55, 380, 75}), kStyleDropDownWidgetBoss))};
    for (auto& w : ScopeRadios(kFootnotesScope2WidgetID, 85)) toText.push_back(std::move(w));
    // From here on the panel IDs count from the second panel's ID and not from the first's, so
    // page k uses offset k - 1: 0 here and 3 for the last page.
    page(1, kFootnotesPanel_2_RsrcID, Next(kFootnotesPanel_2_WidgetID, 0), "Footnotes to marked text", "Footnotes to marked text",
         std::move(toText));

    // Repeats the first page's layout down to y 130. The scope buttons are appended last but stand
    // at 140, above the object style row at 170, so the order in the vector is not the order from
    // top to bottom.
    std::vector<WidgetDef> frames{
        StaticText(kInvalidWidgetID, "Open marker", {10, 0, 110, 20}),  TextEdit(kFootnotesOpen3WidgetID, "##", {120, 0, 240, 20}),
        StaticText(kInvalidWidgetID, "Close marker", {10, 25, 110, 45}), TextEdit(kFootnotesClose3WidgetID, "%%", {120, 25, 240, 45}),
        CheckBox(kFootnotesParaFilter3WidgetID, "Paragraph style", {10, 55, 130, 75}),
        Disabled(WithClass(DropDown(kFootnotesParaStyle3WidgetID, {}, -1, {140, 55, 380, 75}), kStyleDropDownWidgetBoss)),
        CheckBox(kFootnotesCharFilter3WidgetID, "Character style", {10, 80, 130, 100}),
        Disabled(WithClass(DropDown(kFootnotesCharStyle3WidgetID, {}, -1, {140, 80, 380, 100}), kStyleDropDownWidgetBoss)),
        RadioButton(kFootnotesKeep3WidgetID, "Keep markers", {10, 110, 150, 130}),
        RadioButton(kFootnotesDelete3WidgetID, "Delete markers", {160, 110, 300, 130}, true),
        StaticText(kInvalidWidgetID, "Object style", {10, 170, 110, 190}), StyleGroupList(kFootnotesObjectStyle3WidgetID, {120, 170, 380, 190}),
        CheckBox(kFootnotesMove3WidgetID, "Move the text into the frame", {10, 195, 300, 215}, true)};
    for (auto& w : ScopeRadios(kFootnotesScope3WidgetID, 140)) frames.push_back(std::move(w));
    page(2, kFootnotesPanel_3_RsrcID, Next(kFootnotesPanel_2_WidgetID, 1), "Marked text to frames", "Marked text to frames", std::move(frames));

    // No markers are involved, so the page holds just an object style and, 10 below it, the scope
    // row.
    std::vector<WidgetDef> fromFrames{StaticText(kInvalidWidgetID, "Object style", {10, 0, 110, 20}),
                                      StyleGroupList(kFootnotesObjectStyle4WidgetID, {120, 0, 380, 20})};
    for (auto& w : ScopeRadios(kFootnotesScope4WidgetID, 30)) fromFrames.push_back(std::move(w));
    page(3, kFootnotesPanel_4_RsrcID, Next(kFootnotesPanel_2_WidgetID, 2), "Frames to footnotes", "Frames to footnotes", std::move(fromFrames));

    // Same layout as the page before, with IDs of its own so that the two pages keep separate
    // choices.
    std::vector<WidgetDef> toFrames{StaticText(kInvalidWidgetID, "Object style", {10, 0, 110, 20}),
                                    StyleGroupList(kFootnotesObjectStyle5WidgetID, {120, 0, 380, 20})};
    for (auto& w : ScopeRadios(kFootnotesScope5WidgetID, 30)) toFrames.push_back(std::move(w));
    // A sixth page would need a sixth panel creator above and one more free ID in the panel boss,
    // panel widget, mode and group runs.
    page(4, kFootnotesPanel_5_RsrcID, Next(kFootnotesPanel_2_WidgetID, 3), "Footnotes to frames", "Footnotes to frames", std::move(toFrames));
}

// Adds the frame, the two bosses used by the style lists, and one page per entry of
// kClearOverrideGroups. The five panel creators, the entries of pages and the groups must agree in
// number and order.
void DeclareClearOverRideDialog(ResourceTable& t)
{
    DeclareMultiPageBosses(t, {"ClearOverRide", kClearOverRideDialogCreatorBoss, kClearOverRideDialogBoss, kClearOverRideSwitcherPanelBoss,
                               kClearOverRidePageListBoss, kClearOverRidePanel_1_Boss, kClearOverRideDialogCreatorImpl,
                               kClearOverRideDialogObserverImpl, kClearOverRideTreeViewDlgSwitcherImpl, kClearOverRideTreeViewAdapterImpl,
                               kClearOverRideTreeViewWidgetMgrImpl, kClearOverRidePanelService,
                               {kClearOverRidePanel_1_CreatorImpl, kClearOverRidePanel_2_CreatorImpl, kClearOverRidePanel_3_CreatorImpl,
                                kClearOverRidePanel_4_CreatorImpl, kClearOverRidePanel_5_CreatorImpl},
                               kClearOverRideOrderedPanelsRsrcID});
    // One boss serves the style lists of all the pages, which differ only in their widget IDs. The
    // string, bool, UID and int lists sit on the list widget itself, beside the adapter and the
    // widget manager that work on it.
    t.classes.push_back({kClearOverRideStyleListBoss, kTreeViewWidgetBoss, "kClearOverRideStyleListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, kStyleListTreeViewAdapterImpl},
                          {IID_ITREEVIEWWIDGETMGR, kStyleListTVWidgetMgrImpl},
                          {IID_IOBSERVER, kClearOverRidebuttonObserverImpl},
                          {IID_IWIDGETSTRINGLIST, kWidgetStringListImpl},
                          {IID_IWIDGETBOOLLIST, kWidgetBoolListImpl},
                          {IID_IWIDGETUIDLIST, kWidgetUIDListImpl},
                          {IID_IWIDGETINTLIST, kWidgetIntListImpl}}});
    // The boxes of all rows come from one row view and share one widget ID, so the ID cannot tell
    // which row was clicked. The int data gives each box a value of its own.
    t.classes.push_back({kClearOverRideRowCheckBoxBoss, kCheckBoxWidgetBoss, "kClearOverRideRowCheckBoxBoss",
                         {{IID_IINTDATA, kIntDataImpl}, {IID_IOBSERVER, kClearOverRideRadioObserverImpl}}});
    DeclareMultiPageView(t, kClearOverRideDialogRsrcID, kClearOverRideDialogBoss, kClearOverRideDialogWidgetID, "clear override",
                         kClearOverRideSwitcherPanelBoss, kClearOverRideSwitcherWidgetID, kClearOverRidePageListBoss,
                         {Button(kCancelButtonWidgetID, "Cancel", {370, 340, 450, 365}), Button(kOKButtonWidgetID, "OK", {460, 340, 550, 365})},
                         kClearOverRidePageRowRsrcID, kClearOverRidePageRowWidgetID, kClearOverRidePageRowTextWidgetID);
    // g indexes this array and kClearOverrideGroups alike, so both must list the groups in the
    // same order.
    const RsrcID pages[kOverrideGroupCount] = {kClearOverRidePanel_1_RsrcID, kClearOverRidePanel_2_RsrcID, kClearOverRidePanel_3_RsrcID,
                                               kClearOverRidePanel_4_RsrcID, kClearOverRidePanel_5_RsrcID};
    for (int32 g = 0; g < kOverrideGroupCount; ++g) {
        const ClearOverrideGroupWidgets& w = kClearOverrideGroups[g];
        // The first panel's ID stands apart from the run that starts at the second: g = 3 gives
        // the second panel's ID plus 2. Testing for 0 first also keeps g - 1 from becoming -1,
        // which would wrap to a huge offset as uint32.
        const WidgetID id = g == 0 ? kClearOverRidePanel_1_WidgetID : Next(kClearOverRidePanel_2_WidgetID, static_cast<uint32>(g - 1));
        // The list starts disabled because its check box starts unticked.
        t.views.push_back({pages[g], Panel(kPanelWidgetBoss, id, w.title, {0, 0, 390, 285},
                                           {CheckBox(w.box, "Clear overrides of the ticked styles", {10, 5, 380, 25}),
                                            Disabled(TreeView(kClearOverRideStyleListBoss, w.list, {10, 30, 380, 280}))})});
    }
    // A row of a style list: the check box three levels below the list (row, its group, the box).
    t.views.push_back({kStyleListRowRsrcID, Panel(kPanelWidgetBoss, kStyleListRowWidgetID, "", {0, 0, 360, 20},
                                                  {Group(kInvalidWidgetID, {0, 0, 360, 20},
                                                         {WithClass(CheckBox(kStyleListRowCheckWidgetID, "", {2, 2, 18, 18}), kClearOverRideRowCheckBoxBoss),
                                                          StaticText(kStyleListRowTextWidgetID, "", {22, 0, 358, 20})})})});
}

// The keys repeat the English titles and labels used above, letter for letter, so a reworded label
// needs its key reworded too. "Document", "Story" and "Selection" serve the find/change dialogs
// and the footnote pages alike.
void DeclareStrings(ResourceTable& t)
{
    t.stringTables.push_back({"zh",
                              {{"findtext", "批量查找替换"},
                               {"oncefindtext", "依次查找替换"},
                               {"Import list", "导入列表"},
                               {"Include locked layers", "包括锁定的图层"},
                               {"Include locked stories", "包括锁定的文章"},
                               {"Include hidden layers", "包括隐藏的图层"},
                               {"Include master pages", "包括主页"},
                               {"Include footnotes", "包括脚注"},
                               {"Whole word", "全字匹配"},
                               {"Case sensitive", "区分大小写"},
                               {"Kana sensitive", "区分假名"},
                               {"Width sensitive", "区分全角半角"},
                               {"Find paragraph style", "查找段落样式"},
                               {"Find character style", "查找字符样式"},
                               {"Change to paragraph style", "更改为段落样式"},
                               {"Change to character style", "更改为字符样式"},
                               {"Document", "文档"},
                               {"Story", "文章"},
                               {"Selection", "选区"}}});
}

// The calls only append to the table and none reads what another added, so their order affects
// just the order of the entries.
void DeclareTextBatchUI(ResourceTable& t)
{
    DeclareClasses(t);
    DeclareFindChangeDialogs(t);
    DeclareFootnotesDialog(t);
    DeclareClearOverRideDialog(t);
    DeclareStrings(t);
}

// Nothing refers to this object by name; constructing it is what hands over the function. Without
// it none of the declarations above would reach the table.
const host::rsrc::ResourceContribution gTextBatchUI("5-text-batch", &DeclareTextBatchUI);

}  // namespace
