#pragma once
// The driver's part for text drawing: the draw pass of a text frame's adornments into a recording port.
#include <string>
#include <vector>

#include "Driver.h"
#include "host/base/UIDRef.h"

namespace host::driver {

// Draws every composed line of the frame's text (a text frame or its text container, front document): per
// line the adornments behind the text, a line "text <first index> <last index>", the adornments over it.
// One line per port call ("gsave", "setrgbcolor 0 0 0", "settint 0.5", "selectfont kai_strokes_1 12 0 0 12",
// "show 10 20 glyph 37", ...). Throws when the item is no text frame of the front document.
std::vector<std::string> DrawTextOfFrame(Driver& driver, UID frame);

}  // namespace host::driver
