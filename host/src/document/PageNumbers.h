#pragma once
// Numbers written in the numbering styles the host and the plug-ins offer, and pages counted through a document:
// ordinals from 1 over the pages of its spreads in order (master spreads are not counted), the page that shows a
// text index and its number as the document's page numbering writes it.
#include <optional>
#include <string>
#include <vector>

#include "document/Document.h"

namespace host::styles {

inline constexpr const char* kArabicNumberingName = "1, 2, 3, 4";

// The names of the styles offered: the host's own first, then the plug-ins' in load order.
std::vector<std::string> NumberingStyleNames();
// A number in the named style; nullopt when no style of that name is offered.
std::optional<std::string> FormatInStyle(const std::string& style, int32 number);
// The same, written in the host's own style when the named one is not offered (or the name is empty).
std::string FormatOrArabic(const std::string& style, int32 number);

}  // namespace host::styles

namespace host::doc {

int32 PageCount(const Document& doc);
// The ordinal of a page of the document's spreads; 0 for any other object.
int32 PageOrdinal(const Document& doc, UID page);
// The ordinal of the page showing the character at `index` of a story's main thread: the page of its
// composed line's frame that holds the line's start. 0 for text not composed (overset) or on a master.
int32 PageOfTextIndex(const Document& doc, UID story, int32 index);
// The ordinal of the page nearest to a point in the inner coordinates of a text container (the page a line
// starting there is on); 0 for a container on a master spread or gone.
int32 PageAt(const Document& doc, UID container, const PMPoint& inner);
// A page ordinal written in the document's page numbering style.
std::string PageNumberText(const Document& doc, int32 ordinal);
// What a page-number marker composed at that point shows.
std::u32string PageNumberAt(const Document& doc, UID container, const PMPoint& inner);
// Whether a story holds page-number markers.
inline bool PageNumbersIn(const Record& story) { return story.Lists().text.Counts().pages > 0; }

}  // namespace host::doc
