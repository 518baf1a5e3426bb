#pragma once
// Tree views: a list or tree widget asks its boss's hierarchy adapter for the nodes and its widget manager
// for a row widget per node; rows are made from row templates ('VIEW' resources registered per style) and
// become the children of the list widget, so the list's panel finds their widgets.
#include <map>

#include "host/core/CPMUnknown.h"
#include "host/ui/NodeID.h"

class IControlView;
class IPanelControlData;

// Interface of the list's data.
class ITreeViewHierarchyAdapter : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWHIERARCHYADAPTER;
    virtual NodeID_rv GetRootNode() const = 0;
    virtual NodeID_rv GetParentNode(const NodeID& node) const = 0;
    virtual int32 GetNumChildren(const NodeID& node) const = 0;
    // Whether the n-th child is shown.
    virtual bool16 ShouldAddNthChild(const NodeID& node, const int32& nth) const = 0;
    virtual NodeID_rv GetNthChild(const NodeID& node, const int32& nth) const = 0;
    virtual int32 GetChildIndex(const NodeID& parent, const NodeID& child) const = 0;
    virtual NodeID_rv GetGenericNodeID() const = 0;
};

// A flat list: the root's children are the list items.
class ListTreeViewAdapter : public CPMUnknown<ITreeViewHierarchyAdapter> {
public:
    explicit ListTreeViewAdapter(IPMUnknown* boss) : CPMUnknown<ITreeViewHierarchyAdapter>(boss) {}
    virtual ~ListTreeViewAdapter() = default;

    // The host's defaults: the root is the integer node -1, item n the integer node n.
    NodeID_rv GetRootNode() const override { return IntNodeID::Create(-1); }
    NodeID_rv GetParentNode(const NodeID& node) const override;
    int32 GetNumChildren(const NodeID& node) const override;
    bool16 ShouldAddNthChild(const NodeID&, const int32&) const override { return kTrue; }
    NodeID_rv GetNthChild(const NodeID& node, const int32& nth) const override;
    int32 GetChildIndex(const NodeID& parent, const NodeID& child) const override;
    NodeID_rv GetGenericNodeID() const override { return IntNodeID::Create(0); }

    virtual int32 GetNumListItems() const { return 0; }
    virtual NodeID_rv GetNthListItem(const int32& nth) const { return IntNodeID::Create(nth); }

private:
    bool IsRoot(const NodeID& node) const;
};

// Interface of the list's rows.
class ITreeViewWidgetMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWWIDGETMGR;
    virtual void RegisterStyles() = 0;
    // The row style of a node (a style registered by RegisterStyles).
    virtual int32 GetWidgetTypeForNode(const NodeID& node) const = 0;
    // A new row for the node, made from its style's row template, with one reference; null when the style has
    // no template.
    virtual IControlView* CreateWidgetForNode(const NodeID& node) = 0;
    // Puts the node's data into a freshly made row; true when it did.
    virtual bool16 FillNodeWidget(const NodeID& node, IPanelControlData* rowPanel, int32 message) = 0;
};

class CTreeViewWidgetMgr : public CPMUnknown<ITreeViewWidgetMgr> {
public:
    explicit CTreeViewWidgetMgr(IPMUnknown* boss, int32 style = 0) : CPMUnknown<ITreeViewWidgetMgr>(boss), fStyle(style) {}
    virtual ~CTreeViewWidgetMgr() = default;

    void RegisterStyles() override {}
    int32 GetWidgetTypeForNode(const NodeID& node) const override;
    IControlView* CreateWidgetForNode(const NodeID& node) override;
    bool16 FillNodeWidget(const NodeID&, IPanelControlData*, int32) override { return kFalse; }

protected:
    void RegisterStyleWidget(int32 style, RsrcID rowResource, PluginID plugin);
    // Sets the text of the row's name widget (not translated again).
    static void SetNodeName(IPanelControlData* rowPanel, const WidgetID& textWidget, const PMString& name);

private:
    struct RowStyle {
        RsrcID resource;
        PluginID plugin;
    };
    int32 fStyle;
    std::map<int32, RowStyle> fStyles;
};

// Interface of the list widget itself (1643): builds and rebuilds its rows.
class ITreeViewMgr : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWMGR;
    // Drops every row and makes them again from the adapter (the styles are registered on first use).
    virtual void ChangeRoot(bool16 rebuild = kTrue) = 0;
    // Fills the row of a node again.
    virtual void NodeChanged(const NodeID& node) = 0;
    virtual int32 GetRowCount() const = 0;
    virtual NodeID_rv GetRowNode(int32 row) const = 0;
    // The row widget (not counted), null out of range.
    virtual IControlView* GetRowWidget(int32 row) const = 0;
    virtual int32 GetRowOfNode(const NodeID& node) const = 0;  // -1 when not shown
};

// The list's selection (1642). Changes notify kListSelectionChangedMessage under protocol 1642.
class ITreeViewController : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_ITREEVIEWCONTROLLER;
    virtual void Select(const NodeID& node, bool16 notify = kTrue, bool16 extend = kFalse) = 0;
    virtual void Deselect(const NodeID& node, bool16 notify = kTrue) = 0;
    virtual void DeselectAll(bool16 notify = kTrue) = 0;
    virtual void GetSelectedItems(NodeIDList& selected) const = 0;  // in the order they were selected
    virtual bool16 IsSelected(const NodeID& node) const = 0;
};
