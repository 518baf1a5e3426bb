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
// Chinese text tools: the ruby panel, the numbering styles, the Chinese index dialog (0xA0..0xBF).
inline constexpr ClassID kChineseIndexDialogCreatorBoss{kGalleywarePrefix + 0x18};
inline constexpr ClassID kRubyPanelBoss{kGalleywareFreeClassBase + 0xA0};
inline constexpr ClassID kChineseNumberingBoss{kGalleywareFreeClassBase + 0xA1};
inline constexpr ClassID kChineseFinancialNumberingBoss{kGalleywareFreeClassBase + 0xA2};
inline constexpr ClassID kChineseIndexDialogBoss{kGalleywareFreeClassBase + 0xA3};
inline constexpr ClassID kChineseIndexSwitcherPanelBoss{kGalleywareFreeClassBase + 0xA4};
inline constexpr ClassID kChineseIndexPageListBoss{kGalleywareFreeClassBase + 0xA5};
inline constexpr ClassID kChineseIndexPanel_1_Boss{kGalleywareFreeClassBase + 0xA6};
inline constexpr ClassID kChineseIndexPanel_2_Boss{kGalleywareFreeClassBase + 0xA7};
inline constexpr ClassID kChineseIndexPanel_3_Boss{kGalleywareFreeClassBase + 0xA8};
inline constexpr ClassID kChineseIndexPanel_4_Boss{kGalleywareFreeClassBase + 0xA9};
inline constexpr ClassID kRubyRefreshButtonBoss{kGalleywareFreeClassBase + 0xAA};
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
