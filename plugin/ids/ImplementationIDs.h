#pragma once
// Implementation IDs of the toolbox (one registered class each).
#include "plugin/ids/GalleywarePrefix.h"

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
// Implementations the design does not number, on offsets it leaves free.
inline constexpr ImplementationID kMultiPageDialogCreatorProviderImpl{kGalleywarePrefix + 0xE6};
inline constexpr ImplementationID kChineseIndexPanelProviderImpl{kGalleywarePrefix + 0xE8};
inline constexpr ImplementationID kPanelRefreshButtonDataImpl{kGalleywarePrefix + 0xEB};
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

// Implementations the design does not number, in offsets it leaves free.
inline constexpr ImplementationID kUpdateNoticeStartupImpl{kGalleywarePrefix + 0xF8};      // installs the version check
inline constexpr ImplementationID kFeedbackActionComponentImpl{kGalleywarePrefix + 0xF9};  // opens the feedback form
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
// Not numbered by the design: prefix + 0xFC and 0xFD.
inline constexpr ImplementationID kMathGlyDialogProviderImpl{kGalleywarePrefix + 0xFC};
inline constexpr ImplementationID kMathGlyPanelProviderImpl{kGalleywarePrefix + 0xFD};
