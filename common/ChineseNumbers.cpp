#include "common/ChineseNumbers.h"

#include <cstdio>

const std::string ChineseDigits[10] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
const std::string ChineseUnits[10] = {"", "十", "百", "千", "万", "十", "百", "千", "亿", "十"};
const std::string ChineseFinancialDigits[10] = {"〇", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
const std::string ChineseFinancialUnits[10] = {"", "拾", "佰", "仟", "萬", "拾", "佰", "仟", "亿", "拾"};

namespace {

// Positions where a leading 1 is left out: 10 is 十, 100000 is 十万, 1000000000 is 十亿.
constexpr unsigned kLeadingOneSilent = (1u << 1) | (1u << 5) | (1u << 9);

std::string Format(int32 value, const std::string (&digits)[10], const std::string (&units)[10])
{
    if (value == 0) return digits[0];

    // The decimal text; the sign is taken off the text, never by negating the value (INT32_MIN has no
    // positive counterpart in 32 bits).
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    std::string_view text(buffer);
    std::string out;
    if (text.front() == '-') {
        out = "负";
        text.remove_prefix(1);
    }

    const int count = static_cast<int>(text.size());
    auto digitAt = [&](int position) { return position < count ? text[count - 1 - position] - '0' : 0; };
    bool zeroPending = false;
    for (int j = 0; j < count; ++j) {
        const int position = count - 1 - j;
        const int d = text[j] - '0';
        if (j == 0 && d == 1 && (kLeadingOneSilent & (1u << position))) {
            out += units[position];
        } else if (d == 0) {
            zeroPending = true;
            if (position == 8) out += units[8];
            // The ten-thousands unit stands for its whole group: it is written for a zero here only when
            // the group has a non-zero digit above it (100000000 is 一亿, 50001000 is 五千万零一千).
            if (position == 4 && (digitAt(5) || digitAt(6) || digitAt(7))) out += units[4];
        } else {
            if (zeroPending) out += digits[0];
            out += digits[d];
            out += units[position];
            zeroPending = false;
        }
    }
    return out;
}

}  // namespace

std::string FormatChineseNumber(int32 value) { return Format(value, ChineseDigits, ChineseUnits); }

std::string FormatChineseFinancialNumber(int32 value)
{
    return Format(value, ChineseFinancialDigits, ChineseFinancialUnits);
}

void ChineseNumberToWideString(int32 value, WideString* out)
{
    if (out) *out = WideString(std::string_view(FormatChineseNumber(value)));
}

void ChineseFinancialNumberToWideString(int32 value, WideString* out)
{
    if (out) *out = WideString(std::string_view(FormatChineseFinancialNumber(value)));
}
