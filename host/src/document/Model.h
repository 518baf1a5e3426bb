#pragma once
// The document as plain data: one record per UID. A state is a vector of shared records, so that copying a
// state (a sequence mark, an undo step) copies pointers, and a record is cloned only when it is changed
// while a copy still shares it.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <boost/container/flat_map.hpp>
#include <boost/container/options.hpp>
#include <boost/container/vector.hpp>

#include "host/base/FunctionRef.h"
#include "host/base/PMMatrix.h"
#include "host/base/PoolMemory.h"
#include "host/base/UIDRef.h"
#include "host/document/IGeometry.h"
#include "attributes/AttrValue.h"
#include "ChildList.h"
#include "ColorName.h"
#include "Persistent.h"
#include "StoryText.h"

namespace host::doc {

enum class Kind : uint8 {
    Document, Spread, MasterSpread, Page, Layer, SpreadLayer, PageItem, Story, Style, StyleGroup, Swatch, ColorGroup,
    Index, Topic, PageEntry, FontFamily, Table, Footnote
};
const char* KindName(Kind kind);

// A path's points, and a record's paths, in the records' own memory (the paths' count in 32 bits).
using PathPoints = std::vector<PMPathPoint, pool::Allocator<PMPathPoint>>;
struct Path {
    PathPoints points;
    bool closed = true;
    friend bool operator==(const Path&, const Path&) = default;
};
using PathList = boost::container::vector<Path, pool::Allocator<Path>,
                                         boost::container::vector_options_t<boost::container::stored_size<uint32>>>;

// Local overrides of a run (attribute class → value). Every set is stored once (interned): runs hold
// a handle (a 32-bit number of the set in the table of sets, 0 for none), equal sets have the same handle, and
// comparing two sets compares the handles. The handle of a dropped set is given to a set made later.
// A set stays while a run of any live run list holds it (a document's, a kept state's, a buffer's, a waiting
// command's) or a `KeptOverrides` does. The others are dropped by `Collect`, which the command processor runs
// only when no command is being processed: a plain handle outside the run lists (a local, a run held on its
// own) is good until then, and one kept past it must be a KeptOverrides.
using OverrideMap = styles::AttrValues;
struct OverrideSets;
class Overrides {
public:
    Overrides() = default;
    static Overrides Intern(const OverrideMap& map);
    // The set of `base` with the values of `with` put over it (memoised: no map is built for a pair met before).
    static Overrides Merged(Overrides base, Overrides with);
    const OverrideMap& Map() const;
    operator const OverrideMap&() const { return Map(); }
    OverrideMap::const_iterator begin() const { return Map().begin(); }
    OverrideMap::const_iterator end() const { return Map().end(); }
    OverrideMap::const_iterator find(uint32 cls) const { return Map().find(cls); }
    std::size_t count(uint32 cls) const { return Map().count(cls); }
    bool empty() const { return fHandle == 0; }
    std::size_t size() const { return fHandle ? Map().size() : 0; }
    // The set's identity while it lives (0: none), for keys.
    uint32 Id() const { return fHandle; }
    friend bool operator==(Overrides a, Overrides b) { return a.fHandle == b.fHandle; }

    // Drops every set that no run of a live run list and no KeptOverrides holds, with the memoised merges that
    // name one; returns how many sets went. Costs one read of every live run. Called on the thread that edits
    // the documents, while no other thread changes run lists.
    static std::size_t Collect();
    // Collects once the table has grown enough since the last collection: to twice the sets kept then, and by
    // at least a sixteenth of the runs read then (so that documents of many runs are not read for a few sets).
    static void CollectWhenGrown()
    {
        if (sCollectDue.load(std::memory_order_relaxed)) CollectIfGrown();
    }
    // The sets interned now.
    static std::size_t Count();
    // The sets interned now that name `uid` by a UID value (none: no run of any document names it).
    static std::vector<Overrides> Naming(UID uid);
    // How many collections there have been: a set's identity names the same values until the next one.
    static uint32 Collections() { return sCollections.load(std::memory_order_relaxed); }

private:
    friend class KeptOverrides;
    friend struct OverrideSets;
    static void CollectIfGrown();
    // Set once the table has grown enough (read on every command, so kept apart from the table).
    static inline std::atomic<bool> sCollectDue{false};
    static inline std::atomic<uint32> sCollections{0};
    explicit Overrides(uint32 handle) : fHandle(handle) {}
    uint32 fHandle = 0;  // 0: none
};

// A handle that keeps its set alive while it lives, for sets held outside the run lists past the point where
// sets are collected: a command made now and processed later, a buffer.
class KeptOverrides {
public:
    KeptOverrides() = default;
    explicit KeptOverrides(Overrides set);
    KeptOverrides(const KeptOverrides& other) : KeptOverrides(other.fSet) {}
    // A move hands the hold over (a command's action is moved into place once per command).
    KeptOverrides(KeptOverrides&& other) noexcept : fSet(std::exchange(other.fSet, Overrides())) {}
    KeptOverrides& operator=(const KeptOverrides& other);
    KeptOverrides& operator=(KeptOverrides&& other) noexcept
    {
        std::swap(fSet, other.fSet);
        return *this;
    }
    ~KeptOverrides();
    Overrides Get() const { return fSet; }

private:
    Overrides fSet;
};

// A run of a strand: `length` characters with an applied style and local overrides. Strands are the hook
// for character and paragraph attributes.
struct Run {
    int32 length = 0;
    UID style;
    Overrides overrides;
    friend bool operator==(const Run&, const Run&) = default;
};
static_assert(sizeof(Run) == 12, "a run list's leaf holds 1024 / sizeof(Run) runs");
// The ruby strand numbers its groups in the runs' style field (0: no group). A number with this bit set marks a
// stretch of one-character groups: each character of the run is a group of its own, so that ruby set character
// by character lengthens one run instead of making a run per character.
inline constexpr uint32 kOneCharGroups = 0x8000'0000u;
inline bool IsOneCharGroups(const Run& run) { return (run.style.Get() & kOneCharGroups) != 0; }
// What tells the ruby group of character `index` (of `run`) from its neighbours' groups: equal keys side by side
// are one group.
inline uint64 RubyGroupKey(const Run& run, int32 index)
{
    return IsOneCharGroups(run) ? (uint64{1} << 32) | static_cast<uint32>(index) : run.style.Get();
}
// The attributes that `length` characters take in place of characters of run `like`: in a stretch of
// one-character ruby groups, more than one character become one group of their own, numbered `fresh`.
inline Run TakenFrom(const Run& like, int32 length, uint32 fresh)
{
    return {length, IsOneCharGroups(like) && length > 1 ? UID(fresh) : like.style, like.overrides};
}
// What a run list counts: characters, and the highest style UID (the ruby strand numbers its groups there,
// counted without the bit of a stretch).
struct RunMeasure {
    int64 length = 0;
    uint32 topStyle = 0;
    static RunMeasure Of(const Run& run) { return {run.length, run.style.Get() & ~kOneCharGroups}; }
    friend RunMeasure operator+(RunMeasure a, RunMeasure b) { return {a.length + b.length, std::max(a.topStyle, b.topStyle)}; }
    friend bool operator==(RunMeasure, RunMeasure) = default;
    // A span's measure once its part `removed` became `added`; none when the top style may have gone with it.
    static std::optional<RunMeasure> Replaced(RunMeasure total, RunMeasure removed, RunMeasure added)
    {
        if (removed.topStyle >= total.topStyle && added.topStyle < total.topStyle) return std::nullopt;
        return RunMeasure{total.length - removed.length + added.length, std::max(total.topStyle, added.topStyle)};
    }
};
// The characters of a run list's measure, by which runs are found at a text index.
struct RunLengthKey {
    int64 operator()(const RunMeasure& m) const { return m.length; }
};
// A run list remembers where its last edit in place was: edits made character after character find the next
// character's run in the same leaf.
template <>
struct LeafFinger<Run> {
    static constexpr bool kKept = true;
    using Key = RunLengthKey;
};
// Sets are collected by reading the runs of every live run list.
template <>
struct LeafListing<Run> {
    static constexpr bool kListed = true;
    static persistent_detail::LeafList& Leaves();
};
using RunList = PersistentSeq<Run, RunMeasure>;
// A story's strands by class, in class order. A story has a few (characters, paragraphs, ruby, index), in one
// array of the records' memory: copying a story record copies the array, not the strands' nodes, and a record
// without strands holds no array; its size is kept in 32 bits (a record is 8 bytes smaller).
using StrandMap = boost::container::flat_map<
    uint32, RunList, std::less<uint32>,
    boost::container::vector<std::pair<uint32, RunList>, pool::Allocator<std::pair<uint32, RunList>>,
                             boost::container::vector_options_t<boost::container::stored_size<uint32>>>>;
// The strand of class `cls` (end() when the story has none): a story has a few, so they are read in order instead
// of searched, which costs less where a run edit looks them up once per command.
inline StrandMap::const_iterator FindStrand(const StrandMap& strands, uint32 cls)
{
    auto it = strands.begin();
    while (it != strands.end() && it->first != cls) ++it;
    return it;
}
// What a change of runs may change: the style and the overrides as a plain map.
struct RunAttrs {
    UID style;
    OverrideMap overrides;
};

// Run list edits keep the total length equal to the story length.
void RunsInsert(RunList& runs, int32 at, int32 count);
void RunsDelete(RunList& runs, int32 at, int32 count);
void RunsApply(RunList& runs, int32 at, int32 count, UID style, bool clearOverrides);
// The runs of [at, at + count) give way to `with.length` characters with the attributes of `with` (none for a
// length of 0), joined with the runs on either side where they are alike.
void RunsReplaceRange(RunList& runs, int32 at, int32 count, const Run& with);
// Changes the runs covering [at, at + count) (split at both ends first, merged again after).
void RunsModify(RunList& runs, int32 at, int32 count, const std::function<void(RunAttrs&)>& change);
// Items kept as they were: the few an edit replaces held in place and copied one by one, more on the heap.
template <class T, std::size_t kInPlace>
class KeptItems {
public:
    KeptItems() {}
    KeptItems(const KeptItems& other) { assign(other.data(), other.data() + other.size()); }
    KeptItems(KeptItems&& other) noexcept : fSize(other.fSize), fMore(std::move(other.fMore))
    {
        if (fSize <= kInPlace) persistent_detail::CopyElements(fPlace, other.fPlace, fSize);
    }
    KeptItems& operator=(const KeptItems& other)
    {
        if (this != &other) assign(other.data(), other.data() + other.size());
        return *this;
    }
    void assign(const T* from, const T* to)
    {
        const auto n = static_cast<std::size_t>(to - from);
        fSize = n;
        if (n <= kInPlace) {
            persistent_detail::CopyElements(fPlace, from, n);
        } else {
            fMore.assign(from, to);
        }
    }
    // Keeps the bytes of other trivially copyable items in the room of whole elements of this one's.
    void AssignBytes(const void* from, std::size_t bytes)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        const std::size_t n = (bytes + sizeof(T) - 1) / sizeof(T);
        fSize = n;
        T* to = fPlace;
        if (n > kInPlace) {
            fMore.resize(n);
            to = fMore.data();
        }
        if (bytes > 0) std::memcpy(static_cast<void*>(to), from, bytes);
    }
    const T* data() const { return fSize <= kInPlace ? fPlace : fMore.data(); }
    std::size_t size() const { return fSize; }

private:
    union {
        T fPlace[kInPlace];  // uninitialised: written before it is read
    };
    std::size_t fSize = 0;
    std::vector<T> fMore;
};
// The runs an edit replaced (three, mostly).
using KeptRuns = KeptItems<Run, 3>;
// What an edit of a run list replaced: the runs [at, at + count) of the list after it stand where `old` stood
// (equal lists again by putting `old` back over them).
struct RunsReplaced {
    std::size_t at = 0;
    std::size_t count = 0;
    KeptRuns old;
};
// The same with the change given as the new style and overrides of a run (its length is ignored). With
// `replaced`, says what it replaced; false when the list is left as it was.
bool RunsTransform(RunList& runs, int32 at, int32 count, FunctionRef<Run(const Run&)> change,
                   RunsReplaced* replaced = nullptr);
UID RunsStyleAt(const RunList& runs, int32 at);
// The ruby group key (RubyGroupKey) of character `at` of a ruby strand; 0 past the end.
uint64 RubyGroupAt(const RunList& runs, int32 at);
// The run holding character `at` (null past the end), and where it starts.
const Run* RunAt(const RunList& runs, int32 at, int32* start = nullptr);
// Index of the run holding character `at` (runs.size() past the end), and where it starts.
std::size_t RunIndexAt(const RunList& runs, int32 at, int32* start = nullptr);
// The runs of [at, at + count), and a list with `tail` appended (equal neighbours merged).
RunList RunsSlice(const RunList& runs, int32 at, int32 count);
void RunsAppend(RunList& runs, const RunList& tail);
// Inserts a run list (of its own text) at `at`.
void RunsInsertRuns(RunList& runs, int32 at, const RunList& inserted);

// Builds a run list from left to right: runs alike in style and overrides that meet are joined, and the runs
// of another list that a range covers whole are shared with it (its leaves, where they are taken whole).
// Reading a source list from left to right costs no descent for each nearby position, and a range or position
// inside the source run read last costs no search at all.
class RunsBuilder {
public:
    // Appends `length` characters with the attributes of `run`.
    void Append(const Run& run, int32 length)
    {
        if (length <= 0) return;
        if (fHeld.length > 0 && fHeld.style == run.style && fHeld.overrides == run.overrides) {
            fHeld.length += length;
            return;
        }
        Hold(run, length);
    }
    // Appends the runs of characters [from, to) of `runs` (which must not change while the builder reads it).
    void AppendRange(const RunList& runs, int32 from, int32 to)
    {
        if (fSource == &runs && from >= fStart && to <= fStart + fRun->length) {
            Append(*fRun, to - from);
            return;
        }
        AppendRuns(runs, from, to);
    }
    // The run of `runs` holding character `at` (the last run past the end; `runs` not empty).
    const Run& RunOf(const RunList& runs, int32 at)
    {
        if (fSource == &runs && at >= fStart && at < fStart + fRun->length) return *fRun;
        Seek(runs, at);
        return *fRun;
    }
    // The list built; the builder is empty again.
    RunList Finish();

private:
    void Hold(const Run& run, int32 length);
    void AppendRuns(const RunList& runs, int32 from, int32 to);
    void Flush();
    // Moves the read position to the run holding `at` (the last run past the end).
    void Seek(const RunList& runs, int32 at);
    const Run& Item(std::size_t i);
    RunList::Builder fRuns;
    Run fHeld;  // the last run, kept back so that what follows can join it (length 0: none)
    // Where the source was read last: its run `fIndex` (at `fRun`) starts at character `fStart`; the leaf read
    // last.
    const RunList* fSource = nullptr;
    std::size_t fIndex = 0;
    int32 fStart = 0;
    const Run* fRun = nullptr;
    RunList::Chunk fChunk;
};

// Lists kept beside a story's text with one entry per marker character (U+0004, U+FFFC) in text order: the
// object the marker anchors, or kInvalidUID. Edits of the list are made before the text changes, so that
// `at` and the ranges are text indices of the text as it is then. Entries are found through the text's
// marker counts in O(log n).
using MarkerList = PersistentSeq<UID>;
// The counted characters of a story's text before a range and inside it. Each count read descends the text's
// tree: read once, they serve the edits of every marker list of the range (and the count of its tables).
struct MarkerSpan {
    TextMeasure before;
    TextMeasure inside;
    static MarkerSpan Of(const StoryText& text, int32 start, int32 end);
};
int32 MarkerCount(const std::u32string& text, int32 start, int32 end, char32_t marker);
int32 MarkerCount(const StoryText& text, int32 start, int32 end, char32_t marker);
void MarkersInsert(MarkerList& list, const StoryText& text, int32 at, const std::u32string& inserted, char32_t marker);
// The same with the entries of the inserted markers given (as many as it holds).
void MarkersInsertEntries(MarkerList& list, const StoryText& text, int32 at, const std::vector<UID>& entries,
                          char32_t marker);
// Drops the entries of the range's markers and returns them (invalid ones included), in text order.
std::vector<UID> MarkersErase(MarkerList& list, const StoryText& text, int32 at, int32 count, char32_t marker);
std::vector<UID> MarkersOf(const MarkerList& list, const StoryText& text, int32 start, int32 end, char32_t marker);
// The same for a range whose counts were read.
std::vector<UID> MarkersOf(const MarkerList& list, const MarkerSpan& span, char32_t marker);
std::vector<UID> MarkersErase(MarkerList& list, const StoryText& text, const MarkerSpan& span, char32_t marker);
// Inserts at a place with `before` counted characters in front of it.
void MarkersInsert(MarkerList& list, const StoryText& text, const TextMeasure& before, const std::u32string& inserted,
                   char32_t marker);
void MarkersInsertEntries(MarkerList& list, const StoryText& text, const TextMeasure& before, const std::vector<UID>& entries,
                          char32_t marker);
// The text index of marker entry n, or -1.
int32 MarkerIndex(const StoryText& text, std::size_t n, char32_t marker);

// A piece of a story: its text, runs and marker entries.
struct TextPiece {
    std::u32string text;
    std::map<uint32, RunList> runs;
    std::vector<UID> notes;
    std::vector<UID> anchors;
};

// The footnotes of a main-text range on their way to another place: the note entries of the range's U+0004
// in order, and the thread of each footnote among them.
struct FootnoteCarry {
    UID source;
    bool copy = false;
    std::vector<UID> entries;
    std::vector<std::pair<UID, TextPiece>> threads;
};

struct Record;
// Anchor list edits, made before the story's text changes: `at` and the range are text indices then.
void AnchorsInsert(Record& story, int32 at, const std::u32string& inserted);
// Drops the entries of the range's U+FFFC characters and returns the items anchored on them.
std::vector<UID> AnchorsErase(Record& story, int32 at, int32 count);
std::vector<UID> AnchorsErase(Record& story, const MarkerSpan& span);
std::vector<UID> AnchorsOf(const Record& story, int32 start, int32 end);

// A thread of a story after the main one (for example a table cell's text), owned by another object.
struct Thread {
    UID owner;
    int32 length = 0;
    friend bool operator==(const Thread&, const Thread&) = default;
};

// What a run of threads adds up to: their length, and their groups (threads of one owner side by side: a
// table's cells, a footnote's thread).
struct ThreadMeasure {
    int64_t length = 0;  // wide enough for the lengths of a damaged file before it is refused
    int32 count = 0;
    int32 groups = 0;
    uint32 first = 0;  // owners of the first and the last thread
    uint32 last = 0;
    static ThreadMeasure Of(const Thread& t) { return {t.length, 1, 1, t.owner.Get(), t.owner.Get()}; }
    friend ThreadMeasure operator+(const ThreadMeasure& a, const ThreadMeasure& b)
    {
        if (a.count == 0) return b;
        if (b.count == 0) return a;
        return {a.length + b.length, a.count + b.count, a.groups + b.groups - (a.last == b.first ? 1 : 0), a.first, b.last};
    }
    friend bool operator==(const ThreadMeasure&, const ThreadMeasure&) = default;
    // A span's measure once its part `removed` became `added`, when only lengths changed (the same threads and
    // owners, as a thread grows or shrinks); none otherwise (the groups depend on the neighbours).
    static std::optional<ThreadMeasure> Replaced(ThreadMeasure total, const ThreadMeasure& removed, const ThreadMeasure& added)
    {
        if (removed.count != added.count || removed.groups != added.groups || removed.first != added.first ||
            removed.last != added.last) {
            return std::nullopt;
        }
        total.length += added.length - removed.length;
        return total;
    }
    // A span's measure once its part `removed` became `added`, given the measures of what stands on either side
    // of the part within the span (null at its ends): the groups change only where the part meets them.
    static ThreadMeasure ReplacedBetween(const ThreadMeasure& total, const ThreadMeasure& removed, const ThreadMeasure& added,
                                         const ThreadMeasure* before, const ThreadMeasure* after)
    {
        // The groups that join across the part's two edges (across the gap when the part is empty).
        const auto joins = [before, after](const ThreadMeasure& part) {
            if (part.count == 0) return before && after && before->last == after->first ? 1 : 0;
            return (before && before->last == part.first ? 1 : 0) + (after && part.last == after->first ? 1 : 0);
        };
        const int32 count = total.count - removed.count + added.count;
        if (count == 0) return {};
        return {total.length - removed.length + added.length, count,
                total.groups - removed.groups + joins(removed) + added.groups - joins(added),
                before ? total.first : added.count > 0 ? added.first : after->first,
                after ? total.last : added.count > 0 ? added.last : before->last};
    }
};

// A story's threads after the main one, in order; the start of a thread, the thread at a text offset and the
// first thread of a group are found in O(log n).
class ThreadList : public PersistentSeq<Thread, ThreadMeasure> {
public:
    using PersistentSeq::PersistentSeq;
    ThreadList() = default;
    ThreadList(const PersistentSeq& seq) : PersistentSeq(seq) {}
    int32 Length() const { return static_cast<int32>(Measure().length); }
    int32 Groups() const { return Measure().groups; }
    // Offset of thread i from the end of the main thread (Length() for i == size()).
    int32 StartOf(std::size_t i) const { return static_cast<int32>(Prefix(i).length); }
    // The thread holding offset `offset` (from the end of the main thread) and its start; size() past the end.
    std::size_t At(int32 offset, int32* start = nullptr) const
    {
        ThreadMeasure before;
        const std::size_t i = FindSum(offset, [](const ThreadMeasure& m) { return m.length; }, &before);
        if (start) *start = static_cast<int32>(before.length);
        return i;
    }
    // The first thread of group g (0-based); size() when there are not that many groups.
    std::size_t GroupStart(int32 g) const { return GroupStart(g, nullptr); }
    // The same, with that thread's offset from the end of the main thread (its StartOf) from the same descent.
    std::size_t GroupStart(int32 g, int32* start) const
    {
        ThreadMeasure before;
        const std::size_t i = FindSum(g, [](const ThreadMeasure& m) { return int64_t{m.groups}; }, &before);
        if (start) *start = static_cast<int32>(before.length);
        return i;
    }
    void Grow(std::size_t i, int32 delta)
    {
        Update(i, [delta](Thread& t) { t.length += delta; });
    }
};

// A table cell: its top-left grid position, the rows and columns it spans, its cell style and content kind.
struct TableCell {
    int32 row = 0;
    int32 col = 0;
    int32 rows = 1;
    int32 cols = 1;
    UID style;
    bool graphic = false;
    friend bool operator==(const TableCell&, const TableCell&) = default;
};

// A table: its rows (header rows first, footer rows last), their minimum heights and attributes, its column
// widths, its cells in cell order (by top-left position, row by row) and its table style.
struct TableData {
    int32 headerRows = 0;
    int32 footerRows = 0;
    std::vector<double> rowHeights;
    std::vector<std::map<uint32, double>> rowAttributes;
    std::vector<double> columnWidths;
    std::vector<TableCell> cells;
    UID style;
    friend bool operator==(const TableData&, const TableData&) = default;
    int32 Rows() const { return static_cast<int32>(rowHeights.size()); }
    int32 Cols() const { return static_cast<int32>(columnWidths.size()); }
    // Index of the cell covering (row, col); -1 outside.
    int32 CellAt(int32 row, int32 col) const;
};

// The head of a part that only some records carry (see KindPart): which part it is.
struct PartHead {
    uint8 partType = 0;
    friend bool operator==(const PartHead&, const PartHead&) = default;
};
template <uint8 kType>
struct PartOfType : PartHead {
    static constexpr uint8 kPartType = kType;
    PartOfType() : PartHead{kType} {}
};

// What only some kinds of record use: documents, spreads, pages and layers, tables, swatches, styles, the index
// and graphics. Page items and stories, the records made by the thousand, carry none of it, nor do the index's
// topics and page entries, made by the hundred thousand, which carry a part of their own: a record holds its part
// only once something writes to it.
struct RecordPart : PartOfType<1> {
    // Document: its lists and page size.
    std::vector<UID> spreads, masters, layers, stories;
    PMRect pageSize;
    // Spread: pages in order. Page: applied master. Spread layer: its document layer.
    std::vector<UID> pages;
    UID master;
    UID docLayer;

    // Table: its grid, cells and style (its story is the record's `story`).
    TableData table;
    // Document: the footnote options' separator (empty: the default).
    std::u32string footnoteSeparator;

    // Spread: whether its pages may shuffle onto other spreads.
    bool shuffle = true;
    // Guide: the index of its colour among the host's guide colours.
    int32 guideColor = 0;
    // Graphic: the file it links to, or the bytes of the file it embeds.
    std::string link;
    std::vector<uint8> data;

    // Styles (paragraph, character, table, cell, object; told apart by class) and style groups: a style's
    // based-on style (none for a root style) and its own attribute values (attribute class → value); an object
    // style's attribute categories. A group's children are styles and groups, in order.
    UID basedOn;
    styles::AttrValues attributes;
    std::vector<int32> categories;
    // Document: per kind of style the root group and the root style (indexed by style kind); the swatch
    // list (swatches and colour groups, in order).
    std::vector<UID> styleGroups, rootStyles;
    std::vector<UID> swatches;
    // Swatch: colour space ("none", "registration", "cmyk", "rgb"), components 0..1, fixed swatches cannot
    // be changed; a tint is `tint` percent of its base swatch. A colour group's swatches are its children.
    std::string colorSpace;
    std::vector<double> components;
    bool fixed = false;
    UID tintBase;
    double tint = 100.0;

    // Document: its index (none when invalid) and the numbering style of its page numbers ("" for the host's
    // arabic numbers). Index: its level-1 topics in index order (`children`).
    UID index;
    std::string pageNumbering;

    // The part every record without one reads.
    static const RecordPart& Empty();
    friend bool operator==(const RecordPart&, const RecordPart&) = default;
};

// A topic of the index: its display text is the record's `name`, its subtopics in index order its `children`.
struct TopicPart : PartOfType<2> {
    std::string sortText;
    SmallUids entries;  // its page entries (one pointer: the part and its count take 64 bytes)

    static const TopicPart& Empty();
    friend bool operator==(const TopicPart&, const TopicPart&) = default;
};

// A page entry of a topic: the character style of its page numbers, its page-range kind with the paragraph style
// and count that kind reads, and its page numbers as last resolved. Its page references are runs of the index
// strand of stories.
struct PageEntryPart : PartOfType<3> {
    UID pageNumberStyle;
    int32 rangeKind = 1;
    UID rangeStyle;
    int32 rangeCount = 0;
    std::string pageNumbers;

    static const PageEntryPart& Empty();
    friend bool operator==(const PageEntryPart&, const PageEntryPart&) = default;
};

// What page items carry only once a tool or a plug-in gives it to them: their adornments, keyed data and the
// streamed state of plug-ins' persistent implementations.
struct ItemPart {
    // Adornments (adornment class, draw order), in the order they were added.
    std::vector<std::pair<uint32, int32>> adornments;
    std::map<int32, std::vector<uint8>> keyed;
    // Streamed state of persistent implementations of plug-ins, by implementation ID.
    std::map<uint32, std::vector<uint8>> persist;

    static const ItemPart& Empty();
    friend bool operator==(const ItemPart&, const ItemPart&) = default;
};

// The geometry of a page item, a spread or a page: inner-to-parent (spreads: inner-to-pasteboard), paths in inner
// coordinates, page bounds in spread coordinates, and the colours and weight it is drawn with.
struct GeometryPart {
    PMMatrix matrix;
    PathList paths;
    PMRect bounds;
    ColorName fill;  // "none" unless given
    ColorName stroke;
    double strokeWeight = 0.0;

    static const GeometryPart& Empty();
    friend bool operator==(const GeometryPart&, const GeometryPart&) = default;
};

// A story's lists: its text, threads after the main one, strands and frames.
struct StoryPart {
    StoryText text;
    ThreadList threads;
    StrandMap strands;
    ChildList frames;
    // Its tables in anchor order (their cell threads follow the main thread in this order).
    ChildList tables;
    // One entry per U+0004 of the text: the footnote whose reference it is, or kInvalidUID (a footnote's number
    // character, a reference whose footnote is not made yet). Footnote: its story is `parent`.
    MarkerList notes;
    // One entry per U+FFFC of the text, in text order: the page item anchored there, or kInvalidUID. Anchored
    // items are the story's children.
    MarkerList anchors;

    static const StoryPart& Empty();
    friend bool operator==(const StoryPart&, const StoryPart&) = default;
};

// What a record takes of the pool, and its geometry and list parts with it (each a little smaller): one size of
// the pool for the three, so that a document holds one block of the pool for them where it would hold one a size.
inline constexpr std::size_t kRecordBytes = 160;

// A part of a record that only some records carry, shared between copies of the record until one of them writes
// to it. Reading a record without one reads the empty part; two parts compare by what they hold (a part shared
// by both is the same part).
// A part takes at least kAtLeast bytes of the pool (0: what it holds).
template <class Part, std::size_t kAtLeast = 0>
class SharedPart {
public:
    const Part& Get() const
    {
        if (fPart) [[likely]] return *fPart;
        return Part::Empty();
    }
    // The part to write to: made, or copied first while another record still shares it. A part the record
    // alone holds, as in each command of a sequence after the first, is written in place without a call.
    Part& Edit()
    {
        if (fPart && fPart.use_count() == 1) [[likely]] return *fPart;
        return MadeOwn();
    }
    friend bool operator==(const SharedPart& a, const SharedPart& b)
    {
        return a.fPart == b.fPart || a.Get() == b.Get();
    }

private:
    [[gnu::noinline]] Part& MadeOwn()
    {
        using Alloc = pool::AtLeastAllocator<Part, kAtLeast>;
        if (!fPart) fPart = std::allocate_shared<Part>(Alloc());
        else if (fPart.use_count() > 1) fPart = std::allocate_shared<Part>(Alloc(), *fPart);
        return *fPart;
    }
    std::shared_ptr<Part> fPart;
};

// The part of the fields of other kinds a record carries, if any: one of RecordPart, TopicPart or PageEntryPart,
// shared between copies of the record until one of them writes to it. Reading a part the record does not carry
// reads the empty one; two slots compare by what they hold.
class KindPart {
public:
    template <class Part>
    const Part& Get() const
    {
        return Holds<Part>() ? static_cast<const Part&>(*fPart) : Part::Empty();
    }
    // The part to write to: made, or copied first while another record still shares it. A record carries one
    // kind of part: asking for another is a fault of the caller (std::logic_error).
    template <class Part>
    Part& Edit()
    {
        if (!fPart) {
            fPart = std::allocate_shared<Part>(pool::Allocator<Part>());
        } else if (!Holds<Part>()) {
            throw std::logic_error("a record carries one kind of part");
        } else if (fPart.use_count() > 1) {
            fPart = std::allocate_shared<Part>(pool::Allocator<Part>(), static_cast<const Part&>(*fPart));
        }
        return static_cast<Part&>(*fPart);
    }
    // Whether the record carries a part other than `Part`.
    template <class Part>
    bool HoldsOther() const
    {
        return fPart && !Holds<Part>();
    }
    // The part as it is, shared, and putting one back (a journal keeps what an edit replaced).
    const std::shared_ptr<PartHead>& Shared() const { return fPart; }
    void Put(std::shared_ptr<PartHead> part) { fPart = std::move(part); }
    friend bool operator==(const KindPart& a, const KindPart& b)
    {
        return a.fPart == b.fPart || (a.Get<RecordPart>() == b.Get<RecordPart>() && a.Get<TopicPart>() == b.Get<TopicPart>() &&
                                      a.Get<PageEntryPart>() == b.Get<PageEntryPart>());
    }

private:
    template <class Part>
    bool Holds() const
    {
        return fPart && fPart->partType == Part::kPartType;
    }
    std::shared_ptr<PartHead> fPart;
};

struct Record {
    ClassID cls;
    Kind kind = Kind::PageItem;
    bool locked = false;
    bool visible = true;
    bool vertical = false;  // story: set top to bottom, lines from right to left
    // Hierarchy: spreads hold spread layers, spread layers and groups hold page items, a text frame holds
    // its text container.
    UID parent;
    // Page item: its object style.
    UID objectStyle;
    ChildList children;
    std::string name;

    // Text container: story and columns. Table: its story is `story`.
    UID story;
    int32 columns = 1;
    double gutter = 12.0;

    // The geometry of page items, spreads and pages: read through Geometry() (the empty part when the record has
    // none: the identity, no paths, no colours), written through EditGeometry(). A story's lists the same way
    // through Lists() and EditLists(). Topics and page entries, made by the hundred thousand, carry neither.
    const GeometryPart& Geometry() const { return fGeometry.Get(); }
    GeometryPart& EditGeometry() { return fGeometry.Edit(); }
    const StoryPart& Lists() const { return fLists.Get(); }
    StoryPart& EditLists() { return fLists.Edit(); }

    // The fields of the other kinds: read through Extra() (the empty part when the record has none), written
    // through EditExtra(), which makes the part, or copies it first while another record (a copy kept by a
    // state) still shares it. A topic's and a page entry's fields the same way through Topic() and PageEntry().
    const RecordPart& Extra() const { return fPart.Get<RecordPart>(); }
    RecordPart& EditExtra() { return fPart.Edit<RecordPart>(); }
    const TopicPart& Topic() const { return fPart.Get<TopicPart>(); }
    TopicPart& EditTopic() { return fPart.Edit<TopicPart>(); }
    const PageEntryPart& PageEntry() const { return fPart.Get<PageEntryPart>(); }
    PageEntryPart& EditPageEntry() { return fPart.Edit<PageEntryPart>(); }
    KindPart& Part() { return fPart; }
    const KindPart& Part() const { return fPart; }
    // A page item's adornments, keyed data and plug-in state, read and written the same way.
    const ItemPart& Data() const { return fData.Get(); }
    ItemPart& EditData() { return fData.Edit(); }

    // Every field, in the order declared (the parts of other kinds last): a field added later is compared with
    // the others, so that a command that changes only it is not taken for one that changed nothing. Text, runs,
    // threads, marker lists and long ID lists are compared by their shared nodes first, so that a record compared
    // with a copy of itself that was edited (and edited back) costs the edit, not the record's size.
    friend bool operator==(const Record&, const Record&) = default;

private:
    SharedPart<GeometryPart, kRecordBytes> fGeometry;
    SharedPart<StoryPart, kRecordBytes> fLists;
    KindPart fPart;
    SharedPart<ItemPart> fData;
};

// Whether two records hold the same content: what the document's file holds of them (the parts of other kinds,
// adornments, keyed data and plug-in state included).
inline bool SameContent(const Record& a, const Record& b) { return &a == &b || a == b; }

// A new record (default, or a copy of one), in the records' own memory.
template <class... Args>
std::shared_ptr<Record> MakeRecord(Args&&... args)
{
    static_assert(sizeof(Record) + 2 * sizeof(void*) <= kRecordBytes, "a record and its parts share one size of the pool");
    return std::allocate_shared<Record>(pool::AtLeastAllocator<Record, kRecordBytes>(), std::forward<Args>(args)...);
}

enum class SelectionKind : uint8 { None, Layout, Text, Table };

// An anchor point chosen with the direct selection: path `path`, point `point` of page item `item`.
struct SelectedPathPoint {
    UID item;
    int32 path = 0;
    int32 point = 0;
    friend bool operator==(const SelectedPathPoint&, const SelectedPathPoint&) = default;
};

struct Selection {
    SelectionKind kind = SelectionKind::None;
    std::vector<UID> items;
    std::vector<SelectedPathPoint> points;  // a layout selection's chosen anchor points, if any
    UID keyObject;
    UID story;
    int32 start = 0;
    int32 end = 0;
    UID table;
    // Table selection: the selected cells (bottom and right exclusive); the current cell is the top-left one.
    int32 topRow = 0, leftCol = 0, bottomRow = 0, rightCol = 0;
    friend bool operator==(const Selection&, const Selection&) = default;
};

struct State {
    PersistentVector<std::shared_ptr<Record>> records;  // index = UID; null = nil or deleted
    // The UID the next object made takes: one more than the highest handed out (records may end before it).
    uint32 nextUID = 1;
    Selection selection;
    // Which clearing of the document's change log the state was taken after (a snapshot's, 0 otherwise).
    uint64 changeMark = 0;
};

}  // namespace host::doc
