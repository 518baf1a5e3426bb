#pragma once
// The fonts text is set and drawn with: the font the attributes of a run name, its glyph matrix, language and
// uprightness (TextFonts, read per run), and the one decision of the face and glyph a character is drawn with
// (GlyphToDraw), which the composer makes and every output reads.
#include <array>
#include <compare>
#include <map>
#include <string>
#include <utility>

#include "document/Document.h"
#include "fonts/FontFile.h"
#include "host/core/InterfacePtr.h"

namespace host::doc {

// The installed font that the attributes of the text at `index` name (their family and style; the host's
// default font where they name no family, as for the draw style) and the text's glyph matrix (point size,
// scales and skew, at a font size of one unit); no font when the host does not have it. `family` is the
// font's family, else the family the attributes name (empty: none). Fonts are kept per set of attribute values,
// and the last one asked for over the run of equal attributes it was found in, so that reading a line character
// by character resolves the attributes once per run.
struct TextFont {
    InterfacePtr<IPMUnknown> font;
    PMMatrix matrix;
    std::string family;
    fonts::Language language = 0;  // the text's "language" attribute (none: Simplified Chinese)
    bool upright = false;          // the text's "vertical" attribute: set upright in vertical text
    bool centredMarks = false;     // its language centres ，。、：；！？ (fonts::CentresMarks)
};
class TextFonts {
public:
    // What one TextFont stands for: a set of attribute values (whoever tells runs apart by their TextFont, as the
    // page does their colours), or only the font and sizes they name (the composer, which asks for the font alone
    // of every run of a story whose runs may all differ, as ruby over every character makes them).
    enum class Keep { PerAttributes, PerFont };
    TextFonts(const Document& doc, const Record& story, Keep keep = Keep::PerAttributes) : fDoc(doc), fStory(story), fKeep(keep) {}
    const TextFont& At(int32 index) { return fLast && index >= fFrom && index < fUntil ? *fLast : Find(index); }

private:
    const TextFont& Find(int32 index);

    // The family and style named, the point size, horizontal and vertical scales and skew, the language and
    // uprightness.
    struct FontKey {
        std::string family, style;
        std::array<double, 4> sizes;
        fonts::Language language;
        bool upright;
        auto operator<=>(const FontKey&) const = default;
    };
    const Document& fDoc;
    const Record& fStory;
    Keep fKeep;
    std::map<styles::AttrValues, TextFont> fKnown;
    std::map<FontKey, TextFont> fByFont;
    const TextFont* fLast = nullptr;
    int32 fFrom = 0, fUntil = 0;  // where fLast holds
};

// The family and style that text with these attribute values names (an empty family when it names none).
std::pair<std::string, std::string> NamedFamilyAndStyle(const Document& doc, const styles::AttrValues& values);
// The real value of the attribute `cls` among the values; `fallback` where they hold none.
double RealValue(const styles::AttrValues& values, ClassID cls, double fallback);
// The matrix of a glyph at a font size of one unit: the point size, scales and skew.
PMMatrix GlyphMatrixOf(double pointSize, double xScale, double yScale, double skew);

// The face and glyph a character is drawn with: the installed font's (`font`, with its face) or a face that stood
// in for it (`font` null); no face where none was chosen and the font lacks the character.
struct GlyphToDraw {
    const IPMUnknown* font = nullptr;
    const fonts::FontFace* face = nullptr;
    uint16 glyph = 0;
};
// The one place that reads what the composer set for a character in the installed font `font` (ComposedGlyph's `glyph`, `standIn` and
// `standInGlyph`) into the face and glyph every output draws: the font's glyph where it set one, else the glyph of
// the face that stood in for the font; where it set neither (ruby, a number drawn in a line's place), the glyph the
// font's character map gives the character.
GlyphToDraw GlyphOf(const IPMUnknown* font, char32_t c, uint16 glyph, uint16 standIn, uint16 standInGlyph);

}  // namespace host::doc
