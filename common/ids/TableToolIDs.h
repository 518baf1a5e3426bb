#pragma once
// Identifiers of the table tools. Widgets of the table toolbox are kGalleywarePrefix plus the offsets the
// operations name (TableWidget).
#include "common/ids/GalleywarePrefix.h"

constexpr WidgetID TableWidget(std::uint32_t offset) { return WidgetID(kGalleywarePrefix + offset); }

// The table toolbox: a selectable dialog of twelve pages.
inline constexpr ServiceID kTablePanelService{kGalleywarePrefix + 0x03};
inline constexpr ClassID kTableDialogCreatorBoss{kGalleywarePrefix + 0x20};
inline constexpr ClassID kTableDialogBoss{kGalleywareFreeClassBase + 0x80};
inline constexpr ClassID kTableSwitcherBoss{kGalleywareFreeClassBase + 0x81};
inline constexpr ClassID kTablePageListBoss{kGalleywareFreeClassBase + 0x82};
inline constexpr ClassID kTablePanelCreatorBoss1{kGalleywareFreeClassBase + 0x84};  // twelve: 0x84..0x8F

inline constexpr ImplementationID kTableDialogCreatorImpl{kGalleywarePrefix + 0x2F};
inline constexpr ImplementationID kTableDialogObserverImpl{kGalleywarePrefix + 0x30};
inline constexpr ImplementationID kTableTreeViewDlgSwitcherImpl{kGalleywarePrefix + 0x31};
inline constexpr ImplementationID kTablePanel1CreatorImpl{kGalleywarePrefix + 0x32};
inline constexpr ImplementationID kTableTreeViewWidgetMgrImpl{kGalleywarePrefix + 0x33};
inline constexpr ImplementationID kTableTreeViewAdapterImpl{kGalleywarePrefix + 0x34};
inline constexpr ImplementationID kTablePanel2CreatorImpl{kGalleywarePrefix + 0x35};  // then 0x36..0x3F: pages 3..12

inline constexpr WidgetID kTableDialogWidgetID{kGalleywareFreeWidgetBase + 0x80};
inline constexpr WidgetID kTablePageRowWidgetID{kGalleywareFreeWidgetBase + 0x81};

// The Excel import's file warning, re-armed on every opening of the dialog.
inline constexpr int32_t kExcelImportAlertID = kGalleywarePrefix + 0x0C;
// Keys of the continuation labels' inline objects: the tag and the object style's UID.
inline constexpr int32_t kTableLabelKey = kGalleywarePrefix + 0x23;
inline constexpr int32_t kTableLabelStyleKey = kGalleywarePrefix + 0x2F;

inline constexpr RsrcID kTableDialogRsrcID{6250};
inline constexpr RsrcID kTablePanelOrderRsrcID{6240};
inline constexpr RsrcID kTablePageRowRsrcID{6380};
inline constexpr int32_t kTablePageRowStyle = 6390;
// The twelve pages in dialog order.
inline constexpr RsrcID kTablePageRsrcIDs[12] = {RsrcID(6260), RsrcID(6400), RsrcID(6420), RsrcID(6440), RsrcID(6460), RsrcID(6480),
                                                RsrcID(6500), RsrcID(6520), RsrcID(6540), RsrcID(6560), RsrcID(6580), RsrcID(6600)};

// The item tagging panel.
inline constexpr ImplementationID kDatamergeDialogObserverImpl{kGalleywarePrefix + 0x0F};
inline constexpr ImplementationID kpageitemTVWidgetMgrImpl{kGalleywarePrefix + 0x10};
inline constexpr ImplementationID kPageitemTreeViewAdapterImpl{kGalleywarePrefix + 0x11};
inline constexpr ClassID kItemTaggingPanelBoss{kGalleywareFreeClassBase + 0xB0};
inline constexpr ClassID kPageitemListBoss{kGalleywareFreeClassBase + 0xB1};
inline constexpr RsrcID kItemTaggingPanelRsrcID{5500};
// The list rows (the dialog of placing media from lists holds 5600).
inline constexpr RsrcID kPageitemRowRsrcID{5610};
inline constexpr WidgetID kPageitemListWidgetID{kGalleywareFreeWidgetBase + 0x82};
inline constexpr WidgetID kItemTaggingPanelWidgetID = TableWidget(0x57);
inline constexpr WidgetID kItemNamesTextWidgetID = TableWidget(0x6A);   // the selected items' names
inline constexpr WidgetID kItemNameBoxWidgetID = TableWidget(0x6C);     // the name to give
inline constexpr WidgetID kItemNameButtonWidgetID = TableWidget(0x5E);  // "Name"
inline constexpr WidgetID kPageitemRowTextWidgetID = TableWidget(0x67); // a list row's name

// The dialog of styling text from lists.
inline constexpr ImplementationID kdatamergeDialogControllerImpl{kGalleywarePrefix + 0x12};
inline constexpr ImplementationID kMDialogObserverImpl{kGalleywarePrefix + 0x13};
inline constexpr ClassID kPlaceFromListsDialogBoss{kGalleywareFreeClassBase + 0xB2};
inline constexpr RsrcID kPlaceFromListsDialogRsrcID{5600};
inline constexpr WidgetID kPlaceFromListsDialogWidgetID{kGalleywareFreeWidgetBase + 0x83};
inline constexpr WidgetID kListsImportButtonWidgetID = TableWidget(0x6F);  // "Import table"
inline constexpr WidgetID kListsTableTextWidgetID = TableWidget(0x70);     // the imported table's file
// The four fit modes' check boxes, "Fit 0" to "Fit 3".
inline constexpr WidgetID kListsFitModeWidgetIDs[4] = {TableWidget(0x72), TableWidget(0x73), TableWidget(0x74), TableWidget(0x75)};
inline constexpr WidgetID kListsFindChangeButtonWidgetID = TableWidget(0x76);  // "findchange"
inline constexpr WidgetID kListsStyleListWidgetID = TableWidget(0x77);
