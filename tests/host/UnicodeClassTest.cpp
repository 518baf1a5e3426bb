// Character classes as the text tools use them.
#include <gtest/gtest.h>

#include "host/base/UnicodeClass.h"

namespace {

// Each row goes through all four class queries, so a character fails the test both when its own
// class is missed and when a second class claims it as well.
TEST(UnicodeClassTest, ClassesOfCharactersTheTextToolsMeet)
{
    struct Case {
        uint32_t c;
        bool letter, number, punctuation, space;
    };
    // At most one flag is true per row. Roman numeral U+2167 must count as a number and not a
    // letter, tab and carriage return as space, and NUL and '+' as none of the four.
    const Case cases[] = {
        {'a', true, false, false, false},     {0x4E2D, true, false, false, false},  // 中
        {0x01D0, true, false, false, false},  // ǐ
        {'7', false, true, false, false},     {0x2167, false, true, false, false},  // Ⅷ
        {0xFF13, false, true, false, false},  // fullwidth 3
        {0x3002, false, false, true, false},  {',', false, false, true, false},     // 。
        {' ', false, false, false, true},     {0x3000, false, false, false, true},  // ideographic space
        {'\t', false, false, false, true},    {'\r', false, false, false, true},
        {0x0000, false, false, false, false}, {'+', false, false, false, false},
    };
    for (const Case& c : cases) {
        // Comparing with 0 first lets any nonzero answer match true, which as an integer equals
        // only 1. A failure prints the code point in hex, so '7' shows as 37.
        EXPECT_EQ(UnicodeClass::IsLetter(c.c) != 0, c.letter) << std::hex << c.c;
        EXPECT_EQ(UnicodeClass::IsAnyNumber(c.c) != 0, c.number) << std::hex << c.c;
        EXPECT_EQ(UnicodeClass::IsPunctuation(c.c) != 0, c.punctuation) << std::hex << c.c;
        EXPECT_EQ(UnicodeClass::IsWhiteSpace(c.c) != 0, c.space) << std::hex << c.c;
    }
}

}  // namespace
