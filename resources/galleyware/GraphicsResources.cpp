// Resource declarations of the generative-graphics tools: the geometry dialog with its six panels.
#include "host/core/HostIDs.h"
#include "host/document/DocumentIDs.h"
#include "host/document/IAdornments.h"
#include "host/plugin/PlugIn.h"
#include "host/plugin/WidgetResources.h"
#include "host/responders/ResponderIDs.h"
#include "host/styles/IStyleListData.h"
#include "host/ui/WidgetListData.h"
#include "common/ids/GalleywareID.h"

namespace {

using namespace host::rsrc;

// Declares the classes, views and strings of four tools: a geometry dialog with six pages, a pie
// panel, a word cloud panel and a character pattern dialog. DeclareGraphics hands one table to a
// function for each, or two in the case of the geometry dialog, and they append to it. Classes,
// views and the page order refer to one another by ID alone. Several IDs are computed as a base
// plus an index, so the numbering of those constants is part of the design. The pie and character
// pattern lists keep their data on the list widget, and the look of a row is declared as a
// separate view.
constexpr WidgetID W(uint32 offset) { return WidgetID(kGalleywarePrefix + offset); }
// Counts from zero, so Creator(0) is the first page and Creator(5) the sixth. This holds only
// while the six creator class IDs are consecutive.
ClassID Creator(uint32 n) { return ClassID(kMathGlyPanel1CreatorBoss.Get() + n); }
// Needs the same consecutive run among the implementation IDs. The two runs are paired by n, so a
// value inserted into one of them would give pages the wrong creator.
ImplementationID CreatorImpl(uint32 n) { return ImplementationID(kMathGlyPanel_1_CreatorImpl.Get() + n); }

void DeclareGeometryClasses(ResourceTable& t)
{
    // Despite its name, kMathGlyDialogBoss is the creator that offers the dialog service. The
    // window itself is kMathGlyWindowBoss, and that is the class the dialog's view must name.
    t.classes.push_back({kMathGlyDialogBoss, kInvalidClass, "kMathGlyDialogBoss",
                         {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IDIALOGCREATOR, kMathGlyDialogCreatorImpl}},
                         {kDialogCreatorService}});
    t.classes.push_back({kMathGlyWindowBoss, kDialogBoss, "kMathGlyWindowBoss", {{IID_IOBSERVER, kMathGlyDialogObserverImpl}}});
    // Belongs to the panel around the list, the title and the page area; the view in
    // DeclareGeometryViews nests those three inside it.
    t.classes.push_back({kMathGlySwitcherBoss, kPanelWidgetBoss, "kMathGlySwitcherBoss",
                         {{IID_ISELECTABLEDIALOGSWITCHER, kMathGlyTreeViewDlgSwitcherImpl}}});
    // The adapter tells the tree view which nodes exist and in what order, and the widget manager
    // makes and fills the row for a node.
    t.classes.push_back({kMathGlyPanelListBoss, kTreeViewWidgetBoss, "kMathGlyPanelListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, kMathGlyTreeViewAdapterImpl},
                          {IID_ITREEVIEWWIDGETMGR, kMathGlyTreeViewWidgetMgrImpl}}});
    OrderedPanelsDef order{kMathGlyOrderedPanelsRsrcID, {}};
    // The name uses n + 1, so n = 0 gives kMathGlyPanel1CreatorBoss and n = 5 gives the one for
    // panel 6. The bound of 6 has to agree with the number of page views declared below.
    for (uint32 n = 0; n < 6; ++n) {
        t.classes.push_back({Creator(n), kInvalidClass, "kMathGlyPanel" + std::to_string(n + 1) + "CreatorBoss",
                             {{IID_IK2SERVICEPROVIDER, kServiceProviderImpl}, {IID_IPANELCREATOR, CreatorImpl(n)}},
                             {kMathGlyPanelServiceID}});
        order.panelCreators.push_back(Creator(n));
    }
    // Done after the loop because push_back copies the list: creators added to the local variable
    // later would not reach the table.
    t.orderedPanels.push_back(order);
}

// Puts a field of 80 by 20 at a fixed column, so that a caller gives just the height of the row.
// The captions beside it end at 140, leaving a gap of 10 before the field at 150.
WidgetDef Edit(WidgetID id, double value, double lo, double hi, double y) { return NumberEdit(id, value, lo, hi, {150, y, 230, y + 20}); }

void DeclareGeometryViews(ResourceTable& t)
{
    // The page area is empty here and measures 350 by 310 (510 - 160 and 350 - 40), which is the
    // size of each page panel below. There is no OK button: the pages carry their own buttons for
    // drawing, and the one button of the dialog, "Close", uses the host's Cancel ID.
    t.views.push_back({kMathGlyDialogRsrcID,
                       Dialog(kMathGlyWindowBoss, kMathGlyDialogWidgetID, "Graph", {0, 0, 520, 400},
                              {Panel(kMathGlySwitcherBoss, kMathGlySwitcherWidgetID, "", {0, 0, 520, 360},
                                     {TreeView(kMathGlyPanelListBoss, kSelectionListWidgetID, {10, 10, 150, 350}),
                                      StaticText(kTitleTextWidgetID, "", {160, 10, 510, 30}),
                                      Group(kGroupPanelWidgetID, {160, 40, 510, 350}, {})}),
                               Button(kCancelButtonWidgetID, "Close", {420, 365, 510, 390})})});
    t.views.push_back({kMathGlyPanelRowRsrcID, Panel(kPanelWidgetBoss, kMathGlyPanelRowWidgetID, "", {0, 0, 140, 20},
                                                     {StaticText(kMathGlyPanelRowTextWidgetID, "", {2, 0, 138, 20})})});

    // Points and precision both accept 0, so the code behind the button can receive either as
    // zero. Captions are given a default-built WidgetID, being fixed texts.
    t.views.push_back({kMathGlyPanel1RsrcID,
                       Panel(kPanelWidgetBoss, kMathGlyPanel1WidgetID, "Voronoi", {0, 0, 350, 310},
                             {StaticText(WidgetID(), "Random points", {10, 10, 140, 30}), Edit(kVoronoiPointsWidgetID, 50, 0, 100000, 10),
                              StaticText(WidgetID(), "Precision", {10, 40, 140, 60}), Edit(kVoronoiPrecisionWidgetID, 10, 0, 1000, 40),
                              CheckBox(kVoronoiDelaunayWidgetID, "Delaunay", {10, 70, 200, 90}),
                              CheckBox(kVoronoiColourWidgetID, "Colour", {10, 100, 200, 120}),
                              Button(kVoronoiButtonWidgetID, "Voronoi", {10, 140, 120, 165})})});

    // Built step by step in a vector, unlike the other pages, because the ten radio buttons come
    // from a loop.
    std::vector<WidgetDef> penrose{StaticText(WidgetID(), "Edge length", {10, 10, 140, 30}),
                                   Edit(kPenroseEdgeWidgetID, 20, -100000, 100000, 10)};
    // The position in this array decides which widget ID a label gets. Note that the order of
    // parity changes halfway: the first two pairs run even, odd, while rhombs and triangles run
    // odd, even. Sorting the labels would leave each button with the ID of a different variant.
    const char* variants[10] = {"Decorated, even",  "Decorated, odd",  "Kites and darts, even", "Kites and darts, odd",
                                "Rhombs, odd",      "Rhombs, even",    "Triangles, odd",        "Triangles, even",
                                "P1 from a star",   "P1 from a pentagon"};
    // Uses the offsets 0x336 to 0x33F, which must stay free for these buttons.
    for (uint32 i = 0; i < 10; ++i) {
        // Rows are 22 apart for buttons 20 high. The last one, i = 9, starts at 40 + 198 = 238 and
        // ends at 258, so it stays above the level of the draw button at 270.
        const double y = 40 + 22 * i;
        penrose.push_back(RadioButton(W(0x336 + i), variants[i], {10, y, 200, y + 20}, i == 0));
    }
    // The remaining widgets form a second column that starts at 210, clear of the radio buttons,
    // which end at 200.
    penrose.push_back(CheckBox(kPenrosePiecesWidgetID, "Decoration pieces", {210, 40, 340, 60}));
    penrose.push_back(CheckBox(kPenroseColourWidgetID, "Colour by kind", {210, 70, 340, 90}));
    penrose.push_back(Button(kPenroseTilingButtonWidgetID, "Penrose Tiling", {210, 270, 340, 295}));
    // Moves the list into the panel, so any further widget has to be added before this line.
    t.views.push_back({kMathGlyPanel2RsrcID, Panel(kPanelWidgetBoss, kMathGlyPanel2WidgetID, "Penrose", {0, 0, 350, 310}, std::move(penrose))});

    // The edge length accepts zero and negative values as well as positive ones, and the same
    // holds for the edge fields of the other Penrose pages. "Even" starts on, with "Odd" as its
    // alternative.
    t.views.push_back({kMathGlyPanel3RsrcID,
                       Panel(kPanelWidgetBoss, kMathGlyPanel3WidgetID, "Penrose containers", {0, 0, 350, 310},
                             {Button(kAddContainersWidgetID, "Add Containers", {10, 10, 160, 35}),
                              Button(kAddTemplatesWidgetID, "Add Templates", {170, 10, 320, 35}),
                              StaticText(WidgetID(), "Edge length", {10, 50, 140, 70}), Edit(kContainerSizeWidgetID, 30, -100000, 100000, 50),
                              RadioButton(kContainerEvenWidgetID, "Even", {10, 80, 100, 100}, true),
                              RadioButton(kContainerOddWidgetID, "Odd", {110, 80, 200, 100}),
                              Button(kFillContainersWidgetID, "Fill Containers", {10, 120, 160, 145})})});

    // The three numbers all allow zero and negative values, and the range for periods is not
    // symmetrical: -1000 to 10000. The two radio buttons choose where the curve begins, and the
    // check box is independent of them.
    t.views.push_back({kMathGlyPanel4RsrcID,
                       Panel(kPanelWidgetBoss, kMathGlyPanel4WidgetID, "Cosine", {0, 0, 350, 310},
                             {StaticText(WidgetID(), "Periods", {10, 10, 140, 30}), Edit(kCosinePeriodsWidgetID, 2, -1000, 10000, 10),
                              StaticText(WidgetID(), "Wavelength", {10, 40, 140, 60}), Edit(kCosineWavelengthWidgetID, 100, -100000, 100000, 40),
                              StaticText(WidgetID(), "Amplitude", {10, 70, 140, 90}), Edit(kCosineAmplitudeWidgetID, 20, -100000, 100000, 70),
                              RadioButton(kCosineShiftedWidgetID, "From the centre line", {10, 100, 200, 120}, true),
                              RadioButton(kCosinePlainWidgetID, "From a crest", {10, 125, 200, 145}),
                              CheckBox(kCosineSplitWidgetID, "Anchors on the centre line", {10, 150, 250, 170}),
                              Button(kCosineButtonWidgetID, "Cosine", {10, 190, 120, 215})})});

    // Builds the common layout of the two template pages. Picks are read row by row: entries 0 and
    // 1 are B and C of the first row, 2 and 3 those of the second, and swaps has one entry per
    // row. The array references fix the sizes, so a list that is too long does not compile, but
    // exchanged IDs do. The parity passed first is the one that starts on.
    auto templatePanel = [](RsrcID rsrc, WidgetID panel, const char* title, WidgetID first, const char* firstLabel, WidgetID second,
                            const char* secondLabel, const WidgetID (&picks)[4], const WidgetID (&swaps)[2], WidgetID group,
                            WidgetID parityA, const char* labelA, WidgetID parityB, const char* labelB, WidgetID size, WidgetID draw) {
        // Parity, edge length and the draw button share a group, so they can be enabled or
        // disabled as one. Their frames are relative to it: "Draw" at 0, 70 in a group at 10, 120
        // appears at 10, 190 on the page.
        return ViewDef{rsrc, Panel(kPanelWidgetBoss, panel, title, {0, 0, 350, 310},
                                   {Button(first, firstLabel, {10, 10, 160, 35}), Button(second, secondLabel, {170, 10, 320, 35}),
                                    Button(picks[0], "NO B", {10, 50, 80, 75}), Button(picks[1], "NO C", {90, 50, 160, 75}),
                                    Button(swaps[0], "Swap", {170, 50, 230, 75}), Button(picks[2], "NO B", {10, 85, 80, 110}),
                                    Button(picks[3], "NO C", {90, 85, 160, 110}), Button(swaps[1], "Swap", {170, 85, 230, 110}),
                                    Group(group, {10, 120, 340, 300},
                                          {RadioButton(parityA, labelA, {0, 0, 90, 20}, true), RadioButton(parityB, labelB, {100, 0, 190, 20}),
                                           StaticText(WidgetID(), "Edge length", {0, 30, 130, 50}),
                                           NumberEdit(size, 30, -100000, 100000, {140, 30, 220, 50}),
                                           Button(draw, "Draw", {0, 70, 110, 95})})})};
    };
    // Passes Even first, so this page starts with the even parity.
    t.views.push_back(templatePanel(kMathGlyPanel5RsrcID, kMathGlyPanel5WidgetID, "Rhomb templates", kThinRhombButtonWidgetID, "Thin rhomb",
                                    kThickRhombButtonWidgetID, "Thick rhomb",
                                    {kPickB1WidgetID, kPickC1WidgetID, kPickB2WidgetID, kPickC2WidgetID},
                                    {kSwapPair1WidgetID, kSwapPair2WidgetID}, kRhombDrawGroupWidgetID, kRhombEvenWidgetID, "Even",
                                    kRhombOddWidgetID, "Odd", kRhombSizeWidgetID, kRhombTilingButtonWidgetID));
    // Passes Odd first, so this page starts with the odd parity, unlike the rhomb page. Label and
    // ID have to move together if the order is ever changed.
    t.views.push_back(templatePanel(kMathGlyPanel6RsrcID, kMathGlyPanel6WidgetID, "Triangle templates", kGoldenTriangleButtonWidgetID,
                                    "Golden triangle", kGoldenGnomonButtonWidgetID, "Golden gnomon",
                                    {kPickB3WidgetID, kPickC3WidgetID, kPickB4WidgetID, kPickC4WidgetID},
                                    {kSwapPair3WidgetID, kSwapPair4WidgetID}, kTriangleDrawGroupWidgetID, kTriangleOddWidgetID, "Odd",
                                    kTriangleEvenWidgetID, "Even", kTriangleSizeWidgetID, kTriangleTilingButtonWidgetID));
}

// Works on classes in two ways: addIns attaches an interface to page item classes that the host
// already has, whereas classes declares new ones. The record interface needs the first way,
// because it must be found on the user's own page items.
void DeclareWordCloud(ResourceTable& t)
{
    // The record goes on the page items a user selects and draws on: paths, frames and groups.
    for (ClassID item : {kSplineItemBoss, kGroupItemBoss}) t.addIns.push_back({item, {{IID_IWORDCLOUDDATA, kMYWordCloudDataImpl}}});
    // The command carries the same record implementation as the page items, so a record can be
    // handed over in the very form in which the items hold it. A change to that implementation
    // therefore affects both the command and the items.
    t.classes.push_back({kWordCloudDataCmdBoss, kInvalidClass, "kWordCloudDataCmdBoss",
                         {{IID_ICOMMAND, kWordCloudDataCmdImpl}, {IID_IWORDCLOUDDATA, kMYWordCloudDataImpl}}});
    t.classes.push_back({kWordCloudAdornmentBoss, kInvalidClass, "kWordCloudAdornmentBoss", {{IID_IADORNMENTSHAPE, kWordCloudAdornmentImpl}}});
    t.classes.push_back({kWordCloudPanelBoss, kPaletteBoss, "kWordCloudPanelBoss", {{IID_IOBSERVER, kWordCloudPanelObserverImpl}}});
    t.views.push_back({kWordCloudPanelRsrcID, Panel(kWordCloudPanelBoss, kWordCloudPanelWidgetID, "Word cloud", {0, 0, 200, 80},
                                                    {Button(kWordCloudSampleWidgetID, "Sample record", {10, 10, 190, 35}),
                                                     Button(kWordCloudShowWidgetID, "Show record", {10, 45, 190, 70})})});
    // Nothing of the toolbox opens the panel: the host offers it in its window menu.
    t.panels.push_back({kWordCloudPanelRsrcID, kWordCloudPanelWidgetID, kActionWordCloudPanel, "Word cloud"});
}

void DeclarePie(ResourceTable& t)
{
    t.classes.push_back({kPiePanelBoss, kPaletteBoss, "kPiePanelBoss", {{IID_IOBSERVER, kPiePanelObserverImpl}}});
    // Besides the usual pair for a tree view, the list carries four data lists, for real numbers,
    // UIDs, integers and strings. Kept on the list widget, the values do not depend on the widgets
    // of a row, which can be rebuilt from them.
    t.classes.push_back({kPieListBoss, kTreeViewWidgetBoss, "kPieListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, kPieListTreeViewAdapterImpl},
                          {IID_ITREEVIEWWIDGETMGR, kPieListTVWidgetMgrImpl},
                          {IID_IWIDGETREALLIST, kWidgetRealListImpl},
                          {IID_IWIDGETUIDLIST, kWidgetUIDListImpl},
                          {IID_IWIDGETINTLIST, kWidgetIntListImpl},
                          {IID_IWIDGETSTRINGLIST, kWidgetStringListImpl}}});
    // The row has an observer of its own, within reach of the remove and add buttons that the row
    // view places in it.
    t.classes.push_back({kPieRowBoss, kPanelWidgetBoss, "kPieRowBoss", {{IID_IOBSERVER, kPieTreeNodeObserverImpl}}});
    // This class and the drop-down class below take effect through WithClass in the row view.
    // Without it the row would contain an ordinary number field and drop-down that lack these
    // observers.
    t.classes.push_back({kPieValueBoxBoss, kNumberEditBoxWidgetBoss, "kPieValueBoxBoss", {{IID_IOBSERVER, kPieEditboxObserverImpl}}});
    t.classes.push_back({kPieStyleDropDownBoss, kStyleGroupDropDownWidgetBoss, "kPieStyleDropDownBoss",
                         {{IID_IOBSERVER, kPieObjectstyleddlObserverImpl}}});
    // 0x2E500E rebuilds the list's rows when clicked.
    t.views.push_back({kPiePanelRsrcID,
                       Panel(kPiePanelBoss, kPiePanelWidgetID, "Pie", {0, 0, 330, 420},
                             {TextEdit(kPieTextWidgetID, "", {10, 10, 230, 30}), Button(kPieParseWidgetID, "List", {240, 10, 320, 30}),
                              TreeView(kPieListBoss, kPieListWidgetID, {10, 40, 320, 300}),
                              Button(kPieRefreshWidgetID, "Refresh", {240, 305, 320, 325}),
                              StaticText(WidgetID(), "Radius 1", {10, 305, 80, 325}),
                              NumberEdit(kPieFirstRadiusWidgetID, 100, -100000, 100000, {85, 305, 160, 325}),
                              StaticText(WidgetID(), "Radius 2", {10, 330, 80, 350}),
                              NumberEdit(kPieSecondRadiusWidgetID, 40, -100000, 100000, {85, 330, 160, 350}),
                              StaticText(WidgetID(), "Growth", {10, 355, 80, 375}),
                              NumberEdit(kPieFactorWidgetID, 0, -100000, 100000, {85, 355, 160, 375}),
                              Button(kPieRedrawWidgetID, "Redraw", {170, 385, 240, 410}),
                              Button(kPieDrawWidgetID, "Draw", {250, 385, 320, 410})})});
    // One row of the pie list. It is 300 wide in a list 310 wide, and its last button ends at 295.
    // The value starts at 0 and may be negative, down to -1e12. The style drop-down starts without
    // entries or selection, so it has to be filled for each row that is made.
    t.views.push_back({kPieRowRsrcID,
                       Panel(kPieRowBoss, kPieRowWidgetID, "", {0, 0, 300, 24},
                             {Button(kPieRowRemoveWidgetID, "-", {0, 2, 20, 22}), StaticText(kPieRowNumberWidgetID, "", {25, 2, 55, 22}),
                              WithClass(NumberEdit(kPieRowValueWidgetID, 0, -1e12, 1e12, {60, 2, 130, 22}), kPieValueBoxBoss),
                              StaticText(kPieRowLabelWidgetID, "Style", {135, 2, 170, 22}),
                              WithClass(DropDown(kPieRowStyleWidgetID, {}, -1, {175, 2, 270, 22}), kPieStyleDropDownBoss),
                              Button(kPieRowAddWidgetID, "+", {275, 2, 295, 22})})});
}

void DeclareCharPattern(ResourceTable& t)
{
    t.classes.push_back({kCharPatternDialogBoss, kDialogBoss, "kCharPatternDialogBoss",
                         {{IID_IDIALOGCONTROLLER, kCharPatternDialogControllerImpl}, {IID_IOBSERVER, kCharPatternDialogObserverImpl}}});
    // Carries two data lists, UIDs and integers, where the pie list has four, because a row here
    // offers a style choice and no number or text to enter.
    t.classes.push_back({kCharPatternListBoss, kTreeViewWidgetBoss, "kCharPatternListBoss",
                         {{IID_ITREEVIEWHIERARCHYADAPTER, kCharPatternListTreeViewAdapterImpl},
                          {IID_ITREEVIEWWIDGETMGR, kCharPatternListTVWidgetMgrImpl},
                          {IID_IWIDGETUIDLIST, kWidgetUIDListImpl},
                          {IID_IWIDGETINTLIST, kWidgetIntListImpl}}});
    // Derives from the plain style drop-down, while the pie row uses the style group drop-down as
    // its parent. The two parents are different classes, so one declaration cannot simply be
    // copied for the other.
    t.classes.push_back({kCharPatternStyleDropDownBoss, kStyleDropDownWidgetBoss, "kCharPatternStyleDropDownBoss",
                         {{IID_IOBSERVER, kCharPatternCharstyleddlObserverImpl}}});
    // The lower bound of 0.001 puts zero and negative densities outside the permitted range,
    // unlike the size fields of the geometry pages. The field starts at 10.
    t.views.push_back({kCharPatternDialogRsrcID,
                       Dialog(kCharPatternDialogBoss, kCharPatternDialogWidgetID, "Character pattern", {0, 0, 320, 330},
                              {TreeView(kCharPatternListBoss, kCharPatternListWidgetID, {10, 10, 310, 230}),
                               CheckBox(kCharPatternPerCharWidgetID, "Character by character", {10, 240, 200, 260}),
                               StaticText(WidgetID(), "Density", {10, 265, 90, 285}),
                               NumberEdit(kCharPatternDensityWidgetID, 10, 0.001, 1000, {95, 265, 160, 285}),
                               Button(kCancelButtonWidgetID, "Cancel", {130, 295, 215, 320}),
                               Button(kOKButtonWidgetID, "OK", {225, 295, 310, 320})})});
    // The row itself is an ordinary panel without an observer, so a change of style is noticed by
    // the observer of the drop-down class set through WithClass.
    t.views.push_back({kCharPatternRowRsrcID, Panel(kPanelWidgetBoss, kCharPatternRowWidgetID, "", {0, 0, 290, 24},
                                                    {StaticText(kCharPatternRowNumberWidgetID, "", {0, 2, 40, 22}),
                                                     WithClass(DropDown(kCharPatternRowStyleWidgetID, {}, -1, {50, 2, 280, 22}),
                                                               kCharPatternStyleDropDownBoss)})});
    // These keys are identifiers rather than English sentences, so English needs a table of its
    // own. A new message needs its key in both this table and the Chinese one.
    t.stringTables.push_back({"en",
                              {{"CharPatternErr1", "Select a text frame and the shapes first."},
                               {"CharPatternErr2", "Make the text frame the key object of the selection."},
                               {"CharPatternErr3", "The key object must be a text frame."}}});
    // Adds a separate table for "zh" instead of extending an existing one. The Chinese text tools
    // add one under the same code, so keys should stay distinct between them; here the
    // CharPatternErr prefix sees to that.
    t.stringTables.push_back({"zh",
                              {{"CharPatternErr1", "请先选择文本框和图形。"},
                               {"CharPatternErr2", "请将文本框设为选区的关键对象。"},
                               {"CharPatternErr3", "关键对象必须是文本框。"}}});
}

void DeclareGraphics(ResourceTable& t)
{
    // The functions append without reading, so their order does not affect the links between
    // classes and views.
    DeclareCharPattern(t);
    DeclarePie(t);
    DeclareGeometryClasses(t);
    DeclareGeometryViews(t);
    DeclareWordCloud(t);
}

// Passes on DeclareGraphics, which nothing else refers to; a new tool has to be called from that
// function to be declared at all.
const host::rsrc::ResourceContribution gGraphics("9-graphics", &DeclareGraphics);

}  // namespace
