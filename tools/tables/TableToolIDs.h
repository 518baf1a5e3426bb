#pragma once
// Identifiers of the table tools: widgets of the table toolbox are kGalleywarePrefix plus the offsets the
// operations name (TableWidget), the rest below.
#include "plugin/ids/GalleywarePrefix.h"

constexpr WidgetID TableWidget(std::uint32_t offset) { return WidgetID(kGalleywarePrefix + offset); }
