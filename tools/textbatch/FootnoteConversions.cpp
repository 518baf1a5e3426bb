/*
 * Converts between three ways of holding a note in a story: text between markers, footnotes and
 * anchored frames. The marked-text conversions search with MarkerPattern and turn each hit into a
 * footnote or a copy of a template frame; the reverse ones collect the owned items of a range and
 * carry their text over. They work from the last hit or item to the first, so positions found
 * beforehand stay valid. Failures return 1 and leave their reason in the shared gFailure, to be
 * cleared before a run. No command sequence is opened here, so undoing a half-finished run rests
 * with the caller.
 */
#include "tools/textbatch/FootnoteConversions.h"

#include <algorithm>

#include "common/FindEngine.h"
#include "common/PageItemCommands.h"
#include "common/TableHelpers.h"
#include "common/TextHelpers.h"
#include "common/WidgetHelpers.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ICommand.h"
#include "host/document/IDataBase.h"
#include "host/document/IDocument.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextFrame.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"
#include "host/document/Utils.h"
#include "host/styles/IStyles.h"
#include "host/ui/RangeProgressBar.h"

namespace {

// One character long, which the conversions count on: text after a new reference starts at its
// index plus 1, and a reference is taken out by deleting 1 character.
const WideString kFootnoteReference(std::u32string(1, kTextChar_FootnoteMarker));

// Reasons a conversion fails, for the user.
constexpr const char* kConversionFailed = "The conversion failed.";
constexpr const char* kNoTextUtilities = "The host's text utilities are missing.";
constexpr const char* kNoStoryText = "The text of the story cannot be read.";
constexpr const char* kTextRefused = "The document refused a change to the text.";
constexpr const char* kFootnoteRefused = "The document refused to make or remove a footnote.";
constexpr const char* kNoFootnoteHere = "No footnote can be made at the place of an anchored frame.";
constexpr const char* kNoFootnoteText = "The text of a footnote cannot be read.";
constexpr const char* kFootnoteWithoutNote = "A footnote holds no note after its number and separator.";
constexpr const char* kNoFrameCopy = "The frame for the converted text cannot be made.";
constexpr const char* kNoAnchor = "A new frame cannot be anchored in the text.";
constexpr const char* kMarkersStay = "The markers cannot be taken out of the converted text.";

// Why the run failed: the first reason stated since the last clearing; a cancel states none. A command of the
// run that ran out of memory makes the reason say so.
struct RunFailure {
    std::string why;
    bool cancelled = false;
    bool outOfMemory = false;
};
// Shared by the conversions and kept between runs: without ClearFootnoteRunFailure before a run,
// the first reason of an earlier one would stay and hide the new one.
RunFailure gFailure;

// A command's result, noted when memory ran out.
int32 Noted(int32 err)
{
    if (err == kOutOfMemoryError) gFailure.outOfMemory = true;
    return err;
}

// The marked text of a hit (its first characters), quoted for the user to find it by.
std::string Quoted(ITextModel* model, const TextRangeRecord& hit)
{
    // A hit of 25 characters shows its first 20 and an ellipsis; one of exactly 20 is shown whole.
    constexpr int32 kShown = 20;
    std::u32string text = GetTextOfRange(model, hit.start, std::min(hit.Length(), kShown)).GetUTF32();
    if (hit.Length() > kShown) text += U"\u2026";
    return "\u201C" + WideString(std::u32string_view(text)).GetUTF8String() + "\u201D";
}

ErrorCode Process(ICommand* cmd) { return Noted(cmd ? CmdUtils::ProcessCommand(cmd) : kFailure); }

// The text model's insert and delete commands, processed.
int32 InsertText(ITextModel* story, int32 at, const WideString& text)
{
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (!commands) return 1;
    InterfacePtr<ICommand> cmd(commands->InsertCmd(at, text));
    return Process(cmd.get());
}

int32 DeleteText(ITextModel* story, int32 at, int32 length)
{
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (!commands) return 1;
    InterfacePtr<ICommand> cmd(commands->DeleteCmd(at, length));
    return Process(cmd.get());
}

// The create-footnote command for the reference at `at`; the new footnote in `footnote`.
int32 CreateFootnote(ITextModel* story, int32 at, UIDRef* footnote)
{
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kCreateFootnoteCmdBoss));
    InterfacePtr<ITextRangeData> range(cmd.get(), UseDefaultIID());
    InterfacePtr<IUIDData> made(cmd.get(), UseDefaultIID());
    if (!cmd || !range || !made) return 1;
    range->Set(at, at);
    cmd->SetItemList(UIDList(story->GetStoryRef()));
    const ErrorCode err = Noted(CmdUtils::ProcessCommand(cmd.get()));
    // The command hands the new footnote back through its own data interface, so it is read after
    // processing and on success alone; on failure `footnote` keeps its value.
    if (err == kSuccess && footnote) *footnote = made->GetRef();
    return err;
}

// The length of a footnote's number and separator: the separator of the document's footnote options plus 1.
int32 FootnotePrefixLength(IDataBase* db)
{
    InterfacePtr<IDocument> document(db, db ? db->GetRootUID() : kInvalidUID, UseDefaultIID());
    InterfacePtr<IFootnoteOptions> options(document ? document->GetDocWorkSpace() : UIDRef(), UseDefaultIID());
    Utils<IFootnoteUtils> utils;
    // Without footnote options or utilities just the number is counted, giving 1; a separator of
    // two characters gives 3.
    if (!options || !utils) return 1;
    return utils->GetSeparatorText(options.get()).CharCount() + 1;
}

// The note of a footnote thread [start, end): after the prefix, before the closing return.
TextRangeRecord NoteRange(int32 start, int32 end, int32 prefix)
{
    // For a thread from 100 to 110 with prefix 2 this gives 102 to 109, leaving out the return at
    // 109. A prefix that reaches the end or beyond gives an empty range at its own position: 100
    // to 101 with prefix 2 gives 102 to 102.
    const int32 from = std::max<int32>(start + prefix, 0);
    return TextRangeRecord(from, from >= end ? from : end - 1);
}

InterfacePtr<ITextModel> StoryModel(const UIDRef& story)
{
    if (!story.GetDataBase()) return InterfacePtr<ITextModel>();
    return InterfacePtr<ITextModel>(story, UseDefaultIID());
}

// The story of a text frame and its text model; null when the item is no text frame.
InterfacePtr<ITextModel> FrameStory(const UIDRef& frame)
{
    const UIDRef story = GetFrameStoryRange(frame, nullptr, nullptr);
    return story.IsValid() ? InterfacePtr<ITextModel>(story, UseDefaultIID()) : InterfacePtr<ITextModel>();
}

// Deletes the markers from the marked text `marked` of a story: the close marker first, then the open one.
int32 DeleteMarkers(ITextModel* model, const TextRangeRecord& marked, const WideString& open, const WideString& close)
{
    const int32 openLength = open.CharCount(), closeLength = close.CharCount();
    // The close marker goes first because removing the open one would shift it. For marked text
    // from 0 to 12 with an open marker of 2 and a close marker of 1, this deletes 1 character at
    // 11 and then 2 at 0, leaving 9. An empty marker needs no deletion, and a failed first
    // deletion keeps the second from being tried.
    const bool failed = (closeLength > 0 && Noted(model->Delete(marked.end - closeLength, closeLength)) != kSuccess) ||
                        (openLength > 0 && Noted(model->Delete(marked.start, openLength)) != kSuccess);
    return failed ? FootnoteRunFailed(kMarkersStay) : 0;
}

// The marked ranges of a range or (null range) of the whole story, the last first.
int32 FindMarkedRanges(ITextModel* model, const TextRangeRecord* range, const UIDRef& paragraphFilter,
                       const UIDRef& characterFilter, const WideString& open, const WideString& close, TextRangeList& hits)
{
    const WideString pattern = MarkerPattern(open, close);
    const int32 err = range ? FindAllGrep(hits, pattern, model, range, &paragraphFilter, &characterFilter, 0, 1, 1, 0, 1, 1, 1, 1)
                            : FindAllGrepInObject(hits, pattern, model, &paragraphFilter, &characterFilter, 0, 1, 1, 0, 1, 1, 1, 1);
    if (err != 0) return FootnoteRunFailed("The text between the markers cannot be searched for.");
    // Callers change the text at each hit, so the hits must come last first; otherwise the first
    // change would shift those behind it.
    SortHitsByStartDescending(hits.data(), hits.data() + hits.size());
    return 0;
}

int32 MarkedToFrames(const UIDRef& frameTemplate, const UIDRef& story, const TextRangeRecord* range, const UIDRef& paragraphFilter,
                     const UIDRef& characterFilter, const WideString& open, const WideString& close, bool16 keep, bool16 move)
{
    Utils<ITextUtils> utils;
    if (!utils) return FootnoteRunFailed(kNoTextUtilities);
    if (!range && !story.GetDataBase()) {
        ShowInformationAlert(kNoStoryDatabaseAlert);
        return FootnoteRunFailed(kNoStoryText);
    }
    InterfacePtr<ITextModel> model(StoryModel(story));
    if (!model) return FootnoteRunFailed(kNoStoryText);
    ResetFindChangeOptions();
    TextRangeList hits;
    if (FindMarkedRanges(model.get(), range, paragraphFilter, characterFilter, open, close, hits) != 0) return 1;
    const auto count = static_cast<int32>(hits.size());
    RangeProgressBar bar(PMString("inlines"), 0, count, kTrue);
    for (int32 i = 0; i < count; ++i) {
        bar.SetPosition(i);
        if (bar.WasCancelled()) return FootnoteRunCancelled();
        const TextRangeRecord& hit = hits[static_cast<std::size_t>(i)];
        UIDRef copy;
        if (Noted(DuplicatePageItem(frameTemplate, story.GetDataBase(), &copy)) != 0) return FootnoteRunFailed(kNoFrameCopy);
        InterfacePtr<ITextModel> frameText(FrameStory(copy));
        if (!frameText) return FootnoteRunFailed(kNoFrameCopy);
        const UIDRef frameStory = frameText->GetStoryRef();
        const TextRangeRecord start(0, 0);
        // Both calls put the text at the start of the new frame's story. The copy leaves the
        // marked text standing in the main text, behind the frame anchored below, while the move
        // takes it out.
        const int32 moved = Noted(move ? ProcessFactoryCommand(utils.get(), story, frameStory, hit, start, kTrue)
                                       : ProcessCommandOnItem(utils.get(), story, frameStory, hit, start, kTrue));
        if (moved != 0) return FootnoteRunFailed("The marked text " + Quoted(model.get(), hit) + " cannot be moved into a frame.");
        // The frame's whole text but its closing return is taken as the marked text, so the
        // template has to bring no text of its own. With `keep` the markers stay in the frame.
        if (!keep && DeleteMarkers(frameText.get(), TextRangeRecord(0, frameText->GetPrimaryStoryThreadSpan() - 1), open, close) != 0) {
            return 1;
        }
        if (AnchorItemAtTextIndex(model.get(), hit.start, copy, nullptr) != 0) return FootnoteRunFailed(kNoAnchor);
    }
    return 0;
}

}  // namespace

// Both markers are taken literally through GrepLiteral, with at least one character between them.
// With a close marker the match is the shortest one: for the markers [ and ] the text [a] b [c]
// yields two hits, where a plain .+ would run from the first [ to the last ]. Without a close
// marker there is nothing to stop at, so the match stays greedy.
WideString MarkerPattern(const WideString& open, const WideString& close)
{
    WideString pattern = GrepLiteral(open);
    pattern += WideString(".+");
    if (!close.IsEmpty()) {
        pattern += WideString("?");
        pattern += GrepLiteral(close);
    }
    return pattern;
}

// Returns 1 so that a caller can state the reason and fail in one statement. The innermost reason
// is given first and stays, because outer functions that fail in turn do not replace it; after a
// cancel no reason is recorded.
int32 FootnoteRunFailed(const std::string& why)
{
    if (gFailure.why.empty() && !gFailure.cancelled) gFailure.why = why;
    return 1;
}

int32 FootnoteRunCancelled()
{
    gFailure.cancelled = true;
    return 1;
}

void ClearFootnoteRunFailure() { gFailure = RunFailure{}; }

// A cancel gives the empty text, which a caller can tell from a failure, since that yields at
// least the general sentence. When memory ran out, that comes before the reason, as in: Memory ran
// out. The document refused a change to the text.
std::string FootnoteRunFailure()
{
    if (gFailure.cancelled) return std::string();
    const std::string why = gFailure.why.empty() ? std::string(kConversionFailed) : gFailure.why;
    return gFailure.outOfMemory ? "Memory ran out. " + why : why;
}

void SortHitsByStartDescending(TextRangeRecord* first, TextRangeRecord* last)
{
    std::sort(first, last, [](const TextRangeRecord& a, const TextRangeRecord& b) { return a.start > b.start; });
}

// Covers the primary thread alone, so text that the story holds in other threads, such as its
// footnotes, lies outside. A null story or a negative span gives the empty range 0 to 0.
TextRangeRecord WholeStoryRange(const ITextModel* story)
{
    return TextRangeRecord(0, story ? std::max<int32>(story->GetPrimaryStoryThreadSpan(), 0) : 0);
}

// Follows the index to its story thread and the thread to the object that owns it, then asks that
// owner for IFootnoteContainer: having the interface is the answer. A step that yields nothing
// counts as no.
bool16 CanHoldFootnoteAt(ITextModel* story, int32 index)
{
    if (!story) return kFalse;
    InterfacePtr<ITextStoryThread> thread(story->QueryStoryThread(index));
    if (!thread) return kFalse;
    InterfacePtr<ITextStoryThreadDict> owner(UIDRef(story->GetStoryRef().GetDataBase(), thread->GetDictUID()), UseDefaultIID());
    if (!owner) return kFalse;
    InterfacePtr<IFootnoteContainer> container(owner.get(), UseDefaultIID());
    return container ? kTrue : kFalse;
}

int32 InsertFootnoteWithText(const WideString& text, int32 index, ITextModel* story)
{
    if (!CanHoldFootnoteAt(story, index)) return FootnoteRunFailed(kNoFootnoteHere);
    if (InsertText(story, index, kFootnoteReference) != kSuccess) return FootnoteRunFailed(kTextRefused);
    UIDRef footnote;
    if (CreateFootnote(story, index, &footnote) != kSuccess) return FootnoteRunFailed(kFootnoteRefused);
    InterfacePtr<ITextStoryThread> thread(footnote, UseDefaultIID());
    if (!thread) return FootnoteRunFailed(kFootnoteRefused);
    // The thread's end minus 1 lies before its closing return, so the text joins the note instead
    // of following it.
    return InsertText(story, thread->GetTextEnd() - 1, text) == kSuccess ? 0 : FootnoteRunFailed(kTextRefused);
}

// Checks the place, inserts the reference, makes the footnote, moves the text and then cleans up.
// `lead` and `trail` say how many characters at either end of the range, such as its markers, are
// dropped instead of moved.
int32 MoveRangeIntoNewFootnote(ITextModel* story, const TextRangeRecord& range, int32* footnoteEnd, int32 lead, int32 trail)
{
    Utils<ITextUtils> utils;
    if (!utils) return FootnoteRunFailed(kNoTextUtilities);
    if (!story) return FootnoteRunFailed(kNoStoryText);
    if (utils->IsRangeUnfitForFootnote(story, RangeData{range.start, range.end, 0})) {
        return FootnoteRunFailed("The marked text " + Quoted(story, range) +
                                 " cannot become a footnote: it holds a footnote reference or lies outside the main text.");
    }
    if (!CanHoldFootnoteAt(story, range.start)) {
        return FootnoteRunFailed("The marked text " + Quoted(story, range) + " lies where no footnote can be made.");
    }
    const int32 s = range.start;
    if (InsertText(story, s, kFootnoteReference) != kSuccess) return FootnoteRunFailed(kTextRefused);
    UIDRef footnote;
    if (CreateFootnote(story, s, &footnote) != kSuccess) return FootnoteRunFailed(kFootnoteRefused);
    InterfacePtr<ITextStoryThread> thread(footnote, UseDefaultIID());
    if (!thread) return FootnoteRunFailed(kFootnoteRefused);
    // The range now stands after the reference: all of it but its first `lead` and last `trail` characters moves
    // into the note, and those, then side by side, go in one deletion.
    lead = std::clamp<int32>(lead, 0, range.Length());
    // The trail gets what the lead leaves: in a range of 5, a lead of 3 and a trail of 4 become 3
    // and 2, which moves nothing and deletes 5.
    trail = std::clamp<int32>(trail, 0, range.Length() - lead);
    // For a range of 10 to 20 with lead 2 and trail 1, the reference at 10 pushes the text to 11
    // to 21, and 13 to 20 moves into the note. What stays is the lead at 11 and 12 and the trail
    // at 13, so the deletion below takes 3 characters from 11.
    const int32 from = s < -1 ? 0 : s + 1 + lead;
    const TextRangeRecord source(from, std::max(range.end + 1 - trail, from));
    // Read after the reference and the footnote were made, as both change positions in the story.
    const int32 end = thread->GetTextEnd();
    const TextRangeRecord destination(end < 1 ? 0 : end - 1, end < 1 ? 0 : end - 1);
    const UIDRef ref = story->GetStoryRef();
    if (source.Length() > 0 && Noted(ProcessFactoryCommand(utils.get(), ref, ref, source, destination, kTrue)) != kSuccess) {
        return FootnoteRunFailed(kTextRefused);
    }
    if (lead + trail > 0 && Noted(story->Delete(s + 1, lead + trail)) != kSuccess) {
        return FootnoteRunFailed(kMarkersStay);
    }
    if (footnoteEnd) *footnoteEnd = thread->GetTextEnd();
    return 0;
}

// The copying counterpart of the move in ProcessFactoryCommand: the source text stays. It does not
// record running out of memory itself, so a caller wraps it in Noted, as MarkedToFrames does.
int32 ProcessCommandOnItem(ITextUtils* utilities, const UIDRef& source, const UIDRef& destination,
                           const TextRangeRecord& sourceRange, const TextRangeRecord& destinationRange, int16 flag)
{
    if (!utilities) return 1;
    InterfacePtr<ICommand> cmd(utilities->MakeCopyRangeCmd(source, destination,
                                                            RangeData{sourceRange.start, sourceRange.end, sourceRange.reserved},
                                                            RangeData{destinationRange.start, destinationRange.end, 0}, flag));
    if (!cmd) return 1;
    cmd->SetItemList(UIDList(destination));
    return CmdUtils::ProcessCommand(cmd.get());
}

int32 MarkedRangesToFootnotes(const UIDRef& story, const TextRangeRecord& range, const UIDRef& paragraphFilter,
                              const UIDRef& characterFilter, const WideString& open, const WideString& close, bool16 keep)
{
    InterfacePtr<ITextModel> model(StoryModel(story));
    if (!model) return FootnoteRunFailed(kNoStoryText);
    ResetFindChangeOptions();
    TextRangeList hits;
    if (FindMarkedRanges(model.get(), &range, paragraphFilter, characterFilter, open, close, hits) != 0) return 1;
    const auto count = static_cast<int32>(hits.size());
    RangeProgressBar bar(PMString("footnotes"), 0, count, kTrue);
    for (int32 i = 0; i < count; ++i) {
        bar.SetPosition(i);
        if (bar.WasCancelled()) return FootnoteRunCancelled();
        const TextRangeRecord& hit = hits[static_cast<std::size_t>(i)];
        // Only the text between the markers goes into the note unless they are kept: the markers, left side by
        // side after the reference, go in one deletion.
        const int32 lead = keep ? 0 : open.CharCount(), trail = keep ? 0 : close.CharCount();
        if (MoveRangeIntoNewFootnote(model.get(), hit, nullptr, lead, trail) != kSuccess) return 1;
    }
    return 0;
}

int32 MarkedStoryToFootnotes(const UIDRef& story, const UIDRef& paragraphFilter, const UIDRef& characterFilter,
                             const WideString& open, const WideString& close, bool16 keep)
{
    InterfacePtr<ITextModel> model(StoryModel(story));
    if (!model) return FootnoteRunFailed(kNoStoryText);
    return MarkedRangesToFootnotes(story, WholeStoryRange(model.get()), paragraphFilter, characterFilter, open, close, keep);
}

int32 FootnotesToMarkedRange(ITextModel* story, const TextRangeRecord& range, UID characterStyle, const WideString& open,
                             const WideString& close)
{
    Utils<ITextUtils> utils;
    InterfacePtr<ITextModelCmds> commands(story, UseDefaultIID());
    if (!utils) return FootnoteRunFailed(kNoTextUtilities);
    if (!story || !commands) return FootnoteRunFailed(kNoStoryText);
    OwnedItemDataList items;
    utils->CollectOwnedItems(story, range.start, range.Length(), &items);
    IDataBase* db = story->GetStoryRef().GetDataBase();
    const UIDRef ref = story->GetStoryRef();
    const auto count = static_cast<int32>(items.size());
    RangeProgressBar bar(PMString("range"), 0, count - 1, kTrue);
    for (int32 done = 0; done < count; ++done) {
        bar.SetPosition(done);
        if (bar.WasCancelled()) return FootnoteRunCancelled();
        // Items are taken from the last to the first, so the fAt of those still to come is not
        // shifted by the text inserted here.
        const OwnedItemData& item = items[static_cast<std::size_t>(count - 1 - done)];
        if (item.fClassID != kFootnoteBoss) continue;
        InterfacePtr<ITextStoryThread> thread(db, item.fUID, UseDefaultIID());
        InterfacePtr<IFootnote> footnote(db, item.fUID, UseDefaultIID());
        if (!thread || !footnote) return FootnoteRunFailed(kNoFootnoteText);
        const int32 prefix = FootnotePrefixLength(db);
        if (thread->GetTextSpan() <= prefix) {
            ShowInformationAlert(kFootnoteTooShortAlert);
            return FootnoteRunFailed(kFootnoteWithoutNote);
        }
        // The thread's bounds are read again for each step. For a thread from 100 to 110 with
        // prefix 2 and markers of 2 characters each, the open marker goes in at 102, the end moves
        // to 112 and the close marker goes in at 111. The thread then ends at 114, and NoteRange
        // gives 102 to 113: 11 characters, markers included.
        if (InsertText(story, thread->GetTextStart() + prefix, open) != kSuccess) return FootnoteRunFailed(kTextRefused);
        if (InsertText(story, thread->GetTextEnd() - 1, close) != kSuccess) return FootnoteRunFailed(kTextRefused);
        const TextRangeRecord note = NoteRange(thread->GetTextStart(), thread->GetTextEnd(), prefix);
        const int32 at = std::max<int32>(item.fAt, 0);
        if (Noted(ProcessFactoryCommand(utils.get(), ref, ref, note, TextRangeRecord(at, at), kTrue)) != kSuccess) {
            return FootnoteRunFailed(kTextRefused);
        }
        // The marked note now stands just before the reference, which goes with its footnote.
        const int32 reference = footnote->GetReferenceIndex();
        if (DeleteText(story, reference, 1) != kSuccess) return FootnoteRunFailed(kFootnoteRefused);
        if (characterStyle.IsValid()) {
            // With the reference gone, the note ends where it stood: a reference at 61 and a note
            // of 11 give 50 to 61, so the markers are styled too.
            const TextRangeRecord styled(reference - note.Length(), reference);
            if (Noted(ApplyStyleToRange(story, &characterStyle, &styled, kCharAttrStrandBoss)) != kSuccess) {
                return FootnoteRunFailed("The character style cannot be applied to the converted text.");
            }
        }
    }
    return 0;
}

int32 MarkedRangesToFrames(const UIDRef& frameTemplate, const UIDRef& story, const TextRangeRecord& range,
                           const UIDRef& paragraphFilter, const UIDRef& characterFilter, const WideString& open,
                           const WideString& close, bool16 keep, bool16 move)
{
    return MarkedToFrames(frameTemplate, story, &range, paragraphFilter, characterFilter, open, close, keep, move);
}

int32 MarkedStoryToFrames(const UIDRef& frameTemplate, const UIDRef& story, const UIDRef& paragraphFilter,
                          const UIDRef& characterFilter, const WideString& open, const WideString& close, bool16 keep,
                          bool16 move)
{
    return MarkedToFrames(frameTemplate, story, nullptr, paragraphFilter, characterFilter, open, close, keep, move);
}

// Carries over characters alone: the frame's text passes through a WideString, so its styles are
// not taken along. Inline items that have another object style, are no text frame or have no
// readable story are left in place.
int32 FramesInRangeToFootnotes(const UIDRef& story, const TextRangeRecord& range, UID objectStyle)
{
    InterfacePtr<ITextModel> model(StoryModel(story));
    InterfacePtr<ITextModelCmds> commands(model.get(), UseDefaultIID());
    if (!model || !commands) return FootnoteRunFailed(kNoStoryText);
    InterfacePtr<IOwnedItemStrand> strand(static_cast<IOwnedItemStrand*>(model->QueryStrand(kOwnedItemStrandBoss, IID_IOWNEDITEMSTRAND)));
    if (!strand) return FootnoteRunFailed(kNoStoryText);
    OwnedItemDataList items;
    strand->CollectOwnedItems(range.start, range.Length(), &items);
    IDataBase* db = story.GetDataBase();
    Utils<IPageItemTypeUtils> types;
    const auto count = static_cast<int32>(items.size());
    RangeProgressBar bar(PMString("items"), 0, count, kTrue);
    for (int32 done = 0; done < count; ++done) {
        bar.SetPosition(done);
        if (bar.WasCancelled()) return FootnoteRunCancelled();
        const OwnedItemData& item = items[static_cast<std::size_t>(count - 1 - done)];
        if (item.fClassID != kInlineBoss) continue;
        InterfacePtr<IHierarchy> anchored(db, item.fUID, UseDefaultIID());
        // The inline item is a holder in the hierarchy; its first child is the frame that carries
        // the style and the text.
        const UIDRef frame(db, anchored ? anchored->GetChildUID(0) : kInvalidUID);
        InterfacePtr<IObjectStyleRef> style(frame, UseDefaultIID());
        if (!style || style->GetObjectStyleUID() != objectStyle) continue;
        if (!types || !types->IsTextFrame(frame)) continue;
        InterfacePtr<ITextModel> frameText(FrameStory(frame));
        if (!frameText) continue;
        // Read before the deletion below, because taking out the anchor character removes the
        // frame and its story. The span minus 1 leaves out the closing return.
        const WideString text = GetTextOfRange(frameText.get(), 0, frameText->GetPrimaryStoryThreadSpan() - 1);
        // Releases the frame's text before the frame is deleted, so that no interface is held on a
        // story that is gone.
        frameText.reset();
        if (DeleteText(model.get(), item.fAt, 1) != kSuccess) return FootnoteRunFailed("An anchored frame cannot be taken out of the text.");
        if (InsertFootnoteWithText(text, item.fAt, model.get()) != kSuccess) return 1;
    }
    return 0;
}

// Mirrors FootnotesToMarkedRange without markers or a character style: the note goes into a copy
// of the template, which is then anchored where the reference stood.
int32 FootnotesInRangeToFrames(const UIDRef& story, const UIDRef& frameTemplate, const TextRangeRecord& range)
{
    Utils<ITextUtils> utils;
    InterfacePtr<ITextModel> model(StoryModel(story));
    InterfacePtr<ITextModelCmds> commands(model.get(), UseDefaultIID());
    if (!utils) return FootnoteRunFailed(kNoTextUtilities);
    if (!model || !commands) return FootnoteRunFailed(kNoStoryText);
    OwnedItemDataList items;
    utils->CollectOwnedItems(model.get(), range.start, range.Length(), &items);
    IDataBase* db = story.GetDataBase();
    const auto count = static_cast<int32>(items.size());
    RangeProgressBar bar(PMString("range"), 0, count - 1, kTrue);
    for (int32 done = 0; done < count; ++done) {
        bar.SetPosition(done);
        if (bar.WasCancelled()) return FootnoteRunCancelled();
        const int32 index = count - 1 - done;
        const OwnedItemData& item = items[static_cast<std::size_t>(index)];
        if (item.fClassID != kFootnoteBoss) continue;
        InterfacePtr<ITextStoryThread> thread(db, item.fUID, UseDefaultIID());
        InterfacePtr<IFootnote> footnote(db, item.fUID, UseDefaultIID());
        if (!thread || !footnote) return FootnoteRunFailed(kNoFootnoteText);
        const int32 prefix = FootnotePrefixLength(db);
        if (thread->GetTextSpan() <= prefix) {
            ShowInformationAlert(kFootnoteTooShortAlert);
            // The number is the footnote's place among the collected owned items, counted from 0,
            // not its footnote number.
            ShowNumberAlert(index);
            return FootnoteRunFailed(kFootnoteWithoutNote);
        }
        UIDRef copy;
        if (Noted(DuplicatePageItem(frameTemplate, db, &copy)) != 0) return FootnoteRunFailed(kNoFrameCopy);
        const UIDRef frameStory = GetFrameStoryRange(copy, nullptr, nullptr);
        if (!frameStory.IsValid()) return FootnoteRunFailed(kNoFrameCopy);
        // Prefix and closing return stay behind in the footnote and go with it when the reference
        // is deleted.
        const TextRangeRecord note = NoteRange(thread->GetTextStart(), thread->GetTextEnd(), prefix);
        if (Noted(ProcessFactoryCommand(utils.get(), story, frameStory, note, TextRangeRecord(0, 0), kTrue)) != kSuccess) {
            return FootnoteRunFailed(kTextRefused);
        }
        // Kept in a variable because the footnote can no longer be asked once its reference is
        // deleted, and the frame is anchored at the same index.
        const int32 reference = footnote->GetReferenceIndex();
        if (DeleteText(model.get(), reference, 1) != kSuccess) return FootnoteRunFailed(kFootnoteRefused);
        if (AnchorItemAtTextIndex(model.get(), reference, copy, nullptr) != 0) return FootnoteRunFailed(kNoAnchor);
    }
    return 0;
}
