#pragma once
// Character classes of code points, as the Unicode character database gives them.
#include "host/base/WideString.h"

namespace UnicodeClass {
// White space: spaces of every width, tabs, line and paragraph separators, returns.
bool16 IsWhiteSpace(UTF32TextChar c);
}  // namespace UnicodeClass
