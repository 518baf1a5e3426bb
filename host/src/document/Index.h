#pragma once
// The index of a document as data: page references, resolved page numbers, the index as a list of lines,
// and the checks a document file must pass.
#include <string>
#include <vector>

#include "Document.h"

namespace host::doc {

struct IndexReference {
    UID story;
    int32 start = 0;
    int32 end = 0;
};

// One topic of the index, in index order: its level, section, texts and the page numbers of its entries.
struct IndexLine {
    int32 level = 1;
    int32 section = 0;
    std::string text;
    std::string sortText;
    std::vector<std::string> pages;
};

// What a topic of this display text and sort text sorts by: the sort text (the display text when it is
// empty), decoded, with a-z folded to A-Z. Topics go in the order of this key, then of the unfolded sort
// text, then of the display text.
std::u32string TopicOrderKey(const std::string& text, const std::string& sortText);
// The page references of a page entry, by story in the document's story order, then in text order. Each
// story's references are read once and kept by entry while the story stays as it was.
std::vector<IndexReference> ReferencesOf(const Document& doc, UID entry);
// The page numbers of a page entry as its page range and the document's page numbering write them.
std::string ResolvePageNumbers(const Document& doc, UID entry);
std::vector<IndexLine> IndexLinesOf(const Document& doc);
// A record read from a document file: its index references are sound. Throws HostDocError.
void CheckIndexReferences(const Document& doc, UID uid, const Record& record);

}  // namespace host::doc
