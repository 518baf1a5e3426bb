// Steps that show ruby runs, the index and numbering of the front document: frames are @NAME or UIDs.
#include "Documents.h"
#include "DocIndex.h"
#include "Ruby.h"
#include "Scenario.h"
#include "steps/ItemNames.h"
#include "steps/StepArgs.h"

namespace host::runner {
namespace {

// Shared by the steps here that take a FRAME. ResolveItem runs first and throws ScenarioError when
// the text is neither an @NAME nor a number, so the driver is not asked for a story in that case.
UID StoryOf(StepContext& c, const std::string& frame) { return host::driver::Documents(c.driver).StoryOf(ResolveItem(frame)); }

const StepRegistration gRubyRuns("ruby-runs", "ruby-runs FRAME  -- the runs of the story's ruby strand",
                                 [](StepContext& c, const Args& a) {
                                     RequireArgs(a, 1, 1, "ruby-runs FRAME");
                                     const auto lines = host::driver::DescribeRubyRuns(c.driver, StoryOf(c, a[0]));
                                     // An empty description is reported as a line of output and
                                     // not as an error, so a scenario can check that a story has
                                     // no ruby.
                                     if (lines.empty()) c.Print("no ruby strand");
                                     for (const auto& line : lines) c.Print(line);
                                 });

const StepRegistration gIndex("index", "index  -- the front document's index, one topic a line", [](StepContext& c, const Args& a) {
    RequireArgs(a, 0, 0, "index");
    // The step does not return here: after "no index" the lines are still asked for and the total
    // is still printed, so the output ends with the topic count in either case.
    if (!host::driver::HasIndex(c.driver)) c.Print("no index");
    const auto lines = host::driver::IndexLines(c.driver);
    for (const auto& line : lines) c.Print(line);
    c.Print(std::to_string(lines.size()) + " topic(s)");
});

const StepRegistration gStyles("numbering-styles", "numbering-styles  -- the numbering styles offered",
                               [](StepContext& c, const Args& a) {
                                   RequireArgs(a, 0, 0, "numbering-styles");
                                   // Names are printed in quotes so that spaces at their ends can
                                   // be seen. An empty list prints nothing at all.
                                   for (const auto& name : host::driver::NumberingStyles(c.driver)) c.Print("style \"" + name + "\"");
                               });

const StepRegistration gPageNumbering("page-numbering", "page-numbering STYLE  -- the front document's page numbering style",
                                      [](StepContext& c, const Args& a) {
                                          RequireArgs(a, 1, 1, "page-numbering STYLE");
                                          // STYLE is passed on as typed, with no check here
                                          // against the names that numbering-styles lists.
                                          host::driver::SetPageNumbering(c.driver, a[0]);
                                          c.Print("page numbering \"" + a[0] + "\"");
                                      });

const StepRegistration gPageNumber("page-number", "page-number PAGE  -- the number a page shows (pages counted from 1)",
                                   [](StepContext& c, const Args& a) {
                                       RequireArgs(a, 1, 1, "page-number PAGE");
                                       // The page asked for and the number shown are separate
                                       // values: the first is parsed to an int32 for the driver,
                                       // the second comes back as text and is printed unchanged. A
                                       // negative or fractional PAGE is refused before the driver
                                       // is called.
                                       c.Print("page " + a[0] + ": " + host::driver::PageNumber(c.driver, ParseAtLeast(a[0], 0, "number")));
                                   });

const StepRegistration gListNumber("list-number", "list-number FRAME INDEX  -- the number of the paragraph holding INDEX",
                                   [](StepContext& c, const Args& a) {
                                       RequireArgs(a, 2, 2, "list-number FRAME INDEX");
                                       // INDEX may be any text index from 0 up, not just the start
                                       // of a paragraph. The result is text, and an empty one
                                       // means there is no number to show, so it is printed as
                                       // "none" to keep the line readable.
                                       const std::string n = host::driver::ListNumber(c.driver, StoryOf(c, a[0]), ParseAtLeast(a[1], 0, "number"));
                                       c.Print("list number at " + a[1] + ": " + (n.empty() ? "none" : n));
                                   });

}  // namespace
}  // namespace host::runner
