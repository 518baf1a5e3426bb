#include "LineBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>

#include "document/StoryText.h"

namespace host::doc {
namespace {

bool IsEastAsian(char32_t c)
{
    const int32_t width = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return width == U_EA_WIDE || width == U_EA_FULLWIDTH || width == U_EA_HALFWIDTH;
}

bool IsQuote(char32_t c, UCharCategory category)
{
    return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK) == U_LB_QUOTATION && u_charType(static_cast<UChar32>(c)) == category;
}

int32_t LineBreakClass(char32_t c) { return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_LINE_BREAK); }

// What may end a line before an opening quote: an ideograph or a closing mark.
bool MayEndLine(char32_t c)
{
    const int32_t lb = LineBreakClass(c);
    return lb == U_LB_IDEOGRAPHIC || lb == U_LB_CLOSE_PUNCTUATION || lb == U_LB_CLOSE_PARENTHESIS || lb == U_LB_NONSTARTER ||
           lb == U_LB_EXCLAMATION || IsQuote(c, U_FINAL_PUNCTUATION);
}

// What may start a line after a closing quote: an ideograph or an opening mark.
bool MayStartLine(char32_t c)
{
    const int32_t lb = LineBreakClass(c);
    return lb == U_LB_IDEOGRAPHIC || lb == U_LB_OPEN_PUNCTUATION || IsQuote(c, U_INITIAL_PUNCTUATION);
}

// Where a line may end with no line break iterator: after a space (before what follows it) and between two
// ideographs (the ideographic space among them).
void BreakAtSpacesAndIdeographs(const std::u32string& text, std::vector<bool>& breaks)
{
    for (std::size_t k = 1; k < text.size(); ++k) {
        const int32_t before = LineBreakClass(text[k - 1]), after = LineBreakClass(text[k]);
        const bool afterSpace = before == U_LB_SPACE && after != U_LB_SPACE;
        if (afterSpace || (before == U_LB_IDEOGRAPHIC && after == U_LB_IDEOGRAPHIC)) breaks[k] = true;
    }
}

}  // namespace

icu::BreakIterator* LineBreaks::MakeStrictChineseIterator(UErrorCode& status)
{
    return icu::BreakIterator::createLineInstance(icu::Locale("zh@lb=strict"), status);
}

LineBreaks::LineBreaks(const StoryText& text, IteratorMaker makeIterator) : fText(text), fMakeIterator(makeIterator) {}
LineBreaks::~LineBreaks() = default;

// The break iterator reads a stretch of the paragraph at a time: from a few characters before the first place
// asked about (the rules look back across spaces and quotes) up to this many after it. Breaks are trusted from
// that first place on, and up to a few characters before the stretch's end where the paragraph goes on.
constexpr int32 kStretch = 4096;
constexpr int32 kContext = 16;

bool LineBreaks::Before(int32 index, int32 end)
{
    if (index < fTrusted || index >= fTrustedEnd || end != fBound) Find(index, end);
    const auto at = static_cast<std::size_t>(index - fStart);
    return at < fBreaks.size() && fBreaks[at];
}

void LineBreaks::Find(int32 index, int32 end)
{
    const std::size_t before = index > 0 ? fText.FindBefore(U'\r', static_cast<std::size_t>(index)) : StoryText::npos;
    const int32 paragraph = before == StoryText::npos ? 0 : static_cast<int32>(before) + 1;
    const std::size_t ret = fText.find(U'\r', static_cast<std::size_t>(index));
    const int32 paragraphEnd = std::max(index + 1, std::min(end, ret == StoryText::npos ? static_cast<int32>(fText.size()) : static_cast<int32>(ret) + 1));
    fBound = end;
    fStart = std::max(paragraph, index - kContext);
    fTrusted = fStart == paragraph ? paragraph : index;
    fEnd = std::min(paragraphEnd, index + kStretch);
    fTrustedEnd = fEnd == paragraphEnd ? fEnd : fEnd - kContext;
    const std::u32string text = fText.substr(static_cast<std::size_t>(fStart), static_cast<std::size_t>(fEnd - fStart));
    fBreaks.assign(text.size(), false);
    if (!fIterator && !fNoIterator) {
        UErrorCode status = U_ZERO_ERROR;
        fIterator.reset(fMakeIterator(status));
        if (U_FAILURE(status)) fIterator.reset();
        fNoIterator = !fIterator;
    }
    if (!fIterator) {
        BreakAtSpacesAndIdeographs(text, fBreaks);
        return;
    }
    icu::UnicodeString units;
    std::vector<int32> indexOfUnit;  // the character of each UTF-16 unit
    for (std::size_t k = 0; k < text.size(); ++k) {
        units.append(static_cast<UChar32>(text[k]));
        indexOfUnit.resize(static_cast<std::size_t>(units.length()), static_cast<int32>(k));
    }
    fIterator->setText(units);
    for (int32_t b = fIterator->next(); b != icu::BreakIterator::DONE && b < units.length(); b = fIterator->next()) {
        fBreaks[static_cast<std::size_t>(indexOfUnit[static_cast<std::size_t>(b)])] = true;
    }
    // Quotation marks between East Asian characters open and close like brackets (as the rules' later versions
    // have it): a line may end before an opening quote and after a closing one, but never on an opening mark nor
    // before a closing one.
    for (std::size_t k = 1; k + 1 < text.size(); ++k) {
        if (!IsEastAsian(text[k - 1]) || !IsEastAsian(text[k + 1])) continue;
        if (IsQuote(text[k], U_INITIAL_PUNCTUATION) && MayEndLine(text[k - 1])) fBreaks[k] = true;
        if (IsQuote(text[k], U_FINAL_PUNCTUATION) && MayStartLine(text[k + 1])) fBreaks[k + 1] = true;
    }
}

}  // namespace host::doc
