// What a document's records hold: the empty parts, the kinds' names, the runs of a story's strands (the
// interned override sets, the edits of a run list and its builder), table cells and anchors.
#include "Document.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <new>
#include <string_view>
#include <vector>

#include "RunsEdit.h"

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
    // The sets that name an object by a UID value, by the UID they name: deleting an object finds at once whether
    // any run may name it.
    std::unordered_map<uint32, std::vector<uint32>> naming;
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
        try {
            for (const auto& [cls, value] : map) {
                if (const auto uid = value.AsUID(); uid && uid->IsValid()) naming[uid->Get()].push_back(handle);
            }
        } catch (...) {
            Unname(handle);
            std::destroy_at(chunk + place.at);
            throw;
        }
        if (unused.empty()) ++handed;
        else unused.pop_back();
        return handle;
    }
    // With the lock held: the set of `handle` (built) leaves the lists of the sets naming a UID.
    void Unname(uint32 handle) noexcept
    {
        for (const auto& [cls, value] : At(handle)) {
            const auto uid = value.AsUID();
            if (!uid || !uid->IsValid()) continue;
            if (const auto it = naming.find(uid->Get()); it != naming.end()) {
                std::erase(it->second, handle);
                if (it->second.empty()) naming.erase(it);
            }
        }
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
            Unname(handle);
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

std::vector<Overrides> Overrides::Naming(UID uid)
{
    OverrideSets& all = OverrideSets::Get();
    std::lock_guard<std::mutex> hold(all.lock);
    std::vector<Overrides> sets;
    const auto it = all.naming.find(uid.Get());
    if (it == all.naming.end()) return sets;
    for (const uint32 handle : it->second) {
        const OverrideMap& map = OverrideSets::At(handle);
        if (std::any_of(map.begin(), map.end(), [&](const auto& entry) { return entry.second.AsUID() == uid; })) sets.push_back(Overrides(handle));
    }
    return sets;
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
    MarkersInsert(story.EditLists().anchors, story.EditLists().text, at, inserted, kAnchorMarker);
}

std::vector<UID> AnchorsErase(Record& story, int32 at, int32 count)
{
    return AnchorsErase(story, MarkerSpan::Of(story.Lists().text, at, at + count));
}

std::vector<UID> AnchorsErase(Record& story, const MarkerSpan& span)
{
    std::vector<UID> items = MarkersErase(story.EditLists().anchors, story.EditLists().text, span, kAnchorMarker);
    std::erase(items, kInvalidUID);
    return items;
}

std::vector<UID> AnchorsOf(const Record& story, int32 start, int32 end)
{
    return MarkersOf(story.Lists().anchors, story.Lists().text, start, end, kAnchorMarker);
}

}  // namespace host::doc
