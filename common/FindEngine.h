#pragma once
// The find engine: drives the host's find/change options, service and commands for the tools. Every
// function returns 0 for success and 1 for failure (or nothing) and releases every host interface it takes.
//
// Option flags, always in this order: 1 include locked layers, 2 include locked stories, 3 include hidden
// layers, 4 include master pages, 5 include footnotes, 6 include hidden text, 7 whole word (text mode),
// 8 case sensitive (text mode), 9 kana sensitive, 10 width sensitive. Flags 1-6 also decide what the
// search target includes. Search mode 0 is text, 1 GREP.
//
// Every search starts afresh on the target it is given: a search left in progress (by an earlier call or a
// tool) is ended first, never continued on another range, and the functions that run a search end it again
// when they return. The find wrappers reset the session's options before and after their run, also when
// it fails. Hits are normalised text ranges appended to the caller's list, which is never cleared.
#include "common/TextRangeRecord.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/core/IPMUnknown.h"

class ITextModel;
class ISearchTarget;

int32 ResetFindChangeOptions();
// Ends the find/change service's search in progress (`reason`: -1 for a plain end).
void ResetFindChangeService(int32 reason);

void SetFindChangeFlags(int32 mode, bool16 flag1, bool16 flag2, bool16 flag3, bool16 flag4, bool16 flag5, bool16 flag6,
                        bool16 flag7, bool16 flag8, bool16 flag9, bool16 flag10);
// Each style may be null or an invalid UIDRef (no style).
void SetFindChangeStyles(int32 mode, const UIDRef* findParagraph, const UIDRef* findCharacter,
                         const UIDRef* changeParagraph, const UIDRef* changeCharacter);
void SetFindChangeStrings(int32 mode, const WideString* findText, const WideString* changeText);

// The find loop over a target with the options as set: one find command per match, every match appended
// (FindFirstRange: the first one only; an empty hit {0, 0, 0} when there is none).
int32 FindAllRanges(const ClassID* findCommand, ISearchTarget* target, TextRangeList& hits);
int32 FindFirstRange(const ClassID* findCommand, ISearchTarget* target, TextRangeRecord* hit);

int32 FindAllText(TextRangeList& hits, const WideString& findText, ITextModel* story, const TextRangeRecord* range,
                  const UIDRef* findParagraph, const UIDRef* findCharacter, bool16 flag1, bool16 flag2, bool16 flag3,
                  bool16 flag4, bool16 flag5, bool16 flag6, bool16 flag7, bool16 flag8, bool16 flag9, bool16 flag10);
int32 FindAllGrep(TextRangeList& hits, const WideString& pattern, ITextModel* story, const TextRangeRecord* range,
                  const UIDRef* findParagraph, const UIDRef* findCharacter, bool16 flag1, bool16 flag2, bool16 flag3,
                  bool16 flag4, bool16 flag5, bool16 flag6, bool16 flag9, bool16 flag10);
// The whole object (a story or a text frame) instead of a range.
int32 FindAllGrepInObject(TextRangeList& hits, const WideString& pattern, IPMUnknown* object, const UIDRef* findParagraph,
                          const UIDRef* findCharacter, bool16 flag1, bool16 flag2, bool16 flag3, bool16 flag4,
                          bool16 flag5, bool16 flag6, bool16 flag9, bool16 flag10);
// A GREP pattern that matches `text` literally: every ASCII character other than a letter, a digit or white
// space gets a backslash (which makes any of them, the tilde too, stand for itself).
WideString GrepLiteral(const WideString& text);

int32 FindFirstGrep(TextRangeRecord* hit, const WideString& pattern, ITextModel* story, const TextRangeRecord* range,
                    const UIDRef* findParagraph, const UIDRef* findCharacter, bool16 flag1, bool16 flag2, bool16 flag3,
                    bool16 flag4, bool16 flag5, bool16 flag6, bool16 flag9, bool16 flag10);

// Changes every match in the range with the options, strings and styles set before (one command).
int32 ChangeAllInRange(ITextModel* story, const TextRangeRecord* range);
// Finds the first match in the range and changes it. Each out-pointer may be null; `found` is false unless
// a match was changed, and the changed story and range are written only then. 0 when nothing was found or
// the match was changed.
int32 FindChangeFirstInRange(ITextModel* story, const TextRangeRecord* range, bool16* found, UIDRef* changedStory,
                             TextRangeRecord* changedRange);
