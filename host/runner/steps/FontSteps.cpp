// Steps for the host's fonts.
#include "Fonts.h"
#include "Scenario.h"

namespace host::runner {
namespace {

const StepRegistration gFonts(
    "fonts", "fonts FOLDER  -- install the fonts of a folder; lists them and the files skipped",
    [](StepContext& c, const std::vector<std::string>& a) {
        if (a.size() != 1) throw ScenarioError("usage: fonts FOLDER");
        host::driver::SetFontFolder(c.driver, c.Resolve(a[0]));
        for (const auto& font : host::driver::InstalledFonts(c.driver)) {
            c.Print("font " + font.family + " / " + font.style + " / " + font.postScriptName + " / " +
                    font.file.filename().string());
        }
        for (const auto& problem : host::driver::FontProblems(c.driver)) c.Print("skipped " + problem);
    });

}  // namespace
}  // namespace host::runner
