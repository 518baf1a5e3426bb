// Tree views: adapters, widget managers, the list widget's rows and selection.
#include <algorithm>

#include "host/core/InterfacePtr.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ControlData.h"
#include "host/ui/TreeView.h"
#include "ui/UIArea.h"

// ---- ListTreeViewAdapter ----

bool ListTreeViewAdapter::IsRoot(const NodeID& node) const { return node == GetRootNode(); }

// The hierarchy is one level deep, so every node but the root answers the root as its parent, even
// a node that is not in the list. The root itself gets a default NodeID.
NodeID_rv ListTreeViewAdapter::GetParentNode(const NodeID& node) const
{
    return IsRoot(node) ? NodeID() : GetRootNode();
}

int32 ListTreeViewAdapter::GetNumChildren(const NodeID& node) const { return IsRoot(node) ? GetNumListItems() : 0; }

NodeID_rv ListTreeViewAdapter::GetNthChild(const NodeID& node, const int32& nth) const
{
    // GetNthListItem is called only with indexes from 0 to GetNumListItems() - 1. With three
    // items, nth 3 gives a default NodeID instead.
    if (!IsRoot(node) || nth < 0 || nth >= GetNumListItems()) return NodeID();
    return GetNthListItem(nth);
}

// Searches the items in order, so an item listed twice gives its first index. A parent other than
// the root or an unlisted child gives -1.
int32 ListTreeViewAdapter::GetChildIndex(const NodeID& parent, const NodeID& child) const
{
    if (!IsRoot(parent)) return -1;
    const int32 n = GetNumListItems();
    for (int32 i = 0; i < n; ++i) {
        if (GetNthListItem(i) == child) return i;
    }
    return -1;
}

// ---- CTreeViewWidgetMgr ----

void CTreeViewWidgetMgr::RegisterStyleWidget(int32 style, RsrcID rowResource, PluginID plugin)
{
    fStyles[style] = {rowResource, plugin};
}

// Falls back to the first registered style when fStyle has no entry. With nothing registered it
// returns fStyle as it is, and CreateWidgetForNode then finds no entry and returns null.
int32 CTreeViewWidgetMgr::GetWidgetTypeForNode(const NodeID&) const
{
    if (fStyles.count(fStyle) || fStyles.empty()) return fStyle;
    return fStyles.begin()->first;
}

IControlView* CTreeViewWidgetMgr::CreateWidgetForNode(const NodeID& node)
{
    auto it = fStyles.find(GetWidgetTypeForNode(node));
    if (it == fStyles.end()) return nullptr;
    return host::ui::BuildView(it->second.plugin, it->second.resource);
}

void CTreeViewWidgetMgr::SetNodeName(IPanelControlData* rowPanel, const WidgetID& textWidget, const PMString& name)
{
    if (!rowPanel) return;
    IControlView* widget = rowPanel->FindWidget(textWidget);
    InterfacePtr<ITextControlData> text(widget, UseDefaultIID());
    if (!text) return;
    PMString shown = name;
    // The flag is set on a copy, so the caller's string keeps its own. Node names are data and are
    // shown as they stand, not looked up as translation keys.
    shown.SetTranslatable(kFalse);
    text->SetString(shown, kTrue, kFalse);
}

namespace host::ui {
namespace {

// Shows the hierarchy as a flat list of row widgets. The place of an entry in fRows is its row
// number, and ChangeRoot is what rebuilds the list.
class TreeViewMgrImpl final : public CPMUnknown<ITreeViewMgr> {
public:
    using CPMUnknown::CPMUnknown;

    void ChangeRoot(bool16) override
    {
        InterfacePtr<IPanelControlData> panel(this, UseDefaultIID());
        if (!panel) return;
        // The old rows go before the adapter and the widget manager are looked for, so a list
        // lacking either ends up empty rather than stale.
        RemoveRows(panel.get());
        InterfacePtr<ITreeViewHierarchyAdapter> adapter(this, UseDefaultIID());
        InterfacePtr<ITreeViewWidgetMgr> widgets(this, UseDefaultIID());
        if (!adapter || !widgets) return;
        // Styles must be registered before the first CreateWidgetForNode, which looks them up.
        // Once per list is enough, so later rebuilds skip this.
        if (!fStylesRegistered) {
            widgets->RegisterStyles();
            fStylesRegistered = true;
        }
        AddRows(adapter.get(), widgets.get(), panel.get(), adapter->GetRootNode(), 0);
        // Rows made while the list is shown get their observers attached at once.
        InterfacePtr<IControlView> self(this, UseDefaultIID());
        IControlView* root = UIArea::WindowRootOf(self.get());
        InterfacePtr<IPMUnknown> rootBoss(root, IID_IUNKNOWN);
        // In a hidden window the rows stay unattached until ShowWindow attaches the whole tree.
        // ShowWindow marks the window shown before it builds lists, so rows built there are
        // attached here, and its later AttachTree skips them.
        if (Area().IsShown(rootBoss.get())) {
            for (const Row& row : fRows) Area().AttachTree(row.view);
        }
    }
    // Refills the widget of one existing row. A node without a row is ignored, and added or
    // removed children need ChangeRoot.
    void NodeChanged(const NodeID& node) override
    {
        const int32 row = GetRowOfNode(node);
        InterfacePtr<ITreeViewWidgetMgr> widgets(this, UseDefaultIID());
        if (row < 0 || !widgets) return;
        InterfacePtr<IPanelControlData> rowPanel(fRows[static_cast<std::size_t>(row)].view, UseDefaultIID());
        widgets->FillNodeWidget(node, rowPanel.get(), 0);
    }
    int32 GetRowCount() const override { return static_cast<int32>(fRows.size()); }
    NodeID_rv GetRowNode(int32 row) const override
    {
        return row >= 0 && row < GetRowCount() ? fRows[static_cast<std::size_t>(row)].node : NodeID();
    }
    IControlView* GetRowWidget(int32 row) const override
    {
        return row >= 0 && row < GetRowCount() ? fRows[static_cast<std::size_t>(row)].view : nullptr;
    }
    int32 GetRowOfNode(const NodeID& node) const override
    {
        for (std::size_t i = 0; i < fRows.size(); ++i) {
            if (fRows[i].node == node) return static_cast<int32>(i);
        }
        return -1;
    }

private:
    struct Row {
        NodeID node;
        IControlView* view;  // held by the list's panel
    };
    // kMaxRows bounds the rows of the whole list, not of one parent. kMaxDepth stops the recursion
    // if an adapter reports a node among its own descendants: the root's children are made at
    // depth 0, so 64 levels get rows.
    static constexpr int32 kMaxRows = 100000;
    static constexpr int32 kMaxDepth = 64;

    void RemoveRows(IPanelControlData* panel)
    {
        // All rows detach, last first, before any is removed, so observers detach while the
        // widgets are still in the panel.
        for (auto it = fRows.rbegin(); it != fRows.rend(); ++it) Area().DetachTree(it->view);
        for (auto it = fRows.rbegin(); it != fRows.rend(); ++it) {
            // The index is asked for anew each time, because fRows stores no panel positions and
            // removals change them.
            const int32 index = panel->GetIndex(it->view);
            if (index < 0) continue;
            // The row may be on the stack (its observer asked for the rebuild): let it go afterwards.
            it->view->AddRef();
            // Settle gives back the reference taken just above, so the row survives RemoveWidget
            // even if the panel held the last other one.
            Area().DeferRelease(it->view);
            panel->RemoveWidget(index);
        }
        fRows.clear();
    }
    // Adds rows depth first, a node before its children: a root with A (children A1, A2) and B
    // gives the rows A, A1, A2, B.
    void AddRows(ITreeViewHierarchyAdapter* adapter, ITreeViewWidgetMgr* widgets, IPanelControlData* panel,
                 const NodeID& parent, int32 depth)
    {
        if (depth >= kMaxDepth) return;
        const int32 n = adapter->GetNumChildren(parent);
        for (int32 i = 0; i < n && GetRowCount() < kMaxRows; ++i) {
            // Each of the skips below also leaves out the child's whole subtree, as the recursion
            // comes last in the pass.
            if (!adapter->ShouldAddNthChild(parent, i)) continue;
            NodeID child = adapter->GetNthChild(parent, i);
            if (!child.IsValid()) continue;
            InterfacePtr<IControlView> row(widgets->CreateWidgetForNode(child));
            if (!row) continue;
            // fRows keeps a plain pointer, so the widget has to be in the panel, which holds it,
            // before the local pointer goes out of scope.
            panel->AddWidget(row.get());
            fRows.push_back({child, row.get()});
            InterfacePtr<IPanelControlData> rowPanel(row.get(), UseDefaultIID());
            widgets->FillNodeWidget(child, rowPanel.get(), 0);
            AddRows(adapter, widgets, panel, child, depth + 1);
        }
    }

    std::vector<Row> fRows;
    bool fStylesRegistered = false;
};
HOST_IMPLEMENTATION(TreeViewMgrImpl, kTreeViewMgrImpl);

// Keeps the selected nodes in the order they were selected, without duplicates, and tells the
// subject on the same boss about changes.
class TreeViewControllerImpl final : public CPMUnknown<ITreeViewController> {
public:
    using CPMUnknown::CPMUnknown;
    // Without extend the new node replaces the selection, and an invalid node just clears it. With
    // A and B selected, extending by B leaves both, while selecting B without extend leaves B
    // alone. Observers are told even when the result is the same as before.
    void Select(const NodeID& node, bool16 notify, bool16 extend) override
    {
        if (!extend) fSelected.clear();
        if (node.IsValid() && std::find(fSelected.begin(), fSelected.end(), node) == fSelected.end()) {
            fSelected.push_back(node);
        }
        Changed(notify);
    }
    void Deselect(const NodeID& node, bool16 notify) override
    {
        std::erase_if(fSelected, [&](const NodeID& n) { return n == node; });
        Changed(notify);
    }
    void DeselectAll(bool16 notify) override
    {
        fSelected.clear();
        Changed(notify);
    }
    void GetSelectedItems(NodeIDList& selected) const override { selected = fSelected; }
    bool16 IsSelected(const NodeID& node) const override
    {
        return std::find(fSelected.begin(), fSelected.end(), node) != fSelected.end() ? kTrue : kFalse;
    }

private:
    // The message carries no node data, so an observer reads the new state through
    // GetSelectedItems or IsSelected.
    void Changed(bool16 notify)
    {
        if (!notify) return;
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        if (subject) subject->Change(kListSelectionChangedMessage, IID_ITREEVIEWCONTROLLER, nullptr);
    }
    NodeIDList fSelected;
};
HOST_IMPLEMENTATION(TreeViewControllerImpl, kTreeViewControllerImpl);

// The initializer runs for its side effect, registering the class. Having these interfaces on one
// boss is what lets the manager and the controller find the panel and the subject by querying
// themselves. The adapter and the widget manager that ChangeRoot needs are not in this list.
const bool gTreeViewClass = [] {
    AddHostClass({kTreeViewWidgetBoss, kInvalidClass, "kTreeViewWidgetBoss",
                  {{IID_ICONTROLVIEW, kControlViewImpl},
                   {IID_IWIDGETPARENT, kWidgetParentImpl},
                   {IID_ISUBJECT, kSubjectImpl},
                   {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
                   {IID_ITREEVIEWMGR, kTreeViewMgrImpl},
                   {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::ui
