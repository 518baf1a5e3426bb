#include "Footnotes.h"

#include "FrontDocument.h"

namespace host::driver {

using host::doc::Document;
using host::doc::HostDocError;

namespace {

const host::doc::Record& StoryRecord(const Document& doc, UID story)
{
    const host::doc::Record* r = doc.Get(story);
    if (!r || r->kind != host::doc::Kind::Story) throw HostDocError("object " + std::to_string(story.Get()) + " is not a story");
    return *r;
}

}  // namespace

UID Footnotes::Add(UID story, int32 at, const std::string& note)
{
    Document& doc = FrontDocument();
    const host::doc::Record& r = StoryRecord(doc, story);
    if (at < 0 || at >= doc.MainLength(r)) throw HostDocError("a footnote's reference goes into the story's main text");
    const std::u32string text = host::unicode::DecodeUTF8(note);
    if (text.find(U'\u0004') != std::u32string::npos) throw HostDocError("a note holds no footnote references");
    // Made on a copy of the state, so that a failure leaves the document as it was.
    const host::doc::State before = doc.Snapshot();
    UID made;
    ErrorCode err = doc.InsertText(story, at, U"\u0004");
    if (err == kSuccess) err = doc.CreateFootnote(story, at, &made);
    int32 start = 0, end = 0;
    if (err == kSuccess && doc.FootnoteThread(made, &start, &end) && !text.empty()) err = doc.InsertText(story, end - 1, text);
    if (err != kSuccess) {
        doc.Restore(before);
        throw HostDocError("the footnote cannot be made there");
    }
    return made;
}

std::vector<FootnoteInfo> Footnotes::Of(UID story) const
{
    const Document& doc = FrontDocument();
    const host::doc::Record& r = StoryRecord(doc, story);
    const auto prefix = static_cast<int32>(doc.FootnoteSeparatorText().size()) + 1;
    std::vector<FootnoteInfo> out;
    for (UID note : doc.FootnotesOf(story)) {
        FootnoteInfo info;
        info.footnote = note;
        info.reference = doc.FootnoteReference(note);
        doc.FootnoteThread(note, &info.threadStart, &info.threadEnd);
        const int32 from = std::min(info.threadStart + prefix, info.threadEnd - 1);
        info.note = host::unicode::EncodeUTF8(r.Lists().text.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(info.threadEnd - 1 - from)));
        out.push_back(std::move(info));
    }
    return out;
}

void Footnotes::SetSeparator(const std::string& separator)
{
    Document& doc = FrontDocument();
    const std::u32string text = host::unicode::DecodeUTF8(separator);
    if (text.find_first_of(U"\r\n\u0004") != std::u32string::npos) throw HostDocError("a separator is one line of text");
    doc.Edit(doc.GetRootUID()).EditExtra().footnoteSeparator = text;
}

}  // namespace host::driver
