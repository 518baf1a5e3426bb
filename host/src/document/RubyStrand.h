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

// What local values set on the character strand do to the ruby strand: nothing (no ruby class among them),
// start a ruby of their own (a group), or end ruby (the ruby flag 0).
enum class RubyEffect : uint8 { kNone, kGroup, kOff };
RubyEffect RubyEffectOf(const OverrideMap& values);

// What setting local values (of `effect`) over [at, at + count) of a story's character strand does to its ruby
// strand: an edit of the ruby strand made beside the character strand's (Document::EditRuns), made from the
// story as it stands before either. Inactive when the story has no ruby strand or the values leave ruby alone.
class RubyGroupsEdit {
public:
    RubyGroupsEdit(const Record& story, int32 at, int32 count, RubyEffect effect);
    bool Active() const { return fActive; }
    bool operator()(RunList& runs, RunsReplaced* replaced) const;

private:
    bool fActive = false;
    int32 fAt = 0;
    int32 fCount = 0;
    UID fGroup;  // invalid: ruby ends
};
// Called by the attribute commands after they cleared local values (`cleared`, empty for every class) over
// [at, at + count) of a story's character strand: the ruby strand follows.
void RubyAttributesCleared(Document& doc, UID story, int32 at, int32 count, const std::vector<ClassID>& cleared);

// The strand object of a story as `iid` (one reference); null when the story has no ruby strand.
IPMUnknown* QueryRubyStrand(Document* doc, UID story, PMIID iid);

}  // namespace host::doc
