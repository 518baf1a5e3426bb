/*
 * Answers the driver's questions about the front document's index and numbering. Both index
 * listings walk the same lines from IndexLinesOf and differ in how they set them out: one as lines
 * for reading, the other as story text. The numbering calls check their page, story or index first
 * and throw HostDocError, then leave the wording to the host.
 */
#include "DocIndex.h"
#include "FrontDocument.h"

#include "document/Index.h"
#include "document/PageNumbers.h"
#include "host/document/IDataBase.h"
#include "host/document/ITextModel.h"
#include "host/document/Utils.h"
#include "host/styles/INumberConverter.h"
#include "styles/Numbering.h"

namespace host::driver {

using host::doc::Document;
using host::doc::HostDocError;

std::vector<std::string> IndexLines(Driver&)
{
    std::vector<std::string> lines;
    for (const auto& line : host::doc::IndexLinesOf(FrontDocument())) {
        // Levels count from 1: level 1 gives 2 * 0 = 0 blanks, level 3 gives 4.
        std::string text(static_cast<std::size_t>(2 * (line.level - 1)), ' ');
        text += line.text;
        if (!line.sortText.empty()) text += " [" + line.sortText + "]";
        std::string pages;
        for (const auto& p : line.pages) pages += (pages.empty() ? "" : "; ") + p;
        if (!pages.empty()) text += " " + pages;
        lines.push_back(std::move(text));
    }
    return lines;
}

std::string IndexStoryText(Driver& driver)
{
    if (!HasIndex(driver)) throw HostDocError("the document has no index");
    std::string text;
    for (const auto& line : host::doc::IndexLinesOf(FrontDocument())) {
        for (int32 level = 1; level < line.level; ++level) text += "\u3000";
        text += line.text;
        std::string pages;
        for (const auto& p : line.pages) pages += (pages.empty() ? "" : "\u3001") + p;
        if (!pages.empty()) text += "\u3000" + pages;
        text += '\r';
    }
    // Every line adds at least its return, so empty text means there was no line at all.
    if (text.empty()) throw HostDocError("the index has no topic");
    return text;
}

bool HasIndex(Driver&)
{
    const Document& doc = FrontDocument();
    // The root holds only the index's UID; the lookup gives null when no object has it.
    return doc.Get(doc.Root().Extra().index) != nullptr;
}

std::vector<std::string> NumberingStyles(Driver&) { return host::styles::NumberingStyleNames(); }

void SetPageNumbering(Driver&, const std::string& style)
{
    Utils<INumberingUtils> numbering;
    if (!numbering || numbering->SetPageNumbering(&FrontDocument(), PMString(style)) != kSuccess) {
        throw HostDocError("\"" + style + "\" is no numbering style offered");
    }
}

std::string PageNumber(Driver&, int32 page)
{
    const Document& doc = FrontDocument();
    if (page < 1 || page > host::doc::PageCount(doc)) throw HostDocError("the document has no page " + std::to_string(page));
    return host::doc::PageNumberText(doc, page);
}

std::string ListNumber(Driver&, UID story, int32 index)
{
    Document& doc = FrontDocument();
    const host::doc::Record* r = doc.Get(story);
    if (!r || r->kind != host::doc::Kind::Story) throw HostDocError("object " + std::to_string(story.Get()) + " is not a story");
    // The index must name a character that exists, so the position just after the last one is
    // refused, and so is any index into an empty story.
    if (index < 0 || index >= static_cast<int32>(r->Lists().text.size())) throw HostDocError("index " + std::to_string(index) + " is outside the story");
    return host::styles::ListNumberText(doc, *r, index);
}

}  // namespace host::driver
