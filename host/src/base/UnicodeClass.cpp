#include "host/base/UnicodeClass.h"

#include <unicode/uchar.h>

namespace UnicodeClass {

bool16 IsWhiteSpace(UTF32TextChar c)
{
    return c.GetValue() <= 0x10FFFF && u_isUWhiteSpace(static_cast<UChar32>(c.GetValue())) ? kTrue : kFalse;
}

}  // namespace UnicodeClass
