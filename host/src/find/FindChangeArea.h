#pragma once
// The find/change area of the application: the session's options (one set per search mode) and the search
// in progress, with what it caches between commands (the compiled pattern, the pieces searched, the hits found ahead).
#include <memory>
#include <string>
#include <vector>

#include "core/Application.h"
#include "document/Document.h"
#include "document/DocumentsArea.h"
#include "host/base/UIDRef.h"
#include "host/base/WideString.h"
#include "host/find/TextSearch.h"

namespace host::find {

struct OptionSet {
    WideString find, change;
    UIDRef findPara, findChar, changePara, changeChar;
    // Included: locked layers, locked stories, hidden layers, master pages, footnotes, hidden text.
    bool16 include[6] = {kTrue, kTrue, kTrue, kTrue, kTrue, kTrue};
    bool16 wholeWord = kFalse, caseSensitive = kFalse, kanaSensitive = kTrue, widthSensitive = kTrue;
};

// A piece of a story a search looks in: within one thread, without its closing character, and in text of the
// find styles.
struct SearchSegment {
    int32 threadStart, threadEnd;  // the thread, closing character included: the text a pattern sees
    int32 start, end;              // where matches may lie
};

// Hits found ahead of a search's position in one pass, taken one by one by the find command: each is the hit
// that finding from the position would give. They hold while the document, the target's end and the position
// are what they were when the hits were found.
struct HitsAhead {
    std::vector<TextMatch> groups;  // the hits' groups one after the other, `perHit` entries a hit
    std::size_t perHit = 1;
    std::size_t next = 0;  // the next hit to take
    uint64 generation = 0;
    int32 end = -1;        // the target's end
    int32 position = -1;   // the search's position the next hit is found from
    int32 resume = 0;      // where finding more hits goes on
    bool exhausted = false;  // none after `resume`
    std::size_t batch = 0;   // how many hits the last pass looked for
};

struct Search {
    bool begun = false;
    doc::Document* doc = nullptr;
    UID story;
    int32 start = 0, end = 0;  // the target; `end` moves with the changes made in it
    bool excluded = false;     // the include options leave the story out
    bool skipFootnotes = false;  // the include options leave the footnotes' threads out
    int32 mode = 0;
    OptionSet options;
    int32 position = 0;  // where the next find starts

    bool hasMatch = false;    // the match the change command replaces
    MatchGroups match;        // in story indices
    uint64 matchGeneration = 0;  // the document's state when it was found

    // Caches.
    bool compiled = false;
    std::shared_ptr<const SearchPattern> pattern;  // null for an empty find string
    std::string patternError;
    uint64 segmentsGeneration = 0;       // the document's state the segments were made for
    int32 segmentsEnd = 0;               // and the target's end then
    std::vector<SearchSegment> segments;  // of the whole target, in text order
    HitsAhead ahead;
    // The story's record as last looked up, while the document's state is the one it was looked up in.
    const doc::Record* storyRecord = nullptr;
    uint64 storyGeneration = 0;

    bool InProgress() const { return begun && position < end; }
    // Back to no search. A search not begun holds nothing: it is as new already.
    void End()
    {
        if (begun) *this = Search{};
    }
    // The story's record (null when it is gone); the document must be open.
    const doc::Record* StoryRecord()
    {
        const uint64 now = doc->Generation();
        if (storyGeneration != now || !storyRecord) {
            storyRecord = doc->Get(story);
            storyGeneration = now;
        }
        return storyRecord;
    }
};

class FindChangeArea final : public ApplicationArea {
public:
    explicit FindChangeArea(Application& app);
    ~FindChangeArea() override;
    // The running host's area (remembered, as every find command asks for it).
    static FindChangeArea& Get();

    // The documents (an area made before this one, so that it outlives it).
    doc::DocumentsArea& documents;
    int32 mode = 0;
    OptionSet sets[2];
    Search search;
    std::string lastError;  // what the last failing find/change command said

    OptionSet& Set(int32 m) { return sets[m == 1 ? 1 : 0]; }
    void ResetOptions();

    // The pattern compiled before for a find text and options, when one of the last few searches compiled it (its
    // window forgotten); null otherwise. Keep keeps a pattern just compiled.
    std::shared_ptr<const SearchPattern> KeptPattern(std::u32string_view find, const SearchOptions& options);
    void Keep(std::u32string find, const SearchOptions& options, std::shared_ptr<const SearchPattern> pattern);

private:
    // Looks the running host's area up (the slow part of Get, kept out of its way).
    [[gnu::noinline]] static FindChangeArea& Remember(Application* app);
    Application& fApp;
    struct Compiled {
        std::u32string find;
        SearchOptions options;
        std::shared_ptr<const SearchPattern> pattern;
    };
    std::vector<Compiled> fKept;  // the latest last
};

}  // namespace host::find
