#pragma once
// Where the composer may break lines: the Unicode line-breaking rules (UAX #14) with the Chinese strict rules,
// through ICU's line break iterator, so that no closing mark starts a line and no opening mark ends one. Where
// ICU cannot make its iterator, lines break after spaces and between ideographs.
#include <cstdint>
#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include <unicode/utext.h>
#include <unicode/utypes.h>
#include <unicode/uversion.h>

#include "host/base/Types.h"

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace host::doc {

class StoryText;

// The break opportunities of a story's text, found for a stretch of a paragraph (up to its return) when a line
// of it first asks, so that the lines of a paragraph share the break iterator's passes and an edit costs no
// more than the stretch it is in. The iterator and the room the stretches are read into are kept from one
// stretch to the next: once they are as large as the longest stretch, finding breaks allocates nothing.
class LineBreaks {
public:
    // What makes the line break iterator (ICU's for Chinese with the strict rules); null, or a failure in
    // `status`, when it cannot be made.
    using IteratorMaker = icu::BreakIterator* (*)(UErrorCode& status);
    static icu::BreakIterator* MakeStrictChineseIterator(UErrorCode& status);

    explicit LineBreaks(const StoryText& text, IteratorMaker makeIterator = MakeStrictChineseIterator);
    ~LineBreaks();
    LineBreaks(const LineBreaks&) = delete;
    LineBreaks& operator=(const LineBreaks&) = delete;

    // Whether a line may end before the character at `index`; `end` bounds the paragraph (a table anchor, the end
    // of a cell's text).
    bool Before(int32 index, int32 end)
    {
        if (index < fTrusted || index >= fTrustedEnd || end != fBound) Find(index, end);
        const auto at = static_cast<std::size_t>(index - fStart);
        return at < fBreaks.size() && fBreaks[at];
    }

    // Before, from `index` on: one flag a character as far as the breaks found hold (none where they hold no
    // further than `index`).
    std::span<const char> From(int32 index, int32 end)
    {
        if (index < fTrusted || index >= fTrustedEnd || end != fBound) Find(index, end);
        const auto at = static_cast<std::size_t>(index - fStart);
        const auto held = std::min(static_cast<std::size_t>(std::max(fTrustedEnd - fStart, 0)), fBreaks.size());
        return at < held ? std::span<const char>(fBreaks.data() + at, held - at) : std::span<const char>();
    }

private:
    void Find(int32 index, int32 end);
    void BreakAtSpacesAndIdeographs();
    void OpenAndCloseQuotes();

    const StoryText& fText;
    IteratorMaker fMakeIterator;
    std::unique_ptr<icu::BreakIterator> fIterator;
    bool fNoIterator = false;              // it could not be made: spaces and ideographs break
    int32 fStart = 0, fEnd = -1;           // the stretch of the paragraph read
    int32 fTrusted = 0, fTrustedEnd = -1;  // where its breaks hold
    int32 fBound = -1;                     // the `end` it was read for
    std::vector<char> fBreaks;             // per character of the stretch: a break before it
    std::vector<UChar> fUnits;             // the stretch as UTF-16, which the iterator reads
    std::vector<int32> fCharacterOfUnit;   // per unit, its character in the stretch (kept only when some take two)
    std::vector<int32> fQuotes;            // where the stretch has opening and closing punctuation
    UText fUText = UTEXT_INITIALIZER;      // over fUnits
};

}  // namespace host::doc
