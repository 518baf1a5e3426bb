#pragma once
// Driver API of the host's fonts: which folder the font manager reads, and what it found there.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Driver.h"
#include "host/core/IDs.h"

namespace host::driver {

// Installs the fonts of a folder (replacing those installed before); an empty path installs none. Throws when
// the folder does not exist, leaving the fonts as they were.
void SetFontFolder(Driver& driver, const std::filesystem::path& folder);
std::filesystem::path FontFolder(Driver& driver);
// What the folders installed from now on install at most: fonts (a collection counts each of its fonts) and bytes
// of font files; the file that would pass a limit and every font file after it are skipped, each named among the
// problems. The host's own limits are 65,536 fonts and 4 GiB.
void SetFontFolderLimits(Driver& driver, std::size_t faces, std::uint64_t bytes);
// Shows the installed family `family` wherever text or drawing names `missing` while the host has no font of
// that family (an empty `family` ends it). Throws when `family` is not installed, changing nothing.
void SetFontSubstitute(Driver& driver, const std::string& missing, const std::string& family);

// Chooses the system fonts (those that set and draw what no installed font has) by the fontconfig configuration
// file `file`, such as one that names a folder of known fonts; an empty path goes back to the system's own.
// Throws when the file cannot be read as a configuration, changing nothing.
void SetSystemFontConfiguration(Driver& driver, const std::filesystem::path& file);

struct InstalledFont {
    std::string family, style, postScriptName;
    std::filesystem::path file;
};
// Every installed font, in ascending order of family and style.
std::vector<InstalledFont> InstalledFonts(Driver& driver);
// Files of the folder that were skipped, each with the reason.
std::vector<std::string> FontProblems(Driver& driver);

// The front document's font family of that name (made, as one command, when it has none): the UID that the
// text's "font-family" attribute takes. The family need not be installed. Throws when no document is open
// or the name is empty.
UID AddDocumentFontFamily(Driver& driver, const std::string& family);

}  // namespace host::driver
