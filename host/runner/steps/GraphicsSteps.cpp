// Steps for the drawing tools: the visible area of the front view, the active layer, chosen path points
// and the page-item adornments' drawing.
#include <string>

#include "Documents.h"
#include "Drawing.h"
#include "Scenario.h"
#include "steps/StepArgs.h"

namespace host::runner {
namespace {

const StepRegistration gVisibleArea("visible-area", "visible-area X Y W H  -- the pasteboard area the front view shows",
                                    [](StepContext& c, const Args& a) {
                                        if (a.size() != 4) throw ScenarioError("usage: visible-area X Y W H");
                                        // ParseNumber takes fractions and negative values, so the
                                        // area may start left of or above the origin.
                                        const double x = ParseNumber(a[0]), y = ParseNumber(a[1]);
                                        // The step takes a width and a height while the rectangle
                                        // is built from two corners: "visible-area 10 20 300 200"
                                        // gives PMRect(10, 20, 310, 220).
                                        host::driver::Documents(c.driver).SetVisibleArea(PMRect(x, y, x + ParseNumber(a[2]), y + ParseNumber(a[3])));
                                        c.Print("visible area set");
                                    });

const StepRegistration gActiveLayer("active-layer", "active-layer NAME  -- make a layer of the front document active",
                                    [](StepContext& c, const Args& a) {
                                        if (a.size() != 1) throw ScenarioError("usage: active-layer NAME");
                                        // The confirmation follows the driver call, so it is not
                                        // printed when that call throws.
                                        host::driver::SetActiveLayer(c.driver, a[0]);
                                        c.Print("active layer " + a[0]);
                                    });

const StepRegistration gSelectPoints("select-points", "select-points UID PATH POINT...  -- choose anchor points of page items",
                                     [](StepContext& c, const Args& a) {
                                         // Arguments come in threes, one point each: six of them
                                         // choose two points. The empty list needs its own test
                                         // because 0 % 3 is 0 and would pass the second one.
                                         if (a.empty() || a.size() % 3 != 0) throw ScenarioError("usage: select-points UID PATH POINT...");
                                         std::vector<host::driver::PathPointChoice> points;
                                         for (std::size_t i = 0; i < a.size(); i += 3) {
                                             // The item must be written as a number here. An @NAME
                                             // is not looked up and fails in ParseWhole as "not a
                                             // whole number".
                                             points.push_back({UID(static_cast<uint32>(ParseWhole(a[i]))), ParseWhole(a[i + 1]), ParseWhole(a[i + 2])});
                                         }
                                         // The points are gathered first and handed over in one
                                         // call, so a bad number in a later triple stops the step
                                         // before the selection is touched.
                                         host::driver::SelectPathPoints(c.driver, points);
                                         c.Print("selected " + std::to_string(points.size()) + " point(s)");
                                     });

const StepRegistration gAdornments("adornments", "adornments  -- draw the front document's page-item adornments, one call a line",
                                   [](StepContext& c, const Args& a) {
                                       if (!a.empty()) throw ScenarioError("usage: adornments");
                                       const auto calls = host::driver::DrawAdornments(c.driver);
                                       for (const auto& call : calls) c.Print(call);
                                       // Drawing nothing gets a line of its own, so that the
                                       // output tells an empty result from a step that was not
                                       // run.
                                       if (calls.empty()) c.Print("nothing drawn");
                                   });

}  // namespace
}  // namespace host::runner
