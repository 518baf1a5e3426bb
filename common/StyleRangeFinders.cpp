/*
 * Walks a story by paragraphs and, inside each, by runs of the character attribute strand,
 * appending the matching ranges to the caller's list. StoryView gathers the interfaces for one
 * call, and the finders give up when it is not `ok`. The whole-story finders step from paragraph
 * start to paragraph start, while the range finders may begin in mid-paragraph and ask for the
 * start. The finder that combines both styles within a range runs the paragraph finder first and
 * searches each of its results.
 */
#include "common/StyleRangeFinders.h"

#include <algorithm>

#include "host/core/InterfacePtr.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/styles/IStyles.h"

namespace {

// What the finders read from a story; `ok` is false when a piece is missing.
struct StoryView {
    // `ok` is set last, so each early return leaves it false. The methods below use the pointers
    // without a test and may be called only when it is true. The frame list is merely tested for,
    // not kept.
    explicit StoryView(ITextModel* story)
    {
        if (!story) return;
        InterfacePtr<IFrameList> frames(story, UseDefaultIID());
        if (!frames) return;
        paragraphs = InterfacePtr<ITextParagraphs>(story, UseDefaultIID());
        chars = InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(story->QueryStrand(kCharAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        paras = InterfacePtr<IAttributeStrand>(static_cast<IAttributeStrand*>(story->QueryStrand(kParaAttrStrandBoss, IID_IATTRIBUTESTRAND)));
        total = story->TotalLength();
        ok = paragraphs && chars && paras;
    }
    // The paragraph holding `index`: its start, and its length in `length` (0 when there is none).
    int32 Paragraph(int32 index, int32* length) const { return paragraphs->GetParagraphStart(index, length, kFalse, kTrue); }
    UID ParaStyleAt(int32 index) const { return paras->GetStyleUID(index, nullptr); }

    bool ok = false;
    int32 total = 0;
    InterfacePtr<ITextParagraphs> paragraphs;
    InterfacePtr<IAttributeStrand> chars, paras;
};

// Appends [start, end), joining it to the last range when that ends where it starts.
void AddJoined(TextRangeList& list, int32 start, int32 end)
{
    // With [10, 13) last in the list, [13, 15) turns it into [10, 15), while [14, 15) is added on
    // its own. The last range may also be one the caller already had in the list.
    const TextRangeRecord range(start, end);
    if (!list.empty() && list.back().end == range.start) {
        list.back() = TextRangeRecord(list.back().start, range.end);
    } else if (!range.IsEmpty()) {
        list.push_back(range);
    }
}

void AddIfNotEmpty(TextRangeList& list, int32 start, int32 end)
{
    const TextRangeRecord range(start, end);
    if (!range.IsEmpty()) list.push_back(range);
}

// The runs of the character style in [from, limit) (limit: the paragraph's last character or the range's
// end); a run that reaches the limit is cut there.
void CollectRuns(const StoryView& view, int32 from, int32 limit, UID charStyle, TextRangeList& list)
{
    // For a paragraph at 10 of length 6, `limit` is 15. Matching runs of 3 at 10 and at 13 give
    // [10, 13) and then [13, 15), the second being cut because 13 + 3 passes the limit; AddJoined
    // makes them [10, 15).
    for (int32 q = from; q < limit;) {
        int32 count = 0;
        const UID style = view.chars->GetStyleUID(q, &count);
        if (count <= 0) return;  // the strand ends: nothing more to walk
        if (style == charStyle) {
            if (q + count < limit) {
                AddJoined(list, q, q + count);
            } else {
                AddJoined(list, q, limit);
                return;
            }
        }
        q += count;
    }
}

// A null `paraStyle` means paragraphs of every style. `p` is a paragraph start throughout, as it
// begins at 0 and grows by whole paragraph lengths, so the start that Paragraph returns is not
// needed.
void WalkParagraphs(ITextModel* story, UID charStyle, const UID* paraStyle, TextRangeList& list)
{
    StoryView view(story);
    if (!view.ok) return;
    for (int32 p = 0; p < view.total;) {
        int32 length = 0;
        view.Paragraph(p, &length);
        // A length of 0 would leave `p` where it is and the loop would never end.
        if (length <= 0) return;
        // A paragraph of one character has its limit at `p` itself, so CollectRuns finds nothing
        // to walk.
        if (!paraStyle || view.ParaStyleAt(p) == *paraStyle) CollectRuns(view, p, p + length - 1, charStyle, list);
        p += length;
    }
}

}  // namespace

void FindCharStyleRuns(ITextModel* story, UID charStyle, TextRangeList& list) { WalkParagraphs(story, charStyle, nullptr, list); }

void FindCharStyleRunsInParaStyle(ITextModel* story, UID charStyle, UID paraStyle, TextRangeList& list)
{
    WalkParagraphs(story, charStyle, &paraStyle, list);
}

void FindCharStyleRunsInRange(ITextModel* story, const TextRangeRecord* range, UID charStyle, TextRangeList& list)
{
    StoryView view(story);
    if (!view.ok || !range) return;
    for (int32 b = range->start; b < range->end;) {
        int32 length = 0;
        const int32 p = view.Paragraph(b, &length);
        if (p < 0 || length <= 0) return;
        // For the range [12, 30) and a paragraph at 10 of length 6, the limit is min(15, 30) = 15:
        // [12, 15) is searched and `b` goes on to 16. If `b` is the paragraph's last character,
        // 15, the test below skips it.
        const int32 limit = std::min(p + length - 1, range->end);
        if (b < limit) CollectRuns(view, b, limit, charStyle, list);
        b = p + length;
    }
}

void FindParaStyleRanges(ITextModel* story, UID paraStyle, TextRangeList& list)
{
    StoryView view(story);
    if (!view.ok) return;
    for (int32 p = 0; p < view.total;) {
        int32 length = 0;
        view.Paragraph(p, &length);
        if (length <= 0) return;
        // The paragraph's last character is left out, so neighbouring paragraphs of the style stay
        // separate ranges and an empty paragraph adds none.
        if (view.ParaStyleAt(p) == paraStyle) AddIfNotEmpty(list, p, p + length - 1);
        p += length;
    }
}

void FindParaStyleRangesInRange(ITextModel* story, const TextRangeRecord* range, UID paraStyle, TextRangeList& list)
{
    StoryView view(story);
    if (!view.ok || !range) return;
    for (int32 b = range->start; b < range->end;) {
        int32 length = 0;
        const int32 p = view.Paragraph(b, &length);
        if (p < 0 || length <= 0) return;
        // The style is read at `b`, which lies in the same paragraph as `p`; the range starts at
        // `b`, so text before the caller's range stays out.
        if (view.ParaStyleAt(b) == paraStyle) AddIfNotEmpty(list, b, std::min(p + length - 1, range->end));
        b = p + length;
    }
}

void FindCharStyleRunsInParaStyleInRange(ITextModel* story, const TextRangeRecord* range, UID charStyle, UID paraStyle,
                                         TextRangeList& list)
{
    // A local list keeps the intermediate paragraph ranges out of the caller's. A null story or
    // range leaves it empty, and the loop then does nothing.
    TextRangeList paragraphs;
    FindParaStyleRangesInRange(story, range, paraStyle, paragraphs);
    for (const TextRangeRecord& r : paragraphs) FindCharStyleRunsInRange(story, &r, charStyle, list);
}
