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
// Chinese text tools: the ruby panel, the numbering styles, the Chinese index dialog (0x1C0..0x1DF).
inline constexpr ClassID kChineseIndexDialogCreatorBoss{kGalleywarePrefix + 0x18};
inline constexpr ClassID kRubyPanelBoss{kGalleywareFreeClassBase + 0x1C0};
inline constexpr ClassID kChineseNumberingBoss{kGalleywareFreeClassBase + 0x1C1};
inline constexpr ClassID kChineseFinancialNumberingBoss{kGalleywareFreeClassBase + 0x1C2};
inline constexpr ClassID kChineseIndexDialogBoss{kGalleywareFreeClassBase + 0x1C3};
inline constexpr ClassID kChineseIndexSwitcherPanelBoss{kGalleywareFreeClassBase + 0x1C4};
inline constexpr ClassID kChineseIndexPageListBoss{kGalleywareFreeClassBase + 0x1C5};
inline constexpr ClassID kChineseIndexPanel_1_Boss{kGalleywareFreeClassBase + 0x1C6};
inline constexpr ClassID kChineseIndexPanel_2_Boss{kGalleywareFreeClassBase + 0x1C7};
inline constexpr ClassID kChineseIndexPanel_3_Boss{kGalleywareFreeClassBase + 0x1C8};
inline constexpr ClassID kChineseIndexPanel_4_Boss{kGalleywareFreeClassBase + 0x1C9};
inline constexpr ClassID kRubyRefreshButtonBoss{kGalleywareFreeClassBase + 0x1CA};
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

// Generative graphics. Numbered by the design: the geometry dialog's creator boss and the word cloud's
// adornment and command bosses; the rest from kGalleywareFreeClassBase + 0x90 upwards.
inline constexpr ClassID kMathGlyDialogBoss{kGalleywarePrefix + 0x9B};
inline constexpr ClassID kWordCloudAdornmentBoss{kGalleywarePrefix + 0x7D};
inline constexpr ClassID kWordCloudDataCmdBoss{kGalleywarePrefix + 0x7E};
inline constexpr ClassID kMathGlyWindowBoss{kGalleywareFreeClassBase + 0x90};
inline constexpr ClassID kMathGlySwitcherBoss{kGalleywareFreeClassBase + 0x91};
inline constexpr ClassID kMathGlyPanelListBoss{kGalleywareFreeClassBase + 0x92};
inline constexpr ClassID kMathGlyPanel1CreatorBoss{kGalleywareFreeClassBase + 0x93};  // six: 0x93..0x98
inline constexpr ClassID kPiePanelBoss{kGalleywareFreeClassBase + 0x99};
inline constexpr ClassID kPieListBoss{kGalleywareFreeClassBase + 0x9A};
inline constexpr ClassID kPieRowBoss{kGalleywareFreeClassBase + 0x9B};
inline constexpr ClassID kPieValueBoxBoss{kGalleywareFreeClassBase + 0x9C};
inline constexpr ClassID kPieStyleDropDownBoss{kGalleywareFreeClassBase + 0x9D};
inline constexpr ClassID kCharPatternDialogBoss{kGalleywareFreeClassBase + 0x9E};
inline constexpr ClassID kCharPatternListBoss{kGalleywareFreeClassBase + 0x9F};
inline constexpr ClassID kCharPatternStyleDropDownBoss{kGalleywareFreeClassBase + 0xA0};
inline constexpr ClassID kWordCloudPanelBoss{kGalleywareFreeClassBase + 0xA1};
