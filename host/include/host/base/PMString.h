#pragma once
// PMString: texts and keys shown to the user, widget texts. UTF-8 inside. A translatable string can be
// translated through the string table of the plug-in that owns the dialog or alert showing it.
#include <compare>
#include <string>
#include <string_view>

#include "host/base/Types.h"

class WideString;

class PMString {
public:
    enum TranslationMode { kTranslateDuringCall, kDontTranslateDuringCall };

    PMString() = default;
    PMString(const char* utf8) : fText(utf8 ? utf8 : "") {}  // NOLINT
    PMString(std::string utf8) : fText(std::move(utf8)) {}   // NOLINT
    PMString(std::string_view utf8) : fText(utf8) {}         // NOLINT
    explicit PMString(const WideString& text);

    const std::string& GetUTF8String() const { return fText; }
    const char* GrabCString() const { return fText.c_str(); }
    int32 CharCount() const;  // code points
    bool16 IsEmpty() const { return fText.empty() ? kTrue : kFalse; }
    bool empty() const { return fText.empty(); }
    void clear() { fText.clear(); }
    void Clear() { fText.clear(); }

    void SetString(std::string_view utf8) { fText.assign(utf8); }
    void Append(const PMString& text) { fText += text.fText; }
    void Append(std::string_view utf8) { fText.append(utf8); }
    void Append(char c) { fText.push_back(c); }
    void AppendNumber(int32 number) { fText += std::to_string(number); }
    // `decimals` digits after the point; a negative count gives the shortest text that reads back as the number.
    void AppendNumber(double number, int32 decimals);
    PMString& operator+=(const PMString& text)
    {
        Append(text);
        return *this;
    }
    friend PMString operator+(PMString a, const PMString& b)
    {
        a.Append(b);
        return a;
    }

    // The text as a decimal integer; `error` (if given) is set to kTrue when it is not one.
    int32 GetAsNumber(bool16* error = nullptr) const;
    double GetAsDouble(bool16* error = nullptr) const;

    void SetTranslatable(bool16 translatable) { fTranslatable = translatable; }
    bool16 GetTranslatable() const { return fTranslatable; }
    // Replaces a translatable key by its translation from the current string table (if it has one).
    void Translate();

    friend bool operator==(const PMString& a, const PMString& b) { return a.fText == b.fText; }
    friend auto operator<=>(const PMString& a, const PMString& b) { return a.fText <=> b.fText; }

private:
    std::string fText;
    bool16 fTranslatable = kTrue;
};

namespace host {
// The translator used by PMString::Translate (installed by the host's string tables); returns false when
// the key has no translation.
using StringTranslator = bool (*)(const std::string& key, std::string& translated);
void SetStringTranslator(StringTranslator translator);
}  // namespace host
