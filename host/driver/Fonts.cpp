#include "Fonts.h"

#include "core/Application.h"
#include "fonts/DocumentFonts.h"
#include "fonts/FontArea.h"
#include "fonts/SystemFonts.h"

#include <stdexcept>

namespace host::driver {
namespace {
host::fonts::FontArea& Area(Driver& driver) { return driver.App().Area<host::fonts::FontArea>(); }
}  // namespace

void SetFontFolder(Driver& driver, const std::filesystem::path& folder) { Area(driver).SetFolder(folder); }

std::filesystem::path FontFolder(Driver& driver) { return Area(driver).Folder(); }

void SetFontFolderLimits(Driver& driver, std::size_t faces, std::uint64_t bytes) { Area(driver).SetLimits({faces, bytes}); }

void SetFontSubstitute(Driver& driver, const std::string& missing, const std::string& family)
{
    Area(driver).SetSubstitute(missing, family);
}

void SetSystemFontConfiguration(Driver&, const std::filesystem::path& file) { host::fonts::SetSystemFontConfiguration(file); }

std::vector<InstalledFont> InstalledFonts(Driver& driver)
{
    std::vector<InstalledFont> fonts;
    for (const auto& face : Area(driver).Faces()) fonts.push_back({face.family, face.style, face.postScriptName, face.file});
    return fonts;
}

std::vector<std::string> FontProblems(Driver& driver) { return Area(driver).Problems(); }

UID AddDocumentFontFamily(Driver&, const std::string& family)
{
    if (family.empty()) throw std::runtime_error("a font family needs a name");
    const UID made = host::fonts::AddFontFamilyToFrontDocument(family);
    if (!made.IsValid()) throw std::runtime_error("no document is open");
    return made;
}

}  // namespace host::driver
