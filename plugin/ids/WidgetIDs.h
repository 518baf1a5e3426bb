#pragma once
// Widget IDs of the toolbox's dialogs and panels (a tool-list entry's ID is also the widget ID of its cell).
#include "plugin/ids/GalleywarePrefix.h"

// The toolbox window.
inline constexpr WidgetID kToolboxWindowWidgetID{kGalleywareFreeWidgetBase + 0x00};
inline constexpr WidgetID kToolListRowWidgetID{kGalleywareFreeWidgetBase + 0x01};
inline constexpr WidgetID kUpdateEntryWidgetID{kGalleywarePrefix + 0x3B0};
inline constexpr WidgetID kToolListWidgetID{kGalleywarePrefix + 0x3B8};
inline constexpr WidgetID kToolListLeftCellWidgetID{kGalleywarePrefix + 0x3B9};
inline constexpr WidgetID kToolListRightCellWidgetID{kGalleywarePrefix + 0x3BA};
inline constexpr WidgetID kHelpButtonWidgetID{kGalleywarePrefix + 0x2B3};
inline constexpr WidgetID kToolboxScrollBarWidgetID{kGalleywarePrefix + 0x126};

// The help panel.
inline constexpr WidgetID kHelpPanelWidgetID{kGalleywarePrefix + 0x2B4};
inline constexpr WidgetID kHelpViewportWidgetID{kGalleywarePrefix + 0x2B5};
inline constexpr WidgetID kHelpScrollBarWidgetID{kGalleywarePrefix + 0x2B6};
inline constexpr WidgetID kHelpContentWidgetID{kGalleywarePrefix + 0x2B7};
inline constexpr WidgetID kHelpFirstButtonWidgetID{kGalleywarePrefix + 0x2B8};  // sixteen buttons: 0x2B8..0x2C7
inline constexpr int32_t kHelpButtonCount = 16;

// The donation dialog.
inline constexpr WidgetID kDonationDialogWidgetID{kGalleywareFreeWidgetBase + 0x02};
inline constexpr WidgetID kDonationPictureWidgetID{kGalleywarePrefix + 0x3BC};
inline constexpr WidgetID kDonationButton1WidgetID{kGalleywarePrefix + 0x3BF};  // shows picture 1
inline constexpr WidgetID kDonationButton0WidgetID{kGalleywarePrefix + 0x3C0};  // shows picture 0
inline constexpr WidgetID kDonationButton2WidgetID{kGalleywarePrefix + 0x3C1};  // shows picture 2

// A row of a one-column string list.
inline constexpr WidgetID kQVLCmpRowWidgetID{kGalleywareFreeWidgetBase + 0x03};
inline constexpr WidgetID kQVLCmpRowTextWidgetID{kGalleywarePrefix + 0x20};

// The feedback form.
inline constexpr WidgetID kFeedbackDialogWidgetID{kGalleywareFreeWidgetBase + 0x40};
inline constexpr WidgetID kFeedbackLogWidgetID{kGalleywarePrefix + 0x3B4};
inline constexpr WidgetID kFeedbackInputWidgetID{kGalleywarePrefix + 0x3B5};
inline constexpr WidgetID kFeedbackSendWidgetID{kGalleywarePrefix + 0x3B6};
