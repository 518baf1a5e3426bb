#include "host/base/UnicodeClass.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

bool16 UnicodeClass::IsWhiteSpace(UTF32TextChar c) { return u_isUWhiteSpace(static_cast<UChar32>(c.GetValue())) ? kTrue : kFalse; }

bool16 UnicodeClass::IsCJKIdeograph(UTF32TextChar c)
{
    const auto cp = static_cast<UChar32>(c.GetValue());
    UErrorCode status = U_ZERO_ERROR;
    return u_hasBinaryProperty(cp, UCHAR_IDEOGRAPHIC) && uscript_getScript(cp, &status) == USCRIPT_HAN ? kTrue : kFalse;
}
