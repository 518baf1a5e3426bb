#pragma once
// Adding ruby to the text of the front document and taking it away, behind the ruby panel's three buttons.
// Adding first takes old ruby off the text it works on and gives the words of the user's word map their
// readings; then, per run, every stretch of text without ruby inside one paragraph gets one ruby of its run
// ruby text, or, per character, every character without ruby a ruby of its own. Scopes: every story of the
// front document (0), the story of the text selection (1), the selected text (2). Where the selection cuts
// an old ruby run, the parts outside it keep the items of their own characters, whichever way ruby is added
// or when it is removed. Results: 0 for success, 1 for failure or a cancelled progress bar; the panel rolls
// its command sequence back on 1.
#include "common/TextRangeRecord.h"
#include "host/base/UIDRef.h"
#include "tools/chinese/RubyReadings.h"

class IGlossbankData;
class IPanelControlData;
class ITextModel;

// What an add works with, read from the panel at the click.
struct RubyAddOptions {
    int16 form = kRubyPinyin;
    RubyKeepOptions keep;
    UIDRef paragraphFilter;  // kInvalidUIDRef: no filter
    UIDRef characterFilter;
};

// The panel's buttons.
int32 AddRubyPerRun(const RubyDictionaries& dictionaries, IPanelControlData* panel);
int32 AddRubyPerCharacter(const RubyDictionaries& dictionaries, IPanelControlData* panel);
int32 RemoveRubyInScope(IPanelControlData* panel);

// The scope workers.
int32 RubyRunDocument(const RubyDictionaries& dictionaries, const IGlossbankData* dictionary, const RubyAddOptions& options);
int32 RubyCharDocument(const RubyDictionaries& dictionaries, const IGlossbankData* dictionary, const RubyAddOptions& options);
int32 RubyRunStory(const RubyDictionaries& dictionaries, ITextModel* story, const IGlossbankData* dictionary,
                   const RubyAddOptions& options);
int32 RubyCharStory(const RubyDictionaries& dictionaries, ITextModel* story, const IGlossbankData* dictionary,
                    const RubyAddOptions& options);
int32 RubyRunSelection(const RubyDictionaries& dictionaries, ITextModel* story, const TextRangeRecord& selection,
                       const IGlossbankData* dictionary, const RubyAddOptions& options);
int32 RubyCharSelection(const RubyDictionaries& dictionaries, ITextModel* story, const TextRangeRecord& selection,
                        const IGlossbankData* dictionary, const RubyAddOptions& options);
int32 RemoveRubyAllStories();
int32 RemoveRubyInSelection(ITextModel* story, const TextRangeRecord& selection);
