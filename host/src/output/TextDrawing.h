#pragma once
// Drawing composed text: the draw style of text (attribute reports told), the runs of a composed line, and
// the pass that lets text adornments draw before and after a line's text.
#include <array>
#include <compare>
#include <map>
#include <string>

#include "document/Document.h"
#include "fonts/FontFile.h"
#include "host/core/InterfacePtr.h"

class IDrawingStyle;
class IGraphicsPort;

namespace host::doc {

// The complete draw style of the text at `index` of a story (one reference); null outside the text.
IDrawingStyle* QueryDrawingStyle(const Document& doc, UID story, int32 index);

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

// The draw styles of the sets of attribute values of a story's text, each made once while the story is drawn.
class DrawStyles {
public:
    DrawStyles(const Document& doc, UID story);
    ~DrawStyles();
    DrawStyles(const DrawStyles&) = delete;
    DrawStyles& operator=(const DrawStyles&) = delete;
    UID Story() const { return fStory; }
    // The draw style of the values (one reference); null when none can be made.
    IDrawingStyle* Of(const styles::AttrValues& values);
    // Whether text of [from, to) of the story has a text adornment. The run of text found without one last is
    // kept, so that the lines of a long run each cost a comparison.
    bool Adorned(int32 from, int32 to);

private:
    const Document& fDoc;
    UID fStory;
    std::map<styles::AttrValues, InterfacePtr<IPMUnknown>> fKnown;
    int32 fPlainFrom = 0, fPlainUntil = 0;  // text known to have no adornment
};

// Lets the text adornments of every run of a line of the story of `styles` draw: into `behind` those whose
// priority is negative (they draw behind the text), into `over` the others, each run's in ascending order of
// priority. A line whose runs have no adornment costs no glyph lookup.
void DrawLineAdornments(const Document& doc, const ComposedLine& line, IGraphicsPort* behind, IGraphicsPort* over, DrawStyles& styles);

}  // namespace host::doc
