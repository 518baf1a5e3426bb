#pragma once
// Reading the names of the fonts in an OpenType / TrueType file or collection.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace host::fonts {

struct FontFace {
    std::string family;          // typographic family (name 16), else the family (name 1); UTF-8
    std::string style;           // typographic style (name 17), else the style (name 2); "Regular" if absent
    std::string postScriptName;  // name 6; may be empty
    std::string fullName;        // name 4; may be empty
    // The character map (cmap: Unicode to glyph ID), shared by the copies of the face; empty without a
    // Unicode subtable of format 4 or 12.
    std::shared_ptr<const std::map<char32_t, std::uint16_t>> characters;
    std::filesystem::path file;
    int indexInFile = 0;         // position of the font in a collection, 0 otherwise
};

struct FontFileContents {
    std::vector<FontFace> faces;
    std::string error;  // why the file could not be read; empty on success
};

// Reads every font of the file: its names and its character map. A file that is not a font, is cut short or
// whose name or cmap table is damaged gives no faces and an error; nothing is guessed.
FontFileContents ReadFontFile(const std::filesystem::path& file);

// True for the extensions of the files the font manager reads (.ttf, .otf, .ttc, .otc; any case).
bool HasFontFileExtension(const std::filesystem::path& file);

}  // namespace host::fonts
