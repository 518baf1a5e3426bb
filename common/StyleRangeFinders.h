#pragma once
// The text ranges of a story that carry a character style, a paragraph style, or a character style inside
// paragraphs of a paragraph style, over the whole story or within a range. The story is walked paragraph by
// paragraph; a range never includes a paragraph's last character (its return, or the story's final
// character). The finders append to the caller's list in text order and never clear it. The character-style
// finders join a range to the list's last one when that ends where the new one starts (runs of one style
// split for other attributes come out as one range); the paragraph finders append every non-empty range.
// Styles are UIDs in the story's database; a story without frame list, strands or paragraph scanner yields
// nothing.
#include "common/TextRangeRecord.h"
#include "host/core/IDs.h"

class ITextModel;

void FindCharStyleRuns(ITextModel* story, UID charStyle, TextRangeList& list);
void FindCharStyleRunsInRange(ITextModel* story, const TextRangeRecord* range, UID charStyle, TextRangeList& list);
void FindCharStyleRunsInParaStyle(ITextModel* story, UID charStyle, UID paraStyle, TextRangeList& list);
void FindCharStyleRunsInParaStyleInRange(ITextModel* story, const TextRangeRecord* range, UID charStyle, UID paraStyle,
                                         TextRangeList& list);
void FindParaStyleRangesInRange(ITextModel* story, const TextRangeRecord* range, UID paraStyle, TextRangeList& list);
void FindParaStyleRanges(ITextModel* story, UID paraStyle, TextRangeList& list);
