/*
 * Answers yes-or-no questions about a character by asking ICU: the general-category tests share
 * one mask helper, while white space and ideographs use ICU's own properties.
 */
#include "host/base/UnicodeClass.h"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

namespace {

UChar32 Code(UTF32TextChar c) { return static_cast<UChar32>(c.GetValue()); }

bool16 InCategories(UTF32TextChar c, uint32_t mask) { return (U_GET_GC_MASK(Code(c)) & mask) != 0 ? kTrue : kFalse; }

}  // namespace

bool16 UnicodeClass::IsLetter(UTF32TextChar c) { return InCategories(c, U_GC_L_MASK); }

bool16 UnicodeClass::IsAnyNumber(UTF32TextChar c) { return InCategories(c, U_GC_N_MASK); }

bool16 UnicodeClass::IsPunctuation(UTF32TextChar c) { return InCategories(c, U_GC_P_MASK); }

bool16 UnicodeClass::IsWhiteSpace(UTF32TextChar c) { return u_isUWhiteSpace(Code(c)) ? kTrue : kFalse; }

bool16 UnicodeClass::IsCJKIdeograph(UTF32TextChar c)
{
    // Both tests are needed: the ideographic property also covers Tangut, and the Han script also
    // covers radicals such as U+2E80.
    UErrorCode status = U_ZERO_ERROR;
    return u_hasBinaryProperty(Code(c), UCHAR_IDEOGRAPHIC) && uscript_getScript(Code(c), &status) == USCRIPT_HAN ? kTrue
                                                                                                                : kFalse;
}
