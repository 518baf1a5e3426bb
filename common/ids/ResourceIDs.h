/*
 * Gives dialogs, panels and list rows the numbers under which their resources are found, and lists
 * the tree node types, row styles and panel services that go with them. A selectable dialog takes
 * part with a dialog resource, an ordered-panels resource, one resource per page and a page row,
 * and its panel creators are found by a service ID. The RsrcID values are distinct from one
 * another and from those in TableToolIDs.h, which uses 5500, 5600, 5610 and numbers from 6240 to
 * 6600.
 */
#pragma once
// Resource numbers of the toolbox (looked up together with kGalleywarePluginID).
#include "common/ids/GalleywarePrefix.h"

inline constexpr RsrcID kToolboxDialogRsrcID{250};
inline constexpr RsrcID kToolListRowRsrcID{9700};
inline constexpr RsrcID kHelpPanelRsrcID{6900};
inline constexpr RsrcID kDonationDialogRsrcID{9800};
inline constexpr RsrcID kQVLCmpRowRsrcID{8000};
inline constexpr RsrcID kFeedbackDialogRsrcID{9900};

// Tree-view node types.
inline constexpr std::uint32_t kGLWRNodeIDType = kGalleywarePrefix + 0xA9;
// Node types are told apart by value, so each kind of tree node needs its own number: offsets
// 0x06, 0x87, 0x92, 0x98 and 0xA9 are taken.
inline constexpr std::uint32_t kstylistNodeIDType = kGalleywarePrefix + 0x06;

// Row style of the tool list.
inline constexpr int32_t kToolListRowStyle = 2;

// The stroke-order and glyph decoration dialogs.
inline constexpr RsrcID kStrokesDialogRsrcID{6700};
inline constexpr RsrcID kGlyDialogRsrcID{6800};
// Chinese text tools.
inline constexpr RsrcID kRubyPanelRsrcID{6220};
inline constexpr RsrcID kChineseIndexDialogRsrcID{6000};
inline constexpr RsrcID kChineseIndexOrderedPanelsRsrcID{6010};
// The pages step by ten, page n being 6110 + 10n, so page 4 is 6150.
inline constexpr RsrcID kChineseIndexPanel_1_RsrcID{6120};
inline constexpr RsrcID kChineseIndexPanel_2_RsrcID{6130};
inline constexpr RsrcID kChineseIndexPanel_3_RsrcID{6140};
inline constexpr RsrcID kChineseIndexPanel_4_RsrcID{6150};
inline constexpr RsrcID kChineseIndexPageRowRsrcID{6210};
inline constexpr int32_t kChineseIndexPageRowStyle = 6200;
// The service the Chinese index dialog's panel creators answer.
inline constexpr ServiceID kChineseIndexPanelService{kGalleywarePrefix + 0x02};
// The frame and page-item dialogs and panel.
inline constexpr RsrcID kMoveItemsDialogRsrcID{5200};
inline constexpr RsrcID kRemoveFramesDialogRsrcID{5300};
inline constexpr RsrcID kDingweiDialogRsrcID{5400};
inline constexpr RsrcID kTransformDialogRsrcID{5700};
inline constexpr RsrcID kCreatFramesPanelRsrcID{9400};
inline constexpr RsrcID kHideLinksDialogRsrcID{9500};
// Generative graphics.
inline constexpr RsrcID kMathGlyDialogRsrcID{8910};
inline constexpr RsrcID kMathGlyOrderedPanelsRsrcID{8900};
inline constexpr RsrcID kMathGlyPanelRowRsrcID{9100};
inline constexpr int32_t kMathGlyPanelRowStyle = 9230;
inline constexpr RsrcID kMathGlyPanel1RsrcID{9110};
// Pages 2 to 6 follow 9200 + 20n, for example 9320 for page 6; page 1, at 9110, does not fit this
// rule.
inline constexpr RsrcID kMathGlyPanel2RsrcID{9240};
inline constexpr RsrcID kMathGlyPanel3RsrcID{9260};
inline constexpr RsrcID kMathGlyPanel4RsrcID{9280};
inline constexpr RsrcID kMathGlyPanel5RsrcID{9300};
inline constexpr RsrcID kMathGlyPanel6RsrcID{9320};
inline constexpr RsrcID kPiePanelRsrcID{8500};
inline constexpr RsrcID kPieRowRsrcID{8600};
inline constexpr RsrcID kCharPatternDialogRsrcID{8700};
inline constexpr RsrcID kCharPatternRowRsrcID{8800};
inline constexpr RsrcID kWordCloudPanelRsrcID{8950};
inline constexpr std::uint32_t kPieNodeIDType = kGalleywarePrefix + 0x92;
inline constexpr std::uint32_t kCharPatternNodeIDType = kGalleywarePrefix + 0x98;


// The batch find/change dialogs.
inline constexpr RsrcID kFindChangeDialogRsrcID{5800};
inline constexpr RsrcID kOneFindChangeDialogRsrcID{5900};

// The footnote conversion dialog.
inline constexpr RsrcID kFootnotesDialogRsrcID{6230};
inline constexpr RsrcID kFootnotesOrderedPanelsRsrcID{8100};
// Page n is 8090 + 20n, from 8110 to 8190; the dialog itself lies apart at 6230.
inline constexpr RsrcID kFootnotesPanel_1_RsrcID{8110};
inline constexpr RsrcID kFootnotesPanel_2_RsrcID{8130};
inline constexpr RsrcID kFootnotesPanel_3_RsrcID{8150};
inline constexpr RsrcID kFootnotesPanel_4_RsrcID{8170};
inline constexpr RsrcID kFootnotesPanel_5_RsrcID{8190};
inline constexpr RsrcID kFootnotesPageRowRsrcID{8300};
inline constexpr int32_t kFootnotesPageRowStyle = 8400;
// The service the footnote dialog's panel creators answer.
inline constexpr ServiceID kFootnotesPanelService{kGalleywarePrefix + 0x05};

// The clear-override dialog and the rows of its style lists.
inline constexpr RsrcID kClearOverRideDialogRsrcID{7100};
inline constexpr RsrcID kClearOverRideOrderedPanelsRsrcID{7110};
inline constexpr RsrcID kClearOverRidePanel_1_RsrcID{7120};
inline constexpr RsrcID kClearOverRidePanel_2_RsrcID{7140};
inline constexpr RsrcID kClearOverRidePanel_3_RsrcID{7160};
inline constexpr RsrcID kClearOverRidePanel_4_RsrcID{7180};
inline constexpr RsrcID kClearOverRidePanel_5_RsrcID{7200};
inline constexpr RsrcID kClearOverRidePageRowRsrcID{7410};
inline constexpr int32_t kClearOverRidePageRowStyle = 7520;
inline constexpr RsrcID kStyleListRowRsrcID{7600};
// The same number as kToolListRowStyle, which is possible because the two belong to different
// lists.
inline constexpr int32_t kStyleListRowStyle = 2;
// Service offsets 0x02 to 0x06 are divided among five selectable dialogs. One shared by two
// dialogs would offer each the other's pages.
inline constexpr ServiceID kClearOverRidePanelService{kGalleywarePrefix + 0x04};
// The node type of a style list's rows.
inline constexpr std::uint32_t kNewstylistNodeIDType = kGalleywarePrefix + 0x87;
