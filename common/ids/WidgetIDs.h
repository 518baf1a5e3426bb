/*
 * Fixes the numbers by which dialog code finds its controls and tells which of them sent a change.
 * Controls mostly take an offset from the plug-in prefix, while windows, rows and later pages
 * mostly take one from a separate free base. Runs of consecutive numbers let code turn an index
 * into a widget and back, so their order and length matter; elsewhere neighbouring numbers carry
 * no meaning. The number in a widget's resource and the one used to look it up have to be the
 * same, so a value changes in both places or not at all.
 */
#pragma once
// Widget IDs of the toolbox's dialogs and panels (a tool-list entry's ID is also the widget ID of its cell).
#include "common/ids/GalleywarePrefix.h"

// The toolbox window.
inline constexpr WidgetID kToolboxWindowWidgetID{kGalleywareFreeWidgetBase + 0x00};
// Free-base offsets in use are 0x00 to 0x03, 0x40, 0x60 to 0x64, 0xA0 to 0xAB, 0xC0, 0xC1, 0x1C0
// to 0x1C4 and 0x1E0 to 0x1EE, besides 0x80 to 0x83 in TableToolIDs.h. A new window or row takes a
// number outside these.
inline constexpr WidgetID kToolListRowWidgetID{kGalleywareFreeWidgetBase + 0x01};
// Because an entry's number doubles as its cell's widget ID, entry numbers share one space with
// the window's own controls. An entry numbered 0x3B8, for example, could not be told from the tool
// list itself.
inline constexpr WidgetID kUpdateEntryWidgetID{kGalleywarePrefix + 0x3B0};
// This is the first number after the footnote dialog's last scope radio at 0x16C. The two never
// meet, since they live in different windows.
inline constexpr WidgetID kDonationEntryWidgetID{kGalleywarePrefix + 0x16D};  // the tool list's "Diruvavi" cell
inline constexpr WidgetID kToolListWidgetID{kGalleywarePrefix + 0x3B8};
// The two cell numbers are adjacent, left before right, and follow the list's own number, so the
// list and both kinds of cell take 0x3B8 to 0x3BA.
inline constexpr WidgetID kToolListLeftCellWidgetID{kGalleywarePrefix + 0x3B9};
inline constexpr WidgetID kToolListRightCellWidgetID{kGalleywarePrefix + 0x3BA};
// The button sits in the toolbox window and takes the number just before the help panel's 0x2B4.
// Code that handles a click has to compare with this one, not with the panel's.
inline constexpr WidgetID kHelpButtonWidgetID{kGalleywarePrefix + 0x2B3};
inline constexpr WidgetID kToolboxScrollBarWidgetID{kGalleywarePrefix + 0x126};

// The help panel.
inline constexpr WidgetID kHelpPanelWidgetID{kGalleywarePrefix + 0x2B4};
// The panel has separate numbers for the viewport, the scroll bar and the content, so the three
// can be looked up independently when the content is moved behind the viewport.
inline constexpr WidgetID kHelpViewportWidgetID{kGalleywarePrefix + 0x2B5};
inline constexpr WidgetID kHelpScrollBarWidgetID{kGalleywarePrefix + 0x2B6};
inline constexpr WidgetID kHelpContentWidgetID{kGalleywarePrefix + 0x2B7};
// Button i is this number plus i, for i from 0 to 15. Going back, 0x2BA gives index 2, and 0x2C8
// gives 16, which is already outside the run, so an index has to be checked against
// kHelpButtonCount.
inline constexpr WidgetID kHelpFirstButtonWidgetID{kGalleywarePrefix + 0x2B8};  // sixteen buttons: 0x2B8..0x2C7
// Has to agree with the length of the run that starts at kHelpFirstButtonWidgetID. Growth is
// possible from 0x2C8 up to 0x2DC; the next number in use is the word-cloud panel's 0x2DD.
inline constexpr int32_t kHelpButtonCount = 16;

// The donation dialog.
inline constexpr WidgetID kDonationDialogWidgetID{kGalleywareFreeWidgetBase + 0x02};
inline constexpr WidgetID kDonationPictureWidgetID{kGalleywarePrefix + 0x3BC};
// The picture number can't be derived from the button's number: the lowest of the three buttons
// shows picture 1 and the middle one picture 0. Subtracting 0x3BF would swap these two, so each
// button is matched by name.
inline constexpr WidgetID kDonationButton1WidgetID{kGalleywarePrefix + 0x3BF};  // shows picture 1
inline constexpr WidgetID kDonationButton0WidgetID{kGalleywarePrefix + 0x3C0};  // shows picture 0
inline constexpr WidgetID kDonationButton2WidgetID{kGalleywarePrefix + 0x3C1};  // shows picture 2

// A row of a one-column string list.
inline constexpr WidgetID kQVLCmpRowWidgetID{kGalleywareFreeWidgetBase + 0x03};
// Rows made from one resource carry the same text ID, so the text has to be looked up from its
// row. A search from the dialog could not say which row's text it found.
inline constexpr WidgetID kQVLCmpRowTextWidgetID{kGalleywarePrefix + 0x20};

// The glyph decoration dialog.
inline constexpr WidgetID kGlyDialogWidgetID{kGalleywareFreeWidgetBase + 0xC0};
// The glyph dialog's controls occupy 0x28A to 0x2B2 with some holes. The choice between the two
// radios decides what the style list at 0x2B2 has to hold, so a change of radio means refilling
// that list before its selection is read.
inline constexpr WidgetID kGlyCharStylesWidgetID{kGalleywarePrefix + 0x2B0};     // radio: list character styles
inline constexpr WidgetID kGlyParaStylesWidgetID{kGalleywarePrefix + 0x2B1};     // radio: list paragraph styles
inline constexpr WidgetID kGlyStyleWidgetID{kGalleywarePrefix + 0x2B2};          // the style being edited
// One set of controls serves both the background and the foreground glyph. The values on display
// therefore belong to the side selected here, and a switch of side has to be taken into account
// before they are read or written.
inline constexpr WidgetID kGlySideWidgetID{kGalleywarePrefix + 0x2AE};           // "_BGgly" or the foreground
// Background and foreground have a switch each, with adjacent numbers, so one can be on without
// the other.
inline constexpr WidgetID kGlyBGOnWidgetID{kGalleywarePrefix + 0x28A};
inline constexpr WidgetID kGlyFTOnWidgetID{kGalleywarePrefix + 0x28B};
// The two mode radios exclude each other, so reading one of them is enough to know the mode: if
// this one is selected, ABC mode is off and the ABC groups are disabled.
inline constexpr WidgetID kGlyOneGlyphWidgetID{kGalleywarePrefix + 0x28C};       // radio: ABC mode off
inline constexpr WidgetID kGlyABCWidgetID{kGalleywarePrefix + 0x28D};            // radio: ABC mode on
inline constexpr WidgetID kGlyABCGroup1WidgetID{kGalleywarePrefix + 0x298};      // enabled only in ABC mode
// The second ABC panel takes the number after the first. A group is enabled as a whole through its
// panel, which spares the code from switching the controls inside one by one.
inline constexpr WidgetID kGlyABCGroup2WidgetID{kGalleywarePrefix + 0x299};
// The three glyph slots repeat family, style and string with a step of three: slot n starts at
// 0x28E + 3(n - 1), so slot 3 has 0x294, 0x295 and 0x296. The adornment data's interface IDs are
// grouped by kind instead, so a slot's widget offsets do not carry over to them.
inline constexpr WidgetID kGlyFamily1WidgetID{kGalleywarePrefix + 0x28E};
inline constexpr WidgetID kGlyStyle1WidgetID{kGalleywarePrefix + 0x28F};
inline constexpr WidgetID kGlyString1WidgetID{kGalleywarePrefix + 0x290};
inline constexpr WidgetID kGlyFamily2WidgetID{kGalleywarePrefix + 0x291};
// A slot's font style depends on its family, as style names are those of one font family; the
// family has to be known before a style can be resolved.
inline constexpr WidgetID kGlyStyle2WidgetID{kGalleywarePrefix + 0x292};
inline constexpr WidgetID kGlyString2WidgetID{kGalleywarePrefix + 0x293};
inline constexpr WidgetID kGlyFamily3WidgetID{kGalleywarePrefix + 0x294};
inline constexpr WidgetID kGlyStyle3WidgetID{kGalleywarePrefix + 0x295};
inline constexpr WidgetID kGlyString3WidgetID{kGalleywarePrefix + 0x296};
// With a fixed size the number field counts and its group is enabled. With the other radio the
// glyph takes the point size of the text, and the field has no part in the result.
inline constexpr WidgetID kGlySameSizeWidgetID{kGalleywarePrefix + 0x29A};       // radio: fixed glyph size
inline constexpr WidgetID kGlyTextSizeWidgetID{kGalleywarePrefix + 0x29B};       // radio: the text's point size
inline constexpr WidgetID kGlySizeGroupWidgetID{kGalleywarePrefix + 0x29D};      // enabled only with a fixed size
// The numeric fields run in the order X scale, Y scale, size, X offset, Y offset, rotation and
// skew, with a step of two: 0x29F, 0x2A1, 0x2A2 is the one exception, after which 0x2A4 to 0x2AA
// are even. Adding one to a field's number does not lead to the next field.
inline constexpr WidgetID kGlySizeWidgetID{kGalleywarePrefix + 0x2A2};
inline constexpr WidgetID kGlyXScaleWidgetID{kGalleywarePrefix + 0x29F};
inline constexpr WidgetID kGlyYScaleWidgetID{kGalleywarePrefix + 0x2A1};
inline constexpr WidgetID kGlyXOffsetWidgetID{kGalleywarePrefix + 0x2A4};
inline constexpr WidgetID kGlyYOffsetWidgetID{kGalleywarePrefix + 0x2A6};
inline constexpr WidgetID kGlyRotationWidgetID{kGalleywarePrefix + 0x2A8};
inline constexpr WidgetID kGlySkewWidgetID{kGalleywarePrefix + 0x2AA};
// Colour and tint close the block straight after skew at 0x2AA. The tint qualifies the colour, so
// the two are read and written together.
inline constexpr WidgetID kGlyColorWidgetID{kGalleywarePrefix + 0x2AB};
inline constexpr WidgetID kGlyTintWidgetID{kGalleywarePrefix + 0x2AC};

// The stroke-order dialog.
inline constexpr WidgetID kStrokesDialogWidgetID{kGalleywareFreeWidgetBase + 0xC1};
inline constexpr WidgetID kStrokesPreviewWidgetID{kGalleywarePrefix + 0x268};
// Box and list form pairs in which the list is the box plus one: 0x26A switches the paragraph
// style at 0x26B, and 0x26C the character style at 0x26D. The two pairs are separate, so one
// criterion can apply without the other.
inline constexpr WidgetID kStrokesByParaStyleWidgetID{kGalleywarePrefix + 0x26A};
inline constexpr WidgetID kStrokesFindParaStyleWidgetID{kGalleywarePrefix + 0x26B};
inline constexpr WidgetID kStrokesByCharStyleWidgetID{kGalleywarePrefix + 0x26C};
inline constexpr WidgetID kStrokesFindCharStyleWidgetID{kGalleywarePrefix + 0x26D};
// Four consecutive numbers hold two pairs of choices, 0x270 with 0x271 and 0x272 with 0x273. Code
// that walks the run has to stop after two, or it mixes the first pair with the second.
inline constexpr WidgetID kStrokesKaiWidgetID{kGalleywarePrefix + 0x270};
inline constexpr WidgetID kStrokesSongWidgetID{kGalleywarePrefix + 0x271};
inline constexpr WidgetID kStrokesHorizontalWidgetID{kGalleywarePrefix + 0x272};
inline constexpr WidgetID kStrokesVerticalWidgetID{kGalleywarePrefix + 0x273};
inline constexpr WidgetID kStrokesStepStyleWidgetID{kGalleywarePrefix + 0x274};
// The background part runs box, colour, tint, group, and the foreground part box, group, colour,
// tint. A fixed shift between them works for the box only: 0x275 + 4 is the foreground box, but
// 0x276 + 4 is the foreground group at 0x27A, not its colour.
inline constexpr WidgetID kStrokesBGOnWidgetID{kGalleywarePrefix + 0x275};
inline constexpr WidgetID kStrokesBGColorWidgetID{kGalleywarePrefix + 0x276};
inline constexpr WidgetID kStrokesBGTintWidgetID{kGalleywarePrefix + 0x277};
inline constexpr WidgetID kStrokesBGGroupWidgetID{kGalleywarePrefix + 0x278};   // follows the background box
inline constexpr WidgetID kStrokesFTOnWidgetID{kGalleywarePrefix + 0x279};
// Holds the foreground colour and tint as one unit, so the box at 0x279 has a single panel to
// enable or disable.
inline constexpr WidgetID kStrokesFTGroupWidgetID{kGalleywarePrefix + 0x27A};   // follows the foreground box
inline constexpr WidgetID kStrokesFTColorWidgetID{kGalleywarePrefix + 0x27B};
inline constexpr WidgetID kStrokesFTTintWidgetID{kGalleywarePrefix + 0x27C};
inline constexpr WidgetID kStrokesXOffsetWidgetID{kGalleywarePrefix + 0x280};
inline constexpr WidgetID kStrokesYOffsetWidgetID{kGalleywarePrefix + 0x283};
// The label has a number of its own so that code can reach it as well as the size field that
// follows at 0x285.
inline constexpr WidgetID kStrokesSizeLabelWidgetID{kGalleywarePrefix + 0x284};
inline constexpr WidgetID kStrokesSizeWidgetID{kGalleywarePrefix + 0x285};
inline constexpr WidgetID kStrokesDeleteWidgetID{kGalleywarePrefix + 0x287};
// The ruby panel.
inline constexpr WidgetID kRubyPanelWidgetID{kGalleywarePrefix + 0x129};
// The panel mixes two number ranges. Import, dictionary text, style filters and scope lie from
// 0xBB to 0xD6, as in the find/change dialogs, and the controls for the ruby itself from 0x12A to
// 0x138.
inline constexpr WidgetID kRubyImportButtonWidgetID{kGalleywarePrefix + 0xBB};
inline constexpr WidgetID kRubyDictionaryTextWidgetID{kGalleywarePrefix + 0xBC};
inline constexpr WidgetID kRubyClearButtonWidgetID{kGalleywarePrefix + 0x12C};
// The reading form is the radio's number minus 0x12E, so 0x130 gives form 2. Inserting a radio or
// changing the order would change the form that results from a selection.
inline constexpr WidgetID kRubyPinyinWidgetID{kGalleywarePrefix + 0x12E};             // form 0
inline constexpr WidgetID kRubyPinyinCapitalizedWidgetID{kGalleywarePrefix + 0x12F};  // form 1
inline constexpr WidgetID kRubyPinyinUpperWidgetID{kGalleywarePrefix + 0x130};        // form 2
inline constexpr WidgetID kRubyZhuyinWidgetID{kGalleywarePrefix + 0x131};             // form 3
// The three boxes for letters, numbers and punctuation are independent switches, not a choice, so
// each has to be read; any combination is possible.
inline constexpr WidgetID kRubyKeepLettersWidgetID{kGalleywarePrefix + 0x133};
inline constexpr WidgetID kRubyKeepNumbersWidgetID{kGalleywarePrefix + 0x134};
inline constexpr WidgetID kRubyKeepPunctuationWidgetID{kGalleywarePrefix + 0x135};
// Document, story and selection are consecutive in this order, so the scope index is the number
// minus 0xD4: 0 for the document, 2 for the selection.
inline constexpr WidgetID kRubyScopeDocumentWidgetID{kGalleywarePrefix + 0xD4};
inline constexpr WidgetID kRubyScopeStoryWidgetID{kGalleywarePrefix + 0xD5};
inline constexpr WidgetID kRubyScopeSelectionWidgetID{kGalleywarePrefix + 0xD6};
// A filter's style list lies four below its box: 0xCE goes with 0xCA and 0xCF with 0xCB. A
// selected style counts only while its box is on.
inline constexpr WidgetID kRubyParaFilterWidgetID{kGalleywarePrefix + 0xCE};
inline constexpr WidgetID kRubyParaStyleWidgetID{kGalleywarePrefix + 0xCA};
inline constexpr WidgetID kRubyCharFilterWidgetID{kGalleywarePrefix + 0xCF};
inline constexpr WidgetID kRubyCharStyleWidgetID{kGalleywarePrefix + 0xCB};
// The refresh buttons stand in the opposite order to the lists: paragraph styles have the higher
// button number, 0x138, but the lower list number, 0xCA.
inline constexpr WidgetID kRubyRefreshParaStylesWidgetID{kGalleywarePrefix + 0x138};
inline constexpr WidgetID kRubyRefreshCharStylesWidgetID{kGalleywarePrefix + 0x137};
// Per run and per character are two separate actions, not a mode that one button reads. Removal
// has its own button at 0x136, away from these two.
inline constexpr WidgetID kRubyAddPerRunWidgetID{kGalleywarePrefix + 0x12A};
inline constexpr WidgetID kRubyAddPerCharacterWidgetID{kGalleywarePrefix + 0x12B};
inline constexpr WidgetID kRubyRemoveWidgetID{kGalleywarePrefix + 0x136};

// The Chinese index dialog. Level n's widgets lie at fixed offsets from its first widget (ChineseIndexLevel).
inline constexpr WidgetID kChineseIndexSwitcherWidgetID{kGalleywarePrefix + 0xE4};
// Only the first page has a prefix number. Page 2 is not this number plus one but the free base
// plus 0x1C1, so a page has to be addressed by its constant.
inline constexpr WidgetID kChineseIndexPanel_1_WidgetID{kGalleywarePrefix + 0xE5};
inline constexpr WidgetID kChineseIndexPageRowTextWidgetID{kGalleywarePrefix + 0xE7};
// The distance to the next level is 13 here and 15 from levels 2 and 3. A level's start therefore
// can't be calculated from its index, and an offset used with all levels has to stay below 13:
// offset 13 from level 1 is already the first widget of level 2 at 0xF6.
inline constexpr WidgetID kChineseIndexLevel1WidgetID{kGalleywarePrefix + 0xE9};
inline constexpr WidgetID kChineseIndexLevel2WidgetID{kGalleywarePrefix + 0xF6};
inline constexpr WidgetID kChineseIndexLevel3WidgetID{kGalleywarePrefix + 0x105};
inline constexpr WidgetID kChineseIndexLevel4WidgetID{kGalleywarePrefix + 0x114};
// Follows level 4's fifteen numbers, 0x114 to 0x122, so an offset of 15 from that level would land
// on this control.
inline constexpr WidgetID kChineseIndexDeleteWidgetID{kGalleywarePrefix + 0x123};
// Widgets without a fixed number (free base + 0x1C0..0x1DF).
inline constexpr WidgetID kChineseIndexDialogWidgetID{kGalleywareFreeWidgetBase + 0x1C0};
// Pages 2 to 4 are consecutive, page n being the free base plus 0x1C1 + n - 2; page 4 is 0x1C3.
inline constexpr WidgetID kChineseIndexPanel_2_WidgetID{kGalleywareFreeWidgetBase + 0x1C1};
inline constexpr WidgetID kChineseIndexPanel_3_WidgetID{kGalleywareFreeWidgetBase + 0x1C2};
inline constexpr WidgetID kChineseIndexPanel_4_WidgetID{kGalleywareFreeWidgetBase + 0x1C3};
inline constexpr WidgetID kChineseIndexPageRowWidgetID{kGalleywareFreeWidgetBase + 0x1C4};
// ---- The frame and page-item dialogs ----
inline constexpr WidgetID kRemoveFramesDialogWidgetID{kGalleywareFreeWidgetBase + 0x60};
// A single field inside a dialog whose own number comes from the free base, so the dialog and its
// control are found through different bases.
inline constexpr WidgetID kRemoveFramesLimitWidgetID{kGalleywarePrefix + 0x42};
inline constexpr WidgetID kCreatFramesPanelWidgetID{kGalleywarePrefix + 0x38B};
inline constexpr WidgetID kHideLinksDialogWidgetID{kGalleywareFreeWidgetBase + 0x61};
inline constexpr WidgetID kHideLinksBaseNameWidgetID{kGalleywarePrefix + 0x3AF};
inline constexpr WidgetID kTransformDialogWidgetID{kGalleywareFreeWidgetBase + 0x62};
inline constexpr WidgetID kMoveItemsDialogWidgetID{kGalleywareFreeWidgetBase + 0x63};
// The five numbers 0x60 to 0x64 of the free base are divided among these dialogs without a gap;
// 0x65 is the next one open.
inline constexpr WidgetID kAnchorDialogWidgetID{kGalleywareFreeWidgetBase + 0x64};

// The transform dialog (offsets from the prefix).
inline constexpr WidgetID kTransformStepWidgetID{kGalleywarePrefix + 0x7B};
// The three kinds of transformation have consecutive numbers from 0x7B, and each has a group
// panel. The panels are not in the same run: step has 0x7E, circle 0x91 and rotation 0x9F, so the
// group can't be found by a fixed shift from the choice.
inline constexpr WidgetID kTransformRotateWidgetID{kGalleywarePrefix + 0x7C};
inline constexpr WidgetID kTransformCircleWidgetID{kGalleywarePrefix + 0x7D};
inline constexpr WidgetID kTransformStepGroupWidgetID{kGalleywarePrefix + 0x7E};
// Nine cells make a three-by-three set, cell i being 0x7F + i for i from 0 to 8. The rotation grid
// starts right behind it, so an index of 9 would address that grid's first cell at 0x88 instead of
// failing.
inline constexpr WidgetID kTransformStepGridWidgetID{kGalleywarePrefix + 0x7F};    // nine: 0x7F..0x87
// Ends at 0x90, directly before the circle group at 0x91, so an index past 8 would hit a panel
// rather than a cell.
inline constexpr WidgetID kTransformRotateGridWidgetID{kGalleywarePrefix + 0x88};  // nine: 0x88..0x90
inline constexpr WidgetID kTransformCircleGroupWidgetID{kGalleywarePrefix + 0x91};
// Number fields here stand two apart: 0x93, 0x95 and 0x97 for the steps and the angle, 0x9C and
// 0x9E for radius and start angle. The number after a field is not the next field.
inline constexpr WidgetID kTransformStepXWidgetID{kGalleywarePrefix + 0x93};
inline constexpr WidgetID kTransformStepYWidgetID{kGalleywarePrefix + 0x95};
inline constexpr WidgetID kTransformAngleWidgetID{kGalleywarePrefix + 0x97};
// Two possible centres for the turn, with adjacent numbers; exactly one of them can be the centre
// of a given rotation.
inline constexpr WidgetID kTransformKeyCentreWidgetID{kGalleywarePrefix + 0x98};
inline constexpr WidgetID kTransformUnionCentreWidgetID{kGalleywarePrefix + 0x99};
inline constexpr WidgetID kTransformKeepCircleRotationWidgetID{kGalleywarePrefix + 0x9A};
inline constexpr WidgetID kTransformRadiusWidgetID{kGalleywarePrefix + 0x9C};
inline constexpr WidgetID kTransformStartAngleWidgetID{kGalleywarePrefix + 0x9E};
inline constexpr WidgetID kTransformRotateGroupWidgetID{kGalleywarePrefix + 0x9F};
inline constexpr WidgetID kTransformPreviewWidgetID{kGalleywarePrefix + 0xA0};
// The sort key follows from the number minus 0xA2: 0 for X, 1 for Y, 2 for UID. UIDs are unique
// within a document, so that key knows no ties, while two items can well share an X or Y position.
inline constexpr WidgetID kTransformOrderByXWidgetID{kGalleywarePrefix + 0xA2};
inline constexpr WidgetID kTransformOrderByYWidgetID{kGalleywarePrefix + 0xA3};
inline constexpr WidgetID kTransformOrderByUIDWidgetID{kGalleywarePrefix + 0xA4};
// Takes the number after the three sort keys but reverses an order instead of naming one, so it
// combines with each key. An index of 3 from 0xA2 would reach it.
inline constexpr WidgetID kTransformReverseWidgetID{kGalleywarePrefix + 0xA5};
// The third grid of nine ends at 0xAE and is followed by its group panel at 0xAF. The three grids
// have the same length, so one routine with a first number and an index from 0 to 8 can serve them
// all.
inline constexpr WidgetID kTransformDistributeGridWidgetID{kGalleywarePrefix + 0xA6};  // nine: 0xA6..0xAE
inline constexpr WidgetID kTransformDistributeGroupWidgetID{kGalleywarePrefix + 0xAF};
inline constexpr WidgetID kTransformDistributeWidgetID{kGalleywarePrefix + 0xB0};
// Horizontal and vertical distribution have a number each, next to each other, and both follow the
// distribution switch at 0xB0.
inline constexpr WidgetID kTransformHorizontalWidgetID{kGalleywarePrefix + 0xB1};
inline constexpr WidgetID kTransformVerticalWidgetID{kGalleywarePrefix + 0xB2};
inline constexpr WidgetID kTransformMoveGroupWidgetID{kGalleywarePrefix + 0xB3};
inline constexpr WidgetID kTransformMoveWidgetID{kGalleywarePrefix + 0xB4};
// The two distances of the move stand two apart, at 0xB6 and 0xB8, and belong to the group at
// 0xB3.
inline constexpr WidgetID kTransformMoveXWidgetID{kGalleywarePrefix + 0xB6};
inline constexpr WidgetID kTransformMoveYWidgetID{kGalleywarePrefix + 0xB8};

// The move-items dialog.
inline constexpr WidgetID kMoveEvenFirstWidgetID{kGalleywarePrefix + 0x24};
inline constexpr WidgetID kMoveEvenLastWidgetID{kGalleywarePrefix + 0x28};
// For the distances the odd field is the even one plus one: 0x2C and 0x2D for X, 0x2E and 0x2F for
// Y. The switches at 0x3A and the groups at 0x3D follow the same rule.
inline constexpr WidgetID kMoveEvenXWidgetID{kGalleywarePrefix + 0x2C};
inline constexpr WidgetID kMoveOddXWidgetID{kGalleywarePrefix + 0x2D};
inline constexpr WidgetID kMoveEvenYWidgetID{kGalleywarePrefix + 0x2E};
inline constexpr WidgetID kMoveOddYWidgetID{kGalleywarePrefix + 0x2F};
inline constexpr WidgetID kMoveOddLastWidgetID{kGalleywarePrefix + 0x38};
inline constexpr WidgetID kMoveOddFirstWidgetID{kGalleywarePrefix + 0x39};
inline constexpr WidgetID kMoveEvenWidgetID{kGalleywarePrefix + 0x3A};
inline constexpr WidgetID kMoveOddWidgetID{kGalleywarePrefix + 0x3B};
inline constexpr WidgetID kMovePreviewWidgetID{kGalleywarePrefix + 0x3C};
inline constexpr WidgetID kMoveEvenGroupWidgetID{kGalleywarePrefix + 0x3D};
inline constexpr WidgetID kMoveOddGroupWidgetID{kGalleywarePrefix + 0x3E};
// Lies far from the rest of the dialog, which ends at 0x3E, so a loop over the dialog's low
// numbers does not reach it.
inline constexpr WidgetID kMoveLockedWidgetID{kGalleywarePrefix + 0x384};

// The batch anchored-objects dialog.
inline constexpr WidgetID kAnchorInfoWidgetID{kGalleywarePrefix + 0x4A};
inline constexpr WidgetID kAnchorMarkerWidgetID{kGalleywarePrefix + 0x4C};
// Here the style list comes before its filter box: 0x4D belongs to the box at 0x4E, and 0x4F to
// the one at 0x50. In the stroke-order dialog the box comes first, so code moved from there has to
// swap the two.
inline constexpr WidgetID kAnchorParaStyleWidgetID{kGalleywarePrefix + 0x4D};
inline constexpr WidgetID kAnchorParaFilterWidgetID{kGalleywarePrefix + 0x4E};
inline constexpr WidgetID kAnchorCharStyleWidgetID{kGalleywarePrefix + 0x4F};
inline constexpr WidgetID kAnchorCharFilterWidgetID{kGalleywarePrefix + 0x50};
// Before, after and replace are consecutive, so the placement index is the number minus 0x53.
// Replacing is the one that takes the found text away, and its index is 2.
inline constexpr WidgetID kAnchorBeforeWidgetID{kGalleywarePrefix + 0x53};
inline constexpr WidgetID kAnchorAfterWidgetID{kGalleywarePrefix + 0x54};
inline constexpr WidgetID kAnchorReplaceWidgetID{kGalleywarePrefix + 0x55};

// The feedback form.
inline constexpr WidgetID kFeedbackDialogWidgetID{kGalleywareFreeWidgetBase + 0x40};
inline constexpr WidgetID kFeedbackLogWidgetID{kGalleywarePrefix + 0x3B4};
// Log, input and send button are consecutive from 0x3B4. Input and log are separate fields, so
// text being typed is not mixed with what the log already shows.
inline constexpr WidgetID kFeedbackInputWidgetID{kGalleywarePrefix + 0x3B5};
inline constexpr WidgetID kFeedbackSendWidgetID{kGalleywarePrefix + 0x3B6};
// The geometry dialog (the dialog and five of its panels have no fixed number).
inline constexpr WidgetID kMathGlyDialogWidgetID{kGalleywareFreeWidgetBase + 0xA0};
inline constexpr WidgetID kMathGlySwitcherWidgetID{kGalleywarePrefix + 0x320};
inline constexpr WidgetID kMathGlyPanelRowTextWidgetID{kGalleywarePrefix + 0x322};
// Of the six pages the first alone has a prefix number. Pages 2 to 6 are the free base plus 0xA1 +
// n - 2, so page 6 is 0xA5, and the row of the page list follows at 0xA6.
inline constexpr WidgetID kMathGlyPanel1WidgetID{kGalleywarePrefix + 0x324};
inline constexpr WidgetID kMathGlyPanel2WidgetID{kGalleywareFreeWidgetBase + 0xA1};
inline constexpr WidgetID kMathGlyPanel3WidgetID{kGalleywareFreeWidgetBase + 0xA2};
inline constexpr WidgetID kMathGlyPanel4WidgetID{kGalleywareFreeWidgetBase + 0xA3};
inline constexpr WidgetID kMathGlyPanel5WidgetID{kGalleywareFreeWidgetBase + 0xA4};
inline constexpr WidgetID kMathGlyPanel6WidgetID{kGalleywareFreeWidgetBase + 0xA5};
inline constexpr WidgetID kMathGlyPanelRowWidgetID{kGalleywareFreeWidgetBase + 0xA6};
// Voronoi and Delaunay cells.
inline constexpr WidgetID kVoronoiButtonWidgetID{kGalleywarePrefix + 0x325};
// The options of this group lie between 0x327 and 0x32D, ahead of the Penrose button at 0x32F;
// each is matched by its own constant, as the numbers between are not a run.
inline constexpr WidgetID kVoronoiPrecisionWidgetID{kGalleywarePrefix + 0x327};
inline constexpr WidgetID kVoronoiPointsWidgetID{kGalleywarePrefix + 0x32B};
inline constexpr WidgetID kVoronoiDelaunayWidgetID{kGalleywarePrefix + 0x32C};
inline constexpr WidgetID kVoronoiColourWidgetID{kGalleywarePrefix + 0x32D};
// Penrose tilings: the button, ten variants 0x336..0x33F, edge length, pieces and colour options.
inline constexpr WidgetID kPenroseTilingButtonWidgetID{kGalleywarePrefix + 0x32F};
// Variant n is 0x336 + n - 1, so the tenth is 0x33F. An eleventh would still fit at 0x340, but a
// twelfth would fall on the edge length field at 0x341.
inline constexpr WidgetID kPenroseVariant1WidgetID{kGalleywarePrefix + 0x336};
inline constexpr WidgetID kPenroseEdgeWidgetID{kGalleywarePrefix + 0x341};
inline constexpr WidgetID kPenrosePiecesWidgetID{kGalleywarePrefix + 0x342};
inline constexpr WidgetID kPenroseColourWidgetID{kGalleywarePrefix + 0x343};
// Containers, templates and the container tiling.
inline constexpr WidgetID kAddContainersWidgetID{kGalleywarePrefix + 0x345};
inline constexpr WidgetID kAddTemplatesWidgetID{kGalleywarePrefix + 0x347};
// Even comes before odd here and in the rhomb group, at 0x367 and 0x368, but odd comes first in
// the triangle group, at 0x377. A parity derived from the position would be wrong for one of them.
inline constexpr WidgetID kContainerEvenWidgetID{kGalleywarePrefix + 0x34A};
inline constexpr WidgetID kContainerOddWidgetID{kGalleywarePrefix + 0x34B};
inline constexpr WidgetID kFillContainersWidgetID{kGalleywarePrefix + 0x34C};
inline constexpr WidgetID kContainerSizeWidgetID{kGalleywarePrefix + 0x34E};
// Cosine curves.
inline constexpr WidgetID kCosineButtonWidgetID{kGalleywarePrefix + 0x353};
// Periods, wavelength and amplitude stand two apart, at 0x355, 0x357 and 0x359. Together they set
// the curve's size: its length is the number of periods times the wavelength, so 3 periods of 20
// make 60.
inline constexpr WidgetID kCosinePeriodsWidgetID{kGalleywarePrefix + 0x355};
inline constexpr WidgetID kCosineWavelengthWidgetID{kGalleywarePrefix + 0x357};
inline constexpr WidgetID kCosineAmplitudeWidgetID{kGalleywarePrefix + 0x359};
// The three curve options are consecutive but lie at 0x37D to 0x37F, behind the triangle group's
// numbers and far from the fields they go with.
inline constexpr WidgetID kCosineShiftedWidgetID{kGalleywarePrefix + 0x37D};
inline constexpr WidgetID kCosinePlainWidgetID{kGalleywarePrefix + 0x37E};
inline constexpr WidgetID kCosineSplitWidgetID{kGalleywarePrefix + 0x37F};
// Rhomb templates and their tiling.
inline constexpr WidgetID kThinRhombButtonWidgetID{kGalleywarePrefix + 0x35F};
inline constexpr WidgetID kThickRhombButtonWidgetID{kGalleywarePrefix + 0x360};
// The picks for the first and second template are kept in two pairs, 0x362 with 0x363 and 0x365
// with 0x366, separated by the group panel at 0x364. The second pair is the first plus three.
inline constexpr WidgetID kPickB1WidgetID{kGalleywarePrefix + 0x362};
inline constexpr WidgetID kPickC1WidgetID{kGalleywarePrefix + 0x363};
inline constexpr WidgetID kRhombDrawGroupWidgetID{kGalleywarePrefix + 0x364};
inline constexpr WidgetID kPickB2WidgetID{kGalleywarePrefix + 0x365};
inline constexpr WidgetID kPickC2WidgetID{kGalleywarePrefix + 0x366};
inline constexpr WidgetID kRhombEvenWidgetID{kGalleywarePrefix + 0x367};
inline constexpr WidgetID kRhombOddWidgetID{kGalleywarePrefix + 0x368};
// Size and start button of the tiling follow the parity choice, with 0x369 left between; the
// button is one above the size field.
inline constexpr WidgetID kRhombSizeWidgetID{kGalleywarePrefix + 0x36A};
inline constexpr WidgetID kRhombTilingButtonWidgetID{kGalleywarePrefix + 0x36B};
// Triangle templates and their tiling.
inline constexpr WidgetID kGoldenTriangleButtonWidgetID{kGalleywarePrefix + 0x36E};
inline constexpr WidgetID kGoldenGnomonButtonWidgetID{kGalleywarePrefix + 0x36F};
// Unlike the rhomb picks, these do not run in order: B4 comes before B3, while C3 comes before C4
// with 0x374 between them. No shift leads from one pair to the other, so all four are named
// singly.
inline constexpr WidgetID kPickB4WidgetID{kGalleywarePrefix + 0x371};
inline constexpr WidgetID kPickB3WidgetID{kGalleywarePrefix + 0x372};
inline constexpr WidgetID kPickC3WidgetID{kGalleywarePrefix + 0x373};
inline constexpr WidgetID kPickC4WidgetID{kGalleywarePrefix + 0x375};
inline constexpr WidgetID kTriangleDrawGroupWidgetID{kGalleywarePrefix + 0x376};
inline constexpr WidgetID kTriangleOddWidgetID{kGalleywarePrefix + 0x377};
// The higher number of this parity pair, where the other two tilings give even the lower one.
inline constexpr WidgetID kTriangleEvenWidgetID{kGalleywarePrefix + 0x378};
inline constexpr WidgetID kTriangleSizeWidgetID{kGalleywarePrefix + 0x37A};
inline constexpr WidgetID kTriangleTilingButtonWidgetID{kGalleywarePrefix + 0x37B};
// Swap buttons of the four pairs.
inline constexpr WidgetID kSwapPair2WidgetID{kGalleywarePrefix + 0x380};
inline constexpr WidgetID kSwapPair1WidgetID{kGalleywarePrefix + 0x381};
inline constexpr WidgetID kSwapPair3WidgetID{kGalleywarePrefix + 0x382};
inline constexpr WidgetID kSwapPair4WidgetID{kGalleywarePrefix + 0x383};

// The pie panel and its rows.
inline constexpr WidgetID kPiePanelWidgetID{kGalleywarePrefix + 0x303};
// The six controls from 0x305 to 0x30A belong to a row, and those from 0x30B on to the panel. Row
// controls repeat with each row, so a click on remove or add has to be traced to the row that
// holds the button.
inline constexpr WidgetID kPieRowRemoveWidgetID{kGalleywarePrefix + 0x305};
inline constexpr WidgetID kPieRowNumberWidgetID{kGalleywarePrefix + 0x306};
inline constexpr WidgetID kPieRowStyleWidgetID{kGalleywarePrefix + 0x307};
inline constexpr WidgetID kPieRowValueWidgetID{kGalleywarePrefix + 0x308};
inline constexpr WidgetID kPieRowLabelWidgetID{kGalleywarePrefix + 0x309};
inline constexpr WidgetID kPieRowAddWidgetID{kGalleywarePrefix + 0x30A};
inline constexpr WidgetID kPieListWidgetID{kGalleywarePrefix + 0x30B};
// Parsing works from the text field at 0x30D, which offers a second way to supply values besides
// typing them into the rows.
inline constexpr WidgetID kPieParseWidgetID{kGalleywarePrefix + 0x30C};
inline constexpr WidgetID kPieTextWidgetID{kGalleywarePrefix + 0x30D};
inline constexpr WidgetID kPieRefreshWidgetID{kGalleywarePrefix + 0x30E};
// The two radii and the factor are fields two apart, 0x310, 0x312 and 0x314, and the two buttons
// follow at 0x316 and 0x317. Redraw and draw have adjacent numbers but are different commands.
inline constexpr WidgetID kPieFirstRadiusWidgetID{kGalleywarePrefix + 0x310};
inline constexpr WidgetID kPieSecondRadiusWidgetID{kGalleywarePrefix + 0x312};
inline constexpr WidgetID kPieFactorWidgetID{kGalleywarePrefix + 0x314};
inline constexpr WidgetID kPieRedrawWidgetID{kGalleywarePrefix + 0x316};
inline constexpr WidgetID kPieDrawWidgetID{kGalleywarePrefix + 0x317};
inline constexpr WidgetID kPieRowWidgetID{kGalleywareFreeWidgetBase + 0xA7};

// The character-pattern dialog and its rows.
inline constexpr WidgetID kCharPatternDialogWidgetID{kGalleywareFreeWidgetBase + 0xA8};
inline constexpr WidgetID kCharPatternRowWidgetID{kGalleywareFreeWidgetBase + 0xA9};
// A row's style list takes a free-base number while the row's number text uses the prefix, so the
// two controls of one row are found through different bases.
inline constexpr WidgetID kCharPatternRowStyleWidgetID{kGalleywareFreeWidgetBase + 0xAA};
inline constexpr WidgetID kCharPatternRowNumberWidgetID{kGalleywarePrefix + 0x31A};
inline constexpr WidgetID kCharPatternListWidgetID{kGalleywarePrefix + 0x31B};
// The setting and the density field at 0x31E belong to the dialog, not to a row, so there is one
// value of each for the whole pattern.
inline constexpr WidgetID kCharPatternPerCharWidgetID{kGalleywarePrefix + 0x31C};
inline constexpr WidgetID kCharPatternDensityWidgetID{kGalleywarePrefix + 0x31E};

// The word-cloud test panel.
inline constexpr WidgetID kWordCloudPanelWidgetID{kGalleywareFreeWidgetBase + 0xAB};
inline constexpr WidgetID kWordCloudSampleWidgetID{kGalleywarePrefix + 0x2DD};
// The last number before the clear-override dialog's switcher at 0x2DF, so the panel's pair has no
// room to grow upwards.
inline constexpr WidgetID kWordCloudShowWidgetID{kGalleywarePrefix + 0x2DE};


// The batch find/change dialogs (both have the same widgets). Widget IDs are unique within a window: the ruby
// panel uses some of the same numbers.
inline constexpr WidgetID kFindChangeDialogWidgetID{kGalleywareFreeWidgetBase + 0x1E0};
// With identical controls in both dialogs, the window is what tells them apart. Shared code has to
// start its look-ups from the dialog it was called for, because a control number alone fits
// either.
inline constexpr WidgetID kOneFindChangeDialogWidgetID{kGalleywareFreeWidgetBase + 0x1E1};
inline constexpr WidgetID kFindChangeImportWidgetID{kGalleywarePrefix + 0xBB};
inline constexpr WidgetID kFindChangeListTextWidgetID{kGalleywarePrefix + 0xBC};
// Text and GREP search exclude each other. Both read the same find text, but GREP takes it as a
// pattern: "a.c" finds only itself in text mode and also "abc" in GREP mode.
inline constexpr WidgetID kFindChangeTextModeWidgetID{kGalleywarePrefix + 0xBF};
inline constexpr WidgetID kFindChangeGrepModeWidgetID{kGalleywarePrefix + 0xC0};
// Option i is this number plus i, for i from 0 to 8. Index 9 would already be the paragraph style
// list at 0xCA, so the loop has to end at kFindChangeOptionCount.
inline constexpr WidgetID kFindChangeFirstOptionWidgetID{kGalleywarePrefix + 0xC1};  // nine check boxes: 0xC1..0xC9
inline constexpr int32_t kFindChangeOptionCount = 9;
// The four style lists are in the order find paragraph, find character, change paragraph, change
// character, and the boxes repeat it four numbers higher: the change character list at 0xCD is
// switched by 0xD1. Reordering one run without the other would make a box switch the wrong list.
inline constexpr WidgetID kFindChangeFindParaStyleWidgetID{kGalleywarePrefix + 0xCA};
inline constexpr WidgetID kFindChangeFindCharStyleWidgetID{kGalleywarePrefix + 0xCB};
inline constexpr WidgetID kFindChangeChangeParaStyleWidgetID{kGalleywarePrefix + 0xCC};
inline constexpr WidgetID kFindChangeChangeCharStyleWidgetID{kGalleywarePrefix + 0xCD};
inline constexpr WidgetID kFindChangeUseFindParaWidgetID{kGalleywarePrefix + 0xCE};  // the four boxes that switch the lists on
inline constexpr WidgetID kFindChangeUseFindCharWidgetID{kGalleywarePrefix + 0xCF};
inline constexpr WidgetID kFindChangeUseChangeParaWidgetID{kGalleywarePrefix + 0xD0};
inline constexpr WidgetID kFindChangeUseChangeCharWidgetID{kGalleywarePrefix + 0xD1};
// The scope radios use the order document, story, selection from 0xD4, so one index from 0 to 2
// covers them.
inline constexpr WidgetID kFindChangeDocumentScopeWidgetID{kGalleywarePrefix + 0xD4};
inline constexpr WidgetID kFindChangeStoryScopeWidgetID{kGalleywarePrefix + 0xD5};
inline constexpr WidgetID kFindChangeSelectionScopeWidgetID{kGalleywarePrefix + 0xD6};

// The footnote conversion dialog.
inline constexpr WidgetID kFootnotesFirstModeWidgetID{kGalleywarePrefix + 0x13B};   // five mode radios: 0x13B..0x13F
// A mode's group lies five above its radio: mode 3 has the radio 0x13D and the group 0x142.
// Finding the chosen mode therefore also gives the one group to enable.
inline constexpr WidgetID kFootnotesFirstGroupWidgetID{kGalleywarePrefix + 0x140};  // their option groups: 0x140..0x144
// Both runs are exactly this long and adjoin. Index 5 from the first radio is the first group at
// 0x140, and index 5 from the first group is mode 1's opening mark at 0x145, so a sixth mode needs
// new numbers for both runs.
inline constexpr int32_t kFootnoteModeCount = 5;
// Mode 1: marked text to footnotes.
inline constexpr WidgetID kFootnotesOpen1WidgetID{kGalleywarePrefix + 0x145};
// Mode 3 repeats mode 1's fields 0x12 higher, from the opening mark to the scope: this closing
// mark at 0x146 corresponds to 0x158. The two modes can be read by one routine given the first
// number.
inline constexpr WidgetID kFootnotesClose1WidgetID{kGalleywarePrefix + 0x146};
// Each filter box is followed directly by its style list, so the list is the box plus one, for
// paragraph and character styles alike.
inline constexpr WidgetID kFootnotesParaFilter1WidgetID{kGalleywarePrefix + 0x147};
inline constexpr WidgetID kFootnotesParaStyle1WidgetID{kGalleywarePrefix + 0x148};
inline constexpr WidgetID kFootnotesCharFilter1WidgetID{kGalleywarePrefix + 0x149};
inline constexpr WidgetID kFootnotesCharStyle1WidgetID{kGalleywarePrefix + 0x14A};
// Keep and delete are the two answers to what happens to the marks, and they have adjacent
// numbers, keep first.
inline constexpr WidgetID kFootnotesKeep1WidgetID{kGalleywarePrefix + 0x14B};
inline constexpr WidgetID kFootnotesDelete1WidgetID{kGalleywarePrefix + 0x14C};
inline constexpr WidgetID kFootnotesScope1WidgetID{kGalleywarePrefix + 0x14D};  // document, story, selection: 0x14D..0x14F
// Mode 2: footnotes to marked text.
inline constexpr WidgetID kFootnotesOpen2WidgetID{kGalleywarePrefix + 0x150};
inline constexpr WidgetID kFootnotesClose2WidgetID{kGalleywarePrefix + 0x151};
// The scope lies straight after the two marks, as this direction has no style filters; in mode 1
// eight fields come before it.
inline constexpr WidgetID kFootnotesScope2WidgetID{kGalleywarePrefix + 0x152};  // 0x152..0x154
inline constexpr WidgetID kFootnotesStyleCheck2WidgetID{kGalleywarePrefix + 0x155};
// Counts only while the check box just before it, at 0x155, is on.
inline constexpr WidgetID kFootnotesCharStyle2WidgetID{kGalleywarePrefix + 0x156};
// Mode 3: marked text to anchored frames.
inline constexpr WidgetID kFootnotesOpen3WidgetID{kGalleywarePrefix + 0x157};
inline constexpr WidgetID kFootnotesClose3WidgetID{kGalleywarePrefix + 0x158};
inline constexpr WidgetID kFootnotesParaFilter3WidgetID{kGalleywarePrefix + 0x159};
inline constexpr WidgetID kFootnotesParaStyle3WidgetID{kGalleywarePrefix + 0x15A};
inline constexpr WidgetID kFootnotesCharFilter3WidgetID{kGalleywarePrefix + 0x15B};
// The last of the fields that mode 3 shares with the style filters of mode 1; subtracting 0x12
// gives its counterpart at 0x14A.
inline constexpr WidgetID kFootnotesCharStyle3WidgetID{kGalleywarePrefix + 0x15C};
inline constexpr WidgetID kFootnotesKeep3WidgetID{kGalleywarePrefix + 0x15D};
inline constexpr WidgetID kFootnotesDelete3WidgetID{kGalleywarePrefix + 0x15E};
inline constexpr WidgetID kFootnotesScope3WidgetID{kGalleywarePrefix + 0x15F};  // 0x15F..0x161
// From here on mode 3 has fields without a counterpart in mode 1, because its result is a frame,
// which can take an object style. Adding 0x12 to a mode 1 number never leads here, as mode 1 ends
// at 0x14F.
inline constexpr WidgetID kFootnotesObjectStyle3WidgetID{kGalleywarePrefix + 0x162};
inline constexpr WidgetID kFootnotesMove3WidgetID{kGalleywarePrefix + 0x163};
// Mode 4: anchored frames to footnotes.
inline constexpr WidgetID kFootnotesObjectStyle4WidgetID{kGalleywarePrefix + 0x165};
// In modes 4 and 5 the scope's first radio is the object style's number plus one, and mode 5 lies
// four above mode 4, so 0x166 corresponds to 0x16A.
inline constexpr WidgetID kFootnotesScope4WidgetID{kGalleywarePrefix + 0x166};  // 0x166..0x168
// Mode 5: footnotes to anchored frames.
inline constexpr WidgetID kFootnotesObjectStyle5WidgetID{kGalleywarePrefix + 0x169};
inline constexpr WidgetID kFootnotesScope5WidgetID{kGalleywarePrefix + 0x16A};  // 0x16A..0x16C
// The button that runs the conversion, like OK.
inline constexpr WidgetID kFootnotesRunWidgetID{kGalleywarePrefix + 0x385};
// The footnote conversion dialog's frame.
inline constexpr WidgetID kFootnotesSwitcherWidgetID{kGalleywarePrefix + 0x13A};
// Page 1 has a prefix number, while pages 2 to 5 are consecutive from the free base. Page n is
// 0x1E3 + n - 2 there, and the formula starts at page 2: for page 1 it would give 0x1E2, which is
// the dialog.
inline constexpr WidgetID kFootnotesPanel_1_WidgetID{kGalleywarePrefix + 0x2FD};
inline constexpr WidgetID kFootnotesPageRowTextWidgetID{kGalleywarePrefix + 0x2FC};
inline constexpr WidgetID kFootnotesDialogWidgetID{kGalleywareFreeWidgetBase + 0x1E2};
inline constexpr WidgetID kFootnotesPanel_2_WidgetID{kGalleywareFreeWidgetBase + 0x1E3};  // pages 2 to 5: 0x1E3..0x1E6
// Comes right after page 5 at 0x1E6, so a page index one too high would find a row of the page
// list.
inline constexpr WidgetID kFootnotesPageRowWidgetID{kGalleywareFreeWidgetBase + 0x1E7};

// The clear-override dialog.
inline constexpr WidgetID kClearOverRideSwitcherWidgetID{kGalleywarePrefix + 0x2DF};
// The numbering of pages repeats the footnote dialog's: a prefix number for page 1 and a free-base
// run for the rest, where page n is 0x1E9 + n - 2 and n = 1 would give the dialog at 0x1E8.
inline constexpr WidgetID kClearOverRidePanel_1_WidgetID{kGalleywarePrefix + 0x2E0};
inline constexpr WidgetID kClearOverRidePageRowTextWidgetID{kGalleywarePrefix + 0x2E6};
inline constexpr WidgetID kClearOverRideDialogWidgetID{kGalleywareFreeWidgetBase + 0x1E8};
inline constexpr WidgetID kClearOverRidePanel_2_WidgetID{kGalleywareFreeWidgetBase + 0x1E9};  // pages 2 to 5: 0x1E9..0x1EC
inline constexpr WidgetID kClearOverRidePageRowWidgetID{kGalleywareFreeWidgetBase + 0x1ED};
// One row design serves the style lists of the five groups. Its check box and text carry the same
// numbers in every list, so a change has to be traced upwards, from the box to its row and from
// the row to its list.
inline constexpr WidgetID kStyleListRowWidgetID{kGalleywareFreeWidgetBase + 0x1EE};
// The ticks in the rows choose single styles, whereas the boxes from 0x2EB on switch a whole
// group, so a ticked style matters only if its group is on.
inline constexpr WidgetID kStyleListRowCheckWidgetID{kGalleywarePrefix + 0x2E8};
inline constexpr WidgetID kStyleListRowTextWidgetID{kGalleywarePrefix + 0x2E9};
// The five groups: the box that switches a group on and its style list.
inline constexpr WidgetID kClearParagraphBoxWidgetID{kGalleywarePrefix + 0x2EB};
// The list is its box minus one for paragraph, character, cell and object styles.
inline constexpr WidgetID kClearParagraphListWidgetID{kGalleywarePrefix + 0x2EA};
inline constexpr WidgetID kClearCharacterBoxWidgetID{kGalleywarePrefix + 0x2ED};
inline constexpr WidgetID kClearCharacterListWidgetID{kGalleywarePrefix + 0x2EC};
inline constexpr WidgetID kClearTableBoxWidgetID{kGalleywarePrefix + 0x2EE};
// The exception among the five groups: this list is its box plus one, 0x2EF after 0x2EE. Applying
// the minus-one rule to the table box would give 0x2ED, the character group's box.
inline constexpr WidgetID kClearTableListWidgetID{kGalleywarePrefix + 0x2EF};
inline constexpr WidgetID kClearCellBoxWidgetID{kGalleywarePrefix + 0x2F1};
inline constexpr WidgetID kClearCellListWidgetID{kGalleywarePrefix + 0x2F0};
inline constexpr WidgetID kClearObjectBoxWidgetID{kGalleywarePrefix + 0x2F3};
inline constexpr WidgetID kClearObjectListWidgetID{kGalleywarePrefix + 0x2F2};

// The table toolbox (kTableDialogWidgetID), page by page.
// Continuation labels.
inline constexpr WidgetID kTblLabelsDocumentWidgetID{kGalleywarePrefix + 0x17A};
// Labels are handled in the usual order of document, story and selection, so the scope index is
// the number minus 0x17A.
inline constexpr WidgetID kTblLabelsStoryWidgetID{kGalleywarePrefix + 0x17B};
inline constexpr WidgetID kTblLabelsSelectionWidgetID{kGalleywarePrefix + 0x17C};
inline constexpr WidgetID kTblLabelsObjectStyleWidgetID{kGalleywarePrefix + 0x17E};
// First of five refresh buttons at 0x174 to 0x178, for object, character, paragraph, table and
// cell styles. There is one number per kind of style, not one per page.
inline constexpr WidgetID kTblLabelsRefreshStylesWidgetID{kGalleywarePrefix + 0x174};
inline constexpr WidgetID kTblLabelsTextWidgetID{kGalleywarePrefix + 0x17F};
inline constexpr WidgetID kTblLabelsNumberWidgetID{kGalleywarePrefix + 0x181};
// Arabic and Chinese numerals exclude each other and affect only how a number is written: the same
// count appears as 3 or as its Chinese character.
inline constexpr WidgetID kTblLabelsArabicNumeralsWidgetID{kGalleywarePrefix + 0x182};
inline constexpr WidgetID kTblLabelsChineseNumeralsWidgetID{kGalleywarePrefix + 0x183};
// The page's three buttons are scattered, at 0x171, 0x179 and 0x264, so none can be derived from
// another.
inline constexpr WidgetID kTblAddLabelsButtonWidgetID{kGalleywarePrefix + 0x171};
inline constexpr WidgetID kTblRemoveLabelsButtonWidgetID{kGalleywarePrefix + 0x179};
inline constexpr WidgetID kTblUpdateLabelsButtonWidgetID{kGalleywarePrefix + 0x264};
// Split and separate.
inline constexpr WidgetID kTblSplitAtRowWidgetID{kGalleywarePrefix + 0x188};
// Splitting needs a position in the table, which a scope can't give; that is why this part offers
// a row or a column while the two parts below have scopes.
inline constexpr WidgetID kTblSplitAtColumnWidgetID{kGalleywarePrefix + 0x189};
inline constexpr WidgetID kTblSplitButtonWidgetID{kGalleywarePrefix + 0x185};
// The page has two scope groups, one for deleting empty tables from 0x18A and one for separating
// from 0x18D. They adjoin, so an index of 3 from the first would read the document radio of the
// second.
inline constexpr WidgetID kTblEmptyDocumentWidgetID{kGalleywarePrefix + 0x18A};
inline constexpr WidgetID kTblEmptyStoryWidgetID{kGalleywarePrefix + 0x18B};
inline constexpr WidgetID kTblEmptySelectionWidgetID{kGalleywarePrefix + 0x18C};
inline constexpr WidgetID kTblDeleteEmptyButtonWidgetID{kGalleywarePrefix + 0x186};
inline constexpr WidgetID kTblSeparateDocumentWidgetID{kGalleywarePrefix + 0x18D};
inline constexpr WidgetID kTblSeparateStoryWidgetID{kGalleywarePrefix + 0x18E};
inline constexpr WidgetID kTblSeparateSelectionWidgetID{kGalleywarePrefix + 0x18F};
// The three buttons 0x185 to 0x187 follow the order of the page's parts, and each reads only the
// controls of its own part.
inline constexpr WidgetID kTblSeparateButtonWidgetID{kGalleywarePrefix + 0x187};
// Widths and heights.
inline constexpr WidgetID kTblWidthsDocumentWidgetID{kGalleywarePrefix + 0x199};
// Widths and heights have separate scopes on this page, from 0x199 and from 0x1A2, so each button
// has to read the one that belongs to it.
inline constexpr WidgetID kTblWidthsStoryWidgetID{kGalleywarePrefix + 0x19A};
inline constexpr WidgetID kTblWidthsSelectionWidgetID{kGalleywarePrefix + 0x19B};
// The target width comes from the frame, the column or the given value, in this order from 0x19C.
// The number and unit at 0x1AE and 0x1B0 have a meaning only for the third choice.
inline constexpr WidgetID kTblWidthOfFrameWidgetID{kGalleywarePrefix + 0x19C};
inline constexpr WidgetID kTblWidthOfColumnWidgetID{kGalleywarePrefix + 0x19D};
inline constexpr WidgetID kTblWidthGivenWidgetID{kGalleywarePrefix + 0x19E};
inline constexpr WidgetID kTblWidthWidgetID{kGalleywarePrefix + 0x1AE};
// Not next to the width field: 0x1AF between them is the row height threshold, which has nothing
// to do with the width.
inline constexpr WidgetID kTblWidthUnitWidgetID{kGalleywarePrefix + 0x1B0};
// Decides how a new total is shared. With columns of 10, 20 and 30 and a target of 120, equal
// gives 40 each, proportional 20, 40 and 60, and an equal change adds 20 to each, giving 30, 40
// and 50.
inline constexpr WidgetID kTblWidthsEqualWidgetID{kGalleywarePrefix + 0x19F};
inline constexpr WidgetID kTblWidthsProportionalWidgetID{kGalleywarePrefix + 0x1A0};
inline constexpr WidgetID kTblWidthsEqualChangeWidgetID{kGalleywarePrefix + 0x1A1};
inline constexpr WidgetID kTblFitWidthsButtonWidgetID{kGalleywarePrefix + 0x1AC};
inline constexpr WidgetID kTblColumnWidthsButtonWidgetID{kGalleywarePrefix + 0x1AB};
// The maximum row height has its own switch, unit, value and button at 0x387 to 0x38A, apart from
// the page's other numbers; the unit comes before the value.
inline constexpr WidgetID kTblMaxRowHeightOnWidgetID{kGalleywarePrefix + 0x387};
inline constexpr WidgetID kTblMaxRowHeightUnitWidgetID{kGalleywarePrefix + 0x388};
inline constexpr WidgetID kTblMaxRowHeightWidgetID{kGalleywarePrefix + 0x389};
inline constexpr WidgetID kTblSetMaxRowHeightButtonWidgetID{kGalleywarePrefix + 0x38A};
inline constexpr WidgetID kTblHeightsDocumentWidgetID{kGalleywarePrefix + 0x1A2};
inline constexpr WidgetID kTblHeightsStoryWidgetID{kGalleywarePrefix + 0x1A3};
inline constexpr WidgetID kTblHeightsSelectionWidgetID{kGalleywarePrefix + 0x1A4};
// Fill and reset are the two height operations and use the scope from 0x1A2, not the one for
// widths.
inline constexpr WidgetID kTblHeightsFillWidgetID{kGalleywarePrefix + 0x1A5};
inline constexpr WidgetID kTblHeightsResetWidgetID{kGalleywarePrefix + 0x1A6};
inline constexpr WidgetID kTblThresholdLabelWidgetID{kGalleywarePrefix + 0x1A7};
// The label and its field lie apart, at 0x1A7 and 0x1AF, so showing or hiding them together takes
// both constants.
inline constexpr WidgetID kTblThresholdWidgetID{kGalleywarePrefix + 0x1AF};
inline constexpr WidgetID kTblFitHeightsButtonWidgetID{kGalleywarePrefix + 0x1AD};
// Cells: the match inputs (scope, pattern, style filters) and the cells' style.
inline constexpr WidgetID kTblCellsDocumentWidgetID{kGalleywarePrefix + 0x1BB};
inline constexpr WidgetID kTblCellsStoryWidgetID{kGalleywarePrefix + 0x1BC};
inline constexpr WidgetID kTblCellsSelectionWidgetID{kGalleywarePrefix + 0x1BD};
// Presets and pattern belong together, the pattern having the lower number, 0x1BF. The same order
// holds on the pages for rows, columns and tables.
inline constexpr WidgetID kTblCellsPresetsWidgetID{kGalleywarePrefix + 0x1C0};
inline constexpr WidgetID kTblCellsPatternWidgetID{kGalleywarePrefix + 0x1BF};
// On this page the four filter boxes form one run and the four lists the next, so a list is its
// box plus four: 0x1C4 switches the table style at 0x1C8.
inline constexpr WidgetID kTblCellsByParaStyleWidgetID{kGalleywarePrefix + 0x1C2};
inline constexpr WidgetID kTblCellsByCharStyleWidgetID{kGalleywarePrefix + 0x1C3};
inline constexpr WidgetID kTblCellsByTableStyleWidgetID{kGalleywarePrefix + 0x1C4};
inline constexpr WidgetID kTblCellsByCellStyleWidgetID{kGalleywarePrefix + 0x1C5};
inline constexpr WidgetID kTblCellsParaStyleWidgetID{kGalleywarePrefix + 0x1C6};
inline constexpr WidgetID kTblCellsCharStyleWidgetID{kGalleywarePrefix + 0x1C7};
inline constexpr WidgetID kTblCellsTableStyleWidgetID{kGalleywarePrefix + 0x1C8};
inline constexpr WidgetID kTblCellsCellStyleWidgetID{kGalleywarePrefix + 0x1C9};
// Rows: the match inputs and the conversion.
inline constexpr WidgetID kTblRowsDocumentWidgetID{kGalleywarePrefix + 0x1CE};
inline constexpr WidgetID kTblRowsStoryWidgetID{kGalleywarePrefix + 0x1CF};
inline constexpr WidgetID kTblRowsSelectionWidgetID{kGalleywarePrefix + 0x1D0};
inline constexpr WidgetID kTblRowsPresetsWidgetID{kGalleywarePrefix + 0x1D3};
inline constexpr WidgetID kTblRowsPatternWidgetID{kGalleywarePrefix + 0x1D2};
// Here box and list alternate, so a list is its box plus one and the next filter two further. The
// cells page's plus-four rule would lead from this box to the table filter's box at 0x1D9.
inline constexpr WidgetID kTblRowsByParaStyleWidgetID{kGalleywarePrefix + 0x1D5};
inline constexpr WidgetID kTblRowsByCharStyleWidgetID{kGalleywarePrefix + 0x1D7};
inline constexpr WidgetID kTblRowsByTableStyleWidgetID{kGalleywarePrefix + 0x1D9};
inline constexpr WidgetID kTblRowsByCellStyleWidgetID{kGalleywarePrefix + 0x1DB};
inline constexpr WidgetID kTblRowsParaStyleWidgetID{kGalleywarePrefix + 0x1D6};
inline constexpr WidgetID kTblRowsCharStyleWidgetID{kGalleywarePrefix + 0x1D8};
inline constexpr WidgetID kTblRowsTableStyleWidgetID{kGalleywarePrefix + 0x1DA};
inline constexpr WidgetID kTblRowsCellStyleWidgetID{kGalleywarePrefix + 0x1DC};
// Columns: the match inputs and the columns' style.
inline constexpr WidgetID kTblColumnsDocumentWidgetID{kGalleywarePrefix + 0x1E6};
// The match inputs repeat those of the rows page 0x18 higher, throughout: the scope 0x1CE becomes
// 0x1E6 and the last style list 0x1DC becomes 0x1F4.
inline constexpr WidgetID kTblColumnsStoryWidgetID{kGalleywarePrefix + 0x1E7};
inline constexpr WidgetID kTblColumnsSelectionWidgetID{kGalleywarePrefix + 0x1E8};
inline constexpr WidgetID kTblColumnsPresetsWidgetID{kGalleywarePrefix + 0x1EB};
inline constexpr WidgetID kTblColumnsPatternWidgetID{kGalleywarePrefix + 0x1EA};
inline constexpr WidgetID kTblColumnsByParaStyleWidgetID{kGalleywarePrefix + 0x1ED};
inline constexpr WidgetID kTblColumnsByCharStyleWidgetID{kGalleywarePrefix + 0x1EF};
inline constexpr WidgetID kTblColumnsByTableStyleWidgetID{kGalleywarePrefix + 0x1F1};
inline constexpr WidgetID kTblColumnsByCellStyleWidgetID{kGalleywarePrefix + 0x1F3};
inline constexpr WidgetID kTblColumnsParaStyleWidgetID{kGalleywarePrefix + 0x1EE};
inline constexpr WidgetID kTblColumnsCharStyleWidgetID{kGalleywarePrefix + 0x1F0};
inline constexpr WidgetID kTblColumnsTableStyleWidgetID{kGalleywarePrefix + 0x1F2};
inline constexpr WidgetID kTblColumnsCellStyleWidgetID{kGalleywarePrefix + 0x1F4};
// Tables: the match inputs and the tables' style.
inline constexpr WidgetID kTblTablesDocumentWidgetID{kGalleywarePrefix + 0x1FA};
// The match inputs repeat those of the columns page 0x14 higher, so 0x1ED becomes 0x201. A routine
// that takes the first number can read rows, columns and tables, but not cells, whose filters are
// laid out differently.
inline constexpr WidgetID kTblTablesStoryWidgetID{kGalleywarePrefix + 0x1FB};
inline constexpr WidgetID kTblTablesSelectionWidgetID{kGalleywarePrefix + 0x1FC};
inline constexpr WidgetID kTblTablesPresetsWidgetID{kGalleywarePrefix + 0x1FF};
inline constexpr WidgetID kTblTablesPatternWidgetID{kGalleywarePrefix + 0x1FE};
inline constexpr WidgetID kTblTablesByParaStyleWidgetID{kGalleywarePrefix + 0x201};
inline constexpr WidgetID kTblTablesByCharStyleWidgetID{kGalleywarePrefix + 0x203};
inline constexpr WidgetID kTblTablesByTableStyleWidgetID{kGalleywarePrefix + 0x205};
inline constexpr WidgetID kTblTablesByCellStyleWidgetID{kGalleywarePrefix + 0x207};
inline constexpr WidgetID kTblTablesParaStyleWidgetID{kGalleywarePrefix + 0x202};
inline constexpr WidgetID kTblTablesCharStyleWidgetID{kGalleywarePrefix + 0x204};
inline constexpr WidgetID kTblTablesTableStyleWidgetID{kGalleywarePrefix + 0x206};
inline constexpr WidgetID kTblTablesCellStyleWidgetID{kGalleywarePrefix + 0x208};
// The style to give to the cells, as opposed to the cell style at 0x1C9, which only filters. Its
// button has the number just before it, 0x1CB.
inline constexpr WidgetID kTblCellsApplyStyleWidgetID{kGalleywarePrefix + 0x1CC};
inline constexpr WidgetID kTblStyleCellsButtonWidgetID{kGalleywarePrefix + 0x1CB};
// Character styles come before paragraph styles in this run, while the filters list paragraph
// styles first, so the button can't be found by the filter's index.
inline constexpr WidgetID kTblRefreshCharStylesWidgetID{kGalleywarePrefix + 0x175};
inline constexpr WidgetID kTblRefreshParaStylesWidgetID{kGalleywarePrefix + 0x176};
inline constexpr WidgetID kTblRefreshTableStylesWidgetID{kGalleywarePrefix + 0x177};
inline constexpr WidgetID kTblRefreshCellStylesWidgetID{kGalleywarePrefix + 0x178};
// The target kind is the number minus 0x1E0: 0 for header, 1 for body, 2 for footer. In a table
// these rows form three bands, header rows at the top and footer rows at the bottom.
inline constexpr WidgetID kTblRowsToHeaderWidgetID{kGalleywarePrefix + 0x1E0};
inline constexpr WidgetID kTblRowsToBodyWidgetID{kGalleywarePrefix + 0x1E1};
inline constexpr WidgetID kTblRowsToFooterWidgetID{kGalleywarePrefix + 0x1E2};
// The box lies one above its style list at 0x1DE, the reverse of the filters on the same page,
// where the list follows the box.
inline constexpr WidgetID kTblRowsConvertWithStyleWidgetID{kGalleywarePrefix + 0x1DF};
inline constexpr WidgetID kTblRowsConvertStyleWidgetID{kGalleywarePrefix + 0x1DE};
inline constexpr WidgetID kTblDeleteRowsButtonWidgetID{kGalleywarePrefix + 0x1E3};
inline constexpr WidgetID kTblConvertRowsButtonWidgetID{kGalleywarePrefix + 0x1E4};
inline constexpr WidgetID kTblColumnsApplyStyleWidgetID{kGalleywarePrefix + 0x1F6};
// Deleting and styling use the same match inputs, so both act on the same columns; the style at
// 0x1F6 matters only to the second.
inline constexpr WidgetID kTblDeleteColumnsButtonWidgetID{kGalleywarePrefix + 0x1F7};
inline constexpr WidgetID kTblStyleColumnsButtonWidgetID{kGalleywarePrefix + 0x1F8};
inline constexpr WidgetID kTblTablesApplyStyleWidgetID{kGalleywarePrefix + 0x20A};
// Separate from the rest of the page, at 0x234, just before the number of another page's panel at
// 0x235.
inline constexpr WidgetID kTblTablesNoteWidgetID{kGalleywarePrefix + 0x234};
inline constexpr WidgetID kTblStyleTablesButtonWidgetID{kGalleywarePrefix + 0x20B};
// Rows by position: first, last or number N, or blocks (start, skip, take, keep at the end); the conversion.
inline constexpr WidgetID kTblRowPositionsDocumentWidgetID{kGalleywarePrefix + 0x22B};
inline constexpr WidgetID kTblRowPositionsStoryWidgetID{kGalleywarePrefix + 0x22C};
inline constexpr WidgetID kTblRowPositionsSelectionWidgetID{kGalleywarePrefix + 0x22D};
// First, last and number each take three numbers in the order choice, N, unit, and start four
// apart: 0x20C, 0x210 and 0x214. Choice k has its N at 0x20C + 4k + 1, so k = 2 gives 0x215.
inline constexpr WidgetID kTblRowPositionsFirstWidgetID{kGalleywarePrefix + 0x20C};
inline constexpr WidgetID kTblRowPositionsFirstNWidgetID{kGalleywarePrefix + 0x20D};
inline constexpr WidgetID kTblRowPositionsFirstUnitWidgetID{kGalleywarePrefix + 0x20E};
inline constexpr WidgetID kTblRowPositionsLastWidgetID{kGalleywarePrefix + 0x210};
inline constexpr WidgetID kTblRowPositionsLastNWidgetID{kGalleywarePrefix + 0x211};
inline constexpr WidgetID kTblRowPositionsLastUnitWidgetID{kGalleywarePrefix + 0x212};
inline constexpr WidgetID kTblRowPositionsNumberWidgetID{kGalleywarePrefix + 0x214};
inline constexpr WidgetID kTblRowPositionsNumberNWidgetID{kGalleywarePrefix + 0x215};
inline constexpr WidgetID kTblRowPositionsNumberUnitWidgetID{kGalleywarePrefix + 0x216};
// Breaks the pattern above: the choice comes after its four fields, 0x220 to 0x223, and directly
// before its unit at 0x225.
inline constexpr WidgetID kTblRowPositionsBlocksWidgetID{kGalleywarePrefix + 0x224};
inline constexpr WidgetID kTblRowPositionsBlockStartWidgetID{kGalleywarePrefix + 0x220};
inline constexpr WidgetID kTblRowPositionsBlockSkipWidgetID{kGalleywarePrefix + 0x221};
inline constexpr WidgetID kTblRowPositionsBlockTakeWidgetID{kGalleywarePrefix + 0x222};
inline constexpr WidgetID kTblRowPositionsBlockKeepAtEndWidgetID{kGalleywarePrefix + 0x223};
inline constexpr WidgetID kTblRowPositionsBlocksUnitWidgetID{kGalleywarePrefix + 0x225};
inline constexpr WidgetID kTblRowPositionsToHeaderWidgetID{kGalleywarePrefix + 0x231};
inline constexpr WidgetID kTblRowPositionsToBodyWidgetID{kGalleywarePrefix + 0x232};
inline constexpr WidgetID kTblRowPositionsToFooterWidgetID{kGalleywarePrefix + 0x233};
// The style list is the box plus one here, but the box minus one on the page that finds rows by
// pattern. The shift has to be chosen by page.
inline constexpr WidgetID kTblRowPositionsConvertWithStyleWidgetID{kGalleywarePrefix + 0x22F};
inline constexpr WidgetID kTblRowPositionsConvertStyleWidgetID{kGalleywarePrefix + 0x230};
// Delete and convert are adjacent and rely on the same scope and position, so a change to how
// positions are read affects both.
inline constexpr WidgetID kTblDeleteRowPositionsButtonWidgetID{kGalleywarePrefix + 0x228};
inline constexpr WidgetID kTblConvertRowPositionsButtonWidgetID{kGalleywarePrefix + 0x229};
// Columns by position.
inline constexpr WidgetID kTblColumnPositionsDocumentWidgetID{kGalleywarePrefix + 0x236};
inline constexpr WidgetID kTblColumnPositionsStoryWidgetID{kGalleywarePrefix + 0x237};
inline constexpr WidgetID kTblColumnPositionsSelectionWidgetID{kGalleywarePrefix + 0x238};
// The same three choices as for rows, again four apart from 0x239, but with the unit straight
// after the choice and N three after it: choice k has N at 0x239 + 4k + 3, so k = 1 gives 0x240.
// The rows page's plus-one rule would return the unit.
inline constexpr WidgetID kTblColumnPositionsFirstWidgetID{kGalleywarePrefix + 0x239};
inline constexpr WidgetID kTblColumnPositionsFirstNWidgetID{kGalleywarePrefix + 0x23C};
inline constexpr WidgetID kTblColumnPositionsFirstUnitWidgetID{kGalleywarePrefix + 0x23A};
inline constexpr WidgetID kTblColumnPositionsLastWidgetID{kGalleywarePrefix + 0x23D};
inline constexpr WidgetID kTblColumnPositionsLastNWidgetID{kGalleywarePrefix + 0x240};
inline constexpr WidgetID kTblColumnPositionsLastUnitWidgetID{kGalleywarePrefix + 0x23E};
inline constexpr WidgetID kTblColumnPositionsNumberWidgetID{kGalleywarePrefix + 0x241};
inline constexpr WidgetID kTblColumnPositionsNumberNWidgetID{kGalleywarePrefix + 0x244};
inline constexpr WidgetID kTblColumnPositionsNumberUnitWidgetID{kGalleywarePrefix + 0x242};
// For columns the choice and its unit come first and the four fields follow two apart, from 0x248
// to 0x24E. Nothing of the rows page's consecutive block numbering carries over.
inline constexpr WidgetID kTblColumnPositionsBlocksWidgetID{kGalleywarePrefix + 0x245};
inline constexpr WidgetID kTblColumnPositionsBlockStartWidgetID{kGalleywarePrefix + 0x248};
inline constexpr WidgetID kTblColumnPositionsBlockSkipWidgetID{kGalleywarePrefix + 0x24A};
inline constexpr WidgetID kTblColumnPositionsBlockTakeWidgetID{kGalleywarePrefix + 0x24C};
inline constexpr WidgetID kTblColumnPositionsBlockKeepAtEndWidgetID{kGalleywarePrefix + 0x24E};
inline constexpr WidgetID kTblColumnPositionsBlocksUnitWidgetID{kGalleywarePrefix + 0x246};
// Columns receive a style where rows can be converted, because header, body and footer are kinds
// of rows only.
inline constexpr WidgetID kTblColumnPositionsApplyStyleWidgetID{kGalleywarePrefix + 0x250};
inline constexpr WidgetID kTblDeleteColumnPositionsButtonWidgetID{kGalleywarePrefix + 0x251};
inline constexpr WidgetID kTblStyleColumnPositionsButtonWidgetID{kGalleywarePrefix + 0x252};
// Table style.
inline constexpr WidgetID kTblTableStyleDocumentWidgetID{kGalleywarePrefix + 0x255};
inline constexpr WidgetID kTblTableStyleStoryWidgetID{kGalleywarePrefix + 0x256};
inline constexpr WidgetID kTblTableStyleSelectionWidgetID{kGalleywarePrefix + 0x257};
// The style to apply. No filter belongs to this page, so the scope alone decides which tables
// receive it.
inline constexpr WidgetID kTblTableStyleListWidgetID{kGalleywarePrefix + 0x25A};
inline constexpr WidgetID kTblApplyTableStyleButtonWidgetID{kGalleywarePrefix + 0x258};
// Excel.
inline constexpr WidgetID kTblChooseWorkbooksButtonWidgetID{kGalleywarePrefix + 0x25D};
// The sheets can be listed only once workbooks are chosen, and the import needs both, so the steps
// run in the order of 0x25D and 0x25E.
inline constexpr WidgetID kTblListSheetsButtonWidgetID{kGalleywarePrefix + 0x25E};
inline constexpr WidgetID kTblExcelStatusWidgetID{kGalleywarePrefix + 0x25F};
// Lies below the page's other numbers, right after the button of the table style page at 0x258.
inline constexpr WidgetID kTblImportButtonWidgetID{kGalleywarePrefix + 0x259};
// Merge and duplicates.
inline constexpr WidgetID kTblUnmergeDocumentWidgetID{kGalleywarePrefix + 0x260};
inline constexpr WidgetID kTblUnmergeStoryWidgetID{kGalleywarePrefix + 0x261};
inline constexpr WidgetID kTblUnmergeSelectionWidgetID{kGalleywarePrefix + 0x262};
// Follows its three scope radios, so an index of 3 from 0x260 would reach the button.
inline constexpr WidgetID kTblUnmergeButtonWidgetID{kGalleywarePrefix + 0x263};
// Down columns and along rows give the direction of the merge. The setting from the end, at 0x2F7,
// combines with either direction and is not a third one.
inline constexpr WidgetID kTblMergeDownColumnsWidgetID{kGalleywarePrefix + 0x2F5};
inline constexpr WidgetID kTblMergeAlongRowsWidgetID{kGalleywarePrefix + 0x2F6};
inline constexpr WidgetID kTblMergeFromEndWidgetID{kGalleywarePrefix + 0x2F7};
inline constexpr WidgetID kTblMergeButtonWidgetID{kGalleywarePrefix + 0x2F4};
// Rows and columns have a number each for the search for duplicates, and one button at 0x2FA
// serves both.
inline constexpr WidgetID kTblDuplicateRowsWidgetID{kGalleywarePrefix + 0x2F8};
inline constexpr WidgetID kTblDuplicateColumnsWidgetID{kGalleywarePrefix + 0x2F9};
inline constexpr WidgetID kTblDeleteDuplicatesButtonWidgetID{kGalleywarePrefix + 0x2FA};
// The twelve pages' panels.
inline constexpr WidgetID kTblLabelsPageWidgetID{kGalleywarePrefix + 0x170};
// The page panels take numbers that the window's controls leave free, with no common step, so a
// page can't be calculated from its position in the dialog.
inline constexpr WidgetID kTblSplitPageWidgetID{kGalleywarePrefix + 0x172};
inline constexpr WidgetID kTblWidthsPageWidgetID{kGalleywarePrefix + 0x180};
inline constexpr WidgetID kTblCellsPageWidgetID{kGalleywarePrefix + 0x190};
inline constexpr WidgetID kTblRowsPageWidgetID{kGalleywarePrefix + 0x1B1};
// Lies among the numbers of the cells page, between 0x1C0 and 0x1C2. A range test on the numbers
// therefore does not tell which page a widget belongs to.
inline constexpr WidgetID kTblColumnsPageWidgetID{kGalleywarePrefix + 0x1C1};
inline constexpr WidgetID kTblTablesPageWidgetID{kGalleywarePrefix + 0x1D1};
// Directly follows the columns page's scope radios, so a scope index of 3 there would find this
// panel.
inline constexpr WidgetID kTblRowPositionsPageWidgetID{kGalleywarePrefix + 0x1E9};
inline constexpr WidgetID kTblColumnPositionsPageWidgetID{kGalleywarePrefix + 0x209};
inline constexpr WidgetID kTblTableStylePageWidgetID{kGalleywarePrefix + 0x235};
inline constexpr WidgetID kTblExcelPageWidgetID{kGalleywarePrefix + 0x253};
// The object group's box in the clear-override dialog has the same number. The two are in
// different windows, so a look-up that starts from its own window finds the right one.
inline constexpr WidgetID kTblMergePageWidgetID{kGalleywarePrefix + 0x2F3};
// The switcher and the page-list row.
inline constexpr WidgetID kTblSwitcherWidgetID{kGalleywarePrefix + 0x16F};
// Repeats in each row of the page list, so it is looked up from the row. Its number lies between
// the split page at 0x172 and the first refresh button at 0x174.
inline constexpr WidgetID kTblPageRowTextWidgetID{kGalleywarePrefix + 0x173};
