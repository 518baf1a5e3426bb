#include "LineBreaks.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

#include "document/StoryText.h"
#include "host/base/WideString.h"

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

// False for what is surely no initial or final punctuation (ASCII, the CJK ideographs), so that ICU is asked about
// the other characters only.
bool MayBeQuote(char32_t c) { return c >= 0x80 && !unicode::IsBmpIdeographBlock(c); }

// The first of `chars` from `k` up to `count` that is no ideograph (see MayBeQuote), else `count`: read eight at a
// time where they run on, as most of a Chinese text does.
std::size_t PastIdeographs(const char32_t* chars, std::size_t k, std::size_t count)
{
    for (; k + 8 <= count; k += 8) {
        bool all = true;
        for (std::size_t j = 0; j < 8; ++j) all &= unicode::IsBmpIdeographBlock(chars[k + j]);
        if (!all) break;
    }
    while (k < count && unicode::IsBmpIdeographBlock(chars[k])) ++k;
    return k;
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

}  // namespace

icu::BreakIterator* LineBreaks::MakeStrictChineseIterator(UErrorCode& status)
{
    // Made once and cloned for each story set: making it afresh looks up the locale's rules each time.
    struct Prototype {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> iterator{icu::BreakIterator::createLineInstance(icu::Locale("zh@lb=strict"), status)};
    };
    static const Prototype prototype;
    if (U_FAILURE(status)) return nullptr;
    if (U_FAILURE(prototype.status) || !prototype.iterator) {
        status = U_FAILURE(prototype.status) ? prototype.status : U_MISSING_RESOURCE_ERROR;
        return nullptr;
    }
    icu::BreakIterator* made = prototype.iterator->clone();
    if (!made) status = U_MEMORY_ALLOCATION_ERROR;
    return made;
}

LineBreaks::LineBreaks(const StoryText& text, IteratorMaker makeIterator) : fText(text), fMakeIterator(makeIterator) {}
LineBreaks::~LineBreaks() { utext_close(&fUText); }

// The break iterator reads a stretch of the paragraph at a time: from a few characters before the first place
// asked about (the rules look back across spaces and quotes) up to this many after it. Breaks are trusted from
// that first place on, and up to a few characters before the stretch's end where the paragraph goes on.
constexpr int32 kStretch = 4096;
constexpr int32 kContext = 16;

void LineBreaks::Find(int32 index, int32 end)
{
    // The stretch: from the paragraph's start, or kContext characters before `index` when the paragraph starts
    // further back, up to its return (or `end`) but no more than kStretch characters from `index`. Both are found
    // by reading the characters around `index`, so that a stretch costs the characters it holds.
    int32 paragraph = index - kContext - 1;  // known to lie before the stretch unless a return is met
    for (int32 k = index - 1; k >= std::max(0, index - kContext - 1); --k) {
        if (fText[static_cast<std::size_t>(k)] == U'\r') {
            paragraph = k + 1;
            break;
        }
    }
    if (index <= kContext) paragraph = std::max(paragraph, 0);
    fBound = end;
    fStart = std::max(paragraph, index - kContext);
    fTrusted = fStart == paragraph ? paragraph : index;
    const int32 limit = std::max(index + 1, std::min({end, static_cast<int32>(fText.size()), index + kStretch}));
    // Read up to the paragraph's end within the limit: as UTF-16 for the iterator, the character of each unit
    // kept only once a character takes other than one unit (two, or none for what is no code point).
    fUnits.clear();
    fCharacterOfUnit.clear();
    fQuotes.clear();
    bool mapped = false;
    int32 character = fStart;
    int32 paragraphEnd = -1;  // the paragraph's end when it lies within the limit
    fText.Tree().ForEachChunkWhile(static_cast<std::size_t>(fStart), static_cast<std::size_t>(limit),
                                   [&](const char32_t* chars, std::size_t count, std::size_t) {
        std::size_t take = count;
        // Characters of the Basic Multilingual Plane alone (most text) are one unit each: read as such up to the
        // return ending the paragraph, noting where quotes may stand (neither an ideograph, most of a Chinese text,
        // nor ASCII).
        if (!mapped) {
            const std::size_t at = fUnits.size(), quotesAt = fQuotes.size();
            fUnits.resize(at + count);
            UChar* const units = fUnits.data() + at;
            // The units first, in a pass of their own (past the return too: those are given back), then the
            // characters that are no ideographs.
            for (std::size_t k = 0; k < count; ++k) units[k] = static_cast<UChar>(chars[k]);
            bool beyond = false;  // a character past the plane
            for (std::size_t k = PastIdeographs(chars, 0, count); k < count; k = PastIdeographs(chars, k + 1, count)) {
                const char32_t c = chars[k];
                if (c > 0xFFFF) {
                    beyond = true;
                    break;
                }
                if (c == U'\r' && character + static_cast<int32>(k) >= index) {
                    take = k + 1;
                    paragraphEnd = character + static_cast<int32>(take);
                    break;
                }
                if (MayBeQuote(c)) {
                    const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
                    if (type == U_INITIAL_PUNCTUATION || type == U_FINAL_PUNCTUATION) fQuotes.push_back(character + static_cast<int32>(k));
                }
            }
            if (!beyond) {
                fUnits.resize(at + take);
                character += static_cast<int32>(take);
                return paragraphEnd < 0;
            }
            // Read again below, a unit or two a character.
            fUnits.resize(at);
            fQuotes.resize(quotesAt);
            take = count;
            paragraphEnd = -1;
        }
        // Up to the return that ends the paragraph, where the chunk holds it.
        for (std::size_t k = 0; k < count; ++k) {
            if (chars[k] == U'\r' && character + static_cast<int32>(k) >= index) {
                take = k + 1;
                paragraphEnd = character + static_cast<int32>(take);
                break;
            }
        }
        for (std::size_t k = 0; k < take; ++k) {
            const char32_t c = chars[k];
            if (c > 0xFFFF && !mapped) {
                mapped = true;
                for (int32 u = 0; u < static_cast<int32>(fUnits.size()); ++u) fCharacterOfUnit.push_back(u);
            }
            if (c <= 0xFFFF) {
                fUnits.push_back(static_cast<UChar>(c));
                if (mapped) fCharacterOfUnit.push_back(character - fStart);
            } else if (c <= 0x10FFFF) {
                fUnits.push_back(U16_LEAD(c));
                fUnits.push_back(U16_TRAIL(c));
                fCharacterOfUnit.push_back(character - fStart);
                fCharacterOfUnit.push_back(character - fStart);
            }
            if (MayBeQuote(c)) {
                const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
                if (type == U_INITIAL_PUNCTUATION || type == U_FINAL_PUNCTUATION) fQuotes.push_back(character);
            }
            ++character;
        }
        return paragraphEnd < 0;
    });
    // Without its return within the limit, the paragraph ends at the limit when that is `end` or the text's end.
    if (paragraphEnd < 0 && limit >= std::min(end, static_cast<int32>(fText.size()))) paragraphEnd = limit;
    fEnd = paragraphEnd >= 0 ? paragraphEnd : limit;
    fTrustedEnd = paragraphEnd >= 0 ? fEnd : fEnd - kContext;
    fBreaks.assign(static_cast<std::size_t>(character - fStart), 0);
    if (!fIterator && !fNoIterator) {
        UErrorCode status = U_ZERO_ERROR;
        fIterator.reset(fMakeIterator(status));
        if (U_FAILURE(status)) fIterator.reset();
        fNoIterator = !fIterator;
    }
    if (!fIterator) {
        BreakAtSpacesAndIdeographs();
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    utext_openUChars(&fUText, fUnits.data(), static_cast<int64_t>(fUnits.size()), &status);
    if (U_SUCCESS(status)) fIterator->setText(&fUText, status);
    if (U_FAILURE(status)) {
        BreakAtSpacesAndIdeographs();
        return;
    }
    const auto units = static_cast<int32_t>(fUnits.size());
    for (int32_t b = fIterator->next(); b != icu::BreakIterator::DONE && b < units; b = fIterator->next()) {
        fBreaks[static_cast<std::size_t>(mapped ? fCharacterOfUnit[static_cast<std::size_t>(b)] : b)] = 1;
    }
    OpenAndCloseQuotes();
}

// Quotation marks between East Asian characters open and close like brackets (as the rules' later versions have
// it): a line may end before an opening quote and after a closing one, but never on an opening mark nor before a
// closing one.
void LineBreaks::OpenAndCloseQuotes()
{
    const auto read = fStart + static_cast<int32>(fBreaks.size());
    for (const int32 k : fQuotes) {
        if (k <= fStart || k + 1 >= read) continue;
        const char32_t c = fText[static_cast<std::size_t>(k)];
        const char32_t previous = fText[static_cast<std::size_t>(k - 1)], next = fText[static_cast<std::size_t>(k + 1)];
        if (!IsEastAsian(previous) || !IsEastAsian(next)) continue;
        const auto at = static_cast<std::size_t>(k - fStart);
        if (IsQuote(c, U_INITIAL_PUNCTUATION) && MayEndLine(previous)) fBreaks[at] = 1;
        if (IsQuote(c, U_FINAL_PUNCTUATION) && MayStartLine(next)) fBreaks[at + 1] = 1;
    }
}

// Where a line may end with no line break iterator: after a space (before what follows it) and between two
// ideographs (the ideographic space among them).
void LineBreaks::BreakAtSpacesAndIdeographs()
{
    const auto read = fStart + static_cast<int32>(fBreaks.size());
    for (int32 k = fStart + 1; k < read; ++k) {
        const int32_t before = LineBreakClass(fText[static_cast<std::size_t>(k - 1)]), after = LineBreakClass(fText[static_cast<std::size_t>(k)]);
        const bool afterSpace = before == U_LB_SPACE && after != U_LB_SPACE;
        if (afterSpace || (before == U_LB_IDEOGRAPHIC && after == U_LB_IDEOGRAPHIC)) fBreaks[static_cast<std::size_t>(k - fStart)] = 1;
    }
}

}  // namespace host::doc
