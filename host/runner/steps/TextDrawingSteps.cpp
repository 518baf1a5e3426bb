// Steps for drawing text: the draw pass of a text frame's adornments.
#include "ItemNames.h"
#include "Scenario.h"
#include "TextDrawing.h"

namespace host::runner {
namespace {

const StepRegistration gDrawText(
    "draw-text", "draw-text FRAME  -- the text adornments of a frame's lines, drawn behind and over each line's text",
    [](StepContext& c, const std::vector<std::string>& a) {
        if (a.size() != 1) throw ScenarioError("usage: draw-text FRAME");
        for (const std::string& call : host::driver::DrawTextOfFrame(c.driver, ResolveItem(a[0]))) c.Print(call);
    });

}  // namespace
}  // namespace host::runner
