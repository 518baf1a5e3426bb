#pragma once
// Drawing composed text: the draw style of text (attribute reports told), the runs of a composed line, and
// the pass that lets text adornments draw before and after a line's text.
#include "Document.h"

class IDrawingStyle;
class IGraphicsPort;

namespace host::doc {

// The complete draw style of the text at `index` of a story (one reference); null outside the text.
IDrawingStyle* QueryDrawingStyle(const Document& doc, UID story, int32 index);

// Lets the text adornments of every run of the line draw into the port: with `after` false those whose
// priority is negative (they draw behind the text), with `after` true the others, each run's in ascending
// order of priority.
void DrawLineAdornments(const Document& doc, UID story, const ComposedLine& line, IGraphicsPort* port, bool after);

}  // namespace host::doc
