#pragma once
// The text attributes of the glyph and stroke-order adornments: which attribute class holds which value, of
// which type, with which report and (for the on/off attributes) which text adornment. Background and
// foreground glyphs (21 attributes each), background and foreground stroke order (4 each) and the test pair.
// The resources declare one boss per row; the reports hand the values to the adornments through the
// adornment data (kGlyAdornmentDataBoss, kStrokesAdornmentDataBoss).
#include <array>

#include "host/core/IDs.h"
#include "common/ids/GalleywareID.h"

enum class AttrValueKind : uint8_t { kBool, kReal, kString, kUID };

struct AdornmentAttribute {
    ClassID attribute;
    AttrValueKind kind;
    ImplementationID report;
    ImplementationID adornment;  // the on/off attributes' text adornment; kInvalidImpl for value attributes
    const char* name;            // the attribute's name for people
};

// clang-format off
inline constexpr std::array<AdornmentAttribute, 52> kAdornmentAttributes{{
    {kBGGlyAdornmentBoss, AttrValueKind::kBool, kBGglyboolAttrReportImpl, kBGGLYTAAdornmentImpl, "Background glyphs"},
    {kBGGlyABCAttrBoss, AttrValueKind::kBool, kBGGlyABCAttrReportImpl, kInvalidImpl, "Background glyphs ABC"},
    {kBGGlyString1AttrBoss, AttrValueKind::kString, kBGGlyString1AttrReportImpl, kInvalidImpl, "Background glyph string 1"},
    {kBGGlyString2AttrBoss, AttrValueKind::kString, kBGGlyString2AttrReportImpl, kInvalidImpl, "Background glyph string 2"},
    {kBGGlyString3AttrBoss, AttrValueKind::kString, kBGGlyString3AttrReportImpl, kInvalidImpl, "Background glyph string 3"},
    {kBGGlysamesizeAttrBoss, AttrValueKind::kBool, kBGGlysamesizeAttrReportImpl, kInvalidImpl, "Background glyphs same size"},
    {kBGGlyFontsizeAttrBoss, AttrValueKind::kReal, kBGGlyFontsizeAttrReportImpl, kInvalidImpl, "Background glyph size"},
    {kBGGlyXscalAttrBoss, AttrValueKind::kReal, kBGGlyXscalAttrReportImpl, kInvalidImpl, "Background glyph horizontal scale"},
    {kBGGlyYscalAttrBoss, AttrValueKind::kReal, kBGGlyYscalAttrReportImpl, kInvalidImpl, "Background glyph vertical scale"},
    {kBGGlyXoffsetAttrBoss, AttrValueKind::kReal, kBGGlyXoffsetAttrReportImpl, kInvalidImpl, "Background glyph horizontal offset"},
    {kBGGlyYoffsetAttrBoss, AttrValueKind::kReal, kBGGlyYoffsetAttrReportImpl, kInvalidImpl, "Background glyph vertical offset"},
    {kBGGlyRorationAttrBoss, AttrValueKind::kReal, kBGGlyRorationAttrReportImpl, kInvalidImpl, "Background glyph rotation"},
    {kBGGlySkewAttrBoss, AttrValueKind::kReal, kBGGlySkewAttrReportImpl, kInvalidImpl, "Background glyph skew"},
    {kBGGlycolorUIDAttrBoss, AttrValueKind::kUID, kBGGlycolorUIDAttrReportImpl, kInvalidImpl, "Background glyph colour"},
    {kBGGlytintAttrBoss, AttrValueKind::kReal, kBGGlytintAttrReportImpl, kInvalidImpl, "Background glyph tint"},
    {kBGGlyFontUID1AttrBoss, AttrValueKind::kString, kBGGlyFontUID1AttrReportImpl, kInvalidImpl, "Background glyph font family 1"},
    {kBGGlyFontstyle1AttrBoss, AttrValueKind::kString, kBGGlyFontstyle1AttrReportImpl, kInvalidImpl, "Background glyph font style 1"},
    {kBGGlyFontUID2AttrBoss, AttrValueKind::kString, kBGGlyFontUID2AttrReportImpl, kInvalidImpl, "Background glyph font family 2"},
    {kBGGlyFontstyle2AttrBoss, AttrValueKind::kString, kBGGlyFontstyle2AttrReportImpl, kInvalidImpl, "Background glyph font style 2"},
    {kBGGlyFontUID3AttrBoss, AttrValueKind::kString, kBGGlyFontUID3AttrReportImpl, kInvalidImpl, "Background glyph font family 3"},
    {kBGGlyFontstyle3AttrBoss, AttrValueKind::kString, kBGGlyFontstyle3AttrReportImpl, kInvalidImpl, "Background glyph font style 3"},
    {kFTGlyAdornmentBoss, AttrValueKind::kBool, kFTglyboolAttrReportImpl, kFTGLYTAAdornmentImpl, "Foreground glyphs"},
    {kFTGlyABCAttrBoss, AttrValueKind::kBool, kFTGlyABCAttrReportImpl, kInvalidImpl, "Foreground glyphs ABC"},
    {kFTGlyString1AttrBoss, AttrValueKind::kString, kFTGlyString1AttrReportImpl, kInvalidImpl, "Foreground glyph string 1"},
    {kFTGlyString2AttrBoss, AttrValueKind::kString, kFTGlyString2AttrReportImpl, kInvalidImpl, "Foreground glyph string 2"},
    {kFTGlyString3AttrBoss, AttrValueKind::kString, kFTGlyString3AttrReportImpl, kInvalidImpl, "Foreground glyph string 3"},
    {kFTGlysamesizeAttrBoss, AttrValueKind::kBool, kFTGlysamesizeAttrReportImpl, kInvalidImpl, "Foreground glyphs same size"},
    {kFTGlyFontsizeAttrBoss, AttrValueKind::kReal, kFTGlyFontsizeAttrReportImpl, kInvalidImpl, "Foreground glyph size"},
    {kFTGlyXscalAttrBoss, AttrValueKind::kReal, kFTGlyXscalAttrReportImpl, kInvalidImpl, "Foreground glyph horizontal scale"},
    {kFTGlyYscalAttrBoss, AttrValueKind::kReal, kFTGlyYscalAttrReportImpl, kInvalidImpl, "Foreground glyph vertical scale"},
    {kFTGlyXoffsetAttrBoss, AttrValueKind::kReal, kFTGlyXoffsetAttrReportImpl, kInvalidImpl, "Foreground glyph horizontal offset"},
    {kFTGlyYoffsetAttrBoss, AttrValueKind::kReal, kFTGlyYoffsetAttrReportImpl, kInvalidImpl, "Foreground glyph vertical offset"},
    {kFTGlyRorationAttrBoss, AttrValueKind::kReal, kFTGlyRorationAttrReportImpl, kInvalidImpl, "Foreground glyph rotation"},
    {kFTGlySkewAttrBoss, AttrValueKind::kReal, kFTGlySkewAttrReportImpl, kInvalidImpl, "Foreground glyph skew"},
    {kFTGlycolorUIDAttrBoss, AttrValueKind::kUID, kFTGlycolorUIDAttrReportImpl, kInvalidImpl, "Foreground glyph colour"},
    {kFTGlytintAttrBoss, AttrValueKind::kReal, kFTGlytintAttrReportImpl, kInvalidImpl, "Foreground glyph tint"},
    {kFTGlyFontUID1AttrBoss, AttrValueKind::kString, kFTGlyFontUID1AttrReportImpl, kInvalidImpl, "Foreground glyph font family 1"},
    {kFTGlyFontstyle1AttrBoss, AttrValueKind::kString, kFTGlyFontstyle1AttrReportImpl, kInvalidImpl, "Foreground glyph font style 1"},
    {kFTGlyFontUID2AttrBoss, AttrValueKind::kString, kFTGlyFontUID2AttrReportImpl, kInvalidImpl, "Foreground glyph font family 2"},
    {kFTGlyFontstyle2AttrBoss, AttrValueKind::kString, kFTGlyFontstyle2AttrReportImpl, kInvalidImpl, "Foreground glyph font style 2"},
    {kFTGlyFontUID3AttrBoss, AttrValueKind::kString, kFTGlyFontUID3AttrReportImpl, kInvalidImpl, "Foreground glyph font family 3"},
    {kFTGlyFontstyle3AttrBoss, AttrValueKind::kString, kFTGlyFontstyle3AttrReportImpl, kInvalidImpl, "Foreground glyph font style 3"},
    {kBGStrokesAdornmentBoss, AttrValueKind::kBool, kBGStrokesAttrReportImpl, kBGStrokesTAAdornmentImpl, "Background strokes"},
    {kBGStrokesColorAttrBoss, AttrValueKind::kUID, kBGStrokesColorAttrReportImpl, kInvalidImpl, "Background strokes colour"},
    {kBGStrokesTintAttrBoss, AttrValueKind::kReal, kBGStrokesTintAttrReportImpl, kInvalidImpl, "Background strokes tint"},
    {kBGStrokesWSAttrBoss, AttrValueKind::kString, kBGStrokesWSAttrReportImpl, kInvalidImpl, "Background strokes character"},
    {kFTStrokesAdornmentBoss, AttrValueKind::kBool, kFtStrokesAttrReportImpl, kFtStrokesTAAdornmentImpl, "Foreground strokes"},
    {kFTStrokesColorAttrBoss, AttrValueKind::kUID, kFtStrokesColorAttrReportImpl, kInvalidImpl, "Foreground strokes colour"},
    {kFTStrokesTintAttrBoss, AttrValueKind::kReal, kFtStrokesTintAttrReportImpl, kInvalidImpl, "Foreground strokes tint"},
    {kFTStrokesWSAttrBoss, AttrValueKind::kString, kFtStrokesWSAttrReportImpl, kInvalidImpl, "Foreground strokes character"},
    {kTestGGAdornmentBoss, AttrValueKind::kBool, kTestGGAttrReportImpl, kTestGGTAAdornmentImpl, "Test adornment"},
    {kTestUIDAttrBoss, AttrValueKind::kUID, kTestUIDReportImpl, kInvalidImpl, "Test adornment item"},
}};
// clang-format on

