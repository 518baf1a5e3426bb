/*
 * Fills a checkable list with the styles of the front document, draws its rows and flips their
 * ticks. The rows live in four parallel lists on the list widget; nodes are only snapshots that
 * RowData builds from them on request. A changed check box makes its observer select the row, the
 * selection change makes the list's observer flip the stored tick, and NodeChanged has the row
 * shown again. CollectCheckedStyles later reads the ticks and style UIDs back, so an index must
 * mean the same row in all four lists.
 */
#include "tools/textbatch/StyleListTreeView.h"

#include <string>

#include "common/StringListViews.h"
#include "common/WidgetHelpers.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/Utils.h"
#include "host/styles/IStyles.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ListData.h"
#include "host/ui/WidgetListData.h"
#include "common/ids/GalleywareID.h"

namespace {

// The character that joins the names of nested style groups, and what the lists show for it.
constexpr const char* kGroupPathSeparator = "\xEE\x80\x8B";  // U+E00B

// The four lists of a style list widget's rows.
struct RowData {
    InterfacePtr<IWidgetStringList> labels;
    InterfacePtr<IWidgetBoolList> checks;
    InterfacePtr<IWidgetUIDList> styles;
    InterfacePtr<IWidgetIntList> rows;
    explicit RowData(const IPMUnknown* list)
        : labels(list, UseDefaultIID()), checks(list, UseDefaultIID()), styles(list, UseDefaultIID()), rows(list, UseDefaultIID())
    {
    }
    // Has to be asked before any of the four lists is used, since a widget lacking one of them
    // leaves a null pointer here.
    bool Complete() const { return labels && checks && styles && rows; }
    // Row n as a node, from the stored data.
    NodeID_rv Node(int32 n) const
    {
        // A negative n turns into a huge index here, but the n < 0 test below stops it before it
        // is used. Each list is checked against its own length because they are stored one by one
        // and nothing forces them to agree.
        const auto i = static_cast<std::size_t>(n);
        if (!Complete() || n < 0 || i >= labels->Get().size() || i >= checks->Get().size() || n >= styles->Get().Length() ||
            i >= rows->Get().size()) {
            // Callers always get a node, never null: an unknown row has no label, no valid style
            // and no tick, but still carries the number asked for.
            return NewstylistNodeID::Create(PMString(), kInvalidUID, kFalse, n);
        }
        return NewstylistNodeID::Create(labels->Get()[i], styles->Get().At(n), checks->Get()[i], rows->Get()[i]);
    }
};

IDocument* FrontDocument()
{
    Utils<ILayoutUtils> layout;
    return layout ? layout->GetFrontDocument() : nullptr;
}

PMString ShownLabel(PMString label)
{
    std::string text = label.GetUTF8String();
    // The separator takes three bytes in UTF-8 and the colon one, so the text shrinks as it goes:
    // "A", separator, "B" is five bytes, the match is at 1, the result is "A:B" and the search
    // resumes at 2, just after the colon.
    for (std::size_t at = text.find(kGroupPathSeparator); at != std::string::npos; at = text.find(kGroupPathSeparator, at + 1)) {
        text.replace(at, std::string(kGroupPathSeparator).size(), ":");
    }
    PMString shown(text);
    // Style names are the user's own text; without this a name that happens to match a string key
    // could be shown translated.
    shown.SetTranslatable(kFalse);
    return shown;
}

}  // namespace

// ---- Nodes ----

NodeType NewstylistNodeID::GetNodeType() const { return kNewstylistNodeIDType; }

int32 NewstylistNodeID::Compare(const NodeIDClass* other) const
{
    // The cast is unchecked, so `other` must be a node of this class. As only rows are compared,
    // two nodes for one row are equal even when their ticks differ, which lets a node with a new
    // tick stand for the row already in the tree.
    const int32 theirs = static_cast<const NewstylistNodeID*>(other)->fRow;
    return fRow == theirs ? 0 : (fRow < theirs ? 1 : -1);
}

void NewstylistNodeID::ReadWrite(IPMStream* stream)
{
    // This order is the stream format for reading and writing alike; moving a line makes data
    // written earlier unreadable.
    stream->XferString(fLabel);
    stream->XferBool(fChecked);
    stream->XferID(fStyle);
    stream->XferInt32(fRow);
}

PMString NewstylistNodeID::GetDescription() const { return ToolboxNodeDescription(); }

// ---- Filling and reading ----

PMString StyleListLabel(UID style)
{
    IDocument* document = FrontDocument();
    InterfacePtr<IStyleGroupHierarchy> node(document ? document->GetDocDataBase() : nullptr, style, UseDefaultIID());
    // Groups and UIDs without a hierarchy node get an empty label, and FillStyleListWidget relies
    // on that to leave them out.
    if (!node || node->GetHierarchyType() != IStyleGroupHierarchy::kStyleNode) return PMString();
    PMString label = node->GetName(kTrue);
    const UID group = node->GetSecondaryUID();
    // The group name follows without a space: a style "Bold" in the group "Heads" becomes
    // "Bold(Heads)".
    if (group.IsValid() && group != node->GetUID()) {
        label.Append(std::string_view("("));
        label.Append(node->GetSecondaryName(kTrue));
        label.Append(std::string_view(")"));
    }
    return label;
}

void FillStyleListWidget(PMIID styleGroup, IPanelControlData* panel, WidgetID listID)
{
    IControlView* list = panel ? panel->FindWidget(listID, 9999) : nullptr;
    InterfacePtr<ITreeViewMgr> manager(list, UseDefaultIID());
    if (manager) manager->ChangeRoot(kTrue);
    IDocument* document = FrontDocument();
    InterfacePtr<IStyleGroupManager> group(document ? document->GetDocWorkSpace() : UIDRef(), styleGroup);
    IStyleGroupHierarchy* root = group ? group->GetRootHierarchy() : nullptr;
    if (!root) return;
    IDataBase* db = document->GetDocDataBase();
    // Depth first, in pre-order: a node, then each child with all that lies under it.
    std::vector<UID> walk, stack{root->GetUID()};
    while (!stack.empty()) {
        const UID uid = stack.back();
        stack.pop_back();
        walk.push_back(uid);
        InterfacePtr<IStyleGroupHierarchy> node(db, uid, UseDefaultIID());
        if (!node) continue;
        // Children are pushed last to first so that the first is popped first. For a root R with
        // children A and B, where A holds A1, the walk is R, A, A1, B.
        for (int32 n = node->GetChildCount(); n-- > 0;) stack.push_back(node->GetChildUID(n));
    }
    RowData data(list);
    InterfacePtr<ITreeViewController> controller(list, UseDefaultIID());
    // Nothing has been stored up to here, so a list that lacks one of these interfaces keeps its
    // old rows whole instead of being half rewritten.
    if (!data.Complete() || !manager || !controller) return;
    data.rows->Clear();
    // In pre-order the root is walk[0] and its first child walk[1], so skipping two entries drops
    // exactly these. If the walk is shorter than that, the loop does not run and the list ends up
    // empty.
    const std::size_t skip = styleGroup == kParaStyleGroupIID || styleGroup == kTableStyleGroupIID ? 2 : 1;
    K2Vector<PMString> labels;
    K2Vector<bool16> checks;
    UIDList uids(db);
    for (std::size_t i = skip; i < walk.size(); ++i) {
        const PMString label = StyleListLabel(walk[i]);
        // Row numbers count the styles kept, not the places in the walk: for R, N, group G, A, B
        // with two skipped, G is dropped here, A becomes row 0 and B row 1.
        if (label.empty()) continue;
        labels.push_back(ShownLabel(label));
        checks.push_back(kFalse);
        uids.Append(walk[i]);
        // The label is already in, so size minus one is this row's own index, and the number
        // stored at n is n.
        data.rows->Append(static_cast<int32>(labels.size()) - 1);
    }
    data.checks->Set(checks);
    data.labels->Set(labels);
    data.styles->Set(uids);
    // The rows again, now from the new data.
    manager->ChangeRoot(kTrue);
}

void CollectCheckedStyles(IPanelControlData* panel, WidgetID listID, UIDList* styles)
{
    IControlView* list = panel ? panel->FindWidget(listID, 9999) : nullptr;
    InterfacePtr<IWidgetBoolList> checks(list, UseDefaultIID());
    InterfacePtr<IWidgetUIDList> uids(list, UseDefaultIID());
    if (!checks || !uids || !styles) return;
    const K2Vector<bool16>& ticked = checks->Get();
    // Stops at the end of the shorter list, so a tick without a style UID is passed over.
    for (int32 n = 0; n < static_cast<int32>(ticked.size()) && n < uids->Get().Length(); ++n) {
        if (ticked[static_cast<std::size_t>(n)]) styles->Append(uids->Get().At(n));
    }
}

// ---- The list's adapter and rows ----

NodeID_rv StyleListTreeViewAdapter::GetRootNode() const
{
    PMString root("Root");
    root.Translate();
    // Row -1 marks the root as having no stored data; the flipping code skips negative rows.
    return NewstylistNodeID::Create(root, kInvalidUID, kFalse, -1);
}

int32 StyleListTreeViewAdapter::GetNumListItems() const
{
    // The length of the label list is what the tree takes as its number of rows.
    InterfacePtr<IWidgetStringList> labels(this, UseDefaultIID());
    return labels ? static_cast<int32>(labels->Get().size()) : 0;
}

// Reads the stored lists on each call, so a node asked for after a flip carries the new tick.
NodeID_rv StyleListTreeViewAdapter::GetNthListItem(const int32& nth) const { return RowData(this).Node(nth); }

bool16 StyleListTVWidgetMgr::FillNodeWidget(const NodeID& node, IPanelControlData* rowPanel, int32)
{
    const NewstylistNodeID* row = NodeCast<NewstylistNodeID>(node, kNewstylistNodeIDType);
    if (!row || !rowPanel) return kTrue;
    InterfacePtr<ITextControlData> text(rowPanel->FindWidget(kStyleListRowTextWidgetID, 9999), UseDefaultIID());
    if (text) {
        PMString label = row->GetLabel();
        label.SetTranslatable(kFalse);
        text->SetString(label, kTrue, kTrue, kTrue);
    }
    IControlView* box = rowPanel->FindWidget(kStyleListRowCheckWidgetID, 9999);
    InterfacePtr<ITriStateControlData> state(box, UseDefaultIID());
    if (!box || !state) return kTrue;
    // The check box shows the stored state: on and enabled when ticked, off and disabled when not.
    if (row->IsChecked()) {
        // The second argument turns the notification off, here and in Deselect below. With it on,
        // merely drawing a row would reach ClearOverRideRadioObserver, which would select the row
        // and so flip its tick.
        state->Select(kTrue, kFalse);
        box->Enable(kTrue, kTrue);
    } else {
        state->Deselect(kTrue, kFalse);
        box->Disable(kTrue);
    }
    // The check box has to know which row it stands for, since ClearOverRideRadioObserver reads
    // this number to find the row to select. It is set on each fill so that it follows the node
    // being shown.
    InterfacePtr<IIntData> number(box, UseDefaultIID());
    if (number) number->Set(row->GetRow());
    return kTrue;
}

void StyleListTVWidgetMgr::RegisterStyles() { RegisterStyleWidget(kStyleListRowStyle, kStyleListRowRsrcID, kGalleywarePluginID); }

// ---- Ticking rows ----

void ClearOverRidebuttonObserver::AutoAttach()
{
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    // The guard keeps the observer from being attached twice; two notices of one selection change
    // would flip each tick twice and leave it as it was.
    if (subject && !subject->IsAttached(this, IID_ITREEVIEWCONTROLLER)) subject->AttachObserver(this, IID_ITREEVIEWCONTROLLER);
}

void ClearOverRidebuttonObserver::AutoDetach()
{
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    if (subject && subject->IsAttached(this, IID_ITREEVIEWCONTROLLER)) subject->DetachObserver(this, IID_ITREEVIEWCONTROLLER);
}

void ClearOverRidebuttonObserver::Update(const ClassID& theChange, ISubject*, const PMIID& protocol, void*)
{
    if (protocol != IID_ITREEVIEWCONTROLLER || theChange != kListSelectionChangedMessage) return;
    InterfacePtr<ITreeViewMgr> manager(this, UseDefaultIID());
    InterfacePtr<ITreeViewController> controller(this, UseDefaultIID());
    RowData data(this);
    if (!manager || !controller || !data.Complete()) return;
    NodeIDList selected;
    controller->GetSelectedItems(selected);
    // Clearing the selection is a change as well, but leaves no row to flip.
    if (selected.empty()) return;
    // A copy is changed and stored once after the loop. Until then the stored list holds the old
    // ticks, which is why the node for NodeChanged is built from checks[n] and not by
    // RowData::Node.
    K2Vector<bool16> checks = data.checks->Get();
    for (const NodeID& node : selected) {
        const NewstylistNodeID* row = NodeCast<NewstylistNodeID>(node, kNewstylistNodeIDType);
        if (!row || row->GetRow() < 0 || row->GetRow() >= static_cast<int32>(checks.size())) continue;
        const auto n = static_cast<std::size_t>(row->GetRow());
        // Every selected row flips, not just those newly added. Selecting row 1 ticks it;
        // extending the selection to row 2 then unticks row 1 and ticks row 2.
        checks[n] = checks[n] ? kFalse : kTrue;
        const NodeID changed = NewstylistNodeID::Create(data.labels->Get()[n], data.styles->Get().At(row->GetRow()), checks[n],
                                                        data.rows->Get()[n]);
        manager->NodeChanged(changed);
    }
    data.checks->Set(checks);
}

void ClearOverRideRadioObserver::AutoAttach()
{
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    if (subject && !subject->IsAttached(this, IID_ITRISTATECONTROLDATA)) subject->AttachObserver(this, IID_ITRISTATECONTROLDATA);
}

void ClearOverRideRadioObserver::AutoDetach()
{
    InterfacePtr<ISubject> subject(this, UseDefaultIID());
    if (subject && subject->IsAttached(this, IID_ITRISTATECONTROLDATA)) subject->DetachObserver(this, IID_ITRISTATECONTROLDATA);
}

void ClearOverRideRadioObserver::Update(const ClassID&, ISubject*, const PMIID& protocol, void*)
{
    if (protocol != IID_ITRISTATECONTROLDATA) return;
    // The list is the check box's third parent: the row's group, the row, the list.
    const IPMUnknown* list = this;
    // Climbs one parent per pass and ends early with null if a parent is missing. The count of
    // three is tied to the nesting in the row resource, so an added or removed group there needs a
    // new count here.
    for (int32 up = 0; up < 3 && list; ++up) {
        InterfacePtr<IWidgetParent> parent(list, UseDefaultIID());
        list = parent ? parent->GetParent() : nullptr;
    }
    InterfacePtr<ITreeViewMgr> manager(list, UseDefaultIID());
    if (!manager) {
        ShowInformationAlert("ff");
        return;
    }
    InterfacePtr<ITreeViewController> controller(list, UseDefaultIID());
    InterfacePtr<IIntData> number(this, UseDefaultIID());
    RowData data(list);
    if (!controller || !number || !data.Complete()) return;
    // This observer leaves the ticks alone: the selection, made with notification on, reaches
    // ClearOverRidebuttonObserver, which does the flip.
    controller->Select(data.Node(number->Get()), kTrue, kTrue);
}

CREATE_PMINTERFACE(StyleListTreeViewAdapter, kStyleListTreeViewAdapterImpl);
CREATE_PMINTERFACE(StyleListTVWidgetMgr, kStyleListTVWidgetMgrImpl);
CREATE_PMINTERFACE(ClearOverRidebuttonObserver, kClearOverRidebuttonObserverImpl);
CREATE_PMINTERFACE(ClearOverRideRadioObserver, kClearOverRideRadioObserverImpl);
