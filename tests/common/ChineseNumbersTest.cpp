// Chinese numerals in both digit sets.
#include <gtest/gtest.h>

#include <climits>

#include "common/ChineseNumbers.h"

namespace {

// Checks the number formatters against a table that gives each value in ordinary and in financial
// digits, then the variants that write into a WideString. Many cases aim at zeros: a gap inside a
// number gets one zero sign however long it is, and zeros at the end get none.
struct NumeralCase {
    int32 value;
    const char* ordinary;
    const char* financial;
};

// A leading ten drops its one (15 is 十五), but a ten after a higher digit keeps it (110 is 一百一十).
// INT32_MIN is included because its magnitude, 2147483648, does not fit in an int32.
const NumeralCase kNumeralCases[] = {
    {0, "零", "〇"},
    {1, "一", "壹"},
    {10, "十", "拾"},
    {15, "十五", "拾伍"},
    {20, "二十", "贰拾"},
    {101, "一百零一", "壹佰〇壹"},
    {110, "一百一十", "壹佰壹拾"},
    {1001, "一千零一", "壹仟〇壹"},
    {1010, "一千零一十", "壹仟〇壹拾"},
    {10000, "一万", "壹萬"},
    {10010, "一万零一十", "壹萬〇壹拾"},
    {100000, "十万", "拾萬"},
    {100005, "十万零五", "拾萬〇伍"},
    {110000, "十一万", "拾壹萬"},
    {1200000, "一百二十万", "壹佰贰拾萬"},
    {10000000, "一千万", "壹仟萬"},
    {50001000, "五千万零一千", "伍仟萬〇壹仟"},
    {12345678, "一千二百三十四万五千六百七十八", "壹仟贰佰叁拾肆萬伍仟陆佰柒拾捌"},
    // The ten-thousands unit only where its group holds a digit.
    {100000000, "一亿", "壹亿"},
    {100000001, "一亿零一", "壹亿〇壹"},
    {100010000, "一亿零一万", "壹亿〇壹萬"},
    {1000000000, "十亿", "拾亿"},
    {1050000000, "十亿零五千万", "拾亿〇伍仟萬"},
    {2000000000, "二十亿", "贰拾亿"},
    {2147483647, "二十一亿四千七百四十八万三千六百四十七", "贰拾壹亿肆仟柒佰肆拾捌萬叁仟陆佰肆拾柒"},
    {-5, "负五", "负伍"},
    {-10, "负十", "负拾"},
    {INT32_MIN, "负二十一亿四千七百四十八万三千六百四十八", "负贰拾壹亿肆仟柒佰肆拾捌萬叁仟陆佰肆拾捌"},
};

TEST(ChineseNumbers, FormatsBothDigitSets)
{
    for (const NumeralCase& c : kNumeralCases) {
        // Adds the value to a failure message, as the cases share the same two checks.
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatChineseNumber(c.value), c.ordinary);
        EXPECT_EQ(FormatChineseFinancialNumber(c.value), c.financial);
    }
}

TEST(ChineseNumbers, WideStringFormsReplaceTheOldContents)
{
    WideString out("old text");
    ChineseNumberToWideString(-10, &out);
    EXPECT_EQ(out, WideString(U"负十"));
    ChineseFinancialNumberToWideString(101, &out);
    EXPECT_EQ(out, WideString(U"壹佰〇壹"));
    ChineseNumberToWideString(7, nullptr);  // no target: nothing to write, no crash
}

}  // namespace
