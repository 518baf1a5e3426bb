#pragma once
// Sizing the tables of a scope to the frames that hold them: column widths fitted to the text frame, its
// column or a given width (equal, proportional or equal change), a maximum height on every row, the free depth
// below a table's parts given to their body rows, or every row reset to 3 pt. Stories set vertically measure
// along the other axis: widths from heights, and the free depth to the left of a part. Results: 0 success,
// 1 failure.
#include "host/base/PMRect.h"
#include "host/base/UIDRef.h"

class IPanelControlData;
class ITableModel;

enum class WidthTarget : int16 { TextFrame = 0, TextColumn = 1, GivenWidth = 2 };
enum class WidthDistribution : int16 { Equal = 0, Proportional = 1, EqualChange = 2 };

int32 FitColumnsOfTable(const UIDRef& table, WidthTarget target, WidthDistribution distribution, const PMReal& givenWidth);
int32 SetMaxRowHeightOfTable(const UIDRef& table, const PMReal& height);
int32 FitRowHeightsOfTable(const UIDRef& table, const PMReal& threshold);
int32 ResetRowHeightsOfTable(const UIDRef& table);
// Whether the table's parts are filled at all, and (`lastPart`) whether its last part is too.
bool16 TablePartsToFill(const UIDRef& table, int16* lastPart);

int32 FitTableColumnWidthsIn(const UIDList& tables, WidthTarget target, WidthDistribution distribution, const PMReal& givenWidth);
int32 SetMaxRowHeightIn(const UIDList& tables, const PMReal& height);
int32 FitTableRowHeightsIn(const UIDList& tables, const PMReal& threshold);
int32 ResetRowHeightsIn(const UIDList& tables);

// Handlers of the toolbox's buttons.
int32 FitTableColumnWidths(IPanelControlData* panel);
int32 SetMaxRowHeight(IPanelControlData* panel);
int32 FitTableRowHeights(IPanelControlData* panel);
int32 ResetRowHeights(IPanelControlData* panel);
