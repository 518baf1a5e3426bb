/*
 * Appends JSON text to the caller's string as values are given, remembering only the levels still
 * open. BeforeValue puts the comma and line break before an array's element and Key before an
 * object's member, so within an object Key must come before each value. Levels are reused after
 * they close, with fDepth telling how many are open. With a sink, the string is handed on once
 * 65536 bytes are waiting, and the caller must end with Flush to pass on the rest.
 */
#include "JsonWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <ostream>

namespace host::doc {

namespace {

constexpr std::size_t kChunk = 1 << 16;

// The length of the well-formed UTF-8 sequence at `p` (a byte of 0x80 or more), or 0 when there is none: no
// overlong forms, no surrogates, nothing past U+10FFFF (what the JSON library's decoder accepts).
std::size_t SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const auto follows = [&](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return p + i < end && p[i] >= lo && p[i] <= hi;
    };
    const unsigned char c = *p;
    if (c >= 0xC2 && c <= 0xDF) return follows(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        // The second byte's range is narrowed for two lead bytes: E0 9F BF would be U+07FF, which
        // fits in two bytes, and ED A0 80 would be the surrogate U+D800.
        const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return follows(1, lo, hi) && follows(2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        // F0 8F BF BF would be U+FFFF, which fits in three bytes, and F4 90 80 80 would be
        // U+110000, past the last code point.
        const unsigned char lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return follows(1, lo, hi) && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
}

}  // namespace

bool JsonWriter::AppendQuoted(std::string& out, std::string_view text)
{
    const std::size_t start = out.size();
    out.push_back('"');
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* const end = p + text.size();
    const auto* plain = p;  // the first byte not yet appended
    // Bytes that need no escape are copied in one piece when an escape or the end is met. For a"b
    // the a is appended, then the escaped quote, and plain moves on to b.
    while (p < end) {
        const unsigned char c = *p;
        if (c >= 0x20 && c != '"' && c != '\\' && c < 0x80) {
            ++p;
            continue;
        }
        if (c >= 0x80) {
            const std::size_t n = SequenceLength(p, end);
            if (n == 0) {
                out.resize(start);
                return false;
            }
            p += n;
            continue;
        }
        out.append(reinterpret_cast<const char*>(plain), static_cast<std::size_t>(p - plain));
        static const char kHex[] = "0123456789abcdef";
        const char named = c == '"' ? '"' : c == '\\' ? '\\' : c == '\b' ? 'b' : c == '\t' ? 't' : c == '\n' ? 'n' : c == '\f' ? 'f' : c == '\r' ? 'r' : 0;
        if (named) {
            out.push_back('\\');
            out.push_back(named);
        } else {
            const char escaped[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
            out.append(escaped, sizeof escaped);
        }
        plain = ++p;
    }
    out.append(reinterpret_cast<const char*>(plain), static_cast<std::size_t>(end - plain));
    out.push_back('"');
    return true;
}

JsonWriter::JsonWriter(std::string& out, std::ostream* sink, Layout layout, Damage damage, int depth)
    : fOut(out), fSink(sink), fIndented(layout == Layout::Indented), fRefuse(damage == Damage::Refuse), fBase(depth), fMark(0)
{
}

void JsonWriter::Flush()
{
    if (!fSink) return;
    fSink->write(fOut.data(), static_cast<std::streamsize>(fOut.size()));
    fOut.clear();
}

void JsonWriter::NewLine(int depth)
{
    fOut.push_back('\n');
    fOut.append(static_cast<std::size_t>(depth), ' ');
}

void JsonWriter::BeforeValue()
{
    if (fSink && fOut.size() >= kChunk) Flush();
    if (fDepth == 0) return;
    Level& top = fLevels[static_cast<std::size_t>(fDepth - 1)];
    if (!top.array) return;  // the key has placed it
    if (top.count++ > 0) fOut.push_back(',');
    if (fIndented) NewLine(fBase + fDepth);
}

JsonWriter& JsonWriter::Key(std::string_view key)
{
    if (fSink && fOut.size() >= kChunk) Flush();
    Level& top = fLevels[static_cast<std::size_t>(fDepth - 1)];
    if (top.count++ > 0) fOut.push_back(',');
    if (fIndented) NewLine(fBase + fDepth);
    top.key.assign(key);
    if (!AppendQuoted(fOut, key)) Refuse(true);
    fOut.append(fIndented ? ": " : ":");
    return *this;
}

void JsonWriter::Open(bool array, char bracket)
{
    BeforeValue();
    fOut.push_back(bracket);
    // A level used before is taken again with its string's room, so array and count are set anew;
    // the old key stays until Key replaces it.
    if (static_cast<std::size_t>(fDepth) == fLevels.size()) fLevels.emplace_back();
    Level& level = fLevels[static_cast<std::size_t>(fDepth++)];
    level.array = array;
    level.count = 0;
}

void JsonWriter::Close(char bracket)
{
    // fDepth drops first, so that the bracket is indented like the line its value began on; an
    // empty array or object stays on one line.
    const bool empty = fLevels[static_cast<std::size_t>(--fDepth)].count == 0;
    if (fIndented && !empty) NewLine(fBase + fDepth);
    fOut.push_back(bracket);
}

void JsonWriter::BeginObject() { Open(false, '{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open(true, '['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Int(std::int64_t v)
{
    BeforeValue();
    char digits[24];
    fOut.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
}

void JsonWriter::Unsigned(std::uint64_t v)
{
    BeforeValue();
    char digits[24];
    fOut.append(digits, static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, v).ptr - digits));
}

void JsonWriter::Real(double v)
{
    if (!std::isfinite(v)) {
        if (fRefuse) Refuse(false);
        BeforeValue();
        fOut.append("null");
        return;
    }
    BeforeValue();
    // The JSON library's own shortest form (1.0, 1e+20), which std::to_chars would write otherwise (1, 1e+20).
    char digits[64];
    fOut.append(digits, static_cast<std::size_t>(nlohmann::detail::to_chars(digits, digits + sizeof digits, v) - digits));
}

void JsonWriter::Bool(bool v)
{
    BeforeValue();
    fOut.append(v ? "true" : "false");
}

void JsonWriter::String(std::string_view text)
{
    BeforeValue();
    if (!AppendQuoted(fOut, text)) {
        if (fRefuse) Refuse(true);
        // AppendQuoted took back what it had written, so the library writes the whole string,
        // quotes included.
        fOut.append(nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
}

void JsonWriter::Written(std::string_view json)
{
    BeforeValue();
    fOut.append(json);
}

void JsonWriter::Raw(std::string_view json)
{
    // No comma is added and count stays as it was, so a value written next is placed as if this
    // text were not there.
    fOut.append(json);
    if (fSink && fOut.size() >= kChunk) Flush();
}

void JsonWriter::Refuse(bool text) const
{
    std::string keys;
    // Takes the levels opened since the mark, down to the first array. With fMark 1 and three
    // objects open, the inner two at keys a and b, keys becomes : "a": "b".
    for (int d = fMark; d < fDepth; ++d) {
        const Level& level = fLevels[static_cast<std::size_t>(d)];
        if (level.array) break;
        keys += ": \"" + level.key + "\"";
    }
    throw Refused(text, std::move(keys));
}

}  // namespace host::doc
