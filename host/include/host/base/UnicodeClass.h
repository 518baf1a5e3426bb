#pragma once
// Unicode character classes by the Unicode Character Database.
#include "host/base/WideString.h"

class UnicodeClass {
public:
    // General category L (letters of every script, ideographs included).
    static bool16 IsLetter(UTF32TextChar c);
    // General category N: decimal digits, letter numbers and other numbers.
    static bool16 IsAnyNumber(UTF32TextChar c);
    // General category P.
    static bool16 IsPunctuation(UTF32TextChar c);
    // The White_Space property (blanks, tabs, line ends, U+3000, ...); U+0000 is not white space.
    static bool16 IsWhiteSpace(UTF32TextChar c);
    // A Han ideograph: the unified ideographs of every block (U+4E00..U+9FFF, the extensions) and the
    // compatibility ideographs.
    static bool16 IsCJKIdeograph(UTF32TextChar c);
};
