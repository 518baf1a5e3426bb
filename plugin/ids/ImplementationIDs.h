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

// Implementations the design does not number, in offsets it leaves free.
inline constexpr ImplementationID kUpdateNoticeStartupImpl{kGalleywarePrefix + 0xF8};      // installs the version check
inline constexpr ImplementationID kFeedbackActionComponentImpl{kGalleywarePrefix + 0xF9};  // opens the feedback form
