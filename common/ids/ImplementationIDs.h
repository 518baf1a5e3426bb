#pragma once
// Implementation IDs of the toolbox (one registered class each).
#include "common/ids/GalleywarePrefix.h"

// Toolbox frame and shared helpers.
inline constexpr ImplementationID khbqActionComponentImpl{kGalleywarePrefix + 0x00};
inline constexpr ImplementationID khbqDialogControllerImpl{kGalleywarePrefix + 0x01};
inline constexpr ImplementationID khbqDialogObserverImpl{kGalleywarePrefix + 0x02};
inline constexpr ImplementationID kQVLCmpTVWidgetMgrImpl{kGalleywarePrefix + 0x05};
inline constexpr ImplementationID kQVLCmpTreeViewAdapterImpl{kGalleywarePrefix + 0x06};
inline constexpr ImplementationID kHBQDefaultResponderImpl{kGalleywarePrefix + 0x42};
inline constexpr ImplementationID kHBQServiceProviderImpl{kGalleywarePrefix + 0x43};
inline constexpr ImplementationID kmainWindowEventHandlerImpl{kGalleywarePrefix + 0x44};
inline constexpr ImplementationID kHbqstartShutImpl{kGalleywarePrefix + 0x45};
inline constexpr ImplementationID kGlobleObserverImpl{kGalleywarePrefix + 0x46};
inline constexpr ImplementationID kHELPPanelObserverImpl{kGalleywarePrefix + 0x9D};
inline constexpr ImplementationID kHelpEventHandlerImpl{kGalleywarePrefix + 0x9E};
inline constexpr ImplementationID kmytipsImpl{kGalleywarePrefix + 0x9F};
inline constexpr ImplementationID kGLLWRIdleTaskImpl{kGalleywarePrefix + 0xD9};
inline constexpr ImplementationID kGLLWRIdleTask2Impl{kGalleywarePrefix + 0xDA};
inline constexpr ImplementationID kFeedbackDialogControllerImpl{kGalleywarePrefix + 0xDB};
inline constexpr ImplementationID kFeedbackDialogObserverImpl{kGalleywarePrefix + 0xDC};
inline constexpr ImplementationID kGLWRTreeNodeObserverImpl{kGalleywarePrefix + 0xDD};
inline constexpr ImplementationID kGLWRListTVWidgetMgrImpl{kGalleywarePrefix + 0xDE};
inline constexpr ImplementationID kGLWRListTreeViewAdapterImpl{kGalleywarePrefix + 0xDF};
inline constexpr ImplementationID kQRcodeWidgetControlViewImpl{kGalleywarePrefix + 0xE2};
inline constexpr ImplementationID kQRcodeDialogControllerImpl{kGalleywarePrefix + 0xE3};
inline constexpr ImplementationID kQRcodeDialogObserverImpl{kGalleywarePrefix + 0xE4};

// Glyph and stroke-order adornments: the attribute reports, the data classes, the adornments, the dialogs.
// Stroke order and the test pair.
inline constexpr ImplementationID kBGStrokesAttrReportImpl{kGalleywarePrefix + 0x47};
inline constexpr ImplementationID kBGStrokesTAAdornmentImpl{kGalleywarePrefix + 0x48};
inline constexpr ImplementationID kstrokesDialogControllerImpl{kGalleywarePrefix + 0x49};
inline constexpr ImplementationID kstrokesDialogObserverImpl{kGalleywarePrefix + 0x4A};
inline constexpr ImplementationID kstrokesAdornmentDataImpl{kGalleywarePrefix + 0x4B};
inline constexpr ImplementationID kBGStrokesColorAttrReportImpl{kGalleywarePrefix + 0x4C};
inline constexpr ImplementationID kBGStrokesTintAttrReportImpl{kGalleywarePrefix + 0x4D};
inline constexpr ImplementationID kFtStrokesTAAdornmentImpl{kGalleywarePrefix + 0x4E};
inline constexpr ImplementationID kFtStrokesAttrReportImpl{kGalleywarePrefix + 0x4F};
inline constexpr ImplementationID kFtStrokesTintAttrReportImpl{kGalleywarePrefix + 0x50};
inline constexpr ImplementationID kFtStrokesColorAttrReportImpl{kGalleywarePrefix + 0x51};
inline constexpr ImplementationID kTestGGAttrReportImpl{kGalleywarePrefix + 0x52};
inline constexpr ImplementationID kTestGGTAAdornmentImpl{kGalleywarePrefix + 0x53};
inline constexpr ImplementationID kTestUIDReportImpl{kGalleywarePrefix + 0x54};
inline constexpr ImplementationID kBGStrokesWSAttrReportImpl{kGalleywarePrefix + 0x55};
inline constexpr ImplementationID kFtStrokesWSAttrReportImpl{kGalleywarePrefix + 0x56};
// Background glyph reports; each foreground one is the background one plus 0x16.
inline constexpr ImplementationID kBGglyboolAttrReportImpl{kGalleywarePrefix + 0x58};
inline constexpr ImplementationID kBGGlyABCAttrReportImpl{kGalleywarePrefix + 0x59};
inline constexpr ImplementationID kBGGlyString1AttrReportImpl{kGalleywarePrefix + 0x60};
inline constexpr ImplementationID kBGGlyString2AttrReportImpl{kGalleywarePrefix + 0x61};
inline constexpr ImplementationID kBGGlyString3AttrReportImpl{kGalleywarePrefix + 0x62};
inline constexpr ImplementationID kBGGlysamesizeAttrReportImpl{kGalleywarePrefix + 0x63};
inline constexpr ImplementationID kBGGlyFontsizeAttrReportImpl{kGalleywarePrefix + 0x64};
inline constexpr ImplementationID kBGGlyXscalAttrReportImpl{kGalleywarePrefix + 0x65};
inline constexpr ImplementationID kBGGlyYscalAttrReportImpl{kGalleywarePrefix + 0x66};
inline constexpr ImplementationID kBGGlyXoffsetAttrReportImpl{kGalleywarePrefix + 0x67};
inline constexpr ImplementationID kBGGlyYoffsetAttrReportImpl{kGalleywarePrefix + 0x68};
inline constexpr ImplementationID kBGGlyRorationAttrReportImpl{kGalleywarePrefix + 0x6A};
inline constexpr ImplementationID kBGGlySkewAttrReportImpl{kGalleywarePrefix + 0x6B};
inline constexpr ImplementationID kBGGlycolorUIDAttrReportImpl{kGalleywarePrefix + 0x6C};
inline constexpr ImplementationID kBGGlytintAttrReportImpl{kGalleywarePrefix + 0x6D};
inline constexpr ImplementationID kBGGlyFontUID1AttrReportImpl{kGalleywarePrefix + 0x5A};
inline constexpr ImplementationID kBGGlyFontstyle1AttrReportImpl{kGalleywarePrefix + 0x5B};
inline constexpr ImplementationID kBGGlyFontUID2AttrReportImpl{kGalleywarePrefix + 0x5C};
inline constexpr ImplementationID kBGGlyFontstyle2AttrReportImpl{kGalleywarePrefix + 0x5D};
inline constexpr ImplementationID kBGGlyFontUID3AttrReportImpl{kGalleywarePrefix + 0x5E};
inline constexpr ImplementationID kBGGlyFontstyle3AttrReportImpl{kGalleywarePrefix + 0x5F};
inline constexpr ImplementationID kFTglyboolAttrReportImpl{kGalleywarePrefix + 0x6E};
inline constexpr ImplementationID kFTGlyABCAttrReportImpl{kGalleywarePrefix + 0x6F};
inline constexpr ImplementationID kFTGlyString1AttrReportImpl{kGalleywarePrefix + 0x76};
inline constexpr ImplementationID kFTGlyString2AttrReportImpl{kGalleywarePrefix + 0x77};
inline constexpr ImplementationID kFTGlyString3AttrReportImpl{kGalleywarePrefix + 0x78};
inline constexpr ImplementationID kFTGlysamesizeAttrReportImpl{kGalleywarePrefix + 0x79};
inline constexpr ImplementationID kFTGlyFontsizeAttrReportImpl{kGalleywarePrefix + 0x7A};
inline constexpr ImplementationID kFTGlyXscalAttrReportImpl{kGalleywarePrefix + 0x7B};
inline constexpr ImplementationID kFTGlyYscalAttrReportImpl{kGalleywarePrefix + 0x7C};
inline constexpr ImplementationID kFTGlyXoffsetAttrReportImpl{kGalleywarePrefix + 0x7D};
inline constexpr ImplementationID kFTGlyYoffsetAttrReportImpl{kGalleywarePrefix + 0x7E};
inline constexpr ImplementationID kFTGlyRorationAttrReportImpl{kGalleywarePrefix + 0x80};
inline constexpr ImplementationID kFTGlySkewAttrReportImpl{kGalleywarePrefix + 0x81};
inline constexpr ImplementationID kFTGlycolorUIDAttrReportImpl{kGalleywarePrefix + 0x82};
inline constexpr ImplementationID kFTGlytintAttrReportImpl{kGalleywarePrefix + 0x83};
inline constexpr ImplementationID kFTGlyFontUID1AttrReportImpl{kGalleywarePrefix + 0x70};
inline constexpr ImplementationID kFTGlyFontstyle1AttrReportImpl{kGalleywarePrefix + 0x71};
inline constexpr ImplementationID kFTGlyFontUID2AttrReportImpl{kGalleywarePrefix + 0x72};
inline constexpr ImplementationID kFTGlyFontstyle2AttrReportImpl{kGalleywarePrefix + 0x73};
inline constexpr ImplementationID kFTGlyFontUID3AttrReportImpl{kGalleywarePrefix + 0x74};
inline constexpr ImplementationID kFTGlyFontstyle3AttrReportImpl{kGalleywarePrefix + 0x75};
// Glyph adornments, data and dialog.
inline constexpr ImplementationID kBGGLYTAAdornmentImpl{kGalleywarePrefix + 0x84};
inline constexpr ImplementationID kGlyAdornmentDataImpl{kGalleywarePrefix + 0x85};
inline constexpr ImplementationID kGlyDialogControllerImpl{kGalleywarePrefix + 0x9A};
inline constexpr ImplementationID kGLYPanelObserverImpl{kGalleywarePrefix + 0x9B};
inline constexpr ImplementationID kFTGLYTAAdornmentImpl{kGalleywarePrefix + 0x9C};
// Chinese text tools: ruby, numbering styles, the multi-page dialog frame and the Chinese index.
inline constexpr ImplementationID kChineseIndexDialogCreatorImpl{kGalleywarePrefix + 0x23};
inline constexpr ImplementationID kChineseIndexDialogObserverImpl{kGalleywarePrefix + 0x24};
inline constexpr ImplementationID kChineseIndexTreeViewDlgSwitcherImpl{kGalleywarePrefix + 0x25};
inline constexpr ImplementationID kChineseIndexPanel_1_CreatorImpl{kGalleywarePrefix + 0x26};
inline constexpr ImplementationID kChineseIndexTreeViewWidgetMgrImpl{kGalleywarePrefix + 0x27};
inline constexpr ImplementationID kChineseIndexTreeViewAdapterImpl{kGalleywarePrefix + 0x28};
inline constexpr ImplementationID kChineseIndexPanel_2_CreatorImpl{kGalleywarePrefix + 0x29};
inline constexpr ImplementationID kChineseIndexPanel_3_CreatorImpl{kGalleywarePrefix + 0x2A};
inline constexpr ImplementationID kChineseIndexPanel_4_CreatorImpl{kGalleywarePrefix + 0x2B};
inline constexpr ImplementationID kRubyPanelObserverImpl{kGalleywarePrefix + 0x2C};
inline constexpr ImplementationID kChineseNumberConverterImpl{kGalleywarePrefix + 0x40};
inline constexpr ImplementationID kChineseNUMberConverterImpl{kGalleywarePrefix + 0x41};
// Frame and page-item tools.
inline constexpr ImplementationID kMoveItemsDialogControllerImpl{kGalleywarePrefix + 0x08};
inline constexpr ImplementationID kMoveItemsDialogObserverImpl{kGalleywarePrefix + 0x09};
inline constexpr ImplementationID kRemoveFramesDialogControllerImpl{kGalleywarePrefix + 0x0A};
inline constexpr ImplementationID kremoveFramesDialogObserverImpl{kGalleywarePrefix + 0x0B};
inline constexpr ImplementationID kDingWDialogControllerImpl{kGalleywarePrefix + 0x0C};
inline constexpr ImplementationID kDingweiDialogObserverImpl{kGalleywarePrefix + 0x0D};
inline constexpr ImplementationID kTransformDialogControllerImpl{kGalleywarePrefix + 0x14};
inline constexpr ImplementationID kTransformDialogObserverImpl{kGalleywarePrefix + 0x15};
inline constexpr ImplementationID kCreatFramesObserverImpl{kGalleywarePrefix + 0xD5};
inline constexpr ImplementationID kHideLinksDialogControllerImpl{kGalleywarePrefix + 0xD7};
inline constexpr ImplementationID khidelinksDialogObserverImpl{kGalleywarePrefix + 0xD8};

// Generative graphics: the geometry dialog.
inline constexpr ImplementationID kMathGlyDialogCreatorImpl{kGalleywarePrefix + 0xCA};
inline constexpr ImplementationID kMathGlyDialogObserverImpl{kGalleywarePrefix + 0xCB};
inline constexpr ImplementationID kMathGlyTreeViewDlgSwitcherImpl{kGalleywarePrefix + 0xCC};
inline constexpr ImplementationID kMathGlyTreeViewWidgetMgrImpl{kGalleywarePrefix + 0xCD};
inline constexpr ImplementationID kMathGlyTreeViewAdapterImpl{kGalleywarePrefix + 0xCE};
inline constexpr ImplementationID kMathGlyPanel_1_CreatorImpl{kGalleywarePrefix + 0xCF};  // six: 0xCF..0xD4
// The pie tool.
inline constexpr ImplementationID kPiePanelObserverImpl{kGalleywarePrefix + 0xBE};
inline constexpr ImplementationID kPieListTVWidgetMgrImpl{kGalleywarePrefix + 0xBF};
inline constexpr ImplementationID kPieListTreeViewAdapterImpl{kGalleywarePrefix + 0xC0};
inline constexpr ImplementationID kPieTreeNodeObserverImpl{kGalleywarePrefix + 0xC2};
inline constexpr ImplementationID kPieObjectstyleddlObserverImpl{kGalleywarePrefix + 0xC3};
inline constexpr ImplementationID kPieEditboxObserverImpl{kGalleywarePrefix + 0xC4};
// The character pattern.
inline constexpr ImplementationID kCharPatternDialogControllerImpl{kGalleywarePrefix + 0xC5};
inline constexpr ImplementationID kCharPatternDialogObserverImpl{kGalleywarePrefix + 0xC6};
inline constexpr ImplementationID kCharPatternListTVWidgetMgrImpl{kGalleywarePrefix + 0xC7};
inline constexpr ImplementationID kCharPatternListTreeViewAdapterImpl{kGalleywarePrefix + 0xC8};
inline constexpr ImplementationID kCharPatternCharstyleddlObserverImpl{kGalleywarePrefix + 0xC9};
// The word cloud.
inline constexpr ImplementationID kMYWordCloudDataImpl{kGalleywarePrefix + 0xA0};
inline constexpr ImplementationID kWordCloudAdornmentImpl{kGalleywarePrefix + 0xA2};
inline constexpr ImplementationID kWordCloudDataCmdImpl{kGalleywarePrefix + 0xA3};
inline constexpr ImplementationID kWordCloudPanelObserverImpl{kGalleywarePrefix + 0xA4};

// Text and style batch tools.
inline constexpr ImplementationID kFindChangeDialogControllerImpl{kGalleywarePrefix + 0x16};
inline constexpr ImplementationID kFindChangeDialogObserverImpl{kGalleywarePrefix + 0x17};
inline constexpr ImplementationID koneFindChangeDialogControllerImpl{kGalleywarePrefix + 0x18};
inline constexpr ImplementationID koneFindChangeDialogObserverImpl{kGalleywarePrefix + 0x19};
// The footnote conversion dialog.
inline constexpr ImplementationID kFootnotesDialogObserverImpl{kGalleywarePrefix + 0x2E};
inline constexpr ImplementationID kFootnotesDialogCreatorImpl{kGalleywarePrefix + 0xB5};
inline constexpr ImplementationID kFootnotesTreeViewDlgSwitcherImpl{kGalleywarePrefix + 0xB6};
inline constexpr ImplementationID kFootnotesPanel_1_CreatorImpl{kGalleywarePrefix + 0xB7};
inline constexpr ImplementationID kFootnotesPanel_2_CreatorImpl{kGalleywarePrefix + 0xB8};
inline constexpr ImplementationID kFootnotesPanel_3_CreatorImpl{kGalleywarePrefix + 0xB9};
inline constexpr ImplementationID kFootnotesPanel_4_CreatorImpl{kGalleywarePrefix + 0xBA};
inline constexpr ImplementationID kFootnotesPanel_5_CreatorImpl{kGalleywarePrefix + 0xBB};
inline constexpr ImplementationID kFootnotesTreeViewWidgetMgrImpl{kGalleywarePrefix + 0xBC};
inline constexpr ImplementationID kFootnotesTreeViewAdapterImpl{kGalleywarePrefix + 0xBD};
// The clear-override dialog and its style lists.
inline constexpr ImplementationID kClearOverRideDialogCreatorImpl{kGalleywarePrefix + 0xA6};
inline constexpr ImplementationID kClearOverRideDialogObserverImpl{kGalleywarePrefix + 0xA7};
inline constexpr ImplementationID kClearOverRideTreeViewDlgSwitcherImpl{kGalleywarePrefix + 0xA8};
inline constexpr ImplementationID kClearOverRidePanel_1_CreatorImpl{kGalleywarePrefix + 0xA9};
inline constexpr ImplementationID kClearOverRideTreeViewWidgetMgrImpl{kGalleywarePrefix + 0xAA};
inline constexpr ImplementationID kClearOverRideTreeViewAdapterImpl{kGalleywarePrefix + 0xAB};
inline constexpr ImplementationID kClearOverRidePanel_2_CreatorImpl{kGalleywarePrefix + 0xAC};
inline constexpr ImplementationID kClearOverRidePanel_3_CreatorImpl{kGalleywarePrefix + 0xAD};
inline constexpr ImplementationID kClearOverRidePanel_4_CreatorImpl{kGalleywarePrefix + 0xAE};
inline constexpr ImplementationID kClearOverRidePanel_5_CreatorImpl{kGalleywarePrefix + 0xAF};
inline constexpr ImplementationID kStyleListTVWidgetMgrImpl{kGalleywarePrefix + 0xB0};
inline constexpr ImplementationID kStyleListTreeViewAdapterImpl{kGalleywarePrefix + 0xB1};
inline constexpr ImplementationID kClearOverRidebuttonObserverImpl{kGalleywarePrefix + 0xB3};
inline constexpr ImplementationID kClearOverRideRadioObserverImpl{kGalleywarePrefix + 0xB4};
