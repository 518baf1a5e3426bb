#pragma once
// WideString: Unicode text held as UTF-16 and read as 32-bit code points, surrogate pairs combined. It may
// hold U+0000. Indices and counts of the character API are in code points.
#include <compare>
#include <iterator>
#include <string>
#include <string_view>

#include "host/base/Types.h"

class PMString;

class UTF32TextChar {
public:
    constexpr UTF32TextChar() = default;
    constexpr UTF32TextChar(std::uint32_t value) : fValue(value) {}  // NOLINT: code points are plain numbers
    constexpr std::uint32_t GetValue() const { return fValue; }
    friend constexpr bool operator==(UTF32TextChar, UTF32TextChar) = default;
    friend constexpr auto operator<=>(UTF32TextChar, UTF32TextChar) = default;

private:
    std::uint32_t fValue = 0;
};

using textchar = char16_t;  // one UTF-16 code unit

class WideString {
public:
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = UTF32TextChar;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = UTF32TextChar;

        const_iterator() = default;
        const_iterator(const char16_t* at, const char16_t* end) : fAt(at), fEnd(end) {}
        UTF32TextChar operator*() const;
        const_iterator& operator++();
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const const_iterator& other) const { return fAt == other.fAt; }
        // The UTF-16 offset of the current character.
        const char16_t* Position() const { return fAt; }

    private:
        const char16_t* fAt = nullptr;
        const char16_t* fEnd = nullptr;
    };

    WideString() = default;
    WideString(const wchar_t* text);  // NOLINT: zero-terminated UTF-32 text (wchar_t holds a code point)
    WideString(const char* utf8);     // NOLINT: zero-terminated UTF-8 (ASCII included)
    explicit WideString(std::string_view utf8);
    explicit WideString(std::u16string units) : fUnits(std::move(units)) {}
    explicit WideString(std::u32string_view codePoints);
    explicit WideString(const PMString& text);

    // Sizes.
    int32 CharCount() const;  // code points
    int32 NumUTF16TextChars() const { return static_cast<int32>(fUnits.size()); }
    bool IsEmpty() const { return fUnits.empty(); }
    bool empty() const { return fUnits.empty(); }

    // Reading.
    const_iterator begin() const { return {fUnits.data(), fUnits.data() + fUnits.size()}; }
    const_iterator end() const { return {fUnits.data() + fUnits.size(), fUnits.data() + fUnits.size()}; }
    UTF32TextChar operator[](int32 charIndex) const;  // the code point at a character index (walks the text)
    const std::u16string& UTF16() const { return fUnits; }
    std::u32string GetUTF32() const;
    std::string GetUTF8String() const;
    // Character index of the first `ch` at or after `from`, or -1.
    int32 IndexOf(UTF32TextChar ch, int32 from = 0) const;
    // Character index of the first occurrence of `text` at or after `from`, or -1.
    int32 IndexOf(const WideString& text, int32 from = 0) const;
    WideString Substring(int32 charPos, int32 count = -1) const;

    // Changing.
    void Clear() { fUnits.clear(); }
    // Holds exactly the UTF-16 units given (in place where they fit the room it has).
    void SetUTF16(std::u16string_view units) { fUnits.assign(units.data(), units.size()); }
    void Append(UTF32TextChar ch);
    void Append(const WideString& text) { fUnits += text.fUnits; }
    WideString& operator+=(UTF32TextChar ch)
    {
        Append(ch);
        return *this;
    }
    WideString& operator+=(const WideString& text)
    {
        Append(text);
        return *this;
    }
    void Insert(const WideString& text, int32 charPos);
    void Remove(int32 charPos, int32 count);

    friend bool operator==(const WideString&, const WideString&) = default;
    friend auto operator<=>(const WideString& a, const WideString& b) { return a.fUnits <=> b.fUnits; }
    friend WideString operator+(WideString a, const WideString& b)
    {
        a.Append(b);
        return a;
    }

private:
    // UTF-16 offset of a character index (clamped to the end).
    std::size_t UnitOffset(int32 charIndex) const;

    std::u16string fUnits;
};

namespace host::unicode {
// UTF-8 → UTF-32. Malformed sequences (invalid or overlong bytes, surrogates, values above U+10FFFF,
// truncated sequences) each become U+FFFD.
std::u32string DecodeUTF8(std::string_view bytes);
// DecodeUTF8(bytes) appended to `out`.
void AppendDecodedUTF8(std::string_view bytes, std::u32string& out);
std::string EncodeUTF8(std::u32string_view codePoints);
// The offset of the first byte that does not belong to well-formed UTF-8 (what DecodeUTF8 would turn into
// U+FFFD); npos for valid text.
std::size_t InvalidUTF8At(std::string_view bytes);
// Text read from outside (a font's family, style or PostScript name, a file's name, a message quoting a file's
// bytes) on one line of output, so that no text can end its line or pass for another: a backslash as \\, returns,
// line feeds and tabs as \r, \n and \t, every other control character (and the line and paragraph separators) as
// \uXXXX, and a byte that is no UTF-8 as \xXX.
std::string EscapedText(std::string_view text);
// Writes the code point's UTF-8 bytes (1 to 4; U+FFFD for a surrogate or a value above U+10FFFF) at `out` and
// returns how many.
inline std::size_t PutUTF8(std::uint32_t cp, char* out)
{
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}
void AppendUTF8(std::string& out, std::uint32_t codePoint);
// The UTF-16 text, read as WideString reads it, in UTF-8 (a lone surrogate as U+FFFD).
void AppendUTF8(std::string& out, std::u16string_view units);
void AppendUTF16(std::u16string& out, std::uint32_t codePoint);
// Whether the code point lies in U+3400..U+9FFF: the CJK ideographs of the Basic Multilingual Plane (extension A,
// the Yijing hexagrams between them, the unified block), most of a Chinese text. No punctuation, quote or mark lies
// there, so that a scan of Chinese text asks about the other characters only.
constexpr bool IsBmpIdeographBlock(char32_t c) { return c - 0x3400 <= 0x9FFF - 0x3400; }
}  // namespace host::unicode
