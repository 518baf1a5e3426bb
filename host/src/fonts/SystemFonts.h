#pragma once
// The system fonts that stand in for the installed ones: a character that no installed font has is set and drawn
// in the font the system's font configuration gives for it.
#include <filesystem>

#include "FontFile.h"

namespace host::fonts {

// The system font fontconfig matches best for the character, if it has the character, read as a face: its file
// read once, through the checking file opener and within the cap of a font file, into the bytes that shaping and
// drawing both use (the same face for every character it is chosen for). Null when no system font has the
// character or its file cannot be read. A face handed out stays valid for as long as the program runs.
const FontFace* SystemFaceFor(char32_t c);

// The font configuration the system fonts are chosen by: the fontconfig configuration file `file` (such as one
// that names a folder of known fonts), or with an empty path the system's own. The fonts chosen and read before
// are forgotten, and text set with the fonts is set again. Throws HostError when the file cannot be read as a
// configuration, leaving the configuration as it was.
void SetSystemFontConfiguration(const std::filesystem::path& file);

}  // namespace host::fonts
