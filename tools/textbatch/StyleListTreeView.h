#pragma once
// The checkable style lists of the clear-override dialog: one list per kind of style, filled from the style
// hierarchy of the front workspace. The list widget's boss keeps the rows as parallel lists indexed by the row
// number: labels (4139), checks (4129), style UIDs (4102) and the row numbers themselves (79130). A row is
// named by a NewstylistNodeID; selecting rows flips their checks, and a click on a row's check box selects its
// row.
#include "host/base/UIDRef.h"
#include "host/ui/IObserver.h"
#include "host/ui/NodeID.h"
#include "host/ui/TreeView.h"

class IPanelControlData;

class NewstylistNodeID final : public NodeIDClass {
public:
    NewstylistNodeID(const PMString& label, UID style, bool16 checked, int32 row)
        : fLabel(label), fStyle(style), fChecked(checked), fRow(row)
    {
    }
    static NodeID_rv Create(const PMString& label, UID style, bool16 checked, int32 row)
    {
        return NodeID(new NewstylistNodeID(label, style, checked, row));
    }

    const PMString& GetLabel() const { return fLabel; }
    UID GetStyle() const { return fStyle; }
    bool16 IsChecked() const { return fChecked; }
    int32 GetRow() const { return fRow; }

    NodeType GetNodeType() const override;
    // By the row number only, the smaller one after: +1 when this row comes first.
    int32 Compare(const NodeIDClass* other) const override;
    NodeIDClass* Clone() const override { return new NewstylistNodeID(*this); }
    void Read(IPMStream* stream) override { ReadWrite(stream); }
    void Write(IPMStream* stream) const override { const_cast<NewstylistNodeID*>(this)->ReadWrite(stream); }
    PMString GetDescription() const override;

private:
    // One body for both directions: the stream decides. The label, the check, the style, the row number.
    void ReadWrite(IPMStream* stream);

    PMString fLabel;
    UID fStyle;
    bool16 fChecked = kFalse;
    int32 fRow = -1;
};

// Fills a list with the styles of a style group of the front workspace (interface `styleGroup`), walked depth
// first, the root and (for paragraph and table styles) its first child left out, groups and the root never
// shown; every row unticked. Without a workspace the list keeps what it had.
void FillStyleListWidget(PMIID styleGroup, IPanelControlData* panel, WidgetID list);
// A style's row label: its name, and "(group)" when it sits in a group (nested groups joined by ":"); empty for
// what is no style.
PMString StyleListLabel(UID style);
// Appends the UIDs of the ticked rows.
void CollectCheckedStyles(IPanelControlData* panel, WidgetID list, UIDList* styles);

class StyleListTreeViewAdapter : public ListTreeViewAdapter {
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;
    NodeID_rv GetRootNode() const override;
    bool16 ShouldAddNthChild(const NodeID&, const int32&) const override { return kTrue; }
    int32 GetNumListItems() const override;
    NodeID_rv GetNthListItem(const int32& nth) const override;
};

class StyleListTVWidgetMgr : public CTreeViewWidgetMgr {
public:
    explicit StyleListTVWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* rowPanel, int32 message) override;
    void RegisterStyles() override;
};

// On the list: a change of its selection flips the checks of the selected rows.
class ClearOverRidebuttonObserver : public CObserver {
public:
    explicit ClearOverRidebuttonObserver(IPMUnknown* boss) : CObserver(boss, IID_IOBSERVER) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};

// On a row's check box: a change of its state selects its row.
class ClearOverRideRadioObserver : public CObserver {
public:
    explicit ClearOverRideRadioObserver(IPMUnknown* boss) : CObserver(boss, IID_IOBSERVER) {}
    void AutoAttach() override;
    void AutoDetach() override;
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override;
};
