// Steps for footnotes on the front document: make one, list a story's footnotes, set the separator of the
// footnote options. Frames are @NAME or UIDs; positions are text indices of the frame's story.
#include "Documents.h"
#include "Footnotes.h"
#include "Scenario.h"
#include "steps/ItemNames.h"

namespace host::runner {
namespace {

using Args = std::vector<std::string>;

int32 Index(const std::string& text)
{
    std::size_t used = 0;
    long v = 0;
    try {
        v = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || v < 0 || v > 0x7FFFFFFF) throw ScenarioError("not a text index: \"" + text + "\"");
    return static_cast<int32>(v);
}

void Require(const Args& a, std::size_t min, std::size_t max, const char* usage)
{
    if (a.size() < min || a.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

std::string Visible(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        if (ch == '\r') out += "\\r";
        else if (ch == '\t') out += "\\t";
        else out.push_back(ch);
    }
    return out;
}

const StepRegistration gFootnote("footnote", "footnote FRAME AT NOTE  -- a footnote whose reference goes at AT of the frame's story",
                                 [](StepContext& c, const Args& a) {
                                     Require(a, 3, 3, "footnote FRAME AT NOTE");
                                     host::driver::Documents docs(c.driver);
                                     host::driver::Footnotes notes(c.driver);
                                     const UID made = notes.Add(docs.StoryOf(ResolveItem(a[0])), Index(a[1]), a[2]);
                                     c.Print("footnote " + std::to_string(made.Get()) + " at " + a[1]);
                                 });

const StepRegistration gFootnotes("footnotes", "footnotes FRAME  -- the footnotes of the frame's story: reference and note",
                                  [](StepContext& c, const Args& a) {
                                      Require(a, 1, 1, "footnotes FRAME");
                                      host::driver::Documents docs(c.driver);
                                      host::driver::Footnotes notes(c.driver);
                                      const auto list = notes.Of(docs.StoryOf(ResolveItem(a[0])));
                                      for (const auto& n : list) c.Print("footnote at " + std::to_string(n.reference) + ": \"" + Visible(n.note) + "\"");
                                      c.Print(std::to_string(list.size()) + " footnote(s)");
                                  });

const StepRegistration gSeparator("footnote-separator", "footnote-separator TEXT  -- the footnote options' separator (^t tab, ^m em space)",
                                  [](StepContext& c, const Args& a) {
                                      Require(a, 1, 1, "footnote-separator TEXT");
                                      host::driver::Footnotes(c.driver).SetSeparator(a[0]);
                                      c.Print("separator \"" + a[0] + "\"");
                                  });

}  // namespace
}  // namespace host::runner
