/*
 * Counts, formats, parses and translates text held as UTF-8 bytes. The two parsers follow the same
 * steps and report failure as 0 plus an optional flag, so only the flag tells a real 0 from bad
 * text. Translation goes through one function pointer shared by all strings, and does nothing
 * until one is set.
 */
#include "host/base/PMString.h"

#include <charconv>
#include <cstdio>

#include "host/base/WideString.h"

namespace {
host::StringTranslator gTranslator = nullptr;
}

void host::SetStringTranslator(StringTranslator translator) { gTranslator = translator; }

PMString::PMString(const WideString& text) : fText(text.GetUTF8String()) {}

int32 PMString::CharCount() const
{
    int32 count = 0;
    // Skips continuation bytes (10xxxxxx), so "é", two bytes, counts as 1.
    for (char c : fText) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

void PMString::AppendNumber(double number, int32 decimals)
{
    char buffer[64];
    if (decimals < 0) {
        // As few digits as tell the number apart: 1 for 1.0, 0.1 for 0.1.
        const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
        if (ec == std::errc()) fText.append(buffer, end);
        return;
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, number);
    fText += buffer;
}

int32 PMString::GetAsNumber(bool16* error) const
{
    int32 value = 0;
    const char* first = fText.data();
    const char* last = first + fText.size();
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    // from_chars accepts no leading plus sign.
    if (first < last && *first == '+') ++first;
    auto [ptr, ec] = std::from_chars(first, last, value);
    // The whole text must be used up: "12pt" fails, and so does "3000000000", which overflows
    // int32.
    const bool ok = first < last && ec == std::errc() && ptr == last;
    if (error) *error = ok ? kFalse : kTrue;
    return ok ? value : 0;
}

double PMString::GetAsDouble(bool16* error) const
{
    double value = 0.0;
    const char* first = fText.data();
    const char* last = first + fText.size();
    while (first < last && *first == ' ') ++first;
    while (last > first && last[-1] == ' ') --last;
    if (first < last && *first == '+') ++first;
    // Exponents are read as well: "1e3" gives 1000.
    auto [ptr, ec] = std::from_chars(first, last, value);
    const bool ok = first < last && ec == std::errc() && ptr == last;
    if (error) *error = ok ? kFalse : kTrue;
    return ok ? value : 0.0;
}

void PMString::Translate()
{
    if (!fTranslatable || !gTranslator) return;
    std::string translated;
    // When the translator returns false, the text stays as it is.
    if (gTranslator(fText, translated)) fText = std::move(translated);
}
