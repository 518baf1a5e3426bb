#include "common/WidgetHelpers.h"

#include <algorithm>
#include <cmath>

#include "host/core/IApplication.h"
#include "host/core/InterfacePtr.h"
#include "host/ui/CAlert.h"
#include "host/ui/ControlData.h"
#include "host/ui/IControlView.h"
#include "host/ui/IObserver.h"
#include "host/ui/IPanelControlData.h"
#include "host/ui/ISubject.h"
#include "host/ui/ListData.h"
#include "host/ui/Panels.h"
#include "host/ui/TreeView.h"

namespace {

IControlView* Find(IPanelControlData* panel, const WidgetID& widget)
{
    return panel ? panel->FindWidget(widget, 9999) : nullptr;
}

void SetChecked(IPanelControlData* panel, const WidgetID& widget, bool on, bool16 notify)
{
    InterfacePtr<ITriStateControlData> state(Find(panel, widget), UseDefaultIID());
    if (!state) return;
    if (on) {
        state->Select(kTrue, notify);
    } else {
        state->Deselect(kTrue, notify);
    }
}

}  // namespace

void AttachToSubject(IObserver* observer, ISubject* subject, const PMIID& protocol)
{
    if (!observer || !subject) return;
    if (!subject->IsAttached(observer, protocol, IID_IOBSERVER)) subject->AttachObserver(observer, protocol, IID_IOBSERVER);
}

void DetachFromSubject(IObserver* observer, ISubject* subject, const PMIID& protocol)
{
    if (!observer || !subject) return;
    if (subject->IsAttached(observer, protocol, IID_IOBSERVER)) subject->DetachObserver(observer, protocol, IID_IOBSERVER);
}

void AttachWidgetObserver(IPanelControlData* panel, const WidgetID& widget, IObserver* observer, const PMIID& protocol)
{
    InterfacePtr<ISubject> subject(Find(panel, widget), UseDefaultIID());
    AttachToSubject(observer, subject.get(), protocol);
}

void DetachWidgetObserver(IPanelControlData* panel, const WidgetID& widget, IObserver* observer, const PMIID& protocol)
{
    InterfacePtr<ISubject> subject(Find(panel, widget), UseDefaultIID());
    DetachFromSubject(observer, subject.get(), protocol);
}

void CheckWidget(IPanelControlData* panel, const WidgetID& widget, bool16 notify) { SetChecked(panel, widget, true, notify); }

void UncheckWidget(IPanelControlData* panel, const WidgetID& widget, bool16 notify)
{
    SetChecked(panel, widget, false, notify);
}

bool16 IsWidgetChecked(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<ITriStateControlData> state(Find(panel, widget), UseDefaultIID());
    return state && state->IsSelected() ? kTrue : kFalse;
}

void SelectRadioInGroup(IPanelControlData* panel, const WidgetID& chosen, const WidgetID* group, int32 count)
{
    for (int32 i = 0; group && i < count; ++i) SetChecked(panel, group[i], false, kFalse);
    SetChecked(panel, chosen, true, kFalse);
}

void HandleRadioGroupClick(IPanelControlData* panel, const WidgetID& clicked, const ClassID& message,
                           const WidgetID* group, int32 count)
{
    if (!group || count <= 0 || message != kTrueStateMessage || !clicked.IsValid()) return;
    bool member = false;
    for (int32 i = 0; i < count; ++i) member = member || group[i] == clicked;
    if (!member) return;
    for (int32 i = 0; i < count; ++i) SetChecked(panel, group[i], group[i] == clicked, kFalse);
}

void EnableWidget(IPanelControlData* panel, const WidgetID& widget)
{
    if (IControlView* view = Find(panel, widget)) view->Enable(kTrue, kTrue);
}

void DisableWidget(IPanelControlData* panel, const WidgetID& widget)
{
    if (IControlView* view = Find(panel, widget)) view->Disable(kTrue);
}

void SetWidgetText(IPanelControlData* panel, const WidgetID& widget, const PMString& text)
{
    InterfacePtr<ITextControlData> data(Find(panel, widget), UseDefaultIID());
    if (!data) return;
    PMString shown = text;
    shown.SetTranslatable(kFalse);
    data->SetString(shown, kTrue, kFalse, kTrue);
}

PMString GetWidgetText(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<ITextControlData> data(Find(panel, widget), UseDefaultIID());
    return data ? data->GetString() : PMString();
}

void SetEditBoxValue(IPanelControlData* panel, const WidgetID& widget, const PMReal& value, const bool16& notify)
{
    InterfacePtr<ITextValue> data(Find(panel, widget), UseDefaultIID());
    if (data) data->SetTextFromValue(value, kTrue, notify);
}

PMReal GetEditBoxValue(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<ITextValue> data(Find(panel, widget), UseDefaultIID());
    return data ? data->GetTextAsValue() : PMReal(0.0);
}

std::optional<int32> TruncateToInt32(double value)
{
    if (std::isnan(value)) return std::nullopt;
    return static_cast<int32>(std::clamp(std::trunc(value), -2147483648.0, 2147483647.0));
}

void SetEditBoxRange(IPanelControlData* panel, const WidgetID& widget, const PMReal& lower, const PMReal& upper)
{
    InterfacePtr<IRangeData> range(Find(panel, widget), UseDefaultIID());
    if (!range) return;
    range->SetLowerLimit(lower);
    range->SetUpperLimit(upper);
    range->SetRangeCheck(1);
}

void SelectDropDownIndex(IPanelControlData* panel, const WidgetID& widget, int32 index)
{
    InterfacePtr<IDropDownListController> controller(Find(panel, widget), UseDefaultIID());
    if (controller) controller->Select(index, kTrue, kFalse);
}

int32 GetDropDownIndex(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<IDropDownListController> controller(Find(panel, widget), UseDefaultIID());
    return controller ? controller->GetSelected() : -1;
}

void RebuildTreeView(IPanelControlData* panel, const WidgetID& widget)
{
    InterfacePtr<ITreeViewMgr> mgr(Find(panel, widget), UseDefaultIID());
    if (mgr) mgr->ChangeRoot(kTrue);
}

void RefreshPanelView(IControlView* view)
{
    InterfacePtr<IWidgetUtils> utils(static_cast<IWidgetUtils*>(UtilsBoss::QueryUtils(IID_IWIDGETUTILS)));
    if (utils) utils->RefreshView(view);
    if (view) view->Invalidate();
}

PMString UntranslatedText(const char* text)
{
    PMString s(text);
    s.SetTranslatable(kFalse);
    return s;
}

void ShowInformationAlert(const PMString& text) { CAlert::InformationAlert(text); }

void ShowNumberAlert(int32 n)
{
    PMString text;
    text.AppendNumber(n);
    CAlert::InformationAlert(text);
}
