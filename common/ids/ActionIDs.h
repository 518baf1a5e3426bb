#pragma once
// Action IDs of the toolbox's menu and context-menu actions.
#include "common/ids/GalleywarePrefix.h"

inline constexpr ActionID kActionShopPage{kGalleywarePrefix + 0x00};
inline constexpr ActionID kActionOpenToolbox{kGalleywarePrefix + 0x04};
inline constexpr ActionID kActionClearSpace{kGalleywarePrefix + 0x0B};
inline constexpr ActionID kActionFitTextFrameWidth{kGalleywarePrefix + 0x10};
inline constexpr ActionID kActionLinkTextFrames{kGalleywarePrefix + 0x11};
inline constexpr ActionID kActionSplitTextFrames{kGalleywarePrefix + 0x12};
inline constexpr ActionID kActionBreakTextFrames{kGalleywarePrefix + 0x13};
inline constexpr ActionID kActionSinglePage{kGalleywarePrefix + 0x14};
inline constexpr ActionID kActionRemoveEmptyFrames{kGalleywarePrefix + 0x15};
inline constexpr ActionID kActionFitOverflow{kGalleywarePrefix + 0x16};
inline constexpr ActionID kActionSplitTableRows{kGalleywarePrefix + 0x17};
inline constexpr ActionID kActionSplitTableColumns{kGalleywarePrefix + 0x18};
inline constexpr ActionID kActionDeleteEmptyRows{kGalleywarePrefix + 0x19};
inline constexpr ActionID kActionSplitTextAndTable{kGalleywarePrefix + 0x1A};
inline constexpr ActionID kActionInstallContextMenus{kGalleywarePrefix + 0x1B};
inline constexpr ActionID kActionRemoveContextMenus{kGalleywarePrefix + 0x1C};
inline constexpr ActionID kActionMenuSeparator{kGalleywarePrefix + 0x1D};
inline constexpr ActionID kActionPTI{kGalleywarePrefix + 0x21};
// Actions without a fixed number: from +0x400 upwards.
inline constexpr ActionID kActionFeedbackForm{kGalleywarePrefix + 0x400};
// The host's menu entry that shows the word-cloud test panel (the toolbox's code never opens it).
inline constexpr ActionID kActionWordCloudPanel{kGalleywarePrefix + 0x401};
