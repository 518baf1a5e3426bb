#include "Document.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "DocumentsArea.h"
#include "Limits.h"
#include "RunsEdit.h"
#include "StoryEdit.h"
#include "core/Application.h"
#include "StyleModel.h"
#include "host/base/IPMStream.h"
#include "host/core/InterfacePtr.h"
#include "host/document/ITable.h"

namespace host::doc {

const RecordPart& RecordPart::Empty()
{
    static const RecordPart empty;
    return empty;
}

const TopicPart& TopicPart::Empty()
{
    static const TopicPart empty;
    return empty;
}

const PageEntryPart& PageEntryPart::Empty()
{
    static const PageEntryPart empty;
    return empty;
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::Document: return "document";
    case Kind::Spread: return "spread";
    case Kind::MasterSpread: return "masterspread";
    case Kind::Page: return "page";
    case Kind::Layer: return "layer";
    case Kind::SpreadLayer: return "spreadlayer";
    case Kind::PageItem: return "pageitem";
    case Kind::Story: return "story";
    case Kind::Style: return "style";
    case Kind::StyleGroup: return "stylegroup";
    case Kind::Swatch: return "swatch";
    case Kind::ColorGroup: return "colorgroup";
    case Kind::Index: return "index";
    case Kind::Topic: return "topic";
    case Kind::PageEntry: return "pageentry";
    case Kind::Footnote: return "footnote";
    case Kind::FontFamily: return "fontfamily";
    case Kind::Table: return "table";
    }
    return "?";
}

// ---- Runs ----

persistent_detail::LeafList& LeafListing<Run>::Leaves()
{
    static constinit persistent_detail::LeafList leaves;
    return leaves;
}

uint64_t persistent_detail::TakeLeafVersions(uint64_t n)
{
    static constinit std::atomic<uint64_t> next{1};
    const uint64_t first = next.fetch_add(n, std::memory_order_relaxed);
    // Once all are taken, new leaves have none: they are compared whole.
    return first + n <= kLeafVersions ? first : 0;
}

// The interned sets, numbered by their handles, found by a flat key (the words of AttrValue::PutKey per
// entry), so that looking one up compares one block of bytes instead of walking two maps; the key of a query is
// written into one buffer that is reused. Both look-up tables are open-addressed arrays holding the hash beside
// the entry: a probe reads one slot, and a set's key is read only when the hashes agree (a chained table reads a
// bucket and a node or more, which are mostly out of the cache while a long story is edited). A collection
// marks the sets the live runs hold, gives the handles of the others back for later sets, and builds both
// tables again from what stays.
struct OverrideSets {
    // The longest key compared in the table's slot itself; a longer one is kept with its set.
    static constexpr std::size_t kKeyInPlace = 16;
    struct Held final : OverrideMap {
        Held(const OverrideMap& map, std::string_view key) : OverrideMap(map)
        {
            if (key.size() > kKeyInPlace) {
                longKey = std::make_unique_for_overwrite<char[]>(key.size());
                std::memcpy(longKey.get(), key.data(), key.size());
            }
        }
        std::unique_ptr<char[]> longKey;  // the key when the slot cannot hold it (its size is the slot's)
        uint32 pins = 0;  // KeptOverrides holding it
        uint32 mark = 0;  // the collection that found it in use
    };
    // The sets by handle, handle h at entry h - 1: chunk c holds 2^(kFirstBits + c) entries, is allocated when
    // the first handle in it is given out and is never moved or freed, so that reading a set by its handle
    // takes no lock while sets are made (the chunk and the entry were written before the handle was handed
    // out). Entries are built in place when their handle is given out and destroyed when their set is dropped.
    static constexpr unsigned kFirstBits = 8;
    static constexpr std::size_t kChunks = 33 - kFirstBits;  // up to handle 2^32 - 1
    static constinit inline std::atomic<Held*> chunks[kChunks] = {};
    struct Place {
        std::size_t chunk, at;
    };
    static Place PlaceOf(uint32 handle)
    {
        const std::uint64_t v = std::uint64_t(handle) - 1 + (std::uint64_t(1) << kFirstBits);
        const std::size_t chunk = std::bit_width(v) - 1 - kFirstBits;
        return {chunk, static_cast<std::size_t>(v - (std::uint64_t(1) << (kFirstBits + chunk)))};
    }
    static Held& At(uint32 handle)
    {
        const Place place = PlaceOf(handle);
        return chunks[place.chunk].load(std::memory_order_acquire)[place.at];
    }

    // Half a cache line: a key of one or two words (a set of one entry, the usual case) is compared in the slot
    // itself, a longer one in its set. Sets are made by the hundred thousand (a page reference each), and the
    // table is kept at most half full: a slot is the most of what a set costs beyond its values.
    struct alignas(32) SetSlot {
        static constexpr std::size_t kInPlace = kKeyInPlace;
        std::uint64_t hash = 0;
        uint32 handle = 0;  // 0: free
        uint32 size = 0;
        char head[kInPlace];  // the key when it fits
        bool Holds(std::uint64_t h, std::string_view key) const
        {
            if (hash != h || size != key.size()) return false;
            return std::memcmp(key.size() <= kInPlace ? head : At(handle).longKey.get(), key.data(), key.size()) == 0;
        }
    };
    struct MergeSlot {
        uint32 base = 0;  // 0: free
        uint32 with = 0;
        uint32 merged = 0;
    };
    std::mutex lock;
    std::vector<SetSlot> index = std::vector<SetSlot>(kFirstSize);
    std::size_t indexCount = 0;
    std::string query;
    uint32 handed = 0;            // the highest handle given out so far
    std::vector<uint32> unused;   // handles up to `handed` whose sets were dropped, given out again first
    // (base set, applied set) → base with the applied set's values put over it.
    std::vector<MergeSlot> merged = std::vector<MergeSlot>(kFirstSize);
    std::size_t mergedCount = 0;
    uint32 epoch = 0;  // collections so far
    std::size_t collectAt = kFirstCollect;  // Overrides::sCollectDue tells when the table has grown to it

    static constexpr std::size_t kFirstSize = 1024;  // a power of two
    static constexpr std::size_t kFirstCollect = 4096;
    static constexpr std::size_t kRunsPerSet = 16;  // runs read by a collection for each set made before it

    static void KeyOf(const OverrideMap& map, std::string& key)
    {
        key.clear();
        for (const auto& [cls, value] : map) value.AppendKey(key, cls);
    }
    static std::uint64_t HashOf(std::string_view key) { return std::hash<std::string_view>()(key); }
    static std::uint64_t HashOf(uint32 a, uint32 b)
    {
        const std::uint64_t h = (std::uint64_t(a) * 0x9E3779B97F4A7C15ull) ^ (std::uint64_t(b) * 0xC2B2AE3D27D4EB4Full);
        return h ^ (h >> 31);
    }
    // The size of a table holding `entries` at most half full.
    static std::size_t SizeFor(std::size_t entries)
    {
        std::size_t size = kFirstSize;
        while (size < entries * 2) size *= 2;
        return size;
    }
    // With the lock held: builds `map` in place under a handle not in use and returns the handle. Throws
    // (and gives out nothing) without the memory for it.
    uint32 Make(const OverrideMap& map, const std::string& key)
    {
        if (unused.empty() && handed == std::numeric_limits<uint32>::max()) throw std::bad_alloc();
        const uint32 handle = unused.empty() ? handed + 1 : unused.back();
        const Place place = PlaceOf(handle);
        Held* chunk = chunks[place.chunk].load(std::memory_order_relaxed);
        if (!chunk) {
            chunk = std::allocator<Held>().allocate(std::size_t(1) << (kFirstBits + place.chunk));
            chunks[place.chunk].store(chunk, std::memory_order_release);
        }
        std::construct_at(chunk + place.at, map, key);
        if (unused.empty()) ++handed;
        else unused.pop_back();
        return handle;
    }
    // With the lock held.
    uint32 Find(const OverrideMap& map)
    {
        KeyOf(map, query);
        const std::uint64_t hash = HashOf(query);
        std::size_t mask = index.size() - 1;
        std::size_t at = hash & mask;
        for (; index[at].handle; at = (at + 1) & mask) {
            if (index[at].Holds(hash, query)) return index[at].handle;
        }
        if ((indexCount + 1) * 2 > index.size()) {
            GrowIndex();
            mask = index.size() - 1;
            for (at = hash & mask; index[at].handle;) at = (at + 1) & mask;
        }
        SetSlot& slot = index[at];
        slot.handle = Make(map, query);
        slot.hash = hash;
        slot.size = static_cast<uint32>(query.size());
        if (query.size() <= SetSlot::kInPlace) std::memcpy(slot.head, query.data(), query.size());
        if (++indexCount >= collectAt) Overrides::sCollectDue.store(true, std::memory_order_relaxed);
        return slot.handle;
    }
    static void Put(std::vector<SetSlot>& table, const SetSlot& slot)
    {
        const std::size_t mask = table.size() - 1;
        std::size_t at = slot.hash & mask;
        while (table[at].handle) at = (at + 1) & mask;
        table[at] = slot;
    }
    static void Put(std::vector<MergeSlot>& table, const MergeSlot& slot)
    {
        const std::size_t mask = table.size() - 1;
        std::size_t at = HashOf(slot.base, slot.with) & mask;
        while (table[at].base) at = (at + 1) & mask;
        table[at] = slot;
    }
    void GrowIndex()
    {
        std::vector<SetSlot> bigger(index.size() * 2);
        for (const SetSlot& slot : index) {
            if (slot.handle) Put(bigger, slot);
        }
        index.swap(bigger);
    }
    // With the lock held.
    uint32 Merge(uint32 base, uint32 with)
    {
        const std::size_t mask = merged.size() - 1;
        std::size_t at = HashOf(base, with) & mask;
        for (; merged[at].base; at = (at + 1) & mask) {
            if (merged[at].base == base && merged[at].with == with) return merged[at].merged;
        }
        OverrideMap map = At(base);
        for (const auto& [cls, value] : At(with)) map[cls] = value;
        const uint32 result = Find(map);
        if ((mergedCount + 1) * 2 > merged.size()) {
            std::vector<MergeSlot> bigger(merged.size() * 2);
            for (const MergeSlot& slot : merged) {
                if (slot.base) Put(bigger, slot);
            }
            merged.swap(bigger);
        }
        Put(merged, MergeSlot{base, with, result});
        ++mergedCount;
        return result;
    }
    // With the lock held: the sets of the live runs and the kept ones stay, the others go. Without the memory
    // for the new tables nothing goes (the marks change nothing).
    std::size_t Collect() noexcept
    {
        try {
            return Sweep();
        } catch (const std::bad_alloc&) {
            return 0;
        }
    }
    std::size_t Sweep()
    {
        const uint32 now = ++epoch;
        Overrides::sCollections.store(now, std::memory_order_relaxed);
        const std::size_t runs = RunList::ForEachLiveLeaf([&](const Run* items, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) {
                if (const uint32 handle = items[i].overrides.fHandle) At(handle).mark = now;
            }
        });
        auto stays = [&](uint32 handle) {
            const Held& held = At(handle);
            return held.mark == now || held.pins > 0;
        };
        // The memo first, while every set it names is still there to be asked.
        std::vector<MergeSlot> keptMerges;
        for (const MergeSlot& slot : merged) {
            if (slot.base && stays(slot.base) && stays(slot.with) && stays(slot.merged)) keptMerges.push_back(slot);
        }
        std::vector<SetSlot> keptSets;
        std::vector<uint32> dropped;
        for (const SetSlot& slot : index) {
            if (!slot.handle) continue;
            if (stays(slot.handle)) keptSets.push_back(slot);
            else dropped.push_back(slot.handle);
        }
        std::vector<MergeSlot> newMerged(SizeFor(keptMerges.size()));
        for (const MergeSlot& slot : keptMerges) Put(newMerged, slot);
        std::vector<SetSlot> newIndex(SizeFor(keptSets.size()));
        for (const SetSlot& slot : keptSets) Put(newIndex, slot);
        unused.reserve(unused.size() + dropped.size());
        merged.swap(newMerged);
        mergedCount = keptMerges.size();
        index.swap(newIndex);
        indexCount = keptSets.size();
        // Given out again lowest first: the sets of later edits gather in the chunks already touched.
        std::sort(dropped.begin(), dropped.end(), std::greater<>());
        for (const uint32 handle : dropped) {
            std::destroy_at(&At(handle));
            unused.push_back(handle);
        }
        collectAt = indexCount + std::max({indexCount, kFirstCollect, runs / kRunsPerSet});
        Overrides::sCollectDue.store(false, std::memory_order_relaxed);
        return dropped.size();
    }
    // Never destroyed: a document closed during the program's exit still finds it (its sets stay reachable).
    static OverrideSets& Get()
    {
        static OverrideSets* all = new OverrideSets;
        return *all;
    }
};

Overrides Overrides::Intern(const OverrideMap& map)
{
    if (map.empty()) return Overrides();
    OverrideSets& all = OverrideSets::Get();
    std::lock_guard<std::mutex> hold(all.lock);
    return Overrides(all.Find(map));
}

Overrides Overrides::Merged(Overrides base, Overrides with)
{
    if (base.empty() || base == with) return with;
    if (with.empty()) return base;
    OverrideSets& all = OverrideSets::Get();
    std::lock_guard<std::mutex> hold(all.lock);
    return Overrides(all.Merge(base.fHandle, with.fHandle));
}

const OverrideMap& Overrides::Map() const
{
    static const OverrideMap kNone;
    return fHandle ? OverrideSets::At(fHandle) : kNone;
}

std::size_t Overrides::Collect()
{
    OverrideSets& all = OverrideSets::Get();
    std::lock_guard<std::mutex> hold(all.lock);
    return all.Collect();
}

void Overrides::CollectIfGrown()
{
    OverrideSets& all = OverrideSets::Get();
    std::lock_guard<std::mutex> hold(all.lock);
    if (all.indexCount >= all.collectAt) all.Collect();
}

std::size_t Overrides::Count()
{
    OverrideSets& all = OverrideSets::Get();
    std::lock_guard<std::mutex> hold(all.lock);
    return all.indexCount;
}

KeptOverrides::KeptOverrides(Overrides set) : fSet(set)
{
    if (set.empty()) return;
    OverrideSets& all = OverrideSets::Get();
    std::lock_guard<std::mutex> hold(all.lock);
    ++OverrideSets::At(set.fHandle).pins;
}

KeptOverrides& KeptOverrides::operator=(const KeptOverrides& other)
{
    if (this != &other) {
        KeptOverrides taken(other);
        std::swap(fSet, taken.fSet);
    }
    return *this;
}

KeptOverrides::~KeptOverrides()
{
    if (fSet.empty()) return;
    OverrideSets& all = OverrideSets::Get();
    std::lock_guard<std::mutex> hold(all.lock);
    --OverrideSets::At(fSet.fHandle).pins;
}

namespace {

using runs_detail::PushMerged;
using runs_detail::RunLength;

template <class Runs>
void Collect(const RunList& runs, std::size_t from, std::size_t to, Runs& out)
{
    runs.ForEachChunk(from, to, [&](const Run* r, std::size_t n) {
        for (std::size_t k = 0; k < n; ++k) PushMerged(out, r[k]);
    });
}

// Splits so that a run starts at `at`; returns the index of that run (runs.size() at the end).
std::size_t SplitAt(RunList& runs, int32 at)
{
    int32 start = 0;
    const std::size_t i = RunIndexAt(runs, at, &start);
    if (i == runs.size() || start == at) return i;
    Run head = runs[i];
    Run tail = head;
    head.length = at - start;
    tail.length -= head.length;
    const Run both[2] = {head, tail};
    runs.Replace(i, 1, both, 2);
    return i + 1;
}

// Rewrites runs [from, to) as with[0, n), merged with the neighbours on either side where they are alike.
void RewriteRange(RunList& runs, std::size_t from, std::size_t to, const Run* with, std::size_t n)
{
    const std::size_t lo = from > 0 ? from - 1 : 0;
    const std::size_t hi = std::min(runs.size(), to + 1);
    runs_detail::RunBuffer merged(n + 2);
    Collect(runs, lo, from, merged);
    for (std::size_t k = 0; k < n; ++k) PushMerged(merged, with[k]);
    Collect(runs, to, hi, merged);
    runs.Replace(lo, hi - lo, merged.data(), merged.size());
}

bool Alike(const Run& a, const Run& b) { return a.style == b.style && a.overrides == b.overrides; }

// Run k of the list, read from the leaf of `place` when it lies there.
const Run& RunNear(const RunList& runs, const RunList::Place& place, std::size_t k)
{
    const RunList::Chunk& leaf = place.leaf;
    return leaf.items && k >= leaf.start && k < leaf.start + leaf.size ? leaf.items[k - leaf.start] : runs[k];
}

// Run k (found with `place` on the list as it is) takes `length`.
void Relength(RunList& runs, const RunList::Place& place, std::size_t k, int32 length)
{
    Run changed = RunNear(runs, place, k);
    changed.length = length;
    if (!runs.ReplaceInLeaf(place, k, 1, &changed, 1)) runs.Replace(k, 1, &changed, 1);
}

// `with` inserted at `at` where it joins exactly one run alike (the one `at` lies inside, or the one ending or
// starting at `at`): that run grows, as splitting there and joining alike neighbours would leave it. False (the
// list left as it is) otherwise.
bool InsertAlike(RunList& runs, int32 at, const Run& with)
{
    if (runs.empty() || with.length <= 0 || at < 0) return false;
    const auto total = static_cast<int32>(runs.Measure().length);
    RunList::Place place;
    if (at >= total) {
        // At the end: the last run takes it when alike.
        const std::size_t last = runs.FindKey(total - 1, RunLength, &place);
        const Run& r = RunNear(runs, place, last);
        if (!Alike(r, with)) return false;
        Relength(runs, place, last, r.length + with.length);
        return true;
    }
    const std::size_t i = runs.FindKey(std::max(at, 0), RunLength, &place);
    const Run& r = RunNear(runs, place, i);
    if (at > static_cast<int32>(place.before) || i == 0) {
        // Inside run i (its two parts join it again), or in front of the first run.
        if (!Alike(r, with)) return false;
        Relength(runs, place, i, r.length + with.length);
        return true;
    }
    // Between runs i - 1 and i: the one alike takes it (with both alike they would join, with neither it stays a
    // run of its own: the general way does those).
    const Run& before = RunNear(runs, place, i - 1);
    const bool joinsBefore = Alike(before, with), joinsAfter = Alike(r, with);
    if (joinsBefore == joinsAfter) return false;
    if (joinsAfter) Relength(runs, place, i, r.length + with.length);
    else Relength(runs, place, i - 1, before.length + with.length);
    return true;
}

// [at, at + count) erased from within one run that keeps some of its text, where the runs it would then meet
// are not alike it: that run shrinks, as splitting and joining would leave it. False (the list left as it is)
// otherwise.
bool EraseWithinRun(RunList& runs, int32 at, int32 count)
{
    if (runs.empty() || at < 0) return false;
    RunList::Place place;
    const std::size_t i = runs.FindKey(at, RunLength, &place);
    if (i == runs.size()) return false;
    const Run& r = RunNear(runs, place, i);
    const auto start = static_cast<int32>(place.before);
    const int32 end = start + r.length;
    if (at + count > end || count >= r.length) return false;
    // Erased from its start, its rest meets the run before; up to its end, the run after.
    if (at == start && i > 0 && Alike(RunNear(runs, place, i - 1), r)) return false;
    if (at + count == end && i + 1 < runs.size() && Alike(RunNear(runs, place, i + 1), r)) return false;
    Relength(runs, place, i, r.length - count);
    return true;
}

}  // namespace

std::size_t RunIndexAt(const RunList& runs, int32 at, int32* start)
{
    RunList::Place place;
    const std::size_t i = at < 0 ? runs.size() : runs.FindKey(at, RunLength, &place);
    if (start) *start = static_cast<int32>(at < 0 ? runs.Measure().length : place.before);
    return i;
}

const Run* RunAt(const RunList& runs, int32 at, int32* start)
{
    const std::size_t i = RunIndexAt(runs, at, start);
    return i < runs.size() ? &runs[i] : nullptr;
}

void RunsInsert(RunList& runs, int32 at, int32 count)
{
    if (count <= 0) return;
    if (runs.empty()) {
        runs.push_back(Run{count, {}, {}});
        return;
    }
    // The run of the character before the insertion point takes the text; at 0, the run of the first one. One
    // descent finds it and its leaf, where it grows.
    const int32 before = at > 0 ? at - 1 : 0;
    RunList::Place place;
    const std::size_t i = runs.FindKey(std::min<int64>(before, static_cast<int64>(runs.Measure().length) - 1), RunLength, &place);
    const Run& grown = RunNear(runs, place, i);
    const bool stretch = IsOneCharGroups(grown);
    Relength(runs, place, i, grown.length + count);
    // In a stretch of one-character groups of the ruby strand, the text joins the group of that character: the
    // two become a group of their own.
    if (stretch && before < static_cast<int32>(runs.Measure().length)) {
        const UID group(runs.Measure().topStyle + 1);
        RunsTransform(runs, before, count + 1, [&](const Run& r) { return Run{0, group, r.overrides}; });
    }
}

void RunsDelete(RunList& runs, int32 at, int32 count)
{
    if (count <= 0 || EraseWithinRun(runs, at, count)) return;
    const std::size_t first = SplitAt(runs, at);
    const std::size_t last = SplitAt(runs, at + count);
    RewriteRange(runs, first, last, nullptr, 0);
}

void RunsReplaceRange(RunList& runs, int32 at, int32 count, const Run& with)
{
    if (runs.empty()) return;
    const Run put = TakenFrom(with, with.length, runs.Measure().topStyle + 1);
    const std::size_t first = SplitAt(runs, at);
    const std::size_t last = count > 0 ? SplitAt(runs, at + count) : first;
    RewriteRange(runs, first, last, &put, put.length > 0 ? 1 : 0);
}

void RunsApply(RunList& runs, int32 at, int32 count, UID style, bool clearOverrides)
{
    RunsModify(runs, at, count, [&](RunAttrs& run) {
        run.style = style;
        if (clearOverrides) run.overrides.clear();
    });
}

void RunsModify(RunList& runs, int32 at, int32 count, const std::function<void(RunAttrs&)>& change)
{
    RunsTransform(runs, at, count, [&](const Run& r) {
        RunAttrs attrs{r.style, r.overrides.Map()};
        change(attrs);
        return Run{0, attrs.style, Overrides::Intern(attrs.overrides)};
    });
}

bool RunsTransform(RunList& runs, int32 at, int32 count, FunctionRef<Run(const Run&)> change, RunsReplaced* replaced)
{
    return RunsTransformWith(runs, at, count, change, replaced);
}

void RunsInsertRuns(RunList& runs, int32 at, const RunList& inserted)
{
    if (inserted.size() == 1 && InsertAlike(runs, at, inserted[0])) return;
    const std::size_t i = SplitAt(runs, at);
    runs_detail::RunBuffer with(inserted.size());
    Collect(inserted, 0, inserted.size(), with);
    RewriteRange(runs, i, i, with.data(), with.size());
}

void RunsBuilder::Hold(const Run& run, int32 length)
{
    Flush();
    fHeld = run;
    fHeld.length = length;
}

const Run& RunsBuilder::Item(std::size_t i)
{
    if (i - fChunk.start >= fChunk.size || !fChunk.items) fChunk = fSource->Find(i);
    return fChunk.items[i - fChunk.start];
}

void RunsBuilder::Seek(const RunList& runs, int32 at)
{
    if (fSource == &runs && at >= fStart) {
        // A few runs on, or a descent.
        for (int step = 0; step < 8; ++step) {
            const Run& run = Item(fIndex);
            if (at < fStart + run.length || fIndex + 1 == runs.size()) {
                fRun = &run;
                return;
            }
            fStart += run.length;
            ++fIndex;
        }
    }
    fSource = &runs;
    fChunk = {};
    fIndex = std::min(RunIndexAt(runs, std::max(at, 0), &fStart), runs.size() - 1);
    fRun = &Item(fIndex);
    if (fIndex == runs.size() - 1) fStart = static_cast<int32>(runs.Measure().length) - fRun->length;
}

void RunsBuilder::AppendRuns(const RunList& runs, int32 from, int32 to)
{
    if (from >= to || runs.empty()) return;
    Seek(runs, from);
    const std::size_t first = fIndex;
    const int32 firstStart = fStart;
    const Run head = *fRun;
    Append(head, std::min(to, firstStart + head.length) - std::max(from, firstStart));
    if (to <= firstStart + head.length) return;
    Seek(runs, to - 1);
    const std::size_t last = fIndex;
    const Run tail = *fRun;
    to = std::min(to, fStart + tail.length);
    // Runs (first, last) are taken whole: the inner ones of a long stretch are shared as they are, the ends
    // kept for joining with their neighbours.
    if (last > first + 3) {
        Append(runs[first + 1], runs[first + 1].length);
        Flush();
        fRuns.Append(runs, first + 2, last - 1);
        fHeld = runs[last - 1];
    } else {
        for (std::size_t i = first + 1; i < last; ++i) Append(Item(i), Item(i).length);
    }
    Append(tail, to - fStart);
}

void RunsBuilder::Flush()
{
    if (fHeld.length > 0) fRuns.Append(fHeld);
    fHeld = Run{};
}

RunList RunsBuilder::Finish()
{
    Flush();
    return fRuns.Finish();
}

UID RunsStyleAt(const RunList& runs, int32 at)
{
    const Run* run = RunAt(runs, at);
    return run ? run->style : kInvalidUID;
}

uint64 RubyGroupAt(const RunList& runs, int32 at)
{
    const Run* run = RunAt(runs, at);
    return run ? RubyGroupKey(*run, at) : 0;
}

RunList RunsSlice(const RunList& runs, int32 at, int32 count)
{
    if (count > 0 && at >= 0) {
        // Within one run (a table's cells, a word): a piece of that run.
        RunList::Place place;
        const std::size_t i = runs.FindKey(at, RunLength, &place);
        if (i < runs.size()) {
            Run piece = RunNear(runs, place, i);
            if (at + count <= static_cast<int32>(place.before) + piece.length) {
                piece.length = count;
                return RunList(&piece, 1);
            }
        }
    }
    runs_detail::RunBuffer sub(0);
    const int32 end = at + count;
    int32 pos = 0;
    const std::size_t first = RunIndexAt(runs, std::max(at, 0), &pos);
    // Up to the run holding the slice's last character, not on to the end of the list.
    const std::size_t last = end > at ? std::min(runs.size(), RunIndexAt(runs, end - 1) + 1) : first;
    runs.ForEachChunk(first, last, [&](const Run* r, std::size_t n) {
        for (std::size_t k = 0; k < n && pos < end; ++k) {
            const int32 s = std::max(pos, at), e = std::min(pos + r[k].length, end);
            if (e > s) {
                Run piece = r[k];
                piece.length = e - s;
                sub.push_back(piece);
            }
            pos += r[k].length;
        }
    });
    return RunList(sub.begin(), sub.size());
}

void RunsAppend(RunList& runs, const RunList& tail)
{
    runs_detail::RunBuffer with(tail.size());
    Collect(tail, 0, tail.size(), with);
    RewriteRange(runs, runs.size(), runs.size(), with.data(), with.size());
}

int32 TableData::CellAt(int32 row, int32 col) const
{
    // Cells come in cell order: a cell whose top-left is (row, col) is found by halving; a position that a
    // merged cell covers is looked for among all.
    const auto it = std::lower_bound(cells.begin(), cells.end(), std::pair(row, col),
                                     [](const TableCell& c, const std::pair<int32, int32>& at) { return std::pair(c.row, c.col) < at; });
    if (it != cells.end() && it->row == row && it->col == col) return static_cast<int32>(it - cells.begin());
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const TableCell& c = cells[i];
        if (row >= c.row && row < c.row + c.rows && col >= c.col && col < c.col + c.cols) return static_cast<int32>(i);
    }
    return -1;
}

// ---- Anchors ----

void AnchorsInsert(Record& story, int32 at, const std::u32string& inserted)
{
    MarkersInsert(story.anchors, story.text, at, inserted, kAnchorMarker);
}

std::vector<UID> AnchorsErase(Record& story, int32 at, int32 count)
{
    return AnchorsErase(story, MarkerSpan::Of(story.text, at, at + count));
}

std::vector<UID> AnchorsErase(Record& story, const MarkerSpan& span)
{
    std::vector<UID> items = MarkersErase(story.anchors, story.text, span, kAnchorMarker);
    std::erase(items, kInvalidUID);
    return items;
}

std::vector<UID> AnchorsOf(const Record& story, int32 start, int32 end)
{
    return MarkersOf(story.anchors, story.text, start, end, kAnchorMarker);
}

// ---- Bezier bounds ----

namespace {

void Extend(PMRect& r, bool& any, double x, double y)
{
    if (!any) {
        r = PMRect(x, y, x, y);
        any = true;
        return;
    }
    r = PMRect(std::min(r.Left().Value(), x), std::min(r.Top().Value(), y), std::max(r.Right().Value(), x),
               std::max(r.Bottom().Value(), y));
}

// Extremes of one coordinate of a cubic segment p0..p3 in (0, 1).
void CubicExtrema(double p0, double p1, double p2, double p3, std::vector<double>& ts)
{
    const double a = -p0 + 3 * p1 - 3 * p2 + p3;
    const double b = 2 * (p0 - 2 * p1 + p2);
    const double c = p1 - p0;
    auto add = [&](double t) {
        if (t > 0 && t < 1) ts.push_back(t);
    };
    if (std::fabs(a) < 1e-12) {
        if (std::fabs(b) > 1e-12) add(-c / b);
        return;
    }
    const double disc = b * b - 4 * a * c;
    if (disc < 0) return;
    const double s = std::sqrt(disc);
    add((-b + s) / (2 * a));
    add((-b - s) / (2 * a));
}

double Cubic(double p0, double p1, double p2, double p3, double t)
{
    const double u = 1 - t;
    return u * u * u * p0 + 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t * p3;
}

void PathBounds(const Path& path, const PMMatrix& m, PMRect& r, bool& any)
{
    const std::size_t n = path.points.size();
    for (std::size_t i = 0; i < n; ++i) {
        const PMPoint a = m.Transform(path.points[i].anchor);
        Extend(r, any, a.X().Value(), a.Y().Value());
        if (i + 1 == n && !path.closed) break;
        const PMPathPoint& from = path.points[i];
        const PMPathPoint& to = path.points[(i + 1) % n];
        if (from.right == from.anchor && to.left == to.anchor) continue;  // a straight segment
        const PMPoint p0 = a, p1 = m.Transform(from.right), p2 = m.Transform(to.left), p3 = m.Transform(to.anchor);
        std::vector<double> ts;
        CubicExtrema(p0.X().Value(), p1.X().Value(), p2.X().Value(), p3.X().Value(), ts);
        CubicExtrema(p0.Y().Value(), p1.Y().Value(), p2.Y().Value(), p3.Y().Value(), ts);
        for (double t : ts) {
            Extend(r, any, Cubic(p0.X().Value(), p1.X().Value(), p2.X().Value(), p3.X().Value(), t),
                   Cubic(p0.Y().Value(), p1.Y().Value(), p2.Y().Value(), p3.Y().Value(), t));
        }
    }
}

}  // namespace

// ---- Document ----

namespace {
std::atomic<uint64> gDocumentsMade{0};
}  // namespace

Document::Document(std::string name, PMRect pageSize) : fName(std::move(name)), fSerial(++gDocumentsMade)
{
    fState.records.push_back(nullptr);  // UID 0 is nil
    fRoot = NewRecord(Kind::Document, kDocBoss);
    Edit(fRoot).EditExtra().pageSize = pageSize;
    AddLayer("Layer 1");
    styles::InitWorkspace(*this);
}

Document::~Document()
{
    Application* app = Application::Current();
    if (!app) return;
    fBosses.ForEach([&](uint32, Boss* boss) { LetGo(*app, boss); });
    fBosses.clear();
}

void Document::LetGo(Application& app, Boss* boss)
{
    if (boss->GetRefCount() == 0) {
        app.Model().DestroyBoss(boss);
        return;
    }
    // Still referenced: the boss outlives its object, answers as a deleted object and goes with its last reference.
    boss->SetPersistentRef(nullptr, kInvalidUID, nullptr);
    boss->SetKeptByHost(false);
}

UIDsExhausted::UIDsExhausted()
    : HostDocError("the document has used all " + std::to_string(kMaxDocumentUIDs - 1) +
                   " object IDs it may hold (a deleted object's ID is never used again), so nothing more can be made in it")
{
}

Boss*& BossTable::Slot(uint32 uid)
{
    const std::size_t chunk = uid >> kChunkBits;
    if (chunk >= fChunks.size()) fChunks.resize(chunk + 1);
    if (!fChunks[chunk]) fChunks[chunk] = std::make_unique<Boss*[]>(kChunkSize);
    return fChunks[chunk][uid & kChunkMask];
}

ClassID Document::GetClass(UID uid) const
{
    const Record* r = Get(uid);
    return r ? r->cls : kInvalidClass;
}

const Record* Document::Get(UID uid) const
{
    const auto i = static_cast<std::size_t>(uid.Get());
    if (i == 0 || i >= fState.records.size()) return nullptr;
    return fState.records[i].get();
}

Record& Document::Edit(UID uid)
{
    if (!Get(uid)) throw HostDocError("object " + std::to_string(uid.Get()) + " does not exist");
    WillChange();
    auto& slot = fState.records.Slot(static_cast<std::size_t>(uid.Get()));
    if (slot.use_count() > 1) slot = MakeRecord(*slot);
    Touch();
    NoteChange(uid);
    return *slot;
}

UID Document::NewRecord(Kind kind, ClassID cls, UID parent)
{
    auto record = MakeRecord();
    record->kind = kind;
    record->cls = cls;
    record->parent = parent;
    return AddRecord(std::move(record));
}

std::shared_ptr<Record> Document::FootnoteRecord(UID story)
{
    if (!fFootnoteRecord || fFootnoteRecord->parent != story) {
        fFootnoteRecord = MakeRecord();
        fFootnoteRecord->kind = Kind::Footnote;
        fFootnoteRecord->cls = kFootnoteBoss;
        fFootnoteRecord->parent = story;
    }
    return fFootnoteRecord;
}

UID Document::NewFootnoteRecord(UID story) { return AddRecord(FootnoteRecord(story)); }

UID Document::AddRecord(std::shared_ptr<Record> record)
{
    if (fState.nextUID >= kMaxDocumentUIDs) throw UIDsExhausted();
    Arming();
    const UID uid(fState.nextUID);
    // Inside an open sequence the record made is journaled: the command has no state to take for it.
    const bool journal = Journals();
    if (journal) fJournal.emplace_back(uid, Journaled::Made).replaced.at = fState.records.size();
    else WillChange();
    try {
        PlaceRecord(uid, std::move(record));
    } catch (...) {
        if (journal) fJournal.pop_back();
        throw;
    }
    ++fState.nextUID;
    Touch();
    NoteChange(uid);
    return uid;
}

void Document::PlaceRecord(UID uid, std::shared_ptr<Record> record)
{
    // UIDs are never reused: a new one is past the end (appending copies nothing a kept state shares).
    if (fState.records.size() < uid.Get()) fState.records.resize(uid.Get());
    if (fState.records.size() == uid.Get()) fState.records.push_back(std::move(record));
    else fState.records.Slot(uid.Get()) = std::move(record);
}

void Document::Remove(UID uid)
{
    WillChange();
    const auto i = static_cast<std::size_t>(uid.Get());
    if (i < fState.records.size() && fState.records[i]) fState.records.Slot(i).reset();
    Touch();
    NoteChange(uid);
}

State Document::Snapshot()
{
    FlushPersistent();
    ++fStatesTaken;
    State state = fState;
    state.changeMark = fChangeEpoch;
    return state;
}

void Document::TakeCapture()
{
    // From the innermost command out: each one's state is the next inner one's with its own entries put back.
    ++fStatesTaken;
    State state = fState;
    std::size_t end = fJournal.size();
    std::size_t from = end;
    for (BeforeCapture* c = fCapture; c && !c->state; c = c->outer) {
        for (std::size_t i = end; i > c->journal; --i) UndoEdit(state, fJournal[i - 1]);
        end = std::min(end, c->journal);
        from = end;
        c->state = state;
        c->state->changeMark = fChangeEpoch;
    }
    // Those entries are in the states now.
    TrimJournal(from);
}

namespace {

// The items an entry kept, as they were.
template <class T>
std::vector<T> KeptAs(const KeptRuns& kept, std::size_t n)
{
    static_assert(std::is_trivially_copyable_v<T>);
    std::vector<T> items(n);
    if (!items.empty()) std::memcpy(static_cast<void*>(items.data()), kept.data(), items.size() * sizeof(T));
    return items;
}

}  // namespace

void Document::UndoEdit(State& state, const JournalEntry& entry)
{
    const RunsReplaced& r = entry.replaced;
    if (entry.kind == Journaled::Made) {
        state.records.Truncate(r.at);
        state.nextUID = entry.story.Get();
        return;
    }
    if (entry.kind == Journaled::Record) {
        state.records.Slot(static_cast<std::size_t>(entry.story.Get())) = std::static_pointer_cast<Record>(entry.record);
        return;
    }
    auto& slot = state.records.Slot(static_cast<std::size_t>(entry.story.Get()));
    if (slot.use_count() > 1) slot = MakeRecord(*slot);
    Record& story = *slot;
    switch (entry.kind) {
    case Journaled::Runs: story.strands[entry.strand].Replace(r.at, r.count, r.old.data(), r.old.size()); break;
    case Journaled::Text: {
        const std::vector<char32_t> chars = KeptAs<char32_t>(r.old, entry.kept);
        story.text.replace(r.at, r.count, std::u32string_view(chars.data(), chars.size()));
        break;
    }
    case Journaled::Notes:
    case Journaled::Anchors: {
        const std::vector<UID> entries = KeptAs<UID>(r.old, entry.kept);
        (entry.kind == Journaled::Notes ? story.notes : story.anchors).Replace(r.at, r.count, entries.data(), entries.size());
        break;
    }
    case Journaled::Threads: {
        const std::vector<Thread> threads = KeptAs<Thread>(r.old, entry.kept);
        story.threads.Replace(r.at, r.count, threads.data(), threads.size());
        break;
    }
    case Journaled::Tables:
    case Journaled::Children: {
        const std::vector<UID> uids = KeptAs<UID>(r.old, entry.kept);
        (entry.kind == Journaled::Tables ? story.tables : story.children).Replace(r.at, r.count, uids.data(), uids.size());
        break;
    }
    case Journaled::Part: story.Part().Put(std::static_pointer_cast<PartHead>(entry.record)); break;
    case Journaled::Made:
    case Journaled::Record: break;
    }
}

State Document::TakeBefore(BeforeCapture& capture) const
{
    if (capture.state) return std::move(*capture.state);
    ++fStatesTaken;
    State state = fState;
    for (std::size_t i = fJournal.size(); i > capture.journal; --i) UndoEdit(state, fJournal[i - 1]);
    state.changeMark = fChangeEpoch;
    return state;
}

void Document::RollBack(BeforeCapture& capture)
{
    if (capture.state) {
        RollBackTo(*capture.state);
        return;
    }
    if (fJournal.size() > capture.journal) {
        const uint32 handedOut = fState.nextUID;
        for (std::size_t i = fJournal.size(); i > capture.journal; --i) {
            UndoEdit(fState, fJournal[i - 1]);
            NoteChange(fJournal[i - 1].story);
        }
        TrimJournal(capture.journal);
        Touch();
        GiveBackUIDs(handedOut);
    }
    // What persistent implementation objects were told is dropped as well.
    if (HasPersistentObjects()) ReloadPersistent();
}

void Document::TransformRuns(UID storyUID, uint32 strand, int32 at, int32 count, FunctionRef<Run(const Run&)> change)
{
    EditRuns(storyUID, strand, [&](RunList& runs, RunsReplaced* replaced) { return RunsTransform(runs, at, count, change, replaced); });
}

void Document::EditRuns(UID storyUID, uint32 strand, RunsEdit edit) { EditRuns(storyUID, {StrandEdit{strand, edit}}); }

void Document::EditRuns(UID storyUID, std::initializer_list<StrandEdit> edits)
{
    const Record* story = Get(storyUID);
    if (!story) throw HostDocError("object " + std::to_string(storyUID.Get()) + " does not exist");
    Arming();
    // The strands' places among the story's strands, the same in a copy of the record.
    constexpr std::size_t kMost = 4;
    std::ptrdiff_t places[kMost];
    bool journal = fCapture && !fCapture->state && edits.size() <= kMost;
    for (std::size_t i = 0; journal && i < edits.size(); ++i) {
        const auto found = FindStrand(story->strands, edits.begin()[i].strand);
        journal = found != story->strands.end();
        places[i] = found - story->strands.begin();
    }
    // A new strand, or a command whose capture took its state already: an edit as any other.
    if (!journal) {
        Record& record = Edit(storyUID);
        for (const StrandEdit& e : edits) e.edit(record.strands[e.strand], nullptr);
        return;
    }
    auto& slot = fState.records.Slot(static_cast<std::size_t>(storyUID.Get()));
    if (slot.use_count() > 1) slot = MakeRecord(*slot);
    for (std::size_t i = 0; i < edits.size(); ++i) {
        const StrandEdit& e = edits.begin()[i];
        JournalEntry& entry = fJournal.emplace_back(storyUID, e.strand);
        if (!e.edit((slot->strands.begin() + places[i])->second, &entry.replaced)) fJournal.pop_back();
    }
    Touch();
    NoteChange(storyUID);
}

Selection& Document::EditSelection()
{
    WillChange();
    Touch();
    return fState.selection;
}

void Document::Restore(const State& state)
{
    WillChange();
    // Records shared with the state are the same records: when all are, nothing needs composing again.
    bool same = true;
    PersistentVector<std::shared_ptr<Record>>::Diff(fState.records, state.records, [&](std::size_t i) {
        same = false;
        NoteChange(UID(static_cast<uint32>(i)));
    });
    const uint32 handedOut = fState.nextUID;
    fState = state;
    fState.nextUID = std::max(handedOut, state.nextUID);
    if (!same) Touch();
    ReloadPersistent();
}

void Document::RollBackTo(const State& state)
{
    const uint32 handedOut = fState.nextUID;
    Restore(state);
    fState.nextUID = state.nextUID;
    GiveBackUIDs(handedOut);
}

void Document::GiveBackUIDs(uint32 handedOut)
{
    Application* app = Application::Current();
    for (uint32 raw = fState.nextUID; raw < handedOut; ++raw) {
        if (Boss* boss = fBosses.Find(raw)) {
            fBosses.Slot(raw) = nullptr;
            if (app) LetGo(*app, boss);
        }
        fPersistentBosses.erase(raw);
    }
    fCompositions.erase(fCompositions.lower_bound(UID(fState.nextUID)), fCompositions.end());
}

void Document::ReloadPersistent()
{
    Application* app = Application::Current();
    if (!app) return;
    for (uint32 raw : fPersistentBosses) {
        Boss* boss = fBosses.Find(raw);
        if (!boss) continue;
        const Record* record = Get(UID(raw));
        boss->ForEachObject([&](ImplementationID impl, IPMUnknown* object) {
            ReadWriteImplementationProc rw = app->Model().ReadWriteProc(impl);
            if (!rw) return;
            const std::vector<uint8>* bytes = nullptr;
            if (record) {
                auto it = record->Data().persist.find(impl.Get());
                if (it != record->Data().persist.end()) bytes = &it->second;
            }
            if (!bytes) {
                auto it = fDefaultPersist.find(impl.Get());
                if (it == fDefaultPersist.end()) return;
                bytes = &it->second;
            }
            InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(bytes->data(), bytes->size()));
            rw(object, in.get(), impl);
        });
    }
}

void Document::PersistentObjectMade(const Boss& boss, ImplementationID impl, IPMUnknown* object,
                                    ReadWriteImplementationProc readWrite)
{
    fPersistentBosses.insert(boss.GetUID().Get());
    if (!fDefaultPersist.count(impl.Get())) {
        InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
        readWrite(object, out.get(), impl);
        fDefaultPersist[impl.Get()] = StreamUtil::GetMemoryStreamBytes(out.get());
    }
    const Record* record = Get(boss.GetUID());
    if (!record) return;
    auto it = record->Data().persist.find(impl.Get());
    if (it == record->Data().persist.end()) return;
    InterfacePtr<IPMStream> in(StreamUtil::CreatePointerStreamRead(it->second.data(), it->second.size()));
    readWrite(object, in.get(), impl);
}

void Document::FlushPersistent()
{
    if (fPersistentBosses.empty()) return;
    Application* app = Application::Current();
    if (!app) return;
    for (uint32 raw : fPersistentBosses) {
        const UID uid(raw);
        Boss* boss = fBosses.Find(raw);
        if (!boss || !Get(uid)) continue;
        boss->ForEachObject([&](ImplementationID impl, IPMUnknown* object) {
            ReadWriteImplementationProc rw = app->Model().ReadWriteProc(impl);
            if (!rw) return;
            InterfacePtr<IPMStream> out(StreamUtil::CreateMemoryStreamWrite());
            rw(object, out.get(), impl);
            auto bytes = StreamUtil::GetMemoryStreamBytes(out.get());
            const Record* record = Get(uid);
            const auto& persist = record->Data().persist;
            auto it = persist.find(impl.Get());
            if (it != persist.end() && it->second == bytes) return;
            // An object holding only its default state leaves no trace: looking at it changes nothing.
            auto made = fDefaultPersist.find(impl.Get());
            if (made != fDefaultPersist.end() && made->second == bytes) {
                if (it != persist.end()) Edit(uid).EditData().persist.erase(impl.Get());
                return;
            }
            Edit(uid).EditData().persist[impl.Get()] = std::move(bytes);
        });
    }
}

std::vector<UID> Document::PageItemsWithChangedPluginData(const State& before)
{
    FlushPersistent();
    std::vector<UID> changed;
    static const std::map<uint32, std::vector<uint8>> kNone;
    auto check = [&](std::size_t i) {
        const Record* now = i < fState.records.size() ? fState.records[i].get() : nullptr;
        const Record* then = i < before.records.size() ? before.records[i].get() : nullptr;
        // A record shared with the earlier state was not changed at all.
        if (!now || now == then || now->kind != Kind::PageItem) return;
        if (now->Data().persist != (then ? then->Data().persist : kNone)) changed.emplace_back(static_cast<uint32>(i));
    };
    // A snapshot taken since the change log was last cleared: the log names every record changed after it.
    // Otherwise (or when the log gave up) only the records not shared with the earlier state are looked at.
    const auto touched = before.changeMark == fChangeEpoch ? Touched() : std::nullopt;
    if (touched) {
        for (UID uid : *touched) check(uid.Get());
    } else {
        PersistentVector<std::shared_ptr<Record>>::Diff(before.records, fState.records, check);
    }
    return changed;
}

Boss* Document::BossFor(UID uid) const
{
    if (Boss* boss = fBosses.Find(uid.Get())) return boss;
    const Record* record = Get(uid);
    Application* app = Application::Current();
    if (!record || !app) return nullptr;
    Boss* boss = app->Model().NewBoss(record->cls);
    if (!boss) return nullptr;
    // A boss whose objects hold no state goes with its last reference (UnreferencedBossGoes): the next look-up
    // makes another that answers the same. Any other is kept for the document's life.
    boss->SetKeptByHost(!app->Model().HoldsNoState(*boss));
    boss->SetPersistentRef(const_cast<Document*>(this), uid, const_cast<Document*>(this));
    fBosses.Slot(uid.Get()) = boss;
    return boss;
}

void Document::UnreferencedBossGoes(Boss& boss)
{
    const uint32 uid = boss.GetUID().Get();
    if (fBosses.Find(uid) == &boss) fBosses.Slot(uid) = nullptr;
    boss.SetPersistentRef(nullptr, kInvalidUID, nullptr);
}

IPMUnknown* Document::Instantiate(UID uid, PMIID interfaceID) const
{
    if (!Get(uid)) return nullptr;
    Boss* boss = BossFor(uid);
    return boss ? boss->QueryInterface(interfaceID) : nullptr;
}

// ---- Structure ----

UID Document::AddLayer(const std::string& name)
{
    const UID layer = NewRecord(Kind::Layer, kDocumentLayerBoss);
    Edit(layer).name = name;
    Edit(fRoot).EditExtra().layers.push_back(layer);
    std::vector<UID> spreads = Root().Extra().spreads;
    spreads.insert(spreads.end(), Root().Extra().masters.begin(), Root().Extra().masters.end());
    for (UID spread : spreads) {
        const UID sl = NewRecord(Kind::SpreadLayer, kSpreadLayerBoss);
        Record& r = Edit(sl);
        r.parent = spread;
        r.EditExtra().docLayer = layer;
        Edit(spread).children.push_back(sl);
    }
    return layer;
}

UID Document::AddSpread(int32 pages, int32 at)
{
    const UID spread = NewRecord(Kind::Spread, kSpreadBoss);
    for (UID layer : Root().Extra().layers) {
        const UID sl = NewRecord(Kind::SpreadLayer, kSpreadLayerBoss);
        Record& r = Edit(sl);
        r.parent = spread;
        r.EditExtra().docLayer = layer;
        Edit(spread).children.push_back(sl);
    }
    auto& list = Edit(fRoot).EditExtra().spreads;
    if (at < 0 || at > static_cast<int32>(list.size())) at = static_cast<int32>(list.size());
    list.insert(list.begin() + at, spread);
    // Pages are laid out once, with the spreads from this one on: the cost is that of what is added and moved.
    for (int32 i = 0; i < pages; ++i) NewPage(spread);
    Relayout(static_cast<std::size_t>(at));
    return spread;
}

UID Document::AddMasterSpread(const std::string& name, int32 pages)
{
    const UID spread = NewRecord(Kind::MasterSpread, kMasterSpreadBoss);
    Edit(spread).name = name;
    for (UID layer : Root().Extra().layers) {
        const UID sl = NewRecord(Kind::SpreadLayer, kSpreadLayerBoss);
        Record& r = Edit(sl);
        r.parent = spread;
        r.EditExtra().docLayer = layer;
        Edit(spread).children.push_back(sl);
    }
    Edit(fRoot).EditExtra().masters.push_back(spread);
    for (int32 i = 0; i < pages; ++i) NewPage(spread);
    Relayout();
    return spread;
}

UID Document::NewPage(UID spread)
{
    const UID page = NewRecord(Kind::Page, kPageBoss);
    Record& r = Edit(page);
    r.parent = spread;
    r.bounds = PMRect(0, 0, Root().Extra().pageSize.Width(), Root().Extra().pageSize.Height());
    Edit(spread).EditExtra().pages.push_back(page);
    return page;
}

UID Document::AddPage(UID spread)
{
    const UID page = NewPage(spread);
    Relayout();
    return page;
}

void Document::Relayout(std::size_t fromSpread)
{
    auto layout = [&](const std::vector<UID>& spreads, std::size_t from) {
        double y = 0;
        if (from > 0 && from < spreads.size()) {
            // The spreads before `from` are laid out already: go on below the one before it.
            const Record* before = Get(spreads[from - 1]);
            double height = 0;
            for (UID page : before->Extra().pages) height = std::max(height, Get(page)->bounds.Height().Value());
            y = before->matrix.Ty().Value() + height + kSpreadGap;
        } else {
            from = 0;
        }
        for (std::size_t i = from; i < spreads.size(); ++i) {
            const UID spread = spreads[i];
            double x = 0, height = 0;
            for (UID page : Get(spread)->Extra().pages) {
                const Record* p = Get(page);
                const double w = p->bounds.Width().Value(), h = p->bounds.Height().Value();
                const PMRect want(x, 0, x + w, h);
                if (!(p->bounds == want)) Edit(page).bounds = want;
                x += w;
                height = std::max(height, h);
            }
            const PMMatrix m(1, 0, 0, 1, 0, y);
            if (!(Get(spread)->matrix == m)) Edit(spread).matrix = m;
            y += height + kSpreadGap;
        }
    };
    layout(Root().Extra().spreads, fromSpread);
    layout(Root().Extra().masters, 0);
}

UID Document::SpreadLayerFor(UID spread, UID layer) const
{
    const Record* s = Get(spread);
    if (!s) return kInvalidUID;
    for (UID sl : s->children) {
        const Record* r = Get(sl);
        if (r && r->Extra().docLayer == layer) return sl;
    }
    return kInvalidUID;
}

UID Document::SpreadOf(UID uid) const
{
    return WalkUp(uid, [](UID, const Record& r) { return r.kind == Kind::Spread || r.kind == Kind::MasterSpread; });
}

UID Document::SpreadLayerOf(UID uid) const
{
    return WalkUp(uid, [](UID, const Record& r) { return r.kind == Kind::SpreadLayer; });
}

// ---- Geometry ----

PMMatrix Document::InnerToParent(UID uid) const
{
    const Record* r = Get(uid);
    return r ? r->matrix : PMMatrix();
}

PMMatrix Document::InnerToSpread(UID uid) const
{
    PMMatrix m;
    WalkUp(uid, [&](UID, const Record& r) {
        if (r.kind == Kind::Spread || r.kind == Kind::MasterSpread) return true;
        m = m.Concat(r.matrix);
        return false;
    });
    return m;
}

PMMatrix Document::InnerToPasteboard(UID uid) const
{
    PMMatrix m;
    WalkUp(uid, [&](UID, const Record& r) {
        m = m.Concat(r.matrix);
        return false;
    });
    return m;
}

PMRect Document::InnerBounds(UID uid) const { return BoundsUnder(uid, PMMatrix()); }

PMRect Document::BoundsUnder(UID uid, const PMMatrix& m) const
{
    // A page, a spread or an item with paths is measured without descending (as a frame, or the frame a frame item
    // stands for, is): no set of what was measured is needed for it.
    const Record* r = Get(uid);
    PMRect out;
    if (r && LeafBounds(*r, m, out)) return out;
    const Record* frame = r && r->cls == kMultiColumnItemBoss && r->parent != uid ? Get(r->parent) : nullptr;
    if (frame && LeafBounds(*frame, m, out)) return out;
    std::unordered_set<uint32> seen;
    return BoundsUnder(uid, m, seen);
}

bool Document::LeafBounds(const Record& r, const PMMatrix& m, PMRect& out) const
{
    bool any = false;
    switch (r.kind) {
    case Kind::Page: out = m.TransformRect(r.bounds); return true;
    case Kind::Spread:
    case Kind::MasterSpread:
        for (UID page : r.Extra().pages) {
            const Record* p = Get(page);
            if (!p) continue;
            const PMRect b = m.TransformRect(p->bounds);
            out = any ? out.Union(b) : b;
            any = true;
        }
        return true;
    default: break;
    }
    if (r.cls == kMultiColumnItemBoss || r.paths.empty()) return false;
    for (const Path& p : r.paths) PathBounds(p, m, out, any);
    return true;
}

// Each object is measured at most once, so that a child listed twice or a group that contains itself, which only
// damaged state could hold, neither loops nor multiplies the work.
PMRect Document::BoundsUnder(UID uid, const PMMatrix& m, std::unordered_set<uint32>& seen) const
{
    const Record* r = Get(uid);
    if (!r || !seen.insert(uid.Get()).second) return {};
    PMRect out;
    if (LeafBounds(*r, m, out)) return out;
    if (r->cls == kMultiColumnItemBoss) return BoundsUnder(r->parent, m, seen);
    bool any = false;
    for (UID child : r->children) {
        const Record* c = Get(child);
        if (!c || c->cls == kMultiColumnItemBoss || seen.contains(child.Get())) continue;
        const PMRect b = BoundsUnder(child, c->matrix.Concat(m), seen);
        out = any ? out.Union(b) : b;
        any = true;
    }
    return out;
}

PMRect Document::SpreadPasteboardBounds(UID spread) const { return BoundsUnder(spread, InnerToPasteboard(spread)); }

// ---- Page items ----

bool Document::IsPageItem(UID uid) const
{
    const Record* r = Get(uid);
    return r && r->kind == Kind::PageItem;
}

bool Document::IsLockedItem(UID uid) const
{
    const Record* r = Get(uid);
    return r && r->locked;
}

UID Document::NewItem(ClassID cls, UID parent, PathList paths, const PMMatrix& matrix)
{
    const Record* p = Get(parent);
    if (!p || (p->kind != Kind::SpreadLayer && p->kind != Kind::PageItem)) {
        throw HostDocError("a page item's parent must be a spread layer or a page item");
    }
    auto record = MakeRecord();
    record->kind = Kind::PageItem;
    record->cls = cls;
    record->parent = parent;
    record->paths = std::move(paths);
    record->matrix = matrix;
    const UID item = AddRecord(std::move(record));
    Edit(parent).children.push_back(item);
    return item;
}

namespace {
// What a new story holds: its final return, in plain runs of characters and of paragraphs.
void MakeBlankStory(Record& r)
{
    r.text = U"\r";
    r.strands[kCharAttrStrandBoss.Get()] = RunList{Run{1, {}, {}}};
    r.strands[kParaAttrStrandBoss.Get()] = RunList{Run{1, {}, {}}};
}
}  // namespace

UID Document::NewStory()
{
    const UID story = NewRecord(Kind::Story, kTextStoryBoss);
    MakeBlankStory(Edit(story));
    Edit(fRoot).EditExtra().stories.push_back(story);
    return story;
}

bool Document::IsBlankStory(UID story, UID frameItem) const
{
    const Record* r = Get(story);
    if (!r || r->kind != Kind::Story || r->frames.size() != 1 || r->frames.front() != frameItem) return false;
    // A blank story made once, shown by the frame item asked about.
    static thread_local Record blank = [] {
        Record made;
        made.kind = Kind::Story;
        made.cls = kTextStoryBoss;
        MakeBlankStory(made);
        return made;
    }();
    blank.frames = {frameItem};
    return SameContent(*r, blank);
}

UID Document::NewTextFrame(UID parent, const PMRect& bounds, int32 columns, double gutter, UID story)
{
    Path rect;
    rect.points = {PMPathPoint(bounds.LeftTop()), PMPathPoint(bounds.RightTop()), PMPathPoint(bounds.RightBottom()),
                   PMPathPoint(bounds.LeftBottom())};
    const UID frame = NewItem(kSplineItemBoss, parent, {rect}, PMMatrix());
    if (!story.IsValid()) story = NewStory();
    const UID mc = NewRecord(Kind::PageItem, kMultiColumnItemBoss);
    Record& m = Edit(mc);
    m.parent = frame;
    m.story = story;
    m.columns = std::max<int32>(1, columns);
    m.gutter = gutter;
    Edit(frame).children.push_back(mc);
    Edit(story).frames.push_back(mc);
    return frame;
}

void Document::CollectDescendants(UID uid, std::vector<UID>& out) const
{
    // Depth first, each object once (damaged state could list a child twice or hold a group inside itself).
    std::unordered_set<uint32> seen;
    std::vector<UID> pending{uid};
    while (!pending.empty()) {
        const UID next = pending.back();
        pending.pop_back();
        if (!seen.insert(next.Get()).second) continue;
        out.push_back(next);
        if (const Record* r = Get(next)) {
            for (std::size_t i = r->children.size(); i-- > 0;) pending.push_back(r->children[i]);
        }
    }
}

void Document::DeleteItem(UID uid)
{
    const Record* r = Get(uid);
    if (!r || r->kind != Kind::PageItem) throw HostDocError("object " + std::to_string(uid.Get()) + " is not a page item");
    DeleteItems({uid});
}

void Document::DeleteItems(const std::vector<UID>& uids)
{
    for (UID uid : uids) {
        const Record* r = Get(uid);
        if (r && r->kind != Kind::PageItem) throw HostDocError("object " + std::to_string(uid.Get()) + " is not a page item");
    }
    // Each parent's children are mended once all are gone: one pass over a parent of many, not one per item.
    std::vector<std::pair<UID, UID>> unlinked;  // (parent, item)
    std::vector<UID> all;
    for (UID uid : uids) {
        const Record* r = Get(uid);
        if (!r) continue;
        unlinked.emplace_back(r->parent, uid);
        all.clear();
        CollectDescendants(uid, all);
        for (UID u : all) {
            const Record* rec = Get(u);
            if (!rec) continue;
            if (rec->cls == kMultiColumnItemBoss && Get(rec->story)) {
                const UID story = rec->story;
                ChildList frames = Get(story)->frames;
                frames.Erase(u);
                if (frames.empty()) {
                    auto stories = Root().Extra().stories;
                    std::erase(stories, story);
                    Edit(fRoot).EditExtra().stories = std::move(stories);
                    if (fState.selection.kind == SelectionKind::Text && fState.selection.story == story) {
                        EditSelection() = Selection{};
                    }
                    for (UID note : Get(story)->notes) {
                        if (Get(note)) Remove(note);
                    }
                    std::vector<UID> anchoredItems;
                    for (UID item : Get(story)->children) CollectDescendants(item, anchoredItems);
                    for (UID item : anchoredItems) Remove(item);
                    const std::vector<UID> tables = Get(story)->tables;
                    RemoveTableRecords(tables);
                    Remove(story);
                } else {
                    Edit(story).frames = std::move(frames);
                }
            }
            Remove(u);
        }
    }
    std::stable_sort(unlinked.begin(), unlinked.end(),
                     [](const auto& a, const auto& b) { return a.first.Get() < b.first.Get(); });
    for (auto group = unlinked.begin(); group != unlinked.end();) {
        const UID parent = group->first;
        auto end = std::find_if(group, unlinked.end(), [&](const auto& p) { return p.first != parent; });
        if (Get(parent)) {
            std::vector<UID> gone;
            gone.reserve(static_cast<std::size_t>(end - group));
            for (auto it = group; it != end; ++it) gone.push_back(it->second);
            Edit(parent).children.Erase(gone);
        }
        group = end;
    }
    Selection& sel = fState.selection;
    if (sel.kind == SelectionKind::Layout) {
        Selection next = sel;
        std::erase_if(next.items, [&](UID u) { return !Get(u); });
        std::erase_if(next.points, [&](const SelectedPathPoint& p) { return !Get(p.item); });
        if (!Get(next.keyObject)) next.keyObject = kInvalidUID;
        if (next.items.empty()) next = Selection{};
        if (!(next == sel)) EditSelection() = next;
    }
}

// ---- Text ----

int32 Document::MainLength(const Record& story) const
{
    return static_cast<int32>(story.text.size()) - story.threads.Length();
}

bool Document::ThreadRange(const Record& story, int32 index, int32* start, int32* end, UID* owner) const
{
    const int32 total = static_cast<int32>(story.text.size());
    if (index < 0 || index >= total) return false;
    int32 s = 0, e = MainLength(story);
    UID o;
    bool main = true;
    if (index >= e) {
        main = false;
        const int32 mainLength = e;
        int32 offset = 0;
        const std::size_t i = story.threads.At(index - mainLength, &offset);
        if (i >= story.threads.size()) return false;
        const Thread& t = story.threads[i];
        s = mainLength + offset;
        e = s + t.length;
        o = t.owner;
    }
    if (start) *start = s;
    if (end) *end = e;
    if (owner) *owner = main ? kInvalidUID : o;
    return true;
}

bool Document::IsStorableCodePoint(char32_t c) { return c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF); }

ErrorCode Document::InsertText(UID storyUID, int32 at, const std::u32string& text)
{
    const Record* story = Get(storyUID);
    if (!story || story->kind != Kind::Story) return kInvalidParameterError;
    int32 start = 0, end = 0;
    UID owner;
    if (!ThreadRange(*story, at, &start, &end, &owner)) return kInvalidParameterError;
    if (!std::all_of(text.begin(), text.end(), IsStorableCodePoint)) return kInvalidParameterError;
    if (at == start && IsFootnote(owner)) return kInvalidParameterError;  // nothing goes before a footnote's number
    // Table anchors are made with their tables only.
    if (text.find(char32_t(kTextChar_Table)) != std::u32string::npos) return kInvalidParameterError;
    if (text.empty()) return kSuccess;
    const auto count = static_cast<int32>(text.size());
    const int32 mainLength = MainLength(*story);
    StoryEdit r = EditStory(storyUID);
    // The entries of the markers inserted go after those before `at`, counted once for both lists (text without
    // markers, as typed, needs no count).
    const char32_t listed[] = {kFootnoteMarker, kAnchorMarker};
    const bool markers = text.find_first_of(listed, 0, std::size(listed)) != std::u32string::npos;
    const TextMeasure before = markers ? r.Story().text.CountsBefore(static_cast<std::size_t>(at)) : TextMeasure{};
    r.InsertMarkersOf(kFootnoteMarker, before, text);
    r.InsertMarkersOf(kAnchorMarker, before, text);
    r.InsertText(static_cast<std::size_t>(at), text);
    r.EditStrands(at, at, [&](uint32 cls, RunList& runs) {
        // Page references of the index start where they are anchored: text put in front of the story's
        // first character stays outside a reference that starts there.
        if (at == 0 && cls == kIndexReferenceStrandBoss.Get()) {
            RunsInsertRuns(runs, 0, RunList{Run{count, {}, {}}});
        } else {
            RunsInsert(runs, at, count);
        }
    });
    if (start >= mainLength) r.GrowThread(r.Story().threads.At(start - mainLength), count);  // a thread after the main one grows
    return kSuccess;
}

ErrorCode Document::DeleteText(UID storyUID, int32 at, int32 count)
{
    const Record* story = Get(storyUID);
    if (!story || story->kind != Kind::Story) return kInvalidParameterError;
    if (count == 0) return kSuccess;
    int32 start = 0, end = 0;
    UID owner;
    if (count < 0 || !ThreadRange(*story, at, &start, &end, &owner)) return kInvalidParameterError;
    // The range stays inside its thread and keeps the thread's closing character (and a footnote's number).
    if (at + count > end - 1) return kInvalidParameterError;
    if (at == start && IsFootnote(owner)) return kInvalidParameterError;
    // The range's counted characters, read once for its footnotes, tables and marker lists.
    MarkerSpan span = MarkerSpan::Of(story->text, at, at + count);
    // A footnote goes with its reference (its thread lies after the range, which keeps its place, and so its
    // counts: a range in the main thread holds the references).
    for (UID note : MarkersOf(story->notes, span, kFootnoteMarker)) {
        if (IsFootnote(note)) DeleteFootnote(storyUID, note);
    }
    story = Get(storyUID);
    const int32 mainLength = MainLength(*story);
    if (start >= mainLength && span.inside.notes > 0) span = MarkerSpan::Of(story->text, at, at + count);
    if (start < mainLength) {
        // Deleting a table's anchor deletes the table with its cells (the range lies in the main thread).
        const int32 first = span.before.tables;
        const int32 gone = span.inside.tables;
        if (gone > 0) {
            const std::vector<TableTexts> tables = ReadTableTexts(*story, first, gone);
            std::vector<UID> removed;
            Record& r = Edit(storyUID);
            MarkersErase(r.notes, r.text, span, kFootnoteMarker);
            std::vector<UID> anchored = AnchorsErase(r, span);
            for (const TableTexts& t : tables) {
                removed.push_back(t.table);
                for (const CellText& cell : t.cells) {
                    for (UID item : cell.anchors) {
                        if (item.IsValid()) anchored.push_back(item);
                    }
                }
            }
            r.text.erase(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
            for (auto& [cls, runs] : r.strands) RunsDelete(runs, at, count);
            ReplaceTableTexts(storyUID, first, gone, {});
            RemoveTableRecords(removed);
            for (UID item : anchored) {
                if (Get(item)) DeleteItem(item);
            }
            return kSuccess;
        }
    }
    StoryEdit r = EditStory(storyUID);
    r.EraseMarkers(kFootnoteMarker, span);
    std::vector<UID> anchored = r.EraseMarkers(kAnchorMarker, span);
    std::erase(anchored, kInvalidUID);
    r.EraseText(static_cast<std::size_t>(at), static_cast<std::size_t>(count));
    r.EditStrands(at, at + count, [&](uint32, RunList& runs) { RunsDelete(runs, at, count); });
    if (start >= mainLength) r.GrowThread(r.Story().threads.At(start - mainLength), -count);
    // An anchored item goes with its character (the story's edit is over: deleting it takes the state).
    for (UID item : anchored) {
        if (Get(item)) DeleteItem(item);
    }
    return kSuccess;
}

ErrorCode Document::ApplyStyle(UID storyUID, int32 at, int32 count, UID style, ClassID strand, bool clearOverrides)
{
    const Record* story = Get(storyUID);
    if (!story || story->kind != Kind::Story) return kInvalidParameterError;
    const auto total = static_cast<int32>(story->text.size());
    if (at < 0 || count < 0 || at + count > total) return kInvalidParameterError;
    if (!story->strands.count(strand.Get())) return kInvalidParameterError;
    if (!styles::CheckStyleForStrand(*this, style, strand).ok()) return kInvalidParameterError;
    if (strand == kParaAttrStrandBoss) {
        // Paragraph styles cover whole paragraphs.
        const auto [s, e] = styles::ParagraphSpan(*story, at, count);
        at = s;
        count = e - s;
    }
    if (count == 0) return kSuccess;
    RunsApply(Edit(storyUID).strands[strand.Get()], at, count, style, clearOverrides);
    return kSuccess;
}

ErrorCode Document::JoinStories(UID to, UID from)
{
    const Record* a = Get(to);
    const Record* b = Get(from);
    if (!a || !b || a->kind != Kind::Story || b->kind != Kind::Story || to == from) return kInvalidParameterError;
    const int32 at = MainLength(*a);
    // The footnotes go with the text (their threads are taken out before the rest is read).
    FootnoteCarry footnotes = TakeFootnotes(from, 0, MainLength(*b), false);
    const Record copy = *Get(from);
    std::u32string text;
    std::map<uint32, RunList> runs;
    TableCells tables;
    std::vector<UID> anchors;
    ExtractMainText(copy, 0, MainLength(copy), &text, &runs, &anchors, &tables);
    InsertMainText(to, at, text, runs, anchors, tables);
    PlaceFootnotes(to, at, std::move(footnotes));
    for (UID mc : copy.frames) {
        Edit(mc).story = to;
        Edit(to).frames.push_back(mc);
    }
    for (UID item : copy.children) {
        if (!Get(item) || Get(item)->parent == to) continue;  // moved with its footnote already
        Edit(item).parent = to;
        Edit(to).children.push_back(item);
    }
    auto stories = Root().Extra().stories;
    std::erase(stories, from);
    Edit(fRoot).EditExtra().stories = std::move(stories);
    if (fState.selection.kind == SelectionKind::Text && fState.selection.story == from) EditSelection() = Selection{};
    Remove(from);
    return kSuccess;
}

ErrorCode Document::MoveText(UID from, UID to, int32 start, int32 end, bool keepSource)
{
    const Record* a = Get(from);
    const Record* b = Get(to);
    if (!a || !b || a->kind != Kind::Story || b->kind != Kind::Story || from == to) return kInvalidParameterError;
    if (start < 0 || end < start || end > MainLength(*a) - 1) return kInvalidParameterError;
    return TransferText(from, start, end, to, 0, keepSource);
}

ErrorCode Document::MoveMainRange(UID from, int32 start, int32 end, UID to, int32 at)
{
    const Record* a = Get(from);
    const Record* b = Get(to);
    if (!a || !b || from == to || start < 0 || end < start || end > MainLength(*a) - 1 || at < 0 || at > MainLength(*b) - 1) {
        return kInvalidParameterError;
    }
    std::u32string text;
    std::map<uint32, RunList> runs;
    std::vector<UID> anchors;
    TableCells tables;
    FootnoteCarry footnotes = TakeFootnotes(from, start, end, false);
    a = Get(from);
    ExtractMainText(*a, start, end, &text, &runs, &anchors, &tables);
    // The source loses the text and the tables' cells; the tables and the anchored items move.
    const int32 firstTable = AnchorsBefore(*a, start);
    std::vector<UID> moved = anchors;
    moved.insert(moved.end(), tables.anchors.begin(), tables.anchors.end());
    {
        StoryEdit s = EditStory(from);
        const MarkerSpan span = MarkerSpan::Of(s.Story().text, start, end);
        s.EraseMarkers(kFootnoteMarker, span);
        s.EraseMarkers(kAnchorMarker, span);
        s.EraseText(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
        s.EditStrands(start, end, [&](uint32, RunList& list) { RunsDelete(list, start, end - start); });
    }
    if (std::any_of(moved.begin(), moved.end(), [](UID item) { return item.IsValid(); })) EditCopy(from).children.Erase(moved);
    ReplaceTableCells(from, firstTable, static_cast<int32>(tables.tables.size()), {});
    InsertMainText(to, at, text, runs, anchors, tables);
    PlaceFootnotes(to, at, std::move(footnotes));
    for (UID item : moved) {
        if (!item.IsValid()) continue;
        Edit(item).parent = to;
        Edit(to).children.push_back(item);
    }
    return kSuccess;
}

void Document::NoteChange(UID uid)
{
    LogRecordChange(uid);
    if (fChangeLogFull || (!fChangeLog.empty() && fChangeLog.back() == uid)) return;
    // A log nobody clears gives way to "anything may have changed" instead of growing without end.
    if (fChangeLog.size() >= kChangeLogLimit) {
        fChangeLogFull = true;
        fChangeLog.clear();
        return;
    }
    fChangeLog.push_back(uid);
}

void Document::LogRecordChange(UID uid)
{
    if (!fRecordChanges.empty() && fRecordChanges.back() == uid && fRecordChangeMarked < RecordChangesEnd()) return;
    // Kept within bounds by dropping the older half: O(1) a change on average. A reader whose mark falls before
    // what is kept reads everything again.
    if (fRecordChanges.size() >= kRecordChangesKept) {
        const std::size_t dropped = fRecordChanges.size() / 2;
        fRecordChanges.erase(fRecordChanges.begin(), fRecordChanges.begin() + static_cast<std::ptrdiff_t>(dropped));
        fRecordChangesDropped += dropped;
    }
    fRecordChanges.push_back(uid);
}

std::optional<std::vector<UID>> Document::Touched() const
{
    if (fChangeLogFull) return std::nullopt;
    std::vector<UID> uids = fChangeLog;
    std::sort(uids.begin(), uids.end());
    uids.erase(std::unique(uids.begin(), uids.end()), uids.end());
    return uids;
}

bool Document::ChangedSinceClear(UID uid) const
{
    return fChangeLogFull || std::find(fChangeLog.begin(), fChangeLog.end(), uid) != fChangeLog.end();
}

void Document::ClearChangeLog()
{
    fChangeLog.clear();
    fChangeLogFull = false;
    ++fChangeEpoch;
}

const std::u32string& Document::FlatText(UID storyUID) const
{
    static const std::u32string kNone;
    const Record* story = Get(storyUID);
    if (!story || story->kind != Kind::Story) return kNone;
    return story->text.Str();
}

// ---- Lookups ----

Document* AsDocument(IDataBase* db) { return static_cast<Document*>(db); }
const Document* AsDocument(const IDataBase* db) { return static_cast<const Document*>(db); }

std::pair<Document*, UID> WhereIs(const IPMUnknown* face)
{
    if (!face) return {nullptr, kInvalidUID};
    IPMUnknown* unknown = face->QueryInterface(IID_IUNKNOWN);
    if (!unknown) return {nullptr, kInvalidUID};
    const auto* boss = dynamic_cast<const Boss*>(unknown);
    unknown->Release();
    if (!boss || !boss->GetDataBase()) return {nullptr, kInvalidUID};
    return {AsDocument(boss->GetDataBase()), boss->GetUID()};
}

}  // namespace host::doc

UIDRef GetUIDRef(const IPMUnknown* face)
{
    auto [doc, uid] = host::doc::WhereIs(face);
    return doc ? UIDRef(doc, uid) : UIDRef();
}

IDataBase* GetDataBase(const IPMUnknown* face) { return host::doc::WhereIs(face).first; }

UID GetUID(const IPMUnknown* face) { return host::doc::WhereIs(face).second; }

IPMUnknown* InstantiateInterface(const UIDRef& ref, PMIID interfaceID)
{
    if (!ref.GetDataBase() || !ref.GetUID().IsValid()) return nullptr;
    return ref.GetDataBase()->Instantiate(ref.GetUID(), interfaceID);
}
