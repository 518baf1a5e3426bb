#pragma once
// Boss class IDs of the toolbox.
#include "common/ids/GalleywarePrefix.h"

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

// Glyph and stroke-order adornments. The attribute bosses have fixed numbers; within each glyph and
// stroke-order family the on/off attribute (which is also the family's text adornment) has the lowest ID.
// Background glyphs: on/off, ABC mode, strings 1-3, same size, size, x/y scale, x/y offset, rotation, skew,
// colour, tint, font family and style 1-3.
inline constexpr ClassID kBGGlyAdornmentBoss{kGalleywarePrefix + 0x4C};
inline constexpr ClassID kBGGlyABCAttrBoss{kGalleywarePrefix + 0x4D};
inline constexpr ClassID kBGGlyString1AttrBoss{kGalleywarePrefix + 0x4E};
inline constexpr ClassID kBGGlyString2AttrBoss{kGalleywarePrefix + 0x4F};
inline constexpr ClassID kBGGlyString3AttrBoss{kGalleywarePrefix + 0x50};
inline constexpr ClassID kBGGlysamesizeAttrBoss{kGalleywarePrefix + 0x51};
inline constexpr ClassID kBGGlyFontsizeAttrBoss{kGalleywarePrefix + 0x52};
inline constexpr ClassID kBGGlyXscalAttrBoss{kGalleywarePrefix + 0x53};
inline constexpr ClassID kBGGlyYscalAttrBoss{kGalleywarePrefix + 0x54};
inline constexpr ClassID kBGGlyXoffsetAttrBoss{kGalleywarePrefix + 0x55};
inline constexpr ClassID kBGGlyYoffsetAttrBoss{kGalleywarePrefix + 0x56};
inline constexpr ClassID kBGGlyRorationAttrBoss{kGalleywarePrefix + 0x57};
inline constexpr ClassID kBGGlySkewAttrBoss{kGalleywarePrefix + 0x58};
inline constexpr ClassID kBGGlycolorUIDAttrBoss{kGalleywarePrefix + 0x59};
inline constexpr ClassID kBGGlytintAttrBoss{kGalleywarePrefix + 0x5A};
inline constexpr ClassID kBGGlyFontUID1AttrBoss{kGalleywarePrefix + 0x5B};
inline constexpr ClassID kBGGlyFontstyle1AttrBoss{kGalleywarePrefix + 0x5C};
inline constexpr ClassID kBGGlyFontUID2AttrBoss{kGalleywarePrefix + 0x5D};
inline constexpr ClassID kBGGlyFontstyle2AttrBoss{kGalleywarePrefix + 0x5E};
inline constexpr ClassID kBGGlyFontUID3AttrBoss{kGalleywarePrefix + 0x5F};
inline constexpr ClassID kBGGlyFontstyle3AttrBoss{kGalleywarePrefix + 0x60};
// Foreground glyphs: each the background one plus 0x15.
inline constexpr ClassID kFTGlyAdornmentBoss{kGalleywarePrefix + 0x61};
inline constexpr ClassID kFTGlyABCAttrBoss{kGalleywarePrefix + 0x62};
inline constexpr ClassID kFTGlyString1AttrBoss{kGalleywarePrefix + 0x63};
inline constexpr ClassID kFTGlyString2AttrBoss{kGalleywarePrefix + 0x64};
inline constexpr ClassID kFTGlyString3AttrBoss{kGalleywarePrefix + 0x65};
inline constexpr ClassID kFTGlysamesizeAttrBoss{kGalleywarePrefix + 0x66};
inline constexpr ClassID kFTGlyFontsizeAttrBoss{kGalleywarePrefix + 0x67};
inline constexpr ClassID kFTGlyXscalAttrBoss{kGalleywarePrefix + 0x68};
inline constexpr ClassID kFTGlyYscalAttrBoss{kGalleywarePrefix + 0x69};
inline constexpr ClassID kFTGlyXoffsetAttrBoss{kGalleywarePrefix + 0x6A};
inline constexpr ClassID kFTGlyYoffsetAttrBoss{kGalleywarePrefix + 0x6B};
inline constexpr ClassID kFTGlyRorationAttrBoss{kGalleywarePrefix + 0x6C};
inline constexpr ClassID kFTGlySkewAttrBoss{kGalleywarePrefix + 0x6D};
inline constexpr ClassID kFTGlycolorUIDAttrBoss{kGalleywarePrefix + 0x6E};
inline constexpr ClassID kFTGlytintAttrBoss{kGalleywarePrefix + 0x6F};
inline constexpr ClassID kFTGlyFontUID1AttrBoss{kGalleywarePrefix + 0x70};
inline constexpr ClassID kFTGlyFontstyle1AttrBoss{kGalleywarePrefix + 0x71};
inline constexpr ClassID kFTGlyFontUID2AttrBoss{kGalleywarePrefix + 0x72};
inline constexpr ClassID kFTGlyFontstyle2AttrBoss{kGalleywarePrefix + 0x73};
inline constexpr ClassID kFTGlyFontUID3AttrBoss{kGalleywarePrefix + 0x74};
inline constexpr ClassID kFTGlyFontstyle3AttrBoss{kGalleywarePrefix + 0x75};
// Stroke order: on/off, colour, tint, base character of each side; the test pair.
inline constexpr ClassID kBGStrokesAdornmentBoss{kGalleywarePrefix + 0x3A};
inline constexpr ClassID kBGStrokesColorAttrBoss{kGalleywarePrefix + 0x3E};
inline constexpr ClassID kBGStrokesTintAttrBoss{kGalleywarePrefix + 0x3F};
inline constexpr ClassID kBGStrokesWSAttrBoss{kGalleywarePrefix + 0x48};
inline constexpr ClassID kFTStrokesAdornmentBoss{kGalleywarePrefix + 0x42};
inline constexpr ClassID kFTStrokesTintAttrBoss{kGalleywarePrefix + 0x43};
inline constexpr ClassID kFTStrokesColorAttrBoss{kGalleywarePrefix + 0x44};
inline constexpr ClassID kFTStrokesWSAttrBoss{kGalleywarePrefix + 0x49};
inline constexpr ClassID kTestGGAdornmentBoss{kGalleywarePrefix + 0x45};
inline constexpr ClassID kTestUIDAttrBoss{kGalleywareFreeClassBase + 0xC0};
// Adornment data bosses, and the keys that label a family's data in a draw style (never bosses).
inline constexpr ClassID kGlyAdornmentDataBoss{kGalleywarePrefix + 0x77};
inline constexpr ClassID kStrokesAdornmentDataBoss{kGalleywarePrefix + 0x3D};
inline constexpr ClassID kBGGlyDataKey{kGalleywarePrefix + 0x78};
inline constexpr ClassID kFTGlyDataKey{kGalleywarePrefix + 0x7A};
inline constexpr ClassID kBGStrokesDataKey{kGalleywarePrefix + 0x3B};
inline constexpr ClassID kFTStrokesDataKey{kGalleywarePrefix + 0x41};
inline constexpr ClassID kTestGGDataKey{kGalleywarePrefix + 0x46};
// The glyph decoration and stroke-order dialogs.
inline constexpr ClassID kGlyDialogBoss{kGalleywareFreeClassBase + 0xC1};
inline constexpr ClassID kStrokesDialogBoss{kGalleywareFreeClassBase + 0xC2};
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
// The frame and page-item dialogs and the CreatFrames panel.
inline constexpr ClassID kRemoveFramesDialogBoss{kGalleywareFreeClassBase + 0x60};
inline constexpr ClassID kCreatFramesPanelBoss{kGalleywareFreeClassBase + 0x61};
inline constexpr ClassID kHideLinksDialogBoss{kGalleywareFreeClassBase + 0x62};
inline constexpr ClassID kTransformDialogBoss{kGalleywareFreeClassBase + 0x63};
inline constexpr ClassID kMoveItemsDialogBoss{kGalleywareFreeClassBase + 0x64};
inline constexpr ClassID kDingweiDialogBoss{kGalleywareFreeClassBase + 0x65};
// The feedback form and the responder service.
inline constexpr ClassID kFeedbackDialogBoss{kGalleywareFreeClassBase + 0x41};
inline constexpr ClassID kResponderServiceBoss{kGalleywareFreeClassBase + 0x43};

// Generative graphics. Fixed numbers: the geometry dialog's creator boss and the word cloud's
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

// The batch find/change dialogs.
inline constexpr ClassID kFindChangeDialogBoss{kGalleywareFreeClassBase + 0x1E0};
inline constexpr ClassID kOneFindChangeDialogBoss{kGalleywareFreeClassBase + 0x1E1};
// The footnote conversion dialog.
inline constexpr ClassID kFootnotesDialogCreatorBoss{kGalleywarePrefix + 0x1F};
inline constexpr ClassID kFootnotesDialogBoss{kGalleywareFreeClassBase + 0x1E2};
inline constexpr ClassID kFootnotesSwitcherPanelBoss{kGalleywareFreeClassBase + 0x1E3};
inline constexpr ClassID kFootnotesPageListBoss{kGalleywareFreeClassBase + 0x1E4};
inline constexpr ClassID kFootnotesPanel_1_Boss{kGalleywareFreeClassBase + 0x1E5};  // five: 0x1E5..0x1E9
// The clear-override dialog and its style lists.
inline constexpr ClassID kClearOverRideDialogCreatorBoss{kGalleywarePrefix + 0x80};
inline constexpr ClassID kClearOverRideDialogBoss{kGalleywareFreeClassBase + 0x1EA};
inline constexpr ClassID kClearOverRideSwitcherPanelBoss{kGalleywareFreeClassBase + 0x1EB};
inline constexpr ClassID kClearOverRidePageListBoss{kGalleywareFreeClassBase + 0x1EC};
inline constexpr ClassID kClearOverRidePanel_1_Boss{kGalleywareFreeClassBase + 0x1ED};  // five: 0x1ED..0x1F1
inline constexpr ClassID kClearOverRideStyleListBoss{kGalleywareFreeClassBase + 0x1F2};
inline constexpr ClassID kClearOverRideRowCheckBoxBoss{kGalleywareFreeClassBase + 0x1F3};
