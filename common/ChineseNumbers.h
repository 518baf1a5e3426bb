#pragma once
// Chinese numerals of a 32-bit integer, in the ordinary digits (一二三, units 十百千万亿) or the financial
// digits (壹贰叁, units 拾佰仟萬亿), as UTF-8 or as a WideString. Every int32 is accepted; a negative value
// is written with 负 in front. Used for paragraph and list numbers and for the part numbers of tables.
#include <string>

#include "host/base/Types.h"
#include "host/base/WideString.h"

// The numeral tables of the toolbox, defined once for the whole plug-in. Digit tables are indexed by the
// digit (0-9), unit tables by the digit's decimal position (0 units ... 9 thousand-millions).
extern const std::string ChineseDigits[10];
extern const std::string ChineseUnits[10];
extern const std::string ChineseFinancialDigits[10];
extern const std::string ChineseFinancialUnits[10];

std::string FormatChineseNumber(int32 value);
std::string FormatChineseFinancialNumber(int32 value);

// Replace the contents of `out` (nothing happens when it is null).
void ChineseNumberToWideString(int32 value, WideString* out);
void ChineseFinancialNumberToWideString(int32 value, WideString* out);
