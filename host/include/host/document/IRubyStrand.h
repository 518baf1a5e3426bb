#pragma once
// Ruby in stories. Ruby is kept as two character attributes (the ruby flag 16941 and the ruby string 16942);
// a story that carries ruby also has a ruby strand (class 16908), which divides its text into ruby runs: the
// characters one ruby is laid out over. Setting the ruby flag or string as local attributes over a range
// makes that range one run of its own (switching the flag off makes it text without ruby again); runs
// without ruby that follow each other are reported as one. A story gets the strand with the add-strand
// command (658: the story in its IUIDData, the strand's class in its IClassIDData); the strand then starts
// with one run per stretch of characters that share their ruby.
#include "host/base/UIDRef.h"
#include "host/core/IPMUnknown.h"
#include "host/document/DocumentIDs.h"

// The ruby strand of a story (interface 16907), reached with ITextModel::QueryStrand(kRubyStrandBoss, ...).
class IRubyStrand : public IPMUnknown {
public:
    static constexpr PMIID kDefaultIID = IID_IRUBYSTRAND;
    // The run holding `index`: whether it has ruby, where it starts, and in `lengthFromIndex` the characters
    // from `index` to its end. Outside the text: kFalse, the start `index` and a length of 0.
    virtual bool16 GetRunAt(int32 index, int32* runStart, int32* lengthFromIndex) const = 0;
};
