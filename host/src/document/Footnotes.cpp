// Story threads of footnotes, owned items and moving text between threads and stories: the document's
// footnote model, the thread, footnote and owned-item interfaces, the footnote options and utilities and the
// create-footnote command.
#include <algorithm>
#include <optional>

#include "DocImpl.h"
#include "DocumentsArea.h"
#include "HostCommands.h"
#include "StoryEdit.h"
#include "core/Application.h"
#include "host/core/CreateObject.h"
#include "host/document/ICommand.h"
#include "host/document/IGeometry.h"
#include "host/document/IHierarchy.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"
#include "host/document/Utils.h"

namespace host::doc {

// ---- Marker lists ----

namespace {

// The list with one entry per marker of the text (a list read from an older file may lack some).
void EnsureMarkers(MarkerList& list, const StoryText& text, char32_t marker)
{
    // Works at the tail only, so entries already in the list keep their index. With 3 markers in
    // the text, a list {a} becomes {a, kInvalidUID, kInvalidUID}, and a list of 5 loses its last
    // 2. List and text must describe the same state when this runs: called between a change of the
    // text and the matching change of the list, it would pad or cut at the end instead of at the
    // place of the change.
    const auto n = static_cast<std::size_t>(text.Counts().Count(marker));
    if (list.size() < n) {
        const std::vector<UID> missing(n - list.size(), kInvalidUID);
        list.Insert(list.size(), missing.data(), missing.size());
    } else if (list.size() > n) {
        list.Erase(n, list.size() - n);
    }
}

// Entries [k, k + m) of the list (those it lacks: kInvalidUID).
std::vector<UID> EntriesOf(const MarkerList& list, std::size_t k, std::size_t m)
{
    std::vector<UID> out;
    out.reserve(m);
    list.ForEachChunk(k, k + m, [&](const UID* p, std::size_t n) { out.insert(out.end(), p, p + n); });
    // Brings the result to exactly m entries even when the list ends early, so a caller can pair
    // entry i with the i-th marker of its range.
    out.resize(m, kInvalidUID);
    return out;
}

}  // namespace

// Clamps start into the text first and then end into [start, total], so a reversed range counts as
// empty. For 10 characters, start 8 and end 5, end becomes 8 and the result is 0.
int32 MarkerCount(const std::u32string& text, int32 start, int32 end, char32_t marker)
{
    const auto total = static_cast<int32>(text.size());
    start = std::clamp(start, 0, total);
    end = std::clamp(end, start, total);
    return static_cast<int32>(std::count(text.begin() + start, text.begin() + end, marker));
}

// Same clamping as for a plain string, but the counting is left to the text's own Count.
int32 MarkerCount(const StoryText& text, int32 start, int32 end, char32_t marker)
{
    const auto total = static_cast<int32>(text.size());
    start = std::clamp(start, 0, total);
    end = std::clamp(end, start, total);
    return static_cast<int32>(text.Count(marker, static_cast<std::size_t>(start), static_cast<std::size_t>(end)));
}

// Gets both counts from one query. `before` is the index of the range's first entry in a marker
// list and `inside` is how many entries belong to the range. With markers at 2, 5 and 9, the range
// [4, 10) gives 1 before and 2 inside, so its entries are 1 and 2.
MarkerSpan MarkerSpan::Of(const StoryText& text, int32 start, int32 end)
{
    const auto total = static_cast<int32>(text.size());
    start = std::clamp(start, 0, total);
    end = std::clamp(end, start, total);
    const auto [before, inside] = text.CountsBeforeAndIn(static_cast<std::size_t>(start), static_cast<std::size_t>(end));
    return MarkerSpan{before, inside};
}

// `text` must be the text without `inserted`. The list is first matched to that text and then
// given the new entries; if the new markers were already in the text, they would be counted twice.
void MarkersInsert(MarkerList& list, const StoryText& text, int32 at, const std::u32string& inserted, char32_t marker)
{
    const int32 m = MarkerCount(inserted, 0, static_cast<int32>(inserted.size()), marker);
    if (m == 0) {
        EnsureMarkers(list, text, marker);  // the place matters only to entries inserted
        return;
    }
    // The new markers name no object yet; a caller that has one sets the entry afterwards.
    MarkersInsertEntries(list, text, at, std::vector<UID>(static_cast<std::size_t>(m), kInvalidUID), marker);
}

// For callers that already hold the counts before the insertion point. With no marker in
// `inserted` the entry vector is empty, and the call only matches the list to the text.
void MarkersInsert(MarkerList& list, const StoryText& text, const TextMeasure& before, const std::u32string& inserted,
                   char32_t marker)
{
    const int32 m = MarkerCount(inserted, 0, static_cast<int32>(inserted.size()), marker);
    MarkersInsertEntries(list, text, before, std::vector<UID>(static_cast<std::size_t>(m), kInvalidUID), marker);
}

// Turns the position into counts; a position outside the text is clamped to its nearer end.
void MarkersInsertEntries(MarkerList& list, const StoryText& text, int32 at, const std::vector<UID>& entries,
                          char32_t marker)
{
    const auto total = static_cast<int32>(text.size());
    MarkersInsertEntries(list, text, text.CountsBefore(static_cast<std::size_t>(std::clamp(at, 0, total))), entries, marker);
}

void MarkersInsertEntries(MarkerList& list, const StoryText& text, const TextMeasure& before, const std::vector<UID>& entries,
                          char32_t marker)
{
    // Has to come before the insertion. On a list that lacks entries, the index taken from the
    // text could lie past the end of the list; once matched, it is at most the list's size.
    EnsureMarkers(list, text, marker);
    list.Insert(static_cast<std::size_t>(before.Count(marker)), entries.data(), entries.size());
}

// The range must still stand in `text`, because its entries are found by counting the markers in
// front of it and in it.
std::vector<UID> MarkersErase(MarkerList& list, const StoryText& text, int32 at, int32 count, char32_t marker)
{
    return MarkersErase(list, text, MarkerSpan::Of(text, at, at + count), marker);
}

// Returns the UIDs it takes out of the list, in text order, so the caller can still reach the
// objects. Only list entries go; the objects and the text are left alone.
std::vector<UID> MarkersErase(MarkerList& list, const StoryText& text, const MarkerSpan& span, char32_t marker)
{
    const auto k = static_cast<std::size_t>(span.before.Count(marker));
    const auto m = static_cast<std::size_t>(span.inside.Count(marker));
    // Runs even when the range holds no marker, so the list matches the text after the call in
    // either case.
    EnsureMarkers(list, text, marker);
    if (m == 0) return {};
    std::vector<UID> erased = EntriesOf(list, k, m);
    list.Erase(k, m);
    return erased;
}

// Reads without repairing, as the list is const: a marker whose entry is lacking is reported as
// kInvalidUID, and the result has one element per marker in the range.
std::vector<UID> MarkersOf(const MarkerList& list, const StoryText& text, int32 start, int32 end, char32_t marker)
{
    return MarkersOf(list, MarkerSpan::Of(text, start, end), marker);
}

std::vector<UID> MarkersOf(const MarkerList& list, const MarkerSpan& span, char32_t marker)
{
    const auto m = static_cast<std::size_t>(span.inside.Count(marker));
    if (m == 0) return {};
    return EntriesOf(list, static_cast<std::size_t>(span.before.Count(marker)), m);
}

// The way back from a list entry to its place in the text; n counts from 0, and a text with n or
// fewer such markers gives -1.
int32 MarkerIndex(const StoryText& text, std::size_t n, char32_t marker)
{
    const std::size_t at = text.Nth(marker, n);
    return at == StoryText::npos ? -1 : static_cast<int32>(at);
}

// ---- Pieces of text ----

namespace {

// start and end are not clamped here, and `span` must have been counted for exactly this range of
// the story's present text. The piece gets the UIDs of footnotes and anchored objects, not copies
// of them, so a caller that duplicates text must replace those UIDs itself.
TextPiece CopyPiece(const Record& story, int32 start, int32 end, const MarkerSpan& span)
{
    TextPiece piece;
    piece.text = story.Lists().text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
    // The runs of the range alone, read from the story's lists: a copy of a list cut down at both ends would
    // share its leaves with the story, which then copies them again at its next edit.
    for (const auto& [cls, list] : story.Lists().strands) piece.runs[cls] = RunsSlice(list, start, end - start);
    piece.notes = MarkersOf(story.Lists().notes, span, kFootnoteMarker);
    piece.anchors = MarkersOf(story.Lists().anchors, span, kAnchorMarker);
    return piece;
}

// For callers that have not counted the range yet.
TextPiece CopyPiece(const Record& story, int32 start, int32 end)
{
    return CopyPiece(story, start, end, MarkerSpan::Of(story.Lists().text, start, end));
}

// Takes [at, at + count) out of the text, its runs and marker entries (the objects stay); `span` the counts of the
// range.
void ErasePiece(Document::StoryEdit& story, int32 at, int32 count, const MarkerSpan& span)
{
    // The marker entries go first, while the text still holds the range that `span` was counted
    // for. The thread lengths are not touched: the caller follows with EraseThread or GrowThread,
    // or the starts of later threads no longer fit the text.
    story.EraseMarkers(kFootnoteMarker, span);
    story.EraseMarkers(kAnchorMarker, span);
    story.EraseText(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
    story.EditStrands(at, at + count, [&](uint32, RunList& list) { RunsDelete(list, at, count); });
}

// Puts the piece at `at`. Strands the piece has no runs for take the attributes of the character before.
void InsertPiece(Document::StoryEdit& story, int32 at, const TextPiece& piece)
{
    // Expects piece.notes and piece.anchors to have one entry per marker in piece.text. As in
    // ErasePiece, the thread lengths are left to the caller, who follows with GrowThread or
    // InsertThread.
    const auto count = static_cast<int32>(piece.text.size());
    if (!piece.notes.empty() || !piece.anchors.empty()) {
        // Taken once for both lists and before the text is inserted, so it counts what stands in
        // front of `at` in the old text.
        const TextMeasure before = story.Story().Lists().text.CountsBefore(static_cast<std::size_t>(at));
        story.InsertMarkers(kFootnoteMarker, before, piece.notes);
        story.InsertMarkers(kAnchorMarker, before, piece.anchors);
    } else {
        // No entries to place, so the count up to `at` is saved; the lists are still matched to
        // the text before it changes.
        story.EnsureMarkers(kFootnoteMarker);
        story.EnsureMarkers(kAnchorMarker);
    }
    story.InsertText(static_cast<std::size_t>(at), piece.text);
    story.EditStrands(at, at, [&](uint32 cls, RunList& list) {
        // A strand the piece knows gets the piece's own runs; one it does not know is stretched
        // over the `count` new characters, so each strand edited here covers the inserted text.
        auto it = piece.runs.find(cls);
        if (it != piece.runs.end()) {
            RunsInsertRuns(list, at, it->second);
        } else {
            RunsInsert(list, at, count);
        }
    });
}

// The index in `threads` of the thread that starts at `start`; -1 for the main thread.
int32 ThreadIndexAt(const Document& doc, const Record& story, int32 start)
{
    // Finds only exact starts. With a main text of 100 and threads of 10 and 5, start 110 gives 1,
    // while 112 lies inside that thread and gives -1.
    const int32 main = doc.MainLength(story);
    if (start < main) return -1;
    int32 s = 0;
    const std::size_t i = story.Lists().threads.At(start - main, &s);
    return i < story.Lists().threads.size() && main + s == start ? static_cast<int32>(i) : -1;
}

// Threads lie one behind the other after the main text: with a main text of 100 and threads of 10
// and 5, thread 1 starts at 110. The result holds only until the next change to the text or the
// threads.
int32 ThreadStart(const Document& doc, const Record& story, std::size_t index)
{
    return doc.MainLength(story) + story.Lists().threads.StartOf(index);
}

// The index of an element of [from, to) that `is` holds for, or -1. It is looked for from both ends at once,
// leaf by leaf: the tools that walk the notes of a story take them first to last or last to first, and the
// one they ask for stands near an end.
template <class Seq, class Is>
int32 FindFromBothEnds(const Seq& seq, std::size_t from, std::size_t to, Is is)
{
    // [lo, hi) is what has not been looked at yet. With leaves of 4 over 12 elements and the match
    // at 9, it tests 0 to 3, then 11, 10 and 9. Should several elements match, the one returned
    // need not be the first.
    std::size_t lo = from, hi = std::min(to, seq.size());
    while (lo < hi) {
        const auto front = seq.Find(lo);
        const std::size_t frontEnd = std::min(hi, front.start + front.size);
        // `lo` can stand in the middle of a leaf when `from` does, so the item is addressed
        // relative to the leaf's own start.
        for (std::size_t i = lo; i < frontEnd; ++i) {
            if (is(front.items[i - front.start])) return static_cast<int32>(i);
        }
        lo = frontEnd;
        if (lo >= hi) break;
        const auto back = seq.Find(hi - 1);
        // When both ends have reached the same leaf, its front part is already done; the max keeps
        // it from being tested again.
        const std::size_t backStart = std::max(lo, back.start);
        for (std::size_t i = hi; i-- > backStart;) {
            if (is(back.items[i - back.start])) return static_cast<int32>(i);
        }
        hi = backStart;
    }
    return -1;
}

// The thread of `owner` from thread `from` on; -1 when there is none.
int32 ThreadOf(const Record& story, UID owner, std::size_t from)
{
    return FindFromBothEnds(story.Lists().threads, from, story.Lists().threads.size(), [owner](const Thread& t) { return t.owner == owner; });
}

// The first footnote thread: the cells' threads come first, one group of threads per table.
std::size_t FootnoteThreadsStart(const Record& story) { return story.Lists().threads.GroupStart(static_cast<int32>(story.Lists().tables.size())); }

// Starting at the first footnote thread leaves out the cells' threads, whose owners are not
// footnotes.
int32 FootnoteThreadOf(const Record& story, UID footnote) { return ThreadOf(story, footnote, FootnoteThreadsStart(story)); }

// The note entry of a footnote's reference, or -1. References stand in the main thread: the entries after
// theirs are those of the footnotes' number characters.
int32 ReferenceEntryOf(const Document& doc, const Record& story, UID footnote)
{
    // The number of footnote markers in the main text is also the number of leading entries that
    // are references. If the list is shorter than that, the search stops at the end of the list.
    const auto references = static_cast<std::size_t>(MarkerCount(story.Lists().text, 0, doc.MainLength(story), kFootnoteMarker));
    return FindFromBothEnds(story.Lists().notes, 0, references, [footnote](UID note) { return note == footnote; });
}

// Takes the thread of a footnote out of the story and hands it back.
TextPiece DetachThread(const Document& doc, Document::StoryEdit&& edit, UID footnote)
{
    // Index, start, length and counts are all read before the first erasure, because each of them
    // is about the story as it was. A footnote without a thread gives an empty piece and no
    // change. The reference character in the main text and its entry stay.
    const Record& story = edit.Story();
    const int32 index = FootnoteThreadOf(story, footnote);
    if (index < 0) return {};
    const int32 start = ThreadStart(doc, story, static_cast<std::size_t>(index));
    const int32 length = story.Lists().threads[static_cast<std::size_t>(index)].length;
    const MarkerSpan span = MarkerSpan::Of(story.Lists().text, start, start + length);
    TextPiece piece = CopyPiece(story, start, start + length, span);
    // Text and thread entry must go together: the starts of later threads are added up from the
    // stored lengths, so one without the other would displace them.
    ErasePiece(edit, start, length, span);
    edit.EraseThread(static_cast<std::size_t>(index));
    return piece;
}

// Gives a footnote whose reference stands in the story's main text its thread. Footnote threads follow the
// table cells' threads, in the order of their references: after the thread of the nearest footnote before
// it, else first after the cells. `entry`: the note entry of its reference where the caller knows it.
void AttachThread(const Document& doc, Document::StoryEdit&& edit, UID footnote, const TextPiece& piece,
                  std::optional<int32> entry = std::nullopt)
{
    // ReferenceEntryOf and the walk below read entries by marker index, so the list needs an entry
    // for each marker first.
    edit.EnsureMarkers(kFootnoteMarker);
    const Record& story = edit.Story();
    std::size_t index = FootnoteThreadsStart(story);
    const int32 at = entry ? *entry : ReferenceEntryOf(doc, story, footnote);
    // Walks back from the reference to the nearest earlier note that has a thread. With references
    // A, B, C, no thread for B yet and A's thread at 3, placing C passes over B, finds A and gives
    // index 4. When the reference is not found, the walk starts at the end of the list, which puts
    // the thread after that of the last note having one.
    for (std::size_t k = at < 0 ? story.Lists().notes.size() : static_cast<std::size_t>(at); k-- > 0;) {
        const UID note = story.Lists().notes[k];
        const int32 t = note.IsValid() ? ThreadOf(story, note, index) : -1;
        if (t >= 0) {
            index = static_cast<std::size_t>(t) + 1;
            break;
        }
    }
    // The start is worked out before the text grows. InsertThread has to follow at once, since
    // until then the text is longer than the threads account for.
    InsertPiece(edit, ThreadStart(doc, story, index), piece);
    edit.InsertThread(index, Thread{footnote, static_cast<int32>(piece.text.size())});
}

void GrowThread(Document::StoryEdit& story, int32 index, int32 delta)
{
    // Index -1 stands for the main thread, which has no entry in the thread list and so no stored
    // length to change.
    if (index >= 0) story.GrowThread(static_cast<std::size_t>(index), delta);
}

// Expands the codes of a footnote separator.
std::u32string ExpandSeparator(const std::u32string& raw)
{
    // Reads left to right, one code at a time: "^t" becomes a tab and "a^^b" becomes "a^b". A
    // caret at the very end has no code after it and is kept.
    std::u32string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != U'^' || i + 1 == raw.size()) {
            out.push_back(raw[i]);
            continue;
        }
        switch (raw[i + 1]) {
        case U't': out.push_back(U'\t'); break;
        case U'm': out.push_back(U'\u2003'); break;
        case U'>': out.push_back(U'\u2002'); break;
        case U's': out.push_back(U'\u00A0'); break;
        case U'^': out.push_back(U'^'); break;
        // This `continue` belongs to the loop and skips the extra step below, so the character
        // after the caret is read next as plain text: "^x" stays "^x".
        default: out.push_back(U'^'); continue;  // no code: the caret stands for itself
        }
        // Steps over the code letter, which the switch has used up.
        ++i;
    }
    return out;
}

// Kept in unexpanded form, because GetSeparator hands it out as codes while FootnoteSeparatorText
// expands it, to a single tab.
const std::u32string kDefaultSeparator = U"^t";

}  // namespace

// ---- Footnotes of a document ----

bool Document::IsFootnote(UID uid) const
{
    // False as well for a UID whose record no longer exists, so list entries can be tested without
    // checking them first.
    const Record* r = uid.IsValid() ? Get(uid) : nullptr;
    return r && r->kind == Kind::Footnote;
}

std::u32string Document::FootnoteSeparatorText() const
{
    const std::u32string& raw = Root().Extra().footnoteSeparator;
    return ExpandSeparator(raw.empty() ? kDefaultSeparator : raw);
}

// The marker must already stand in the main text at `at`; this gives it a record, names that
// record in the marker's entry and adds the thread. Nothing is changed until all checks have
// passed, and `footnote` may be null and is written only on success.
ErrorCode Document::CreateFootnote(UID storyUID, int32 at, UID* footnote)
{
    const Record* story = Get(storyUID);
    if (!story || story->kind != Kind::Story) return kInvalidParameterError;
    int32 start = 0, end = 0;
    UID owner;
    // A valid owner means the position lies in a cell's or a footnote's thread; references are
    // accepted only in the main thread.
    if (!ThreadRange(*story, at, &start, &end, &owner) || owner.IsValid()) return kInvalidParameterError;
    if (story->Lists().text[static_cast<std::size_t>(at)] != kFootnoteMarker) return kInvalidParameterError;
    const MarkerSpan span = MarkerSpan::Of(story->Lists().text, at, at + 1);
    const std::vector<UID> here = MarkersOf(story->Lists().notes, span, kFootnoteMarker);
    // A marker that already names a living record is refused. An entry that is invalid, or names a
    // record that is gone, can be given a new footnote.
    if (here.size() != 1 || (here[0].IsValid() && Get(here[0]))) return kInvalidParameterError;

    const UID note = NewFootnoteRecord(storyUID);
    StoryEdit r = EditStory(storyUID);
    r.EnsureMarkers(kFootnoteMarker);
    r.SetMarker(kFootnoteMarker, static_cast<std::size_t>(span.before.notes), note);
    TextPiece thread;
    // The thread opens with a footnote marker as its number character and ends with a return. With
    // the default separator it is 3 characters long: marker, tab, return.
    thread.text = std::u32string(1, kFootnoteMarker) + FootnoteSeparatorText() + U"\r";
    // The number character is a footnote marker too and needs its own entry to keep list and text
    // in step. It stays invalid, so the footnote is named only at its reference.
    thread.notes.assign(1, kInvalidUID);
    // The separator comes from the document and could hold anchor markers, so they are counted
    // rather than taken to be none.
    thread.anchors.assign(static_cast<std::size_t>(MarkerCount(thread.text, 0, static_cast<int32>(thread.text.size()), kAnchorMarker)),
                          kInvalidUID);
    AttachThread(*this, std::move(r), note, thread, span.before.notes);
    if (footnote) *footnote = note;
    return kSuccess;
}

// Takes out the thread, the record and the objects anchored in the note. The reference character
// in the main text is not removed here; that is up to the caller.
void Document::DeleteFootnote(UID storyUID, UID footnote)
{
    TextPiece thread;
    // The detached piece carries the thread's anchor entries, which are needed below, after they
    // have left the story's lists.
    if (Get(storyUID)) thread = DetachThread(*this, EditStory(storyUID), footnote);
    Remove(footnote);
    // Objects anchored in the note go with it.
    for (UID item : thread.anchors) {
        if (item.IsValid() && IsPageItem(item)) DeleteItem(item);
    }
}

// The range is [start, end) in positions of the whole story text and holds until the next edit.
// Either pointer may be null, and on false neither is written.
bool Document::FootnoteThread(UID footnote, int32* start, int32* end) const
{
    const Record* note = Get(footnote);
    const Record* story = note && note->kind == Kind::Footnote ? Get(note->parent) : nullptr;
    if (!story) return false;
    const int32 index = FootnoteThreadOf(*story, footnote);
    if (index < 0) return false;
    const int32 s = ThreadStart(*this, *story, static_cast<std::size_t>(index));
    if (start) *start = s;
    if (end) *end = s + story->Lists().threads[static_cast<std::size_t>(index)].length;
    return true;
}

// Goes from the footnote to its entry, then from the entry to the marker with the same index:
// entry 2 is the third footnote marker of the text. Gives -1 for a UID that is no footnote, or
// when no reference names it.
int32 Document::FootnoteReference(UID footnote) const
{
    const Record* note = Get(footnote);
    const Record* story = note && note->kind == Kind::Footnote ? Get(note->parent) : nullptr;
    if (!story) return -1;
    const int32 n = ReferenceEntryOf(*this, *story, footnote);
    return n < 0 ? -1 : MarkerIndex(story->Lists().text, static_cast<std::size_t>(n), kFootnoteMarker);
}

// The order is that of the references in the text. The number characters of the notes and markers
// without a footnote have entries that name none, and they are passed over.
std::vector<UID> Document::FootnotesOf(UID storyUID) const
{
    std::vector<UID> out;
    const Record* story = Get(storyUID);
    if (!story) return out;
    for (UID note : story->Lists().notes) {
        if (note.IsValid() && IsFootnote(note)) out.push_back(note);
    }
    return out;
}

namespace {

// A copy in `dst` of an inline object of `src` with its anchored item (and everything under it), held by
// `story`.
UID CopyInline(Document& src, UID inlineItem, Document& dst, UID story)
{
    const Record* original = src.Get(inlineItem);
    if (!original) return kInvalidUID;
    // Held by value because src and dst may be the same document, as in PlaceFootnotes; the loop
    // then does not depend on `original` while records are being added.
    const std::vector<UID> children = original->children;
    const UID made = dst.NewRecord(Kind::PageItem, kInlineBoss);
    // Parent and child list are both set: the item finds its story through the first, and
    // ShowsStory and MoveInlines go through the second.
    dst.Edit(made).parent = story;
    dst.Edit(story).children.push_back(made);
    for (UID child : children) {
        if (src.Get(child)) CopyItemTree(src, child, dst, made);
    }
    return made;
}

// True when the item, or anything under it or anchored in the stories it shows, shows the story.
bool ShowsStory(const Document& doc, UID item, UID story)
{
    // Follows two kinds of link: from a frame to the objects anchored in the story it shows, and
    // from an item to its children. If frame F shows story A, and an object anchored in A holds a
    // frame showing B, the answer for F and B is true.
    const Record* r = doc.Get(item);
    if (!r) return false;
    if (r->cls == kMultiColumnItemBoss) {
        if (r->story == story) return true;
        const Record* shown = doc.Get(r->story);
        if (shown) {
            for (UID child : shown->children) {
                if (ShowsStory(doc, child, story)) return true;
            }
        }
    }
    return std::any_of(r->children.begin(), r->children.end(), [&](UID child) { return ShowsStory(doc, child, story); });
}

// The inline objects of the piece's anchors move from one story to another.
void MoveInlines(Document& doc, const std::vector<UID>& anchors, UID from, UID to)
{
    // Nothing to do within one story, where parent and child list already fit. Otherwise both are
    // changed together, and entries that name no record are left out.
    if (from == to) return;
    std::vector<UID> moving;
    for (UID item : anchors) {
        if (item.IsValid() && doc.Get(item)) moving.push_back(item);
    }
    if (moving.empty()) return;
    doc.Edit(from).children.Erase(moving);
    for (UID item : moving) {
        doc.Edit(item).parent = to;
        doc.Edit(to).children.push_back(item);
    }
}

}  // namespace

FootnoteCarry Document::TakeFootnotes(UID story, int32 start, int32 end, bool copy)
{
    // A story that does not exist gives no entries, and the carry then comes back empty.
    const Record* r = Get(story);
    return TakeFootnotes(story, r ? MarkersOf(r->Lists().notes, r->Lists().text, start, end, kFootnoteMarker) : std::vector<UID>(), copy);
}

FootnoteCarry Document::TakeFootnotes(UID story, std::vector<UID> entries, bool copy)
{
    // `entries` keeps one element per marker, also those without a footnote, so PlaceFootnotes can
    // match them by position. `threads` holds only notes that have a thread. When moving, the
    // threads are gone from the story after this, and PlaceFootnotes must follow to put them back.
    FootnoteCarry carried;
    carried.source = story;
    carried.copy = copy;
    if (!Get(story)) return carried;
    carried.entries = std::move(entries);
    for (UID note : carried.entries) {
        int32 s = 0, e = 0;
        // Asked anew for each note, since detaching one thread shifts the ones behind it.
        if (!note.IsValid() || !FootnoteThread(note, &s, &e)) continue;
        carried.threads.emplace_back(note, copy ? CopyPiece(*Get(story), s, e) : DetachThread(*this, EditStory(story), note));
    }
    return carried;
}

// The text must already be in the story at `at`, with the same footnote markers in the same order
// as when the carry was taken. It works in three steps: records get their story, markers get their
// entries, and then the threads are attached.
void Document::PlaceFootnotes(UID story, int32 at, FootnoteCarry carried)
{
    if (carried.entries.empty()) return;
    std::map<UID, UID> copies;
    for (auto& [note, piece] : carried.threads) {
        if (carried.copy) {
            const UID made = NewFootnoteRecord(story);
            copies[note] = made;
            // `note` refers into the carry, so the last loop attaches the thread to the copy and
            // not to the original.
            note = made;
            for (UID& item : piece.anchors) item = item.IsValid() && IsPageItem(item) ? CopyInline(*this, item, *this, story) : kInvalidUID;
        } else {
            // FootnoteThread and FootnoteReference look in the story named by the parent, so a
            // moved footnote has to name its new one.
            Edit(note).parent = story;
            MoveInlines(*this, piece.anchors, carried.source, story);
        }
    }
    StoryEdit r = EditStory(story);
    r.EnsureMarkers(kFootnoteMarker);
    // The markers in front of `at` give the index of the first carried one: with 2 before it,
    // carried entries 0 and 1 go to 2 and 3.
    const auto first = static_cast<std::size_t>(MarkerCount(r.Story().Lists().text, 0, at, kFootnoteMarker));
    for (std::size_t i = 0; i < carried.entries.size() && first + i < r.Story().Lists().notes.size(); ++i) {
        UID entry = carried.entries[i];
        if (carried.copy) {
            const auto it = copies.find(entry);
            // An entry without a copy had no thread to carry; its new marker must not name the
            // original footnote, so it is left invalid.
            entry = it == copies.end() ? kInvalidUID : it->second;
        } else if (!IsFootnote(entry)) {
            entry = kInvalidUID;
        }
        r.SetMarker(kFootnoteMarker, first + i, entry);
    }
    // Comes after all entries are set, because AttachThread orders threads by them. For entries X,
    // a, b, Y, the thread of a goes behind that of X and the thread of b behind that of a.
    for (const auto& [note, piece] : carried.threads) AttachThread(*this, EditStory(story), note, piece);
}

// Moves or, with keepSource, copies [start, end) of one thread to `at`, which is a position before
// the change. The checks come first and the edits after them, so a refusal made in this function
// leaves both stories as they were.
ErrorCode Document::TransferText(UID from, int32 start, int32 end, UID to, int32 at, bool keepSource)
{
    const Record* a = Get(from);
    const Record* b = Get(to);
    if (!a || !b || a->kind != Kind::Story || b->kind != Kind::Story) return kInvalidParameterError;
    int32 sourceStart = 0, sourceEnd = 0, destStart = 0, destEnd = 0;
    UID sourceOwner, destOwner;
    // The range has to lie in one thread and may not take that thread's last character: in a
    // thread [100, 110), end can be at most 109.
    if (start < 0 || end < start || !ThreadRange(*a, start, &sourceStart, &sourceEnd, &sourceOwner) || end > sourceEnd - 1) {
        return kInvalidParameterError;
    }
    if (!ThreadRange(*b, at, &destStart, &destEnd, &destOwner)) return kInvalidParameterError;
    // A footnote's number neither moves nor gets text before it.
    if ((start == sourceStart && IsFootnote(sourceOwner)) || (at == destStart && IsFootnote(destOwner))) {
        return kInvalidParameterError;
    }
    // Text cannot move into its own inside. The two edges are allowed, and so is copying into the
    // range.
    if (from == to && !keepSource && at > start && at < end) return kInvalidParameterError;
    if (start == end) return kSuccess;
    const auto count = end - start;
    // Counted once and used for the table check, the copy and, where it still holds, the erasure.
    const MarkerSpan span = MarkerSpan::Of(a->Lists().text, start, end);
    // Text with table anchors goes from one main thread to another, the tables with it.
    if (span.inside.tables > 0) {
        // Ranges with tables are handed over whole to the range functions, and only between main
        // threads. Within one story they can be copied but not moved.
        if (sourceOwner.IsValid() || destOwner.IsValid()) return kInvalidParameterError;
        if (keepSource) return CopyMainRange(from, start, end, to, at);
        return from == to ? kInvalidParameterError : MoveMainRange(from, start, end, to, at);
    }

    // Taken before any edit, while start, end and span still describe the source.
    TextPiece piece = CopyPiece(*a, start, end, span);
    const bool holdsFootnotes = std::any_of(piece.notes.begin(), piece.notes.end(), [&](UID note) { return IsFootnote(note); });
    if (holdsFootnotes && destOwner.IsValid()) return kInvalidParameterError;  // footnotes only in a main thread
    // An anchored object may not move into a story that it shows.
    if (!keepSource) {
        for (UID item : piece.anchors) {
            // Otherwise a frame could end up anchored in the very story it shows, and a walk such
            // as ShowsStory would never end.
            if (item.IsValid() && ShowsStory(*this, item, to)) return kInvalidParameterError;
        }
    }
    // Both indexes are looked up by start position, so this has to happen before the edits shift
    // the starts. For a main thread the index is -1, and GrowThread then does nothing.
    const int32 sourceThread = ThreadIndexAt(*this, *a, sourceStart);
    const int32 destThread = ThreadIndexAt(*this, *b, destStart);
    // Footnotes whose references move lie in no thread in front of the insertion point (a main thread), so
    // taking their threads out moves nothing there.
    FootnoteCarry carried = TakeFootnotes(from, piece.notes, keepSource);
    int32 target = at;
    if (!keepSource) {
        StoryEdit src = EditStory(from);
        // The threads taken out lay after the main thread, so after a range of it: its counts are as they were.
        const bool countsChanged = !carried.threads.empty() && sourceOwner.IsValid();
        ErasePiece(src, start, count, countsChanged ? MarkerSpan::Of(src.Story().Lists().text, start, end) : span);
        GrowThread(src, sourceThread, -count);
        // Erasing in front of the insertion point moves it back: for [10, 15) moved to 30 in the
        // same story, the text goes in at 25.
        if (from == to && at >= end) target -= count;
        MoveInlines(*this, piece.anchors, from, to);
    } else {
        // A copy needs its own anchored objects. An entry that names no page item becomes invalid,
        // so no object is held by two markers.
        for (UID& item : piece.anchors) item = item.IsValid() && IsPageItem(item) ? CopyInline(*this, item, *this, to) : kInvalidUID;
    }
    // The markers go in without footnotes, and PlaceFootnotes names them from the carry. For a
    // copy the old UIDs would name the original notes.
    std::fill(piece.notes.begin(), piece.notes.end(), kInvalidUID);
    // The source edit has ended with its block before this one opens; both can be for the same
    // story.
    StoryEdit dst = EditStory(to);
    InsertPiece(dst, target, piece);
    GrowThread(dst, destThread, count);
    // Last, because it counts the inserted markers and works out thread starts, which need the
    // text in place and the lengths grown.
    PlaceFootnotes(to, target, std::move(carried));
    return kSuccess;
}

void Document::CopyOwnedItems(Document& src, UID srcStory, int32 start, int32 end, Document& dst, UID dstStory)
{
    // The target story must already hold the copied text at its very beginning, because the
    // entries are written from index 0 of its lists. Nothing is taken out of the source story.
    const Record* from = src.Get(srcStory);
    if (!from) return;
    const std::vector<UID> notes = MarkersOf(from->Lists().notes, from->Lists().text, start, end, kFootnoteMarker);
    const std::vector<UID> anchors = MarkersOf(from->Lists().anchors, from->Lists().text, start, end, kAnchorMarker);
    std::vector<UID> noteCopies(notes.size()), anchorCopies(anchors.size());
    std::vector<std::pair<UID, TextPiece>> threads;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        int32 s = 0, e = 0;
        if (!notes[i].IsValid() || !src.FootnoteThread(notes[i], &s, &e)) continue;
        TextPiece thread = CopyPiece(*src.Get(srcStory), s, e);
        // Objects anchored inside a note are copied too and held by the target story, as are those
        // of the range itself.
        for (UID& entry : thread.anchors) entry = entry.IsValid() ? CopyInline(src, entry, dst, dstStory) : kInvalidUID;
        noteCopies[i] = dst.NewFootnoteRecord(dstStory);
        threads.emplace_back(noteCopies[i], std::move(thread));
    }
    for (std::size_t i = 0; i < anchors.size(); ++i) {
        if (anchors[i].IsValid()) anchorCopies[i] = CopyInline(src, anchors[i], dst, dstStory);
    }
    Record& r = dst.Edit(dstStory);
    EnsureMarkers(r.EditLists().notes, r.EditLists().text, kFootnoteMarker);
    EnsureMarkers(r.EditLists().anchors, r.EditLists().text, kAnchorMarker);
    // Overwrites entries instead of inserting them, as the markers already have theirs. The
    // smaller of the two sizes keeps both the source array and the list in bounds.
    r.EditLists().notes.Replace(0, std::min(noteCopies.size(), r.EditLists().notes.size()), noteCopies.data(), std::min(noteCopies.size(), r.EditLists().notes.size()));
    r.EditLists().anchors.Replace(0, std::min(anchorCopies.size(), r.EditLists().anchors.size()), anchorCopies.data(),
                      std::min(anchorCopies.size(), r.Lists().anchors.size()));
    // Follows the entries, since AttachThread finds each thread's place by the reference entry.
    for (const auto& [note, piece] : threads) AttachThread(dst, dst.EditStory(dstStory), note, piece);
}

// ---- Interfaces ----

namespace {

// The main thread of a story.
class StoryMainThreadImpl final : public DocImpl<ITextStoryThread> {
public:
    using DocImpl::DocImpl;
    int32 GetTextStart() const override { return 0; }
    // The main thread comes first in the story text, so its end is also its length.
    int32 GetTextEnd() const override { return Rec() ? Doc()->MainLength(*Rec()) : 0; }
    int32 GetTextSpan() const override { return GetTextEnd(); }
    UID GetDictUID() const override { return Self(); }
    UIDRef GetStoryRef() const override { return UIDRef(Doc(), Self()); }
};
HOST_IMPLEMENTATION(StoryMainThreadImpl, kStoryMainThreadImpl);

// The text range of one footnote's thread. It is looked up at each call and not stored, so it
// follows edits elsewhere in the story; a footnote without a thread reads as the empty range {0,
// 0}.
class FootnoteThreadImpl final : public DocImpl<ITextStoryThread> {
public:
    using DocImpl::DocImpl;
    int32 GetTextStart() const override { return Range().first; }
    int32 GetTextEnd() const override { return Range().second; }
    int32 GetTextSpan() const override { return Range().second - Range().first; }
    UID GetDictUID() const override { return Self(); }
    UIDRef GetStoryRef() const override { return Rec() ? UIDRef(Doc(), Rec()->parent) : UIDRef(); }

private:
    std::pair<int32, int32> Range() const
    {
        int32 s = 0, e = 0;
        if (!Rec() || !Doc()->FootnoteThread(Self(), &s, &e)) return {0, 0};
        return {s, e};
    }
};
HOST_NO_STATE_IMPLEMENTATION(FootnoteThreadImpl, kFootnoteThreadImpl);

// Serves both stories and footnotes: a story answers with itself, any other record with its
// parent.
class StoryThreadDictImpl final : public DocImpl<ITextStoryThreadDict> {
public:
    using DocImpl::DocImpl;
    UIDRef GetStoryRef() const override
    {
        const Record* r = Rec();
        if (!r) return UIDRef();
        return UIDRef(Doc(), r->kind == Kind::Story ? Self() : r->parent);
    }
};
HOST_NO_STATE_IMPLEMENTATION(StoryThreadDictImpl, kStoryThreadDictImpl);

// Both methods build the list of footnotes again at each call, so an index is good only until the
// story's footnotes change. n counts from 0 in reference order, and out of range gives
// kInvalidUID.
class FootnoteContainerImpl final : public DocImpl<IFootnoteContainer> {
public:
    using DocImpl::DocImpl;
    int32 CountFootnotes() const override { return Rec() ? static_cast<int32>(Doc()->FootnotesOf(Self()).size()) : 0; }
    UID GetNthFootnote(int32 n) const override
    {
        if (!Rec()) return kInvalidUID;
        const std::vector<UID> notes = Doc()->FootnotesOf(Self());
        return n >= 0 && n < static_cast<int32>(notes.size()) ? notes[static_cast<std::size_t>(n)] : kInvalidUID;
    }
};
HOST_IMPLEMENTATION(FootnoteContainerImpl, kFootnoteContainerImpl);

// Keeps no position of its own: the reference is searched for in the parent story at each call.
class FootnoteImpl final : public DocImpl<IFootnote> {
public:
    using DocImpl::DocImpl;
    int32 GetReferenceIndex() const override { return Rec() ? Doc()->FootnoteReference(Self()) : -1; }
    UIDRef GetStoryRef() const override { return Rec() ? UIDRef(Doc(), Rec()->parent) : UIDRef(); }
};
HOST_NO_STATE_IMPLEMENTATION(FootnoteImpl, kFootnoteImpl);

// The owned items of [start, start + length) of a story, in text order.
OwnedItemDataList OwnedItemsOf(const Document& doc, UID storyUID, int32 start, int32 length)
{
    OwnedItemDataList out;
    const Record* story = doc.Get(storyUID);
    if (!story || length <= 0) return out;
    const int32 end = start + length;
    // Clamps to the text, so a range that begins before 0 or reaches past the end gives the items
    // of the part that exists.
    const int32 from = std::max<int32>(0, start), to = std::min(end, static_cast<int32>(story->Lists().text.size()));
    if (from >= to) return out;
    const TextMeasure before = story->Lists().text.CountsBefore(static_cast<std::size_t>(from));
    // Running indexes into the two lists, begun at the number of markers in front of the range and
    // raised as markers are met; this avoids a new count for each marker.
    auto notes = static_cast<std::size_t>(before.notes), anchors = static_cast<std::size_t>(before.anchors);
    for (int32 i = from; i < to; ++i) {
        const char32_t ch = story->Lists().text[static_cast<std::size_t>(i)];
        if (ch != kFootnoteMarker && ch != kAnchorMarker) continue;
        const MarkerList& list = ch == kFootnoteMarker ? story->Lists().notes : story->Lists().anchors;
        std::size_t& n = ch == kFootnoteMarker ? notes : anchors;
        const UID item = n < list.size() ? list[n] : kInvalidUID;
        // Raised before the skip below, so an empty entry still uses up its marker. With anchors
        // {kInvalidUID, X}, X is reported at the second marker and not the first.
        ++n;
        if (!item.IsValid() || !doc.Get(item)) continue;
        out.push_back({i, item, doc.GetClass(item)});
    }
    return out;
}

// An object anchored in a story's text. Its position is found by going through the owned items of
// the whole story, so callers should not ask for it in a tight loop.
class InlineObjectImpl final : public DocImpl<IInlineObject> {
public:
    using DocImpl::DocImpl;
    ITextModel* QueryTextModel() const override
    {
        // An index of 0 or more also means that the record and its parent story exist, which the
        // use of Rec() below depends on.
        if (GetTextIndex() < 0) return nullptr;
        InterfacePtr<ITextModel> story(UIDRef(Doc(), Rec()->parent), UseDefaultIID());
        return story.forget();
    }
    int32 GetTextIndex() const override
    {
        const Record* r = Rec();
        const Record* story = r ? Doc()->Get(r->parent) : nullptr;
        // An object whose parent is not a story has no place in a text.
        if (!story || story->kind != Kind::Story) return -1;
        for (const OwnedItemData& item : OwnedItemsOf(*Doc(), r->parent, 0, static_cast<int32>(story->Lists().text.size()))) {
            if (item.fUID == Self()) return item.fAt;
        }
        return -1;
    }
};
HOST_IMPLEMENTATION(InlineObjectImpl, kInlineObjectImpl);

// A view of a story's owned items that holds no data of its own. It gets its document and story
// through Bind; before that, or once either is gone, both queries leave the caller's list as it
// is.
class OwnedItemStrandImpl final : public CPMUnknown<IOwnedItemStrand> {
public:
    using CPMUnknown::CPMUnknown;
    void Bind(Document* doc, UID story)
    {
        fDoc = doc;
        fStory = story;
    }
    void CollectOwnedItems(int32 start, int32 length, OwnedItemDataList* items) const override
    {
        if (!items || !Live()) return;
        // Adds to the list without clearing it, so several ranges can be gathered in one.
        for (const OwnedItemData& item : OwnedItemsOf(*fDoc, fStory, start, length)) items->push_back(item);
    }
    void GetOwnedUIDs(int32 start, int32 length, UIDList* items, int32) const override
    {
        if (!items || !Live()) return;
        for (const OwnedItemData& item : OwnedItemsOf(*fDoc, fStory, start, length)) items->Append(item.fUID);
    }

private:
    // The order matters: the stored pointer is used to reach the story only after DocumentsArea
    // has confirmed that the document is still open.
    bool Live() const { return fDoc && DocumentsArea::Get().IsOpen(fDoc) && fDoc->Get(fStory); }
    Document* fDoc = nullptr;
    UID fStory;
};
HOST_IMPLEMENTATION(OwnedItemStrandImpl, kOwnedItemStrandImpl);

class FootnoteOptionsImpl final : public DocImpl<IFootnoteOptions> {
public:
    using DocImpl::DocImpl;
    // Gives the codes, not the text: the default comes out as "^t". FootnoteUtilsImpl turns them
    // into characters.
    WideString GetSeparator() const override
    {
        if (!Rec()) return WideString();
        return WideString(std::u32string_view(Rec()->Extra().footnoteSeparator.empty() ? kDefaultSeparator : Rec()->Extra().footnoteSeparator));
    }
};
HOST_IMPLEMENTATION(FootnoteOptionsImpl, kFootnoteOptionsImpl);

class FootnoteUtilsImpl final : public CPMUnknown<IFootnoteUtils> {
public:
    using CPMUnknown::CPMUnknown;
    WideString GetSeparatorText(const IFootnoteOptions* options) const override
    {
        if (!options) return WideString();
        return WideString(std::u32string_view(ExpandSeparator(options->GetSeparator().GetUTF32())));
    }
};
HOST_IMPLEMENTATION(FootnoteUtilsImpl, kFootnoteUtilsImpl);

// Makes the footnote of the U+0004 at the range's start of the listed story; its UID data then names it.
class CreateFootnoteCmd final : public CCommand {
public:
    // Needs exactly one item, the story, and the position in the range data; only the start of the
    // range is used, and it must stand on the marker.
    explicit CreateFootnoteCmd(IPMUnknown* boss) : CCommand(boss) { fName = "Create Footnote"; }

protected:
    ErrorCode Do() override
    {
        InterfacePtr<ITextRangeData> range(this, UseDefaultIID());
        InterfacePtr<IUIDData> made(this, UseDefaultIID());
        Document* doc = AsDocument(fItems.GetDataBase());
        if (!range || !made || !doc || !DocumentsArea::Get().IsOpen(doc) || fItems.Length() != 1) return kInvalidParameterError;
        UID note;
        const ErrorCode err = doc->CreateFootnote(fItems.At(0), range->GetStart(), &note);
        // Set only on success, so after an error the UID data is as the caller left it.
        if (err == kSuccess) made->Set(UIDRef(doc, note));
        return err;
    }
};
HOST_IMPLEMENTATION(CreateFootnoteCmd, kCreateFootnoteCmdImpl);

// The lambda runs once, when the program's static objects are set up, and registers the classes
// and interfaces of this code; the constant exists to make that happen. AddHostClass declares a
// class, while AddHostAddIn adds interfaces to one declared elsewhere, such as the story's or the
// document's.
const bool gFootnoteClasses = [] {
    AddHostClass({kFootnoteBoss, kInvalidClass, "kFootnoteBoss",
                  {{IID_ITEXTSTORYTHREAD, kFootnoteThreadImpl}, {IID_ITEXTSTORYTHREADDICT, kStoryThreadDictImpl},
                   {IID_IFOOTNOTE, kFootnoteImpl}}});
    AddHostAddIn({kTextStoryBoss,
                  {{IID_ITEXTSTORYTHREAD, kStoryMainThreadImpl}, {IID_ITEXTSTORYTHREADDICT, kStoryThreadDictImpl},
                   {IID_IFOOTNOTECONTAINER, kFootnoteContainerImpl}}});
    AddHostAddIn({kDocBoss, {{IID_IFOOTNOTEOPTIONS, kFootnoteOptionsImpl}}});
    AddHostAddIn({kUtilsBoss, {{IID_IFOOTNOTEUTILS, kFootnoteUtilsImpl}}});
    AddHostClass({kInlineBoss, kInvalidClass, "kInlineBoss",
                  {{IID_IHIERARCHY, kHierarchyImpl}, {IID_IGEOMETRY, kGeometryImpl}, {IID_IINLINEOBJECT, kInlineObjectImpl},
                   {IID_IKEYVALUEDATA, kKeyValueDataImpl}}});
    AddHostClass({kOwnedItemStrandBoss, kInvalidClass, "kOwnedItemStrandBoss", {{IID_IOWNEDITEMSTRAND, kOwnedItemStrandImpl}}});
    AddHostClass({kCreateFootnoteCmdBoss, kInvalidClass, "kCreateFootnoteCmdBoss",
                  {{IID_ICOMMAND, kCreateFootnoteCmdImpl}, {IID_ITEXTRANGEDATA, kTextRangeDataImpl}, {IID_IUIDDATA, kUIDDataImpl}}});
    return true;
}();

}  // namespace

// Makes a new strand object for each call and binds it to the story. Gives null without a
// document, or when the UID is not that of a story.
IPMUnknown* QueryOwnedItemStrand(Document* doc, UID story, PMIID iid)
{
    const Record* r = doc ? doc->Get(story) : nullptr;
    if (!r || r->kind != Kind::Story) return nullptr;
    InterfacePtr<IOwnedItemStrand> face(CreateObject2<IOwnedItemStrand>(kOwnedItemStrandBoss));
    // Bind is not part of the interface, so the concrete class is needed here.
    auto* impl = dynamic_cast<OwnedItemStrandImpl*>(face.get());
    if (!impl) return nullptr;
    impl->Bind(doc, story);
    // The returned interface carries its own reference, which the caller must release; the one
    // held by `face` ends with this function.
    return face->QueryInterface(iid);
}

// Makes the local OwnedItemsOf available to other code of the namespace, with the same clamping
// and order.
OwnedItemDataList OwnedItemsInRange(const Document& doc, UID story, int32 start, int32 length)
{
    return OwnedItemsOf(doc, story, start, length);
}

}  // namespace host::doc
