#pragma once
// Identifiers of the UI test plug-in.
#include "host/core/IDs.h"

inline constexpr std::uint32_t kFix = 0x7E0000;
inline constexpr PluginID kFixturePluginID{kFix};

// A plain dialog with one widget of each kind; its observer writes what it is told into the log text.
inline constexpr RsrcID kFormDialogRsrc{100};
inline constexpr WidgetID kFormWidget{kFix + 0x01};
inline constexpr WidgetID kCheck{kFix + 0x10};
inline constexpr WidgetID kRadioA{kFix + 0x11};
inline constexpr WidgetID kRadioB{kFix + 0x12};
inline constexpr WidgetID kRadioC{kFix + 0x13};
inline constexpr WidgetID kPush{kFix + 0x14};
inline constexpr WidgetID kText{kFix + 0x15};
inline constexpr WidgetID kNumber{kFix + 0x16};
inline constexpr WidgetID kChoice{kFix + 0x17};
inline constexpr WidgetID kLog{kFix + 0x18};
inline constexpr WidgetID kGroup{kFix + 0x19};
inline constexpr WidgetID kDeepButton{kFix + 0x1A};
inline constexpr WidgetID kDeepLabel{kFix + 0x1B};  // a static text showing the deep button's text, nearer the top

// A selectable dialog of two pages.
inline constexpr RsrcID kPagedDialogRsrc{200};
inline constexpr RsrcID kPagedOrderRsrc{210};
inline constexpr RsrcID kFirstPageRsrc{220};
inline constexpr RsrcID kSecondPageRsrc{230};
inline constexpr RsrcID kPageRowRsrc{240};
inline constexpr WidgetID kPagedWidget{kFix + 0x02};
inline constexpr WidgetID kSwitcherWidget{kFix + 0x20};
inline constexpr WidgetID kFirstPage{kFix + 0x30};
inline constexpr WidgetID kFirstPageCheck{kFix + 0x31};
inline constexpr WidgetID kSecondPage{kFix + 0x40};
inline constexpr WidgetID kSecondPageCheck{kFix + 0x41};
inline constexpr WidgetID kPageRowName{kFix + 0x42};
// The switcher writes the index of every page it switches to here (one line each).
inline constexpr WidgetID kSwitchLog{kFix + 0x43};
inline constexpr ServiceID kPagedPanelService{kFix + 0x50};
inline constexpr ClassID kPagedCreatorBoss{kFix + 0x100};

// A floating panel whose observer follows the active selection: a line "selection" in its log for each change.
inline constexpr RsrcID kSelectionPanelRsrc{300};
inline constexpr WidgetID kSelectionPanel{kFix + 0x03};
inline constexpr WidgetID kSelectionLog{kFix + 0x60};

// An idle task that counts its runs.
inline constexpr ClassID kCountingTaskBoss{kFix + 0x200};

// Two persistent flags on the session, of one implementation under two interfaces.
inline constexpr PMIID IID_FIXTUREFLAGA{kFix + 0x70};
inline constexpr PMIID IID_FIXTUREFLAGB{kFix + 0x71};

// The selection panel, offered in the host's window menu.
inline constexpr ActionID kSelectionPanelAction{kFix + 4};

// A view that declares one widget ID twice (only the resource check looks at it).
inline constexpr RsrcID kDuplicateRsrc{400};
inline constexpr WidgetID kDuplicatePanel{kFix + 0x90};
inline constexpr WidgetID kDuplicated{kFix + 0x91};
