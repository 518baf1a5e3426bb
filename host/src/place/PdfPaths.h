#pragma once
// Glyph outlines as PDF path operators.
#include <optional>
#include <string>

#include "host/base/PMMatrix.h"

namespace host::doc {

// SVG path data (absolute M, L, Q, C and Z, as the font manager writes glyph outlines) as PDF path operators
// (m, l, c, h), each point mapped by `toPage`; a quadratic curve becomes the cubic that draws it. Nullopt for
// data in any other form.
std::optional<std::string> PdfPathOf(const std::string& svgPathData, const PMMatrix& toPage);

}  // namespace host::doc
