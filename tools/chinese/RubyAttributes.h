#pragma once
// Ruby in a story, as the ruby tools write and read it: the ruby flag and ruby string character attributes
// and the story's ruby strand. Results are 0 for success and 1 for failure unless said otherwise; a failure
// leaves undoing to the caller's command sequence.
#include "common/TextRangeRecord.h"
#include "host/base/WideString.h"
#include "host/core/IDs.h"
#include "host/core/InterfacePtr.h"
#include "host/styles/ITextAttributes.h"

class ITextModel;
class ITextModelCmds;

// Gives the story a ruby strand (the add-strand command) when it has none.
int32 EnsureRubyStrand(ITextModel* story);
// Ruby flag 1 and the ruby string over the range, or over the one character at `index`.
int32 ApplyRubyToRange(ITextModel* story, ITextModelCmds* commands, const TextRangeRecord& range, const WideString& text);
int32 ApplyRubyToCharacter(ITextModel* story, ITextModelCmds* commands, int32 index, const WideString& text);
// Ruby on one character after another, one command each: the attribute objects and their list are made once
// and given each character's text (a list that a command still holds is left to it and a new one made).
class RubyCharacterWriter {
public:
    int32 Apply(ITextModel* story, ITextModelCmds* commands, int32 index, const WideString& text);

private:
    InterfacePtr<IAttrStringValue> fString;
    AttributeBossListPtr fList;
};
// One 16-bit attribute over (start, length) on `strand`, its local values on the character and paragraph
// strands taken out first.
int32 ApplyShortAttributeToRange(ITextModel* story, int32 start, int32 length, int16 value, ClassID attribute, ClassID strand);
// Ruby flag 0 over exactly the range (the ruby string stays); fails when a ruby run touching the range has no
// ruby string to read.
int32 RemoveRubyFromRange(ITextModel* story, const TextRangeRecord& range);
// The first ruby run the range touches: its extent, ruby text and whether that text is not empty. Without a
// strand or for an empty range: extent (0, 0), no ruby.
int32 FindRubyExtent(ITextModel* story, const TextRangeRecord& range, TextRangeRecord* extent, WideString* text, int16* hasRuby);
// True when `index` lies strictly inside a ruby run whose ruby text is not empty; then the run and its text.
bool16 GetRubyStringAt(ITextModel* story, int32 index, TextRangeRecord* run, WideString* text);
// Appends the pieces of the range (one ruby run inside one paragraph each) with their has-ruby flags, in text
// order; nothing without a strand. Always 0.
int32 CollectRubyRuns(ITextModel* story, const TextRangeRecord& range, TextRangeList& pieces, K2Vector<int16>& hasRuby);
