#pragma once
// The toolbox's entries in the host's context menus: added by the install action, taken out by the remove
// action. Each menu shows its entries in table order, then one separator.
#include <array>

#include "host/base/PMString.h"
#include "common/ids/GalleywareID.h"

struct ContextMenuEntry {
    const char* path;  // a path ending in ":-" is the menu's separator
    ActionID action;
    double position;
};

inline constexpr std::array<ContextMenuEntry, 19> kContextMenuLayout{{
    {"RtMouseText", kActionClearSpace, 0},
    {"RtMouseText:-", kActionMenuSeparator, 0.1},
    {"RtMouseLayout", kActionClearSpace, 0},
    {"RtMouseLayout", kActionFitTextFrameWidth, 0.01},
    {"RtMouseLayout", kActionLinkTextFrames, 0.02},
    {"RtMouseLayout", kActionSplitTextFrames, 0.03},
    {"RtMouseLayout", kActionBreakTextFrames, 0.04},
    {"RtMouseLayout", kActionRemoveEmptyFrames, 0.05},
    {"RtMouseLayout:-", kActionMenuSeparator, 0.1},
    {"RtMouseDefault", kActionClearSpace, 0},
    {"RtMouseDefault", kActionFitOverflow, 0.01},
    {"RtMouseDefault", kActionDeleteEmptyRows, 0.02},
    {"RtMouseDefault", kActionSplitTextAndTable, 0.03},
    {"RtMouseDefault:-", kActionMenuSeparator, 0.1},
    {"RtMenuPagesPanel", kActionSinglePage, 0},
    {"RtMenuPagesPanel:-", kActionMenuSeparator, 0.1},
    {"RtMouseTable", kActionSplitTableRows, 0},
    {"RtMouseTable", kActionSplitTableColumns, 0.01},
    {"RtMouseTable:-", kActionMenuSeparator, 0.1},
}};

// Puts one entry for the action under the path at the position, replacing an entry of that action there.
void AddContextMenuItem(int32 actionID, const PMString& path, int16 flag1, int16 flag2, double position);
void RemoveContextMenuItem(int32 actionID, const PMString& path);
void InstallContextMenus();
// Takes out exactly what InstallContextMenus adds: every entry under the path it was added with, the
// separators under their ":-" paths included.
void RemoveContextMenus();
