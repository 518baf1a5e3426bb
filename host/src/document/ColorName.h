#pragma once
// The colour a page item is filled or stroked with, as the document names it ("none", a swatch's hex value):
// one pointer to the text kept once for the whole process, so that a record holds 8 bytes for each instead of a
// string of its own (records are made by the hundred thousand, and a document uses a few colours).
#include <string>
#include <string_view>

namespace host::doc {

class ColorName {
public:
    ColorName() : fText(None()) {}
    ColorName(std::string_view text) : fText(Kept(text)) {}
    ColorName(const std::string& text) : ColorName(std::string_view(text)) {}
    ColorName(const char* text) : ColorName(std::string_view(text)) {}
    const std::string& Text() const { return *fText; }
    operator const std::string&() const { return *fText; }
    operator std::string_view() const { return *fText; }
    // Equal texts are kept once: two names are equal when they point to the same text.
    friend bool operator==(const ColorName& a, const ColorName& b) { return a.fText == b.fText; }
    friend bool operator==(const ColorName& a, std::string_view b) { return *a.fText == b; }
    friend bool operator==(const ColorName& a, const std::string& b) { return *a.fText == b; }
    friend bool operator==(const ColorName& a, const char* b) { return *a.fText == b; }

private:
    static const std::string* None();
    // The text kept for `text`, kept now when it is new (texts are never dropped: a process names a few colours).
    static const std::string* Kept(std::string_view text);
    const std::string* fText;
};

}  // namespace host::doc
