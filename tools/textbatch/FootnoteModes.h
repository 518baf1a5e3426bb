#pragma once
// The footnote conversion dialog's work: its opening state, the widgets it keeps in step, and the run of
// the mode whose radio button is on, with the options and the scope (document, story of the text selection,
// the selection) its page shows. The conversions themselves are in FootnoteConversions.h. Every entry
// returns 0 for success and 1 for failure, having stated why (FootnoteRunFailed); the caller rolls its
// sequence back on 1 and tells the user.
#include "host/base/Types.h"
#include "host/core/IDs.h"

class IPanelControlData;

// The new frames of modes 3 and 5 are duplicates of a template of this size, deleted after a successful run.
inline constexpr double kFootnoteFrameTemplateSize = 100.0;

void InitFootnotesDialog(IPanelControlData* panel);
// What a change of one of the dialog's widgets does to the others: a mode radio switches its option group
// on and the others off, a filter box its style list, a radio of a pair or triple the others off.
void HandleFootnotesWidgetChange(IPanelControlData* panel, const WidgetID& widget, const ClassID& message);

// The mode whose radio is on (the first one found); 0 and nothing done when none is.
int32 RunFootnoteConversion(IPanelControlData* panel);
int32 ConvertMarkedTextToFootnotes(IPanelControlData* panel);
int32 ConvertFootnotesToMarkedText(IPanelControlData* panel);
int32 ConvertMarkedTextToFrames(IPanelControlData* panel);
int32 ConvertFramesToFootnotes(IPanelControlData* panel);
int32 ConvertFootnotesToFrames(IPanelControlData* panel);
