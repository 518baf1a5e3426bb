#pragma once
// Numbering styles as the host uses them inside: the styles offered and numbers written in them.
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
// The list number of the paragraph holding `index`; empty when the paragraph is not numbered.
std::string ListNumberText(const doc::Document& doc, const doc::Record& story, int32 index);

}  // namespace host::styles
