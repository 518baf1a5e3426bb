#pragma once
// Opening the toolbox's dialogs and floating panels from their resources. A missing host object or resource
// ends the call quietly.
#include "host/base/Types.h"
#include "host/core/IDs.h"

class IDialog;

// Creates a new dialog from the toolbox's view resource and opens it (type 1 modal, 2 modeless).
void OpenModalDialogByRsrc(int32 resource, int32 dialogType);
// Shows the floating panel with this widget ID; the first time, creates it from the plug-in's view resource
// and registers it with the panel manager. A shown panel stays as it is.
void OpenPanelByRsrc(PluginID plugin, const int32& resource, const WidgetID& panelWidget);
// Creates a selectable dialog through its dialog creator, selects the first page and opens it.
void OpenSelectableDialog(const ServiceID& service, const ClassID& creatorClass, const WidgetID& switcherWidget,
                          const WidgetID& firstPanelWidget);
