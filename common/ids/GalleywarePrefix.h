#pragma once
#include "host/core/IDs.h"

// Every identifier of the toolbox is this prefix plus a small offset. The name spaces (implementations,
// interfaces, classes, widgets, actions, services, node types, keyed-data keys) are separate: the same number
// means different things in each.
inline constexpr std::uint32_t kGalleywarePrefix = 0x2E4D00;
inline constexpr PluginID kGalleywarePluginID{kGalleywarePrefix};

// Class IDs without a fixed number are taken from this offset upwards, clear of the fixed ones.
inline constexpr std::uint32_t kGalleywareFreeClassBase = kGalleywarePrefix + 0x400;

// Widget IDs without a fixed number are taken from this offset upwards, clear of the fixed ones.
inline constexpr std::uint32_t kGalleywareFreeWidgetBase = kGalleywarePrefix + 0x400;
