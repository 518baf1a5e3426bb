#pragma once
// Numbering styles as the host uses them inside: the numbers of numbered paragraphs, written in the styles offered
// (document/PageNumbers.h, below the styles, writes numbers in them and counts pages).
#include <string>

#include "document/Document.h"
#include "document/PageNumbers.h"

namespace host::styles {

// The list number of the paragraph holding `index`; empty when the paragraph is not numbered.
std::string ListNumberText(const doc::Document& doc, const doc::Record& story, int32 index);

}  // namespace host::styles
