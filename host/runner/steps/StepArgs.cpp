#include "steps/StepArgs.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "Scenario.h"
#include "host/base/WideString.h"

namespace host::runner {

void RequireArgs(const Args& a, std::size_t min, std::size_t max, const char* usage)
{
    if (a.size() < min || a.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

double ParseNumber(const std::string& text)
{
    std::size_t used = 0;
    double v = 0;
    try {
        v = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size()) throw ScenarioError("not a number: \"" + text + "\"");
    if (!std::isfinite(v)) throw ScenarioError("not a finite number: \"" + text + "\"");
    return v;
}

int32 ParseWhole(const std::string& text)
{
    double v = 0;
    try {
        v = ParseNumber(text);
    } catch (const ScenarioError&) {
        throw ScenarioError("not a whole number: \"" + text + "\"");
    }
    if (!(v >= INT32_MIN && v <= INT32_MAX) || v != static_cast<double>(static_cast<int32>(v))) {
        throw ScenarioError("not a whole number: \"" + text + "\"");
    }
    return static_cast<int32>(v);
}

int32 ParseAtLeast(const std::string& text, long min, const char* what)
{
    std::size_t used = 0;
    long v = 0;
    try {
        v = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || v < min || v > INT32_MAX) {
        throw ScenarioError(std::string("not a ") + what + ": \"" + text + "\"");
    }
    return static_cast<int32>(v);
}

std::string TakeItemName(Args& a)
{
    if (a.size() < 2 || a[a.size() - 2] != "as") return {};
    std::string name = a.back();
    a.resize(a.size() - 2);
    return name;
}

std::string Visible(const std::string& text)
{
    std::string out;
    for (char ch : text) {
        if (ch == '\r') out += "\\r";
        else if (ch == '\n') out += "\\n";
        else if (ch == '\t') out += "\\t";
        else out.push_back(ch);
    }
    return out;
}

std::string EscapedName(const std::string& name)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(name.size());
    const auto escape = [&](const char* prefix, uint32 value, int digits) {
        out += prefix;
        for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) out.push_back(kHex[(value >> shift) & 0xF]);
    };
    for (std::size_t i = 0; i < name.size();) {
        const auto byte = static_cast<unsigned char>(name[i]);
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
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        const std::string_view sequence = std::string_view(name).substr(i, length);
        if (length == 1 || sequence.size() < length || host::unicode::InvalidUTF8At(sequence) != std::string_view::npos) {
            escape("\\x", byte, 2);
            ++i;
            continue;
        }
        const char32_t c = host::unicode::DecodeUTF8(sequence).front();
        if (c <= 0x9F || c == 0x2028 || c == 0x2029) escape("\\u", static_cast<uint32>(c), 4);
        else out.append(sequence);
        i += length;
    }
    return out;
}

}  // namespace host::runner
