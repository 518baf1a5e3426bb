#pragma once
// A story's lists being edited for a command (Document::EditStory): its text, the runs of its strands, its marker
// lists and its threads. Each edit goes through here, so that one journaled in place (see Document::EditStory)
// writes what it replaced into the document's journal first.
#include <string_view>
#include <vector>

#include "Document.h"

namespace host::doc {

class Document::StoryEdit {
public:
    const Record& Story() const { return *fStory; }
    UID Uid() const { return fUid; }

    // ---- Text ----
    // [at, at + erase) gives way to `text`.
    void ReplaceText(std::size_t at, std::size_t erase, std::u32string_view text);
    void InsertText(std::size_t at, std::u32string_view text) { ReplaceText(at, 0, text); }
    void EraseText(std::size_t at, std::size_t count) { ReplaceText(at, count, {}); }

    // ---- Marker lists (kFootnoteMarker: notes, kAnchorMarker: anchors; see MarkerList) ----
    // The list with one entry per marker of the text (a list read from an older file may lack some).
    void EnsureMarkers(char32_t marker);
    // `entries` go after the entries of the markers counted in `before` (the list made whole first).
    void InsertMarkers(char32_t marker, const TextMeasure& before, const std::vector<UID>& entries);
    // The same with an entry kInvalidUID for each of the markers of `inserted`.
    void InsertMarkersOf(char32_t marker, const TextMeasure& before, std::u32string_view inserted);
    // Drops the entries of the range's markers and returns them (invalid ones included), in text order.
    std::vector<UID> EraseMarkers(char32_t marker, const MarkerSpan& span);
    void SetMarker(char32_t marker, std::size_t k, UID entry);

    // ---- Threads after the main one ----
    void InsertThread(std::size_t i, const Thread& thread);
    void EraseThread(std::size_t i);
    void GrowThread(std::size_t i, int32 delta);
    // Threads [at, at + erase) give way to threads[0, n).
    void ReplaceThreads(std::size_t at, std::size_t erase, const Thread* threads, std::size_t n);

    // ---- Tables (the story's table order) ----
    // Tables [at, at + erase) give way to tables[0, n).
    void ReplaceTables(std::size_t at, std::size_t erase, const UID* tables, std::size_t n);

    // ---- Any record's children and kind part (the index's topics and page entries are edited so) ----
    // Children [at, at + erase) give way to children[0, n).
    void ReplaceChildren(std::size_t at, std::size_t erase, const UID* children, std::size_t n);
    // The record's part of its kind (TopicPart, PageEntryPart) to change: the part as it was is kept in the
    // journal the first time, and a copy of it changed.
    template <class Part>
    Part& EditPart()
    {
        Stays();
        if (fJournal && !fPartKept) {
            fDoc.fJournal.emplace_back(fUid, Journaled::Part).record = fStory->Part().Shared();
            fPartKept = true;
        }
        try {
            return fStory->Part().Edit<Part>();
        } catch (...) {
            if (fJournal) {
                fDoc.fJournal.pop_back();
                fPartKept = false;
            }
            throw;
        }
    }

    // ---- Runs ----
    // Calls edit(cls, runs) for every strand (in class order), which changes the runs around the characters
    // [from, to) of the text as it stands (runs of the two characters on either side may join them; nothing
    // further away changes).
    template <class Edit>
    void EditStrands(int32 from, int32 to, Edit&& edit)
    {
        Stays();
        for (auto& [cls, runs] : fStory->EditLists().strands) {
            if (!fJournal) {
                edit(cls, runs);
                continue;
            }
            const Window window = BeginRunsEdit(cls, runs, from, to);
            try {
                edit(cls, runs);
            } catch (...) {
                EndRunsEdit(runs, window);  // what it did before it threw is put back with the rest
                throw;
            }
            EndRunsEdit(runs, window);
        }
    }

private:
    friend class Document;
    StoryEdit(Document& doc, UID uid, Record& story, bool journal)
        : fDoc(doc), fUid(uid), fStory(&story), fJournal(journal), fStatesTaken(doc.fStatesTaken)
    {
    }
    // An edit holds the story's record to change it in place: a state of the document taken since (a command's
    // capture, a snapshot, an undo step) shares that record, and an edit through it now would change that state
    // too. Throws then, before anything changes, in every build.
    void Stays() const
    {
        if (fDoc.fStatesTaken != fStatesTaken) [[unlikely]] Outlived();
    }
    [[noreturn]] static void Outlived();
    MarkerList& Markers(char32_t marker) { return marker == kFootnoteMarker ? fStory->EditLists().notes : fStory->EditLists().anchors; }
    static Journaled MarkersKind(char32_t marker) { return marker == kFootnoteMarker ? Journaled::Notes : Journaled::Anchors; }
    // Writes the entry of an edit of the list `kind` that replaces [at, at + erase) by `count` items (`old`: the
    // items it replaces); the edit follows. Journaled edits only.
    template <class T>
    JournalEntry& Journal(Journaled kind, std::size_t at, std::size_t count, const T* old, std::size_t erase);
    // One edit of the list `kind` that leaves `count` items at `at`: journaled, its entry is written first (`old()`
    // gives the items it replaces, read only then), `make()` makes it, and when that throws the entry goes again,
    // so that the journal holds only edits that were made.
    template <class Old, class Make>
    void Step(Journaled kind, std::size_t at, std::size_t count, Old&& old, Make&& make);
    // The runs an edit of [from, to) may change, kept in the journal before it; the place of what it made after it.
    struct Window {
        std::size_t entry;
        std::size_t size;  // of the list before the edit
        std::size_t span;  // runs kept
#ifndef NDEBUG
        RunList before;
#endif
    };
    Window BeginRunsEdit(uint32 cls, const RunList& runs, int32 from, int32 to);
    void EndRunsEdit(const RunList& runs, const Window& window);
    // [at, at + erase) of a list of UIDs (the story's tables, the record's children) gives way to items[0, n).
    void ReplaceUids(ChildList& list, Journaled kind, std::size_t at, std::size_t erase, const UID* items, std::size_t n);

    Document& fDoc;
    UID fUid;
    Record* fStory;
    bool fJournal;
    uint64 fStatesTaken;  // the document's count when the edit began
    bool fPartKept = false;  // the part as it was is in the journal
};

}  // namespace host::doc
