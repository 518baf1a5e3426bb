#pragma once
// One-column lists of strings: the list widget's boss keeps the strings (IWidgetStringList); the adapter
// hands them over as stylistNodeIDs, one per string in list order, and the widget manager writes each into
// its row's text widget.
#include "host/ui/NodeID.h"
#include "host/ui/TreeView.h"

// The description every node class of the toolbox gives.
PMString ToolboxNodeDescription();

class stylistNodeID final : public NodeIDClass {
public:
    explicit stylistNodeID(const PMString& text) : fText(text) {}
    const PMString& GetText() const { return fText; }

    NodeType GetNodeType() const override;
    int32 Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new stylistNodeID(fText); }
    void Read(IPMStream* stream) override;
    void Write(IPMStream* stream) const override;
    PMString GetDescription() const override;

private:
    PMString fText;
};

// A node holding a copy of `text`.
NodeID_rv MakeStylistNodeID(const PMString& text);

class QVLCmpTreeViewAdapter : public ListTreeViewAdapter {
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;
    NodeID_rv GetRootNode() const override;
    int32 GetNumListItems() const override;
    NodeID_rv GetNthListItem(const int32& nth) const override;
};

class QVLCmpTVWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit QVLCmpTVWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}
    void RegisterStyles() override;
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* rowPanel, int32 message) override;
};
