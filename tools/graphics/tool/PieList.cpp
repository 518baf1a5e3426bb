// The pie panel's value list: its node class, adapter and row widgets, and the observers that edit a row in
// place. Every edit changes the list's data at once; nothing reaches the document.
#include "tools/graphics/tool/PieList.h"

#include <functional>

#include "common/DocumentHelpers.h"
#include "common/StringListViews.h"
#include "common/StyleLists.h"
#include "host/styles/StyleIDs.h"
#include "common/WidgetHelpers.h"
#include "common/WidgetValueObserver.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/ControlData.h"
#include "host/ui/IObserver.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ListData.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetListData.h"
#include "common/ids/GalleywareID.h"

K2Vector<PMString> PieStyleNames(IPMUnknown* list)
{
    InterfacePtr<IWidgetStringList> names(list, UseDefaultIID());
    InterfacePtr<IWidgetRealList> values(list, UseDefaultIID());
    K2Vector<PMString> out = names ? names->Get() : K2Vector<PMString>();
    out.resize(values ? values->Get().size() : 0);
    return out;
}

void SetPieStyles(IPMUnknown* list, const UIDList& styles, const K2Vector<PMString>& names)
{
    InterfacePtr<IWidgetUIDList> uids(list, UseDefaultIID());
    InterfacePtr<IWidgetStringList> kept(list, UseDefaultIID());
    if (uids) uids->Set(styles);
    if (kept) kept->Set(names);
}

UID FindPieStyle(IDataBase* db, const PMString& name)
{
    for (const StyleListRow& row : StyleGroupRows(db, kObjectStyleGroupIID)) {
        if (!row.isGroup && row.name == name) return row.uid;
    }
    return kInvalidUID;
}

PMString PieStyleName(IDataBase* db, UID style)
{
    for (const StyleListRow& row : StyleGroupRows(db, kObjectStyleGroupIID)) {
        if (!row.isGroup && row.uid == style) return row.name;
    }
    return PMString();
}

bool RestylePieRows(IPMUnknown* list, IDataBase* db)
{
    InterfacePtr<IWidgetUIDList> uids(list, UseDefaultIID());
    if (!uids || !db) return false;
    // The list's old database may be closed by now: it is not asked, the names stand for its styles.
    const UIDList old = uids->Get();
    const bool moved = old.GetDataBase() != db;
    const K2Vector<PMString> names = PieStyleNames(list);
    UIDList styles(db);
    bool changed = moved;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const UID kept = !moved && static_cast<int32>(i) < old.Length() ? old.At(static_cast<int32>(i)) : kInvalidUID;
        UID style = kept;
        if (!names[i].empty() && (!kept.IsValid() || PieStyleName(db, kept) != names[i])) style = FindPieStyle(db, names[i]);
        changed = changed || style != kept;
        styles.Append(style);
    }
    if (changed) SetPieStyles(list, styles, names);
    return changed;
}

PMString PieNodeID::GetDescription() const { return ToolboxNodeDescription(); }

NodeType PieNodeID::GetNodeType() const { return kPieNodeIDType; }

int32 PieNodeID::Compare(const NodeIDClass* other) const
{
    const int32 o = static_cast<const PieNodeID*>(other)->fRow;
    return fRow == o ? 0 : fRow < o ? 1 : -1;
}

void PieNodeID::Read(IPMStream* stream)
{
    stream->XferReal(fValue);
    stream->XferInt32(fRow);
    stream->XferID(fStyle);
}

void PieNodeID::Write(IPMStream* stream) const
{
    double value = fValue;
    int32 row = fRow;
    UID style = fStyle;
    stream->XferReal(value);
    stream->XferInt32(row);
    stream->XferID(style);
}

namespace {

// The list widget's three lists.
struct PieData {
    InterfacePtr<ITreeViewMgr> list;
    InterfacePtr<IWidgetRealList> values;
    InterfacePtr<IWidgetUIDList> styles;
    InterfacePtr<IWidgetIntList> rows;
    explicit operator bool() const { return list && values && styles && rows; }
};

PieData DataOf(IPMUnknown* listBoss);

// The names list follows the style list through an edit of the rows: `edit` changes both.
void EditStyles(const PieData& d, const std::function<void(UIDList&, K2Vector<PMString>&)>& edit)
{
    UIDList styles = d.styles->Get();
    K2Vector<PMString> names = PieStyleNames(d.styles.get());
    edit(styles, names);
    SetPieStyles(d.styles.get(), styles, names);
}

PieData DataOf(IPMUnknown* listBoss)
{
    PieData d;
    d.list = InterfacePtr<ITreeViewMgr>(listBoss, UseDefaultIID());
    d.values = InterfacePtr<IWidgetRealList>(listBoss, UseDefaultIID());
    d.styles = InterfacePtr<IWidgetUIDList>(listBoss, UseDefaultIID());
    d.rows = InterfacePtr<IWidgetIntList>(listBoss, UseDefaultIID());
    return d;
}

// The row holding `widget` (or the row itself): its list's data and its node's row number.
struct PieRow {
    PieData data;
    IControlView* rowView = nullptr;
    int32 row = PieNodeID::kRootRow;
};

PieRow FindRow(const IPMUnknown* widget)
{
    PieRow r;
    InterfacePtr<IControlView> current(widget, UseDefaultIID());
    while (current) {
        InterfacePtr<IWidgetParent> up(current.get(), UseDefaultIID());
        IPMUnknown* parent = up ? up->GetParent() : nullptr;
        if (!parent) return r;
        InterfacePtr<ITreeViewMgr> list(parent, UseDefaultIID());
        if (list) {
            r.data = DataOf(parent);
            for (int32 i = 0; i < list->GetRowCount(); ++i) {
                if (list->GetRowWidget(i) != current.get()) continue;
                r.rowView = current.get();
                const NodeID node = list->GetRowNode(i);
                if (const PieNodeID* pie = NodeCast<PieNodeID>(node, kPieNodeIDType)) r.row = pie->GetRow();
            }
            return r;
        }
        current = InterfacePtr<IControlView>(parent, UseDefaultIID());
    }
    return r;
}

void Renumber(IWidgetIntList* rows, int32 count)
{
    K2Vector<int32> numbers;
    for (int32 i = 0; i < count; ++i) numbers.push_back(i);
    rows->Set(numbers);
}

void Rebuild(const PieData& d)
{
    if (d.list) d.list->ChangeRoot(kTrue);
}

class PieListTreeViewAdapter final : public ListTreeViewAdapter {
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;
    NodeID_rv GetRootNode() const override { return NodeID(new PieNodeID(0.0, kInvalidUID, PieNodeID::kRootRow)); }
    // The header row, then one row per value.
    int32 GetNumListItems() const override
    {
        InterfacePtr<IWidgetRealList> values(this, UseDefaultIID());
        return 1 + (values ? static_cast<int32>(values->Get().size()) : 0);
    }
    NodeID_rv GetNthListItem(const int32& nth) const override
    {
        if (nth == 0) return NodeID(new PieNodeID(0.0, kInvalidUID, PieNodeID::kHeaderRow));
        const int32 n = nth - 1;
        InterfacePtr<IWidgetRealList> values(this, UseDefaultIID());
        InterfacePtr<IWidgetUIDList> styles(this, UseDefaultIID());
        InterfacePtr<IWidgetIntList> rows(this, UseDefaultIID());
        if (!values || !styles || !rows || n >= static_cast<int32>(values->Get().size()) || n >= styles->Get().Length() ||
            n >= static_cast<int32>(rows->Get().size())) {
            return NodeID(new PieNodeID(0.0, kInvalidUID, n));
        }
        return NodeID(new PieNodeID(ToDouble(values->Get()[static_cast<std::size_t>(n)]), styles->Get().At(n),
                                    rows->Get()[static_cast<std::size_t>(n)]));
    }
};
CREATE_PMINTERFACE(PieListTreeViewAdapter, kPieListTreeViewAdapterImpl);

class PieListTVWidgetMgr final : public CTreeViewWidgetMgr {
public:
    explicit PieListTVWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 2) {}
    void RegisterStyles() override { RegisterStyleWidget(2, kPieRowRsrcID, kGalleywarePluginID); }
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* row, int32) override
    {
        const PieNodeID* n = NodeCast<PieNodeID>(node, kPieNodeIDType);
        if (!n || !row) return kTrue;
        InterfacePtr<ITextControlData> number(row->FindWidget(kPieRowNumberWidgetID), UseDefaultIID());
        if (!number) return kTrue;
        PMString text;
        text.AppendNumber(n->GetRow() + 1);
        SetWidgetText(row, kPieRowNumberWidgetID, text);
        if (!row->FindWidget(kPieRowValueWidgetID)) return kTrue;
        const bool header = n->GetRow() == PieNodeID::kHeaderRow;
        for (WidgetID id : {kPieRowValueWidgetID, kPieRowLabelWidgetID, kPieRowRemoveWidgetID, kPieRowStyleWidgetID, kPieRowNumberWidgetID}) {
            if (header) DisableWidget(row, id);
            else EnableWidget(row, id);
        }
        if (header) SetWidgetText(row, kPieRowNumberWidgetID, "ID");
        return kTrue;
    }
};
CREATE_PMINTERFACE(PieListTVWidgetMgr, kPieListTVWidgetMgrImpl);

// The row's add and remove buttons.
class PieTreeNodeObserver final : public CObserver {
public:
    explicit PieTreeNodeObserver(IPMUnknown* boss) : CObserver(boss, IID_IOBSERVER) {}
    void AutoAttach() override
    {
        InterfacePtr<IPanelControlData> row(this, UseDefaultIID());
        if (!row) return;
        AttachWidgetObserver(row.get(), kPieRowRemoveWidgetID, this, IID_IBOOLEANCONTROLDATA);
        AttachWidgetObserver(row.get(), kPieRowAddWidgetID, this, IID_IBOOLEANCONTROLDATA);
    }
    void AutoDetach() override
    {
        InterfacePtr<IPanelControlData> row(this, UseDefaultIID());
        if (!row) return;
        DetachWidgetObserver(row.get(), kPieRowRemoveWidgetID, this, IID_IBOOLEANCONTROLDATA);
        DetachWidgetObserver(row.get(), kPieRowAddWidgetID, this, IID_IBOOLEANCONTROLDATA);
    }
    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID&, void*) override
    {
        InterfacePtr<IPanelControlData> rowPanel(this, UseDefaultIID());
        if (!rowPanel) {
            ShowInformationAlert("???");
            return;
        }
        InterfacePtr<IControlView> sender(theSubject, UseDefaultIID());
        if (!sender || theChange != kTrueStateMessage) return;
        const PieRow r = FindRow(this);
        if (!r.data || r.row == PieNodeID::kRootRow) return;
        if (sender->GetWidgetID() == kPieRowAddWidgetID) AddRowAfter(r);
        else if (sender->GetWidgetID() == kPieRowRemoveWidgetID && r.row >= 0) RemoveRow(r);
    }

private:
    static void AddRowAfter(const PieRow& r)
    {
        K2Vector<PMReal> values = r.data.values->Get();
        const int32 at = r.row + 1;  // the header row (-1) adds at the front
        if (at > static_cast<int32>(values.size()) || at > r.data.styles->Get().Length()) return;
        EditStyles(r.data, [&](UIDList& styles, K2Vector<PMString>& names) {
            if (!styles.GetDataBase()) styles = UIDList(GetDataBaseOrFront(nullptr));
            styles.Insert(kInvalidUID, at);
            names.insert(names.begin() + at, PMString());
        });
        values.insert(values.begin() + at, 0.0);
        r.data.values->Set(values);
        Renumber(r.data.rows.get(), static_cast<int32>(values.size()));
        Rebuild(r.data);
    }
    static void RemoveRow(const PieRow& r)
    {
        K2Vector<PMReal> values = r.data.values->Get();
        if (r.row >= static_cast<int32>(values.size()) || r.row >= r.data.styles->Get().Length()) return;
        EditStyles(r.data, [&](UIDList& styles, K2Vector<PMString>& names) {
            styles.Remove(r.row);
            names.erase(names.begin() + r.row);
        });
        values.erase(values.begin() + r.row);
        r.data.values->Set(values);
        Renumber(r.data.rows.get(), static_cast<int32>(values.size()));
        Rebuild(r.data);
    }
};
CREATE_PMINTERFACE(PieTreeNodeObserver, kPieTreeNodeObserverImpl);

// The row's value box: shows the row's value and stores what is typed.
class PieEditboxObserver final : public WidgetValueObserver {
public:
    explicit PieEditboxObserver(IPMUnknown* boss) : WidgetValueObserver(boss, IID_ITEXTCONTROLDATA) {}

private:
    void Store() override
    {
        const PieRow r = FindRow(this);
        if (!r.data) return;
        if (r.row == PieNodeID::kHeaderRow) return ShowHeader();
        InterfacePtr<ITextValue> value(this, UseDefaultIID());
        K2Vector<PMReal> values = r.data.values->Get();
        if (!value || r.row < 0 || r.row >= static_cast<int32>(values.size())) return;
        bool16 valid = kTrue;
        const PMReal typed = value->GetTextAsValue(nullptr, &valid);
        if (!valid) return;
        values[static_cast<std::size_t>(r.row)] = typed;
        r.data.values->Set(values);
    }

    void ShowHeader()
    {
        InterfacePtr<ITextControlData> text(this, UseDefaultIID());
        if (text) text->SetString("Val", kTrue, kFalse);
    }
    void Show() override
    {
        const PieRow r = FindRow(this);
        if (!r.data) return;
        if (r.row == PieNodeID::kHeaderRow) return ShowHeader();
        InterfacePtr<ITextValue> value(this, UseDefaultIID());
        const K2Vector<PMReal>& values = r.data.values->Get();
        if (value && r.row >= 0 && r.row < static_cast<int32>(values.size())) {
            value->SetTextFromValue(values[static_cast<std::size_t>(r.row)], kTrue, kFalse);
        }
    }
};
CREATE_PMINTERFACE(PieEditboxObserver, kPieEditboxObserverImpl);

// The row's object-style drop-down: lists the front document's object styles (groups disabled), shows the
// row's style and stores a new choice.
class PieObjectstyleddlObserver final : public WidgetValueObserver {
public:
    explicit PieObjectstyleddlObserver(IPMUnknown* boss) : WidgetValueObserver(boss, IID_ISTRINGLISTCONTROLDATA) {}

private:
    void Store() override
    {
        const PieRow r = FindRow(this);
        InterfacePtr<IPanelControlData> row(r.rowView, UseDefaultIID());
        if (!r.data || !row || r.row < 0) return;
        const UID chosen = GetSelectedStyle(row.get(), kPieRowStyleWidgetID);
        // The drop-down lists the front document's styles: the rows are for that document before the choice is
        // compared with the row's style (a UID of another document may be the same number).
        IDataBase* front = GetDataBaseOrFront(nullptr);
        RestylePieRows(r.data.styles.get(), front);
        const UIDList& styles = r.data.styles->Get();
        if (r.row >= styles.Length() || styles.At(r.row) == chosen) return;
        const PMString name = PieStyleName(front, chosen);
        EditStyles(r.data, [&](UIDList& uids, K2Vector<PMString>& names) {
            uids.Remove(r.row);
            uids.Insert(chosen, r.row);
            if (static_cast<std::size_t>(r.row) < names.size()) names[static_cast<std::size_t>(r.row)] = name;
        });
    }

    void Show() override
    {
        const PieRow r = FindRow(this);
        InterfacePtr<IPanelControlData> row(r.rowView, UseDefaultIID());
        if (!row) return;
        UID style;
        if (r.data && r.row >= 0 && r.row < r.data.styles->Get().Length()) style = r.data.styles->Get().At(r.row);
        // Without a chosen style the first entry shows; nothing is stored until the user chooses.
        FillStyleGroupDropDown(row.get(), kPieRowStyleWidgetID, kObjectStyleGroupIID, style);
    }
};
CREATE_PMINTERFACE(PieObjectstyleddlObserver, kPieObjectstyleddlObserverImpl);

}  // namespace
