/*
 * Converts text between UTF-8, UTF-16 and code points, and implements a string that stores UTF-16
 * units in fUnits but is addressed by character, a surrogate pair counting as one. The
 * constructors turn their input into units; the iterator joins pairs again, and the index-based
 * methods walk it from the start to find a unit offset, so their cost grows with the index.
 * Decoding replaces malformed UTF-8 with U+FFFD, whereas InvalidUTF8At reports where it begins and
 * EscapedText shows its bytes in hex.
 */
#include "host/base/WideString.h"

#include "host/base/PMString.h"

#include <algorithm>
#include <cwchar>

namespace host::unicode {

void AppendUTF8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
        return;
    }
    char bytes[4];
    out.append(bytes, PutUTF8(cp, bytes));
}

void AppendUTF8(std::string& out, std::u16string_view units)
{
    // Two passes over the units, as the text is read elsewhere (a pair of halves is one code point, a lone
    // half is U+FFFD): the bytes counted first, then written into room made once.
    auto codePointAt = [&](std::size_t i, std::size_t* width) -> std::uint32_t {
        const std::uint32_t u = units[i];
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            *width = 2;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            return 0x10000 + ((u - 0xD800) << 10) + (static_cast<std::uint32_t>(units[i + 1]) - 0xDC00);
        }
        *width = 1;
        return u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u;
    };
    std::size_t bytes = 0;
    for (std::size_t i = 0, width = 1; i < units.size(); i += width) {
        const std::uint32_t cp = codePointAt(i, &width);
        // These limits must match the branches of the write loop below, which writes through a raw
        // pointer into exactly this much room. A lone half counts three bytes, the length of
        // U+FFFD.
        bytes += cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
    }
    std::size_t at = out.size();
    out.resize(at + bytes);
    char* p = out.data();
    for (std::size_t i = 0, width = 1; i < units.size(); i += width) {
        const std::uint32_t cp = codePointAt(i, &width);
        if (cp < 0x80) {
            p[at++] = static_cast<char>(cp);
        } else if (cp < 0x800) {
            p[at++] = static_cast<char>(0xC0 | (cp >> 6));
            p[at++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            p[at++] = static_cast<char>(0xE0 | (cp >> 12));
            p[at++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            p[at++] = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            p[at++] = static_cast<char>(0xF0 | (cp >> 18));
            p[at++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            p[at++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            p[at++] = static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
}

void AppendUTF16(std::u16string& out, std::uint32_t cp)
{
    // A value beyond Unicode would not fit in a pair and becomes U+FFFD; surrogate values pass
    // through unchanged.
    if (cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
    } else {
        cp -= 0x10000;
        // For U+1F600 the remainder is 0xF600, whose upper bits 0x3D give D83D and lower ten bits
        // 0x200 give DE00.
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    }
}

std::u32string DecodeUTF8(std::string_view bytes)
{
    std::u32string out;
    AppendDecodedUTF8(bytes, out);
    return out;
}

void AppendDecodedUTF8(std::string_view bytes, std::u32string& out)
{
    // At most one code point a byte; grown geometrically, so that appending many short texts stays linear.
    if (out.capacity() - out.size() < bytes.size()) out.reserve(std::max(out.size() + bytes.size(), 2 * out.capacity()));
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            out.push_back(b0);
            ++i;
            continue;
        }
        int length = 0;
        std::uint32_t cp = 0;
        // The smallest code point that needs the chosen length, so that an overlong form such as
        // E0 80 80, which decodes to 0, can be refused after decoding.
        std::uint32_t minimum = 0;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
            cp = b0 & 0x1F;
            minimum = 0x80;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            cp = b0 & 0x0F;
            minimum = 0x800;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            cp = b0 & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(0xFFFD);  // stray continuation byte, overlong lead (C0, C1) or F5..FF
            ++i;
            continue;
        }
        // Take continuation bytes as long as they are there; a short sequence is one U+FFFD.
        int taken = 1;
        while (taken < length && i + taken < n) {
            const auto b = static_cast<unsigned char>(bytes[i + taken]);
            if ((b & 0xC0) != 0x80) break;
            cp = (cp << 6) | (b & 0x3F);
            ++taken;
        }
        if (taken < length || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
        } else {
            out.push_back(cp);
        }
        // Skip just the bytes taken, so the one that broke a sequence is read afresh: E2 82 41
        // gives U+FFFD and then A. The count starts at one, so the loop always advances.
        i += static_cast<std::size_t>(taken);
    }
}

// Returns the offset of the lead byte of the first malformed sequence, or npos when there is none,
// as for empty input. Nothing is decoded: narrowing the second byte's range by lead byte is enough
// to exclude overlong forms, surrogates and values past U+10FFFF.
std::size_t InvalidUTF8At(std::string_view bytes)
{
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(bytes[i]);
        if (b0 < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3;
            if (b0 == 0xE0) low = 0xA0;   // no overlong forms
            if (b0 == 0xED) high = 0x9F;  // no surrogates
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            if (b0 == 0xF0) low = 0x90;
            if (b0 == 0xF4) high = 0x8F;  // nothing above U+10FFFF
        } else {
            return i;
        }
        if (i + length > n) return i;
        const auto b1 = static_cast<unsigned char>(bytes[i + 1]);
        if (b1 < low || b1 > high) return i;
        for (std::size_t k = 2; k < length; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

// Makes text printable on one line: control characters and line separators become escapes,
// malformed bytes become \xHH, and the rest is copied. A backslash is doubled so that a literal \n
// in the text can be told from an escaped line feed.
std::string EscapedText(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    const auto escape = [&](const char* prefix, uint32 value, int digits) {
        out += prefix;
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte == '\\') out += "\\\\";
            else if (byte == '\n') out += "\\n";
            else if (byte == '\r') out += "\\r";
            else if (byte == '\t') out += "\\t";
            else if (byte < 0x20 || byte == 0x7F) escape("\\u", byte, 4);
            else out.push_back(static_cast<char>(byte));
            ++i;
            continue;
        }
        // A first estimate from the lead byte alone; F8 also gets 4 here and is then rejected by
        // InvalidUTF8At.
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        const std::string_view sequence = text.substr(i, length);
        if (length == 1 || sequence.size() < length || InvalidUTF8At(sequence) != std::string_view::npos) {
            // One byte is consumed, so the following ones are judged on their own: E2 82 41 comes
            // out as \xE2\x82A.
            escape("\\x", byte, 2);
            ++i;
            continue;
        }
        const char32_t c = DecodeUTF8(sequence).front();
        // ASCII was dealt with above, so the first test catches U+0080 to U+009F, the second block
        // of control characters. The values escaped here fit in four digits.
        if (c <= 0x9F || c == 0x2028 || c == 0x2029) escape("\\u", static_cast<uint32>(c), 4);
        else out.append(sequence);
        i += length;
    }
    return out;
}

std::string EncodeUTF8(std::u32string_view codePoints)
{
    std::string out;
    out.reserve(codePoints.size());
    for (char32_t cp : codePoints) AppendUTF8(out, cp);
    return out;
}

}  // namespace host::unicode

namespace {
bool IsHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool IsLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
}  // namespace

// Needs an iterator before the end. A lone half is returned as it stands, unlike in AppendUTF8,
// which writes U+FFFD for it.
UTF32TextChar WideString::const_iterator::operator*() const
{
    const char16_t u = *fAt;
    if (IsHigh(u) && fAt + 1 < fEnd && IsLow(fAt[1])) {
        return 0x10000 + ((static_cast<std::uint32_t>(u) - 0xD800) << 10) + (static_cast<std::uint32_t>(fAt[1]) - 0xDC00);
    }
    return u;
}

WideString::const_iterator& WideString::const_iterator::operator++()
{
    // The same pair test as in operator*, so that a step passes exactly the units that were read;
    // the fEnd check keeps a high half at the end from looking past it.
    if (IsHigh(*fAt) && fAt + 1 < fEnd && IsLow(fAt[1])) {
        fAt += 2;
    } else {
        ++fAt;
    }
    return *this;
}

namespace {
// The units of code points p[0, n): one each when all lie in the basic plane (nearly every text: a story's
// characters, the readings of the dictionary), written in one pass; otherwise code point by code point.
template <class C>
void AssignCodePoints(std::u16string& out, const C* p, std::size_t n)
{
    std::uint32_t beyond = 0;
    for (std::size_t i = 0; i < n; ++i) beyond |= static_cast<std::uint32_t>(p[i]) >> 16;
    if (beyond == 0) {
        out.resize(n);
        char16_t* units = out.data();
        for (std::size_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>(p[i]);
        return;
    }
    // This path appends while the one above overwrites, so out must come in empty; the callers are
    // constructors filling fUnits. Pairs take two units, so n is the minimum.
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) host::unicode::AppendUTF16(out, static_cast<std::uint32_t>(p[i]));
}
}  // namespace

WideString::WideString(const wchar_t* text)
{
    if (!text) return;
    AssignCodePoints(fUnits, text, std::wcslen(text));
}

WideString::WideString(const char* utf8) : WideString(std::string_view(utf8 ? utf8 : "")) {}

WideString::WideString(std::string_view utf8)
{
    bool ascii = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        // An ASCII byte and its UTF-16 unit have the same value, so the bytes can be widened
        // directly. Empty input also ends here.
        fUnits.assign(utf8.begin(), utf8.end());
        return;
    }
    // Well-formed text (as text from a file or a person is) is decoded straight into units, each sequence checked as
    // it is read; at the first that is not well formed, the whole text is read again as DecodeUTF8 reads it.
    fUnits.reserve(utf8.size());
    const std::size_t n = utf8.size();
    const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(utf8[i])); };
    const auto follows = [&](std::size_t i) { return i < n && (byte(i) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < n;) {
        const std::uint32_t b0 = byte(i);
        std::uint32_t cp = 0;
        if (b0 < 0x80) {
            cp = b0;
            i += 1;
        } else if (b0 >= 0xC2 && b0 <= 0xDF && follows(i + 1)) {
            cp = (b0 & 0x1F) << 6 | (byte(i + 1) & 0x3F);
            i += 2;
        } else if (b0 >= 0xE0 && b0 <= 0xEF && follows(i + 1) && follows(i + 2)) {
            cp = (b0 & 0x0F) << 12 | (byte(i + 1) & 0x3F) << 6 | (byte(i + 2) & 0x3F);
            if (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF)) break;  // overlong, or a surrogate half
            i += 3;
        } else if (b0 >= 0xF0 && b0 <= 0xF4 && follows(i + 1) && follows(i + 2) && follows(i + 3)) {
            cp = (b0 & 0x07) << 18 | (byte(i + 1) & 0x3F) << 12 | (byte(i + 2) & 0x3F) << 6 | (byte(i + 3) & 0x3F);
            if (cp < 0x10000 || cp > 0x10FFFF) break;  // overlong, or past U+10FFFF
            i += 4;
        } else {
            break;
        }
        host::unicode::AppendUTF16(fUnits, cp);
        if (i == n) return;
    }
    // The units of the well-formed start are already in fUnits and would appear twice without
    // this.
    fUnits.clear();
    for (char32_t cp : host::unicode::DecodeUTF8(utf8)) host::unicode::AppendUTF16(fUnits, cp);
}

WideString::WideString(std::u32string_view codePoints) { AssignCodePoints(fUnits, codePoints.data(), codePoints.size()); }

WideString::WideString(const PMString& text) : WideString(std::string_view(text.GetUTF8String())) {}

int32 WideString::CharCount() const
{
    int32 count = 0;
    for (auto it = begin(); it != end(); ++it) ++count;
    return count;
}

// Maps a character index to an offset in fUnits, clamped at both ends: a negative index gives 0,
// one past the text the unit count. In a text of a, U+1F600 and b, character 2 is at unit 3.
// Insert, Remove and Substring rely on the clamping.
std::size_t WideString::UnitOffset(int32 charIndex) const
{
    auto it = begin();
    for (int32 i = 0; i < charIndex && it != end(); ++i) ++it;
    return static_cast<std::size_t>(it.Position() - fUnits.data());
}

// An index outside the text, on either side, gives 0 and is no error, so a caller cannot tell it
// from a stored null character.
UTF32TextChar WideString::operator[](int32 charIndex) const
{
    if (charIndex < 0) return 0;
    auto it = begin();
    for (int32 i = 0; i < charIndex && it != end(); ++i) ++it;
    return it == end() ? UTF32TextChar(0) : *it;
}

std::u32string WideString::GetUTF32() const
{
    std::u32string out;
    out.reserve(fUnits.size());
    for (UTF32TextChar ch : *this) out.push_back(ch.GetValue());
    return out;
}

std::string WideString::GetUTF8String() const
{
    std::string out;
    host::unicode::AppendUTF8(out, fUnits);
    return out;
}

int32 WideString::IndexOf(UTF32TextChar ch, int32 from) const
{
    int32 index = 0;
    for (auto it = begin(); it != end(); ++it, ++index) {
        if (index >= from && *it == ch) return index;
    }
    return -1;
}

int32 WideString::IndexOf(const WideString& text, int32 from) const
{
    if (from < 0) from = 0;
    const std::size_t start = UnitOffset(from);
    if (start > fUnits.size()) return -1;
    const std::size_t found = fUnits.find(text.fUnits, start);
    if (found == std::u16string::npos) return -1;
    // The search ran on units, so the result is turned back into characters by counting the
    // prefix: a match at unit 3 after a and U+1F600 is character 2.
    return WideString(fUnits.substr(0, found)).CharCount();
}

WideString WideString::Substring(int32 charPos, int32 count) const
{
    if (charPos < 0) charPos = 0;
    const std::size_t first = UnitOffset(charPos);
    // A negative count means up to the end. The start was clamped first, so Substring(-2, 3) gives
    // the first three characters.
    const std::size_t last = count < 0 ? fUnits.size() : UnitOffset(charPos + count);
    return WideString(fUnits.substr(first, last - first));
}

void WideString::Append(UTF32TextChar ch) { host::unicode::AppendUTF16(fUnits, ch.GetValue()); }

void WideString::Insert(const WideString& text, int32 charPos)
{
    fUnits.insert(UnitOffset(charPos < 0 ? 0 : charPos), text.fUnits);
}

void WideString::Remove(int32 charPos, int32 count)
{
    // A negative position removes nothing, where Substring and Insert would move it to 0.
    if (charPos < 0 || count <= 0) return;
    const std::size_t first = UnitOffset(charPos);
    const std::size_t last = UnitOffset(charPos + count);
    fUnits.erase(first, last - first);
}
