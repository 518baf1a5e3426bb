/*
 * Parses dictionary lines into two maps and prints the maps back in the same line form.
 * EnsureCreated has to run before AddLine, which enters nothing while either map is absent;
 * entries then add up over several imports until Clear.
 */
#include "tools/chinese/RubyDictionaries.h"

namespace {
constexpr UTF32TextChar kTab(0x09);
constexpr UTF32TextChar kCR(0x0D);
}  // namespace

WideString GetItem(const WideString& text, UTF32TextChar delimiter, int32 n)
{
    WideString item;
    int32 current = 1;
    for (UTF32TextChar c : text) {
        if (c == delimiter) {
            if (current == n) return item;
            ++current;
            continue;
        }
        if (current == n) item.Append(c);
    }
    // The last item has no closing delimiter, so it is returned here. With a, TAB, b as text, n =
    // 2 gives b and n = 3 an empty string.
    return current == n ? item : WideString();
}

void RubyDictionaries::EnsureCreated()
{
    if (!fChars) fChars = std::make_unique<RubyCharMap>();
    if (!fWords) fWords = std::make_unique<RubyWordMap>();
}

void RubyDictionaries::Clear()
{
    fChars.reset();
    fWords.reset();
}

bool RubyDictionaries::AddLine(const WideString& line)
{
    if (!fChars || !fWords || line.IndexOf(kTab) < 0) return false;
    const WideString key = GetItem(line, kTab, 1);
    const WideString reading = GetItem(line, kTab, 2);
    if (key.IsEmpty() || reading.IsEmpty()) return false;
    // A one-character key is stored by code point: 长 goes in as 0x957F, while a longer key goes
    // into the word map as a string.
    if (key.CharCount() == 1) {
        (*fChars)[static_cast<int32>((*key.begin()).GetValue())] = reading;
    } else {
        (*fWords)[key] = reading;
    }
    return true;
}

WideString RubyDictionaries::DisplayText() const
{
    WideString text;
    if (fChars) {
        for (const auto& [code, reading] : *fChars) {
            text.Append(UTF32TextChar(static_cast<uint32>(code)));
            text.Append(kTab);
            text.Append(reading);
            text.Append(kCR);
        }
    }
    if (fWords) {
        for (const auto& [key, reading] : *fWords) {
            text.Append(key);
            text.Append(kTab);
            text.Append(reading);
            text.Append(kCR);
        }
    }
    return text;
}
