#pragma once
// The transform dialog's work over the selected page items: rotate each item, step the items away from the
// key object, arrange them on a circle, distribute them evenly, move them all, as the dialog's widgets say.
// Each returns 0 on success and non-zero on failure; they run inside the dialog's sequence.
#include "host/base/UIDRef.h"
#include "host/core/IDs.h"

class IPanelControlData;

int32 TransformItems(IPanelControlData* panel);
int32 RotateItemsAboutPoint(IPanelControlData* panel, const UIDList& items);
int32 StepItemsFromKeyObject(IPanelControlData* panel, const UIDList& items, const UIDRef& keyObject);
int32 ArrangeItemsOnCircle(IPanelControlData* panel, const UIDList& items, const UIDRef& keyObject);
int32 DistributeItems(IPanelControlData* panel, const UIDList& items);
int32 DistributeItemsHorizontally(const UIDList& items, int32 pointIndex);
int32 DistributeItemsVertically(const UIDList& items, int32 pointIndex);
int32 MoveSelectionBy(IPanelControlData* panel, const UIDList& items);
// The host point index of the button that is on in the reference grid starting at `firstButton` (nine
// buttons, row by row); the centre when none of the outer eight is on.
int32 GridPointIndex(IPanelControlData* panel, const WidgetID& firstButton);
