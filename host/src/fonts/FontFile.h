#pragma once
// Reading OpenType / TrueType files and collections through FreeType: the fonts' names, character maps and
// glyph outlines. A font file is read once, through the checking file opener, into bytes the program holds:
// FreeType, HarfBuzz and the PDF writer all read those bytes, never the file again, so that a file changed or
// replaced after it was read (cut short, a pipe, a device) changes nothing.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host::fonts {

class GlyphSource;

struct FontFace {
    std::string family;          // typographic family (name 16), else the family (name 1); UTF-8
    std::string style;           // typographic style (name 17), else the style (name 2); "Regular" if absent
    std::string postScriptName;  // name 6; may be empty
    std::string fullName;        // name 4; may be empty
    std::filesystem::path file;
    int indexInFile = 0;         // position of the font in a collection, 0 otherwise
    // The file as it was read, shared by every face of the file and their copies: the whole file, or where only
    // one font of a collection was asked for, that font's tables alone as a font file of their own.
    std::shared_ptr<const std::string> bytes;
    int indexInBytes = 0;        // position of the font in `bytes`: indexInFile, or 0 for a font read alone
    // Where the face's character map, outlines and shapings come from, each read from `bytes` when first asked
    // (a face that is never used costs its names alone); shared by the copies of the face.
    std::shared_ptr<GlyphSource> glyphs;
};

using CharacterMap = std::map<char32_t, std::uint16_t>;

struct FontFileContents {
    std::vector<FontFace> faces;
    std::string error;  // why the file could not be read; empty on success
};

// Reads every font of the file: its names (its character map, outlines and shapings are read from the file's
// bytes when first asked). A file that is not a font, is cut short or whose name table is damaged gives no faces
// and an error; nothing is guessed.
// With `onlyFace`, only the font at that place of a collection is read (the others give no faces), and of the
// file only its tables where they are fewer bytes than the file: the fonts of a collection share some tables and
// keep others each to itself.
FontFileContents ReadFontFile(const std::filesystem::path& file, std::optional<int> onlyFace = std::nullopt);

// True for the extensions of the files the font manager reads (.ttf, .otf, .ttc, .otc; any case).
bool HasFontFileExtension(const std::filesystem::path& file);

// The face's Unicode character map (character to glyph ID), read when first asked and shared by the copies of
// the face; empty without a Unicode character map or when the face's bytes cannot be read.
std::shared_ptr<const CharacterMap> CharactersOf(const FontFace& face);
// The glyph the face's character map gives the character; 0 when it has none.
std::uint16_t NominalGlyph(const FontFace& face, char32_t c);

// A glyph's outline as SVG path data at a font size of one unit: x to the right and y down from the glyph's
// origin on the baseline. An empty string for a glyph that draws nothing (a space); nullopt when the face has
// no such glyph or its file can no longer be read.
std::optional<std::string> GlyphPath(const FontFace& face, std::uint16_t glyph);
// A glyph's advance width at a font size of one unit; 0 when the face has no such glyph.
double GlyphAdvance(const FontFace& face, std::uint16_t glyph);
// How far a glyph's outline reaches below and above the baseline (up: positive) at a font size of one unit;
// {0, 0} when the face has no such glyph or it draws nothing.
std::pair<double, double> GlyphInkHeight(const FontFace& face, std::uint16_t glyph);

// One character of shaped text: the glyph the face sets it with (0: the face has none for it) and its advance
// along the text at a font size of one unit, the kerning with the character after it included. Characters
// that the face sets as one glyph (two dashes as one rule) share its advance: the first takes the glyph, the
// others are `joined` to it and draw nothing. A character that the face sets in several glyphs takes its own
// glyph from the character map and that glyph's advance.
struct ShapedCharacter {
    std::uint16_t glyph = 0;
    double advance = 0;
    bool joined = false;
};
// Shapes text with the face as Chinese (language zh-Hans: the face's Chinese forms): across (its kerning) or,
// with `vertical`, down a vertical line (its vertical forms and vertical advances). One entry per character of
// `text`; the shaping of a text is kept. All zero when the face's file can no longer be read.
std::vector<ShapedCharacter> Shape(const FontFace& face, std::u32string_view text, bool vertical);
// The same into `shaped`, whose room is kept: shaping a kept text allocates nothing.
void Shape(const FontFace& face, std::u32string_view text, bool vertical, std::vector<ShapedCharacter>& shaped);
// The character shaped alone (as Shape shapes a text of that one character), kept per character once shaped
// whatever the face's kept texts are (unless the face keeps no shapings at all): a Chinese text sets each
// ideograph alone, and its thousands of them are looked up in a table rather than shaped over and over.
ShapedCharacter ShapeAlone(const FontFace& face, char32_t c, bool vertical);
// Where a glyph set upright down a vertical line has its em box: how far the box's top lies above the glyph's
// baseline, at a font size of one unit (its vertical origin: the face's VORG, else its vmtx top side bearing over
// the outline; without either, the top of the face's ideographic em box, from BASE, else OS/2).
double VerticalOrigin(const FontFace& face, std::uint16_t glyph);
// The face's typographic ascender and descender (OS/2; below the baseline: negative), else those of its
// horizontal header, at a font size of one unit: for a CJK font the top and bottom of its em box.
std::pair<double, double> AscenderAndDescender(const FontFace& face);

}  // namespace host::fonts
