#include "Ruby.h"

#include "document/DocumentsArea.h"
#include "document/RubyStrand.h"
#include "attributes/AttrValue.h"
#include "document/StyleModel.h"

namespace host::driver {

std::vector<RubyRunInfo> RubyRuns(Driver&, UID story)
{
    const host::doc::Document* doc = host::doc::DocumentsArea::Get().Front();
    if (!doc) throw host::doc::HostDocError("no document is open");
    const host::doc::Record* r = doc->Get(story);
    if (!r || r->kind != host::doc::Kind::Story) throw host::doc::HostDocError("object " + std::to_string(story.Get()) + " is not a story");
    std::vector<RubyRunInfo> out;
    for (const auto& run : host::doc::RubyRunsOf(*doc, story)) {
        RubyRunInfo info{run.start, run.end, run.hasRuby, {}};
        if (run.hasRuby) {
            const auto value = host::styles::TextValue(*doc, *r, run.start, kTextAttrRubyStringBoss);
            const auto text = value ? value->AsString() : nullptr;
            if (text) info.rubyText = text->GetUTF8String();
        }
        out.push_back(std::move(info));
    }
    return out;
}

std::vector<std::string> DescribeRubyRuns(Driver& driver, UID story)
{
    std::vector<std::string> lines;
    for (const RubyRunInfo& run : RubyRuns(driver, story)) {
        const std::string range = std::to_string(run.start) + ".." + std::to_string(run.end);
        if (!run.hasRuby) {
            lines.push_back("plain " + range);
            continue;
        }
        std::string shown;
        for (char c : run.rubyText) {
            if (c == '\0') shown += "\\0";
            else shown.push_back(c);
        }
        lines.push_back("ruby " + range + " \"" + shown + "\"");
    }
    return lines;
}

}  // namespace host::driver
