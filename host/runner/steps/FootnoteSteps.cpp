// Steps for footnotes on the front document: make one, list a story's footnotes, set the separator of the
// footnote options. Frames are @NAME or UIDs; positions are text indices of the frame's story.
#include "Documents.h"
#include "Footnotes.h"
#include "Scenario.h"
#include "steps/ItemNames.h"
#include "steps/StepArgs.h"

namespace host::runner {
namespace {

const StepRegistration gFootnote("footnote", "footnote FRAME AT NOTE  -- a footnote whose reference goes at AT of the frame's story",
                                 [](StepContext& c, const Args& a) {
                                     RequireArgs(a, 3, 3, "footnote FRAME AT NOTE");
                                     host::driver::Documents docs(c.driver);
                                     host::driver::Footnotes notes(c.driver);
                                     // The frame, its story and the index are worked out before
                                     // Add runs, so a bad FRAME or a negative AT stops the step
                                     // with no footnote made. The lowest index taken is 0, whereas
                                     // the text-font step also lets -1 through.
                                     const UID made = notes.Add(docs.StoryOf(ResolveItem(a[0])), ParseAtLeast(a[1], 0, "text index"), a[2]);
                                     c.Print("footnote " + std::to_string(made.Get()) + " at " + a[1]);
                                 });

const StepRegistration gFootnotes("footnotes", "footnotes FRAME  -- the footnotes of the frame's story: reference and note",
                                  [](StepContext& c, const Args& a) {
                                      RequireArgs(a, 1, 1, "footnotes FRAME");
                                      host::driver::Documents docs(c.driver);
                                      host::driver::Footnotes notes(c.driver);
                                      // The list is fetched once and used for both the lines and
                                      // the total, so the two agree.
                                      const auto list = notes.Of(docs.StoryOf(ResolveItem(a[0])));
                                      // Visible writes returns, line feeds and tabs as escapes, so
                                      // a note of several paragraphs still takes one line. An
                                      // empty list prints no such line, just "0 footnote(s)".
                                      for (const auto& n : list) c.Print("footnote at " + std::to_string(n.reference) + ": \"" + Visible(n.note) + "\"");
                                      c.Print(std::to_string(list.size()) + " footnote(s)");
                                  });

const StepRegistration gSeparator("footnote-separator", "footnote-separator TEXT  -- the footnote options' separator (^t tab, ^m em space)",
                                  [](StepContext& c, const Args& a) {
                                      RequireArgs(a, 1, 1, "footnote-separator TEXT");
                                      // TEXT goes to the driver as typed: codes such as ^t are not
                                      // expanded here, and the printed line shows them in the same
                                      // form.
                                      host::driver::Footnotes(c.driver).SetSeparator(a[0]);
                                      c.Print("separator \"" + a[0] + "\"");
                                  });

}  // namespace
}  // namespace host::runner
