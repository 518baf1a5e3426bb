#pragma once
// Small helpers over a story's text: read ranges, find occurrences, list paragraphs, insert into a frame,
// apply a style, tell whether a story sits on a master spread or is set vertically.
#include "common/TextRangeRecord.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"

class ITextModel;
class ITableTextContainer;
struct GridArea;

// The characters at start .. start + count - 1 that exist; empty for a count of 0 or less.
WideString GetTextOfRange(const ITextModel* story, int32 start, int32 count);
WideString GetTextOfRangeData(const ITextModel* story, const TextRangeRecord* range);
// Appends the ranges of non-overlapping matches, left to right; the story's last character is never part
// of a match. Nothing for an empty needle.
void FindTextOccurrences(const ITextModel* story, const WideString& needle, TextRangeList& list);
// Appends every whole paragraph (its return included) that the range touches; at least the one holding the
// range's start. Nothing for a null story.
void CollectParagraphRanges(const ITextModel* story, const TextRangeRecord* range, TextRangeList& list);
// Inserts at the frame's first character plus `offset`; an offset at or beyond the frame's character count
// inserts before its last character, and a frame showing nothing inserts where its text would start. 1 when
// the frame's text cannot be reached, else the insertion's error code.
int32 InsertTextInFrame(const UIDRef& frame, int32 offset, const WideString& text);
// The text model's style application over the range; the callers pass the character-style strand.
int32 ApplyStyleToRange(ITextModel* story, const UID* style, const TextRangeRecord* range, ClassID strand);
bool16 IsStoryOnMasterSpread(const UIDRef& story);
// Whether the story is set vertically; false for a null story or one without the flag.
bool16 IsVerticalStory(const ITextModel* story);
// The text of the cell at the area's top-left position without the cell's closing return; empty when the
// cell's text is shorter than 2 or cannot be reached.
WideString GetThreadTextWithoutEnd(const ITableTextContainer* container, const ITextModel* story, const GridArea& cell);
