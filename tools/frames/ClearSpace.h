#pragma once
// The text edits of Clear Space: trimming white space at the start and end of every paragraph of a story,
// removing its empty paragraphs, giving its tables paragraphs of their own, deleting one character
// everywhere in a range, and finding the stories of selected frames. Each returns 0 on success and 1 on
// failure, and runs inside the caller's sequence (which rolls back what a failure left behind).
#include "common/TextRangeRecord.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"

class ITextModel;

// Tab, forced line break, space, no-break space, U+2001..U+200B, U+202F, U+205F, U+3000 and U+FEFF.
bool IsClearSpaceWhiteSpace(UTF32TextChar c);

int32 ClearParagraphWhiteSpace(ITextModel* story);
// The ranges to delete for the paragraph [range.start, range.end), appended in text order.
void CollectParagraphTrimRanges(const ITextModel* story, const TextRangeRecord& paragraph, TextRangeList& deletions);
int32 RemoveEmptyParagraphs(ITextModel* story);
// Puts every table of the story into a paragraph of its own.
int32 IsolateStoryTables(ITextModel* story);
int32 DeleteCharInRange(ITextModel* story, int32 start, int32 end, UTF32TextChar c);
// The stories (UIDs, each once, in the order found) of the text frames among the items and inside them.
void CollectSelectedStories(const UIDList& items, UIDList& stories);
