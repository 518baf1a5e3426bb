#pragma once
// The host's installed fonts: every font file in the font folder (and its sub-folders), read once when the
// folder is set. The folder is a driver setting; a host started with $GALLEYHOST_FONT_DIR set starts with it.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "FontFile.h"
#include "core/Application.h"

namespace host::fonts {

class FontArea final : public ApplicationArea {
public:
    explicit FontArea(Application& app);

    // Reads the fonts of a folder (an empty path: no fonts). A folder that does not exist is refused with a
    // HostError and the fonts stay as they were.
    void SetFolder(const std::filesystem::path& folder);
    const std::filesystem::path& Folder() const { return fFolder; }

    // Installed fonts in ascending order of family, then style.
    const std::vector<FontFace>& Faces() const { return fFaces; }
    std::vector<std::string> Families() const;
    // The face of that family and style; for a family the host does not have but has a substitute for, the
    // substitute's face of that style, else its Regular.
    const FontFace* Find(const std::string& family, const std::string& style) const;
    // The user's font substitution: text and drawing that name `missing` while no font of that family is
    // installed are shown in the installed family `family` (an empty `family` ends the substitution). A family
    // that is not installed is refused with a HostError and the substitutions stay as they were.
    void SetSubstitute(const std::string& missing, const std::string& family);
    const FontFace* FindPostScriptName(const std::string& postScriptName) const;
    // Files that were skipped and why (not a font, damaged, a second font of the same family and style; an entry
    // named as a font file that is a pipe, a device, a folder or a link to one).
    const std::vector<std::string>& Problems() const { return fProblems; }

private:
    std::filesystem::path fFolder;
    std::vector<FontFace> fFaces;
    std::vector<std::string> fProblems;
    std::map<std::string, std::string> fSubstitutes;
};

}  // namespace host::fonts
