/*
 * Turns typed numbers into the rows of a list widget and draws those rows as page items, one per
 * pie piece, in the front document. PiePanelObserver receives the button and selection messages
 * and hands them to free functions, which look the data up on the list widget at each call.
 * Parsing fills parallel row, value and style lists; drawing reads them back, lays out the chart
 * and records each new item in the observer, where redrawing finds what to delete. Style UIDs mean
 * something only within one database, so the rows are matched to the front document before their
 * styles are used.
 */
#include "tools/graphics/tool/PiePanel.h"

#include "common/DocumentHelpers.h"
#include "common/StyleLists.h"
#include "common/PageItemCommands.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IGeometry.h"
#include "host/document/IPathUtils.h"
#include "host/document/ISelection.h"
#include "host/document/ISpread.h"
#include "host/ui/ISubject.h"
#include "host/document/Utils.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ListData.h"
#include "host/ui/WidgetListData.h"
#include "common/ids/GalleywareID.h"
#include "tools/graphics/PieGeometry.h"
#include "tools/graphics/tool/GraphicsHelpers.h"
#include "tools/graphics/tool/PieList.h"
#include "tools/graphics/tool/PieValues.h"

namespace {

// Three data interfaces of the same list widget, kept in step by index: entry i of each belongs to
// value row i. The bool test needs all three, so code that has passed it can use any of them
// without a further check.
struct PieLists {
    IControlView* list = nullptr;
    InterfacePtr<IWidgetUIDList> styles;
    InterfacePtr<IWidgetIntList> rows;
    InterfacePtr<IWidgetRealList> values;
    explicit operator bool() const { return styles && rows && values; }
};

PieLists FindPieLists(IPanelControlData* panel)
{
    PieLists l;
    l.list = panel ? panel->FindWidget(kPieListWidgetID, 9999) : nullptr;
    l.styles = InterfacePtr<IWidgetUIDList>(l.list, UseDefaultIID());
    l.rows = InterfacePtr<IWidgetIntList>(l.list, UseDefaultIID());
    l.values = InterfacePtr<IWidgetRealList>(l.list, UseDefaultIID());
    return l;
}

// The spread layer of the front document's active layer on the spread under the view centre.
UIDRef PieParent()
{
    Utils<ILayoutUtils> layout;
    InterfacePtr<ILayoutView> view(layout ? layout->QueryFrontView() : nullptr);
    const UIDRef layer = GetActiveLayerRef(GetFrontDocument());
    // Without a layout view or an active layer there is nowhere to draw; the invalid reference
    // makes both create functions below return 1.
    if (!view || !layer.IsValid()) return kInvalidUIDRef;
    InterfacePtr<ISpread> spread(GetSpreadAtViewCenter());
    return GetSpreadLayerOfDocLayer(spread.get(), layer);
}

int32 CreatePieSectorItem(PiePanelObserver* observer, const graphics::Path& path, UID style)
{
    const UIDRef parent = PieParent();
    Utils<IPathUtils> paths;
    if (!parent.IsValid() || !paths) return 1;
    const UIDRef item = paths->CreateSpline(parent, ToPMPath(path), 1, 1, kTrue, PMMatrix());
    if (!item.IsValid()) return 1;
    // Remembered before the style is applied, so the item is on the list even when styling fails.
    observer->RememberedItems().Append(item.GetUID());
    return ApplyObjectStyle(UIDList(item), style);
}

int32 CreatePieRingItem(PiePanelObserver* observer, const graphics::Path& outer, const graphics::Path& inner, UID style)
{
    const UIDRef parent = PieParent();
    Utils<IPathUtils> paths;
    if (!parent.IsValid() || !paths) return 1;
    // The item starts with no points, since both circles are added as paths afterwards.
    const UIDRef item = paths->CreateSpline(parent, PMPathPointList(), 1, 1, kTrue, PMMatrix());
    if (!item.GetDataBase()) return 1;
    observer->RememberedItems().Append(item.GetUID());
    // Two closed paths of one item: the inner circle, running the other way, is the hole.
    if (paths->AddPath(item, ToPMPath(outer), kTrue) != kSuccess) return 1;
    if (paths->AddPath(item, ToPMPath(inner), kTrue) != kSuccess) return 1;
    return ApplyObjectStyle(UIDList(item), style);
}

int32 RunInPieSequence(int32 (*work)(PiePanelObserver*, IPanelControlData*), PiePanelObserver* observer, IPanelControlData* panel)
{
    IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
    if (!sequence) return 1;
    // The mark is taken before `work` runs, so a non-zero result rolls back to the state from
    // before the first item was made or deleted.
    const SequenceMark mark = CmdUtils::SetSequenceMark(sequence);
    sequence->SetName("Pie");
    const int32 result = work(observer, panel);
    CmdUtils::EndCommandSequence(sequence);
    if (result != 0) CmdUtils::RollBackCommandSequence(sequence, mark);
    return result;
}

}  // namespace

void FollowFrontDocument(IPanelControlData* panel)
{
    PieLists l = FindPieLists(panel);
    // The rows are rebuilt only when RestylePieRows reports a change, which spares the tree a
    // rebuild on each selection message.
    if (l && RestylePieRows(l.list, GetDataBaseOrFront(nullptr))) RebuildTreeView(panel, kPieListWidgetID);
}

void ParsePieValueText(IPanelControlData* panel)
{
    const K2Vector<PMReal> values = ParsePieValues(GetWidgetText(panel, kPieTextWidgetID));
    PieLists l = FindPieLists(panel);
    if (!l) return;
    // Must come before the old styles are read: the new UID list is bound to the front document's
    // database, and UIDs of another document would name unrelated objects in it.
    FollowFrontDocument(panel);
    const UIDList old = l.styles->Get();
    const K2Vector<PMString> oldNames = PieStyleNames(l.list);
    UIDList styles(GetDataBaseOrFront(nullptr));
    K2Vector<PMString> names;
    K2Vector<int32> rows;
    for (int32 i = 0; i < static_cast<int32>(values.size()); ++i) {
        // Styles go by position, not by value. With 3 old rows and 5 new values, rows 0 to 2 keep
        // their style and name, and rows 3 and 4 get kInvalidUID and an empty name; with 2 new
        // values the third style is dropped.
        styles.Append(i < old.Length() ? old.At(i) : kInvalidUID);
        names.push_back(static_cast<std::size_t>(i) < oldNames.size() ? oldNames[static_cast<std::size_t>(i)] : PMString());
        rows.push_back(i);
    }
    l.rows->Set(rows);
    l.values->Set(values);
    SetPieStyles(l.list, styles, names);
    RebuildTreeView(panel, kPieListWidgetID);
}

int32 DrawPieChart(PiePanelObserver* observer, IPanelControlData* panel)
{
    PieLists l = FindPieLists(panel);
    if (!l || l.values->Get().empty()) return 1;
    std::vector<double> values;
    for (const PMReal& v : l.values->Get()) values.push_back(ToDouble(v));
    const graphics::Point c = ToPoint(GetVisibleAreaBounds().GetCenter());
    const graphics::PieChart chart =
        graphics::LayoutPieChart(values, c, ToDouble(GetEditBoxValue(panel, kPieFirstRadiusWidgetID)),
                                 ToDouble(GetEditBoxValue(panel, kPieSecondRadiusWidgetID)), ToDouble(GetEditBoxValue(panel, kPieFactorWidgetID)));
    // A refused layout ends here, before the rows are restyled and before the remembered items are
    // touched.
    if (chart.refusal != graphics::PieRefusal::None) return 1;
    // Each row's style is looked up by its name in the front document as it is now; a style that document lacks
    // stops the draw before anything is made.
    FollowFrontDocument(panel);
    const UIDList& styles = l.styles->Get();
    const K2Vector<PMString> names = PieStyleNames(l.list);
    for (const graphics::PiePiece& piece : chart.pieces) {
        const std::size_t row = piece.row;
        // A piece carries the index of the row it came from. A row without a name asks for no
        // style, so its lack of a valid UID must not stop the draw.
        if (row >= names.size() || names[row].empty()) continue;
        const UID style = static_cast<int32>(row) < styles.Length() ? styles.At(static_cast<int32>(row)) : kInvalidUID;
        if (style.IsValid()) continue;
        PMString text("The object style \"");
        text.Append(names[row]);
        text.Append(std::string_view("\" is not in the front document."));
        text.SetTranslatable(kFalse);
        ShowInformationAlert(text);
        return 1;
    }
    // Replaced only after the checks above have passed, so a refused draw keeps the record of the
    // previous chart. The fresh list is bound to the front database because the create functions
    // append bare UIDs to it.
    observer->RememberedItems() = UIDList(GetDataBaseOrFront(nullptr));
    for (const graphics::PiePiece& piece : chart.pieces) {
        const UID style = static_cast<int32>(piece.row) < styles.Length() ? styles.At(static_cast<int32>(piece.row)) : kInvalidUID;
        // Two paths mean a ring, outer circle first; otherwise the piece is a sector and its
        // single outline is used.
        const int32 result = piece.paths.size() == 2 ? CreatePieRingItem(observer, piece.paths[0], piece.paths[1], style)
                                                     : CreatePieSectorItem(observer, piece.paths[0], style);
        if (result != 0) return result;
    }
    return 0;
}

int32 RedrawPieChart(PiePanelObserver* observer, IPanelControlData* panel)
{
    // This refers to the observer's own list, which DrawPieChart replaces, so the deleting has to
    // be finished before that call.
    const UIDList& items = observer->RememberedItems();
    // Only items of the document in front are ever deleted; a list of another document is forgotten.
    if (items.GetDataBase() && items.GetDataBase() == GetDataBaseOrFront(nullptr)) {
        for (int32 i = 0; i < items.Length(); ++i) {
            const UIDRef item = items.GetRef(i);
            // An item may already be gone, for instance after an undo or a deletion by hand. It
            // then yields no geometry interface and is skipped, so that it does not make the
            // redraw fail.
            InterfacePtr<IGeometry> alive(item, UseDefaultIID());
            if (!alive) continue;
            if (const int32 result = DeletePageItems(UIDList(item)); result != 0) return result;
        }
    }
    return DrawPieChart(observer, panel);
}

PiePanelObserver::PiePanelObserver(IPMUnknown* boss) : ActiveSelectionObserver(boss, IID_IOBSERVER), fItems(GetDataBaseOrFront(nullptr)) {}

void PiePanelObserver::AutoAttach()
{
    ActiveSelectionObserver::AutoAttach();
    InterfacePtr<IControlView> view(this, UseDefaultIID());
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!view || !panel) return;
    RefreshPanelView(view.get());
    // Shown again after another document came to the front, the rows are for that document.
    RestylePieRows(FindPieLists(panel.get()).list, GetDataBaseOrFront(nullptr));
    // Unconditional, unlike in FollowFrontDocument: a panel just shown needs its rows built even
    // if no style changed.
    RebuildTreeView(panel.get(), kPieListWidgetID);
    for (WidgetID id : {kPieParseWidgetID, kPieDrawWidgetID, kPieRedrawWidgetID, kPieRefreshWidgetID}) {
        AttachWidgetObserver(panel.get(), id, this, IID_IBOOLEANCONTROLDATA);
    }
}

void PiePanelObserver::AutoDetach()
{
    ActiveSelectionObserver::AutoDetach();
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    if (!panel) return;
    // The same four widgets and the same protocol as in AutoAttach; a button added there has to be
    // added here too, or its observer stays attached.
    for (WidgetID id : {kPieParseWidgetID, kPieDrawWidgetID, kPieRedrawWidgetID, kPieRefreshWidgetID}) {
        DetachWidgetObserver(panel.get(), id, this, IID_IBOOLEANCONTROLDATA);
    }
}

void PiePanelObserver::Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy)
{
    ActiveSelectionObserver::Update(theChange, theSubject, protocol, changedBy);
    InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
    // The active selection is told when another document comes to the front, too.
    if (protocol == IID_IACTIVESELECTION) {
        if (panel) FollowFrontDocument(panel.get());
        return;
    }
    InterfacePtr<IControlView> view(theSubject, UseDefaultIID());
    if (!panel || !view) return;
    const WidgetID id = view->GetWidgetID();
    // Handled before the message test below, so the refresh button reacts to whatever change it
    // reports. The rebuild is repeated here because FollowFrontDocument skips it when the styles
    // already match.
    if (id == kPieRefreshWidgetID) {
        FollowFrontDocument(panel.get());
        return RebuildTreeView(panel.get(), kPieListWidgetID);
    }
    if (theChange != kTrueStateMessage) return;
    if (id == kPieParseWidgetID) ParsePieValueText(panel.get());
    // Drawing and redrawing change the document and so run inside a command sequence; parsing
    // touches only the panel's lists and needs none.
    if (id == kPieDrawWidgetID) RunInPieSequence(&DrawPieChart, this, panel.get());
    if (id == kPieRedrawWidgetID) RunInPieSequence(&RedrawPieChart, this, panel.get());
}

CREATE_PMINTERFACE(PiePanelObserver, kPiePanelObserverImpl);
