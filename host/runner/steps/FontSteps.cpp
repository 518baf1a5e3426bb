// Steps for the host's fonts.
#include "Documents.h"
#include "Fonts.h"
#include "Scenario.h"
#include "Styles.h"
#include "steps/ItemNames.h"
#include "steps/StepArgs.h"
#include "host/base/WideString.h"

namespace host::runner {
namespace {

// The folder is handed to the driver first, and the two lists are then read back from the driver,
// not from the folder on disk.
const StepRegistration gFonts(
    "fonts", "fonts FOLDER  -- install the fonts of a folder; lists them and the files skipped",
    [](StepContext& c, const std::vector<std::string>& a) {
        if (a.size() != 1) throw ScenarioError("usage: fonts FOLDER");
        host::driver::SetFontFolder(c.driver, c.Resolve(a[0]));
        // Names come from the files: each is printed escaped, so that one line is one font.
        for (const auto& font : host::driver::InstalledFonts(c.driver)) {
            c.Print("font " + host::unicode::EscapedText(font.family) + " / " + host::unicode::EscapedText(font.style) + " / " + host::unicode::EscapedText(font.postScriptName) +
                    " / " + host::unicode::EscapedText(font.file.filename().string()));
        }
        // Problems are printed as ordinary lines rather than thrown, so a folder holding an
        // unusable file still completes the step.
        for (const auto& problem : host::driver::FontProblems(c.driver)) c.Print("skipped " + host::unicode::EscapedText(problem));
    });

const StepRegistration gFontSubstitute(
    "font-substitute", "font-substitute MISSING FAMILY  -- show the installed FAMILY where a family the host lacks is named",
    [](StepContext& c, const std::vector<std::string>& a) {
        if (a.size() != 2) throw ScenarioError("usage: font-substitute MISSING FAMILY");
        host::driver::SetFontSubstitute(c.driver, a[0], a[1]);
        // The printed order is the reverse of the typed one: "font-substitute Foo Bar" prints
        // "font Bar for Foo".
        c.Print("font " + a[1] + " for " + a[0]);
    });

UID StoryOf(StepContext& c, const std::string& frame) { return host::driver::Documents(c.driver).StoryOf(ResolveItem(frame)); }

const StepRegistration gTextFont(
    "text-font", "text-font FRAME START END FAMILY [STYLE]  -- set text in a font family (and style, else Regular)",
    [](StepContext& c, const Args& a) {
        RequireArgs(a, 4, 5, "text-font FRAME START END FAMILY [STYLE]");
        // Both indices may go down to -1. A smaller value, a fraction or other text stops the step
        // here, before the next line can add a family to the document.
        const int32 start = ParseAtLeast(a[1], -1, "text index"), end = ParseAtLeast(a[2], -1, "text index");
        // The font-family attribute takes the UID of a family in the document, not a name, so the
        // name is turned into a UID and written out in decimal.
        const UID family = host::driver::AddDocumentFontFamily(c.driver, a[3]);
        host::driver::Styles styles(c.driver);
        styles.SetLocal(StoryOf(c, a[0]), start, end, "font-family", std::to_string(family.Get()));
        // Without STYLE, "Regular" is set outright, so that the text does not keep the style name
        // it had with its former family.
        styles.SetLocal(StoryOf(c, a[0]), start, end, "font-style", a.size() > 4 ? a[4] : "Regular");
        c.Print("font " + a[3] + (a.size() > 4 ? " / " + a[4] : "") + " on " + std::to_string(start) + ".." + std::to_string(end));
    });

}  // namespace
}  // namespace host::runner
