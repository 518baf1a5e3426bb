#pragma once
#include <string>

#include "document/Document.h"

namespace host::doc {
// An SVG picture of the document's spreads: pages, page items of visible layers (paths with fill and
// stroke, groups, text frames with their composed text, the items anchored in text where their characters are
// composed — after the text of their frame, and not at all when their character is overset), in pasteboard
// coordinates.
std::string RenderSvg(const Document& doc);
// A number as SVG attributes take it (three decimals at most, no trailing zeros) and text escaped for XML.
std::string SvgNumber(double v);
std::string SvgEscape(const std::string& text);
// A colour of components 0..1 (clamped) as "#RRGGBB".
std::string SvgColour(double r, double g, double b);
}  // namespace host::doc
