#pragma once
// Identifiers of the host's text drawing: attribute reports, draw styles, text adornments and their data,
// generic data values, the vertical-text flag of stories, swatch colours for graphics ports and the glyph
// utilities. Numbers that plug-ins pass as host IDs are used as they are; the host's own take
// kHostPrefix + 0x200..0x23F (documents area) and kHostPrefix + 0x760..0x77F (styles area).
#include "host/core/HostIDs.h"

// ---- Interfaces ----
inline constexpr PMIID IID_IVERTICALSTORY{599};         // on stories: the vertical-text flag
inline constexpr PMIID IID_ITEXTADORNMENTDATA{605};     // data handed with a text adornment
inline constexpr PMIID IID_IGLYPHUTILS{693};            // on the utilities boss
inline constexpr PMIID IID_ISTRINGVALUEDATA{4103};      // generic data: a string
inline constexpr PMIID IID_IREALVALUEDATA{4104};        // generic data: a real
inline constexpr PMIID IID_ICOLORDATA{7937};            // on swatches: colour space and components
inline constexpr PMIID IID_IINKLIST{7940};              // on swatches: the inks the colour is made of
inline constexpr PMIID IID_ISWATCHTINT{7950};           // on swatches: the tint, a fraction
inline constexpr PMIID IID_ICOLORUTILS{90375};          // on the utilities boss
inline constexpr PMIID IID_IBOOLVALUEDATA{kHostPrefix + 0x200};  // generic data: a 16-bit flag
inline constexpr PMIID IID_IDRAWINGSTYLE{kHostPrefix + 0x201};
inline constexpr PMIID IID_ITEXTADORNMENT{kHostPrefix + 0x202};
inline constexpr PMIID IID_IATTRREPORT{kHostPrefix + 0x760};

// ---- Classes ----
inline constexpr ClassID kDrawingStyleBoss{kHostPrefix + 0x200};
inline constexpr ClassID kSetStoryVerticalCmdBoss{kHostPrefix + 0x201};

// ---- Implementations ----
// Generic data (plug-in bosses bind their own interface IDs to these; UIDRefs: kUIDDataImpl).
inline constexpr ImplementationID kBoolValueDataImpl{kHostPrefix + 0x200};
inline constexpr ImplementationID kRealValueDataImpl{kHostPrefix + 0x201};
inline constexpr ImplementationID kStringValueDataImpl{kHostPrefix + 0x202};
inline constexpr ImplementationID kDrawingStyleImpl{kHostPrefix + 0x204};
inline constexpr ImplementationID kVerticalStoryImpl{kHostPrefix + 0x205};
inline constexpr ImplementationID kGlyphUtilsImpl{kHostPrefix + 0x206};
inline constexpr ImplementationID kColorDataImpl{kHostPrefix + 0x760};
inline constexpr ImplementationID kInkListImpl{kHostPrefix + 0x761};
inline constexpr ImplementationID kSwatchTintImpl{kHostPrefix + 0x762};
inline constexpr ImplementationID kColorUtilsImpl{kHostPrefix + 0x763};
