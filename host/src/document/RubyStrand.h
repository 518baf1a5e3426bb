#pragma once
// The ruby strand of stories: its runs, kept by the attribute commands, and the object it is reached through.
#include <map>
#include <string>
#include <vector>

#include "Document.h"

namespace host::doc {

// A run as the strand reports it.
struct RubyRun {
    int32 start = 0;
    int32 end = 0;
    bool hasRuby = false;
};

// The runs of a story's ruby strand, in text order, covering the text; empty without the strand.
std::vector<RubyRun> RubyRunsOf(const Document& doc, UID story);

// Called by the attribute commands after they set (`values`) or cleared (`cleared`, empty for every class)
// local attributes of [at, at + count) on a story's character strand: the ruby strand follows.
void RubyAttributesSet(Document& doc, UID story, int32 at, int32 count, const std::map<uint32, std::string>& values);
void RubyAttributesCleared(Document& doc, UID story, int32 at, int32 count, const std::vector<ClassID>& cleared);

// The strand object of a story as `iid` (one reference); null when the story has no ruby strand.
IPMUnknown* QueryRubyStrand(Document* doc, UID story, PMIID iid);

}  // namespace host::doc
