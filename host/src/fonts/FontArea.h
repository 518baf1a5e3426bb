#pragma once
// The host's installed fonts: every font file in the font folder (and its sub-folders), read once when the
// folder is set. The folder is a driver setting; a host started with $GALLEYHOST_FONT_DIR set starts with it.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FontFile.h"
#include "core/Application.h"

namespace host::fonts {

// What a font folder installs at most: fonts (a collection counts each of its fonts) and bytes of font files (each
// installed file is held in memory whole). Files are installed in the order of their paths; the file that would
// pass either limit and every font file after it are skipped, each named with the limit.
struct FontFolderLimits {
    std::size_t faces = 65536;
    std::uint64_t bytes = 4ull << 30;
};

class FontArea final : public ApplicationArea {
public:
    explicit FontArea(Application& app);

    // Reads the fonts of a folder (an empty path: no fonts), within the limits. A folder that does not exist is
    // refused with a HostError and the fonts stay as they were.
    void SetFolder(const std::filesystem::path& folder);
    const std::filesystem::path& Folder() const { return fFolder; }
    // The limits of the folders installed from now on.
    void SetLimits(const FontFolderLimits& limits) { fLimits = limits; }

    // Installed fonts in ascending order of family, then style.
    const std::vector<FontFace>& Faces() const { return fFaces; }
    // Their families in ascending order.
    const std::vector<std::string>& Families() const { return fFamilies; }
    bool HasFamily(const std::string& family) const;
    // The face of that family and style; for a family the host does not have but has a substitute for, the
    // substitute's face of that style, else its Regular.
    const FontFace* Find(const std::string& family, const std::string& style) const;
    // The user's font substitution: text and drawing that name `missing` while no font of that family is
    // installed are shown in the installed family `family` (an empty `family` ends the substitution). A family
    // that is not installed is refused with a HostError and the substitutions stay as they were.
    void SetSubstitute(const std::string& missing, const std::string& family);
    const FontFace* FindPostScriptName(const std::string& postScriptName) const;
    // Files that were skipped and why (not a font, damaged, a second font of the same family and style, past the
    // folder's limits; an entry named as a font file that is a pipe, a device, a folder or a link to one).
    const std::vector<std::string>& Problems() const { return fProblems; }

private:
    std::filesystem::path fFolder;
    FontFolderLimits fLimits;
    std::vector<FontFace> fFaces;
    std::vector<std::string> fFamilies;
    std::vector<std::uint32_t> fByPostScriptName;  // places in fFaces, by PostScript name, then place
    std::vector<std::string> fProblems;
    std::map<std::string, std::string> fSubstitutes;
};

}  // namespace host::fonts
