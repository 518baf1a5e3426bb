#include "StoryEdit.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "RunsEdit.h"

namespace host::doc {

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

Record& Document::EditCopy(UID uid)
{
    if (!Get(uid)) throw HostDocError("object " + std::to_string(uid.Get()) + " does not exist");
    Arming();
    if (!Journals()) return Edit(uid);
    auto& slot = fState.records.Slot(static_cast<std::size_t>(uid.Get()));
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

template <class T>
Document::JournalEntry& Document::StoryEdit::Journal(Journaled kind, std::size_t at, std::size_t count, const T* old,
                                                     std::size_t erase)
{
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

void Document::StoryEdit::ReplaceText(std::size_t at, std::size_t erase, std::u32string_view text)
{
    Stays();
    if (!fJournal) {
        fStory->text.replace(at, erase, text);
        return;
    }
    const std::u32string old = erase > 0 ? fStory->text.substr(at, erase) : std::u32string();
    Journal(Journaled::Text, at, text.size(), old.data(), old.size());
    try {
        fStory->text.replace(at, erase, text);
    } catch (...) {
        fDoc.fJournal.pop_back();
        throw;
    }
}

void Document::StoryEdit::EnsureMarkers(char32_t marker)
{
    Stays();
    MarkerList& list = Markers(marker);
    const auto n = static_cast<std::size_t>(fStory->text.Counts().Count(marker));
    const std::size_t size = list.size();
    if (size == n) return;
    const Journaled kind = marker == kFootnoteMarker ? Journaled::Notes : Journaled::Anchors;
    if (size < n) {
        const std::vector<UID> missing(n - size, kInvalidUID);
        if (fJournal) Journal<UID>(kind, size, missing.size(), nullptr, 0);
        try {
            list.Insert(size, missing.data(), missing.size());
        } catch (...) {
            if (fJournal) fDoc.fJournal.pop_back();
            throw;
        }
        return;
    }
    if (fJournal) {
        std::vector<UID> tail;
        tail.reserve(size - n);
        list.ForEachChunk(n, size, [&](const UID* p, std::size_t k) { tail.insert(tail.end(), p, p + k); });
        Journal(kind, n, 0, tail.data(), tail.size());
    }
    try {
        list.Erase(n, size - n);
    } catch (...) {
        if (fJournal) fDoc.fJournal.pop_back();
        throw;
    }
}

void Document::StoryEdit::InsertMarkers(char32_t marker, const TextMeasure& before, const std::vector<UID>& entries)
{
    Stays();
    EnsureMarkers(marker);
    if (entries.empty()) return;
    const auto k = static_cast<std::size_t>(before.Count(marker));
    if (fJournal) Journal<UID>(marker == kFootnoteMarker ? Journaled::Notes : Journaled::Anchors, k, entries.size(), nullptr, 0);
    try {
        Markers(marker).Insert(k, entries.data(), entries.size());
    } catch (...) {
        if (fJournal) fDoc.fJournal.pop_back();
        throw;
    }
}

void Document::StoryEdit::InsertMarkersOf(char32_t marker, const TextMeasure& before, std::u32string_view inserted)
{
    const auto m = static_cast<std::size_t>(std::count(inserted.begin(), inserted.end(), marker));
    InsertMarkers(marker, before, std::vector<UID>(m, kInvalidUID));
}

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
    if (fJournal) Journal(marker == kFootnoteMarker ? Journaled::Notes : Journaled::Anchors, k, 0, erased.data(), erased.size());
    try {
        list.Erase(k, m);
    } catch (...) {
        if (fJournal) fDoc.fJournal.pop_back();
        throw;
    }
    return erased;
}

void Document::StoryEdit::SetMarker(char32_t marker, std::size_t k, UID entry)
{
    Stays();
    MarkerList& list = Markers(marker);
    if (fJournal) {
        const UID old = list[k];
        Journal(marker == kFootnoteMarker ? Journaled::Notes : Journaled::Anchors, k, 1, &old, 1);
    }
    try {
        list.Set(k, entry);
    } catch (...) {
        if (fJournal) fDoc.fJournal.pop_back();
        throw;
    }
}

void Document::StoryEdit::InsertThread(std::size_t i, const Thread& thread)
{
    Stays();
    if (fJournal) Journal<Thread>(Journaled::Threads, i, 1, nullptr, 0);
    try {
        fStory->threads.Insert(i, thread);
    } catch (...) {
        if (fJournal) fDoc.fJournal.pop_back();
        throw;
    }
}

void Document::StoryEdit::EraseThread(std::size_t i)
{
    Stays();
    if (fJournal) {
        const Thread old = fStory->threads[i];
        Journal(Journaled::Threads, i, 0, &old, 1);
    }
    try {
        fStory->threads.Erase(i, 1);
    } catch (...) {
        if (fJournal) fDoc.fJournal.pop_back();
        throw;
    }
}

void Document::StoryEdit::GrowThread(std::size_t i, int32 delta)
{
    Stays();
    const Thread old = fStory->threads[i];
    if (fJournal) Journal(Journaled::Threads, i, 1, &old, 1);
    try {
        fStory->threads.Set(i, Thread{old.owner, old.length + delta});
    } catch (...) {
        if (fJournal) fDoc.fJournal.pop_back();
        throw;
    }
}

void Document::StoryEdit::ReplaceThreads(std::size_t at, std::size_t erase, const Thread* threads, std::size_t n)
{
    Stays();
    if (erase == 0 && n == 0) return;
    if (fJournal) {
        std::vector<Thread> old;
        old.reserve(erase);
        fStory->threads.ForEachChunk(at, at + erase, [&](const Thread* p, std::size_t k) { old.insert(old.end(), p, p + k); });
        Journal(Journaled::Threads, at, n, old.data(), old.size());
    }
    try {
        fStory->threads.Replace(at, erase, threads, n);
    } catch (...) {
        if (fJournal) fDoc.fJournal.pop_back();
        throw;
    }
}

void Document::StoryEdit::ReplaceTables(std::size_t at, std::size_t erase, const UID* tables, std::size_t n)
{
    Stays();
    if (erase == 0 && n == 0) return;
    if (fJournal) {
        std::vector<UID> old;
        old.reserve(erase);
        for (std::size_t i = at; i < at + erase;) {
            const ChildList::Span span = fStory->tables.SpanAt(i);
            const std::size_t end = std::min(at + erase, span.start + span.size);
            old.insert(old.end(), span.items + (i - span.start), span.items + (end - span.start));
            i = end;
        }
        Journal(Journaled::Tables, at, n, old.data(), old.size());
    }
    try {
        fStory->tables.Replace(at, erase, tables, n);
    } catch (...) {
        if (fJournal) fDoc.fJournal.pop_back();
        throw;
    }
}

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
        last = (first < size && k < leafEnd ? k : RunIndexAt(runs, hi)) + 1;
    }
    first = first > 0 ? first - 1 : 0;
    last = std::min(size, last + 1);
    first = std::min(first, last);
    JournalEntry& entry = fDoc.fJournal.emplace_back(fUid, cls);
    entry.replaced.at = first;
    entry.replaced.count = last - first;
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
