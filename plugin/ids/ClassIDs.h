#pragma once
// Boss class IDs of the toolbox.
#include "plugin/ids/GalleywarePrefix.h"

inline constexpr ClassID kGalleywareStartupBoss{kGalleywareFreeClassBase + 0x00};
inline constexpr ClassID kGalleywareActionComponentBoss{kGalleywareFreeClassBase + 0x01};
// The toolbox window and its tool list.
inline constexpr ClassID kToolboxWindowBoss{kGalleywareFreeClassBase + 0x02};
inline constexpr ClassID kToolListBoss{kGalleywareFreeClassBase + 0x03};
inline constexpr ClassID kToolListRowBoss{kGalleywareFreeClassBase + 0x04};
inline constexpr ClassID kToolListCellBoss{kGalleywareFreeClassBase + 0x05};
// The help panel.
inline constexpr ClassID kHelpPanelBoss{kGalleywareFreeClassBase + 0x06};
// The donation dialog and its picture.
inline constexpr ClassID kDonationDialogBoss{kGalleywareFreeClassBase + 0x07};
inline constexpr ClassID kDonationPictureBoss{kGalleywareFreeClassBase + 0x08};
// A one-column string list and its row.
inline constexpr ClassID kStringListBoss{kGalleywareFreeClassBase + 0x09};
// The frame and page-item dialogs and the CreatFrames panel.
inline constexpr ClassID kRemoveFramesDialogBoss{kGalleywareFreeClassBase + 0x60};
inline constexpr ClassID kCreatFramesPanelBoss{kGalleywareFreeClassBase + 0x61};
inline constexpr ClassID kHideLinksDialogBoss{kGalleywareFreeClassBase + 0x62};
inline constexpr ClassID kTransformDialogBoss{kGalleywareFreeClassBase + 0x63};
inline constexpr ClassID kMoveItemsDialogBoss{kGalleywareFreeClassBase + 0x64};
inline constexpr ClassID kDingweiDialogBoss{kGalleywareFreeClassBase + 0x65};
// The update notice's startup service, the feedback form and its menu action, the responder service.
inline constexpr ClassID kUpdateNoticeStartupBoss{kGalleywareFreeClassBase + 0x40};
inline constexpr ClassID kFeedbackDialogBoss{kGalleywareFreeClassBase + 0x41};
inline constexpr ClassID kFeedbackActionComponentBoss{kGalleywareFreeClassBase + 0x42};
inline constexpr ClassID kResponderServiceBoss{kGalleywareFreeClassBase + 0x43};
// The batch find/change dialogs.
inline constexpr ClassID kFindChangeDialogBoss{kGalleywareFreeClassBase + 0xA0};
inline constexpr ClassID kOneFindChangeDialogBoss{kGalleywareFreeClassBase + 0xA1};
// The footnote conversion dialog.
inline constexpr ClassID kFootnotesDialogCreatorBoss{kGalleywarePrefix + 0x1F};
inline constexpr ClassID kFootnotesDialogBoss{kGalleywareFreeClassBase + 0xA2};
inline constexpr ClassID kFootnotesSwitcherPanelBoss{kGalleywareFreeClassBase + 0xA3};
inline constexpr ClassID kFootnotesPageListBoss{kGalleywareFreeClassBase + 0xA4};
inline constexpr ClassID kFootnotesPanel_1_Boss{kGalleywareFreeClassBase + 0xA5};  // five: 0xA5..0xA9
// The clear-override dialog and its style lists.
inline constexpr ClassID kClearOverRideDialogCreatorBoss{kGalleywarePrefix + 0x80};
inline constexpr ClassID kClearOverRideDialogBoss{kGalleywareFreeClassBase + 0xAA};
inline constexpr ClassID kClearOverRideSwitcherPanelBoss{kGalleywareFreeClassBase + 0xAB};
inline constexpr ClassID kClearOverRidePageListBoss{kGalleywareFreeClassBase + 0xAC};
inline constexpr ClassID kClearOverRidePanel_1_Boss{kGalleywareFreeClassBase + 0xAD};  // five: 0xAD..0xB1
inline constexpr ClassID kClearOverRideStyleListBoss{kGalleywareFreeClassBase + 0xB2};
inline constexpr ClassID kClearOverRideRowCheckBoxBoss{kGalleywareFreeClassBase + 0xB3};
