#pragma once
// Drawing composed text: the draw style of text (attribute reports told), the runs of a composed line, and
// the pass that lets text adornments draw before and after a line's text.
#include <map>
#include <string>

#include "Document.h"
#include "host/core/InterfacePtr.h"

class IDrawingStyle;
class IGraphicsPort;

namespace host::doc {

// The complete draw style of the text at `index` of a story (one reference); null outside the text.
IDrawingStyle* QueryDrawingStyle(const Document& doc, UID story, int32 index);

// The installed font that the attributes of the text at `index` name (their family and style; the host's
// default font where they name no family, as for the draw style) and the text's glyph matrix (point size,
// scales and skew, at a font size of one unit); no font when the host does not have it. `family` is the
// font's family, else the family the attributes name (empty: none). Fonts are kept per set of attribute values.
struct TextFont {
    InterfacePtr<IPMUnknown> font;
    PMMatrix matrix;
    std::string family;
};
class TextFonts {
public:
    TextFonts(const Document& doc, const Record& story) : fDoc(doc), fStory(story) {}
    const TextFont& At(int32 index);

private:
    const Document& fDoc;
    const Record& fStory;
    std::map<std::map<uint32, std::string>, TextFont> fKnown;
};

// Lets the text adornments of every run of the line draw into the port: with `after` false those whose
// priority is negative (they draw behind the text), with `after` true the others, each run's in ascending
// order of priority.
void DrawLineAdornments(const Document& doc, UID story, const ComposedLine& line, IGraphicsPort* port, bool after);

}  // namespace host::doc
