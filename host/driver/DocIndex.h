#pragma once
// The driver's view of the front document's index, and of numbering: the numbering styles offered, the
// document's page numbering and the numbers of pages and numbered paragraphs.
#include <string>
#include <vector>

#include "Driver.h"
#include "host/base/Types.h"

namespace host::driver {

// The index in index order, one topic a line: two blanks per level below the first, the text, the sort
// text in brackets when it has one, then the page numbers of its page entries:
//   "中文 [ZHONG1,04;WEN2,04] 1; 3"     "  文字 [WEN2,04;ZI4,06] 2"
// Empty when the document has no index.
std::vector<std::string> IndexLines(Driver& driver);
bool HasIndex(Driver& driver);
// The index as the host sets it in a story: one paragraph a topic in index order, a full-width space per level
// below the first, the text, then a full-width space and the page numbers joined by "、" ("龙井　二、三");
// paragraphs end in a return. Throws HostDocError when the document has no index or the index no topic.
std::string IndexStoryText(Driver& driver);

std::vector<std::string> NumberingStyles(Driver& driver);
// Sets the front document's page numbering style with the host's command; throws for a style not offered.
void SetPageNumbering(Driver& driver, const std::string& style);
// The page number of page `page` (1-based, through the document) as the document writes it.
std::string PageNumber(Driver& driver, int32 page);
// The list number of the paragraph holding `index` ("" when it is not numbered).
std::string ListNumber(Driver& driver, UID story, int32 index);

}  // namespace host::driver
