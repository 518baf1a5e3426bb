/*
 * Changes a story's text, marker lists, threads, tables, children and runs in place and, while the
 * document journals, keeps what each change replaces so that it can be put back. EditStory
 * unshares the record and hands out a StoryEdit bound to it. The list edits check Stays, then go
 * through Step, which writes position, new count and old items before it makes the change. Runs
 * take another path: a window of them is kept before the edit, and its final count is filled in
 * afterwards. EditCopy journals a whole record instead.
 */
#include "StoryEdit.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <iterator>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "RunsEdit.h"

namespace host::doc {

// Journals() is asked only after Arming(). Without a journal the record comes from Edit and the
// StoryEdit writes no entries; with one, the record in the slot is itself changed and its old
// items are journaled piece by piece.
Document::StoryEdit Document::EditStory(UID uid)
{
    if (!Get(uid)) throw HostDocError("object " + std::to_string(uid.Get()) + " does not exist");
    Arming();
    if (!Journals()) return StoryEdit(*this, uid, Edit(uid), false);
    // In place: copied only where a kept state (the sequence's beginning or mark) still shares the record.
    auto& slot = fState.records.Slot(static_cast<std::size_t>(uid.Get()));
    if (slot.use_count() > 1) slot = MakeRecord(*slot);
    Touch();
    NoteChange(uid);
    return StoryEdit(*this, uid, *slot, true);
}

// Moves the old record whole into the journal and returns the copy that takes its slot, so the
// caller may change any field of it without writing further entries.
Record& Document::EditCopy(UID uid)
{
    if (!Get(uid)) throw HostDocError("object " + std::to_string(uid.Get()) + " does not exist");
    Arming();
    if (!Journals()) return Edit(uid);
    auto& slot = fState.records.Slot(static_cast<std::size_t>(uid.Get()));
    // Copied before the journal and the slot are touched, so a copy that throws leaves both as
    // they were.
    std::shared_ptr<Record> copy = MakeRecord(*slot);
    fJournal.emplace_back(uid, Journaled::Record).record = std::exchange(slot, std::move(copy));
    Touch();
    NoteChange(uid);
    return *slot;
}

void Document::StoryEdit::Outlived()
{
    throw std::logic_error("a story is edited through an edit begun before a state of its document was taken");
}

// Appends the entry that can undo one list edit: the `count` items that will stand at `at` are to
// give way to the `erase` old ones. Replacing 3 characters at 10 by 5 others gives at 10, count 5,
// kept 3 and 12 bytes of old text.
template <class T>
Document::JournalEntry& Document::StoryEdit::Journal(Journaled kind, std::size_t at, std::size_t count, const T* old,
                                                     std::size_t erase)
{
    // The old items are stored as plain bytes, without running constructors of T.
    static_assert(std::is_trivially_copyable_v<T>);
    // Journaled for the command whose capture took no state (Stays checked that none was taken since).
    if (!fDoc.fCapture || fDoc.fCapture->state) throw std::logic_error("a story's edit is journaled outside the command it began in");
    JournalEntry& entry = fDoc.fJournal.emplace_back(fUid, kind);
    entry.replaced.at = at;
    entry.replaced.count = count;
    entry.kept = static_cast<uint32>(erase);
    entry.replaced.old.AssignBytes(old, erase * sizeof(T));
    return entry;
}

template <class Old, class Make>
void Document::StoryEdit::Step(Journaled kind, std::size_t at, std::size_t count, Old&& old, Make&& make)
{
    if (!fJournal) {
        make();
        return;
    }
    {
        // The reference keeps a vector, array or string returned by value alive until its bytes
        // are in the journal; the inner scope then frees it before make() runs.
        const auto& items = old();
        Journal(kind, at, count, std::data(items), std::size(items));
    }
    try {
        make();
    } catch (...) {
        // Takes back the last entry only, so make() must not add entries of its own.
        fDoc.fJournal.pop_back();
        throw;
    }
}

namespace {

// Nothing replaced: an edit that only inserts.
template <class T>
std::span<const T> NothingReplaced()
{
    return {};
}

}  // namespace

void Document::StoryEdit::ReplaceText(std::size_t at, std::size_t erase, std::u32string_view text)
{
    Stays();
    // substr and replace both cut `erase` at the end of the text, so the entry holds just the
    // characters that go. An `at` past the end makes replace throw, and Step drops the entry
    // again.
    Step(Journaled::Text, at, text.size(), [&] { return erase > 0 ? fStory->Lists().text.substr(at, erase) : std::u32string(); },
         [&] { fStory->EditLists().text.replace(at, erase, text); });
}

// Fits the list to the markers of the text as it stands, at the tail, so that the other entries
// keep their index. With 5 markers and 3 entries, two kInvalidUID go in at 3; with 3 markers and 5
// entries, entries 3 and 4 are erased.
void Document::StoryEdit::EnsureMarkers(char32_t marker)
{
    Stays();
    MarkerList& list = Markers(marker);
    const auto n = static_cast<std::size_t>(fStory->Lists().text.Counts().Count(marker));
    const std::size_t size = list.size();
    if (size == n) return;
    if (size < n) {
        const std::vector<UID> missing(n - size, kInvalidUID);
        Step(MarkersKind(marker), size, missing.size(), NothingReplaced<UID>,
             [&] { list.Insert(size, missing.data(), missing.size()); });
        return;
    }
    const auto tail = [&] {
        std::vector<UID> old;
        old.reserve(size - n);
        list.ForEachChunk(n, size, [&](const UID* p, std::size_t k) { old.insert(old.end(), p, p + k); });
        return old;
    };
    Step(MarkersKind(marker), n, 0, tail, [&] { list.Erase(n, size - n); });
}

// With 2 such markers counted in `before`, the entries start at index 2. If the text already held
// the new markers, EnsureMarkers would pad the list for them first and the entries would come on
// top of that padding.
void Document::StoryEdit::InsertMarkers(char32_t marker, const TextMeasure& before, const std::vector<UID>& entries)
{
    Stays();
    EnsureMarkers(marker);
    if (entries.empty()) return;
    const auto k = static_cast<std::size_t>(before.Count(marker));
    Step(MarkersKind(marker), k, entries.size(), NothingReplaced<UID>,
         [&] { Markers(marker).Insert(k, entries.data(), entries.size()); });
}

void Document::StoryEdit::InsertMarkersOf(char32_t marker, const TextMeasure& before, std::u32string_view inserted)
{
    const auto m = static_cast<std::size_t>(std::count(inserted.begin(), inserted.end(), marker));
    InsertMarkers(marker, before, std::vector<UID>(m, kInvalidUID));
}

// The text must still hold the range's markers. Had they been erased already, EnsureMarkers would
// cut as many entries off the tail, and the erase at k would then take others.
std::vector<UID> Document::StoryEdit::EraseMarkers(char32_t marker, const MarkerSpan& span)
{
    Stays();
    EnsureMarkers(marker);
    const auto k = static_cast<std::size_t>(span.before.Count(marker));
    const auto m = static_cast<std::size_t>(span.inside.Count(marker));
    if (m == 0) return {};
    MarkerList& list = Markers(marker);
    std::vector<UID> erased;
    erased.reserve(m);
    list.ForEachChunk(k, k + m, [&](const UID* p, std::size_t n) { erased.insert(erased.end(), p, p + n); });
    Step(MarkersKind(marker), k, 0, [&] { return std::span<const UID>(erased); }, [&] { list.Erase(k, m); });
    return erased;
}

// Does not make the list whole first, so k must already be an index of it.
void Document::StoryEdit::SetMarker(char32_t marker, std::size_t k, UID entry)
{
    Stays();
    MarkerList& list = Markers(marker);
    Step(MarkersKind(marker), k, 1, [&] { return std::array<UID, 1>{list[k]}; }, [&] { list.Set(k, entry); });
}

void Document::StoryEdit::InsertThread(std::size_t i, const Thread& thread)
{
    Stays();
    Step(Journaled::Threads, i, 1, NothingReplaced<Thread>, [&] { fStory->EditLists().threads.Insert(i, thread); });
}

void Document::StoryEdit::EraseThread(std::size_t i)
{
    Stays();
    Step(Journaled::Threads, i, 0, [&] { return std::array<Thread, 1>{fStory->Lists().threads[i]}; },
         [&] { fStory->EditLists().threads.Erase(i, 1); });
}

// The old thread is copied before Set, and both the journal entry and the new length are taken
// from that copy. A negative delta shortens the thread; the owner stays.
void Document::StoryEdit::GrowThread(std::size_t i, int32 delta)
{
    Stays();
    const Thread old = fStory->Lists().threads[i];
    Step(Journaled::Threads, i, 1, [&] { return std::span<const Thread>(&old, 1); },
         [&] { fStory->EditLists().threads.Set(i, Thread{old.owner, old.length + delta}); });
}

void Document::StoryEdit::ReplaceThreads(std::size_t at, std::size_t erase, const Thread* threads, std::size_t n)
{
    Stays();
    // Replacing nothing by nothing leaves no entry in the journal.
    if (erase == 0 && n == 0) return;
    const auto replaced = [&] {
        std::vector<Thread> old;
        old.reserve(erase);
        fStory->Lists().threads.ForEachChunk(at, at + erase, [&](const Thread* p, std::size_t k) { old.insert(old.end(), p, p + k); });
        return old;
    };
    Step(Journaled::Threads, at, n, replaced, [&] { fStory->EditLists().threads.Replace(at, erase, threads, n); });
}

void Document::StoryEdit::ReplaceTables(std::size_t at, std::size_t erase, const UID* tables, std::size_t n)
{
    ReplaceUids(fStory->EditLists().tables, Journaled::Tables, at, erase, tables, n);
}

void Document::StoryEdit::ReplaceChildren(std::size_t at, std::size_t erase, const UID* children, std::size_t n)
{
    ReplaceUids(fStory->children, Journaled::Children, at, erase, children, n);
}

void Document::StoryEdit::ReplaceUids(ChildList& list, Journaled kind, std::size_t at, std::size_t erase, const UID* items,
                                      std::size_t n)
{
    Stays();
    if (erase == 0 && n == 0) return;
    const auto replaced = [&] {
        std::vector<UID> old;
        old.reserve(erase);
        // Copies span by span: for [3, 8) over spans [0, 5) and [5, 10) it takes items 3 and 4,
        // then 5 to 7. The range must lie within the list.
        for (std::size_t i = at; i < at + erase;) {
            const ChildList::Span span = list.SpanAt(i);
            const std::size_t end = std::min(at + erase, span.start + span.size);
            old.insert(old.end(), span.items + (i - span.start), span.items + (end - span.start));
            i = end;
        }
        return old;
    };
    Step(kind, at, n, replaced, [&] { list.Replace(at, erase, items, n); });
}

// With runs of 5 characters and an edit of [10, 12), lo is 8 and hi is 14, in runs 1 and 2; one
// more on either side makes the window runs 0 to 3. The entry's count is that of the old runs
// until EndRunsEdit corrects it.
Document::StoryEdit::Window Document::StoryEdit::BeginRunsEdit(uint32 cls, const RunList& runs, int32 from, int32 to)
{
    // The runs of the characters from two before `from` to two after `to`, and one more run on either side: an
    // edit splits runs at its ends and joins the runs it leaves side by side when they are alike.
    const auto total = static_cast<int32>(runs.Measure().length);
    const std::size_t size = runs.size();
    const int32 lo = std::clamp(from - 2, 0, total);
    const int32 hi = std::clamp(to + 2, lo, total);
    // One descent finds the run of `lo` and its leaf; the run of `hi` is looked for from there in that leaf.
    RunList::Place place;
    std::size_t first = lo >= total ? size : runs.FindKey(lo, runs_detail::RunLength, &place);
    const RunList::Chunk& leaf = place.leaf;
    const std::size_t leafEnd = leaf.start + leaf.size;
    std::size_t last = size;
    if (hi < total) {
        std::size_t k = first;
        for (int32 end = static_cast<int32>(place.before); k < leafEnd;) {
            end += leaf.items[k - leaf.start].length;
            if (hi < end) break;
            ++k;
        }
        // k at leafEnd means that hi lies beyond this leaf and needs a search of its own. The + 1
        // makes `last` exclusive.
        last = (first < size && k < leafEnd ? k : RunIndexAt(runs, hi)) + 1;
    }
    first = first > 0 ? first - 1 : 0;
    last = std::min(size, last + 1);
    first = std::min(first, last);
    JournalEntry& entry = fDoc.fJournal.emplace_back(fUid, cls);
    entry.replaced.at = first;
    entry.replaced.count = last - first;
    // A window inside the leaf already found is copied straight from it. The extra run on either
    // side can reach into a neighbouring leaf, and then the runs are gathered chunk by chunk.
    if (leaf.items && first >= leaf.start && last <= leafEnd) {
        entry.replaced.old.assign(leaf.items + (first - leaf.start), leaf.items + (last - leaf.start));
    } else {
        runs_detail::RunBuffer old(last - first);
        runs.ForEachChunk(first, last, [&](const Run* p, std::size_t n) { old.append(p, n); });
        entry.replaced.old.assign(old.begin(), old.end());
    }
#ifndef NDEBUG
    return Window{fDoc.fJournal.size() - 1, size, last - first, runs};
#else
    return Window{fDoc.fJournal.size() - 1, size, last - first};
#endif
}

// Changes outside the window are ruled out, so the list's growth is the window's growth: 4 runs
// kept of 10, and 12 runs after the edit, give a count of 4 + 12 - 10 = 6.
void Document::StoryEdit::EndRunsEdit(const RunList& runs, const Window& window)
{
    JournalEntry& entry = fDoc.fJournal[window.entry];
    entry.replaced.count = window.span + runs.size() - window.size;
#ifndef NDEBUG
    // Nothing outside the runs kept changed: putting them back gives the list as it was.
    RunList back = runs;
    back.Replace(entry.replaced.at, entry.replaced.count, entry.replaced.old.data(), entry.replaced.old.size());
    assert(back == window.before);
#endif
}

}  // namespace host::doc
