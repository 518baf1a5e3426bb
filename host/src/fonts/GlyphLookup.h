#pragma once
// What text drawing asks of the installed fonts: the font of a family and style, its PostScript name, the
// glyph of a character (cmap) and the character of a glyph.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "FontFile.h"
#include "host/base/Types.h"
#include "host/core/IPMUnknown.h"

namespace host::fonts {

// A count that changes whenever the installed fonts or the font substitutions change: what was set with the
// fonts before is set again.
std::uint64_t InstalledFontsChange();
// Counts a change of the fonts text is set with that is not the font folder's (the system fonts' configuration).
void CountInstalledFontsChange();
// The installed font (one reference); null when the family and style are not installed.
IPMUnknown* QueryInstalledFont(const std::string& family, const std::string& style);
// The font of text that names none (one reference); null when no font is installed.
IPMUnknown* QueryDefaultInstalledFont();
std::string PostScriptNameOf(const IPMUnknown* font);
std::string FamilyNameOf(const IPMUnknown* font);
// The face of an installed font (or font instance): null for anything else. Valid while the font is.
const FontFace* FaceOfFont(const IPMUnknown* font);
// The glyph the font's character map gives for the character; 0 when it has none.
uint16 GlyphOfCharacter(const IPMUnknown* font, char32_t c);
// The character the font's character map gives the glyph (the lowest one when several); 0 when none.
char32_t CharacterOfGlyph(const IPMUnknown* font, uint16 glyph);
// The glyph's outline as SVG path data at a font size of one unit, y down from the origin on the baseline
// (empty for a glyph that draws nothing); nullopt when the font is not installed or has no such glyph.
std::optional<std::string> GlyphPathOf(const IPMUnknown* font, uint16 glyph);
// The glyph's advance width at a font size of one unit; 0 when the font is not installed or has no such glyph.
double GlyphAdvanceOf(const IPMUnknown* font, uint16 glyph);
// How far the glyph's outline reaches below and above the baseline (up: positive) at a font size of one unit.
std::pair<double, double> GlyphInkHeightOf(const IPMUnknown* font, uint16 glyph);
// Text shaped with the installed font (see fonts::Shape); all zero for no font.
std::vector<ShapedCharacter> ShapeText(const IPMUnknown* font, std::u32string_view text, bool vertical);
// Where the installed font's glyph set upright down a vertical line has the top of its em box above its baseline,
// at a font size of one unit (see fonts::VerticalOrigin); 0.88 for no font.
double GlyphVerticalOriginOf(const IPMUnknown* font, uint16 glyph);
// The installed font's ascender and descender at a font size of one unit.
std::pair<double, double> AscenderAndDescenderOf(const IPMUnknown* font);
// What tells the installed font apart from every other (its file and place in it); empty for no font.
std::string FontKeyOf(const IPMUnknown* font);
// The same of a face.
std::string FontKeyOf(const FontFace& face);
// The file of the installed font and its place in it (0 unless the file is a collection); false for no font.
bool FontFileOf(const IPMUnknown* font, std::filesystem::path* file, int* indexInFile);
// The bytes of the installed font's file as they were read when it was installed, and its place in them; null
// for no font. Whoever draws with the font reads these, never the file again.
std::shared_ptr<const std::string> FontBytesOf(const IPMUnknown* font, int* indexInBytes);

}  // namespace host::fonts
