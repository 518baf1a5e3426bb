#pragma once
// The system fonts that stand in for the installed ones: a character that no installed font has is set and drawn
// in the font the system's font configuration gives for it.
#include <cstdint>
#include <filesystem>
#include <string>

#include "FontFile.h"

namespace host::fonts {

// The system font fontconfig prefers among those that have the character: for an East Asian wide character or one
// of the Chinese and Japanese scripts, the one it prefers for text of the language (Simplified Chinese unless the
// text says otherwise: a Simplified Chinese face comes first, for Traditional Chinese a Traditional one); for any
// other (Latin, and punctuation of Latin's width), the one it prefers for text of no language. Opened as a face: its file kept open through the checking file opener, within the cap of a font file,
// and each of its tables read when shaping or drawing first needs it (ReadFontFaceOnDemand; the same face for every
// character it is chosen for). Null when no system font has the character or its file cannot be read. A face
// handed out stays valid for as long as the program runs.
const FontFace* SystemFaceFor(char32_t c, Language language = 0);
// fontconfig's name of the language (its `lang` property): "zh-cn" for Simplified Chinese, "zh-tw" for Traditional;
// empty for kAnyLanguage.
std::string FontconfigLanguage(Language language);

// The faces that stand in for the characters a text's font lacks (a system face, the host's default font) are
// numbered, so that a composed line names the face that draws such a character: StandInNumber gives the face (or
// any copy of it) its number, 1 and up, the same each time; 0 for none, or past 65,535 faces. StandInFace is the
// face of a number it gave (a copy kept for as long as the program runs), null for any other.
std::uint16_t StandInNumber(const FontFace* face);
const FontFace* StandInFace(std::uint16_t number);

// The font configuration the system fonts are chosen by: the fontconfig configuration file `file` (such as one
// that names a folder of known fonts), or with an empty path the system's own. The fonts chosen and read before
// are forgotten, and text set with the fonts is set again. Throws HostError when the file cannot be read as a
// configuration, leaving the configuration as it was.
void SetSystemFontConfiguration(const std::filesystem::path& file);

}  // namespace host::fonts
