// The character-pattern dialog: the opening checks, one row per shape, and the creation on OK in the
// sequence "CharPattern".
#include "common/DocumentHelpers.h"
#include "common/ItemOrdering.h"
#include "common/StyleLists.h"
#include "host/styles/StyleIDs.h"
#include "host/ui/IObserver.h"
#include "common/WidgetHelpers.h"
#include "common/WidgetValueObserver.h"
#include "host/core/InterfaceFactory.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/Utils.h"
#include "host/ui/Dialogs.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ListData.h"
#include "host/ui/TreeView.h"
#include "host/ui/WidgetListData.h"
#include "common/ids/GalleywareID.h"
#include "tools/graphics/tool/CharPattern.h"

namespace {

class CharPatternDialogController final : public CDialogController {
public:
    using CDialogController::CDialogController;
};
CREATE_PMINTERFACE(CharPatternDialogController, kCharPatternDialogControllerImpl);

PMString Key(const char* key)
{
    PMString text(key);
    text.Translate();
    return text;
}

class CharPatternDialogObserver final : public CDialogObserver {
public:
    using CDialogObserver::CDialogObserver;

    void Update(const ClassID& theChange, ISubject* theSubject, const PMIID& protocol, void* changedBy) override
    {
        InterfacePtr<IControlView> sender(theSubject, UseDefaultIID());
        const bool ok = theChange == kTrueStateMessage && sender && sender->GetWidgetID() == kOKButtonWidgetID;
        // Held across the base's close, which lets the dialog go once nobody holds it.
        InterfacePtr<IPanelControlData> panel(QueryPanelControlData());
        CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
        InterfacePtr<IControlView> view(this, UseDefaultIID());
        if (!view || !panel) return;
        if (theChange == kDialogOpenedMessage) return CheckCharPatternSelection(panel.get());
        if (!ok) return;
        IAbortableCmdSeq* sequence = CmdUtils::BeginAbortableCmdSeq();
        if (!sequence) return;
        const SequenceMark mark = CmdUtils::SetSequenceMark(sequence);
        sequence->SetName("CharPattern");
        const int32 result = CreateCharPattern(panel.get());
        CmdUtils::EndCommandSequence(sequence);
        if (result != 0) CmdUtils::RollBackCommandSequence(sequence, mark);
    }

private:
    void CheckCharPatternSelection(IPanelControlData* panel)
    {
        const UIDList selected = GetSelectedPageItems(kSelectedPageItems);
        const char* refusal = nullptr;
        const UIDRef key = GetSelectedItemsAndKeyObject(nullptr);
        Utils<IPageItemTypeUtils> types;
        if (selected.IsEmpty()) refusal = "CharPatternErr1";
        else if (!key.IsValid()) refusal = "CharPatternErr2";
        else if (!types || !types->IsTextFrame(key)) refusal = "CharPatternErr3";
        if (refusal) {
            ShowInformationAlert(Key(refusal));
            CloseDialog(kFalse);
            return;
        }
        IControlView* list = panel->FindWidget(kCharPatternListWidgetID, 9999);
        InterfacePtr<IWidgetUIDList> styles(list, UseDefaultIID());
        InterfacePtr<IWidgetIntList> rows(list, UseDefaultIID());
        if (!styles || !rows) return;
        rows->Clear();
        UIDList none(selected.GetDataBase());
        // One row per shape: the key frame is one of the selected items and gets none.
        for (int32 i = 0; i + 1 < selected.Length(); ++i) {
            rows->Append(i);
            none.Append(kInvalidUID);
        }
        styles->Set(none);
        InterfacePtr<ITreeViewMgr> tree(list, UseDefaultIID());
        if (tree) tree->ChangeRoot(kTrue);
    }
};
CREATE_PMINTERFACE(CharPatternDialogObserver, kCharPatternDialogObserverImpl);

class CharPatternListTreeViewAdapter final : public ListTreeViewAdapter {
public:
    using ListTreeViewAdapter::ListTreeViewAdapter;
    NodeID_rv GetRootNode() const override { return NodeID(new CharPatternNodeID(kInvalidUID, CharPatternNodeID::kRootRow)); }
    int32 GetNumListItems() const override
    {
        InterfacePtr<IWidgetIntList> rows(this, UseDefaultIID());
        return rows ? static_cast<int32>(rows->Get().size()) : 0;
    }
    NodeID_rv GetNthListItem(const int32& nth) const override
    {
        InterfacePtr<IWidgetIntList> rows(this, UseDefaultIID());
        InterfacePtr<IWidgetUIDList> styles(this, UseDefaultIID());
        const int32 row = rows && nth < static_cast<int32>(rows->Get().size()) ? rows->Get()[static_cast<std::size_t>(nth)] : nth;
        const UID style = styles && nth < styles->Get().Length() ? styles->Get().At(nth) : kInvalidUID;
        return NodeID(new CharPatternNodeID(style, row));
    }
};
CREATE_PMINTERFACE(CharPatternListTreeViewAdapter, kCharPatternListTreeViewAdapterImpl);

class CharPatternListTVWidgetMgr final : public CTreeViewWidgetMgr {
public:
    explicit CharPatternListTVWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 2) {}
    void RegisterStyles() override { RegisterStyleWidget(2, kCharPatternRowRsrcID, kGalleywarePluginID); }
    bool16 FillNodeWidget(const NodeID& node, IPanelControlData* row, int32) override
    {
        const CharPatternNodeID* n = NodeCast<CharPatternNodeID>(node, kCharPatternNodeIDType);
        if (!n || !row) return kTrue;
        PMString number;
        number.AppendNumber(n->GetRow() + 1);
        SetWidgetText(row, kCharPatternRowNumberWidgetID, number);
        return kTrue;
    }
};
CREATE_PMINTERFACE(CharPatternListTVWidgetMgr, kCharPatternListTVWidgetMgrImpl);

// The row's character-style drop-down: lists the front document's character styles, shows the row's style
// and stores a new choice in the list's UIDs.
class CharPatternCharstyleddlObserver final : public WidgetValueObserver {
public:
    explicit CharPatternCharstyleddlObserver(IPMUnknown* boss) : WidgetValueObserver(boss, IID_ISTRINGLISTCONTROLDATA) {}

private:
    void Store() override
    {
        Row r = FindRow();
        if (!r.styles || !r.rowPanel || r.row < 0 || r.row >= r.styles->Get().Length()) return;
        const UID chosen = GetSelectedStyle(r.rowPanel.get(), kCharPatternRowStyleWidgetID);
        UIDList styles = r.styles->Get();
        if (styles.At(r.row) == chosen) return;
        styles.Remove(r.row);
        styles.Insert(chosen, r.row);
        r.styles->Set(styles);
    }

    struct Row {
        InterfacePtr<IPanelControlData> rowPanel;
        InterfacePtr<IWidgetUIDList> styles;
        int32 row = -1;
    };
    // The row widget (the drop-down's parent), its node's row number and the list's UIDs.
    Row FindRow() const
    {
        Row r;
        InterfacePtr<IWidgetParent> up(this, UseDefaultIID());
        IPMUnknown* rowBoss = up ? up->GetParent() : nullptr;
        InterfacePtr<IControlView> rowView(rowBoss, UseDefaultIID());
        InterfacePtr<IWidgetParent> rowUp(rowBoss, UseDefaultIID());
        IPMUnknown* listBoss = rowUp ? rowUp->GetParent() : nullptr;
        InterfacePtr<ITreeViewMgr> list(listBoss, UseDefaultIID());
        if (!rowView || !list) return r;
        r.rowPanel = InterfacePtr<IPanelControlData>(rowBoss, UseDefaultIID());
        r.styles = InterfacePtr<IWidgetUIDList>(listBoss, UseDefaultIID());
        for (int32 i = 0; i < list->GetRowCount(); ++i) {
            if (list->GetRowWidget(i) != rowView.get()) continue;
            const NodeID node = list->GetRowNode(i);
            if (const CharPatternNodeID* n = NodeCast<CharPatternNodeID>(node, kCharPatternNodeIDType)) r.row = n->GetRow();
        }
        return r;
    }
    void Show() override
    {
        Row r = FindRow();
        if (!r.rowPanel) return;
        const UID stored = r.styles && r.row >= 0 && r.row < r.styles->Get().Length() ? r.styles->Get().At(r.row) : kInvalidUID;
        // A row whose style was never chosen shows the first entry and keeps UID 0.
        FillStyleDropDown(r.rowPanel.get(), kCharPatternRowStyleWidgetID, kCharStyleGroupIID, stored);
        if (!stored.IsValid()) {
            InterfacePtr<IDropDownListController> controller(this, UseDefaultIID());
            if (controller) controller->Select(0, kTrue, kFalse);
        }
    }
};
CREATE_PMINTERFACE(CharPatternCharstyleddlObserver, kCharPatternCharstyleddlObserverImpl);

}  // namespace
