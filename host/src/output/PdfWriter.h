#pragma once
// The pages of a document as a PDF file, drawn through cairo.
#include <optional>
#include <string>

#include "document/Document.h"

namespace host::doc {

// Every page of the document in spread order, each the size of its page: the page items of visible layers
// with their fills and strokes, placed pictures (PNG and JPEG), what page-item and text adornments draw, and
// the composed text of frames in its fill colour, set in the fonts its attributes name. Fonts are embedded as
// subsets that map their glyphs back to the text, so that the text can be searched and copied. Nullopt when
// cairo fails to write the file.
std::optional<std::string> WritePdf(const Document& doc);

}  // namespace host::doc
