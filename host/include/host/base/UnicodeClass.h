#pragma once
// Unicode character classes as the host's text code asks for them.
#include "host/base/WideString.h"

namespace UnicodeClass {
// Unicode's White_Space property: space, tab, line and paragraph separators, no-break and ideographic spaces...
bool16 IsWhiteSpace(UTF32TextChar c);
// A Han ideograph: the unified ideographs of every block (U+4E00..U+9FFF, the extensions) and the
// compatibility ideographs.
bool16 IsCJKIdeograph(UTF32TextChar c);
}  // namespace UnicodeClass
