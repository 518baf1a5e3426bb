#include "Fonts.h"

#include "core/Application.h"
#include "fonts/FontArea.h"

namespace host::driver {
namespace {
host::fonts::FontArea& Area(Driver& driver) { return driver.App().Area<host::fonts::FontArea>(); }
}  // namespace

void SetFontFolder(Driver& driver, const std::filesystem::path& folder) { Area(driver).SetFolder(folder); }

std::filesystem::path FontFolder(Driver& driver) { return Area(driver).Folder(); }

std::vector<InstalledFont> InstalledFonts(Driver& driver)
{
    std::vector<InstalledFont> fonts;
    for (const auto& face : Area(driver).Faces()) fonts.push_back({face.family, face.style, face.postScriptName, face.file});
    return fonts;
}

std::vector<std::string> FontProblems(Driver& driver) { return Area(driver).Problems(); }

}  // namespace host::driver
