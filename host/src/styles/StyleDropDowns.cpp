// The style and swatch drop-downs of the host's user interface.
#include <set>

#include "document/StyleModel.h"
#include "core/Application.h"
#include "host/core/CPMUnknown.h"
#include "host/core/CreateObject.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/styles/ISwatches.h"
#include "host/styles/IStyleListData.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ListData.h"

namespace host::styles {
namespace {

class StyleListDataImpl final : public CPMUnknown<IStyleListData> {
public:
    using CPMUnknown::CPMUnknown;
    void Clear() override
    {
        fUIDs.clear();
        if (InterfacePtr<IStringListControlData> list(this, UseDefaultIID()); list) list->Clear(kTrue, kFalse);
        if (InterfacePtr<IPanelControlData> rows(this, UseDefaultIID()); rows) rows->ReleaseAll();
    }
    void SetWorkspace(const UIDRef& workspace) override { fWorkspace = workspace; }
    void SetStyleGroupIID(PMIID groupIID) override { fGroupIID = groupIID; }
    void SetStyleToSelect(UID style) override { fToSelect = style; }
    void AddRow(const PMString& text, bool16 invalidate, bool16 notify, bool16) override
    {
        InterfacePtr<IStringListControlData> list(this, UseDefaultIID());
        if (!list) return;
        list->AddString(text, -1, invalidate, notify);
        fUIDs.push_back(kInvalidUID);
        if (InterfacePtr<IPanelControlData> rows(this, UseDefaultIID()); rows) {
            InterfacePtr<IControlView> row(static_cast<IControlView*>(CreateObject(kStyleRowWidgetBoss, IID_ICONTROLVIEW)));
            if (row) rows->AddWidget(row.get());
        }
    }
    void Finish(bool16 notify) override
    {
        InterfacePtr<IStringListControlData> list(this, UseDefaultIID());
        if (!list) return;
        if (fUIDs.empty()) AddStylesOfGroup(*list);
        if (fToSelect.IsValid()) SelectByUID(fToSelect, kTrue, notify);
    }
    void SelectByUID(UID style, bool16 invalidate, bool16 notify) override
    {
        InterfacePtr<IDropDownListController> controller(this, UseDefaultIID());
        if (!controller) return;
        for (int32 n = 0; n < static_cast<int32>(fUIDs.size()); ++n) {
            if (RowUID(n) == style) {
                controller->Select(n, invalidate, notify);
                return;
            }
        }
    }
    UID GetSelectedUID() const override
    {
        InterfacePtr<IDropDownListController> controller(this, UseDefaultIID());
        return controller ? RowUID(controller->GetSelected()) : kInvalidUID;
    }

private:
    // The style of row n: its own, or the one its row widget names.
    UID RowUID(int32 n) const
    {
        if (n < 0 || n >= static_cast<int32>(fUIDs.size())) return kInvalidUID;
        if (fUIDs[static_cast<std::size_t>(n)].IsValid()) return fUIDs[static_cast<std::size_t>(n)];
        InterfacePtr<IPanelControlData> rows(this, UseDefaultIID());
        IControlView* row = rows && n < rows->Length() ? rows->GetWidget(n) : nullptr;
        InterfacePtr<IUIDData> uid(row, UseDefaultIID());
        return uid ? uid->GetRef().GetUID() : kInvalidUID;
    }
    void AddStylesOfGroup(IStringListControlData& list)
    {
        Document* doc = doc::AsDocument(fWorkspace.GetDataBase());
        if (!doc || !doc->Get(fWorkspace.GetUID())) return;
        std::optional<StyleKind> kind;
        for (StyleKind k : {kParagraphStyle, kCharacterStyle, kTableStyle, kCellStyle, kObjectStyle}) {
            if (GroupManagerIID(k) == fGroupIID) kind = k;
        }
        if (!kind) return;
        // Depth first, a group followed by its contents; the root node is no row.
        std::vector<UID> stack{RootGroup(*doc, *kind)};
        std::set<UID> seen;
        while (!stack.empty()) {
            const UID uid = stack.back();
            stack.pop_back();
            const Record* r = doc->Get(uid);
            if (!r || !seen.insert(uid).second) continue;
            if (uid != RootGroup(*doc, *kind)) {
                list.AddString(PMString(r->name), -1, kFalse, kFalse);
                fUIDs.push_back(uid);
                if (r->kind == doc::Kind::StyleGroup) list.EnableString(list.Length() - 1, kFalse);
            }
            if (r->kind == doc::Kind::StyleGroup) {
                for (auto c = r->children.rbegin(); c != r->children.rend(); ++c) stack.push_back(*c);
            }
        }
    }

    UIDRef fWorkspace;
    PMIID fGroupIID;
    UID fToSelect;
    std::vector<UID> fUIDs;
};
HOST_IMPLEMENTATION(StyleListDataImpl, kStyleListDataImpl);

class SwatchListDataImpl final : public CPMUnknown<ISwatchListData> {
public:
    using CPMUnknown::CPMUnknown;
    void Setup(const UIDRef& workspace, PMIID swatchListIID, bool16 leaveOutGiven, UID given) override
    {
        InterfacePtr<IStringListControlData> list(this, UseDefaultIID());
        InterfacePtr<IDropDownListController> controller(this, UseDefaultIID());
        if (!list || !controller) return;
        list->Clear(kTrue, kFalse);
        fUIDs.clear();
        InterfacePtr<ISwatchList> swatches(static_cast<ISwatchList*>(InstantiateInterface(workspace, swatchListIID)));
        if (!swatches) return;
        for (int32 n = 0; n < swatches->GetNoOfSwatches(); ++n) {
            const UIDRef swatch = swatches->GetNthSwatch(n);
            if (leaveOutGiven && swatch.GetUID() == given) continue;
            InterfacePtr<ISwatch> s(swatch, UseDefaultIID());
            list->AddString(s ? s->GetName() : PMString(), -1, kFalse, kFalse);
            fUIDs.push_back(swatch.GetUID());
        }
        controller->Select(fUIDs.empty() ? -1 : 0, kTrue, kFalse);
    }
    void SelectByUID(UID swatch, bool16 invalidate, bool16 notify) override
    {
        InterfacePtr<IDropDownListController> controller(this, UseDefaultIID());
        auto it = std::find(fUIDs.begin(), fUIDs.end(), swatch);
        if (controller && it != fUIDs.end()) controller->Select(static_cast<int32>(it - fUIDs.begin()), invalidate, notify);
    }
    UID GetSelectedUID() const override
    {
        InterfacePtr<IDropDownListController> controller(this, UseDefaultIID());
        const int32 n = controller ? controller->GetSelected() : -1;
        return n >= 0 && n < static_cast<int32>(fUIDs.size()) ? fUIDs[static_cast<std::size_t>(n)] : kInvalidUID;
    }

private:
    std::vector<UID> fUIDs;
};
HOST_IMPLEMENTATION(SwatchListDataImpl, kSwatchListDataImpl);

// The selection of a style or swatch drop-down: a choice is told under the list's protocol (1591) and, as
// the choice of a style or swatch panel, under the panel protocol (1543).
class StyleDropDownControllerImpl final : public CPMUnknown<IDropDownListController> {
public:
    using CPMUnknown::CPMUnknown;
    void Select(int32 index, bool16, bool16 notify) override
    {
        InterfacePtr<IStringListControlData> list(this, UseDefaultIID());
        fSelected = list && index >= 0 && index < list->Length() ? index : -1;
        InterfacePtr<ISubject> subject(this, UseDefaultIID());
        if (!notify || !subject) return;
        subject->Change(kPopupChangedMessage, IID_ISTRINGLISTCONTROLDATA, nullptr);
        subject->Change(kPopupChangedMessage, IID_IPANELCONTROLDATA, nullptr);
    }
    int32 GetSelected() const override
    {
        InterfacePtr<IStringListControlData> list(this, UseDefaultIID());
        return list && fSelected < list->Length() ? fSelected : -1;
    }

private:
    int32 fSelected = -1;
};
HOST_IMPLEMENTATION(StyleDropDownControllerImpl, kStyleDropDownControllerImpl);

class StyleGroupDropDownTextImpl final : public CPMUnknown<ITextControlData> {
public:
    using CPMUnknown::CPMUnknown;
    // Chooses the row whose widget shows the text.
    void SetString(const PMString& text, bool16 invalidate, bool16 notify, bool16) override
    {
        InterfacePtr<IPanelControlData> rows(this, UseDefaultIID());
        InterfacePtr<IDropDownListController> controller(this, UseDefaultIID());
        if (!rows || !controller) return;
        for (int32 i = 0; i < rows->Length(); ++i) {
            if (RowText(rows.get(), i).GetUTF8String() == text.GetUTF8String()) return controller->Select(i, invalidate, notify);
        }
    }
    PMString GetString() const override
    {
        InterfacePtr<IPanelControlData> rows(this, UseDefaultIID());
        InterfacePtr<IDropDownListController> controller(this, UseDefaultIID());
        return rows && controller ? RowText(rows.get(), controller->GetSelected()) : PMString();
    }
    PMString GetDisplayString() const override
    {
        PMString shown = GetString();
        shown.Translate();
        return shown;
    }

private:
    static PMString RowText(IPanelControlData* rows, int32 row)
    {
        IControlView* view = row >= 0 && row < rows->Length() ? rows->GetWidget(row) : nullptr;
        InterfacePtr<ITextControlData> text(view, UseDefaultIID());
        return text ? text->GetString() : PMString();
    }
};
HOST_IMPLEMENTATION(StyleGroupDropDownTextImpl, kStyleGroupDropDownTextImpl);

const bool gDropDownClasses = [] {
    AddHostClass({kStyleDropDownWidgetBoss, kDropDownListWidgetBoss, "kStyleDropDownWidgetBoss",
                  {{IID_ISTYLELISTDATA, kStyleListDataImpl}, {IID_IDROPDOWNLISTCONTROLLER, kStyleDropDownControllerImpl}}});
    AddHostClass({kStyleGroupDropDownWidgetBoss, kStyleDropDownWidgetBoss, "kStyleGroupDropDownWidgetBoss",
                  {{IID_IPANELCONTROLDATA, kPanelControlDataImpl},
                   {IID_IUIDDATA, kUIDDataImpl},
                   {IID_ITEXTCONTROLDATA, kStyleGroupDropDownTextImpl}}});
    AddHostClass({kStyleRowWidgetBoss, kStaticTextWidgetBoss, "kStyleRowWidgetBoss", {{IID_IUIDDATA, kUIDDataImpl}}});
    AddHostClass({kSwatchDropDownWidgetBoss, kDropDownListWidgetBoss, "kSwatchDropDownWidgetBoss",
                  {{IID_ISWATCHLISTDATA, kSwatchListDataImpl}, {IID_IDROPDOWNLISTCONTROLLER, kStyleDropDownControllerImpl}}});
    return true;
}();

}  // namespace
}  // namespace host::styles
