#pragma once
// Drawing composed text: the draw style of text (attribute reports told), the runs of a composed line, and
// the pass that lets text adornments draw before and after a line's text.
#include <map>
#include <string>

#include "document/Document.h"
#include "host/core/InterfacePtr.h"
#include "text/TextFonts.h"

class IDrawingStyle;
class IGraphicsPort;

namespace host::doc {

// The complete draw style of the text at `index` of a story (one reference); null outside the text.
IDrawingStyle* QueryDrawingStyle(const Document& doc, UID story, int32 index);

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
