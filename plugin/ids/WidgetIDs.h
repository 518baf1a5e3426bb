#pragma once
// Widget IDs of the toolbox's dialogs and panels (a tool-list entry's ID is also the widget ID of its cell).
#include "plugin/ids/GalleywarePrefix.h"

inline constexpr WidgetID kUpdateEntryWidgetID{kGalleywarePrefix + 0x3B0};
inline constexpr WidgetID kToolListWidgetID{kGalleywarePrefix + 0x3B8};
inline constexpr WidgetID kToolListLeftCellWidgetID{kGalleywarePrefix + 0x3B9};
inline constexpr WidgetID kToolListRightCellWidgetID{kGalleywarePrefix + 0x3BA};
