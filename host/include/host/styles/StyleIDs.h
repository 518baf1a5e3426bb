#pragma once
// Identifiers of the host's styles, text attributes and swatches. Numbers that plug-ins pass as host IDs are
// used as they are; the host's own additions take kHostPrefix + 0x700..0x7BF (find/change: 0x7C0..0x7FF).
#include "host/core/HostIDs.h"

// ---- Interfaces ----
inline constexpr PMIID IID_IATTRIBUTESTRAND{522};      // a story's paragraph or character strand
inline constexpr PMIID IID_ISTYLEINFO{536};            // a style: name, kind, based-on
inline constexpr PMIID IID_ISTYLEATTRLIST{539};        // a style's own attribute list
inline constexpr PMIID IID_ITEXTATTRIBUTE{562};        // every attribute object
inline constexpr PMIID IID_ISTYLEUTILS{574};           // on the utilities boss
inline constexpr PMIID IID_IATTRUIDVALUE{6913};
inline constexpr PMIID IID_IATTRBOOLVALUE{6914};       // a 16-bit flag or integer
inline constexpr PMIID IID_IATTRREALVALUE{6918};
inline constexpr PMIID IID_IATTRFONTSTYLEVALUE{6925};  // the string value of the font-style attribute
inline constexpr PMIID IID_IATTRSTRINGVALUE{6929};
inline constexpr PMIID IID_ISWATCHLIST{7938};          // on the workspace
inline constexpr PMIID IID_IWORKSPACE{8705};
inline constexpr PMIID IID_ISTYLEGROUPHIERARCHY{51723};  // a node of a style hierarchy
inline constexpr PMIID kParaStyleGroupIID{51724};      // style group managers on the workspace, one per kind
inline constexpr PMIID kCharStyleGroupIID{51725};
inline constexpr PMIID kTableStyleGroupIID{46696};
inline constexpr PMIID kCellStyleGroupIID{46697};
inline constexpr PMIID kObjectStyleGroupIID{112932};
inline constexpr PMIID IID_IOBJECTSTYLEREF{112904};    // on page items: the applied object style
inline constexpr PMIID IID_IOBJECTSTYLEUTILS{112908};  // on the utilities boss
inline constexpr PMIID IID_IOBJECTSTYLEINFO{112911};   // on object styles: the categories they control
inline constexpr PMIID IID_ISWATCH{kHostPrefix + 0x700};
inline constexpr PMIID IID_ICOLORGROUP{kHostPrefix + 0x701};
inline constexpr PMIID IID_ITEXTATTRIBUTEUTILS{kHostPrefix + 0x702};  // on the utilities boss

// ---- Classes ----
// Strands (565 and 566 are declared with the text model).
// Styles and their hierarchy.
inline constexpr ClassID kParaStyleBoss{kHostPrefix + 0x700};
inline constexpr ClassID kCharStyleBoss{kHostPrefix + 0x701};
inline constexpr ClassID kTableStyleBoss{kHostPrefix + 0x702};
inline constexpr ClassID kCellStyleBoss{kHostPrefix + 0x703};
inline constexpr ClassID kObjectStyleBoss{kHostPrefix + 0x704};
inline constexpr ClassID kStyleGroupBoss{kHostPrefix + 0x705};
inline constexpr ClassID kSwatchBoss{kHostPrefix + 0x706};
inline constexpr ClassID kColorGroupBoss{kHostPrefix + 0x707};
// Bases of attribute bosses, one per value type: every attribute boss (the host's and plug-ins') derives
// from one, so that it answers ITextAttribute and the value interface of its type.
inline constexpr ClassID kBoolTextAttrBoss{kHostPrefix + 0x710};
inline constexpr ClassID kRealTextAttrBoss{kHostPrefix + 0x711};
inline constexpr ClassID kStringTextAttrBoss{kHostPrefix + 0x712};
inline constexpr ClassID kUIDTextAttrBoss{kHostPrefix + 0x713};
// The host's text attributes.
inline constexpr ClassID kTextAttrFontStyleBoss{6914};       // font style name (string, IID 6925)
inline constexpr ClassID kTextAttrFontFamilyBoss{6955};      // document font family (UID)
inline constexpr ClassID kTextAttrRubyFlagBoss{16941};       // 1: the characters carry ruby
inline constexpr ClassID kTextAttrRubyStringBoss{16942};     // the ruby text
inline constexpr ClassID kTextAttrPointSizeBoss{kHostPrefix + 0x720};   // points
inline constexpr ClassID kTextAttrXScaleBoss{kHostPrefix + 0x721};      // horizontal scale, 1.0 = 100%
inline constexpr ClassID kTextAttrYScaleBoss{kHostPrefix + 0x722};      // vertical scale, 1.0 = 100%
inline constexpr ClassID kTextAttrSkewBoss{kHostPrefix + 0x723};        // degrees
inline constexpr ClassID kTextAttrVerticalBoss{kHostPrefix + 0x724};    // 1: set upright in vertical text
// Ruby type: 0 (or absent) spreads a run's ruby evenly over the run; 1 gives each base character its own part
// of the ruby (the parts are separated by spaces), centred over it.
inline constexpr ClassID kTextAttrRubyTypeBoss{kHostPrefix + 0x725};
inline constexpr ClassID kTextAttrRubySizeBoss{kHostPrefix + 0x726};    // ruby point size; absent: half the text's
// The text's language as a BCP 47 tag ("zh-Hans", "zh-Hant", "en"); absent or empty: Simplified Chinese. Text is
// shaped in its language's forms, and a character no installed font has takes the system font for that language.
inline constexpr ClassID kTextAttrLanguageBoss{kHostPrefix + 0x727};
// Graphic attributes of object styles.
inline constexpr ClassID kGraphicAttrFillSwatchBoss{kHostPrefix + 0x728};
inline constexpr ClassID kGraphicAttrStrokeSwatchBoss{kHostPrefix + 0x729};
inline constexpr ClassID kGraphicAttrStrokeWeightBoss{kHostPrefix + 0x72A};
// Commands.
inline constexpr ClassID kCreateStyleCmdBoss{kHostPrefix + 0x730};
inline constexpr ClassID kEditStyleCmdBoss{kHostPrefix + 0x731};
inline constexpr ClassID kApplyTextAttrCmdBoss{kHostPrefix + 0x732};
inline constexpr ClassID kClearTextAttrCmdBoss{kHostPrefix + 0x733};
inline constexpr ClassID kSwatchCmdBoss{kHostPrefix + 0x734};
inline constexpr ClassID kApplyObjectStyleCmdBoss{kHostPrefix + 0x735};
inline constexpr ClassID kStrandBoss{kHostPrefix + 0x736};  // the transient object a strand is reached through

// ---- Implementations ----
inline constexpr ImplementationID kAttrBoolValueImpl{kHostPrefix + 0x700};
inline constexpr ImplementationID kAttrRealValueImpl{kHostPrefix + 0x701};
inline constexpr ImplementationID kAttrStringValueImpl{kHostPrefix + 0x702};
inline constexpr ImplementationID kAttrUIDValueImpl{kHostPrefix + 0x703};
inline constexpr ImplementationID kTextAttributeImpl{kHostPrefix + 0x704};
inline constexpr ImplementationID kAttributeStrandImpl{kHostPrefix + 0x705};
inline constexpr ImplementationID kStyleInfoImpl{kHostPrefix + 0x706};
inline constexpr ImplementationID kStyleAttrListImpl{kHostPrefix + 0x707};
inline constexpr ImplementationID kStyleGroupHierarchyImpl{kHostPrefix + 0x708};
inline constexpr ImplementationID kParaStyleGroupManagerImpl{kHostPrefix + 0x709};
inline constexpr ImplementationID kCharStyleGroupManagerImpl{kHostPrefix + 0x70A};
inline constexpr ImplementationID kTableStyleGroupManagerImpl{kHostPrefix + 0x70B};
inline constexpr ImplementationID kCellStyleGroupManagerImpl{kHostPrefix + 0x70C};
inline constexpr ImplementationID kObjectStyleGroupManagerImpl{kHostPrefix + 0x70D};
inline constexpr ImplementationID kWorkspaceImpl{kHostPrefix + 0x70E};
inline constexpr ImplementationID kSwatchListImpl{kHostPrefix + 0x70F};
inline constexpr ImplementationID kSwatchImpl{kHostPrefix + 0x710};
inline constexpr ImplementationID kColorGroupImpl{kHostPrefix + 0x711};
inline constexpr ImplementationID kObjectStyleInfoImpl{kHostPrefix + 0x712};
inline constexpr ImplementationID kObjectStyleRefImpl{kHostPrefix + 0x713};
inline constexpr ImplementationID kStyleUtilsImpl{kHostPrefix + 0x714};
inline constexpr ImplementationID kObjectStyleUtilsImpl{kHostPrefix + 0x715};
inline constexpr ImplementationID kTextAttributeUtilsImpl{kHostPrefix + 0x716};

// ---- Numbering styles (kHostPrefix + 0x7A0..0x7BF) ----
inline constexpr PMIID IID_INUMBERCONVERTER{kHostPrefix + 0x7A0};
inline constexpr PMIID IID_INUMBERINGUTILS{kHostPrefix + 0x7A1};  // on the utilities boss
inline constexpr ServiceID kNumberingStyleService{kHostPrefix + 0x7A0};
inline constexpr ClassID kArabicNumberingBoss{kHostPrefix + 0x7A0};        // the host's own style, "1, 2, 3, 4"
inline constexpr ClassID kTextAttrListNumberingBoss{kHostPrefix + 0x7A1};  // a paragraph's list numbering style
inline constexpr ClassID kSetPageNumberingCmdBoss{kHostPrefix + 0x7A2};
inline constexpr ImplementationID kNumberingStyleProviderImpl{kHostPrefix + 0x7A0};
inline constexpr ImplementationID kArabicNumberConverterImpl{kHostPrefix + 0x7A1};
inline constexpr ImplementationID kNumberingUtilsImpl{kHostPrefix + 0x7A2};
