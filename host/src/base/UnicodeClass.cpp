#include "host/base/UnicodeClass.h"

#include <unicode/uchar.h>

bool16 UnicodeClass::IsWhiteSpace(UTF32TextChar c) { return u_isUWhiteSpace(static_cast<UChar32>(c.GetValue())) ? kTrue : kFalse; }
