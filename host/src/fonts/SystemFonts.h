#pragma once
// The system fonts that stand in for the installed ones: a character that no installed font has is set and drawn
// in the font the system's font configuration gives for it.
#include <filesystem>
#include <optional>

#include "FontFile.h"

namespace host::fonts {

struct SystemFontFile {
    std::filesystem::path file;
    int index = 0;  // the face's place in the file
};

// The system font fontconfig matches best for the character, if it has the character; kept per character.
std::optional<SystemFontFile> SystemFontFileFor(char32_t c);
// That font read as a face (the same for every character it is chosen for); null when there is none or its file
// cannot be read.
const FontFace* SystemFaceFor(char32_t c);

}  // namespace host::fonts
