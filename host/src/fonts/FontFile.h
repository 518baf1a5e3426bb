#pragma once
// Reading OpenType / TrueType files and collections: the fonts' names and outlines through FreeType, their
// character maps, metrics and shaping through HarfBuzz. An installed font file is read once, through the checking
// file opener, into bytes the program holds: FreeType, HarfBuzz and the PDF writer all read those bytes, never the
// file again, so that a file changed or replaced after it was read (cut short, a pipe, a device) changes nothing.
// A system font that stands in for characters is opened through the same opener and kept open instead: each of
// its tables is read when a reader first needs it, so that setting text reads its character map and metrics
// alone, and its outlines are read when a glyph is drawn or embedded.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct FT_LibraryRec_;
struct FT_FaceRec_;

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
    // one font of a collection was asked for, that font's tables alone as a font file of their own. Null for a
    // face read from its open file as it is asked for (ReadFontFaceOnDemand).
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

// The font at `index` of the file (a collection, or a single font at 0) kept open and read as it is asked for: its
// table directory and names now, each other table when a reader first asks for it (HarfBuzz its character map and
// metrics, FreeType and the PDF writer its outlines). A file whose directory does not hold together (a table past
// its end), that is not an OpenType or TrueType font or has no family name gives no face and an error.
FontFileContents ReadFontFaceOnDemand(const std::filesystem::path& file, int index);
// How many bytes of the face's file have been read so far: all of them for a face read whole.
std::uint64_t BytesReadOf(const FontFace& face);

// A FreeType face of `face` made with `library`, over the bytes it was read into or the file it reads as asked
// for; the face holds what it reads from until FT_Done_Face. Null when it cannot be opened.
FT_FaceRec_* OpenFreeTypeFace(const FontFace& face, FT_LibraryRec_* library);

// True for the extensions of the files the font manager reads (.ttf, .otf, .ttc, .otc; any case).
bool HasFontFileExtension(const std::filesystem::path& file);

// Every character of the face's Unicode character map with its glyph, listed from the map when first asked and
// shared by the copies of the face (lookups of a character go to the map itself: NominalGlyph); empty without a
// Unicode character map or when the face's bytes cannot be read.
std::shared_ptr<const CharacterMap> CharactersOf(const FontFace& face);
// The glyph the face's character map gives the character; 0 when it has none.
std::uint16_t NominalGlyph(const FontFace& face, char32_t c);
// The glyph the face's character map gives the character followed by the variation selector `selector` (its
// format-14 subtable: a sequence with a glyph of its own, or one that takes the character's own glyph); 0 when the
// map has no such sequence.
std::uint16_t VariationGlyph(const FontFace& face, char32_t c, char32_t selector);
// The character the face's character map gives the glyph (the lowest one when several); 0 when none does.
char32_t CharacterOfGlyph(const FontFace& face, std::uint16_t glyph);
// Whether the character is a variation selector (U+FE00..U+FE0F, U+E0100..U+E01EF, and Mongolian's U+180B..U+180D
// and U+180F): it picks the glyph of the character before it and draws nothing itself.
inline bool IsVariationSelector(char32_t c)
{
    return c >= 0x180B && ((c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xE0100 && c <= 0xE01EF) || c <= 0x180D || c == 0x180F);
}

// A glyph's outline as SVG path data at a font size of one unit: x to the right and y down from the glyph's
// origin on the baseline. An empty string for a glyph that draws nothing (a space); nullopt when the face has
// no such glyph or its file can no longer be read.
std::optional<std::string> GlyphPath(const FontFace& face, std::uint16_t glyph);
// A glyph's advance width at a font size of one unit (its horizontal metrics); 0 when the face has no such glyph.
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
// The language text is set in, as a number: 0 is Simplified Chinese (zh-Hans), what text is set in unless it says
// otherwise; other languages are numbered as they are first named, each tag as BCP 47 compares tags (whatever the
// case of its letters: "zh-hant" is "zh-Hant"), with no limit but the program's memory. kAnyLanguage names none.
using Language = std::uint32_t;
inline constexpr Language kAnyLanguage = 0xFFFFFFFF;
// The language of a BCP 47 tag ("zh-Hant", "en"); an empty tag or "zh-Hans" (in any case) is 0.
Language LanguageOf(std::string_view tag);
// Its tag, its subtags in the case BCP 47 writes them ("zh-Hant", "zh-TW", "en"): "zh-Hans" for 0.
std::string LanguageTag(Language language);
// Whether text of the language sets ，。、：；！？ centred in their em boxes, across and down a vertical line, rather
// than in a corner: Traditional Chinese (its script Hant; without a script, the regions TW, HK and MO).
bool CentresMarks(Language language);

// Shapes text with the face in a language (its forms for that language; punctuation and other characters of no
// script of their own are shaped as Han, so that a Chinese face gives its Chinese forms): across (its kerning) or,
// with `vertical`, down a vertical line (its vertical forms and vertical advances). One entry per character of
// `text`; the shaping of a text is kept. A variation selector takes no glyph and no advance, and the character
// before it the glyph of the sequence where the face maps it. All zero when the face's file can no longer be read.
std::vector<ShapedCharacter> Shape(const FontFace& face, std::u32string_view text, bool vertical, Language language = 0);
// The same into `shaped`, whose room is kept: shaping a kept text allocates nothing.
void Shape(const FontFace& face, std::u32string_view text, bool vertical, std::vector<ShapedCharacter>& shaped, Language language = 0);
// The character shaped alone (as Shape shapes a text of that one character), kept per character once shaped
// whatever the face's kept texts are (unless the face keeps no shapings at all): a Chinese text sets each
// ideograph alone, and its thousands of them are looked up in a table rather than shaped over and over. Other
// languages than Simplified Chinese are shaped as a text of one character.
ShapedCharacter ShapeAlone(const FontFace& face, char32_t c, bool vertical, Language language = 0);
// Whether the face has vertical forms of its own (a `vert` or `vrt2` feature). Shaping down a vertical line gives a
// face without them the vertical presentation forms (U+FE10..) it has, as HarfBuzz does.
bool HasVerticalFeature(const FontFace& face);
// Where a glyph set upright down a vertical line has its em box: how far the box's top lies above the glyph's
// baseline, at a font size of one unit (its vertical origin: the face's VORG, else its vmtx top side bearing over
// the outline; without either, the top of the face's ideographic em box, from BASE, else OS/2).
double VerticalOrigin(const FontFace& face, std::uint16_t glyph);
// The face's typographic ascender and descender (OS/2, as FreeType reads it; below the baseline: negative), else
// those of its horizontal header, at a font size of one unit: for a CJK font the top and bottom of its em box.
std::pair<double, double> AscenderAndDescender(const FontFace& face);

}  // namespace host::fonts
