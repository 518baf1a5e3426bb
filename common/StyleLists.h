#pragma once
// Style and swatch drop-downs of the tools' dialogs and panels, filled from the front document's workspace,
// and applying an object style to page items. The drop-down is found in the panel by widget ID (9999 levels
// deep); a missing widget, data interface, document or workspace leaves the drop-down as it was, and the
// getters then give 0. Nothing is kept between calls.
#include <vector>

#include "common/StyleHierarchyWalk.h"
#include "host/base/UIDRef.h"
#include "host/core/IDs.h"

class IPanelControlData;

// The rows FillStyleGroupDropDown lists for a group of a document's workspace (table, cell or object styles),
// in the same order; none without the document, workspace or group.
std::vector<StyleListRow> StyleGroupRows(IDataBase* db, PMIID groupIID);

// Paragraph and character styles (group interface kParaStyleGroupIID or kCharStyleGroupIID): the host's
// style drop-down lists the group's styles; the preferred style is selected when the group holds it, the
// group's root style otherwise (a preferred UID of 0 gives the root style).
void FillStyleDropDown(IPanelControlData* panel, WidgetID widget, PMIID groupIID, const UID& preferred);
// Table, cell and object styles: one row per node below the hierarchy's root, depth first, a group followed
// at once by its contents; group rows are disabled; the row widgets get the names and the styles. The
// preferred style is selected by UID, or (0) the first row.
void FillStyleGroupDropDown(IPanelControlData* panel, WidgetID widget, PMIID groupIID, const UID& preferred);
UID GetSelectedStyle(IPanelControlData* panel, WidgetID widget);

// The front document's swatches (every caller passes false: the None swatch is left out).
void FillSwatchDropDown(IPanelControlData* panel, WidgetID widget, bool16 flag);
void SelectSwatchInDropDown(IPanelControlData* panel, WidgetID widget, const UID& swatch, bool16 notify);
UID GetSelectedSwatch(IPanelControlData* panel, WidgetID widget);

// The host's object-style utilities' result (0 for success); 1 without a front document or workspace, or
// for a UID that is no object style.
ErrorCode ApplyObjectStyle(const UIDList& items, const UID& style);
