/*
 * Adds readings as ruby to a document, a story or a selection, either one ruby a run or one a
 * character, and removes them again. AddRuby reads the options and the scope from the panel and
 * calls one of three workers; the document workers run the story worker on story after story. A
 * worker makes sure of the ruby strand, clears the old ruby, applies the word map and then fills
 * the pieces still without ruby from the dictionary. Selection workers settle the runs cut by the
 * selection's edges before they clear. Results are 0 or 1, and a 1, also from a cancelled progress
 * bar, stops the operation.
 */
#include "tools/chinese/RubyAddRemove.h"

#include <functional>

#include "common/DocumentHelpers.h"
#include "common/StyleLists.h"
#include "common/StyleRangeFinders.h"
#include "common/WidgetHelpers.h"
#include "dictionary/IGlossbankData.h"
#include "host/core/ISession.h"
#include "host/core/InterfacePtr.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/ITextModel.h"
#include "common/ids/GalleywareID.h"
#include "tools/chinese/RubyAttributes.h"
#include "tools/chinese/StepProgress.h"

namespace {

// ScopeOf returns these as plain int32 values; the document is its fallback.
enum RubyScope : int32 { kScopeDocument = 0, kScopeStory = 1, kScopeSelection = 2 };

// Ranges run from start up to but not including end; a negative length is clamped, which gives the
// empty range 0 to 0.
TextRangeRecord WholeStory(const ITextModel* story) { return TextRangeRecord(0, std::max<int32>(story->TotalLength(), 0)); }

// A filter that is off is an invalid reference, as FilterOf returns it. FilteredRanges relies on
// at least one being valid.
bool HasFilter(const RubyAddOptions& o) { return o.paragraphFilter.IsValid() || o.characterFilter.IsValid(); }

InterfacePtr<ITextModelCmds> QueryCommands(const ITextModel* story) { return InterfacePtr<ITextModelCmds>(story, IID_ITEXTMODELCMDS); }

// The readings of a word map hit, one item a character; a hit whose item count differs is passed over.
int32 ApplyWordMapPerCharacter(const RubyDictionaries& dictionaries, ITextModel* story, ITextModelCmds* commands,
                               const TextRangeRecord& range, const RubyAddOptions& o)
{
    // Filled by the word map call, already narrowed by the style filters; the reading of each hit
    // is then looked up by its range.
    TextRangeList hits;
    ApplyRubyWordMap(dictionaries, story, range, hits, o.paragraphFilter, o.characterFilter);
    RubyCharacterWriter writer;
    for (const TextRangeRecord& hit : hits) {
        K2Vector<WideString> items;
        SplitAtWhiteSpace(LookupWordReading(dictionaries, story, hit), items);
        // A hit of two characters with the reading "zhong guo" gives two items and is used;
        // "zhongguo" gives one and is skipped. The characters of a skipped hit get no ruby here
        // and are left to the per-character pass that the callers run next.
        if (items.Length() != hit.Length()) continue;
        for (int32 k = 0; k < hit.Length(); ++k) {
            if (writer.Apply(story, commands, hit.start + k, items[static_cast<std::size_t>(k)]) != 0) return 1;
        }
    }
    return 0;
}

// The reading goes over the whole hit as one ruby, so unlike the per-character form it needs no
// match between items and characters.
int32 ApplyWordMapPerRun(const RubyDictionaries& dictionaries, ITextModel* story, ITextModelCmds* commands,
                         const TextRangeRecord& range, const RubyAddOptions& o)
{
    TextRangeList hits;
    ApplyRubyWordMap(dictionaries, story, range, hits, o.paragraphFilter, o.characterFilter);
    for (const TextRangeRecord& hit : hits) {
        if (ApplyRubyToRange(story, commands, hit, LookupWordReading(dictionaries, story, hit)) != 0) return 1;
    }
    return 0;
}

// Every character of a piece without ruby gets a ruby of its own reading (also an empty one).
int32 RubyPerCharacterOfPiece(ITextModel* story, ITextModelCmds* commands, const TextRangeRecord& piece,
                              StoryCharacterReader& characters, CharReadingTexts& readings, RubyCharacterWriter& writer)
{
    // Each character's reading is asked for a few characters ahead: it lies anywhere in the readings kept, and
    // applying one character's ruby takes about as long as the memory takes to give the next one's.
    constexpr int32 kAhead = 8;
    for (int32 k = piece.start; k < piece.end; ++k) {
        // The bound keeps the look-ahead inside the piece: for a piece 0 to 10 only characters 8
        // and 9 are asked for early, at k = 0 and 1, and a piece of eight characters or fewer asks
        // for none.
        if (k + kAhead < piece.end) readings.Prefetch(characters.Fetched(k + kAhead));
        if (writer.Apply(story, commands, k, readings.Of(characters.At(k))) != 0) return 1;
    }
    return 0;
}

// A per-run add over a range: the word map first, then run ruby for every piece that has none yet (collected,
// then added piece by piece under one progress bar).
int32 RubyRunsOverRange(const RubyDictionaries& dictionaries, ITextModel* story, ITextModelCmds* commands,
                        const TextRangeRecord& range, const IGlossbankData* dictionary, const RubyAddOptions& o)
{
    // The word map has to come before the pieces are collected: its hits then show up as pieces
    // with ruby and are skipped below. Collected earlier, they would be overwritten with the plain
    // dictionary readings.
    if (ApplyWordMapPerRun(dictionaries, story, commands, range, o) != 0) return 1;
    TextRangeList pieces;
    // Runs parallel to pieces: entry j tells whether piece j has ruby already.
    K2Vector<int16> hasRuby;
    CollectRubyRuns(story, range, pieces, hasRuby);
    StepProgress bar("Ruby", pieces.Length());
    for (int32 j = 0; j < pieces.Length(); ++j) {
        // Cancelling gives the same 1 as a failure, so the callers stop too and do not go on to
        // the next story.
        if (bar.Cancelled(j)) return 1;
        if (hasRuby[static_cast<std::size_t>(j)]) continue;
        const TextRangeRecord& piece = pieces[static_cast<std::size_t>(j)];
        const WideString text = RangeReadingText(dictionaries, story, piece, o.form, dictionary, o.keep);
        if (ApplyRubyToRange(story, commands, piece, text) != 0) return 1;
    }
    return 0;
}

// The items start..end-1 of a ruby text, each followed by one space.
WideString JoinItems(const K2Vector<WideString>& items, int32 start, int32 end)
{
    // The items "zhong" and "guo" with bounds 0 and 2 give "zhong guo " with the space at the end,
    // and equal bounds give an empty text. The bounds are not checked here; SettleSelectionEdges
    // compares them with the number of items before it calls.
    WideString text;
    for (int32 i = start; i < end; ++i) {
        text.Append(items[static_cast<std::size_t>(i)]);
        text.Append(UTF32TextChar(' '));
    }
    return text;
}

// A ruby run that a selection edge cuts: the run as it stood before either edge was settled, and its items.
struct CutRun {
    // False when there is no ruby at the index; the run and the items mean nothing then.
    bool cut = false;
    TextRangeRecord run;
    K2Vector<WideString> items;
};

// Reads the ruby run that covers one character and splits its text at white space, so that the
// items can be shared out among the run's characters. It changes nothing in the story.
CutRun RunCutAt(ITextModel* story, int32 index)
{
    CutRun c;
    WideString text;
    c.cut = GetRubyStringAt(story, index, &c.run, &text) != 0;
    if (c.cut) SplitAtWhiteSpace(text, c.items);
    return c;
}

// The parts of ruby runs that lie outside the selection keep ruby made of the items of their own characters.
// Both edges are read before either is rewritten, so that a run holding the whole selection gives its tail
// the items of the tail's own characters.
int32 SettleSelectionEdges(ITextModel* story, ITextModelCmds* commands, const TextRangeRecord& selection)
{
    const CutRun head = RunCutAt(story, selection.start);
    // The end is the first character after the selection. A run that starts exactly there has m =
    // 0 below and gets all its own items back.
    const CutRun tail = RunCutAt(story, selection.end);
    if (head.cut) {
        // The number of the run's characters before the selection. With a run 10 to 16 of six
        // items and a selection 12 to 14, n is 2 and the characters 10 and 11 keep items 0 and 1.
        const int32 n = selection.start - head.run.start;
        // The head needs an item for each of its own characters only. A run with one item for
        // three characters cannot be shared out once two of them lie before the selection, so the
        // user is told and the operation stops.
        if (head.items.Length() < n) {
            ShowInformationAlert(UntranslatedText("WRONG size"));
            return 1;
        }
        if (ApplyRubyToRange(story, commands, TextRangeRecord(head.run.start, selection.start), JoinItems(head.items, 0, n)) != 0) {
            return 1;
        }
    }
    if (tail.cut) {
        // The index of the first item that belongs behind the selection. In the run 10 to 16 with
        // the selection 12 to 14, m is 4 and the length 6, so the characters 14 and 15 keep items
        // 4 and 5.
        const int32 m = selection.end - tail.run.start;
        const int32 length = tail.run.Length();
        // The tail takes the last items, so here the whole run must have an item for each
        // character, not just the part behind the selection.
        if (tail.items.Length() < length) {
            ShowInformationAlert(UntranslatedText("WRONG size"));
            return 1;
        }
        if (ApplyRubyToRange(story, commands, TextRangeRecord(selection.end, tail.run.end), JoinItems(tail.items, m, length)) != 0) {
            return 1;
        }
    }
    return 0;
}

// The ranges of a story (or of a range of it) that the style filters name.
TextRangeList FilteredRanges(ITextModel* story, const TextRangeRecord* within, const RubyAddOptions& o)
{
    // With both filters on, only character-style runs inside the paragraph style count. The last
    // branch takes the paragraph style without testing it, so callers check HasFilter first. A
    // null range means the whole story.
    TextRangeList ranges;
    const UID para = o.paragraphFilter.GetUID(), chars = o.characterFilter.GetUID();
    if (o.characterFilter.IsValid() && o.paragraphFilter.IsValid()) {
        if (within) FindCharStyleRunsInParaStyleInRange(story, within, chars, para, ranges);
        else FindCharStyleRunsInParaStyle(story, chars, para, ranges);
    } else if (o.characterFilter.IsValid()) {
        if (within) FindCharStyleRunsInRange(story, within, chars, ranges);
        else FindCharStyleRuns(story, chars, ranges);
    } else {
        if (within) FindParaStyleRangesInRange(story, within, para, ranges);
        else FindParaStyleRanges(story, para, ranges);
    }
    return ranges;
}

// Every character of every piece without ruby in the range gets its own ruby.
// The readers one per-character operation on a story keeps from range to range: ruby changes attributes only,
// so the text read ahead stays the story's.
struct PerCharacterReaders {
    // Made once for an operation on a story and passed along from range to range, so that text and
    // readings already fetched serve the later ranges too. It must not outlive an edit of the
    // story's text, because the characters read ahead would no longer match their positions.
    PerCharacterReaders(const RubyDictionaries& dictionaries, ITextModel* story, const IGlossbankData* dictionary, const RubyAddOptions& o)
        : characters(story), readings(dictionaries, dictionary, o.form, o.keep)
    {
    }
    StoryCharacterReader characters;
    CharReadingTexts readings;
    RubyCharacterWriter writer;
};

// Fills the pieces that hasRuby marks as empty and leaves the others, which keeps what the word
// map has set. The bar is null when the caller shows progress by filtered range; the pieces are
// then neither counted nor a point to cancel at.
int32 RubyPerCharacterOverPieces(ITextModel* story, ITextModelCmds* commands, const TextRangeList& pieces,
                                 const K2Vector<int16>& hasRuby, PerCharacterReaders& readers, StepProgress* bar)
{
    StoryCharacterReader& characters = readers.characters;
    CharReadingTexts& readings = readers.readings;
    RubyCharacterWriter& writer = readers.writer;
    for (int32 j = 0; j < pieces.Length(); ++j) {
        if (bar && bar->Cancelled(j)) return 1;
        if (hasRuby[static_cast<std::size_t>(j)]) continue;
        if (RubyPerCharacterOfPiece(story, commands, pieces[static_cast<std::size_t>(j)], characters, readings, writer) != 0) {
            return 1;
        }
    }
    return 0;
}

using StoryWorker = int32 (*)(const RubyDictionaries&, ITextModel*, const IGlossbankData*, const RubyAddOptions&);

// Runs the work on the user-accessible stories of the front document in list order and stops at
// the first result that is not 0. Without a document or a story list the result is 1.
int32 ForEachStory(const char* title, const std::function<int32(ITextModel*)>& work)
{
    IPMUnknown* document = GetFrontDocument();
    InterfacePtr<IStoryList> stories(document, IID_ISTORYLIST);
    if (!document || !stories) return 1;
    StepProgress bar(title, stories->GetUserAccessibleStoryCount());
    for (int32 i = 0; i < stories->GetUserAccessibleStoryCount(); ++i) {
        if (bar.Cancelled(i)) return 1;
        const UIDRef ref = stories->GetNthUserAccessibleStoryUID(i);
        InterfacePtr<ITextModel> story(ref, UseDefaultIID());
        // A story that cannot be opened is passed over and does not count as a failure.
        if (!ref.GetDataBase() || !story) continue;
        if (work(story.get()) != 0) return 1;
    }
    return 0;
}

// The selection button is asked first, then the story button; with neither checked the whole
// document is worked on.
int32 ScopeOf(IPanelControlData* panel)
{
    if (IsWidgetChecked(panel, kRubyScopeSelectionWidgetID)) return kScopeSelection;
    if (IsWidgetChecked(panel, kRubyScopeStoryWidgetID)) return kScopeStory;
    return kScopeDocument;
}

// An unchecked box gives the invalid reference that the rest of the code reads as "no filter". The
// drop-down yields only a style's UID, which the front document's database completes to a
// reference.
UIDRef FilterOf(IPanelControlData* panel, const WidgetID& checkBox, const WidgetID& dropDown)
{
    if (!IsWidgetChecked(panel, checkBox)) return kInvalidUIDRef;
    return UIDRef(::GetDataBase(GetFrontDocument()), GetSelectedStyle(panel, dropDown));
}

RubyAddOptions ReadOptions(IPanelControlData* panel)
{
    RubyAddOptions o;
    o.paragraphFilter = FilterOf(panel, kRubyParaFilterWidgetID, kRubyParaStyleWidgetID);
    o.characterFilter = FilterOf(panel, kRubyCharFilterWidgetID, kRubyCharStyleWidgetID);
    // The first checked button in this order decides, and plain pinyin is what remains when none
    // of the three is checked.
    o.form = IsWidgetChecked(panel, kRubyZhuyinWidgetID)              ? kRubyZhuyin
             : IsWidgetChecked(panel, kRubyPinyinUpperWidgetID)       ? kRubyPinyinUpper
             : IsWidgetChecked(panel, kRubyPinyinCapitalizedWidgetID) ? kRubyPinyinCapitalized
                                                                      : kRubyPinyin;
    o.keep.letters = IsWidgetChecked(panel, kRubyKeepLettersWidgetID);
    o.keep.numbers = IsWidgetChecked(panel, kRubyKeepNumbersWidgetID);
    o.keep.punctuation = IsWidgetChecked(panel, kRubyKeepPunctuationWidgetID);
    return o;
}

using SelectionWorker = int32 (*)(const RubyDictionaries&, ITextModel*, const TextRangeRecord&, const IGlossbankData*,
                                  const RubyAddOptions&);
using DocumentWorker = int32 (*)(const RubyDictionaries&, const IGlossbankData*, const RubyAddOptions&);

// The common path of both add commands, which differ only in the three workers they pass. A
// missing dictionary, or no story to work on in the story and selection scopes, gives 1 before any
// text is touched.
int32 AddRuby(const RubyDictionaries& dictionaries, IPanelControlData* panel, DocumentWorker inDocument, StoryWorker inStory,
              SelectionWorker inSelection)
{
    const RubyAddOptions options = ReadOptions(panel);
    const int32 scope = ScopeOf(panel);
    UIDRef storyRef = kInvalidUIDRef;
    TextRangeRecord selection;
    // The story scope needs this too: the story to work on is the one that holds the selection,
    // even if the range itself is not used.
    if (scope != kScopeDocument) selection = GetSelectedTextRange(&storyRef);
    // The dictionary is held for the whole operation.
    InterfacePtr<IGlossbankData> dictionary(GetExecutionContextSession(), IID_IGLOSSBANKDATA);
    if (!dictionary) return 1;
    if (scope == kScopeDocument) return inDocument(dictionaries, dictionary.get(), options);
    if (!storyRef.GetDataBase()) return 1;
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    if (!story) return 1;
    if (scope == kScopeStory) return inStory(dictionaries, story.get(), dictionary.get(), options);
    return inSelection(dictionaries, story.get(), selection, dictionary.get(), options);
}

}  // namespace

// Clears the story before anything is added, so that the only ruby found when the pieces are
// collected is that of the word map.
int32 RubyRunStory(const RubyDictionaries& dictionaries, ITextModel* story, const IGlossbankData* dictionary,
                   const RubyAddOptions& options)
{
    if (EnsureRubyStrand(story) != 0) return 1;
    InterfacePtr<ITextModelCmds> commands(QueryCommands(story));
    if (!commands) return 1;
    const TextRangeRecord range = WholeStory(story);
    if (RemoveRubyFromRange(story, range) != 0) return 1;
    return RubyRunsOverRange(dictionaries, story, commands.get(), range, dictionary, options);
}

int32 RubyRunSelection(const RubyDictionaries& dictionaries, ITextModel* story, const TextRangeRecord& selection,
                       const IGlossbankData* dictionary, const RubyAddOptions& options)
{
    if (EnsureRubyStrand(story) != 0) return 1;
    InterfacePtr<ITextModelCmds> commands(QueryCommands(story));
    if (!commands) return 1;
    // Has to come before the removal: the items for the parts outside the selection are read from
    // the old runs, which must still be there.
    if (SettleSelectionEdges(story, commands.get(), selection) != 0) return 1;
    if (RemoveRubyFromRange(story, selection) != 0) return 1;
    return RubyRunsOverRange(dictionaries, story, commands.get(), selection, dictionary, options);
}

// Without a filter the story is cleared and filled as one range. With a filter each matching range
// is cleared, mapped and filled by itself, so ruby outside those ranges is not cleared.
int32 RubyCharStory(const RubyDictionaries& dictionaries, ITextModel* story, const IGlossbankData* dictionary,
                    const RubyAddOptions& options)
{
    if (EnsureRubyStrand(story) != 0) return 1;
    InterfacePtr<ITextModelCmds> commands(QueryCommands(story));
    if (!commands) return 1;
    const TextRangeRecord whole = WholeStory(story);
    if (!HasFilter(options)) {
        if (RemoveRubyFromRange(story, whole) != 0) return 1;
        if (ApplyWordMapPerCharacter(dictionaries, story, commands.get(), whole, options) != 0) return 1;
        TextRangeList pieces;
        K2Vector<int16> hasRuby;
        CollectRubyRuns(story, whole, pieces, hasRuby);
        StepProgress bar("Ruby", pieces.Length());
        PerCharacterReaders readers(dictionaries, story, dictionary, options);
        return RubyPerCharacterOverPieces(story, commands.get(), pieces, hasRuby, readers, &bar);
    }
    // The ranges are found once, before any ruby changes. They stay right during the loop because
    // ruby changes attributes and moves no text.
    const TextRangeList ranges = FilteredRanges(story, nullptr, options);
    StepProgress bar("Ruby", ranges.Length());
    PerCharacterReaders readers(dictionaries, story, dictionary, options);
    for (int32 i = 0; i < ranges.Length(); ++i) {
        if (bar.Cancelled(i)) return 1;
        const TextRangeRecord& range = ranges[static_cast<std::size_t>(i)];
        if (RemoveRubyFromRange(story, range) != 0) return 1;
        if (ApplyWordMapPerCharacter(dictionaries, story, commands.get(), range, options) != 0) return 1;
        TextRangeList pieces;
        K2Vector<int16> hasRuby;
        // Collected after the word map has run on this range, so that its hits are marked as
        // having ruby.
        CollectRubyRuns(story, range, pieces, hasRuby);
        // No bar is passed, because the one above already counts the ranges.
        if (RubyPerCharacterOverPieces(story, commands.get(), pieces, hasRuby, readers, nullptr) != 0) return 1;
    }
    return 0;
}

// Differs from RubyCharStory in its order: the clearing and the word map run once over the whole
// selection, and only the filling that follows is split up by the filters.
int32 RubyCharSelection(const RubyDictionaries& dictionaries, ITextModel* story, const TextRangeRecord& selection,
                        const IGlossbankData* dictionary, const RubyAddOptions& options)
{
    if (EnsureRubyStrand(story) != 0) return 1;
    InterfacePtr<ITextModelCmds> commands(QueryCommands(story));
    if (!commands) return 1;
    if (SettleSelectionEdges(story, commands.get(), selection) != 0) return 1;
    if (RemoveRubyFromRange(story, selection) != 0) return 1;
    if (ApplyWordMapPerCharacter(dictionaries, story, commands.get(), selection, options) != 0) return 1;
    if (!HasFilter(options)) {
        TextRangeList pieces;
        K2Vector<int16> hasRuby;
        CollectRubyRuns(story, selection, pieces, hasRuby);
        StepProgress bar("Ruby", pieces.Length());
        PerCharacterReaders readers(dictionaries, story, dictionary, options);
        return RubyPerCharacterOverPieces(story, commands.get(), pieces, hasRuby, readers, &bar);
    }
    // The same search as for a story, but limited to the selection, so that a styled run reaching
    // beyond it is not worked on outside.
    const TextRangeList ranges = FilteredRanges(story, &selection, options);
    StepProgress bar("Ruby", ranges.Length());
    PerCharacterReaders readers(dictionaries, story, dictionary, options);
    for (int32 i = 0; i < ranges.Length(); ++i) {
        TextRangeList pieces;
        K2Vector<int16> hasRuby;
        CollectRubyRuns(story, ranges[static_cast<std::size_t>(i)], pieces, hasRuby);
        if (bar.Cancelled(i)) return 1;
        if (RubyPerCharacterOverPieces(story, commands.get(), pieces, hasRuby, readers, nullptr) != 0) return 1;
    }
    return 0;
}

// The story worker runs for one story at a time, and a 1 from it, also after a cancel, ends the
// walk with the later stories untouched.
int32 RubyRunDocument(const RubyDictionaries& dictionaries, const IGlossbankData* dictionary, const RubyAddOptions& options)
{
    return ForEachStory("Ruby", [&](ITextModel* story) { return RubyRunStory(dictionaries, story, dictionary, options); });
}

int32 RubyCharDocument(const RubyDictionaries& dictionaries, const IGlossbankData* dictionary, const RubyAddOptions& options)
{
    return ForEachStory("Ruby", [&](ITextModel* story) { return RubyCharStory(dictionaries, story, dictionary, options); });
}

int32 RemoveRubyAllStories()
{
    return ForEachStory("removeRuby", [](ITextModel* story) { return RemoveRubyFromRange(story, WholeStory(story)); });
}

// The edges are settled first, so that characters outside the selection keep the readings of a run
// that the selection cuts.
int32 RemoveRubyInSelection(ITextModel* story, const TextRangeRecord& selection)
{
    InterfacePtr<ITextModelCmds> commands(QueryCommands(story));
    if (!commands) return 1;
    if (SettleSelectionEdges(story, commands.get(), selection) != 0) return 1;
    return RemoveRubyFromRange(story, selection);
}

// One ruby spans a whole run here, while AddRubyPerCharacter gives each character its own; scope
// and options are read the same way for both.
int32 AddRubyPerRun(const RubyDictionaries& dictionaries, IPanelControlData* panel)
{
    return AddRuby(dictionaries, panel, &RubyRunDocument, &RubyRunStory, &RubyRunSelection);
}

int32 AddRubyPerCharacter(const RubyDictionaries& dictionaries, IPanelControlData* panel)
{
    return AddRuby(dictionaries, panel, &RubyCharDocument, &RubyCharStory, &RubyCharSelection);
}

// Having nothing to remove is a success: without a selected story or with an empty selection the
// result is 0, where AddRuby returns 1 for a missing story.
int32 RemoveRubyInScope(IPanelControlData* panel)
{
    const int32 scope = ScopeOf(panel);
    if (scope == kScopeDocument) return RemoveRubyAllStories();
    UIDRef storyRef = kInvalidUIDRef;
    const TextRangeRecord selection = GetSelectedTextRange(&storyRef);
    if (!storyRef.GetDataBase()) return 0;
    // Only the selection scope needs selected text; for the story scope an insertion point is
    // enough to name the story.
    if (scope == kScopeSelection && selection.IsEmpty()) return 0;
    InterfacePtr<ITextModel> story(storyRef, UseDefaultIID());
    if (!story) return 0;
    if (scope == kScopeStory) return RemoveRubyFromRange(story.get(), WholeStory(story.get()));
    return RemoveRubyInSelection(story.get(), selection);
}
