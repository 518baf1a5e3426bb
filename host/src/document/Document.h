#pragma once
// A document: its database (records by UID, never reused but by a run that is unmade), its bosses, its composition
// cache.
#include <initializer_list>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "Model.h"
#include "core/ObjectModel.h"
#include "host/document/IDataBase.h"
#include "host/document/ITextModel.h"
#include "host/document/ITextThreads.h"

namespace host {
class Application;
}

namespace host::doc {

struct HostDocError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An object to be made past the last UID a document may hand out (kMaxDocumentUIDs - 1): the command that
// would make it is refused and put back.
struct UIDsExhausted : HostDocError {
    UIDsExhausted();
};

// The bosses made for a document's objects, by UID: found by index in chunks made as the UIDs they cover are
// used, so that a document of many objects (the footnotes of a long story) hashes none of them and one whose few
// objects have high UIDs holds a few chunks.
class BossTable {
public:
    Boss* Find(uint32 uid) const
    {
        const std::size_t chunk = uid >> kChunkBits;
        return chunk < fChunks.size() && fChunks[chunk] ? fChunks[chunk][uid & kChunkMask] : nullptr;
    }
    // The slot of `uid`, made with its chunk.
    Boss*& Slot(uint32 uid);
    // Calls f(uid, boss) for every boss, in UID order.
    template <class F>
    void ForEach(F&& f) const
    {
        for (std::size_t c = 0; c < fChunks.size(); ++c) {
            if (!fChunks[c]) continue;
            for (std::size_t i = 0; i < kChunkSize; ++i) {
                if (Boss* boss = fChunks[c][i]) f(static_cast<uint32>((c << kChunkBits) | i), boss);
            }
        }
    }
    void clear() { fChunks.clear(); }

private:
    static constexpr unsigned kChunkBits = 12;
    static constexpr std::size_t kChunkSize = std::size_t(1) << kChunkBits;
    static constexpr uint32 kChunkMask = kChunkSize - 1;
    std::vector<std::unique_ptr<Boss*[]>> fChunks;
};

// The composer's result for one story.
struct ComposedTablePart {
    UID table;
    UID frame;  // the text container
    int32 column = 0;
    PMRect bounds;  // inner coordinates of the frame's spline item
    std::vector<std::pair<int32, double>> rows;  // row and its height, top to bottom
};

struct Composition {
    std::vector<ComposedLine> lines;
    std::vector<ComposedTablePart> tableParts;
    // The lines of the cells' text in text order, each cell laid out in the first part that shows its top row
    // (frame-inner coordinates of that part's frame).
    std::vector<ComposedLine> cellLines;
    // The lines of the footnotes, each note at the foot of the column where its reference is composed (a
    // vertical story: at the frame's left side), the notes of a column in the order of their references.
    std::vector<ComposedLine> noteLines;
    std::map<UID, std::pair<int32, int32>> frames;  // text container → (text start, span)
    int32 composedSpan = 0;
    bool overset = false;
};

// Where the flow of a story's main thread stood when a line was placed: its frame (index in the story's frame
// list), column, the line's top (a vertical story: its right side), the depth its footnotes take at the foot of
// the column, and the tables and table parts before it.
struct FlowPoint {
    std::size_t frame = 0;
    int32 column = 0;
    double along = 0;
    double notes = 0;
    int32 tables = 0;
    std::size_t parts = 0;
};

// A story's composition with what it was made from, so that a later edit recomposes only what it touched.
struct ComposedStory {
    uint64 generation = 0;
    // Where the document's record changes stood when the inputs were last found unchanged (see
    // Document::RecordChangesSince).
    uint64 changeMark = 0;
    uint64 fonts = 0;  // the installed fonts it was set with (fonts::InstalledFontsChange)
    std::shared_ptr<const Record> story;  // the story as composed (kept, so never changed in place)
    // The other records the composer read (frames, their items, anchored objects, tables, styles) and the
    // root styles it fell back on.
    std::vector<std::pair<UID, std::shared_ptr<const Record>>> inputs;
    std::vector<UID> rootStyles;
    std::vector<FlowPoint> points;   // one per line of the main thread
    std::vector<int32> frameStarts;  // per frame: where the flow entered it, -1 for a frame it never entered
    Composition composition;
};

inline constexpr double kSpreadGap = 36.0;
inline constexpr double kDefaultPointSize = 12.0;

class Document;
class JsonWriter;

// Arms the captures of the commands being processed (see Document::BeforeCapture) when a document first changes
// inside them: a command that leaves a document alone costs that document nothing.
class CaptureArming {
public:
    // The innermost command being processed (0: none).
    uint64 innermost = 0;
    // Whether the states before the commands being processed serve only to put a command back should it fail: inside
    // an open sequence, whose beginning and marks hold the states that undo and roll back to. A story such a command
    // edits before it takes its state is edited in place, each edit journaled (see Document::EditStory).
    bool journalEdits = false;
    // Arms the document's captures of the commands being processed that have none of it yet.
    virtual void Arm(Document& doc) = 0;

protected:
    ~CaptureArming() = default;
};

class Document final : public IDataBase, private BossPersistence {
public:
    // A new document with one layer and no spreads.
    Document(std::string name, PMRect pageSize);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // IDataBase
    IPMUnknown* Instantiate(UID uid, PMIID interfaceID) const override;
    bool16 IsValidUID(UID uid) const override { return Get(uid) != nullptr; }
    ClassID GetClass(UID uid) const override;
    UID GetRootUID() const override { return fRoot; }
    uint32 GetUIDCount() const override { return fState.nextUID; }
    PMString GetName() const override { return fName; }
    bool16 IsModified() const override { return fModified ? kTrue : kFalse; }
    void SetModified(bool16 modified) override { fModified = modified != 0; }
    void SetName(std::string name) { fName = std::move(name); }
    // The file the document was last read from or written to; empty for a document never saved.
    const std::filesystem::path& File() const { return fFile; }
    void SetFile(std::filesystem::path file) { fFile = std::move(file); }

    // ---- Records ----
    const Record* Get(UID uid) const
    {
        const auto i = static_cast<std::size_t>(uid.Get());
        if (i == 0 || i >= fState.records.size()) return nullptr;
        return fState.records[i].get();
    }
    const Record& Root() const { return *Get(fRoot); }
    // The record to change (cloned first when a snapshot shares it). The UID must be live.
    Record& Edit(UID uid);
    // A new record under `parent` (none: kInvalidUID), made whole before it is stored.
    UID NewRecord(Kind kind, ClassID cls, UID parent = kInvalidUID);
    // Stores a record made whole under the next UID: storing one complete takes no state of the document inside an
    // open sequence (it is journaled), where editing one just stored would. UIDsExhausted (nothing changes) when
    // the document has handed out its last UID.
    UID AddRecord(std::shared_ptr<Record> record);
    // A new footnote of `story`. A footnote's record holds its kind, class and story alone: the footnotes of a
    // story share one (a shared record is copied before it is changed), so that a note costs its UID's slot.
    UID NewFootnoteRecord(UID story);
    // The record footnotes of `story` share (made when the footnotes made or read last are another story's).
    std::shared_ptr<Record> FootnoteRecord(UID story);
    // Removes an object; every attribute naming it (in the stories' text, the styles, the document's own list)
    // is taken out with it, in the same change.
    void Remove(UID uid);
    // A style's or the document's attribute names `uid` (kept while the document is open, whatever undo does):
    // removing an object reads the styles only for an object named so.
    void NoteNamedByAttribute(UID uid) { fNamedByAttributes.insert(uid.Get()); }
    bool MayBeNamedByAttribute(UID uid) const { return fNamedByAttributes.contains(uid.Get()); }
    uint32 NextUID() const { return fState.nextUID; }
    uint64 Generation() const { return fGeneration; }
    const State& CurrentState() const { return fState; }
    // A copy of the state now (persistent implementation objects written back first).
    State Snapshot();
    // Puts the state back; live persistent implementation objects read their state again. The UIDs handed out
    // since stay taken (the objects of an undone step are gone, and their UIDs are never handed out again).
    void Restore(const State& state);
    // Puts back the state a run of commands began from, as if the run had never been (it failed, or was rolled
    // back): the UIDs it handed out are given back, with the bosses and compositions made for them.
    void RollBackTo(const State& state);
    // Live persistent implementation objects read their state from the records again (what they were told
    // since the records were last written is dropped).
    void ReloadPersistent();
    Selection& EditSelection();
    // A text selection that lies past its story's end (text was taken out) is cut back to the text; one whose
    // story is gone is dropped.
    void KeepSelectionInside();
    const Selection& GetSelection() const { return fState.selection; }

    // ---- The state before a command ----
    // A command being processed learns the state the document was in before it, taken on the document's first
    // change (record made, changed or removed, selection, restore) inside the command: a command that changes
    // nothing copies nothing. Commands run commands: the capture of the command around it is taken with it.
    // Run edits (`TransformRuns`) take no state: they write what they replaced into the document's journal
    // and change the runs in place, so that a command of many small run edits copies no tree path per edit. So do
    // the edits of a story through EditStory, and the records made, while the command's state serves only to put
    // it back (inside an open sequence). Until a capture takes its state, the state before its command is the
    // state now with the journal's entries since its start put back, newest first.
    // A capture is armed by the document's first change inside its command, through the arming the document was
    // given (a document with none takes no state).
    struct BeforeCapture {
        std::optional<State> state;  // none until the document changes other than by journaled edits
        BeforeCapture* outer = nullptr;
        std::size_t journal = 0;  // where the command's journal entries start
        uint64 frame = 0;         // the command's (see CaptureArming::innermost)
    };
    // The arming of the commands that change the document, and the order of its opening among the documents the
    // arming serves (a command leaves documents opened after it began alone).
    void SetArming(CaptureArming* arming, uint64 opened)
    {
        fArming = arming;
        fOpened = opened;
    }
    uint64 Opened() const { return fOpened; }
    // Told apart from every other document the process made, also one made where a closed one was.
    uint64 Serial() const { return fSerial; }
    // The command whose capture was armed last (0: none).
    uint64 ArmedFrame() const { return fArmedFrame; }
    // Captures nest: the latest armed is the first ended.
    void ArmCapture(BeforeCapture& capture, uint64 frame)
    {
        capture.outer = fCapture;
        capture.journal = fJournal.size();
        capture.frame = frame;
        fCapture = &capture;
        fArmedFrame = frame;
    }
    // The command is over (put back first when it failed): its journal entries go on to the command around
    // it while that one has taken no state, and are dropped otherwise.
    void EndCapture(BeforeCapture& capture)
    {
        if (fCapture == &capture) {
            fCapture = capture.outer;
            fArmedFrame = fCapture ? fCapture->frame : 0;
        }
        if (!capture.outer || capture.outer->state) TrimJournal(capture.journal);
    }
    // Whether the document changed since the capture was armed.
    bool Changed(const BeforeCapture& capture) const { return capture.state || fJournal.size() > capture.journal; }
    // The state before the capture's command (the capture's own, moved out of it, when it took one).
    State TakeBefore(BeforeCapture& capture) const;
    // The state as it stands now (a checkpoint to put back if what follows fails).
    State Unchanged() const
    {
        State state = fState;
        state.changeMark = fChangeEpoch;
        return state;
    }
    // Puts back what the capture's command changed (it failed), the UIDs it handed out given back; selection
    // listeners are the caller's.
    void RollBack(BeforeCapture& capture);
    // Whether live persistent implementation objects may hold state not written to the records yet.
    bool HasPersistentObjects() const { return !fPersistentBosses.empty(); }

    // ---- Change log ----
    // The records made, changed, removed or put back since the log was last cleared (in UID order); none when
    // the log gave up (anything may have changed).
    std::optional<std::vector<UID>> Touched() const;
    bool ChangedSinceClear(UID uid) const;
    void ClearChangeLog();
    // Clears the log when it holds anything: an empty log names every change since the last clearing already.
    void EndChangeLog()
    {
        if (!fChangeLog.empty() || fChangeLogFull) ClearChangeLog();
    }

    // ---- Record changes, for the composition cache ----
    // Every record made, changed, removed or put back, in order, so that a composition can tell in
    // O(changes since) whether a record it read changed. A mark names a point of that sequence.
    uint64 RecordChangeMark() const
    {
        fRecordChangeMarked = RecordChangesEnd();
        return fRecordChangeMarked;
    }
    // The records changed since `mark` (a UID may appear more than once); none when the sequence no longer
    // reaches back that far (anything may have changed). Valid until the next change.
    std::optional<std::span<const UID>> RecordChangesSince(uint64 mark) const
    {
        if (mark < fRecordChangesDropped || mark > RecordChangesEnd()) return std::nullopt;
        return std::span<const UID>(fRecordChanges).subspan(static_cast<std::size_t>(mark - fRecordChangesDropped));
    }
    // The ordinal of each page of the spreads (see PageOrdinal), kept while the root and the spreads stay as
    // they were at `mark`.
    struct PageOrdinals {
        bool made = false;
        uint64 mark = 0;
        std::unordered_map<uint32, int32> ordinals;
    };
    PageOrdinals& PageOrdinalCache() const { return fPageOrdinals; }

    // ---- Structure ----
    UID AddLayer(const std::string& name);
    // A spread with `pages` pages of the document's page size, at `at` (-1: at the end).
    UID AddSpread(int32 pages, int32 at = -1);
    UID AddMasterSpread(const std::string& name, int32 pages);
    UID AddPage(UID spread);
    // Lays out the spreads from `fromSpread` on (those before it are laid out) and every master spread.
    void Relayout(std::size_t fromSpread = 0);
    UID SpreadLayerFor(UID spread, UID layer) const;
    // Calls visit(uid, record) for `uid` and then each parent up the chain until visit returns true (or a UID
    // resolves to nothing); returns the UID it stopped at (kInvalidUID: it did not stop). Bounded by the number
    // of records, so that a chain that loops, which only damaged state could hold, still ends.
    template <class Visit>
    UID WalkUp(UID uid, Visit&& visit) const
    {
        for (std::size_t steps = fState.records.size(); steps > 0; --steps) {
            const Record* r = Get(uid);
            if (!r) break;
            if (visit(uid, *r)) return uid;
            uid = r->parent;
        }
        return kInvalidUID;
    }
    UID SpreadOf(UID uid) const;
    UID SpreadLayerOf(UID uid) const;

    // ---- Geometry ----
    PMMatrix InnerToParent(UID uid) const;
    PMMatrix InnerToSpread(UID uid) const;
    PMMatrix InnerToPasteboard(UID uid) const;
    // Path bounds (groups, spreads: the children's bounds) in inner coordinates, or mapped by m.
    PMRect InnerBounds(UID uid) const;
    PMRect BoundsUnder(UID uid, const PMMatrix& m) const;
    PMRect PasteboardBounds(UID uid) const { return BoundsUnder(uid, InnerToPasteboard(uid)); }
    // Pages bounds of a spread in pasteboard coordinates.
    PMRect SpreadPasteboardBounds(UID spread) const;

    // ---- Page items ----
    // A new item under `parent` (spread layer or group), appended at the top of its z-order.
    UID NewItem(ClassID cls, UID parent, PathList paths, const PMMatrix& matrix);
    UID NewTextFrame(UID parent, const PMRect& bounds, int32 columns, double gutter, UID story);
    // Removes an item with its descendants (a text container leaves its story's thread; a story left
    // without frames goes too) and takes it out of the selection.
    void DeleteItem(UID uid);
    // The same for each of `uids` in turn, in one pass: each parent's children and the selection are mended once.
    // An item gone already (inside another of them) is passed over; anything else that is not a page item is
    // refused before anything is deleted.
    void DeleteItems(const std::vector<UID>& uids);
    bool IsPageItem(UID uid) const;
    bool IsLockedItem(UID uid) const;

    // ---- Text ----
    UID NewStory();
    // Whether `story` holds just what NewStory gives a new story and is shown by the frame item `frameItem` alone.
    bool IsBlankStory(UID story, UID frameItem) const;
    // The length of a story's main text: its text less its other threads (footnotes, cells).
    static int32 MainLength(const Record& story)
    {
        const StoryPart& lists = story.Lists();
        return static_cast<int32>(lists.text.size()) - lists.threads.Length();
    }
    // A story's lists (its text, runs, marker lists and threads) being edited, or any record's children and kind
    // part; see EditStory.
    class StoryEdit;
    // The story to edit, through its lists. While the command being processed serves only to be put back should it
    // fail (see CaptureArming::journalEdits) and has taken no state, the story is edited in place and each edit
    // writes what it replaced into the journal: a command of a few small edits copies no path of the story's trees
    // and no record. Otherwise it is edited as Edit edits it. Good until the document changes other than through
    // it. The UID must be live: any record's children and kind part are edited the same way (a topic of the index
    // and its page entries, made by the hundred thousand in one sequence).
    StoryEdit EditStory(UID uid);
    // A record to change whole, as Edit gives it, but inside an open sequence (as EditStory) without taking the
    // state: the record as it was goes into the journal and a copy takes its place. For a record a command changes
    // once (each call copies it); the UID must be live.
    Record& EditCopy(UID uid);
    // Edits validate first and change nothing on error.
    ErrorCode InsertText(UID story, int32 at, const std::u32string& text);
    // What a story's text may hold: a Unicode scalar value.
    static bool IsStorableCodePoint(char32_t c);
    ErrorCode DeleteText(UID story, int32 at, int32 count);
    ErrorCode ApplyStyle(UID story, int32 at, int32 count, UID style, ClassID strand, bool clearOverrides);
    // Changes the runs of a story's strand over [at, at + count) (see RunsTransform); the strand is made when
    // the story has none. The UID must be a live story.
    void TransformRuns(UID story, uint32 strand, int32 at, int32 count, FunctionRef<Run(const Run&)> change);
    // The same with the edit given whole: it changes the runs, says what it replaced in `replaced` (when given)
    // and returns false when it left them as they were.
    using RunsEdit = FunctionRef<bool(RunList& runs, RunsReplaced* replaced)>;
    void EditRuns(UID story, uint32 strand, RunsEdit edit);
    // Edits of several strands of one story, in the order given, as one change of the story.
    struct StrandEdit {
        uint32 strand;
        RunsEdit edit;
    };
    void EditRuns(UID story, std::initializer_list<StrandEdit> edits);
    // Thread bounds holding an index: false outside the text.
    bool ThreadRange(const Record& story, int32 index, int32* start, int32* end, UID* owner) const;
    // Appends `from`'s thread to the end of `to`'s (frames and main text); `from` goes.
    ErrorCode JoinStories(UID to, UID from);
    // Moves (or copies) text [start, end) of `from`'s main thread to index 0 of `to`.
    ErrorCode MoveText(UID from, UID to, int32 start, int32 end, bool keepSource);
    // Moves (or copies) text [start, end) of one thread of `from` (its closing character excluded) to the
    // insertion point `at` of `to`, which may be `from`; footnotes go with their references (copies get
    // copies), into a main thread only. Validates first and changes nothing on error.
    ErrorCode TransferText(UID from, int32 start, int32 end, UID to, int32 at, bool keepSource);

    // ---- Footnotes ----
    bool IsFootnote(UID uid) const;
    // Makes the footnote of the U+0004 at `at` of the story's main thread (its thread: number, separator,
    // closing return). kInvalidParameterError when there is no such character or it has a footnote already.
    ErrorCode CreateFootnote(UID story, int32 at, UID* footnote);
    // The thread of a footnote, [start, end); false when the footnote is gone.
    bool FootnoteThread(UID footnote, int32* start, int32* end) const;
    // The text index of its reference; -1 when the footnote is gone.
    int32 FootnoteReference(UID footnote) const;
    // The footnotes of a story in the order of their references.
    std::vector<UID> FootnotesOf(UID story) const;
    // The separator text a new footnote gets (the footnote options' separator, its codes expanded).
    std::u32string FootnoteSeparatorText() const;
    // After a copy of [start, end) of `srcStory`'s main thread became the start of `dstStory` (which owns
    // nothing yet): the copied references and anchors get copies of their footnotes and anchored objects.
    static void CopyOwnedItems(Document& src, UID srcStory, int32 start, int32 end, Document& dst, UID dstStory);
    const Composition& Compose(UID story) const;
    // A composition of the story made from scratch, without the cache (what Compose must always agree with).
    Composition ComposeAfresh(UID story) const;
    // The whole text of a story (every thread) as one buffer, for searching; valid until the story changes.
    // Empty for anything but a story.
    const std::u32string& FlatText(UID story) const;

    // ---- Tables ----
    // One cell's text (its closing return included) with its runs per strand.
    struct CellText {
        std::u32string text;
        std::map<uint32, RunList> runs;
        std::vector<UID> anchors;  // the item anchored on each U+FFFC of the text (kInvalidUID: none)
    };
    // The cell texts of each table of a story, in the story's table order.
    struct TableTexts {
        UID table;
        std::vector<CellText> cells;
    };
    // A new table anchored at `at` (main thread, before the final return), its cells empty or, with `texts`,
    // holding one text each in cell order (row by row; without the cell's closing return), which takes the
    // attributes of the cell's return: those of the character the anchor goes before. kInvalidUID for bad sizes
    // or positions, for texts that are not one a cell or that InsertText would refuse, and nothing changes.
    UID NewTable(UID story, int32 at, int32 rows, int32 cols, double rowHeight, double colWidth, std::vector<std::u32string> texts = {});
    // The same with the cells' texts given joined: `cellText` holds each cell's text closed by its return, in cell
    // order, and `cellLengths` each cell's length with that return; kInvalidUID when they do not fit together.
    UID NewTable(UID story, int32 at, int32 rows, int32 cols, double rowHeight, double colWidth, std::u32string cellText,
                 const std::vector<int32>& cellLengths);
    // The anchor's text index; -1 when the table is not in its story.
    int32 TableAnchorIndex(UID table) const;
    // Start and length of each cell's text, in cell order; empty for no table.
    std::vector<std::pair<int32, int32>> CellSpans(UID table) const;
    // Start and length of one cell's text (cell order); false when there is no such cell.
    bool CellSpan(UID table, std::size_t cell, int32* start, int32* length) const;
    std::vector<CellText> ReadCells(UID table) const;
    // Replaces a table's rows, columns and cells and its cell texts at once; kInvalidParameterError (nothing
    // changes) unless the cells tile the grid in cell order, one text each ending with a return.
    ErrorCode WriteTable(UID table, const TableData& data, std::vector<CellText> cells);
    // Deletes the rows (with `columns`, the columns) of the ranges [start, start + count) at once, in any order,
    // overlapping or not; cells spanning them shrink. The table is edited in place: its grid once, and the cell
    // threads of the cells that go taken out of the story a run of cells at a time (items anchored in them
    // go too). kInvalidParameterError (nothing changes) for an empty range, one outside the table, every line,
    // or rows that would leave no body row.
    ErrorCode DeleteTableLines(UID table, const std::vector<std::pair<int32, int32>>& ranges, bool columns);
    // Merges the cells of [top, bottom) × [left, right) into one (cells cut by the area: kInvalidParameterError).
    ErrorCode MergeTableCells(UID table, int32 top, int32 left, int32 bottom, int32 right);
    // Copies text [start, end) of `from`'s main thread to `at` in `to`'s main thread; tables anchored in the
    // range are copied with their cells.
    ErrorCode CopyMainRange(UID from, int32 start, int32 end, UID to, int32 at);

    // ---- Persistence ----
    // The canonical dump: the document's objects as indented JSON with sorted keys, UIDs and what the composer
    // made of stories and frames, no addresses; text that is not UTF-8 shows as U+FFFD.
    std::string Dump() const;
    // The file form: the document's objects without what the composer made of them, plus what a reload needs.
    // Written as a stream, compactly, without a tree of values; throws HostDocError naming an object with a value
    // a file could not be read back from (text that is not UTF-8, a number that is not finite), then, once the
    // file is written, whatever else the loader would refuse of it (CheckDocument), in the loader's words: the
    // caller takes what was written for the document's only when it returns.
    void WriteFile(std::ostream& out);
    std::string FileText();
    // A document read from its file form as it streams in (nesting limited while parsing, every object and
    // reference checked). Throws HostDocError naming what is wrong; nothing is made then.
    static std::unique_ptr<Document> ReadFile(std::istream& in, const std::string& name);
    static std::unique_ptr<Document> ReadFile(std::string_view text, const std::string& name);
    // Writes live persistent implementation objects back into their records.
    void FlushPersistent();
    // The page items whose data of plug-ins (persistent implementations) differs from what they held in
    // `before` (items made since count when they carry any), in UID order; live objects are written back first.
    // For a snapshot taken since the change log was last cleared, only the records the log names are read.
    std::vector<UID> PageItemsWithChangedPluginData(const State& before);
    // Whether the document holds what it held in `before`: the same selection and every object with the same
    // content (an object edited back to what it was counts as unchanged). Live objects are written back first.
    bool Holds(const State& before);

    // ---- Bosses ----
    Boss* BossFor(UID uid) const;

private:
    friend class DocumentFileReader;
    using LinesPerFrame = std::unordered_map<uint32, std::unordered_map<uint32, int32>>;  // story -> frame -> lines
    // One object's JSON, its keys sorted: the dump's (given `linesPerFrame`: with its strands and what the composer
    // made of it) or the file's (left open after its other keys: the file streams the strands after them).
    void WriteObject(JsonWriter& out, UID uid, const Record& r, LinesPerFrame* linesPerFrame) const;
    void WriteComposed(JsonWriter& out, UID uid, const Record& r, LinesPerFrame& linesPerFrame) const;
    void WriteDumpStrands(JsonWriter& out, const Record& r) const;
    void WriteSelection(JsonWriter& out) const;
    PMRect BoundsUnder(UID uid, const PMMatrix& m, std::unordered_set<uint32>& seen) const;
    // The bounds of a page, a spread or an item with paths (not a frame item) into `out`; false for any other,
    // which is measured by its children.
    bool LeafBounds(const Record& r, const PMMatrix& m, PMRect& out) const;
    void DeleteFootnote(UID story, UID footnote);
    // The footnotes of main text [start, end): copied, or taken out of the story with their threads.
    FootnoteCarry TakeFootnotes(UID story, int32 start, int32 end, bool copy);
    // The same with the note entries of the range given (in order, as MarkersOf reads them).
    FootnoteCarry TakeFootnotes(UID story, std::vector<UID> entries, bool copy);
    // Once the text is at `at` of `story`'s main thread: its references name their footnotes (copies get new
    // ones) and the threads are put back.
    void PlaceFootnotes(UID story, int32 at, FootnoteCarry carried);
    // Moves main text [start, end) of `from` with its tables, anchored items and footnotes to `at` of `to`'s
    // main thread (another story).
    ErrorCode MoveMainRange(UID from, int32 start, int32 end, UID to, int32 at);
    void PersistentObjectMade(const Boss& boss, ImplementationID impl, IPMUnknown* object,
                              ReadWriteImplementationProc readWrite) override;
    void UnreferencedBossGoes(Boss& boss) override;
    void Touch() { ++fGeneration; }
    // Called before the state changes: the commands being processed arm their captures of the document, and an
    // armed capture takes the state as it is.
    void WillChange()
    {
        Arming();
        if (fCapture && !fCapture->state) TakeCapture();
    }
    void Arming()
    {
        if (fArming && fArming->innermost != fArmedFrame) fArming->Arm(*this);
    }
    void TakeCapture();
    // Whether an edit now is journaled instead of taking the state of the command being processed (captures armed).
    bool Journals() const { return fArming && fArming->journalEdits && fCapture && !fCapture->state; }
    // What an edit made in place replaced, kept until the commands that may have to put it back are over: in a list
    // of a story (the runs of strand `strand`, its text, its marker lists, its threads, its tables) or of any record
    // (its children), the items [at, at + count) of the list now stand where the old ones stood (`replaced.old`: the
    // runs, or the bytes of the `kept` other items); or the record made under UID `story` when the records held `at`
    // slots; or the record `story` as it was (`record`) before a copy took its place, or its kind part (`record`)
    // before a copy of the part took its place.
    enum class Journaled : uint8 { Runs, Text, Notes, Anchors, Threads, Tables, Children, Made, Record, Part };
    struct JournalEntry {
        // Made as it is filled: a value-initialised entry would be zeroed whole first, once per run edit.
        JournalEntry(UID s, uint32 st) : story(s), strand(st) {}
        JournalEntry(UID s, Journaled k) : story(s), kind(k) {}
        UID story;
        uint32 strand = 0;
        Journaled kind = Journaled::Runs;
        uint32 kept = 0;
        RunsReplaced replaced;
        std::shared_ptr<void> record;  // a Record, or a PartHead
    };
    // Puts back in `state` what the entry's edit replaced.
    static void UndoEdit(State& state, const JournalEntry& entry);
    void TrimJournal(std::size_t size)
    {
        if (fJournal.size() > size) fJournal.erase(fJournal.begin() + static_cast<std::ptrdiff_t>(size), fJournal.end());
    }
    UID NewPage(UID spread);  // a page at the end of the spread, not laid out
    // The UIDs from the state's next one up to the UID handed out last go back, with what was made for them: their
    // bosses (one still referenced outlives them as a deleted object's) and compositions.
    void GiveBackUIDs(uint32 handedOut);
    // A boss whose object goes: destroyed, or (still referenced) left to answer as a deleted object's.
    static void LetGo(Application& app, Boss* boss);
    void PlaceRecord(UID uid, std::shared_ptr<Record> record);
    void NoteChange(UID uid);
    // As NoteChange of each of `uids` (raw UIDs, each at most once) one after the other, in a few appends: what a
    // restore that differs in many records notes.
    void NoteChanges(std::span<const uint32> uids);
    void LogRecordChange(UID uid);
    void CollectDescendants(UID uid, std::vector<UID>& out) const;
    // The position of a table in its story's table order; -1 when it is not there.
    int32 TableOrder(const Record& story, UID table) const;
    // Threads [*from, *to) of the story: the cells of its tables [first, first + count); when asked, their text
    // [*start, *start + *length) too.
    void TableThreads(const Record& story, int32 first, int32 count, std::size_t* from, std::size_t* to, int32* start = nullptr,
                      int32* length = nullptr) const;
    // The story of a table with the table's cell threads [*from, *to); null when the table is not in a story.
    const Record* CellThreads(UID table, std::size_t* from, std::size_t* to) const;
    // The cell texts of the story's tables [first, first + count).
    std::vector<TableTexts> ReadTableTexts(const Record& story, int32 first, int32 count) const;
    // The story's tables [first, first + count) give way to `tables`, with their cell threads (the story's table
    // list follows); the other tables' threads and the footnotes' stay as they are.
    void ReplaceTableTexts(UID story, int32 first, int32 count, const std::vector<TableTexts>& tables);
    // The cells of some tables of a story as they lie after its main thread, taken or put in whole: the tables in
    // order, their cells' threads (each owned by its table), the cells' text, each strand's runs over that text,
    // and the item anchored on each U+FFFC of the text (kInvalidUID: none). What moves or copies tables reads
    // and writes their cells at once, not one cell at a time.
    struct TableCells {
        std::vector<UID> tables;
        std::vector<Thread> threads;
        std::u32string text;
        std::map<uint32, RunList> runs;
        std::vector<UID> anchors;
    };
    TableCells ReadTableCells(const Record& story, int32 first, int32 count) const;
    // As ReplaceTableTexts; a strand of the story that `cells` lacks gives its text plain runs.
    void ReplaceTableCells(UID story, int32 first, int32 count, const TableCells& cells);
    // Inserts main-thread text with its runs at `at` (0 .. main length) and the tables anchored in it.
    void InsertMainText(UID story, int32 at, const std::u32string& text, const std::map<uint32, RunList>& runs,
                        const std::vector<UID>& anchors, const TableCells& tables);
    // Main text [start, end) of a story with its runs, its anchored items and the cells of the tables anchored
    // there.
    void ExtractMainText(const Record& story, int32 start, int32 end, std::u32string* text,
                         std::map<uint32, RunList>* runs, std::vector<UID>* anchors, TableCells* tables) const;
    int32 AnchorsBefore(const Record& story, int32 index) const;
    void RemoveTableRecords(const std::vector<UID>& tables);

    std::string fName;
    std::filesystem::path fFile;
    std::unordered_set<uint32> fNamedByAttributes;
    const uint64 fSerial;
    State fState;
    UID fRoot;
    std::shared_ptr<Record> fFootnoteRecord;  // the record of the footnotes made last
    uint64 fGeneration = 1;
    bool fModified = false;
    // The bosses made for the document's objects.
    mutable BossTable fBosses;
    // The bosses that made persistent implementation objects (the only ones with state to write back).
    std::set<uint32> fPersistentBosses;
    static constexpr std::size_t kChangeLogLimit = 1 << 16;
    std::vector<UID> fChangeLog;
    bool fChangeLogFull = false;
    uint64 fChangeEpoch = 1;  // counts the clearings of the change log
    // The latest record changes (see RecordChangeMark) and the number dropped from their front.
    static constexpr std::size_t kRecordChangesKept = 1 << 16;
    std::vector<UID> fRecordChanges;
    uint64 fRecordChangesDropped = 0;
    // The latest mark given out: a change of the record logged last goes unlogged while no mark came after it.
    mutable uint64 fRecordChangeMarked = 0;
    uint64 RecordChangesEnd() const { return fRecordChangesDropped + fRecordChanges.size(); }
    mutable PageOrdinals fPageOrdinals;
    BeforeCapture* fCapture = nullptr;  // of the innermost command being processed (null: none)
    CaptureArming* fArming = nullptr;
    uint64 fArmedFrame = 0;  // fCapture's command
    uint64 fOpened = 0;
    std::vector<JournalEntry> fJournal;  // edits of the commands being processed whose captures took no state
    // States taken that share the records (snapshots, captures, undo steps): an edit in place begun before one
    // was taken must not go on (see StoryEdit).
    mutable uint64 fStatesTaken = 0;
    mutable std::map<UID, ComposedStory> fCompositions;
    // State of persistent implementations right after construction, for rolling back to a state that did
    // not have them yet.
    std::map<uint32, std::vector<uint8>> fDefaultPersist;
};

// The document a database belongs to (all databases are documents here); null for null.
Document* AsDocument(IDataBase* db);
const Document* AsDocument(const IDataBase* db);

// The document and UID of an implementation object's boss; {nullptr, 0} for a non-persistent boss.
std::pair<Document*, UID> WhereIs(const IPMUnknown* face);

// The owned-item strand of a story as `iid`, one reference; null for anything but a story.
IPMUnknown* QueryOwnedItemStrand(Document* doc, UID story, PMIID iid);
// The owned items whose characters lie in [start, start + length) of a story, in text order.
OwnedItemDataList OwnedItemsInRange(const Document& doc, UID story, int32 start, int32 length);

}  // namespace host::doc
