#pragma once
// Reading and setting the widgets of a dialog or panel by widget ID. Each call finds the widget anew (at any
// depth of the panel), makes one change and keeps nothing. A missing widget is not an error: setters then do
// nothing and getters answer a neutral value (0, -1, 0.0 or an empty string).
#include <optional>

#include "host/base/PMReal.h"
#include "host/base/PMString.h"
#include "host/core/IDs.h"

class IControlView;
class IObserver;
class IPanelControlData;
class ISubject;

void AttachWidgetObserver(IPanelControlData* panel, const WidgetID& widget, IObserver* observer, const PMIID& protocol);
void DetachWidgetObserver(IPanelControlData* panel, const WidgetID& widget, IObserver* observer, const PMIID& protocol);
void AttachToSubject(IObserver* observer, ISubject* subject, const PMIID& protocol);
void DetachFromSubject(IObserver* observer, ISubject* subject, const PMIID& protocol);

void CheckWidget(IPanelControlData* panel, const WidgetID& widget, bool16 notify);
void UncheckWidget(IPanelControlData* panel, const WidgetID& widget, bool16 notify);
bool16 IsWidgetChecked(IPanelControlData* panel, const WidgetID& widget);
// Turns every member of the group off, then `chosen` on (it need not be a member); nobody is told.
void SelectRadioInGroup(IPanelControlData* panel, const WidgetID& chosen, const WidgetID* group, int32 count);
// On a switch-on of a member of the group: that member on, the others off; nobody is told. Anything else
// changes nothing.
void HandleRadioGroupClick(IPanelControlData* panel, const WidgetID& clicked, const ClassID& message,
                           const WidgetID* group, int32 count);

void EnableWidget(IPanelControlData* panel, const WidgetID& widget);
void DisableWidget(IPanelControlData* panel, const WidgetID& widget);

// Shows the text exactly as given (it is not translated).
void SetWidgetText(IPanelControlData* panel, const WidgetID& widget, const PMString& text);
PMString GetWidgetText(IPanelControlData* panel, const WidgetID& widget);

void SetEditBoxValue(IPanelControlData* panel, const WidgetID& widget, const PMReal& value, const bool16& notify);
PMReal GetEditBoxValue(IPanelControlData* panel, const WidgetID& widget);
void SetEditBoxRange(IPanelControlData* panel, const WidgetID& widget, const PMReal& lower, const PMReal& upper);
// A typed number as an integer: truncated toward zero and held to what an int32 holds (beyond it, its
// bound). Nothing for a value that is no number (NaN), which no integer stands for.
std::optional<int32> TruncateToInt32(double value);

void SelectDropDownIndex(IPanelControlData* panel, const WidgetID& widget, int32 index);
int32 GetDropDownIndex(IPanelControlData* panel, const WidgetID& widget);

// Makes a list widget's rows again from its adapter.
void RebuildTreeView(IPanelControlData* panel, const WidgetID& widget);
// Brings a panel's widgets up to date and redraws it; `view` must not be null.
void RefreshPanelView(IControlView* view);

void ShowInformationAlert(const PMString& text);
// A fixed text of the toolbox (an alert, a sequence's or progress bar's name) that is shown as it stands.
PMString UntranslatedText(const char* text);
void ShowNumberAlert(int32 n);
