#pragma once
// Reading the names of the fonts in an OpenType / TrueType file or collection.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace host::fonts {

struct FontFace {
    std::string family;          // typographic family (name 16), else the family (name 1); UTF-8
    std::string style;           // typographic style (name 17), else the style (name 2); "Regular" if absent
    std::string postScriptName;  // name 6; may be empty
    std::filesystem::path file;
    int indexInFile = 0;         // position of the font in a collection, 0 otherwise
};

struct FontFileContents {
    std::vector<FontFace> faces;
    std::string error;  // why the file could not be read; empty on success
};

// Reads every font of the file. A file that is not a font, is cut short or whose name table is damaged gives
// no faces and an error; nothing is guessed.
FontFileContents ReadFontFile(const std::filesystem::path& file);

// True for the extensions of the files the font manager reads (.ttf, .otf, .ttc, .otc; any case).
bool HasFontFileExtension(const std::filesystem::path& file);

}  // namespace host::fonts
